#pragma once
// The catalogue test: the rows of every warehouse that differ from the
// rows of the same code in a reference warehouse in the chosen respects,
// and new codes for the rows that should no longer pose as that article.
//
//   TReportSql q = BuildCatalogueTestSql(db, criteria, reference);
//   RenameTestedArticles(db, rows);   // B_UPDATE_TOVAR per row, in order

#include "tvrx_cs/reports/model/ReportSql.h"

#include <QList>
#include <QSet>
#include <QString>

namespace mrl::db {
class Database;
}

namespace tvrx {

struct TCatalogueCriteria {
    bool name = false;      // NAME
    bool groups = false;    // GRP: the group, sub-groups 1 to 5
    bool supplier = false;  // DOP2
    bool units = false;     // IZMER: both units
    bool okdp = false;      // OKDP
    bool wholesale = false; // CENA_BZNAL
    bool any() const { return name || groups || supplier || units || okdp || wholesale; }
};

// ID_SCLAD, COD_ARTIC of the compared rows and, per compared column, M_<col>
// (the reference's value) and <col>, ordered by code and warehouse.
TReportSql BuildCatalogueTestSql(const TCatalogueCriteria &criteria, int reference);

struct TCatalogueTestColumn {
    const char *field, *label;
    int criterion; // 0 always, 1 name, 2 groups, 3 supplier, 4 units, 5 okdp, 6 wholesale
};
const QList<TCatalogueTestColumn> &CatalogueTestColumns();
bool CatalogueTestColumnShown(const TCatalogueTestColumn &column, const TCatalogueCriteria &criteria);

struct TArticleRow {
    int warehouse = 0;
    QString code;
};

// A new code for Old in the warehouse: its first six characters without
// leading blanks, upper-cased, and the least counter number that makes a
// code the warehouse does not hold yet (at most 20 characters).
QString NewArticleCode(const mrl::db::Database &db, int warehouse, const QString &old);

// Gives each row in order a new code through B_UPDATE_TOVAR, each call its
// own transaction. A failure stops there with the database's message
// (mrl::Error); the rows before keep their new codes. Returns the count.
int RenameTestedArticles(const mrl::db::Database &db, const QList<TArticleRow> &rows);

} // namespace tvrx
