/*
 * Drives one TDocEntryModel through page visits, unsaved-change questions, closing, form settings
 * and note forms, with test doubles around it. The fixture points the configuration at a temporary
 * folder and routes rights, prompts, saving and both clocks to its own members, so a test steers
 * the model by filling those members and reads back what was asked. Tests write the workstation
 * settings first, then create the model, then select pages, since a page's document starts at its
 * first visit. The handlers are shared by the process, so the fixture restores or clears them
 * after each test.
 */
#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryCaches.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/EntryServices.h"
#include "tvrx_cs/core/model/NumberFormats.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/SaveConfig.h"

#include "platform/base/IniFile.h"
#include "platform/data/FilterText.h"
#include "platform/data/MemoryProvider.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

using namespace tvrx;

namespace {

// Stands in for real saving: it ignores the model and page it is given, counts the calls, and
// answers with succeed, so one flag turns every later save into a failed one.
struct CountingSaver final : IDocumentSaver {
    int saves = 0;
    bool succeed = true;
    bool SaveDocument(TDocEntryModel &, int) override
    {
        ++saves;
        return succeed;
    }
};

class DocEntryModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Config().clientFolder = dir.path();
        // A new name for each test, u1, u2 and so on, because answers about rights are kept until
        // the user changes; with a fixed name a test could meet the answers of an earlier one.
        Config().userName = QStringLiteral("u%1").arg(++s_run);
        SetDecimalsSettings({2, 0, 2, false});
        ResetDocumentCaches();
        // The set is looked up at the time of the question, so a test may refill denied midway,
        // but it must also change the user name for the new answer to be seen.
        SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
        // Records the text, then takes the next queued answer. With the queue empty it presses the
        // prompt's first button, so a prompt reaching this handler needs at least one.
        previousPrompts = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return answers.isEmpty() ? p.buttons.first() : answers.takeFirst();
        });
        previousSaver = std::exchange(EntryServices().saver, saver);
        entry.env.ownFirmName = "ООО \"Ромашка\"";
        entry.env.ownFirmCode = "РОМ";
        // The two clocks differ on purpose, 17 against 1 December, so the date in a header tells
        // which of them was read.
        entry.env.workstationDate = [] { return QDate(2026, 12, 17); };
        entry.env.serverDate = [] { return QDate(2026, 12, 1); };
    }
    void TearDown() override
    {
        SetEntryPromptHandler(previousPrompts);
        EntryServices().saver = previousSaver;
        // The question holds this fixture: later tests must not call it.
        SetRightsQuestion({});
    }
    void put(const QString &key, const QString &value)
    {
        mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", key, value);
    }
    // RequestedKind is set before Create runs. The result is false when no page may be opened, as
    // NoPageAllowedClosesTheWindow shows.
    bool create(int kind)
    {
        entry.RequestedKind = kind;
        TSaveConfig section = TSaveConfig::Create(DestWorkstation, "InpDoc");
        TEntrySettingsContext context;
        context.denied = [this](const QString &code) { return denied.contains(code); };
        context.canOpenPage = [this](int page) { return CanOpenDocKind(page); };
        return entry.Create(section, context);
    }
    // One posted line is enough for the page to count as filled and to be asked about. The line
    // must be posted, not just appended, to be part of the page's records.
    void addLine(int page)
    {
        auto &lines = entry.doc.lines(page);
        lines.append();
        lines.fieldByName("NAME_PREDM").setValue("A1");
        lines.post();
    }

    static inline int s_run = 0;
    TClientSession session;
    // Declared after session, which it refers to: members are built in this order and destroyed in
    // reverse, so the session outlives its scope.
    TCurrentSessionScope scope{session};
    QTemporaryDir dir;
    QSet<QString> denied;
    QStringList asked;
    QList<int> answers;
    TPromptHandler previousPrompts;
    std::shared_ptr<CountingSaver> saver = std::make_shared<CountingSaver>();
    std::shared_ptr<IDocumentSaver> previousSaver;
    TDocEntryModel entry;
};

