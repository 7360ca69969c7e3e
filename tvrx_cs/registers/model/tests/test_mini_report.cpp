// The mini-report builder on a small fixture of five movement lines around
// the turn of the year: the checked items give the rows and sums worked
// out by hand, on both engines; the ranges, payment-date mode, the weeks
// and weekdays, the totals rows, the special mini-reports and the saved
// mini-reports.

#include "tvrx_cs/registers/model/MiniReport.h"
#include "tvrx_cs/registers/model/SavedMiniReports.h"

#include "testing/CompanyDb.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/data/DataProvider.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Db.h"
#include "platform/db/SqlError.h"

#include <gtest/gtest.h>

#include <QDate>

#include <algorithm>

using namespace tvrx;

namespace {

// Each test goes the same way: inputs() and a set of checked items go into BuildMiniReport, which
// returns SQL text, bound values and the shown fields; open() runs that statement and rows()
// flattens the result into one string to compare. The expected strings are sums over the lines
// inserted in SetUp, so a change to any line there moves the numbers in many tests.
class MiniReportTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The base class sets up the database and may mark the test as skipped. A skip raised
        // there only leaves the base SetUp, so it has to be checked here before anything is
        // inserted.
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        // The number formats are shared state outside the fixture: the current ones are kept for
        // TearDown, and fixed ones are set so that formatted texts do not depend on what ran
        // before.
        m_decimals = DecimalsSettings();
        SetDecimalsSettings({2, 0, 2, false});
        // The period is wide enough to hold all five movement lines, from 2020-12-31 to
        // 2024-12-30. A test that needs a narrower one changes values before it builds the report.
        values.DateFrom = QDate(2020, 1, 1);
        values.DateTo = QDate(2025, 12, 31);
        w1 = insertWarehouse(QStringLiteral("Склад 1"));
        w2 = insertWarehouse(QStringLiteral("Склад 2"));
        // A2 stands in both warehouses, so a report has to match goods by code and warehouse
        // together; matching by code alone would count each A2 line twice. The weights differ, 2
        // and 1, which lets the payment-date test tell a weight from a quantity.
        const struct {
            const char *code;
            int warehouse;
            const char *group, *sub1, *sub2;
            double weight;
        } articles[] = {{"A1", w1, "G1", "S1a", "T1", 2}, {"A2", w1, "G2", "S2", "T2", 1}, {"A2", w2, "G2", "S2", "T2", 1}};
        for (const auto &a : articles)
            db().exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NGROUP_TVR, NGROUP_TV2,"
                                     " NGROUP_TV3, VES_EDINIC) VALUES (:c, :w, :n, :g, :s1, :s2, :v)"),
                      {{"c", a.code}, {"w", a.warehouse}, {"n", QStringLiteral("Товар ") + a.code}, {"g", a.group},
                       {"s1", a.sub1}, {"s2", a.sub2}, {"v", a.weight}});
        // Only A1 gets a country, so A2 shows what a report does with goods that have no row here.
        db().exec(QStringLiteral("INSERT INTO ALL_ARTC (COD_ARTIC, COUNTRY) VALUES ('A1', 'Италия')"));
        const struct {
            int doc;
            const char *kind, *org;
            // The dates sit where the ISO week year and the calendar year part: 2021-01-03 still
            // belongs to week 53, while 2024-12-30 is already in week 1.
            QDate date;
            const char *article;
            int warehouse;
            double qty, sum, accounting;
            bool paid;
            double ball1;
            QVariant lot; // "=" + supplier code + "+" names the lot's supplier
        } lines[] = {
            {1, "Р", "AAA", QDate(2020, 12, 31), "A1", w1, 2, 200, 150, true, 1, QVariant()},
            {2, "Р", "AAA", QDate(2021, 1, 3), "A2", w1, 1, 50, 40, false, 2, QStringLiteral("=S1+")},
            {3, "Р", "BBB", QDate(2021, 1, 4), "A1", w1, 3, 330, 240, true, 0, QVariant()},
            {4, "П", "CCC", QDate(2024, 12, 30), "A1", w1, 10, 800, 800, true, 0, QStringLiteral("П1=S2+")},
            {5, "С", "AAA", QDate(2024, 12, 30), "A2", w2, 4, 100, 80, false, 0, QStringLiteral("=S1+x")},
        };
        for (const auto &l : lines)
            db().exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, BRIEFORG, ID_SCLAD)"
                                     " VALUES (:d, :d, :dt, :k, :o, :w)"),
                      {{"d", l.doc}, {"dt", QDateTime(l.date, QTime(9, 30))}, {"k", QString::fromUtf8(l.kind)}, {"o", l.org},
                       {"w", l.warehouse}});
        // Document 6 has a header but no movement line, so it adds nothing to the sums of the
        // other tests. The payment-date test gives it a line of quantity 0.
        db().exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, BRIEFORG, ID_SCLAD)"
                                 " VALUES (6, 6, :dt, 'Р', 'BBB', :w)"),
                  {{"dt", QDateTime(QDate(2021, 1, 5), QTime(9, 0))}, {"w", w1}});
        // A paid line has its full sum in SUM_OPL and an unpaid one has 0, so the payment sign and
        // the paid sum agree.
        for (const auto &l : lines)
            db().exec(QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR,"
                                     " DATE_PREDM, ORG_PREDM, KOLC_PREDM, SUM_PREDM, SUM_UCHET, SUM_OPL, OPLATA_SCH,"
                                     " STND_UCHET, BALL1, SUM_VALUT, NALOGMONEY, PARTIA) VALUES (:d, 1, :a, :w, :k, :dt, :o, :q, :s,"
                                     " :u, :po, :p, :t, :b, 0, 0, :l)"),
                      {{"d", l.doc}, {"a", l.article}, {"w", l.warehouse}, {"k", QString::fromUtf8(l.kind)},
                       {"dt", QDateTime(l.date, QTime(9, 30))}, {"o", l.org}, {"q", l.qty}, {"s", l.sum},
                       {"u", l.accounting}, {"po", l.paid ? l.sum : 0.0}, {"p", l.paid}, {"t", true}, {"b", l.ball1},
                       {"l", l.lot}});
        // Addresses of documents 1, 3 and 4; 2 and 5 have none.
        const struct {
            int doc;
            const char *cAddress, *lAddress, *delivery;
        } addresses[] = {{1, "Наш", "Адрес AAA", "Склад AAA"}, {3, "Наш", "Адрес BBB", "Склад AAA"}, {4, "Адрес CCC", "Наш", ""}};
        for (const auto &a : addresses)
            db().exec(QStringLiteral("INSERT INTO SCL_ADDN (UNICUM_NUM, C_ADRESS_P, L_ADRESS_P, G_POL_POR) VALUES (:d, :c, :l, :g)"),
                      {{"d", a.doc}, {"c", a.cAddress}, {"l", a.lAddress}, {"g", a.delivery}});
        // Lot rows: a declaration after the no-break space, or a note without one; line 5 has no row.
        const struct {
            const char *article;
            QVariant lot;
            const char *note, *field1, *field2;
        } lots[] = {{"A1", QVariant(), "прим\u00A0ГТД-1", "x1", "y1"},
                    {"A2", QStringLiteral("=S1+"), "без декларации", "x2", ""},
                    {"A1", QStringLiteral("П1=S2+"), "a\u00A0ГТД-2", "x1", "y1"}};
        for (const auto &l : lots)
            db().exec(QStringLiteral("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, PPRIM, S50P, S75P)"
                                     " VALUES (:a, :w, :l, :n, :f, :g)"),
                      {{"a", l.article}, {"w", w1}, {"l", l.lot}, {"n", QString::fromUtf8(l.note)}, {"f", l.field1},
                       {"g", l.field2}});
        for (const char *code : {"S1", "S2"})
            db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :n)"),
                      {{"c", code}, {"n", QStringLiteral("Поставщик ") + code}});
    }
    void TearDown() override
    {
        // The kept formats go back so that tests run later in the same process do not see the ones
        // set here.
        SetDecimalsSettings(m_decimals);
        CompanyDbTest::TearDown();
    }

    // The result points at the fixture's own menu and values, so changes made to those members
    // before BuildMiniReport is called take effect, and the result must not outlive the test. Both
    // warehouses are selected by default; tests that need one replace warehouseIds.
    TJournalFilterInputs inputs()
    {
        TJournalFilterInputs in;
        in.dialect = &db().dialect();
        in.menu = &menu;
        in.values = &values;
        in.warehouseIds = {QString::number(w1), QString::number(w2)};
        return in;
    }

    // Binds the statement's values by name and then opens the query, in that order because the
    // query needs them when it runs. The caller owns the data set and can go on to add totals rows
    // to it.
    std::unique_ptr<mrl::data::SqlDataSet> open(const TMiniReportStatement &st)
    {
        auto ds = std::make_unique<mrl::data::SqlDataSet>(db(), st.sql);
        for (auto it = st.params.cbegin(); it != st.params.cend(); ++it)
            ds->setParam(it.key(), it.value());
        ds->open();
        return ds;
    }

    // The shown columns of every row, cells joined by a blank, rows by " | ";
    // sorted unless the report's own order is asked for.
    QString rows(const TMiniReportStatement &st, bool sorted = true)
    {
        auto ds = open(st);
        QStringList out;
        for (int r = 0; r < ds->rowCount(); ++r) {
            QStringList cells;
            for (const TMiniReportField &f : st.fields)
                if (!f.calculated)
                    cells << cell(ds->rowView(r).value(f.name), f.isFloat);
            out << cells.join(QLatin1Char(' '));
        }
        // Without a requested order the engines may return groups in any sequence, so the rows are
        // sorted as text. That is why "12 2020 2" comes after "1 2021 4" in the month test.
        if (sorted)
            std::sort(out.begin(), out.end());
        return out.join(QStringLiteral(" | "));
    }
    static QString cell(const QVariant &v, bool isFloat)
    {
        return isFloat && !v.isNull() ? QString::number(v.toDouble()) : v.toString();
    }

    static TMiniReportChoice choice(std::initializer_list<const char *> items)
    {
        TMiniReportChoice c;
        for (const char *i : items)
            c.set(i);
        return c;
    }

    TFilterMenuState menu;
    TOtborValues values;
    int w1 = 0, w2 = 0;

