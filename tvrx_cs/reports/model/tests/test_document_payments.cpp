// The reports on the payment of documents on both engines, on small
// fixtures worked out by hand: ISO weeks around New Year, lateness at each
// bucket edge, missing and too small rates, documents paid by mark, the
// agents' margins on either side of the permitted delay, and the unpaid
// documents with their payments by date.

#include "tvrx_cs/reports/model/DocumentPayments.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// A shipment line in USD and what paid it.
struct DpDoc {
    QDate shipped, due;
    double sum = 0;          // roubles
    QDate paidOn;            // a payment line paying the whole line
    QDate markedOn;          // paid by mark (OPLTDATE), the line's paid sum and quantity set
    const char *currency = "USD";
    int warehouse = 1;
    const char *agent = "", *firm = "";
    double cost = 0;         // SUM_UCVAL
};

class DocumentPaymentsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар')");
        in.dialect = &db().dialect();
        in.menu = &menu;
        in.values = &values;
        in.allWarehouses = true;
    }

    // A rate of USD on each day from First to Last, at noon so that only the day counts.
    void rates(const QDate &first, const QDate &last, double rate)
    {
        for (QDate day = first; day <= last; day = day.addDays(1))
            db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, 'USD', :r)",
                      {{"d", QDateTime(day, QTime(12, 0))}, {"r", rate}});
    }
    void dropRate(const QDate &day)
    {
        db().exec("DELETE FROM COTIRVAL WHERE DATECOTIR >= :d AND DATECOTIR < :n", {{"d", day}, {"n", day.addDays(1)}});
    }

    int document(const QString &kind, const QString &org, const QDate &date, const QVariant &due, double sum,
                 bool paid = false, int warehouse = 1, const QString &agent = {}, const QString &firm = {},
                 const QDate &markedOn = {})
    {
        const int id = ++m_ids;
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, DATE_P_POR, N_PLAT_POR, DOPN_SCHET, SUM_POR,"
                  " CONTRLDATE, ID_SCLAD, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA,"
                  " L_CP1_PLAT, VID_DOC, OPLTDATE)"
                  " VALUES (:id, :k, :o, :d, :id, 'а', :s, :c, :w, :f, :f, :f, :p, :f, :f, :f, :a, :v, :m)",
                  {{"id", id}, {"k", kind}, {"o", org}, {"d", date}, {"s", sum}, {"c", due}, {"w", warehouse},
                   {"f", false}, {"p", paid}, {"a", agent.isEmpty() ? QVariant() : QVariant(agent)},
                   {"v", firm.isEmpty() ? QVariant() : QVariant(firm)},
                   {"m", markedOn.isValid() ? QVariant(markedOn) : QVariant()}});
        return id;
    }

    int line(int doc, const QDate &date, double sum, double quantity, const QString &currency = QStringLiteral("USD"),
             int warehouse = 1, double cost = 0, double paidQuantity = 0, double paidSum = 0)
    {
        const int id = ++m_ids;
        db().exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NAME_PREDM, TYPDOCM_PR, ORG_PREDM, DATE_PREDM, KOLC_PREDM,"
                  " SUM_PREDM, COD_VALUT, SUM_UCHET, SUM_UCVAL, KOLC_OPL, SUM_OPL, ID_SCLAD, STND_UCHET, NOT_NAL,"
                  " VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA)"
                  " VALUES (:id, :u, 'A', 'Р', 'K1', :d, :q, :s, :c, :cr, :cv, :kq, :ks, :w, :f, :f, :f, :f, :f, :f)",
                  {{"id", id}, {"u", doc}, {"d", date}, {"q", quantity}, {"s", sum}, {"c", currency},
                   {"cr", cost * 3}, {"cv", cost}, {"kq", paidQuantity}, {"ks", paidSum}, {"w", warehouse}, {"f", false}});
        return id;
    }

    // A payment on Day paying Sum of the line Record (quantity Quantity); Linked: through its record.
    void pay(int doc, int record, const QDate &day, double sum, double quantity, bool linked = true)
    {
        const int id = ++m_ids;
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, ORG_PREDM, DATE_P_POR, TYPE_POR, NOT_NAL, VALUTROUBL,"
                  " STND_UCHET, UCHET_MOVE, OTMETKA, SUM_POR, ID_SCLAD) VALUES (:id, :id, 'K1', :d, :t, :f, :f, :f, :f, :f, :s, 1)",
                  {{"id", id}, {"d", day}, {"t", true}, {"f", false}, {"s", sum}});
        const QDate lineDate = db().scalar("SELECT DATE_PREDM FROM SCL_MOVE WHERE RECNO = :r", {{"r", record}}).toDate();
        db().exec("INSERT INTO SCL_PMOV (UNICUM_PLT, UNICUM_NUM, NAME_PREDM, ID_SCLAD, KOLC_PREDM, SUM_PREDM, STND_UCHET,"
                  " TYPDOCM_PR, DATE_PREDM, RECNO_MOVE) VALUES (:p, :u, 'A', 1, :q, :s, :f, 'Р', :d, :r)",
                  {{"p", id}, {"u", doc}, {"q", quantity}, {"s", sum}, {"f", false}, {"d", lineDate},
                   {"r", linked ? QVariant(record) : QVariant()}});
    }

    void setPeriod(const QDate &first, const QDate &last)
    {
        menu.SetEnabled(QStringLiteral("N66"), true);
        values.DateFrom = first;
        values.DateTo = last;
    }

    TFilterMenuState menu;
    TOtborValues values;
    TJournalFilterInputs in;
    int m_ids = 0;
};

