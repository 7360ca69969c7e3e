#pragma once
// The procedures that write goods documents: staging of lines in TMP_MOVE,
// the save of a document with its stock movement, the archive save and the
// deletion.
//
//   INS_TMP_MOV3 (@unicum_num in/out, @total_kol in/out, @p1..@p4)
//     stages the packed lines of @p1..@p4 (PackStagingLine) under
//     @unicum_num (0: a new staging number from the id counters); @total_kol,
//     when sent, is the number of lines in the call and comes back as the
//     number staged under @unicum_num.
//     Result 0; 2 with @cod_artic and @nn for an article that is not in the
//     catalogue of the line's warehouse. A damaged packed text raises an
//     error and stages nothing of the call.
//   INSERT_NAKL2: the document of the staged lines @unicum_tmp (see the
//     result codes below); the staging rows and this workstation's
//     reservations (@reserv_user) of the saved goods go in the same
//     transaction. @corr_unicum names the corrected document, which is
//     replaced (its archive copy kept for @need_arc 1; SCL_NAKL_CORR keeps
//     which document replaced it); @corr_version, when given, must be the
//     version it was loaded at. A corrected document that another
//     correction replaced (@corr_unicum then names the document that
//     stands for it now), or whose version moved on, answers 68; only one
//     that is gone otherwise answers 7. With @corr_unaccounted the
//     corrected document must still be unaccounted ("УЧИТЫВАЕМЫЕ счета
//     коррекции не подлежат." otherwise). FAMILY, unless sent, and the
//     WHO_CORR of a correction are the saving login. What payments entered on their own
//     paid of the old lines stays on the new ones (KOLC_OPL, SUM_OPL,
//     SUMVAL_OPL and the payment lines relinked); a line below it, in
//     quantity or in sum, answers 69. Saved unpaid, the correction keeps the payment the old version
//     was saved with as one of those; saved paid, its own new payment pays
//     only what the others left. A corrected marked document keeps OTMETKA unless the login may
//     use OTMET_SCLDOC. A document saved as paid (@oplata_sch) gets its
//     payment (SCL_PLAT, SCL_PMOV; dated @opltdate, else the document's
//     date, which OPLTDATE then holds; a cash document a cash payment) in
//     the same transaction, so creating it cannot fail apart.
//     The save decides its tests: a line of stock-tested goods (by their
//     kind, GoodsStockTested) sent untested goes untested only as
//     ShortageMayPass allows it for the login's rights and its Common and
//     InpDoc keys kept in SCL_CONFIG; the minimum stock is tested when
//     @test_zap asks or TST_ZAP_RSH is denied;
//     a duplicate number goes in with @skip_test only when NumNotUnic
//     (invoices, bills) or NumNotUnicPrh (receipts, assemblies) is allowed.
//     A typed number held by no document of its scope is stored in the
//     scope (NUM_SCOPE, NUM_YEAR), under the unique key of issued numbers.
//   INS_ARC_NAKL: the same parameters; the document goes to the archive
//     (SCL_ARCN, SCL_ARCM) and moves no stock.
//   I_DELETE_NAKL: see DeleteProcedures.h.
//
// Balances: SCL_MOVE is the ledger; SCL_ARTC.KON_KOLCH (fact), REZ_KOLCH
// (free, less bills held in the accounting) and SCL_SROK.OSTATOK (lots) are
// changed only here, so B_ALL_CALC_ARTIC and B_RECALC_PARTIA give them back.

#include "platform/db/Procedure.h"

#include <QDate>
#include <QString>
#include <QList>
#include <QStringList>

namespace mrl::db {
class Database;
}

