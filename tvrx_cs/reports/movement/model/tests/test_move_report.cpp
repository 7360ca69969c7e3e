// The goods movement report over the journal's fixture lines and over the
// demo company: balances reconcile with the lines, options choose rows and
// columns, and a cancelled or failed run leaves nothing behind.

#include "tvrx_cs/reports/movement/model/MoveReport.h"
#include "tvrx_cs/reports/movement/model/MoveReportOptions.h"
#include "tvrx_cs/registers/model/tests/JournalFixture.h"

#include "client/SaveConfig.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "platform/base/Errors.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Db.h"
#include "server/DemoCompany.h"
#include "server/goods/OpeningBalance.h"
#include "tvrx_cs/registers/model/MovementJournal.h"

#include <gtest/gtest.h>

#include <QHash>
#include <algorithm>
#include <tuple>

namespace tvrx::testing {

namespace {

// A row shorter than the asked index, an empty list included, gives an invalid QVariant, since
// QList::value falls back to a default value. Such a cell reads as an empty string or as 0, so the
// tests check that the rows are there before comparing figures with it.
QVariant cell(const QVariantList &row, const char *column)
{
    return row.value(MoveReportColumnIndex(QLatin1String(column)));
}

// Text that is not a number, like a missing cell, comes back as 0. An expectation of 0 therefore
// cannot tell an empty cell from a zero sum.
double num(const QVariantList &row, const char *column)
{
    return cell(row, column).toDouble();
}

// Article rows: neither totals nor underlines nor currency lines.
bool isArticleRow(const QVariantList &row)
{
    // A batch row passes as an article here, because its code is " /A" and not empty. So would a
    // group header moved into the code column when the name column is off. Tests that have such
    // rows pick them by position instead of by this check.
    const QString code = cell(row, "Cod_Artic").toString();
    return !code.isEmpty() && code != QStringLiteral("ИТОГО") && !code.startsWith(QLatin1Char('_'))
        && cell(row, "Cod_valut").toString().isEmpty();
}

// Gives the first row in report order that counts as an article, or an empty list when there is
// none. From an empty list num() reads 0 for each column, so callers narrow the report to one
// article first.
QVariantList firstArticle(const TMoveReportRows &rows)
{
    for (const QVariantList &r : rows)
        if (isArticleRow(r))
            return r;
    return {};
}

// The grand total is known by its group name, thirty copies of MoveReportLastChar. A currency line
// with the same group name is passed over by the test on Cod_valut. Without a match the list is
// empty, which the callers assert against.
QVariantList grandTotal(const TMoveReportRows &rows)
{
    for (const QVariantList &r : rows)
        if (cell(r, "group_name").toString() == QString(30, QChar(MoveReportLastChar)) && cell(r, "Cod_valut").toString().isEmpty())
            return r;
    return {};
}

} // namespace

// Runs the report over the journal fixture's menu, filter values and database. The fields below
// are what a test may change before run() gathers them into a TMoveReportRun. They keep their
// values between runs of one test, so a loop over cases has to reset what an earlier case set,
// while GoogleTest builds a new fixture for the next test.
class MoveReportTest : public JournalDbTest {
protected:
    // Builds a new run description at each call from the fixture's present state. The optional
    // callback adjusts the options of this one run.
    TMoveReportResult run(const std::function<void(TMoveReportOptions &)> &set = {})
    {
        TMoveReportRun r;
        r.db = db();
        r.inputs = journalInputs();
        r.options = options;
        r.markedGoods = marked;
        r.stampsGroup = stampsGroup;
        // The callback gets r.options, a copy of the fixture's options, so ticks set for one case
        // do not reach the next. The check is needed because calling an empty std::function
        // throws.
        if (set)
            set(r.options);
        // The right to see accounting prices goes to the run beside the options, not through them.
        // A test can therefore tick accounting options and still run as a user without the right.
        r.canSeeUch = canSeeUch;
        r.progress = progress;
        r.onRow = onRow;
        return RunMoveReport(r);
    }
    // An independent sum of line quantities to hold against the report, over warehouses 1 and 2
    // together. The date condition is joined into the SQL as text, so it must be a literal that
    // uses the parameters :f and :l. They stand for 1 December 00:00 and 11 December 00:00, so ">=
    // :f AND < :l" covers 1 to 10 December. COALESCE turns the NULL sum of no lines into 0.
    double lineSum(const QString &code, const char *kind, const char *dateCondition)
    {
        return db().scalar(QStringLiteral("SELECT COALESCE(SUM(KOLC_PREDM), 0) FROM SCL_MOVE WHERE NAME_PREDM = :c"
                                          " AND TYPDOCM_PR = :k AND ID_SCLAD IN (:w1, :w2) AND ")
                               + QLatin1String(dateCondition),
                           {{"c", code}, {"k", QString::fromUtf8(kind)}, {"w1", warehouse(1)}, {"w2", warehouse(2)},
                            {"f", QDateTime(QDate(2026, 12, 1), QTime(0, 0))}, {"l", QDateTime(QDate(2026, 12, 11), QTime(0, 0))}})
            .toDouble();
    }
    // Lines of article Code in warehouse 1 that replace every other line.
    struct Line {
        // The document kind in UTF-8: "П" is a receipt, "Р" an issue and "С" a bill, which moves
        // no stock in these tests.
        const char *kind;
        QDate date;
        double qty, uch, actual;
        // Left as {} these are invalid variants and are stored as NULL, which is how a test writes
        // a line without batch or term.
        QVariant lot, term;
        bool isReturn = false;
        double requested = 0; // KOLTREB_PR
    };
    // Writes the lines as positions 1, 2, 3 and so on of document 1, at nine in the morning of
    // their date. The actual sum goes into both SUM_PREDM and SUM_ROZN, so retail and actual
    // prices agree for these lines. An empty list just clears the table.
    void replaceLines(const QString &code, std::initializer_list<Line> lines)
    {
        db().exec("DELETE FROM SCL_MOVE");
        // Opening quantities go to zero for the whole catalogue, not just for the article given. A
        // test that needs an opening must therefore insert its catalogue row after this call, as
        // the batch test does with its 10 units of K8.
        db().exec("UPDATE SCL_ARTC SET NACH_KOLCH = 0");
        int no = 0;
        for (const Line &l : lines)
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM,"
                      " SUM_PREDM, SUM_UCHET, SUM_ROZN, STND_UCHET, PARTIA, SROK, VOZVRAT_PR, KOLTREB_PR)"
                      " VALUES (1, :n, :c, :w, :k, :d, :q, :a, :u, :a, :t, :lot, :term, :ret, :req)",
                      {{"n", ++no}, {"c", code}, {"w", warehouse(1)}, {"k", QString::fromUtf8(l.kind)},
                       {"d", QDateTime(l.date, QTime(9, 0))}, {"q", l.qty}, {"a", l.actual}, {"u", l.uch}, {"t", true},
                       {"lot", l.lot}, {"term", l.term.isNull() ? QVariant() : QVariant(QDateTime(l.term.toDate(), QTime(0, 0)))},
                       {"ret", l.isReturn}, {"req", l.requested}});
    }
    TMoveReportOptions options;
    QStringList marked;
    QString stampsGroup;
    bool canSeeUch = true;
    // Called with the percentage done; returning false cancels the run.
    std::function<bool(int)> progress;
    // Called with a finished row while the report is being written. An exception thrown here ends
    // the run as failed, with its text as the message.
    std::function<void(const QVariantList &)> onRow;
};

// Recomputes opening, receipts, issues and closing of the four fixture articles straight from the
// tables, then checks that the totals are the sums of the article rows they stand under.
TEST_P(MoveReportTest, BalancesReconcileWithTheLinesAndTotalsWithTheirRows)
{
    const TMoveReportResult r = run([](TMoveReportOptions &o) {
        // Choice 0 keeps articles without movement. Under choice 2 the unmoved Z'5 would be
        // missing and the count of four below would not hold.
        o.SetChoice("NDopOtbor", 0);
        o.SetFlag("Nsum", true);
    });
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    QHash<QString, double> opening;
    for (const char *code : {"X100", "Y1", "Z'5", "X10"})
        opening[QString::fromUtf8(code)] = db().scalar("SELECT COALESCE(SUM(NACH_KOLCH), 0) FROM SCL_ARTC WHERE COD_ARTIC = :c"
                                                       " AND ID_SCLAD IN (:w1, :w2)",
                                                       {{"c", QString::fromUtf8(code)}, {"w1", warehouse(1)}, {"w2", warehouse(2)}})
                                               .toDouble();
    double sumIn = 0, sumOut = 0, sumClose = 0;
    int articles = 0;
    for (const QVariantList &row : r.rows) {
        if (!isArticleRow(row))
            continue;
        ++articles;
        const QString code = cell(row, "Cod_Artic").toString();
        SCOPED_TRACE(code.toStdString());
        // The report's opening is the catalogue opening moved on by all that happened before the
        // period: receipts before 1 December are added and issues before it taken off.
        const double before = lineSum(code, "П", "DATE_PREDM < :f") - lineSum(code, "Р", "DATE_PREDM < :f");
        EXPECT_DOUBLE_EQ(num(row, "Nach_Kolch"), opening.value(code) + before);
        EXPECT_DOUBLE_EQ(num(row, "Prih_Kolch"), lineSum(code, "П", "DATE_PREDM >= :f AND DATE_PREDM < :l"));
        EXPECT_DOUBLE_EQ(num(row, "Rash_Kolch"), lineSum(code, "Р", "DATE_PREDM >= :f AND DATE_PREDM < :l"));
        EXPECT_DOUBLE_EQ(num(row, "Kon_Kolch"), num(row, "Nach_Kolch") + num(row, "Prih_Kolch") - num(row, "Rash_Kolch"));
        sumIn += num(row, "Prih_Kolch");
        // This one adds up money, the issue sums, while sumIn and sumClose add up quantities. The
        // total row is compared column by column in the same way, so the check covers both kinds
        // of figure.
        sumOut += num(row, "Rash_Sum");
        sumClose += num(row, "Kon_Kolch");
    }
    EXPECT_EQ(articles, 4);
    const QVariantList total = grandTotal(r.rows);
    ASSERT_FALSE(total.isEmpty());
    EXPECT_DOUBLE_EQ(num(total, "Prih_Kolch"), sumIn);
    EXPECT_DOUBLE_EQ(num(total, "Rash_Sum"), sumOut);
    EXPECT_DOUBLE_EQ(num(total, "Kon_Kolch"), sumClose);
    // Group totals: each equals the sum of the article rows above it since the last total.
    double group = 0;
    for (const QVariantList &row : r.rows) {
        // A group's total row has a group name that ends with MoveReportLastChar but does not
        // start with it. The grand total starts with it and so is not taken for a group. Totals
        // whose name begins with a blank are passed over too, otherwise they would reset the
        // running sum in the middle of a group.
        const QString g = cell(row, "group_name").toString();
        if (isArticleRow(row))
            group += num(row, "Kon_Kolch");
        else if (g.endsWith(QChar(MoveReportLastChar)) && !g.startsWith(QChar(MoveReportLastChar))
                 && cell(row, "Cod_Artic").toString() == QStringLiteral("ИТОГО") && !cell(row, "Name_artic").toString().startsWith(' ')) {
            EXPECT_DOUBLE_EQ(num(row, "Kon_Kolch"), group) << g.toStdString();
            // The sum starts again for the next group. If it ran on, the second group's total
            // would be compared with the first two groups together.
            group = 0;
        }
    }
}

