// The goods input commands: what each choice kind of the goods list adds,
// all goods of the selection with their balances or new quantities,
// generated goods with their own bar codes, the code dialog with bar and
// cash-register codes, the replacement of a line's goods, the new-goods
// menu, and the follow-up call after a transfer.

#include "LineFixture.h"

#include "tvrx_cs/documents/model/Ean13Codes.h"
#include "tvrx_cs/documents/model/GoodsInput.h"


#include "platform/data/DataSet.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/testing/ProcedureOverlay.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Runs the goods input against a real database with scripted user answers. Typed texts and code
// dialogs wait in queues that a test fills beforehand, and an empty queue acts as a cancel. What
// was asked is logged, so a test can check both the resulting lines and the questions on the way.
class GoodsInputTest : public tvrx::testing::LineDbTest {
protected:
    void SetUp() override
    {
        LineDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, N_2) VALUES ('Второй', 1106)");
        w2 = db().scalar("SELECT ID_SCLAD FROM SCLAD_R WHERE NAME_SCLAD = 'Второй'").toInt();
        // The closing pairs 5/4, 10/8 and 20/20 are the fact and the free balance; the goods set
        // built below repeats them as KON_KOLCH and REZ_KOLCH.
        addGoods("A1", "Чай", 120, 5, 4);
        addGoods("B2", "Кофе", 240, 10, 8);
        addGoods("C3", "Сахар", 60, 20, 20);
        // B2 also exists in the second warehouse, with other figures, so that a test can tell
        // which warehouse a line was taken from.
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, CENA_ARTIC, NAL1_ART,"
                  " NAL2_ART) VALUES ('B2', :w, 'Кофе', 3, 3, 250, 0, 0)",
                  {{"w", w2}});
        // Two lots for the batch tests: L1 of A1 has an expiry date, K7 of B2 lies in the second
        // warehouse and has none.
        db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK) VALUES ('A1', :w, 'L1', :s, 5)",
                  {{"w", w}, {"s", QDate(2027, 5, 1).startOfDay()}});
        db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK) VALUES ('B2', :w, 'K7', NULL, 3)",
                  {{"w", w2}});
        // The setting belongs to one page; a test that works on another page has to set it there
        // again if it relies on it.
        entry.settings.setPageValue("DefKolc1", PageOutgoing, true);
        input = std::make_unique<TGoodsInput>(entry, *lines, db());
        input->hooks.inputQuery = [this](const QString &caption, const QString &prompt, QString &value) {
            // Logged before the answer is looked up, so a cancelled question counts in queries
            // too. On a cancel, value is left untouched.
            queries << caption + ": " + prompt;
            if (typed.isEmpty())
                return false;
            value = typed.takeFirst();
            return true;
        };
        input->hooks.openGoodsList = [this] { ++listOpened; };
        input->hooks.codeDialog = [this](TCodeDialogRequest &r) {
            // Records the page the dialog is opened on, before the scripted answer can change
            // r.page.
            shownPages << r.page;
            // The cancel on an empty queue is also what ends InputGoodsByCode, which shows the
            // dialog again after each round.
            if (dialogs.isEmpty())
                return int(AnswerCancel);
            const auto d = dialogs.takeFirst();
            return d(r);
        };
        goods.addField("COD_ARTIC", mrl::data::FieldType::String, 20);
        goods.addField("ID_SCLAD", mrl::data::FieldType::Integer);
        goods.addField("KON_KOLCH", mrl::data::FieldType::Float);
        goods.addField("REZ_KOLCH", mrl::data::FieldType::Float);
        goods.addField("NEW_KOL", mrl::data::FieldType::Float);
        goods.open();
        // A1 gets no new quantity and its NEW_KOL stays null, which is how the "ALLN" choice knows
        // to leave it out.
        for (const auto &[code, fact, free, newQty] :
             std::initializer_list<std::tuple<const char *, double, double, QVariant>>{
                 {"A1", 5, 4, QVariant()}, {"B2", 10, 8, 3.0}, {"C3", 20, 20, 0.5}}) {
            goods.append();
            goods.fieldByName("COD_ARTIC").setValue(QString::fromLatin1(code));
            goods.fieldByName("ID_SCLAD").setValue(w);
            goods.fieldByName("KON_KOLCH").setValue(fact);
            goods.fieldByName("REZ_KOLCH").setValue(free);
            if (!newQty.isNull())
                goods.fieldByName("NEW_KOL").setValue(newQty);
            goods.post();
        }
        // Choices that name no article of their own take the current row, so A1 is what they add.
        goods.setCurrentRow(0);
    }

    // "article/warehouse batch expiry quantity S50P" of each line.
    QString linesText()
    {
        mrl::data::DataSet &t = table();
        QStringList out;
        // Walks the rows by moving the table's own cursor and leaves it on the last one. A test
        // that then works on a particular line must position the table again.
        for (int row = 0; row < t.rowCount(); ++row) {
            t.setCurrentRow(row);
            const QDate srok = t.fieldByName("SROK_GODN").asDate();
            QString s = QStringLiteral("%1/%2 %3 %4 %5")
                            .arg(t.fieldByName("NAME_PREDM").asString())
                            .arg(t.fieldByName("ID_SCLAD").asInteger() == w ? 1 : 2)
                            .arg(BlankBatchAsEmpty(t.fieldByName("PARTIA").asString()).isEmpty()
                                     ? QStringLiteral("-")
                                     : t.fieldByName("PARTIA").asString())
                            .arg(srok.isValid() ? srok.toString("dd.MM.yyyy") : QStringLiteral("-"))
                            .arg(t.fieldByName("KOLC_PREDM").asFloat());
            if (!t.fieldByName("S50P").asString().isEmpty())
                s += u' ' + t.fieldByName("S50P").asString();
            out << s;
        }
        return out.join(QStringLiteral(" | "));
    }
    // Goods handed back by the goods list in pick mode 1.
    void take(TGoodsListChoice choice)
    {
        // The choice is a copy, so the caller's object keeps its own goods pointer and can be
        // reused with other values.
        choice.goods = &goods;
        // GoodsInputValues() is shared between calls. The mode is set on each take because a
        // choice arriving in another mode may add nothing, as the test with mode 3 shows.
        GoodsInputValues().GoodsPickMode = 1;
        input->TakeGoodsListChoice(choice);
    }

    std::unique_ptr<TGoodsInput> input;
    mrl::data::DataSet goods;
    QStringList typed, queries;
    // Each entry plays one showing of the dialog: it fills in the request and returns the button
    // pressed.
    QList<std::function<int(TCodeDialogRequest &)>> dialogs;
    QList<int> shownPages;
    int listOpened = 0;
    int w2 = 0;
};

