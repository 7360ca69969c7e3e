/*
 * Keeps a set of named report functions and makes them callable from scripts and from the
 * evaluator. A call through Resolver turns the evaluator's arguments into variants, goes through
 * Call, which settles the spelling of the name and runs compute, and turns the result back.
 * Compute compares names exactly, so it relies on being reached with the spelling that Find
 * returned. Joined sets keep this rule by choosing the side from that same spelling.
 */
#include "client/report/ReportFunctions.h"

#include "AddIn/NamedParams.h"
#include "client/NumberWords.h"
#include "platform/base/Errors.h"

#include <QDate>
#include <QDateTime>

namespace tvrx {

using namespace mrl::eval;

QString TReportFunctions::Find(const QString &name) const
{
    // The list's own spelling is returned, not the caller's: "numspell" gives "NumSpell". Of names
    // differing just in case, the first wins.
    for (const QString &n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

QVariant TReportFunctions::Call(const QString &name, const QVariantList &args, const TNamedParam &values) const
{
    const QString found = Find(name);
    // A set whose compute was not filled in refuses every name in the same way as an unknown one.
    if (found.isEmpty() || !compute)
        throw mrl::Error(QStringLiteral("Неизвестная функция отчета %1").arg(name));
    return compute(found, args, values);
}

EvalFunctionResolver TReportFunctions::Resolver(const TNamedParam &values, EvalFunctionResolver next) const
{
    // The set is captured by copy, so the resolver may outlive the object it came from; Values is
    // held by reference only.
    return [self = *this, &values, next = std::move(next)](const QString &name, TEvalArgs &args) {
        if (!self.Has(name))
            return next ? next(name, args) : false;
        QVariantList list;
        for (const TEvalValue &v : args.args)
            list.append(ReportVariantOf(v));
        args.result = ReportEvalValue(self.Call(name, list, values));
        return true;
    };
}

TReportFunctions CommonReportFunctions()
{
    TReportFunctions f;
    f.names = {QStringLiteral("Params"), QStringLiteral("GetFreeDatabase"), QStringLiteral("NumSpell"),
               QStringLiteral("NumSpellV"), QStringLiteral("RusDate")};
    f.compute = [](const QString &name, const QVariantList &args, const TNamedParam &values) -> QVariant {
        // QList::value gives an invalid variant for a missing argument instead of reading past the
        // end, so NumSpell without arguments spells 0.
        const QVariant a0 = args.value(0);
        if (name == u"Params")
            return values.GetParam(a0.toString());
        if (name == u"GetFreeDatabase")
            return ReportGateDatabaseName();
        if (name == u"NumSpell")
            return mrl::words::FormatMoneyInWords(a0.toDouble());
        if (name == u"NumSpellV")
            return mrl::words::FormatCurrencyInWords(args.value(1).toString(), a0.toDouble());
        // RusDate has no test of its own: it is what remains of the names listed above. A name
        // added to that list needs its branch before this line, or it would be computed as a date.
        return mrl::words::FormatDateInWords(ReportDateOf(a0));
    };
    return f;
}

TReportFunctions JoinReportFunctions(TReportFunctions base, TReportFunctions more)
{
    TReportFunctions joined;
    // The names must be copied before the next statement moves both sets into the closure.
    joined.names = base.names + more.names;
    joined.compute = [base = std::move(base), more = std::move(more)](const QString &name, const QVariantList &args,
                                                                     const TNamedParam &values) {
        // Find meets Base's names first, so a function offered by both sets is computed by Base.
        return base.names.contains(name) ? base.compute(name, args, values) : more.compute(name, args, values);
    };
    return joined;
}

QString ReportGateDatabaseName() { return QStringLiteral("MarelMain"); }

QDate ReportDateOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    // Qt counts text as convertible to double, so strings are kept out here; otherwise
    // "01.05.2024" would be taken as a day number and not reach the parser below.
    if (v.canConvert<double>() && v.metaType().id() != QMetaType::QString)
        return EvalQDate(v.toDouble());
    return QDate::fromString(v.toString(), QStringLiteral("dd.MM.yyyy"));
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
        // The time of day becomes the fraction of the day number: 06:00 is 21600000 / 86400000 =
        // 0.25.
        return EvalDate(EvalDateOf(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0);
    }
    default:
        // Other types go over as their text; an invalid variant becomes empty text.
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

} // namespace tvrx
