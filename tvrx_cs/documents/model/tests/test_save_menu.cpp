// The save button of the entry window: which save menu items a page shows,
// what its default mode does, what the button refuses before any mode runs,
// and the questions and values a save mode gathers before it writes.

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/SaveChecks.h"
#include "tvrx_cs/documents/model/SaveLineFloors.h"
#include "tvrx_cs/documents/model/SaveMenu.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace tvrx;

namespace {

// Holds one entry model whose pages are filled in far enough to be saved, so that each test needs
// to break or switch only what it is about.
class SaveButtonTest : public ::testing::Test {
public: // the case tables arrange the fixture through a reference

    void SetUp() override
    {
        SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            // An unexpected question is answered with Cancel and also recorded, so it cannot let a
            // save go through unnoticed.
            return answers.isEmpty() ? AnswerCancel : answers.takeFirst();
        });
        // Payment kind 1 saves without a payment question, and today's date with both parties
        // named keeps the button's checks quiet until a case changes one of them.
        for (int page = 0; page < DocPageCount; ++page) {
            entry.settings.setPageValue("OplD", page, 1);
            entry.header(page).date = QDate::currentDate().toString("dd.MM.yyyy");
            entry.header(page).recipient = "Альфа";
            entry.header(page).sender = "Бета";
        }
        entry.doc.open();
    }
    // Both handlers capture the fixture and would be called on a destroyed object in the next test
    // if they stayed installed.
    void TearDown() override
    {
        SetEntryPromptHandler(previous);
        SetRightsQuestion({});
    }
    // The rights' answers are kept until the question changes: ask anew.
    void deny(const QString &code)
    {
        denied << code;
        SetRightsQuestion([this](const QString &c) { return !denied.contains(c); });
    }
    // The question is installed again after the set is emptied, since answers already given would
    // otherwise still count as denials.
    void allowAll()
    {
        denied.clear();
        SetRightsQuestion([this](const QString &c) { return !denied.contains(c); });
    }
    // Appends a posted line and leaves it current. The sum is price times quantity, so the check
    // of the sums has nothing to object to unless a case edits the line.
    void addLine(int page, double quantity, double price = 10, int warehouse = 1, const QString &currency = {})
    {
        mrl::data::DataSet &lines = entry.doc.lines(page);
        lines.append();
        // The new row is already counted, so lines are numbered 1, 2, 3 in the order they are
        // added.
        lines.fieldByName("NUM_PREDM").setValue(lines.rowCount());
        lines.fieldByName("NAME_PREDM").setValue("A1");
        lines.fieldByName("KOLC_PREDM").setValue(quantity);
        // The rouble and the currency price get the same number; a case that needs one of them
        // missing sets it to zero afterwards.
        lines.fieldByName("CENA_NACEN").setValue(price);
        lines.fieldByName("CENA_NACEN_VALT").setValue(price);
        lines.fieldByName("Sum_PREDM").setValue(price * quantity);
        lines.fieldByName("ID_SCLAD").setValue(warehouse);
        lines.fieldByName("codvalut").setValue(currency);
        lines.post();
        // A page marked as saved makes the button ask whether to save again, a question most cases
        // do not expect.
        entry.doc.state(page).Saved = false;
    }

    TDocEntryModel entry;
    QSet<QString> denied;
    TPromptHandler previous;
    QStringList asked;
    QList<int> answers;
};

TEST_F(SaveButtonTest, EachPageShowsItsModes)
{
    // Turns the menu state into one text: the names of the visible items in menu order, with a
    // minus after a disabled one. The visible and enabled arrays share their index with the item
    // list.
    const auto shown = [this](int page) {
        const TSaveMenuState m = SaveMenuStateFor(entry, page);
        QStringList names;
        for (int i = 0; i < SaveMenuItemCount; ++i)
            if (m.visible[std::size_t(i)])
                names << QString::fromLatin1(SaveMenuItems()[std::size_t(i)].name) + (m.enabled[std::size_t(i)] ? "" : "-");
        return names.join(' ');
    };
    EXPECT_EQ(shown(PageOutgoing), "N1 N2 N4 N32 N3 N49 N50");
    EXPECT_EQ(shown(PageBill), "N1 N2");
    EXPECT_EQ(shown(PageIncoming), "N1 N2 N4 N32");
    EXPECT_EQ(shown(PageAssembly), "N1 N2 N4 N32 N42");
    // An unaccounted bill split by free stock offers its two modes; a denied mode is shown disabled.
    entry.header(PageBill).accounted = false;
    entry.settings.setWindowValue("RazbNUSch", true);
    // The denied right does not remove its item: N76 remains in the list below and only gets the
    // minus.
    deny("SCH_UCHARC");
    EXPECT_EQ(shown(PageBill), "N1 N2 N75 N76-");
}

