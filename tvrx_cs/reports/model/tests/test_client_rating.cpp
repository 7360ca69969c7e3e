// The client rating on both engines: sales net of VAT and sales tax, a
// return above its client's sales, a contract filter that selects part or
// none of the turnover, payment lines matched on a null lot and expiry,
// a payment line without its own amount, and the period's bounds.

#include "tvrx_cs/reports/model/ClientRating.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Seeds one warehouse with three clients, eight one-line documents and a payment, then compares
// the complete rating, flattened to strings, with figures worked by hand. The tests change the
// fixture's menu, values and allWarehouses or add rows, and then call rating(), which reads those
// fields at that moment. The expected totals build on the same seed, 224.00 for March net of
// taxes, so a change to a seeded line shifts the sums and shares in several tests at once.
class ClientRatingTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the inserts below would still run.
        if (IsSkipped())
            return;
        w = insertWarehouse(QStringLiteral("Склад 1"));
        for (const char *p : {"K1|Гастроном", "K2|Маркет", "K3|Универсам"}) {
            const QStringList f = QString::fromUtf8(p).split(QLatin1Char('|'));
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES (:c, :n, 'К')", {{"c", f[0]}, {"n", f[1]}});
        }
        // Sum, VAT, sales tax (signs as the lines store them), kind, return mark, contract, lot.
        const struct {
            int id;
            const char *org, *kind;
            bool returned;
            QDate date;
            double sum, vat, salesTax;
            const char *contract, *lot;
        } lines[] = {
            {1, "K1", "Р", false, QDate(2026, 3, 5), 120, 20, 0, "Д-1", nullptr},
            {2, "K1", "Р", false, QDate(2026, 3, 31), 60, -10, 0, nullptr, "L1"},
            {3, "K2", "Р", false, QDate(2026, 3, 10), 100, 0, 0, "Д-1", nullptr},
            {4, "K3", "Р", false, QDate(2026, 3, 12), 30, 0, 0, nullptr, nullptr},
            {5, "K3", "П", true, QDate(2026, 3, 20), 50, 0, 0, nullptr, nullptr},  // the return
            {6, "K2", "П", false, QDate(2026, 3, 21), 500, 0, 0, nullptr, nullptr}, // a receipt: no turnover
            {7, "K2", "Р", false, QDate(2026, 4, 1), 1000, 0, 0, nullptr, nullptr}, // after the period
            {8, "K1", "С", false, QDate(2026, 3, 6), 700, 0, 0, nullptr, nullptr},  // a bill
        };
        for (const auto &l : lines) {
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, DATE_P_POR, ID_SCLAD) VALUES (:id, :k, :o, :d, :w)",
                      {{"id", l.id}, {"k", QString::fromUtf8(l.kind)}, {"o", QString::fromUtf8(l.org)},
                       {"d", QDateTime(l.date, QTime(18, 0))}, {"w", w}});
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, VOZVRAT_PR, DATE_PREDM,"
                      " ORG_PREDM, SUM_PREDM, NALOGMONEY, NAL_PR_RUB, SUM_VALUT, CONTRACT_N, PARTIA)"
                      " VALUES (:id, 1, 'A', :w, :k, :r, :d, :o, :s, :v, :t, :cur, :c, :p)",
                      {{"id", l.id}, {"w", w}, {"k", QString::fromUtf8(l.kind)}, {"r", l.returned},
                       {"d", QDateTime(l.date, QTime(18, 0))}, {"o", QString::fromUtf8(l.org)}, {"s", l.sum},
                       {"v", l.vat}, {"t", l.salesTax}, {"cur", l.sum / 100},
                       {"c", l.contract ? QVariant(QString::fromUtf8(l.contract)) : QVariant()},
                       {"p", l.lot ? QVariant(QString::fromUtf8(l.lot)) : QVariant()}});
        }
        // The one payment document, inside the period, to which pay() attaches its lines through
        // the fixed number 1.
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, DATE_P_POR, TYPE_POR, ORG_PREDM, SUM_POR, ID_SCLAD)"
                  " VALUES (1, :d, :t, 'K1', 200, :w)",
                  {{"d", QDateTime(QDate(2026, 3, 25), QTime(9, 0))}, {"t", false}, {"w", w}});
        db().exec("UPDATE SCL_MOVE SET NAL_PR_RUB = -6 WHERE UNICUM_NUM = 3");
    }

    // Flattens each row to "place|client|name|last sale|sum|share of selected|share of total",
    // with "-" for a null number and nothing for a missing date. Blank separator rows therefore
    // read "|| ||-|-|-", the single space being their name.
    QStringList rating(bool payments, bool dated = true, bool currency = false)
    {
        // The dates below are set even when dated is false, so this switch alone decides whether
        // the period applies.
        menu.SetEnabled(QStringLiteral("N66"), dated);
        values.DateFrom = QDate(2026, 3, 1);
        values.DateTo = QDate(2026, 3, 31);
        TJournalFilterInputs in;
        in.dialect = &db().dialect();
        in.menu = &menu;
        in.values = &values;
        in.allWarehouses = allWarehouses;
        in.warehouseIds = {QString::number(w)};
        QStringList out;
        auto num = [](const QVariant &v) { return v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble(), 'f', 2); };
        for (const TClientRatingRow &r : LoadClientRating(db(), in, {.currency = currency, .payments = payments}))
            out << QStringList{r.place.trimmed(), r.org, r.name, r.lastDate.toDate().toString(Qt::ISODate), num(r.sum),
                               num(r.shareSelected), num(r.shareTotal)}
                       .join(QLatin1Char('|'));
        return out;
    }

    // A payment line of movement line Id.
    void pay(int id, const QVariant &sum, const QVariant &vat, const QVariant &lot)
    {
        // Kind, article and warehouse are fixed to those of the seeded sale lines, so whether a
        // payment line finds its movement line depends on the id and the lot.
        db().exec("INSERT INTO SCL_PMOV (UNICUM_PLT, UNICUM_NUM, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, PARTIA, SUM_PREDM, NALOGMONEY)"
                  " VALUES (1, :id, 'A', :w, 'Р', :p, :s, :v)",
                  {{"id", id}, {"w", w}, {"p", lot}, {"s", sum}, {"v", vat}});
    }

    TFilterMenuState menu;
    TOtborValues values;
    int w = 0;
    bool allWarehouses = true;
};

