#pragma once
// The units of measure of the shared database (EDIN_IZM): SIGNIFIC the short
// name articles use, FULLNAME, CODE.

#include "platform/db/Database.h"

#include <QList>
#include <QString>

namespace stockmini {

struct Unit {
    QString shortName, fullName, code;
    bool operator==(const Unit &) const = default;
};

QList<Unit> ReadUnits(mrl::db::Database db);
// Writes Unit over the row named Old (empty: a new row). An empty short name
// is refused; empty full names and codes are stored as NULL.
void SaveUnit(mrl::db::Database db, const QString &old, const Unit &unit);
// Articles that name it keep the name.
void DeleteUnit(mrl::db::Database db, const QString &shortName);

} // namespace stockmini
