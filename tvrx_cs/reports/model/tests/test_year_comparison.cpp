// Turnover against the year before on both engines: a client only last year
// (−100 %), one only this year (999), one whose returns exceed its sales, a
// line a year back on 28.02 of a period ending 29.02, one just after the
// year-back period, a receipt that is no return, a payment line matched with
// a missing lot, and the coefficient's texts.

#include "tvrx_cs/reports/model/YearComparison.h"
#include "ReportTestSession.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace tvrx;

namespace {

// Holds one small set of shipments, returns and a payment whose sums are easy to add by hand.
// Every test reads the report through lines(), with February 2024 as the current period and
// 01.02.2023 to 28.02.2023 as the compared one.
class YearComparisonTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp ends only that function. Without this return the inserts
        // below would still run, with no database behind them.
        if (IsSkipped())
            return;
        w1 = insertWarehouse(QStringLiteral("Склад 1"));
        for (const char *p : {"K1|Прошлогодний", "K2|Новый", "K3|Возвратный", "K4|Мартовский"}) {
            const QStringList f = QString::fromUtf8(p).split(QLatin1Char('|'));
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES (:c, :n, 'К')", {{"c", f[0]}, {"n", f[1]}});
        }
        for (const char *g : {"A1|Яблоки", "B1|Бананы", "C1|Вишня"}) {
            const QStringList f = QString::fromUtf8(g).split(QLatin1Char('|'));
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC) VALUES (:c, :w, :n)",
                      {{"c", f[0]}, {"w", w1}, {"n", f[1]}});
        }
        const struct {
            const char *kind, *org, *article;
            QDate day;
            double sum, vat;
            bool returned;
        } lines[] = {
            {"Р", "K1", "A1", QDate(2023, 2, 10), 120, 20, false},
            {"Р", "K2", "B1", QDate(2024, 2, 29), 300, 0, false},
            {"Р", "K3", "A1", QDate(2023, 2, 28), 200, 0, false},
            {"Р", "K3", "A1", QDate(2024, 2, 5), 100, 0, false},
            {"П", "K3", "A1", QDate(2024, 2, 6), 150, 0, true},   // a customer return
            {"Р", "K4", "C1", QDate(2023, 3, 1), 500, 0, false},  // after the year-back period
            {"П", "K1", "C1", QDate(2024, 2, 10), 999, 0, false}, // a receipt, no turnover
        };
        // The ids follow the order of the table above, so K2's shipment becomes number 2. The
        // payment line inserted later refers to it by that number; a line put in before K2 would
        // break the match.
        int id = 0;
        for (const auto &l : lines) {
            ++id;
            // At 18:00 the lines of 29.02.2024 and 28.02.2023 lie after midnight of the last day
            // of their periods. They count only if the end date covers its whole day.
            const QDateTime when(l.day, QTime(18, 0));
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, DATE_P_POR, ID_SCLAD) VALUES (:id, :k, :o, :d, :w)",
                      {{"id", id}, {"k", QString::fromUtf8(l.kind)}, {"o", QString::fromUtf8(l.org)}, {"d", when},
                       {"w", w1}});
            // The expected turnover is the sum less its tax: K1's line of 120 with 20 of tax shows
            // as 100.00. K3's return is subtracted, so 100 - 150 gives the -50.00 of the current
            // year.
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ORG_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                      " KOLC_PREDM, SUM_PREDM, NALOGMONEY, SUM_VALUT, VOZVRAT_PR) VALUES (:id, 1, :a, :o, :w, :k, :d, 1, :s, :v, :c, :r)",
                      {{"id", id}, {"a", QString::fromUtf8(l.article)}, {"o", QString::fromUtf8(l.org)}, {"w", w1},
                       {"k", QString::fromUtf8(l.kind)}, {"d", when}, {"s", l.sum}, {"v", l.vat}, {"c", l.sum / 100},
                       {"r", l.returned}});
        }
        // K2's line is paid at 250 on its day; lot and expiry missing on both sides.
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, DATE_P_POR, TYPE_POR, ORG_PREDM, SUM_POR, ID_SCLAD) VALUES (1, :d, :t, 'K2', 250, :w)",
                  {{"d", QDateTime(QDate(2024, 2, 29), QTime(19, 0))}, {"t", true}, {"w", w1}});
        // The payment covers 250 of the 300 shipped to K2, which is what sets the three bases
        // apart in the tests.
        db().exec("INSERT INTO SCL_PMOV (UNICUM_PLT, UNICUM_NUM, NAME_PREDM, ID_SCLAD, KOLC_PREDM, SUM_PREDM, TYPDOCM_PR, DATE_PREDM)"
                  " VALUES (1, 2, 'B1', :w, 1, 250, 'Р', :d)",
                  {{"w", w1}, {"d", QDateTime(QDate(2024, 2, 29), QTime(19, 0))}});
        values.DateFrom = QDate(2024, 2, 1);
        values.DateTo = QDate(2024, 2, 29);
        // This entry switches the date filter on; the dates in values alone are not enough, as the
        // refusal test shows by turning it off.
        menu.SetEnabled(QStringLiteral("N66"), true);
    }

    // Flattens each report row to "number|code|name|current|previous|percent", so a failed
    // comparison prints the whole table in readable form. Sums are fixed at two decimals to keep
    // rounding noise out of the match.
    QStringList lines(const TYearComparisonSettings &s)
    {
        QStringList out;
        for (const TYearComparisonRow &r : LoadYearComparison(db(), tvrx::testing::ReportTestInputs(db(), menu, values), s))
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(r.nn)
                       .arg(r.code, r.name, QString::number(r.current, 'f', 2), QString::number(r.previous, 'f', 2),
                            QString::number(r.deltaPercent, 'f', 2));
        return out;
    }

    TFilterMenuState menu;
    TOtborValues values;
    int w1 = 0;
};

