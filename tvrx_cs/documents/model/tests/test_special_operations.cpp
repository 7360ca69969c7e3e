// Special operations: which kinds are special, and what their settings do
// to the document's rates and sales tax and to every line.

#include "LineFixture.h"

#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/SpecialOperations.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Runs the settings of special operations over single rates, over a whole page and over a line
// just added. The rate function needs no database and is tested alone; the fixture behind it wires
// a line engine to the entry model and adds one line whose tax, sales tax and accounting price are
// known. Whether an operation is special depends on the page's combo text and its IntOper list, so
// the tests set both before they call anything.
TEST(SpecialOperationsTest, RatesByMode)
{
    // Mode -1 gives the negative of the size, so -20 stays -20 and does not turn positive; 0 gives
    // 0; 2 gives the size itself, -18 to 18. Modes 1 and 5 leave the rate as it is.
    const struct {
        int mode;
        double rate, expected;
    } cases[] = {{-1, 20, -20}, {-1, -20, -20}, {0, 20, 0}, {2, -18, 18}, {1, -18, -18}, {5, 10, 10}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(SpecialOperationRate(c.mode, c.rate), c.expected) << c.mode << " " << c.rate;
}

class SpecialOperationsDbTest : public tvrx::testing::LineDbTest {
protected:
    void SetUp() override
    {
        LineDbTest::SetUp();
        if (IsSkipped())
            return;
        engine = std::make_unique<TDocLineEngine>(entry, db());
        engine->setDenied([this](const QString &code) { return denied.contains(code); });
        // No goods have special prices here, and the pricing shares the same hook, so lines and
        // prices cannot disagree about it.
        engine->lines.hooks.specials = [](const QString &) { return QString(); };
        engine->pricing.specials = engine->lines.hooks.specials;
        engine->stock.reservations = [] { return static_cast<IGetTvrOstatok *>(nullptr); };
        engine->Bind();
        // From here the fixture's add() works through this engine, so the settings of the
        // operation reach the new lines.
        adder = &engine->lines;
        addGoods("A1", "A1", 100, 50, 50);
        add("A1");
        table().first();
        table().edit();
        table().fieldByName("NALOG1_PROC").setValue(20.0);
        table().fieldByName("NAL_PROD").setValue(5.0);
        // Differs from the selling price, so that a price taken from it can be told apart.
        table().fieldByName("UCH_CENA").setValue(70.0);
        table().post();
        entry.settings.setPageValue("IntOper", PageOutgoing, QStringLiteral("ЭКСПОРТ,Бартер"));
        TDocValues &v = entry.doc.values(PageOutgoing);
        v.Tax1Name = QStringLiteral("НДС");
        v.Tax1Rate = 20;
        v.SalesTaxOn = true;
    }
    std::unique_ptr<TDocLineEngine> engine;
};

TEST_P(SpecialOperationsDbTest, KindsAndTheirSettings)
{
    // The kind's own case does not matter: "экспорт" finds the listed "ЭКСПОРТ". "бартер" does not
    // find the entry "Бартер", which is not in capitals, and "ЭКСП" shows that a part of an entry
    // is not enough.
    const struct {
        const char *kind;
        bool special;
    } kinds[] = {{"экспорт", true}, {"ЭКСПОРТ", true}, {"бартер", false}, {"", false}, {"ЭКСП", false}};
    for (const auto &k : kinds) {
        entry.doc.setComboText(PageOutgoing, TGoodsDocument::ComboText::OperationKind, QString::fromUtf8(k.kind));
        EXPECT_EQ(IsSpecialOperation(entry, PageOutgoing), k.special) << k.kind;
    }

    entry.doc.setComboText(PageOutgoing, TGoodsDocument::ComboText::OperationKind, QStringLiteral("Экспорт"));
    entry.settings.setPageValue("IO_NDS", PageOutgoing, 0);
    entry.settings.setPageValue("IO_NsP", PageOutgoing, 0);
    entry.settings.setWindowValue("IO_UchC", true);
    int masked = 0;
    // The document comes first: its sales tax is switched off before the lines are gone through,
    // which is why the line below keeps its 5.
    ApplySpecialOperationSettings(entry, PageOutgoing, engine->pricing, [&masked] { ++masked; });
    const TDocValues &v = entry.doc.values(PageOutgoing);
    EXPECT_FALSE(v.SalesTaxOn);
    EXPECT_EQ(double(v.Tax1Rate), 0);
    EXPECT_TRUE(v.Tax1Name.isEmpty());
    table().first();
    EXPECT_DOUBLE_EQ(table().fieldByName("NALOG1_PROC").asFloat(), 0);
    EXPECT_DOUBLE_EQ(table().fieldByName("NAL_PROD").asFloat(), 5) << "the document's sales tax was already off";
    EXPECT_DOUBLE_EQ(table().fieldByName("Cena_PREDM").asFloat(), 70) << "sold at the accounting price";
    EXPECT_EQ(masked, 1);
    EXPECT_TRUE(entry.doc.TotalsEnabled);

    entry.settings.setPageValue("IO_NDS", PageOutgoing, -1);
    entry.settings.setWindowValue("IO_UchC", false);
    table().edit();
    table().fieldByName("NALOG1_PROC").setValue(18.0);
    table().post();
    // The callback may be left out. Mode -1 now turns the line's 18 into -18.
    ApplySpecialOperationSettings(entry, PageOutgoing, engine->pricing);
    table().first();
    EXPECT_DOUBLE_EQ(table().fieldByName("NALOG1_PROC").asFloat(), -18);
}

TEST_P(SpecialOperationsDbTest, ANewLineTakesTheSpecialOperation)
{
    entry.settings.setPageValue("IO_NDS", PageOutgoing, -1);
    entry.settings.setPageValue("IO_NsP", PageOutgoing, 1);
    entry.settings.setWindowValue("IO_UchC", true);
    entry.settings.setPageValue("DefKolc1", PageOutgoing, true);
    addGoods("B2", "B2", 100, 50, 50);
    db().exec("UPDATE SCL_ARTC SET NAL1_ART = 20, UCHET_CENA = 60 WHERE COD_ARTIC = 'B2'");
    // B2 has tax 20, accounting price 60 and selling price 100. ЭКСПОРТ is in the list and gives
    // -20 and 60; ОПТ is not, so the same settings leave 20 and 100.
    const struct {
        const char *kind;
        double tax, price;
    } cases[] = {{"ЭКСПОРТ", -20, 60}, {"ОПТ", 20, 100}};
    for (const auto &c : cases) {
        entry.doc.setComboText(PageOutgoing, TGoodsDocument::ComboText::OperationKind, QString::fromUtf8(c.kind));
        ASSERT_FALSE(add("B2"));
        table().last();
        EXPECT_EQ(table().fieldByName("NAME_PREDM").asString(), "B2");
        EXPECT_DOUBLE_EQ(table().fieldByName("NALOG1_PROC").asFloat(), c.tax) << c.kind;
        EXPECT_DOUBLE_EQ(table().fieldByName("Cena_PREDM").asFloat(), c.price) << c.kind;
        EXPECT_DOUBLE_EQ(table().fieldByName("KOLC_PREDM").asFloat(), 1) << "the line still gets its quantity";
        // Removed so that the next case starts from the same page and last() finds the line it has
        // added itself.
        table().deleteRecord();
    }
}

MAREL_DB_ENGINES(SpecialOperationsDbTest);

} // namespace
