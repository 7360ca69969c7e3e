// The payment terms by managers on both engines: paid and unpaid documents
// of two managers and two clients with delays in different bands, each
// depth's rows with their subtotal markers, the date bounds, the filters
// and a warehouse list that is no list.

#include "server/ProcedureRegistry.h"
#include "server/reports/PaymentTerms.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

using mrl::db::callProcedure;

// Puts an afternoon time on every date the fixture stores, while the tests pass their bounds as
// plain QDate. Bounds and delays therefore have to work by calendar day: document 1, stored on 1
// March at 15:30, belongs to a period that starts on 1 March.
QDateTime termAt(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(15, 30));
}

class PaymentTermsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // again here before anything touches the database.
        if (IsSkipped())
            return;
        srv::installProcedures();
        w1 = insertWarehouse(QStringLiteral("Склад 1"));
        w2 = insertWarehouse(QStringLiteral("Склад 2"));
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('K1', 'Альфа', 'К')");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('K2', 'Бета', 'К')");
        // The single payment header; each payment line below refers to it through UNICUM_PLT 1.
        // Its sum of 1000 is larger than those lines together (260) and shows up in no expected
        // row.
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, DATE_P_POR, TYPE_POR, ORG_PREDM, SUM_POR) VALUES (1, :d, :t, 'K1', 1000)",
                  {{"d", termAt(2026, 3, 1)}, {"t", true}});
        const struct {
            int id;
            const char *kind, *manager, *org;
            QDateTime date;
            // Left as {} these are stored as NULL. In the expected rows a missing due date falls
            // back to the document's own date, and markDate dates the payment of a document
            // without payment lines.
            QVariant due, markDate;
            bool paid;
            double sum;
            // Payment date and amount. Several entries are part payments of one document, as in
            // document 4.
            QList<std::pair<QDateTime, double>> lines;
            // A selector, not a database id: 1 means w1, anything else w2.
            int warehouse;
        } docs[] = {
            {1, "Р", "Иванов", "K1", termAt(2026, 3, 1), termAt(2026, 3, 10), {}, true, 100, {{termAt(2026, 3, 10), 100}}, 1},
            {2, "С", "Иванов", "K1", termAt(2026, 3, 2), {}, {}, true, 20, {{termAt(2026, 3, 3), 20}}, 1},
            {3, "Р", "Иванов", "K2", termAt(2026, 3, 5), termAt(2026, 3, 5), termAt(2026, 3, 20), true, 30, {}, 2},
            {4, "Р", "Петров", "K1", termAt(2026, 3, 6), termAt(2026, 3, 6), {}, true, 40,
             {{termAt(2026, 3, 10), 10}, {termAt(2026, 4, 30), 30}}, 1},
            {5, "П", "Иванов", "K1", termAt(2026, 3, 7), {}, {}, true, 500, {}, 1},
            {6, "Р", "Иванов", "K2", termAt(2026, 3, 10), termAt(2026, 3, 20), {}, false, 300, {{termAt(2026, 3, 12), 100}}, 1},
            {7, "Р", "Петров", "K2", termAt(2026, 3, 25), termAt(2026, 4, 5), {}, false, 50, {}, 1},
            {8, "Р", "Иванов", "K1", termAt(2025, 6, 1), {}, termAt(2025, 6, 1), true, 5, {}, 1},
        };
        // Runs on across the documents so that RECNO stays distinct: document 1 gets 1, document 2
        // gets 2, document 4 gets 3 and 4, document 6 gets 5.
        int recno = 0;
        for (const auto &d : docs) {
            // The id also serves as the document number, so the number printed in an expected row
            // leads straight back to its entry in docs. Missing dates are bound as NULLs typed
            // QDateTime, because an invalid QVariant carries no type for the driver.
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, TYPE_DOC, L_CP1_PLAT, BRIEFORG, DATE_P_POR, CONTRLDATE,"
                      " OPLTDATE, OPLATA_SCH, SUM_POR, ID_SCLAD) VALUES (:id, :no, :k, :m, :o, :d, :c, :pd, :p, :s, :w)",
                      {{"id", d.id}, {"no", d.id}, {"k", QString::fromUtf8(d.kind)}, {"m", QString::fromUtf8(d.manager)},
                       {"o", QString::fromUtf8(d.org)}, {"d", d.date},
                       {"c", d.due.isValid() ? d.due : QVariant(QMetaType::fromType<QDateTime>())},
                       {"pd", d.markDate.isValid() ? d.markDate : QVariant(QMetaType::fromType<QDateTime>())},
                       {"p", d.paid}, {"s", d.sum}, {"w", d.warehouse == 1 ? w1 : w2}});
            for (const auto &[date, sum] : d.lines)
                db().exec("INSERT INTO SCL_PMOV (RECNO, UNICUM_PLT, UNICUM_NUM, NAME_PREDM, SUM_PREDM, DATE_PREDM)"
                          " VALUES (:r, 1, :n, 'A', :s, :d)",
                          {{"r", ++recno}, {"n", d.id}, {"s", sum}, {"d", date}});
        }
    }

    // Calls a report and flattens each row to one string with cells parted by "|", so that a whole
    // result can be compared as a list, order included. The arguments left at their empty defaults
    // apply no filter.
    QStringList run(const char *procedure, int type, const QVariant &from, const QVariant &to, const QString &warehouses = {},
                    const QString &manager = {}, const QString &org = {})
    {
        const mrl::db::ProcResult r = callProcedure(db(), QString::fromLatin1(procedure),
                                                    {{"StartDate", from}, {"EndDate", to}, {"SCLAD_ID", warehouses},
                                                     {"Manager", manager}, {"BRIEFORG", org}, {"RepType", type}});
        const mrl::db::ResultTable &t = r.resultSet();
        QStringList out;
        for (const QVariantList &row : t.rows) {
            QStringList cells;
            for (int c = 0; c < int(row.size()); ++c) {
                // The first column only tells a document row from a subtotal, so any value becomes
                // "#" and its content is not compared. A NULL falls through to the "-" below.
                if (c == 0 && !row[c].isNull()) {
                    cells << QStringLiteral("#");
                    continue;
                }
                // Going through double gives the same text whether an engine returns an integer, a
                // decimal or a float. QString::number keeps six significant digits, so test sums
                // have to stay short to compare exactly.
                cells << (row[c].isNull() ? QStringLiteral("-")
                          : c >= 3         ? QString::number(row[c].toDouble())
                                           : row[c].toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    int w1 = 0, w2 = 0;
};

TEST(PaymentDelayBandTest, EachBandEndsOnItsOwnDay)
{
    // Each pair of neighbours straddles an edge: 7 days is still band 1 and 8 is band 2, with
    // further edges after 14, 30 and 45. A payment ahead of time (-3) counts as on time, band 0.
    const std::pair<int, int> cases[] = {{-3, 0}, {0, 0}, {1, 1},  {7, 1},  {8, 2},  {14, 2},
                                         {15, 3}, {30, 3}, {31, 4}, {45, 4}, {46, 5}, {400, 5}};
    for (const auto &[days, band] : cases)
        EXPECT_EQ(srv::PaymentDelayBand(days), band) << days;
}

// After the document number come the sum and the six bands, 0 to 5. A document's whole sum lands
// in one band, chosen by its last payment: document 4 puts all 40 in band 5, although 10 of it was
// paid only 4 days late.
TEST_P(PaymentTermsTest, PaidDocumentsFallIntoTheirDelaysBandAtEachDepth)
{
    // The NULL cells give a row's level: no number is a client subtotal, no client either is a
    // manager subtotal, and no manager is the grand total. For Иванов, 120 and 30 add up to 150;
    // with the 40 of Петров the total is 190.
    const QDate from(2026, 3, 1), to(2026, 3, 31);
    // 1: paid on its due day; 2: a bill due on its own date, paid a day
    // later; 3: no payment lines, marked paid 15 days late; 4: its last
    // payment line 55 days late. The incoming invoice and the unpaid ones
    // stay out, as does last year's document.
    const QStringList detail = {
        "#|Иванов|Альфа|1|100|100|0|0|0|0|0", "#|Иванов|Альфа|2|20|0|20|0|0|0|0", "-|Иванов|Альфа|-|120|100|20|0|0|0|0",
        "#|Иванов|Бета|3|30|0|0|0|30|0|0",    "-|Иванов|Бета|-|30|0|0|0|30|0|0",  "-|Иванов|-|-|150|100|20|0|30|0|0",
        "#|Петров|Альфа|4|40|0|0|0|0|0|40",   "-|Петров|Альфа|-|40|0|0|0|0|0|40", "-|Петров|-|-|40|0|0|0|0|0|40",
        "-|-|-|-|190|100|20|0|30|0|40"};
    EXPECT_EQ(run("R_TOMBELIOPLATA_SROK", 0, from, to), detail);
    // Type 1 drops the document rows and must keep the subtotals unchanged, hence the reuse of the
    // same strings.
    EXPECT_EQ(run("R_TOMBELIOPLATA_SROK", 1, from, to),
              (QStringList{detail[2], detail[4], detail[5], detail[7], detail[8], detail[9]}));
    EXPECT_EQ(run("R_TOMBELIOPLATA_SROK", 2, from, to), (QStringList{detail[5], detail[8], detail[9]}));
    // No bounds: last year's document too.
    EXPECT_EQ(run("R_TOMBELIOPLATA_SROK", 2, QVariant(), QString()),
              (QStringList{"-|Иванов|-|-|155|105|20|0|30|0|0", detail[8], "-|-|-|-|195|105|20|0|30|0|40"}));
}

// These rows end with one more figure than the paid report, the late part of the rest, which
// leaves out band 0. Document 6 has 300 - 100 = 200 there, document 7 has 0.
TEST_P(PaymentTermsTest, UnpaidRestsAreLateUntilTheEndDate)
{
    // 6: 200 left, due 20 March, 11 days late at the end of March; 7 not due yet.
    EXPECT_EQ(run("R_TOMBELIOPLATA_NON_SROK", 0, QDate(2026, 3, 1), QDate(2026, 3, 31)),
              (QStringList{"#|Иванов|Бета|6|200|0|0|200|0|0|0|200", "-|Иванов|Бета|-|200|0|0|200|0|0|0|200",
                           "-|Иванов|-|-|200|0|0|200|0|0|0|200", "#|Петров|Бета|7|50|50|0|0|0|0|0|0",
                           "-|Петров|Бета|-|50|50|0|0|0|0|0|0", "-|Петров|-|-|50|50|0|0|0|0|0|0",
                           "-|-|-|-|250|50|0|200|0|0|0|200"}));
    // By the end of May both are more than 45 days late.
    EXPECT_EQ(run("R_TOMBELIOPLATA_NON_SROK", 2, QDate(2026, 3, 1), QDate(2026, 5, 31)).last(),
              QStringLiteral("-|-|-|-|250|0|0|0|0|0|250|250"));
}

TEST_P(PaymentTermsTest, FiltersAreBoundAndABadWarehouseListIsRefused)
{
    const QDate from(2026, 3, 1), to(2026, 3, 31);
    // Document 3 is the only one in the second warehouse, so just its manager and the total
    // remain.
    EXPECT_EQ(run("R_TOMBELIOPLATA_SROK", 2, from, to, QString::number(w2)),
              (QStringList{"-|Иванов|-|-|30|0|0|0|30|0|0", "-|-|-|-|30|0|0|0|30|0|0"}));
    EXPECT_EQ(run("R_TOMBELIOPLATA_SROK", 2, from, to, {}, QStringLiteral("Петров")).last(),
              QStringLiteral("-|-|-|-|40|0|0|0|0|0|40"));
    EXPECT_EQ(run("R_TOMBELIOPLATA_SROK", 2, from, to, {}, {}, QStringLiteral("K2")).last(),
              QStringLiteral("-|-|-|-|30|0|0|0|30|0|0"));
    // The quoted text is compared as a manager's name and matches nobody. The grand total row
    // still comes back, filled with zeros.
    EXPECT_EQ(run("R_TOMBELIOPLATA_SROK", 2, from, to, {}, QStringLiteral("x' OR '1'='1")),
              (QStringList{"-|-|-|-|0|0|0|0|0|0|0"}));
    EXPECT_THROW(run("R_TOMBELIOPLATA_SROK", 0, from, to, QStringLiteral("1;DROP")), mrl::Error);
    // The report types used are 0, 1 and 2; the next number has to be refused.
    EXPECT_THROW(run("R_TOMBELIOPLATA_SROK", 3, from, to), mrl::Error);
}

// Instantiates the TEST_P cases for the engines; without it they would not run. The band test
// above is a plain TEST and needs no database.
MAREL_DB_ENGINES(PaymentTermsTest);

} // namespace