// Of several warehouses, an article is one row whatever the case and the
// blanks of its code, supplier and unit (Latin or Cyrillic), its lines of
// either warehouse in that row; a unit that differs makes two articles.
TEST_P(MoveReportTest, OneArticleOfTwoWarehousesIsOneRowWhateverTheCase)
{
    // The openings are all different, so a wrong merge shows in the figures. The two spellings of
    // AB1 give 2 + 3 = 5 and those of Бр7 give 4 + 5 = 9, while Q9 stays as 6 and 7 because its
    // units are шт and кг.
    const struct {
        const char *code;
        int warehouse;
        const char *supplier, *unit;
        double opening;
    } catalogue[] = {
        {"ab1", 1, "Дельта", "ШТ", 2}, {" AB1", 2, "дельта ", "шт", 3},
        {"Бр7", 1, "Delta", "Кг", 4},  {"бР7", 2, "DELTA", "кг", 5},
        {"Q9", 1, "", "шт", 6},        {"q9", 2, "", "кг", 7},
    };
    for (const auto &a : catalogue)
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, EDIN_IZMER, NGROUP_TVR, DOP2_ARTIC, NACH_KOLCH, UCHET_CENA)"
                  " VALUES (:c, :w, 'Товар', :u, 'Еда', :s, :o, 1)",
                  {{"c", QString::fromUtf8(a.code)}, {"w", warehouse(a.warehouse)}, {"u", QString::fromUtf8(a.unit)},
                   {"s", QString::fromUtf8(a.supplier)}, {"o", a.opening}});
    // The movement lines use spellings of their own: "AB1" differs from "ab1" and from " AB1" in
    // the catalogue. They have to land in the merged row by the folded code and not by equal text,
    // which gives receipts of 10 and 20.
    for (const auto &[code, w, qty] : {std::tuple{"AB1", 2, 10.0}, std::tuple{"бр7", 1, 20.0}})
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM,"
                  " SUM_PREDM, SUM_UCHET, STND_UCHET) VALUES (1, 90, :c, :w, :k, :d, :q, :q, :q, :t)",
                  {{"c", QString::fromUtf8(code)}, {"w", warehouse(w)}, {"k", QStringLiteral("П")},
                   {"d", QDateTime(QDate(2026, 12, 5), QTime(9, 0))}, {"q", qty}, {"t", true}});
    const TMoveReportResult r = run([](TMoveReportOptions &o) { o.SetChoice("NDopOtbor", 0); });
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Keeping a list under each folded code shows a failed merge as two entries, where a plain map
    // would hide it by overwriting the first. The fixture's own articles are collected as well and
    // simply not looked at.
    QHash<QString, QList<std::pair<double, double>>> byCode; // opening and receipts of each row
    for (const QVariantList &row : r.rows)
        if (isArticleRow(row))
            byCode[cell(row, "Cod_Artic").toString().trimmed().toCaseFolded()] << std::pair{num(row, "Nach_Kolch"), num(row, "Prih_Kolch")};
    EXPECT_EQ(byCode.value("ab1"), (QList<std::pair<double, double>>{{5, 10}}));
    EXPECT_EQ(byCode.value(QStringLiteral("бр7")), (QList<std::pair<double, double>>{{9, 20}}));
    QList<std::pair<double, double>> q9 = byCode.value("q9");
    // Sorted because the test says nothing on which of the two Q9 rows comes first.
    std::sort(q9.begin(), q9.end());
    EXPECT_EQ(q9, (QList<std::pair<double, double>>{{6, 0}, {7, 0}}));
}

// Catalogue rows that repeat the texts of the row before (units,
// suppliers): each article keeps its own row's texts, also where the row
// between is the same article's in another warehouse spelt otherwise, and
// a NULL supplier beside an empty one.
TEST_P(MoveReportTest, EachArticleHasItsOwnCatalogueTextsWhereNeighboursRepeatThem)
{
    db().exec("DELETE FROM SCL_MOVE");
    db().exec("DELETE FROM SCL_ARTC");
    // The order of these rows matters. R1 of warehouse 2 has the texts that R2 and R3 repeat, and
    // R6 of warehouse 2 those of R7, so a text carried over from the wrong neighbour would show.
    // R4 has a blank before its unit, which the report is expected to drop, and R5 has a NULL
    // supplier between two empty ones.
    const struct {
        const char *code;
        int warehouse;
        const char *unit;
        QVariant supplier;
    } catalogue[] = {
        {"R1", 1, "шт", QStringLiteral("Альфа")}, {"R1", 2, "кг", QStringLiteral("Бета")},
        {"R2", 1, "кг", QStringLiteral("Бета")},  {"R3", 1, "кг", QStringLiteral("Бета")},
        {"R4", 1, " кг", QString("")},            {"R5", 1, "кг", QVariant()},
        {"R6", 1, "кг", QString("")},             {"R6", 2, "м", QStringLiteral("Гамма")},
        {"R7", 1, "м", QStringLiteral("Гамма")},
    };
    for (const auto &a : catalogue)
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, EDIN_IZMER, NGROUP_TVR, DOP2_ARTIC, NACH_KOLCH, UCHET_CENA)"
                  " VALUES (:c, :w, :n, :u, 'Еда', :s, 1, 1)",
                  {{"c", QString::fromUtf8(a.code)}, {"w", warehouse(a.warehouse)}, {"n", QStringLiteral("Товар ") + a.code},
                   {"u", QString::fromUtf8(a.unit)}, {"s", a.supplier}});
    // These rows come out the same in both cases. R6 appears here with the texts of warehouse 1;
    // its warehouse 2 row, м and Гамма, is expected apart only when supplier and unit split the
    // articles.
    const QStringList rest{"R2|Товар R2|кг|Бета", "R3|Товар R3|кг|Бета", "R4|Товар R4|кг|", "R5|Товар R5|кг|",
                           "R6|Товар R6|кг|", "R7|Товар R7|м|Гамма"};
    // By supplier and unit an article of two warehouses spelt otherwise is
    // two rows; by code alone one, with its first warehouse's texts.
    const struct {
        bool bySupplierAndUnit;
        QStringList got;
    } cases[] = {
        {true, QStringList{"R1|Товар R1|кг|Бета", "R1|Товар R1|шт|Альфа", "R6|Товар R6|м|Гамма"} + rest},
        {false, QStringList{"R1|Товар R1|шт|Альфа"} + rest},
    };
    for (const auto &c : cases) {
        const TMoveReportResult r = run([&c](TMoveReportOptions &o) {
            o.SetChoice("NDopOtbor", 0);
            // All four ticks are set to the same value in turn: the two that split articles by
            // supplier and unit, and the two that show those columns. Even with the columns off
            // the rows are expected to hold the texts, since the second case still compares unit
            // and supplier.
            for (const char *flag : {"CheckBoxPost", "NPostavschik", "CheckBoxedin_izmer", "NEd_izm"})
                o.SetFlag(QLatin1String(flag), c.bySupplierAndUnit);
        });
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        QStringList got;
        for (const QVariantList &row : r.rows)
            if (isArticleRow(row))
                got << QStringList{cell(row, "Cod_Artic").toString(), cell(row, "Name_artic").toString(),
                                   cell(row, "edin_izm").toString(), cell(row, "Postavschik").toString()}
                           .join(u'|');
        // Both lists are sorted before comparing, so this test does not depend on the report's
        // order. Joined into one text, a difference is printed as readable rows.
        got.sort();
        QStringList want = c.got;
        want.sort();
        EXPECT_EQ(got.join(u'\n').toStdString(), want.join(u'\n').toStdString()) << c.bySupplierAndUnit;
    }
}