TEST_P(GoodsInputTest, EachChoiceKindAddsItsGoods)
{
    // P and PO bring a batch; O, PO and GO take the other article from its own warehouse; G brings
    // an attribute that lands in S50P. The remaining single choices fall back to the current row
    // A1, and the ALL kinds walk the whole goods set.
    const struct {
        QString kind;
        QString batch, expiry, other;
        QString attribute;
        double preset;
        QList<int> answers;
        QString expected;
    } cases[] = {
        {"", {}, {}, {}, {}, 0, {}, "A1/1 - - 1"},
        {"", {}, {}, {}, {}, 7, {}, "A1/1 - - 7"}, // the balance double-clicked
        {"GC", {}, {}, {}, {}, 0, {}, "A1/1 - - 1"},
        {"P", "L1", "01.05.2027", {}, {}, 0, {}, "A1/1 L1 01.05.2027 1"},
        {"PO", "K7", {}, "B2", {}, 0, {}, "B2/2 K7 - 1"},
        {"O", {}, {}, "B2", {}, 0, {}, "B2/2 - - 1"},
        {"GO", {}, {}, "B2", {}, 0, {}, "B2/2 - - 1"},
        {"G", {}, {}, {}, "красный", 0, {}, "A1/1 - - 1 красный"},
        // Every row of the selection, each with its fact balance after the question.
        {"ALL", {}, {}, {}, {}, 0, {AnswerOk}, "A1/1 - - 5 | B2/1 - - 10 | C3/1 - - 20"},
        {"ALL", {}, {}, {}, {}, 0, {AnswerNo}, ""},
        // Only the rows with a new quantity, taking it, without a question.
        {"ALLN", {}, {}, {}, {}, 0, {}, "B2/1 - - 3 | C3/1 - - 0.5"},
    };
    for (const auto &c : cases) {
        // Lines of the previous case would otherwise show up in the expected text of this one.
        entry.doc.resetLines(PageOutgoing);
        asked.clear();
        answers = c.answers;
        TGoodsListChoice choice;
        choice.kind = c.kind;
        choice.batch = c.batch;
        choice.expiry = c.expiry;
        choice.otherArticle = c.other;
        choice.otherSclad = c.other.isEmpty() ? 0 : w2;
        choice.s50 = c.attribute;
        choice.presetQty = c.preset;
        take(choice);
        EXPECT_EQ(linesText(), c.expected) << qPrintable(c.kind);
        // The preset is shared state: if the 7 of the second case stayed behind, the following
        // case would add 7 instead of 1.
        EXPECT_EQ(GoodsInputValues().PresetLineQty, 0) << qPrintable(c.kind);
        // Of these kinds only "ALL" puts a question; "ALLN" must add its rows without one.
        EXPECT_EQ(asked.isEmpty(), c.kind != "ALL") << qPrintable(c.kind + asked.join('/'));
    }
}

TEST_P(GoodsInputTest, ChoiceOutsidePickModeAddsNothing)
{
    // Set directly and not through take(), which would switch the mode to 1.
    GoodsInputValues().GoodsPickMode = 3;
    TGoodsListChoice choice;
    choice.goods = &goods;
    input->TakeGoodsListChoice(choice);
    EXPECT_EQ(linesText(), "");
}

