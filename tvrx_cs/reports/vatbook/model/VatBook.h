#pragma once
// The VAT sales and purchase books without windows: one row per tax invoice
// (or part of one) split by rate, the book's totals and its total rows.
//
//   TVatBookSettings settings = ...;            // a book's variraze.ini section
//   TVatBook book = BuildSalesBook(db, inputs, settings, byPayment);
//   TVatBook book = BuildPurchaseBook(db, inputs, settings);
//
// The books only read the company database. Total rows are known by their
// kind, never by their text: a buyer named "Всего-Сервис" is an entry like
// any other.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <stdexcept>

namespace mrl::db {
class Database;
}

namespace tvrx {

class TSaveConfig;

// A setting the book cannot use, or an accounting-rows failure: the text to
// show; no book is built.
class TVatBookError : public std::runtime_error {
public:
    explicit TVatBookError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

enum class TVatBookKind { Purchase = 0, SalesByShipment = 1, SalesByPayment = 2 };

// The amount columns in the order they follow SUM_POR.
enum TVatBookAmount : int {
    VbBez20, VbNds20, VbBez10, VbNds10, VbNds0, VbNoNds, VbNalPr, VbBez18, VbNds18, VbAmountCount
};

// What a row is. Prints and exports skip everything but entries when they
// lay out the body, and take the totals from the total rows.
enum class TVatBookRowKind {
    Entry,        // a book row
    Total,        // "ВСЕГО" (with DayByDay "Всего dd.mm.yyyy" for each day)
    AdvanceTotal, // "Всего авансов" (with DayByDay followed by the day)
};

// One row of either book; fields a book does not have stay empty.
struct TVatBookRow {
    TVatBookRowKind kind = TVatBookRowKind::Entry;
    int nnpp = 0;              // NNPP, purchase: "N п/п" (set by the numbering)
    QDate invoiceDate;         // DATE_P_POR "Дата с-ф"
    QString invoiceNumber;     // N_SF_POR "Номер с-ф" / "N с-ф"
    QDate receivedDate;        // POLSC_DATE, purchase: "Дата поступ."
    QDate paymentDate;         // OPLDATE (sales) / OPLTDATE (purchase)
    QDate postedDate;          // OPRIHDATE, purchase: "Дата оприх."
    QString organisation;      // ORGANIZNKL
    QString inn;               // L_INN_POR
    QString kpp;               // L_KPP
    QString customs;           // N_GTD, purchase: "Страна,ГТД"
    double sum = 0;            // SUM_POR "Всего"
    std::array<double, VbAmountCount> amounts{};
    QDate sortDate;            // SORTDATE (sales) / MAXDATE (purchase), hidden
    double nn = 0;             // NN, the invoice number's value, hidden
    int serial = 0;            // UNICUM_NUM (sales), running number, hidden
    int sys1 = 0;              // SYS1: bit 1 marks a prepayment ("Аванс")

    bool isTotal() const { return kind != TVatBookRowKind::Entry; }
    bool isAdvance() const { return (sys1 & 1) != 0; }
};

// SUM_POR and the amounts of a set of rows (NDS0 has no total: stays 0).
struct TVatBookTotals {
    double sum = 0;
    std::array<double, VbAmountCount> amounts{};
};

// The settings of one book (sections "BuyB", "OplB", "OtgrB" and the
// shared "NalBooks"); names follow the keys.
struct TVatBookSettings {
    bool naklBN = true, platBN = false, NfromNakl = false, NFP_Pred = true, stornoV = false;
    bool show = false, name = false;
    int predoplNDS = -1;
    bool predoplBEZ_NDS = false;
    int predopl2004 = -1;
    bool needGTD = false, stornoOtgr = false, SumRazn = false, nds0 = false, nds1667 = false;
    QString typnds20 = QString(QChar(0xA0));
    bool alw1667 = false, AlwStorno = true;
    int jul2002 = -1; // -1: from the period (after 31.07.2002, or on without a date filter)
    bool withPlanir = false, bezNSP = false, DayByDay = false, ByOpl = false, nspNTOcond = false, ByDateSF = false;
    QString orgName = QStringLiteral("<<ОРГАНИЗАЦИЯ>>");
    QString INN_KPP = QStringLiteral("<<ИНН>>  <<КПП>>");
    QString nameBuh, nameIP, rekvSv;
    QString buhBase;
    int withBuh = 0;
    bool incMulti = false;
    double nalProd = 0; // the absolute value of the key's number
    bool AvansTotal = false;
    int Y2006 = 2006;
    bool showSumAvans = true;
    QString relatedFirm; // key relatedFirm (read with [Common] SLCTSPRKTK): the related firm's code; empty: off

