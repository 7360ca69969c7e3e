// The retail goods report and its protocol on both engines: the shape of
// the report for each filter case, its figures against the test's own sums
// over the lines, and a protocol row equal to the report of its warehouse.

#include "tvrx_cs/reports/model/GoodsReport.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/DocRegisterFilter.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/db/Db.h"
#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// The period the fixture starts with, both days included. Documents are placed around its edges:
// one at 23:30 on 31 March belongs to it, one at 00:00 on 1 April does not.
const QDate kFrom(2026, 3, 1), kTo(2026, 3, 31);

// Fixture that fills a fresh company with two warehouses, a small catalogue and fourteen one-line
// documents, then hands the report its filters through journal() and documents(). Tests change the
// shared menu and values and call report() again; lineSum() reads the same lines straight from
// SQL, so expected figures don't come from the code under test. The document amounts differ
// between actual, accounting and retail sums, so a figure taken from the wrong column shows up.
class GoodsReportTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The base opens the database and may skip the test. A skip there returns only from the
        // base's own SetUp, so this one has to check and leave before it touches the database.
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        w1 = insertWarehouse(QStringLiteral("Магазин"));
        w2 = insertWarehouse(QStringLiteral("Другой"));
        // A null marker and an empty one both mean ordinary goods. The goods of the first
        // warehouse open at 10 + 4 = 14 pieces, 10*20 + 4*50 = 400 retail and 10*15 + 4*40 = 310
        // accounting; tare opens at 5 pieces for 10. The transport and bonus articles must enter
        // neither balance. Changing a number here means changing the literals in the tests below.
        const struct {
            const char *code, *marker;
            int warehouse;
            double opening, price, accounting;
        } goods[] = {
            {"G1", nullptr, w1, 10, 20, 15},
            {"G2", "", w1, 4, 50, 40},
            {"T1", "ТАРА", w1, 5, 2, 1},
            {"X1", "ТРАНСПОРТ", w1, 3, 100, 100},
            {"B1", "БОНУС", w1, 2, 7, 7},
            {"G1", nullptr, w2, 99, 20, 15}, // not chosen
        };
        // Code and name are both set to the same text, and the lines inserted below carry that
        // text in NAME_PREDM. UCHET_0_C and UCHET_CENA get the same price, so these tests can't
        // tell which of the two was read.
        for (const auto &g : goods)
            db().exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, DOP1_ARTIC, NACH_KOLCH,"
                                     " CENA_ARTIC, UCHET_0_C, UCHET_CENA) VALUES (:c, :w, :c, :m, :o, :p, :u, :u)"),
                      {{"c", QString::fromUtf8(g.code)}, {"w", g.warehouse},
                       {"m", g.marker ? QVariant(QString::fromUtf8(g.marker)) : QVariant(QMetaType(QMetaType::QString))},
                       {"o", g.opening}, {"p", g.price}, {"u", g.accounting}});
        // One line per document; the header's retail sum is its line's.
        const struct {
            const char *kind, *vid, *org, *account;
            int warehouse, number;
            QDateTime at;
            double qty, sum, accounting, retail;
        } docs[] = {
            {"П", nullptr, "ПОСТ", "41060", w1, 1, QDateTime(QDate(2026, 2, 10), QTime(9, 0)), 6, 60, 50, 70},
            {"Р", "ТАРА", "КЛИЕНТ", "", w1, 2, QDateTime(QDate(2026, 2, 11), QTime(9, 0)), 2, 4, 2, 4},
            {"Р", nullptr, "КЛИЕНТ", "", w1, 3, QDateTime(QDate(2026, 2, 12), QTime(9, 0)), 1, 25, 15, 22},
            {"П", nullptr, "ПОСТ", "41060", w1, 11, QDateTime(QDate(2026, 3, 2), QTime(10, 0)), 8, 90, 80, 120},
            {"П", "ТАРА", "ПОСТ", "", w1, 12, QDateTime(QDate(2026, 3, 3), QTime(10, 0)), 10, 30, 10, 20},
            {"П", "ТРАНСПОРТ", "ВОЗЧИК", "", w1, 13, QDateTime(QDate(2026, 3, 4), QTime(10, 0)), 1, 500, 500, 500},
            {"П", nullptr, "ДРУГОЙ", "", w1, 14, QDateTime(QDate(2026, 3, 5), QTime(10, 0)), 2, 30, 28, 40},
            {"Р", nullptr, "КЛИЕНТ", "62041", w1, 21, QDateTime(QDate(2026, 3, 6), QTime(10, 0)), 3, 75, 45, 66},
            {"Р", "бонус", "КЛИЕНТ", "", w1, 22, QDateTime(QDate(2026, 3, 7), QTime(10, 0)), 1, 7, 7, 7},
            {"Р", nullptr, "КЛИЕНТ", "", w1, 23, QDateTime(QDate(2026, 3, 31), QTime(23, 30)), 2, 50, 30, 44},
            {"С", nullptr, "КЛИЕНТ", "", w1, 31, QDateTime(QDate(2026, 3, 8), QTime(10, 0)), 9, 900, 900, 900},
            {"Б", nullptr, "", "", w1, 32, QDateTime(QDate(2026, 3, 9), QTime(10, 0)), 1, 1, 1, 1},
            {"Р", nullptr, "КЛИЕНТ", "", w1, 41, QDateTime(QDate(2026, 4, 1), QTime(0, 0)), 1, 25, 15, 22},
            {"П", nullptr, "ПОСТ", "", w2, 51, QDateTime(QDate(2026, 3, 2), QTime(10, 0)), 5, 50, 40, 60},
        };
        // Joins each header to its line through UNICUM_NUM. It is a running number apart from the
        // printed one, so document 11 has id 4.
        int id = 0;
        for (const auto &d : docs) {
            ++id;
            // A document without a marker gets a real SQL NULL, not an empty string, so the
            // filters have to treat NULL as goods: a plain NOT IN would drop such rows.
            const QVariant vid = d.vid ? QVariant(QString::fromUtf8(d.vid)) : QVariant(QMetaType(QMetaType::QString));
            // Only document 21 gets the "/а" suffix, which the report must append to the number as
            // "21/а". The organisation goes into both the full and the brief column, so a filter
            // on either finds it.
            db().exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DOPN_SCHET, DATE_P_POR, TYPE_DOC, ID_SCLAD,"
                                     " ORGANIZNKL, BRIEFORG, BUHSCHETPL, VID_DOC, SUM_POR, SUM_ROZN)"
                                     " VALUES (:id, :n, :add, :d, :k, :w, :o, :o, :acc, :vid, :s, :r)"),
                      {{"id", id}, {"n", d.number}, {"add", d.number == 21 ? QStringLiteral("/а") : QString()},
                       {"d", d.at}, {"k", QString::fromUtf8(d.kind)}, {"w", d.warehouse}, {"o", QString::fromUtf8(d.org)},
                       {"acc", QString::fromUtf8(d.account)}, {"vid", vid}, {"s", d.sum}, {"r", d.retail}});
            // Every line names G1, even in tare, transport and bonus documents. What kind of
            // document it is can therefore come only from VID_DOC, which the header and the line
            // both carry.
            db().exec(QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                                     " VID_DOC, KOLC_PREDM, SUM_PREDM, SUM_UCHET, SUM_ROZN, ORG_PREDM)"
                                     " VALUES (:id, 1, :c, :w, :k, :d, :vid, :q, :s, :u, :r, :o)"),
                      {{"id", id}, {"c", QStringLiteral("G1")}, {"w", d.warehouse}, {"k", QString::fromUtf8(d.kind)},
                       {"d", d.at}, {"vid", vid}, {"q", d.qty}, {"s", d.sum}, {"u", d.accounting}, {"r", d.retail},
                       {"o", QString::fromUtf8(d.org)}});
        }
        // The state most tests start from: March with the date filter N66 on. A test that needs
        // another period or no dates changes these members before it calls report().
        values.DateFrom = kFrom;
        values.DateTo = kTo;
        menu.SetEnabled(QStringLiteral("N66"), true);
    }

    // Filter inputs for the first warehouse only. They hold pointers to the fixture's menu and
    // values, not copies, so they must not outlive the fixture.
    TJournalFilterInputs journal()
    {
        TJournalFilterInputs in;
        in.dialect = &db().dialect();
        in.menu = &menu;
        in.values = &values;
        in.warehouseIds = {QString::number(w1)};
        return in;
    }
    // The same choice of warehouse for the document side. It must stay in step with journal(),
    // because one report takes both and its balances and document rows have to cover the same
    // stock.
    TDocFilterInputs documents()
    {
        TDocFilterInputs in;
        in.dialect = &db().dialect();
        in.menu = &menu;
        in.values = &values;
        in.warehouseIds = {QString::number(w1)};
        return in;
    }
    // Builds both inputs anew and runs the report with the current menu and values. With actual
    // set, sums come from SUM_POR and SUM_PREDM; otherwise from the SUM_ROZN columns.
    QList<TGoodsReportRow> report(bool actual = false)
    {
        TGoodsReportOptions o;
        o.actualSum = actual;
        return LoadGoodsReport(db(), journal(), documents(), o);
    }
    // The test's own sum over warehouse 1's lines.
    double lineSum(const char *column, const QString &where, const QVariantMap &extra = {})
    {
        QVariantMap params{{"w", w1}, {"p", QStringLiteral("П")}, {"r", QStringLiteral("Р")}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            params.insert(it.key(), it.value());
        return db().scalar(QStringLiteral("SELECT COALESCE(SUM(m.%1), 0) FROM SCL_MOVE m WHERE m.ID_SCLAD = :w AND ")
                               .arg(QLatin1String(column))
                               + where,
                           params)
            .toDouble();
    }

    // Read through pointers by every report() call, so a change made in a test holds for the rest
    // of that test.
    TFilterMenuState menu;
    TOtborValues values;
    int w1 = 0, w2 = 0;
};

