// Kits entered into the lines of a page on both engines: counts times the
// kit's quantities on found or new lines, the kit's prices, assembly
// costing, packaging kits, whole packs, and the assembly saved from a
// recipe moving the product and its components together.

#include "LineFixture.h"

#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/DocumentSave.h"
#include "tvrx_cs/documents/model/GoodsInput.h"
#include "tvrx_cs/documents/model/KitInput.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Procedure.h"
#include "server/documents/SaveProcedures.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Checks how a kit, a list of articles with quantities per kit, becomes document lines, and what
// saving those lines does to stock. The plain test covers the number helpers, KitInputTest enters
// kits, packaging and compositions through TKitInput and compares the whole line table as text,
// and KitAssemblyTest goes on to stage the lines and call the save procedures. The kit input works
// on the same entry model and line table as the fixture, so the selected page and lines left from
// an earlier entry affect the next one. Tests that need a fresh start reset the lines first.
TEST(KitInputTextTest, CountsAndWholePacks)
{
    // Comma and point both serve as the decimal sign, and outer spaces are ignored. Empty text,
    // words and a number too large for a double give 0, which the entry treats as nothing to do.
    const struct {
        const char *text;
        double count;
    } counts[] = {{"2", 2}, {"2,5", 2.5}, {" 1.25 ", 1.25}, {"-1", -1}, {"", 0}, {"два", 0}, {"1e400", 0}};
    for (const auto &c : counts)
        EXPECT_EQ(TKitInput::CountOfText(QString::fromUtf8(c.text)), c.count) << c.text;

    // Half packs go up, below zero too (towards zero there).
    const struct {
        // The quantity is divided by the pack, rounded and multiplied back: 15 / 6 = 2.5 goes to 3
        // packs, 18, while -15 / 6 = -2.5 goes to -2 packs, -12. A pack of 0 returns the quantity
        // unchanged instead of dividing by it.
        double q, pack, expected;
    } packs[] = {{14, 6, 12}, {15, 6, 18}, {-15, 6, -12}, {3, 6, 6}, {2.9, 6, 0}, {7, 0, 7}, {5, 0.5, 5}};
    for (const auto &c : packs)
        EXPECT_DOUBLE_EQ(TKitInput::WholePacks(c.q, c.pack), c.expected) << c.q << " in packs of " << c.pack;
}

class KitInputTest : public tvrx::testing::LineDbTest {
protected:
    void SetUp() override
    {
        LineDbTest::SetUp();
        if (IsSkipped())
            return;
        // The first number is the price and the next two are the balances. C1 at 10 and C2 at 7
        // are the component costs behind the assembly prices, and 40 and 30 the balances the
        // saving tests count from.
        addGoods("A", "Ручка", 5, 100, 100);
        addGoods("B", "Тетрадь", 12, 100, 100);
        addGoods("P", "Букет", 0, 0, 0);
        addGoods("C1", "Роза", 10, 40, 40);
        addGoods("C2", "Лента", 7, 30, 30);
        addGoods("T", "Коробка", 3, 50, 50);
        // Makes the non-cash price differ from the cash one on each article, so a line priced from
        // the wrong column shows up in the state text.
        db().exec("UPDATE SCL_ARTC SET CENA_BZNAL = CENA_ARTIC + 1");
        kitInput = std::make_unique<TKitInput>(entry, *lines);
        lines->hooks.recalcTotals = [this](int) { ++totalled; };
    }
    // The last two numbers are the kit's own cash and non-cash prices. They differ from the goods'
    // prices, 5 and 12, so a result of 4 or 6 for A can only come from the kit.
    QList<TKitEntryRow> plain() { return {{"A", 3, w, 4, 6}, {"B", 1, w, 11, 13}}; }
    QList<TKitEntryRow> recipe(double productQty = 1)
    {
        // In a recipe the product is positive and its components negative, so a single count moves
        // the two sides in opposite directions. The rows carry no price, which leaves pricing to
        // the goods and the component cost.
        return {{"P", productQty, w}, {"C1", -2, w}, {"C2", -1, w}};
    }
    // "article requested quantity price" of every line.
    QString state()
    {
        // Walks the table by moving its current row, so a caller that goes on to edit a line must
        // find it again first.
        mrl::data::DataSet &t = table();
        QStringList out;
        for (int row = 0; row < t.rowCount(); ++row) {
            t.setCurrentRow(row);
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(t.fieldByName("NAME_PREDM").asString())
                       .arg(t.fieldByName("TREB_PREDM").asFloat())
                       .arg(t.fieldByName("KOLC_PREDM").asFloat())
                       .arg(t.fieldByName("Cena_PREDM").asFloat());
        }
        // Sorted so that the comparison does not depend on the order in which lines were entered.
        out.sort();
        return out.join(QStringLiteral(" | "));
    }
    std::unique_ptr<TKitInput> kitInput;
    TKitInput &kit() { return *kitInput; }
    int totalled = 0;
};