// Lines of articles the catalogue lacks, of either warehouse and spelt in
// either case, make one row each (more of them than the catalogue has
// places for), listed once as missing; a line of a catalogue article in a
// warehouse whose catalogue lacks it joins that article's row.
TEST_P(MoveReportTest, LinesOfArticlesTheCatalogueLacksAreOneRowEach)
{
    db().exec("DELETE FROM SCL_MOVE");
    // K1 is in the catalogue of warehouse 1 alone, with an opening of 2. The line for it is
    // written later in warehouse 2 and in lower case.
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, UCHET_CENA) VALUES ('K1', :w, 'Товар', 2, 1)",
              {{"w", warehouse(1)}});
    const int missing = 40;
    int no = 0;
    const auto line = [&](const QString &code, int w, double qty) {
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM,"
                  " SUM_PREDM, SUM_UCHET, STND_UCHET) VALUES (1, :n, :c, :w, :k, :d, :q, :q, :q, :t)",
                  {{"n", ++no}, {"c", code}, {"w", warehouse(w)}, {"k", QStringLiteral("П")},
                   {"d", QDateTime(QDate(2026, 12, 5), QTime(9, 0))}, {"q", qty}, {"t", true}});
    };
    // Each missing article gets 1 unit in warehouse 1 under the upper-case letter and 2 units in
    // warehouse 2 under the lower-case one. One merged row must then show opening 0 and receipts
    // 3; two rows would show 1 and 2.
    for (int i = 0; i < missing; ++i) {
        line(QStringLiteral("Н%1").arg(i), 1, 1);
        line(QStringLiteral("н%1").arg(i), 2, 2);
    }
    line(QStringLiteral("k1"), 2, 5);
    // Choice 2 keeps moved articles only. The fixture's articles have lost their lines, so they
    // drop out and the count can be exact: 40 missing articles and K1 make 41.
    const TMoveReportResult r = run([](TMoveReportOptions &o) { o.SetChoice("NDopOtbor", 2); });
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    QHash<QString, QList<std::pair<double, double>>> byCode; // opening and receipts of each row
    for (const QVariantList &row : r.rows)
        if (isArticleRow(row))
            byCode[cell(row, "Cod_Artic").toString().trimmed().toCaseFolded()] << std::pair{num(row, "Nach_Kolch"), num(row, "Prih_Kolch")};
    EXPECT_EQ(byCode.size(), missing + 1);
    for (int i = 0; i < missing; ++i)
        EXPECT_EQ(byCode.value(QStringLiteral("н%1").arg(i)), (QList<std::pair<double, double>>{{0, 3}})) << i;
    EXPECT_EQ(byCode.value("k1"), (QList<std::pair<double, double>>{{2, 5}}));
    QStringList listed;
    for (const QString &code : r.missingArticles)
        listed << code.toCaseFolded();
    listed.sort();
    EXPECT_EQ(listed.size(), missing);
    // The size alone does not prove that no code is listed twice, as 39 codes with one repeated
    // also make 40. removeDuplicates returns how many entries it took out, so 0 means they were
    // all different, here after folding the case.
    EXPECT_EQ(listed.removeDuplicates(), 0);
    EXPECT_FALSE(listed.contains("k1"));
}

