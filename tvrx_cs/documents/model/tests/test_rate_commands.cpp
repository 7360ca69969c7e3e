// The rate commands on the lines of a page (one line, all lines with a
// coefficient, the currency code, the default rate), the packs, taxes,
// sums and points typed into a line, and the status panels beyond the
// sums: masking, the status item's caption, the accounting estimate from
// the batches.

#include "LineFixture.h"

#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/DocRates.h"
#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/RateCommands.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Fixture for a page of two lines, A1 and B2, both priced 100 with no currency price. The rate
// book and the rate cache live outside the fixture, so SetUp installs a book that notes every code
// it is asked for, and TearDown puts the former one back. Tests fill a line through set() or
// quantity(), run a command and read the outcome with prices().
class RateCommandsTest : public tvrx::testing::LineDbTest {
protected:
    void SetUp() override
    {
        LineDbTest::SetUp();
        // GTEST_SKIP in the base only returns from the base's own body, so this one has to stop by
        // itself.
        if (IsSkipped())
            return;
        // A rate remembered from an earlier test would be used without asking the book, and the
        // checks on books would fail.
        RateCache() = {};
        previousBook = SetRateBook([this](const QString &code, const QDate &date) {
            books << code;
            // usd is read when the question comes, so a test can change the rate after SetUp.
            // Codes other than USD get a rate of 0.
            return TBookRate{code, date, code == "USD" ? usd : 0.0};
        });
        engine = std::make_unique<TDocLineEngine>(entry, db());
        engine->setDenied([this](const QString &code) { return denied.contains(code); });
        engine->lines.hooks.specials = [](const QString &) { return QString(); };
        engine->pricing.specials = engine->lines.hooks.specials;
        // The cast fixes the lambda's return type; a bare nullptr would make it std::nullptr_t.
        engine->stock.reservations = [] { return static_cast<IGetTvrOstatok *>(nullptr); };
        engine->qtyDigits = [] { return 3; };
        engine->Bind();
        adder = &engine->lines;
        for (const char *code : {"A1", "B2"}) {
            addGoods(code, code, 100, 50, 50);
            add(code);
        }
        rates = std::make_unique<TRateCommands>(entry, *engine);
    }
    void TearDown() override
    {
        // The book from SetUp captures this, so it must not stay installed once the fixture is
        // gone.
        SetRateBook(previousBook);
        RateCache() = {};
        LineDbTest::TearDown();
    }
    // Line Row's fields.
    void set(int row, std::initializer_list<std::pair<const char *, QVariant>> values)
    {
        mrl::data::DataSet &t = table();
        t.setCurrentRow(row);
        t.edit();
        {
            // With the flag up the values go in as given, so a case can fix price, mark-up and
            // sums separately; quantity() writes without it and the handlers work out the sums.
            // The inner block drops the flag before post().
            TScopedFlag updating(entry.doc.UpdatingLine, true);
            for (const auto &[name, value] : values)
                WriteLineField(t, name, value);
        }
        t.post();
    }
    // A quantity as typed: the line's sums follow.
    void quantity(int row, double q)
    {
        mrl::data::DataSet &t = table();
        t.setCurrentRow(row);
        t.edit();
        t.fieldByName("KOLC_PREDM").setValue(q);
        t.post();
    }
    // Rouble price/currency price of every line, read by row number so that the current line does
    // not move. arg() prints six significant digits: 100 / 30 shows as 3.33333, while 272.73 for
    // 300 / 1.1 means that the field itself holds a price rounded to two places.
    QString prices()
    {
        mrl::data::DataSet &t = table();
        QStringList out;
        for (int row = 0; row < t.rowCount(); ++row)
            out << QStringLiteral("%1/%2").arg(t.rowValue(row, t.fieldByName("Cena_PREDM").slot()).toDouble())
                       .arg(t.rowValue(row, t.fieldByName("CENA_VALUT").slot()).toDouble());
        return out.join(' ');
    }

