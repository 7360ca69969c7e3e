/*
 * Builds the goods movement report: database rows are merged into one MoveArticle per article
 * identity and written out as rows of the column table below, with headers and totals.
 * RunMoveReport makes a MoveReportBuilder for a single run, whose build() settles the options,
 * reads, selects, sorts and writes, stopping when the progress callback answers false. The
 * catalogue has to be read before any movement line, batch or price split, because those find
 * their article by folded code and warehouse. Articles are referred to by index in m_articles,
 * which may still grow while lines are read. Figures pass from an article to its row and from
 * there into the sums of each level it belongs to, so the articles must be sorted by those levels
 * first.
 */
#include "tvrx_cs/reports/movement/model/MoveReport.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/FilterConditions.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/RepeatedCells.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

namespace tvrx {

namespace {

// Sizes the arrays of MoveRow and of the level sums. It has to change together with
// MoveColumnTable; the assertion after the table stops the build when they differ.
constexpr int MoveColumnCount = 54;
// Sums of doubles leave residue, such as 0.1 + 0.2 - 0.3 giving about 5.6e-17. Anything up to this
// size counts as zero, so residue neither selects an article nor becomes a divisor.
constexpr double MoveTolerance = 0.0000001;

// A line's quantity in whole packs: any part of a pack counts as a pack; a
// negative size is packs per unit, 0 or none one unit a pack.
const QString MoveWholePacks = QStringLiteral(
    "ROUND(%1 * CASE WHEN scl_artc.EDN_V_UPAK > 0 THEN 1.0 / scl_artc.EDN_V_UPAK"
    " WHEN scl_artc.EDN_V_UPAK < 0 THEN -scl_artc.EDN_V_UPAK ELSE 1 END + 0.499999999)");

// The comparison is strict and ignores the sign, so a negative balance counts as non-zero like a
// positive one. The selection filters, the averages and the percentages all rely on it.
bool moveNonZero(double v)
{
    return std::abs(v) > MoveTolerance;
}

// Rounding to the program's decimals, read once per run: the report rounds
// every figure of every row.
struct MoveRounding {
    // Powers of ten, not counts of decimals: 100 stands for two decimals. The constructor replaces
    // both defaults.
    double sumScale = 100, qtyScale = 1000;
    MoveRounding()
    {
        // With Znak_drb 2 and Colc_drb 3 the scales become 100 and 1000. Money is rounded by the
        // first and quantities by the second.
        const TDecimalsSettings d = DecimalsSettings();
        sumScale = std::pow(10.0, d.Znak_drb);
        qtyScale = std::pow(10.0, d.Colc_drb);
    }
    // Halves go away from zero: at two decimals 12.346 becomes 1234.6, then 1235, then 12.35.
    // Adding 0.0 turns a negative zero into a plain one, so -0.001, which rounds to -0.0, is not
    // shown with a minus sign.
    double sum(double v) const { return std::round(v * sumScale) / sumScale + 0.0; }
    double qty(double v) const { return std::round(v * qtyScale) / qtyScale + 0.0; }
};

// The 54 columns in their standard order.
constexpr TMoveReportColumn MoveColumnTable[] = {
    {"group_name", 30, "", 0},
    {"Name_artic", 200, "Имя товара", 0},
    {"Cod_Artic", 20, "Артикул", 0},
    {"Uchet_Cena", 0, "Учет.цена", 11},
    {"ValUchet_Cena", 0, "Вал.уч.ц.", 12},
    {"CodValUchet_Cena", 3, "Вал, уч.", 0},
    {"Nach_Kolch", 0, "Нач.колч.", 10},
    {"Nach_sum", 0, "Нач.сумма", 11},
    {"Nach_valsum", 0, "Нач.валют", 12},
    {"Cod_valut", 3, "Вал", 0},
    {"Prih_Kolch", 0, "Прих.Колч.", 10},
    {"Prih_Sum", 0, "Прих.Сумма", 11},
    {"Prih_UchSum", 0, "Прих.уч.сумма", 11},
    {"Prih_ValSum", 0, "Прих.валют", 12},
    {"Prih_UchValSum", 0, "Прих.уч.валют", 12},
    {"Prih_AvgCena", 0, "Ср.цена прих.", 11},
    {"Prih_AvgCenaVal", 0, "Ср.вал.цена прих.", 12},
    {"Rash_Kolch", 0, "Расх.колч.", 10},
    {"Rash_Sum", 0, "Расх.сумма", 11},
    {"Rash_UchSum", 0, "Расх.уч.сумма", 11},
    {"Rash_ValSum", 0, "Расх.валют", 12},
    {"Rash_UchValSum", 0, "Расх.уч.валют", 12},
    {"Rash_avgcena", 0, "Ср.цена расх.", 11},
    {"Rash_avgcenaval", 0, "Ср.вал.цена расх.", 12},
    {"Kon_Kolch", 0, "Кон.колч.", 10},
    {"Kon_Sum", 0, "Кон.сумма", 11},
    {"Kon_ValSum", 0, "Кон.валют", 12},
    {"TorgNadb", 0, "Торг.надб.", 11},
    {"edin_izm", 20, "ЕдИзм", 0},
    {"Fasovka", 0, "Фасовка", 10},
    {"cena_fas", 0, "Цена фасовки", 11},
    {"nach_fas", 0, "Начало,фасовок", 10},
    {"prih_fas", 0, "Приход, фасовок", 10},
    {"rash_fas", 0, "Расход,фасовок", 10},
    {"kon_fas", 0, "Конец,фасовок", 10},
    {"TorgNadbbezNalog", 0, "Торговая надбавка без налога", 11},
    {"Prih_Vkol", 0, "Возврат приход, кол.", 10},
    {"Rash_Vkol", 0, "Возврат расход, кол.", 10},
    {"Prih_vsum", 0, "Возврат приход, сумма", 11},
    {"Rash_Vsum", 0, "Возврат расход, сумма", 11},
    {"Postavschik", 50, "Поставщик", 0},
    {"CENA_ARTIC", 0, "Розничная цена", 11},
    {"KonSum_UCHET", 0, "Кон.сумма в учетн.ценах по справочнику", 11},
    {"KonSum_OTPUCK", 0, "Кон.сумма в отпускн.ценах по справочнику", 11},
    {"konKolSumPartUchet", 255, "Конечное кол.с разбивкой по учетным ценам", 0},
    {"KonKolSumPartRozn", 255, "Конечное кол.с разбивкой по розн.ценам", 0},
    {"OKDP_ARTIC", 20, "Код по ОКДП", 0},
    {"prcnttorgnadb", 0, "%торг.надбавки к уч.сумме", 11},
    {"prcnttorgnadb2", 0, "%торг.надбавки к фактич.сумме", 11},
    {"Prih_kol_vozvr", 0, "Прих.кол-во за вычетом возвр.расх.", 10},
    {"Prih_sum_vozvr", 0, "Прих.сумма за вычетом возвр.расх.", 11},
    {"Rash_KOL_vozvr", 0, "Расх.кол-во за вычетом возвр.прих.", 10},
    {"Rash_sum_vozvr", 0, "Расх.сумма за вычетом возвр.прих.", 11},
    {"SrCenaOst", 0, "Средняя цена остатка", 11},
};
// A column's place in the table is its index everywhere: in MoveRow, in the level sums and in the
// result's store. A size above 0 marks a text column and 0 a number; tag 10 marks the quantities,
// which writeTotals rounds again.
static_assert(std::size(MoveColumnTable) == MoveColumnCount);

// Written by hand because it has to run at compile time for MoveCol. Only Latin capitals are
// folded, which is enough for the table's column names.
constexpr bool moveSameName(const char *a, const char *b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (; *a && *b; ++a, ++b)
        if (lower(*a) != lower(*b))
            return false;
    // Both texts must end together: when one is a prefix of the other, one side is the terminator
    // and the other a letter, and the names differ.
    return *a == *b;
}

// A column named by the program's literal, found when it is compiled: a
// name that is not a column does not build.
struct MoveCol {
    int index;
    // Being consteval, the search leaves nothing but an index in the program. The constructor is
    // deliberately not explicit, so that set("Kon_Sum", x) can take a bare literal.
    consteval MoveCol(const char *name) : index(-1)
    {
        for (int i = 0; i < MoveColumnCount; ++i)
            if (moveSameName(MoveColumnTable[i].name, name))
                index = i;
        // Never thrown at run time: reaching a throw makes the constant evaluation fail, and that
        // is what stops the build.
        if (index < 0)
            throw "not a column of the report";
    }
};

// Gives the unsigned index that arrays such as figures and m_sums expect, with the name still
// checked at compile time.
constexpr std::size_t col(MoveCol c)
{
    return std::size_t(c.index);
}

// The place of each text column among a row's texts; -1 for a number column.
constexpr std::array<int, MoveColumnCount> MoveTextSlot = [] {
    // Text columns are numbered in table order: group_name gets 0, Name_artic 1, Cod_Artic 2, the
    // next two columns are numbers and get -1, and CodValUchet_Cena gets 3. A MoveRow so needs
    // strings only for its text columns.
    std::array<int, MoveColumnCount> places {};
    int next = 0;
    for (int i = 0; i < MoveColumnCount; ++i)
        places[std::size_t(i)] = MoveColumnTable[i].size > 0 ? next++ : -1;
    return places;
}();
// Has to use the same test, size above 0, as MoveTextSlot, since it sizes the array those places
// point into.
constexpr int MoveTextCount = [] {
    int n = 0;
    for (const TMoveReportColumn &c : MoveColumnTable)
        n += c.size > 0 ? 1 : 0;
    return n;
}();
// MoveRow shifts a 64-bit one by the column index, and a shift by 64 or more is undefined.
static_assert(MoveColumnCount <= 64, "the written columns are one bit each");

// A number given a text column (or a text a number column) is the
// program's fault. Out of line, so that the setters stay small enough to be
// written in place with their column known.
[[noreturn, gnu::noinline, gnu::cold]] void moveWrongColumn(bool text, int column)
{
    throw mrl::InternalError((text ? QStringLiteral("Текст в числовом столбце отчета %1")
                                   : QStringLiteral("Число в текстовом столбце отчета %1"))
                                 .arg(column));
}

// One row being written, by column: its numbers, kept for the totals too,
// and its texts; a column never written stays null.
struct MoveRow {
    // Starts at zero, so a number column that was never written adds nothing when writeArticle
    // copies the whole array into the sums.
    std::array<double, MoveColumnCount> numbers {};
    std::array<QString, MoveTextCount> texts;
    // One bit a column. It alone tells a written 0 from a column left null, since numbers holds 0
    // in both cases.
    quint64 written = 0;

