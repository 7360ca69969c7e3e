// Contract prices: which series price a contract names, what a goods row
// prices a line at (rates included), the check that compares without
// writing, and the repricing that keeps a line without its rate.

#include "LineFixture.h"

#include "tvrx_cs/documents/model/ContractPrices.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// The answer is the one-based place of the name among the four series names, and 0 means no
// series. The third name is left empty on purpose: an empty contract name must give 0, not 3,
// although an equal entry exists. With DefContr set, a name that matches nothing falls back to
// series 4, while a real match still wins, so "Опт" stays 1.
TEST(ContractPricesTest, SeriesPriceByContractName)
{
    TSeriesContracts s;
    s.names = {QStringLiteral("Опт"), QStringLiteral("Дилер"), QString(), QStringLiteral("Сеть")};
    EXPECT_EQ(SeriesPriceForContract(s, "Опт"), 1);
    EXPECT_EQ(SeriesPriceForContract(s, "Дилер"), 2);
    EXPECT_EQ(SeriesPriceForContract(s, "дилер"), 0) << "letter case matters";
    EXPECT_EQ(SeriesPriceForContract(s, ""), 0) << "an empty name matches nothing";
    EXPECT_EQ(SeriesPriceForContract(s, "Сеть"), 4);
    s.DefContr = true;
    EXPECT_EQ(SeriesPriceForContract(s, "Любой"), 4);
    EXPECT_EQ(SeriesPriceForContract(s, "Опт"), 1);
}

TEST(ContractPricesTest, WhatARowPricesALineAt)
{
    mrl::data::DataSet lines;
    DefineLineFields(lines);
    lines.open();
    // One appended row stays current for the whole table of cases; ContractPriceOfLine gets the
    // data set itself and reads the line from that current row.
    lines.append();
    // The series price the contract resolves to. "Дилер" sits at index 1, so it is series 2 and
    // its price is PP2: 12.345 rounds to 12.35. "Опт" is in no series here, so the other cases go
    // to the extra price of the goods row.
    lines.fieldByName("PP2").setValue(12.345);
    lines.fieldByName("codvalut").setValue(QStringLiteral("USD"));
    TSeriesContracts series;
    series.names[1] = QStringLiteral("Дилер");

    // Builds a goods row from only the fields these cases vary. The default name equals the
    // contract most cases ask for; passing a null QVariant instead makes the extra price unnamed.
    auto row = [](QVariant rub, QVariant val, bool priznValt, bool cotir, const char *code, QVariant name = "Опт") {
        TGoodsRow r;
        r.set("RUB_PRICE", rub);
        r.set("VALT_PRICE", val);
        r.set("PRIZN_VALT", priznValt);
        r.set("IS_COTIR", cotir);
        r.set("COD_VALT", QString::fromLatin1(code));
        r.set("DOP_PR_NAME", name);
        return r;
    };
    // rubInRoubles is the price used for comparing, rub and val are the prices to write. An empty
    // optional means the field is left alone, which is not the same as writing 0. With AutoCurs, 2
    // dollars at a rate of 90 compare as 180, yet only the currency price 2 is written; without
    // AutoCurs both 180 and 2 are.
    const struct {
        const char *what;
        const char *contract;
        TGoodsRow row;
        bool autoCurs, onlyNamed, special;
        double rate;
        bool changes, rateMissing;
        double rubInRoubles;
        std::optional<double> rub, val;
    } cases[] = {
        {"series price, rounded", "Дилер", row(50, 0, false, false, ""), false, false, false, 90, true, false, 12.35, 12.35, {}},
        {"rouble extra price", "Опт", row(50, 0, false, false, ""), false, false, false, 90, true, false, 50, 50, 0.0},
        {"quoted price writes both", "Опт", row(50, 2, true, true, "USD"), false, false, false, 90, true, false, 50, 50, 2.0},
        {"currency goods by the rate", "Опт", row(0, 2, true, false, "USD"), false, false, false, 90, true, false, 180, 180.0, 2.0},
        {"currency goods without a rate", "Опт", row(0, 2, true, false, "USD"), false, false, false, 0, false, true, 0, {}, {}},
        {"AutoCurs: the currency price, compared by the rate", "Опт", row(0, 2, true, false, "USD"), true, false, false, 90,
         true, false, 180, {}, 2.0},
        {"AutoCurs without a rate", "Опт", row(0, 2, true, false, "USD"), true, false, false, 0, false, true, 0, {}, {}},
        {"AutoCurs, rouble goods", "Опт", row(40, 0, false, false, ""), true, false, false, 90, true, false, 40, 40, {}},
        {"no extra price", "Опт", row(0, 0, false, false, ""), false, false, false, 90, false, false, 0, {}, {}},
        {"unnamed extra price when only named ones count", "Опт", row(50, 0, false, false, "", QVariant()), false, true,
         false, 90, false, false, 0, {}, {}},
        {"SLCTSPRKTK: a zero price that is set", "Опт", row(0, 0, false, false, ""), false, false, true, 90, true, false, 0,
         0.0, 0.0},
    };
    for (const auto &c : cases) {
        TContractPriceContext ctx;
        ctx.autoCurs = c.autoCurs;
        ctx.onlyNamedExtraPrice = c.onlyNamed;
        ctx.specialMode = c.special;
        // A code other than USD gives 0, and 0 stands for a missing rate. The capture by reference
        // holds because the context lives no longer than this pass of the loop.
        ctx.rate = [&c](const QString &code) { return code == "USD" ? c.rate : 0.0; };
        const TContractLinePrice p =
            ContractPriceOfLine(series, QString::fromUtf8(c.contract), lines, &c.row, ctx);
        EXPECT_EQ(p.changes, c.changes) << c.what;
        EXPECT_EQ(p.rateMissing, c.rateMissing) << c.what;
        EXPECT_DOUBLE_EQ(p.rubInRoubles, c.rubInRoubles) << c.what;
        // Comparing the optionals keeps a written 0.0 apart from an empty value. That is all that
        // separates the prices of the last case, which writes zeros, from "no extra price", which
        // writes nothing.
        EXPECT_EQ(p.rub, c.rub) << c.what;
        EXPECT_EQ(p.val, c.val) << c.what;
    }
}

