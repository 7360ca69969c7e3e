// Stock tests of a line's quantity: fact and free shortages with their
// answers, the answer kept for the document, and the reservations of two
// workstations asking for the same last units.

#include "LineFixture.h"

#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/shell/model/GetTvrOstatok.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// The two articles differ on purpose. A1 has 5 units both in fact and free, so a larger quantity
// breaks the fact balance first. F1 has 10 in fact but 4 free, so 5 to 10 units break only the
// free one.
class StockTestsTest : public tvrx::testing::LineDbTest {
protected:
    void SetUp() override
    {
        LineDbTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        // New lines start with quantity 1. The tests below rely on it as the quantity a line had
        // before anything was typed.
        entry.settings.setPageValue("DefKolc1", PageOutgoing, true);
        engine = makeEngine(entry);
        // This points into the engine just made, so it must be set again if a test ever replaces
        // the engine.
        adder = &engine->lines;
        addGoods("A1", "Чай", 100, 5, 5);
        addGoods("F1", "Кофе", 100, 10, 4);
    }
    std::unique_ptr<TDocLineEngine> makeEngine(TDocEntryModel &model)
    {
        auto e = std::make_unique<TDocLineEngine>(model, db());
        // The set is looked up on each call, so a test may change denied after the engine is built
        // and bound.
        e->setDenied([this](const QString &code) { return denied.contains(code); });
        e->lines.hooks.specials = [](const QString &) { return QString(); };
        e->pricing.specials = e->lines.hooks.specials;
        // Without a reservation provider, shortages are judged by the article's balances alone.
        // The test of two workstations puts a real provider here, after Bind, so the hook has to
        // be read when it is needed.
        e->stock.reservations = [] { return static_cast<IGetTvrOstatok *>(nullptr); };
        e->Bind();
        return e;
    }
    // Reads the table's current row, so a test with several lines must select the row first.
    double qty() { return table().fieldByName("KOLC_PREDM").asFloat(); }

    std::unique_ptr<TDocLineEngine> engine;
};

