/*
 * Builds a single INSERT … SELECT from the column names the catalogue reports, in upper case so
 * that names match whatever their case. Copied columns select themselves and replaced ones select
 * the caller's expression; the one-document copy is the same path with the id replaced.
 */
#include "server/documents/RowCopy.h"

#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"

#include <QSet>

namespace srv {

namespace {

QStringList upperColumns(const mrl::db::Database &db, const QString &table)
{
    QStringList names;
    for (const mrl::db::ColumnInfo &c : db.catalogue().columns(table))
        names << c.name.toUpper();
    return names;
}

} // namespace

void CopyRows(mrl::db::Database &db, const TRowCopy &copy, const mrl::db::Params &params)
{
    const QString to = copy.to.isEmpty() ? copy.from : copy.to;
    QSet<QString> own;
    for (const QString &c : copy.columns)
        own.insert(c.toUpper());
    // Unlike the replaced columns, these are not added back below, so the INSERT never names them.
    for (const QString &c : copy.skipped)
        own.insert(c.toUpper());
    QSet<QString> target;
    // Within one table the set stays empty, which turns off the target test below.
    if (to.compare(copy.from, Qt::CaseInsensitive) != 0)
        for (const QString &c : upperColumns(db, to))
            target.insert(c);
    QStringList names, exprs;
    for (const QString &name : upperColumns(db, copy.from)) {
        if (own.contains(name) || (!target.isEmpty() && !target.contains(name)))
            continue;
        names << name;
        exprs << name;
    }
    // Names and expressions pair by position, so both lists must have the same length and order.
    names << copy.columns;
    exprs << copy.values;
    db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE %5")
                .arg(to, names.join(QStringLiteral(", ")), exprs.join(QStringLiteral(", ")), copy.from, copy.where),
            params);
}

void CopyDocumentRow(mrl::db::Database &db, const QString &table, int doc, int id, const QStringList &columns,
                     const QStringList &values, const mrl::db::Params &extra)
{
    mrl::db::Params p = extra;
    p.insert(QStringLiteral("n"), id);
    p.insert(QStringLiteral("u"), doc);
    // With doc 7 and id 9, the condition picks row 7 and :n writes 9 as the copy's UNICUM_NUM.
    CopyRows(db,
             {table, {}, QStringLiteral("UNICUM_NUM = :u"), QStringList{QStringLiteral("UNICUM_NUM")} + columns,
              QStringList{QStringLiteral(":n")} + values, {}},
             p);
}

} // namespace srv
