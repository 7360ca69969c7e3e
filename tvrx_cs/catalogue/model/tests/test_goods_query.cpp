/*
 * Drives the goods list from a filter state to its rows, against a small fixture database on the
 * engines that MAREL_DB_ENGINES sets up. A GoodsQueryState goes through BuildGoodsQuery, which
 * returns SQL text and captions, and GoodsTable opens that SQL; rowsOf does both steps and reduces
 * the result to short row names that can be compared. SetUp leaves a state with both warehouses
 * and no filter, and the tests change that state or a copy of it. Other tests cover refused input,
 * calculated columns and read-only opening, while the text helpers and the column lookup are
 * checked without a database.
 */
#include "tvrx_cs/catalogue/model/GoodsColumns.h"
#include "tvrx_cs/catalogue/model/GoodsQuery.h"
#include "tvrx_cs/catalogue/model/GoodsTable.h"
#include "tvrx_cs/catalogue/model/tests/GoodsFixture.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tvrx;

namespace {

class GoodsQueryTest : public marel::testing::CompanyDbTest {
protected:
    // The base class may skip the test in its own SetUp, and a skip ends only the function that
    // declares it. Without the IsSkipped check the rest of this SetUp would still run and try to
    // fill the fixture.
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        ids = goodstest::fillGoodsFixture(db());
        state.warehouses = {ids.main, ids.shop};
        state.visibleColumns = table.visibleColumns();
    }

    // "A1/1" for article A1 on the main warehouse, "/2" the shop.
    QStringList rowsOf(const GoodsQueryState &s)
    {
        // Opens the one table of the test again, so the rows and the cursor of an earlier call are
        // gone afterwards. Tests that need the data set itself call rowsOf for this effect and
        // ignore the list.
        table.open(db(), BuildGoodsQuery(db().dialect(), s));
        QStringList out;
        auto &ds = table.dataSet();
        for (ds.first(); !ds.eof(); ds.next()) {
            // Whatever is not the main warehouse is written as /2, which is unambiguous only while
            // the fixture has two warehouses.
            const int w = ds.fieldByName("ID_SCLAD").asInteger();
            out << ds.fieldByName("COD_ARTIC").asString() + (w == ids.main ? "/1" : "/2");
        }
        return out;
    }

    goodstest::GoodsFixtureIds ids;
    GoodsQueryState state;
    GoodsTable table;
};

// One filter state and its rows: change edits a copy of the state from SetUp, and rows must match
// in content and in order.
struct GoodsCase {
    const char *name;
    std::function<void(GoodsQueryState &, const goodstest::GoodsFixtureIds &)> change;
    QStringList rows;
};

// The fixture in its default order, by article and then by warehouse. The list is also in plain
// text order, which EmptyComplexSortKeepsTheWarehouseOrderOnly relies on when it sorts its rows
// before comparing.
const QStringList kAllGoods = {"A1/1", "A1/2", "A2/1", "B1/1", "C1/1", "C2/2"};

// As the cases use it, fact 0 is the actual balance and 1 the free one; sign 0 means above, 1
// below, 2 at least, and a negative sign switches the filter off. A caller that also sets
// OtborZapas compares with the minimum stock instead of a typed value.
void balance(GoodsFilter &f, int fact, int sign, const char *value, bool services = false)
{
    f.OtborFact = fact;
    f.OtborZnak = sign;
    f.OtborVal = QString::fromLatin1(value);
    f.OtborUsl = services;
}

