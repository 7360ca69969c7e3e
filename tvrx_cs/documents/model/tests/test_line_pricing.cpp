// Line prices: which price a new line gets, the conversion by rate with
// its mirror that must not convert back, the prices with tax 1, and the
// run-wide rate cache.

#include "LineFixture.h"

#include "tvrx_cs/catalogue/model/CurrencyRates.h"
#include "tvrx_cs/documents/model/DocRates.h"
#include "tvrx_cs/documents/model/EntryCaches.h"
#include "tvrx_cs/documents/model/IniCache.h"
#include "tvrx_cs/documents/model/LinePricing.h"

#include "client/ChangeRecord.h"
#include "client/ClientSession.h"
#include "client/ModuleServices.h"
#include "client/PendingChanges.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Prices lines through a real TLinePricing, while special settings and rates come from plain
// hashes a test can change between two calls. The applyPrice hook ties it to the line table, so
// add() in a test runs the pricing and reports its outcome. The database supplies the goods and
// the price lists.
class LinePricingTest : public tvrx::testing::LineDbTest {
protected:
    void SetUp() override
    {
        LineDbTest::SetUp();
        // A skip raised in the base SetUp ends only that function. Without this check the code
        // below would go on to use a database that was not set up.
        if (IsSkipped())
            return;
        pricing = std::make_unique<TLinePricing>(entry, db());
        // The lambdas look into the hashes at call time, so a test switches a setting by assigning
        // to the hash, with no need to build the pricing again. A key that was not set gives an
        // empty text.
        pricing->specials = [this](const QString &key) { return specials.value(key); };
        // The date is ignored here. A code missing from the hash gives 0, which the pricing takes
        // as no rate.
        pricing->rate = [this](const QString &code, const QString &) { return rates.value(code); };
        // Turns the outcome into the number the hook returns: -1 for a refused line, 1 for a price
        // from a counterparty's list, 0 for an ordinary price. The page is read on each call, so
        // the cash flag is that of the page selected at that moment.
        lines->hooks.applyPrice = [this](mrl::data::DataSet &t, const TGoodsRow &row) {
            const TPriceOutcome o = pricing->ApplyLinePrice(t, row, !entry.header(entry.currentPage()).cash, false, false);
            return o == TPriceOutcome::Refused ? -1 : o == TPriceOutcome::ExtraPrice ? 1 : 0;
        };
        addGoods("A1", "Чай", 100, 10, 10);
        db().exec("UPDATE SCL_ARTC SET CENA_BZNAL = 110 WHERE COD_ARTIC = 'A1'");
        addGoods("N0", "Соль", 100, 10, 10); // no non-cash price
        addGoods("V1", "Кофе", 100, 10, 10);
        // V1 has both a rouble price of 100 and a currency price of 2 USD, so the price a line
        // gets shows which one was used: 100 untouched, or 2 x 30 = 60 at a rate of 30.
        db().exec("UPDATE SCL_ARTC SET PRIZN_VALT = :yes, CENA_VALT = 2, COD_VALT = 'USD' WHERE COD_ARTIC = 'V1'",
                  {{"yes", true}});
        // Both prices belong to ORG1 on warehouse w and differ by contract: 90 without one, 80
        // under К-7. With the base price of 100, each rule of choice gives a number of its own.
        db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, NAME_PRICE, N_USER, CONTRACT, RUB_PRICE, VALT_PRICE)"
                  " VALUES ('A1', :w, 'Опт', 'ORG1', '', 90, 0), ('A1', :w, 'Договор', 'ORG1', 'К-7', 80, 0)",
                  {{"w", w}});
    }

    double price() { return table().fieldByName("Cena_PREDM").asFloat(); }

    std::unique_ptr<TLinePricing> pricing;
    QHash<QString, double> rates;
};