// Runs the report once for each case and compares the article codes in order, so both the choice
// of rows and the sorting are checked. A code may stand twice: Y1 does when its two warehouses
// give it different names and the name splits articles.
TEST_P(MoveReportTest, OptionsChooseTheRows)
{
    struct Case {
        const char *what;
        std::function<void(TMoveReportOptions &)> set;
        // Sets the menu, the filter values and the marked goods of the fixture, and may be empty.
        // It runs after the reset in the loop, so it states all that differs from an unfiltered
        // report.
        std::function<void()> filter;
        QStringList codes; // article rows, in order
    };
    const Case cases[] = {
        {"by name, every article", [](TMoveReportOptions &o) { o.SetChoice("SortOtchet", 1); o.SetChoice("NDopOtbor", 0); }, {},
         {"Y1", "X100", "X10", "Z'5"}},
        {"by code, only moved", [](TMoveReportOptions &o) { o.SetChoice("SortOtchet", 2); o.SetChoice("NDopOtbor", 2); }, {},
         {"X10", "X100", "Y1"}},
        {"a quote in the exact code", [](TMoveReportOptions &o) { o.SetChoice("NDopOtbor", 0); },
         [this] { menu.SetChecked("N43", true); values.Article = "Z'5"; values.ArticleExact = true; }, {"Z'5"}},
        {"a percent sign finds nothing", [](TMoveReportOptions &o) { o.SetChoice("NDopOtbor", 0); },
         [this] { menu.SetChecked("N43", true); values.Article = "%"; values.ArticleExact = false; }, {}},
        {"names tell one code of two warehouses apart",
         [](TMoveReportOptions &o) { o.SetChoice("SortOtchet", 2); o.SetFlag("CheckBoxname_artic", true); o.SetChoice("NDopOtbor", 0); }, {},
         {"X10", "X100", "Y1", "Y1", "Z'5"}},
        {"totals only", [](TMoveReportOptions &o) { o.SetFlag("CheckBoxItogi", true); }, {}, {}},
        {"a supplier range whose bounds hold quotes",
         [](TMoveReportOptions &o) { o.SetChoice("NDopOtbor", 0); o.SetSupplierRange("Поставщик \"Альфа\"", " Поставщик \"Альфа\" "); },
         {}, {"X100"}},
        {"whole packs", [](TMoveReportOptions &o) { o.SetFlag("CheckBoxFas_Kol", true); o.SetChoice("SortOtchet", 2); }, {},
         {"X10", "X100", "Y1"}},
        {"the catalogue's marked goods replace the goods item",
         [](TMoveReportOptions &o) { o.SetFlag("MultiArt", true); o.SetChoice("SortOtchet", 2); o.SetChoice("NDopOtbor", 0); },
         [this] { menu.SetChecked("N43", true); values.Article = "X10"; values.ArticleExact = true; marked = {"Z'5", "Y1"}; },
         {"Y1", "Z'5"}},
        {"marks count only with the option",
         [](TMoveReportOptions &o) { o.SetChoice("SortOtchet", 2); o.SetChoice("NDopOtbor", 0); },
         [this] { menu.SetChecked("N43", true); values.Article = "X10"; values.ArticleExact = true; marked = {"Z'5"}; },
         {"X10"}},
        {"the option without marks keeps the goods item",
         [](TMoveReportOptions &o) { o.SetFlag("MultiArt", true); o.SetChoice("NDopOtbor", 0); },
         [this] { menu.SetChecked("N43", true); values.Article = "X10"; values.ArticleExact = true; }, {"X10"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Unticking the goods item is enough to undo the last case's filter. The text left in
        // values.Article has no effect while N43 is off, as the cases that expect all the articles
        // after a filtered one show.
        menu.SetChecked("N43", false);
        marked.clear();
        if (c.filter)
            c.filter();
        const TMoveReportResult r = run(c.set);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        QStringList codes;
        for (const QVariantList &row : r.rows)
            if (isArticleRow(row))
                codes << cell(row, "Cod_Artic").toString();
        EXPECT_EQ(codes.join('|').toStdString(), c.codes.join('|').toStdString());
        // The grand total row is expected even where no article is found, as in the percent sign
        // case.
        EXPECT_FALSE(grandTotal(r.rows).isEmpty());
        // The caption must name the multiple selection exactly when the marks were used. The size
        // of 2 stands for that: with marks Z'5 and Y1 and the option on, two codes are expected,
        // while the case with a mark but no option expects X10 alone. A new case with marks has to
        // fit this condition or change it.
        EXPECT_EQ(r.caption.contains(QStringLiteral(",Множ.отбор")), !marked.isEmpty() && c.codes.size() == 2);
    }
}

// Packs of 2 units in the fixture: 5 units are 3 whole packs, 2 are 1.
TEST_P(MoveReportTest, WholePacksCountEveryPartOfAPack)
{
    menu.SetChecked("N43", true);
    values.Article = "X100";
    values.ArticleExact = true;
    const TMoveReportResult r = run([](TMoveReportOptions &o) { o.SetFlag("CheckBoxFas_Kol", true); });
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_FALSE(r.rows.isEmpty());
    const QVariantList row = firstArticle(r.rows);
    // Opening 20 + 5 units in warehouses 1 and 2: 10 + 3 packs; before the period a 7-unit issue (4 packs).
    EXPECT_DOUBLE_EQ(num(row, "Nach_Kolch"), 13 - 4);
    EXPECT_DOUBLE_EQ(num(row, "Prih_Kolch"), 5); // 10 units
    // 5 units in packs of 2 make 2.5, which counts as 3; the receipts of 10 units divide evenly
    // into 5.
    EXPECT_DOUBLE_EQ(num(row, "Rash_Kolch"), 3); // 5 units
}

// Packs under quantity captions would read as units.
TEST(MoveReportCaptions, TheOptionsNameWhatTheColumnsHold)
{
    // Each call starts from new default options, so the ticks of one check do not reach the next.
    // The pairs are joined in the order they are returned, which makes that order part of the
    // expectation.
    const auto captions = [](std::initializer_list<const char *> flags) {
        TMoveReportOptions o;
        for (const char *f : flags)
            o.SetFlag(f, true);
        QStringList out;
        for (const auto &[column, caption] : MoveReportOptionCaptions(o))
            out << column + '=' + caption;
        return out.join(' ');
    };
    EXPECT_EQ(captions({}), "");
    EXPECT_EQ(captions({"CheckBoxFas_Kol"}), "Nach_Kolch=Нач.Фасов Prih_Kolch=Прих.фасов Rash_Kolch=Расх.фасов Kon_Kolch=Кон.фасов");
    EXPECT_EQ(captions({"CheckBoxpart"}),
              "Name_artic=Имя товара/Описание Cod_Artic=Артикул/Партия Postavschik=Поставщик/Партия OKDP_ARTIC=ОКДП/Срок");
}

// Each group and named subgroup opens with a header row, set apart from the
// rows before by an empty row; with totals only the group headers stay when
// subgroups are summed under a group sort.
TEST_P(MoveReportTest, HeadersOpenTheGroupsAndSubgroups)
{
    struct Case {
        const char *what;
        std::function<void(TMoveReportOptions &)> set;
        // Leading blanks belong to the text, as they show the level: none for a group, two for a
        // first subgroup and four for a second.
        QStringList outline; // headers by their text, "-" an empty row, "*" an article
    };
    const Case cases[] = {
        {"by group with two subgroup levels", [](TMoveReportOptions &o) { o.SetChoice("spinedit1", 2); },
         {"Гр.\"ЕДА\"", "-", "  Подгр1.\"Молочное\"", "*", "-", "    Подгр2.\"Сыр\"", "*", "-", "Гр.\"Напитки\"", "-",
          "  Подгр1.\"Соки\"", "*"}},
        {"totals only", [](TMoveReportOptions &o) { o.SetChoice("spinedit1", 2); o.SetFlag("CheckBoxItogi", true); },
         {"Гр.\"ЕДА\"", "-", "Гр.\"Напитки\""}},
        {"totals only without subgroups", [](TMoveReportOptions &o) {
             o.SetFlag("CheckBoxPgroup", false);
             o.SetFlag("CheckBoxItogi", true);
         },
         {}},
        {"by supplier", [](TMoveReportOptions &o) { o.SetChoice("SortOtchet", 3); },
         {"Поставщ.\"Бета\"", "*", "-", "Поставщ.\"Гамма\"", "*", "-", "Поставщ.\"Поставщик \"Альфа\"\"", "*"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TMoveReportResult r = run(c.set);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        QStringList outline;
        // Reduces the report to its outline. A header is known by a name ending in "!_" and an
        // empty row by 199 blanks and an "@". Total rows match neither form and leave nothing in
        // the outline.
        for (const QVariantList &row : r.rows) {
            const QString name = cell(row, "Name_artic").toString();
            if (isArticleRow(row))
                outline << QStringLiteral("*");
            else if (name == QString(199, QLatin1Char(' ')) + QLatin1Char('@'))
                outline << QStringLiteral("-");
            else if (name.endsWith(QStringLiteral("!_"))) {
                // A header fills the name column to exactly 200 characters: the text, the blanks
                // and the two closing marks. The empty row has the same width, 199 blanks and one
                // sign.
                EXPECT_EQ(name.size(), 200);
                QString text = name.chopped(2);
                // Only the blanks at the end are cut. trimmed() would also take those at the
                // start, and a subgroup header would lose its level.
                while (text.endsWith(QLatin1Char(' ')))
                    text.chop(1);
                outline << text;
            }
        }
        EXPECT_EQ(outline.join('|').toStdString(), c.outline.join('|').toStdString());
    }
    // Without the name column the header moves to the code column.
    const TMoveReportResult r = run([](TMoveReportOptions &o) { o.SetFlag("Ntovar", false); });
    ASSERT_TRUE(r.ok);
    ASSERT_FALSE(r.rows.isEmpty());
    // The first row is read directly, since isArticleRow would take a header in the code column
    // for an article. The name column still carries the "!_" at its end, so the row can be known
    // as a header although its text is elsewhere.
    EXPECT_EQ(cell(r.rows.first(), "Cod_Artic").toString().trimmed(), QStringLiteral("Гр.\"ЕДА\""));
    EXPECT_EQ(cell(r.rows.first(), "Name_artic").toString(), QString(198, QLatin1Char(' ')) + QStringLiteral("!_"));
}

// A positive size is units in a pack: 24 units at 12 are 2 packs, and a unit price of 10 gives a
// pack price of 120. A negative one is packs in a unit: 3 units at -10 are 30 packs at 50 / 10 =
// 5. Size 0 counts as 1. In all three cases quantity times price stays the same, such as 24 * 10 =
// 2 * 120.
TEST(MoveReportPacks, ANegativeSizeIsPacksPerUnit)
{
    const struct {
        double qty, size, packs, price, packPrice;
    } cases[] = {{24, 12, 2, 10, 120}, {3, -10, 30, 50, 5}, {7, 0, 7, 4, 4}};
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(MoveReportPacks(c.qty, c.size), c.packs) << c.size;
        EXPECT_DOUBLE_EQ(MoveReportPackPrice(c.price, c.size), c.packPrice) << c.size;
    }
}

// The report's own folding of codes, names and units keys and sorts them
// as Qt's folding would: every character of the basic plane on its own and
// beside Latin and Russian letters (the letters folded without the tables),
// and texts with a letter that needs them.
TEST(MoveReportFolded, FoldsAsQtFolds)
{
    // The counter is wider than a QChar on purpose: a 16-bit one would wrap to 0 after 0xFFFF and
    // the loop would not end.
    for (char32_t u = 1; u <= 0xFFFF; ++u) {
        // Surrogates are no characters on their own, only halves of a pair, so they are left out
        // of the single-character check.
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        const QString one{QChar(char16_t(u))};
        const QString mixed = QStringLiteral("Ab") + one + QStringLiteral("ЁЯя");
        // The expected value is Qt's own folding, so the test needs no table. ASSERT stops at the
        // first difference, where EXPECT could print tens of thousands of them.
        ASSERT_EQ(MoveReportFolded(one), one.toCaseFolded()) << std::hex << unsigned(u);
        ASSERT_EQ(MoveReportFolded(mixed), mixed.toCaseFolded()) << std::hex << unsigned(u);
    }
    for (const char *text : {"", "Товар 17", "ЀЁЏАЯаяѐџ", "ŒUVRE Ѣ", "Straße ΣΑΣ", "A\xF0\x9D\x90\x80Z"}) {
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(MoveReportFolded(t), t.toCaseFolded()) << text;
    }
    // A key part is folded and also loses the blanks around it, which is why " AB1" and "ab1" can
    // meet in one row.
    EXPECT_EQ(MoveReportKeyPart(QStringLiteral("  Бр7 ")), QStringLiteral("бр7"));
}

// Closing quantities by price: 5 at (retail 12, accounting 10) and -2 at (15, 11).
TEST_P(MoveReportTest, ClosingQuantitiesSplitByPrice)
{
    db().exec("DELETE FROM SCL_MOVE");
    db().exec("UPDATE SCL_ARTC SET NACH_KOLCH = 0");
    // The price of a line is its sum divided by its quantity. The receipt of 7 is at 84 / 7 = 12
    // retail and 70 / 7 = 10 accounting, and the first issue of 2 has the same prices, which
    // leaves 5. The second issue is at 15 and 11, where nothing was received, so -2 remains. The
    // bill of 9 would add a third price if it were counted.
    const struct {
        const char *kind;
        double qty, rozn, uch;
    } lines[] = {{"П", 7, 84, 70}, {"Р", 2, 24, 20}, {"Р", 2, 30, 22}, {"С", 9, 90, 90}};
    int no = 0;
    for (const auto &l : lines)
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM,"
                  " SUM_PREDM, SUM_UCHET, SUM_ROZN, STND_UCHET) VALUES (1, :n, 'K7', :w, :k, :d, :q, :r, :u, :r, :t)",
                  {{"n", ++no}, {"w", warehouse(1)}, {"k", QString::fromUtf8(l.kind)}, {"d", QDateTime(QDate(2026, 12, 2), QTime(9, 0))},
                   {"q", l.qty}, {"r", l.rozn}, {"u", l.uch}, {"t", true}});
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH) VALUES ('K7', :w, 'Гвозди', 0)",
              {{"w", warehouse(1)}});
    menu.SetChecked("N43", true);
    values.Article = "K7";
    values.ArticleExact = true;
    const TMoveReportResult r = run([](TMoveReportOptions &o) {
        o.SetFlag("CheckBoxpartuchet", true);
        o.SetFlag("CheckBoxpartrozn", true);
    });
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_FALSE(r.rows.isEmpty());
    // The parts follow each other without a separator: the minus in the middle is the sign of the
    // second quantity.
    EXPECT_EQ(cell(firstArticle(r.rows), "konKolSumPartUchet").toString(), QStringLiteral("5*10.00руб-2*11.00руб"));
    EXPECT_EQ(cell(firstArticle(r.rows), "KonKolSumPartRozn").toString(), QStringLiteral("5*12.00руб-2*15.00руб"));
}

