#pragma once
// One row of demo data: INSERT INTO Table (columns) VALUES (:columns). The
// table and column names are the fixed names of the demo files; the values
// are always bound. With IdColumn the identity the server gave the row is
// returned.

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace mrl::db {
class Database;
}

namespace srv {

using DemoRow = QList<std::pair<QString, QVariant>>;

QVariant InsertDemoRow(mrl::db::Database &db, const QString &table, const DemoRow &row,
                       const QString &idColumn = {});

} // namespace srv