TEST_P(YearComparisonTest, ComparesEachClientWithTheSamePeriodAYearBefore)
{
    // The separator is an ordinary row with number 0, empty texts and zero sums. It stands before
    // and after the total, which also has number 0.
    const QString sep = QStringLiteral("0|||0.00|0.00|0.00");
    const struct {
        const char *name;
        TYearComparisonKey key;
        TYearComparisonBasis basis;
        const char *coefficient;
        // For shipments K3 gives (-50 - 200) / 200 = -125 %, and the total (250 - 300) / 300 =
        // -16.67 %. K4's 500 of 01.03.2023 and K1's receipt of 999 must not show up in any of the
        // rows.
        QStringList expected;
    } cases[] = {
        {"shipment", TYearComparisonKey::Clients, TYearComparisonBasis::Shipment, "",
         {"1|K1|Прошлогодний|0.00|100.00|-100.00", "2|K2|Новый|300.00|0.00|999.00",
          "3|K3|Возвратный|-50.00|200.00|-125.00", sep, "0||Итого:|250.00|300.00|-16.67", sep}},
        {"payment: the paid line at its payment", TYearComparisonKey::Clients, TYearComparisonBasis::Payment, "0",
         {"1|K1|Прошлогодний|0.00|100.00|-100.00", "2|K2|Новый|250.00|0.00|999.00",
          "3|K3|Возвратный|-50.00|200.00|-125.00", sep, "0||Итого:|200.00|300.00|-33.33", sep}},
        {"shipment and extra payment", TYearComparisonKey::Clients, TYearComparisonBasis::ExtraPayment, " 2 ",
         {"1|K1|Прошлогодний|0.00|50.00|-100.00", "2|K2|Новый|250.00|0.00|999.00",
          "3|K3|Возвратный|-50.00|100.00|-150.00", sep, "0||Итого:|200.00|150.00|33.33", sep}},
        {"goods", TYearComparisonKey::Goods, TYearComparisonBasis::Shipment, "abc",
         {"1|A1|Яблоки|-50.00|300.00|-116.67", "2|B1|Бананы|300.00|0.00|999.00", sep,
          "0||Итого:|250.00|300.00|-16.67", sep}},
    };
    // The coefficient divides last year's sums. With " 2 " K3's 200 becomes 100 and its change
    // (-50 - 100) / 100 = -150 %, while the total goes from 300 to 150 and turns into a growth of
    // 33.33 %. "0" and "abc" leave the sums undivided.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TYearComparisonSettings s;
        s.key = c.key;
        s.basis = c.basis;
        s.coefficient = QString::fromUtf8(c.coefficient);
        EXPECT_EQ(lines(s), c.expected);
    }
}