TEST_P(GoodsInputTest, BillPageTakesTheFreeBalance)
{
    entry.SelectPage(PageBill);
    entry.header(PageBill).date = QStringLiteral("17.12.2026");
    answers = {AnswerOk};
    TGoodsListChoice choice;
    choice.kind = "ALL";
    take(choice);
    // The same choice gives 5, 10 and 20 on the outgoing page. Here A1 and B2 come with 4 and 8,
    // while C3 has equal balances and cannot show the difference.
    EXPECT_EQ(linesText(), "A1/1 - - 4 | B2/1 - - 8 | C3/1 - - 20");
}

TEST_P(GoodsInputTest, CompositionAddsTheArticleAndItsParts)
{
    // C3 carries composition number 2, so the answer 1 leaves it out, while B2 comes in for both
    // answers. D4 is marked as an option and appears in none of the results.
    for (const auto &[part, qty, spec, option] : std::initializer_list<std::tuple<const char *, double, const char *, bool>>{
             {"B2", 2, "", false}, {"C3", 3, "2", false}, {"D4", 1, "", true}}) // D4 may stand in for B2
        db().exec("INSERT INTO SCL_ARTC_PARTS (COD_ARTIC_MAIN, ID_SCLAD_MAIN, COD_ARTIC, ID_SCLAD, KOLCH, NUM_SPEC,"
                  " IS_OPTION) VALUES ('A1', :w, :p, :w, :q, :s, :o)",
                  {{"w", w}, {"p", part}, {"q", qty}, {"s", spec}, {"o", option}});
    const struct {
        QString byNumber;
        QStringList typed;
        QString expected;
    } cases[] = {
        {"", {}, "A1/1 - - 1 | B2/1 - - 2 | C3/1 - - 3"},
        {"1", {"1"}, "A1/1 - - 1 | B2/1 - - 2"},   // composition 1: C3 belongs to 2
        {"1", {"2"}, "A1/1 - - 1 | B2/1 - - 2 | C3/1 - - 3"},
        {"1", {}, "A1/1 - - 1 | B2/1 - - 2 | C3/1 - - 3"}, // cancelled: all parts
    };
    for (const auto &c : cases) {
        entry.doc.resetLines(PageOutgoing);
        specials["SelContentsByNum"] = c.byNumber;
        typed = c.typed;
        // Cleared per case, because the check below demands that the number is asked exactly when
        // SelContentsByNum is set.
        queries.clear();
        TGoodsListChoice choice;
        choice.kind = "OP";
        choice.otherArticle = "A1";
        choice.otherSclad = w;
        take(choice);
        // The part quantities are those of one A1: the line of 1 brings 2 of B2 and 3 of C3.
        EXPECT_EQ(linesText(), c.expected) << qPrintable(c.byNumber + c.typed.join(','));
        EXPECT_EQ(queries.isEmpty(), c.byNumber.isEmpty());
    }
}

TEST_P(GoodsInputTest, GenerationMakesGoodsWithTheirOwnBarCodes)
{
    db().exec("INSERT INTO TIP_TOVR (SIGNIFIC) VALUES ('46 Обувь')");
    db().exec("UPDATE SCL_ARTC SET TIP_TOVR = '46 Обувь' WHERE COD_ARTIC = 'A1'");
    // An occupied number for the generator to continue from: the new codes are 460000000001 and
    // 460000000002 plus a check digit. By the EAN-13 weights the twelve digits here sum to 4 + 3*6
    // = 22, which makes the check digit 8.
    db().exec("INSERT INTO SCL_CODE (ARTIC, BAR_KIND, BARCODE) VALUES ('C3', 0, :b)",
              {{"b", QString("460000000000") + Ean13CheckChar("460000000000")}});
    entry.SelectPage(PageIncoming);
    entry.header(PageIncoming).date = QStringLiteral("17.12.2026");
    entry.header(PageIncoming).sender = QStringLiteral("Фабрика");
    // Matches the goods type just given to A1; its leading digits 46 also begin the generated bar
    // codes.
    entry.settings.setWindowValue("GenPrhTov", "46 Обувь");
    answers = {AnswerYes};
    // Count first, then start number: 2 goods from 5 on are A1-5 and A1-6, each with a line of its
    // own and quantity 1.
    typed = {"2", "5"};
    take({});
    EXPECT_EQ(queries, QStringList({"Генерация: Укажите количество", "Генерация: Укажите стартовый номер"}));
    EXPECT_EQ(asked, QStringList{"Создать новые товары?"});
    EXPECT_EQ(linesText(), "A1-5/1 - - 1 | A1-6/1 - - 1");
    EXPECT_EQ(rowsOf("SELECT ARTIC, BARCODE FROM SCL_CODE WHERE ARTIC LIKE 'A1-%' ORDER BY ARTIC"),
              QString("A1-5 460000000001%1 | A1-6 460000000002%2")
                  .arg(Ean13CheckChar("460000000001"))
                  .arg(Ean13CheckChar("460000000002")));
    // The new goods take over the sender of the header, so the sender has to be filled in before
    // the generation.
    EXPECT_EQ(rowsOf("SELECT DOP2_ARTIC FROM SCL_ARTC WHERE COD_ARTIC = 'A1-5'"), "Фабрика");
    // Totals must be on again once the lines are in.
    EXPECT_TRUE(entry.doc.TotalsEnabled);
}

