// The automatic choice of unpaid lines: which lines, in which order, how
// much of the last one, and at which prices.

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using mrl::db::Params;
using mrl::db::ResultTable;

// Filled by position: {"A1", 10, 4, 10} is 10 units of A1, 4 of them already paid, at 10 roubles
// each. The currency price stays 0 unless given, while the currency is USD even on rouble
// documents.
struct ChoiceLine {
    QString article;
    double quantity = 0, paid = 0, price = 0, currencyPrice = 0;
    QString currency = QStringLiteral("USD");
};

class AutoChoiceTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        sclad = insertWarehouse(QStringLiteral("Основной"));
        second = insertWarehouse(QStringLiteral("Второй"));
        for (const char *code : {"USD", "EUR"})
            db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES (:c, :c)", {{"c", code}});
    }
    // A goods document of Org with its lines; gives the RECNO of each line.
    QList<qint64> doc(int id, const QString &kind, const QDate &date, bool roubles, const QList<ChoiceLine> &lines,
                      const Params &header = {}, int warehouse = 0)
    {
        // Keys are the placeholder names of the insert into SCL_NAKL, and entries of header
        // replace these defaults. They change the header row only: the lines below always carry
        // ORG1 and an unset OPLATA_SCH, so a test that overrides org or paid shows that the choice
        // reads them from the header.
        Params h{{"u", id}, {"k", kind}, {"d", date}, {"org", "ORG1"}, {"r", roubles}, {"no", false}, {"paid", false},
                 {"vid", QVariant()}, {"src", QVariant()}, {"acc", QVariant()},
                 {"cur", lines.isEmpty() ? QString() : lines.first().currency}};
        for (auto it = header.cbegin(); it != header.cend(); ++it)
            h.insert(it.key(), it.value());
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, BRIEFORG, VALUTROUBL, STND_UCHET, NOT_NAL,"
                  " OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA, ROW_VERSION, VID_DOC, L_CP1_PLAT, BUHSCHETPL, COD_VALUT)"
                  " VALUES (:u, :k, :d, :org, :r, :no, :no, :paid, :no, :no, :no, 0, :vid, :src, :acc, :cur)",
                  h);
        QList<qint64> records;
        int number = 0;
        for (const ChoiceLine &l : lines) {
            mrl::db::Query q(db(), "INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                                   " ORG_PREDM, KOLC_PREDM, KOLC_OPL, CENA_PREDM, SUM_PREDM, VALUT_CENA, SUM_VALUT, COD_VALUT,"
                                   " STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA)"
                                   " VALUES (:u, :n, :a, :s, :k, :d, :org, :q, :p, :c, :sum, :vc, :vsum, :cur,"
                                   " :no, :no, :r, :no, :no, :no)");
            // Has to be asked for before exec, so that lastInsertId gives the line's RECNO.
            q.returnId("RECNO");
            // Warehouse 0 stands for the first one. The sums cover the whole quantity, paid part
            // included: 10 units at 10 store 100 even when 4 are paid.
            q.bindAll({{"u", id}, {"n", ++number}, {"a", l.article}, {"s", warehouse ? warehouse : sclad}, {"k", kind},
                       {"d", date}, {"org", "ORG1"}, {"q", l.quantity}, {"p", l.paid}, {"c", l.price},
                       {"sum", l.price * l.quantity}, {"vc", l.currencyPrice}, {"vsum", l.currencyPrice * l.quantity},
                       {"cur", l.currency}, {"no", false}, {"r", roubles}});
            q.exec();
            records << q.lastInsertId().toLongLong();
        }
        return records;
    }
    void rate(const char *code, const QDate &day, double value)
    {
        // The rate is stored at the start of its day, in roubles for one unit of the currency.
        db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, :c, :v)",
                  {{"d", day.startOfDay()}, {"c", code}, {"v", value}});
    }
    // The parameters payment entry gives, for a rouble payment of invoices.
    Params ask(const Params &changes = {}) const
    {
        // By default nothing is cut or narrowed: the sum is far above any test's total and the
        // filters are empty. Only invoices of rouble documents are asked for, at the documents'
        // own prices. The day of 20 March bounds the lines and, while bdate is true, is also the
        // day of the rates.
        Params p{{"sID_SCLAD", ""},   {"sORG", "ORG1"},       {"SUMMA_AUT", 99999999999999.0},
                 {"COD_VAL", QVariant()}, {"TYPE_DOC", "Р"}, {"brubl", true},
                 {"rubl_calc", 0},    {"bvalut", false},      {"val_calc", 0},
                 {"bvalut_dop", false}, {"bdate", true},      {"d_date", QDate(2026, 3, 20)},
                 {"sWHERE", QVariant()}, {"SVIDDOC", ""},     {"ist_inf", ""},
                 {"buh_sch", ""}};
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            p.insert(it.key(), it.value());
        return p;
    }
    ResultTable call(const char *name, const Params &p)
    {
        return mrl::db::callProcedure(db(), QString::fromLatin1(name), p).resultSet();
    }
    // "RECNO quantity price sum" of each row, the figures rounded to 4 places.
    static QString rows(const ResultTable &t, bool currency = false)
    {
        // KOLC_PREDM is here the quantity chosen for payment, not the one on the document.
        // Rounding lets a price such as 100 / 60 be compared as the text 1.6667. With currency
        // set, price and sum come from the currency columns.
        QStringList out;
        for (int i = 0; i < t.rowCount(); ++i) {
            auto n = [&](const char *f) { return QString::number(std::round(t.value(i, f).toDouble() * 1e4) / 1e4); };
            out << QStringLiteral("%1 %2 %3 %4").arg(t.value(i, "RECNO").toString(), n("KOLC_PREDM"),
                                                    currency ? n("VALUT_CENA") : n("CENA_PREDM"),
                                                    currency ? n("SUM_VALUT") : n("SUM_PREDM"));
        }
        return out.join(QStringLiteral(" | "));
    }

    int sclad = 0, second = 0;
};

