// The values an entry formula reads: VAT bands and rates at their bounds,
// named sums of a document, a line and a payment, and the functions.

#include "tvrx_cs/exchange/model/EntrySums.h"
#include "tvrx_cs/exchange/model/ToBufferBuh.h"

#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace tvrx::exchange;

namespace {

TEST(EntryVatBands, BoundsOfTheBandsAndRates)
{
    const struct Case {
        double sum, vat, salesTax;
        bool paymentLine;
        std::optional<int> band;
    } cases[] = {
        {118, 18, 0, false, 18},             // rate 18
        {0.50, 0.10, 0, false, 18},          // rate 25 but below 0.59
        {0, 0.05, 0, false, 10},             // no sum: divisor 1, rate 5
        {120, 20, 0, false, 20},             // rate 20
        {100, 0, 0, false, 0},               // no VAT
        {110, 10, 0, false, 10},             // rate 10
        {112.5, 12.5, 0, false, 10},         // rate 12.5, the upper bound
        {212.505, 12.505 * 1, 100, false, std::nullopt}, // 12.505: between 10 and 18
        {119.005, 19.005, 0, false, std::nullopt},       // 19.005: between 18 and 20
        {0.59 + 0, 0.59 * 0.25 / 1.25, 0, false, std::nullopt}, // rate 25 with exactly 0.59
        {250, 200, 0, false, std::nullopt},  // rate 400
        {20, 20, 0, false, std::nullopt},    // a sum and no net: no rate at all
        {5, 0, 5, true, 0},                  // a payment line with no net but its sales tax: divisor 1
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.sum << " " << c.vat << " " << c.salesTax);
        EXPECT_EQ(EntryVatBand(c.sum, c.vat, c.salesTax, c.paymentLine), c.band);
    }

    const struct Rate {
        int rate;
        double sum, vat;
        std::optional<double> articleRate;
        bool matches;
    } rates[] = {
        {18, 118, 18, {}, true},  {20, 118, 18, {}, false}, {18, 0.5, 0.1, {}, true}, // small sums count for 18
        {20, 0.5, 0.1, {}, false}, {10, 110, 10, {}, true}, {0, 100, 0, {}, true},
        {20, 20, 20, 20.0, true},  {18, 20, 20, 20.0, false}, {20, 20, 20, {}, false}, // no net: the article's rate
    };
    for (const Rate &r : rates) {
        SCOPED_TRACE(testing::Message() << r.rate << ": " << r.sum << " " << r.vat);
        EXPECT_EQ(EntryRateMatches(r.rate, r.sum, r.vat, 0, r.articleRate), r.matches);
    }
}

