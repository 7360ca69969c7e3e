// Debts in a base currency on both engines: a card debt, a shipment and a
// payment received by an organisation written in two letter cases, a
// currency card debt and a currency receipt, at base rates 1 and 30, with
// and without the date filter; bills and zero documents never show.

#include "tvrx_cs/reports/model/EmployeeDebts.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/DocRegisterFilter.h"
#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// The two exchange rates are stored under this day, and the same day is passed to the report. The
// March documents are converted at these rates, although no rate is dated in March.
const QDate kDebtDay(2026, 12, 19);

// The single-digit hour and minute are deliberate: the report prints them unpadded, so this time
// appears in the expected rows as "9 :5 :30".
QDateTime employeeDebtAt(int m, int d)
{
    return QDateTime(QDate(2026, m, d), QTime(9, 5, 30));
}

// Every test starts from the same small set of partners, documents and one payment, and reaches
// the report through inputs. A test may change menu or inputs, or add documents, before it loads.
class EmployeeDebtsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp only ends that function, so without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        for (const char *code : {"USD", "EUR"})
            db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES (:c, :c)", {{"c", QString::fromLatin1(code)}});
        db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, 'USD', 90), (:d, 'EUR', 60.5)",
                  {{"d", kDebtDay.startOfDay()}});
        // A1 and A2 differ only in the letter case of the name, and the report shows them as one
        // organisation under A1. All three cards name USD, but only B1 owes in it: 2 at 90 gives
        // an opening of -180.
        const struct {
            const char *code, *name;
            double debt, debtCurrency;
        } partners[] = {{"A1", "Альфа", 100, 0}, {"A2", "АЛЬФА", 0, 0}, {"B1", "Бета", 0, 2}};
        for (const auto &p : partners)
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ, DOLG, DOLGVALUT, VALUTA)"
                      " VALUES (:c, :n, 'К', :d, :dv, 'USD')",
                      {{"c", QString::fromUtf8(p.code)}, {"n", QString::fromUtf8(p.name)}, {"d", p.debt},
                       {"dv", p.debtCurrency}});
        addDoc(1, "Р", "A1", employeeDebtAt(3, 5), 50, 0, nullptr);
        addDoc(2, "П", "B1", employeeDebtAt(3, 6), 0, 10, "EUR");
        addDoc(3, "С", "A1", employeeDebtAt(3, 7), 999, 0, nullptr); // a bill
        addDoc(4, "Р", "A1", employeeDebtAt(3, 8), 0, 0, nullptr);   // nothing to show
        // The receipt is booked to A2, yet it must lift the balance of the group headed by A1:
        // -150 + 120 = -30.
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, TYPE_POR, NOT_NAL, DATE_P_POR, CREATEDATE, SUM_POR,"
                  " SUMVAL_POR, ORG_PREDM, FAMILY) VALUES (1, 7, :t, :f, :d, :d, 120, 0, 'A2', 'Кассир')",
                  {{"t", true}, {"f", false}, {"d", employeeDebtAt(3, 9)}});
        // These dates take effect only while menu item N66 is enabled. The documents added here
        // all fall inside them.
        values.DateFrom = QDate(2026, 3, 1);
        values.DateTo = QDate(2026, 3, 31);
        documents.dialect = &db().dialect();
        documents.menu = &menu;
        documents.values = &values;
        documents.allWarehouses = true;
        // Copies the base part shared by both filter inputs, so it must follow the assignments to
        // documents above; anything set there later would not reach payments.
        static_cast<TRegisterFilterSession &>(payments) = documents;
        // inputs keeps addresses of fixture members, so later changes to documents, payments or
        // menu are seen by the next load.
        inputs.documents = &documents;
        inputs.payments = &payments;
    }

    // The id is also stored as the document number, which is why document 1 shows as "РНакл1". A
    // null currency is written as SQL NULL.
    void addDoc(int id, const char *kind, const char *org, const QDateTime &date, double sum, double sumValut,
                const char *currency)
    {
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, DATE_P_POR, CREATEDATE, N_PLAT_POR, SUM_POR,"
                  " SUM_VALUT, COD_VALUT, FAMILY) VALUES (:id, :k, :o, :d, :d, :id, :s, :sv, :c, 'Оператор')",
                  {{"id", id}, {"k", QString::fromUtf8(kind)}, {"o", QString::fromUtf8(org)}, {"d", date}, {"s", sum},
                   {"sv", sumValut}, {"c", currency ? QVariant(QString::fromLatin1(currency)) : QVariant()}});
    }

    // "td|text|descr|opening shipped paidOut received paidIn balance" per row.
    QStringList load(double baseRate)
    {
        QStringList out;
        for (const TEmployeeDebtRow &r : LoadEmployeeDebts(db(), inputs, {QStringLiteral("BAS"), baseRate}, kDebtDay)) {
            QStringList v;
            // Negative zero compares equal to 0 and is replaced, so a cell never reads "-0.0000"
            // merely because of the sign of a zero.
            for (double x : {r.opening, r.shipped, r.paidOut, r.received, r.paidIn, r.balance})
                v << QString::number(x == 0 ? 0.0 : x, 'f', 4);
            out << QStringLiteral("%1|%2|%3|%4").arg(r.td).arg(r.dateText, r.descr, v.join(u' '));
        }
        return out;
    }

    TFilterMenuState menu;
    TOtborValues values;
    TDocFilterInputs documents;
    TPaymentFilterInputs payments;
    TEmployeeDebtInputs inputs;
};