TEST_F(DocEntryModelTest, FirstVisitStartsANewDocumentOfThePage)
{
    // The digit at the end of a key is the page. With 17 December, the value 2 gives page 0 the
    // suffix 1712, day and month; the value 1 gives page 2 the suffix /12, a slash and the month.
    put("NumMes0", "2");
    put("NumMes2", "1");
    put("DefVidOper0", "ПРОДАЖА");
    put("Nalog1Name0", "НДС");
    put("Nalog1Proc0", "20");
    put("NDS_TNDef0", "1");
    put("NalProdDef0", "1");
    put("RubZnaks2", "4");
    SavePageNote(PageOutgoing, "Самовывоз");
    ASSERT_TRUE(create(0));
    EXPECT_EQ(TDocEntryModel::PageForKind(entry.RequestedKind), 0);
    entry.SelectPage(0);
    const TPageHeader &h = entry.header(0);
    EXPECT_EQ(h.suffix, "1712");
    EXPECT_EQ(h.date, "17.12.2026");
    EXPECT_EQ(h.sender, "ООО \"Ромашка\"");
    EXPECT_EQ(h.note, "Самовывоз");
    EXPECT_EQ(entry.doc.comboText(0, TGoodsDocument::ComboText::OperationKind), "ПРОДАЖА");
    const TDocValues &v = entry.doc.values(0);
    EXPECT_EQ(v.Tax1Name, "НДС");
    EXPECT_EQ(double(v.Tax1Rate), 20.0);
    EXPECT_EQ(v.TradeVatMode, 1);
    EXPECT_TRUE(v.SalesTaxOn);
    // The first visit moves DocId from -1 to 0: a document is begun but has no stored id yet.
    EXPECT_EQ(entry.doc.state(0).DocId, 0);
    EXPECT_EQ(entry.doc.state(2).DocId, -1) << "a page never shown has no document yet";

    // The receipt page: its own suffix rule and decimals; the own firm is the recipient.
    denied = {"InpOldDate"};
    Config().userName += "+"; // rights are asked anew at the next login
    entry.SelectPage(2);
    EXPECT_EQ(entry.header(2).suffix, "/12");
    EXPECT_EQ(entry.header(2).date, "01.12.2026") << "the server's date without the right to backdate";
    EXPECT_EQ(entry.header(2).recipient, "ООО \"Ромашка\"");
    EXPECT_EQ(entry.header(2).sender, "");
    EXPECT_EQ(entry.RubDigits(), 4);
    entry.SelectPage(0);
    EXPECT_EQ(entry.RubDigits(), 2) << "each page keeps its decimals";

    entry.SelectPage(3);
    EXPECT_EQ(entry.doc.values(3).OrgCode, "РОМ");
    EXPECT_EQ(entry.doc.comboText(3, TGoodsDocument::ComboText::OperationKind), "СБОРКА");
    // Out-of-range pages are mapped, not refused: 7 ends up on page 2.
    entry.SelectPage(7);
    EXPECT_EQ(entry.currentPage(), 2) << "a page above 3 is the receipt page";
}

TEST_F(DocEntryModelTest, RequestsAndRefusedBills)
{
    put("ContrSch", "К-2024/01");
    put("SchNotNal", "1");
    entry.env.tmpInterface = -3;
    ASSERT_TRUE(create(4));
    // Set before SelectPage, because the header is filled at the page's first visit and the flag
    // has to be in place by then.
    entry.RequestBillMode = true;
    EXPECT_EQ(TDocEntryModel::PageForKind(4), 1);
    entry.SelectPage(1);
    const TPageHeader &h = entry.header(1);
    EXPECT_FALSE(h.accounted);
    EXPECT_FALSE(h.accountedEnabled);
    EXPECT_FALSE(h.cash);
    EXPECT_FALSE(h.contractEnabled);
    EXPECT_EQ(h.recipient, "ООО \"Ромашка\"");
    // The contract is filled from the settings even though its field is disabled for the user.
    EXPECT_EQ(entry.doc.comboText(1, TGoodsDocument::ComboText::Contract), "К-2024/01");
    EXPECT_EQ(entry.doc.comboText(1, TGoodsDocument::ComboText::OperationKind), "БЗ");
}

TEST_F(DocEntryModelTest, NoPageAllowedClosesTheWindow)
{
    // Filled before create(), which asks for these rights while it looks for a page to open. The
    // one recorded text shows that the refusal is told once, not once for each page.
    denied = {"N7", "N8", "N9", "N120"};
    EXPECT_FALSE(create(-1));
    EXPECT_EQ(asked, QStringList{"Эти документы Вам недоступны"});
}

