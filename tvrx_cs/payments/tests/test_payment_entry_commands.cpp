// The payment window's header commands offscreen, as a user reaches them: a
// template opened from the menu fills and locks its fields on its page, a
// loaded payment shows the template it matches, automatic selection fills
// the lines, "Реестр" opens the payment register on the kind's page, the
// organisation chosen in the register comes back, and document entry's
// payment opens the window on the document.

#include "tvrx_cs/payments/PaymentEntry.h"

#include "tvrx_cs/payments/AutoOplForm.h"
#include "tvrx_cs/payments/SupplierPaymentWindows.h"

#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/EntryServices.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "tvrx_cs/payments/model/tests/PromptedDbTest.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {

using namespace tvrx;
using namespace docs_testing;

// The same ground as for the window's own tests, with helpers for a ready window, a buyer and two
// unpaid invoices. Commands are reached through the object names of actions and buttons, so
// renaming a control in the window breaks the tests that look for it.
class PaymentEntryCommandsTest : public pay_testing::PromptedDbTest {
protected:
    void SetUp() override
    {
        PromptedDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        consumeAnswers = true;
        Config().clientFolder = dir.path();
    }
    void TearDown() override
    {
        // Four refusals are queued because a test may stop at any step and leave several questions
        // still to come; with consumeAnswers on, one reply would not be enough for them.
        if (TForm203 *form = PaymentEntryInstance()) {
            answers = {AnswerNo, AnswerNo, AnswerNo, AnswerNo};
            form->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The operation registered by the register test writes to a local list of that test, so it
        // must not survive it. Removing it here covers an early exit as well.
        UnregisterMenuOperation("OpenRegisterPage");
        PromptedDbTest::TearDown();
    }
    // The window belongs to itself and goes when it is closed; the reference is good until then.
    // Some tests ignore it and ask PaymentEntryInstance for the window instead.
    TForm203 &openForm()
    {
        auto *form = new TForm203(db());
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->saveContext.denied = {};
        form->saveContext.loginWarehouse = sclad[0];
        form->show();
        return *form;
    }
    // Two rouble invoices of A1 to ORG1 for 600 and 700.
    void saveTwoInvoices()
    {
        // The later invoice is the larger one. At a price of 100 the quantities 6 and 7 give 600
        // and 700, so a covered sum can be read off as pieces.
        for (const auto &[quantity, date] : {std::pair{6.0, "01.03.2026"}, std::pair{7.0, "02.03.2026"}}) {
            TStagingLine l = goodsLine(1, "A1", quantity, sclad[0]);
            l.price = 100;
            l.sum = 100 * quantity;
            ASSERT_EQ(save(db(), srv::KindOutgoing, {l}, {{"date_p_por", date}, {"valutroubl", true}}).returnValue, 0);
        }
    }
    // Sets the organisation's code and name as if a buyer had been chosen. The invoices are found
    // by the code, and setText alone does not send editingFinished.
    TForm203 &openForBuyer()
    {
        TForm203 &form = openForm();
        form.page().orgCode = "ORG1";
        edit(form, "EditKomy")->setText("Покупатель");
        return form;
    }
    // Some names belong both to a combo box and to the line edit within it, so the type asked for
    // decides which of the two is found.
    QLineEdit *edit(TForm203 &form, const char *name) { return form.findChild<QLineEdit *>(QString::fromLatin1(name)); }
    QAction *action(TForm203 &form, const char *name) { return form.findChild<QAction *>(QString::fromLatin1(name)); }
    QString tab(TForm203 &form, int page) { return form.findChild<QTabBar *>("TabbedNotebook1")->tabText(page); }

    TClientSession session;
    TCurrentSessionScope scope{session};
    QTemporaryDir dir;
};

TEST_P(PaymentEntryCommandsTest, ATemplateOpenedFromTheMenuFillsAndLocksItsPage)
{
    // The type 3 is the number of the bank payment page. MaskEditSum is not filled in, and so
    // stays open on the page while the filled fields are locked.
    db().exec("INSERT INTO Gus_templ (gs_type, gs_descr, EditKomy, EditOsnov, RadioGroupUch, DBLookupComboVidOper)"
              " VALUES (3, 'Аренда', 'ООО Арендодатель', 'Аренда помещения', '1', 'АРЕНДА')");
    const int id = db().scalar("SELECT gs_id FROM Gus_templ").toInt();
    openForm();
    // Page 0 is asked for, yet the template's own page wins and the window ends on the bank
    // payment.
    OpenNewPaymentEntry(0, id);
    TForm203 *form = PaymentEntryInstance();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->pages().currentIndex(), int(PageBankPayment));
    // The doubled backslash is one character in the text: the tab shows its usual caption, a
    // backslash and the template's name in brackets.
    EXPECT_EQ(tab(*form, PageBankPayment), "Расход по банку\\(Аренда)");
    EXPECT_EQ(edit(*form, "EditKomy")->text(), "ООО Арендодатель");
    EXPECT_EQ(edit(*form, "DBLookupComboVidOper")->text(), "АРЕНДА");
    EXPECT_FALSE(form->page().header.accounted) << "radio index 1 is \"неучитыв\"";
    EXPECT_FALSE(edit(*form, "EditOsnov")->isEnabled());
    // The combo box itself has to be locked, not merely the line edit inside it, or the list could
    // still be used.
    EXPECT_FALSE(form->findChild<QComboBox *>("DBLookupComboVidOper")->isEnabled());
    EXPECT_FALSE(form->findChild<QWidget *>("RadioGroupUch")->isEnabled());
    EXPECT_TRUE(edit(*form, "MaskEditSum")->isEnabled()) << "a field the template leaves open";