TEST_F(SaveButtonTest, TheDefaultModeByPageAndSetting)
{
    // The SMD number is read by page: 4 on the assembly page fills an invoice, 5 on the outgoing
    // page is a transfer as a return, and 2 on an accounted bill drops the menu. With CBS on, a
    // question comes first, and its No and Cancel differ: No drops the menu, Cancel ends the
    // click.
    const struct {
        const char *what;
        int page, smd;
        bool cbs;
        QList<int> answers;
        TSaveChoice::Action action;
        int tag;
        const char *asked;
    } cases[] = {
        {"no default drops the menu", PageOutgoing, -1, false, {}, TSaveChoice::Popup, 0, ""},
        {"ordinary", PageOutgoing, 0, false, {}, TSaveChoice::Click, SaveTagOrdinary, ""},
        {"\"Не сохранять\"", PageOutgoing, 1, false, {}, TSaveChoice::Cancelled, 0, ""},
        {"invoice 5 is the transfer as a return", PageOutgoing, 5, false, {}, TSaveChoice::Click, SaveTagTransferReturn, ""},
        {"assembly 4 fills an invoice", PageAssembly, 4, false, {}, TSaveChoice::Click, SaveTagFillInvoice, ""},
        {"accounted bill past 1 drops the menu", PageBill, 2, false, {}, TSaveChoice::Popup, 0, ""},
        {"confirmed", PageIncoming, 0, true, {AnswerYes}, TSaveChoice::Click, SaveTagOrdinary,
         "Сохранить и зарегистрировать документ?"},
        {"No drops the menu", PageIncoming, 0, true, {AnswerNo}, TSaveChoice::Popup, 0,
         "Сохранить и зарегистрировать документ?"},
        {"Cancel does nothing", PageIncoming, 0, true, {AnswerCancel}, TSaveChoice::Nothing, 0,
         "Сохранить и зарегистрировать документ?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both settings are written in every case, because the model is shared and several cases
        // use the same page.
        entry.settings.setPageValue("SMD", c.page, c.smd);
        entry.settings.setPageValue("CBS", c.page, c.cbs);
        asked.clear();
        answers = c.answers;
        const TSaveChoice choice = ChooseDefaultSave(entry, c.page, SaveMenuStateFor(entry, c.page), {});
        EXPECT_EQ(choice.action, c.action);
        EXPECT_EQ(choice.tag, c.tag);
        EXPECT_EQ(asked.join('|'), QString::fromUtf8(c.asked));
    }
    // A transfer's own default comes from SaveModePerem.
    entry.settings.setWindowValue("VidPerem", "ПЕРЕМЕЩЕНИЕ");
    // The document counts as a transfer when its operation kind equals the text in VidPerem, so
    // both must hold the same word.
    entry.doc.setComboText(PageOutgoing, TGoodsDocument::ComboText::OperationKind, "ПЕРЕМЕЩЕНИЕ");
    entry.settings.setPageValue("CBS", PageOutgoing, false);
    EXPECT_EQ(ChooseDefaultSave(entry, PageOutgoing, SaveMenuStateFor(entry, PageOutgoing), "43").tag, SaveTagTransfer);
    // SetUp gave the page payment kind 1, so the 3 shows that a transfer takes its payment kind
    // from the passed text and not from the page.
    EXPECT_EQ(DefaultPaymentKind(entry, PageOutgoing, "43"), 3);
    // A denied mode says so and saves nothing.
    deny("RSH_PEREM");
    asked.clear();
    // The refusal is reported through the prompt handler and ends in Nothing, not in Popup, so the
    // menu does not open after the message.
    EXPECT_EQ(ChooseDefaultSave(entry, PageOutgoing, SaveMenuStateFor(entry, PageOutgoing), "43").action,
              TSaveChoice::Nothing);
    EXPECT_EQ(asked, QStringList{"Данный режим сохранения запрещен!"});
}

TEST_F(SaveButtonTest, TheButtonRefusesWhatCannotBeSaved)
{
    const QDate today = QDate::currentDate();
    // Each case makes one thing wrong on an otherwise complete document and names the single
    // message expected for it.
    const struct {
        const char *what;
        std::function<void(SaveButtonTest &)> arrange;
        const char *message;
    } cases[] = {
        {"no goods", [](SaveButtonTest &) {}, "Документ не может быть сохранен: не введен товар"},
        {"no recipient",
         [](SaveButtonTest &t) {
             t.addLine(PageOutgoing, 1);
             t.entry.header(PageOutgoing).recipient.clear();
         },
         "Документ не может быть сохранен: не введена организация-получатель"},
        {"a recipient typed, not found in the register",
         [](SaveButtonTest &t) {
             t.addLine(PageOutgoing, 1);
             // The name in the header stays filled and only the code is cleared: a typed name
             // without a register code counts as no recipient.
             t.entry.doc.values(PageOutgoing).OrgCode.clear();
         },
         "Документ не может быть сохранен: не введена организация-получатель"},
        {"a line without quantity",
         [](SaveButtonTest &t) {
             t.addLine(PageOutgoing, 1);
             // The first line is in order; one line without quantity is enough to refuse the whole
             // document.
             t.addLine(PageOutgoing, 0);
         },
         "Документ не может быть сохранен: не введено количество товара"},
        {"new documents denied",
         [](SaveButtonTest &t) {
             t.addLine(PageOutgoing, 1);
             t.deny("NEW_RHNAKL");
         },
         "Ввод запрещен"},
        {"the closed period",
         [today](SaveButtonTest &t) {
             t.addLine(PageOutgoing, 1);
             t.deny("CORR_CLOSE");
             t.entry.header(PageOutgoing).date = today.addDays(-10).toString("dd.MM.yyyy");
             // The document's date lies ten days back and the closed date five days back, so the
             // document falls into the closed period, and the right CORR_CLOSE to work there is
             // denied.
             t.entry.env.closedPeriodDate = [today] { return today.addDays(-5); };
             t.entry.env.workstationDate = [today] { return today.addDays(-10); };
         },
         "Период закрыт! Ввод и коррекция запрещены"},
        {"a contract required",
         [](SaveButtonTest &t) {
             t.addLine(PageOutgoing, 1);
             t.deny("RshNoContr");
         },
         "Документ не может быть сохранен: не введен контракт"},
        {"a correction no longer of the last date, without the day right",
         [](SaveButtonTest &t) {
             t.addLine(PageOutgoing, 1);
             // A document number in DocId makes this a correction, and the environment's answer
             // for exactly this date makes it a day that is over.
             t.entry.doc.state(PageOutgoing).DocId = 5;
             t.entry.doc.state(PageOutgoing).CorrDocDate = QDate(2026, 3, 1);
             t.entry.env.notLastDocDate = [](const QDate &d) { return d == QDate(2026, 3, 1); };
             t.deny("CorrLastDay_R");
         },
         "Период закрыт! Ввод и коррекция запрещены"},
        {"where the buyer learned of us required",
         [](SaveButtonTest &t) {
             t.addLine(PageOutgoing, 1);
             t.deny("IdNoRecl_R");
         },
         "Документ не может быть сохранен: не введено \"Откуда узнал\""},
        {"a shipment date required",
         [](SaveButtonTest &t) {
             t.addLine(PageOutgoing, 1);
             t.deny("IdNoOtgrDateR");
         },
         "Документ не может быть сохранен: не введена контрольная дата отгрузки"},
        {"invoices only from templates, the page without one",
         [](SaveButtonTest &t) {
             t.addLine(PageOutgoing, 1);
             t.entry.env.invoicesFromTemplatesOnly = [] { return true; };
             // The template function returns -1 for a page without a template; further down 3 is a
             // page that has one.
             t.entry.env.pageTemplate = [](int) { return -1; };
         },
         "Не задан шаблон!"},
        {"a correction's total quantity changed without CorrKolic",
         [](SaveButtonTest &t) {
             t.addLine(PageOutgoing, 3);
             t.entry.header(PageOutgoing).number = "12";
             t.entry.doc.state(PageOutgoing).DocId = 5;
             // The document was loaded with a total of 2 and the line now holds 3, so the quantity
             // has changed.
             t.entry.doc.state(PageOutgoing).LoadedTotalQty = 2;
             t.deny("CorrKolic");
         },
         "Изменено количество! Документ не будет сохранен"},
    };
    // Some cases turn the page into a correction; the first value is kept to return to a new
    // document before each case.
    const int firstDocId = entry.doc.state(PageOutgoing).DocId;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The block up to the call of arrange returns the page to a document that passes, so that
        // a refusal can come only from the case itself. A case that changes another input needs
        // its reset here as well.
        entry.doc.state(PageOutgoing).DocId = firstDocId;
        entry.env.notLastDocDate = {};
        entry.doc.resetLines(PageOutgoing);
        entry.header(PageOutgoing).recipient = "Альфа";
        entry.doc.values(PageOutgoing).OrgCode = "ALFA";
        entry.header(PageOutgoing).date = today.toString("dd.MM.yyyy");
        entry.env.closedPeriodDate = {};
        entry.env.workstationDate = [] { return QDate::currentDate(); };
        entry.doc.state(PageOutgoing).LoadedTotalQty = 0;
        entry.header(PageOutgoing).number.clear();
        entry.env.invoicesFromTemplatesOnly = {};
        entry.env.pageTemplate = {};
        allowAll();
        asked.clear();
        // Runs after the resets and after the rights are opened, otherwise its changes and denials
        // would be wiped out again.
        c.arrange(*this);
        EXPECT_FALSE(SaveButtonChecks(entry, PageOutgoing));
        // Comparing the whole list also proves that the checks end at the first refusal and do not
        // add a second message.
        EXPECT_EQ(asked, QStringList{QString::fromUtf8(c.message)});
    }
    entry.doc.state(PageOutgoing).DocId = firstDocId;
    entry.env.notLastDocDate = {};
    // In the closed period with the right to change it, the document passes.
    entry.doc.resetLines(PageOutgoing);
    entry.doc.values(PageOutgoing).OrgCode = "ALFA";
    addLine(PageOutgoing, 1);
    allowAll();
    // A closed date five days ahead puts today's document into the closed period, so passing here
    // depends on the right.
    entry.env.closedPeriodDate = [today] { return today.addDays(5); };
    // Invoices only from templates: the page's template lets it through.
    entry.env.invoicesFromTemplatesOnly = [] { return true; };
    entry.env.pageTemplate = [](int page) { return page == PageOutgoing ? 3 : -1; };
    asked.clear();
    EXPECT_TRUE(SaveButtonChecks(entry, PageOutgoing)) << asked.join('\n').toStdString();
    // Saved once: asked before saving again.
    entry.doc.state(PageOutgoing).Saved = true;
    // All other checks pass at this point, so the false result comes from the answer to the repeat
    // question alone.
    answers = {AnswerNo};
    EXPECT_FALSE(SaveButtonChecks(entry, PageOutgoing));
    EXPECT_EQ(asked.last(), "Документ уже был сохранен. Сохранить еще раз?");
}

