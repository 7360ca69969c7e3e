#pragma once
// The views of the company database. The schema files describe tables only,
// so the views are kept here and made again whenever a schema is applied:
// dropped before any table changes (PostgreSQL refuses to change a column a
// view reads, and SQLite's rebuild of a table refuses to rename under a view
// that names it) and created after, once every column a view reads is there
// (an older schema may have its tables without them).
// Both steps run in the caller's transaction; their statements are not part
// of the run's report, since a view made again changes nothing.

#include "platform/db/Database.h"

#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>

namespace schema {

struct SchemaView {
    QString name;
    QList<QPair<QString, QStringList>> reads;   // tables and the columns of each it reads
    QString select;       // the same text on both engines
};

const QList<SchemaView> &CompanyViews();

// Drops every company view Db has.
void DropSchemaViews(mrl::db::Database db);

// Creates every company view whose columns Db has; returns the names created.
QStringList CreateSchemaViews(mrl::db::Database db);

} // namespace schema