    // Another page is free; the template's page locks again; applying twice shows the name once.
    form->SwitchPage(PageCashReceipt);
    // Locks go with the page: the same field is free on the cash receipt and locked again on
    // return, so a page switch has to apply them anew.
    EXPECT_TRUE(edit(*form, "EditKomy")->isEnabled());
    form->SwitchPage(PageBankPayment);
    EXPECT_FALSE(edit(*form, "EditKomy")->isEnabled());
    // Applying a template that is already applied must build the caption from the plain page name,
    // or the name would be added a second time.
    ASSERT_TRUE(form->ApplyTemplate("Аренда"));
    EXPECT_EQ(tab(*form, PageBankPayment), "Расход по банку\\(Аренда)");

    // A new payment leaves the template.
    answers = {AnswerNo};
    // The template's texts have made the page edited, so a question is answered with No. Starting
    // a new payment then removes the lock, the name on the tab and the list of locked controls
    // together.
    ASSERT_TRUE(form->NewPayment());
    EXPECT_TRUE(edit(*form, "EditKomy")->isEnabled());
    EXPECT_EQ(tab(*form, PageBankPayment), "Расход по банку");
    EXPECT_TRUE(form->lockedControls().isEmpty());

    // Template 255 is the "Окна" item: page 0, no template.
    ASSERT_TRUE(form->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window is moved off page 0 first; otherwise arriving on page 0 below would prove
    // nothing.
    openForm().SwitchPage(PageBankPayment);
    OpenNewPaymentEntry(255);
    ASSERT_TRUE(PaymentEntryInstance());
    EXPECT_EQ(PaymentEntryInstance()->pages().currentIndex(), int(PageCashReceipt));
    EXPECT_TRUE(PaymentEntryInstance()->lockedControls().isEmpty());
}

TEST_P(PaymentEntryCommandsTest, TheHeaderSavedAsATemplateIsShownOnThePaymentItMatches)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('SVYAZ', 'ООО Связь')");
    TForm203 &form = openForm();
    form.SwitchPage(PageCashPayment);
    edit(form, "EditKomy")->setText("ООО Связь");
    edit(form, "EditOsnov")->setText("Связь за месяц");
    // The No answers a question asked while saving the template and does not stop it: the call
    // still returns true and the row is there.
    answers = {AnswerNo};
    ASSERT_TRUE(form.SaveTemplate("Связь"));
    prompts.clear();
    // A name of blanks counts as no name. The refusal writes nothing, as the table still holds the
    // single row checked below.
    EXPECT_FALSE(form.SaveTemplate("  "));
    EXPECT_EQ(prompts, QStringList{"Не задано название шаблона"});
    // The type 1 is the number of the cash payment page, and the radio group is stored by the
    // index of its button, here the first.
    EXPECT_EQ(rowsOf("SELECT gs_type, gs_descr, EditKomy, EditOsnov, RadioGroupUch FROM Gus_templ"),
              "1 Связь ООО Связь Связь за месяц 0");
    // The new template is offered in the menu at once, without the window being opened again.
    auto *choose = form.findChild<QAction *>("NTemplAct");
    ASSERT_TRUE(choose && choose->menu());
    ASSERT_EQ(choose->menu()->actions().size(), 1);
    EXPECT_EQ(choose->menu()->actions().front()->text(), "Связь");

