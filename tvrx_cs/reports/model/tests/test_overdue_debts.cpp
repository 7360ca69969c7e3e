// The overdue debts report on both engines over a small company: the two
// worked customers (card debt 100; shipments of 300 due before March, 200 on
// its last evening, 100 on the first moment of April; payments of 350 and of
// 1000), a customer with a receipt, a shipment without control date, a bill
// and a payment out, a code without an organisation row, and a supplier in
// dollars.

#include "tvrx_cs/reports/model/OverdueDebts.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace tvrx;

namespace {

// Each test gets a fresh company from SetUp(), then steers the report only through menu and values
// and calls run(), which loads and folds the debts in one go. controlLines() and joined() turn the
// rows into text, so a test compares the whole report at once. The amounts are small enough to
// work out every expected figure by hand from the tables in SetUp(), and changing one of them
// shifts the expected lines of several tests.
class OverdueDebtsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp() only returns from that function. Without this check
        // the inserts below would still run for a skipped test.
        if (IsSkipped())
            return;
        // debt is the card debt in roubles, debtVal the one in the card's currency. Only A1 has a
        // credit limit, so only A1 and the total show a percentage. D4 differs from the others in
        // type, which the organisation-type case relies on.
        const struct {
            const char *code, *name, *type, *valuta;
            double debt, debtVal, credit;
        } partners[] = {{"A1", "Альфа", "К", nullptr, 100, 0, 500},
                        {"B2", "Бета", "К", nullptr, 100, 0, 0},
                        {"C3", "Гамма", "К", nullptr, 0, 0, 0},
                        {"D4", "Дельта", "Т", "USD", 0, 10, 0}};
        for (const auto &p : partners)
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ, VALUTA, DOLG, DOLGVALUT, KREDIT, TOWNB_USER, CP_2)"
                      " VALUES (:c, :n, :t, :v, :d, :dv, :k, 'Тверь', 'Иванов')",
                      {{"c", QString::fromUtf8(p.code)}, {"n", QString::fromUtf8(p.name)}, {"t", QString::fromUtf8(p.type)},
                       {"v", p.valuta ? QVariant(QString::fromLatin1(p.valuta)) : QVariant()}, {"d", p.debt},
                       {"dv", p.debtVal}, {"k", p.credit}});
        // The period of the tests is March 2026. The last evening, 31 March 23:00, still belongs
        // to it although the upper limit is given as a bare date; one hour later, at midnight of 1
        // April, a shipment belongs to the time after it.
        const QDateTime before(QDate(2026, 2, 20), QTime(9, 0)), lastEvening(QDate(2026, 3, 31), QTime(23, 0)),
            april(QDate(2026, 4, 1), QTime(0, 0));
        // Kinds as the report counts them: "Р" adds to the debt, "П" lowers it, "С" counts
        // nowhere. The 999 of the "С" row would stand out in every figure of C3 if it slipped in.
        // ZZ has no row among the partners and is the only one in warehouse 2.
        const struct {
            const char *kind, *org;
            QDateTime control; // invalid: none
            double sum, sumVal;
            const char *currency;
            int warehouse;
        } docs[] = {
            {"Р", "A1", before, 300, 0, nullptr, 1},     {"Р", "A1", lastEvening, 200, 0, nullptr, 1},
            {"Р", "A1", april, 100, 0, nullptr, 1},      {"Р", "B2", before, 300, 0, nullptr, 1},
            {"Р", "B2", lastEvening, 200, 0, nullptr, 1}, {"Р", "B2", april, 100, 0, nullptr, 1},
            {"П", "C3", lastEvening, 50, 0, nullptr, 1}, {"Р", "C3", {}, 80, 0, nullptr, 1},
            {"С", "C3", before, 999, 0, nullptr, 1},     {"Р", "ZZ", lastEvening, 40, 0, nullptr, 2},
            {"Р", "D4", lastEvening, 450, 5, "USD", 1},
        };
        // One counter numbers documents and payments alike: documents take 1 to 11, payments 12 to
        // 16.
        int id = 0;
        for (const auto &d : docs) {
            ++id;
            // Document dates run from 2 to 12 February 2026, one day per document, so all of them
            // lie before the first payment on 1 March. The date-bound test depends on that.
            const QDateTime date(QDate(2026, 2, 1).addDays(id), QTime(10, 0));
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, DATE_P_POR, N_PLAT_POR, SUM_POR, CONTRLDATE,"
                      " ID_SCLAD, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA)"
                      " VALUES (:id, :k, :o, :d, :id, :s, :c, :w, :b, :b, :b, :b, :b, :b, :b)",
                      {{"id", id}, {"k", QString::fromUtf8(d.kind)}, {"o", QString::fromUtf8(d.org)}, {"d", date},
                       {"s", d.sum}, {"c", d.control.isValid() ? QVariant(d.control) : QVariant()}, {"w", d.warehouse},
                       {"b", false}});
            // Each document has exactly one line, tied to it by UNICUM_NUM. The control date
            // stands on the document, the kind, organisation and currency amount on the line, so
            // the report needs both rows.
            db().exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NAME_PREDM, TYPDOCM_PR, ORG_PREDM, DATE_PREDM, SUM_PREDM,"
                      " SUM_VALUT, COD_VALUT, ID_SCLAD, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA)"
                      " VALUES (:id, :id, 'A', :k, :o, :d, :s, :sv, :cv, :w, :b, :b, :b, :b, :b, :b)",
                      {{"id", id}, {"k", QString::fromUtf8(d.kind)}, {"o", QString::fromUtf8(d.org)}, {"d", date},
                       {"s", d.sum}, {"sv", d.sumVal},
                       {"cv", d.currency ? QVariant(QString::fromLatin1(d.currency)) : QVariant()}, {"w", d.warehouse},
                       {"b", false}});
        }
        // The days are days of March 2026, each payment at noon. A1's two payments lie on either
        // side of the date limit used in the currency test, and C3's 20 is money paid out, which
        // raises the debt.
        const struct {
            const char *org;
            bool incoming;
            double sum, sumVal;
            const char *currency;
            int day;
        } payments[] = {{"A1", true, 300, 0, nullptr, 1}, {"A1", true, 50, 0, nullptr, 15},
                        {"B2", true, 1000, 0, nullptr, 2}, {"C3", false, 20, 0, nullptr, 3},
                        {"D4", true, 270, 3, "USD", 4}};
        for (const auto &p : payments) {
            ++id;
            db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, ORG_PREDM, DATE_P_POR, TYPE_POR, NOT_NAL, VALUTROUBL,"
                      " STND_UCHET, UCHET_MOVE, OTMETKA, SUM_POR, SUMVAL_POR, COD_VALUT, ID_SCLAD)"
                      " VALUES (:id, :id, :o, :d, :in, :f, :f, :f, :f, :f, :s, :sv, :cv, 1)",
                      {{"id", id}, {"o", QString::fromUtf8(p.org)}, {"d", QDateTime(QDate(2026, 3, p.day), QTime(12, 0))},
                       {"in", p.incoming}, {"f", false}, {"s", p.sum}, {"sv", p.sumVal},
                       {"cv", p.currency ? QVariant(QString::fromLatin1(p.currency)) : QVariant()}});
        }
        // These two dates split the debt into before, within and after the period. They have
        // nothing to do with the N66 item, which switches the DateFrom and DateTo limits and is
        // off here, so every document and payment counts.
        values.ControlDateFrom = QDate(2026, 3, 1);
        values.ControlDateTo = QDate(2026, 3, 31);
        menu.SetEnabled(QStringLiteral("N66"), false);
    }

    // The inputs point at the fixture's own menu and values, so whatever a test changes there
    // takes effect on the next run. Warehouse 1 is set in each run but narrows the result only
    // when all is false; ZZ's line in warehouse 2 then drops out.
    QList<TControlDebtRow> run(const TControlDebtOptions &o = {}, bool all = true)
    {
        TJournalFilterInputs in;
        in.dialect = &db().dialect();
        in.menu = &menu;
        in.values = &values;
        in.allWarehouses = all;
        in.warehouseIds = {QStringLiteral("1")};
        return FoldControlDebts(LoadControlDebts(db(), in, o));
    }

    // State shared by all runs within a test: an item checked for one run stays checked for the
    // next until the test resets it.
    TFilterMenuState menu;
    TOtborValues values;
};