// The Sovp fields take 0 for a match anywhere, 1 for the whole value and 2 for the beginning, so
// article "A" with 2 finds A1 and A2. Excluding by the common field keeps only goods that have
// one: without A1 there remain A2, B1, C1 and C2, yet only C1 comes back.
const GoodsCase kGoodsCases[] = {
    {"no filter", [](auto &, auto &) {}, kAllGoods},
    {"one warehouse", [](auto &s, auto &ids) { s.warehouses = {ids.main}; }, {"A1/1", "A2/1", "B1/1", "C1/1"}},
    {"all warehouses", [](auto &s, auto &) { s.warehouses.clear(); s.allWarehouses = true; }, kAllGoods},
    {"actual above empty value", [](auto &s, auto &) { balance(s.filter, 0, 0, ""); },
     {"A1/1", "A2/1", "C1/1", "C2/2"}},
    {"services pass a balance filter", [](auto &s, auto &) { balance(s.filter, 0, 0, "", true); },
     {"A1/1", "A2/1", "B1/1", "C1/1", "C2/2"}},
    {"actual below minimum stock",
     [](auto &s, auto &) { balance(s.filter, 0, 1, ""); s.filter.OtborZapas = 1; }, {"A2/1"}},
    {"free at least 8", [](auto &s, auto &) { balance(s.filter, 1, 2, "8"); }, {"A1/1", "C1/1"}},
    {"free at least minimum stock",
     [](auto &s, auto &) { balance(s.filter, 1, 2, ""); s.filter.OtborZapas = 1; },
     {"A1/1", "A1/2", "C1/1", "C2/2"}},
    {"another warehouse counts with one chosen",
     [](auto &s, auto &ids) { s.warehouses = {ids.shop}; balance(s.filter, 0, 0, ""); s.filter.OtborAnyScl = true; },
     {"A1/2", "C2/2"}},
    {"another warehouse ignored with two chosen",
     [](auto &s, auto &) { balance(s.filter, 0, 0, ""); s.filter.OtborAnyScl = true; },
     {"A1/1", "A2/1", "C1/1", "C2/2"}},
    {"negative sign is no balance filter", [](auto &s, auto &) { balance(s.filter, 0, -1, "5"); }, kAllGoods},
    {"supplier anywhere", [](auto &s, auto &) { s.filter.OtborPstv = "АГРОТОРГ"; }, {"A1/1", "A1/2", "A2/1"}},
    {"supplier whole value",
     [](auto &s, auto &) { s.filter.OtborPstv = "АГРОТОРГ"; s.filter.SovpPstv = true; }, {"A1/1", "A1/2"}},
    {"article by the beginning",
     [](auto &s, auto &) { s.filter.OtborArt = "A"; s.filter.SovpArt = 2; }, {"A1/1", "A1/2", "A2/1"}},
    {"article whole value excluded",
     [](auto &s, auto &) { s.filter.OtborArt = "A1"; s.filter.SovpArt = 1; s.filter.ExclArt = true; },
     {"A2/1", "B1/1", "C1/1", "C2/2"}},
    {"article typed with a quote", [](auto &s, auto &) { s.filter.OtborArt = "A1' OR '1'='1"; }, {}},
    {"percent sign matches itself", [](auto &s, auto &) { s.filter.OtborName = "%"; }, {"C1/1"}},
    {"name with quotes", [](auto &s, auto &) { s.filter.OtborName = "'СИНЯЯ'"; }, {"C1/1"}},
    {"name by the beginning",
     [](auto &s, auto &) { s.filter.OtborName = "КАР"; s.filter.SovpName = 2; }, {"C2/2"}},
    {"group level 1", [](auto &s, auto &) { s.groupFilter[0] = "Канцтовары"; }, {"C1/1", "C2/2"}},
    {"group path stops at the first empty level",
     [](auto &s, auto &) { s.groupFilter[0] = "Продукты"; s.groupFilter[2] = "Нет такой"; },
     {"A1/1", "A1/2", "A2/1"}},
    {"group levels 1 and 2",
     [](auto &s, auto &) { s.groupFilter[0] = "Продукты"; s.groupFilter[1] = "Молоко"; }, {}},
    {"common field anywhere", [](auto &s, auto &) { s.filter.OtborS250 = "ЭК"; }, {"A1/1", "A1/2"}},
    {"common field excluded",
     [](auto &s, auto &) { s.filter.OtborS250 = "ЭКО"; s.filter.SovpS250 = true; s.filter.ExclS250 = true; },
     {"C1/1"}},
    {"goods kind", [](auto &s, auto &) { s.filter.OtborTIP_T = "УСЛ"; }, {"B1/1"}},
    {"user filter",
     [](auto &s, auto &) {
         // CurSTDopFilt counts from one and userFilters from zero, so 2 picks userFilters[1]. C1
         // passes by its quantity of 100, A2 by the second half of the OR.
         s.filter.CurSTDopFilt = 2;
         s.userFilters[1] = {"Большие", "KON_KOLCH > 50 OR COD_ARTIC = 'A2'", {}, {}, false, 0};
     },
     {"A2/1", "C1/1"}},
    {"user filter naming a common field joins it inner",
     [](auto &s, auto &) {
         // LIKE '%' holds for any value but not for NULL, so the condition itself rejects no good
         // that has the common field. A2, B1 and C2 have none and drop out.
         s.filter.CurSTDopFilt = 1;
         s.userFilters[0] = {"Общие", "S250 LIKE '%'", {}, {}, false, 0};
     },
     {"A1/1", "A1/2", "C1/1"}},
    {"user filter by bar code",
     [](auto &s, auto &) {
         s.filter.CurSTDopFilt = 3;
         s.userFilters[2] = {"Код", "BARCODE = '4600000000035'", {}, {}, false, 0};
     },
     {"C1/1"}},
    {"user filter with an empty condition is none",
     [](auto &s, auto &) { s.filter.CurSTDopFilt = 4; }, kAllGoods},
    {"sort by name", [](auto &s, auto &) { s.sortIndex = 1; }, {"B1/1", "C2/2", "C1/1", "A1/1", "A1/2", "A2/1"}},
    {"complex sort",
     [](auto &s, auto &) { s.sortIndex = 8; s.complexSorts[0] = "CENA_ARTIC DESC"; },
     {"B1/1", "A1/2", "A1/1", "C1/1", "A2/1", "C2/2"}},
    {"complex sort of a joined column",
     [](auto &s, auto &) {
         // Complex sorts begin at sortIndex 8, so 12 picks complexSorts[4]. The sort mixes a
         // column from a joined table with one that already carries its a. prefix; both forms have
         // to be accepted.
         s.filter.OtborS250 = "О";
         s.sortIndex = 12;
         s.complexSorts[4] = "S250 DESC,a.COD_ARTIC";
     },
     {"A1/1", "A1/2", "C1/1"}},
};