TEST_P(GoodsInputTest, RefusedGenerationAddsTheListRow)
{
    entry.SelectPage(PageIncoming);
    entry.header(PageIncoming).date = QStringLiteral("17.12.2026");
    entry.settings.setPageValue("DefKolc1", PageIncoming, true);
    entry.settings.setWindowValue("GenPrhTov", "1");
    // Each case breaks off one step later: the count, the confirmation, then the start number.
    // With "3" and AnswerYes the typed queue is empty when the start number is asked, which
    // cancels it.
    const struct {
        QStringList typed;
        QList<int> answers;
        QString what;
    } cases[] = {
        {{}, {}, "count cancelled"},
        {{"1"}, {}, "count 1: no generation"},
        {{"0"}, {}, "count 0"},
        {{"3"}, {AnswerNo}, "not confirmed"},
        {{"3"}, {AnswerYes}, "start number cancelled"},
    };
    for (const auto &c : cases) {
        entry.doc.resetLines(PageIncoming);
        typed = c.typed;
        answers = c.answers;
        take({});
        // A generation that does not come about is no error: the row picked in the list is added
        // as an ordinary line.
        EXPECT_EQ(linesText(), "A1/1 - - 1") << qPrintable(c.what);
    }
    // Checked once after all cases, so it also shows that confirming and then cancelling the start
    // number leaves no half-made goods.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_ARTC WHERE COD_ARTIC LIKE 'A1-%'").toInt(), 0);
}

TEST_P(GoodsInputTest, GeneratedGoodsWithoutANumericTypeStopWithTheLinesSoFar)
{
    // C3 is typed "Сахар": its goods type begins with no digits.
    db().exec("UPDATE SCL_ARTC SET TIP_TOVR = '46' WHERE COD_ARTIC = 'A1'");
    db().exec("UPDATE SCL_ARTC SET TIP_TOVR = 'Сахар' WHERE COD_ARTIC = 'C3'");
    entry.SelectPage(PageIncoming);
    entry.header(PageIncoming).date = QStringLiteral("17.12.2026");
    entry.settings.setPageValue("Show_Kolc", PageIncoming, true);
    // The unusable C3 stands in the middle on purpose: A1 shows what is kept from before the stop,
    // B2 shows that nothing after it is reached.
    QList<TFilteredGoods> rows;
    for (const char *code : {"A1", "C3", "B2"})
        rows << TFilteredGoods{code, w, 0, 0, QVariant()};
    input->AddFilteredGoodsToDoc(rows, true, false);
    // The first two characters of the goods type are read as the number, hence "Са" from "Сахар"
    // in the message.
    EXPECT_EQ(asked, QStringList{"«Са» не является целым числом"});
    // The line of C3 is already in when its code fails, so it stays with quantity 0, while
    // SCL_CODE holds a code for A1 only.
    EXPECT_EQ(linesText(), "A1/1 - - 1 | C3/1 - - 0");
    EXPECT_EQ(rowsOf("SELECT ARTIC FROM SCL_CODE"), "A1");
    // The quantity box setting and the totals must have their old values after a run that stopped
    // halfway as well.
    EXPECT_TRUE(entry.settings.pageBool("Show_Kolc", PageIncoming));
    EXPECT_TRUE(entry.doc.TotalsEnabled);
}