TEST_P(LinePricingTest, PriceOfANewLine)
{
    // The non-cash price falls back to the base price where the goods have none (N0 stays at 100).
    // ORG2 has no entry in the list and also gets 100. V1 is converted only in a rouble document;
    // in a currency one it keeps 100 even though a rate is there.
    const struct {
        const char *what, *code, *org, *contract;
        bool nonCash, orgPriceList;
        double rate;
        bool inRoubles;
        double price;
        bool extra;
    } cases[] = {
        {"base price", "A1", "", "", false, false, 0, true, 100, false},
        {"non-cash price", "A1", "", "", true, false, 0, true, 110, false},
        {"non-cash without one", "N0", "", "", true, false, 0, true, 100, false},
        {"counterparty price", "A1", "ORG1", "", false, false, 0, true, 90, true},
        {"contract price", "A1", "ORG1", "К-7", false, false, 0, true, 80, true},
        {"other counterparty", "A1", "ORG2", "", false, false, 0, true, 100, false},
        {"price list of a warehouse", "A1", "ORG1", "К-7", false, true, 0, true, 90, true},
        {"currency goods at a rate", "V1", "", "", false, false, 30, true, 60, false},
        {"currency goods in a currency document", "V1", "", "", false, false, 30, false, 100, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so the lines of the case before must go, or the row count
        // below would not be 1.
        entry.doc.resetLines(PageOutgoing);
        entry.doc.values(PageOutgoing).OrgCode = c.org;
        entry.doc.setComboText(PageOutgoing, TGoodsDocument::ComboText::Contract, c.contract);
        entry.header(PageOutgoing).cash = !c.nonCash;
        entry.header(PageOutgoing).inRoubles = c.inRoubles;
        // A warehouse id here makes the pricing take that warehouse's list without regard to the
        // contract: ORG1 under К-7 then gets 90 and not 80. An empty text turns this off.
        specials["IdSForOrgDopPrice"] = c.orgPriceList ? QString::number(w) : QString();
        rates["USD"] = c.rate;
        // add() is true only when a price list supplied the price, so an ordinary price counts as
        // false here.
        EXPECT_EQ(add(c.code), c.extra);
        ASSERT_EQ(table().rowCount(), 1);
        EXPECT_DOUBLE_EQ(price(), c.price);
    }
}

TEST_P(LinePricingTest, ACurrencyLineWithoutARateIsRefused)
{
    // This line goes in first so that the last check shows two things: the refused line left no
    // row behind, and the row already there was kept.
    add("A1");
    rates["USD"] = 0;
    EXPECT_FALSE(add("V1"));
    EXPECT_EQ(asked, QStringList{"Не задана котировка!"});
    EXPECT_EQ(content(), "1 A1 0");
}

TEST_P(LinePricingTest, ConversionMirrorsOnceAndNeverStaysSet)
{
    rates["USD"] = 30;
    // The document is in currency, yet the line takes A1's rouble price of 100; the typed prices
    // below then start from known values.
    entry.header(PageOutgoing).inRoubles = false;
    add("A1");
    mrl::data::DataSet &t = table();
    pricing->Bind(t);
    // Switches on conversion by rate for this page. With it on, typing either the rouble or the
    // currency price fills in the other.
    pricing->autoCurs(PageOutgoing) = true;
    t.edit();
    t.fieldByName("codvalut").setValue("USD");
    ASSERT_TRUE(pricing->TypePrice(t, "Cena_PREDM", "100"));
    // 100 / 30 = 3.333, rounded to 3.33. Were that result converted back, the rouble price would
    // become 3.33 x 30 = 99.9, so the next check wants exactly 100.
    EXPECT_DOUBLE_EQ(t.fieldByName("CENA_VALUT").asFloat(), 3.33);
    EXPECT_DOUBLE_EQ(price(), 100);
    // The same number typed by hand does convert: 3.33 x 30 = 99.9. The mark-up is zero, so the
    // price with mark-up follows to the same value.
    ASSERT_TRUE(pricing->TypePrice(t, "CENA_VALUT", "3.33"));
    EXPECT_DOUBLE_EQ(price(), 99.9);
    EXPECT_DOUBLE_EQ(t.fieldByName("CENA_NACEN").asFloat(), 99.9);

    // A currency-led mark-up returns early; the next price typed converts.
    entry.settings.setWindowValue("MaxFas", true);
    // Makes A1 goods priced in currency, so that together with MaxFas the mark-up is worked out
    // from the currency price: 3.33 x 1.1 = 3.663, rounded to 3.66.
    db().exec("UPDATE SCL_ARTC SET PRIZN_VALT = :yes WHERE COD_ARTIC = 'A1'", {{"yes", true}});
    ASSERT_TRUE(pricing->TypePrice(t, "Nacenka", "10"));
    EXPECT_EQ(t.fieldByName("SKID_TXT").asString(), "Ручной ввод");
    EXPECT_DOUBLE_EQ(t.fieldByName("CENA_NACEN_VALT").asFloat(), 3.66);
    // Shows that the guard against converting back was released on the early return. Had it stayed
    // set, this price would not be converted and the rouble price would not reach 2 x 30 = 60.
    ASSERT_TRUE(pricing->TypePrice(t, "CENA_VALUT", "2"));
    EXPECT_DOUBLE_EQ(price(), 60);
    // A text that is no number and amounts out of range are refused by an exception; -1e12 itself
    // is already out of range. The price has to stay at 60 after all three.
    for (const char *bad : {"сто", "1e13", "-1e12"})
        EXPECT_THROW(pricing->TypePrice(t, "Cena_PREDM", QString::fromUtf8(bad)), mrl::Error) << bad;
    EXPECT_DOUBLE_EQ(price(), 60);
}

TEST_P(LinePricingTest, PricesWithTaxOne)
{
    add("A1");
    mrl::data::DataSet &t = table();
    // The sign of the rate tells how the tax stands to the price. A positive rate is added on top:
    // 110 x 1.2 = 132. A negative one is already included, so 110 stays. With the trade flag only
    // the margin over cost is taxed: 110 + 20 % of (110 - 80) = 116.
    const struct {
        double rate;
        bool trade;
        double withTax;
    } cases[] = {{20, true, 116}, {20, false, 132}, {-20, true, 110}, {0, false, 110}};
    for (const auto &c : cases) {
        // Each case writes all four inputs again, so its result does not depend on the case
        // before.
        t.edit();
        t.fieldByName("CENA_NACEN").setValue(110.0);
        t.fieldByName("UCH_CENA").setValue(80.0);
        t.fieldByName("NALOG1_PROC").setValue(c.rate);
        t.fieldByName("NDS_TORGN").setValue(c.trade);
        CalcPricesWithVat(t);
        EXPECT_DOUBLE_EQ(t.fieldByName("CENA_NDS").asFloat(), c.withTax) << c.rate << c.trade;
    }
}

TEST_P(LinePricingTest, OperationKindsListedAreNotRounded)
{
    // A kind must equal a listed name in full and in letter case: neither "опт" nor the fragment
    // "Оп" matches. An empty kind matches nothing, even with an empty list, though splitting an
    // empty text at commas can yield one empty name.
    const struct {
        const char *list, *kind;
        double rounded;
    } cases[] = {
        {"Опт,Розница", "Опт", 1.23456}, {"Опт,Розница", "Розница", 1.23456}, {"Опт,Розница", "опт", 1.23},
        {"Опт,Розница", "Оп", 1.23},     {"", "", 1.23},                     {"Опт", "", 1.23},
    };
    for (const auto &c : cases) {
        entry.settings.setWindowValue("PriceByFasov", QString::fromUtf8(c.list));
        entry.doc.setComboText(PageOutgoing, TGoodsDocument::ComboText::OperationKind, QString::fromUtf8(c.kind));
        EXPECT_DOUBLE_EQ(pricing->RoundLinePrice(2, 1.23456), c.rounded) << c.list << "/" << c.kind;
    }
}

// A mark-up typed on a sale with included taxes makes the price with the
// mark-up, less the taxes, whole; elsewhere the price stays as it was.
TEST_P(LinePricingTest, ATypedMarkupRoundsThePriceLessIncludedTaxes)
{
    // A1 costs 100, so 10 % gives 110. With 20 % included, 110 / 1.2 = 91.67 is rounded to 92,
    // which makes 92 x 1.2 = 110.4 with mark-up and 110.4 / 1.1 as the price. With 18 %, 93.22
    // becomes 93 and gives 109.74. Two included taxes are added together first, so 10 and 8 act as
    // 18.
    const struct {
        const char *what;
        int page;
        const char *setting;
        double tax1, tax2;
        double price, withMarkup;
    } cases[] = {
        {"issue, 20 % included", PageOutgoing, "1", -20, 0, 110.4 / 1.1, 110.4},
        {"issue, 18 % included", PageOutgoing, "1", -18, 0, 109.74 / 1.1, 109.74},
        {"bill, two included", PageBill, "1", -10, -8, 109.74 / 1.1, 109.74},
        {"receipt", PageIncoming, "1", -20, 0, 100, 110},
        {"setting off", PageOutgoing, "", -20, 0, 100, 110},
        {"tax on top", PageOutgoing, "1", 20, 0, 100, 110},
    };
    QString setting;
    // The text is captured by reference and read when a mark-up is typed, so each case only
    // assigns to it.
    pricing->roundSellPriceWoTax = [&setting] { return setting; };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        setting = QString::fromLatin1(c.setting);
        entry.SelectPage(c.page);
        entry.header(c.page).date = "17.12.2026";
        entry.doc.resetLines(c.page);
        add("A1");
        mrl::data::DataSet &t = table();
        // Binding connects the fields of this table to the pricing. It comes before any setText
        // below, since that is how typed text reaches the handlers.
        pricing->Bind(t);
        t.edit();
        // setValue stores the tax rates without running the handlers for typed input, so the rates
        // are in place before the mark-up is typed and only the mark-up starts a calculation.
        t.fieldByName("NALOG1_PROC").setValue(c.tax1);
        t.fieldByName("NALOG2_PROC").setValue(c.tax2);
        t.fieldByName("Nacenka").setText("10");
        // The expected price is a quotient such as 110.4 / 1.1 = 100.3636..., not rounded to
        // kopecks, hence the tolerance in place of an exact comparison.
        EXPECT_NEAR(price(), c.price, 1e-9);
        EXPECT_NEAR(t.fieldByName("CENA_NACEN").asFloat(), c.withMarkup, 1e-9);
        EXPECT_EQ(t.fieldByName("SKID_TXT").asString(), "Ручной ввод");
    }
    // A text that is no number changes nothing, not even the price.
    entry.SelectPage(PageOutgoing);
    setting = "1";
    // Works on the line the last case on the outgoing page left, which is still bound to the
    // pricing.
    mrl::data::DataSet &t = table();
    const double before = price();
    EXPECT_THROW(t.fieldByName("Nacenka").setText("десять"), mrl::Error);
    EXPECT_DOUBLE_EQ(price(), before);
}