TEST_P(KitInputTest, APlainKitAddsItsQuantitiesToTheSameLines)
{
    kit().EnterKitLines(plain(), 2, TKitMode::Choose, false);
    EXPECT_EQ(state(), "A 6 6 4 | B 2 2 11");
    kit().EnterKitLines(plain(), 2, TKitMode::Choose, false);
    EXPECT_EQ(state(), "A 12 12 4 | B 4 4 11") << "the lines found keep their prices";
    // Totals are recalculated once for a whole kit, not once per line: two entries of two lines
    // give 2.
    EXPECT_EQ(totalled, 2);

    entry.doc.resetLines(PageOutgoing);
    kit().EnterKitLines(plain(), 1, TKitMode::Choose, true);
    EXPECT_EQ(state(), "A 3 3 6 | B 1 1 13") << "a cashless document takes the non-cash prices";

    // Nothing for a count of 0, nor for goods the warehouse no longer has.
    const QString before = state();
    kit().EnterKitLines(plain(), 0, TKitMode::Choose, false);
    kit().EnterKitLines({{"GONE", 1, w}}, 5, TKitMode::Choose, false);
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
}

// The product's price is the components' cost divided by the product quantity: 2 x 10 + 1 x 7 = 27
// for one, and 13.5 each when the recipe yields two. A count of 2 doubles both cost and quantity
// and leaves 27, and for -1 both signs turn, so the price stays positive.
TEST_P(KitInputTest, TheAssemblyPriceIsTheComponentCost)
{
    const struct {
        const char *what;
        double productQty, count;
        const char *lines;
    } cases[] = {
        {"one product", 1, 1, "C1 -2 -2 10 | C2 -1 -1 7 | P 1 1 27"},
        {"two products a recipe", 2, 1, "C1 -2 -2 10 | C2 -1 -1 7 | P 2 2 13.5"},
        {"two recipes", 1, 2, "C1 -4 -4 10 | C2 -2 -2 7 | P 2 2 27"},
        {"taken apart", 1, -1, "C1 2 2 10 | C2 1 1 7 | P -1 -1 27"},
    };
    entry.SelectPage(PageAssembly);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Entering a kit adds to lines already there, so without a reset the quantities of one
        // case would run into the next.
        entry.doc.resetLines(PageAssembly);
        kit().EnterKitLines(recipe(c.productQty), c.count, TKitMode::Choose, false);
        EXPECT_EQ(state(), c.lines);
    }
}

TEST_P(KitInputTest, ThePageIsPutBackWhenALineFails)
{
    // Both switches are turned on beforehand, so that one left off after the failure would be
    // noticed.
    entry.settings.setPageValue("Show_Kolc", PageOutgoing, true);
    entry.doc.TotalsEnabled = true;
    int written = 0;
    // Throws on the second line, when the first is already written, so the failure falls in the
    // middle of the kit.
    lines->hooks.quantityWritten = [&written](mrl::data::DataSet &) {
        if (++written == 2)
            throw mrl::Error("сбой");
    };
    EXPECT_THROW(kit().EnterKitLines(plain(), 1, TKitMode::Choose, false), mrl::Error);
    EXPECT_TRUE(entry.settings.pageBool("Show_Kolc", PageOutgoing));
    EXPECT_TRUE(entry.doc.TotalsEnabled);
    EXPECT_FALSE(table().controlsDisabled());
    // Totals are recalculated even though the entry failed, because a line may already have been
    // written by then.
    EXPECT_EQ(totalled, 1);
}

