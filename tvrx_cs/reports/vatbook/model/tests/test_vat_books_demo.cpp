// The default books over the demo company: every row's "Всего" is its rate
// columns, the books' totals add up their rows, and each book's totals by
// rate are the test's own reading of the lines it books: the sales book's
// by shipment and by payment, and the purchase book's.

#include "tvrx_cs/reports/vatbook/model/VatBook.h"

#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/DemoContacts.h"
#include "server/crm/DemoCrm.h"
#include "server/crm/DemoCrmReports.h"
#include "testing/CompanyDb.h"

#include "platform/db/Db.h"

#include <gtest/gtest.h>

#include <QMultiHash>

#include <cmath>

namespace {

using namespace tvrx;

class VatBookDemoTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        mrl::db::Database company = db();
        srv::FillDemoCompany(company, QDate(2026, 12, 19));
    }
};

double VatDemoRowColumns(const TVatBookRow &r)
{
    double s = 0;
    for (double v : r.amounts)
        s += v;
    return s;
}

TEST_P(VatBookDemoTest, EveryRowIsItsRateColumnsAndTheTotalIsItsRows)
{
    TVatBookInputs whole;
    TVatBookInputs quarter;
    quarter.dateFilter = true;
    quarter.from = QDate(2026, 7, 1);
    quarter.to = QDate(2026, 9, 30);
    for (const TVatBookInputs *in : {&whole, &quarter})
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(QStringLiteral("book %1 %2").arg(kind).arg(in->dateFilter ? "quarter" : "whole").toStdString());
            const TVatBook book = kind == 0 ? BuildPurchaseBook(db(), *in, TVatBookSettings{})
                                            : BuildSalesBook(db(), *in, TVatBookSettings{}, kind == 2);
            ASSERT_FALSE(book.rows.isEmpty());
            TVatBookTotals added;
            for (const TVatBookRow &r : book.rows) {
                if (r.isTotal())
                    continue;
                EXPECT_NEAR(r.sum, VatDemoRowColumns(r), 0.005)
                    << r.invoiceNumber.toStdString() << " " << r.organisation.toStdString();
                added.sum += r.sum;
                for (int i = 0; i < VbAmountCount; ++i)
                    added.amounts[i] += r.amounts[i];
            }
            const TVatBookRow &total = book.rows.back();
            ASSERT_TRUE(total.isTotal());
            EXPECT_NEAR(total.sum, added.sum, 0.005);
            EXPECT_NEAR(total.sum, VatDemoRowColumns(total), 0.005);
            for (int i = 0; i < VbAmountCount; ++i)
                EXPECT_NEAR(total.amounts[i], added.amounts[i], 0.005) << "column " << i;
        }
}