// A price typed at or under cost on an invoice says the cost-price ban at
// once to a login denied it; the price is taken, the save refuses it.
TEST_P(LinePricingTest, APriceUnderCostSaysTheBanAtOnce)
{
    add("A1");
    mrl::data::DataSet &t = table();
    pricing->Bind(t);
    t.edit();
    // Cost is put above both prices typed below, so 110 and 115 are each under it and only the
    // right decides whether a message appears.
    t.fieldByName("UCH_CENA").setValue(120.0);
    ASSERT_TRUE(pricing->TypePrice(t, "Cena_PREDM", "110"));
    // No question about rights has been given to the pricing yet, so the low price passes without
    // a word.
    EXPECT_TRUE(asked.isEmpty()) << "a login allowed it is not told";
    denied << "CenaGrUch";
    // The list is looked up on each call. From here on the login lacks CenaGrUch, and the next low
    // price brings up the message.
    pricing->denied = [this](const QString &code) { return denied.contains(code); };
    ASSERT_TRUE(pricing->TypePrice(t, "Cena_PREDM", "115"));
    EXPECT_EQ(asked, QStringList{"Цена ниже себестоимости! Отпуск запрещен"});
    // The message is a warning at this point: the typed price and the price with mark-up are both
    // written.
    EXPECT_DOUBLE_EQ(price(), 115);
    EXPECT_DOUBLE_EQ(t.fieldByName("CENA_NACEN").asFloat(), 115);
}