// Two batches of K8: "A" (balance 6 at retail 15, accounting 10, opening
// accounting 9; 2 received before the period, 3 issued and 1 returned by a
// customer in it) and "b" (balance 4 at 16/11/11, 5 received). A line
// without batch and term, and a bill, stay out of the batches.
TEST_P(MoveReportTest, BatchRowsFollowTheirArticle)
{
    const QDate in(2026, 12, 2), before(2026, 11, 20);
    // Must come before the catalogue row is inserted, because replaceLines sets the opening
    // quantities to zero and the 10 units of K8 would be lost.
    replaceLines("K8", {{"П", before, 2, 20, 24, "A", QDate(2027, 3, 1)},
                        {"Р", in, 3, 30, 45, "A", QDate(2027, 3, 1)},
                        {"П", in, 1, 10, 15, "A", QDate(2027, 3, 1), true},
                        {"П", in, 5, 55, 60, "b", {}},
                        {"Р", in, 1, 10, 12, {}, {}},
                        {"С", in, 100, 1000, 1000, "A", QDate(2027, 3, 1)}});
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, EDN_V_UPAK) VALUES ('K8', :w, 'Краска', 10, 2)",
              {{"w", warehouse(1)}});
    // The two balances, 6 and 4, add up to the catalogue's opening of 10, so the article and its
    // batches can agree. Batch b has neither term nor description, and its row is expected with an
    // empty term and a bare "Описание:".
    db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, OSTATOK_NEWPERIOD, N10, N3, N5, PPRIM)"
              " VALUES ('K8', :w, 'A', :t, 0, 6, 15, 10, 9, 'Коробка'), ('K8', :w, 'b', NULL, 0, 4, 16, 11, 11, NULL)",
              {{"w", warehouse(1)}, {"t", QDateTime(QDate(2027, 3, 1), QTime(0, 0))}});
    menu.SetChecked("N43", true);
    values.Article = "K8";
    values.ArticleExact = true;
    struct Case {
        const char *what;
        bool byLot; // the global filter's batch item on "A"
        // Code, name, term; opening, receipts, issues, returns in, closing quantity; closing sum.
        QList<std::tuple<QString, QString, QString, double, double, double, double, double, double>> rows;
        double grandOpening, grandClosing;
    };
    // The article opens at 10 + 2 = 12, receives 1 + 5 = 6 and issues 3 + 1 = 4, the issue without
    // batch included, and closes at 14. Batch A opens at 6 + 2 = 8 and closes at 8 - 3 + 1 = 6.
    // The customer's return is within the article's receipts but stands apart from those of the
    // batch, which are 0.
    const Case cases[] = {
        {"every batch", false,
         {{"K8", "Краска", "", 12, 6, 4, 1, 14, 0},
          {" /A", "  Описание:Коробка", "  Срок:01.03.2027", 8, 0, 3, 1, 6, 54},
          {" /b", "  Описание:", "", 4, 5, 0, 0, 9, 99}},
         12, 14},
        {"the batch filter takes the balances from the batches", true,
         {{"K8", "Краска", "", 0, 1, 3, 1, 0, 0}, {" /A", "  Описание:Коробка", "  Срок:01.03.2027", 8, 0, 3, 1, 6, 54}},
         8, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The batch value "A" is set in both cases, and the tick alone decides whether it filters.
        // Without the tick, batch b is still expected in the report.
        menu.SetChecked("NSelPartia", c.byLot);
        values.Lot = "A";
        values.LotExact = true;
        const TMoveReportResult r = run([](TMoveReportOptions &o) {
            o.SetFlag("CheckBoxpart", true);
            o.SetChoice("SortOtchet", 2);
            o.SetFlag("CheckBoxVozKol", true);
        });
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // Rows are then compared by position, the article first and its batches after it. More
        // rows than listed are allowed, since the totals follow.
        ASSERT_GE(r.rows.size(), c.rows.size());
        for (int i = 0; i < c.rows.size(); ++i) {
            SCOPED_TRACE(i);
            const QVariantList &row = r.rows[i];
            const auto &[code, name, term, opening, receipts, issues, returnsIn, closing, closingSum] = c.rows[i];
            EXPECT_EQ(cell(row, "Cod_Artic").toString(), code);
            EXPECT_EQ(cell(row, "Name_artic").toString(), name);
            EXPECT_EQ(cell(row, "OKDP_ARTIC").toString(), term);
            EXPECT_DOUBLE_EQ(num(row, "Nach_Kolch"), opening);
            EXPECT_DOUBLE_EQ(num(row, "Prih_Kolch"), receipts);
            EXPECT_DOUBLE_EQ(num(row, "Rash_Kolch"), issues);
            EXPECT_DOUBLE_EQ(num(row, "Prih_Vkol"), returnsIn);
            EXPECT_DOUBLE_EQ(num(row, "Kon_Kolch"), closing);
            // Row 0 is the article itself. The closing sum in its table entry is a filler and is
            // not compared; the supplier and pack size checks are for batch rows as well.
            if (i > 0) {
                EXPECT_DOUBLE_EQ(num(row, "Kon_Sum"), closingSum);
                EXPECT_EQ(cell(row, "Postavschik").toString(), code);
                EXPECT_DOUBLE_EQ(num(row, "Fasovka"), 2);
            }
        }
        // The first batch: margin on its issues, reference sums at its own prices.
        const QVariantList &a = r.rows[1];
        // Worked from the lines of batch A: its issues sold for 45 at a cost of 30, so the margin
        // is 15 / 30 = 50 percent. The closing 6 units make 6 * 10 = 60 at the accounting price
        // and 6 * 15 = 90 at the retail one. Issues less returns are 3 - 1 = 2, and 6 units in
        // packs of 2 are 3 packs.
        EXPECT_DOUBLE_EQ(num(a, "prcnttorgnadb"), 50);
        EXPECT_DOUBLE_EQ(num(a, "KonSum_UCHET"), 60);
        EXPECT_DOUBLE_EQ(num(a, "KonSum_OTPUCK"), 90);
        EXPECT_DOUBLE_EQ(num(a, "Rash_KOL_vozvr"), 2);
        EXPECT_DOUBLE_EQ(num(a, "kon_fas"), 3);
        const QVariantList total = grandTotal(r.rows);
        // Under the batch filter the article's own row shows no opening or closing, so the grand
        // total has to take them from the batch row: 8 and 6.
        EXPECT_DOUBLE_EQ(num(total, "Nach_Kolch"), c.grandOpening);
        EXPECT_DOUBLE_EQ(num(total, "Kon_Kolch"), c.grandClosing);
    }
}

// Lines saved with their date alone, as documents save them: one on the
// period's first day is in the period, one on the day before is in the
// opening, one on the day after the period's last is in neither.
TEST_P(MoveReportTest, ALineSavedOnThePeriodsFirstDayIsInThePeriod)
{
    // Used here just to empty the table. replaceLines would store its lines at nine o'clock, while
    // this test needs dates without a time, so it binds a QDate itself further down.
    replaceLines("K6", {});
    const struct {
        QDate date;
        double qty;
    } lines[] = {{QDate(2026, 11, 30), 1}, {QDate(2026, 12, 1), 10}, {QDate(2026, 12, 10), 100}, {QDate(2026, 12, 11), 1000}};
    // The quantities are powers of ten, so a sum tells which lines were counted: receipts of 110
    // are the lines of 1 and 10 December, and 1110 would mean that the 11th had slipped in.
    int no = 0;
    for (const auto &l : lines)
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM,"
                  " SUM_PREDM, SUM_UCHET, STND_UCHET) VALUES (1, :n, 'K6', :w, :k, :d, :q, 0, 0, :t)",
                  {{"n", ++no}, {"w", warehouse(1)}, {"k", QStringLiteral("П")}, {"d", l.date}, {"q", l.qty}, {"t", true}});
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH) VALUES ('K6', :w, 'Клей', 0)",
              {{"w", warehouse(1)}});
    menu.SetChecked("N43", true);
    values.Article = "K6";
    values.ArticleExact = true;
    const TMoveReportResult r = run();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_FALSE(r.rows.isEmpty());
    EXPECT_DOUBLE_EQ(num(firstArticle(r.rows), "Nach_Kolch"), 1);
    EXPECT_DOUBLE_EQ(num(firstArticle(r.rows), "Prih_Kolch"), 110);
}

// The stamps article issues what the lines of the stamps group ask for.
TEST_P(MoveReportTest, StampsArticleIssuesTheStampsItsGroupAsksFor)
{
    // K9 receives 10 and has no issue lines of its own, so any issue in its row comes from the
    // stamps rule. The wines W1 and W2 ask for 3 and 1 stamps in KOLTREB_PR although 1 unit of
    // each is issued. The juice W3 asks for 50, which would show at once if its group were
    // counted.
    replaceLines("K9", {{"П", QDate(2026, 12, 2), 10, 100, 100, {}, {}}});
    db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM,"
              " SUM_PREDM, SUM_UCHET, STND_UCHET, KOLTREB_PR) VALUES"
              " (2, 1, 'W1', :w, :r, :d, 1, 5, 5, :t, 3), (2, 2, 'W2', :w, :r, :d, 1, 5, 5, :t, 1),"
              " (2, 3, 'W3', :w, :r, :d, 1, 5, 5, :t, 50)",
              {{"w", warehouse(1)}, {"r", QStringLiteral("Р")}, {"d", QDateTime(QDate(2026, 12, 3), QTime(9, 0))}, {"t", true}});
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NGROUP_TVR, NACH_KOLCH) VALUES"
              " ('K9', :w, 'Марка', 'Прочее', 0), ('W1', :w, 'Вино', 'Вино', 0), ('W2', :w, 'Вино 2', 'Вино', 0),"
              " ('W3', :w, 'Сок', 'Соки', 0)",
              {{"w", warehouse(1)}});
    TSaveConfig last = TSaveConfig::Create(DestWorkstation, QLatin1String(MoveReportLastSection));
    TSaveConfig saved = TSaveConfig::Create(DestWorkstation, QLatin1String(MoveReportSavedSection));
    last.EraseSection();
    saved.EraseSection();
    // The article code is stored in lower case while the catalogue has K9, so the match has to
    // ignore case.
    saved.WriteString("MARKI", "k9");
    // Both sections were just erased, so "FirstIni" is absent and counts as true. That makes this
    // load read the saved section, the one "MARKI" was written to, although useSaved is false. The
    // result stays in the fixture's options for all three runs.
    options.Load(last, saved, false, true);
    // For the wine group K9 issues 3 + 1 = 4 and closes at 6. An empty group or one that no
    // article has gives no issues, and the closing stays at 10.
    const struct {
        const char *group;
        double issues;
    } cases[] = {{"Вино", 4}, {"", 0}, {"Нет такой", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.group);
        stampsGroup = QString::fromUtf8(c.group);
        const TMoveReportResult r = run([](TMoveReportOptions &o) { o.SetChoice("SortOtchet", 2); });
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        ASSERT_FALSE(r.rows.isEmpty());
        // Sorted by code, K9 comes before W1 to W3 and no group header precedes it. The assertion
        // after this guards that assumption before the figures are read.
        const QVariantList &k9 = r.rows.first();
        ASSERT_EQ(cell(k9, "Cod_Artic").toString(), QStringLiteral("K9"));
        EXPECT_DOUBLE_EQ(num(k9, "Rash_Kolch"), c.issues);
        EXPECT_DOUBLE_EQ(num(k9, "Kon_Kolch"), 10 - c.issues);
    }
}