private:
    TDecimalsSettings m_decimals;
};

// Each case checks a set of items and compares all rows of the report. The kind is a grouping by
// default and comes first in the row; NotTypeDoc takes it out, which merges the kinds: AAA then
// has 2 + 1 + 4 = 7 pieces, where by kind it has 3 under Р and 4 under С.
TEST_P(MiniReportTest, CheckedItemsGiveTheRowsAndSums)
{
    const struct {
        const char *name;
        // An empty list is a valid choice: the kind alone remains as the grouping, so the report
        // has one row for each of П, Р and С.
        std::initializer_list<const char *> items;
        // Tab 0 takes all kinds and tab 1 only the outgoing invoices. On tab 1 the goods report
        // gives A2 a quantity of 1, since the bill for 4 is left out.
        int tab;
        const char *rows;
    } cases[] = {
        {"kind and organisation", {"N45", "N14", "NfactSum"}, 0, "П CCC 10 800 | Р AAA 3 250 | Р BBB 3 330 | С AAA 4 100"},
        {"organisation of any kind", {"NotTypeDoc", "N45", "N14"}, 0, "AAA 7 | BBB 3 | CCC 10"},
        {"the outgoing tab by goods", {"NotTypeDoc", "N47", "N14"}, 1, "Товар A1 A1 5 | Товар A2 A2 1"},
        {"groups of goods", {"NotTypeDoc", "N56", "NfactSum"}, 1, "G1 530 | G2 50"},
        {"warehouses", {"NotTypeDoc", "N12", "N14"}, 0, "{w1} 16 | {w2} 4"},
        {"the kind alone", {}, 0, "П | Р | С"},
        {"special pieces", {"NotTypeDoc", "N45", "Nball"}, 1, "AAA 3 | BBB 0"},
        {"mark-up and accounting sums", {"NotTypeDoc", "N45", "N15", "NuchetSum"}, 1, "AAA 60 0 190 | BBB 90 0 240"},
        {"payment sign", {"NotTypeDoc", "N37", "NfactSum"}, 0, "0 150 | 1 1330"},
        {"addresses of the other side", {"NotTypeDoc", "NAddressOrg", "N14"}, 0, " 5 | Адрес AAA 2 | Адрес BBB 3 | Адрес CCC 10"},
        {"delivery addresses", {"NotTypeDoc", "NAdressDost", "N14"}, 1, " 1 | Склад AAA 5"},
        {"sub-groups while a level has values", {"NotTypeDoc", "NSubGroup", "N14"}, 0, "S1a T1 15 | S2 T2 5"},
        {"sub-groups to the first level", {"NotTypeDoc", "NSubGroup", "Nsubgr1", "N14"}, 0, "S1a 15 | S2 5"},
        {"sub-groups by kind", {"NSubGroup", "Nsubgr1", "NfactSum"}, 0, "П S1a 800 | Р S1a 530 | Р S2 50 | С S2 100"},
        {"supplier lots", {"NotTypeDoc", "NPartPost", "N14"}, 0, "Поставщик S1 5 | Поставщик S2 10"},
        {"customs declarations", {"NotTypeDoc", "NGRUZDECL", "N14"}, 0, "ГТД-1 5 | ГТД-2 10"},
        {"an additional lot field", {"NotTypeDoc", "Ns50p", "NfactSum"}, 0, " 100 | x1 1330 | x2 50"},
        {"the other lot fields", {"NotTypeDoc", "NS75P", "NS100P", "N14"}, 0, "  1 |   4 | y1  15"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMiniReportChoice ch;
        for (const char *i : c.items)
            ch.set(i);
        // Only the first ball column is let through, so Nball adds one cell to the row and not one
        // for each column.
        ch.showBalls = [](int n) { return n == 1; };
        // The builder asks back which sub-group levels to show. Levels 2 and 3 have several values
        // in the fixture, so a row reads "S1a T1 15"; a level without them gives no column.
        ch.subgroupHasValues = [this](const QString &column) { return HasSubgroupValues(db(), inputs(), column); };
        const TMiniReportStatement st = BuildMiniReport(inputs(), c.tab, ch);
        ASSERT_FALSE(st.noGrouping);
        QString expected = QString::fromUtf8(c.rows);
        // Warehouse ids are handed out by the database and can differ between runs, so the
        // expected text holds placeholders until here.
        expected.replace(QStringLiteral("{w1}"), QString::number(w1)).replace(QStringLiteral("{w2}"), QString::number(w2));
        EXPECT_EQ(rows(st), expected) << st.sql.toStdString();
    }
}

// A level counts as having values when the goods of the selected warehouses differ in it. Both
// warehouses together hold S1a and S2, which is enough; the second holds only S2, which is not.
TEST_P(MiniReportTest, SubgroupLevelsWithValues)
{
    const struct {
        const char *column;
        // With this set the warehouse list is left empty, and the goods of all warehouses are
        // looked at.
        bool allWarehouses;
        QStringList warehouses;
        bool has;
    } cases[] = {
        {"NGROUP_TV2", false, {"w1", "w2"}, true},
        {"ngroup_tv3", true, {}, true},
        {"NGROUP_TV4", false, {"w1", "w2"}, false}, // one value, NULL
        {"NGROUP_TV2", false, {"w2"}, false},       // only A2 there
        {"NAME_ARTIC", false, {"w1", "w2"}, false}, // not a level
        {"NGROUP_TV2) sg; DROP TABLE SCL_ARTC; --", true, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        TJournalFilterInputs in = inputs();
        in.allWarehouses = c.allWarehouses;
        in.warehouseIds.clear();
        for (const QString &w : c.warehouses)
            in.warehouseIds << QString::number(w == QLatin1String("w1") ? w1 : w2);
        EXPECT_EQ(HasSubgroupValues(db(), in, QString::fromLatin1(c.column)), c.has);
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_ARTC")).toInt(), 3);
}

// The caption list is indexed by lot field: entry 0 renames S50P in both the title and the column
// heading. S100P has no caption of its own here and falls back to "Доп. полю 3".
TEST_P(MiniReportTest, LotFieldsTakeTheJournalCaptions)
{
    TMiniReportChoice c = choice({"NotTypeDoc", "Ns50p", "NS100P"});
    c.extraCaptions[0] = QStringLiteral("Цвет");
    const TMiniReportStatement st = BuildMiniReport(inputs(), 0, c);
    EXPECT_EQ(st.caption, QStringLiteral("Мини-отчет по Цвет,Доп. полю 3"));
    ASSERT_GE(st.fields.size(), 2);
    EXPECT_EQ(st.fields[0].caption, QStringLiteral("Цвет"));
    EXPECT_EQ(st.fields[1].name, QStringLiteral("S100P"));
}

// N14 only adds a quantity and NotTypeDoc removes the one default grouping, so nothing is left to
// group by. The builder then sets noGrouping and leaves the SQL empty, so a caller has to check
// the flag before opening the statement.
TEST_P(MiniReportTest, NothingToGroupByAsksForAGrouping)
{
    const TMiniReportStatement st = BuildMiniReport(inputs(), 0, choice({"NotTypeDoc", "N14"}));
    EXPECT_TRUE(st.noGrouping);
    EXPECT_TRUE(st.sql.isEmpty());
}

// A1 gives 2 + 3 + 10 = 15 under its stored country, and A2, which has no country row, gives 1 + 4
// = 5 under the default. The row count afterwards must still be 1: reading the default does not
// store it.
TEST_P(MiniReportTest, CountriesReadTheDefaultAndWriteNothing)
{
    const TMiniReportStatement st = BuildMiniReport(inputs(), 0, choice({"NotTypeDoc", "NIZGOTOV", "N14"}));
    EXPECT_EQ(rows(st), QStringLiteral("Италия 15 | Россия 5"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ALL_ARTC")).toInt(), 1);
    EXPECT_FALSE(st.sql.contains(QStringLiteral("Россия"))) << "the default country is a bound value";
}

// Limits apply to the sum of a group, not to single lines: AAA has lines of 200, 50 and 100 and
// passes 200..500 with 350, while CCC drops out with 800. Checking N58 is enough to bring the sum
// column into the report.
TEST_P(MiniReportTest, RangesAreBoundValuesInHaving)
{
    TMiniReportChoice c = choice({"NotTypeDoc", "N45", "N58"});
    // The ranges array holds pairs of lower and upper limits: 0 and 1 for the sum, 2 and 3 for the
    // quantity, 4 and 5 for the currency sum.
    c.ranges[0] = 200;
    c.ranges[1] = 500;
    TMiniReportStatement st = BuildMiniReport(inputs(), 0, c);
    EXPECT_EQ(rows(st), QStringLiteral("AAA 350 | BBB 330"));
    EXPECT_EQ(st.caption, QStringLiteral("Мини-отчет по организации,200<=сумме<=500"));
    EXPECT_FALSE(st.sql.contains(QStringLiteral("500")));

    // Quantity and currency ranges together; the currency sum comes by currency.
    c = choice({"NotTypeDoc", "N45", "N59", "N60"});
    c.ranges[2] = 4;
    c.ranges[3] = 10;
    c.ranges[4] = -1;
    c.ranges[5] = 1;
    st = BuildMiniReport(inputs(), 0, c);
    // Both limits are inclusive: CCC stays with exactly 10, and BBB drops out with 3. The double
    // blank is an empty currency cell before the currency sum of 0.
    EXPECT_EQ(rows(st), QStringLiteral("AAA 7  0 | CCC 10  0"));
    bool currencyShown = false;
    for (const TMiniReportField &f : st.fields)
        currencyShown = currencyShown || f.name == QLatin1String("COLUMN13");
    EXPECT_TRUE(currencyShown);
}

// Weeks and weekdays are grouped without the year, so 2021-01-04 and 2024-12-30, both Mondays in
// week 1, fall together: 3 + 10 + 4 = 17. Months and quarters carry the year, which keeps December
// 2020 apart from December 2024.
TEST_P(MiniReportTest, WeeksAndWeekdaysAreIsoOnBothEngines)
{
    // Python's isocalendar: 2020-12-31 week 53 day 4, 2021-01-03 53/7,
    // 2021-01-04 1/1, 2024-12-30 1/1.
    EXPECT_EQ(rows(BuildMiniReport(inputs(), 0, choice({"NotTypeDoc", "Nnedel", "N14"}))), QStringLiteral("1 17 | 53 3"));
    EXPECT_EQ(rows(BuildMiniReport(inputs(), 0, choice({"NotTypeDoc", "Ndaynedel", "N14"}))),
              QStringLiteral("1 17 | 4 2 | 7 1"));
    EXPECT_EQ(rows(BuildMiniReport(inputs(), 0, choice({"NotTypeDoc", "Nmesac", "N14"}))),
              QStringLiteral("1 2021 4 | 12 2020 2 | 12 2024 14"));
    EXPECT_EQ(rows(BuildMiniReport(inputs(), 0, choice({"NotTypeDoc", "Nkvartal", "N14"}))),
              QStringLiteral("1 2021 4 | 4 2020 2 | 4 2024 14"));
    // The five lines fall on four different days, and four rows have three separators between
    // them.
    EXPECT_EQ(rows(BuildMiniReport(inputs(), 0, choice({"NotTypeDoc", "Nday", "N14"}))).count(QLatin1Char('|')), 3);

    // The descending standard order sorts by the period.
    const QString ordered = rows(BuildMiniReport(inputs(), 0, choice({"NotTypeDoc", "Nnedel", "N14", "nSORTStandPor", "NSORTDesc"})), false);
    EXPECT_EQ(ordered, QStringLiteral("53 3 | 1 17"));
}

// In this mode the period picks payments by their own date. No movement line of the fixture is
// dated in February 2021, so the rows can come only from the payment inserted here. Additive
// values are scaled by the paid share, paid quantity over line quantity.
TEST_P(MiniReportTest, PaymentDatesTakeThePaidPart)
{
    db().exec(QStringLiteral("INSERT INTO SCL_PLAT (UNICUM_PLT, DATE_P_POR) VALUES (77, :d)"),
              {{"d", QDateTime(QDate(2021, 2, 1), QTime(10, 0))}});
    // Half of line 1 paid; a line of no quantity paid (its share is 0); a
    // payment line of no quantity counts for nothing.
    db().exec(QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                             " ORG_PREDM, KOLC_PREDM, SUM_PREDM, BALL1, STND_UCHET) VALUES (6, 1, 'A2', :w, 'Р', :dt, 'BBB', 0, 0, 5, :t)"),
              {{"w", w1}, {"dt", QDateTime(QDate(2021, 1, 5), QTime(9, 0))}, {"t", true}});
    // For document 1 one of two pieces is paid, a share of 0.5: weight 1 × 2 = 2 and ball 1 × 0.5
    // = 0.5. Document 6 has a line quantity of 0, so its share is taken as 0 instead of dividing;
    // its ball of 5 gives 0, while the paid sum of 7 still counts.
    const struct {
        int doc;
        const char *article;
        double qty, sum;
    } paid[] = {{1, "A1", 1, 100}, {6, "A2", 1, 7}, {3, "A1", 0, 0}};
    for (const auto &p : paid)
        db().exec(QStringLiteral("INSERT INTO SCL_PMOV (UNICUM_PLT, UNICUM_NUM, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                                 " KOLC_PREDM, SUM_PREDM, ORG_PREDM) VALUES (77, :d, :a, :w, 'Р', :dt, :q, :s, 'x')"),
                  {{"d", p.doc}, {"a", p.article}, {"w", w1}, {"dt", QDateTime(QDate(2021, 2, 1), QTime(10, 0))},
                   {"q", p.qty}, {"s", p.sum}});
    values.DateFrom = QDate(2021, 2, 1);
    values.DateTo = QDate(2021, 2, 28);
    TMiniReportChoice c = choice({"NotTypeDoc", "N47", "N14", "NfactSum", "Nves_edinic", "Nball", "Ndatoplat"});
    c.showBalls = [](int n) { return n == 1; };
    const TMiniReportStatement st = BuildMiniReport(inputs(), 1, c);
    // Article, name, paid quantity, weight of the paid quantity, ball 1 × share, paid sum.
    EXPECT_EQ(rows(st), QStringLiteral("Товар A1 A1 1 2 0.5 100 | Товар A2 A2 1 1 0 7")) << st.sql.toStdString();
    EXPECT_TRUE(st.caption.endsWith(QStringLiteral(",ДАТАМ ОПЛАТЫ")));
}

// Totals are worked out from the opened rows, not by another query, and then added as two rows: a
// separator with a blank in the kind column and the totals row marked "S".
TEST_P(MiniReportTest, TotalsRowsStayInTheModel)
{
    TMiniReportChoice c = choice({"N45", "N14", "NfactSum", "NItogSum"});
    for (const int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        const TMiniReportStatement st = BuildMiniReport(inputs(), tab, c);
        auto ds = open(st);
        // The data set gets this post strategy before rows are appended. The appended rows are
        // then posted in memory, which the final count of SCL_MOVE confirms: it is still 5.
        ds->setPostStrategy(std::make_shared<mrl::data::PostHooks>());
        const int before = ds->rowCount();
        const TMiniReportTotals t = CalcMiniReportTotals(*ds, tab, c, true);
        // Tab 0 nets outgoing invoices and bills against the incoming; tab 1 adds.
        EXPECT_DOUBLE_EQ(t.sums.value(QStringLiteral("COLUMN10")), tab == 0 ? 10 - 3 - 3 - 4 : 6);
        EXPECT_DOUBLE_EQ(t.sums.value(QStringLiteral("COLUMN11")), tab == 0 ? 800 - 250 - 330 - 100 : 580);
        AppendMiniReportTotals(*ds, t);
        ASSERT_EQ(ds->rowCount(), before + 2);
        EXPECT_EQ(ds->rowView(before).value(QStringLiteral("TYPDOCM_PR")).toString(), QStringLiteral(" "));
        EXPECT_EQ(ds->rowView(before + 1).value(QStringLiteral("TYPDOCM_PR")).toString(), QStringLiteral("S"));
        EXPECT_DOUBLE_EQ(ds->rowView(before + 1).value(QStringLiteral("COLUMN10")).toDouble(), tab == 0 ? 0 : 6);
        EXPECT_TRUE(IsMiniReportTotalsRow(QStringLiteral("S")));
        EXPECT_FALSE(IsMiniReportTotalsRow(QStringLiteral("Р")));
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_MOVE")).toInt(), 5);
}

// The bill is marked as paid first, so its 100 has to stay out of all four sums: paid outgoing is
// 200 + 330 = 530. Averages divide by the number of report rows of a kind, not by movement lines
// or documents.
TEST_P(MiniReportTest, StatusSumsAndAveragesByKind)
{
    // By payment sign: a paid bill counts nowhere, an unpaid one as unpaid outgoing.
    db().exec(QStringLiteral("UPDATE SCL_MOVE SET OPLATA_SCH = :p WHERE TYPDOCM_PR = 'С'"), {{"p", true}});
    TMiniReportChoice c = choice({"N45", "N37", "NfactSum", "Ngod", "N14", "NuchetSum"});
    auto ds = open(BuildMiniReport(inputs(), 0, c));
    TMiniReportTotals t = CalcMiniReportTotals(*ds, 0, c, true);
    EXPECT_DOUBLE_EQ(t.paidOut, 530);
    EXPECT_DOUBLE_EQ(t.unpaidOut, 50);
    EXPECT_DOUBLE_EQ(t.paidIn, 800);
    EXPECT_DOUBLE_EQ(t.unpaidIn, 0);
    ASSERT_TRUE(t.averages);
    // Incoming: one row; outgoing: AAA 2020, AAA 2021 unpaid, BBB 2021 → 3 rows.
    EXPECT_EQ(t.count[0], 1);
    EXPECT_EQ(t.count[1], 3);
    const QStringList labels = MiniReportAverageTexts(t, c);
    // Incoming is 800 over one row. Outgoing quantity is 2 + 1 + 3 = 6 over three rows, which
    // gives the 2 expected in entry 4. The expected texts go through the same format functions, so
    // they follow the decimals set in SetUp.
    EXPECT_EQ(labels[0], FormatSum(0, 255, 800));
    EXPECT_EQ(labels[4], FormatQty(0, 255, 2));
    // A period by days gives no averages; a kind without rows leaves them empty.
    c.set("Ngod", false);
    c.set("Nday");
    ds = open(BuildMiniReport(inputs(), 2, c));
    t = CalcMiniReportTotals(*ds, 2, c, true);
    EXPECT_FALSE(t.averages);
    // The list keeps its six entries when there are no averages, each of them empty, so callers
    // can index it without looking at the flag.
    EXPECT_EQ(MiniReportAverageTexts(t, c), QStringList(6));
}

// When the kind is in the rows, it decides which money is hidden; without it the tab does. The "S"
// row on tab 0 is hidden as well, because its net sum includes the incoming 800, while on tab 1 it
// shows.
TEST_P(MiniReportTest, IncomingSumsHiddenWithoutAccountingPrices)
{
    // Per row: kind, then "+" when the sum and the paid sum show, "-" when both are empty.
    const struct {
        const char *name;
        bool byKind;
        int tab;
        const char *texts;
    } cases[] = {
        {"rows by kind, netted totals", true, 0, "П- Р+ Р+ С+  - S-"},
        {"no kind on the incoming tab", false, 2, "-  - S-"},
        {"no kind on the outgoing tab", false, 1, "+ +  - S+"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMiniReportChoice ch = choice({"N45", "NfactSum", "NsumOpl", "N14", "NItogSum"});
        ch.set("NotTypeDoc", !c.byKind);
        auto ds = open(BuildMiniReport(inputs(), c.tab, ch));
        ds->setPostStrategy(std::make_shared<mrl::data::PostHooks>());
        // Totals are appended before the hiding step, so that step covers the two added rows too.
        // The last argument, false here, stands for a user without accounting prices.
        AppendMiniReportTotals(*ds, CalcMiniReportTotals(*ds, c.tab, ch, false));
        HideMiniReportIncomingSums(*ds, c.tab);
        QStringList texts;
        for (ds->first(); !ds->eof(); ds->next()) {
            // The display text is compared because hiding concerns what the user sees. The
            // separator row has no sums, so it reads as "-" in all three cases, and its kind of
            // one blank makes the double blank in the expected text.
            const QString sum = ds->fieldByName(QStringLiteral("COLUMN11")).displayText();
            const QString paid = ds->fieldByName(QStringLiteral("SUMOFSUM_OPL")).displayText();
            const QString kind = ds->fieldByName(QStringLiteral("TYPDOCM_PR")).asString();
            // A "?" marks a row where only one of the two sums is hidden. It appears in no
            // expected text, so such a row fails the comparison.
            texts << kind + (sum.isEmpty() && paid.isEmpty() ? u'-' : !sum.isEmpty() && !paid.isEmpty() ? u'+' : u'?');
            // Quantities are no money: they always show.
            if (!ds->fieldByName(QStringLiteral("COLUMN10")).isNull()) {
                EXPECT_FALSE(ds->fieldByName(QStringLiteral("COLUMN10")).displayText().isEmpty());
            }
        }
        EXPECT_EQ(texts.join(u' '), QString::fromUtf8(c.texts));
    }
}

// The digit is the first of the last three digits of N_2: 1234 gives 2 and 105 gives 1, while
// shorter numbers give their first digit, 42 giving 4. A NULL value or an unknown warehouse
// returns false.
TEST_P(MiniReportTest, WarehouseDigitComesFromN2)
{
    const struct {
        QVariant n2;
        bool found;
        int digit;
    } cases[] = {{1234, true, 2}, {105, true, 1}, {7, true, 7}, {42, true, 4}, {QVariant(), false, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n2.toString().toStdString());
        db().exec(QStringLiteral("UPDATE SCLAD_R SET N_2 = :n WHERE ID_SCLAD = :w"), {{"n", c.n2}, {"w", w1}});
        int digit = -1;
        EXPECT_EQ(GetWarehouseN2Digit(db(), w1, digit), c.found);
        if (c.found) {
            EXPECT_EQ(digit, c.digit);
        }
    }
    int digit = -1;
    EXPECT_FALSE(GetWarehouseN2Digit(db(), 99999, digit));

    // One warehouse with digit 0: the outgoing mark-up without the tax.
    db().exec(QStringLiteral("UPDATE SCL_MOVE SET NALOGMONEY = 10 WHERE UNICUM_NUM = 1"));
    TMiniReportChoice c = choice({"NotTypeDoc", "N45", "N15"});
    c.warehouseDigit = 0;
    TJournalFilterInputs one = inputs();
    one.warehouseIds = {QString::number(w1)};
    EXPECT_EQ(rows(BuildMiniReport(one, 0, c)), QStringLiteral("AAA 60 50 | BBB 90 90 | CCC 0 0"));
    // Two warehouses: no mark-up without tax.
    EXPECT_EQ(rows(BuildMiniReport(inputs(), 0, c)), QStringLiteral("AAA 80 0 | BBB 90 0 | CCC 0 0"));
}

// Saving under an existing name replaces its items, so after two saves only N47 is left. A name
// made of blanks is refused and stores nothing, while a report without items is stored and listed.
TEST_P(MiniReportTest, SavedNameIsOneRowAlsoWhenRaced)
{
    EXPECT_FALSE(StoreMiniReport(db(), {QStringLiteral("N45")}, QStringLiteral("   ")));
    EXPECT_TRUE(GetMiniReportNames(db()).isEmpty());
    ASSERT_TRUE(StoreMiniReport(db(), {QStringLiteral("N45"), QStringLiteral("N14")}, QStringLiteral("Продажи")));
    ASSERT_TRUE(StoreMiniReport(db(), {QStringLiteral("N47")}, QStringLiteral("Продажи")));
    StoreMiniReport(db(), {}, QStringLiteral("Пустой"));
    EXPECT_EQ(GetMiniReportNames(db()), (QStringList{QStringLiteral("Продажи"), QStringLiteral("Пустой")}));
    // Items are kept as one text with a line end after each, the last included;
    // SplitMiniReportItems must not make an empty item out of that final line end. A missing name
    // reads the same as a report without items, so the text alone cannot tell them apart.
    EXPECT_EQ(GetMiniReportItems(db(), QStringLiteral("Продажи")), QStringLiteral("N47\r\n"));
    EXPECT_EQ(GetMiniReportItems(db(), QStringLiteral("Пустой")), QString());
    EXPECT_EQ(GetMiniReportItems(db(), QStringLiteral("Нет такого")), QString());
    EXPECT_EQ(SplitMiniReportItems(QStringLiteral("N45\r\nN14\r\n")), (QStringList{"N45", "N14"}));
    // Per-login rows of another type with the same name are untouched.
    db().exec(QStringLiteral("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST) VALUES (1, 'Продажи', 'x'), (1, 'Продажи', 'y')"));

    // Two connections save one name at once: one row, the items of one of them.
    std::atomic<bool> done{false};
    // The first connection holds an open write transaction with its row unsaved to others while
    // the racer stores the same name. The commit has to come before join(), since the racer may be
    // waiting for that transaction. The racer's save ends last, so N57 replaces N56.
    mrl::db::Database other = otherConnection();
    other.begin(mrl::db::TxMode::Write);
    StoreMiniReport(other, {QStringLiteral("N56")}, QStringLiteral("Гонка"));
    std::thread racer = startConcurrentWork(
        [](mrl::db::Database &d) { StoreMiniReport(d, {QStringLiteral("N57")}, QStringLiteral("Гонка")); }, done);
    other.commit();
    racer.join();
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT CF_UST FROM SCL_CONFIG WHERE CF_TYPE = 0 AND CF_DESCR = :n"), {{"n", "Гонка"}}),
              QStringLiteral("N57\r\n"));
    // A rename onto a taken name is refused by the index.
    EXPECT_THROW(db().exec(QStringLiteral("UPDATE SCL_CONFIG SET CF_DESCR = 'Продажи' WHERE CF_TYPE = 0 AND CF_DESCR = 'Гонка'")),
                 mrl::db::SqlError);
}

// A unique-key error is read as a taken name unless the details point at the primary key, by
// constraint name or by the CF_ID column; this also covers an engine that reports no details. A
// required field without a Russian name leaves a gap, hence the two blanks in the CF_UST text.
TEST(SavedMiniReportMessages, EveryRefusalReadsInRussian)
{
    using Kind = mrl::db::SqlError::Kind;
    const struct {
        Kind kind;
        const char *column, *constraint;
        const char *text; // the message, or its start before the error's own text
    } cases[] = {
        {Kind::UniqueKey, "CF_DESCR", "SCL_CONFIG_MINI_DESCR", "Такое название мини-отчёта уже есть!"},
        {Kind::UniqueKey, "", "", "Такое название мини-отчёта уже есть!"},
        {Kind::UniqueKey, "", "PK_SCL_CONFIG", "Такая запись уже есть в списке мини-отчётов"},
        {Kind::UniqueKey, "CF_ID", "", "Такая запись уже есть в списке мини-отчётов"},
        {Kind::ForeignKey, "", "", "Свойство с этим кодом отсутствует!"},
        {Kind::RequiredValue, "CF_DESCR", "", "Поле название отчёта должно быть заполнено"},
        {Kind::RequiredValue, "CF_UST", "", "Поле  должно быть заполнено"},
        {Kind::Busy, "", "", "Ошибка записи списка мини-отчётов: "},
        {Kind::Other, "", "", "Ошибка записи списка мини-отчётов: "},
    };
    for (const auto &c : cases) {
        mrl::db::SqlError::Details d;
        d.table = QStringLiteral("SCL_CONFIG");
        d.column = QString::fromUtf8(c.column);
        d.constraint = QString::fromUtf8(c.constraint);
        const QString text = MiniReportErrorText(mrl::db::SqlError(c.kind, QStringLiteral("engine says no"), d));
        SCOPED_TRACE(text.toStdString());
        const QString expected = QString::fromUtf8(c.text);
        // An expected text ending in ": " is only a beginning: the error's own text has to follow
        // it, so the message must also be longer.
        if (expected.endsWith(QLatin1String(": ")))
            EXPECT_TRUE(text.startsWith(expected) && text.size() > expected.size());
        else
            EXPECT_EQ(text, expected);
        EXPECT_FALSE(text.contains(QLatin1String("tme_")));
    }
}

// A special mini-report replaces groupings, sums and sorting but keeps settings such as the
// totals, the full organisation name and NotTypeDoc. Each case starts with both kinds of items
// set, so it shows what is cleared as well as what is kept.
TEST(MiniReportChoices, SpecialMiniReportsPresetTheMenu)
{
    const struct {
        int number;
        // The currency view is set before the preset is applied because the preset reads it:
        // number 10 gives only NsumOplVal under Nseevalut, and NsumOpl as well under
        // Nseeroublvalut.
        const char *see;
        QStringList on, off;
        int tab;
    } cases[] = {
        {10, "Nseevalut", {"Nprodavec", "NsumOplVal"}, {"NsumOpl", "N45"}, 1},
        {10, "Nseeroublvalut", {"Nprodavec", "NsumOplVal", "NsumOpl"}, {}, 1},
        {2, "Nseeroubl", {"N45", "NfactSum"}, {"N52", "N47"}, 2},
        {3, "Nseeroubl", {"N47", "N14", "NfactSum"}, {"N45"}, 2},
        {7, "Nseeroublvalut", {"N47", "N15", "N16", "NNadbVal", "NValPrcntTorgnadb"}, {"N14"}, 1},
        {11, "Nseeroubl", {"N57", "NsumOpl"}, {}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        TMiniReportChoice ch;
        for (const char *keep : {"NItogSum", "Nfullorg", "NDevExpress", "NotTypeDoc"})
            ch.set(keep);
        for (const char *gone : {"N45", "N12", "Nmesac", "N14", "nSORTStandPor"})
            ch.set(gone);
        ch.set(c.see);
        ApplySpecialMiniReport(ch, c.number);
        EXPECT_EQ(ch.special, c.number);
        for (const QString &i : c.on)
            EXPECT_TRUE(ch.has(i)) << i.toStdString();
        for (const QString &i : c.off)
            EXPECT_FALSE(ch.has(i)) << i.toStdString();
        // The last two items are not set beforehand: the preset itself turns on descending order
        // by quantity or sum, and clears the standard order.
        for (const char *keep : {"NItogSum", "Nfullorg", "NDevExpress", "NotTypeDoc", "NSORTDesc", "NSORTCOLICHSUM"})
            EXPECT_TRUE(ch.has(keep)) << keep;
        for (const char *gone : {"N12", "Nmesac", "nSORTStandPor"})
            EXPECT_FALSE(ch.has(gone)) << gone;
        EXPECT_FALSE(SpecialMiniReportCaption(c.number, c.tab).isEmpty());
        // A special report belongs to one tab, so its caption is empty on the other; callers can
        // tell from this whether to offer it.
        EXPECT_TRUE(SpecialMiniReportCaption(c.number, c.tab == 1 ? 2 : 1).isEmpty());
    }
    ASSERT_EQ(SpecialMiniReports().size(), 11);
    EXPECT_EQ(SpecialMiniReportCaption(1, 1), QStringLiteral("Основные покупатели "));
    EXPECT_EQ(SpecialMiniReportCaption(4, 1), QStringLiteral("Товары по объему продаж (ходовые)"));
    EXPECT_EQ(SpecialMiniReportCaption(8, 1), QStringLiteral("Группы наиболее выгодно реализованных  товаров "));
}

// Runs the parameterised tests of the fixture on the database engines. The two suites written with
// plain TEST need no database and run once.
MAREL_DB_ENGINES(MiniReportTest);

} // namespace