// A pack price typed sets the unit price through the pack factor, under
// the rights of typing a price.
TEST_P(LinePricingTest, ATypedPackPriceSetsThePrice)
{
    add("A1");
    mrl::data::DataSet &t = table();
    pricing->Bind(t);
    // A positive factor divides: 120 / 12 = 10. A negative one multiplies by its size: 5 x 4 = 20.
    // A factor of zero leaves the price as typed, so nothing is divided by zero. The currency pack
    // price works the same way on the currency price.
    const struct {
        const char *field;
        double pack;
        const char *text;
        const char *target;
        double value;
    } cases[] = {
        {"CENA_PREDM_FAS", 12, "120", "Cena_PREDM", 10},
        {"CENA_PREDM_FAS", -4, "5", "Cena_PREDM", 20},
        {"CENA_PREDM_FAS", 0, "7", "Cena_PREDM", 7},
        {"CENA_VALUT_FAS", 12, "24", "CENA_VALUT", 2},
    };
    for (const auto &c : cases) {
        t.edit();
        t.fieldByName("FASOVKA").setValue(c.pack);
        t.fieldByName(c.field).setText(c.text);
        EXPECT_DOUBLE_EQ(t.fieldByName(c.target).asFloat(), c.value) << c.field << " " << c.pack;
        // The pack price keeps the number that was typed; setting the unit price does not write a
        // recalculated value over it.
        EXPECT_DOUBLE_EQ(t.fieldByName(c.field).asFloat(), QString(c.text).toDouble());
    }
    // 7 comes from the last rouble case. The currency case after it did not move the rouble price,
    // as conversion by rate is not switched on in this test.
    EXPECT_DOUBLE_EQ(t.fieldByName("CENA_NACEN").asFloat(), 7) << "the price handler derived the rest";
    denied << "CorrPriceNkl";
    SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
    // The pack factor is still 12, so a login with the right would have got 70 / 12, about 5.83.
    // The refusal leaves the 7.
    t.fieldByName("CENA_PREDM_FAS").setText("70");
    EXPECT_DOUBLE_EQ(price(), 7) << "a login that may not change prices changes no pack price";
}