TEST_P(AutoChoiceTest, TakesTheOldestUnpaidLinesFirstAndCutsTheLastToTheSum)
{
    // Inserted ahead of the older document, so RECNO order differs from date order and a choice by
    // RECNO would fail. Of its 10 units 4 are paid, which leaves 6.
    const qint64 later = doc(2, "Р", QDate(2026, 3, 10), true, {{"A1", 10, 4, 10}}).first();
    const qint64 oldest = doc(1, "Р", QDate(2026, 3, 5), true, {{"A2", 5, 0, 20}}).first();
    const qint64 newest = doc(3, "Р", QDate(2026, 3, 12), true, {{"A1", 3, 0, 10}}).first();
    // Lines the choice must pass over: paid, of a bill, of another firm, after the payment's day.
    doc(4, "Р", QDate(2026, 3, 1), true, {{"A1", 2, 2, 10}});
    // Its line looks unpaid; only the header's flag marks the invoice as paid.
    doc(5, "Р", QDate(2026, 3, 1), true, {{"A1", 2, 0, 10}}, {{"paid", true}});
    doc(6, "С", QDate(2026, 3, 1), true, {{"A1", 2, 0, 10}});
    // The line itself still says ORG1; only the header names the other firm.
    doc(7, "Р", QDate(2026, 3, 1), true, {{"A1", 2, 0, 10}}, {{"org", "ORG2"}});
    // One day after the payment's day of 20 March.
    doc(8, "Р", QDate(2026, 3, 21), true, {{"A1", 2, 0, 10}});
    const QString o = QString::number(oldest), l = QString::number(later), n = QString::number(newest);

    // The full choice comes to 100 + 60 + 30 = 190, well below the default sum.
    EXPECT_EQ(rows(call("B_AUTOPOTBOR_RUB", ask())), o + " 5 20 100 | " + l + " 6 10 60 | " + n + " 3 10 30");
    // 130: the second line pays 30 of its 60.
    EXPECT_EQ(rows(call("B_AUTOPOTBOR_RUB", ask({{"SUMMA_AUT", 130.0}}))), o + " 5 20 100 | " + l + " 3 10 30");
    // Covered exactly by the first line: nothing more is taken.
    EXPECT_EQ(rows(call("B_AUTOPOTBOR_RUB", ask({{"SUMMA_AUT", 100.0}}))), o + " 5 20 100");
    // Bills join the invoices when asked for.
    EXPECT_EQ(call("B_AUTOPOTBOR_RUB", ask({{"TYPE_DOC", "РС"}})).rowCount(), 4);
    // A rouble payment taking the documents' own prices needs no rate.
    EXPECT_EQ(call("B_AUTOPOTBOR_PREP", ask()).rowCount(), 0);
}