    // A saved payment with these fields shows the template and locks them.
    edit(form, "MaskEditSum")->setText("50");
    // setText does not send editingFinished, so the sum is put into the header by hand and the
    // page is marked changed, as leaving the field would do.
    form.page().header.sum = "50";
    form.page().markChanged();
    answers = {AnswerYes};
    ASSERT_TRUE(form.Save()) << prompts.join('\n').toStdString();
    const int key = form.page().lastSavedKey;
    answers = {AnswerNo};
    // The page is emptied between saving and loading, so what is seen afterwards comes from the
    // stored payment and not from leftovers.
    ASSERT_TRUE(form.NewPayment());
    ASSERT_TRUE(form.LoadPayment(key)) << prompts.join('\n').toStdString();
    // The load is given the payment's key alone. The template is recognised by comparing the
    // fields, and then shown and locked as if it had been chosen.
    EXPECT_EQ(tab(form, PageCashPayment), "Расх.ордер\\(Связь)");
    EXPECT_FALSE(edit(form, "EditKomy")->isEnabled());
    // isVisibleTo asks whether the button would show if the form did, so the result does not
    // depend on the state of the window itself.
    EXPECT_FALSE(form.findChild<QPushButton *>("BtnTmpl")->isVisibleTo(&form));
}

TEST_P(PaymentEntryCommandsTest, RoubleInvoicesFromTheGoodsMenuCoverThePayment)
{
    saveTwoInvoices();
    TForm203 &form = openForBuyer();
    edit(form, "MaskEditSum")->setText("1000");
    QAction *item = action(form, "NZNaklSch1");
    ASSERT_TRUE(item);
    // The sum of 1000 takes the first invoice whole, 600, and leaves 400 for the second, which is
    // 4 of its 7 pieces at 100.
    item->trigger();
    EXPECT_EQ(form.page().lines().recordCount(), 2) << prompts.join('\n').toStdString();
    form.page().lines().last();
    EXPECT_DOUBLE_EQ(form.page().lines().fieldByName("KOLC_PREDM").asFloat(), 4);
    // The invoice numbers after the prefix are left out of the comparison; what matters is that
    // the basis text was made from the goods found.
    EXPECT_TRUE(edit(form, "EditOsnov")->text().startsWith("Оплата за товар по р/н ")) << edit(form, "EditOsnov")->text().toStdString();
    EXPECT_FALSE(form.page().saved);

    // Only a rouble payment offers it.
    auto *menu = form.findChild<QMenu *>("PopupMenuZagr");
    ASSERT_TRUE(menu);
    // The buttons of the currency choice are told apart by their captions. A click, unlike setting
    // the state, also runs what the window does on a click.
    for (QRadioButton *b : form.findChildren<QRadioButton *>())
        if (b->text() == "валюте")
            b->click();
    // Visibility of the items is worked out when the menu is about to open, so the signal is sent
    // by hand instead of showing a popup.
    emit menu->aboutToShow();
    EXPECT_FALSE(item->isVisible());
}

TEST_P(PaymentEntryCommandsTest, SumTovFitsTheLinesAsItsMenuChooses)
{
    saveTwoInvoices();
    TForm203 &form = openForBuyer();
    // Equal to both invoices together, 600 + 700, so they are taken whole and the two ways of
    // fitting start from full lines.
    edit(form, "MaskEditSum")->setText("1300");
    action(form, "NZNaklSch1")->trigger();
    ASSERT_EQ(form.page().lines().recordCount(), 2) << prompts.join('\n').toStdString();
    auto *fit = form.findChild<QPushButton *>("BitBtnSumTov");
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->toolTip(), "Подобрать товары на сумму документа");
    QAction *proportional = action(form, "NSumTovPrp");
    ASSERT_TRUE(proportional);
    EXPECT_EQ(proportional->text(), "   Пропорционально суммам");
    EXPECT_EQ(action(form, "NSumTovPosl")->text(), "   Последовательно");
    // The menu item stores the way of fitting in the settings, and the button uses it later, so
    // the item has to be triggered before the click.
    proportional->trigger();
    EXPECT_TRUE(form.settings().sumTovProportional);
    // 600 + 700 cut to 650: each line keeps half.
    edit(form, "MaskEditSum")->setText("650");
    // The factor is 650 / 1300 = 0.5, which turns 600 into 300 and 700 into 350.
    fit->click();
    mrl::data::DataSet &lines = form.page().lines();
    ASSERT_EQ(lines.recordCount(), 2);
    lines.first();
    EXPECT_DOUBLE_EQ(lines.fieldByName("SUM_PREDM").asFloat(), 300);
    lines.last();
    EXPECT_DOUBLE_EQ(lines.fieldByName("SUM_PREDM").asFloat(), 350);
    // Sequentially 650 to 300: the second line goes, the first keeps 300.
    action(form, "NSumTovPosl")->trigger();
    EXPECT_FALSE(form.settings().sumTovProportional);
    edit(form, "MaskEditSum")->setText("300");
    // Taken from the end: of 300 + 350 the excess is 350, which is just the last line. That line
    // is removed and the first is left untouched at 300, where a proportional cut would have kept
    // both.
    fit->click();
    ASSERT_EQ(lines.recordCount(), 1);
    lines.first();
    EXPECT_DOUBLE_EQ(lines.fieldByName("SUM_PREDM").asFloat(), 300);
    prompts.clear();
    // The lines now equal the sum, so there is nothing to cut and a message is given instead.
    fit->click();
    EXPECT_EQ(prompts, QStringList{"Сумма по товарам не превышает сумму платежа"});
    prompts.clear();
    edit(form, "MaskEditSum")->setText("сто");
    // A text that does not parse must not count as zero, since fitting to zero would remove the
    // remaining line.
    fit->click();
    EXPECT_EQ(lines.recordCount(), 1) << "a sum that is no number changes nothing";
    EXPECT_EQ(prompts.size(), 1);
}