// The retail price: its sum follows it; with DefContr the retail column
// edits series price 4 and the retail price follows that; the receipt's
// retail mark-up field and the retail price follow each other.
TEST_P(LinePricingTest, RetailPriceSeriesPriceFourAndRetailMarkup)
{
    for (const bool defContr : {false, true}) {
        SCOPED_TRACE(defContr);
        entry.settings.setWindowValue("DefContr", defContr);
        entry.doc.resetLines(PageOutgoing);
        add("A1");
        mrl::data::DataSet &t = table();
        pricing->Bind(t);
        t.edit();
        t.fieldByName("KOLC_PREDM").setValue(3.0);
        // Series price 4 starts as null, so afterwards a value in it can only come from the retail
        // price being typed. That is what the null check at the end of the loop relies on.
        t.fieldByName("PP4").setValue(QVariant());
        t.fieldByName("CENA_ROZN").setText("150");
        EXPECT_DOUBLE_EQ(t.fieldByName("CENA_ROZN").asFloat(), 150);
        EXPECT_DOUBLE_EQ(t.fieldByName("SUM_ROZN").asFloat(), 450);
        EXPECT_EQ(t.fieldByName("PP4").isNull(), !defContr);
    }

    entry.settings.setWindowValue("DefContr", false);
    // The setting names the line field that holds the retail mark-up, here P2. The rest of the
    // test types into that field and reads it back.
    entry.settings.setWindowValue("FRoznNacen", "P2");
    entry.SelectPage(PageIncoming);
    entry.header(PageIncoming).date = "17.12.2026";
    add("A1");
    mrl::data::DataSet &t = table();
    pricing->Bind(t);
    t.edit();
    t.fieldByName("Nacenka").setText("0");
    EXPECT_NEAR(t.fieldByName("P2").asFloat(), 0, 1e-9);
    t.fieldByName("P2").setText("25");
    EXPECT_DOUBLE_EQ(t.fieldByName("CENA_ROZN").asFloat(), 125) << "100 with 25 %";
    // The retail mark-up is measured from the price with mark-up. That price rises from 100 to 125
    // while the retail price stays at 125, so P2 drops from 25 to 0.
    t.fieldByName("Nacenka").setText("25");
    EXPECT_DOUBLE_EQ(t.fieldByName("CENA_NACEN").asFloat(), 125);
    EXPECT_NEAR(t.fieldByName("P2").asFloat(), 0, 1e-9) << "the retail price is now the price with mark-up";
}