TEST_F(DocEntryModelTest, UnsavedChangesAreAskedEachWay)
{
    struct Case {
        QChar reason;
        int answer;
        bool saves;
        int expected;
        const char *question;
    };
    const Case cases[] = {
        {'E', AnswerYes, true, AnswerYes, "Сохранить  перед выходом заполненный документ?"},
        {'N', AnswerNo, false, AnswerNo, "Сохранить  заполненный документ перед вводом нового?"},
        {'L', AnswerCancel, false, AnswerCancel, "Сохранить  перед загрузкой заполненный ранее документ?"},
    };
    ASSERT_TRUE(create(0));
    entry.SelectPage(0);
    // No lines means nothing to lose, so the answer is AnswerNo and the caller may go on; a saved
    // document gives AnswerYes instead, checked at the end.
    EXPECT_EQ(entry.ConfirmSaveChanges('E'), AnswerNo) << "an empty document is not asked about";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.question);
        addLine(0);
        // Set anew in each round, because both yes and no clear the extra costs, while cancel
        // keeps them for the user who stays on the document.
        entry.setExtraCosts("доставка");
        asked.clear();
        answers = {c.answer};
        // The counter runs on through the whole test, so each case compares the difference, not
        // the total.
        const int before = saver->saves;
        EXPECT_EQ(entry.ConfirmSaveChanges(c.reason), c.expected);
        EXPECT_EQ(asked, QStringList{c.question});
        EXPECT_EQ(saver->saves - before, c.saves ? 1 : 0);
        EXPECT_EQ(entry.ExtraCosts(), c.expected == AnswerCancel ? "доставка" : "");
        EXPECT_EQ(entry.doc.lines(0).recordCount() > 0, true) << "the question itself discards nothing";
        // Makes the next round ask again, and leaves the page unsaved for the failing save below;
        // a page marked as saved would skip the question.
        entry.doc.state(0).Saved = false;
    }
    // A save that fails counts as cancel.
    saver->succeed = false;
    // The user says yes, but the failed save turns the result into cancel, so a caller that stops
    // on cancel does not drop the unsaved lines.
    answers = {AnswerYes};
    EXPECT_EQ(entry.ConfirmSaveChanges('E'), AnswerCancel);
    // A saved document is not asked about.
    entry.doc.state(0).Saved = true;
    asked.clear();
    EXPECT_EQ(entry.ConfirmSaveChanges('E'), AnswerYes);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(DocEntryModelTest, ClosingAsksEveryUnsavedPageInTurn)
{
    ASSERT_TRUE(create(0));
    // Visited out of numeric order and ending on page 1, so the order of the questions below
    // cannot come from the order of the visits.
    for (int page : {0, 2, 1})
        entry.SelectPage(page);
    addLine(1);
    entry.SelectPage(2);
    addLine(2);
    entry.SelectPage(0);
    addLine(0);
    QList<int> shown;
    auto show = [&shown](int page) { shown << page; };

    // Cancel at the second question: the window stays, on that page.
    answers = {AnswerNo, AnswerCancel};
    // Starts on page 0: its question gets no, the next page 1 gets cancel. Page 0 is already on
    // show, so only 1 is passed to the callback.
    EXPECT_FALSE(entry.CloseQuery(show));
    EXPECT_EQ(shown, QList<int>{1});
    EXPECT_EQ(entry.currentPage(), 1);
    EXPECT_EQ(asked.size(), 2);

    // From the bill page on: 1, then 2, then 0; page 3 was never shown.
    shown.clear();
    asked.clear();
    // Three answers are needed, because the no given to page 0 in the stopped attempt is not
    // remembered and that page is asked again.
    answers = {AnswerNo, AnswerNo, AnswerNo};
    EXPECT_TRUE(entry.CloseQuery(show));
    EXPECT_EQ(shown, (QList<int>{2, 0}));
    EXPECT_EQ(asked.size(), 3);
}