    MoveRow() = default;
    // Rows go by reference only. A temporary can still be passed to addRow, because set() returns
    // a reference to it and it lives until the end of the full expression.
    MoveRow(const MoveRow &) = delete;
    MoveRow &operator=(const MoveRow &) = delete;
    // Takes an index known only at run time, which writeTotals needs when it goes over all number
    // columns. The kind of the column is therefore checked here and not by the compiler.
    [[gnu::always_inline]] MoveRow &setNumber(int column, double value)
    {
        if (MoveTextSlot[std::size_t(column)] >= 0) [[unlikely]]
            moveWrongColumn(false, column);
        numbers[std::size_t(column)] = value;
        written |= quint64(1) << column;
        return *this;
    }
    [[gnu::always_inline]] MoveRow &set(MoveCol c, double value) { return setNumber(c.index, value); }
    [[gnu::always_inline]] MoveRow &set(MoveCol c, const QString &value)
    {
        // The text is stored at its slot, but the written bit is that of the column; addRow and
        // values() go from the bit back to the slot.
        const int slot = MoveTextSlot[std::size_t(c.index)];
        if (slot < 0) [[unlikely]]
            moveWrongColumn(true, c.index);
        texts[std::size_t(slot)] = value;
        written |= quint64(1) << c.index;
        return *this;
    }
    MoveRow &clear(MoveCol c)
    {
        // Only the bit is taken away. The number stays in the array, so a cleared column is null
        // in the output but would still count for code that reads numbers directly.
        written &= ~(quint64(1) << c.index);
        return *this;
    }
    bool isWritten(int column) const { return (written >> column) & 1; }
    // The row's 54 values.
    QVariantList values() const
    {
        // The list starts as invalid variants, so columns without a written bit reach the receiver
        // as null and not as 0 or an empty text.
        QVariantList v(MoveColumnCount);
        for (int i = 0; i < MoveColumnCount; ++i)
            if (isWritten(i)) {
                const int slot = MoveTextSlot[std::size_t(i)];
                v[i] = slot >= 0 ? QVariant(texts[std::size_t(slot)]) : QVariant(numbers[std::size_t(i)]);
            }
        return v;
    }
};

// Figures of one currency of one article, or their sums.
struct MoveSlot {
    // Quantities are kept per currency beside the amounts, because a currency row shows its own
    // opening, receipts, issues and closing. The Uch fields are the amounts at accounting prices
    // in that currency.
    double openQty = 0, openVal = 0, inQty = 0, inVal = 0, inUchVal = 0, outQty = 0, outVal = 0, outUchVal = 0;
    void add(const MoveSlot &o)
    {
        openQty += o.openQty, openVal += o.openVal, inQty += o.inQty, inVal += o.inVal, inUchVal += o.inUchVal;
        outQty += o.outQty, outVal += o.outVal, outUchVal += o.outUchVal;
    }
    bool isZero() const
    {
        // Each figure is tested by itself, not their balance: a currency with 10 received and 10
        // issued closes at 0 but still gets its row.
        return !moveNonZero(openQty) && !moveNonZero(openVal) && !moveNonZero(inQty) && !moveNonZero(inVal)
            && !moveNonZero(inUchVal) && !moveNonZero(outQty) && !moveNonZero(outVal) && !moveNonZero(outUchVal);
    }
};

// One batch (lot number and expiry date) of one article.
struct MoveLot {
    // Here inQty and outQty leave returns out, unlike the fields of the same name in MoveArticle.
    // A closing balance of a batch must therefore add the returns as well.
    QString lot, description;
    QDate term;
    // The batch's own retail and accounting prices. They come from SCL_SROK only, so a batch known
    // just from movement lines keeps 0 in both.
    double rozn = 0, uch = 0;
    double openQty = 0, openSum = 0;
    double inQty = 0, inSum = 0, inUch = 0, outQty = 0, outSum = 0, outUch = 0;
    // Returns by the kind of their line: receipt-type and issue-type.
    double rinQty = 0, rinSum = 0, rinUch = 0, routQty = 0, routSum = 0, routUch = 0;
};

// One record for each identity key, not for each catalogue row: the same code in several
// warehouses ends up in one record, unless the run's options make supplier, group, name or unit
// part of the key.
struct MoveArticle {
    QString code, name, unit, supplier, okdp, currency;
    // MovePlaces compares against this field and keeps no copy of its own. It must be set before
    // the article is inserted there and must not change afterwards.
    QString foldedCode; // the code's key part, for the catalogue's articles
    QString levels[6]; // group, then subgroups 1 to 5
    // A positive pack is units per pack, a negative one packs per unit, and 0 means no packing.
    // The pack and the prices on this line are those of the first catalogue row met for the key.
    double pack = 0, price = 0, uchPrice = 0, uchOpenPrice = 0, uchValPrice = 0;
    // True by default, so an article known only from movement lines shows its balances.
    bool showBalance = true;
    bool inCatalogue = false;
    // Already a sum over all the article's warehouses; movement before the period is added to it
    // with its sign.
    double openQty = 0, openSum = 0;
    // These include returns. The rin and rout fields repeat the returned part: receipts of 8 and a
    // customer's return of 2 give inQty 10 and rinQty 2.
    double inQty = 0, inSum = 0, inUch = 0, outQty = 0, outSum = 0, outUch = 0, outTax = 0;
    // Returns by the kind of the line: a receipt (from a customer) or an issue (to a supplier).
    double rinQty = 0, rinSum = 0, rinUch = 0, rinTax = 0, routQty = 0, routSum = 0;
    QMap<QString, MoveSlot> currencies; // by currency code, every currency kept
    // Closing quantity by (retail, accounting) price pair, and the lots' opening.
    QMap<std::pair<double, double>, double> split;
    // Both openings are in plain units, without the rounding to whole packs. Their difference is
    // the stock that no batch accounts for, which writeArticle values at the two catalogue prices
    // kept here.
    double lotOpening = 0, catalogueOpening = 0, catalogueRozn = 0, catalogueUch = 0;
    // Batches by folded lot number and expiry day, in that order.
    QMap<std::pair<QString, qint64>, MoveLot> lots;
};

// The menu as the run sees it: items may be taken off for the run without
// touching the main window's own state.
class MoveMenuWithout : public IFilterMenu {
public:
    // Keeps a reference, so the menu given must outlive the run. takeOff lowers the name, and
    // IsChecked looks it up lowered, so the spelling of an item does not matter.
    explicit MoveMenuWithout(const IFilterMenu &menu) : m_menu(menu) {}
    void takeOff(const QString &name) { m_off.insert(name.toLower()); }
    bool IsChecked(const QString &name) const override
    {
        return !m_off.contains(name.toLower()) && m_menu.IsChecked(name);
    }
    bool IsEnabled(const QString &name) const override { return m_menu.IsEnabled(name); }
    bool IsVisible(const QString &name) const override { return m_menu.IsVisible(name); }
    // The setters do nothing on purpose: code given this view cannot change the main window's menu
    // through it.
    void SetChecked(const QString &, bool) override {}
    void SetEnabled(const QString &, bool) override {}

private:
    // Still asked for every item that was not taken off, so the run sees the menu's current state.
    const IFilterMenu &m_menu;
    QSet<QString> m_off;
};

// A NULL gives a null string, and surrounding spaces are dropped, so codes and lot numbers from
// padded columns can be compared.
QString moveText(const QVariant &v)
{
    // Texts are most of what the report reads: taken as they are held.
    if (v.typeId() == QMetaType::QString)
        return static_cast<const QString *>(v.constData())->trimmed();
    return v.isNull() ? QString() : v.toString().trimmed();
}

// A number of the current row, NULL as 0, and its text trimmed, read
// typed from the result.
double moveNum(const mrl::db::Query &q, int column)
{
    return q.number(column);
}

QString moveText(const mrl::db::Query &q, int column)
{
    // NULL reads as a null text; most texts have nothing to trim.
    QString text = q.text(column);
    if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()))
        return std::move(text).trimmed();
    return text;
}

// A warehouse's id, NULL before every id.
qint64 moveWarehouse(const mrl::db::Query &q, int column)
{
    // The lowest possible number cannot be mistaken for a real id. moveCodeWarehouse uses the same
    // value for NULL; if the two differed, rows without a warehouse would not find their article.
    return q.isNull(column) ? std::numeric_limits<qint64>::min() : q.integer(column);
}

// The goods conditions of the global filter and the supplier range on scl_artc.
// Marked: the catalogue's marked codes when they stand in for the goods item.
SqlCondition moveGoodsCondition(const TJournalFilterInputs &in, const TMoveReportOptions &o, const QVariantList &marked)
{
    // Once build() has put its own menu into the inputs, items taken off for the run no longer
    // filter the catalogue here.
    const IFilterMenu &menu = *in.menu;
    const TOtborValues &v = *in.values;
    SqlCondition w = GoodsCatalogueCondition(menu, v, QStringLiteral("sl_"));
    if (!marked.isEmpty())
        w.add(SqlCondition::in(QStringLiteral("scl_artc.COD_ARTIC"), marked, QStringLiteral("sl_marked")));
    // The upper bound switches the range on: a lower bound without an upper one limits nothing.
    // Both ends are included. lineOptions() sets the same condition for the movement lines, and
    // the two have to agree, or lines would arrive for articles the catalogue query left out.
    if (!o.SupplierTo().isEmpty()) {
        w.add(SqlCondition::compare(QStringLiteral("scl_artc.DOP2_ARTIC"), SqlCondition::Comparison::LessOrEqual,
                                    o.SupplierTo(), QStringLiteral("post_to")));
        w.add(SqlCondition::compare(QStringLiteral("scl_artc.DOP2_ARTIC"), SqlCondition::Comparison::GreaterOrEqual,
                                    o.SupplierFrom(), QStringLiteral("post_from")));
    }
    return w;
}

// Folds N units of P into Out as QString::toCaseFolded would, for Latin
// and Russian letters without Qt's tables (the report folds every code,
// name and unit it keys or sorts by); false at any other letter.
bool moveFoldPlain(const char16_t *p, qsizetype n, char16_t *out)
{
    // Two shifts cover the Cyrillic capitals: 0x416 (Ж) plus 0x20 is 0x436 (ж), and 0x401 (Ё) plus
    // 0x50 is 0x451 (ё). Digits and signs pass unchanged. On false the output is only partly
    // filled, so the caller has to discard it and fold the whole text again.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80)
            out[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c;
        else if (c >= 0x410 && c <= 0x42F) // А..Я
            out[i] = char16_t(c + 0x20);
        else if (c >= 0x400 && c <= 0x40F) // Ѐ..Џ, Ё among them
            out[i] = char16_t(c + 0x50);
        else if (c >= 0x430 && c <= 0x45F) // а..я, ѐ..џ
            out[i] = c;
        else
            return false;
    }
    return true;
}

// The key part of a text the report has trimmed already.
QString moveFolded(const QString &trimmed)
{
    return MoveReportFolded(trimmed);
}

// Appends Trimmed's key part to Key, folded in place where it can be.
void moveAppendFolded(QString &key, const QString &trimmed)
{
    // The old length is remembered so that a failed attempt can be cut off again. Without the
    // second resize the half-written tail would stay in the key ahead of the text folded by Qt.
    const qsizetype at = key.size(), n = trimmed.size();
    key.resize(at + n);
    if (!moveFoldPlain(reinterpret_cast<const char16_t *>(trimmed.constData()), n,
                       reinterpret_cast<char16_t *>(key.data()) + at)) {
        key.resize(at);
        key += trimmed.toCaseFolded();
    }
}

// An article's place by its folded code and its warehouse.
using MoveCodeWarehouse = std::pair<QString, qint64>;

MoveCodeWarehouse moveCodeWarehouse(const QString &trimmedCode, const QVariant &warehouse)
{
    // The pair must equal what the typed readers build: the folded trimmed code, and the lowest
    // number for a NULL warehouse, as in moveWarehouse.
    return {moveFolded(trimmedCode), warehouse.isNull() ? std::numeric_limits<qint64>::min() : warehouse.toLongLong()};
}

MoveCodeWarehouse moveCodeWarehouse(const QVariant &code, const QVariant &warehouse)
{
    return moveCodeWarehouse(code.isNull() ? QString() : code.toString().trimmed(), warehouse);
}

// Articles by folded code and warehouse, for every line and batch the run
// reads: open addressing over the articles' own folded codes, so a place
// keeps no copy of its code (two warehouses' catalogue are most places).
class MovePlaces {
public:
    void reserve(qsizetype places)
    {
        // The table stays at most half full, and its size is a power of two because the places are
        // taken with a bit mask. For 1000 places that is 2000, raised to 2048; for 3 it is the
        // minimum of 16.
        if (places * 2 > qsizetype(m_slots.size()))
            rehash(std::bit_ceil(std::size_t(std::max<qsizetype>(places * 2, 16))));
    }
    // The article at Folded and Warehouse, or -1.
    int find(QStringView folded, qint64 warehouse, const std::vector<MoveArticle> &articles) const
    {
        // Without slots the mask would wrap to all ones and the loop would read outside the
        // vector.
        if (m_slots.empty())
            return -1;
        const std::size_t h = hash(folded, warehouse), mask = m_slots.size() - 1;
        // Goes on to the neighbouring slot while another key holds this one. The loop ends because
        // half of the slots are always empty, and meeting an empty one proves the key is absent.
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const Slot &s = m_slots[i];
            if (s.index < 0)
                return -1;
            // The two cheap comparisons come first; the article's text is looked at only when hash
            // and warehouse already agree.
            if (s.hash == quint32(h) && s.warehouse == warehouse && articles[std::size_t(s.index)].foldedCode == folded)
                return s.index;
        }
    }
    // Index's place, in place of an earlier article there. Folded is the
    // article's own folded code.
    void insert(QStringView folded, qint64 warehouse, int index, const std::vector<MoveArticle> &articles)
    {
        // Checked before the slot is sought, so the new entry fits even at the limit: 16 slots
        // take eight entries, and the ninth insert doubles them to 32.
        if ((m_used + 1) * 2 > m_slots.size())
            rehash(std::max<std::size_t>(m_slots.size() * 2, 16));
        const std::size_t h = hash(folded, warehouse), mask = m_slots.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            Slot &s = m_slots[i];
            if (s.index < 0) {
                s = {quint32(h), index, warehouse};
                ++m_used;
                return;
            }
            if (s.hash == quint32(h) && s.warehouse == warehouse && articles[std::size_t(s.index)].foldedCode == folded) {
                // The last insert wins. If two catalogue rows share code and warehouse but have
                // different identity keys, the movement lines go to the article read later.
                s.index = index;
                return;
            }
        }
    }

private:
    struct Slot {
        // Only 32 bits of the hash are kept. They serve as a quick test and let rehash() place an
        // entry without reading its article again, as long as the mask fits in 32 bits.
        quint32 hash = 0;
        // A negative index marks an empty slot. Entries are never removed, so a search needs no
        // marker for deleted ones.
        int index = -1;
        qint64 warehouse = 0;
    };
    static std::size_t hash(QStringView folded, qint64 warehouse)
    {
        return qHashMulti(0, folded, warehouse);
    }
    void rehash(std::size_t size)
    {
        // Size must be a power of two and larger than the number of entries, or the search for a
        // free slot below would not end.
        std::vector<Slot> old(size);
        old.swap(m_slots);
        const std::size_t mask = size - 1;
        for (const Slot &s : old)
            if (s.index >= 0) {
                // Entries in the old table are all different, so only a free slot is sought and no
                // codes are compared. m_used stays as it is, since their number does not change.
                std::size_t i = s.hash & mask;
                while (m_slots[i].index >= 0)
                    i = (i + 1) & mask;
                m_slots[i] = s;
            }
    }
    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
};

QVariantList moveIds(const QStringList &ids)
{
    QVariantList out;
    // A text that is not a number becomes 0, as QString::toInt gives 0 when it cannot convert.
    for (const QString &id : ids)
        out << id.toInt();
    return out;
}

class MoveReportBuilder {
public:
    // The options are copied, because build() changes flags and the sort order for the run. The
    // run itself is held by reference and has to outlive the builder.
    explicit MoveReportBuilder(const TMoveReportRun &run) : m_run(run), m_o(run.options) {}
    TMoveReportResult build();

private:
    bool step(int percent);
    // FoldedCode is the code's key part; the other parts as the run's identity asks.
    QString identityKey(const QString &foldedCode, const QString &supplier, const QString &group, const QString &name,
                        const QString &unit) const;
    // The statements of the catalogue and of the lines before or within the
    // period, bound, not run; then the reading of their rows.
    mrl::db::Query catalogueQuery();
    // True asks for movement before the period, which goes into the openings; false for movement
    // within it.
    mrl::db::Query linesQuery(bool before) const;
    void readCatalogue(mrl::db::Query &q);
    void readLines(mrl::db::Query &q, bool before);
    void readPriceSplit();
    void readLots();
    // The batch of an article of the report; null for another article.
    MoveLot *lotOf(const QVariant &code, const QVariant &warehouse, const QVariant &lot, const QVariant &term);
    void readStamps();
    // The batch rows of Article; adds what they carry under the batch filter to Figures.
    void writeLots(const MoveArticle &a, double pack, std::array<double, MoveColumnCount> &figures);
    bool lotSelected(const MoveLot &l, double closeQty) const;
    TJournalFilterOptions lineOptions() const;
    QVariantList markedCodes() const;
    std::pair<double, double> pricePair(double rozn, double uch) const;
    bool selected(const MoveArticle &a) const;
    void sortArticles();
    void writeArticle(const MoveArticle &a);
    void writeTotals(int level, const QString &name);
    // The header of a group (level 0) or a subgroup level that starts.
    void writeHeader(int level, const QString &name);
    // Takes the row's values over.
    void addRow(MoveRow &row);
    QString journalCaption() const;
    bool visible(const char *column) const { return MoveReportColumnVisible(m_o, QLatin1String(column)); }