    std::unique_ptr<TDocLineEngine> engine;
    // Built on *engine, so it is declared after it and destroyed before it.
    std::unique_ptr<TRateCommands> rates;
    double usd = 30;
    // Codes asked of the book, in order. A rate taken from the cache leaves no entry here.
    QStringList books;
    TRateBook previousBook;
};

// ValNac picks the currency figure that is converted, and tag 1 turns the conversion round. ValNac
// 2: 24 x 30 = 720, / 1.2 = 600 without tax, / 2 units = 300, / 1.1 = 272.73. ValNac 1: 11 x 30 =
// 330, / 1.1 = 300. ValNac 0: 10 x 30 = 300, and the other way 100 / 30. A refusal returns false,
// gives one message and leaves both prices as they were.
TEST_P(RateCommandsTest, OneLineFromTheCurrencySideOrToIt)
{
    const struct {
        const char *what;
        int valNac, tag;
        const char *code;
        double rate;
        const char *prices;
        QStringList messages;
    } cases[] = {
        // 24 at 30 is 720, less 20 % on top, per unit, less the mark-up 10 %.
        {"sum with taxes kept", 2, 0, "USD", 30, "272.73/10 100/0", {}},
        // 11 at 30 is 330 with the mark-up.
        {"price with mark-up kept", 1, 0, "USD", 30, "300/10 100/0", {}},
        {"plain conversion", 0, 0, "USD", 30, "300/10 100/0", {}},
        {"currency price from roubles", 0, 1, "USD", 30, "100/3.33333 100/0", {}},
        {"no code", 0, 0, "", 30, "100/10 100/0", {"Не задан код валюты"}},
        {"no rate", 0, 0, "USD", 0, "100/10 100/0", {"Не задана котировка!"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The rate differs between cases: a cached 30 would hide the missing quotation in the last
        // one.
        RateCache() = {};
        usd = c.rate;
        entry.settings.setWindowValue("ValNac", c.valNac);
        set(0, {{"codvalut", QString::fromLatin1(c.code)}, {"Cena_PREDM", 100.0}, {"CENA_VALUT", 10.0}, {"Nacenka", 10.0},
                {"KOLC_PREDM", 2.0}, {"sumvaltovar", 24.0}, {"CENA_NACEN_VALT", 11.0}, {"NALOG1_PROC", 20.0}});
        table().setCurrentRow(0);
        asked.clear();
        EXPECT_EQ(rates->RecalcLine(c.tag), c.messages.isEmpty());
        // B2 stays at 100/0 throughout, since the command works on the current line alone.
        EXPECT_EQ(prices(), QString::fromLatin1(c.prices));
        EXPECT_EQ(asked, c.messages);
    }
    // The price handler ran: the line's sums follow its new price.
    RateCache() = {};
    // The last case left usd at 0.
    usd = 30;
    entry.settings.setWindowValue("ValNac", 0);
    set(0, {{"codvalut", QStringLiteral("USD")}, {"Nacenka", 0.0}, {"NALOG1_PROC", 0.0}});
    table().setCurrentRow(0);
    ASSERT_TRUE(rates->RecalcLine(0));
    // The loop left quantity 2 and currency price 10 on the line: 10 x 30 x 2 = 600, with mark-up
    // and tax now zero.
    EXPECT_DOUBLE_EQ(table().fieldByName("Sum_PREDM").asFloat(), 600);
}

// The second argument of RecalcAll() is the coefficient. A1: 10 x 30 / 2 = 150, and its currency
// price becomes 10 / 2 = 5. B2 has no code, so its currency price becomes 4 / 2 = 2 and the rouble
// price stays 100. With quantities of 1 the page sum is 150 + 100 = 250.
TEST_P(RateCommandsTest, AllLinesAskTheRateOnceAndDivideByTheCoefficient)
{
    set(0, {{"codvalut", QStringLiteral("USD")}, {"CENA_VALUT", 10.0}});
    set(1, {{"codvalut", QString()}, {"CENA_VALUT", 4.0}});
    quantity(0, 1);
    quantity(1, 1);
    table().setCurrentRow(0);
    ASSERT_TRUE(rates->BeginRateMenu());
    rates->RecalcAll(0, 2);
    EXPECT_EQ(prices(), "150/5 100/2") << "the line without a code is divided, not converted";
    EXPECT_EQ(asked, QStringList{"Не задан код валюты"}) << "said once";
    // Opening the menu and running the command cost one question to the book between them.
    EXPECT_EQ(books, QStringList{"USD"});
    EXPECT_DOUBLE_EQ(engine->totals(PageOutgoing).sum, 250);
    EXPECT_EQ(table().currentRow(), 0) << "back on the line it started on";

    // Declined for good: the command uses the rate, nothing is remembered.
    RateCache() = {};
    // This book answers EUR at 40 whatever code it is asked for, here USD. The value returned by
    // SetRateBook() can be dropped, because previousBook still holds the book to restore.
    SetRateBook([this](const QString &code, const QDate &) {
        books << code;
        return TBookRate{QStringLiteral("EUR"), QDate(2026, 12, 17), 40.0};
    });
    answers = {AnswerNo};
    asked.clear();
    table().setCurrentRow(0);
    // Coefficient 0 divides nothing: A1 keeps its 5 and is priced 5 x 40 = 200, B2 keeps 100/2
    // from the first run.
    rates->RecalcAll(0, 0);
    EXPECT_EQ(prices(), "200/5 100/2");
    EXPECT_DOUBLE_EQ(RateCache().AcceptedRate, 0);
}

// SetCodeForAll() switches between the two targets. Either way the current line stays where it
// was, and a code made of blanks is refused with false.
TEST_P(RateCommandsTest, ACurrencyCodeGoesToTheCurrentLineOrToAll)
{
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all);
        set(0, {{"codvalut", QString()}});
        set(1, {{"codvalut", QString()}});
        rates->SetCodeForAll(all);
        // Row 1 is current, so the code in row 0 tells whether the other line was touched.
        table().setCurrentRow(1);
        EXPECT_FALSE(rates->SetCurrencyCode(QStringLiteral("  ")));
        ASSERT_TRUE(rates->SetCurrencyCode(QStringLiteral("EUR")));
        mrl::data::DataSet &t = table();
        const int code = t.fieldByName("codvalut").slot();
        EXPECT_EQ(t.rowValue(0, code).toString(), all ? "EUR" : "");
        EXPECT_EQ(t.rowValue(1, code).toString(), "EUR");
        EXPECT_EQ(t.currentRow(), 1);
    }
}