TEST_P(VatBookDemoTest, TheQuartersSalesByRateAreItsShippedLines)
{
    TVatBookInputs in;
    in.dateFilter = true;
    in.from = QDate(2026, 7, 1);
    in.to = QDate(2026, 9, 30);
    const TVatBook book = BuildSalesBook(db(), in, TVatBookSettings{}, false);
    // Outgoing documents of the quarter, not returned, and the quarter's
    // numbered receipts' lines paid ahead (bills, or shipped after the
    // receipt); each line by its VAT to its gross without sales tax.
    const QString sql = QStringLiteral(
        "SELECT c, SUM(o - v), SUM(v) FROM (SELECT v, o, CASE WHEN v < 0.0001 THEN 0 WHEN v > 0.16 * o THEN 20"
        " WHEN v > 0.12 * o THEN 18 ELSE 10 END AS c FROM ("
        "SELECT ABS(COALESCE(m.NALOGMONEY, 0)) AS v, ABS(COALESCE(m.SUM_PREDM, 0)) - ABS(COALESCE(m.NAL_PR_RUB, 0)) AS o"
        " FROM SCL_NAKL n JOIN SCL_MOVE m ON m.UNICUM_NUM = n.UNICUM_NUM"
        " WHERE n.TYPE_DOC = 'Р' AND n.VOZVRAT_PR = :no AND n.DATE_P_POR >= :from AND n.DATE_P_POR < :to"
        " UNION ALL SELECT ABS(COALESCE(l.NALOGMONEY, 0)), ABS(COALESCE(l.SUM_PREDM, 0)) - ABS(COALESCE(l.NAL_PR_RUB, 0))"
        " FROM SCL_PLAT p JOIN SCL_PMOV l ON l.UNICUM_PLT = p.UNICUM_PLT WHERE p.TYPE_POR = :yes"
        " AND p.DATE_P_POR >= :pfrom AND p.DATE_P_POR < :pto AND TRIM(p.N_SF_POR) <> ''"
        " AND (l.TYPDOCM_PR = 'С' OR l.DATE_PREDM > p.DATE_P_POR)) lines) classed GROUP BY c");
    mrl::db::Query q(db(), sql);
    q.bind("no", false);
    q.bind("yes", true);
    q.bind("from", in.from);
    q.bind("to", in.to.addDays(1));
    q.bind("pfrom", in.from);
    q.bind("pto", in.to.addDays(1));
    q.exec();
    TVatBookTotals expected;
    while (q.next()) {
        const int c = q.value(0).toInt();
        const double net = q.value(1).toDouble(), vat = q.value(2).toDouble();
        if (c == 0) {
            expected.amounts[VbNoNds] += net + vat;
        } else {
            expected.amounts[c == 20 ? VbBez20 : c == 18 ? VbBez18 : VbBez10] += net;
            expected.amounts[c == 20 ? VbNds20 : c == 18 ? VbNds18 : VbNds10] += vat;
        }
    }
    // With them the quarter's numbered receipts tied to no goods, at their own rate.
    mrl::db::Query p(db(), QStringLiteral("SELECT p.SUM_POR, p.NALOGPRCNT FROM SCL_PLAT p WHERE p.TYPE_POR = :yes"
                                          " AND p.DATE_P_POR >= :from AND p.DATE_P_POR < :to AND TRIM(p.N_SF_POR) <> ''"
                                          " AND NOT EXISTS (SELECT 1 FROM SCL_PMOV l WHERE l.UNICUM_PLT = p.UNICUM_PLT)"));
    p.bind("yes", true);
    p.bind("from", in.from);
    p.bind("to", in.to.addDays(1));
    p.exec();
    while (p.next()) {
        const double sum = p.value(0).toDouble(), rate = p.value(1).toDouble();
        const double vat = std::round(sum * rate / (100 + rate) * 100) / 100;
        const bool ten = rate > 0 && rate < 14;
        expected.amounts[rate < 0.0001 ? VbNoNds : ten ? VbBez10 : VbBez20] += sum - vat;
        expected.amounts[ten ? VbNds10 : VbNds20] += vat;
    }
    const TVatBookRow &total = book.rows.back();
    ASSERT_TRUE(total.isTotal());
    for (int i = 0; i < VbAmountCount; ++i)
        EXPECT_NEAR(total.amounts[i], expected.amounts[i], 0.05) << "column " << i;
}

// Adds to Totals the lines Sql selects (VAT v, gross without sales tax o,
// sign k), each by its VAT to its gross; the part not tied to goods, when
// Sql has a rate r and a rest n, at that rate.
void VatDemoAddLines(mrl::db::Database db, const QString &sql, const mrl::db::Params &params, TVatBookTotals &totals)
{
    mrl::db::Query q(db, QStringLiteral("SELECT v, o, k FROM (") + sql + QStringLiteral(") lines"));
    q.bindAll(params);
    q.exec();
    while (q.next()) {
        const double v = q.value(0).toDouble(), o = q.value(1).toDouble(), k = q.value(2).toDouble();
        if (v < 0.0001 || o == 0) {
            totals.amounts[VbNoNds] += k * o;
            continue;
        }
        const double r = v / o;
        const bool twenty = r > 0.16, eighteen = !twenty && r > 0.12;
        totals.amounts[twenty ? VbBez20 : eighteen ? VbBez18 : VbBez10] += k * (o - v);
        totals.amounts[twenty ? VbNds20 : eighteen ? VbNds18 : VbNds10] += k * v;
    }
}

TVatBookInputs VatDemoHalfYear()
{
    TVatBookInputs in;
    in.dateFilter = true;
    in.from = QDate(2026, 4, 1);
    in.to = QDate(2026, 9, 30);
    return in;
}

