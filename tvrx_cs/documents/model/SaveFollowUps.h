#pragma once
// What a save writes once its document is stored, besides the lines'
// points: bar codes and retail prices of a receipt's lines, the documents
// merged into the saved one, and the site's procedures after saving. Each
// runs only where its setting asks; a site procedure only when the server
// has it, and a question whose only effect is such a procedure is asked
// only then.

#include <QString>

namespace mrl::db {
class Database;
}

namespace tvrx {

class TDocEntryModel;
struct TSaveRequest;

// Bar codes (the Specials key BarCodFromField) and retail prices
// (FRoznNacen) of the stored receipt's lines; the accounting sums of a
// corrected outgoing invoice shipped (SohrSprUC "DO" and a shipment date)
// or whose accounting prices were typed in the correction, from its lines'
// accounting prices (I_SET_LINE_UCH_SUMS, which keeps them
// to the warehouses it concerns).
void WriteLineFollowUps(mrl::db::Database &db, TDocEntryModel &entry, int page, int id, const TSaveRequest &request,
                        bool corrected = false);

// The merged documents (SaveZagr links them, DelManySch deletes the bills
// an invoice was made from) and the site's procedures after saving.
void WriteDocumentFollowUps(mrl::db::Database &db, TDocEntryModel &entry, int page, int id, const TSaveRequest &request);

// A bill stored by "Сохранить как учитываемый с учетом свободного остатка"
// taken into the accounting as far as the free stock covers it
// (I_RZV_NEUCH, with the page's decimals, NUSchDopN, RzvParty and FR); the
// text the server answers, empty when the save asked for none.
QString ReserveStoredBill(mrl::db::Database &db, TDocEntryModel &entry, int id, const TSaveRequest &request);

} // namespace tvrx