TEST_P(EmployeeDebtsTest, BalancesRunPerOrganisationInTheBaseCurrency)
{
    // A shipment lowers the balance and a receipt raises it: -100 - 50 = -150, then + 120 = -30.
    // At base rate 30 each figure is divided by 30, so 605 becomes 20.1667. Document numbers
    // restart at 1 for each organisation, and the grand total adds up the organisation totals: -30
    // + 425 = 395.
    const struct {
        double baseRate;
        QStringList rows;
    } cases[] = {
        {1,
         {"-1|A1|Альфа|-100.0000 0.0000 0.0000 0.0000 0.0000 0.0000",
          "-1||Долг на начало|0.0000 0.0000 0.0000 0.0000 0.0000 -100.0000",
          "1|05.03.2026  9 :5 :30|РНакл1|0.0000 50.0000 0.0000 0.0000 0.0000 -150.0000",
          "2|09.03.2026  9 :5 :30|ПКО 7|0.0000 0.0000 0.0000 0.0000 120.0000 -30.0000",
          "-2|ИТОГО|Альфа|-100.0000 50.0000 0.0000 0.0000 120.0000 -30.0000",
          "-2|||0.0000 0.0000 0.0000 0.0000 0.0000 0.0000",
          // 2 USD of card debt at 90; 10 EUR at 60.5.
          "-1|B1|Бета|-180.0000 0.0000 0.0000 0.0000 0.0000 0.0000",
          "-1||Долг на начало|0.0000 0.0000 0.0000 0.0000 0.0000 -180.0000",
          "1|06.03.2026  9 :5 :30|ПНакл2|0.0000 0.0000 0.0000 605.0000 0.0000 425.0000",
          "-2|ИТОГО|Бета|-180.0000 0.0000 0.0000 605.0000 0.0000 425.0000",
          "-2|||0.0000 0.0000 0.0000 0.0000 0.0000 0.0000",
          "-2|ОБЩЕЕ ИТОГО||-280.0000 50.0000 0.0000 605.0000 120.0000 395.0000"}},
        {30,
         {"-1|A1|Альфа|-3.3333 0.0000 0.0000 0.0000 0.0000 0.0000",
          "-1||Долг на начало|0.0000 0.0000 0.0000 0.0000 0.0000 -3.3333",
          "1|05.03.2026  9 :5 :30|РНакл1|0.0000 1.6667 0.0000 0.0000 0.0000 -5.0000",
          "2|09.03.2026  9 :5 :30|ПКО 7|0.0000 0.0000 0.0000 0.0000 4.0000 -1.0000",
          "-2|ИТОГО|Альфа|-3.3333 1.6667 0.0000 0.0000 4.0000 -1.0000",
          "-2|||0.0000 0.0000 0.0000 0.0000 0.0000 0.0000",
          "-1|B1|Бета|-6.0000 0.0000 0.0000 0.0000 0.0000 0.0000",
          "-1||Долг на начало|0.0000 0.0000 0.0000 0.0000 0.0000 -6.0000",
          "1|06.03.2026  9 :5 :30|ПНакл2|0.0000 0.0000 0.0000 20.1667 0.0000 14.1667",
          "-2|ИТОГО|Бета|-6.0000 0.0000 0.0000 20.1667 0.0000 14.1667",
          "-2|||0.0000 0.0000 0.0000 0.0000 0.0000 0.0000",
          "-2|ОБЩЕЕ ИТОГО||-9.3333 1.6667 0.0000 20.1667 4.0000 13.1667"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.baseRate);
        EXPECT_EQ(load(c.baseRate).join(u'\n').toStdString(), c.rows.join(u'\n').toStdString());
    }
    // The receipt's amount is kept unrounded: 10 × 60.5 / 30.
    const QList<TEmployeeDebtRow> rows = LoadEmployeeDebts(db(), inputs, {QStringLiteral("BAS"), 30}, kDebtDay);
    // Row 8 is the B1 receipt: six rows for the first organisation, then the B1 heading and
    // opening. It is compared directly because the four-place text from load would hide any
    // rounding.
    EXPECT_DOUBLE_EQ(rows[8].received, 10 * 60.5 / 30);
}

// With the filter on, the February shipment of 40 is folded into the opening, -100 - 40 = -140,
// and adds no row. With it off, the opening stays at -100 and the shipment becomes the first
// document row, although it was inserted last.
TEST_P(EmployeeDebtsTest, WhatLiesBeforeThePeriodOpensOnlyUnderADateFilter)
{
    addDoc(5, "Р", "A1", employeeDebtAt(2, 10), 40, 0, nullptr);
    menu.SetEnabled(QStringLiteral("N66"), true);
    QStringList rows = load(1);
    EXPECT_EQ(rows.value(0), QStringLiteral("-1|A1|Альфа|-140.0000 0.0000 0.0000 0.0000 0.0000 0.0000"));
    EXPECT_EQ(rows.size(), 12);

    menu.SetEnabled(QStringLiteral("N66"), false);
    rows = load(1);
    EXPECT_EQ(rows.value(0), QStringLiteral("-1|A1|Альфа|-100.0000 0.0000 0.0000 0.0000 0.0000 0.0000"));
    EXPECT_EQ(rows.value(2), QStringLiteral("1|10.02.2026  9 :5 :30|РНакл5|0.0000 40.0000 0.0000 0.0000 0.0000 -140.0000"));
}

// EUR is missing because it occurs only on a document, not as a card debt. The prefix "A" then
// leaves A1 and A2, whose currency debt is 0, so the list is empty despite their USD cards.
TEST_P(EmployeeDebtsTest, CardDebtCurrenciesAreNamedForTheRateQuestion)
{
    EXPECT_EQ(EmployeeCardDebtCurrencies(db(), inputs), QStringList{"USD"});
    inputs.orgFilter = true;
    inputs.orgCode = QStringLiteral("A");
    inputs.orgPrefix = true;
    EXPECT_TRUE(EmployeeCardDebtCurrencies(db(), inputs).isEmpty());
}

TEST(EmployeeDebtConversion, ScaledOpeningsRoundTiesToEven)
{
    // Amounts and rates are integers in ten-thousandths, while the base rate is a plain number.
    // For the last case, 100000 × 605000 / 10000 / 30 = 201666.67, which rounds to 201667, or
    // 20.1667. Rouble amounts skip the rate, so 0 is passed there.
    const struct {
        qint64 amount, rate;
        double base;
        bool roubles;
        qint64 expected;
    } cases[] = {
        {-1000000, 0, 30, true, -33333},   // 100 roubles at 30
        {25, 0, 10, true, 2},              // 2.5 to even
        {35, 0, 10, true, 4},              // 3.5 to even
        {100000, 605000, 30, false, 201667}, // 10 at 60.5 over 30
    };
    for (const auto &c : cases)
        EXPECT_EQ(EmployeeDebtConvertScaled(c.amount, c.rate, c.base, c.roubles), c.expected) << c.amount;
}

// TEST_P bodies run only for the parameters supplied by an instantiation; the plain conversion
// test above needs neither this line nor a database.
MAREL_DB_ENGINES(EmployeeDebtsTest);

} // namespace