void VatDemoExpectTotals(const TVatBook &book, const TVatBookTotals &expected)
{
    const TVatBookRow &total = book.rows.back();
    ASSERT_TRUE(total.isTotal());
    for (int i = 0; i < VbAmountCount; ++i)
        EXPECT_NEAR(total.amounts[i], expected.amounts[i], 0.05) << "column " << i;
}

// By payment: the half-year's outgoing invoices by their lines, and its
// numbered receipts (refunds numbered "-…" negative) that are prepaid in
// some part (a line shipped after them or a bill's, or a rest not tied to
// goods, or no lines at all): all their lines and their rest at their rate.
TEST_P(VatBookDemoTest, TheSalesBookByPaymentIsTheHalfYearsShipmentsAndPrepaidReceipts)
{
    const TVatBookInputs in = VatDemoHalfYear();
    const TVatBook book = BuildSalesBook(db(), in, TVatBookSettings{}, true);
    const mrl::db::Params period{{"from", in.from}, {"to", in.to.addDays(1)}, {"yes", true}, {"no", false}};
    TVatBookTotals expected;
    VatDemoAddLines(db(),
                    "SELECT ABS(COALESCE(m.NALOGMONEY, 0)) AS v, ABS(COALESCE(m.SUM_PREDM, 0)) - ABS(COALESCE(m.NAL_PR_RUB, 0)) AS o,"
                    " 1 AS k FROM SCL_NAKL n JOIN SCL_MOVE m ON m.UNICUM_NUM = n.UNICUM_NUM WHERE (n.TYPE_DOC = 'Р'"
                    " OR (n.TYPE_DOC = 'С' AND n.OPLATA_SCH = :paid AND NOT EXISTS (SELECT 1 FROM SCL_PMOV x"
                    " WHERE x.UNICUM_NUM = n.UNICUM_NUM))) AND n.DATE_P_POR >= :from AND n.DATE_P_POR < :to",
                    {{"from", in.from}, {"to", in.to.addDays(1)}, {"paid", true}}, expected);
    const QString receipts = QStringLiteral(
        "FROM SCL_PLAT p WHERE p.DATE_P_POR >= :from AND p.DATE_P_POR < :to AND TRIM(COALESCE(p.N_SF_POR, '')) <> ''"
        " AND ((p.TYPE_POR = :yes AND p.N_SF_POR NOT LIKE '-%') OR (p.TYPE_POR = :no AND p.N_SF_POR LIKE '-%'))"
        " AND (ABS(COALESCE(p.NOTOVAROST, 0)) > 0.009 OR NOT EXISTS (SELECT 1 FROM SCL_PMOV x WHERE x.UNICUM_PLT = p.UNICUM_PLT)"
        " OR EXISTS (SELECT 1 FROM SCL_PMOV x WHERE x.UNICUM_PLT = p.UNICUM_PLT AND (x.TYPDOCM_PR = 'С'"
        " OR x.DATE_PREDM > p.DATE_P_POR)))");
    const QString sign = QStringLiteral("CASE WHEN p.N_SF_POR LIKE '-%' THEN -1 ELSE 1 END");
    VatDemoAddLines(db(),
                    "SELECT ABS(COALESCE(l.NALOGMONEY, 0)) AS v, ABS(COALESCE(l.SUM_PREDM, 0)) - ABS(COALESCE(l.NAL_PR_RUB, 0)) AS o, "
                        + sign + " AS k FROM SCL_PMOV l JOIN (SELECT p.UNICUM_PLT, p.N_SF_POR " + receipts
                        + ") p ON p.UNICUM_PLT = l.UNICUM_PLT",
                    period, expected);
    // The rest at the receipt's rate, its VAT rounded to the kopeck.
    mrl::db::Query rest(db(), "SELECT ABS(COALESCE(p.NOTOVAROST, 0)), ABS(COALESCE(p.NALOGPRCNT, 0)), " + sign + " " + receipts);
    rest.bindAll(period);
    rest.exec();
    while (rest.next()) {
        const double o = rest.value(0).toDouble(), rate = rest.value(1).toDouble(), k = rest.value(2).toDouble();
        const double v = std::round(o * rate / (rate + 100) * 100) / 100;
        if (o < 1e-10)
            continue;
        if (v < 0.0001) {
            expected.amounts[VbNoNds] += k * o;
            continue;
        }
        const bool twenty = v / o > 0.16, eighteen = !twenty && v / o > 0.12;
        expected.amounts[twenty ? VbBez20 : eighteen ? VbBez18 : VbBez10] += k * (o - v);
        expected.amounts[twenty ? VbNds20 : eighteen ? VbNds18 : VbNds10] += k * v;
    }
    VatDemoExpectTotals(book, expected);
}