// The bill's recommended price by the amount of the line, in tiers.
TEST_P(LinePricingTest, RecommendedPriceOfABill)
{
    entry.SelectPage(PageBill);
    entry.header(PageBill).date = "17.12.2026";
    entry.settings.setWindowValue("PartPriceSum", true);
    // The limits part the line amount into three tiers. An amount equal to a limit belongs to the
    // tier above it: 100 x 10 = 1000 is already tier 3.
    entry.settings.setWindowValue("PartSum1", "100");
    entry.settings.setWindowValue("PartSum2", "1000");
    // The mark-up is the tier's price over the 10 of the line: 15 gives 50 %, 12 gives 20 %, 11
    // gives 10 %. Without taxes only five sixths of the price count, so 12 becomes 10 and the
    // mark-up 0. With PriceSum the price comes from SHIRIN_ART: 25 over 10 is 150 %.
    const struct {
        const char *what;
        bool priceSum;
        double qty, taxes;
        int sourceDoc;
        QList<int> answers;
        bool applied;
        double markup;
        const char *reason;
        QStringList questions;
    } cases[] = {
        {"tier 1", false, 5, 20, 0, {}, true, 50, "Рекоменд.цена 1", {}},    // 5 x 10 < 100: PP1 15 on 10
        {"tier 2", false, 50, 20, 0, {}, true, 20, "Рекоменд.цена 2", {}},   // 500
        {"tier 3", false, 100, 20, 0, {}, true, 10, "Рекоменд.цена 3", {}},  // 1000
        {"no taxes: five sixths", false, 50, 0, 0, {}, true, 0, "Рекоменд.цена 2", {}},
        {"by the currency price", true, 50, 20, 0, {}, true, 150, "Рекоменд.цена 2", {}}, // 50 x 10: SHIRIN_ART 25
        {"a loaded bill asks", false, 50, 20, 9, {AnswerNo}, false, 0, "", {"Подставить рекомендованную цену?"}},
        {"a loaded bill, yes", false, 50, 20, 9, {AnswerYes}, true, 20, "Рекоменд.цена 2", {"Подставить рекомендованную цену?"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        entry.settings.setWindowValue("PriceSum", c.priceSum);
        // A source document other than 0 marks a loaded bill. Its prices are replaced only after a
        // yes; on a no the mark-up and the reason stay as they were.
        entry.doc.state(PageBill).SourceDocId = c.sourceDoc;
        entry.doc.resetLines(PageBill);
        add("A1");
        mrl::data::DataSet &t = table();
        t.edit();
        t.fieldByName("KOLC_PREDM").setValue(c.qty);
        t.fieldByName("CENA_VALUT").setValue(10.0);
        // Mark-up and reason are cleared after add(), so what is found in them later was written
        // by RecommendedPrice.
        t.fieldByName("Nacenka").setValue(0.0);
        WriteLineField(t, "SKID_TXT", QString());
        t.fieldByName("NALOG1_PROC").setValue(c.taxes);
        for (const auto &[field, value] : {std::pair{"PP4", 10.0}, {"PP1", 15.0}, {"PP2", 12.0}, {"PP3", 11.0},
                                           {"DLINA_ARTIC", 30.0}, {"SHIRIN_ART", 25.0}, {"VYSOTA_ART", 20.0}})
            t.fieldByName(field).setValue(value);
        // Messages from adding the line are dropped here, so the comparison below sees only what
        // RecommendedPrice asked.
        asked.clear();
        answers = c.answers;
        EXPECT_EQ(pricing->RecommendedPrice(t), c.applied);
        EXPECT_NEAR(t.fieldByName("Nacenka").asFloat(), c.markup, 1e-9);
        EXPECT_EQ(t.fieldByName("SKID_TXT").asString(), QString::fromUtf8(c.reason));
        EXPECT_EQ(asked, c.questions);
    }
}

// An accounting price typed: a service line of an invoice takes it at once;
// a stock-tested line only in a correction allowed on its page, on a
// warehouse of kind 4, and the page then records the correction.
TEST_P(LinePricingTest, ATypedAccountingPriceIsTakenWhereTheCorrectionAllows)
{
    // The page letters follow from the cases: Р opens the outgoing page and П the receipt. A bill
    // stays closed whatever letters are listed. The service line passes with no letter and on a
    // warehouse of another kind, so neither condition applies to it.
    const struct {
        const char *what;
        int page;
        bool tested;
        int docId;
        const char *pages;
        int n2;
        bool taken;
    } cases[] = {
        {"service line of a new invoice", PageOutgoing, false, 0, "", 1105, true},
        {"tested line of a new invoice", PageOutgoing, true, 0, "Р", 1104, false},
        {"invoice correction allowed", PageOutgoing, true, 7, "РП", 1104, true},
        {"another page's letter", PageOutgoing, true, 7, "П", 1104, false},
        {"warehouse of another kind", PageOutgoing, true, 7, "Р", 1105, false},
        {"a bill never", PageBill, true, 7, "РСПБ", 1104, false},
        {"receipt correction", PageIncoming, true, 7, "П", 1104, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("UPDATE SCLAD_R SET N_2 = :n", {{"n", c.n2}});
        // The warehouse row was changed directly in the database; a cached copy would still hold
        // the kind from the case before.
        ResetDocumentCaches();
        specials["EnableCorrUC"] = QString::fromUtf8(c.pages);
        entry.SelectPage(c.page);
        entry.header(c.page).date = "17.12.2026";
        entry.doc.resetLines(c.page);
        // The line is added while the document still counts as new, and the real id is set only
        // afterwards. That turns the finished line into part of a correction without the
        // correction taking part in adding it.
        entry.doc.state(c.page).DocId = 0;
        // Clears the record a previous case may have left on the same page, since the final check
        // expects 0 wherever the price is refused.
        entry.doc.state(c.page).TypedUchPricesDocId = 0;
        add("A1");
        entry.doc.state(c.page).DocId = c.docId;
        mrl::data::DataSet &t = table();
        pricing->Bind(t);
        t.edit();
        t.fieldByName("TVR_ACT").setValue(c.tested ? 1 : 0);
        t.fieldByName("UCH_CENA").setValue(5.0);
        // The 5 was stored directly; only this text passes through the handler that decides. A
        // refusal leaves the 5 and throws nothing.
        t.fieldByName("UCH_CENA").setText("6.5");
        EXPECT_DOUBLE_EQ(t.fieldByName("UCH_CENA").asFloat(), c.taken ? 6.5 : 5);
        // The record holds the id of the corrected document. For the service line of a new invoice
        // that id is 0, so a price taken there leaves the same 0 as a refusal.
        EXPECT_EQ(entry.doc.state(c.page).TypedUchPricesDocId, c.taken ? c.docId : 0);
    }
}

// Goods priced in a currency quoted through another one, at the rates of
// the company database; a date without a rate refuses the line.
TEST_P(LinePricingTest, CurrencyGoodsAtACrossRate)
{
    db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT, RELCOD) VALUES ('USD', 'Доллар', NULL), ('TST', 'Через доллар', 'USD')");
    // TST is quoted at 0.5 USD and USD at 90, so one TST makes 45 roubles and V1 at 2 TST costs
    // 90. Both rates exist for 17.12.2026 only.
    db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, 'USD', 90), (:d, 'TST', 0.5)",
              {{"d", QDate(2026, 12, 17).startOfDay()}});
    db().exec("UPDATE SCL_ARTC SET COD_VALT = 'TST' WHERE COD_ARTIC = 'V1'");
    CurrencyPrompts().allowed = [](const QString &) { return true; };
    // Answers the request to enter a missing rate with a refusal. The look-up on the date without
    // quotes then ends without a rate.
    CurrencyPrompts().askRate = [](const QString &, QDate &, double &) { return false; };
    // The cache outlives a single test, so a rate left by an earlier one could answer in place of
    // the database.
    RateCache() = {};
    const TRateBook previous = SetRateBook(DatabaseRateBook(db()));
    // Replaces the hash of the fixture with the real look-up, which goes through the cache and
    // then the rate book set above.
    pricing->rate = [](const QString &code, const QString &date) { return GetCurrencyRate(code, date); };
    entry.doc.values(PageOutgoing).Tax1Rate = -20;
    add("V1");
    EXPECT_DOUBLE_EQ(price(), 90) << "2 at 0.5 x 90";
    // No quote is stored for this day. A1 needs none and is still accepted, while V1 is refused.
    entry.header(PageOutgoing).date = "18.12.2026";
    entry.settings.setPageValue("AutoAddKol", PageOutgoing, false);
    add("A1");
    asked.clear();
    EXPECT_FALSE(add("V1"));
    EXPECT_EQ(asked, QStringList{"Не задана котировка!"});
    EXPECT_EQ(content(), "1 V1 0 | 2 A1 0");
    // The rate book, the prompts and the cache are shared by the whole run; they are put back so
    // that later tests do not meet this database's rates.
    SetRateBook(previous);
    CurrencyPrompts() = {};
    RateCache() = {};
}