TEST_P(StockTestsTest, ShortagesAndTheirAnswers)
{
    const struct {
        const char *what, *code, *typed;
        bool allowMinus;
        int answer;
        double qty;
        bool testFact, testFree, pageFact, pageFree;
        const char *message;
    } cases[] = {
        // Cancel gives the line back the quantity it had, never 0.
        {"fact, only Cancel", "A1", "7", false, AnswerCancel, 1, true, true, true, true,
         "Введенное количество (7) превышает фактический остаток (5)!"},
        {"fact, keep for the line", "A1", "7", true, AnswerYes, 7, false, false, true, true, nullptr},
        {"fact, keep for all", "A1", "7", true, AnswerAll, 7, true, true, false, false, nullptr},
        {"free, Cancel", "F1", "6", true, AnswerCancel, 1, true, true, true, true,
         "Введенное количество (6) превышает свободный остаток (4)!"},
        {"free, keep for the line", "F1", "6", true, AnswerYes, 6, true, false, true, true, nullptr},
        {"within the balances", "F1", "4", false, AnswerCancel, 4, true, true, true, true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        entry.doc.resetLines(PageOutgoing);
        TPageState &st = entry.doc.state(PageOutgoing);
        // The case answered for all switches the page's tests off, so they are raised again for
        // each case.
        st.TestFact = st.TestFree = st.AskShortage = true;
        engine->stock.options.allowMinus = c.allowMinus;
        add(c.code);
        // Cleared after the line is added, so that the first entry is the question about the typed
        // quantity.
        asked.clear();
        answers = {c.answer};
        // Cancel also returns true: the entry was handled, and only the quantity shows how. False
        // is for a change refused outright, as in BadQuantitiesChangeNothing.
        ASSERT_TRUE(engine->TypeQuantity(c.typed));
        EXPECT_DOUBLE_EQ(qty(), c.qty);
        EXPECT_EQ(table().fieldByName("TEST_FACT").asBoolean(), c.testFact);
        EXPECT_EQ(table().fieldByName("TEST_SVOB").asBoolean(), c.testFree);
        EXPECT_EQ(st.TestFact, c.pageFact);
        EXPECT_EQ(st.TestFree, c.pageFree);
        // A null message leaves the text unchecked. It does not mean silence, because the Yes and
        // All cases ask as well.
        if (c.message) {
            EXPECT_EQ(asked.value(0), QString::fromUtf8(c.message));
        }
        EXPECT_DOUBLE_EQ(table().fieldByName("Sum_PREDM").asFloat(), c.qty * 100) << "the sums follow the quantity";
    }
}

TEST_P(StockTestsTest, TheAnswerForAllGoodsIsKept)
{
    // With OldKol off, a shortage goes to the askShortage window with its numbered choices instead
    // of the plain question.
    entry.settings.setWindowValue("OldKol", false);
    int dialogs = 0;
    engine->stock.askShortage = [&](const QString &, const QList<int> &choices, int, bool &forAll) {
        ++dialogs;
        // F1 breaks only its free balance here, 8 against 4 with 10 in fact, and choice 1 is
        // offered. The next test has the same options but a fact shortage, and there it is not.
        EXPECT_EQ(choices, QList<int>({1, 2, 3, 4}));
        forAll = true;
        return 3;
    };
    add("F1");
    engine->TypeQuantity("8");
    EXPECT_DOUBLE_EQ(qty(), 4) << "the free balance";
    // The sign carries the "for all" mark: choice 3 is stored as -3, while a plain positive number
    // is only the answer to preselect.
    EXPECT_EQ(entry.settings.pageInt("KolLack", PageOutgoing), -3);
    EXPECT_FALSE(entry.doc.state(PageOutgoing).AskShortage);
    add("A1");
    engine->TypeQuantity("9");
    EXPECT_DOUBLE_EQ(qty(), 5) << "later shortages take the balance without a dialog";
    EXPECT_EQ(dialogs, 1);
}

TEST_P(StockTestsTest, CancellingTheShortageWindowKeepsThePreviousQuantity)
{
    entry.settings.setWindowValue("OldKol", false);
    QList<int> offered;
    int dialogs = 0;
    engine->stock.askShortage = [&](const QString &, const QList<int> &choices, int preselected, bool &) {
        ++dialogs;
        offered = choices;
        // Nothing has been stored yet, so 4 is what KolLack gives by default.
        EXPECT_EQ(preselected, 4) << "the remembered answer is preselected";
        return 0; // Cancel
    };
    add("A1");
    // 3 is within the balance of 5 and opens no window, which is why a single dialog is counted
    // below. It also makes the kept quantity differ from the initial 1.
    ASSERT_TRUE(engine->TypeQuantity("3"));
    ASSERT_TRUE(engine->TypeQuantity("8"));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(offered, QList<int>({2, 3, 4})) << "without AllowMinus the entered quantity cannot be kept";
    EXPECT_DOUBLE_EQ(qty(), 3);
    EXPECT_EQ(entry.settings.pageInt("KolLack", PageOutgoing), 4) << "Cancel remembers nothing";

    // A window without the dialog asks the plain question rather than take
    // the remembered zero silently.
    engine->stock.askShortage = nullptr;
    asked.clear();
    answers = {AnswerCancel};
    ASSERT_TRUE(engine->TypeQuantity("9"));
    EXPECT_EQ(asked, QStringList{"Введенное количество (9) превышает фактический остаток (5)!"});
    EXPECT_DOUBLE_EQ(qty(), 3);
}

TEST_P(StockTestsTest, QuantityRightsOfLoadedAndFixedDocuments)
{
    add("A1");
    const struct {
        const char *what;
        int docId, sourceDoc, sourceBill;
        bool cellsFixed;
        const char *right;
        bool allowed;
    } cases[] = {
        {"a correction", 7, 0, 0, false, "CH_KOL_CORR_R", false},
        {"loaded from a document", 0, 7, 0, false, "CH_KOL_ZAGR_R", false},
        {"made from a bill", 0, 0, 7, false, "CH_KOL_ZAGR_SR", false},
        {"quantities fixed by storage cells", 7, 0, 0, true, "CH_KOL_FIX_CELLS", false},
        {"cells fix nothing in a new document", 0, 0, 0, true, "CH_KOL_FIX_CELLS", true},
        {"a bill of another page's right", 0, 0, 7, false, "CH_KOL_ZAGR_S", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // All four fields are rewritten for each case, so nothing of the previous document stays.
        // The quantity does carry over, which is why it is read anew below.
        TPageState &st = entry.doc.state(PageOutgoing);
        st.DocId = c.docId;
        st.SourceDocId = c.sourceDoc;
        st.SourceBillId = c.sourceBill;
        st.CellsFixedQty = c.cellsFixed;
        // Replaced, not added to: exactly one right is missing, so a refusal can come only from
        // the right named in the case.
        denied = {QString::fromLatin1(c.right)};
        asked.clear();
        EXPECT_EQ(engine->stock.QtyChangeAllowed(true), c.allowed);
        EXPECT_EQ(asked, c.allowed ? QStringList() : QStringList{"Изменение количества запрещено!"});
        // Typed into the grid's cell, the quantity meets the same right.
        const double before = qty();
        // The two allowed cases raise the line from 1 to 2 and then to 3, still within A1's
        // balance of 5, so no shortage can disturb the result.
        table().fieldByName("KOLC_PREDM").setText(QString::number(before + 1));
        EXPECT_DOUBLE_EQ(qty(), c.allowed ? before + 1 : before);
    }
}

TEST_P(StockTestsTest, BadQuantitiesChangeNothing)
{
    add("A1");
    // Text that cannot be used as a quantity throws, empty text included: it is not taken as 0. A
    // missing right, tested below, returns false with a message instead.
    for (const char *text : {"много", "1e15", ""})
        EXPECT_THROW(engine->TypeQuantity(QString::fromUtf8(text)), mrl::Error) << text;
    EXPECT_DOUBLE_EQ(qty(), 1);
    entry.doc.state(PageOutgoing).DocId = 7;
    denied << "CH_KOL_CORR_R";
    EXPECT_FALSE(engine->TypeQuantity("2"));
    EXPECT_EQ(asked.last(), "Изменение количества запрещено!");
    EXPECT_DOUBLE_EQ(qty(), 1);
}

TEST_P(StockTestsTest, TwoWorkstationsRaceForTheLastUnits)
{
    TDBGetTvrOstatok first("WS-A", [this] { return db(); });
    // The second workstation needs a connection of its own, so that it learns of the first one's
    // units through the database and not through a shared session.
    mrl::db::Database otherDb = otherConnection();
    TDBGetTvrOstatok second("WS-B", [otherDb] { return otherDb; });
    first.SetActive(true);
    second.SetActive(true);
    engine->stock.reservations = [&] { return static_cast<IGetTvrOstatok *>(&first); };

    TDocEntryModel other;
    other.doc.open();
    other.SelectPage(PageOutgoing);
    other.header(PageOutgoing).date = "17.12.2026";
    other.settings.setPageValue("DefKolc1", PageOutgoing, true);
    // Built without makeEngine, so this engine has only the reservation hook. The model and the
    // provider are declared before it because it refers to both.
    TDocLineEngine otherEngine(other, otherDb);
    otherEngine.stock.reservations = [&] { return static_cast<IGetTvrOstatok *>(&second); };
    otherEngine.Bind();

    add("A1");
    engine->TypeQuantity("5");
    EXPECT_DOUBLE_EQ(qty(), 5);

    TGoodsRef ref;
    ref.article = "A1";
    ref.idSclad = w;
    asked.clear();
    // The default quantity of 1 is already too much: 5 in stock less 5 reserved leaves 0. A new
    // line has no earlier quantity to return to, so it stays at 0.
    otherEngine.lines.AddGoodsLine({}, ref);
    mrl::data::DataSet &otherLines = other.currentLines();
    EXPECT_DOUBLE_EQ(otherLines.fieldByName("KOLC_PREDM").asFloat(), 0) << "the other workstation holds all 5";
    EXPECT_EQ(asked.value(0), "Введенное количество (1) превышает фактический выписанный остаток (0)!");
    // One row proves two things: typing 5 replaced the reservation of the initial 1, and the
    // refused line of the other workstation reserved nothing.
    EXPECT_EQ(rowsOf("SELECT RN_Artic, RN_Amount FROM SCL_NR ORDER BY RN_Amount"), "A1 5");

    // The first workstation gives the goods up: the second may take them.
    engine->lines.DeleteTovar(RemoveCurrent);
    asked.clear();
    otherEngine.TypeQuantity("5");
    EXPECT_DOUBLE_EQ(otherLines.fieldByName("KOLC_PREDM").asFloat(), 5);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_P(StockTestsTest, TypedQuantitiesAreCutToDecimalsOrPacks)
{
    // Packs of 6, and balances of 100 so that no quantity below runs into a shortage.
    db().exec("UPDATE SCL_ARTC SET EDN_V_UPAK = 6, KON_KOLCH = 100, REZ_KOLCH = 100 WHERE COD_ARTIC = 'A1'");
    engine->qtyDigits = [] { return 2; };
    add("A1");
    const struct {
        bool fr;
        const char *typed;
        // Decimals beyond the two allowed are dropped, and a comma works as the decimal point.
        // With FR on, the quantity goes to the nearest pack, halves upwards: 13 / 6 = 2.17 gives
        // 12, 15 / 6 = 2.5 gives 18, 2 / 6 = 0.33 gives 0.
        double stored;
    } cases[] = {{false, "2.345", 2.34}, {false, "2,5", 2.5}, {true, "13", 12}, {true, "15", 18}, {true, "2", 0}};
    for (const auto &c : cases) {
        entry.settings.setWindowValue("FR", c.fr);
        ASSERT_TRUE(engine->TypeQuantity(c.typed));
        EXPECT_DOUBLE_EQ(qty(), c.stored) << c.typed;
    }
    // Bills of the ordering interface take whole packs only where the right says so.
    entry.settings.setWindowValue("FR", false);
    // FR had to be switched off first: with it on, 7 would be rounded to a pack and never reach
    // the refusal.
    entry.SelectPage(PageBill);
    entry.env.tmpInterface = -3;
    add("A1");
    asked.clear();
    denied << "DrbFasSclZakz";
    EXPECT_FALSE(engine->TypeQuantity("7"));
    EXPECT_EQ(asked, QStringList{"Заказанное количество не кратно упаковке (6)"});
    EXPECT_TRUE(engine->TypeQuantity("12"));
    EXPECT_DOUBLE_EQ(qty(), 12);
}

TEST_P(StockTestsTest, DistributingADocumentSum)
{
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, CENA_ARTIC, NAL1_ART, NAL2_ART)"
              " VALUES ('P1', :w, 'Один', 0, 0, 100, 0, 0), ('P2', :w, 'Два', 0, 0, 200, 0, 0),"
              " ('P3', :w, 'Три', 0, 0, 300, 0, 0)",
              {{"w", w}});
    for (const char *code : {"P1", "P2", "P3"})
        add(code);
    // Typing acts on the current line, which after the adds is the last one, P3.
    table().setCurrentRow(0);
    engine->TypeQuantity("3");
    // 300 + 200 + 300 becomes 1000: every mark-up scaled by 1000/800.
    ASSERT_TRUE(engine->DistributeSum(PageOutgoing, 1000, 0));
    EXPECT_NEAR(engine->totals(PageOutgoing).sum, 1000, 1e-9);
    // The factor is 1.25, a mark-up of 25 on every line: 3 x 100 gives 375, 200 gives 250 and 300
    // gives 375.
    const double expected[] = {375, 250, 375};
    for (int row = 0; row < 3; ++row) {
        table().setCurrentRow(row);
        EXPECT_NEAR(table().fieldByName("Sum_PREDM").asFloat(), expected[row], 0.011) << row;
        EXPECT_NEAR(table().fieldByName("Nacenka").asFloat(), 25, 0.01) << row;
    }
    // Amounts that do not divide evenly: the line of the smallest quantity takes the rest.
    ASSERT_TRUE(engine->DistributeSum(PageOutgoing, 100, 0));
    EXPECT_NEAR(engine->totals(PageOutgoing).sum, 100, 1e-9);
    EXPECT_TRUE(asked.isEmpty()) << asked.join("/").toStdString();
}

TEST_P(StockTestsTest, AnAssembledArticleCostsWhatItsComponentsDo)
{
    db().exec("UPDATE SCL_ARTC SET UCHET_CENA = CENA_ARTIC"); // assemblies are priced at accounting prices
    entry.SelectPage(PageAssembly);
    entry.settings.setPageValue("DefKolc1", PageAssembly, true);
    // Otherwise the second F1 could be added to the first line's quantity, and the test needs two
    // component lines.
    entry.settings.setPageValue("AutoAddKol", PageAssembly, false);
    add("A1"); // the assembled article
    add("F1");
    add("F1");
    // The assembled article comes in with a plus and its components go out with a minus, so a
    // balanced document sums to 0.
    const double quantities[] = {2, -3, -2};
    for (int row = 0; row < 3; ++row) {
        table().setCurrentRow(row);
        engine->TypeQuantity(QString::number(quantities[row]));
    }
    ASSERT_NEAR(engine->totals(PageAssembly).sum, 200 - 500, 1e-9);
    table().setCurrentRow(0);
    engine->PriceAtComponentCost(PageAssembly);
    table().setCurrentRow(0);
    // The components cost (3 + 2) x 100 = 500, spread over 2 assembled units: 250 each.
    EXPECT_DOUBLE_EQ(table().fieldByName("Cena_PREDM").asFloat(), 250);
    EXPECT_NEAR(engine->totals(PageAssembly).sum, 0, 1e-9);
}

TEST_P(StockTestsTest, BalancesAreReadAgainForEveryLine)
{
    entry.settings.setPageValue("AutoAddKol", PageOutgoing, false);
    add("A1");
    add("F1");
    // Changed behind the engine's back, so the lines still hold the old balances until they are
    // refreshed.
    db().exec("UPDATE SCL_ARTC SET KON_KOLCH = 3, REZ_KOLCH = 2 WHERE COD_ARTIC = 'A1'");
    db().exec("UPDATE SCL_ARTC SET KON_KOLCH = 30, REZ_KOLCH = 25 WHERE COD_ARTIC = 'F1'");
    table().setCurrentRow(1);
    engine->stock.RefreshLineBalances(false);
    EXPECT_EQ(table().fieldByName("NAME_PREDM").asString(), "F1") << "the table returns to its line";
    const struct {
        int row;
        double fact, free;
    } cases[] = {{0, 3, 2}, {1, 30, 25}};
    for (const auto &c : cases) {
        table().setCurrentRow(c.row);
        EXPECT_DOUBLE_EQ(table().fieldByName("FactOstatok").asFloat(), c.fact) << c.row;
        EXPECT_DOUBLE_EQ(table().fieldByName("SvobOstatok").asFloat(), c.free) << c.row;
    }

    // A corrected invoice gets its own quantities back; with TestAll the
    // lines are tested again.
    entry.doc.state(PageOutgoing).DocId = 12;
    db().exec("UPDATE SCL_ARTC SET KON_KOLCH = 0, REZ_KOLCH = 0 WHERE COD_ARTIC = 'A1'");
    asked.clear();
    engine->stock.RefreshLineBalances(true);
    table().setCurrentRow(0);
    EXPECT_DOUBLE_EQ(table().fieldByName("FactOstatok").asFloat(), 1);
    EXPECT_DOUBLE_EQ(table().fieldByName("KOLC_PREDM").asFloat(), 1) << "its own unit is there";
    EXPECT_TRUE(asked.isEmpty());
    db().exec("DELETE FROM SCL_ARTC WHERE COD_ARTIC = 'F1'");
    engine->stock.RefreshLineBalances(true);
    table().setCurrentRow(1);
    // The 31 comes from the refresh before the deletion. This one finds no article, keeps the
    // figure and does not throw.
    EXPECT_DOUBLE_EQ(table().fieldByName("FactOstatok").asFloat(), 31) << "a line the procedure refuses keeps its balances";
}

TEST_P(StockTestsTest, SalesTaxFollowsThePaymentForm)
{
    const struct {
        bool nonCash, hasLines, def, before;
        int answer; // 0: no question expected
        bool after;
    } cases[] = {
        {false, false, true, false, 0, true},   {false, false, false, false, 0, false},
        {false, true, true, false, AnswerYes, true}, {false, true, false, false, 0, false},
        {true, false, true, true, 0, false},    {true, false, false, true, AnswerNo, false},
        {true, true, false, true, AnswerYes, true}, {true, false, true, false, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.nonCash << c.hasLines << c.def << c.before);
        entry.doc.resetLines(PageOutgoing);
        entry.doc.values(PageOutgoing).SalesTaxOn = c.before;
        entry.settings.setPageValue("NalProdDef", PageOutgoing, c.def);
        if (c.hasLines) {
            add("A1");
            table().edit();
            table().fieldByName("NAL_PROD").setValue(5.0);
            RecalcLineSums(engine->taxContext(PageOutgoing), table());
            table().post();
        }
        asked.clear();
        // Where no question is expected, Cancel stands ready, and the count below exposes a
        // question that came anyway.
        answers = {c.answer ? c.answer : AnswerCancel};
        engine->PaymentFormChanged(PageOutgoing, c.nonCash);
        EXPECT_EQ(asked.size(), c.answer ? 1 : 0);
        EXPECT_EQ(entry.doc.values(PageOutgoing).SalesTaxOn, c.after);
        if (c.hasLines) {
            // The 5 percent is taken from the sum that includes the tax: 100 / 0.95 = 105.26, not
            // 105.
            EXPECT_DOUBLE_EQ(table().fieldByName("Sum_PREDM").asFloat(), c.after ? 105.26 : 100)
                << "the lines' sums follow";
        }
    }
}

// TEST_P only defines the tests; they run once the suite is instantiated with its parameters,
// which is this line's job.
MAREL_DB_ENGINES(StockTestsTest);

} // namespace