TEST_P(GoodsInputTest, CodeDialogFindsGoodsByItsCodes)
{
    db().exec("INSERT INTO SCL_CODE (ARTIC, PARTIA, SROK, BAR_KIND, BARCODE, CODE, KOLC)"
              " VALUES ('A1', 'L1', :d, 0, '4600000000011', 1001, 6)",
              {{"d", QDate(2027, 5, 1)}});
    const auto dialog = [this](int page, QString code, bool noBarParty = false) {
        // Captures by value, because the returned function runs later, when the parameters of this
        // call are gone.
        return [=, this](TCodeDialogRequest &r) {
            // The page decides which field the code belongs in: 1 is the bar code, 2 the
            // cash-register code, otherwise the article. The conditional below yields the field
            // itself, so the assignment writes straight into the request.
            r.page = page;
            (page == 1 ? r.barcode : page == 2 ? r.cashCode : r.article) = code;
            r.noBarParty = noBarParty;
            r.idSclad = w;
            return int(AnswerOk);
        };
    };
    const struct {
        std::function<int(TCodeDialogRequest &)> dialog;
        QString expected;
        QStringList messages;
    } cases[] = {
        {dialog(1, " 4600000000011 "), "A1/1 L1 01.05.2027 6", {}}, // the code's batch and quantity
        {dialog(1, "4600000000011", true), "A1/1 - - 6", {}},        // batch ignored
        {dialog(2, "1001"), "A1/1 L1 01.05.2027 6", {}},
        {dialog(0, "B2"), "B2/1 - - 1", {}},
        {dialog(1, "4699999999999"), "", {kCodeNotFoundText}},
        {dialog(2, "12x"), "", {kCodeNotFoundText}},
    };
    for (const auto &c : cases) {
        entry.doc.resetLines(PageOutgoing);
        asked.clear();
        // One scripted round; the next showing finds the queue empty and is cancelled, which ends
        // the input.
        dialogs = {c.dialog};
        input->InputGoodsByCode(false);
        EXPECT_EQ(linesText(), c.expected);
        EXPECT_EQ(asked, c.messages);
        EXPECT_EQ(GoodsInputValues().DefaultLineQty, 1) << "a code's quantity is for its own line";
    }
    // InpSpecQ "1" with Show_Kolc: a bar code on the invoice takes the fact balance.
    entry.settings.setWindowValue("InpSpecQ", "1");
    entry.settings.setPageValue("Show_Kolc", PageOutgoing, true);
    // The lot has 5 in stock and the code stands for 6. The bar code therefore gives 5 under these
    // settings, while the cash-register code still gives its own 6.
    for (const auto &[page, code, expected] : std::initializer_list<std::tuple<int, const char *, QString>>{
             {1, "4600000000011", "A1/1 L1 01.05.2027 5"}, {2, "1001", "A1/1 L1 01.05.2027 6"}}) {
        entry.doc.resetLines(PageOutgoing);
        dialogs = {dialog(page, code)};
        input->InputGoodsByCode(false);
        EXPECT_EQ(linesText(), expected) << code;
        EXPECT_EQ(GoodsInputValues().PresetLineQty, 0);
    }
    entry.settings.setPageValue("Show_Kolc", PageOutgoing, false);
    // The page and the check box are remembered.
    EXPECT_EQ(entry.settings.pageInt("InpArtPage", PageOutgoing), 2);
    // With PScan the unknown code is dropped without a word.
    entry.settings.setWindowValue("PScan", true);
    asked.clear();
    dialogs = {dialog(1, "4699999999999")};
    input->InputGoodsByCode(false);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_P(GoodsInputTest, CodeDialogRefusals)
{
    // The handler always answers with article A1 on page 0; only the expiry, the warehouse and the
    // button differ between the cases.
    const auto answer = [this](QString expiry, int idSclad, int result) {
        return [=](TCodeDialogRequest &r) {
            r.page = 0;
            r.article = "A1";
            r.expiry = expiry;
            r.idSclad = idSclad;
            return result;
        };
    };
    // A wrong expiry shows the dialog again; the empty mask is no expiry.
    dialogs = {answer("31.02.2027", w, AnswerOk), answer("  .  .    ", w, AnswerOk)};
    input->InputGoodsByCode(false);
    EXPECT_EQ(asked, QStringList{kBadExpiryText});
    EXPECT_EQ(linesText(), "A1/1 - - 1");
    EXPECT_EQ(shownPages.size(), 3) << "the rounds go on until the dialog is cancelled";

    asked.clear();
    // The second answer is valid and must stay in the queue: a missing warehouse ends the input
    // instead of showing the dialog again.
    dialogs = {answer("", 0, AnswerOk), answer("", w, AnswerOk)};
    input->InputGoodsByCode(false);
    EXPECT_EQ(asked, QStringList{kNoWarehouseText});
    EXPECT_EQ(dialogs.size(), 1) << "no warehouse ends the input";

    // "Справочник" opens the goods list in pick mode.
    dialogs = {answer("", w, AnswerNo)};
    input->InputGoodsByCode(false);
    EXPECT_EQ(listOpened, 1);
    EXPECT_EQ(GoodsInputValues().GoodsPickMode, 1);
}

TEST_P(GoodsInputTest, ReplacementKeepsTheLinesQuantity)
{
    add("A1");
    add("C3");
    // Adding C3 moved on from the first line, so A1 has to be made current before its quantity is
    // changed to 4 and it is replaced.
    table().setCurrentRow(0);
    table().edit();
    WriteLineField(table(), "KOLC_PREDM", 4.0);
    table().post();
    // "Из справочника" from the popup of "Смена": the goods list, then its choice.
    input->NewGoodsCommand(NewGoodsFromList, true);
    EXPECT_EQ(listOpened, 1);
    EXPECT_TRUE(input->replacing());
    TGoodsListChoice choice;
    choice.kind = "O";
    choice.otherArticle = "B2";
    choice.otherSclad = w2;
    take(choice);
    // The new goods stand where the page's order puts them.
    EXPECT_EQ(linesText(), "C3/1 - - 1 | B2/2 - - 4");
    EXPECT_EQ(content(), "1 C3 1 | 2 B2 4");
    // A later choice adds as usual.
    choice.otherArticle = "A1";
    choice.otherSclad = w;
    // The replacement was used up by the previous choice, so A1 becomes a third line and replaces
    // none.
    take(choice);
    EXPECT_EQ(content(), "1 C3 1 | 2 B2 4 | 3 A1 1");
}

TEST_P(GoodsInputTest, ChangeThroughTheDialogShowsTheLine)
{
    // A line with batch and expiry, so that the test can check both that the dialog is filled from
    // them and that they do not stick to the new goods.
    TGoodsListChoice lot;
    lot.kind = "P";
    lot.batch = "L1";
    lot.expiry = "01.05.2027";
    take(lot);
    table().edit();
    WriteLineField(table(), "KOLC_PREDM", 3.0);
    table().post();
    TCodeDialogRequest shown;
    dialogs = {[&shown, this](TCodeDialogRequest &r) {
                   // Copied before the handler overwrites the request, so shown holds what the
                   // user would have seen on opening.
                   shown = r;
                   r.page = 0;
                   r.article = "C3";
                   r.batch.clear();
                   r.expiry.clear();
                   r.idSclad = w;
                   return int(AnswerOk);
               },
               [](TCodeDialogRequest &) {
                   ADD_FAILURE() << "one goods replaces the line";
                   return int(AnswerCancel);
               }};
    input->ChangeLineGoods();
    EXPECT_EQ(shown.article, "A1");
    EXPECT_EQ(shown.batch, "L1");
    EXPECT_EQ(shown.expiry, "01.05.2027");
    EXPECT_EQ(shown.warehouseName, "Основной");
    // The quantity 3 comes from the old line; the batch and expiry cleared in the dialog are gone.
    EXPECT_EQ(linesText(), "C3/1 - - 3");
    EXPECT_FALSE(input->replacing());
}

TEST_P(GoodsInputTest, NewGoodsMenuSetsTheInputPage)
{
    const struct {
        int tag;
        bool showArt;
        int page;
    } cases[] = {{NewGoodsByArticle, true, 0}, {NewGoodsByBarcode, true, 1}, {NewGoodsByCashCode, true, 2}};
    for (const auto &c : cases) {
        shownPages.clear();
        // The command starts the input at once; with no scripted dialog it is cancelled after one
        // showing, so a single page is logged.
        input->NewGoodsCommand(c.tag, false);
        EXPECT_EQ(entry.settings.pageBool("Show_Art", PageOutgoing), c.showArt);
        EXPECT_EQ(shownPages, QList<int>{c.page});
    }
    // "Из справочника" turns the dialog off for later inputs too.
    input->NewGoodsCommand(NewGoodsFromList, false);
    // The list opens twice: once by the command itself and once here, because the command switched
    // Show_Art off and input by code then goes to the list.
    input->InputGoodsByCode(false);
    EXPECT_EQ(listOpened, 2);
    input->NewGoodsCommand(NewGoodsByArticle, false);
    EXPECT_TRUE(entry.settings.pageBool("Show_Art", PageOutgoing));
    EXPECT_EQ(listOpened, 2);
    // By the supplier's article: the dialog again, on the page last used.
    input->NewGoodsCommand(NewGoodsFromList, false);
    shownPages.clear();
    input->NewGoodsCommand(NewGoodsBySupplierArticle, false);
    EXPECT_TRUE(entry.settings.pageBool("Show_Art", PageOutgoing));
    // Page 0 was left by the input by article above; opening the list in between does not change
    // it.
    EXPECT_EQ(shownPages, QList<int>{0});
    EXPECT_EQ(listOpened, 3);

    TNewGoodsMenuState s = input->NewGoodsMenuState(true, "Цвет", "");
    EXPECT_FALSE(s.fileImportVisible || s.scannerVisible || s.paymentEnabled);
    EXPECT_EQ(s.byS100Caption, "По полю \"Цвет\"");
    // With the hook giving a document number, the payment entry becomes available; without the
    // hook it was not.
    input->hooks.currentPaymentId = [] { return 12; };
    EXPECT_TRUE(input->NewGoodsMenuState(false, "Цвет", "").paymentEnabled);
}

// "Весь справочник партий": offered only while the lots window stands on
// its rows; each lot comes in with its batch and expiry at its stock, the
// quantity box not asked.
TEST_P(GoodsInputTest, EveryLotOfTheLotsWindowAtItsStock)
{
    mrl::data::DataSet lots;
    lots.addField("ARTICUL", mrl::data::FieldType::String, 20);
    lots.addField("PARTIA", mrl::data::FieldType::String, 20);
    lots.addField("SROK", mrl::data::FieldType::DateTime);
    lots.addField("OSTATOK", mrl::data::FieldType::Float);
    lots.addField("ID_SCLAD", mrl::data::FieldType::Integer);
    lots.open();
    for (const auto &[article, lot, expiry, stock, warehouse] :
         std::initializer_list<std::tuple<const char *, const char *, QDate, double, int>>{
             {"A1", "L1", QDate(2027, 5, 1), 5, w}, {"B2", "K7", QDate(), 3, w2}}) {
        lots.append();
        lots.fieldByName("ARTICUL").setValue(QString::fromLatin1(article));
        lots.fieldByName("PARTIA").setValue(QString::fromLatin1(lot));
        // K7 has no expiry; its SROK stays null and shows as "-" in the expected line.
        if (expiry.isValid())
            lots.fieldByName("SROK").setValue(expiry.startOfDay());
        lots.fieldByName("OSTATOK").setValue(stock);
        lots.fieldByName("ID_SCLAD").setValue(warehouse);
        lots.post();
    }
    bool windowOpen = false;
    // An empty optional stands for a closed lots window. The hook reads windowOpen by reference,
    // so the test can open the window later without setting the hook again.
    input->hooks.batchesReference = [&] {
        return windowOpen ? std::optional(ReferenceBatchesOf(lots)) : std::nullopt;
    };
    entry.settings.setPageValue("Show_Kolc", PageOutgoing, true);
    EXPECT_FALSE(input->NewGoodsMenuState(false, "Цвет", "").allBatchesEnabled);
    // The command is run although the menu entry is disabled: it must add nothing by itself too.
    input->NewGoodsCommand(NewGoodsAllBatches, false);
    EXPECT_EQ(linesText(), "");
    windowOpen = true;
    EXPECT_TRUE(input->NewGoodsMenuState(false, "Цвет", "").allBatchesEnabled);
    input->NewGoodsCommand(NewGoodsAllBatches, false);
    // The quantities are the OSTATOK of the lots, 5 and 3, and K7 goes to its own second
    // warehouse.
    EXPECT_EQ(linesText(), "A1/1 L1 01.05.2027 5 | B2/2 K7 - 3");
    EXPECT_TRUE(queries.isEmpty()) << queries.join(u'\n').toStdString();
    EXPECT_TRUE(entry.settings.pageBool("Show_Kolc", PageOutgoing)) << "the quantity box is back for the next goods";
    EXPECT_DOUBLE_EQ(GoodsInputValues().PresetLineQty, 0);
}

TEST_P(GoodsInputTest, GoodsOfThePaymentDocument)
{
    // Two payments, so that the row of payment 13 would show up as A1 if the lines were not
    // limited to the current one.
    for (int id : {12, 13})
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT) VALUES (:p)", {{"p", id}});
    db().exec("INSERT INTO SCL_PMOV (UNICUM_PLT, NAME_PREDM, ID_SCLAD, KOLC_PREDM, CENA_PREDM)"
              " VALUES (12, 'C3', :w, 2, 65)",
              {{"w", w}});
    db().exec("INSERT INTO SCL_PMOV (UNICUM_PLT, NAME_PREDM, ID_SCLAD, KOLC_PREDM, CENA_PREDM)"
              " VALUES (13, 'A1', :w, 9, 1)",
              {{"w", w}});
    input->NewGoodsCommand(NewGoodsFromPayment, false);
    EXPECT_EQ(linesText(), "") << "no current payment";
    input->hooks.currentPaymentId = [] { return 12; };
    // The transfer has to be confirmed: No leaves the page empty although a payment is current.
    answers = {AnswerNo};
    input->NewGoodsCommand(NewGoodsFromPayment, false);
    EXPECT_EQ(linesText(), "");
    answers = {AnswerYes};
    input->NewGoodsCommand(NewGoodsFromPayment, false);
    EXPECT_EQ(linesText(), "C3/1 - - 2");
    // The price travels with the line as well: 65 is the CENA_PREDM of the payment row.
    EXPECT_DOUBLE_EQ(table().fieldByName("Cena_PREDM").asFloat(), 65);
}