// "code: the eight figures" per organisation, then the total; the order of
// the names is the server's collation, so rows are compared by code.
QMap<QString, QString> controlLines(const QList<TControlDebtRow> &rows)
{
    QMap<QString, QString> out;
    for (const TControlDebtRow &r : rows) {
        // The separator row carries no figures, so it gets a key of its own, and its text of two
        // spaces is checked as the value.
        if (!r.hasValues) {
            out.insert(QStringLiteral("<separator>"), r.org);
            continue;
        }
        QStringList v;
        // A negative zero compares equal to 0 but would print as "-0.00", so it is replaced by a
        // plain zero before formatting.
        for (double x : r.values)
            v << QString::number(x == 0 ? 0.0 : x, 'f', 2);
        // The total has an empty code and is filed under its caption "ИТОГО".
        out.insert(r.code.isEmpty() ? r.org : r.code, r.org + QLatin1Char('|') + v.join(QLatin1Char(' ')));
    }
    return out;
}

// QMap iterates in key order, so the expected and the actual text list the same keys in the same
// order whatever order the server returned. One line per organisation keeps a failed comparison
// readable.
std::string joined(const QMap<QString, QString> &m)
{
    QStringList out;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        out << it.key() + QStringLiteral(" = ") + it.value();
    return out.join(QLatin1Char('\n')).toStdString();
}