    QDate transitionDate() const { return QDate(Y2006, 1, 1); }
};

// The fields of a document, payment or accounting row that the global
// document filter looks at.
struct TVatBookFilterRow {
    QString name, code, contract, operation, source;
    double sum = 0;
    QString myOrg;
    bool paid = false, returned = false, counted = false, marked = false, cashless = false, currency = false;
};

// The sections of the three books.
QString VatBookSection(TVatBookKind kind); // "BuyB", "OtgrB", "OplB"
// Reads a book's section and the shared "NalBooks" section; Common holds
// [Common] SLCTSPRKTK. A key that is no number throws TVatBookError naming it.
TVatBookSettings LoadVatBookSettings(const TSaveConfig &section, const TSaveConfig &nalBooks, bool common);
// Writes what the settings dialog edits (ByOpl for the purchase book only).
void SaveVatBookSettings(TSaveConfig &section, const TVatBookSettings &settings, bool purchase);

// One row of the accounting database's L_book_buy (columns of that name).
struct TVatAccountingRow {
    QDate DATE_SHET, DATE_OPL_SHET, DATE_PRIH_SHET;
    QString NUM_SHET, CHAST_OPL, BRIEFORG, ORGANIZNKL, INN, KPP, COUNTRY_GTD_NUM;
    double AMOUNT_20 = 0, NDS_20 = 0, AMOUNT_10 = 0, NDS_10 = 0, AMOUNT_0 = 0, SUM_POR = 0, AMOUNT_18 = 0,
           NDS_18 = 0;
    // For the document filter (kind 2).
    QString CONTR_POR, MY_ORG;
    bool NOT_NAL = false;
};

// Reads the accounting rows of a book code ("0" purchase, "1" sales by
// shipment, "2" by payment) for the period (null dates: no date filter)
// from the database named by buhBase; throws on failure.
using TVatAccountingSource = std::function<QList<TVatAccountingRow>(const QString &buhBase, int bookCode,
                                                                   const QDate &from, const QDate &to)>;

// What the book is built over: the main window's period and warehouses and
// the own firm's requisites.
struct TVatBookInputs {
    bool dateFilter = false;
    QDate from, to;
    QList<int> warehouses;   // empty: all warehouses
    QString ownInn, ownKpp;  // the own firm's requisites
    QString filterOrgCode;   // the global filter's organisation code when checked
    int moneyDigits = 2;     // [Common] Znak_drb
    // The client-side document filter (kind: 0 documents, 1 payments,
    // 2 accounting rows); empty: every row passes.
    std::function<bool(int kind, const TVatBookFilterRow &row)> documentFilter;
    // Where the accounting rows come from (withBuh > 0 and buhBase set).
    TVatAccountingSource accounting;
};

struct TVatBook {
    TVatBookKind kind = TVatBookKind::SalesByShipment;
    QList<TVatBookRow> rows;   // sorted entries, then the total rows
    TVatBookTotals totals;     // over the entries
    TVatBookTotals advanceTotals; // over the prepayment entries
    int firstPage = 1;         // the print's first page number
    bool relatedFirmMode = false;

    bool isPurchase() const { return kind == TVatBookKind::Purchase; }
};

// The calculations; a database error throws (mrl::db's error), a bad
// setting or an accounting-rows failure throws TVatBookError with its text.
TVatBook BuildSalesBook(const mrl::db::Database &db, const TVatBookInputs &inputs, const TVatBookSettings &settings,
                        bool byPayment);
TVatBook BuildPurchaseBook(const mrl::db::Database &db, const TVatBookInputs &inputs,
                           const TVatBookSettings &settings);

// Totals over the entries (bezNSP and nds0 applied to the rows on the way)
// and the total rows appended after them.
TVatBookTotals CalcVatBookTotals(QList<TVatBookRow> &rows, const TVatBookSettings &settings,
                                 TVatBookTotals *advanceTotals = nullptr);
void AppendVatBookTotalRows(TVatBook &book, bool avansTotal);

// The grid's field names and captions of a book, in column order.
QStringList VatBookFieldNames(bool purchase);
QStringList VatBookFieldLabels(bool purchase);

} // namespace tvrx