// What a payment brings beyond the shipped value counts from the shipment's
// day on, whatever the hour of the payment and of the line (18:00).
TEST_P(YearComparisonTest, APaymentCountsItsExtraFromTheShipmentsDayAtAnyHour)
{
    // Paid on the shipment's day, even at midnight or at 9:00 before the 18:00 line, the extra is
    // 250 - 300 = -50 and K2 shows 250. Paid a minute before that day begins, it is left out and
    // the shipped 300 stays.
    const struct {
        QDateTime paid;
        const char *k2;
    } cases[] = {
        {QDateTime(QDate(2024, 2, 29), QTime(9, 0)), "2|K2|Новый|250.00|0.00|999.00"},
        {QDate(2024, 2, 29).startOfDay(), "2|K2|Новый|250.00|0.00|999.00"},
        {QDateTime(QDate(2024, 2, 28), QTime(23, 59)), "2|K2|Новый|300.00|0.00|999.00"},
    };
    TYearComparisonSettings s;
    s.basis = TYearComparisonBasis::ExtraPayment;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.paid.toString(Qt::ISODate).toStdString());
        // Only the payment's own date moves; its line in SCL_PMOV keeps 29.02 19:00. The result
        // therefore has to follow the date in SCL_PLAT.
        db().exec("UPDATE SCL_PLAT SET DATE_P_POR = :d WHERE UNICUM_PLT = 1", {{"d", c.paid}});
        // K2 is the second row, after K1. value(1) yields an empty string on a shorter list, so a
        // missing row fails the comparison instead of crashing.
        EXPECT_EQ(lines(s).value(1), QString::fromUtf8(c.k2));
    }
}

TEST_P(YearComparisonTest, RefusesWithoutADateFilterAndKeepsEachYearsOwnFilter)
{
    menu.SetEnabled(QStringLiteral("N66"), false);
    // Caught by hand because the wording is checked too, which EXPECT_THROW can't do.
    try {
        lines({});
        ADD_FAILURE() << "no refusal";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(YearComparisonNoDatesText));
    }
    // The same organisation filter holds in both years.
    menu.SetEnabled(QStringLiteral("N66"), true);
    // With the exact code K3 chosen, K1 must vanish although it has turnover only in the year
    // before. If the filter were lost for that year, K1 would come first and K3 would not be
    // number 1.
    menu.SetChecked(QStringLiteral("N38"), true);
    values.OrgCode = QStringLiteral("K3");
    values.OrgExact = true;
    TYearComparisonSettings s;
    s.basis = TYearComparisonBasis::Shipment;
    const QStringList got = lines(s);
    // first() on an empty list is undefined, so the test has to stop here when no rows come.
    ASSERT_FALSE(got.isEmpty());
    EXPECT_EQ(got.first(), QStringLiteral("1|K3|Возвратный|-50.00|200.00|-125.00"));
}

TEST(YearComparisonTexts, CoefficientsPercentsAndColumnTitles)
{
    const struct {
        const char *text;
        // Blanks are trimmed and a comma serves as the decimal point, so " 2,5 " gives 2.5. Empty,
        // zero, negative or unreadable text falls back to 1, which keeps the divisor above zero.
        double k;
    } coefficients[] = {{"", 1}, {"0", 1}, {"abc", 1}, {" 2,5 ", 2.5}, {"-3", 1}, {"007", 7}};
    for (const auto &c : coefficients)
        EXPECT_DOUBLE_EQ(YearComparisonDivisor(QString::fromUtf8(c.text)), c.k) << c.text;
    // A previous value this close to zero counts as none and gives the fixed 999; plain division
    // would give about 50 million percent.
    EXPECT_DOUBLE_EQ(YearComparisonPercent(5, 0.00001), 999);
    EXPECT_DOUBLE_EQ(YearComparisonPercent(0, 50), -100);
    // The period ends on a leap day, so the title of the year before has to close on 28.02.2023.
    const QDate first(2024, 2, 1), last(2024, 2, 29);
    const struct {
        const char *item;
        const char *current, *previous;
    } titles[] = {{"N52", "2024 год", "2023 год"},
                  {"N17", "1 кв.2024", "1 кв.2023"},
                  {"N68", "Фев.2024", "Фев.2023"},
                  {"N71", "Май 2024", "Май 2023"},
                  {"N55", "Сегодня", "01.02.2023"},
                  {"N94", "с 01.02.2024 по 29.02.2024", "с 01.02.2023 по 28.02.2023"},
                  {"N66", "", ""}};
    // N71 yields May although the dates lie in February: that month comes from the menu item, the
    // year from the dates. N66 yields two empty titles.
    for (const auto &t : titles) {
        const QPair<QString, QString> p = FormatComparedPeriods(QString::fromLatin1(t.item), first, last);
        EXPECT_EQ(p.first, QString::fromUtf8(t.current)) << t.item;
        EXPECT_EQ(p.second, QString::fromUtf8(t.previous)) << t.item;
    }
}

MAREL_DB_ENGINES(YearComparisonTest);

} // namespace