TEST_P(AutoChoiceTest, FiltersNarrowTheLines)
{
    const qint64 plain = doc(1, "Р", QDate(2026, 3, 5), true, {{"A1", 1, 0, 10}}).first();
    // Sets all three filtered header fields at once, so each case with one filter must find this
    // document and no other.
    const qint64 marked =
        doc(2, "Р", QDate(2026, 3, 6), true, {{"A1", 1, 0, 10}}, {{"vid", "ОПТ"}, {"src", "Газета"}, {"acc", "62"}}).first();
    const qint64 elsewhere = doc(3, "Р", QDate(2026, 3, 7), true, {{"A1", 1, 0, 10}}, {}, second).first();
    // Each case changes only the parameters it lists. Account 60 is on no document and must give
    // an empty result, not an unfiltered one.
    const struct {
        Params changes;
        QList<qint64> expected;
    } cases[] = {
        {{}, {plain, marked, elsewhere}},
        {{{"SVIDDOC", "ОПТ"}}, {marked}},
        {{{"ist_inf", "Газета"}}, {marked}},
        {{{"buh_sch", "62"}}, {marked}},
        {{{"buh_sch", "60"}}, {}},
        {{{"sID_SCLAD", QString::number(second)}}, {elsewhere}},
        {{{"sID_SCLAD", QStringLiteral("%1,%2").arg(sclad).arg(second)}}, {plain, marked, elsewhere}},
    };
    for (const auto &c : cases) {
        const ResultTable t = call("B_AUTOPOTBOR_RUB", ask(c.changes));
        QList<qint64> got;
        for (int i = 0; i < t.rowCount(); ++i)
            got << t.value(i, "RECNO").toLongLong();
        // Compares lists, so the order by date is checked along with the selection. The message
        // names the changed parameters and is empty for the first case.
        EXPECT_EQ(got, c.expected) << c.changes.keys().join(u',').toStdString();
    }
}