// The text is made from the remembered rate, so it changes once GetCurrencyRate() has fetched one.
// That fetch is the first entry in books; NewQuote(false) adds none and NewQuote(true) adds the
// second.
TEST_P(RateCommandsTest, DefaultRateAndNewQuote)
{
    EXPECT_EQ(rates->DefaultRateText(), "Курс по умолчанию: отсутствует");
    GetCurrencyRate("USD", "17.12.2026");
    EXPECT_EQ(rates->DefaultRateText(), "Курс по умолчанию: 1 USD = 30руб. на 17.12.2026");
    set(0, {{"codvalut", QStringLiteral("USD")}});
    table().setCurrentRow(0);
    rates->NewQuote(false);
    EXPECT_EQ(books.size(), 1) << "asked again only when the rate is next needed";
    rates->NewQuote(true);
    EXPECT_EQ(books.size(), 2) << "from the rate button: at once";
    rates->SetNonCashSuffix(QStringLiteral("БН"));
    EXPECT_EQ(rates->NonCashSuffix(), "БН");
}

// The sign of FASOVKA gives the direction. 12 means units in a pack: 3 packs x 12 = 36 units, and
// 36 x 100 = 3600. -4 means packs in a unit: 3 / 4 = 0.75 units, and one pack costs 100 / 4 = 25.
TEST_P(RateCommandsTest, PacksTypedMoveTheQuantity)
{
    mrl::data::DataSet &t = table();
    t.setCurrentRow(0);
    t.edit();
    t.fieldByName("FASOVKA").setText("12");
    t.fieldByName("KOLC_PREDM_FAS").setText("3");
    EXPECT_DOUBLE_EQ(t.fieldByName("KOLC_PREDM").asFloat(), 36);
    EXPECT_DOUBLE_EQ(t.fieldByName("Sum_PREDM").asFloat(), 3600) << "the quantity's handler ran";
    t.fieldByName("FASOVKA").setText("-4");
    EXPECT_DOUBLE_EQ(t.fieldByName("KOLC_PREDM").asFloat(), 0.75) << "four packs make one unit";
    EXPECT_DOUBLE_EQ(t.fieldByName("CENA_NACEN_FAS").asFloat(), 25);
    t.post();
}