    const TMoveReportRun &m_run;
    // The run's own copy. After the rules in build() it can differ from what the user set, and the
    // captions and rows follow this copy.
    TMoveReportOptions m_o;
    TJournalFilterInputs m_in;
    // m_in.menu points into this object from the middle of build() on, so it has to live as long
    // as the queries are being made.
    std::unique_ptr<MoveMenuWithout> m_menu;
    bool m_groupFilterOff = false;
    bool m_marked = false; // the catalogue's marked goods replace the goods item
    double m_stamps = 0;   // the stamps the lines of the stamps group ask for
    bool m_several = false;
    // Which parts join the code in an article's identity. All stay false with a single warehouse,
    // and the key is then the folded code alone.
    bool m_idSupplier = false, m_idGroup = false, m_idName = false, m_idUnit = false;
    // 0 when the report has no groups, 1 for groups or suppliers, more with subgroups. Level n of
    // the sums matches levels[n - 1] of an article, since sums have the grand total at 0.
    int m_levelCount = 0; // the group and the subgroups summed
    // The catalogue statement's columns that every run reads, in their order.
    enum CatalogueColumn { Code, Warehouse, Name, Unit, Supplier, Pack, Rozn, Uch, UchOpen, Opening, Okdp, Level0 };
    // Where it has those only some options read (-1: not read), and how many it has.
    struct CatalogueColumns {
        // Levels is at least 1, because the group column is always selected. Count is the full
        // number of columns, which the reader of repeated cells is given.
        int levels = 1, currency = -1, purpose = -1, count = 0;
    } m_cc;
    QHash<QString, int> m_byKey;            // identity key -> article
    // Several places may lead to the same article, one for each warehouse it was found in.
    MovePlaces m_byCodeWarehouse; // folded code and warehouse -> article
    int placeOf(const QVariant &code, const QVariant &warehouse) const
    {
        const MoveCodeWarehouse cw = moveCodeWarehouse(code, warehouse);
        return m_byCodeWarehouse.find(cw.first, cw.second, m_articles);
    }
    std::vector<MoveArticle> m_articles;
    // Indexes of the articles that passed the filter, in the order they are printed. Sorting moves
    // these and leaves m_articles in place, so the indexes in the two lookups stay valid.
    std::vector<int> m_order;
    // Sums per level (0 grand, 1 group, 2.. subgroups) by column, and their currency slots.
    std::vector<std::array<double, MoveColumnCount>> m_sums;
    std::vector<QMap<QString, MoveSlot>> m_slotSums;
    // Articles added to a level since its last total. Zero means that the level is not open: no
    // total is due, and the next article starts it.
    std::vector<int> m_counts;
    TMoveReportResult m_result;
    MoveRounding m_round;
    QSet<QString> m_hiddenPurposes; // goods purposes whose balance is not shown
    // The options every article row reads, taken once the run's rules have set them.
    struct ArticleOptions {
        // Filled after build() has finished changing the options, so that writing a row does not
        // look up flags by name. A later change to m_o would not be seen here.
        int method = 0;
        bool totalsOnly = false, bySupplier = false, partUchet = false, partRozn = false;
        bool lots = false, lotFilterOn = false, currency = false;
        int extraFilter = 0;
    } m_ao;
};

bool MoveReportBuilder::step(int percent)
{
    // False asks the run to stop. Without a callback the run cannot be cancelled and always goes
    // on.
    return !m_run.progress || m_run.progress(percent);
}

QString MoveReportBuilder::identityKey(const QString &foldedCode, const QString &supplier, const QString &group,
                                       const QString &name, const QString &unit) const
{
    // The parts have to come in the same order and with the same separator as in readCatalogue(),
    // which makes the key in a buffer of its own. The separator keeps the parts apart: A with BC
    // and AB with C would otherwise both give ABC.
    QString key = foldedCode;
    for (const auto &[on, part] : {std::pair{m_idSupplier, &supplier}, std::pair{m_idGroup, &group},
                                   std::pair{m_idName, &name}, std::pair{m_idUnit, &unit}})
        if (on)
            key += QChar(u'\x1F') + moveFolded(*part);
    return key;
}

mrl::db::Query MoveReportBuilder::catalogueQuery()
{
    const mrl::db::Dialect &dialect = m_run.db.dialect();
    {
        // Read before the main statement is composed, because the purpose column is selected only
        // when some purpose hides its balance.
        mrl::db::Query t(m_run.db);
        t.exec(QStringLiteral("SELECT SIGNIFIC FROM TIP_TOVR WHERE SHOW_OSTATOK = :hidden"), {{QStringLiteral("hidden"), false}});
        while (t.next())
            m_hiddenPurposes.insert(moveText(t, 0));
    }
    // The columns every run reads, then those only some options use: the
    // subgroups summed, the currencies, the purposes whose balance is hidden.
    QString sql = QStringLiteral(
        "SELECT scl_artc.COD_ARTIC, scl_artc.ID_SCLAD, scl_artc.NAME_ARTIC, scl_artc.EDIN_IZMER, scl_artc.DOP2_ARTIC,"
        " scl_artc.EDN_V_UPAK, scl_artc.CENA_ARTIC, scl_artc.UCHET_CENA, scl_artc.UCHET_0_C, scl_artc.NACH_KOLCH,"
        " scl_artc.OKDP_ARTIC, scl_artc.NGROUP_TVR");
    // Place of the next optional column. Level0 is 11, so they start at 12: with three levels and
    // currencies the subgroups are at 12 and 13, the currency code and price at 14 and 15, the
    // purpose at 16, and 17 columns are read in all.
    int next = Level0 + 1;
    static const char *const subgroups[] = {"NGROUP_TV2", "NGROUP_TV3", "NGROUP_TV4", "NGROUP_TV5", "NGROUP_TV6"};
    // An article has room for six levels, and the group is always selected even if the report is
    // not grouped, so the count is held between 1 and 6.
    const int levels = std::clamp(m_levelCount, 1, 6);
    for (int l = 1; l < levels; ++l, ++next)
        sql += QStringLiteral(", scl_artc.") + QLatin1String(subgroups[l - 1]);
    const bool currency = m_ao.currency;
    const int currencyAt = currency ? next : -1;
    if (currency) {
        sql += QStringLiteral(", scl_artc.COD_VALT, scl_artc.UCHET_VALT");
        next += 2;
    }
    const int purposeAt = m_hiddenPurposes.isEmpty() ? -1 : next;
    if (purposeAt >= 0)
        sql += QStringLiteral(", scl_artc.TIP_TOVR");
    sql += QStringLiteral(" FROM SCL_ARTC scl_artc");
    SqlCondition w = moveGoodsCondition(m_in, m_o, markedCodes());
    if (!m_in.allWarehouses)
        w.add(SqlCondition::in(QStringLiteral("scl_artc.ID_SCLAD"), moveIds(m_in.warehouseIds), QStringLiteral("sclad")));
    mrl::db::Params params;
    const QString where = w.render(dialect, params);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    // Must describe the select list exactly as it was built above, because readCatalogue() finds
    // the optional columns by these places.
    m_cc = {levels, currencyAt, purposeAt, next + (purposeAt >= 0 ? 1 : 0)};
    mrl::db::Query q(m_run.db);
    q.prepare(sql);
    q.bindAll(params);
    return q;
}

void MoveReportBuilder::readCatalogue(mrl::db::Query &q)
{
    const int levels = m_cc.levels, currencyAt = m_cc.currency, purposeAt = m_cc.purpose;
    const int method = m_o.Choice(QStringLiteral("RadioGroupNachSum"));
    const bool wholePacks = m_o.Flag(QStringLiteral("CheckBoxFas_Kol"));
    // a cell the same as the row before's keeps the trimmed text made of it then
    const auto trimmed = [](const mrl::db::Query &t, int column) { return moveText(t, column); };
    mrl::db::RepeatedCells texts(q, m_cc.count);
    // The vector may still grow later, as readLines() appends articles the catalogue lacks, so
    // nothing should keep a reference into it between rows.
    m_articles.reserve(std::size_t(q.size()));
    m_byKey.reserve(q.size());
    m_byCodeWarehouse.reserve(q.size());
    // An article of several warehouses comes once a warehouse: only what
    // its key needs is read before it is looked up. The key is made in one
    // buffer; only a new article's key and folded code are kept as strings.
    QString key;
    key.reserve(128);
    // Adds one optional part behind its separator. A part that is switched on but empty still adds
    // the separator, as in identityKey().
    const auto keyPart = [&](bool part, int column) {
        if (part) {
            key += QChar(u'\x1F');
            moveAppendFolded(key, texts.text(column, trimmed));
        }
    };
    while (texts.next()) {
        const QString &code = texts.text(Code, trimmed);
        key.resize(0);
        moveAppendFolded(key, code);
        // Marks where the code ends in the buffer, so the folded code can be cut from the key
        // instead of being folded a second time.
        const qsizetype codeLength = key.size();
        keyPart(m_idSupplier, Supplier);
        keyPart(m_idGroup, Level0);
        keyPart(m_idName, Name);
        keyPart(m_idUnit, Unit);
        const double pack = moveNum(q, Pack), rozn = moveNum(q, Rozn), uchOpen = moveNum(q, UchOpen);
        // The first row of a key supplies the article's texts, pack and prices. Rows of other
        // warehouses with the same key only add their opening and replace the two catalogue prices
        // kept for the price split.
        auto found = m_byKey.constFind(key);
        int index = 0;
        if (found == m_byKey.cend()) {
            index = int(m_articles.size());
            m_byKey.insert(QString(key.constData(), key.size()), index);
            MoveArticle &a = m_articles.emplace_back();
            a.inCatalogue = true;
            a.code = code;
            a.foldedCode = QString(key.constData(), codeLength);
            a.name = texts.text(Name, trimmed);
            a.unit = texts.text(Unit, trimmed);
            for (int l = 0; l < levels; ++l)
                a.levels[l] = texts.text(Level0 + l, trimmed);
            a.supplier = texts.text(Supplier, trimmed);
            a.pack = pack;
            a.price = rozn;
            a.uchPrice = moveNum(q, Uch);
            a.uchOpenPrice = uchOpen;
            a.okdp = texts.text(Okdp, trimmed);
            if (currencyAt >= 0) {
                a.currency = texts.text(currencyAt, trimmed);
                a.uchValPrice = moveNum(q, currencyAt + 1);
            }
            // The balance is hidden only when the purpose is found in the hidden set; without such
            // purposes, or with NULL in the column, it is shown.
            a.showBalance = purposeAt < 0 || q.isNull(purposeAt) || !m_hiddenPurposes.contains(texts.text(purposeAt, trimmed));
        } else {
            index = *found;
            // These columns are not needed for a known article, but each is still passed to the
            // reader, so every text column is accounted for in every row as in the branch above.
            for (int c : {int(Name), int(Unit), int(Supplier), int(Okdp)})
                texts.pass(c);
            for (int l = 0; l < levels; ++l)
                texts.pass(Level0 + l);
            if (currencyAt >= 0)
                texts.pass(currencyAt);
            if (purposeAt >= 0)
                texts.pass(purposeAt);
        }
        MoveArticle &a = m_articles[std::size_t(index)];
        double opening = moveNum(q, Opening);
        // Taken before the rounding to whole packs, because readPriceSplit() compares it with
        // batch balances that are in units.
        a.catalogueOpening += opening;
        a.catalogueRozn = rozn;
        a.catalogueUch = uchOpen;
        // Any started pack counts in full: 25 units in packs of 10 are 2.5, plus 0.499999999 makes
        // 2.999999999, which rounds to 3, while exactly 2 packs stay 2. It is done for each
        // warehouse: 5 units in each of two give 1 + 1 packs, not 1.
        if (wholePacks)
            opening = std::round(MoveReportPacks(opening, pack) + 0.499999999);
        a.openQty += opening;
        // Choice 0 values the opening at the accounting price of the period's start, both other
        // choices at the retail price. With whole packs switched on the multiplier is the rounded
        // number of packs.
        a.openSum += opening * (method == 0 ? uchOpen : rozn);
        // Done for known keys too. Otherwise lines of the second and further warehouses would be
        // taken for articles the catalogue lacks.
        m_byCodeWarehouse.insert(a.foldedCode, moveWarehouse(q, Warehouse), index, m_articles);
    }
}

QVariantList MoveReportBuilder::markedCodes() const
{
    QVariantList codes;
    // Stays empty unless the marked goods are in use, and moveGoodsCondition() takes an empty list
    // as no condition.
    if (m_marked)
        for (const QString &code : m_run.markedGoods)
            codes << code;
    return codes;
}

TJournalFilterOptions MoveReportBuilder::lineOptions() const
{
    // Every line kind but bills; the supplier range needs the goods joined.
    TJournalFilterOptions fo;
    fo.docKind = 5;
    fo.order = 255;
    // The conditions on scl_artc added below need that table in the statement.
    fo.goodsJoined = !m_o.SupplierTo().isEmpty();
    // The marked codes are matched here on the line's own code, where the catalogue statement
    // matches them on COD_ARTIC, so that both read the same goods.
    if (m_marked)
        fo.first.add(SqlCondition::in(QStringLiteral("scl_move.NAME_PREDM"), markedCodes(), QStringLiteral("sl_marked")));
    if (fo.goodsJoined) {
        fo.first.add(SqlCondition::compare(QStringLiteral("scl_artc.DOP2_ARTIC"), SqlCondition::Comparison::LessOrEqual,
                                           m_o.SupplierTo(), QStringLiteral("post_to")));
        fo.first.add(SqlCondition::compare(QStringLiteral("scl_artc.DOP2_ARTIC"), SqlCondition::Comparison::GreaterOrEqual,
                                           m_o.SupplierFrom(), QStringLiteral("post_from")));
    }
    return fo;
}