// The accounting options are ticked as if they were allowed, and the right is refused through
// canSeeUch. The run itself must therefore keep the accounting columns at zero in all rows, totals
// included, without relying on the dialog to prevent the ticks.
TEST_P(MoveReportTest, ASellerNeverGetsAccountingMoney)
{
    canSeeUch = false;
    const TMoveReportResult r = run([](TMoveReportOptions &o) {
        o.SetFlag("NUchSum", true);
        o.SetFlag("Ntorgnadb", true);
        o.SetFlag("NUchCen", true);
        o.SetChoice("NDopOtbor", 0);
    });
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    for (const QVariantList &row : r.rows)
        for (const char *c : {"Prih_UchSum", "Rash_UchSum", "Uchet_Cena", "TorgNadb", "KonSum_UCHET"})
            EXPECT_EQ(num(row, c), 0.0) << c;
    // Opening sums then come in actual prices.
    EXPECT_TRUE(r.caption.contains(QStringLiteral(",нач.факт.суммы")));
}

// The group filter would leave just the drinks, so finding all four articles shows that it was not
// applied. The menu item must still be ticked afterwards, because the filter belongs to the user
// and the report may ignore it but not change it; the caption tells the reader instead.
TEST_P(MoveReportTest, SupplierSortIgnoresTheGroupFilterWithoutTurningItOff)
{
    menu.SetChecked("N44", true);
    values.GoodsGroup = "Напитки";
    values.GoodsGroupExact = true;
    const TMoveReportResult r = run([](TMoveReportOptions &o) { o.SetChoice("SortOtchet", 3); o.SetChoice("NDopOtbor", 0); });
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.caption.endsWith(QStringLiteral(",без отбора по группе")));
    EXPECT_TRUE(menu.IsChecked("N44"));
    int articles = 0;
    for (const QVariantList &row : r.rows)
        articles += isArticleRow(row);
    EXPECT_EQ(articles, 4);
}

// A run that stops midway must give back no rows at all, not the part written so far. Cancelling
// and failing are told apart by r.cancelled, and a failure carries the error's own text.
TEST_P(MoveReportTest, CancelOrAnErrorLeavesAnEmptyTable)
{
    for (int at : {0, 20, 40}) {
        SCOPED_TRACE(at);
        // Refuses at one exact percentage, so the run has to report 0, 20 and 40 as such. If a
        // change of its steps skipped one of them, nothing would cancel and the case would fail.
        progress = [at](int percent) { return percent != at; };
        const TMoveReportResult r = run();
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.cancelled);
        EXPECT_TRUE(r.rows.isEmpty());
        EXPECT_TRUE(r.caption.contains(QStringLiteral("прервано")));
    }
    // Removed so that the next run cannot be cancelled and ends by the exception alone.
    progress = {};
    int written = 0;
    onRow = [&written](const QVariantList &) {
        // Throws at the second row, when one row has already been passed on. An error at the first
        // would not show whether rows already made are discarded.
        if (++written == 2)
            throw mrl::Error(QStringLiteral("Ошибка записи"));
    };
    const TMoveReportResult r = run([](TMoveReportOptions &o) { o.SetChoice("NDopOtbor", 0); });
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.cancelled);
    EXPECT_TRUE(r.rows.isEmpty());
    EXPECT_EQ(r.message, QStringLiteral("Ошибка записи"));
}

MAREL_DB_ENGINES(MoveReportTest);

// Stored options: defaults, ranges and the accounting-price right.
class MoveReportOptionsTest : public marel::testing::CompanyDbTest {};