TEST_P(KitInputTest, PackagingFollowsTheLineAndIsChecked)
{
    // The article's DOP3_ARTIC holds the name of its packaging kit, and SCL_CMPL gives that kit's
    // content: half a T for each unit. B has no such name and serves as the empty case.
    db().exec("UPDATE SCL_ARTC SET DOP3_ARTIC = 'Тара$' WHERE COD_ARTIC = 'A'");
    db().exec("INSERT INTO SCL_CMPL (NAMECOMPL, ARTICTOVAR, KOLCHTOVAR, ID_SCLAD) VALUES ('Тара$', 'T', 0.5, :w)", {{"w", w}});
    add("B");
    kit().EnterPackaging(false);
    EXPECT_EQ(state(), "B 0 0 12") << "no packaging kit: nothing";

    add("A");
    ASSERT_TRUE(lines->FindGoodsLine({"A", {}, {}, w}, false));
    lines->FindGoodsLine({"A", {}, {}, w}, false);
    table().edit();
    table().fieldByName("KOLC_PREDM").setValue(10.0);
    table().post();
    // Packaging is worked out from the current line, so A has to be current here. Its quantity of
    // 10 times 0.5 gives the 5 expected for T.
    kit().EnterPackaging(false);
    EXPECT_EQ(state(), "A 0 10 5 | B 0 0 12 | T 5 5 3");
    ASSERT_TRUE(lines->FindGoodsLine({"T", {}, {}, w}, false));
    // The packaging line is marked by a no-break space at the end of OKDP_ARTIC, which looks like
    // an ordinary blank when printed.
    EXPECT_TRUE(table().fieldByName("OKDP_ARTIC").asString().endsWith(QChar(0xA0)));

    // The check raises the need only, and a missing packaging line clears it.
    KitInputState().KitCheckOnly = true;
    lines->FindGoodsLine({"A", {}, {}, w}, false);
    kit().EnterPackaging(false);
    EXPECT_TRUE(KitInputState().KitCheckOnly);
    // In check mode another 10 x 0.5 = 5 is added to the requested amount, making 10, while the
    // quantity stays at 5.
    EXPECT_EQ(state(), "A 0 10 5 | B 0 0 12 | T 10 5 3");
    lines->FindGoodsLine({"T", {}, {}, w}, false);
    table().deleteRecord();
    lines->FindGoodsLine({"A", {}, {}, w}, false);
    kit().EnterPackaging(false);
    EXPECT_FALSE(KitInputState().KitCheckOnly);
    // This state is reached through a function and not held by the fixture, so a flag left set
    // would carry over into later tests.
    KitInputState() = {};
}

TEST_P(KitInputTest, ACompositionAsksItsCount)
{
    QStringList titles;
    QString answer = "3";
    // Stands in for the dialog: it records the question and answers with the current text. The
    // title names the product of the recipe, found from the article P.
    kit().inputQuery = [&](const QString &title, const QString &prompt, QString &value) {
        titles << title + " / " + prompt;
        value = answer;
        return true;
    };
    entry.SelectPage(PageAssembly);
    kit().EnterComposition(recipe(), false);
    EXPECT_EQ(titles, QStringList{"Сборка товара Букет / Введите количество:"});
    EXPECT_EQ(state(), "C1 -6 -6 10 | C2 -3 -3 7 | P 3 3 27");
    answer = "много";
    kit().EnterComposition(recipe(), false);
    EXPECT_EQ(state(), "C1 -6 -6 10 | C2 -3 -3 7 | P 3 3 27") << "no number: nothing";
}