// Flattens a report to one string per row, so its whole layout can be compared in one go. A
// document becomes its number within its part and its printed number, such as "#1 21/а"; other
// rows give their caption, which is empty for a spacer.
QStringList labels(const QList<TGoodsReportRow> &rows)
{
    QStringList out;
    for (const TGoodsReportRow &r : rows)
        out << (r.kind == TGoodsReportRowKind::Document ? QStringLiteral("#%1 %2").arg(r.nn).arg(r.nomDoc) : r.orgName);
    return out;
}

// Finds the first row with this caption that is not a document, since a document's orgName holds
// its organisation and could match by chance. Returns null when there is none; otherwise the
// pointer is into the caller's list and lives as long as that list.
const TGoodsReportRow *labelled(const QList<TGoodsReportRow> &rows, const QString &label)
{
    for (const TGoodsReportRow &r : rows)
        if (r.orgName == label && r.kind != TGoodsReportRowKind::Document)
            return &r;
    return nullptr;
}

// Checks the row layout, the dates of the two balances, the balance arithmetic and the part mark
// for five periods. Only the dates differ between cases, so each shows which sections stay when a
// part has no documents.
TEST_P(GoodsReportTest, ShapeOfTheReportForEachFilterCase)
{
    const QString open = QStringLiteral("ОСТАТОК НА: ");
    // Bills (31), the document of kind Б (32), the April issue (41) and the second warehouse's
    // receipt (51) appear in neither list. Transport and bonus documents do get a row, although
    // they bring no figures.
    const QStringList receipts{"#1 11", "#2 12", "#3 13", "#4 14"};
    const QStringList issues{"#1 21/а", "#2 22", "#3 23"};
    const struct {
        const char *name;
        QDate from, to;
        bool dated;
        QStringList inRows, outRows; // empty outRows: no "РАСХОД" header
    } cases[] = {
        {"whole month", kFrom, kTo, true, receipts, issues},
        {"no documents", QDate(2026, 5, 1), QDate(2026, 5, 31), true, {}, {}},
        {"receipts only", QDate(2026, 3, 2), QDate(2026, 3, 5), true, receipts, {}},
        {"issues only", QDate(2026, 3, 6), QDate(2026, 3, 7), true, {}, {"#1 21/а", "#2 22"}},
        {"last day counts whole", QDate(2026, 3, 31), QDate(2026, 3, 31), true, {}, {"#1 23"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        values.DateFrom = c.from;
        values.DateTo = c.to;
        menu.SetEnabled(QStringLiteral("N66"), c.dated);
        const QList<TGoodsReportRow> rows = report();
        // The layout is not symmetric: the receipts' header stands even with no receipts, while
        // the issues' header and the spacer before it go when there are no issues. Both totals are
        // there in every case.
        QStringList expected{open, "", "ПРИХОД"};
        expected << c.inRows << "" << "ИТОГО ПРИХОД" << "ВСЕГО С ОСТАТКОМ";
        if (!c.outRows.isEmpty())
            expected << "" << "РАСХОД" << c.outRows;
        expected << "" << "ИТОГО РАСХОД" << open;
        EXPECT_EQ(labels(rows), expected);
        ASSERT_EQ(rows.size(), expected.size());
        // The opening balance is dated the day before the period and the closing one the day
        // after. For March that is 28.02.2026 and 01.04.2026.
        EXPECT_EQ(rows.first().dateDoc, c.from.addDays(-1).toString("dd.MM.yyyy"));
        EXPECT_EQ(rows.last().dateDoc, c.to.addDays(1).toString("dd.MM.yyyy"));
        // The closing balance is the opening plus receipts less issues.
        const TGoodsReportRow &opening = rows.first(), &closing = rows.last();
        const TGoodsReportRow *in = labelled(rows, "ИТОГО ПРИХОД"), *out = labelled(rows, "ИТОГО РАСХОД");
        const TGoodsReportRow *withOpening = labelled(rows, "ВСЕГО С ОСТАТКОМ");
        // For the whole month in retail: the opening is 400 + 70 - 22 = 448, receipts are 120 + 40
        // = 160, which gives 608 with the opening; issues are 66 + 44 = 110, so the closing is
        // 498.
        EXPECT_DOUBLE_EQ(withOpening->figures.retail, opening.figures.retail + in->figures.retail);
        EXPECT_DOUBLE_EQ(closing.figures.retail, withOpening->figures.retail - out->figures.retail);
        EXPECT_DOUBLE_EQ(closing.figures.accounting,
                         opening.figures.accounting + in->figures.accounting - out->figures.accounting);
        // Tare runs as a balance of its own. For the month it opens at 10 - 4 = 6, takes in 20
        // from document 12 and closes at 26.
        EXPECT_DOUBLE_EQ(closing.figures.tareSum, opening.figures.tareSum + in->figures.tareSum - out->figures.tareSum);
        // The part mark turns with the receipts' total.
        for (qsizetype i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].prihRash, i < expected.indexOf("ИТОГО ПРИХОД") - 1 ? 0 : 1) << i;
        // Holds for the May case only. An idle period has zero totals and carries its opening
        // balance through unchanged, with every earlier document already in it.
        if (c.inRows.isEmpty() && c.outRows.isEmpty()) {
            EXPECT_DOUBLE_EQ(in->figures.qty, 0);
            EXPECT_DOUBLE_EQ(out->figures.retail, 0);
            EXPECT_DOUBLE_EQ(closing.figures.retail, opening.figures.retail);
        }
    }
}

// Recomputes the opening balance and each document row from the tables, once with retail sums and
// once with actual ones. Only the sum columns change between the passes; quantities and accounting
// values must stay the same.
TEST_P(GoodsReportTest, FiguresAgainstTheLines)
{
    for (const bool actual : {false, true}) {
        SCOPED_TRACE(actual ? "actual sums" : "retail sums");
        const QList<TGoodsReportRow> rows = report(actual);
        const char *retail = actual ? "SUM_PREDM" : "SUM_ROZN";
        // The start of the first day, used with a strict "less than", so a line at midnight on 1
        // March would belong to the period and not to the opening.
        const QVariantMap before{{"from", QDateTime(kFrom, QTime(0, 0))}};
        // This text is compared in upper case as written. The one bonus document spelt in lower
        // case, number 22, lies in March, after the dates these opening sums read; a lower-case
        // marker placed before March would be counted as goods here.
        const QString goods = QStringLiteral("(m.VID_DOC IS NULL OR m.VID_DOC NOT IN ('ТАРА', 'ТРАНСПОРТ', 'БОНУС'))");
        // Receipts less issues before the period for one column and one kind of marker. For retail
        // goods that is document 1 less document 3: 70 - 22 = 48.
        auto opening = [&](const char *column, const QString &marker) {
            return lineSum(column, "m.TYPDOCM_PR = :p AND m.DATE_PREDM < :from AND " + marker, before)
                - lineSum(column, "m.TYPDOCM_PR = :r AND m.DATE_PREDM < :from AND " + marker, before);
        };
        // The catalogue: G1 10 at 20 (15) and G2 4 at 50 (40); tare 5 at 2.
        const TGoodsReportFigures &o = rows.first().figures;
        // The catalogue share is the same in both passes, because opening stock is valued at the
        // article's price. Only the documents' share follows the chosen column: 400 + 48 = 448 in
        // retail sums, 400 + 60 - 25 = 435 in actual ones.
        EXPECT_DOUBLE_EQ(o.qty, 14 + opening("KOLC_PREDM", goods));
        EXPECT_DOUBLE_EQ(o.retail, 400 + opening(retail, goods));
        EXPECT_DOUBLE_EQ(o.accounting, 310 + opening("SUM_UCHET", goods));
        EXPECT_DOUBLE_EQ(o.tareQty, 5 + opening("KOLC_PREDM", "m.VID_DOC = 'ТАРА'"));
        EXPECT_DOUBLE_EQ(o.tareSum, 10 + opening(retail, "m.VID_DOC = 'ТАРА'"));

        // Each document row: its lines' quantity and accounting value, the
        // header's sum; tare only as tare; transport and bonus bare.
        for (const TGoodsReportRow &r : rows) {
            if (r.kind != TGoodsReportRowKind::Document)
                continue;
            SCOPED_TRACE(r.nomDoc.toStdString());
            // The printed number may carry a suffix, so only the part before the slash is looked
            // up: "21/а" gives 21.
            const QVariantMap number{{"n", r.nomDoc.section('/', 0, 0).toInt()}};
            // The subquery must find a single header, so document numbers in the fixture have to
            // stay unique, across the two warehouses as well.
            const QString of = QStringLiteral("m.UNICUM_NUM = (SELECT UNICUM_NUM FROM SCL_NAKL WHERE N_PLAT_POR = :n)");
            const double qty = lineSum("KOLC_PREDM", of, number);
            // The row's sum must come from the header, while quantity and accounting value come
            // from the lines. The fixture stores the same sum in both places, so this is a check
            // of the amount and not of its source.
            const double header = db().scalar(QStringLiteral("SELECT %1 FROM SCL_NAKL WHERE N_PLAT_POR = :n")
                                                  .arg(actual ? "SUM_POR" : "SUM_ROZN"),
                                              number)
                                      .toDouble();
            const int n = number["n"].toInt();
            // Document 12 is tare: its quantity and sum go to the tare columns, and the goods
            // quantity stays zero so that it can't be counted twice.
            if (n == 12) {
                EXPECT_DOUBLE_EQ(r.figures.tareQty, qty);
                EXPECT_DOUBLE_EQ(r.figures.tareSum, header);
                EXPECT_DOUBLE_EQ(r.figures.qty, 0);
            } else if (n == 13 || n == 22) {
                // Transport (13) and bonus (22) are listed without figures. Number 22 has its
                // marker in lower case, so the marker must be recognised in any letter case.
                EXPECT_FALSE(r.hasFigures);
                EXPECT_DOUBLE_EQ(r.figures.retail + r.figures.qty + r.figures.tareSum, 0);
            } else {
                EXPECT_DOUBLE_EQ(r.figures.qty, qty);
                EXPECT_DOUBLE_EQ(r.figures.accounting, lineSum("SUM_UCHET", of, number));
                EXPECT_DOUBLE_EQ(r.figures.retail, header);
                EXPECT_DOUBLE_EQ(r.figures.tareQty, 0);
            }
        }
        // Document 11 stands for the text columns. Its account "41060" must come out split, "410"
        // as debit and "60" as credit.
        const TGoodsReportRow *first = nullptr;
        for (const TGoodsReportRow &r : rows)
            if (r.nomDoc == QStringLiteral("11"))
                first = &r;
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->dateDoc, QStringLiteral("02.03.2026"));
        EXPECT_EQ(first->debet, QStringLiteral("410"));
        EXPECT_EQ(first->credit, QStringLiteral("60"));
        EXPECT_EQ(first->orgName, QStringLiteral("ПОСТ"));
    }
    // Four receipts and three issues of March; balances, headers, spacers and totals don't count
    // as documents.
    EXPECT_EQ(GoodsReportDocumentCount(report()), 7);
}

