#include "tvrx_cs/printforms/catalogue/model/ReportFunctions.h"

#include "tvrx_cs/printforms/catalogue/model/ReportParams.h"

#include "client/NumberWords.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "tvrx_cs/catalogue/model/CurrencyRates.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/documents/model/Rounding.h"

#include <QDate>
#include <QDateTime>

namespace tvrx {

using namespace mrl::eval;

namespace {

const char *const kReportFunctionNames[] = {"Params",   "GetFreeDatabase", "NumSpell", "NumSpellV", "RusDate",
                                            "TekCurs",  "znak_drb",        "valt_drb", "colc_drb",  "FRound"};

int reportFunctionIndex(const QString &name)
{
    for (int i = 0; i < int(std::size(kReportFunctionNames)); ++i)
        if (name.compare(QLatin1String(kReportFunctionNames[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QDate reportDateOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.canConvert<double>() && v.metaType().id() != QMetaType::QString)
        return EvalQDate(v.toDouble());
    return QDate::fromString(v.toString(), QStringLiteral("dd.MM.yyyy"));
}

} // namespace

QString ReportGateDatabaseName() { return QStringLiteral("MarelMain"); }

bool IsReportFunction(const QString &name) { return reportFunctionIndex(name) >= 0; }

QVariant CallReportFunction(const QString &name, const QVariantList &args, const TNamedParam &values)
{
    const QVariant a0 = args.value(0);
    const QVariant a1 = args.value(1);
    switch (reportFunctionIndex(name)) {
    case 0:
        return values.GetParam(a0.toString());
    case 1:
        return ReportGateDatabaseName();
    case 2:
        return mrl::words::FormatMoneyInWords(a0.toDouble());
    case 3:
        return mrl::words::FormatCurrencyInWords(a1.toString(), a0.toDouble());
    case 4:
        return mrl::words::FormatDateInWords(reportDateOf(a0));
    case 5: {
        bool failed = false;
        const mrl::db::Database db = mrl::db::Database::find(TDataModuleMain::MainDatabaseName);
        if (db.isNull())
            return 0.0;
        return CalcCurrencyRate(db, a0.toString(), failed, QDate::currentDate());
    }
    case 6:
        return DecimalsSettings().Znak_drb;
    case 7:
        return DecimalsSettings().Valt_drb;
    case 8:
        return DecimalsSettings().Colc_drb;
    case 9:
        return double(RoundDecimals(a1.toInt(), a0.toDouble()));
    default:
        throw mrl::Error(QStringLiteral("Неизвестная функция отчета %1").arg(name));
    }
}

TEvalValue ReportEvalValue(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return EvalBoolean(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return EvalNumber(value.toDouble());
    case QMetaType::QDate:
        return EvalDate(EvalDateOf(value.toDate()));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return EvalDate(EvalDateOf(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0);
    }
    default:
        return EvalString(value.toString());
    }
}

QVariant ReportVariantOf(const TEvalValue &value)
{
    switch (value.kind) {
    case ekBoolean:
        return value.flag;
    case ekNumber:
        return double(value.number);
    case ekDate:
        return EvalQDate(value.date);
    case ekString:
        return value.text;
    default:
        return {};
    }
}

EvalFunctionResolver ReportFunctionResolver(const TNamedParam &values, EvalFunctionResolver next)
{
    return [&values, next = std::move(next)](const QString &name, TEvalArgs &args) {
        if (!IsReportFunction(name))
            return next ? next(name, args) : false;
        QVariantList list;
        for (const TEvalValue &v : args.args)
            list.append(ReportVariantOf(v));
        args.result = ReportEvalValue(CallReportFunction(name, list, values));
        return true;
    };
}

} // namespace tvrx