// The purchase book: the half-year's receipts by their lines, and the
// prepayments of its outgoing invoices received before each of them, by
// the lines they pay (the demo's prepayments are tied to goods whole).
TEST_P(VatBookDemoTest, ThePurchaseBookIsTheHalfYearsReceiptsAndPrepaymentsOfItsShipments)
{
    const TVatBookInputs in = VatDemoHalfYear();
    const TVatBook book = BuildPurchaseBook(db(), in, TVatBookSettings{});
    const mrl::db::Params period{{"from", in.from}, {"to", in.to.addDays(1)}};
    TVatBookTotals expected;
    VatDemoAddLines(db(),
                    "SELECT ABS(COALESCE(m.NALOGMONEY, 0)) AS v, ABS(COALESCE(m.SUM_PREDM, 0)) - ABS(COALESCE(m.NAL_PR_RUB, 0)) AS o,"
                    " 1 AS k FROM SCL_NAKL n JOIN SCL_MOVE m ON m.UNICUM_NUM = n.UNICUM_NUM WHERE n.TYPE_DOC = 'П'"
                    " AND n.DATE_P_POR >= :from AND n.DATE_P_POR < :to",
                    period, expected);
    const QString prepayments = QStringLiteral(
        "SELECT DISTINCT p.UNICUM_PLT FROM SCL_NAKL n JOIN SCL_PMOV x ON x.UNICUM_NUM = n.UNICUM_NUM"
        " JOIN SCL_PLAT p ON p.UNICUM_PLT = x.UNICUM_PLT WHERE n.TYPE_DOC = 'Р' AND n.DATE_P_POR >= :from"
        " AND n.DATE_P_POR < :to AND p.DATE_P_POR < n.DATE_P_POR");
    ASSERT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_PLAT WHERE UNICUM_PLT IN (" + prepayments + ")", period), "1")
        << "the demo's prepaid invoice";
    ASSERT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_PLAT WHERE ABS(COALESCE(NOTOVAROST, 0)) > 0.009 AND UNICUM_PLT IN ("
                     + prepayments + ")",
                     period),
              "0");
    VatDemoAddLines(db(),
                    "SELECT ABS(COALESCE(l.NALOGMONEY, 0)) AS v, ABS(COALESCE(l.SUM_PREDM, 0)) - ABS(COALESCE(l.NAL_PR_RUB, 0)) AS o,"
                    " 1 AS k FROM SCL_PMOV l WHERE l.UNICUM_PLT IN (" + prepayments + ")",
                    period, expected);
    VatDemoExpectTotals(book, expected);
}

