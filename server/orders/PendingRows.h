#pragma once
// The pending rows an editor hands to a save procedure: each a map with its
// "action" and its values; amounts as ten-thousandths.
//
//   switch (srv::PendingActionOf(row)) { case srv::PendingAction::Insert: ... }
//   const qint64 units = srv::UnitsOfParam(row.value("amount"), [&] { return message; });

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace srv {

enum class PendingAction { Insert, Update, Delete };

// "insert", "update" or "delete"; anything else raises "Неизвестное действие %1".
PendingAction PendingActionOf(const QVariantMap &row);

// Whole ten-thousandths of a parameter, 0 for NULL or a blank text; a value
// that is no integer raises mrl::Error with Message().
qint64 UnitsOfParam(const QVariant &value, const std::function<QString()> &message);

} // namespace srv