namespace srv {

class ProcedureRegistry;

// Result codes of INSERT_NAKL2.
enum SaveResult : int {
    SaveOk = 0,
    SaveNumberExists = 1,
    SaveNumberRefused = 2,
    SaveArticleUnknown = 4,
    SaveFactShortage = 5,
    SaveFreeShortage = 6,
    SaveOldDocumentMissing = 7,
    SaveMinimumStockShortage = 8,
    SaveOtherSupplierInTarget = 66,
    SaveDuplicateGoods = 67,
    // The corrected document was changed by another workstation since it
    // was loaded (7 stays for a document that is gone).
    SaveChangedSinceLoaded = 68,
    // A corrected line would fall below what is paid: @name_predm,
    // @num_predmt and the paid quantity in @kolc_predm; a line whose sum
    // falls below its paid sum also gives that in @sum_opl (@sumval_opl in
    // currency).
    SaveBelowPaid = 69,
};

// @need_arc of an outgoing invoice made from the bill @corr_unicum: the bill
// stops holding what the invoice takes of its goods, or all it holds.
enum BillRelease : int {
    BillReleaseInvoiced = 3,
    BillReleaseWhole = 4,
};

// Whether a login may let a shortage of Code through (save a line the
// stock tests refuse): the save honours a line sent untested only then,
// and the entry window offers Yes and All only then. Allowed(code) answers
// whether the login may use the function Code.
struct TShortagePolicy {
    bool allowMinus = false;      // the Common key AllowMinus
    bool allowSchetMinus = false; // the Common key AllowSchetMinus
    int checkOstOnDate = 0;       // the InpDoc key CheckOstOnDate
    bool billPage = false;
};
template <class Allowed>
bool ShortageMayPass(int code, const TShortagePolicy &p, Allowed &&allowed)
{
    if (code == SaveFreeShortage || code == 18) // 18: a bill beyond the free balance
        return (p.allowSchetMinus && allowed(QStringLiteral("AllowSchetMinus"))) ||
               (!p.billPage && allowed(QStringLiteral("RshOverSvob")));
    return p.allowMinus && p.checkOstOnDate >= 0 && allowed(QStringLiteral("AllowMinus"));
}

// Document kinds (SCL_NAKL.TYPE_DOC) and line kinds (SCL_MOVE.TYPDOCM_PR).
inline const QString KindOutgoing = QStringLiteral("Р");
inline const QString KindBill = QStringLiteral("С");
inline const QString KindIncoming = QStringLiteral("П");
inline const QString KindAssembly = QStringLiteral("Б");
// A payment's line (staged for INSERT_PLAT).
inline const QString KindPaymentLine = QStringLiteral("L");

// One goods line as INS_TMP_MOV3 takes it.
struct TStagingLine {
    bool paid = false;
    bool keepMark = false;
    bool testFact = false;
    bool testFree = false;
    QString kind;     // line kind letter
    QString article;
    QString currency;
    QString lot;      // empty: none
    QString expiry;   // "dd.mm.yyyy" or empty
    int number = 0;
    double requested = 0; // of a payment line: the SCL_MOVE record (RECNO) it pays
    double quantity = 0; // negative for an issued assembly line
    double price = 0;
    double sum = 0;
    double currencyPrice = 0;
    double currencySum = 0;
    double markup = 0;
    double tax = 0;
    double currencyTax = 0;
    double retailSum = 0;
    int warehouse = 0;
    double salesTax = 0;
    double currencySalesTax = 0;
};

// A staged line as the document keeps it: an issued assembly line's
// quantity made positive and its sums (rouble and currency) negated.
TStagingLine StoredFormOf(TStagingLine line);

// The packed text of Line: chr(flags + 1), the kind letter, then each value
// as chr(length + 1) and its text.
QString PackStagingLine(const TStagingLine &line);
// The calls of INS_TMP_MOV3 for Lines: four texts each of at most 253
// characters, a value never split, a line never split between calls.
QList<QStringList> PackStagingCalls(const QList<TStagingLine> &lines);
// Those calls as a batch's calls from index First on (its first calls by
// default), each taking the staging id of the one before and ending the
// batch unless it answers 0 (2: the article @cod_artic is not in the
// catalogue).
QList<mrl::db::ProcCall> StagingCalls(const QList<TStagingLine> &lines, int first = 0);

// A block of Count (1..3) consecutive fresh ids of the counter Name, in
// ascending order, above the largest id stored in Column of Tables and every
// id handed out before. Where the engine has sequences they come from the
// counter's sequence (made on first use, started above the counter row of
// MRL_COUNTERS and the stored ids), which no transaction holds: saves never
// wait on each other for an id, and the ids of a call that rolls back are
// skipped. Elsewhere the counter row of MRL_COUNTERS gives them and stays
// locked until the caller's transaction ends.
QList<int> TakeIds(mrl::db::Database db, const QString &name, const QStringList &tables, int count, const QString &column);
// Count fresh ids of the same counter in one call, ascending but not
// necessarily consecutive: for a writer that creates many rows at once.
QList<int> TakeIdList(mrl::db::Database db, const QString &name, const QStringList &tables, int count,
                      const QString &column);
// The next UNICUM_PLT of a new payment: one counter serves every writer of
// payments, entered, imported or made by a procedure.
int TakeNewPaymentId(mrl::db::Database db);

// Gives the stored document Doc (SCL_NAKL and its SCL_MOVE lines) the next
// number of its scope (kind, warehouse, accounting, own firm, year), as a
// save numbers a new document; returns the number.
int NumberStoredDocument(mrl::db::Database &db, int doc);
// Stored live document Doc takes own firm MyOrg and the accounted state
// Accounted: when that moves it into another numbering scope, its number
// must be free there (else mrl::Error naming the number), and an issued
// number moves into the new scope's key. Runs in the caller's transaction.
void MoveDocumentNumberScope(mrl::db::Database &db, int doc, const QString &myOrg, bool accounted);
// Copies the live document Doc (SCL_NAKL and its lines) into the archive,
// replacing an archive copy of the same id; the live one stays.
void ArchiveStoredDocument(mrl::db::Database &db, int doc);
// Removes the live goods document Doc, its lines, their stock movement and
// the payment saved with it, copying it into the archive first when
// Archive; false when it is not there. Runs in the caller's transaction.
bool RemoveLiveDocument(mrl::db::Database &db, int doc, bool archive);
// Moves the balances of the stored live document Doc's lines as its save
// moves them (goods rows locked in their order first). Runs in the caller's
// transaction.
void MoveStoredDocumentStock(mrl::db::Database &db, int doc);
// The latest closing date of the warehouses, their rows kept shared to the
// end of the transaction (invalid when none is closed).
QDate DocClosingDate(mrl::db::Database db, const QList<int> &warehouses);
// mrl::Error "Период закрыт! ..." for a document dated before the closing
// date of its warehouses unless the login may change the closed period.
void CheckDocClosedPeriod(mrl::db::Database db, const QDate &date, bool bill, bool accounted,
                          const QList<int> &warehouses);

void RegisterSaveProcedures(ProcedureRegistry &registry);

} // namespace srv