// The date column is the last sale, not the last movement: K3 keeps 12 March although its return
// is dated the 20th. A client whose returns exceed its sales stays in the list with a negative
// share, -20 / 224 = -8.93. Undated, K2 has 94 + 1000 = 1094 of 1224, or 89.38.
TEST_P(ClientRatingTest, RanksClientsByNetTurnoverWithTheirShares)
{
    // K1 (120 - 20) + (60 - 10) = 150, K2 100 - 6 = 94, K3 30 - 50 = -20;
    // 224 in all. K2's last sale is the one after the period.
    EXPECT_EQ(rating(false), (QStringList{"1|K1|Гастроном|2026-03-31|150.00|66.96|66.96",
                                          "2|K2|Маркет|2026-04-01|94.00|41.96|41.96",
                                          "3|K3|Универсам|2026-03-12|-20.00|-8.93|-8.93",
                                          "|| ||-|-|-",
                                          "||Оборот по отобранным||224.00|100.00|100.00",
                                          "|| ||-|-|-",
                                          "||Оборот общий||224.00|-|-"}));
    // Without a date filter all of time: K2's later sale comes first.
    EXPECT_EQ(rating(false, false).first(), "1|K2|Маркет|2026-04-01|1094.00|89.38|89.38");
}

// The contract narrows the client rows and the selected turnover, while the overall turnover stays
// 224. K1 thus has 100 / 194 = 51.55 of the selection and 100 / 224 = 44.64 of the total. Its last
// sale remains 31 March, though that line has no contract.
TEST_P(ClientRatingTest, TheFilterSelectsPartOfTheTotal)
{
    menu.SetChecked(QStringLiteral("N39"), true);
    const struct {
        const char *contract;
        QStringList rows;
    } cases[] = {
        {"Д-1", {"1|K1|Гастроном|2026-03-31|100.00|51.55|44.64", "2|K2|Маркет|2026-04-01|94.00|48.45|41.96", "|| ||-|-|-",
                 "||Оборот по отобранным||194.00|100.00|86.61", "|| ||-|-|-", "||Оборот общий||224.00|-|-"}},
        // Nothing selected: no shares of it, and the selected row still 100.
        {"%'_\"", {"|| ||-|-|-", "||Оборот по отобранным||0.00|100.00|0.00", "|| ||-|-|-", "||Оборот общий||224.00|-|-"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.contract);
        // The second value is made of LIKE wildcards and quotes. It has to be taken literally: as
        // a pattern it could select rows, and unescaped it could break the SQL.
        values.Contract = QString::fromUtf8(c.contract);
        values.ContractExact = true;
        EXPECT_EQ(rating(false), c.rows);
    }
}

TEST_P(ClientRatingTest, OnPaymentsOnlyPaidLinesCountWithThePaymentsAmounts)
{
    pay(1, 60, 10, QVariant());             // half of K1's first line: 60 - 10
    pay(2, QVariant(), QVariant(), "L1");   // no own amounts: the line's 60 - 10
    pay(4, 30, 0, "L9");                    // another lot: not this line
    EXPECT_EQ(rating(true), (QStringList{"1|K1|Гастроном|2026-03-31|100.00|100.00|100.00", "|| ||-|-|-",
                                         "||Оборот по отобранным||100.00|100.00|100.00", "|| ||-|-|-",
                                         "||Оборот общий||100.00|-|-"}));
}

// Row 4 is the selected turnover: three clients and a separator come before it.
TEST_P(ClientRatingTest, InCurrencyTheCurrencyAmountsCount)
{
    // 1.20 + 0.60 + 1.00 + 0.30 - 0.50 without taxes in currency.
    EXPECT_EQ(rating(false, true, true).at(4), "||Оборот по отобранным||2.60|100.00|100.00");
}

// The 400 in the second warehouse lifts K3 from -20 to 380 and to first place, 380 / 624 = 60.90.
// With only the first warehouse chosen, both turnovers return to 224.
TEST_P(ClientRatingTest, BothTurnoversKeepToTheChosenWarehouses)
{
    const int other = insertWarehouse(QStringLiteral("Склад 2"));
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, DATE_P_POR, ID_SCLAD) VALUES (9, 'Р', 'K3', :d, :w)",
              {{"d", QDateTime(QDate(2026, 3, 15), QTime(9, 0))}, {"w", other}});
    db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, ORG_PREDM, SUM_PREDM)"
              " VALUES (9, 1, 'A', :w, 'Р', :d, 'K3', 400)",
              {{"d", QDateTime(QDate(2026, 3, 15), QTime(9, 0))}, {"w", other}});
    const struct {
        bool all;
        const char *first, *selected;
    } cases[] = {{true, "1|K3|Универсам|2026-03-15|380.00|60.90|60.90", "||Оборот по отобранным||624.00|100.00|100.00"},
                 {false, "1|K1|Гастроном|2026-03-31|150.00|66.96|66.96", "||Оборот по отобранным||224.00|100.00|100.00"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.all);
        allWarehouses = c.all;
        const QStringList rows = rating(false);
        ASSERT_GE(rows.size(), 4);
        EXPECT_EQ(rows.first(), QString::fromUtf8(c.first));
        // The list ends with the selected turnover, a separator and the overall turnover, so the
        // selected row is third from the end however many clients there are.
        EXPECT_EQ(rows[rows.size() - 3], QString::fromUtf8(c.selected));
        // With no contract filter both turnovers are equal, so the expected last row is the
        // selected one with its label changed and its shares blanked.
        EXPECT_EQ(rows.last(), QString::fromUtf8(c.selected).replace("Оборот по отобранным", "Оборот общий").replace("|100.00|100.00", "|-|-"));
    }
}

MAREL_DB_ENGINES(ClientRatingTest);

} // namespace
