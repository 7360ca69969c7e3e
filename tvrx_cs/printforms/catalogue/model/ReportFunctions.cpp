/*
 * Joins the common report functions with the program's own and lets callers test, compute or
 * resolve them by name. The set is built anew on each request, and the test, call and resolver all
 * take it from ProgramReportFunctions, so a function added there reaches all three.
 */
#include "tvrx_cs/printforms/catalogue/model/ReportFunctions.h"

#include "platform/db/Database.h"
#include "tvrx_cs/catalogue/model/CurrencyRates.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/documents/model/Rounding.h"

#include <QDate>

namespace tvrx {

namespace {

TReportFunctions programOwnFunctions()
{
    TReportFunctions f;
    f.names = {QStringLiteral("TekCurs"), QStringLiteral("znak_drb"), QStringLiteral("valt_drb"),
               QStringLiteral("colc_drb"), QStringLiteral("FRound")};
    f.compute = [](const QString &name, const QVariantList &args, const TNamedParam &) -> QVariant {
        // value() gives an empty variant for a missing argument, so the functions that take none
        // pass through here as well.
        const QVariant a0 = args.value(0);
        if (name == u"TekCurs") {
            bool failed = false;
            const mrl::db::Database db = mrl::db::Database::find(TDataModuleMain::MainDatabaseName);
            // Without an open main database the rate is 0.0 instead of an error.
            if (db.isNull())
                return 0.0;
            return CalcCurrencyRate(db, a0.toString(), failed, QDate::currentDate());
        }
        if (name == u"znak_drb")
            return DecimalsSettings().Znak_drb;
        if (name == u"valt_drb")
            return DecimalsSettings().Valt_drb;
        if (name == u"colc_drb")
            return DecimalsSettings().Colc_drb;
        // FRound is the fall-through case: another name added to the list needs its own branch
        // above. The arguments change places, so FRound(12.345, 2) calls RoundDecimals(2, 12.345),
        // and a missing second argument counts as 0.
        return double(RoundDecimals(args.value(1).toInt(), a0.toDouble()));
    };
    return f;
}

} // namespace

TReportFunctions ProgramReportFunctions() { return JoinReportFunctions(CommonReportFunctions(), programOwnFunctions()); }

bool IsReportFunction(const QString &name) { return ProgramReportFunctions().Has(name); }

QVariant CallReportFunction(const QString &name, const QVariantList &args, const TNamedParam &values)
{
    return ProgramReportFunctions().Call(name, args, values);
}

mrl::eval::EvalFunctionResolver ReportFunctionResolver(const TNamedParam &values, mrl::eval::EvalFunctionResolver next)
{
    return ProgramReportFunctions().Resolver(values, std::move(next));
}

} // namespace tvrx