// Covers the four pairings of the date and organisation filters that the month tests leave out or
// change: no dates, one organisation without dates, and one organisation with them. Each changes
// where the opening balance comes from.
TEST_P(GoodsReportTest, WithoutDatesAndByOrganisation)
{
    // No date filter: the catalogue's openings and every document; the
    // switched-off filter's dates name no balance.
    menu.SetEnabled(QStringLiteral("N66"), false);
    QList<TGoodsReportRow> rows = report();
    EXPECT_DOUBLE_EQ(rows.first().figures.qty, 14);
    EXPECT_DOUBLE_EQ(rows.first().figures.accounting, 310);
    EXPECT_DOUBLE_EQ(rows.first().figures.tareSum, 10);
    EXPECT_EQ(rows.first().dateDoc, QString());
    EXPECT_EQ(rows.last().dateDoc, QString());
    // All receipts and issues of the first warehouse: the seven of March, the three of February
    // and the one of 1 April.
    EXPECT_EQ(GoodsReportDocumentCount(rows), 11);

    // By organisation without dates: from zero, its receipts less its issues.
    menu.SetChecked(QStringLiteral("N38"), true);
    // The catalogue's opening stock belongs to no organisation, so it must drop out once one is
    // chosen. What is left are the receipts from ПОСТ: documents 1 and 11 give 70 + 120 = 190
    // retail, and document 12 gives 20 of tare.
    values.OrgCode = values.OrgName = QStringLiteral("ПОСТ");
    values.OrgExact = true;
    rows = report();
    EXPECT_DOUBLE_EQ(rows.first().figures.qty, 0);
    EXPECT_DOUBLE_EQ(rows.first().figures.tareSum, 0);
    EXPECT_DOUBLE_EQ(rows.last().figures.retail, 70 + 120);
    EXPECT_DOUBLE_EQ(rows.last().figures.tareSum, 20);
    // With no period text the caption leaves out the "за" part altogether. An exact match is shown
    // by "=" and a match on the beginning by "=нач".
    EXPECT_EQ(GoodsReportCaption(menu, values, {}), QStringLiteral("Товарный отчет по организации =\"ПОСТ\""));
    menu.SetEnabled(QStringLiteral("N66"), true);
    values.OrgExact = false;
    values.OrgPrefix = true;
    EXPECT_EQ(GoodsReportCaption(menu, values, QStringLiteral("Март2026 года")),
              QStringLiteral("Товарный отчет за Март2026 года по организации =нач\"ПОСТ\""));
    // By organisation with dates: its movements before the period.
    rows = report();
    // Only document 1 is a movement of ПОСТ before March, so the opening is its 70 retail and 50
    // accounting, still without the catalogue's 400 and 310.
    EXPECT_DOUBLE_EQ(rows.first().figures.retail, 70);
    EXPECT_DOUBLE_EQ(rows.first().figures.accounting, 50);
}