// Writes a stored set, loads it as a first load would and compares the options named in the case.
// A key that is not listed in choices or flags is not checked.
TEST_P(MoveReportOptionsTest, StoredSetsComeBackWithinRangeAndRights)
{
    struct Case {
        const char *what;
        QHash<QString, QString> stored; // in the saved set, read on the first load
        bool canSeeUch;
        QHash<QString, int> choices;
        QHash<QString, bool> flags;
    };
    // The correction depends on the key: a SortOtchet of 7 becomes 3 and of -1 becomes 0, while an
    // NDopOtbor of -1 comes back as 1, its default. A seller's opening sums go from 0 to 1, the
    // actual prices. The last two cases show that the rules between options also run on loading,
    // not just on a click.
    const Case cases[] = {
        {"an empty store gives the defaults", {}, true,
         {{"NDopOtbor", 1}, {"spinedit1", 5}, {"SortOtchet", 0}, {"RadioGroupNachSum", 0}},
         {{"Ncol", true}, {"NUchSum", true}, {"Nsum", false}, {"CheckBoxPgroup", true}}},
        {"out of range", {{"spinedit1", "0"}, {"SortOtchet", "7"}, {"NDopOtbor", "-1"}, {"RadioGroupCen", "9"}}, true,
         {{"spinedit1", 1}, {"SortOtchet", 3}, {"NDopOtbor", 1}, {"RadioGroupCen", 1}}, {}},
        {"above five", {{"spinedit1", "9"}, {"SortOtchet", "-1"}}, true, {{"spinedit1", 5}, {"SortOtchet", 0}}, {}},
        {"a seller", {{"NUchSum", "1"}, {"TN", "1"}, {"NUchCen", "1"}, {"RadioGroupNachSum", "0"}}, false,
         {{"RadioGroupNachSum", 1}}, {{"NUchSum", false}, {"TN", false}, {"NUchCen", false}}},
        {"totals only takes the batches away", {{"CheckBoxItogi", "1"}, {"CheckBoxpart", "1"}, {"CheckBoxpartrozn", "1"}}, true,
         {}, {{"CheckBoxpart", false}, {"CheckBoxpartrozn", false}}},
        {"average rest needs a quantity and a sum", {{"NSrCenOst", "1"}, {"NUchSum", "0"}, {"Nsum", "0"}}, true, {},
         {{"NSrCenOst", false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TSaveConfig last = TSaveConfig::Create(DestWorkstation, QLatin1String(MoveReportLastSection));
        TSaveConfig saved = TSaveConfig::Create(DestWorkstation, QLatin1String(MoveReportSavedSection));
        // Both sections are emptied because the case before wrote "FirstIni" and a full last set.
        // With those left in place the load would read the last section and ignore what this case
        // stores in the saved one.
        last.EraseSection();
        saved.EraseSection();
        for (auto it = c.stored.cbegin(); it != c.stored.cend(); ++it)
            saved.WriteString(it.key(), it.value());
        TMoveReportOptions o;
        o.Load(last, saved, false, c.canSeeUch);
        for (auto it = c.choices.cbegin(); it != c.choices.cend(); ++it)
            EXPECT_EQ(o.Choice(it.key()), it.value()) << it.key().toStdString();
        for (auto it = c.flags.cbegin(); it != c.flags.cend(); ++it)
            EXPECT_EQ(o.Flag(it.key()), it.value()) << it.key().toStdString();
        // The first load wrote the last set; the next load reads it.
        EXPECT_FALSE(last.ReadBool("FirstIni", true));
        // The defaults passed to these reads are values the load cannot have written, true for
        // "FirstIni" and -5 for a spin range of 1 to 5. A key that was not stored would therefore
        // fail the check.
        EXPECT_EQ(last.ReadInteger("spinedit1", -5), o.Choice("spinedit1"));
        if (!c.canSeeUch) {
            // The right holds after loading too: a later SetFlag leaves the option off, and it is
            // reported as disabled.
            o.SetFlag("NUchSum", true);
            EXPECT_FALSE(o.Flag("NUchSum"));
            EXPECT_TRUE(o.Disabled("NUchSum"));
        }
    }
}

// One options object goes through all the steps, so their order matters: each starts from what the
// rules before it have left.
TEST_P(MoveReportOptionsTest, RulesBetweenOptions)
{
    TMoveReportOptions o;
    o.SetFlag("Ntorgnadb", true);
    // The mark-up needs opening sums in accounting prices, so the two exclude each other and the
    // later choice wins. Choosing actual prices clears Ntorgnadb, and ticking TN afterwards brings
    // the choice back to 0.
    o.SetChoice("RadioGroupNachSum", 1);
    EXPECT_FALSE(o.Flag("Ntorgnadb"));
    o.SetFlag("TN", true);
    EXPECT_EQ(o.Choice("RadioGroupNachSum"), 0);
    // Batch rows put the term into the ОКДП column and the description into the name column. The
    // tick therefore turns NOKDP on and locks Ntovar, and the supplier caption changes to name the
    // batch as well.
    o.SetFlag("CheckBoxpart", true);
    EXPECT_TRUE(o.Flag("NOKDP"));
    EXPECT_TRUE(o.Disabled("Ntovar"));
    EXPECT_EQ(o.Caption("NPostavschik"), QStringLiteral("Пост/Партия"));
    o.SetFlag("CheckBoxItogi", true);
    EXPECT_FALSE(o.Flag("CheckBoxpart"));
    EXPECT_EQ(o.Caption("NPostavschik"), QStringLiteral("Поставщик"));
    // Leaving "totals only" makes the batch option available again but does not tick it: the
    // earlier choice is lost, not remembered.
    o.SetFlag("CheckBoxItogi", false);
    EXPECT_FALSE(o.Flag("CheckBoxpart"));
    EXPECT_FALSE(o.Disabled("CheckBoxpart"));
    o.SetFlag("CheckBoxedin_izmer", true);
    EXPECT_TRUE(o.Flag("NEd_izm"));
}

MAREL_DB_ENGINES(MoveReportOptionsTest);

// The demo company: every article of every warehouse closes, over all its
// lines, on its catalogue stock.
class MoveReportDemoTest : public marel::testing::CompanyDbTest {
protected:
    // The decimals settings are shared beyond this fixture, so the old ones are kept before they
    // are replaced. The fixture's SetUp runs after the base's and TearDown undoes them in the
    // reverse order.
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        m_decimals = DecimalsSettings();
        SetDecimalsSettings({2, 3, 2, false}); // the demo has fractional quantities
    }
    void TearDown() override
    {
        // Without this, tests that run later in the same program would work with the demo's
        // decimals.
        SetDecimalsSettings(m_decimals);
        CompanyDbTest::TearDown();
    }
    // Every article of one warehouse under the filter.
    static TMoveReportRun warehouseRun(mrl::db::Database d, const TFilterMenuState &menu, const TOtborValues &values,
                                       int warehouse)
    {
        TMoveReportRun run;
        run.db = d;
        run.inputs.dialect = &run.db.dialect();
        run.inputs.menu = &menu;
        run.inputs.values = &values;
        run.inputs.warehouseIds = {QString::number(warehouse)};
        run.options.SetChoice("NDopOtbor", 0);
        return run;
    }
    TDecimalsSettings m_decimals;
};

TEST_P(MoveReportDemoTest, ClosingEqualsTheCatalogueStock)
{
    mrl::db::Database d = db();
    srv::FillDemoCompany(d, QDate(2026, 12, 17));
    TFilterMenuState menu;
    // With the period item disabled the opening is the catalogue's and all lines count as
    // movement, so the closing can be compared with the stock the catalogue stores.
    menu.SetEnabled("N66", false); // no period: every line
    TOtborValues values;
    // One report for each warehouse, because the catalogue stores its stock by warehouse while a
    // report over several would merge an article into one row.
    mrl::db::Query w(d, "SELECT DISTINCT ID_SCLAD FROM SCL_ARTC");
    w.exec();
    int checked = 0;
    while (w.next()) {
        const int warehouse = w.value(0).toInt();
        TMoveReportRun run = warehouseRun(d, menu, values, warehouse);
        const TMoveReportResult r = RunMoveReport(run);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        for (const QVariantList &row : r.rows) {
            if (!isArticleRow(row))
                continue;
            const QString code = cell(row, "Cod_Artic").toString();
            // A goods purpose that hides the balance shows none.
            mrl::db::Query a(d, "SELECT KON_KOLCH, (SELECT COUNT(*) FROM TIP_TOVR t WHERE t.SIGNIFIC = SCL_ARTC.TIP_TOVR"
                                " AND t.SHOW_OSTATOK = :f) FROM SCL_ARTC WHERE COD_ARTIC = :c AND ID_SCLAD = :w");
            a.bindAll({{"c", code}, {"w", warehouse}, {"f", false}});
            a.exec();
            ASSERT_TRUE(a.next());
            // The second column counts the purposes of this article that hide the balance. If
            // there is one, the report must show 0 whatever the stock is.
            const double stock = a.value(1).toInt() > 0 ? 0.0 : a.value(0).toDouble();
            EXPECT_NEAR(num(row, "Kon_Kolch"), stock, 1e-6) << code.toStdString() << " in " << warehouse;
            ++checked;
        }
    }
    // Guards against passing on nothing: a report without article rows would never enter the
    // checks in the loop.
    EXPECT_GT(checked, 10);
}

// A period inside the demo's lines, warehouse by warehouse: the opening is the
// stock card's and the opening procedure's, and every currency line holds
// its currency's sums of the lines.
TEST_P(MoveReportDemoTest, OpeningsAndCurrencyLinesAgreeWithTheirOwnSums)
{
    mrl::db::Database d = db();
    srv::FillDemoCompany(d, QDate(2026, 12, 17));
    const QDate from(2026, 12, 10), to(2026, 12, 17);
    TFilterMenuState menu;
    TOtborValues values;
    values.DateFrom = from;
    values.DateTo = to;
    // The same half-open period as the report's: the end is midnight after the last day, so lines
    // at any hour of 17 December are inside.
    const QVariantMap period = {{"f", QDateTime(from, QTime(0, 0))}, {"l", QDateTime(to.addDays(1), QTime(0, 0))}};
    mrl::db::Query w(d, "SELECT DISTINCT ID_SCLAD FROM SCL_ARTC");
    w.exec();
    int openings = 0, currencyLines = 0;
    while (w.next()) {
        const int warehouse = w.value(0).toInt();
        TMoveReportRun run = warehouseRun(d, menu, values, warehouse);
        run.options.SetFlag("NValsum", true);
        const TMoveReportResult r = RunMoveReport(run);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        for (const QVariantList &row : r.rows) {
            const QString code = cell(row, "Cod_Artic").toString();
            // isArticleRow is not used because it drops the currency lines, which this test needs.
            // They carry the article's code and differ from its main row by Cod_valut.
            if (code.isEmpty() || code == QStringLiteral("ИТОГО") || code.startsWith(QLatin1Char('_')))
                continue;
            SCOPED_TRACE((code + QStringLiteral(" in ") + QString::number(warehouse)).toStdString());
            const QString currency = cell(row, "Cod_valut").toString();
            if (currency.isEmpty()) {
                if (d.scalar("SELECT COUNT(*) FROM SCL_ARTC a JOIN TIP_TOVR t ON t.SIGNIFIC = a.TIP_TOVR"
                             " WHERE a.COD_ARTIC = :c AND a.ID_SCLAD = :w AND t.SHOW_OSTATOK = :f",
                             {{"c", code}, {"w", warehouse}, {"f", false}})
                        .toInt() > 0)
                    continue; // a purpose that shows no balance
                // The same opening is worked out in three places, the report, the opening
                // procedure and the stock card, and all must agree. A change to how one of them
                // treats lines before the period shows up here.
                EXPECT_NEAR(num(row, "Nach_Kolch"), srv::OpeningBalance(d, {code, {warehouse}, from}), 1e-6);
                // The card needs a filter on this one article, so it gets its own menu, values and
                // inputs. Ticking N43 in the shared menu would narrow the reports of the
                // warehouses still to come. The copied values keep the period.
                TFilterMenuState cardMenu;
                cardMenu.SetChecked("N43", true);
                TOtborValues cardValues = values;
                cardValues.Article = code;
                cardValues.ArticleExact = true;
                TJournalFilterInputs in = run.inputs;
                in.menu = &cardMenu;
                in.values = &cardValues;
                TCardTotals card;
                ASSERT_TRUE(GetCardTotals(d, in, 6, TAccountedQuick::All, card));
                EXPECT_NEAR(num(row, "Nach_Kolch"), card.opening, 1e-6);
                ++openings;
                continue;
            }
            // The shared period is copied so that the code and warehouse of this row are not left
            // in it for the next.
            QVariantMap p = period;
            p.insert("c", code);
            p.insert("w", warehouse);
            mrl::db::Query sums(d, "SELECT TYPDOCM_PR, COD_VALUT, SUM(KOLC_PREDM), SUM(SUM_VALUT) FROM SCL_MOVE"
                                   " WHERE NAME_PREDM = :c AND ID_SCLAD = :w AND DATE_PREDM >= :f AND DATE_PREDM < :l"
                                   " GROUP BY TYPDOCM_PR, COD_VALUT");
            sums.bindAll(p);
            sums.exec();
            double inQty = 0, inVal = 0, outVal = 0;
            while (sums.next()) {
                // The lines are grouped by the currency code as stored, so one currency can come
                // in several groups that differ in case or blanks. They are brought to the
                // report's form and added up, hence += and not an assignment.
                if (sums.value(1).toString().trimmed().toUpper() != currency)
                    continue;
                if (sums.value(0).toString() == QStringLiteral("П"))
                    inQty += sums.value(2).toDouble(), inVal += sums.value(3).toDouble();
                else if (sums.value(0).toString() == QStringLiteral("Р"))
                    outVal += sums.value(3).toDouble();
            }
            EXPECT_NEAR(num(row, "Prih_Kolch"), inQty, 1e-6);
            // Money may differ by 0.006, a little over half of 0.01, so rounding passes but a
            // whole 0.01 does not. Quantities are held to 1e-6.
            EXPECT_NEAR(num(row, "Prih_ValSum"), inVal, 0.006);
            EXPECT_NEAR(num(row, "Rash_ValSum"), outVal, 0.006);
            ++currencyLines;
        }
    }
    EXPECT_GT(openings, 10);
    EXPECT_GT(currencyLines, 1);
}

// One article of the demo, over the month so far and over all its lines:
// the report's figures are the catalogue's opening and our own sums of its
// lines, and every line carries its cost, so the article closes on its
// stock at its accounting price.
TEST_P(MoveReportDemoTest, AnArticlesFiguresAreItsLinesAtTheirAccountingSums)
{
    mrl::db::Database d = db();
    srv::FillDemoCompany(d, QDate(2026, 12, 17));
    const QString code = QStringLiteral("10001");
    const int warehouse = d.scalar("SELECT ID_SCLAD FROM SCLAD_R WHERE NAME_SCLAD = :n", {{"n", "Основной склад"}}).toInt();
    mrl::db::Query a(d, "SELECT NACH_KOLCH, UCHET_0_C, UCHET_CENA FROM SCL_ARTC WHERE COD_ARTIC = :c AND ID_SCLAD = :w");
    a.bindAll({{"c", code}, {"w", warehouse}});
    a.exec();
    ASSERT_TRUE(a.next());
    const double catalogueQty = a.value(0).toDouble(), openPrice = a.value(1).toDouble(), price = a.value(2).toDouble();
    EXPECT_GT(openPrice, 0) << "the opening balance has its cost";
    // Counts receipts and issues whose accounting sum is zero or NULL. There must be none, or the
    // sums compared below could agree while costs were absent on both sides.
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM SCL_MOVE WHERE NAME_PREDM = :c AND ID_SCLAD = :w AND TYPDOCM_PR IN ('П', 'Р')"
                       " AND COALESCE(SUM_UCHET, 0) = 0",
                       {{"c", code}, {"w", warehouse}})
                  .toInt(),
              0);
    // Quantity and accounting sum of the lines of a kind from From (null:
    // the first) to the day before To (null: the last).
    const auto lines = [&](const char *kind, const QVariant &from, const QVariant &to) {
        // The conditions are added to the text as needed, and each is joined by the comma operator
        // to the insert of its own parameter, so that both stay under the one if.
        QString sql = "SELECT COALESCE(SUM(KOLC_PREDM), 0), COALESCE(SUM(SUM_UCHET), 0) FROM SCL_MOVE"
                      " WHERE NAME_PREDM = :c AND ID_SCLAD = :w AND TYPDOCM_PR = :k";
        QVariantMap p{{"c", code}, {"w", warehouse}, {"k", QString::fromUtf8(kind)}};
        if (from.isValid())
            sql += " AND DATE_PREDM >= :f", p.insert("f", from);
        if (to.isValid())
            sql += " AND DATE_PREDM < :t", p.insert("t", to);
        mrl::db::Query q(d, sql);
        q.bindAll(p);
        q.exec();
        // Needs no check: an aggregate without GROUP BY returns one row even when no line matches,
        // and COALESCE makes its sums 0.
        q.next();
        return std::pair{q.value(0).toDouble(), q.value(1).toDouble()};
    };
    const struct {
        const char *name;
        QDate from, to; // null: no period
    } periods[] = {{"the month so far", QDate(2026, 12, 1), QDate(2026, 12, 17)}, {"every line", {}, {}}};
    for (const auto &period : periods) {
        SCOPED_TRACE(period.name);
        TFilterMenuState menu;
        TOtborValues values;
        menu.SetChecked("N43", true);
        values.Article = code;
        values.ArticleExact = true;
        if (period.from.isValid()) {
            values.DateFrom = period.from;
            values.DateTo = period.to;
        } else {
            menu.SetEnabled("N66", false);
        }
        // An empty QVariant has to be given explicitly. A QVariant made from a null QDate still
        // counts as valid, so lines() would add a date condition with a null date and find
        // nothing.
        const QVariant from = period.from.isValid() ? QVariant(period.from) : QVariant();
        const QVariant end = period.to.isValid() ? QVariant(period.to.addDays(1)) : QVariant();
        // Without a period nothing lies before it. Calling lines() with two empty bounds would
        // instead return all the lines and count them twice, in the opening and in the period.
        const auto inBefore = from.isValid() ? lines("П", {}, from) : std::pair{0.0, 0.0};
        const auto outBefore = from.isValid() ? lines("Р", {}, from) : std::pair{0.0, 0.0};
        const auto in = lines("П", from, end), out = lines("Р", from, end);
        const double openQty = catalogueQty + inBefore.first - outBefore.first;
        // The opening quantity is valued at the opening price UCHET_0_C, while the lines before
        // the period bring the accounting sums stored with them.
        const double openSum = catalogueQty * openPrice + inBefore.second - outBefore.second;
        const TMoveReportResult r = RunMoveReport(warehouseRun(d, menu, values, warehouse));
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        const QVariantList row = firstArticle(r.rows);
        ASSERT_EQ(cell(row, "Cod_Artic").toString(), code);
        EXPECT_GT(out.first, 0) << "issues in the period";
        EXPECT_NEAR(num(row, "Nach_Kolch"), openQty, 1e-6);
        EXPECT_NEAR(num(row, "Nach_sum"), openSum, 0.006);
        EXPECT_NEAR(num(row, "Prih_Kolch"), in.first, 1e-6);
        EXPECT_NEAR(num(row, "Prih_UchSum"), in.second, 0.006);
        EXPECT_NEAR(num(row, "Rash_Kolch"), out.first, 1e-6);
        EXPECT_NEAR(num(row, "Rash_UchSum"), out.second, 0.006);
        EXPECT_NEAR(num(row, "Kon_Kolch"), openQty + in.first - out.first, 1e-6);
        EXPECT_NEAR(num(row, "Kon_Sum"), openSum + in.second - out.second, 0.006);
        // Valued at the catalogue's cost throughout, it closes on its stock at that cost.
        EXPECT_NEAR(num(row, "Kon_Sum"), num(row, "Kon_Kolch") * price, 0.006);
    }
}

