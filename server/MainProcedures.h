#pragma once
// The procedures of the client's main data module: the warehouse check run
// at every opening of the company database, the recounts of goods and lots,
// the restoration of lots' retail prices, the login lookup, the statistics
// update and the rights check of a function.
//
//   srv::RegisterMainProcedures(srv::ProcedureRegistry::instance());

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace mrl::db {
class Database;
}

namespace srv {

class ProcedureRegistry;

// Registers B_CHECK_SCLAD, B_ALL_CALC_ARTIC, B_RECALC_PARTIA, B_ROZN,
// A_UPDATE_STAT and the rights procedures (SecurityProcedures.h) into Registry.
void RegisterMainProcedures(ProcedureRegistry &registry);

// The stock of every article of Warehouses (of all when empty) from the
// opening balance and the document lines:
//   KON_KOLCH = NACH_KOLCH + incoming - outgoing,
//   REZ_KOLCH = KON_KOLCH - bills held in the accounting (STND_UCHET).
void RecountStock(mrl::db::Database &db, const QList<int> &warehouses);
// The balance of every lot of Warehouses (B_RECALC_PARTIA) from its opening
// balance and the lines of the same article, lot and expiry date:
//   OSTATOK = OSTATOK_NEWPERIOD + incoming - outgoing.
void RecountLots(mrl::db::Database &db, const QList<int> &warehouses);
// The same recount, and that of the lots (as B_RECALC_PARTIA), only for the
// articles of the warehouses that Pairs lists: a select of ID_SCLAD and
// COD_ARTIC (distinct), for a writer that touched a few of many articles.
// A row that already holds what it would get is not written.
void RecountStockOfArticles(mrl::db::Database &db, const QString &pairs);

// KON_KOLCH and REZ_KOLCH (a SET list) as that recount will find them once
// lines now about to be written are in, for a writer that sets them in the
// same write as a change of its own: from Opening, the lines there are of
// the article of T.ID_DEST and T.NAME_PREDM and the coming lines' sums
// T.INQ, T.OUTQ and T.HELDQ (incoming, outgoing, bills held), as
// StockSumsOfLines sums lines M. The statement takes StockRecountParams.
QString StockWithComingLines(const QString &opening);
QString StockSumsOfLines();
QVariantMap StockRecountParams();

// The warehouse ids of a list such as "1,3, 7": each item must be an
// integer; an empty or blank list gives none. Raises mrl::Error otherwise.
QList<int> ParseWarehouseIds(const QString &list);

// The warehouses a call chooses by One (a single id) or else by List, the
// ids each followed by a comma and the whole preceded by one (",3,7,12,");
// neither: every warehouse (empty). List is text of digits and commas;
// anything else (a list value among them) raises mrl::Error rather than
// widening the choice.
QList<int> ParseChosenWarehouses(const QVariant &one, const QVariant &list);

} // namespace srv