// Gives each test a bill with three lines, A1, B2 and C3, each starting at 100 roubles and no
// currency price, together with a repricing object whose goods rows come from a lambda. The tests
// steer it through usd, denied, answers and the window settings, then read the outcome from
// prices(), asked and the return value.
class ContractRepricingTest : public tvrx::testing::LineDbTest {
protected:
    void SetUp() override
    {
        LineDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be looked
        // at here before anything touches the database.
        if (IsSkipped())
            return;
        engine = std::make_unique<TDocLineEngine>(entry, db());
        // The lambda looks into the fixture's set at the moment of the call, so a test can change
        // denied later without binding again. The rate below reads usd in the same way.
        engine->setDenied([this](const QString &code) { return denied.contains(code); });
        engine->lines.hooks.specials = [](const QString &) { return QString(); };
        engine->pricing.specials = engine->lines.hooks.specials;
        engine->pricing.rate = [this](const QString &code, const QString &) { return code == "USD" ? usd : 0.0; };
        engine->stock.reservations = [] { return static_cast<IGetTvrOstatok *>(nullptr); };
        engine->Bind();
        adder = &engine->lines;
        entry.settings.setPageValue("DefKolc1", PageBill, true);
        entry.SelectPage(PageBill);
        entry.header(PageBill).date = QStringLiteral("17.12.2026");
        // The order of adding is the order in which prices() lists the lines, and the expected
        // strings of the tests depend on it.
        for (const char *code : {"A1", "B2", "C3"}) {
            addGoods(code, code, 100, 50, 50);
            add(code);
        }
        contract = std::make_unique<TContractRepricing>(entry, *engine);
        // The contract's prices: A1 100 (equal), B2 120 (above the line), C3 in dollars.
        contract->fetchRow = [](const TGoodsRef &ref, TGoodsRow &row) {
            // C3 has no rouble price and is marked as currency goods, so its price comes from 1.5
            // times the dollar rate: 135 at 90, 120 at 80, and none at all while usd is 0.
            row.set("RUB_PRICE", ref.article == "A1" ? 100 : ref.article == "B2" ? 120 : 0);
            row.set("VALT_PRICE", ref.article == "C3" ? 1.5 : 0);
            row.set("PRIZN_VALT", ref.article == "C3");
            row.set("COD_VALT", ref.article == "C3" ? "USD" : "");
            row.set("DOP_PR_NAME", "Контракт");
            return true;
        };
        entry.doc.setComboText(PageBill, TGoodsDocument::ComboText::Contract, QStringLiteral("К-1"));
    }
    // Gives one "roubles/currency" pair per line, such as "120/1.5". It walks the table by moving
    // its current row, so the page is left standing on the last line.
    QStringList prices()
    {
        QStringList out;
        mrl::data::DataSet &t = entry.doc.lines(PageBill);
        for (int row = 0; row < t.rowCount(); ++row) {
            t.setCurrentRow(row);
            out << QStringLiteral("%1/%2").arg(t.fieldByName("Cena_PREDM").asFloat()).arg(t.fieldByName("CENA_VALUT").asFloat());
        }
        return out;
    }