TEST_P(GoodsInputTest, SearchByBatchAttributeAsksUntilCancelled)
{
    db().exec("UPDATE SCL_SROK SET S100P = 'красный' WHERE ARTICUL = 'A1'");
    // The same attribute on two lots makes the search for it ambiguous; their batches are eight
    // characters long to suit the search by batch further down.
    for (const char *code : {"B2", "C3"})
        db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, S100P, OSTATOK) VALUES (:a, :w, :p, 'синий', 1)",
                  {{"a", code}, {"w", w}, {"p", QString(code) == "B2" ? "12345678" : "87654321"}});
    // The first answer is trimmed and finds one lot, the second finds none, the third finds two
    // and adds nothing. The fourth question meets an empty queue and ends the loop, hence four
    // queries.
    typed = {" красный ", "зелёный", "синий"};
    input->SearchByBatchAttribute("Цвет", w);
    EXPECT_EQ(queries, QStringList(4, "Поиск товара: Цвет"));
    EXPECT_EQ(asked, QStringList({kBatchNotFoundText, kManyBatchesText}));
    EXPECT_EQ(linesText(), "A1/1 L1 01.05.2027 1");
    // By the batch: the last eight characters of the answer.
    specials["SpecSearchS100p"] = "1";
    asked.clear();
    // "ШК-0012345678" is reduced to 12345678 and finds B2. The attribute text that matched before
    // is now searched as a batch and finds nothing.
    typed = {"ШК-0012345678", "синий"};
    input->SearchByBatchAttribute("Цвет", w);
    EXPECT_EQ(asked, QStringList{kBatchNotFoundText});
    EXPECT_EQ(linesText(), "A1/1 L1 01.05.2027 1 | B2/1 12345678 - 1");
    // Only the given warehouse is searched.
    asked.clear();
    typed = {"12345678"};
    // The batch exists in the first warehouse only, so the search in the second one fails.
    input->SearchByBatchAttribute("Цвет", w2);
    EXPECT_EQ(asked, QStringList{kBatchNotFoundText});
}