TEST_F(DocEntryModelTest, FullFormAndOperationKinds)
{
    put("FormOnNewDoc0", "0");
    ASSERT_TRUE(create(0));
    entry.SelectPage(0);
    EXPECT_FALSE(entry.doc.state(0).FullForm);
    // Returns the new state. On a page without lines the choice also becomes the setting for new
    // documents, so FormOnNewDoc0 goes from 0 to true.
    EXPECT_TRUE(entry.ToggleFullForm());
    EXPECT_TRUE(entry.settings.pageBool("FormOnNewDoc", 0)) << "kept while the page has no lines";
    addLine(0);
    // With a line on the page the form still changes, but the setting keeps its former value.
    EXPECT_FALSE(entry.ToggleFullForm());
    EXPECT_TRUE(entry.settings.pageBool("FormOnNewDoc", 0));

    // The operation kinds each page offers, through the text filter.
    auto kinds = std::make_shared<mrl::data::MemoryProvider>(QList<mrl::data::ColumnInfo>{
        {"SIGNIFIC", mrl::data::FieldType::String, 30},
        {"CHAR10", mrl::data::FieldType::String, 10},
        {"INT1", mrl::data::FieldType::Integer}});
    // The rows mix null, empty and one-letter CHAR10 values. Null and empty are offered on each
    // page tested; a letter must match the page: Р for 0, С for 1, Б for 3.
    kinds->addRow({"ОПТ", QVariant(), QVariant()});
    kinds->addRow({"РОЗНИЦА", "", 1});
    kinds->addRow({"ПРОДАЖА", "Р", 0});
    kinds->addRow({"ПРЕДОПЛАТА", "С", 1});
    kinds->addRow({"СБОРКА", "Б", QVariant()});
    mrl::data::DataSet vidOper;
    vidOper.setProvider(kinds);
    vidOper.open();
    // The filter text is built anew on every call, so a change of rights between calls shows up in
    // the result.
    auto offered = [&](int page) {
        vidOper.setFilter(mrl::data::FilterText(entry.OperationKindFilterText(page), vidOper));
        vidOper.setFiltered(true);
        QStringList names;
        for (vidOper.first(); !vidOper.eof(); vidOper.next())
            names << vidOper.fieldByName("SIGNIFIC").asString();
        return names;
    };
    EXPECT_EQ(offered(0), (QStringList{"ОПТ", "РОЗНИЦА", "ПРОДАЖА"}));
    EXPECT_EQ(offered(1), (QStringList{"ОПТ", "РОЗНИЦА", "ПРЕДОПЛАТА"}));
    EXPECT_EQ(offered(3), (QStringList{"ОПТ", "РОЗНИЦА", "СБОРКА"}));
    // Without this right, rows with INT1 of 1 drop out, while 0 and null stay: page 1 loses
    // РОЗНИЦА and ПРЕДОПЛАТА and keeps ОПТ.
    denied = {"ZaprVidOper"};
    Config().userName += "+";
    EXPECT_EQ(offered(1), QStringList{"ОПТ"}) << "kinds whose INT1 is 1 are never offered";
    EXPECT_EQ(offered(3), (QStringList{"ОПТ", "СБОРКА"}));
}

TEST_F(DocEntryModelTest, NoteFormsAndTheirLists)
{
    // The file closes when the lambda ends, so its text is fully written before ReadNoteForm opens
    // it.
    auto write = [this](const QString &name, const QByteArray &text) {
        QFile f(dir.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("r_prim.sbl", "\xC4\xEE\xF1\xF2\xE0\xE2\xEA\xE0: [dost.txt]\r\n\xD1\xF0\xEE\xEA [../secret.txt]\r\n"
                        "\xCF\xF0\xE8\xEC\xE5\xF7\xE0\xED\xE8\xE5\r\n");
    write("dost.txt", "\xF1\xE0\xEC\xEE\xE2\xFB\xE2\xEE\xE7\r\n\xEA\xF3\xF0\xFC\xE5\xF0\r\n");
    // One item per form line: a caption with a list of choices, a line whose list is refused, and
    // a plain line.
    const QList<TNoteFormItem> items = ReadNoteForm(PageOutgoing);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].caption, "Доставка: ");
    EXPECT_EQ(items[0].choices, (QStringList{"самовывоз", "курьер"}));
    EXPECT_EQ(items[1].text, "Срок [../secret.txt]") << "a list outside the user folder is plain text";
    EXPECT_EQ(NoteFromForm(items, {"курьер"}, 0, nullptr), "Доставка: курьер\nСрок [../secret.txt]\nПримечание");
    QString missing;
    // With -3 an unfilled choice empties the whole note and its caption is reported; with 0, as
    // below, that item is just left out.
    EXPECT_EQ(NoteFromForm(items, {""}, -3, &missing), "");
    EXPECT_EQ(missing, "Доставка: ");
    EXPECT_EQ(NoteFromForm(items, {""}, 0, nullptr), "Срок [../secret.txt]\nПримечание");
    EXPECT_TRUE(ReadNoteForm(PageBill).isEmpty());
}

} // namespace