mrl::db::Query MoveReportBuilder::linesQuery(bool before) const
{
    const mrl::db::Dialect &dialect = m_run.db.dialect();
    TJournalFilterOptions fo = lineOptions();
    fo.beforePeriod = before;
    const bool wholePacks = m_o.Flag(QStringLiteral("CheckBoxFas_Kol"));
    // The expression for whole packs reads the pack size from scl_artc, so the join is needed even
    // without a supplier range.
    fo.goodsJoined = fo.goodsJoined || wholePacks;
    const TJournalFilter f = BuildJournalFilterSQL(m_in, fo);
    // Identity attributes come from the catalogue row of the line's warehouse.
    mrl::db::Params params;
    // Each line is rounded up to whole packs before the sum: two lines of 5 units in packs of 10
    // count as 2 packs. The grouping keeps kind, return flag and currency apart, and readLines()
    // sorts the sums into the article's fields by these.
    const QString sql = QStringLiteral(
        "SELECT scl_move.NAME_PREDM, scl_move.ID_SCLAD, scl_move.TYPDOCM_PR, scl_move.VOZVRAT_PR, scl_move.COD_VALUT,"
        " SUM(") + (wholePacks ? MoveWholePacks.arg(QStringLiteral("scl_move.KOLC_PREDM")) : QStringLiteral("scl_move.KOLC_PREDM"))
        + QStringLiteral("), SUM(scl_move.SUM_PREDM), SUM(scl_move.SUM_UCHET), SUM(scl_move.SUM_ROZN),"
        " SUM(ABS(scl_move.NALOGMONEY)), SUM(scl_move.SUM_VALUT), SUM(scl_move.SUM_UCVAL)"
        " FROM SCL_MOVE scl_move") + f.sql.joinText() + f.sql.whereClause(dialect, params)
        + QStringLiteral(" GROUP BY scl_move.NAME_PREDM, scl_move.ID_SCLAD, scl_move.TYPDOCM_PR, scl_move.VOZVRAT_PR,"
                         " scl_move.COD_VALUT");
    mrl::db::Query q(m_run.db);
    q.prepare(sql);
    // The parameters were collected while the condition was rendered, so they are bound only after
    // the whole text of the statement is known.
    q.bindAll(params);
    return q;
}

void MoveReportBuilder::readLines(mrl::db::Query &q, bool before)
{
    const int method = m_o.Choice(QStringLiteral("RadioGroupNachSum"));
    const bool retail = m_o.Flag(QStringLiteral("CheckBoxRozn"));
    const bool uchVal = m_o.Flag(QStringLiteral("NUchValSum"));
    while (q.next()) {
        const QString code = moveText(q, 0);
        const MoveCodeWarehouse cw{moveFolded(code), moveWarehouse(q, 1)};
        // Leads straight to the article by code and warehouse, because a line carries no name,
        // group or unit to build the full identity key from.
        int index = m_byCodeWarehouse.find(cw.first, cw.second, m_articles);
        if (index < 0) {
            // A line of an article the catalogue lacks: opening 0, and the run says so.
            const QString key = identityKey(cw.first, {}, {}, {}, {});
            auto k = m_byKey.constFind(key);
            if (k == m_byKey.cend()) {
                index = int(m_articles.size());
                MoveArticle a;
                a.code = code;
                a.foldedCode = cw.first;
                m_articles.push_back(a);
                // Stored under the key with empty parts, so a second warehouse of the same missing
                // code finds this record again and the code is listed once in the message.
                m_byKey.insert(key, index);
                m_result.missingArticles << code;
            } else {
                index = *k;
            }
            // The next row of this code and warehouse is then found at the first lookup.
            m_byCodeWarehouse.insert(cw.first, cw.second, index, m_articles);
        }
        // Taken only after a possible push_back above, which may move the articles in memory.
        MoveArticle &a = m_articles[std::size_t(index)];
        const QString kind = moveText(q, 2);
        const bool receipt = kind == QStringLiteral("П");
        if (!receipt && kind != QStringLiteral("Р"))
            continue; // bills and other kinds move no stock
        // The flag is read both as a number and as a boolean, so either kind of column is
        // understood.
        const bool isReturn = q.integer(3) != 0 || q.boolean(3);
        const QString currency = moveText(q, 4);
        const double qty = moveNum(q, 5), actual = moveNum(q, 6), uch = moveNum(q, 7);
        const double rozn = moveNum(q, 8), tax = moveNum(q, 9);
        const double val = moveNum(q, 10), ucval = moveNum(q, 11);
        const double sign = receipt ? 1.0 : -1.0;
        // Codes are put in capitals, so usd and USD share one slot. A line without a currency, or
        // a run without currency columns, has no slot, hence the null checks below.
        MoveSlot *slot = currency.isEmpty() || !m_o.CurrencyMode() ? nullptr : &a.currencies[currency.toUpper()];
        // Everything before the period becomes part of the opening, issues with a minus: an
        // opening of 10, a receipt of 5 and an issue of 3 give 12. Returns are not set apart here.
        // The choice of the opening sum decides between accounting, actual and retail amounts.
        if (before) {
            a.openQty += sign * qty;
            a.openSum += sign * (method == 0 ? uch : method == 1 ? actual : rozn);
            if (slot) {
                slot->openQty += sign * qty;
                slot->openVal += sign * (uchVal ? ucval : val);
            }
            continue;
        }
        const double sum = retail ? rozn : actual;
        // Returns are added twice on purpose: to the full receipts and to the returned part, which
        // feeds the return columns and the markup. The issue branch does the same.
        if (receipt) {
            a.inQty += qty, a.inSum += sum, a.inUch += uch;
            if (isReturn)
                a.rinQty += qty, a.rinSum += sum, a.rinUch += uch, a.rinTax += tax;
            if (slot)
                slot->inQty += qty, slot->inVal += val, slot->inUchVal += ucval;
        } else {
            a.outQty += qty, a.outSum += sum, a.outUch += uch, a.outTax += tax;
            if (isReturn)
                a.routQty += qty, a.routSum += sum;
            if (slot)
                slot->outQty += qty, slot->outVal += val, slot->outUchVal += ucval;
        }
    }
}

bool MoveReportBuilder::selected(const MoveArticle &a) const
{
    // Choice 2 keeps articles with movement in the period, choice 1 also those with an opening or
    // a sum, any other value keeps all. An article with an opening of 5 and no movement passes 1
    // but not 2.
    const int kind = m_ao.extraFilter;
    const bool moved = moveNonZero(a.inQty) || moveNonZero(a.outQty);
    if (kind == 2)
        return moved;
    if (kind == 1)
        return moved || moveNonZero(a.openQty) || moveNonZero(a.openSum) || moveNonZero(a.inSum) || moveNonZero(a.outSum);
    return true;
}

bool MoveReportBuilder::lotSelected(const MoveLot &l, double closeQty) const
{
    const int kind = m_ao.extraFilter;
    // Returns are added because a batch keeps them outside inQty and outQty; a batch moved only by
    // returns would otherwise look unmoved.
    const bool moved = moveNonZero(l.inQty + l.rinQty) || moveNonZero(l.outQty + l.routQty);
    if (kind == 2)
        return moved;
    if (kind == 1)
        return moved || moveNonZero(l.openQty) || moveNonZero(closeQty) || moveNonZero(l.openSum);
    return true;
}

MoveLot *MoveReportBuilder::lotOf(const QVariant &code, const QVariant &warehouse, const QVariant &lot,
                                  const QVariant &term)
{
    // Batches are attached only to articles already read; this never creates one, and the callers
    // skip the row on null.
    const int article = placeOf(code, warehouse);
    if (article < 0)
        return nullptr;
    const QDate day = term.isNull() ? QDate() : term.toDate();
    // The batch is created at its first mention, whether by a balance or by a line. The key is the
    // folded lot number and the day, with 0 for a missing or invalid date, so rows that differ in
    // case or surrounding spaces meet in one batch.
    MoveLot &l = m_articles[std::size_t(article)].lots[{MoveReportKeyPart(lot), day.isValid() ? day.toJulianDay() : 0}];
    // The first spelling that is not empty is kept for display; the key itself is folded and would
    // show the lot number changed.
    if (l.lot.isEmpty())
        l.lot = moveText(lot);
    l.term = day;
    return &l;
}