// A query that fails while the report is built must reach the caller as an exception, not as a
// report with zeros in it.
TEST_P(GoodsReportTest, AFailingDocumentSumStopsTheBuild)
{
    menu.SetEnabled(QStringLiteral("N66"), false);
    menu.SetChecked(QStringLiteral("N38"), true);
    values.OrgCode = QStringLiteral("ПОСТ");
    values.OrgExact = true;
    // Proves that this filter state works while the table is there, so the throw below can only
    // come from the rename.
    ASSERT_NO_THROW(report());
    db().exec(QStringLiteral("ALTER TABLE SCL_MOVE RENAME TO SCL_MOVE_GONE"));
    // An EXPECT and not an ASSERT: the test goes on after a failure, so the table gets its name
    // back either way.
    EXPECT_ANY_THROW(report());
    db().exec(QStringLiteral("ALTER TABLE SCL_MOVE_GONE RENAME TO SCL_MOVE"));
}

// The protocol gives one row per warehouse and a last row that totals them. Each figure of a
// warehouse's row must match the balance or total row of the goods report for the same filters.
TEST_P(GoodsReportTest, ProtocolRowEqualsTheGoodsReportOfItsWarehouse)
{
    for (const bool dated : {true, false}) {
        SCOPED_TRACE(dated ? "month" : "all time");
        menu.SetEnabled(QStringLiteral("N66"), dated);
        const QList<TGoodsProtocolRow> protocol =
            LoadGoodsReportProtocol(db(), menu, values, {{w1, QStringLiteral("Магазин")}});
        ASSERT_EQ(protocol.size(), 2);
        const TGoodsProtocolRow &row = protocol[0], &total = protocol[1];
        EXPECT_EQ(row.sclad, QStringLiteral("Магазин"));
        EXPECT_EQ(total.sclad, QStringLiteral("ИТОГО ПО СКЛАДАМ"));
        EXPECT_TRUE(total.total);
        // One warehouse: the total is that row.
        EXPECT_DOUBLE_EQ(total.closeRetail, row.closeRetail);
        EXPECT_DOUBLE_EQ(total.debitAccounting, row.debitAccounting);

        // Run with the same menu and values as the protocol above; the two are only comparable
        // when both see the same N66 state. For March both must give 448, 160, 110 and 498 in
        // retail.
        const QList<TGoodsReportRow> rows = report();
        const TGoodsReportRow *in = labelled(rows, "ИТОГО ПРИХОД"), *out = labelled(rows, "ИТОГО РАСХОД");
        EXPECT_DOUBLE_EQ(row.openRetail, rows.first().figures.retail);
        EXPECT_DOUBLE_EQ(row.openAccounting, rows.first().figures.accounting);
        EXPECT_DOUBLE_EQ(row.debitRetail, in->figures.retail);
        EXPECT_DOUBLE_EQ(row.debitAccounting, in->figures.accounting);
        EXPECT_DOUBLE_EQ(row.creditRetail, out->figures.retail);
        EXPECT_DOUBLE_EQ(row.creditAccounting, out->figures.accounting);
        EXPECT_DOUBLE_EQ(row.closeRetail, rows.last().figures.retail);
        EXPECT_DOUBLE_EQ(row.closeAccounting, rows.last().figures.accounting);
    }
    // The last day's evening line is in the month, April's first is not.
    menu.SetEnabled(QStringLiteral("N66"), true);
    // The lambda changes a copy, so the fixture's own period stays March. The period is one day,
    // which tests both of its edges at once.
    const QList<TGoodsProtocolRow> lastDay = LoadGoodsReportProtocol(
        db(), menu, [&] { TOtborValues v = values; v.DateFrom = v.DateTo = kTo; return v; }(),
        {{w1, QStringLiteral("Магазин")}, {w2, QStringLiteral("Другой")}});
    ASSERT_EQ(lastDay.size(), 3);
    // Document 23 at 23:30 gives 44. If midnight of 1 April were let in, document 41 would add 22
    // and make it 66.
    EXPECT_DOUBLE_EQ(lastDay[0].creditRetail, 44);
    EXPECT_DOUBLE_EQ(lastDay[0].debitRetail, 0);
    // Two warehouses: the total sums them; the second's openings are its catalogue and its receipt.
    EXPECT_DOUBLE_EQ(lastDay[1].openRetail, 99 * 20 + 60);
    // In numbers, 542 for the first warehouse and 2040 for the second make 2582.
    EXPECT_DOUBLE_EQ(lastDay[2].openRetail, lastDay[0].openRetail + lastDay[1].openRetail);
    EXPECT_DOUBLE_EQ(lastDay[2].closeAccounting, lastDay[0].closeAccounting + lastDay[1].closeAccounting);
}