TEST_P(PaymentEntryCommandsTest, TheRegisterOpensOnThePageOfThePaymentKind)
{
    QList<QVariantList> opened;
    // The register itself is not opened: an operation of the same name records the arguments, and
    // these are what the test compares.
    RegisterMenuOperation("OpenRegisterPage", [&opened](const TMenuCall &call) {
        opened << call.args;
        return QVariant();
    });
    TForm203 &form = openForm();
    for (int page = 0; page < PaymentPageCount; ++page) {
        form.SwitchPage(page);
        form.findChild<QPushButton *>("BitBtnProv")->click();
    }
    // The second number follows the page but is not the page plus one throughout: pages 0 to 3
    // give 1, 2, 4 and 5, with 3 left out.
    EXPECT_EQ(opened, (QList<QVariantList>{{2, 1}, {2, 2}, {2, 4}, {2, 5}}));
    // A double click on the account box does the same.
    opened.clear();
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The loop has ended on the last page, so the account box there must ask for the same register
    // page as its button, {2, 5}.
    QCoreApplication::sendEvent(edit(form, "MaskEditBuhSch"), &click);
    EXPECT_EQ(opened, (QList<QVariantList>{{2, 5}}));
}

TEST_P(PaymentEntryCommandsTest, TheOrganisationChosenInTheRegisterComesBackOnce)
{
    TForm203 &form = openForm();
    form.SwitchPage(PageBankPayment);
    // One context is shared by the windows that use the partner register. It carries the request
    // to the register and the choice back, so a window has to know whether it was the one that
    // asked.
    TPartnerChooserContext &context = PartnerChooserContext();
    const QVariantMap row{{"N_USER", "ROMA"},         {"NAME_USER", "ООО Ромашка"}, {"NAMEP_USER", "Общество Ромашка"},
                          {"PST_B_USER", "7701234567"}, {"BANK_USER", "Банк"},        {"KPP", "770101001"}};
    // Not asked for: a choice made for another window is not taken.
    context.chosen = true;
    context.chosenFor = int(TPartnerCaller::PaymentEntry);
    context.chosenRow = row;
    // The choice is addressed to the payment window, yet this one has not pressed its button. The
    // address alone is not enough, and the page stays without an organisation.
    form.TakeChosenOrganization();
    EXPECT_TRUE(form.page().orgCode.isEmpty());

    // The button records who is asking and clears the mark of an earlier choice, so an old choice
    // cannot be taken for the reply.
    form.findChild<QPushButton *>("BitBtn2")->click();
    EXPECT_EQ(context.callerCode, int(TPartnerCaller::PaymentEntry));
    EXPECT_FALSE(context.chosen);
    context.chosen = true;
    context.chosenFor = int(TPartnerCaller::PaymentEntry);
    context.chosenRow = row;
    context.payerChosen = false;
    form.TakeChosenOrganization();
    // The row is spread over several places: the code goes to the page, the name and the bank to
    // the fields on screen, the fuller name and KPP to the order's values. Taking it also marks
    // the page changed.
    EXPECT_EQ(form.page().orgCode, "ROMA");
    EXPECT_EQ(edit(form, "EditKomy")->text(), "ООО Ромашка");
    EXPECT_EQ(edit(form, "EditPril")->text(), "Банк");
    EXPECT_EQ(form.page().order.value("POLCH_POR"), "Общество Ромашка");
    EXPECT_EQ(form.page().order.value("KPP_POLC"), "770101001");
    EXPECT_FALSE(form.page().saved);
    // Taken once.
    form.page().orgCode.clear();
    context.chosen = true;
    // The context still holds the same row and address, but the request was used up by the first
    // call, so the cleared code stays empty until the button is pressed again.
    form.TakeChosenOrganization();
    EXPECT_TRUE(form.page().orgCode.isEmpty());
}