// Document 1 with lines of articles booked to 41-, 41 and 41-01, of type
// Пиво and Вино; a cash receipt paying two of them.
class EntrySumsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        w = insertWarehouse(QStringLiteral("Основной"));
        const struct {
            const char *article, *account, *type;
            double rate;
        } goods[] = {{"A", "41-", "Пиво", 20}, {"B", "41", "Вино", 18}, {"C", "41-01", "ПИВО", 10}};
        for (const auto &g : goods)
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, SCHET_ART, TIP_TOVR, NAL1_ART, NGROUP_TVR)"
                      " VALUES (:a, :w, :s, :t, :r, 'Напитки')",
                      {{"w", w}, {"a", g.article}, {"s", g.account}, {"t", QString::fromUtf8(g.type)}, {"r", g.rate}});
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, TYPE_DOC, BRIEFORG, SUM_POR, SUM_VALUT, DATE_P_POR,"
                  " ID_SCLAD) VALUES (1, 5, :t, 'K1', 180, 0, :d, :w)",
                  {{"w", w}, {"t", QStringLiteral("Р")}, {"d", QDate(2004, 3, 1)}});
        const struct {
            const char *article;
            double qty, sum, cost, vat, qtyPaid, sumPaid, excise;
        } lines[] = {{"A", 2, 120, 100, 20, 1, 60, 3}, {"B", 1, 118, 50, 18, 0.5, 59, 4}, {"C", 1, 20, 10, 20, 0, 0, 5}};
        for (const auto &l : lines)
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, KOLC_PREDM, SUM_PREDM, SUM_UCHET, NALOGMONEY,"
                      " KOLC_OPL, SUM_OPL, BALL3, TYPDOCM_PR, DATE_PREDM, ID_SCLAD, SUM_VALUT, SUM_UCVAL)"
                      " VALUES (1, :a, :q, :s, :c, :v, :qp, :sp, :b, :t, :d, :w, 0, 0)",
                      {{"w", w}, {"a", l.article}, {"q", l.qty}, {"s", l.sum}, {"c", l.cost}, {"v", l.vat}, {"qp", l.qtyPaid},
                       {"sp", l.sumPaid}, {"b", l.excise}, {"t", QStringLiteral("Р")}, {"d", QDate(2004, 3, 1)}});
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, TYPE_POR, NOT_NAL, DATE_P_POR, SUM_POR, NOTOVAROST,"
                  " ID_SCLAD) VALUES (7, 3, :yes, :no, :d, 179, 0.5, :w)",
                  {{"w", w}, {"yes", true}, {"no", false}, {"d", QDate(2004, 3, 5)}});
        const struct {
            const char *article, *type;
            double qty, sum, vat;
            QDate date;
        } paid[] = {{"A", "Р", 1, 60, 10, {2004, 3, 1}}, {"B", "Р", 1, 118, 18, {2004, 3, 9}}};
        for (const auto &p : paid)
            db().exec("INSERT INTO SCL_PMOV (UNICUM_PLT, UNICUM_NUM, NAME_PREDM, KOLC_PREDM, SUM_PREDM, NALOGMONEY,"
                      " TYPDOCM_PR, DATE_PREDM, ID_SCLAD) VALUES (7, 1, :a, :q, :s, :v, :t, :d, :w)",
                      {{"w", w}, {"a", p.article}, {"q", p.qty}, {"s", p.sum}, {"v", p.vat}, {"t", QString::fromUtf8(p.type)},
                       {"d", p.date}});
    }

    // The value of Formula for the document (0), its line of Article, or the payment.
    double value(const QString &formula, const QString &source = QString())
    {
        db().exec("DELETE FROM SCL_BUH1");
        db().exec("DELETE FROM STD_BMP1");
        const bool payment = source == QLatin1String("payment");
        const bool perLine = !source.isEmpty() && !payment;
        db().exec(QStringLiteral("INSERT INTO SCL_BUH1 (NAME_ARTIC, DEB_SCHET, CRED_SCHET, FORMUL_STN, AVTO, %1)"
                                 " VALUES ('x', '1', '2', :f, 1, :yes)")
                      .arg(payment ? "PRIH_ORDER" : perLine ? "RASH_NAKL, PO_TOVAR" : "RASH_NAKL")
                      .replace(":yes", perLine ? ":yes, :yes" : ":yes"),
                  {{"f", formula}, {"yes", true}});
        TEntryRunInputs in;
        in.scope.warehouseIds = {QString::number(w)};
        TToBufferBuh run(db(), in);
        run.MakeEntries({}, payment ? EntryModePayment : EntryModeDocument, payment ? 7 : 1);
        EXPECT_EQ(run.error(), QString()) << formula.toStdString();
        const QString where = perLine ? QStringLiteral(" WHERE ARTICUL = :a") : QString();
        return db().scalar("SELECT COALESCE(SUM(SUMBMP), 0) FROM STD_BMP1" + where, {{"a", source}}).toDouble();
    }

    int w = 0;
};

TEST_P(EntrySumsTest, NamedSumsAndFunctionsOfEachSource)
{
    const struct Case {
        const char *formula;
        const char *source; // empty: the document; an article: its line; "payment"
        double value;
    } cases[] = {
        {"SUM_PLAT", "", 180},
        {"SUM_NAL", "", 58},
        {"SUM_SCH('41')", "", 238},  // 41- and 41, not 41-01
        {"SUM_SCH('41-01')", "", 20},
        {"UCH_DOC('41')", "", 150},
        {"SUM_AKCIZ('Пиво')", "", 8}, // A and C, whatever the case
        {"SUM_AKCIZ()", "", 0},
        {"TRG_NACEN(1)", "", 98},
        {"TRG_NACEN(2)", "", 0},     // a rouble-only document
        {"TRG_NACEN()", "", 0},
        {"SUM_OPL", "", 119},
        {"SUM_NOPL", "", 61},
        {"UCH_OPL", "", 75},         // 100 x 1/2 + 50 x 0.5/1
        {"UCH_NOPL", "", 85},
        {"SUM_NAL20", "", 20},       // A; C has no net and its article's rate is 10
        {"SUM_NAL18", "", 18},
        {"SUM_NAL10", "", 20},       // C by its article's rate
        {"SUM_OTGR_NAL20 + SUM_OTGRUCH_NAL18", "", 170},
        {"SUM_PREDOPL", "", 0},      // no period in force
        {"AFTER_SUM_PLAT", "", 0},   // a payment's sum in a document
        {"SUM_PLAT", "B", 118},
        {"PERCENT_PL", "A", 100.0 * 20 / 120},
        {"UCH_OPL", "A", 50},
        {"SUM_SCH('41')", "C", 0},
        {"SUM_PLAT", "payment", 179},
        {"SUM_OPL", "payment", 179},
        {"NETOVAR_OST", "payment", 0.5},
        {"AFTER_SUM_PLAT", "payment", 60}, // A shipped before the payment; B after it
        {"AFTER_SUM_PLAT20", "payment", 60}, // 10 of 60 is rate 20 on the net 50
        {"BEFORE_SUM_NAL0", "payment", 18},
        {"SUM_PREDOPL", "payment", 0},
        {"SUM_SCH('41')", "payment", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.formula << " of " << c.source);
        EXPECT_NEAR(value(QString::fromUtf8(c.formula), QString::fromUtf8(c.source)), c.value, 0.005);
    }
}

} // namespace

MAREL_DB_ENGINES(EntrySumsTest);