// Adds nothing to the fixture; it gives the parameterised tests a suite name of their own, which
// MAREL_DB_ENGINES instantiates below.
class GoodsQueryCases : public GoodsQueryTest {};

TEST_P(GoodsQueryCases, FilterStatesGiveTheExpectedRows)
{
    for (const GoodsCase &c : kGoodsCases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so a filter set by one case cannot leak into the
        // next.
        GoodsQueryState s = state;
        c.change(s, ids);
        EXPECT_EQ(rowsOf(s), c.rows);
    }
}

TEST_P(GoodsQueryCases, EmptyComplexSortKeepsTheWarehouseOrderOnly)
{
    // Index 9 picks complexSorts[1], which this state leaves unset. Only the warehouse is then
    // sorted on, the order inside a warehouse is up to the engine, and so the rows are sorted here
    // before they are compared.
    state.sortIndex = 9;
    const GoodsQuery q = BuildGoodsQuery(db().dialect(), state);
    EXPECT_TRUE(q.sql.endsWith("ORDER BY a.ID_SCLAD")) << q.sql.toStdString();
    QStringList rows = rowsOf(state);
    rows.sort();
    EXPECT_EQ(rows, kAllGoods);
}

TEST_P(GoodsQueryCases, CaptionsNameTheFilters)
{
    state.warehouses = {ids.shop};
    balance(state.filter, 1, 2, "");
    state.filter.OtborZapas = 1;
    state.filter.OtborAnyScl = true;
    state.groupFilter[0] = "Канцелярские товары";
    state.groupFilter[1] = "Письменные принадлежности";
    state.filter.OtborPstv = "КАНЦМИР";
    state.filter.OtborArt = "C";
    state.filter.ExclArt = true;
    const GoodsQuery q = BuildGoodsQuery(db().dialect(), state);
    // The parts follow the state: free balance, at least, minimum stock. Each caption part begins
    // with its own comma, so captions can be appended to a title as they are.
    EXPECT_EQ(q.stockCaption, ",Своб.ост.>=Мин.зап.*");
    // Group levels are cut to ten characters: "Канцелярские товары" becomes "Канцелярск". An
    // excluded article is shown with <>, the supplier filter without a sign.
    EXPECT_EQ(q.filterCaption, ",группа Канцелярск/Письменные,пост. КАНЦМИР,Артикул<>C");
}