MAREL_DB_ENGINES(GoodsReportTest);

// Two months of the demo company, an assembly in the first: each month's
// closing balance is the next one's opening, and the protocol of all the
// warehouses says what the report of all of them says.
class GoodsReportDemoTest : public marel::testing::CompanyDbTest {};

// Runs report and protocol over generated data, where the amounts aren't known beforehand. It
// therefore checks only relations: protocol against report within a month, and one month against
// the next.
TEST_P(GoodsReportDemoTest, TwoMonthsChainAndAgreeWithTheProtocol)
{
    // The procedures are registered before the demo data is filled in, and all reading comes after
    // both.
    srv::installProcedures();
    mrl::db::Database d = db();
    srv::FillDemoCompany(d, QDate(2026, 12, 19));
    const QDate november(2026, 11, 1), december(2026, 12, 1);
    // A precondition: without a document of kind Б in November the test would pass without trying
    // that case. The upper bound is the start of December and is excluded, so the whole of 30
    // November counts.
    ASSERT_GT(d.scalar("SELECT COUNT(*) FROM SCL_NAKL WHERE TYPE_DOC = :b AND DATE_P_POR >= :f AND DATE_P_POR < :t",
                       {{"b", QStringLiteral("Б")}, {"f", november.startOfDay()}, {"t", december.startOfDay()}})
                  .toInt(),
              0);
    QList<QPair<int, QString>> warehouses;
    mrl::db::Query q(d, "SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD");
    q.exec();
    while (q.next())
        warehouses.append({q.value(0).toInt(), q.value(1).toString()});
    TFilterMenuState menu;
    menu.SetEnabled(QStringLiteral("N66"), true);
    TOtborValues values;
    // Keeps both reports past the loop, since the balances can be compared only when the second
    // month has been built.
    std::vector<QList<TGoodsReportRow>> months;
    for (const QDate &first : {november, december}) {
        SCOPED_TRACE(first.toString("MM.yyyy").toStdString());
        values.DateFrom = first;
        // The last day of the month whatever its length: 1 November plus a month less a day is 30
        // November.
        values.DateTo = first.addMonths(1).addDays(-1);
        TJournalFilterInputs journal;
        journal.dialect = &d.dialect();
        journal.menu = &menu;
        journal.values = &values;
        // The report takes all warehouses through this flag, the protocol through the explicit
        // list read from SCLAD_R; the two must come to the same stock.
        journal.allWarehouses = true;
        TDocFilterInputs documents;
        documents.dialect = &d.dialect();
        documents.menu = &menu;
        documents.values = &values;
        documents.allWarehouses = true;
        const QList<TGoodsReportRow> rows = LoadGoodsReport(d, journal, documents, {});
        // The totals row is the last one, after a row for each warehouse.
        const TGoodsProtocolRow total = LoadGoodsReportProtocol(d, menu, values, warehouses).last();
        const TGoodsReportRow *in = labelled(rows, "ИТОГО ПРИХОД"), *out = labelled(rows, "ИТОГО РАСХОД");
        ASSERT_TRUE(in && out);
        // Sums are added up in a different order on each side, so they are compared to a hundredth
        // and not exactly.
        EXPECT_NEAR(total.openAccounting, rows.first().figures.accounting, 0.01);
        EXPECT_NEAR(total.debitAccounting, in->figures.accounting, 0.01);
        EXPECT_NEAR(total.creditAccounting, out->figures.accounting, 0.01);
        EXPECT_NEAR(total.closeAccounting, rows.last().figures.accounting, 0.01);
        EXPECT_NEAR(total.debitRetail, in->figures.retail, 0.01);
        EXPECT_NEAR(total.creditRetail, out->figures.retail, 0.01);
        months.push_back(rows);
    }
    // November's closing must equal December's opening in quantity, accounting value and retail
    // sum; otherwise a movement near midnight was counted twice or lost.
    const TGoodsReportFigures &closed = months[0].last().figures, &opened = months[1].first().figures;
    EXPECT_NEAR(closed.qty, opened.qty, 1e-6);
    EXPECT_NEAR(closed.accounting, opened.accounting, 0.01);
    EXPECT_NEAR(closed.retail, opened.retail, 0.01);
    // The two rows hold one balance but carry different dates, since a closing is dated the day
    // after its period and an opening the day before.
    EXPECT_EQ(months[0].last().dateDoc, "01.12.2026");
    EXPECT_EQ(months[1].first().dateDoc, "30.11.2026");
}

MAREL_DB_ENGINES(GoodsReportDemoTest);

} // namespace
