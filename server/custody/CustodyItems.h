#pragma once
// The built-in items of a custodial warehouse: the storage unit
// "ЕДИНХРАНЕНИЯ" and the five one-time warehouse services. stockmini adds
// the missing ones on every choice of a warehouse; the demo company's
// custodial warehouse gets them the same way.

#include <QList>
#include <QString>
#include <QStringList>

namespace mrl::db {
class Database;
}

namespace srv {

struct ServiceItem {
    const char *code, *name, *group, *kind;
};
// In the order they are looked for.
const QList<ServiceItem> &CustodyServiceItems();
// Whether Code is one of them (the goods directory refuses to delete these).
bool IsCustodyServiceItem(const QString &code);

// Adds the built-in items the warehouse lacks, through INSERT_TOVAR; gives
// the codes added.
QStringList EnsureServiceItems(mrl::db::Database db, int warehouse);

} // namespace srv