TEST_P(GoodsQueryCases, CalculatedColumnsOfAGoodsRow)
{
    for (const char *name : {"KON_KOLC_FAS", "SUMMA", "CENA_NDS", "KOLCH_REZERV"})
        table.dataSet().fieldByName(name).setVisible(true);
    // The list from SetUp was taken before these columns were shown, so it has to be read again or
    // the query would be built for the old set.
    state.visibleColumns = table.visibleColumns();
    // A1 lies in both warehouses; with one chosen, locate by article can only meet a single row.
    state.warehouses = {ids.main};
    rowsOf(state);
    auto &ds = table.dataSet();
    struct Expect {
        const char *article;
        QVariant pack, sum, withTax, reserve;
    };
    // For A1, 2.5 packages of 4 make 10 units, and 500 / 10 gives a price of 50, or 55 with 10 %
    // tax. For C1, 100 units at 25 make 2500. An empty QVariant stands for NULL, which is not the
    // same as the zero reserve of A2.
    const Expect expected[] = {
        {"A1", 2.5, 500.0, 55.0, 2.0},        // 4 units a package, tax 10 %
        {"A2", 12.0, 60.0, 20.0, 0.0},        // a negative packing is packages per unit
        {"B1", QVariant(), QVariant(), 300.0, QVariant()}, // a service keeps no stock
        {"C1", QVariant(), 2500.0, 25.0, 10.0}, // no packing
    };
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.article);
        // Has to be an ASSERT: after a failed locate the checks below would read some other row.
        ASSERT_TRUE(ds.locate("COD_ARTIC", QString::fromLatin1(e.article)));
        // NULL matches only NULL, so a zero in place of a missing value fails. Numbers are
        // compared with a tolerance because they are calculated in floating point.
        auto same = [](const QVariant &want, const mrl::data::Field &f) {
            return want.isNull() ? f.isNull() : (!f.isNull() && std::abs(f.asFloat() - want.toDouble()) < 1e-9);
        };
        EXPECT_TRUE(same(e.pack, ds.fieldByName("KON_KOLC_FAS"))) << ds.fieldByName("KON_KOLC_FAS").asString().toStdString();
        EXPECT_TRUE(same(e.sum, ds.fieldByName("SUMMA")));
        EXPECT_TRUE(same(e.withTax, ds.fieldByName("CENA_NDS")));
        EXPECT_TRUE(same(e.reserve, ds.fieldByName("KOLCH_REZERV")));
    }
}

TEST_P(GoodsQueryCases, NewQuantityStaysInTheList)
{
    table.dataSet().fieldByName("NEW_KOL").setVisible(true);
    state.visibleColumns = table.visibleColumns();
    rowsOf(state);
    auto &ds = table.dataSet();
    ASSERT_TRUE(ds.locate("COD_ARTIC", "C1"));
    ds.edit();
    ds.fieldByName("NEW_KOL").setValue(7.0);
    ds.post();
    EXPECT_EQ(ds.fieldByName("NEW_KOL").asFloat(), 7.0);
    EXPECT_THROW(ds.fieldByName("KON_KOLCH").setValue(1.0), mrl::Error);
    // Reads the table past the data set: posting the new quantity has left the stored one alone.
    EXPECT_EQ(db().scalar("SELECT KON_KOLCH FROM SCL_ARTC WHERE COD_ARTIC = 'C1'").toDouble(), 100.0);
}

TEST_P(GoodsQueryCases, RefusedSortsAndConditionsChangeNothing)
{
    struct Bad {
        const char *name;
        std::function<void(GoodsQueryState &)> change;
    };
    // One unknown name refuses a whole sort, even if the next name is a real column. In the last
    // case the brackets are equal in number but close before they open, so counting them is not
    // enough.
    const Bad bad[] = {
        {"sort naming no column", [](auto &s) { s.sortIndex = 8; s.complexSorts[0] = "NO_SUCH,NAME_ARTIC"; }},
        {"sort with SQL", [](auto &s) { s.sortIndex = 8; s.complexSorts[0] = "NAME_ARTIC; DELETE FROM SCL_ARTC"; }},
        {"sort with an expression", [](auto &s) { s.sortIndex = 10; s.complexSorts[2] = "(SELECT 1)"; }},
        {"two statements", [](auto &s) {
             s.filter.CurSTDopFilt = 1;
             s.userFilters[0] = {"Два", "1=1; DELETE FROM SCL_ARTC", {}, {}, false, 0};
         }},
        {"a comment", [](auto &s) {
             s.filter.CurSTDopFilt = 1;
             s.userFilters[0] = {"Комм", "1=1) --", {}, {}, false, 0};
         }},
        {"brackets", [](auto &s) {
             s.filter.CurSTDopFilt = 1;
             s.userFilters[0] = {"Скобки", "1=1) OR (1=1", {}, {}, false, 0};
         }},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.name);
        GoodsQueryState s = state;
        b.change(s);
        // Only the builder is called, so the refusal has to come while the text is put together,
        // before any statement reaches the engine.
        EXPECT_THROW(BuildGoodsQuery(db().dialect(), s), mrl::Error);
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_ARTC").toInt(), 6);
}