    // Members are destroyed in reverse order, so contract, which was built on the engine, goes
    // before it. Keep this order of declaration.
    std::unique_ptr<TDocLineEngine> engine;
    std::unique_ptr<TContractRepricing> contract;
    double usd = 0;
};

TEST_P(ContractRepricingTest, TheCheckComparesAndWritesNothing)
{
    const std::string before = prices().join(" ").toStdString();
    // NeedCheckContrPr chooses the outcome: 0 checks nothing, 1 asks, 2 refuses. At a rate of 90
    // both B2 (120) and C3 (135) are above their lines at 100, yet one message is expected, so a
    // single consent covers the whole page.
    const struct {
        const char *what;
        int need;
        double usd;
        QList<int> answers;
        bool refused;
        QStringList messages;
    } cases[] = {
        {"no check", 0, 90, {}, false, {}},
        {"B2 below, refused", 2, 90, {}, true, {"Цена ниже контрактной!"}},
        {"B2 below, the user goes on", 1, 90, {AnswerOk}, false, {"Цена ниже контрактной! Продолжать сохранение?"}},
        {"B2 below, the user stops", 1, 90, {AnswerNo}, true, {"Цена ниже контрактной! Продолжать сохранение?"}},
    };
    for (const auto &c : cases) {
        entry.settings.setWindowValue("NeedCheckContrPr", c.need);
        usd = c.usd;
        answers = c.answers;
        asked.clear();
        // True means that saving must stop; it is not a sign that the check passed.
        EXPECT_EQ(contract->CheckContractPrices(PageBill), c.refused) << c.what;
        EXPECT_EQ(asked.join(" / ").toStdString(), c.messages.join(" / ").toStdString()) << c.what;
        EXPECT_EQ(prices().join(" ").toStdString(), before) << c.what;
        // Totals must be switched on after every outcome, the refused ones included.
        EXPECT_TRUE(entry.doc.TotalsEnabled);
    }
    // Without B2 below its price, the dollar line without a rate is kept
    // and named once; A1 at exactly its price passes.
    contract->fetchRow = [](const TGoodsRef &ref, TGoodsRow &row) {
        row.set("RUB_PRICE", ref.article == "C3" ? 0 : 100);
        row.set("VALT_PRICE", ref.article == "C3" ? 1.5 : 0);
        row.set("PRIZN_VALT", ref.article == "C3");
        row.set("COD_VALT", ref.article == "C3" ? "USD" : "");
        return true;
    };
    // With no rate C3 has nothing to compare with. The user is told, but the check does not
    // refuse, even at the strictest setting.
    usd = 0;
    asked.clear();
    entry.settings.setWindowValue("NeedCheckContrPr", 2);
    EXPECT_FALSE(contract->CheckContractPrices(PageBill));
    EXPECT_EQ(asked, QStringList{"Не задана котировка!"});
    EXPECT_EQ(prices().join(" ").toStdString(), before);
    // An issue page not drawn from a bill is not checked.
    entry.SelectPage(PageOutgoing);
    EXPECT_FALSE(contract->CheckContractPrices(PageOutgoing));
}