TEST_P(PaymentEntryCommandsTest, DocumentEntrysPaymentOpensTheWindowOnTheDocument)
{
    // Registration also supplies the payments service that document entry calls; without it the
    // pointer checked next would be null.
    RegisterPaymentEntry();
    ASSERT_TRUE(EntryServices().payments);
    const mrl::db::ProcResult doc =
        save(db(), srv::KindIncoming, {goodsLine(1, "A1", 10, sclad[0], srv::KindIncoming)}, {{"valutroubl", true}});
    ASSERT_EQ(doc.returnValue, 0);
    TDocEntryModel entry;
    openForm();
    prompts.clear();
    // Document entry names the document by its key, not the page. An incoming invoice is money to
    // be paid out, and the window opens on the bank payment.
    EntryServices().payments->EnterPaymentFor(entry, 0, doc.output("unicum_num").toInt());
    TForm203 *form = PaymentEntryInstance();
    ASSERT_TRUE(form) << prompts.join('\n').toStdString();
    EXPECT_EQ(form->pages().currentIndex(), int(PageBankPayment));
    EXPECT_EQ(form->page().lines().recordCount(), 1);
    // The placeholder message must not appear, as that would mean the call had reached no real
    // payment window.
    EXPECT_FALSE(prompts.contains(QString::fromUtf8(kNotAvailableYetText)));
}

TEST(PaymentAutoOplForm, TheChoicesMakeTheModeCode)
{
    // The code joins several choices in one number. Adding bills to the invoices turns 9 into 109,
    // and bills alone give 201, so the hundreds tell the kinds of document apart. A tag of -1
    // stands for a refused choice. On the cash payment page ticked bills add nothing: the result
    // is 2.
    const struct {
        const char *what;
        int page;
        bool inRoubles;
        bool invoices, bills, roubles, payCurrency, others;
        int roubleItem, currencyItem; // -1: as the dialog opens
        int tag;
    } cases[] = {
        {"rouble payment as opened", PageCashReceipt, true, true, false, true, true, true, -1, -1, 9},
        {"invoices and bills", PageCashReceipt, true, true, true, true, true, true, -1, -1, 109},
        {"bills only", PageBankReceipt, true, false, true, true, false, true, -1, -1, 201},
        {"neither kind: refused", PageCashReceipt, true, false, false, true, false, true, -1, -1, -1},
        {"currency payment as opened", PageCashReceipt, false, true, false, true, true, true, -1, -1, 39},
        // The rouble-price item keeps its meaning though the currency item before it is gone.
        {"currency payment, documents' own prices", PageCashReceipt, false, true, false, true, true, false, 0, -1, 5},
        {"rouble payment, currency from the documents", PageCashReceipt, true, true, false, false, true, true, -1, 0, 4},
        {"a payment page has no bills", PageCashPayment, true, true, true, true, false, true, 1, -1, 2},
        {"every group off", PageCashReceipt, false, true, false, false, false, false, -1, -1, 0},
    };
    QStringList said;
    // Answers each question with its first button and keeps the text, so the refusal can be read
    // without a message box on screen.
    const TPromptHandler previous = SetEntryPromptHandler([&said](const TPrompt &p) {
        said << p.text;
        return p.buttons.front();
    });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        said.clear();
        // A new dialog for each case, because the lists depend on page and currency and a choice
        // made in one case would stay for the next.
        TAutoOplForm form({}, c.page, c.inRoubles, {});
        form.CheckBox1->setChecked(c.invoices);
        form.CheckBox2->setChecked(c.bills);
        form.CheckBox3->setChecked(c.roubles);
        form.CheckBox4->setChecked(c.payCurrency);
        form.CheckBox5->setChecked(c.others);
        if (c.roubleItem >= 0)
            form.ComboBox1->setCurrentIndex(c.roubleItem);
        if (c.currencyItem >= 0)
            form.ComboBox2->setCurrentIndex(c.currencyItem);
        // accept() is called without exec(). When nothing is ticked to select from, it returns
        // without accepting, and result() keeps its initial value.
        form.accept();
        if (c.tag < 0) {
            EXPECT_NE(form.result(), QDialog::Accepted);
            EXPECT_EQ(said, QStringList{" Задайте  документы для подбора !"});
        } else {
            EXPECT_EQ(form.Tag(), c.tag);
            EXPECT_TRUE(said.isEmpty());
        }
    }
    // The handler refers to the local list, so the previous one is restored before the list goes.
    SetEntryPromptHandler(previous);
}