void MoveReportBuilder::readLots()
{
    // Runs after the catalogue has been read, and only for reports that show batches. Balances
    // come first and movement lines are added to them, all through lotOf().
    const mrl::db::Dialect &dialect = m_run.db.dialect();
    const int method = m_o.Choice(QStringLiteral("RadioGroupNachSum"));
    const IFilterMenu &menu = *m_in.menu;
    const TOtborValues &v = *m_in.values;
    // The batches' balances at the start of the accounting period.
    {
        QString sql = QStringLiteral(
            "SELECT scl_srok.ARTICUL, scl_srok.ID_SCLAD, scl_srok.PARTIA, scl_srok.SROK, scl_srok.OSTATOK_NEWPERIOD,"
            " scl_srok.N10, scl_srok.N3, scl_srok.N5, scl_srok.PPRIM"
            " FROM SCL_SROK scl_srok JOIN SCL_ARTC scl_artc ON scl_srok.ARTICUL = scl_artc.COD_ARTIC"
            " AND scl_srok.ID_SCLAD = scl_artc.ID_SCLAD");
        SqlCondition w = moveGoodsCondition(m_in, m_o, markedCodes());
        if (!m_in.allWarehouses)
            w.add(SqlCondition::in(QStringLiteral("scl_srok.ID_SCLAD"), moveIds(m_in.warehouseIds), QStringLiteral("sclad")));
        // With the lot item checked but its field empty, the batches without a number are meant,
        // be it NULL or an empty text.
        if (menu.IsChecked(QStringLiteral("NSelPartia"))) {
            const QString lot = v.Lot.trimmed();
            w.add(lot.isEmpty() ? SqlCondition::text(QStringLiteral("COALESCE(scl_srok.PARTIA, '') = ''"))
                                : TypedTextCondition(QStringLiteral("scl_srok.PARTIA"), lot, v.LotExact, QStringLiteral("sl_partia")));
        }
        if (menu.IsChecked(QStringLiteral("NSelSrokGodn")))
            w.add(DayRangeCondition(QStringLiteral("scl_srok.SROK"), v.ExpiryFrom, v.ExpiryTo, QStringLiteral("FstGodn"),
                                    QStringLiteral("LstGodn")));
        mrl::db::Params params;
        if (const QString where = w.render(dialect, params); !where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where;
        mrl::db::Query q(m_run.db);
        q.exec(sql, params);
        while (q.next()) {
            MoveLot *found = lotOf(q.value(0), q.value(1), q.value(2), q.value(3));
            if (!found)
                continue;
            MoveLot &l = *found;
            const double qty = moveNum(q, 4);
            l.description = moveText(q, 8);
            // The prices are rounded before they are used, so a batch's sums are products of the
            // prices the report shows. If several rows fall into one batch, the description and
            // prices of the last stay, while quantities and sums add up.
            l.rozn = m_round.sum(moveNum(q, 5));
            l.uch = m_round.sum(moveNum(q, 6));
            l.openQty += qty;
            // Choice 0 of the opening sum takes N5 as the price, the others N10, the retail price
            // read above.
            l.openSum += qty * m_round.sum(moveNum(q, method == 0 ? 7 : 5));
        }
    }
    // The lines of batches before and within the period.
    for (const bool before : {true, false}) {
        TJournalFilterOptions fo = lineOptions();
        fo.beforePeriod = before;
        // Lines without quantity move nothing, and lines with neither lot number nor expiry date
        // belong to no batch.
        fo.first.add(SqlCondition::text(
            QStringLiteral("scl_move.KOLC_PREDM <> 0 AND (scl_move.PARTIA IS NOT NULL OR scl_move.SROK IS NOT NULL)")));
        const TJournalFilter f = BuildJournalFilterSQL(m_in, fo);
        // The last column of the statement changes its meaning with the pass: before the period it
        // is the amount the opening is valued by, within it the retail or the actual turnover. The
        // reader below handles both as one value.
        const QString sum = before ? (method == 0 ? QStringLiteral("SUM_UCHET") : method == 1 ? QStringLiteral("SUM_PREDM")
                                                                                             : QStringLiteral("SUM_ROZN"))
                                   : (m_o.Flag(QStringLiteral("CheckBoxRozn")) ? QStringLiteral("SUM_ROZN") : QStringLiteral("SUM_PREDM"));
        mrl::db::Params params;
        const QString sql = QStringLiteral(
            "SELECT scl_move.NAME_PREDM, scl_move.ID_SCLAD, scl_move.PARTIA, scl_move.SROK, scl_move.TYPDOCM_PR,"
            " scl_move.VOZVRAT_PR, SUM(scl_move.KOLC_PREDM), SUM(scl_move.SUM_UCHET), SUM(scl_move.%1)"
            " FROM SCL_MOVE scl_move").arg(sum) + f.sql.joinText() + f.sql.whereClause(dialect, params)
            + QStringLiteral(" GROUP BY scl_move.NAME_PREDM, scl_move.ID_SCLAD, scl_move.PARTIA, scl_move.SROK,"
                             " scl_move.TYPDOCM_PR, scl_move.VOZVRAT_PR");
        mrl::db::Query q(m_run.db);
        q.exec(sql, params);
        while (q.next()) {
            const QString kind = moveText(q, 4);
            const bool receipt = kind == QStringLiteral("П");
            if (!receipt && kind != QStringLiteral("Р"))
                continue;
            MoveLot *found = lotOf(q.value(0), q.value(1), q.value(2), q.value(3));
            if (!found)
                continue;
            MoveLot &l = *found;
            const double qty = moveNum(q, 6), uch = moveNum(q, 7), actual = moveNum(q, 8);
            // Returns before the period are not kept apart, since all that matters then is their
            // effect on the opening.
            if (before) {
                l.openQty += receipt ? qty : -qty;
                l.openSum += receipt ? actual : -actual;
            } else if (q.value(5).toInt() != 0) {
                if (receipt)
                    l.rinQty += qty, l.rinSum += actual, l.rinUch += uch;
                else
                    l.routQty += qty, l.routSum += actual, l.routUch += uch;
            } else if (receipt) {
                l.inQty += qty, l.inSum += actual, l.inUch += uch;
            } else {
                l.outQty += qty, l.outSum += actual, l.outUch += uch;
            }
        }
    }
}

void MoveReportBuilder::writeLots(const MoveArticle &a, double pack, std::array<double, MoveColumnCount> &figures)
{
    const bool uch = m_run.canSeeUch;
    const bool byLot = m_ao.lotFilterOn;
    const int method = m_ao.method;
    for (const MoveLot &l : a.lots) {
        // Returns are added by their kind: an opening of 10, 5 received, 1 returned by a customer,
        // 4 issued and 2 returned to the supplier leave 10 + 5 + 1 - 4 - 2 = 10.
        const double closeQty = l.openQty + l.inQty + l.rinQty - l.outQty - l.routQty;
        if (!lotSelected(l, closeQty))
            continue;
        // The movement is valued like the opening: at accounting amounts for choice 0, otherwise
        // at the turnover sums.
        const double closeSum = l.openSum
            + (method == 0 ? l.inUch - l.outUch + l.rinUch - l.routUch : l.inSum - l.outSum + l.rinSum - l.routSum);
        const double refUch = l.uch * closeQty, refRozn = l.rozn * closeQty;
        MoveRow r;
        // A batch borrows the article's columns: the description stands under the name, the lot
        // number under the code and the supplier, the expiry date under OKDP.
        // MoveReportOptionCaptions() renames those columns to match, so both have to be changed
        // together.
        r.set("Name_artic", QStringLiteral("  Описание:") + l.description).set("Cod_Artic", QStringLiteral(" /") + l.lot);
        // Without the right to see accounting prices, every figure that would reveal them is
        // written as 0, here and in the article rows.
        r.set("Uchet_Cena", uch ? l.uch : 0.0).set("ValUchet_Cena", 0.0);
        r.set("Nach_Kolch", m_round.qty(l.openQty)).set("Nach_sum", m_round.sum(l.openSum)).set("Nach_valsum", 0.0);
        r.set("Prih_Kolch", m_round.qty(l.inQty)).set("Prih_Sum", m_round.sum(l.inSum)).set("Prih_UchSum", uch ? m_round.sum(l.inUch) : 0.0);
        r.set("Prih_ValSum", 0.0).set("Prih_UchValSum", 0.0).set("Prih_AvgCena", 0.0).set("Prih_AvgCenaVal", 0.0);
        r.set("Rash_Kolch", m_round.qty(l.outQty)).set("Rash_Sum", m_round.sum(l.outSum)).set("Rash_UchSum", uch ? m_round.sum(l.outUch) : 0.0);
        r.set("Rash_ValSum", 0.0).set("Rash_UchValSum", 0.0).set("Rash_avgcena", 0.0).set("Rash_avgcenaval", 0.0);
        r.set("Kon_Kolch", m_round.qty(closeQty)).set("Kon_Sum", m_round.sum(closeSum)).set("Kon_ValSum", 0.0);
        r.set("TorgNadb", uch ? m_round.sum(l.outSum - l.outUch) : 0.0).set("TorgNadbbezNalog", 0.0);
        r.set("Fasovka", pack).set("cena_fas", uch ? MoveReportPackPrice(l.uch, pack) : 0.0);
        r.set("nach_fas", m_round.qty(MoveReportPacks(l.openQty, pack))).set("prih_fas", m_round.qty(MoveReportPacks(l.inQty, pack)));
        r.set("rash_fas", m_round.qty(MoveReportPacks(l.outQty, pack))).set("kon_fas", m_round.qty(MoveReportPacks(closeQty, pack)));
        r.set("Prih_Vkol", l.rinQty).set("Rash_Vkol", l.routQty).set("Prih_vsum", l.rinSum).set("Rash_Vsum", l.routSum);
        r.set("Postavschik", QStringLiteral(" /") + l.lot).set("CENA_ARTIC", l.rozn);
        r.set("KonSum_UCHET", uch ? refUch : 0.0).set("KonSum_OTPUCK", refRozn);
        r.set("OKDP_ARTIC", l.term.isValid() ? QStringLiteral("  Срок:") + l.term.toString(QStringLiteral("dd.MM.yyyy")) : QString());
        // Markup as a share of the accounting cost: sales of 120 at a cost of 100 give 20. A cost
        // of zero gives 0 instead of a division by zero.
        r.set("prcnttorgnadb", uch && moveNonZero(l.outUch) ? m_round.sum((l.outSum - l.outUch) * 100 / l.outUch) : 0.0);
        r.set("prcnttorgnadb2", 0.0);
        r.set("Prih_kol_vozvr", m_round.qty(l.inQty - l.routQty)).set("Prih_sum_vozvr", m_round.sum(l.inSum - l.routSum));
        r.set("Rash_KOL_vozvr", m_round.qty(l.outQty - l.rinQty)).set("Rash_sum_vozvr", m_round.sum(l.outSum - l.rinSum));
        addRow(r);
        // Under the batch filter the article's balances are its batches'.
        if (byLot) {
            figures[std::size_t(col("Nach_Kolch"))] += m_round.qty(l.openQty);
            figures[std::size_t(col("Nach_sum"))] += m_round.sum(l.openSum);
            figures[std::size_t(col("Kon_Kolch"))] += m_round.qty(closeQty);
            figures[std::size_t(col("Kon_Sum"))] += m_round.sum(closeSum);
            figures[std::size_t(col("KonSum_UCHET"))] += uch ? refUch : 0.0;
            figures[std::size_t(col("KonSum_OTPUCK"))] += refRozn;
        }
    }
}

void MoveReportBuilder::readStamps()
{
    const mrl::db::Dialect &dialect = m_run.db.dialect();
    TJournalFilterOptions fo = lineOptions();
    // The stamps group is a condition on scl_artc, so the catalogue has to be joined whether or
    // not a supplier range asks for it.
    fo.goodsJoined = true;
    fo.first.add(SqlCondition::equals(QStringLiteral("scl_artc.NGROUP_TVR"), m_run.stampsGroup, QStringLiteral("stamps")));
    const TJournalFilter f = BuildJournalFilterSQL(m_in, fo);
    mrl::db::Params params;
    const QString sql = QStringLiteral("SELECT SUM(scl_move.KOLTREB_PR) FROM SCL_MOVE scl_move") + f.sql.joinText()
        + f.sql.whereClause(dialect, params);
    mrl::db::Query q(m_run.db);
    q.exec(sql, params);
    // A sum over no lines is NULL, which moveNum reads as 0.
    m_stamps = q.next() ? moveNum(q, 0) : 0.0;
}

std::pair<double, double> MoveReportBuilder::pricePair(double rozn, double uch) const
{
    // A price that was not asked for becomes 0 and so does not split quantities. With only retail
    // asked, goods at 15 retail with costs of 10 and 11 share the pair (15, 0).
    return {m_ao.partRozn ? m_round.sum(rozn) : 0.0, m_ao.partUchet ? m_round.sum(uch) : 0.0};
}

void MoveReportBuilder::readPriceSplit()
{
    const mrl::db::Dialect &dialect = m_run.db.dialect();
    TJournalFilterOptions fo = lineOptions();
    fo.upToPeriodEnd = true;
    // Besides leaving out lines that move nothing, this protects the divisions by KOLC_PREDM in
    // the statement below.
    fo.first.add(SqlCondition::text(QStringLiteral("scl_move.KOLC_PREDM <> 0")));
    const TJournalFilter f = BuildJournalFilterSQL(m_in, fo);
    mrl::db::Params params;
    // Prices per unit of each line; rounded and merged here, the same on every engine.
    const QString sql = QStringLiteral(
        "SELECT scl_move.NAME_PREDM, scl_move.ID_SCLAD, scl_move.TYPDOCM_PR, SUM(scl_move.KOLC_PREDM),"
        " scl_move.SUM_ROZN * 1.0 / scl_move.KOLC_PREDM, scl_move.SUM_UCHET * 1.0 / scl_move.KOLC_PREDM"
        " FROM SCL_MOVE scl_move") + f.sql.joinText() + f.sql.whereClause(dialect, params)
        + QStringLiteral(" GROUP BY scl_move.NAME_PREDM, scl_move.ID_SCLAD, scl_move.TYPDOCM_PR,"
                         " scl_move.SUM_ROZN * 1.0 / scl_move.KOLC_PREDM, scl_move.SUM_UCHET * 1.0 / scl_move.KOLC_PREDM");
    mrl::db::Query q(m_run.db);
    q.exec(sql, params);
    while (q.next()) {
        // Lines of articles outside the report, and kinds that move no stock, are left out.
        // Receipts add to the quantity at their price and issues take from it.
        const int found = placeOf(q.value(0), q.value(1));
        const QString kind = moveText(q, 2);
        if (found < 0 || (kind != QStringLiteral("П") && kind != QStringLiteral("Р")))
            continue;
        m_articles[std::size_t(found)].split[pricePair(moveNum(q, 4), moveNum(q, 5))] +=
            (kind == QStringLiteral("П") ? 1 : -1) * moveNum(q, 3);
    }
    // The lots' balances at the start of the accounting period, at their own prices.
    QString lots = QStringLiteral("SELECT ARTICUL, ID_SCLAD, SUM(OSTATOK_NEWPERIOD), N10, N5 FROM SCL_SROK");
    // Only the warehouses are limited in this statement. The goods filter takes effect through
    // placeOf(), which finds no article for goods the catalogue query left out.
    SqlCondition w;
    if (!m_in.allWarehouses)
        w.add(SqlCondition::in(QStringLiteral("ID_SCLAD"), moveIds(m_in.warehouseIds), QStringLiteral("sclad")));
    mrl::db::Params lp;
    if (const QString where = w.render(dialect, lp); !where.isEmpty())
        lots += QStringLiteral(" WHERE ") + where;
    lots += QStringLiteral(" GROUP BY ARTICUL, ID_SCLAD, N10, N5");
    mrl::db::Query l(m_run.db);
    l.exec(lots, lp);
    while (l.next()) {
        const int found = placeOf(l.value(0), l.value(1));
        if (found < 0)
            continue;
        MoveArticle &a = m_articles[std::size_t(found)];
        const double qty = moveNum(l, 2);
        // Counted so that writeArticle() can tell how much of the catalogue's opening the batches
        // already cover.
        a.lotOpening += qty;
        a.split[pricePair(moveNum(l, 3), moveNum(l, 4))] += qty;
    }
}

void MoveReportBuilder::sortArticles()
{
    const int sort = m_o.Choice(QStringLiteral("SortOtchet"));
    // The price leads within a supplier only; in the other orders it is 0 for all articles and
    // decides nothing.
    const bool byPrice = sort == 3 && m_o.Choice(QStringLiteral("RadioGroupCen")) == 1;
    // The keys are folded once per article, not at every comparison; the
    // groups (or the supplier) lead, and being few each is compared as its
    // place among their folded spellings.
    const int leading = sort == 0 ? std::clamp(m_levelCount, 0, 6) : sort == 3 ? 1 : 0;
    // Under the supplier order the only leading level is the supplier, in place of the goods
    // group.
    const auto leadingText = [&](const MoveArticle &a, int p) -> const QString & {
        return sort == 3 ? a.supplier : a.levels[p];
    };
    struct SortKey {
        std::array<int, 6> ranks {};
        double price = 0;
        QString name, code;
    };
    // One key for every article so that indexes can be used directly; only those in m_order are
    // filled.
    std::vector<SortKey> keys(m_articles.size());
    for (int p = 0; p < leading; ++p) {
        QHash<QString, QString> folded; // each spelling folded once
        // The map sorts the folded spellings and drops duplicates: Чай, чай and Кофе leave two
        // entries, so both spellings of Чай get rank 1 and Кофе rank 0. Comparing ranks is then
        // comparing integers.
        QMap<QString, int> places;
        for (int i : m_order) {
            const QString &text = leadingText(m_articles[std::size_t(i)], p);
            auto known = folded.constFind(text);
            if (known == folded.cend())
                known = folded.insert(text, MoveReportFolded(text));
            places.insert(*known, 0);
        }
        int place = 0;
        for (int &v : places)
            v = place++;
        for (int i : m_order)
            keys[std::size_t(i)].ranks[std::size_t(p)] = places.value(folded.value(leadingText(m_articles[std::size_t(i)], p)));
    }
    for (int i : m_order) {
        const MoveArticle &a = m_articles[std::size_t(i)];
        SortKey &k = keys[std::size_t(i)];
        k.price = byPrice ? a.price : 0;
        // Left empty for the order by code, so that all names tie and the code decides.
        if (sort != 2)
            k.name = MoveReportFolded(a.name);
        k.code = a.inCatalogue ? a.foldedCode : MoveReportFolded(a.code);
    }
    // The articles of a group have to end up next to each other, because build() closes a group as
    // soon as the next article differs. Rows with fully equal keys keep the order in which they
    // were read.
    std::stable_sort(m_order.begin(), m_order.end(), [&](int l, int r) {
        const SortKey &a = keys[std::size_t(l)], &b = keys[std::size_t(r)];
        for (int p = 0; p < leading; ++p)
            if (a.ranks[std::size_t(p)] != b.ranks[std::size_t(p)])
                return a.ranks[std::size_t(p)] < b.ranks[std::size_t(p)];
        if (a.price != b.price)
            return a.price < b.price;
        if (const int c = a.name.compare(b.name))
            return c < 0;
        return a.code.compare(b.code) < 0;
    });
}

void MoveReportBuilder::addRow(MoveRow &row)
{
    // The receiver gets the row before it is stored, so rows arrive in their final order while the
    // report is still being built.
    if (m_run.onRow)
        m_run.onRow(row.values());
    mrl::data::ColumnStore &store = m_result.rows.store();
    store.appendRow();
    const qsizetype at = store.rows() - 1;
    // Visits only the written columns, lowest bit first: with bits 1 and 4 set it handles column
    // 1, clears that bit, then handles column 4. The others are left as appendRow() made them.
    for (quint64 w = row.written; w != 0; w &= w - 1) {
        const int i = std::countr_zero(w);
        const int slot = MoveTextSlot[std::size_t(i)];
        if (slot >= 0)
            store.setText(at, i, row.texts[std::size_t(slot)]);
        else
            store.setReal(at, i, row.numbers[std::size_t(i)]);
    }
}

void MoveReportBuilder::writeArticle(const MoveArticle &a)
{
    const int method = m_ao.method;
    const bool totalsOnly = m_ao.totalsOnly;
    const bool uch = m_run.canSeeUch;
    // In the supplier order the supplier takes the place of the group name; a report without
    // groups has an empty text here.
    const QString group = m_levelCount > 0 ? (m_ao.bySupplier ? a.supplier : a.levels[0]) : QString();
    // Local copies, because the balances may be blanked below while the article itself stays as
    // read. An opening of 10 with 5 received and 3 issued closes at 12; returns are already within
    // those figures.
    double openQty = a.openQty, openSum = a.openSum;
    double closeQty = openQty + a.inQty - a.outQty;
    double closeSum = openSum + (method == 0 ? a.inUch - a.outUch : a.inSum - a.outSum);
    double refUch = closeQty * a.uchPrice, refRozn = closeQty * a.price;
    // Markup on sales less the markup given back with customers' returns: sales of 120 at a cost
    // of 100, with 12 at a cost of 10 returned, give 20 - 2 = 18. The second figure also takes off
    // the tax, on both sides.
    const double margin = a.outSum - a.outUch - (a.rinSum - a.rinUch);
    const double marginNet = a.outSum - a.outUch - a.outTax - (a.rinSum - a.rinUch - a.rinTax);
    // Goods whose purpose hides the balance lose opening, closing and reference sums, but keep
    // their turnover and markup. It has to stand before the row is filled, which uses these
    // variables.
    if (!a.showBalance)
        openQty = openSum = closeQty = closeSum = refUch = refRozn = 0;
    MoveRow r;
    r.set("group_name", group).set("Name_artic", a.name).set("Cod_Artic", a.code);
    // The currency columns are written as 0 in the article's own row; their figures stand in the
    // currency rows that follow it.
    r.set("Uchet_Cena", uch ? m_round.sum(a.uchPrice) : 0.0).set("ValUchet_Cena", 0.0);
    r.set("Nach_Kolch", m_round.qty(openQty)).set("Nach_sum", m_round.sum(openSum)).set("Nach_valsum", 0.0);
    r.set("Prih_Kolch", m_round.qty(a.inQty)).set("Prih_Sum", m_round.sum(a.inSum)).set("Prih_UchSum", uch ? m_round.sum(a.inUch) : 0.0);
    r.set("Prih_ValSum", 0.0).set("Prih_UchValSum", 0.0);
    // The average price divides the full sum by the full quantity, returns included: 100 received
    // for 4 units gives 25.
    r.set("Prih_AvgCena", moveNonZero(a.inQty) ? m_round.sum(a.inSum / a.inQty) : 0.0).set("Prih_AvgCenaVal", 0.0);
    r.set("Rash_Kolch", m_round.qty(a.outQty)).set("Rash_Sum", m_round.sum(a.outSum)).set("Rash_UchSum", uch ? m_round.sum(a.outUch) : 0.0);
    r.set("Rash_ValSum", 0.0).set("Rash_UchValSum", 0.0);
    r.set("Rash_avgcena", moveNonZero(a.outQty) ? m_round.sum(a.outSum / a.outQty) : 0.0).set("Rash_avgcenaval", 0.0);
    r.set("Kon_Kolch", m_round.qty(closeQty)).set("Kon_Sum", m_round.sum(closeSum)).set("Kon_ValSum", 0.0);
    r.set("TorgNadb", uch ? m_round.sum(margin) : 0.0).set("TorgNadbbezNalog", uch ? m_round.sum(marginNet) : 0.0);
    r.set("edin_izm", a.unit).set("Fasovka", a.pack);
    r.set("cena_fas", uch ? MoveReportPackPrice(a.uchPrice, a.pack) : 0.0);
    r.set("nach_fas", m_round.qty(MoveReportPacks(openQty, a.pack))).set("prih_fas", m_round.qty(MoveReportPacks(a.inQty, a.pack)));
    r.set("rash_fas", m_round.qty(MoveReportPacks(a.outQty, a.pack))).set("kon_fas", m_round.qty(MoveReportPacks(closeQty, a.pack)));
    r.set("Prih_Vkol", a.rinQty).set("Rash_Vkol", a.routQty).set("Prih_vsum", a.rinSum).set("Rash_Vsum", a.routSum);
    r.set("Postavschik", a.supplier).set("CENA_ARTIC", a.price);
    r.set("KonSum_UCHET", uch ? refUch : 0.0).set("KonSum_OTPUCK", refRozn).set("OKDP_ARTIC", a.okdp);
    // The same markup against two bases: 18 on a cost of 100 is 18 percent, on sales of 120 it is
    // 15.
    r.set("prcnttorgnadb", uch && moveNonZero(a.outUch) ? m_round.sum(margin * 100 / a.outUch) : 0.0);
    r.set("prcnttorgnadb2", uch && moveNonZero(a.outSum) ? m_round.sum(margin * 100 / a.outSum) : 0.0);
    r.set("Prih_kol_vozvr", m_round.qty(a.inQty - a.routQty)).set("Prih_sum_vozvr", m_round.sum(a.inSum - a.routSum));
    r.set("Rash_KOL_vozvr", m_round.qty(a.outQty - a.rinQty)).set("Rash_sum_vozvr", m_round.sum(a.outSum - a.rinSum));
    r.set("SrCenaOst", moveNonZero(closeQty) ? m_round.sum(closeSum / closeQty) : 0.0);
    if (!a.split.isEmpty()) {
        // The catalogue's opening outside the lots stands at the catalogue's prices.
        QMap<std::pair<double, double>, double> split = a.split;
        // With 10 in the catalogue's opening and 6 in batches, the other 4 are added at the
        // catalogue's prices. If the batches hold more than the catalogue, the difference is
        // negative and lowers the quantity at that price.
        if (moveNonZero(a.catalogueOpening - a.lotOpening))
            split[pricePair(a.catalogueRozn, a.catalogueUch)] += a.catalogueOpening - a.lotOpening;
        QString uchText, roznText;
        for (auto it = split.cbegin(); it != split.cend(); ++it) {
            const double q = it.value();
            if (!moveNonZero(q))
                continue;
            const QString amount = FormatQty(0, 255, q) + QLatin1Char('*');
            // A plus goes only between entries and before positive amounts, because a negative one
            // brings its own minus. The second part of the key is the accounting price and the
            // first the retail price, in the order pricePair() gives them.
            uchText += (q > 0 && !uchText.isEmpty() ? QStringLiteral("+") : QString()) + amount
                + FormatSum(0, 255, it.key().second) + QStringLiteral("руб");
            roznText += (q > 0 && !roznText.isEmpty() ? QStringLiteral("+") : QString()) + amount
                + FormatSum(0, 255, it.key().first) + QStringLiteral("руб");
        }
        // Cut to 255 characters, the size of the column, so a long split may end in the middle of
        // an entry.
        r.set("konKolSumPartUchet", uch && m_ao.partUchet ? uchText.left(255) : QString());
        r.set("KonKolSumPartRozn", m_ao.partRozn ? roznText.left(255) : QString());
    }
    const bool lots = m_ao.lots;
    if (lots && m_ao.lotFilterOn)
        for (const MoveCol c : std::initializer_list<MoveCol>{"Nach_Kolch", "Nach_sum", "Kon_Kolch", "Kon_Sum", "KonSum_UCHET",
                                                             "KonSum_OTPUCK"})
            r.set(c, 0.0); // the batches carry them
    // With totals only the row is not shown, but it was filled all the same, since the sums below
    // are taken from it.
    if (!totalsOnly)
        addRow(r);

    // Every numeric value of the article row goes into the sums of its levels.
    std::array<double, MoveColumnCount> figures = r.numbers;
    // Values rounded for the row are summed as rounded, so totals agree with the rows above them:
    // two articles of 0.333 at two decimals add up to 0.66, not 0.67.
    for (int i = 0; i < MoveColumnCount; ++i)
        if (MoveColumnTable[i].size > 0)
            figures[std::size_t(i)] = 0;

    const bool currency = m_ao.currency;
    for (auto it = a.currencies.cbegin(); it != a.currencies.cend(); ++it) {
        // A copy, so that a hidden opening can be blanked for this row and for the sums without
        // touching the article.
        MoveSlot s = it.value();
        if (!a.showBalance)
            s.openQty = s.openVal = 0;
        const double closeVal = s.openVal + s.inVal - s.outVal;
        const double sclose = s.openQty + s.inQty - s.outQty;
        if (currency && !s.isZero() && !totalsOnly) {
            // The article has a single accounting price in currency, so the price and its code
            // appear only in the row of the article's own currency.
            const bool own = it.key() == a.currency.toUpper();
            MoveRow c;
            c.set("group_name", group).set("Name_artic", a.name).set("Cod_Artic", a.code);
            c.set("ValUchet_Cena", own && uch ? a.uchValPrice : 0.0).set("CodValUchet_Cena", own ? a.currency : QString());
            c.set("Nach_Kolch", m_round.qty(s.openQty)).set("Nach_valsum", m_round.sum(s.openVal)).set("Cod_valut", it.key());
            c.set("Prih_Kolch", m_round.qty(s.inQty)).set("Prih_ValSum", m_round.sum(s.inVal));
            c.set("Prih_UchValSum", uch ? m_round.sum(s.inUchVal) : 0.0);
            // Only a positive quantity gives an average here; zero and negative ones give 0.
            c.set("Prih_AvgCenaVal", s.inQty > 0 ? m_round.sum(s.inVal / s.inQty) : 0.0);
            c.set("Rash_Kolch", m_round.qty(s.outQty)).set("Rash_ValSum", m_round.sum(s.outVal));
            c.set("Rash_UchValSum", uch ? m_round.sum(s.outUchVal) : 0.0);
            c.set("Rash_avgcenaval", s.outQty > 0 ? m_round.sum(s.outVal / s.outQty) : 0.0);
            c.set("Kon_Kolch", m_round.qty(sclose)).set("Kon_ValSum", m_round.sum(closeVal));
            c.set("TorgNadb", uch ? m_round.sum(s.outVal - s.outUchVal) : 0.0);
            c.set("edin_izm", a.unit).set("Fasovka", a.pack).set("Postavschik", a.supplier).set("CENA_ARTIC", a.price);
            c.set("nach_fas", m_round.qty(MoveReportPacks(s.openQty, a.pack))).set("prih_fas", m_round.qty(MoveReportPacks(s.inQty, a.pack)));
            c.set("rash_fas", m_round.qty(MoveReportPacks(s.outQty, a.pack))).set("kon_fas", m_round.qty(MoveReportPacks(sclose, a.pack)));
            c.set("OKDP_ARTIC", a.okdp);
            addRow(c);
        }
        // Sums 0 and 1, the grand total and the group, take every article. A deeper sum l takes it
        // only if levels[l - 1] is filled, so an article without a subgroup stays out of subgroup
        // totals. The figure sums below follow the same rule.
        for (std::size_t l = 0; l < m_slotSums.size(); ++l)
            if (l < 2 || !a.levels[l - 1].isEmpty())
                m_slotSums[l][it.key()].add(s);
    }
    // Must come before the sums are updated, since under the batch filter it adds the batches'
    // balances to figures.
    if (lots)
        writeLots(a, a.pack, figures);
    for (std::size_t l = 0; l < m_sums.size(); ++l) {
        if (l >= 2 && a.levels[l - 1].isEmpty())
            continue;
        for (int i = 0; i < MoveColumnCount; ++i)
            m_sums[l][std::size_t(i)] += figures[std::size_t(i)];
        // Opens the level for build(): a total is written only for levels with a count above zero.
        ++m_counts[l];
    }
}

void MoveReportBuilder::writeTotals(int level, const QString &name)
{
    // Level 0 is the grand total, 1 the group or supplier, and from 2 on the subgroups. A total
    // consists of a line of underscores, where one applies, the row of sums, and a row for each
    // currency with figures.
    const bool codeShown = m_o.Flag(QStringLiteral("Narticul"));
    const bool totalsOnly = m_o.Flag(QStringLiteral("CheckBoxItogi"));
    const bool supplierSort = m_o.Choice(QStringLiteral("SortOtchet")) == 3;
    const QString underlineName = QString(200, QLatin1Char('_')), underlineCode = QString(20, QLatin1Char('_'));
    QString group, caption, code;
    if (level == 0) {
        const bool sorted = m_levelCount > 0;
        // The line before the grand total is needed only when group totals stand above it. The
        // fill of 29 and the 30 used for the total itself go by the 30 characters of the
        // group_name column.
        if (sorted)
            addRow(MoveRow().set("group_name", QString(29, QChar(MoveReportLastChar)))
                       .set("Name_artic", underlineName).set("Cod_Artic", underlineCode));
        const int sort = m_o.Choice(QStringLiteral("SortOtchet"));
        const QString lead = sort == 1 || sort == 2 ? QStringLiteral(" ") : QString();
        if (m_o.Flag(QStringLiteral("Ntovar"))) {
            caption = lead + QStringLiteral("ИТОГО ПО ВСЕМ ТОВАРАМ");
        } else {
            caption = lead + QStringLiteral("ПО ВСЕМ ТОВАРАМ");
            code = QStringLiteral("ИТОГО");
        }
        group = QString(30, QChar(MoveReportLastChar));
    } else {
        if (!totalsOnly)
            addRow(MoveRow().set("group_name", name).set("Name_artic", underlineName).set("Cod_Artic", underlineCode));
        const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
        if (level == 1) {
            // When the code column is shown it carries the word ИТОГО and the caption only names
            // the group; otherwise the caption has to say both.
            caption = codeShown ? (supplierSort ? QStringLiteral("Поставщ.") : QStringLiteral("Гр.")) + quoted
                                : (supplierSort ? QStringLiteral("ИТОГО по пост.") : QStringLiteral("ИТОГО по гр.")) + quoted;
        } else {
            // Levels count from the group, so level 3 is subgroup 2 and its caption is set in by
            // four spaces.
            const int sub = level - 1;
            caption = codeShown ? QString(2 * sub, QLatin1Char(' ')) + QStringLiteral("Подгр%1.").arg(sub) + quoted
                                : QStringLiteral("ИТОГО по подгр%1.").arg(sub) + quoted;
        }
        if (codeShown)
            code = QStringLiteral("ИТОГО");
        // The added character keeps the total's group text different from that of its articles and
        // makes it compare after them, since a longer text follows its own prefix.
        group = name + QChar(MoveReportLastChar);
    }
    const std::array<double, MoveColumnCount> &s = m_sums[std::size_t(level)];
    MoveRow r;
    const QList<TMoveReportColumn> &cols = MoveReportColumns();
    // Quantities are rounded again because adding many rounded doubles leaves residue in the last
    // places. Setting by index is safe from the wrong kind, as only columns of size 0 are numbers.
    for (int i = 0; i < MoveColumnCount; ++i)
        if (cols[i].size == 0)
            r.setNumber(i, cols[i].tag == 10 ? m_round.qty(s[std::size_t(i)]) : s[std::size_t(i)]);
    // Prices and averages of different articles have no meaningful sum, so they are replaced by 0.
    // The amounts in currency are given in the rows for each currency below.
    for (const MoveCol price : std::initializer_list<MoveCol>{
             "Uchet_Cena", "ValUchet_Cena", "Prih_AvgCena", "Prih_AvgCenaVal", "Rash_avgcena", "Rash_avgcenaval", "Fasovka",
             "cena_fas", "CENA_ARTIC", "SrCenaOst", "Nach_valsum", "Prih_ValSum", "Prih_UchValSum", "Rash_ValSum",
             "Rash_UchValSum", "Kon_ValSum"})
        r.set(price, 0.0);
    // The loop above has just written 0 there; clearing the bit leaves the cell empty instead.
    r.clear("SrCenaOst");
    const double outUch = s[std::size_t(col("Rash_UchSum"))], outSum = s[std::size_t(col("Rash_Sum"))];
    const double margin = outSum - outUch - s[std::size_t(col("Prih_vsum"))];
    // Percentages cannot be added up either, so they are worked out from the level's own sums,
    // with 0 when the base is zero or accounting prices may not be seen.
    r.set("prcnttorgnadb", moveNonZero(outUch) && m_run.canSeeUch ? m_round.sum(margin * 100 / outUch) : 0.0);
    r.set("prcnttorgnadb2", moveNonZero(outSum) && m_run.canSeeUch ? m_round.sum(margin * 100 / outSum) : 0.0);
    r.set("group_name", group).set("Name_artic", caption).set("Cod_Artic", code);
    addRow(r);
    if (m_o.CurrencyMode()) {
        const QMap<QString, MoveSlot> &currencies = m_slotSums[std::size_t(std::min(level, int(m_slotSums.size()) - 1))];
        for (auto it = currencies.cbegin(); it != currencies.cend(); ++it) {
            const MoveSlot &v = it.value();
            if (v.isZero())
                continue;
            MoveRow c;
            c.set("group_name", group).set("Name_artic", caption).set("Cod_Artic", code).set("Cod_valut", it.key());
            c.set("Nach_Kolch", m_round.qty(v.openQty)).set("Nach_valsum", m_round.sum(v.openVal));
            c.set("Prih_Kolch", m_round.qty(v.inQty)).set("Prih_ValSum", m_round.sum(v.inVal)).set("Prih_UchValSum", m_round.sum(v.inUchVal));
            c.set("Rash_Kolch", m_round.qty(v.outQty)).set("Rash_ValSum", m_round.sum(v.outVal)).set("Rash_UchValSum", m_round.sum(v.outUchVal));
            c.set("Kon_Kolch", m_round.qty(v.openQty + v.inQty - v.outQty)).set("Kon_ValSum", m_round.sum(v.openVal + v.inVal - v.outVal));
            c.set("TorgNadb", m_round.sum(v.outVal - v.outUchVal));
            addRow(c);
        }
    }
    // Empties the level for the next group of the same depth; otherwise its total would also
    // contain this one. The grand total's currencies may stay, as it is written once, at the end.
    m_sums[std::size_t(level)].fill(0);
    if (std::size_t(level) < m_slotSums.size() && level > 0)
        m_slotSums[std::size_t(level)].clear();
    // Marks the level as closed, which makes build() start it again with the next article.
    m_counts[std::size_t(level)] = 0;
}

void MoveReportBuilder::writeHeader(int level, const QString &name)
{
    const bool totalsOnly = m_o.Flag(QStringLiteral("CheckBoxItogi"));
    const bool groupSort = m_o.Choice(QStringLiteral("SortOtchet")) == 0;
    // With totals only, a group keeps its header just when subgroups are shown under the group
    // order, and subgroups have none. A subgroup without a name never gets a header.
    if (level == 0 ? totalsOnly && !(m_o.Flag(QStringLiteral("CheckBoxPgroup")) && groupSort)
                   : totalsOnly || name.isEmpty())
        return;
    const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
    // Padded or cut to exactly 198 characters, so that with the two closing signs the text fills
    // the 200 of the Name_artic column.
    const QString text = (level == 0 ? (groupSort ? QStringLiteral("Гр.") : QStringLiteral("Поставщ.")) + quoted
                                     : QString(2 * level, QLatin1Char(' ')) + QStringLiteral("Подгр%1.").arg(level) + quoted)
                             .leftJustified(198, QLatin1Char(' '), true)
        + QStringLiteral("!_");
    // One character short of the group's name: a prefix compares before the full text, so by this
    // column the header precedes its articles, as the total with its added character follows them.
    // An empty name has nothing to take off.
    const QString group = name.chopped(name.isEmpty() ? 0 : 1);
    // Groups are set apart by an empty row, but for the report's first.
    if (!m_result.rows.isEmpty())
        addRow(MoveRow().set("group_name", group).set("Name_artic", QString(199, QLatin1Char(' ')) + QLatin1Char('@')));
    MoveRow r;
    r.set("group_name", group);
    // The header goes into a column that is visible: the name if it is shown, otherwise the code,
    // cut to 50 characters.
    if (m_o.Flag(QStringLiteral("Ntovar")))
        r.set("Name_artic", text).set("Cod_Artic", QString());
    else
        r.set("Name_artic", QString(198, QLatin1Char(' ')) + QStringLiteral("!_")).set("Cod_Artic", text.left(50));
    addRow(r);
}

QString MoveReportBuilder::journalCaption() const
{
    // Uses m_marked and m_groupFilterOff, so build() may call it only after both have been
    // decided.
    const int kind = m_o.Choice(QStringLiteral("NDopOtbor"));
    QString c = kind == 1 ? QStringLiteral("Отчет о товар.-матер.цен.,если остаток не 0 или было движение")
        : kind == 2       ? QStringLiteral("Отчет о товар.-матер.цен.,только если было движение товаров")
                          : QStringLiteral("Отчет о движении товарно-материальных ценностей");
    if (m_o.Flag(QStringLiteral("CheckBoxRozn")))
        c += QStringLiteral(",оборот розн.");
    if (m_marked)
        c += QStringLiteral(",Множ.отбор");
    const int method = m_o.Choice(QStringLiteral("RadioGroupNachSum"));
    if (method == 1)
        c += QStringLiteral(",нач.факт.суммы");
    else if (method == 2)
        c += QStringLiteral(",нач.розн.суммы");
    if (!m_o.SupplierTo().isEmpty())
        c += QStringLiteral(",постав.от\"%1\"до\"%2\"").arg(m_o.SupplierFrom(), m_o.SupplierTo());
    if (m_groupFilterOff)
        c += QStringLiteral(",без отбора по группе");
    return c;
}

TMoveReportResult MoveReportBuilder::build()
{
    m_in = m_run.inputs;
    // Checked once here, because the methods of the builder use the menu and the filter values
    // without a test of their own.
    if (!m_in.menu || !m_in.values || !m_in.dialect)
        throw mrl::InternalError(QStringLiteral("Отчету не заданы отборы"));
    // Comes before any option is read, so that what follows sees the options as the right to
    // accounting prices leaves them.
    m_o.ApplyUchPriceRight(m_run.canSeeUch);
    const IFilterMenu &menu = *m_in.menu;
    const int sortChoice = m_o.Choice(QStringLiteral("SortOtchet"));
    m_several = m_in.allWarehouses || m_in.warehouseIds.size() > 1;
    // With several warehouses one code may have different suppliers, groups, names or units. Each
    // part the user ticked keeps such articles apart, and the matching column or order is switched
    // on so that the rows can be told from each other.
    if (m_several) {
        const bool globalSupplier = menu.IsChecked(QStringLiteral("NPostav"));
        const bool globalGroup = menu.IsChecked(QStringLiteral("N44"));
        // Not needed when the supplier is already the leading order or is fixed by the global
        // filter.
        if (m_o.Flag(QStringLiteral("CheckBoxPost")) && sortChoice != 3 && !globalSupplier)
            m_o.SetFlag(QStringLiteral("NPostavschik"), true);
        // This may change the order the user chose, so the order is read again afterwards instead
        // of using sortChoice.
        if (m_o.Flag(QStringLiteral("CheckBoxngroup_tvr")) && !globalGroup)
            m_o.SetChoice(QStringLiteral("SortOtchet"), 0);
        if (m_o.Flag(QStringLiteral("CheckBoxedin_izmer")))
            m_o.SetFlag(QStringLiteral("NEd_izm"), true);
        if (m_o.Flag(QStringLiteral("CheckBoxname_artic")))
            m_o.SetFlag(QStringLiteral("Ntovar"), true);
        const int sort = m_o.Choice(QStringLiteral("SortOtchet"));
        // A part joins the key only if the finished report distinguishes it: by a column, by the
        // order or by the global filter. These lines must follow the rules above, which switch on
        // some of those columns.
        m_idSupplier = m_o.Flag(QStringLiteral("CheckBoxPost"))
            && (m_o.Flag(QStringLiteral("NPostavschik")) || sort == 3 || globalSupplier);
        m_idGroup = m_o.Flag(QStringLiteral("CheckBoxngroup_tvr")) && (globalGroup || sort == 0);
        m_idName = m_o.Flag(QStringLiteral("CheckBoxname_artic")) && m_o.Flag(QStringLiteral("Ntovar"));
        m_idUnit = m_o.Flag(QStringLiteral("CheckBoxedin_izmer")) && m_o.Flag(QStringLiteral("NEd_izm"));
    }
    const int sort = m_o.Choice(QStringLiteral("SortOtchet"));
    // The column that the report is sorted by is always shown, for names here and for codes below.
    if (sort == 1)
        m_o.SetFlag(QStringLiteral("Ntovar"), true);
    if (sort == 2)
        m_o.SetFlag(QStringLiteral("Narticul"), true);
    // Sorting by supplier ignores the group filter; the main window's item is left as it is.
    m_menu = std::make_unique<MoveMenuWithout>(menu);
    // The group item is taken off in the run's view of the menu only. The flag is kept for the
    // caption, which tells the reader that the group filter was not applied.
    if (sort == 3 && menu.IsChecked(QStringLiteral("N44"))) {
        m_menu->takeOff(QStringLiteral("N44"));
        m_groupFilterOff = true;
    }
    // The catalogue's marked goods stand in for the goods item.
    m_marked = m_o.Flag(QStringLiteral("MultiArt")) && !m_run.markedGoods.isEmpty();
    if (m_marked)
        m_menu->takeOff(QStringLiteral("N43"));
    // From here on every query sees the menu without the items taken off. Code added below should
    // ask m_in.menu and not the local menu, which is still the original.
    m_in.menu = m_menu.get();
    m_levelCount = sort == 0 || sort == 3 ? 1 : 0;
    // Group plus the number of subgroups chosen: with 2 chosen there are 3 levels, and 4 sets of
    // sums with the grand total.
    if (sort == 0 && m_o.Flag(QStringLiteral("CheckBoxPgroup")))
        m_levelCount += m_o.Choice(QStringLiteral("spinedit1"));
    m_sums.assign(std::size_t(m_levelCount + 1), {});
    m_slotSums.assign(std::size_t(m_levelCount + 1), {});
    m_counts.assign(std::size_t(m_levelCount + 1), 0);
    m_result.caption = journalCaption();
    m_ao.method = m_o.Choice(QStringLiteral("RadioGroupNachSum"));
    m_ao.totalsOnly = m_o.Flag(QStringLiteral("CheckBoxItogi"));
    m_ao.bySupplier = sort == 3;
    m_ao.partUchet = m_o.Flag(QStringLiteral("CheckBoxpartuchet"));
    m_ao.partRozn = m_o.Flag(QStringLiteral("CheckBoxpartrozn"));
    // Batch rows belong under article rows, so totals only switches them off.
    m_ao.lots = m_o.Flag(QStringLiteral("CheckBoxpart")) && !m_ao.totalsOnly;
    m_ao.lotFilterOn = m_in.menu->IsChecked(QStringLiteral("NSelPartia"));
    m_ao.currency = m_o.CurrencyMode();
    m_ao.extraFilter = m_o.Choice(QStringLiteral("NDopOtbor"));

    // An empty result has ok unset, which RunMoveReport() reports as cancelled. The other early
    // returns below work the same way.
    if (!step(0))
        return {};
    {
        // The server sums the lines while the catalogue's rows are read.
        mrl::db::Query catalogue = catalogueQuery();
        mrl::db::Query before = linesQuery(true), within = linesQuery(false);
        // Relies on the catalogue's rows being handled first. Were lines read before them,
        // readLines() would take each article for one missing from the catalogue.
        mrl::db::Query::execEach({&catalogue, &before, &within}, [&](mrl::db::Query &q) {
            if (&q == &catalogue)
                readCatalogue(q);
            else
                readLines(q, &q == &before);
        });
    }
    if (!step(20))
        return {};
    if (m_o.Flag(QStringLiteral("CheckBoxpartuchet")) || m_o.Flag(QStringLiteral("CheckBoxpartrozn")))
        readPriceSplit();
    const bool lots = m_o.Flag(QStringLiteral("CheckBoxpart")) && !m_o.Flag(QStringLiteral("CheckBoxItogi"));
    if (lots)
        readLots();
    // Needs both the article that stands for the stamps and the group whose lines ask for them;
    // with either blank nothing is read or added.
    const bool stamps = !m_o.StampsArticle().trimmed().isEmpty() && !m_run.stampsGroup.trimmed().isEmpty();
    if (stamps)
        readStamps();
    if (!step(40))
        return {};

    // Selected and sorted before the stamps are added to their article below, so the added issues
    // do not decide whether that article is printed.
    for (int i = 0; i < int(m_articles.size()); ++i)
        if (selected(m_articles[std::size_t(i)]))
            m_order.push_back(i);
    sortArticles();
    // A row an article, and a few for each group's header and totals.
    m_result.rows.store().reserve(qsizetype(m_order.size()) + 64);
    // The stamps article issues the stamps its group's lines ask for.
    if (stamps)
        for (int i : m_order)
            if (MoveArticle &a = m_articles[std::size_t(i)]; MoveReportKeyPart(a.code) == MoveReportKeyPart(m_o.StampsArticle()))
                a.outQty += m_stamps;

    // Group and subgroup totals close when the next article's level differs.
    auto levelValue = [&](const MoveArticle &a, int level) {
        return level == 0 && sort == 3 ? a.supplier : a.levels[level];
    };
    // Holds the values of the levels now open. They start empty, so an article with an empty group
    // would seem to match at once; the test for a zero count in the loop opens its group all the
    // same.
    QStringList current(m_levelCount);
    auto closeFrom = [&](int level) {
        // Goes from the deepest level up, so a subgroup's total stands above the total of its
        // group. The sums are one place further on than the levels, as place 0 is the grand total.
        for (int l = m_levelCount - 1; l >= level; --l) {
            if (m_counts[std::size_t(l + 1)] > 0 && (l == 0 || !current[l].isEmpty()))
                writeTotals(l + 1, current[l]);
            current[l].clear();
        }
    };
    const int count = int(m_order.size());
    for (int n = 0; n < count; ++n) {
        const MoveArticle &a = m_articles[std::size_t(m_order[std::size_t(n)])];
        for (int l = 0; l < m_levelCount; ++l)
            if (levelValue(a, l).compare(current[l], Qt::CaseInsensitive) != 0 || m_counts[std::size_t(l + 1)] == 0) {
                // A change at one level closes all levels below it as well. From group Чай,
                // subgroup 1 to group Чай, subgroup 2 only the subgroup is closed; a new group
                // closes both, even if the subgroup has the same name.
                closeFrom(l);
                for (int k = l; k < m_levelCount; ++k) {
                    current[k] = levelValue(a, k);
                    writeHeader(k, current[k]);
                }
                // The levels below have just been reopened, so comparing them again would find
                // nothing to do.
                break;
            }
        // Supplier sort keeps the supplier where the group would be.
        writeArticle(a);
        // Asked once in 256 articles, so that progress costs little. Writing covers the span from
        // 40 to 95: at n = 255 of 512 it reports 40 + 27 = 67.
        if ((n & 255) == 255 && !step(40 + 55 * n / std::max(1, count)))
            return {};
    }
    // The last group has no following article to close it, and its total has to stand before the
    // grand total.
    closeFrom(0);
    writeTotals(0, QString());
    if (!m_result.missingArticles.isEmpty())
        m_result.message = QStringLiteral("Товары без строки в справочнике товаров (начальный остаток 0): ")
            + m_result.missingArticles.join(QStringLiteral(", "));
    // Set only here, after all rows are written; this is how a finished run differs from an
    // interrupted one. The answer to the last step is not looked at, so the run can no longer be
    // cancelled there.
    m_result.ok = true;
    step(100);
    // A member is not moved on return by itself, and without std::move the whole result would be
    // copied. The builder is of no use for another run afterwards.
    return std::move(m_result);
}

} // namespace