TEST_P(AutoChoiceTest, PricesEachGroupByItsMethodAndAsksForTheRatesItNeeds)
{
    const QDate day(2026, 3, 10), paymentDay(2026, 3, 20);
    // A rouble document keeping USD prices, a USD document and a EUR document.
    const qint64 rouble = doc(1, "Р", day, true, {{"A1", 2, 0, 100, 2, "USD"}}).first();
    const qint64 dollars = doc(2, "Р", day, false, {{"A1", 2, 0, 90, 2, "USD"}}).first();
    const qint64 euros = doc(3, "Р", day, false, {{"A1", 2, 0, 80, 3, "EUR"}}).first();
    // The USD rate differs between the two days, 60 on the payment's and 50 on the documents', so
    // the choice of day shows in a price: 2 USD come to 120 or 100 roubles. EUR has a rate on the
    // payment's day only.
    rate("USD", paymentDay, 60);
    rate("EUR", paymentDay, 70);
    rate("USD", day, 50);
    const QString r = QString::number(rouble), d = QString::number(dollars), e = QString::number(euros);
    const Params inDollars{{"COD_VAL", "USD"}};
    // The currency flag selects both the procedure called and the columns compared. The rates
    // field lists the codes the preparing call must report, sorted and parted by spaces; empty
    // means that no rate is needed. Worked prices: 3 EUR at 70 are 210 roubles, and over 60 that
    // is 3.5 USD; 100 roubles over 60 are 1.6667 USD. In the last case all three group flags are
    // false, so neither lines nor rates come back.
    const struct {
        const char *name;
        Params changes;
        bool currency;
        QString rows, rates;
    } cases[] = {
        // Rouble payment: the document's roubles, or its currency prices at the rate.
        {"rouble documents as they are", {}, false, r + " 2 100 200", ""},
        {"rouble documents from currency", {{"rubl_calc", 1}}, false, r + " 2 120 240", "USD"},
        {"currency documents as they are", {{"brubl", false}, {"bvalut", true}}, false, d + " 2 90 180 | " + e + " 2 80 160", ""},
        {"currency documents from currency", {{"brubl", false}, {"bvalut", true}, {"val_calc", 1}}, false,
         d + " 2 120 240 | " + e + " 2 210 420", "EUR USD"},
        {"rates of each line's day", {{"rubl_calc", 1}, {"bdate", false}}, false, r + " 2 100 200", "USD"},
        // Currency payment: roubles over the payment's rate, the same currency as it is, others crossed.
        {"rouble documents over the rate", inDollars, true, r + " 2 1.6667 3.3333", "USD"},
        {"rouble documents by their currency prices", {{"COD_VAL", "USD"}, {"rubl_calc", 1}}, true, r + " 2 2 4", ""},
        {"documents in the payment's currency", {{"COD_VAL", "USD"}, {"brubl", false}, {"bvalut", true}}, true, d + " 2 2 4", ""},
        {"other currencies", {{"COD_VAL", "USD"}, {"brubl", false}, {"bvalut_dop", true}}, true, e + " 2 3.5 7", "EUR USD"},
        {"no group", {{"COD_VAL", "USD"}, {"brubl", false}}, true, "", ""},
    };
    for (const auto &c : cases) {
        Params p = ask(c.changes);
        const ResultTable t = call(c.currency ? "B_AUTOPOTBOR_VAL" : "B_AUTOPOTBOR_RUB", p);
        EXPECT_EQ(rows(t, c.currency), c.rows) << c.name;
        // Runs for currency payments only: each row must be in the payment's currency, even when
        // its document is in EUR.
        for (int i = 0; c.currency && i < t.rowCount(); ++i)
            EXPECT_EQ(t.value(i, "COD_VALUT").toString(), "USD") << c.name;
        // Uses the same parameters as the choice itself, so the rates announced are checked
        // against the prices they lead to.
        const ResultTable needs = call("B_AUTOPOTBOR_PREP", p);
        QStringList codes;
        for (int i = 0; i < needs.rowCount(); ++i)
            codes << needs.value(i, "COD_VALUT").toString();
        // Only the set of codes matters here, not how often or in which order they are reported.
        codes.removeDuplicates();
        codes.sort();
        EXPECT_EQ(codes.join(u' '), c.rates) << c.name;
    }
}

TEST_P(AutoChoiceTest, AMissingRateIsNamed)
{
    // No rate at all is stored in this test, and val_calc 1 makes the price depend on one.
    doc(1, "Р", QDate(2026, 3, 10), false, {{"A1", 2, 0, 80, 3, "EUR"}});
    try {
        call("B_AUTOPOTBOR_RUB", ask({{"brubl", false}, {"bvalut", true}, {"val_calc", 1}}));
        // Reached only when the call returns normally, so a price made without a rate fails the
        // test.
        FAIL() << "priced without a rate";
    } catch (const mrl::Error &e) {
        // The day named is the payment's, not the document's 10 March, because bdate keeps its
        // default of true.
        EXPECT_EQ(e.message(), "Нет курса валюты EUR на 20.03.2026");
    }
}

MAREL_DB_ENGINES(AutoChoiceTest);

} // namespace