// A bill whose info was loaded while the page showed "accounted" is
// corrected only with CorrSchInf.
TEST_F(SaveButtonTest, ABillsInfoIsCorrectedOnlyWithItsRight)
{
    // The refusal needs both conditions at once: info loaded as accounted and the right denied.
    // Either one alone lets the bill through.
    const struct {
        const char *what;
        bool infoAccounted;
        bool denied;
        bool passes;
    } cases[] = {{"right denied", true, true, false}, {"right allowed", true, false, true}, {"no such info", false, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        entry.doc.resetLines(PageBill);
        addLine(PageBill, 1);
        entry.doc.values(PageBill).OrgCode = "ALFA";
        entry.header(PageBill).number = "7";
        entry.doc.state(PageBill).DocId = 5;
        // The loaded total equals the quantity of the one line, so the check for a changed
        // quantity stays silent.
        entry.doc.state(PageBill).LoadedTotalQty = 1;
        entry.doc.state(PageBill).BillInfoAccounted = c.infoAccounted;
        allowAll();
        if (c.denied)
            deny("CorrSchInf");
        asked.clear();
        EXPECT_EQ(SaveButtonChecks(entry, PageBill), c.passes) << asked.join('\n').toStdString();
        EXPECT_EQ(asked, c.passes ? QStringList{} : QStringList{"Коррекция запрещена"});
    }
}

TEST_F(SaveButtonTest, BatchesByWarehousesBeforeTheMenu)
{
    // The outgoing page picks batches only with both settings on, and then for corrections too. A
    // bill needs PodborNakl on, PodborNovok off and a new document, which must be accounted unless
    // SchAllUch is on.
    const struct {
        int page;
        bool podborNakl, novok, newDocument, accounted, schAllUch;
        bool picked;
    } cases[] = {
        {PageOutgoing, true, true, false, true, false, true},   // PodborNovok: corrections too
        {PageOutgoing, true, false, true, true, false, false},  // invoices only with PodborNovok
        {PageOutgoing, false, true, true, true, false, false},  // PodborNakl off
        {PageBill, true, false, true, true, false, true},       // a new accounted bill
        {PageBill, true, false, false, true, false, false},     // a corrected one
        {PageBill, true, false, true, false, false, false},     // an unaccounted bill
        {PageBill, true, false, true, false, true, true},       // unless SchAllUch
        {PageBill, true, true, true, true, false, false},       // bills without PodborNovok only
        {PageIncoming, true, true, true, true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "page " << c.page << " nakl " << c.podborNakl << " novok " << c.novok << " new "
                                        << c.newDocument << " accounted " << c.accounted << " all " << c.schAllUch);
        entry.settings.setWindowValue("PodborNakl", c.podborNakl);
        entry.settings.setWindowValue("PodborNovok", c.novok);
        entry.settings.setWindowValue("SchAllUch", c.schAllUch);
        // -1 stands for a document not yet saved and 5 for one being corrected.
        entry.doc.state(c.page).DocId = c.newDocument ? -1 : 5;
        entry.header(c.page).accounted = c.accounted;
        EXPECT_EQ(BatchesByWarehousesBeforeSave(entry, c.page), c.picked);
    }
}

TEST_F(SaveButtonTest, TheModeGathersPaymentReturnAndTransfer)
{
    // Two lines in different warehouses supply the expected values below: warehouses 1 and 2, no
    // common one, and a sum of 2 * 10 + 3 * 10 = 50.
    addLine(PageOutgoing, 2, 10, 1);
    addLine(PageOutgoing, 3, 10, 2);
    // Mark 6 means paid and 7 unpaid. Kind 3 saves as unpaid and only asks for payment entry
    // afterwards; kind 0 asks the user, and after a Yes asks about the payment document too.
    const struct {
        const char *what;
        int tag, paymentKind;
        QList<int> answers;
        int mark;
        bool enterPayment, stops;
        const char *asked;
    } cases[] = {
        {"kind 1 is unpaid without a question", SaveTagOrdinary, 1, {}, 7, false, false, ""},
        {"kind 2 is paid", SaveTagOrdinary, 2, {}, 6, false, false, ""},
        {"kind 3 opens payment entry after saving", SaveTagOrdinary, 3, {}, 7, true, false, ""},
        {"asked: paid, no payment document", SaveTagOrdinary, 0, {AnswerYes, AnswerNo}, 6, false, false,
         "Будете вводить оплату?|Будете вводить платежный документ?"},
        {"asked and cancelled", SaveTagOrdinary, 0, {AnswerCancel}, 7, false, true, "Будете вводить оплату?"},
        {"a transfer without a target stops", SaveTagTransfer, 1, {}, 7, false, true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        entry.settings.setPageValue("OplD", PageOutgoing, c.paymentKind);
        asked.clear();
        answers = c.answers;
        const auto r = PrepareSave(entry, PageOutgoing, c.tag, {});
        // An empty result means that the save was stopped, so the fields of the request may be
        // read only after this test.
        EXPECT_EQ(!r, c.stops);
        EXPECT_EQ(asked.join('|'), QString::fromUtf8(c.asked));
        if (!r)
            continue;
        EXPECT_EQ(r->paymentMark, c.mark);
        EXPECT_EQ(r->enterPayment, c.enterPayment);
        EXPECT_EQ(r->warehouses, (QList<int>{1, 2}));
        // Zero says that the lines share no single warehouse.
        EXPECT_EQ(r->commonWarehouse, 0);
        EXPECT_DOUBLE_EQ(r->sum, 50);
    }
    // The program's own payment dialog answers in the prompt's place, told the page's mode.
    QList<int> modes;
    // The handler takes the place of the payment prompt, so the recorded prompts must stay empty,
    // and it notes the mode that it was given.
    const TPaymentQuestion before = SetPaymentQuestionHandler([&modes](int mode) {
        modes << mode;
        return int(AnswerNo);
    });
    entry.settings.setPageValue("OplD", PageOutgoing, 5);
    asked.clear();
    const auto dialogAnswer = PrepareSave(entry, PageOutgoing, SaveTagOrdinary, {});
    // The old handler goes back before the ASSERT below: a failing ASSERT leaves the test at once,
    // and the handler holds a reference to the local list.
    SetPaymentQuestionHandler(before);
    ASSERT_TRUE(dialogAnswer);
    EXPECT_EQ(modes, QList<int>{5});
    EXPECT_EQ(dialogAnswer->paymentMark, 7);
    EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();

    // Back to kind 1, so that the steps below meet no payment question.
    entry.settings.setPageValue("OplD", PageOutgoing, 1);
    TSaveCheckHooks hooks;
    // Without this hook the plain transfer above had no target and stopped; here the chosen
    // warehouse 7 must arrive in the request.
    hooks.selectTransferWarehouse = [] { return 7; };
    const auto consume = PrepareSave(entry, PageOutgoing, SaveTagTransferConsume, hooks);
    ASSERT_TRUE(consume);
    EXPECT_EQ(consume->saveMode, 1);
    EXPECT_EQ(consume->transferTarget, 7);
    EXPECT_EQ(consume->consume, 1);

    // Lines of several warehouses need the right to mix them; currencies may not mix.
    deny("InpMultiS");
    asked.clear();
    EXPECT_FALSE(PrepareSave(entry, PageOutgoing, SaveTagOrdinary, {}));
    EXPECT_EQ(asked, QStringList{"Товары из разных складов!"});
    allowAll();
    entry.doc.resetLines(PageBill);
    entry.settings.setPageValue("OplD", PageBill, 1);
    // The bill is in currency, so two lines with different currency codes cannot be added into one
    // sum. Both are in warehouse 1, which keeps the warehouse check out of the way.
    entry.header(PageBill).inRoubles = false;
    addLine(PageBill, 1, 10, 1, "USD");
    addLine(PageBill, 1, 10, 1, "EUR");
    asked.clear();
    EXPECT_FALSE(PrepareSave(entry, PageBill, SaveTagOrdinary, {}));
    EXPECT_EQ(asked, QStringList{"Разные валюты!"});
}

TEST_F(SaveButtonTest, AMarkedCorrectionAndTheReturnsPricesAreAsked)
{
    addLine(PageOutgoing, 2);
    const char *archive = "Сохранить старую версию документа в архиве?";
    const QString mark = "Корректируемый документ был отмечен. Сохранить признак отметки?";
    const struct {
        // A marked document asks about its mark only when the user may mark documents and PulsM is
        // off. With the right denied the mark stays without a question; with PulsM on it goes
        // without one.
        const char *what;
        bool marked, pulsM;
        QStringList denied;
        QList<int> answers;
        QStringList asked;
        bool keepMark;
    } markCases[] = {
        {"not marked", false, false, {}, {AnswerNo}, {archive}, false},
        {"marked, kept", true, false, {}, {AnswerNo, AnswerYes}, {archive, mark}, true},
        {"marked, dropped", true, false, {}, {AnswerNo, AnswerNo}, {archive, mark}, false},
        {"marked, marking denied: the mark stays", true, false, {"OTMET_SCLDOC"}, {AnswerNo}, {archive}, true},
        {"marked, PulsM on", true, true, {}, {AnswerNo}, {archive}, false},
    };
    for (const auto &c : markCases) {
        SCOPED_TRACE(c.what);
        // Each case starts with all rights and then denies its own, so a denial does not carry
        // over.
        allowAll();
        for (const QString &code : c.denied)
            deny(code);
        entry.settings.setWindowValue("PulsM", c.pulsM);
        // DocId 5 makes the save a correction, which is why the archive question comes first in
        // every case.
        entry.doc.state(PageOutgoing).DocId = 5;
        entry.doc.state(PageOutgoing).CorrWasMarked = c.marked;
        asked.clear();
        answers = c.answers;
        const auto r = PrepareSave(entry, PageOutgoing, SaveTagOrdinary, {});
        ASSERT_TRUE(r);
        EXPECT_EQ(asked, c.asked) << asked.join('|').toStdString();
        EXPECT_EQ(r->keepMark, c.keepMark);
    }

    allowAll();
    const char *offset = "Зачесть возврат в оплату по товарам?";
    const QString prices = "Подставить учетные цены?";
    // The offer of accounting prices needs three things: the outgoing page, prices switched on and
    // a routine that can replace them. With prices off the question about offsetting the return is
    // dropped as well.
    const struct {
        const char *what;
        int page;
        bool pricesOn, routine;
        QList<int> answers;
        QStringList asked;
        bool replaced;
    } priceCases[] = {
        {"outgoing, OK", PageOutgoing, true, true, {AnswerNo, AnswerOk}, {offset, prices}, true},
        {"outgoing, No", PageOutgoing, true, true, {AnswerNo, AnswerNo}, {offset, prices}, false},
        {"outgoing, no routine for the prices", PageOutgoing, true, false, {AnswerNo}, {offset}, false},
        {"outgoing, prices off", PageOutgoing, false, true, {}, {}, false},
        {"a receipt", PageIncoming, true, true, {AnswerNo}, {offset}, false},
    };
    for (const auto &c : priceCases) {
        SCOPED_TRACE(c.what);
        entry.doc.resetLines(c.page);
        addLine(c.page, 2);
        // A new document has no old version, so the archive question does not mix with the
        // questions tested here.
        entry.doc.state(c.page).DocId = 0;
        entry.env.pricesOn = c.pricesOn;
        // -1 is no page number, so it shows that the routine was not called.
        int replaced = -1;
        TSaveCheckHooks hooks;
        // The hook stays empty when a case has no routine; PrepareSave must then leave the
        // question out instead of asking for something it cannot do.
        if (c.routine)
            hooks.setAccountingPrices = [&replaced](int page) { replaced = page; };
        asked.clear();
        answers = c.answers;
        ASSERT_TRUE(PrepareSave(entry, c.page, SaveTagReturn, hooks));
        EXPECT_EQ(asked, c.asked) << asked.join('|').toStdString();
        EXPECT_EQ(replaced, c.replaced ? c.page : -1);
    }
}

TEST_F(SaveButtonTest, AFailureInTheLineChecksStopsTheSaveWithItsMessage)
{
    // Two warehouses are needed, because only mixed lines make the checks ask for the right
    // InpMultiS, where the failure is raised.
    addLine(PageOutgoing, 2, 10, 1);
    addLine(PageOutgoing, 3, 10, 2);
    SetRightsQuestion([](const QString &code) {
        if (code == "InpMultiS")
            throw mrl::Error("Нет связи с сервером");
        return true;
    });
    // The exception must not leave PrepareSave: it becomes an ordinary stop, with the error's own
    // text first and the general message after it.
    EXPECT_FALSE(PrepareSave(entry, PageOutgoing, SaveTagOrdinary, {}));
    EXPECT_EQ(asked, QStringList({"Нет связи с сервером", "Ошибка при проверке"})) << asked.join('|').toStdString();
}

TEST_F(SaveButtonTest, PriceFloorsStopAtTheLineTheyRefuse)
{
    // Three lines at 10, 11 and 12, numbered 1 to 3, so the numbers seen by the hook give the
    // order of the checks.
    for (int i = 0; i < 3; ++i)
        addLine(PageOutgoing, 1, 10 + i);
    entry.settings.setPageValue("OplD", PageOutgoing, 1);
    TSaveCheckHooks hooks;
    int refusedAt = -1;
    QList<int> seen;
    // The hook is called once for each line with the table standing on that line; returning false
    // refuses the line.
    hooks.priceFloors = [&](mrl::data::DataSet &lines, TPriceFloorState &state) {
        seen << lines.fieldByName("NUM_PREDM").asInteger();
        state.costFloorOff = true; // one state for the whole save
        return lines.fieldByName("NUM_PREDM").asInteger() != refusedAt;
    };
    EXPECT_TRUE(PrepareSave(entry, PageOutgoing, SaveTagOrdinary, hooks));
    EXPECT_EQ(seen, (QList<int>{1, 2, 3}));
    refusedAt = 2;
    seen.clear();
    EXPECT_FALSE(PrepareSave(entry, PageOutgoing, SaveTagOrdinary, hooks));
    // The third line is not visited once the second is refused.
    EXPECT_EQ(seen, (QList<int>{1, 2}));
    // The table stays on the refused line, so the user is left at the line that needs attention.
    EXPECT_EQ(entry.doc.lines(PageOutgoing).fieldByName("NUM_PREDM").asInteger(), 2);
}

TEST_F(SaveButtonTest, GoodsBookRoundingAndLotsBeforeTheLineChecks)
{
    // The receipt's prices go to the goods book only for a new document. Rounding needs the
    // setting, a payer who rounds and a Yes. Lots need both AutoSaveParty and ShowASP, and are
    // picked for a new document but merged in a correction with CorrPodbor.
    const struct {
        const char *what;
        int page;
        bool correcting;
        QStringList on;
        bool payerRounds;
        QList<int> answers;
        const char *ran;
        bool reset;
    } cases[] = {
        {"new receipt puts its prices into the goods book", PageIncoming, false, {"SavUcPrh"}, false, {}, "book", false},
        {"not in a correction", PageIncoming, true, {"SavUcPrh"}, false, {AnswerNo}, "", false},
        {"payer rounds, yes", PageOutgoing, true, {"Dop3Floor0"}, true, {AnswerNo, AnswerYes}, "round", true},
        {"payer rounds, no", PageOutgoing, true, {"Dop3Floor0"}, true, {AnswerNo, AnswerNo}, "", false},
        {"payer does not round", PageOutgoing, true, {"Dop3Floor0"}, false, {AnswerNo}, "", false},
        {"lots picked", PageOutgoing, false, {"AutoSaveParty", "ShowASP"}, false, {}, "pick", false},
        {"lots merged in a correction", PageOutgoing, true, {"AutoSaveParty", "ShowASP", "CorrPodbor"}, false,
         {AnswerNo}, "merge", false},
        {"lots only when shown", PageOutgoing, false, {"AutoSaveParty"}, false, {}, "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        entry.doc.resetLines(c.page);
        addLine(c.page, 1);
        entry.settings.setPageValue("OplD", c.page, 1);
        // All five keys are written in each case, on or off, so that no switch survives from the
        // case before; PrepareSave itself turns ShowASP off.
        for (const char *key : {"SavUcPrh", "Dop3Floor0", "AutoSaveParty", "ShowASP", "CorrPodbor"})
            entry.settings.setWindowValue(key, c.on.contains(QString::fromLatin1(key)));
        // 5 makes a correction, which asks the archive question first; that is why the correcting
        // cases begin their answers with No.
        entry.doc.state(c.page).DocId = c.correcting ? 5 : 0;
        QStringList ran;
        bool testsDuringPick = false;
        TSaveCheckHooks hooks;
        hooks.writePricesToGoodsBook = [&](int) { ran << "book"; };
        hooks.payerRoundsQuantities = [&](int) { return c.payerRounds; };
        hooks.roundQuantities = [&](int) { ran << "round"; };
        hooks.pickAllLots = [&](int p) {
            ran << "pick";
            // Records whether either stock test was on while lots were being picked. They must be
            // off during the pick, and the check at the end of the loop wants TestFact on again
            // afterwards.
            testsDuringPick = entry.doc.state(p).TestFact || entry.doc.state(p).TestFree;
        };
        hooks.mergeAllLots = [&](int) { ran << "merge"; };
        answers = c.answers;
        const auto r = PrepareSave(entry, c.page, SaveTagOrdinary, hooks);
        ASSERT_TRUE(r);
        EXPECT_EQ(ran.join('|'), QString::fromLatin1(c.ran));
        // The reset is requested only when the quantities were really rounded, not when the
        // question was answered with No.
        EXPECT_EQ(r->resetTombeliPrices, c.reset);
        EXPECT_FALSE(testsDuringPick);
        EXPECT_TRUE(entry.doc.state(c.page).TestFact);
    }
    EXPECT_FALSE(entry.settings.windowBool("ShowASP")); // merged once: not shown again this run
}

TEST(SaveNoticeFlagsTest, KindAndPairsOfTheDocument)
{
    // Payment mark 6 gives the paid bit 0x1, while the untouched request further down gives the
    // unpaid bit 0x2.
    TSaveRequest paidReturn;
    paidReturn.paymentMark = 6;
    paidReturn.asReturn = true;
    // A cash, currency, unaccounted, paid return on the outgoing invoice page.
    EXPECT_EQ(SaveNoticeFlags(PageOutgoing, paidReturn, false, true, false), 0x200000u + 0x1 + 0x4 + 0x20 + 0x80 + 0x200);
    TSaveRequest plain;
    EXPECT_EQ(SaveNoticeFlags(PageIncoming, plain, true, false, true), 0x100000u + 0x2 + 0x8 + 0x10 + 0x40 + 0x100);
    plain.paymentMark = 1;
    // A payment mark of 1 sets both bits of the payment pair, so the two are not exclusive here.
    EXPECT_EQ(SaveNoticeFlags(PageBill, plain, true, false, true) & 0x3, 0x3u);
}

} // namespace

namespace {

// A receipt into the free warehouse asks its spread over the warehouses
// in the distribution table; other receipts and other saves do not.
TEST_F(SaveButtonTest, AReceiptIntoTheFreeWarehouseConfirmsItsDistribution)
{
    // The question appears only when all conditions meet: the setting on, the line in warehouse 5,
    // an ordinary save and the procedure installed. Each of the later cases breaks one of them.
    const struct {
        const char *what;
        bool on;
        int warehouse, tag;
        bool confirmed, asked, distribute;
        // The default lets the other cases leave this value out; only the last one sets it to
        // false.
        bool splitInstalled = true; // the server has r_smart_split2
    } cases[] = {
        {"confirmed", true, 5, SaveTagOrdinary, true, true, true},
        {"declined", true, 5, SaveTagOrdinary, false, true, false},
        {"another warehouse", true, 1, SaveTagOrdinary, true, false, false},
        {"without Inf2SclTov", false, 5, SaveTagOrdinary, true, false, false},
        {"a return", true, 5, SaveTagReturn, true, false, false},
        {"no procedure to spread it", true, 5, SaveTagOrdinary, true, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        entry.doc.resetLines(PageIncoming);
        addLine(PageIncoming, 1, 10, c.warehouse);
        entry.settings.setPageValue("OplD", PageIncoming, 1);
        entry.settings.setWindowValue("Inf2SclTov", c.on);
        // A new receipt, so no archive question comes before the steps tested here.
        entry.doc.state(PageIncoming).DocId = 0;
        bool asked = false;
        TSaveCheckHooks hooks;
        hooks.freeWarehouseId = [] { return 5; };
        hooks.siteProcedureInstalled = [&c](const QString &name) { return c.splitInstalled && name == "r_smart_split2"; };
        // The table answers in two ways: the result says whether the spread is confirmed, and the
        // reference carries the choice to replenish.
        hooks.confirmDistribution = [&](bool &replenish) {
            asked = true;
            replenish = true;
            return c.confirmed;
        };
        // The return asks a question of its own; answers that a case does not use are replaced at
        // the next turn of the loop.
        answers = {AnswerNo, AnswerNo};
        const auto r = PrepareSave(entry, PageIncoming, c.tag, hooks);
        // Declining the distribution does not stop the save, it only leaves the receipt
        // undistributed.
        ASSERT_TRUE(r);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(r->distribute, c.distribute);
        // The choice to replenish is taken over whenever the table was shown, even when the
        // distribution itself was declined.
        EXPECT_EQ(r->replenish, c.asked);
    }
}

} // namespace

namespace {

// The steps of a save mode that stop it or change what it sends: each case
// arranges the page, answers the questions and reads what was asked.
TEST_F(SaveButtonTest, TheModeStepsStopOrShapeTheSave)
{
    // A case may change the hooks as well as the page. The check at the end reads the finished
    // request and is left empty where the save stops or nothing in the request matters.
    struct Case {
        const char *what;
        int page, tag;
        std::function<void(SaveButtonTest &, TSaveCheckHooks &)> arrange;
        QList<int> answers;
        QStringList asked;
        bool stops;
        std::function<void(const TSaveRequest &)> check;
    };
    // Collects what was opened or cancelled over all cases and is compared once after the loop, so
    // the order of the cases matters for it.
    QStringList opened;
    const QString cells = QString::fromUtf8(kStorageCellsText);
    const QString reserve = "Накладная выполнена на основании счета.\nДолжен ли быть списан товар, зарезервированный по счету?";
    const Case cases[] = {
        {"no tax condition opens the taxes", PageIncoming, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &) { t.entry.settings.setPageValue("CheckNlgReg", PageIncoming, true); },
         {}, {"Не задано условие поступления/выбытия для налогового учета"}, true, {}},
        {"a disposal condition on an invoice passes", PageOutgoing, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &) { t.entry.doc.values(PageOutgoing).TaxRegime = 150; }, {}, {}, false, {}},
        {"the same condition on its return does not", PageOutgoing, SaveTagReturn,
         [](SaveButtonTest &t, TSaveCheckHooks &) { t.entry.doc.values(PageOutgoing).TaxRegime = 150; }, {},
         {"Условие поступления/выбытия для налогового учета не соответствует типу документа"}, true, {}},
        {"above 1000 never fits", PageIncoming, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &) { t.entry.doc.values(PageIncoming).TaxRegime = 1500; }, {},
         {"Условие поступления/выбытия для налогового учета не соответствует типу документа"}, true, {}},
        {"a corrected document's own condition is not tested", PageIncoming, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &) {
             t.entry.doc.values(PageIncoming).TaxRegime = 1500;
             t.entry.doc.state(PageIncoming).DocId = 5;
             // The condition equals the one the document was loaded with. The same 1500 is refused
             // on a new receipt in the case before, so only the unchanged value lets it pass.
             t.entry.doc.state(PageIncoming).CorrTaxRegime = 1500;
         },
         {AnswerNo}, {"Сохранить старую версию документа в архиве?"}, false, {}},
        {"a correction with places in the storage cells", PageOutgoing, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &hooks) {
             t.entry.doc.state(PageOutgoing).DocId = 5;
             // The hook says yes for document 5 alone, which also proves that the corrected
             // document's own number is passed to it.
             hooks.storageCellsHeld = [](int doc) { return doc == 5; };
         },
         {}, {cells}, true, {}},
        {"storage cells that cannot be read", PageOutgoing, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &hooks) {
             t.entry.doc.state(PageOutgoing).DocId = 5;
             // An error while reading the cells must stop the save with its text and not count as
             // "no cells held".
             hooks.storageCellsHeld = [](int) -> bool { throw mrl::Error("В таблице TMP_Cells нет поля RecNo"); };
         },
         {}, {"В таблице TMP_Cells нет поля RecNo"}, true, {}},
        {"additional costs required", PageIncoming, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &) { t.entry.settings.setWindowValue("CheckUchDop", true); }, {},
         {"Нет дополнительных расходов!"}, true, {}},
        {"a receipt's costs corrected first", PageIncoming, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &) {
             t.entry.doc.state(PageIncoming).DocId = 5;
             // With this state a correction asks about the costs first; Yes stops the save so that
             // they can be corrected before it.
             t.entry.doc.state(PageIncoming).Costs.accountingState = 1;
         },
         {AnswerYes}, {"Нужна коррекция дополнительных расходов?"}, true, {}},
        {"an invoice from a bill releases the invoice's goods", PageOutgoing, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &) { t.entry.doc.state(PageOutgoing).SourceBillId = 9; }, {AnswerOk},
         {reserve}, false,
         [](const TSaveRequest &r) {
             // The answer OK puts the number of the source bill into the request, which is how the
             // writing step learns whose reserve to release; with No that number stays 0.
             EXPECT_EQ(r.keepArchive, 3);
             EXPECT_EQ(r.billReplaced, 9);
         }},
        {"the bill keeps its reserve", PageOutgoing, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &) { t.entry.doc.state(PageOutgoing).SourceBillId = 9; }, {AnswerNo},
         {reserve}, false, [](const TSaveRequest &r) { EXPECT_EQ(r.billReplaced, 0); }},
        {"the invoice not saved", PageOutgoing, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &) { t.entry.doc.state(PageOutgoing).SourceBillId = 9; }, {AnswerCancel},
         {reserve}, true, {}},
        {"OplD1 answers for the user", PageOutgoing, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &) {
             t.entry.doc.state(PageOutgoing).SourceBillId = 9;
             // A value other than 0 answers the reserve question in advance: 2 gives keepArchive
             // 4, and nothing is asked.
             t.entry.settings.setWindowValue("OplD1", 2);
         },
         {}, {}, false, [](const TSaveRequest &r) { EXPECT_EQ(r.keepArchive, 4); }},
        {"OplD1 past the buttons cancels every save", PageOutgoing, SaveTagOrdinary,
         [&opened](SaveButtonTest &t, TSaveCheckHooks &hooks) {
             t.entry.doc.state(PageOutgoing).SourceBillId = 9;
             // 4 lies past the last choice of the question, so the save stops without a prompt and
             // the cancel hook is called instead.
             t.entry.settings.setWindowValue("OplD1", 4);
             hooks.saveCancelled = [&opened] { opened << "cancelled"; };
         },
         {}, {}, true, {}},
        {"an order-interface bill goes to the archive", PageBill, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &) {
             t.entry.env.tmpInterface = -3;
             // The setting works together with the interface number set above and changes the
             // request's save mode to 2; no question is involved.
             t.entry.settings.setWindowValue("BZonlyArc", true);
         },
         {}, {}, false, [](const TSaveRequest &r) { EXPECT_EQ(r.saveMode, 2); }},
        {"a bill in packing mode 1 asks for its old version though the right keeps it", PageBill, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &) {
             t.entry.doc.state(PageBill).DocId = 5;
             // Denying this right would normally settle the archive question without asking; with
             // FR on, the question comes all the same and the user's No gives keepArchive 0.
             t.deny("CorrReeNoArc");
             t.entry.settings.setWindowValue("FR", true);
         },
         {AnswerNo}, {"Сохранить старую версию документа в архиве?"}, false,
         [](const TSaveRequest &r) { EXPECT_EQ(r.keepArchive, 0); }},
        {"a new receipt's retail prices go to the book", PageIncoming, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &hooks) {
             t.entry.settings.setWindowValue("FRoznNacen", "CENA_ROZN");
             // The setting holds a column name, and the hook confirms that the goods book has it.
             // A new receipt then takes the prices over without a question.
             hooks.goodsBookHasColumn = [](const QString &c) { return c == "CENA_ROZN"; };
         },
         {}, {}, false, [](const TSaveRequest &r) { EXPECT_TRUE(r.retailPricesToBook); }},
        {"a corrected receipt's are asked", PageIncoming, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &hooks) {
             t.entry.settings.setWindowValue("FRoznNacen", "CENA_ROZN");
             // The same setup on a corrected document asks, after the archive question, and No
             // leaves the book's prices alone.
             t.entry.doc.state(PageIncoming).DocId = 5;
             hooks.goodsBookHasColumn = [](const QString &) { return true; };
         },
         {AnswerNo, AnswerNo}, {"Сохранить старую версию документа в архиве?", "Подставить розничные цены в Справочник?"},
         false, [](const TSaveRequest &r) { EXPECT_FALSE(r.retailPricesToBook); }},
        {"a setting naming a column the book lacks", PageIncoming, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &hooks) {
             t.entry.settings.setWindowValue("FRoznNacen", "CENA_ROZN");
             // A column that the book lacks stops the save with a message naming both the column
             // and the setting.
             hooks.goodsBookHasColumn = [](const QString &) { return false; };
         },
         {}, {"Поле CENA_ROZN настройки FRoznNacen отсутствует в справочнике товаров"}, true, {}},
        {"one of the two prices missing", PageOutgoing, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &) {
             t.entry.settings.setWindowValue("CheckCena2", true);
             t.entry.settings.setPageValue("AutoCurs", PageOutgoing, true);
             t.entry.doc.lines(PageOutgoing).first();
             t.entry.doc.lines(PageOutgoing).edit();
             // addLine gave both prices the value 10; with the currency price at zero exactly one
             // of the two is missing, which is what the question is about.
             t.entry.doc.lines(PageOutgoing).fieldByName("CENA_NACEN_VALT").setValue(0);
             t.entry.doc.lines(PageOutgoing).post();
         },
         {AnswerCancel}, {"Не введена одна из цен. Продолжать сохранение документа?"}, true, {}},
        {"taxes of the trade mark-up on a receipt", PageIncoming, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &) { t.entry.doc.values(PageIncoming).TradeVatMode = 1; }, {AnswerOk},
         {"Налоги рассчитаны с торговой наценки. Продолжать?"}, false, {}},
        {"a customs number without a batch", PageIncoming, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &hooks) {
             // The loop switches automatic batches on before each case; they must be off here, or
             // the question would not come up.
             ProgramEntryValues().insert("AutoGenParty", false);
             t.entry.doc.lines(PageIncoming).first();
             t.entry.doc.lines(PageIncoming).edit();
             // The line has a customs number and an empty batch, the combination that the check
             // looks for.
             t.entry.doc.lines(PageIncoming).fieldByName("N_GTD").setValue("10130010/1");
             t.entry.doc.lines(PageIncoming).post();
             // The hook writes into the same list as the prompts, so the comparison also proves
             // that the batch is generated after the question was answered.
             hooks.generateLot = [&t](mrl::data::DataSet &) { t.asked << "generated"; };
         },
         {AnswerYes}, {"Задан номер ГТД, но нет партии! Сгенерировать партии для документа?", "generated"}, false, {}},
        {"All to the customs number: batches generated from now on, chosen by hand where unused", PageIncoming,
         SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &) {
             ProgramEntryValues().insert("AutoGenParty", false);
             // Method 5 is the starting value; the check below expects All to change it to 4,
             // while the automatic generation is switched on.
             t.entry.settings.setWindowValue("MethodParty", 5);
             t.entry.doc.lines(PageIncoming).first();
             t.entry.doc.lines(PageIncoming).edit();
             t.entry.doc.lines(PageIncoming).fieldByName("N_GTD").setValue("10130010/1");
             t.entry.doc.lines(PageIncoming).post();
         },
         {AnswerAll}, {"Задан номер ГТД, но нет партии! Сгенерировать партии для документа?"}, false,
         [this](const TSaveRequest &) {
             EXPECT_EQ(entry.settings.windowInt("MethodParty"), 4);
             EXPECT_TRUE(ProgramEntryValues().value("AutoGenParty").toBool());
             // These values belong to the whole program and not to the fixture, so what the answer
             // All has written must be undone here.
             ProgramEntryValues().insert("AutoGenParty", false);
             ProgramEntryValues().insert("AGonlyGTD", false);
         }},
        {"a bill's batch of another department", PageBill, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &) {
             t.entry.env.tmpInterface = -3;
             // The batch "О2-15" below does not begin with this prefix, so it counts as belonging
             // to another department.
             t.entry.env.departmentLotPrefix = "О1-";
             t.entry.settings.setWindowValue("PodbSchOrg", true);
             t.entry.doc.lines(PageBill).first();
             t.entry.doc.lines(PageBill).edit();
             t.entry.doc.lines(PageBill).fieldByName("PARTIA").setValue("О2-15");
             t.entry.doc.lines(PageBill).post();
         },
         {AnswerNo}, {"Товар не Вашего отдела! Партия: О2-15. Продолжать сохранение?"}, true, {}},
        {"a sum not the price times the quantity", PageOutgoing, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &) {
             t.entry.settings.setWindowValue("MaxFas", true);
             t.entry.doc.lines(PageOutgoing).first();
             t.entry.doc.lines(PageOutgoing).edit();
             // The line is 2 pieces at 10, so both calculated sums are 20. The rouble sum of 21 is
             // off by one while the currency sum fits, and the message lists all four numbers.
             t.entry.doc.lines(PageOutgoing).fieldByName("sum_no_tax").setValue(21);
             t.entry.doc.lines(PageOutgoing).fieldByName("sumval_no_tax").setValue(20);
             t.entry.doc.lines(PageOutgoing).post();
         },
         {AnswerNo},
         {"Сумма вал.=20, расчетная=20, Сумма руб.=21, расчетная=20. Неправильно рассчитана сумма! Продолжать "
          "сохранение документа?"},
         true, {}},
        {"a batch's field filled with the date asks before replacing", PageIncoming, SaveTagOrdinary,
         [](SaveButtonTest &t, TSaveCheckHooks &) {
             t.entry.env.fillBeforeSave = "D2S75P";
             t.entry.doc.lines(PageIncoming).first();
             t.entry.doc.lines(PageIncoming).edit();
             t.entry.doc.lines(PageIncoming).fieldByName("PARTIA").setValue("П-1");
             // The target field already has a value, so filling it with the document's date has to
             // be asked first; Cancel stops the save.
             t.entry.doc.lines(PageIncoming).fieldByName("S75P").setValue("2020-01-01");
             t.entry.doc.lines(PageIncoming).post();
         },
         {AnswerCancel}, {"Поле Доп.поле 2 (партии) уже заполнено. Заменить его значение датой документа?"}, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Everything from here to addLine returns the shared model to its neutral state. A new
        // case that changes another setting needs a line here, or it will influence the cases
        // after it.
        for (const char *key : {"CheckUchDop", "FR", "CheckCena2", "MaxFas", "PodbSchOrg"})
            entry.settings.setWindowValue(key, false);
        entry.settings.setWindowValue("OplD1", 0);
        entry.settings.setWindowValue("FRoznNacen", "");
        entry.env.tmpInterface = 0;
        entry.env.departmentLotPrefix.clear();
        entry.env.fillBeforeSave.clear();
        // All pages are reset and not only the page of the case, since the cases move between
        // receipts, invoices and bills.
        for (int page = 0; page < DocPageCount; ++page) {
            entry.settings.setPageValue("CheckNlgReg", page, false);
            entry.settings.setPageValue("AutoCurs", page, false);
            entry.settings.setPageValue("OplD", page, 1);
            entry.doc.values(page).TaxRegime = 0;
            entry.doc.values(page).TradeVatMode = -1;
            TPageState &state = entry.doc.state(page);
            state.DocId = 0;
            state.CorrTaxRegime = 0;
            state.Costs.accountingState = 0;
            state.SourceBillId = 0;
            entry.doc.resetLines(page);
        }
        // The line has to exist before arrange runs, because several cases go to the first line
        // and edit it.
        addLine(c.page, 2);
        // With automatic batches on, the question about customs numbers stays away from the cases
        // that are not about it.
        ProgramEntryValues().insert("AutoGenParty", true);
        TSaveCheckHooks hooks;
        // These two are set before arrange, so every case records the windows it opens and may
        // still replace a hook.
        hooks.openTaxes = [&opened](int) { opened << "taxes"; };
        hooks.openAdditionalCosts = [&opened](int) { opened << "costs"; };
        c.arrange(*this, hooks);
        // Cleared after arrange, so that only what PrepareSave asks is compared.
        asked.clear();
        answers = c.answers;
        const auto r = PrepareSave(entry, c.page, c.tag, hooks);
        EXPECT_EQ(!r, c.stops);
        EXPECT_EQ(asked, c.asked) << asked.join('|').toStdString();
        if (r && c.check)
            c.check(*r);
        // Takes back the right that a case has denied before the next case starts.
        allowAll();
    }
    // The entry belongs to the whole program; it is removed so that later tests find no value left
    // over from here.
    ProgramEntryValues().remove("AutoGenParty");
    // The taxes open three times, once for the missing condition and twice for one that does not
    // fit; the costs open once, and the last entry comes from the cancelled save.
    EXPECT_EQ(opened, (QStringList{"taxes", "taxes", "taxes", "costs", "cancelled"}));
}

} // namespace
