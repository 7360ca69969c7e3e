// Adding goods lines through the goods procedure, their place in the sort
// order, the duplicates and the removal commands.

#include "LineFixture.h"

#include "tvrx_cs/documents/model/LineColumns.h"

#include <gtest/gtest.h>

#include <iterator>

using namespace tvrx;

namespace {

// The goods are chosen so that entry order (B2, A1, C3), code order (A1, B2, C3) and name order
// (C3, B2, A1) all differ. C3 has no balance, which gives the removal and preset tests a line
// without stock.
class LineEntryTest : public tvrx::testing::LineDbTest {
protected:
    void SetUp() override
    {
        LineDbTest::SetUp();
        // A skip inside the base SetUp only returns from that function. Without this check the
        // code below would go on to use a database that was not set up.
        if (IsSkipped())
            return;
        addGoods("B2", "Вафли", 30, 10, 10);
        addGoods("A1", "Чай", 100, 5, 5);
        addGoods("C3", "Абрикосы", 50, 0, 0);
        // The last argument marks the goods as hidden. They exist in the database but have to be
        // refused when added.
        addGoods("H1", "Спрятанный", 10, 1, 1, QStringLiteral("Скрытый"));
        // With this setting a new line gets quantity 1, the 1 that ends the expected contents
        // below. It is kept per page, so tests on another page set it again.
        entry.settings.setPageValue("DefKolc1", PageOutgoing, true);
    }
};

TEST_P(LineEntryTest, BadArticlesAddNothingAndKeepTheLines)
{
    // The call returns false although the line goes in. The tests therefore compare the contents
    // and do not take the return value as a sign of success.
    ASSERT_FALSE(add("A1"));
    // A line is already present, so the comparison below would catch both an added line and a
    // failed attempt that spoils an existing one.
    const QString before = content();
    const struct {
        const char *code;
        const char *message;
    } cases[] = {{"NOPE", "Товар не найден"}, {"H1", "Товар \"скрыт\"!"}, {"", "Товар не найден"}};
    for (const auto &c : cases) {
        asked.clear();
        EXPECT_FALSE(add(c.code)) << c.code;
        EXPECT_EQ(asked, QStringList{QString::fromUtf8(c.message)}) << c.code;
        EXPECT_EQ(content(), before) << c.code;
    }
    asked.clear();
    TAddLineFlags quiet;
    // The flag silences the message only; the unknown article is still refused.
    quiet.noNotFoundMsg = true;
    EXPECT_FALSE(add("NOPE", quiet));
    EXPECT_TRUE(asked.isEmpty());
}

// Party5: goods come with their lot; the save never picks one for them.
TEST_P(LineEntryTest, WithParty5GoodsWithoutALotAreRefused)
{
    // The goods added here carry no lot, so the setting alone turns an otherwise good article into
    // a refusal, and no line is left behind.
    entry.settings.setWindowValue("Party5", true);
    asked.clear();
    EXPECT_FALSE(add("A1"));
    EXPECT_EQ(asked, QStringList{QString::fromUtf8(kBatchMissingText)});
    EXPECT_EQ(content(), "");
    // PartPriceSum asks for lots only in the lots interface (-5)
    entry.settings.setWindowValue("Party5", false);
    // This setting alone does not ask for a lot on the page under test, so the same article now
    // goes in.
    entry.settings.setWindowValue("PartPriceSum", true);
    add("A1");
    EXPECT_EQ(content(), "1 A1 1");
}

// ID_Imp_TypesFields: the field a type of goods requires is asked after the
// line is added, under the page and the kind of document.
TEST_P(LineEntryTest, AFieldTheGoodsTypeRequiresIsAsked)
{
    QString setting;
    // The hook reads setting by reference, so each case can change what it answers without
    // installing it again. Any other key gets an empty text.
    lines->hooks.specials = [&setting](const QString &key) {
        return key == QLatin1String("ID_Imp_TypesFields") ? setting : QString();
    };
    QStringList prompts;
    lines->hooks.askText = [&prompts](const QString &title, const QString &prompt, const QString &) {
        prompts << title + u' ' + prompt;
        return std::optional<QString>(QStringLiteral("Сертификат 12"));
    };
    // A setting is a comma-separated list of entries, each a prefix, the mark :/ and a field name.
    // In the first case the entry with 10 is passed over and the one with 00 applies, so only
    // PPRIM is asked for.
    const struct {
        const char *what;
        const char *setting;
        QStringList prompts;
        const char *pprim;
        QStringList messages;
    } cases[] = {
        {"the page's and kind's entry", "10 :/S50P, 00 :/PPRIM", {"Ввод значения Прим.партии:"}, "Сертификат 12", {}},
        {"another page's entry", "20 :/PPRIM", {}, "", {}},
        {"a field the lines lack", "00 :/NOSUCHFLD", {}, "",
         {QString::fromUtf8(kRequiredFieldMissingText).arg("NOSUCHFLD")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The page is emptied for each case. Otherwise A1 would already be there and no new line
        // would be added to ask about.
        entry.doc.resetLines(PageOutgoing);
        setting = QString::fromUtf8(c.setting);
        prompts.clear();
        asked.clear();
        add("A1");
        // The field is asked for after the line is in, so a field that does not exist leads to a
        // message and not to a removal.
        EXPECT_EQ(content(), "1 A1 1") << "the line stays";
        EXPECT_EQ(prompts, c.prompts);
        EXPECT_EQ(table().fieldByName("PPRIM").asString(), QString::fromUtf8(c.pprim));
        EXPECT_EQ(asked, c.messages);
    }
}

TEST_P(LineEntryTest, NewLinesTakeTheirPlaceInTheSortOrder)
{
    // Order 0 keeps the order of entry, 1 sorts by code and 2 by name. The numbers in the expected
    // text show that lines are renumbered when one is put in the middle.
    const struct {
        int order;
        const char *expected;
    } cases[] = {
        {0, "1 B2 1 | 2 A1 1 | 3 C3 1"},
        {1, "1 A1 1 | 2 B2 1 | 3 C3 1"},
        {2, "1 C3 1 | 2 B2 1 | 3 A1 1"},
    };
    for (const auto &c : cases) {
        entry.doc.resetLines(PageOutgoing);
        // The order must be set before the first line is added, because each line finds its place
        // at the moment it is added.
        entry.settings.setPageValue("Order", PageOutgoing, c.order);
        for (const char *code : {"B2", "A1", "C3"})
            add(code);
        EXPECT_EQ(content(), c.expected) << c.order;
    }
}

TEST_P(LineEntryTest, TheLineIsFilledFromTheGoodsRow)
{
    // A1 has no tax rate of its own, so the rate given to the document here has to turn up in the
    // line unchanged, sign included.
    entry.doc.values(PageOutgoing).Tax1Rate = -20;
    add("A1");
    mrl::data::DataSet &t = table();
    EXPECT_EQ(t.fieldByName("nametovar").asString(), "Чай");
    EXPECT_DOUBLE_EQ(t.fieldByName("Cena_PREDM").asFloat(), 100);
    EXPECT_DOUBLE_EQ(t.fieldByName("FactOstatok").asFloat(), 5);
    EXPECT_EQ(t.fieldByName("ID_SCLAD").asInteger(), w);
    EXPECT_EQ(t.fieldByName("NAME_SCLAD").asString(), "Основной");
    EXPECT_TRUE(t.fieldByName("primaryNal1").asBoolean()) << "a goods rate of 0 takes the document's";
    EXPECT_DOUBLE_EQ(t.fieldByName("NALOG1_PROC").asFloat(), -20);
    // The comparison is for equality, so any further flag set on a freshly added line would fail
    // the test too.
    EXPECT_EQ(t.fieldByName("TVR_ACT").asInteger(), TvrActTested | TvrActBalances);
    EXPECT_TRUE(t.fieldByName("TEST_FACT").asBoolean());
}

TEST_P(LineEntryTest, GoodsAlreadyInTheDocumentAddNoLine)
{
    int dialogs = 0;
    lines->hooks.editLineQuantity = [&](mrl::data::DataSet &) { ++dialogs; };
    add("A1");
    TAddLineFlags silent;
    silent.silent = true;
    // In silent mode goods that are already there are reported with true, and no dialog opens.
    EXPECT_TRUE(add("A1", silent));
    // The same call without the silent flag opens the quantity dialog for the existing line and
    // returns false. Hence the one dialog counted after two repeated calls.
    EXPECT_FALSE(add("A1"));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(content(), "1 A1 1");
    // With AutoAddKol off the search for an existing line no longer stops the addition, and the
    // same article gets a second line.
    entry.settings.setPageValue("AutoAddKol", PageOutgoing, false);
    add("A1");
    EXPECT_EQ(content(), "1 A1 1 | 2 A1 1");
}

// The line of goods already in the document is found by its code after the
// codes were typed over, lines deleted, an edit or a new line undone, the
// lines sorted and the document started again.
TEST_P(LineEntryTest, TheLineOfGoodsAlreadyThereFollowsEveryChange)
{
    mrl::data::DataSet &t = table();
    // The line is left in edit state on purpose: each case then posts, cancels or leaves it as it
    // is.
    auto typeCode = [&](int row, const char *code) {
        t.setCurrentRow(row);
        t.edit();
        WriteLineField(t, "NAME_PREDM", QString::fromLatin1(code));
    };
    const struct {
        const char *what;
        std::function<void()> change;
        // When two lines share a code the first is expected. Typing C3 over B2 makes C3 number 1
        // and B2 0. Deleting B2 and adding it again gives A1 1, C3 2, B2 3.
        int a1, b2, c3; // the number of the line found, 0 for none
    } cases[] = {
        {"as added", [] {}, 2, 1, 3},
        {"a code typed over and posted", [&] { typeCode(0, "C3"); t.post(); }, 2, 0, 1},
        {"a code typed over, not posted", [&] { typeCode(1, "B2"); }, 0, 1, 3},
        {"the typing undone", [&] { typeCode(1, "C3"); t.cancel(); }, 2, 1, 3},
        {"a new line undone", [&] {
             t.first();
             t.insert();
             WriteLineField(t, "NAME_PREDM", QStringLiteral("C3"));
             t.cancel();
         },
         2, 1, 3},
        {"a line deleted", [&] { t.setCurrentRow(1); lines->DeleteTovar(RemoveCurrent); }, 0, 1, 2},
        {"a line deleted and added again", [&] {
             t.setCurrentRow(0);
             lines->DeleteTovar(RemoveCurrent);
             add("B2");
         },
         1, 3, 2},
        {"sorted by code", [&] { SortLinesByChoice(t, 1, QString()); }, 1, 2, 3},
        {"started again", [&] { entry.doc.resetLines(PageOutgoing); add("C3"); }, 0, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same three lines, so an index left over from the case before
        // would show up as a wrong number.
        entry.doc.resetLines(PageOutgoing);
        for (const char *code : {"B2", "A1", "C3"})
            add(code);
        c.change();
        const std::pair<const char *, int> expected[] = {{"A1", c.a1}, {"B2", c.b2}, {"C3", c.c3}};
        for (const auto &[code, number] : expected) {
            // The search leaves the cursor on the line it finds, which is why the number can be
            // read from the table straight after. Line numbers start at 1, so 0 is free to mean
            // not found.
            const bool found = lines->FindGoodsLine({QString::fromLatin1(code), {}, {}, w}, false);
            EXPECT_EQ(found ? t.fieldByName("NUM_PREDM").asInteger() : 0, number) << code;
        }
    }
}

TEST_P(LineEntryTest, CutUpGoodsOnTheAssemblyPage)
{
    addGoods("R1", "Рулон", 100, 5, 5);
    addGoods("OP1", "Опилки", 7, 0, 0);
    // The type decides whether goods are cut, and it has to match one entry of CutupTypes, here
    // the second in the list. OP1 keeps another type.
    db().exec("UPDATE SCL_ARTC SET TIP_TOVR = 'РЕЗ' WHERE COD_ARTIC = 'R1'");
    specials["CutupTypes"] = "ЛИСТ, РЕЗ";
    using Pieces = QList<std::pair<int, double>>;
    const struct {
        const char *what;
        // A piece is a count and a length. A count of 0 marks the rest: two pieces of 3 out of 10
        // leave 4.
        Pieces pieces;
        const char *scrap;
        bool silent;
        // Each line reads article, quantity, length, price. The price of 100 is spread over the
        // length used: 100 * 2.5 / 10 = 25, but 100 * 3 / 6 = 50 when 4 are left over. The rest
        // costs 0 and its length becomes the quantity of the scrap line.
        const char *expected;
        int dialogs;
    } cases[] = {
        {"whole length cut", {{3, 2.5}, {1, 2.5}}, "", false, "R1 -1 10 100 | R1 3 2.5 25 | R1 1 2.5 25", 1},
        {"a rest to the scrap", {{2, 3}, {0, 4}}, "OP1", false, "R1 -1 10 100 | R1 2 3 50 | OP1 4 10 0", 1},
        {"a rest without scrap goods", {{2, 3}, {0, 4}}, "", false, "R1 -1 10 100 | R1 2 3 50", 1},
        {"cancelled", {}, "", false, "R1 1 10 100", 1},
        {"silent", {{1, 10}}, "", true, "R1 1 10 100", 0},
    };
    for (const auto &c : cases) {
        entry.doc.resetLines(PageAssembly);
        entry.SelectPage(PageAssembly);
        entry.header(PageAssembly).date = QStringLiteral("17.12.2026");
        entry.settings.setPageValue("DefKolc1", PageAssembly, true);
        // The setting is on before the cut so that the check at the end of the case can tell
        // whether cutting left it changed.
        entry.settings.setPageValue("Show_Kolc", PageAssembly, true);
        specials["ArtOpilki"] = QString::fromUtf8(c.scrap);
        // The length of the goods, as its lot gives it.
        lines->hooks.specialOperation = [](mrl::data::DataSet &t) { WriteLineField(t, "PP1", 10.0); };
        int dialogs = 0;
        lines->hooks.cutPieces = [&](const QString &article, const QString &name, double length) {
            ++dialogs;
            EXPECT_EQ(article, "R1");
            EXPECT_EQ(name, "Рулон");
            EXPECT_DOUBLE_EQ(length, 10);
            return c.pieces;
        };
        TAddLineFlags flags;
        flags.silent = c.silent;
        add("R1", flags);
        mrl::data::DataSet &t = table();
        // Article and quantity are joined, so R11 is R1 with quantity 1 and R1-1 is R1 with -1.
        // The check has to come before the loop below, which moves the cursor.
        EXPECT_EQ(t.fieldByName("NAME_PREDM").asString() + t.fieldByName("KOLC_PREDM").asString(),
                  c.pieces.isEmpty() || c.silent ? "R11" : "R1-1")
            << c.what << ": the cursor is back on the cut line";
        QStringList rows;
        for (int row = 0; row < t.rowCount(); ++row) {
            t.setCurrentRow(row);
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(t.fieldByName("NAME_PREDM").asString())
                        .arg(t.fieldByName("KOLC_PREDM").asFloat())
                        .arg(t.fieldByName("PP1").asFloat())
                        .arg(t.fieldByName("Cena_PREDM").asFloat());
        }
        EXPECT_EQ(rows.join(" | ").toStdString(), c.expected) << c.what;
        // The silent case has pieces ready, yet it must stay at 0: without a dialog the line goes
        // in uncut.
        EXPECT_EQ(dialogs, c.dialogs) << c.what;
        EXPECT_TRUE(entry.settings.pageBool("Show_Kolc", PageAssembly)) << c.what << ": the page's setting is back";
    }
    // Goods of another type are never cut.
    entry.doc.resetLines(PageAssembly);
    int dialogs = 0;
    lines->hooks.cutPieces = [&](const QString &, const QString &, double) {
        ++dialogs;
        return Pieces{{1, 10}};
    };
    add("OP1");
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(content(), "1 OP1 1");
}

TEST_P(LineEntryTest, ThePresetQuantityIsUsedOnce)
{
    TAddLineFlags preset;
    preset.usePresetQty = true;
    // This value is a marker, not a quantity: A1 gets its actual balance, 5.
    GoodsInputValues().PresetLineQty = kPresetFactBalance;
    add("A1", preset);
    GoodsInputValues().PresetLineQty = 3;
    add("B2", preset);
    // The preset of 3 was used up by B2, so C3 falls back to the quantity of 1 from DefKolc1. The
    // preset lives outside the table, and if it were not cleared it would reach the next line.
    add("C3", preset);
    EXPECT_EQ(content(), "1 A1 5 | 2 B2 3 | 3 C3 1");
    EXPECT_EQ(GoodsInputValues().PresetLineQty, 0);
}

// Reminders come with goods typed in by hand on the issue and bill pages
// only, for the page's counterparty and the line's warehouse.
TEST_P(LineEntryTest, RemindersOfGoodsTypedIn)
{
    QStringList shown;
    lines->hooks.showReminders = [&](const QString &org, const QString &article, int warehouse) {
        // The last number is 1 when the reminder is asked for with the warehouse of the fixture.
        shown << QStringLiteral("%1 %2 %3").arg(org, article).arg(warehouse == w);
    };
    TAddLineFlags typed;
    // In this table usePresetQty is what tells typed goods from others: the row with empty flags
    // shows nothing on the same page.
    typed.usePresetQty = true;
    TAddLineFlags silent = typed;
    silent.silent = true;
    const struct {
        int page;
        TAddLineFlags flags;
        const char *shown;
    } cases[] = {{PageOutgoing, typed, "ОРГ A1 1"}, {PageBill, typed, "ОРГ2 A1 1"},  {PageOutgoing, silent, ""},
                 {PageOutgoing, {}, ""},           {PageIncoming, typed, ""},        {PageAssembly, typed, ""}};
    for (const auto &c : cases) {
        shown.clear();
        entry.SelectPage(c.page);
        entry.doc.resetLines(c.page);
        // The issue page has a trailing space in its code and the reminder is expected without it.
        // The bill page has another counterparty, so a value read from the wrong page would show.
        entry.doc.values(c.page).OrgCode = c.page == PageBill ? QStringLiteral("ОРГ2") : QStringLiteral("ОРГ ");
        add("A1", c.flags);
        EXPECT_EQ(shown.join(u'|'), c.shown) << c.page;
    }
}

TEST_P(LineEntryTest, TheContractIsRequiredWithoutTheRight)
{
    // Without this right a document that has no contract takes no lines. Filling in the contract
    // text is enough to let the same article in.
    denied << "InpWithoutContrR";
    EXPECT_FALSE(add("A1"));
    EXPECT_EQ(asked, QStringList{"Не задан контракт!"});
    entry.doc.setComboText(PageOutgoing, TGoodsDocument::ComboText::Contract, "К-1");
    add("A1");
    EXPECT_EQ(content(), "1 A1 1");
}

TEST_P(LineEntryTest, RemovalCommands)
{
    // The lines are prepared so that each mode finds a different victim: B2 has no price, A1 no
    // quantity, and C3 has no free balance and is the current line. The remaining lines are
    // renumbered from 1.
    const struct {
        int mode;
        const char *expected;
    } cases[] = {
        {RemoveCurrent, "1 B2 1 | 2 A1 0"},
        {RemoveWithoutQty, "1 B2 1 | 2 C3 1"},
        {RemoveWithoutPrice, "1 A1 0 | 2 C3 1"},
        {RemoveWithoutFree, "1 B2 1 | 2 A1 0"},
        {RemoveAll, ""},
        {RemoveUnchosenWarehouses, "1 B2 1 | 2 A1 0 | 3 C3 1"},
    };
    for (const auto &c : cases) {
        entry.doc.resetLines(PageOutgoing);
        for (const char *code : {"B2", "A1", "C3"})
            add(code);
        mrl::data::DataSet &t = table();
        t.setCurrentRow(1);
        t.edit();
        t.fieldByName("KOLC_PREDM").setValue(0.0);
        // The quantity edit is not posted first; moving to another row has to keep it, as the
        // expected A1 0 shows.
        t.setCurrentRow(0);
        t.edit();
        t.fieldByName("Cena_PREDM").setValue(0.0);
        t.post();
        t.setCurrentRow(2);
        // The fixture's warehouse is among the chosen ones, so this mode removes nothing and the
        // last case leaves three lines.
        lines->hooks.chosenWarehouses = [this] { return QStringList{QString::number(w), "999"}; };
        int released = 0;
        lines->hooks.releaseLine = [&](int, mrl::data::DataSet &) { ++released; };
        lines->DeleteTovar(c.mode);
        EXPECT_EQ(content(), c.expected) << c.mode;
        // emptying the page gives up the reservations of all its lines
        EXPECT_EQ(released, c.mode == RemoveAll ? 3 : c.mode == RemoveUnchosenWarehouses ? 0 : 1) << c.mode;
    }
    // After another choice of warehouses at login, the lines of this one go.
    lines->hooks.chosenWarehouses = [] { return QStringList{"999"}; };
    // This uses the three lines left by the last case of the table, so that case has to stay last.
    lines->DeleteTovar(RemoveUnchosenWarehouses);
    EXPECT_EQ(content(), "");
}

// With PriceSum a removal command asks its caption first; the bonus removal asks nothing.
TEST_P(LineEntryTest, WithPriceSumARemovalCommandAsksItsCaption)
{
    entry.settings.setWindowValue("PriceSum", true);
    // This list hides the fixture's member of the same name, because the handler installed below
    // collects the questions in place of the fixture's.
    QStringList asked;
    int answer = AnswerNo;
    // The handler is shared by the whole process and captures locals by reference. The previous
    // one is kept and put back at the end, before those locals are gone.
    const TPromptHandler kept = SetEntryPromptHandler([&](const TPrompt &p) {
        asked << p.text;
        return answer;
    });
    const struct {
        int mode;
        int answer;
        const char *question;
        const char *expected;
    } cases[] = {
        {RemoveAll, AnswerNo, "Удалить все товары?", "1 B2 1 | 2 A1 1"},
        {RemoveAll, AnswerOk, "Удалить все товары?", ""},
        {RemoveWithoutFree, AnswerNo, "Удалить товары без свободного остатка?", "1 B2 1 | 2 A1 1"},
        {RemoveBonus, AnswerNo, "", "1 B2 1 | 2 A1 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        entry.doc.resetLines(PageOutgoing);
        for (const char *code : {"B2", "A1"})
            add(code);
        asked.clear();
        answer = c.answer;
        lines->DeleteTovar(c.mode);
        // An empty question in the table means that no prompt may appear at all, not a prompt with
        // empty text.
        EXPECT_EQ(asked, *c.question ? QStringList{QString::fromUtf8(c.question)} : QStringList{});
        EXPECT_EQ(content(), c.expected);
    }
    SetEntryPromptHandler(kept);
}

TEST_P(LineEntryTest, MergingDuplicates)
{
    // With AutoAddKol on the second and third A1 would not become lines, and there would be
    // nothing to merge.
    entry.settings.setPageValue("AutoAddKol", PageOutgoing, false);
    for (const char *code : {"A1", "B2", "A1", "A1"})
        add(code);
    mrl::data::DataSet &t = table();
    // The quantities are all different, so the sum shows which lines went in: A1 becomes 2 + 5 + 1
    // = 8 and B2 keeps 4.
    const double qty[] = {2, 4, 5, 1};
    for (int row = 0; row < 4; ++row) {
        t.setCurrentRow(row);
        t.edit();
        t.fieldByName("KOLC_PREDM").setValue(qty[row]);
        t.post();
    }
    answers << AnswerNo;
    // Declining returns false and leaves the lines as they were, so the second attempt works on
    // the same data.
    EXPECT_FALSE(lines->MergeDuplicateLines(1, 3));
    EXPECT_EQ(content(), "1 A1 2 | 2 B2 4 | 3 A1 5 | 4 A1 1");
    // One answer covers both duplicates, so a single queued reply is enough for the two merges.
    answers << AnswerAll;
    EXPECT_TRUE(lines->MergeDuplicateLines(1, 3));
    EXPECT_EQ(content(), "1 A1 8 | 2 B2 4");
}

TEST_P(LineEntryTest, APriceBelowProfitabilityIsWarnedAndTheLineStays)
{
    // The limit is the cost of 95 plus 10 percent, 104.5. The price of 100 with a mark-up of 4 is
    // 104 and is warned about; with 5 it is 105 and passes. With CRent off nothing is compared.
    db().exec("UPDATE SCL_ARTC SET UCHET_CENA = 95, BALL4 = 10 WHERE COD_ARTIC = 'A1'");
    const struct {
        bool crent;
        double markup;
        bool warned;
    } cases[] = {{true, 0, true}, {true, 4, true}, {true, 5, false}, {false, 0, false}};
    for (const auto &c : cases) {
        entry.doc.resetLines(PageOutgoing);
        entry.settings.setWindowValue("CRent", c.crent);
        entry.doc.state(PageOutgoing).LineMarkup = c.markup;
        asked.clear();
        add("A1");
        EXPECT_EQ(asked.contains("Цена ниже рентабельной!"), c.warned) << c.crent << " " << c.markup;
        // The message is a warning only: the line goes in whether or not it was shown.
        EXPECT_EQ(content(), "1 A1 1");
    }
}

TEST_P(LineEntryTest, AReplacementArticleIsOffered)
{
    // The two articles name each other as replacement. Accepting B2 must not lead to an offer of
    // A1 in turn, or the exchange would never end.
    db().exec("INSERT INTO ALL_ARTC (COD_ARTIC, S100) VALUES ('A1', 'B2'), ('B2', 'A1')");
    // In mode 1 a refusal keeps the article that was typed, while in mode 2 anything but a yes
    // adds nothing. An empty mode asks no question even though a replacement exists.
    const struct {
        const char *mode;
        int answer;
        const char *expected;
        bool asked;
    } cases[] = {
        {"1", AnswerYes, "1 B2 1", true},
        {"1", AnswerNo, "1 A1 1", true},
        {"2", AnswerNo, "", true},
        {"2", AnswerCancel, "", true},
        {"", AnswerYes, "1 A1 1", false},
    };
    for (const auto &c : cases) {
        entry.doc.resetLines(PageOutgoing);
        specials["ID_ZamS100"] = c.mode;
        asked.clear();
        answers = {c.answer};
        add("A1");
        EXPECT_EQ(content(), c.expected) << c.mode << " " << c.answer;
        EXPECT_EQ(asked.contains("На артикул A1 есть замена B2. Заменить?"), c.asked) << c.mode;
    }
}

// Tests written with TEST_P run only once their suite is instantiated, which this line does for
// LineEntryTest. A new parameterised suite needs its own.
MAREL_DB_ENGINES(LineEntryTest);

} // namespace

// The goods procedure's columns come in lists that may differ between calls
// (another procedure, another version of it): a column asked for by the same
// literal must be found in whichever list the row came with.
TEST(GoodsRowColumns, FoundInEachListOfColumns)
{
    using mrl::db::ResultTable;
    const ResultTable lists[] = {
        {{"COD_ARTIC", "CENA_ARTIC", "NAME_ARTIC"}, {{"A1", 10.0, "Чай"}}},
        {{"NAME_ARTIC", "COD_ARTIC", "CENA_ARTIC"}, {{"Вафли", "B2", 20.0}}},
        {{"cena_artic", "NAME_ARTIC", "COD_ARTIC"}, {{30.0, "Абрикосы", "C3"}}},   // a name in another case
        {{"COD_ARTIC", "CENA_ARTIC", "CENA_ARTIC"}, {{"D4", 1.0, 40.0}}},          // of two of one name, the last
        {{"COD_ARTIC", "NAME_ARTIC"}, {{"E5", "Без цены"}}},                        // no price at all
    };
    const struct {
        QString article, name;
        QVariant price;
    } expected[] = {{"A1", "Чай", 10.0}, {"B2", "Вафли", 20.0}, {"C3", "Абрикосы", 30.0}, {"D4", QString(), 40.0},
                    {"E5", "Без цены", QVariant()}};
    // Twice round, so that every list is asked after each other one.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < std::size(lists); ++i) {
            SCOPED_TRACE(int(i));
            // The row is built afresh from each list while the column names asked for stay the
            // same. A position remembered from one list would give a wrong value in the next.
            const TGoodsRow row = TGoodsRow::FromResult(lists[i], 0);
            EXPECT_EQ(row.text(QStringLiteral("COD_ARTIC")), expected[i].article);
            EXPECT_EQ(row.text(QStringLiteral("NAME_ARTIC")), expected[i].name);
            // A missing column has to give an invalid QVariant and not 0, so that goods without a
            // price can be told from goods priced at nothing.
            EXPECT_EQ(row.value(QStringLiteral("CENA_ARTIC")), expected[i].price);
            EXPECT_EQ(row.has(QStringLiteral("CENA_ARTIC")), expected[i].price.isValid());
            // The same names made at run time, and in other case.
            EXPECT_EQ(row.text(QString::fromLatin1("COD_") + QLatin1String("ARTIC")), expected[i].article);
            EXPECT_EQ(row.value(QStringLiteral("Cena_Artic")), expected[i].price);
        }
    }
    // A value set on the row goes before the procedure's.
    TGoodsRow row = TGoodsRow::FromResult(lists[0], 0);
    // The value is set under a lower-case name and read under an upper-case one. It must cover the
    // 10 of the procedure, not stand beside it as a second column.
    row.set(QStringLiteral("cena_artic"), 15.0);
    EXPECT_EQ(row.number(QStringLiteral("CENA_ARTIC")), 15.0);
}