TEST(PaymentAutoOplForm, TheFiltersComeBackAsShownOrTyped)
{
    TAutoOplFilters in;
    // The source is given without its tick and the tax with one, which shows that text and tick
    // travel separately. The rate keeps its sign on the way through the dialog.
    in.operation = "ОПТ";
    in.byOperation = true;
    in.source = "Сайт";
    in.taxRate = -20;
    in.byTax = true;
    in.account = "62.01";
    TAutoOplForm form({}, PageCashReceipt, true, in);
    TAutoOplFilters out = form.filters();
    EXPECT_EQ(out.operation, "ОПТ");
    EXPECT_TRUE(out.byOperation);
    EXPECT_EQ(out.source, "Сайт");
    EXPECT_FALSE(out.bySource) << "the source's box is set by the caller";
    EXPECT_DOUBLE_EQ(out.taxRate, -20);
    EXPECT_TRUE(out.byTax);
    EXPECT_EQ(out.account, "62.01");
    EXPECT_FALSE(out.byAccount);
    // Typing a kind ticks its box, clearing it unticks it.
    form.ComboBoxII->setEditText("Реклама");
    // An empty text unticks the box although it was ticked by the caller, so a filter cannot stay
    // on with nothing to compare with.
    form.ComboBoxVO->setEditText("");
    out = form.filters();
    EXPECT_TRUE(out.bySource);
    EXPECT_FALSE(out.byOperation);
}

TEST_P(PaymentEntryCommandsTest, TheOptionsDialogsCodeReachesTheSelection)
{
    // Six pieces at 100 make an invoice of 600, and the bill below adds 500. The payment's 1100
    // covers both, so the number of lines depends on the dialog's choices alone.
    TStagingLine invoice = goodsLine(1, "A1", 6, sclad[0]);
    invoice.price = 100;
    invoice.sum = 600;
    ASSERT_EQ(save(db(), srv::KindOutgoing, {invoice}, {{"date_p_por", "01.03.2026"}, {"valutroubl", true}}).returnValue, 0);
    TStagingLine bill = goodsLine(1, "A2", 5, sclad[0], srv::KindBill);
    bill.price = 100;
    bill.sum = 500;
    bill.testFact = bill.testFree = false;
    ASSERT_EQ(save(db(), srv::KindBill, {bill}, {{"date_p_por", "02.03.2026"}, {"valutroubl", true}}).returnValue, 0);
    const struct {
        const char *what;
        bool accept, bills;
        const char *account;
        int lines;
    } cases[] = {
        {"cancelled", false, false, "", 0},
        {"invoices", true, false, "", 1},
        {"invoices and bills", true, true, "", 2},
        {"an account no document has", true, true, "62.01", 0},
    };
    TForm203 &form = openForm();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Closing and opening the data set empties it, so the lines counted at the end of a case
        // are its own.
        form.page().lines().close();
        form.page().lines().open();
        // Lines and fields changed by an earlier case would leave the page edited; marking it
        // saved gives each case the same start.
        form.page().saved = true;
        form.page().orgCode = "ORG1";
        edit(form, "EditKomy")->setText("Покупатель");
        edit(form, "MaskEditSum")->setText("1100");
        answers = {AnswerNo};
        bool shown = false;
        // trigger() does not return while the modal dialog is open, so the dialog has to be
        // answered from a timer that fires inside its event loop. The locals captured by reference
        // are still alive then, as trigger() is running in this scope.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TAutoOplForm *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = true;
            dialog->CheckBox2->setChecked(c.bills);
            dialog->EditBS->setText(QString::fromLatin1(c.account));
            // The account filter is ticked just when the case gives an account; an empty literal
            // has a zero first character.
            dialog->CheckBS->setChecked(*c.account != 0);
            c.accept ? dialog->accept() : dialog->reject();
        });
        QAction *item = action(form, "NZNaklSch");
        ASSERT_TRUE(item);
        item->trigger();
        // Two cases expect no lines, which would also hold if no dialog had appeared, so its
        // appearance is checked separately.
        EXPECT_TRUE(shown);
        EXPECT_EQ(form.page().lines().recordCount(), c.lines) << prompts.join('\n').toStdString();
    }
    // The account chosen is offered again in the next run.
    EXPECT_EQ(form.settings().pages[PageCashReceipt].autoSelectAnswer, "62.01");
    // Without a sum the dialog does not open.
    edit(form, "MaskEditSum")->setText("0");
    prompts.clear();
    // No timer is set here because the missing sum is reported before the dialog is made; the
    // message is the single prompt.
    action(form, "NZNaklSch")->trigger();
    EXPECT_EQ(prompts, QStringList{"Не задана сумма!"});
}

