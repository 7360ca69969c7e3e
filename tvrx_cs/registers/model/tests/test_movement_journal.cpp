// The journal's model on the fixture of its filter: the lines statement
// with every field on both engines and the fields it leaves out, the
// figures of a line, the totals and quantities, the goods card's balances
// and status line, the settings section, the cell colours and the change
// notices each tab takes.

#include "tvrx_cs/registers/model/JournalSettings.h"
#include "tvrx_cs/registers/model/MovementJournal.h"
#include "tvrx_cs/registers/model/tests/JournalFixture.h"

#include "server/payments/tests/PaymentsDb.h"

#include "client/SaveConfig.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/data/MemoryProvider.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Db.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

#include <QFile>

#include <cmath>
#include <functional>
#include <vector>

using namespace tvrx;

namespace {

// Runs the journal's model on the lines that JournalDbTest prepares, with the filter held in the
// fixture's menu and values. A test changes menu or values first and calls inputs() again for each
// query. The statement tests open what BuildJournalLinesSQL returns. The totals and card tests set
// the model's own sums against figures worked out from the same lines.
class MovementJournalTest : public tvrx::testing::JournalDbTest {
protected:
    TJournalFilterInputs inputs() { return journalInputs(); }
    // Narrows the filter to exactly one article. The choice stays in values until the next call,
    // because resetting menu does not touch it.
    void card(const char *article)
    {
        values.Article = QString::fromUtf8(article);
        values.ArticleExact = true;
    }
};

TEST_P(MovementJournalTest, LinesStatementFetchesWhatIsShown)
{
    // Every field visible: each column exists on the engine, once a line.
    QSet<QString> all;
    // The set is taken from the model's own definitions, so a field added there is run against the
    // engines without a change here.
    for (const TJournalFieldDef &d : JournalFieldDefs())
        all.insert(QString::fromLatin1(d.name));
    // The note holds a word, a no-break space (U+00A0) and a number. NGTD is expected below to
    // hold only the part after the space.
    db().exec(QStringLiteral("UPDATE SCL_SROK SET PPRIM = :p, S50P = 'доп' WHERE PARTIA = 'L1'"),
              {{"p", QStringLiteral("примечание") + QChar(0x00A0) + QStringLiteral("10130010/011226/0001")}});
    // The two zeros are the tab and the order, the same arguments that the totals cases further
    // down vary.
    TJournalStatement st = BuildJournalLinesSQL(inputs(), 0, 0, TAccountedQuick::All, all);
    mrl::data::SqlDataSet lines(db(), st.sql);
    for (auto it = st.params.cbegin(); it != st.params.cend(); ++it)
        lines.setParam(it.key(), it.value());
    lines.open();
    EXPECT_EQ(lines.recordCount(), 8) << st.sql.toStdString();
    // Stops the test when the line is missing, since the reads below take whatever row the set
    // stands on.
    ASSERT_TRUE(lines.locate(QStringLiteral("RECNO"), line(2)));
    EXPECT_EQ(lines.fieldByName(QStringLiteral("NGTD")).value().toString(), QStringLiteral("10130010/011226/0001"));
    EXPECT_EQ(lines.fieldByName(QStringLiteral("S50P")).value().toString(), QStringLiteral("доп"));
    EXPECT_EQ(lines.fieldByName(QStringLiteral("ORGANIZNKL")).value().toString(), QStringLiteral("ООО Ромашка"));

    // The standard columns: no lots, no hidden marks, the same lines.
    st = BuildJournalLinesSQL(inputs(), 0, 0, TAccountedQuick::All, JournalStandardVisible(0));
    // No standard column comes from the lots, so their table must stay out of the text altogether.
    EXPECT_FALSE(st.sql.contains(QStringLiteral("SCL_SROK")));
    EXPECT_FALSE(st.fetched.contains(QStringLiteral("OS_OTM")));
    EXPECT_TRUE(st.fetched.contains(QStringLiteral("SUM_UCHET"))); // "Надбавка" is computed from it
    // Fetched because the shown quantity is worked out from it, as LineFigures does with
    // KOLC_PREDM 3 giving a KOLCH of "+3".
    EXPECT_TRUE(st.fetched.contains(QStringLiteral("KOLC_PREDM")));
    QSet<QString> marks = JournalStandardVisible(0);
    marks << QStringLiteral("OS_OTM");
    // Making the column visible is enough to bring it in, so its absence above comes from the
    // visible set and not from the engine.
    EXPECT_TRUE(BuildJournalLinesSQL(inputs(), 0, 0, TAccountedQuick::All, marks).sql.contains(QStringLiteral("scl_move.OS_OTM")));
}

// Needs no database: a MemoryProvider feeds three rows to a DataSet, and CalcJournalLine fills the
// calculated fields through the onCalcFields hook as the set moves.
TEST(JournalLines, LineFigures)
{
    using mrl::data::FieldType;
    // Whole quantities, whatever an earlier test of the run set.
    const TDecimalsSettings kept = DecimalsSettings();
    // The second number is the decimals of quantities. With 0 a quantity of 3 reads "+3", while
    // the 1 set in TotalsAndQuantitiesMatchTheLines makes 13 read "13.0".
    SetDecimalsSettings({2, 0, 2, false});
    // The settings are shared by the whole run, so the guard puts them back on every way out of
    // the test.
    const auto restore = qScopeGuard([&kept] { SetDecimalsSettings(kept); });
    QList<mrl::data::ColumnInfo> columns;
    for (const char *n : {"TYPDOCM_PR", "KOLC_PREDM", "EDN_V_UPAK", "SUM_PREDM", "SUM_UCHET", "BALL5", "ID_SCLAD"})
        columns.append({QLatin1String(n), n[0] == 'T' ? FieldType::String : n[0] == 'I' ? FieldType::Integer : FieldType::Float});
    // A negative pack multiplies and a positive one divides: 3 with -4 gives 12 packs, 6 with 4
    // gives 1.5. A pack of 0 gives null. The ball divides the quantity, 6 by 2 making 3, and a
    // ball of 0 gives 0. Only the incoming kind gets a plus sign.
    const struct {
        const char *kind;
        double qty, pack, ball;
        const char *kolch;
        QVariant packs;
        double perBall;
    } rows[] = {{"П", 3, -4, 0, "+3", 12.0, 0}, {"Р", 6, 4, 2, "6", 1.5, 3}, {"С", 2, 0, 0, "2", QVariant(), 0}};
    auto table = std::make_shared<mrl::data::MemoryProvider>(columns);
    // The values must follow the order of the column names above. The fixed 100 and 80 land in
    // SUM_PREDM and SUM_UCHET and lead to the NADBAVKA of 20 expected of each row.
    for (const auto &r : rows)
        table->addRow({QString::fromUtf8(r.kind), r.qty, r.pack, 100.0, 80.0, r.ball, 2});
    mrl::data::DataSet set;
    for (const auto &c : columns)
        set.addField(c.name, c.type);
    for (const char *n : {"FASOVKA", "KOLBALL5", "KOLCH_PRIH", "KOLCH_RASH", "NADBAVKA"})
        set.addCalculatedField(QLatin1String(n), FieldType::Float);
    set.addCalculatedField(QStringLiteral("KOLCH"), FieldType::String);
    set.addCalculatedField(QStringLiteral("SCLADNAME"), FieldType::String);
    set.setProvider(table);
    // The warehouse name comes through a callback, so number 2 becomes "Склад 2" without a
    // catalogue. The hook is set before open(), which puts the set on the first row that the loop
    // reads.
    set.hooks.onCalcFields = [](mrl::data::DataSet &d) { CalcJournalLine(d, [](int id) { return QStringLiteral("Склад %1").arg(id); }); };
    set.open();
    for (const auto &r : rows) {
        SCOPED_TRACE(r.kind);
        EXPECT_EQ(set.fieldByName(QStringLiteral("KOLCH")).value().toString(), QString::fromUtf8(r.kolch));
        EXPECT_EQ(set.fieldByName(QStringLiteral("FASOVKA")).value().isNull(), r.packs.isNull());
        EXPECT_DOUBLE_EQ(set.fieldByName(QStringLiteral("FASOVKA")).value().toDouble(), r.packs.toDouble());
        EXPECT_DOUBLE_EQ(set.fieldByName(QStringLiteral("KOLBALL5")).value().toDouble(), r.perBall);
        // A quantity goes to exactly one of two columns and the other stays null. Everything but
        // an incoming line counts as outgoing here, the bill included.
        const bool in = QString::fromUtf8(r.kind) == QStringLiteral("П");
        EXPECT_DOUBLE_EQ(set.fieldByName(QLatin1String(in ? "KOLCH_PRIH" : "KOLCH_RASH")).value().toDouble(), r.qty);
        EXPECT_TRUE(set.fieldByName(QLatin1String(in ? "KOLCH_RASH" : "KOLCH_PRIH")).value().isNull());
        EXPECT_DOUBLE_EQ(set.fieldByName(QStringLiteral("NADBAVKA")).value().toDouble(), 20.0);
        EXPECT_EQ(set.fieldByName(QStringLiteral("SCLADNAME")).value().toString(), QStringLiteral("Склад 2"));
        // The set is moved in step with the rows, so both must keep the same order.
        set.next();
    }
}

TEST_P(MovementJournalTest, TotalsAndQuantitiesMatchTheLines)
{
    // The sums computed here from the lines the filter takes.
    TJournalTotals expected;
    // Read without any condition. The lines are picked by the list below, so the expected sums do
    // not lean on the filter under test.
    mrl::db::Query q(db(), QStringLiteral("SELECT RECNO, TYPDOCM_PR, SUM_PREDM, SUM_OPL FROM SCL_MOVE"));
    q.exec();
    const QList<int> base = lines({1, 2, 3, 4, 5, 6, 10, 11});
    while (q.next()) {
        if (!base.contains(q.value(0).toInt()))
            continue;
        const QString kind = q.value(1).toString();
        const double sum = q.value(2).toDouble(), paid = q.value(3).toDouble();
        // Incoming lines go to one pair of sums, assemblies to neither, and all others, bills
        // among them, to the outgoing pair. The unpaid part of a line is its sum less what was
        // paid.
        if (kind == QStringLiteral("П")) {
            expected.paidIn += paid;
            expected.unpaidIn += sum - paid;
        } else if (kind != QStringLiteral("Б")) {
            expected.paidOut += paid;
            expected.unpaidOut += sum - paid;
        }
    }
    const TJournalTotals t = QueryJournalTotals(db(), inputs(), 0, TAccountedQuick::All);
    EXPECT_DOUBLE_EQ(t.paidOut, expected.paidOut);
    EXPECT_DOUBLE_EQ(t.unpaidOut, expected.unpaidOut);
    EXPECT_DOUBLE_EQ(t.paidIn, expected.paidIn);
    EXPECT_DOUBLE_EQ(t.unpaidIn, expected.unpaidIn);
    // The flag picks the wording. With false the fourth label is empty, so the 300 is not shown at
    // all.
    EXPECT_EQ(JournalTotalsLabels(t, true),
              (QStringList{"Реализовано 100", "Ожидается 1400", "Затр:Факт. 800", "Предпол. 300"}));
    EXPECT_EQ(JournalTotalsLabels(t, false), (QStringList{"Расход.накл.100", "Счета 1400", "Приход.накл.800", ""}));

    // One decimal for quantities from here on. The packs follow the same setting, as 13.0 and 6.5
    // show.
    SetDecimalsSettings({2, 1, 2, false});
    EXPECT_EQ(QueryJournalQuantities(db(), inputs(), 0, TAccountedQuick::All),
              QStringLiteral(" Приход кол-во:13.0 фасовки:6.5 Расход кол-во:14.0 фасовки:7.0 Счета кол-во:1.0 фасовки:0.5"));
    // A kind with nothing is left out.
    EXPECT_EQ(QueryJournalQuantities(db(), inputs(), 2, TAccountedQuick::All), QStringLiteral(" Приход кол-во:13.0 фасовки:6.5"));

}

TEST_P(MovementJournalTest, TotalsAddedUpFromTheLinesAreTheFiltersOwn)
{
    // The lines' statement read whole gives the totals the filter's own
    // query gives: the same lines (whatever columns are shown) and the same
    // sums, kinds, nulls and signs.
    struct Sums {
        // The fixture's number of the line, turned into its RECNO by line() when the sums are
        // written.
        int line;
        QVariant sum, paid;
    };
    // An invalid QVariant is bound as an SQL NULL, which lets a case remove a sum instead of
    // setting it to zero.
    const QVariant null;
    struct Case {
        const char *what;
        std::vector<Sums> sums;
        std::function<void()> change; // of the filter or the data, kept for the cases after it
        int tab = 0, order = 0;
        QStringList shown; // besides the standard columns
        // Whole numbers of this size add up without loss in any order. Fractions depend on the
        // order of adding, which an engine is free to choose.
        bool exact = true; // sums of whole numbers; otherwise within the engine's rounding
    };
    // The cases with a change stand last because changes pile up. The accounted filter is still on
    // when the goods row is deleted, and the period without lines leaves nothing for a case placed
    // after it.
    const Case cases[] = {
        {"the fixture's lines", {}, {}},
        {"outgoing lines only", {}, {}, 1},
        {"bills only", {}, {}, 3},
        {"all but receipts, by organisation", {}, {}, 4, 3},
        {"nulls, a kind with no paid sum at all", {{1, null, 100}, {2, 50, null}, {5, 70, null}, {3, null, null}}, {}},
        {"negative amounts", {{3, -800.25, -0.75}, {10, -600, 0}, {1, 500, 600}}, {}, 0, 0, {}, false},
        {"many decimals",
         {{1, 0.1, 0.3}, {2, 0.2, 1.0 / 3}, {3, 12345678.905, 0.07}, {4, 2.0 / 3, 1e-9}, {5, 0.3, 0.1}, {10, 1e15 + 0.5, 0.7},
          {11, 1.005, 0.005}},
         {}, 0, 0, {}, false},
        {"a document's column shown", {}, {}, 0, 0, {QStringLiteral("ORGANIZNKL"), QStringLiteral("CONTRLDATE")}},
        {"accounted lines only", {}, [this] { menu.SetChecked(QStringLiteral("N86"), true); }},
        {"a line whose goods row is gone", {}, [this] { db().exec(QStringLiteral("DELETE FROM SCL_ARTC WHERE COD_ARTIC = 'X10'")); }},
        {"no lines", {}, [this] { values.DateFrom = values.DateTo = QDate(2027, 6, 1); }},
    };
    // The sums of the fixture, put back before each case.
    QHash<int, std::pair<QVariant, QVariant>> kept;
    // All eleven lines are saved, not just the eight that the filter takes, and before the first
    // case writes. Keeping them as QVariant brings a null back as a null.
    for (int n = 1; n <= 11; ++n) {
        mrl::db::Query q(db(), QStringLiteral("SELECT SUM_PREDM, SUM_OPL FROM SCL_MOVE WHERE RECNO = :r"));
        q.bind(QStringLiteral("r"), line(n));
        q.exec();
        ASSERT_TRUE(q.next());
        kept.insert(n, {q.value(0), q.value(1)});
    }
    // The values are bound as parameters, so a null stays null and a number such as 1.0 / 3 is not
    // cut short by being written as text.
    const auto setSums = [this](int n, const QVariant &sum, const QVariant &paid) {
        db().exec(QStringLiteral("UPDATE SCL_MOVE SET SUM_PREDM = :s, SUM_OPL = :p WHERE RECNO = :r"),
                  {{"s", sum}, {"p", paid}, {"r", line(n)}});
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The reset comes first, since a case names only the lines it alters. In the other order
        // it would overwrite the values of the case.
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            setSums(it.key(), it->first, it->second);
        for (const Sums &s : c.sums)
            setSums(s.line, s.sum, s.paid);
        // Must run before inputs() is called below, because a change may alter the filter as well
        // as the rows.
        if (c.change)
            c.change();
        QSet<QString> visible = JournalStandardVisible(0);
        for (const QString &col : c.shown)
            visible.insert(col);
        const TJournalStatement st = BuildJournalLinesSQL(inputs(), c.tab, c.order, TAccountedQuick::All, visible);
        // Adding up the lines is only valid when the statement carries both sums and cannot repeat
        // a line. The last checks of this test show when it says no.
        ASSERT_TRUE(st.givesTotals);
        mrl::data::SqlDataSet lines(db(), st.sql);
        for (auto it = st.params.cbegin(); it != st.params.cend(); ++it)
            lines.setParam(it.key(), it.value());
        lines.open();
        // The lines are those of the filter alone, without the columns' tables.
        const TJournalStatement bare = BuildJournalLinesSQL(inputs(), c.tab, 255, TAccountedQuick::All, {});
        mrl::db::Query all(db(), bare.sql);
        all.bindAll(bare.params);
        all.exec();
        int filtered = 0;
        while (all.next())
            ++filtered;
        // A column's table joined too strictly would drop lines and one joined too loosely would
        // double them. The case with the deleted goods row is the one that catches a join which
        // requires that row.
        EXPECT_EQ(lines.recordCount(), filtered) << st.sql.toStdString();
        const TJournalTotals fromLines = JournalTotalsOfLines(lines);
        const TJournalTotals own = QueryJournalTotals(db(), inputs(), c.tab, TAccountedQuick::All);
        const std::pair<double, double> pairs[] = {{fromLines.paidOut, own.paidOut}, {fromLines.unpaidOut, own.unpaidOut},
                                                   {fromLines.paidIn, own.paidIn}, {fromLines.unpaidIn, own.unpaidIn}};
        // The tolerance grows with the total: near 12 million it is about 0.000012, and for totals
        // below 1 it stays at 1e-12.
        for (const auto &[mine, engine] : pairs) {
            if (c.exact)
                EXPECT_EQ(mine, engine);
            else
                EXPECT_NEAR(mine, engine, 1e-12 * std::max(1.0, std::fabs(engine)));
        }
        // What the user reads must agree as printed, even where the sums differ in their last
        // digits.
        EXPECT_EQ(JournalTotalsLabels(fromLines, true), JournalTotalsLabels(own, true));
    }

    // Lines that may repeat (the lots' join) or lack a sum give no totals.
    QSet<QString> lots = JournalStandardVisible(0);
    // S50P is a column of SCL_SROK, so showing it is what brings the lots into the statement.
    lots << QStringLiteral("S50P");
    EXPECT_FALSE(BuildJournalLinesSQL(inputs(), 0, 0, TAccountedQuick::All, lots).givesTotals);
    QSet<QString> unpaid = JournalStandardVisible(0);
    unpaid.remove(QStringLiteral("SUM_OPL"));
    EXPECT_FALSE(BuildJournalLinesSQL(inputs(), 0, 0, TAccountedQuick::All, unpaid).givesTotals);
}

// In every case closing equals opening plus incoming less outgoing: 18 + 10 - 5 = 23 for the
// first, 1 + 0 - 6 = -5 for the last. A balance may go below zero.
TEST_P(MovementJournalTest, GoodsCardBalances)
{
    const struct {
        const char *what;
        const char *article;
        bool dates;
        const char *lot; // null: no lot filter
        bool lotExact;
        // The same article opens at 25 without dates and at 18 with them, because the lines before
        // the period, 7 outgoing on balance, are moved into the opening.
        double opening, closing, incoming, outgoing;
        const char *name;
    } cases[] = {
        {"catalogue opening of two warehouses, earlier lines moved in, bills and assemblies ignored", "X100", true, nullptr,
         false, 18, 23, 10, 5, "Сыр \"Российский\""},
        {"no date filter", "X100", false, nullptr, false, 25, 22, 10, 13, "Сыр \"Российский\""},
        {"named differently in the two warehouses", "Y1", true, nullptr, false, 7, 2, 3, 8, "Сок"},
        {"lot exactly", "Y1", true, "l1", true, 2, 0, 0, 2, "Сок"},
        {"lot by a fragment", "Y1", true, "L1", false, 7, 5, 0, 2, "Сок"},
        {"lines without a lot", "Y1", true, "", false, 1, -5, 0, 6, "Сок"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TFilterMenuState m;
        // A fresh menu drops the lot item that an earlier case checked. The lot itself stays in
        // values, where it has no effect while the item is unchecked.
        menu = m;
        // The date filter hangs on whether this item is enabled, not on whether it is checked.
        menu.SetEnabled(QStringLiteral("N66"), c.dates);
        card(c.article);
        // Tests the pointer and not the text, so only a null leaves the lot filter off.
        if (c.lot) {
            menu.SetChecked(QStringLiteral("NSelPartia"), true);
            values.Lot = QString::fromUtf8(c.lot);
            values.LotExact = c.lotExact;
        }
        TCardTotals t;
        ASSERT_TRUE(GetCardTotals(db(), inputs(), 6, TAccountedQuick::All, t));
        EXPECT_DOUBLE_EQ(t.opening, c.opening);
        EXPECT_DOUBLE_EQ(t.closing, c.closing);
        EXPECT_DOUBLE_EQ(t.incoming, c.incoming);
        EXPECT_DOUBLE_EQ(t.outgoing, c.outgoing);
        EXPECT_EQ(t.name, QString::fromUtf8(c.name));
    }

    // The last case left its lot item checked, and this clears it. A fresh menu also has the date
    // filter on, as the figures below are those of the first, dated case.
    menu = TFilterMenuState();
    card("X100");
    TCardTotals t;
    ASSERT_TRUE(GetCardTotals(db(), inputs(), 6, TAccountedQuick::All, t));
    EXPECT_EQ(CardStatusText(t, false), QStringLiteral("Начало:18 кг ,Конец:23 кг,Приход:10 кг,Расход:5 кг"));
    // The flag adds the accounting price at the end, and the rest of the text stays as it was.
    EXPECT_EQ(CardStatusText(t, true), QStringLiteral("Начало:18 кг ,Конец:23 кг,Приход:10 кг,Расход:5 кг ,Уч.цена 60.00"));
    EXPECT_EQ(CardCaption(values.Article, t.name), QStringLiteral("Карточка учета: артикул \"X100\" товар \"Сыр \"Российский\"\""));

    card("K7"); // in a warehouse not chosen
    // An article that is not found gives false, which a caller can tell from a card whose balances
    // are all zero.
    EXPECT_FALSE(GetCardTotals(db(), inputs(), 6, TAccountedQuick::All, t));
    // The underscore of the article comes out as a quotation mark in this caption.
    EXPECT_EQ(CardMissingCaption(QStringLiteral("A_1")), QStringLiteral("Карточка учета: артикул A\"1"));
}

// A failed query must not pass for an answer: zero totals would look like an empty journal, and
// false from GetCardTotals would look like a missing article.
TEST_P(MovementJournalTest, DatabaseErrorsOfTotalsRaise)
{
    db().exec(QStringLiteral("DROP TABLE SCL_MOVE"));
    EXPECT_ANY_THROW(QueryJournalTotals(db(), inputs(), 0, TAccountedQuick::All));
    card("X100");
    TCardTotals t;
    EXPECT_ANY_THROW(GetCardTotals(db(), inputs(), 6, TAccountedQuick::All, t));
}

TEST_P(MovementJournalTest, PaymentsTickTheLinesTheyPayWhole)
{
    // Must come before the first pay(), which reports through the result of a stored procedure.
    srv::installProcedures();
    // Line 1: 5 units for 500, unpaid; line 2: 2 units for 200, 1 paid.
    const auto paying = [this](int n, double quantity) {
        srv::TStagingLine l = pay_testing::paidLine(n, line(n), n == 1 ? "X100" : "Y1", quantity, warehouse(1));
        // The price is 100 a unit, the same as 500 for 5 units and 200 for 2, so paying a line's
        // open quantity closes it to the last kopeck.
        l.sum = 100 * quantity;
        return l;
    };
    // Builds and opens the statement anew on each call, so it shows what the last payment left in
    // the database.
    const auto marks = [this] {
        TJournalStatement st = BuildJournalLinesSQL(inputs(), 0, 0, TAccountedQuick::All, JournalStandardVisible(0));
        mrl::data::SqlDataSet lines(db(), st.sql);
        for (auto it = st.params.cbegin(); it != st.params.cend(); ++it)
            lines.setParam(it.key(), it.value());
        lines.open();
        QStringList shown;
        for (int n : {1, 2, 3}) {
            EXPECT_TRUE(lines.locate(QStringLiteral("RECNO"), line(n))) << n;
            shown << (lines.fieldByName(QStringLiteral("OPLATA_SCH")).asBoolean() ? "true" : "false");
        }
        return shown.join(u' ');
    };
    EXPECT_EQ(marks(), "false false true");
    const mrl::db::ProcResult whole = pay_testing::pay(db(), {paying(1, 5), paying(2, 0.5)});
    // Stops on failure, because the correction needs the numbers that this result gives back.
    ASSERT_EQ(whole.returnValue, 0) << whole.output("message").toString().toStdString();
    EXPECT_EQ(marks(), "true false true");
    // Corrected to pay 2 of line 1 and the rest of line 2.
    const mrl::db::ProcResult part = pay_testing::pay(
        db(), {paying(1, 2), paying(2, 1)},
        {{"corr_unicum", whole.output("unicum_plt")}, {"n_plat_por", whole.output("n_plat_por")}, {"skip_test", true}});
    // The next correction refers to this payment by the number it returns here, not by the first
    // payment's.
    ASSERT_EQ(part.returnValue, 0) << part.output("message").toString().toStdString();
    EXPECT_EQ(marks(), "false true true");
    // Corrected to pay nothing: both unpaid again.
    ASSERT_EQ(pay_testing::pay(db(), {}, {{"corr_unicum", part.output("unicum_plt")}, {"sum_por", 10.0}, {"skip_test", true},
                                          {"sclad", warehouse(1)}})
                  .returnValue,
              0);
    EXPECT_EQ(marks(), "false false true");
}

// Bodies written with TEST_P run only once the suite is instantiated, which this does for the
// engines.
MAREL_DB_ENGINES(MovementJournalTest);

TEST(JournalSettings, EveryKeyRoundTripsAndBadValuesReadAsDefaults)
{
    // Settings live in the workstation's ini file. Without it the first load can only return
    // defaults, whatever an earlier run saved.
    QFile::remove(TDestIni(DestWorkstation, WorkstationIniFileName).fileName());
    const TJournalSettings empty = LoadJournalSettings();
    EXPECT_TRUE(empty.item(QStringLiteral("N49")));
    EXPECT_TRUE(empty.item(QStringLiteral("N30")));
    EXPECT_TRUE(empty.item(QStringLiteral("nshowdoc")));
    EXPECT_FALSE(empty.item(QStringLiteral("NUCH")));
    EXPECT_EQ(empty.page, 0);
    EXPECT_EQ(empty.order, 0);

    // Every Boolean key flipped, the ranges and the tab come back.
    TJournalSettings s = DefaultJournalSettings();
    // Each key is saved as the opposite of its default, so one that is not written or not read
    // comes back as the default and fails.
    for (const auto &[key, on] : JournalSettingKeys())
        s.setItem(key, !on);
    // Six different values, 10 to 60, so that two ranges stored in each other's place would show.
    for (int i = 0; i < 6; ++i)
        s.ranges[i] = 10.0 * (i + 1);
    s.page = 6;
    s.order = 3;
    SaveJournalSettings(s);
    const TJournalSettings back = LoadJournalSettings();
    for (const auto &[key, on] : JournalSettingKeys())
        EXPECT_EQ(back.item(key), !on) << key.toStdString();
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(back.ranges[i], 10.0 * (i + 1)) << i;
    EXPECT_EQ(back.page, 6);
    EXPECT_EQ(back.order, 3);

    // Writes past SaveJournalSettings to put in numbers that the form would not produce.
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, JournalSettingsSection);
    // Tabs run from 0 to 8, so 12 is out of range and reads as 0. The order of 5 does the same,
    // while the 3 saved above was accepted.
    cfg.WriteInteger(QStringLiteral("Page"), 12);
    cfg.WriteInteger(QStringLiteral("ComboBox1"), 5);
    EXPECT_EQ(LoadJournalSettings().page, 0);
    EXPECT_EQ(LoadJournalSettings().order, 0);
    QFile::remove(TDestIni(DestWorkstation, WorkstationIniFileName).fileName());
}

TEST(JournalDrawing, CellColoursByKindMarkAndView)
{
    using C = TJournalCellState;
    auto cell = [](const char *kind, bool marked, bool focused, bool pokaz, bool lines, bool mini = false, bool zero = false) {
        C c;
        c.kind = QString::fromUtf8(kind);
        c.marked = marked;
        c.focused = focused;
        c.pokazotmet = pokaz;
        c.linesView = lines;
        c.miniReport = mini;
        c.zeroFloat = zero;
        return c;
    };
    // The kind sets the text colour. A mark turns the background aqua only with pokazotmet on and
    // outside the mini-report. Focus swaps the two colours, so black on aqua becomes aqua on
    // black. A zero is blanked on the goods card alone.
    const struct {
        const char *what;
        C cell;
        quint32 text, background;
        bool blank;
    } cases[] = {
        {"incoming line", cell("П", false, false, true, true), JournalMaroon, JournalWhite, false},
        {"outgoing line", cell("Р", false, false, true, true), JournalBlack, JournalWhite, false},
        {"bill line", cell("С", false, false, true, true), JournalNavy, JournalWhite, false},
        {"assembly line", cell("Б", false, false, true, true), JournalNavy, JournalWhite, false},
        {"marked line", cell("П", true, false, true, true), JournalMaroon, JournalAqua, false},
        {"marked line without pokazotmet", cell("П", true, false, false, true), JournalMaroon, JournalWhite, false},
        {"focused cell", cell("П", false, true, true, true), JournalWhite, JournalMaroon, false},
        {"focused marked cell", cell("Р", true, true, true, true), JournalAqua, JournalBlack, false},
        {"focused marked cell without pokazotmet", cell("С", true, true, false, true), JournalWhite, JournalNavy, false},
        {"marked on the mini-report keeps its background", cell("П", true, false, true, false, true), JournalMaroon,
         JournalWhite, false},
        {"zero on the lines view shows", cell("Р", false, false, true, true, false, true), JournalBlack, JournalWhite, false},
        {"zero on the goods card is blank", cell("Р", false, false, true, false, false, true), JournalBlack, JournalWhite, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TJournalCellLook look = JournalCellLook(c.cell);
        EXPECT_EQ(look.text, c.text);
        EXPECT_EQ(look.background, c.background);
        EXPECT_EQ(look.blank, c.blank);
    }
    // A negative closing balance has backgrounds of its own: red, and purple under focus, in place
    // of the swap of colours used for other cells.
    C negative;
    negative.negativeClosing = true;
    EXPECT_EQ(JournalCellLook(negative).background, JournalRed);
    negative.focused = true;
    EXPECT_EQ(JournalCellLook(negative).background, JournalPurple);
}

TEST(JournalTabs, ChangeNoticesByKind)
{
    const quint32 in = 1u << 20, out = 1u << 21, bill = 1u << 22, assembly = 1u << 23;
    const struct {
        quint32 flags;
        // Read by position: "101001111" for incoming means that tabs 1, 3 and 4 ignore such a
        // change. Assemblies are ignored by tab 2 only.
        const char *tabs; // '1' for each of tabs 0 to 8 that takes it
    } cases[] = {{out, "110011111"}, {in, "101001111"}, {bill, "100110011"}, {assembly, "110111111"}};
    for (const auto &c : cases)
        for (int tab = 0; tab < JournalTabCount; ++tab)
            EXPECT_EQ(JournalTabTakesChange(tab, c.flags), c.tabs[tab] == '1') << c.flags << " tab " << tab;
    EXPECT_EQ(JournalViewCaption(2, 1, true), QStringLiteral("Журнал движения товаров: \"Приход\", учитываемые"));
    EXPECT_EQ(JournalViewCaption(0, 2, false), QStringLiteral("Журнал движения товаров"));
    // One tab can depend on two different rights, and the flag decides which is asked for.
    EXPECT_EQ(JournalTabRight(3, true), QStringLiteral("N25"));
    EXPECT_EQ(JournalTabRight(3, false), QStringLiteral("N113"));
}

} // namespace