MAREL_DB_ENGINES(LinePricingTest);

// Tests the cache without a database. The rate book is a stub that notes each code it is asked
// for, so the length of books tells whether a rate came from the cache or from the book.
class RateCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RateCache() = {};
        previousBook = SetRateBook([this](const QString &code, const QDate &date) {
            books << code;
            // The stub answers with the code asked for, unless bookCode is set; then it passes off
            // the rate as that of another currency. The number still depends on the code asked
            // for: 35 for codes that begin with EUR, otherwise 30.
            return TBookRate{bookCode.isEmpty() ? code : bookCode, date, code.startsWith("EUR") ? 35.0 : 30.0};
        });
        previousPrompts = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return answer;
        });
    }
    void TearDown() override
    {
        // Both handlers capture this fixture, so they have to be taken out before it is destroyed.
        // The cache is emptied as well, to keep the stub's rates from later tests.
        SetRateBook(previousBook);
        SetEntryPromptHandler(previousPrompts);
        RateCache() = {};
    }
    QStringList books, asked;
    QString bookCode;
    int answer = AnswerOk;
    TRateBook previousBook;
    TPromptHandler previousPrompts;
};

TEST_F(RateCacheTest, TheBookIsAskedOncePerCodeAndDate)
{
    EXPECT_EQ(GetCurrencyRate("USD", "17.12.2026"), 30);
    EXPECT_EQ(GetCurrencyRate("USD", "17.12.2026"), 30);
    EXPECT_EQ(GetCurrencyRate("EUR", "17.12.2026"), 35);
    // Back to USD after EUR without a new question to the book: the cache holds several codes for
    // one date, not just the last one.
    EXPECT_EQ(GetCurrencyRate("USD", "17.12.2026"), 30);
    EXPECT_EQ(GetCurrencyRate("EUR", "17.12.2026"), 35);
    EXPECT_EQ(books, QStringList({"USD", "EUR"}));
    GetCurrencyRate("USD", "18.12.2026");
    GetCurrencyRate("EUR", "18.12.2026");
    EXPECT_EQ(books, QStringList({"USD", "EUR", "USD", "EUR"})) << "the earlier date's rates are not reused";
    EXPECT_EQ(GetRateForDocDate("USD", true, "БН", "18.12.2026"), 30);
    // With these arguments the book is asked for the code with the suffix joined on, which makes
    // it a separate entry from plain USD.
    EXPECT_EQ(books.last(), "USDБН");
}