TEST_P(PaymentEntryCommandsTest, APassByOneSourceSavesWhatItFoundAndTheRestTakesAnother)
{
    // The invoices differ in their information source, so a pass limited to one source can find
    // one of them at most.
    for (const auto &[quantity, date, source] :
         {std::tuple{6.0, "01.03.2026", "Реклама"}, std::tuple{7.0, "02.03.2026", "Сайт"}}) {
        TStagingLine l = goodsLine(1, "A1", quantity, sclad[0]);
        l.price = 100;
        l.sum = 100 * quantity;
        ASSERT_EQ(save(db(), srv::KindOutgoing, {l}, {{"date_p_por", date}, {"valutroubl", true}, {"l_cp1_plat", source}}).returnValue,
                  0);
    }
    TForm203 &form = openForm();
    form.page().orgCode = "ORG1";
    edit(form, "EditKomy")->setText("Покупатель");
    // The first source has 600 of the 1000. The 400 left over is what the question names, and it
    // buys 4 of the 7 pieces of the second invoice.
    edit(form, "MaskEditSum")->setText("1000");
    QStringList sources{"Реклама", "Сайт"};
    QList<bool> preChecked;
    // Held in a std::function because it has to schedule itself again for the dialog of the second
    // pass. Each run takes one source from the list, and an empty list ends the chain.
    std::function<void()> answerDialog = [&] {
        auto *dialog = qobject_cast<TAutoOplForm *>(QApplication::activeModalWidget());
        if (!dialog || sources.isEmpty())
            return;
        // Noted before the source is entered, since entering one ticks the box. The first dialog
        // comes unticked, the second already limited to a source.
        preChecked << dialog->CheckII->isChecked();
        dialog->ComboBoxII->setEditText(sources.takeFirst());
        if (!sources.isEmpty())
            QTimer::singleShot(0, answerDialog); // the dialog of the next pass
        dialog->accept();
    };
    QTimer::singleShot(0, answerDialog);
    // The order is that of the questions: replies are used up one by one, so an additional
    // question in between would shift all that follow.
    answers = {AnswerNo, AnswerYes, AnswerYes}; // no bills; another source; save
    action(form, "NZNaklSch")->trigger();
    EXPECT_EQ(preChecked, (QList<bool>{false, true}));
    EXPECT_TRUE(prompts.contains("Подобрать на оставшуюся сумму (400.00) товары по другому источнику информации, сохранив текущий документ?"))
        << prompts.join('\n').toStdString();
    // The first payment holds the 600 of the first source; the page goes on with the rest.
    EXPECT_EQ(rowsOf("SELECT SUM_POR FROM SCL_PLAT"), "600");
    ASSERT_EQ(form.page().lines().recordCount(), 1);
    EXPECT_DOUBLE_EQ(form.page().lines().fieldByName("KOLC_PREDM").asFloat(), 4);
    EXPECT_DOUBLE_EQ(edit(form, "MaskEditSum")->text().toDouble(), 400);
    EXPECT_EQ(form.page().header.infoSource, "Сайт");
}

