/*
 * Lets an expression run a query and use the first column of its first row as a value. Installing
 * wraps the program's function resolver: the name SQL is answered here, and other names go on to
 * the resolver that was set before.
 */
#include "client/EvalSql.h"

#include "client/Evaluator.h"
#include "platform/db/ReportData.h"

namespace mrl::eval {

void EvalFnSql(TEvalArgs &a, const QString &databaseName)
{
    a.need(1);
    a.needKind(0, ekString);
    const mrl::db::ResultTable rows = mrl::db::ReportData::openQuery(databaseName, a[0].text, {});
    // No row, no column or a NULL leaves the result as the caller set it up, as does a column type
    // not listed below.
    if (rows.rows.empty() || rows.rows.front().isEmpty())
        return;
    const QVariant v = rows.rows.front().front();
    if (!v.isValid() || v.isNull())
        return;
    switch (v.typeId()) {
    case QMetaType::Bool:
        SetEvalBoolean(a.result, v.toBool());
        break;
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::UChar: case QMetaType::SChar: case QMetaType::Char:
        SetEvalNumber(a.result, (long double)v.toLongLong());
        break;
    case QMetaType::Float: case QMetaType::Double:
        SetEvalNumber(a.result, v.toDouble());
        break;
    case QMetaType::QDate:
        SetEvalDate(a.result, EvalDateOf(v.toDate()));
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // The time becomes a fraction of a day: 18:00 is 64800000 ms, which adds 0.75.
        SetEvalDate(a.result, EvalDateOf(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0);
        break;
    }
    case QMetaType::QString:
        SetEvalString(a.result, v.toString());
        break;
    default:
        break;
    }
}

void InstallEvalSql(const QString &databaseName)
{
    // Starts from the present hooks, so that the others survive when the set is written back.
    EvalHooks hooks = ProgramEvalHooks();
    const EvalFunctionResolver replaced = hooks.functionResolver;
    hooks.functionResolver = [replaced, databaseName](const QString &name, TEvalArgs &args) {
        if (name.compare(QLatin1String("SQL"), Qt::CaseInsensitive) == 0) {
            EvalFnSql(args, databaseName);
            return true;
        }
        // With no earlier resolver this yields false, meaning the name is unknown.
        return replaced && replaced(name, args);
    };
    SetProgramEvalHooks(hooks);
}

} // namespace mrl::eval