// The steps share one line and build on each other, so their order matters. Two units at 100 make
// 200; a positive rate puts 200 x 20 % = 40 on top, and a negative one marks a tax already
// contained in the price.
TEST_P(RateCommandsTest, TaxesSumsAndPointsTypedIntoALine)
{
    quantity(0, 2);
    mrl::data::DataSet &t = table();
    t.setCurrentRow(0);
    t.edit();
    t.fieldByName("NALOG1_PROC").setText("20");
    EXPECT_DOUBLE_EQ(t.fieldByName("NALOG1_SUM").asFloat(), 40);
    EXPECT_DOUBLE_EQ(t.fieldByName("Sum_PREDM").asFloat(), 240);
    t.fieldByName("NALOG2_PROC").setText("-10");
    EXPECT_NEAR(t.fieldByName("NALOG2_SUM").asFloat(), 18.18, 1e-9) << "included: 200 x 10 / 110";
    EXPECT_DOUBLE_EQ(t.fieldByName("Sum_PREDM").asFloat(), 240) << "an included tax adds nothing";
    // The page total follows while the line is still in edit, before post().
    EXPECT_DOUBLE_EQ(engine->totals(PageOutgoing).sum, 240);
    // The mark-up is entered first so that the typed sum has one to clear. 300 / 2 units = 150
    // becomes the price, and the mark-up goes to null rather than zero.
    t.fieldByName("Nacenka").setText("10");
    t.fieldByName("sum_no_tax").setText("300");
    EXPECT_DOUBLE_EQ(t.fieldByName("Cena_PREDM").asFloat(), 150) << "the sum typed became the price";
    EXPECT_TRUE(t.fieldByName("Nacenka").isNull());
    EXPECT_DOUBLE_EQ(t.fieldByName("sum_no_tax").asFloat(), 300);
    // Currency sums give the trade mark-up in currency over the accounting sum.
    t.fieldByName("UCH_VALT").setValue(2.0);
    // 10 plus the 20 % tax on top is 12; the second tax is included and adds nothing. Over an
    // accounting sum of 2 x 2 = 4 the mark-up is 12 / 4 - 1, that is 200 %.
    t.fieldByName("sumval_no_tax").setText("10");
    EXPECT_DOUBLE_EQ(t.fieldByName("sumvaltovar").asFloat(), 12);
    EXPECT_DOUBLE_EQ(t.fieldByName("TNP_VAL").asFloat(), 200) << "12 over 2 x 2";
    // With Tarif3, points 3 and 4 price the line.
    entry.settings.setWindowValue("Tarif3", 1);
    t.fieldByName("BALLS3").setText("300");
    t.fieldByName("BALLS4").setText("10");
    // The price stood at 150 before the points were typed.
    EXPECT_DOUBLE_EQ(t.fieldByName("Cena_PREDM").asFloat(), 160);
    t.post();

    // A line without a quantity takes no sum.
    t.setCurrentRow(1);
    t.edit();
    // There is no quantity to divide 500 by, so the price stays at 100 and no error is raised.
    t.fieldByName("sum_no_tax").setText("500");
    EXPECT_DOUBLE_EQ(t.fieldByName("Cena_PREDM").asFloat(), 100);
    t.post();
    EXPECT_THROW(t.fieldByName("NALOG1_PROC").setText("двадцать"), mrl::Error);
}

