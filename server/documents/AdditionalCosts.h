#pragma once
// The documents of a receipt's additional costs, tied to it in SCL_LINK by
// the two documents' creation times (CREATEDATE survives a correction, the
// id does not).
//
//   I_DOP_RASH (@name1..@name7, @rub1..@rub7, @val1..@val7, @unicum_num):
//     for the receipt @unicum_num, in one transaction: the cost documents
//     linked to it before go (I_DELETE_NAKL, so its rights apply) with their
//     links; then every row with a rouble or currency amount becomes an
//     incoming invoice of the receipt's supplier, date and warehouse with
//     one line of the goods of kind "ДОПРАСХ" named like the row (quantity
//     1, the amounts as price and sum), saved through INS_TMP_MOV3 and
//     INSERT_NAKL2 (their counters number it), and is linked to the receipt.
//     The lines that payments entered on their own had on the old documents
//     move to the new line of the same goods. Rows: NEW_UNICUM_NUM, one per
//     new document, or one row of -1 when no row has an amount. Output
//     @deleted: the old documents removed. A row whose name is not goods of
//     that kind in the warehouse raises its message and changes nothing.
//
// Lock order (server/README.md): the receipt and the old documents by id,
// then every goods row the old and new lines touch, in the order of
// warehouse and article, before the first deletion; the saves' counters
// and number scope follow.

#include <QDateTime>
#include <QString>

#include <optional>

namespace mrl::db {
class Database;
}

namespace srv {

class ProcedureRegistry;

inline const QString CostGoodsKind = QStringLiteral("ДОПРАСХ");
inline constexpr int CostRowCount = 7;

// The settings key of a creation time: "yyyy-MM-dd HH:mm:ss.zzz", the same
// text on both engines.
QString CreateDateKey(const QDateTime &created);
// The key of document Doc's CREATEDATE; none when it has none or is gone.
std::optional<QString> DocCreateDateKey(mrl::db::Database db, int doc);
// The number of documents linked from document Doc.
int CountDocLinks(mrl::db::Database db, int doc);
// Links document Target to document Source by their creation times; with
// First one link Source had before goes (the earliest), so the new one
// replaces it. One transaction; the links written (0 when either document
// is gone or has no creation time).
int LinkDocuments(mrl::db::Database db, int source, int target, bool first);

// The per-document settings of the costs dialog are rows of SCL_CONFIG
// (CF_TYPE 1) whose section name is the document's creation key, or, until
// the document is stored, the server's time when they were first kept.
// The server's current time as such a key.
QString ServerTimeKey(mrl::db::Database db);
// The key of document Doc (empty when it has no creation time) and whether
// settings are kept under it.
struct DocCostSettings {
    QString key;
    bool stored = false;
};
DocCostSettings FindDocCostSettings(mrl::db::Database db, int doc);
// The settings kept under OldKey move to NewKey, replacing any kept there,
// in one transaction; false when none are kept under OldKey.
bool ChangeDocCostSettingsKey(mrl::db::Database db, const QString &oldKey, const QString &newKey);

void RegisterAdditionalCostProcedures(ProcedureRegistry &registry);

} // namespace srv
