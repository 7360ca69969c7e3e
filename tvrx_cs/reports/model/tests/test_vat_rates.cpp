// Sales and payments by VAT rate on both engines over the documents of
// VatRatesFixture.h: each kind and switch gives its rows written out by
// hand; "ВСЕГО:" is the column sums, and the test's own SQL over the lines
// gives the VAT and the paid amounts.

#include "tvrx_cs/reports/model/VatRates.h"
#include "tvrx_cs/reports/model/tests/VatRatesFixture.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace tvrx;

namespace {

// Builds the VAT rate report over a fixed set of documents and payments and compares its rows,
// written as text by ndsLines, with lines worked out by hand. The options are the kind (0 outgoing
// invoices, 1 incoming invoices, 2 payments made, 3 receipts), the returns of the other kind, and
// prepayment VAT at the top rate. SetUp fills the documents and sets the period; a test then adds
// or removes documents, or changes the period or the menu, and builds the report anew. Further
// tests hold the totals against direct SQL and check grouping, row order and an empty period.
class VatRatesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        tvrx::testing::FillVatRateDocuments(db());
        // The period spans New Year 2004 because the top rate differs on its two sides: the
        // document of 31.12.2003 falls under 20 %, later ones under 18 %.
        values.DateFrom = QDate(2003, 12, 1);
        values.DateTo = QDate(2004, 1, 31);
    }

    // Called anew for each report, so changes a test makes to values or menu take effect in the
    // next one.
    TVatRateInputs inputs() { return tvrx::testing::VatRateTestInputs(db(), menu, values); }

    TFilterMenuState menu;
    TOtborValues values;
};

// A row as "kind number date org | name=amount ..." with the non-zero amounts.
QStringList ndsLines(const QList<TVatRateRow> &rows)
{
    // Amount i has its name at 8 + i, after the names of the other fields; the two lists must keep
    // the same order.
    const QStringList names = VatRateFieldNames();
    QStringList out;
    for (const TVatRateRow &r : rows) {
        // The total has its first four parts empty, and joining them leaves the four spaces before
        // "ВСЕГО:" in the expected lines.
        QStringList parts{r.type_doc, r.n_plat_por.toString(),
                          r.date_p_por.isNull() ? QString() : r.date_p_por.toDateTime().toString(QStringLiteral("dd.MM.yyyy")),
                          r.numschetpl, r.organiznkl, QStringLiteral("|")};
        // Amounts that would print as 0.00 are left out. The absolute value keeps the negative
        // amounts of returns in.
        for (int i = 0; i < VrAmountCount; ++i)
            if (std::abs(r.amounts[i]) >= 0.005)
                parts << QStringLiteral("%1=%2").arg(names[8 + i], QString::number(r.amounts[i], 'f', 2));
        out << parts.join(QLatin1Char(' '));
    }
    return out;
}

// Paid in full ahead of shipment: the whole 120.00 is prepaid, and its VAT of 20.00 stands in the
// 2003 storno column.
const char *const kNdsDoc1 = "Р 11 31.12.2003 7 Покупатель | sum_por=120.00 nalAll=20.00 sum_predoplAll=120.00"
                             " nal_predoplAll=20.00 nal_storno03All=20.00 sum_20=120.00 nal_20=20.00 sum_predopl20=120.00"
                             " nal_predopl20=20.00 nal_storno0320=20.00";
// The rate columns hold 22.50 + 30.80 = 53.30 of the 66.00 VAT; the other 12.70 belongs to lines
// whose rate fits no column.
const char *const kNdsDoc2 = "Р 12 01.01.2004 7 Покупатель | sum_por=700.00 nalAll=66.00 sum_oplAll=118.00"
                             " nal_oplAll=18.00 sum_predoplAll=55.00 nal_predoplAll=5.00 nal_storno04All=5.00 sum_0=50.00"
                             " sum_10=222.50 nal_10=22.50 sum_predopl10=55.00 nal_predopl10=5.00 nal_storno0410=5.00"
                             " sum_18=231.00 nal_18=30.80 sum_opl18=118.00 nal_opl18=18.00";
