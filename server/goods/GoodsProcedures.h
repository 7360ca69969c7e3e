#pragma once
// The procedures of the goods card: reading, saving and deleting one
// article of one warehouse, its extra prices, and renaming a code.
//
//   srv::RegisterGoodsProcedures(srv::ProcedureRegistry::instance());
//
// I_GET_TOVAR_INFO (@artic, @sclad): one result row, the SCL_ARTC row with
//   the common fields of ALL_ARTC (COUNTRY, S25 .. S255, DATE1, DATE2),
//   SHOW_OSTATOK of its purpose (True without one), N_2 of its warehouse and
//   VALCOTIR, the latest rate of its currency up to today (0 when none).
//   No row when the article is not there.
//
// INSERT_TOVAR / I_UPDATE_TOVAR: the card's fields by name (the columns of
//   SCL_ARTC and ALL_ARTC). Results: 0 saved; 1 another article of the
//   warehouse has this name (only without @skip_test); 2 the code is taken
//   in a warehouse of the scope; 3 saved, and the code also lives in
//   warehouses outside the scope; 4 the code lives in other warehouses with
//   another supplier (new: unless @skip_post; correction: only while
//   @skip_post is 0); below 0 the loaded row (@old_artic, @old_sclad) is
//   gone. Nothing is written unless the Result is 0 or 3.
//   @all_scl, the scope over warehouses: 0 the card's warehouse; 1, 2 and 3
//   every warehouse of the database; 4 and 5 the warehouses of the card
//   warehouse's group (ptrScladGroup; a warehouse without a group: itself).
//   A new article is added to every warehouse of the scope that lacks the
//   code (stock only in the card's warehouse); a correction changes the
//   code's rows in the scope (a correction with @skip_post 1 leaves the rows
//   of other suppliers alone). The opening quantity, its prices and the
//   accounting prices are the card's warehouse's own. A changed opening
//   moves KON_KOLCH and REZ_KOLCH by its difference from the stored opening.
//   A code change renames the code in every row of the scope that carries
//   it (document lines, archived and payment lines, lots, extra prices,
//   text); the code's bar codes and property values follow once no
//   warehouse keeps the old code.
//
// I_UG_PRICES (@cod_artic, @id_sclad, @upd_prices, @upd_names): copies the
//   prices (and mark-up, currency) or the name and supplier of that row to
//   the code's rows in the other warehouses of its group. Result 0.
// I_SHOW_DOP_PRICES (@artic, @sclad): the SCL_PRIC rows of the article.
// I_APPEND_PRICENAME (@new_name): adds the price kind to PRIZ_PRC when new.
// I_DELETE_TOVAR (@artic, @sclad): deletes the row with its extra prices,
//   text and lots (the code's common rows go with its last warehouse).
//   Result 1, nothing deleted, while the warehouse has document lines of
//   the article or its stored opening is not 0; -1 when there is no row.
// I_UPD_ARTICUL (@a new code, @o old code): renames the code in every
//   warehouse of this database. Result 2, nothing renamed, when the new
//   code is there already.
// I_DELETE_UNUSED_GOODS (@all, @sclads; out @rows): with the login's right
//   ndelete0_artc, deletes the goods rows of every warehouse (@all) or of
//   the warehouses @sclads (texts or numbers; one that is no number is
//   refused naming it), only those the login sees, whose start quantity is
//   0 and that no kit, document line, archived line or lot names, with
//   their extra prices; @rows counts the goods rows.

#include <QList>

namespace mrl::db {
class Database;
}

namespace srv {

class ProcedureRegistry;

void RegisterGoodsProcedures(ProcedureRegistry &registry);

// Whether a goods list imported from a file may fill the SCL_ARTC column
// Column: the card's columns but the opening quantity, which the import
// gives apart.
bool ImportableGoodsColumn(const QString &column);
// Whether Column is one of the code's common fields (ALL_ARTC).
bool GoodsCommonColumn(const QString &column);

// The warehouses of @all_scl around Sclad, Sclad first (an unknown scope
// raises mrl::Error).
QList<int> ArticleWarehouseScope(mrl::db::Database &db, int sclad, int allScl);

} // namespace srv
