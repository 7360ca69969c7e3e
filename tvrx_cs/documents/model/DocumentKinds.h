#pragma once
// What a goods document is for document entry: the four kinds and the page
// of the entry window that holds each, the header values and the columns
// they are stored in, the per-page document values beside the header, and
// the 103 fields of a goods line.

#include "platform/data/Field.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <span>

namespace tvrx {

// Pages of the entry window; the page index is the kind everywhere.
enum TDocPage : int { PageOutgoing = 0, PageBill = 1, PageIncoming = 2, PageAssembly = 3 };
constexpr int DocPageCount = 4;

struct TDocPageInfo {
    const char *letter;      // SCL_NAKL.TYPE_DOC
    const char *tabCaption;
    const char *lineTable;   // component name of the line table
    const char *lineFile;    // its local table name
    const char *infix;       // of the page's header controls: Rsh, Sch, Prh, Sbr
    const char *noteFile;    // the page's default note in the user folder
    const char *noteFormFile;
    const char *sideTable;   // mark-ups saved before additional costs were spread
    const char *printKind;   // keys the print settings and packets
    const char *layoutName;  // the grid layout of the line table
    const char *suffix;      // of the per-page rights codes: R, S, P, B
    const char *gridName;
    const char *memoName;
};
// Page 0..3; raises mrl::Error for another value.
const TDocPageInfo &DocPageInfo(int page);
QString PageLetter(int page);
// The page of a kind letter ("Р", "С", "П", "Б"); -1 for another text.
int PageOfLetter(const QString &letter);
// A requested page: 0..3 as they are, any other value the receipt page.
int NormalizePage(int page);

// Captions of the radio groups (items in order: first = true).
inline constexpr const char *kPayCash = "наличная ";
inline constexpr const char *kPayNonCash = "безналичная";
inline constexpr const char *kAccounted = "учитыв";
inline constexpr const char *kNotAccounted = "неучитыв";
inline constexpr const char *kReserved = "бронир"; // the SLCTSPRKTK mode
inline constexpr const char *kNotReserved = "небронир";
inline constexpr const char *kInRoubles = "рублях ";
inline constexpr const char *kInCurrency = "валюте";

// The header values of a document and their controls and columns.
enum class THeaderItem {
    Number, NumberSuffix, Date, ByBill, Recipient, Sender, ThroughWhom, Basis, OperationKind, PaymentForm,
    Accounted, Calculation, ControlTerm, ControlDays, Info, WhereLearned, Contract, Account, Note,
};
struct THeaderItemInfo {
    THeaderItem item;
    const char *labels[4];  // on pages 0..3; empty where the page has none
    const char *control;    // name on page 0; the infix "Rsh" stands for the page's
    const char *column[4];  // SCL_NAKL column on pages 0..3; empty when not stored
    int width;              // characters; 0 when not a text
};
std::span<const THeaderItemInfo> HeaderItems();
const THeaderItemInfo &HeaderItemInfo(THeaderItem item);
// The component name of the item's control on Page ("MaskEditSchNum1");
// empty where the page has none (the bill page's through-whom and basis).
QString HeaderControlName(THeaderItem item, int page);

// The sales-tax flag and the decimals kept in SCL_NAKL.IS_NALPROD.
struct TNalProd {
    bool salesTax = false;
    bool precisionStored = false;
    int rubDigits = 0; // 0..15
    int valDigits = 0;
};
int EncodeNalProd(const TNalProd &value);
TNalProd DecodeNalProd(int flags);

// The requisites of the two sides of a document (SCL_ADDN), by column.
struct TRequisites {
    QHash<QString, QString> texts;
    QString text(const QString &column) const { return texts.value(column.toUpper()); }
    void setText(const QString &column, const QString &value);
    // The pairs of the own and the other side exchanged, as a document of
    // the opposite direction needs (town, correspondent accounts and
    // consignor/consignee stay).
    void swapSides();
    void clear() { texts.clear(); }
};
// Column and capacity of every SCL_ADDN text the window keeps.
struct TRequisiteColumn {
    const char *column;
    int capacity;
};
std::span<const TRequisiteColumn> RequisiteColumns();

// The additional information of a page's document (edited in "Ввод
// дополнительной информации"), each a text: dates "dd.mm.yyyy", the
// shipment and department dates with " hh:mm:ss" when they carry a time.
struct TDocAdditionalInfo {
    QString TOWN_OTPR, OTGRDATE, N_ZD_NAKL, SCH_DATE, OPLTDATE, SCLADDATE, OTDELDATE, VOZVRDATE, NAME_TVR,
        STATION_OTPR;
};

// Per-page values of the document being entered, beside the header controls.
struct TDocValues {
    QString OrgCode; // BRIEFORG, up to 8
    QString Tax1Name, Tax2Name;
    long double Tax1Rate = 0, Tax2Rate = 0;
    bool SalesTaxOn = false;
    int RubDigits = 2, ValDigits = 2;
    int TradeVatMode = -1; // not set
    QString DocLetter;
    QString PayDocNo;
    QDate PayDocDate, ReceiptDate;
    int TaxRegime = 0;
    bool CreditSet = false; // the credit test is on for the document
    long double CreditLeft = 0;
    int GkNumber = -9999;   // the credit depth in days; -9999 none
    long double Markup = 0, Discount = 0;
    // The CRM contract and stage of the document; the flags say what the
    // next save writes (attached) or removes (detached).
    struct TCrmLink {
        QString number, extraNumber, stageNumber, stageId;
        bool attached = false, detached = false;
    } CrmLink;
    TRequisites requisites;
    TDocAdditionalInfo AdditionalInfo;
};

// One field of a goods line.
struct TLineFieldDef {
    const char *name;
    mrl::data::FieldType type;
    int size;                // characters of texts
    const char *caption;     // empty: the name
    const char *goodsColumn; // the SCL_ARTC column that fills it when a line is added
    bool smallInt = false;   // a 16-bit integer
};
// The 103 fields in their order.
std::span<const TLineFieldDef> LineFields();
// Number of fields that payment lines share with goods lines.
constexpr int SharedLineFieldCount = 40;
// The fields shown by default: number, name, quantity, price, sum with taxes.
QStringList DefaultLineColumns();

// Line markers.
inline const QString kEmptyBatch = QString(QChar(0xA0)); // PARTIA of an empty batch
inline const QString kNoBatchArgument = QString(QChar(0x01));
constexpr int TvrActTested = 1;   // TVR_ACT: stock-tested goods
constexpr int TvrActBalances = 2; // TVR_ACT: goods whose balances are shown

// The pack factor of a line: units per pack (-v means 1/v, 0 means 1).
long double PackFactor(long double fasovka);

} // namespace tvrx