TEST_P(KitInputTest, AnArticlesCompositionGoesInAsARecipe)
{
    // Parts are stored with positive quantities per product and turn negative as recipe rows: 2 of
    // C1 for a count of 2 become -4. C2 alone is an option, so its line must get the mark set in
    // specials.
    for (const auto &[part, qty, option] : {std::tuple{"C1", 2.0, false}, std::tuple{"C2", 1.0, true}})
        db().exec("INSERT INTO SCL_ARTC_PARTS (COD_ARTIC_MAIN, ID_SCLAD_MAIN, COD_ARTIC, ID_SCLAD, KOLCH, NUM_SPEC,"
                  " IS_OPTION) VALUES ('P', :w, :p, :w, :q, '', :o)",
                  {{"w", w}, {"p", part}, {"q", qty}, {"o", option}});
    specials["OptInOsOtmInpSbr"] = "ОПЦ";
    kit().inputQuery = [](const QString &, const QString &, QString &value) {
        value = "2";
        return true;
    };
    TGoodsInput input(entry, *lines, db());
    // TGoodsInput does not enter the recipe itself; it passes the rows to this hook. Connecting it
    // to the kit input runs the path from the chosen goods row to the finished lines.
    input.hooks.enterComposition = [this](const QList<TKitEntryRow> &rows) { kit().EnterComposition(rows, false); };
    entry.SelectPage(PageAssembly);
    // The goods list's row is the article whose composition it is.
    mrl::data::DataSet goods;
    goods.addField("COD_ARTIC", mrl::data::FieldType::String, 20);
    goods.addField("ID_SCLAD", mrl::data::FieldType::Integer);
    goods.open();
    goods.append();
    goods.fieldByName("COD_ARTIC").setValue(QStringLiteral("P"));
    goods.fieldByName("ID_SCLAD").setValue(w);
    goods.post();
    TGoodsListChoice choice;
    choice.kind = "OP";
    choice.goods = &goods;
    choice.otherArticle = "P";
    choice.otherSclad = w;
    GoodsInputValues().GoodsPickMode = 1;
    input.TakeGoodsListChoice(choice);
    EXPECT_EQ(state(), "C1 -4 -4 10 | C2 -2 -2 7 | P 2 2 27");
    ASSERT_TRUE(lines->FindGoodsLine({"C2", {}, {}, w}, false));
    EXPECT_EQ(table().fieldByName("OS_OTM").asString(), "ОПЦ") << "the interchangeable part is marked";
}

// The assembly page saved the way the entry saves it.
class KitAssemblyTest : public KitInputTest {
protected:
    void SetUp() override
    {
        KitInputTest::SetUp();
        if (IsSkipped())
            return;
        // Lots without a batch follow the goods rows.
        for (const char *a : {"P", "C1", "C2"})
            db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, OSTATOK_NEWPERIOD)"
                      " SELECT COD_ARTIC, ID_SCLAD, NULL, NULL, KON_KOLCH, KON_KOLCH FROM SCL_ARTC WHERE COD_ARTIC = :a",
                      {{"a", QString::fromLatin1(a)}});
        // No ledger lines exist yet, so the opening figure must equal the current balance.
        // Otherwise the recomputation in expectRecomputed would start from a different number than
        // the kept one.
        db().exec("UPDATE SCL_ARTC SET NACH_KOLCH = KON_KOLCH");
        entry.SelectPage(PageAssembly);
    }
    // Saving takes two steps: the lines are staged, then INSERT_NAKL2 builds the document from the
    // staging number. A non-zero argument names the document being corrected; zero leaves that
    // parameter out and makes a new one.
    mrl::db::ProcResult save(int corrected = 0)
    {
        mrl::data::DataSet &t = table();
        const QList<srv::TStagingLine> staged = StagingLinesOf(t, PageAssembly, entry.doc.state(PageAssembly), false);
        int staging = 0;
        for (const QStringList &texts : srv::PackStagingCalls(staged)) {
            // The first call passes 0 and receives a staging number. Later calls pass it back, so
            // the lines of a long document collect under one number.
            mrl::db::Params p{{"unicum_num", staging}};
            for (int i = 0; i < 4; ++i)
                p.insert(QStringLiteral("p%1").arg(i + 1), texts[i]);
            staging = mrl::db::callProcedure(db(), "INS_TMP_MOV3", p).output("unicum_num").toInt();
        }
        mrl::db::Params p{{"unicum_tmp", staging}, {"type_doc", srv::KindAssembly}, {"date_p_por", "17.12.2026"},
                          {"stnd_uchet", true}, {"brieforg", "ORG1"}, {"n_plat_por", QVariant()}};
        if (corrected)
            p.insert("corr_unicum", corrected);
        return mrl::db::callProcedure(db(), "INSERT_NAKL2", p);
    }
    QString balances()
    {
        // The goods' balances come before the slash and the sums of their lots after it. Both are
        // compared because a save has to move them together.
        return rowsOf("SELECT COD_ARTIC, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC WHERE COD_ARTIC IN ('P', 'C1', 'C2') ORDER BY 1") +
               " / " + rowsOf("SELECT ARTICUL, SUM(OSTATOK) FROM SCL_SROK GROUP BY ARTICUL ORDER BY 1");
    }
    // The balances kept are the balances recomputed from the ledger.
    void expectRecomputed()
    {
        // Read before the two procedures overwrite the balances. Equal texts mean that the save's
        // step-by-step changes agree with a full recount of goods and lots.
        const QString kept = balances();
        mrl::db::callProcedure(db(), "B_ALL_CALC_ARTIC", {{"sID_SCLAD", ""}});
        mrl::db::callProcedure(db(), "B_RECALC_PARTIA", {{"SID_SCLAD", QString::number(w)}});
        EXPECT_EQ(balances(), kept);
    }
};