// By shipment over a period from the day of one outgoing invoice to the day
// of another: every row carries its tax invoice's number and a day of the
// period, the rows come in date order, and the invoices of the first and
// the last day are there with their own numbers and days.
TEST_P(VatBookDemoTest, TheSalesBookListsItsInvoicesNumberedAndDatedInDateOrder)
{
    const auto dayOf = [this](const char *which) {
        return db()
            .scalar(QStringLiteral("SELECT %1(DATE_P_POR) FROM SCL_NAKL WHERE TYPE_DOC = 'Р' AND VOZVRAT_PR = :no"
                                   " AND DATE_P_POR >= :from AND DATE_P_POR < :to")
                        .arg(QLatin1String(which)),
                    {{"no", false}, {"from", QDate(2026, 10, 1)}, {"to", QDate(2026, 12, 1)}})
            .toDate();
    };
    TVatBookInputs in;
    in.dateFilter = true;
    in.from = dayOf("MIN");
    in.to = dayOf("MAX");
    ASSERT_TRUE(in.from.isValid() && in.to.isValid() && in.from < in.to);
    const TVatBook book = BuildSalesBook(db(), in, TVatBookSettings{}, false);
    QMultiHash<QString, QDate> shown;
    QDate last;
    for (const TVatBookRow &r : book.rows) {
        if (r.isTotal())
            continue;
        SCOPED_TRACE(r.organisation.toStdString());
        EXPECT_FALSE(r.invoiceNumber.trimmed().isEmpty());
        EXPECT_TRUE(r.invoiceDate >= in.from && r.invoiceDate <= in.to) << r.invoiceDate.toString().toStdString();
        EXPECT_FALSE(r.invoiceDate < last) << r.invoiceNumber.toStdString();
        last = r.invoiceDate;
        shown.insert(r.invoiceNumber.trimmed(), r.invoiceDate);
    }
    for (const QDate &day : {in.from, in.to}) {
        mrl::db::Query q(db(), QStringLiteral("SELECT NUMSCHETPL, SCH_DATE FROM SCL_NAKL WHERE TYPE_DOC = 'Р' AND VOZVRAT_PR = :no"
                                              " AND DATE_P_POR >= :day AND DATE_P_POR < :next"));
        q.bindAll({{"no", false}, {"day", day}, {"next", day.addDays(1)}});
        q.exec();
        int invoices = 0;
        while (q.next()) {
            const QString number = q.value(0).toString().trimmed();
            SCOPED_TRACE((day.toString(Qt::ISODate) + QLatin1Char(' ') + number).toStdString());
            EXPECT_EQ(q.value(1).toDate(), day);
            EXPECT_TRUE(shown.contains(number, day));
            ++invoices;
        }
        EXPECT_GT(invoices, 0);
    }
}

MAREL_DB_ENGINES(VatBookDemoTest);

// The demo company as the demo program goes on after it: the CRM's
// organisations and contracts with the documents of its analyses.
class VatBookDemoProgramTest : public VatBookDemoTest {
protected:
    void SetUp() override
    {
        VatBookDemoTest::SetUp();
        if (IsSkipped())
            return;
        const QDate today(2026, 12, 19);
        const srv::DemoCrmUsers users = srv::FillDemoCrmUsers(db(), QStringLiteral("owner"), QStringLiteral("seller"), today);
        srv::FillDemoCrmOrganizations(db(), users, today);
        srv::FillDemoCrmBooks(db());
        srv::FillDemoCrmContacts(db(), users, today);
        mrl::db::Database company = db();
        srv::FillDemoCrmReportDocuments(company, today);
    }
};

// The whole sales book by shipment: no row is blank, the contract's
// shipment included, which comes after the other demo documents.
TEST_P(VatBookDemoProgramTest, EveryRowOfTheSalesBookIsANumberedDatedInvoiceOfANamedBuyer)
{
    const TVatBook book = BuildSalesBook(db(), TVatBookInputs{}, TVatBookSettings{}, false);
    mrl::db::Query last(db(), QStringLiteral("SELECT n.DATE_P_POR, p.NAME_USER FROM SCL_NAKL n JOIN _PARTNER p ON p.N_USER = n.BRIEFORG"
                                             " WHERE n.UNICUM_NUM = (SELECT MAX(UNICUM_NUM) FROM SCL_NAKL WHERE TYPE_DOC = 'Р')"));
    last.exec();
    ASSERT_TRUE(last.next());
    const QDate shipped = last.value(0).toDate();
    const QString buyer = last.value(1).toString();
    int shipments = 0;
    for (const TVatBookRow &r : book.rows) {
        if (r.isTotal())
            continue;
        SCOPED_TRACE((r.invoiceNumber + QLatin1Char(' ') + r.organisation).toStdString());
        EXPECT_FALSE(r.invoiceNumber.trimmed().isEmpty());
        EXPECT_TRUE(r.invoiceDate.isValid());
        EXPECT_FALSE(r.organisation.trimmed().isEmpty());
        shipments += r.invoiceDate == shipped && r.organisation == buyer;
    }
    EXPECT_EQ(shipments, 1) << buyer.toStdString() << " " << shipped.toString(Qt::ISODate).toStdString();
}

MAREL_DB_ENGINES(VatBookDemoProgramTest);

} // namespace