TEST_P(RateCommandsTest, StatusPanelsMaskTellTheirCaptionAndEstimateFromBatches)
{
    entry.settings.setWindowValue("UCParty", true);
    set(0, {{"UCH_CENA", 50.0}, {"BALLS2", 6.0}});
    set(1, {{"UCH_CENA", 70.0}, {"PARTIA", QStringLiteral("P-1")}});
    quantity(0, 3);
    quantity(1, 2);
    QList<std::tuple<QString, int, double>> asks;
    // The lots cover 2.5 of the 3 units of A1, so the estimate has to find a price for the missing
    // half unit too.
    engine->lotCosts = [&asks](const QString &article, int, double q) {
        asks << std::tuple{article, 0, q};
        return QList<TLotCost>{{2, 40, 0}, {0.5, 45, 0}};
    };
    // The three numbers choose what the left, middle and right panels show. Totals are
    // recalculated before the texts are taken, so the panels reflect the lines and settings of
    // that moment.
    auto panels = [this](int l, int m, int r) {
        entry.settings.setWindowValue("StatRL", l);
        entry.settings.setWindowValue("StatRM", m);
        entry.settings.setWindowValue("StatRR", r);
        engine->RecalcTotals(PageOutgoing);
        return engine->StatusTexts(PageOutgoing).join(" | ");
    };
    // Until an estimate is asked for, the left panel holds a hint in place of figures.
    EXPECT_EQ(panels(16, 9, 22), QString("Расчет уч.суммы/наценки - двойной щелчок | Баллы1 | Кол-во/Баллы2: 5/6,000"));
    engine->ShowAccountingEstimate(PageOutgoing);
    // A1: 2 at 40, 0.5 at 45, the rest 0.5 at 45 again; B2 has its batch: 2 at 70.
    EXPECT_EQ(panels(16, 0, 4), QString("Уч.сумма/надбавка~265,00/235,00 | Cумма: 500,00 | Кол-во: 5"));
    // One lookup, for A1. B2 names its batch, so its own accounting price serves.
    EXPECT_EQ(asks.size(), 1);
    quantity(1, 1);
    EXPECT_EQ(panels(16, 0, 4).section(" | ", 0, 0), kEstimateHint) << "another quantity: the estimate is old";
    entry.settings.setWindowValue("AlwTNStat", true);
    // B2 is down to one unit: 125 + 70 = 195, and 400 - 195 = 205. With this setting on, no call
    // to ShowAccountingEstimate() is needed.
    EXPECT_EQ(panels(16, 0, 4).section(" | ", 0, 0), QString("Уч.сумма/надбавка~195,00/205,00")) << "estimated at once";
    entry.settings.setWindowValue("UCParty", false);
    // 3 x 50 + 1 x 70 = 220, and 400 - 220 = 180.
    EXPECT_EQ(panels(16, 0, 4).section(" | ", 0, 0), QString("Уч.сумма/надбавка~220,00/180,00"))
        << "without batch costing the lines' accounting prices";

    const struct {
        const char *what;
        bool pricesShown, accounting, points2;
        const char *texts;
    } masks[] = {
        {"all shown", true, true, true, "Уч.сумма/надбавка~220,00/180,00 | Cумма: 400,00 | Баллы2: 6,000"},
        {"prices hidden", false, true, true, "Уч.сумма/надбавка~220,00/180,00 | ******* | Баллы2: 6,000"},
        {"no accounting prices", true, false, true, "******* | Cумма: 400,00 | Баллы2: 6,000"},
        {"no points 2", true, true, false, "Уч.сумма/надбавка~220,00/180,00 | Cумма: 400,00 | *******"},
    };
    // The lines do not change between cases, so a masked panel can come from the refused
    // permission alone.
    for (const auto &c : masks) {
        engine->pricesShown = [&c](int) { return c.pricesShown; };
        engine->canShowAccounting = [&c] { return c.accounting; };
        engine->canShowPoints = [&c](int n) { return n != 2 || c.points2; };
        EXPECT_EQ(panels(16, 0, 10), QString::fromUtf8(c.texts)) << c.what;
    }
}

MAREL_DB_ENGINES(RateCommandsTest);

} // namespace