// A change of the payment form reprices an invoice's or a bill's lines
// without a question only for a login that may neither change prices nor
// reprice marked goods, and never in the special mode.
TEST_P(ContractRepricingTest, APaymentFormChangeRepricesOnlyALoginThatMayNotChangePrices)
{
    usd = 80;
    contract->denied = [this](const QString &code) { return denied.contains(code); };
    const QString before = prices().join(" ");
    // Only the last case writes prices, so the ones before it can all be compared with the same
    // starting string. A case added after it would start from 100/0 120/0 120/1.5 and need its own
    // expectation.
    const struct {
        const char *what;
        QSet<QString> denied;
        bool special;
        bool repriced;
    } cases[] = {
        {"may change prices", {"CorrMarkedPrNkl"}, false, false},
        {"may reprice marked goods", {"CorrPriceNkl"}, false, false},
        {"special mode", {"CorrPriceNkl", "CorrMarkedPrNkl"}, true, false},
        {"may do neither", {"CorrPriceNkl", "CorrMarkedPrNkl"}, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        denied = c.denied;
        // This hook asks the opposite of contract->denied: it answers true when the right is held.
        // Both read the same set, so they can't disagree.
        SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
        entry.env.specialMode = c.special;
        asked.clear();
        EXPECT_EQ(contract->PaymentFormChanged(PageBill), c.repriced);
        EXPECT_EQ(asked, c.repriced ? QStringList{"Цены изменены в соответствии с формой оплаты!"} : QStringList{});
        EXPECT_EQ(prices().join(" "), c.repriced ? QString("100/0 120/0 120/1.5") : before);
    }
    // The rights and the mode of the last case still hold here, and with them a bill was repriced,
    // so the page alone accounts for the false.
    EXPECT_FALSE(contract->PaymentFormChanged(PageIncoming)) << "a receipt keeps its prices";
}

TEST_P(ContractRepricingTest, ANewContractRepricesAndKeepsALineWithoutItsRate)
{
    // ContractChanged compares this text with what the combo box holds now, which the fixture set
    // to "К-1".
    contract->ComboTextOnEnter = QStringLiteral("К-1");
    asked.clear();
    contract->ContractChanged(PageBill);
    EXPECT_TRUE(asked.isEmpty()) << "the same text does nothing";

    contract->ComboTextOnEnter = QStringLiteral("Старый");
    answers = {AnswerNo};
    contract->ContractChanged(PageBill);
    EXPECT_EQ(asked, QStringList{"Изменить цены?"});
    EXPECT_EQ(prices().join(" ").toStdString(), std::string(QStringList{"100/0", "100/0", "100/0"}.join(" ").toStdString()));
    // Declining the new prices does not undo the change of contract, so the page still counts as
    // unsaved.
    EXPECT_FALSE(entry.doc.state(PageBill).Saved);

    // B2 is repriced to 120 while C3, priced in dollars, keeps its 100 and brings up the message
    // about the rate. One line without a rate does not stop the others.
    usd = 0;
    asked.clear();
    answers = {AnswerOk};
    contract->ContractChanged(PageBill);
    EXPECT_EQ(asked.join(" ").toStdString(), std::string(QStringList{"Изменить цены?", "Не задана котировка!"}.join(" ").toStdString()));
    EXPECT_EQ(prices().join(" ").toStdString(), std::string(QStringList{"100/0", "120/0", "100/0"}.join(" ").toStdString())) << "never a price of 0";

    usd = 80;
    asked.clear();
    bool refreshed = false;
    contract->refreshDiscountPanel = [&refreshed] { refreshed = true; };
    // The marker in place of the entry text makes the repricing run without the question. With the
    // rate back at 80, C3 now gets 1.5 × 80 = 120 and its currency price.
    contract->ComboTextOnEnter = kContractSilentMarker;
    contract->ContractChanged(PageBill);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(prices().join(" ").toStdString(), std::string(QStringList{"100/0", "120/0", "120/1.5"}.join(" ").toStdString()));
    EXPECT_TRUE(refreshed);
    // 100 + 120 + 120: the page total must follow the new prices, not only the line fields.
    EXPECT_DOUBLE_EQ(engine->totals(PageBill).sum, 340);
}

MAREL_DB_ENGINES(ContractRepricingTest);

} // namespace