TEST(DocumentPaymentWeeks, IsoWeeksStartOnMondayAndLabelsAreClippedToThePeriod)
{
    const struct {
        QDate day;
        int year, week;
        const char *label;
    } cases[] = {
        {QDate(2020, 12, 31), 2020, 53, "28.12-03.01.2021"},
        {QDate(2021, 1, 3), 2020, 53, "28.12-03.01.2021"},
        {QDate(2021, 1, 4), 2021, 1, "04.01-10.01.2021"},
        {QDate(2024, 12, 30), 2025, 1, "30.12-05.01.2025"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        int year = 0;
        EXPECT_EQ(c.day.weekNumber(&year), c.week);
        EXPECT_EQ(year, c.year);
        const QDate monday = IsoWeekMonday(c.year, c.week);
        EXPECT_EQ(monday.dayOfWeek(), 1);
        EXPECT_TRUE(monday <= c.day && c.day < monday.addDays(7));
        EXPECT_EQ(DocPaymentsWeekLabel(c.year, c.week, {}).toStdString(), c.label);
    }
    const TDocPaymentsPeriod december{true, QDate(2020, 12, 30), QDate(2021, 1, 2)};
    EXPECT_EQ(DocPaymentsWeekLabel(2020, 53, december).toStdString(), "30.12-02.01.2021");
}

TEST_P(DocumentPaymentsTest, WeeksFollowTheIsoRuleOnTheEngine)
{
    rates(QDate(2020, 12, 25), QDate(2025, 1, 10), 2);
    for (const QDate &day : {QDate(2020, 12, 31), QDate(2021, 1, 3), QDate(2021, 1, 4), QDate(2024, 12, 30)})
        line(document("Р", "K1", day, QVariant(), 10), day, 10, 1);
    const QList<TWeeklyPaymentRow> rows = LoadWeeklyPayments(db(), in, QStringLiteral("usd"));
    QStringList got;
    for (const TWeeklyPaymentRow &r : rows)
        got << QStringLiteral("%1/%2 %3 %4").arg(r.year).arg(r.week).arg(r.label).arg(r.values[WpShipped]);
    EXPECT_EQ(got.join(" | ").toStdString(),
              "2020/53 28.12-03.01.2021 10 | 2021/1 04.01-10.01.2021 5 | 2025/1 30.12-05.01.2025 5 | 0/0 Итого 20");
}

TEST_P(DocumentPaymentsTest, PaymentsFallIntoTheirLatenessBucketsAtTheRateOfTheirDay)
{
    const QDate ship(2021, 3, 1); // a Monday
    rates(ship.addDays(-10), ship.addDays(60), 2);
    setPeriod(ship, ship.addDays(6));
    // One line per delay, its sum telling it apart: 2^i roubles paid i-th.
    const int delays[] = {0, 1, 7, 8, 14, 15, 21, 22};
    double sum = 1;
    for (int delay : delays) {
        const int doc = document("Р", "K1", ship, ship, sum, true);
        pay(doc, line(doc, ship, sum, 1), ship.addDays(delay), sum, 1);
        sum *= 2;
    }
    // Paid early, before its control date: on time.
    const int early = document("Р", "K1", ship, ship.addDays(5), 512, true);
    pay(early, line(early, ship, 512, 1), ship.addDays(2), 512, 1);
    // Paid by mark three days late: a week late, by its line's whole sum.
    line(document("Р", "K1", ship, ship, 1024, true, 1, {}, {}, ship.addDays(3)), ship, 1024, 1);
    // Marked and with a payment line: counted through the line alone (half paid on time).
    const int both = document("Р", "K1", ship, ship, 2048, true, 1, {}, {}, ship.addDays(30));
    pay(both, line(both, ship, 2048, 2), ship, 1024, 1);
    // Due after the period: not yet due, at the last day's rate, paid or not.
    const int later = document("Р", "K1", ship, ship.addDays(20), 4096, false);
    pay(later, line(later, ship, 4096, 2), ship.addDays(3), 2048, 1);
    line(document("Р", "K1", ship, ship.addDays(9), 8192), ship, 8192, 1);
    // Payment written without its line's record: matched by article, lot and shelf life.
    const int unlinked = document("Р", "K1", ship, ship, 16384, true);
    pay(unlinked, line(unlinked, ship, 16384, 1), ship, 16384, 1, false);
    // Nothing from: another currency, a payment on a day without a rate, a
    // rate below the minimum, a return line, a line outside the period.
    line(document("Р", "K1", ship, ship, 99), ship, 99, 1, QStringLiteral("EUR"));
    const int noRate = document("Р", "K1", ship, ship, 32768, true);
    pay(noRate, line(noRate, ship, 32768, 1), ship.addDays(40), 32768, 1);
    dropRate(ship.addDays(40));
    const int tiny = document("Р", "K1", ship, ship, 65536, true);
    pay(tiny, line(tiny, ship, 65536, 1), ship.addDays(41), 65536, 1);
    db().exec("UPDATE COTIRVAL SET VALCOTIR = 0.0001 WHERE DATECOTIR >= :d AND DATECOTIR < :n",
              {{"d", ship.addDays(41)}, {"n", ship.addDays(42)}});
    line(document("Р", "K1", ship, ship, 5), ship, -5, -1);
    line(document("Р", "K1", ship.addDays(7), ship.addDays(7), 7), ship.addDays(7), 7, 1);

    const QList<TWeeklyPaymentRow> rows = LoadWeeklyPayments(db(), in, QStringLiteral("USD"));
    ASSERT_EQ(rows.size(), 2);
    const TWeeklyPaymentRow &w = rows[0];
    EXPECT_EQ(w.label.toStdString(), "01.03-07.03.2021");
    // Shipped: every line in dollars at 2 roubles, the returned one left out.
    const double shipped = (255 + 512 + 1024 + 2048 + 4096 + 8192 + 16384 + 32768 + 65536) / 2.0;
    EXPECT_DOUBLE_EQ(w.values[WpShipped], shipped);
    EXPECT_DOUBLE_EQ(w.values[WpInTime], (1 + 512 + 1024 + 16384) / 2.0);
    EXPECT_DOUBLE_EQ(w.values[WpWeek1], (2 + 4 + 1024) / 2.0);
    EXPECT_DOUBLE_EQ(w.values[WpWeek2], (8 + 16) / 2.0);
    EXPECT_DOUBLE_EQ(w.values[WpWeek3], (32 + 64) / 2.0);
    EXPECT_DOUBLE_EQ(w.values[WpWeek4], 128 / 2.0);
    EXPECT_DOUBLE_EQ(w.values[WpNotDue], (2048 + 8192) / 2.0);
    double rest = shipped;
    for (int c = WpInTime; c < WpNotPaid; ++c)
        rest -= w.values[c];
    EXPECT_DOUBLE_EQ(w.values[WpNotPaid], rest);
    EXPECT_EQ(rows[1].values, w.values);

    // Only the chosen warehouses: none of these lines is in warehouse 2.
    in.allWarehouses = false;
    in.warehouseIds = {QStringLiteral("2")};
    EXPECT_EQ(LoadWeeklyPayments(db(), in, QStringLiteral("USD")).size(), 1);
    EXPECT_THROW(LoadWeeklyPayments(db(), in, QStringLiteral("  ")), mrl::Error);
}

TEST_P(DocumentPaymentsTest, WithoutAPeriodNothingIsNotYetDueAndEveryPaymentCountsOnce)
{
    const QDate ship(2021, 3, 1);
    rates(ship.addDays(-10), ship.addDays(60), 4);
    const int doc = document("Р", "K1", ship, ship.addDays(30), 400, true);
    pay(doc, line(doc, ship, 400, 1), ship.addDays(40), 400, 1);
    const QList<TWeeklyPaymentRow> rows = LoadWeeklyPayments(db(), in, QStringLiteral("USD"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_DOUBLE_EQ(rows[0].values[WpShipped], 100);
    EXPECT_DOUBLE_EQ(rows[0].values[WpWeek2], 100);
    EXPECT_DOUBLE_EQ(rows[0].values[WpNotDue], 0);
    EXPECT_DOUBLE_EQ(rows[0].values[WpNotPaid], 0);
}

TEST_P(DocumentPaymentsTest, AgentMarginsSplitByThePermittedDelayAndTheirSign)
{
    const QDate ship(2021, 3, 1);
    rates(ship.addDays(-10), ship.addDays(60), 2);
    setPeriod(ship, ship.addDays(30));
    struct Sale {
        const char *agent, *firm;
        double sum, cost; // roubles, cost in dollars
        int delay;
        bool byMark;
    };
    const Sale sales[] = {
        {"Петров", "Ф1", 100, 20, 0, false},  // margin 30, on time
        {"Петров", "Ф1", 100, 20, 7, false},  // 30, on time within a week, late with none
        {"Петров", "Ф2", 100, 20, 8, true},   // 30 by mark, late
        {"Петров", "Ф2", 100, 80, 1, false},  // -30, negative whatever the delay
        {"Агеев", "", 60, 10, 0, false},      // 20, no firm
        {"Агеев", "Ф1", 60, 10, 40, false},   // paid after the period: nothing
    };
    for (const Sale &s : sales) {
        const QDate paid = ship.addDays(s.delay);
        if (s.byMark) {
            const int doc = document("Р", "K1", ship, ship, s.sum, true, 1, QString::fromUtf8(s.agent), QString::fromUtf8(s.firm), paid);
            line(doc, ship, s.sum, 2, QStringLiteral("USD"), 1, s.cost, 2, s.sum);
        } else {
            const int doc = document("Р", "K1", ship, ship, s.sum, true, 1, QString::fromUtf8(s.agent), QString::fromUtf8(s.firm));
            pay(doc, line(doc, ship, s.sum, 2, QStringLiteral("USD"), 1, s.cost), paid, s.sum, 2);
        }
    }
    const auto shown = [&](const TAgentMarginOptions &o) {
        QStringList out;
        for (const TAgentMarginRow &r : LoadAgentMargins(db(), in, o))
            out << QStringLiteral("%1/%2 %3 %4 %5 %6").arg(r.agent, r.firm).arg(r.total).arg(r.inTime).arg(r.late).arg(r.negative);
        return out.join(" | ").toStdString();
    };
    TAgentMarginOptions o;
    o.currency = QStringLiteral("USD");
    o.delay = 7;
    EXPECT_EQ(shown(o), "Агеев/ 20 20 0 0 | Всего по Агеев/ 20 20 0 0 | Петров/Ф1 60 60 0 0 | /Ф2 0 0 30 -30"
                        " | Всего по Петров/ 60 60 30 -30 | Общий итог/ 80 80 30 -30");
    o.delay = 0;
    EXPECT_EQ(shown(o), "Агеев/ 20 20 0 0 | Всего по Агеев/ 20 20 0 0 | Петров/Ф1 60 30 30 0 | /Ф2 0 0 30 -30"
                        " | Всего по Петров/ 60 30 60 -30 | Общий итог/ 80 50 60 -30");
    // The cost from roubles at the line day's rate of 2: SUM_UCHET holds
    // three times the dollar cost, so each cost is half as much again.
    o.fromRoubles = true;
    o.delay = 7;
    EXPECT_EQ(shown(o), "Агеев/ 15 15 0 0 | Всего по Агеев/ 15 15 0 0 | Петров/Ф1 40 40 0 0 | /Ф2 -50 0 20 -70"
                        " | Всего по Петров/ -10 40 20 -70 | Общий итог/ 5 55 20 -70");
    // A missing rate on the line's day drops every line of that day.
    dropRate(ship);
    EXPECT_EQ(shown(o), "Общий итог/ 0 0 0 0");
}

TEST_P(DocumentPaymentsTest, UnpaidDocumentsShowEachPaymentDateAndTheDebtOnTheLast)
{
    const QDate start(2021, 3, 1);
    const QDateTime now(QDate(2021, 3, 20), QTime(12, 0));
    rates(start, start.addDays(40), 2);
    const int partly = document("Р", "K1", start, QDateTime(start.addDays(5), QTime(0, 0)), 300);
    const int rec = line(partly, start, 300, 3);
    pay(partly, rec, start.addDays(6), 50, 0.5);
    pay(partly, rec, start.addDays(6), 50, 0.5); // the same day: one row
    pay(partly, rec, start.addDays(9), 100, 1);
    document("Р", "K2", start, QVariant(), 70);                                     // no control date
    document("Р", "K3", start, QDateTime(now.date(), QTime(18, 0)), 40);            // due later today
    document("П", "K4", start, QDateTime(start.addDays(2), QTime(0, 0)), 20);        // a receipt
    document("Р", "K5", start, QDateTime(start.addDays(1), QTime(0, 0)), 90, true);  // marked paid
    document("Р", "K6", start, QDateTime(start.addDays(1), QTime(0, 0)), 0);         // nothing to pay
    document("Р", "K7", start, QDateTime(start.addDays(1), QTime(0, 0)), 10, false, 2);

    const auto shown = [&](const TUnpaidDocOptions &o) {
        QStringList out;
        for (const TUnpaidDocRow &r : LoadUnpaidDocuments(db(), in, o))
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(r.kind == TUnpaidDocRow::Total ? r.number : r.org, r.due.toDate().toString("dd.MM"), r.shipped.toString())
                       .arg(r.paid)
                       .arg(r.paidOn.toDate().toString("dd.MM"), r.debt.toString());
        return out.join(" | ").toStdString();
    };
    TUnpaidDocOptions o;
    o.now = now;
    in.allWarehouses = false;
    in.warehouseIds = {QStringLiteral("1")};
    EXPECT_EQ(shown(o), "K2  70 0  70 | K1 06.03 300 100 07.03  |    100 10.03 100 | __________   0   | K3 20.03 40 0  40"
                        " | Итого не оплачено   0  210");
    const QList<TUnpaidDocRow> rows = LoadUnpaidDocuments(db(), in, o);
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[1].number, QString::number(partly) + QStringLiteral("а"));
    EXPECT_EQ(rows[1].document, rows[2].document);
    EXPECT_TRUE(rows[2].number.isEmpty());
    o.incoming = true;
    o.outgoing = false;
    EXPECT_EQ(shown(o), "K4 03.03 20 0  20 | Итого не оплачено   0  20");
    // A period keeps documents due by its last day, those without a due date out.
    setPeriod(start, start.addDays(5));
    o.outgoing = true;
    o.incoming = false;
    EXPECT_EQ(shown(o), "K1 06.03 300 100 07.03  |    100 10.03 100 | Итого не оплачено   0  100");
}

MAREL_DB_ENGINES(DocumentPaymentsTest);

} // namespace