// A1 worked through: 100 + 600 - 350 = 350 in all. The 350 paid goes to the oldest part first, 100
// + 300 - 350 = 50 before March, leaving 200 in March and 100 after it. Then 50 + 200 = 250 due by
// the end of March, the limit of 500, 350 / 500 = 70 percent used and 500 - 350 = 150 free. In the
// total the percentage is worked out again from the sums, 320 / 500 = 64, not added up.
TEST_P(OverdueDebtsTest, PaymentsGoToTheOldestDebtFirstAndTheRowsAddUpToTheTotal)
{
    const struct {
        const char *what;
        const char *orgType; // NTipOrg; null: off
        bool allWarehouses;
        QMap<QString, QString> expected;
    } cases[] = {
        {"no organisation filter: the code without a row stays under its code", nullptr, true,
         {{"A1", "Альфа|350.00 50.00 200.00 100.00 250.00 500.00 70.00 150.00"},
          // 1000 paid: the overpayment runs through every bucket.
          {"B2", "Бета|-300.00 0.00 0.00 -300.00 0.00 0.00 0.00 300.00"},
          // The receipt counts before the period; the shipment without a
          // control date only in the total; the bill nowhere.
          {"C3", "Гамма|50.00 0.00 0.00 -30.00 0.00 0.00 0.00 -50.00"},
          {"D4", "Дельта|180.00 0.00 180.00 0.00 180.00 0.00 0.00 -180.00"},
          {"ZZ", "ZZ|40.00 0.00 40.00 0.00 40.00 0.00 0.00 -40.00"},
          {"<separator>", "  "},
          {"ИТОГО", "ИТОГО|320.00 50.00 420.00 -230.00 470.00 500.00 64.00 180.00"}}},
        {"an organisation-level item drops the code without a row", "К", true,
         {{"A1", "Альфа|350.00 50.00 200.00 100.00 250.00 500.00 70.00 150.00"},
          {"B2", "Бета|-300.00 0.00 0.00 -300.00 0.00 0.00 0.00 300.00"},
          {"C3", "Гамма|50.00 0.00 0.00 -30.00 0.00 0.00 0.00 -50.00"},
          {"<separator>", "  "},
          {"ИТОГО", "ИТОГО|100.00 50.00 200.00 -230.00 250.00 500.00 20.00 400.00"}}},
        {"the chosen warehouse leaves out the other one's lines", nullptr, false,
         {{"A1", "Альфа|350.00 50.00 200.00 100.00 250.00 500.00 70.00 150.00"},
          {"B2", "Бета|-300.00 0.00 0.00 -300.00 0.00 0.00 0.00 300.00"},
          {"C3", "Гамма|50.00 0.00 0.00 -30.00 0.00 0.00 0.00 -50.00"},
          {"D4", "Дельта|180.00 0.00 180.00 0.00 180.00 0.00 0.00 -180.00"},
          {"<separator>", "  "},
          {"ИТОГО", "ИТОГО|280.00 50.00 380.00 -230.00 430.00 500.00 56.00 220.00"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both the item and its value are set in every case, so the type "К" of the second case
        // does not leak into the third. That type also drops D4, whose card has another one.
        menu.SetChecked(QStringLiteral("NTipOrg"), c.orgType != nullptr);
        values.OrgType = c.orgType ? QString::fromUtf8(c.orgType) : QString();
        const QList<TControlDebtRow> rows = run({}, c.allWarehouses);
        EXPECT_EQ(joined(controlLines(rows)), joined(c.expected));
        // Stops the test before rows.last() and the index size - 2 are taken from a list too short
        // for them.
        ASSERT_GE(rows.size(), 2);
        // controlLines() loses the order of the rows, so the place of the last two is checked
        // here: the separator, then the total.
        EXPECT_EQ(rows.last().org.toStdString(), "ИТОГО");
        EXPECT_FALSE(rows[rows.size() - 2].hasValues);
    }
}

TEST_P(OverdueDebtsTest, TheTotalDebtEqualsTheCardPlusTheLinesLessThePaymentsByTheTestsOwnSql)
{
    const QList<TControlDebtRow> rows = run();
    for (const TControlDebtRow &r : rows) {
        // The separator and the total belong to no single organisation, so there is nothing to
        // query for them.
        if (!r.hasValues || r.code.isEmpty())
            continue;
        SCOPED_TRACE(r.code.toStdString());
        const double card = db().scalar("SELECT COALESCE(SUM(DOLG), 0) FROM _PARTNER WHERE N_USER = :o", {{"o", r.code}}).toDouble();
        // For C3 this gives 80 - 50 = 30, the bill adding 0. SUM over no rows is NULL, which
        // COALESCE turns into 0.
        const double lines = db().scalar("SELECT COALESCE(SUM(CASE TYPDOCM_PR WHEN 'Р' THEN SUM_PREDM WHEN 'П' THEN -SUM_PREDM"
                                         " ELSE 0 END), 0) FROM SCL_MOVE WHERE ORG_PREDM = :o",
                                         {{"o", r.code}})
                                 .toDouble();
        // Money paid out enters with a minus. For C3 the result is -20, so the debt is 0 + 30 + 20
        // = 50.
        const double paid = db().scalar("SELECT COALESCE(SUM(CASE WHEN TYPE_POR = :t THEN SUM_POR ELSE -SUM_POR END), 0)"
                                        " FROM SCL_PLAT WHERE ORG_PREDM = :o",
                                        {{"o", r.code}, {"t", true}})
                                .toDouble();
        EXPECT_NEAR(r.values[CtrlDolgVsego], card + lines - paid, 1e-9);
        // The three buckets together are the whole debt but for documents
        // without a control date.
        const double noControl = db().scalar("SELECT COALESCE(SUM(m.SUM_PREDM), 0) FROM SCL_MOVE m JOIN SCL_NAKL n"
                                             " ON n.UNICUM_NUM = m.UNICUM_NUM WHERE m.ORG_PREDM = :o AND m.TYPDOCM_PR = 'Р'"
                                             " AND n.CONTRLDATE IS NULL",
                                             {{"o", r.code}})
                                     .toDouble();
        const double buckets = r.values[CtrlProsrNach] + r.values[CtrlPeriod] + r.values[CtrlPoslePeriod];
        // Checked where something is still open before or within the period, as for A1 with 50 +
        // 200 + 100 = 350. B2 and C3 have zeros in both buckets and are passed over.
        if (r.values[CtrlProsrNach] > 0 || r.values[CtrlPeriod] > 0) {
            EXPECT_NEAR(buckets + noControl, r.values[CtrlDolgVsego], 1e-9);
        }
    }
}

TEST_P(OverdueDebtsTest, CurrencyModeCountsOnlyThatCurrencyAndTheDateBoundIsHalfOpen)
{
    TControlDebtOptions usd;
    usd.currency = true;
    usd.currencyCode = QStringLiteral("USD");
    // Only D4 has dollar amounts: 10 on the card, 5 shipped, 3 paid, so 12 in all. The payment
    // lowers the older part to 10 - 3 = 7 and leaves the 5 of March whole.
    EXPECT_EQ(joined(controlLines(run(usd))),
              joined({{"D4", "Дельта|12.00 7.00 5.00 0.00 12.00 0.00 0.00 -12.00"},
                      {"<separator>", "  "},
                      {"ИТОГО", "ИТОГО|12.00 7.00 5.00 0.00 12.00 0.00 0.00 -12.00"}}));

    // Up to 1 March: A1's payment of that afternoon counts, its second of
    // the 15th and B2's of 2 March do not; every document is of February.
    menu.SetEnabled(QStringLiteral("N66"), true);
    // With N66 enabled these dates limit documents and payments. The last day counts in full: a
    // payment at noon on 1 March is inside a limit of 1 March.
    values.DateFrom = QDate(2026, 1, 1);
    values.DateTo = QDate(2026, 3, 1);
    const QMap<QString, QString> upToMarch = controlLines(run());
    // With only the first 300 paid, A1 owes 100 + 600 - 300 = 400, of which 100 is from before
    // March. B2 has no payment yet and owes its full 700.
    EXPECT_EQ(upToMarch.value("A1").toStdString(), "Альфа|400.00 100.00 200.00 100.00 300.00 500.00 80.00 100.00");
    EXPECT_EQ(upToMarch.value("B2").toStdString(), "Бета|700.00 400.00 200.00 100.00 600.00 0.00 0.00 -700.00");

    // An empty selection: the separator and a total of zeros.
    menu.SetChecked(QStringLiteral("N38"), true);
    values.OrgCode = QStringLiteral("НЕТ");
    EXPECT_EQ(joined(controlLines(run())),
              joined({{"<separator>", "  "}, {"ИТОГО", "ИТОГО|0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"}}));
}

TEST_P(OverdueDebtsTest, FilterValuesWithQuotesPercentAndUnderscoreAreBoundValues)
{
    menu.SetChecked(QStringLiteral("N38"), true);
    // Read as a pattern, "%" would match every code and "_1" would match A1; a quote pasted into
    // the SQL text would end the literal early. Two rows, separator and total, show that each
    // value was compared as plain text.
    for (const char *code : {"A'1", "%", "_1", "A1\""}) {
        SCOPED_TRACE(code);
        values.OrgCode = QString::fromUtf8(code);
        const QList<TControlDebtRow> rows = run();
        // Nothing matches but the totals.
        EXPECT_EQ(rows.size(), 2);
    }
    // The exact comparison ignores case: "a1" finds A1, and with the separator and the total that
    // makes three rows.
    values.OrgCode = QStringLiteral("a1");
    values.OrgExact = true;
    const QList<TControlDebtRow> rows = run();
    ASSERT_EQ(rows.size(), 3);
    // The descriptive columns come from the partner card: town from TOWNB_USER, manager from CP_2,
    // type from MY_ORGANIZ.
    EXPECT_EQ(rows[0].code.toStdString(), "A1");
    EXPECT_EQ(rows[0].town.toStdString(), "Тверь");
    EXPECT_EQ(rows[0].manager.toStdString(), "Иванов");
    EXPECT_EQ(rows[0].type.toStdString(), "К");
}

MAREL_DB_ENGINES(OverdueDebtsTest);

} // namespace
