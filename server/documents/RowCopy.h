#pragma once
// Copies of stored document rows through the catalogue's columns, so a
// column added to the schema goes with every copy: a document split into
// parts, a line split by quantity, the archive copy of a corrected document.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

namespace srv {

struct TRowCopy {
    QString from;          // the table copied
    QString to;            // the table written; From when empty (else only the columns both have)
    QString where;         // which rows of From, e.g. "UNICUM_NUM = :u"
    QStringList columns;   // columns that take the expressions Values (over From's row) instead
    QStringList values;
    QStringList skipped;   // columns To fills itself (an identity)
};

// One INSERT … SELECT of the rows Copy names, its parameters Params.
void CopyRows(mrl::db::Database &db, const TRowCopy &copy, const mrl::db::Params &params);

// A copy of document Doc's row of Table (SCL_NAKL, SCL_ADDN, …) under the id
// Id; Columns take the values of the expressions Values (bound from Extra,
// besides :n the new id and :u the old) instead of the copied ones.
void CopyDocumentRow(mrl::db::Database &db, const QString &table, int doc, int id, const QStringList &columns = {},
                     const QStringList &values = {}, const mrl::db::Params &extra = {});

} // namespace srv
