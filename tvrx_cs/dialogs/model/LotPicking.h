#pragma once
// Lots of document lines: a line split into one line per lot (or per
// warehouse) that the lot procedure A_POTBOR_PARTIA offers for its
// quantity, an incoming line split into serial lots of one unit each, and
// the lines of one goods item merged back into one line without a lot.
// It works on the entry window's line table, without widgets.
//
//   TLotPicking pick(context);
//   pick.PickLotsCore(lines, true);   // the current line, asking
//
// Besides: the lot note with its customs number, the lot mask of an
// article, and the lot record copied into a line.

#include "tvrx_cs/documents/model/DocBatches.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

// One row of the lot procedure.
struct TLotRow {
    double quantity = 0; // KOLVO
    QVariant batch;      // PARTIA
    QDate expiry;        // SROK
    double balance = 0;  // OSTATOK
    QVariant n1, n2, n3, n4, n7, n8, n9, n10;
    QString s50p, s75p, s100p, note; // note: PPRIM (a warehouse name in the warehouse modes)
};

// 0 lots; 1 warehouses by what each offers; 2 warehouses by their balances,
// the first of them chosen by the whole-packs rule; 3 warehouses by their
// balances for lines without a lot.
enum TLotPickMode : int { PickByLots = 0, PickByWarehouses = 1, PickWarehousesWholePacks = 2, PickWarehousesForUnpicked = 3 };

struct TLotPickContext {
    int page = 0;
    int mode = PickByLots;
    bool serialMode = false; // PScan
    bool returnMode = false; // a return receipt: strategy -3
    bool newDocument = true;
    // The lot settings (MethodParty, Podbor8, the contracts of extra prices).
    int methodParty = 5;
    QString podbor8, operationKind, docDate, counterparty;
    QString contract; // the page's "Контракт"
    std::array<QString, 4> contractOfPrice;
    bool defContr = false, ucParty = false;
    // A bill page with PodbSchOrg: lots by the order marker (strategy -2);
    // the marker is a space outside the order interface.
    bool billByOrder = false;
    QString orderMarker = QStringLiteral(" ");
    int priceDigits = 2; // Znak_drb
    // The lots the procedure offers (A_POTBOR_PARTIA on the connection).
    std::function<QList<TLotRow>(const TLotPickParams &params)> rows;
    // The free quantity of the line's lot with RzvParty; unset: not asked.
    std::function<double(const mrl::data::DataSet &lines)> lotBalance;
    // "Арт.X: не хватает товара для подбора! Продолжить?" with OnNePodbor;
    // unset: the shortage is not asked.
    std::function<bool(const QString &article)> continueShort;
    // A lot for a serial line from GenParty; nullopt: none.
    std::function<std::optional<TGeneratedBatch>(const QString &article, int idSclad)> generate;
    // Registers a serial lot as a bar code of its article (kind 9).
    std::function<void(const QString &article, int idSclad, const QString &lot, const QDate &expiry)> saveSerialCode;
    // Barty: the serial lots of a split come from a text file, a lot and
    // optionally its quantity after a blank on each line. SerialFile gives
    // the chosen file's lines; nullopt when none was chosen or it could not
    // be read (said there).
    bool fromFile = false;
    std::function<std::optional<QStringList>()> serialFile;
    QDate today = QDate::currentDate();
    // razmnSerField: a line field every serial line takes the one value of;
    // AskSerialValue asks it under the field's label with the current value
    // ("Ввод значения для всех строк"); nullopt (cancelled) gives them all
    // the current value.
    QString serialField;
    std::function<std::optional<QString>(const QString &label, const QString &current)> askSerialValue;
    // razmnSerSpec "1": each serial line's note is DOP2_ARTIC "/" DOP3_ARTIC.
    bool serialSpecNote = false;
};

// A serial lot stored as a bar code of kind 9 of the article through
// I_SAVE_BARCODE: the lot is the code; the procedure's answer (0 stored,
// 5 or 6 the code is another goods', ...).
int SaveSerialLotCode(mrl::db::Database db, const QString &article, int idSclad, const QString &lot, const QDate &expiry);

// The lots A_POTBOR_PARTIA offers on Db.
QList<TLotRow> QueryLotRows(mrl::db::Database db, const TLotPickParams &params, const QString &counterparty);

class TLotPicking {
public:
    explicit TLotPicking(TLotPickContext context) : m_context(std::move(context)) {}

    // The current line; false when it was left as it was. Interactive says
    // why a line is skipped.
    bool PickLotsCore(mrl::data::DataSet &lines, bool interactive);
    // Every line from the last up, without questions.
    bool AssignLotsToAllLines(mrl::data::DataSet &lines);
    // An incoming line of a whole quantity above 1 with a lot: one line of
    // quantity 1 per serial lot, the lot numbers running on; from a file,
    // one line per lot read with its quantity, "Несоответствие введенного и
    // сканированного количества!" when they do not add up to the line's.
    bool SplitIntoSerialLots(mrl::data::DataSet &lines);
    // The adjacent lines of the current line's goods and warehouse as one
    // line without a lot; false when nothing merged or the user declined
    // "Разные цены!".
    bool MergeLotsOfLine(mrl::data::DataSet &lines, bool inCurrency);
    bool MergeAllLines(mrl::data::DataSet &lines, bool inCurrency);
    // A new line after the current one with the goods data of it, for the
    // next lot; the new line is left inserted (not posted).
    void CopyLineForNextLot(mrl::data::DataSet &lines);

    // Whether the last pick ran short of goods.
    bool shortage() const { return m_shortage; }

private:
    void applyLot(mrl::data::DataSet &lines, const TLotRow &row, int strategy);
    bool mergeGroup(mrl::data::DataSet &lines, bool inCurrency);

    TLotPickContext m_context;
    bool m_shortage = false;
};

// The lot note: the text before the character 160 into PPRIM, the customs
// number after it into N_GTD (empty without one).
void SplitLotNote(mrl::data::DataSet &lines, const QString &note);
// The contract price rule: the column (PP1 .. PP4) of the extra price
// whose contract is the document's, or PP4 with DefContr; empty for none.
QString ContractPriceColumn(const TLotPickContext &context);
// Whether a lot fits the article's lot mask ("=8>AB<9": exactly 8
// characters, the prefix AB, the postfix 9); a refusal names the rule.
// CheckOKDP 2 also allows only characters up to code 122.
bool LotMaskAccepts(const QString &lot, const QString &mask, int checkOkdp);

} // namespace tvrx