const char *const kNdsDoc2TopRate = "Р 12 01.01.2004 7 Покупатель | sum_por=700.00 nalAll=66.00 sum_oplAll=118.00"
                                    " nal_oplAll=18.00 sum_predoplAll=55.00 nal_predoplAll=5.00 nal_storno04All=8.39"
                                    " sum_0=50.00 sum_10=222.50 nal_10=22.50 sum_predopl10=55.00 nal_predopl10=5.00"
                                    " nal_storno0410=8.39 sum_18=231.00 nal_18=30.80 sum_opl18=118.00 nal_opl18=18.00";
// The return: minus, but its storno VAT as it is.
const char *const kNdsReturn = "П 13 15.01.2004 7 Покупатель | sum_por=-59.00 nalAll=-9.00 sum_18=-59.00 nal_18=-9.00";

TEST_P(VatRatesTest, EachKindAndSwitchGivesItsRows)
{
    // Returns lower the total: 820 - 59 = 761, with VAT 86 - 9 = 77. Receipt 23 splits into 55 at
    // 10 % and a rest of 45 without VAT; with prepayments at the top rate all 100 go to 18 % with
    // 100 * 18 / 118 = 15.25, while the storno takes only the 55, again 8.39. The payment made has
    // 236 * 18 / 118 = 36.
    const struct {
        const char *what;
        TVatRateOptions options;
        QStringList expected;
    } cases[] = {
        {"outgoing invoices: the top rate by the document's date, the edges in no column",
         {0, false, false},
         {kNdsDoc1, kNdsDoc2,
          "    ВСЕГО: | sum_por=820.00 nalAll=86.00 sum_oplAll=118.00 nal_oplAll=18.00 sum_predoplAll=175.00"
          " nal_predoplAll=25.00 nal_storno03All=20.00 nal_storno04All=5.00 sum_0=50.00 sum_10=222.50 nal_10=22.50"
          " sum_predopl10=55.00 nal_predopl10=5.00 nal_storno0410=5.00 sum_18=231.00 nal_18=30.80 sum_opl18=118.00"
          " nal_opl18=18.00 sum_20=120.00 nal_20=20.00 sum_predopl20=120.00 nal_predopl20=20.00 nal_storno0320=20.00"}},
        {"with the returns of the other kind",
         {0, true, false},
         {kNdsDoc1, kNdsDoc2, kNdsReturn,
          "    ВСЕГО: | sum_por=761.00 nalAll=77.00 sum_oplAll=118.00 nal_oplAll=18.00 sum_predoplAll=175.00"
          " nal_predoplAll=25.00 nal_storno03All=20.00 nal_storno04All=5.00 sum_0=50.00 sum_10=222.50 nal_10=22.50"
          " sum_predopl10=55.00 nal_predopl10=5.00 nal_storno0410=5.00 sum_18=172.00 nal_18=21.80 sum_opl18=118.00"
          " nal_opl18=18.00 sum_20=120.00 nal_20=20.00 sum_predopl20=120.00 nal_predopl20=20.00 nal_storno0320=20.00"}},
        {"prepayment VAT at the top rate", {0, false, true}, {kNdsDoc1, kNdsDoc2TopRate}},
        {"incoming invoices", {1, false, false},
         {"П 14 05.01.2004 7 Покупатель | sum_por=100.00 sum_0=100.00", "    ВСЕГО: | sum_por=100.00 sum_0=100.00"}},
        {"receipts",
         {3, false, false},
         {"ПБ 21 20.12.2003 5 Плательщик | sum_por=120.00 nalAll=20.00 sum_predoplAll=120.00 nal_predoplAll=20.00"
          " nal_storno03All=20.00 sum_20=120.00 nal_20=20.00 sum_predopl20=120.00 nal_predopl20=20.00"
          " nal_storno0320=20.00",
          "ПО 22 10.01.2004 5 Плательщик | sum_por=118.00 nalAll=18.00 sum_oplAll=118.00 nal_oplAll=18.00 sum_18=118.00"
          " nal_18=18.00 sum_opl18=118.00 nal_opl18=18.00",
          // The rest spread over nothing goes to the 2004 top rate.
          "ПО 23 20.01.2004 5 Плательщик | sum_por=100.00 nalAll=5.00 sum_predoplAll=100.00 nal_predoplAll=5.00"
          " nal_storno04All=5.00 sum_10=55.00 nal_10=5.00 sum_predopl10=55.00 nal_predopl10=5.00 nal_storno0410=5.00"
          " sum_18=45.00 sum_predopl18=45.00"}},
        {"receipts, prepayments at the top rate",
         {3, false, true},
         {"ПБ 21 20.12.2003 5 Плательщик | sum_por=120.00 nalAll=20.00 sum_predoplAll=120.00 nal_predoplAll=20.00"
          " nal_storno03All=20.00 sum_20=120.00 nal_20=20.00 sum_predopl20=120.00 nal_predopl20=20.00"
          " nal_storno0320=20.00",
          "ПО 22 10.01.2004 5 Плательщик | sum_por=118.00 nalAll=18.00 sum_oplAll=118.00 nal_oplAll=18.00 sum_18=118.00"
          " nal_18=18.00 sum_opl18=118.00 nal_opl18=18.00",
          "ПО 23 20.01.2004 5 Плательщик | sum_por=100.00 nalAll=15.25 sum_predoplAll=100.00 nal_predoplAll=15.25"
          " nal_storno04All=8.39 sum_18=100.00 nal_18=15.25 sum_predopl18=100.00 nal_predopl18=15.25"
          " nal_storno0418=8.39"}},
        {"payments made: the whole rest at the top rate with its VAT",
         {2, false, false},
         {"РО 24 25.01.2004 5 Плательщик | sum_por=236.00 nalAll=36.00 sum_predoplAll=236.00 nal_predoplAll=36.00"
          " sum_18=236.00 nal_18=36.00 sum_predopl18=236.00 nal_predopl18=36.00",
          "    ВСЕГО: | sum_por=236.00 nalAll=36.00 sum_predoplAll=236.00 nal_predoplAll=36.00 sum_18=236.00"
          " nal_18=36.00 sum_predopl18=236.00 nal_predopl18=36.00"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TVatRateReport report = BuildVatRateReport(db(), inputs(), c.options);
        // Needed before the calls to last() and removeLast() below, which require a row.
        ASSERT_FALSE(report.rows.isEmpty());
        QStringList lines = ndsLines(report.rows);
        // The total is checked where the case gives it.
        if (!c.expected.last().contains(QStringLiteral("ВСЕГО:")))
            lines.removeLast();
        // One comparison of the joined text covers the number of rows, their order and the
        // amounts, and a failure shows both texts whole.
        EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(), c.expected.join(QLatin1Char('\n')).toStdString());
        // "ВСЕГО:" is last and holds the column sums.
        const TVatRateRow &total = report.rows.last();
        EXPECT_TRUE(total.total);
        EXPECT_EQ(total.organiznkl, QStringLiteral("ВСЕГО:"));
        // Summed from the report's own rows, so the total is also checked in the cases whose
        // expected lines leave it out. The inner loop stops before the last row, or the total
        // would be added to itself.
        for (int i = 0; i < VrAmountCount; ++i) {
            double sum = 0;
            for (int k = 0; k + 1 < report.rows.size(); ++k)
                sum += report.rows[k].amounts[i];
            EXPECT_NEAR(total.amounts[i], sum, 1e-9) << VatRateFieldNames()[8 + i].toStdString();
        }
    }
}

TEST_P(VatRatesTest, TheTotalsAgreeWithTheLinesAndPayments)
{
    const TVatRateReport report = BuildVatRateReport(db(), inputs(), {0, false, false});
    const TVatRateRow &total = report.rows.last();
    // The upper bound is midnight after the last day and is excluded, so documents at any hour of
    // 31.01.2004 belong to the period.
    const mrl::db::Params period{{"from", QDateTime(values.DateFrom, QTime(0, 0))},
                                 {"to", QDateTime(values.DateTo.addDays(1), QTime(0, 0))}};
    // Picks the documents of kind 0 without returns, as the report above does. The boolean comes
    // from the dialect so that one text serves both engines.
    const QString docs = QStringLiteral("SELECT UNICUM_NUM FROM SCL_NAKL WHERE TYPE_DOC = 'Р' AND VOZVRAT_PR = %1"
                                        " AND DATE_P_POR >= :from AND DATE_P_POR < :to")
                             .arg(db().dialect().boolLiteral(false));
    // Binds both dates every time, so a query passed here must contain :from and :to; each one
    // gets them from docs. A SUM over no lines is NULL and reads as 0.
    const auto scalar = [&](const QString &sql) {
        mrl::db::Query q(db(), sql);
        q.bindAll(period);
        q.exec();
        return q.next() ? q.value(0).toDouble() : 0.0;
    };
    // 120 + 700 = 820 from the document headers; the checks after it go to the lines and payments
    // instead.
    EXPECT_NEAR(total.amounts[VrSumPor], scalar(QStringLiteral("SELECT SUM(SUM_POR) FROM SCL_NAKL WHERE UNICUM_NUM IN (%1)").arg(docs)), 1e-9);
    EXPECT_NEAR(total.amounts[VrNalAll],
                scalar(QStringLiteral("SELECT SUM(ABS(NALOGMONEY)) FROM SCL_MOVE WHERE UNICUM_NUM IN (%1)").arg(docs)), 1e-9);
    // Every paid line of the period is paid after shipment or ahead of it.
    EXPECT_NEAR(total.amounts[VrSumOplAll] + total.amounts[VrSumPredoplAll],
                scalar(QStringLiteral("SELECT SUM(pm.SUM_PREDM) FROM SCL_PMOV pm JOIN SCL_PLAT p ON p.UNICUM_PLT = pm.UNICUM_PLT"
                                      " WHERE pm.UNICUM_NUM IN (%1) AND p.DATE_P_POR < :to")
                           .arg(docs)),
                1e-9);
    // The rate columns hold what has a rate: all but the lines at 0.59 above 19 % and between 12.49999999 and 12.5.
    EXPECT_NEAR(total.amounts[VrSum0] + total.amounts[VrSum10] + total.amounts[VrSum18] + total.amounts[VrSum20],
                scalar(QStringLiteral("SELECT SUM(SUM_PREDM) FROM SCL_MOVE WHERE UNICUM_NUM IN (%1) AND NAME_PREDM NOT IN ('D', 'H')")
                           .arg(docs)),
                1e-7);
}

TEST_P(VatRatesTest, EachArticleAndWarehouseOfADocumentTakesItsGroupsRate)
{
    // Article K: in warehouse 1 twice, apart, 10 % and 18 % alone, 14 %
    // together; in warehouse 2 at 10 %. L at 0 % between the two K lines.
    // Paid on the shipment's day at an earlier hour: paid, not prepaid.
    using tvrx::testing::ndsAt;
    // The sum of 388 is that of the four lines below: 110 + 50 + 110 + 118.
    tvrx::testing::InsertVatRateDocument(db(), 6, 16, "Р", false, ndsAt(2004, 1, 20), 388);
    tvrx::testing::InsertVatRatePayment(db(), {25, true, false, QDateTime(QDate(2004, 1, 20), QTime(9, 0)), 118, 18, 0, 6,
                                               "K", "Р", 118, 18, ndsAt(2004, 1, 20)});
    const struct {
        const char *article;
        int warehouse;
        double sum, vat;
    } lines[] = {{"K", 1, 110, 10}, {"L", 1, 50, 0}, {"K", 2, 110, 10}, {"K", 1, 118, 18}};
    // The lines get numbers 101 to 104.
    int recno = 100;
    for (const auto &l : lines)
        tvrx::testing::InsertVatRateLine(db(), ++recno, 6, l.article, l.warehouse, l.sum, l.vat);
    const TVatRateReport report = BuildVatRateReport(db(), inputs(), {0, false, false});
    const QStringList rows = ndsLines(report.rows);
    // Documents 1 and 2, the new one and the total. The new one is dated 20.01.2004, after the
    // other two, so it is the third row.
    ASSERT_EQ(rows.size(), 4);
    // K in warehouse 1 is 110 + 118 = 228 with VAT 10 + 18 = 28, which is 28 / 200 = 14 % and goes
    // to the 18 % column as a whole. Only K of warehouse 2 is left at 10 %. The payment of 118
    // follows its group into the 18 % column.
    EXPECT_EQ(rows[2].toStdString(), "Р 16 20.01.2004 7 Покупатель | sum_por=388.00 nalAll=38.00 sum_oplAll=118.00"
                                     " nal_oplAll=18.00 sum_0=50.00 sum_10=110.00 nal_10=10.00 sum_18=228.00"
                                     " nal_18=28.00 sum_opl18=118.00 nal_opl18=18.00");
}

TEST_P(VatRatesTest, APaymentBefore2004OutsideThePeriodChangesNoRow)
{
    // Without payments before 2004 the paid lines skip the 2004 payment tests;
    // an old payment elsewhere brings them back, and no figure may move.
    db().exec(QStringLiteral("DELETE FROM SCL_PMOV WHERE UNICUM_PLT = 21"));
    db().exec(QStringLiteral("DELETE FROM SCL_PLAT WHERE UNICUM_PLT = 21"));
    // Covers all four kinds, with the two switches on in some of them, so that each way of reading
    // payments is compared.
    const TVatRateOptions options[] = {{0, false, false}, {0, true, true}, {1, true, false},
                                       {2, false, false}, {3, false, true}};
    const auto all = [&] {
        QStringList rows;
        for (const TVatRateOptions &o : options)
            rows << ndsLines(BuildVatRateReport(db(), inputs(), o).rows);
        return rows;
    };
    // Taken before the old payment is inserted; the comparison below means nothing if the two
    // steps change places.
    const QStringList without = all();
    // Dated 01.06.2003, half a year before the period, and tied to no document, so it can give
    // neither a row nor a paid amount.
    tvrx::testing::InsertVatRatePayment(db(), {26, true, false, tvrx::testing::ndsAt(2003, 6, 1), 50, 0, 50, 0, nullptr,
                                               nullptr, 0, 0, {}});
    EXPECT_EQ(all(), without);
    // Two lists without any paid amounts would be equal as well; this makes sure that the paid
    // line of document 2 is among the rows compared.
    EXPECT_TRUE(without.join(QLatin1Char('\n')).contains(QStringLiteral("sum_opl18=118.00")));
}

// The rows come by date, those of one moment by number, undated ones after
// the dated (on both engines), however the documents and payments are
// stored: here the later ones first.
TEST_P(VatRatesTest, RowsComeByDateThenNumberWhateverTheirStoredOrder)
{
    using tvrx::testing::ndsAt;
    // Stored from the highest number down. 35 is the earliest by date, while 40 and 31 share one
    // moment and can only be told apart by number.
    for (const int id : {40, 38, 35, 31})
        tvrx::testing::InsertVatRateDocument(db(), id, id, "Р", false, id == 35 ? ndsAt(2003, 12, 15) : ndsAt(2004, 1, 20), 10);
    // Databases differ in where they sort NULL, so the place of an undated document has to be
    // checked on each engine.
    db().exec(QStringLiteral("UPDATE SCL_NAKL SET DATE_P_POR = NULL WHERE UNICUM_NUM = 38"));
    // Has the same day as payment 22 but a lower number, so it must come before it.
    tvrx::testing::InsertVatRatePayment(db(), {20, true, false, ndsAt(2004, 1, 10), 10, 0, 10, 0, nullptr, nullptr, 0, 0, {}});
    // Leaves out the total, which is no document and would add an entry to the list.
    const auto ids = [&](int kind) {
        QStringList out;
        for (const TVatRateRow &r : BuildVatRateReport(db(), inputs(), {kind, false, false}).rows)
            if (!r.total)
                out << r.unicum_num.toString();
        return out.join(' ').toStdString();
    };
    // 15.12, 31.12, 01.01, then 31 and 40 on 20.01. Document 38 has no date and so fails the date
    // filter.
    EXPECT_EQ(ids(0), "35 1 2 31 40");
    EXPECT_EQ(ids(3), "21 20 22 23");
    menu.SetEnabled(QStringLiteral("N66"), false); // no date filter: the undated one too
    // Without the period document 5 comes in too, and the undated 38 is the last of all.
    EXPECT_EQ(ids(0), "35 1 2 31 40 5 38");
}

TEST_P(VatRatesTest, NoRowsStillEndInAnEmptyTotal)
{
    // Years after the documents, so the date filter leaves none of them.
    values.DateFrom = QDate(2010, 1, 1);
    values.DateTo = QDate(2010, 1, 31);
    // Kind 0 reads invoices and kind 2 payments; both must end in the total when nothing is found,
    // here with returns asked for.
    for (int kind : {0, 2}) {
        const TVatRateReport report = BuildVatRateReport(db(), inputs(), {kind, true, false});
        ASSERT_EQ(report.rows.size(), 1);
        // Nothing after the bar means that every amount of the total is zero to the cent.
        EXPECT_EQ(ndsLines(report.rows), QStringList{QStringLiteral("    ВСЕГО: |")});
    }
}

// Supplies the engines as test parameters; a TEST_P suite has no cases to run until it is
// instantiated.
MAREL_DB_ENGINES(VatRatesTest);

} // namespace
