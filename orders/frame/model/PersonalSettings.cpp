/*
 * Keeps a user's named values through two server procedures, one that saves and one that reads,
 * with no cache between them. ReadPersonalText builds on ReadPersonalParam and turns both a
 * missing value and one of another type into the caller's default.
 */
#include "orders/frame/model/PersonalSettings.h"

#include "platform/db/Procedure.h"

namespace orders {

qint64 SavePersonalParam(mrl::db::Database db, const QString &name, const QString &value, int type)
{
    return mrl::db::callProcedure(db, QStringLiteral("SCL_PERSONAL_PARAM_SAVE"), {{"name", name}, {"value", value}, {"type", type}})
        .output(QStringLiteral("rec_id"))
        .toLongLong();
}

std::optional<TPersonalParam> ReadPersonalParam(mrl::db::Database db, const QString &name)
{
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("SCL_PERSONAL_PARAM_READ"), {{"name", name}});
    const mrl::db::ResultTable &t = r.resultSet();
    // Only a missing row counts as never stored; a stored empty text is returned as a value and
    // does not bring in the default.
    if (t.rowCount() == 0)
        return std::nullopt;
    return TPersonalParam{t.value(0, QStringLiteral("ParamType")).toInt(), t.value(0, QStringLiteral("Value")).toString()};
}

QString ReadPersonalText(mrl::db::Database db, const QString &name, const QString &defaultValue,
                         const std::function<void(const QString &title, const QString &message)> &report)
{
    const std::optional<TPersonalParam> p = ReadPersonalParam(db, name);
    if (!p)
        return defaultValue;
    // The report function may be empty; the default is then returned silently.
    if (p->type != kPersonalText) {
        if (report)
            report(QStringLiteral("Чтение параметра"),
                   QStringLiteral("Тип параметра \"%1\" не соответствует затребованному").arg(name));
        return defaultValue;
    }
    return p->value;
}

} // namespace orders