TEST_P(GoodsQueryCases, ConditionTheEngineRefusesLeavesTheListUsable)
{
    // This condition is well formed, so the builder lets it through and the error appears only
    // when the table is opened.
    GoodsQueryState s = state;
    s.filter.CurSTDopFilt = 5;
    s.userFilters[4] = {"Старый", "NO_SUCH_COLUMN > 1", {}, {}, false, 0};
    try {
        rowsOf(s);
        FAIL() << "the engine took an unknown column";
    } catch (const mrl::Error &e) {
        // The message has to carry the name of the user filter, so that the user can tell which
        // saved condition to mend.
        EXPECT_TRUE(e.message().contains("«Старый»")) << e.message().toStdString();
    }
    EXPECT_FALSE(table.dataSet().isActive());
    EXPECT_EQ(rowsOf(state), kAllGoods);
}

TEST_P(GoodsQueryCases, UserConditionRunsReadOnly)
{
    if (isPostgres()) {
        db().exec("CREATE SEQUENCE goods_probe");
        GoodsQueryState s = state;
        s.filter.CurSTDopFilt = 1;
        s.userFilters[0] = {"Счётчик", "nextval('goods_probe') > 0", {}, {}, false, 0};
        EXPECT_THROW(rowsOf(s), mrl::Error);
        // A new sequence reports last_value 1 and is_called false, and its first nextval changes
        // only is_called. The second check is therefore the one that shows a single call;
        // sequences are not rolled back, so a call would leave its trace.
        EXPECT_EQ(db().scalar("SELECT last_value FROM goods_probe").toInt(), 1);
        EXPECT_FALSE(db().scalar("SELECT is_called FROM goods_probe").toBool());
    }
    // A statement that writes is refused inside the read-only scope.
    mrl::data::SqlDataSet writer(db(), "DELETE FROM TIP_TOVR RETURNING SIGNIFIC");
    // DELETE with RETURNING yields rows and can be opened like a query, so the statement's form
    // alone does not keep it from writing.
    EXPECT_THROW(OpenReadOnly(db(), writer), mrl::Error);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM TIP_TOVR").toInt(), 2);
    // The connection writes again afterwards.
    EXPECT_EQ(db().exec("UPDATE TIP_TOVR SET TIP_TOVAR = 'x' WHERE SIGNIFIC = 'ТОВАР'"), 1);
}

MAREL_DB_ENGINES(GoodsQueryCases);

TEST(GoodsExpressions, QualifyAndWholeWords)
{
    EXPECT_EQ(QualifyGoodsExpression("COD_ARTIC='1' and u.COD_ARTIC is null"), "a.COD_ARTIC='1' and u.COD_ARTIC is null");
    EXPECT_EQ(QualifyGoodsExpression("u.COD_ARTIC is null or COD_ARTIC='2'"), "u.COD_ARTIC is null or a.COD_ARTIC='2'");
    EXPECT_EQ(QualifyGoodsExpression("SUMMA>100 and SUMMA<200"), "KON_KOLCH*CENA_ARTIC>100 and SUMMA<200");
    // A name counts only as a whole word, with both ends checked: CODE is not found inside
    // BARCODE, nor S25 inside S250, while brackets and = end a word.
    EXPECT_TRUE(FieldIsNeeded("S250", "(S250='X')"));
    EXPECT_TRUE(FieldIsNeeded("CODE", "CODE=5"));
    EXPECT_FALSE(FieldIsNeeded("CODE", "BARCODE=5"));
    EXPECT_FALSE(FieldIsNeeded("S25", "S250='X'"));
}

} // namespace

// Every column of the list is found by its name in any letter case, the
// first of a name where two share it; other names are not found.
TEST(GoodsColumnsTest, EachColumnIsFoundByItsNameInAnyCase)
{
    for (const GoodsColumn &c : GoodsColumns()) {
        const GoodsColumn *first = nullptr;
        for (const GoodsColumn &other : GoodsColumns())
            if (!first && other.name.compare(c.name, Qt::CaseInsensitive) == 0)
                first = &other;
        // Pointers are compared, so the lookup must return the element of the very list that
        // GoodsColumns() gives out, not a copy.
        for (const QString &name : {c.name, c.name.toLower(), c.name.toUpper()})
            EXPECT_EQ(FindGoodsColumn(name), first) << name.toStdString();
    }
    // The trailing space must not be trimmed away, and the Turkish dotted and dotless i must not
    // be folded to a plain I.
    for (const char *name : {"", "NO_SUCH_COLUMN", "COD_ARTIC ", "COD_ARTİC", "COD_ARTıC"})
        EXPECT_EQ(FindGoodsColumn(QString::fromUtf8(name)), nullptr) << name;
}