TEST_F(RateCacheTest, ARateOfAnotherCurrencyIsUsedOnceWhenDeclined)
{
    bookCode = "EUR";
    answer = AnswerNo;
    EXPECT_EQ(GetCurrencyRate("USD", "17.12.2026"), 30);
    EXPECT_EQ(asked, QStringList{"Выбрана котировка другой валюты! Использовать ее в дальнейшем?"});
    // After a No the rate was returned but not kept, so the same request reaches the book a second
    // time.
    GetCurrencyRate("USD", "17.12.2026");
    EXPECT_EQ(books.size(), 2);
    answer = AnswerOk;
    // The Yes comes with the third request to the book, and the fourth call is served from the
    // cache: four calls in all, three of them to the book.
    GetCurrencyRate("USD", "17.12.2026");
    GetCurrencyRate("USD", "17.12.2026");
    EXPECT_EQ(books.size(), 3);
    EXPECT_EQ(RateCache().FoundCode, "Плохая");
}

// With PaintCurs 1 the grids are red while the rate is not the book's own,
// and a changed rate of today drops the accepted one with a warning.
TEST_F(RateCacheTest, TheRateWarningAndAChangedRateOfToday)
{
    TClientSession session;
    // Makes the session current for this test. It is declared after the session and therefore ends
    // before it.
    TCurrentSessionScope scope{session};
    InstallModuleServices({});
    EntryCaches().paintCurs = 1;
    int painted = 0;
    SetRateWarningPainter([&painted] { ++painted; });
    GetCurrencyRate("USD", "17.12.2026");
    EXPECT_FALSE(RateWarningShown());
    EXPECT_EQ(painted, 1) << "painted after the look-up";
    bookCode = "EUR";
    // Without an accepted rate the cache cannot answer, so this look-up reaches the book and gets
    // the rate marked EUR.
    RateCache().AcceptedRate = 0;
    GetCurrencyRate("USD", "17.12.2026");
    EXPECT_TRUE(RateWarningShown()) << "a rate of another currency accepted";

    asked.clear();
    // Reports a change of the currency quotes. The next look-up drops the accepted rate, warns and
    // asks the book, which is the third request.
    MergePendingChange(kChangeCurrencyQuotes, 1, 0, 0, 0);
    GetCurrencyRate("USD", "17.12.2026");
    // Only the first message is compared, because the book still answers with another currency and
    // that may bring up a question of its own.
    EXPECT_EQ(asked.value(0), "Изменилась сегодняшняя котировка! При необходимости сделайте перерасчет цен в текущих документах.");
    EXPECT_EQ(books.size(), 3) << "the book is asked again";
    EntryCaches().paintCurs = 0;
    // The same change is reported once more, but with PaintCurs at 0 the look-up pays no attention
    // to it and the accepted rate goes on being used.
    MergePendingChange(kChangeCurrencyQuotes, 1, 0, 0, 0);
    asked.clear();
    GetCurrencyRate("USD", "17.12.2026");
    EXPECT_TRUE(asked.isEmpty()) << "without PaintCurs the change is not watched";
    EXPECT_FALSE(RateWarningShown());
    // The painter counts into a local variable, so it is removed before that variable goes out of
    // scope.
    SetRateWarningPainter({});
    ReleaseModuleServices();
}

TEST(RubPriceByRateTest, Modes)
{
    // Sum with taxes: 24 x 30 = 720, less 20 % is 600, over a quantity of 2 is 300. Price with
    // mark-up: 11 x 30 = 330, less 10 % is 300. With no quantity the sum cannot be divided, so the
    // currency price is converted: 1.5 x 30 = 45. The plain conversion ignores the mark-up of 50
    // and is not rounded: 3.3333 x 30 = 99.999.
    const struct {
        const char *what;
        TRubByRate in;
        double price;
    } cases[] = {
        {"sum with taxes kept", {2, 30, 0, 2, 24, 0, 20, 0, 0, 2, 2}, 300},
        {"price with mark-up kept", {1, 30, 10, 0, 0, 11, 0, 0, 0, 2, 2}, 300},
        {"unrounded sum mode", {-2, 30, 0, 3, 10, 0, 0, 0, 0, 2, 2}, 100},
        {"sum mode without quantity", {2, 30, 0, 0, 24, 0, 0, 0, 1.5, 2, 2}, 45},
        {"plain conversion", {0, 30, 50, 2, 0, 0, 0, 0, 3.3333, 2, 2}, 99.999},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(RecalcRubPriceByRate(c.in), c.price, 1e-9) << c.what;
}

} // namespace