TEST_P(PaymentEntryCommandsTest, SettlingWithASupplierPaysWhatCustomersHavePaidOfItsGoods)
{
    int sup1 = 0;
    // Two suppliers deliver the same article: 3 pieces from SUP1 for 150 and 4 from SUP2 for 200.
    // The key of the first invoice is kept to prove later whose goods were paid.
    for (const auto &[org, quantity] : {std::pair{"SUP1", 3.0}, std::pair{"SUP2", 4.0}}) {
        TStagingLine l = goodsLine(1, "A1", quantity, sclad[0], srv::KindIncoming);
        l.price = 50;
        l.sum = 50 * quantity;
        const mrl::db::ProcResult r = save(db(), srv::KindIncoming, {l},
                                           {{"date_p_por", "01.03.2026"}, {"valutroubl", true}, {"brieforg", org}});
        ASSERT_EQ(r.returnValue, 0);
        if (!sup1)
            sup1 = r.output("unicum_num").toInt();
    }
    // Customers have paid for 5 of the supplier's goods sold wholesale.
    ASSERT_EQ(save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 5, sclad[0])}, {{"date_p_por", "05.03.2026"}}).returnValue, 0);
    // Makes the sold pieces count as paid by the customers and gives them the kind that is chosen
    // in the window later. The incoming rows are left out by the document type.
    db().exec("UPDATE SCL_MOVE SET KOLC_OPL = KOLC_PREDM, VID_DOC = :k WHERE TYPDOCM_PR = :r",
              {{"k", "ОПТ"}, {"r", srv::KindOutgoing}});
    // The article carries the supplier's full name, the same text as is entered for the payee
    // below, so the sold goods can be matched to the supplier.
    db().exec("UPDATE SCL_ARTC SET DOP2_ARTIC = :n WHERE COD_ARTIC = 'A1'", {{"n", "Поставщик один"}});
    TForm203 &form = openForm();
    auto *menu = form.findChild<QMenu *>("PopupMenuZagr");
    QAction *item = action(form, "NPstv");
    ASSERT_TRUE(menu && item);
    // The item belongs to payments going out, so its visibility is worked out at each opening of
    // the menu and has to be asked for again after the page switch.
    emit menu->aboutToShow();
    EXPECT_FALSE(item->isVisible()) << "a receipt page";
    form.SwitchPage(PageCashPayment);
    emit menu->aboutToShow();
    EXPECT_TRUE(item->isVisible());

    // The code is the page's, never made from the payee's text.
    edit(form, "EditKomy")->setText("Поставщик один");
    prompts.clear();
    // The name is there but the code is missing, so the command stops with a message before its
    // window opens, and no timer is needed to answer one.
    item->trigger();
    EXPECT_EQ(prompts, QStringList{"Не задано или полное Поставщик один или краткое  имя поставщика !"});
    EXPECT_EQ(form.page().lines().recordCount(), 0);

    form.page().orgCode = "SUP1";
    QStringList caption;
    auto fillKinds = [&] {
        if (auto *window = qobject_cast<TFormAutoPostv *>(QApplication::activeModalWidget())) {
            // The count starts at 0 because no kind of sale is chosen yet; after the kind is
            // entered and the button pressed it becomes 1, the one sale prepared above.
            caption << window->Cb_Post->text() << window->Ln->text();
            window->Cb_VID_OPER->setEditText("ОПТ");
            window->SpeedButton1->click();
            caption << window->Ln->text();
            // "Проверка" shows the supplier's open lines against what was sold.
            QTimer::singleShot(0, [&] {
                if (auto *check = qobject_cast<TFrmOtchPost *>(QApplication::activeModalWidget())) {
                    // The single record is the open line of SUP1; the delivery of SUP2 must not be
                    // listed.
                    caption << check->windowTitle() << QString::number(check->q_otch().recordCount());
                    check->accept();
                }
            });
            // The check window opens inside this click and blocks it, so the timer that closes it
            // has been set beforehand. The calculation follows once the click has returned.
            window->BtnCheck->click();
            answers = {AnswerYes};
            window->BtnCalc->click();
        }
    };
    QTimer::singleShot(0, fillKinds);
    item->trigger();
    EXPECT_EQ(caption, (QStringList{"Поставщик Поставщик один", "Число строк - 0", "Число строк - 1",
                                       "Расчеты с поставщиком Поставщик один (SUP1)", "1"}));
    ASSERT_EQ(form.page().lines().recordCount(), 1) << prompts.join('\n').toStdString();
    // Customers have paid for 5 pieces, but SUP1 delivered just 3, so its line is paid whole and
    // the other 2 are not charged to it. The document's key shows that the line is from its
    // invoice.
    EXPECT_EQ(form.page().lines().fieldByName("UNICUM_NUM").asInteger(), sup1);
    EXPECT_DOUBLE_EQ(form.page().lines().fieldByName("KOLC_PREDM").asFloat(), 3) << "the supplier's whole line";
    // No sum given: the payment's sum follows the lines.
    EXPECT_DOUBLE_EQ(edit(form, "MaskEditSum")->text().toDouble(), 150);

    // A sum given cuts the line to it; the kinds chosen last come back.
    form.page().saved = true;
    // The lines of the first run are removed, otherwise the second would add to them or find the
    // invoice already taken.
    form.page().lines().close();
    form.page().lines().open();
    edit(form, "MaskEditSum")->setText("100");
    QStringList kindsShown;
    QTimer::singleShot(0, [&] {
        if (auto *window = qobject_cast<TFormAutoPostv *>(QApplication::activeModalWidget())) {
            // Read before the calculation is started: the kind entered in the first run is already
            // there, and this time nothing is entered.
            kindsShown = window->kinds();
            answers = {AnswerYes};
            window->BtnCalc->click();
        }
    });
    item->trigger();
    EXPECT_EQ(kindsShown, QStringList{"ОПТ"});
    ASSERT_EQ(form.page().lines().recordCount(), 1);
    // 100 / 50 = 2 pieces, fewer than the 3 that could be paid, so a given sum limits the lines
    // instead of being replaced by their total.
    EXPECT_DOUBLE_EQ(form.page().lines().fieldByName("KOLC_PREDM").asFloat(), 2) << "cut to the sum of 100";
}

// Instantiates the parameterised tests for the database engines; the two dialog tests written with
// plain TEST need no database and run once.
MAREL_DB_ENGINES(PaymentEntryCommandsTest);

} // namespace
