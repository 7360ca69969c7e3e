/*
 * Reads the two things save procedures need from an editor's pending row, its action and its
 * amounts, and raises mrl::Error for what it cannot read.
 */
#include "server/orders/PendingRows.h"

#include "platform/base/Errors.h"

namespace srv {

PendingAction PendingActionOf(const QVariantMap &row)
{
    const QString a = row.value(QStringLiteral("action")).toString();
    if (a == QLatin1String("insert"))
        return PendingAction::Insert;
    if (a == QLatin1String("update"))
        return PendingAction::Update;
    if (a == QLatin1String("delete"))
        return PendingAction::Delete;
    throw mrl::Error(QStringLiteral("Неизвестное действие %1").arg(a));
}

qint64 UnitsOfParam(const QVariant &value, const std::function<QString()> &message)
{
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return 0;
    bool ok = false;
    const qint64 units = value.toString().trimmed().toLongLong(&ok);
    // The message is built only here, so callers pay nothing for composing it while the values are
    // good.
    if (!ok)
        throw mrl::Error(message());
    return units;
}

} // namespace srv