TEST_P(GoodsInputTest, SpecialMarkFollowsTheNotes)
{
    add("A1");
    // Shows the notes and the mark field side by side, since the two have to change together.
    const auto marks = [this] {
        return table().fieldByName("OS_OTM").asString() + "|" + table().fieldByName("PRE_OO").asString();
    };
    input->ToggleSpecialMark();
    EXPECT_EQ(marks(), "|") << "no mark set up: nothing";
    // The text of the setting is itself the mark that is written into the line.
    entry.settings.setWindowValue("UsePreOO", "!");
    input->ToggleSpecialMark();
    EXPECT_EQ(marks(), "!|!");
    input->ToggleSpecialMark();
    EXPECT_EQ(marks(), "|");
    // Typed into the notes, the mark shows; a note holding it already keeps one.
    table().edit();
    WriteLineField(table(), "OS_OTM", "срочно!");
    // Called between edit and post, so the mark field is stored in the same change as the typed
    // note.
    input->SpecialMarkFollows();
    table().post();
    EXPECT_EQ(marks(), "срочно!|!");
    // Switching off removes the mark wherever it stands in the note and keeps the other text;
    // switching on again puts it in front, which gives "!срочно" and not "срочно!".
    input->ToggleSpecialMark();
    EXPECT_EQ(marks(), "срочно|");
    input->ToggleSpecialMark();
    EXPECT_EQ(marks(), "!срочно|!");
}