TEST_P(KitAssemblyTest, SavingCorrectingAndDeletingMoveBothSides)
{
    kit().EnterKitLines(recipe(), 5, TKitMode::Choose, false);
    mrl::db::ProcResult r = save();
    ASSERT_EQ(r.returnValue, 0);
    const int id = r.output("unicum_num").toInt();
    // Five recipes from 40, 30 and 0: C1 loses 10, C2 loses 5 and P gains 5.
    EXPECT_EQ(balances(), "C1 30 30 | C2 25 25 | P 5 5 / C1 30 | C2 25 | P 5");
    expectRecomputed();

    // Corrected to two products, then taken apart by a negative count.
    entry.doc.resetLines(PageAssembly);
    kit().EnterKitLines(recipe(), 2, TKitMode::Choose, false);
    r = save(id);
    ASSERT_EQ(r.returnValue, 0);
    // The correction replaces the first save and does not add to it: the balances are 40 - 4, 30 -
    // 2 and 0 + 2, with no trace of the five recipes.
    EXPECT_EQ(balances(), "C1 36 36 | C2 28 28 | P 2 2 / C1 36 | C2 28 | P 2");
    expectRecomputed();
    entry.doc.resetLines(PageAssembly);
    kit().EnterKitLines(recipe(), -1, TKitMode::Choose, false);
    const mrl::db::ProcResult apart = save();
    ASSERT_EQ(apart.returnValue, 0);
    EXPECT_EQ(balances(), "C1 38 38 | C2 29 29 | P 1 1 / C1 38 | C2 29 | P 1");
    expectRecomputed();

    // r was reassigned by the correction, so it names the corrected document. Deleting it and the
    // one taken apart must bring back the starting balances.
    for (const int doc : {r.output("unicum_num").toInt(), apart.output("unicum_num").toInt()})
        ASSERT_EQ(mrl::db::callProcedure(db(), "I_DELETE_NAKL", {{"unicum_num", doc}}).returnValue, 0);
    EXPECT_EQ(balances(), "C1 40 40 | C2 30 30 | P 0 0 / C1 40 | C2 30 | P 0");
    expectRecomputed();
}

TEST_P(KitAssemblyTest, AFailureAfterTheComponentLinesLeavesEveryBalance)
{
    // The product's ledger line fails after the components' lines went in
    // (the kit's rows come by article, the product last here).
    if (isPostgres()) {
        // PostgreSQL needs a function for the trigger to call, while SQLite raises the error in
        // the trigger body. Both reject only the product's row, so the component rows get through
        // first.
        db().exec("CREATE FUNCTION kit_fail() RETURNS trigger AS $$ BEGIN IF NEW.NAME_PREDM = 'P' THEN"
                  " RAISE EXCEPTION 'injected'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        db().exec("CREATE TRIGGER kit_fail BEFORE INSERT ON SCL_MOVE FOR EACH ROW EXECUTE FUNCTION kit_fail()");
    } else {
        db().exec("CREATE TRIGGER kit_fail BEFORE INSERT ON SCL_MOVE WHEN NEW.NAME_PREDM = 'P'"
                  " BEGIN SELECT RAISE(ABORT, 'injected'); END");
    }
    QList<TKitEntryRow> rows = recipe();
    // Moves the product from first to last place: C1, C2, P. In the recipe's own order the save
    // could fail before any component was written, and there would be nothing to undo.
    rows.move(0, 2);
    kit().EnterKitLines(rows, 5, TKitMode::Choose, false);
    const QString before = balances();
    const int documents = db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt();
    EXPECT_THROW(save(), mrl::Error);
    EXPECT_EQ(balances(), before);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), documents);
    // This test saved nothing earlier, so the ledger must be empty: the component lines that went
    // in before the failure are gone too.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_MOVE").toInt(), 0);
}

MAREL_DB_ENGINES(KitInputTest);
// The derived fixture forms a test suite of its own, so it needs its own engine list; the line
// above covers only KitInputTest.
MAREL_DB_ENGINES(KitAssemblyTest);

} // namespace
