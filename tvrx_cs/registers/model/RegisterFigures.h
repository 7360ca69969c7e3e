#pragma once
// The query-backed columns of the register's rows and its totals panels.
// The figures of the rows on screen come from one grouped query per column
// group, keyed by UNICUM_NUM, and only for the groups shown; the totals
// reuse the list's filter with their own GROUP BY.

#include "client/SqlCondition.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <map>

namespace mrl::db {
class Database;
class Query;
}

namespace tvrx {

// Column groups, each one query.
enum TFigureGroup : unsigned {
    FigTaxes = 1,      // nds_20, nds_10, nds_18
    FigMarkup = 2,     // inn_nacenka, avg_nacenka, all_skidka
    FigAccounting = 4, // UCH_SUM ... Prcnt_torgnadb
    FigPacks = 8,      // Fasovok
    FigPoints = 16,    // SumBall1..5, NE_OPLACHENO, nalprod, sumbeznalprod, nalog12
    FigBillStart = 32, // NachStoimSCH of bills
    FigStamps = 64,    // NKolichMarok of outgoing invoices
    FigPayName = 128,  // NAMEP_USER
    FigLotTax = 256,   // srok_n9
    FigTaxCond = 512,  // STRNLGREG
    FigPointMark = 1024, // the delivery-point highlight, no column
};

// A row of the list as the figures need it.
struct TRegisterRow {
    int id = 0;
    QString kind; // TYPE_DOC
    double sumPor = 0;
};

// Figures of one row; a null value shows as an empty cell.
struct TRowFigures {
    QVariant nds20, nds10, nds18;
    QVariant innNacenka, avgNacenka, allSkidka;
    QVariant uchSum, torgNadb, uchSumValut, sumValOpl, sumOpl, kolichN, torgnadbVal, cours, prcntTorgnadbVal,
        prcntTorgnadb;
    QVariant fasovok;
    QVariant ball[5];
    QVariant neOplacheno, nalprod, sumbeznalprod, nalog12;
    QVariant nachStoim, kolichMarok, nameP, srokN9, strNlgReg;
    bool deliveryMark = false; // a delivery point of the firm marked "1"
};

// The figures of Rows for the Groups shown (archive: lines of SCL_ARCM).
struct TTotalsSource;
// Digits: the rouble decimals the taxes are rounded to; StampGroup: the
// goods group of excise-stamp goods ("KolichMarok", empty: none). List: the
// statement Rows came from, so each group is one query over it (null: the
// rows' numbers are named in batches).
std::map<int, TRowFigures> ComputeRowFigures(const mrl::db::Database &db, const QList<TRegisterRow> &rows,
                                             unsigned groups, bool archive, int digits,
                                             const QString &stampGroup = {}, const TTotalsSource *list = nullptr);

// The "O" column: "+" paid, "Ч" partly paid, else empty.
QString OpltPlus(bool paid, bool partlyPaid);

// ---- totals -------------------------------------------------------------------

// The statement the totals share with the list: the header table (SCL_NAKL,
// or SCL_ARCN read as scl_nakl) and the list's filter.
struct TTotalsSource {
    bool archive = false;
    mrl::db::SqlFilter filter;
};

struct TKindTotals {
    int count = 0;
    double incomeSum = 0, expenseSum = 0;       // SUM_POR
    double incomeRetail = 0, expenseRetail = 0; // SUM_ROZN
};
// Incoming invoices and assemblies add to the expense sums, all others to
// the income sums.
TKindTotals ComputeKindTotals(const mrl::db::Database &db, const TTotalsSource &source);
// ComputeKindTotals() in two steps, for a caller that runs the statement
// together with others: the statement, bound, and its rows read.
mrl::db::Query KindTotalsQuery(const mrl::db::Database &db, const TTotalsSource &source);
TKindTotals ReadKindTotals(mrl::db::Query &q);
// Count documents of Kind with their sums (SUM_POR, SUM_ROZN) added to T:
// a reader of the listed headers themselves sums them as it reads.
void AddKindTotals(TKindTotals &t, const QString &kind, int count, double sum, double retail);
// "ВСЕГО Документов: ..." of the actual sums (NITOG) and of the retail sums
// (NROZN; it starts empty when both are shown).
QString ActualTotalsText(const TKindTotals &t);
QString RetailTotalsText(const TKindTotals &t, bool actualShown);

// Per line kind (TYPDOCM_PR), the sums over the documents of each one's own
// rounded figures.
struct TLineKindTotals {
    double nalPr = 0, predpNalPr = 0, nalog = 0, sumUchet = 0, sumKol = 0, sumFas = 0;
};
std::map<QString, TLineKindTotals> ComputeLineTotals(const mrl::db::Database &db, const TTotalsSource &source,
                                                     int moneyDigits, int qtyDigits);
struct TLinePanels {
    QString nalpr, nalog, uchet, kolfas;
};
TLinePanels LineTotalsTexts(const std::map<QString, TLineKindTotals> &totals);

// The currency line: SUM_VALUT of the documents in Currency (all currencies
// when empty); outgoing invoices and bills in the first sum, incoming
// invoices and assemblies in the second.
TKindTotals ComputeCurrencyTotals(const mrl::db::Database &db, const TTotalsSource &source, const QString &currency);
QString CurrencyTotalsText(const TKindTotals &t);
// Whether the goods-kind column's Label asks for the salary panel
// (AnyTotals: some totals switch is on).
bool IsSalaryLabel(const QString &label, bool anyTotals);
// The outgoing invoices' sums less their numeric goods kind ("Р" only).
double ComputeSalaryTotal(const mrl::db::Database &db, const TTotalsSource &source);
QString SalaryTotalText(double total); // "Сумма руб.-Зарплата=" + the sum // "ВСЕГО Документов: …, Валют.сумма: Приход …, Расход …"

// The volume line: |points 1| of the marked documents, incoming lines
// positive, the others negative.
QString MarkedVolumeText(const mrl::db::Database &db, const TTotalsSource &source);

// The discount line of Page: the sums without markup or discount and the
// discounts, by kind, from the lines of the list's documents (the
// archive's own lines in the archive register) in one grouped query.
struct TDiscountTexts {
    QString base, discount;
};
TDiscountTexts ComputeSumsWithoutDiscount(const mrl::db::Database &db, const TTotalsSource &source, int page);
// "Cумма без скидки:…, Общая сумма скидки: … " (empty when there is no base).
QString DiscountLineText(const TDiscountTexts &t);

} // namespace tvrx