TMoveReportRows::TMoveReportRows()
    : m_store([] {
          // The store's columns are made from the same table that indexes MoveRow, which is why
          // addRow() can use a column's index directly.
          std::vector<mrl::data::FieldType> types;
          for (const TMoveReportColumn &c : MoveColumnTable)
              types.push_back(c.size > 0 ? mrl::data::FieldType::String : mrl::data::FieldType::Float);
          return types;
      }())
{
}

QVariantList TMoveReportRows::at(qsizetype row) const
{
    QVariantList values(MoveColumnCount);
    for (int i = 0; i < MoveColumnCount; ++i)
        values[i] = m_store.value(row, i);
    return values;
}

const QList<TMoveReportColumn> &MoveReportColumns()
{
    // Built at the first call and shared afterwards, so the returned reference stays valid for
    // callers that keep it.
    static const QList<TMoveReportColumn> columns(std::begin(MoveColumnTable), std::end(MoveColumnTable));
    return columns;
}

int MoveReportColumnIndex(const QString &name)
{
    const QList<TMoveReportColumn> &c = MoveReportColumns();
    // Case is ignored, as in moveSameName(), and an unknown name gives -1, which callers have to
    // test before using it as an index.
    for (int i = 0; i < c.size(); ++i)
        if (name.compare(QLatin1String(c[i].name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QList<std::pair<QString, QString>> MoveReportOptionCaptions(const TMoveReportOptions &o)
{
    QList<std::pair<QString, QString>> captions;
    // These are the columns in which writeLots() puts the description, lot number and expiry date,
    // so each caption names both contents. The two blocks touch different columns and may both
    // apply.
    if (o.Flag(QStringLiteral("CheckBoxpart")))
        captions << std::pair{QStringLiteral("Name_artic"), QStringLiteral("Имя товара/Описание")}
                 << std::pair{QStringLiteral("Cod_Artic"), QStringLiteral("Артикул/Партия")}
                 << std::pair{QStringLiteral("Postavschik"), QStringLiteral("Поставщик/Партия")}
                 << std::pair{QStringLiteral("OKDP_ARTIC"), QStringLiteral("ОКДП/Срок")};
    // The quantities are counted in packs then.
    if (o.Flag(QStringLiteral("CheckBoxFas_Kol")))
        captions << std::pair{QStringLiteral("Nach_Kolch"), QStringLiteral("Нач.Фасов")}
                 << std::pair{QStringLiteral("Prih_Kolch"), QStringLiteral("Прих.фасов")}
                 << std::pair{QStringLiteral("Rash_Kolch"), QStringLiteral("Расх.фасов")}
                 << std::pair{QStringLiteral("Kon_Kolch"), QStringLiteral("Кон.фасов")};
    return captions;
}

bool MoveReportColumnVisible(const TMoveReportOptions &o, const QString &column)
{
    auto f = [&o](const char *key) { return o.Flag(QLatin1String(key)); };
    const bool valSum = f("NUchValSum") || f("NValsum");
    // Built once and shared by all calls, so a rule must take the options as its argument and not
    // capture those of the first call.
    static const QHash<QString, std::function<bool(const TMoveReportOptions &)>> rules = [] {
        QHash<QString, std::function<bool(const TMoveReportOptions &)>> h;
        auto flag = [](const char *key) {
            return [key](const TMoveReportOptions &o) { return o.Flag(QLatin1String(key)); };
        };
        auto add = [&h](std::initializer_list<const char *> cols, std::function<bool(const TMoveReportOptions &)> rule) {
            // Stored in small letters, as the lookup below lowers the name it is asked for.
            for (const char *c : cols)
                h.insert(QString::fromLatin1(c).toLower(), rule);
        };
        add({"Name_artic"}, flag("Ntovar"));
        add({"Cod_Artic"}, flag("Narticul"));
        add({"Uchet_Cena"}, flag("NUchCen"));
        add({"ValUchet_Cena", "CodValUchet_Cena"}, flag("nvaluchcen"));
        add({"Nach_Kolch", "Prih_Kolch", "Rash_Kolch", "Kon_Kolch"}, flag("Ncol"));
        // The opening and closing sums serve both the actual and the accounting turnover, so
        // either of the two options shows them.
        add({"Nach_sum", "Kon_Sum"}, [](const TMoveReportOptions &o) {
            return o.Flag(QStringLiteral("Nsum")) || o.Flag(QStringLiteral("NUchSum"));
        });
        add({"Prih_Sum", "Rash_Sum"}, flag("Nsum"));
        add({"Prih_UchSum", "Rash_UchSum"}, flag("NUchSum"));
        add({"Prih_ValSum", "Rash_ValSum"}, flag("NValsum"));
        add({"Prih_UchValSum", "Rash_UchValSum"}, flag("NUchValSum"));
        add({"Prih_AvgCena", "Rash_avgcena"}, flag("NPrihRashCen"));
        add({"Prih_AvgCenaVal", "Rash_avgcenaval"}, flag("NAvgCenVal"));
        add({"TorgNadb", "TorgNadbbezNalog"}, flag("Ntorgnadb"));
        add({"edin_izm"}, flag("NEd_izm"));
        add({"Fasovka", "nach_fas", "prih_fas", "rash_fas", "kon_fas"}, flag("Nfas"));
        // The price of a pack reveals the accounting price, so it needs that option as well as the
        // pack columns.
        add({"cena_fas"}, [](const TMoveReportOptions &o) {
            return o.Flag(QStringLiteral("Nfas")) && o.Flag(QStringLiteral("NUchCen"));
        });
        add({"Prih_Vkol", "Rash_Vkol"}, flag("CheckBoxVozKol"));
        add({"Prih_vsum", "Rash_Vsum", "Prih_kol_vozvr", "Prih_sum_vozvr", "Rash_KOL_vozvr", "Rash_sum_vozvr"},
            flag("CheckBoxVozSum"));
        add({"Postavschik"}, flag("NPostavschik"));
        add({"CENA_ARTIC"}, flag("NNALICHCENA"));
        add({"KonSum_UCHET"}, flag("NconsumUch"));
        add({"KonSum_OTPUCK"}, flag("NconsumOtp"));
        add({"konKolSumPartUchet"}, flag("CheckBoxpartuchet"));
        add({"KonKolSumPartRozn"}, flag("CheckBoxpartrozn"));
        add({"OKDP_ARTIC"}, flag("NOKDP"));
        add({"prcnttorgnadb", "prcnttorgnadb2"}, flag("TN"));
        add({"SrCenaOst"}, flag("NSrCenOst"));
        return h;
    }();
    const QString c = column.toLower();
    if (c == QLatin1String("nach_valsum") || c == QLatin1String("kon_valsum"))
        return valSum;
    if (c == QLatin1String("cod_valut"))
        return valSum || f("NAvgCenVal");
    const auto rule = rules.constFind(c);
    // A column without a rule is never visible; group_name is one, as it carries the grouping and
    // has no caption in the table.
    return rule != rules.cend() && (*rule)(o);
}

QString MoveReportKeyPart(const QVariant &value)
{
    // NULL, an empty text and one of spaces give the same empty key, so batches without a lot
    // number meet in one place.
    return value.isNull() ? QString() : MoveReportFolded(value.toString().trimmed());
}

QString MoveReportFolded(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Left unfilled because moveFoldPlain() either writes every character or fails, and then the
    // buffer is dropped for Qt's own folding.
    QString out(text.size(), Qt::Uninitialized);
    if (moveFoldPlain(reinterpret_cast<const char16_t *>(text.constData()), text.size(),
                      reinterpret_cast<char16_t *>(out.data())))
        return out;
    return text.toCaseFolded();
}

double MoveReportPacks(double qty, double size)
{
    // With 25 units a size of 10 gives 2.5 packs, a size of -4 means four packs in a unit and
    // gives 100, and 0 leaves the quantity alone, which also avoids the division.
    if (size == 0)
        return qty;
    return size > 0 ? qty / size : qty * std::abs(size);
}

double MoveReportPackPrice(double price, double size)
{
    // The reverse of MoveReportPacks(), so that packs times pack price equals units times unit
    // price. At 3 a unit, a size of 10 gives 30 and 2.5 packs cost 75; a size of -4 gives 0.75 and
    // 100 packs cost 75 too.
    if (size == 0)
        return price;
    return size > 0 ? price * size : price / std::abs(size);
}

TMoveReportResult RunMoveReport(const TMoveReportRun &run)
{
    // A separate result for failures: rows already built are lost with the builder, so the caller
    // gets an empty table and never half a report.
    TMoveReportResult failed;
    try {
        MoveReportBuilder builder(run);
        TMoveReportResult r = builder.build();
        if (r.ok)
            return r;
        // No error was thrown, so a result without ok can only mean that the progress callback
        // asked to stop.
        failed.cancelled = true;
        failed.message = QStringLiteral("Построение отчета прервано");
    } catch (const mrl::Error &e) {
        // Only the program's own errors become a message. Any other exception passes on to the
        // caller.
        failed.message = e.message();
    }
    failed.caption = QStringLiteral("Отчет о движении товарно-материальных ценностей не построен: ") + failed.message;
    return failed;
}

} // namespace tvrx