TEST_P(GoodsInputTest, ReplacementLevel)
{
    // At -1 the level is not asked for at all.
    entry.settings.setWindowValue("AutoZamena", -1);
    input->AskReplacementLevel();
    EXPECT_TRUE(queries.isEmpty());
    const struct {
        QStringList typed;
        int level;
        QStringList messages;
    } cases[] = {{{"3"}, 3, {}}, {{"x"}, 2, {"«x» не является целым числом"}}, {{}, 2, {}}};
    for (const auto &c : cases) {
        // Starting from 2 shows that an answer that is no number and a cancel both keep the old
        // level; only the former gives a message.
        entry.settings.setWindowValue("AutoZamena", 2);
        typed = c.typed;
        asked.clear();
        input->AskReplacementLevel();
        EXPECT_EQ(entry.settings.windowInt("AutoZamena"), c.level);
        EXPECT_EQ(asked, c.messages);
    }
    EXPECT_EQ(queries.back(), "Замена товара: Укажите уровень (под)группы");
}

TEST_P(GoodsInputTest, TransferFollowUpRunsOnlyWhenRegistered)
{
    // Without the procedure the call is not an error and returns an empty text.
    EXPECT_EQ(RunTransferFollowUp(db(), 7), QString());
    // Registered for this test only: the next one starts without it.
    QVariant seen;
    mrl::dbtest::ProcedureOverlay procedures;
    const mrl::db::InProcessProcedures inProcess(db()); // the site's procedure lives in this process only
    procedures.add("i_perem_plus", [&seen](mrl::db::ProcContext &c) {
        seen = c.param("id");
        mrl::db::ProcResult r;
        mrl::db::ResultTable t;
        t.fields = {"MSG"};
        // The blanks around the message are there to be trimmed from the returned text.
        t.rows.push_back({QStringLiteral(" Перемещено ")});
        r.resultSets.push_back(t);
        return r;
    });
    // The id is bound, never spliced into the text.
    EXPECT_EQ(RunTransferFollowUp(db(), 7), "Перемещено");
    EXPECT_EQ(seen.toInt(), 7);
    seen = QVariant();
    // Id 0 stands for no transfer: the procedure is registered but must not be called, so seen
    // stays invalid.
    EXPECT_EQ(RunTransferFollowUp(db(), 0), QString());
    EXPECT_FALSE(seen.isValid());
}

// The TEST_P bodies above run only through an instantiation, which supplies the fixture's
// parameter.
MAREL_DB_ENGINES(GoodsInputTest);

} // namespace