// The journal's lines of that article: the mark-up of every issue is its
// sale less its cost, and the cost is there.
TEST_P(MoveReportDemoTest, TheJournalsMarkUpOfAnIssueIsItsSaleLessItsCost)
{
    mrl::db::Database d = db();
    srv::FillDemoCompany(d, QDate(2026, 12, 17));
    TFilterMenuState menu;
    TOtborValues values;
    menu.SetChecked("N43", true);
    values.Article = QStringLiteral("10001");
    values.ArticleExact = true;
    values.DateFrom = QDate(2026, 12, 1);
    values.DateTo = QDate(2026, 12, 17);
    // This run is not executed; it serves to build the journal's inputs for the warehouse, with
    // the same menu and values as a report would have.
    TMoveReportRun run = warehouseRun(d, menu, values,
                                      d.scalar("SELECT ID_SCLAD FROM SCLAD_R WHERE NAME_SCLAD = :n", {{"n", "Основной склад"}}).toInt());
    const TJournalStatement st = BuildJournalLinesSQL(run.inputs, 0, 0, TAccountedQuick::All, JournalStandardVisible(0));
    mrl::data::SqlDataSet set(d, st.sql);
    // The data set gets fields just for what the statement fetches, compared by upper-case name.
    // The mark-up NADBAVKA is added as a calculated field if it is not fetched, and
    // CalcJournalLine fills it from the hook set below. Other fields are left out, so reading them
    // here would not work.
    for (const TJournalFieldDef &f : JournalFieldDefs()) {
        const QString name = QString::fromLatin1(f.name).toUpper();
        if (st.fetched.contains(name))
            set.addField(name, f.type);
        else if (name == QLatin1String("NADBAVKA"))
            set.addCalculatedField(name, f.type);
    }
    for (auto it = st.params.cbegin(); it != st.params.cend(); ++it)
        set.setParam(it.key(), it.value());
    set.hooks.onCalcFields = [](mrl::data::DataSet &s) { CalcJournalLine(s, {}); };
    set.open();
    int issues = 0;
    for (set.first(); !set.eof(); set.next()) {
        if (set.fieldByName(QStringLiteral("TYPDOCM_PR")).value().toString() != QStringLiteral("Р"))
            continue;
        const int recno = set.fieldByName(QStringLiteral("RECNO")).value().toInt();
        SCOPED_TRACE(recno);
        // The sale and the cost are read again from the table by record number, so the mark-up is
        // checked against the stored line and not against the journal's own columns.
        mrl::db::Query q(d, "SELECT SUM_PREDM, SUM_UCHET FROM SCL_MOVE WHERE RECNO = :r");
        q.bind("r", recno);
        q.exec();
        ASSERT_TRUE(q.next());
        // With a cost of zero the mark-up would equal the whole sale and the comparison would
        // still hold, so the cost is checked first.
        EXPECT_GT(q.value(1).toDouble(), 0);
        EXPECT_NEAR(set.fieldByName(QStringLiteral("NADBAVKA")).value().toDouble(),
                    q.value(0).toDouble() - q.value(1).toDouble(), 1e-9);
        ++issues;
    }
    EXPECT_GT(issues, 2);
}

MAREL_DB_ENGINES(MoveReportDemoTest);

} // namespace tvrx::testing
