// The payment window offscreen: a supplier's invoice taken into a bank
// payment, typed header texts marking the page changed, the cash-receipt
// check number, the page switch keeping each page's header, the save, and
// closing with an edited page; its settings section read into the pages and
// written back; the rights that guard its pages, the counterparty's text
// and its opening.

#include "tvrx_cs/payments/PaymentEntry.h"

#include "tvrx_cs/catalogue/GetSclad.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "tvrx_cs/payments/model/tests/PromptedDbTest.h"

#include "server/crm/DemoCrm.h"
#include "clientui/MessageDlg.h"
#include "platform/ui/DataGrid.h"

#include "client/Evaluator.h"
#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

using namespace tvrx;
using namespace docs_testing;

// Common ground for the window's tests: a session, a temporary client folder and the question
// machinery of PromptedDbTest. A test puts its replies into answers before an action and
// afterwards reads what the window asked or said from prompts, so both have to be set or cleared
// before the step under check.
class PaymentEntryWindowTest : public pay_testing::PromptedDbTest {
protected:
    void SetUp() override
    {
        PromptedDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be asked for here before the rest of the setup runs.
        if (IsSkipped() || HasFatalFailure())
            return;
        consumeAnswers = true;
        // The workstation settings are kept under this folder, so each test starts without an
        // InpPlat section and writes its own into the temporary directory.
        Config().clientFolder = dir.path();
    }
    void TearDown() override
    {
        // A test may end with its window open and its page edited. The queued No answers the
        // closing question, and the posted deferred delete is sent by hand because no event loop
        // runs here. The window works on db(), so it has to go before the base class tears down.
        if (TForm203 *form = PaymentEntryInstance()) {
            answers = {AnswerNo};
            form->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The rights question outlives a test, so the one set by deny is taken out again;
        // otherwise the next test would start with this one's refusals.
        SetRightsQuestion({});
        PromptedDbTest::TearDown();
    }
    TSaveConfig inpPlat() { return TSaveConfig::Create(DestWorkstation, QStringLiteral("InpPlat")); }
    // Each call replaces the earlier set of refused codes, so deny with an empty set allows
    // everything again. The codes are copied into the lambda because it is asked long after the
    // argument is gone.
    void deny(const QSet<QString> &codes)
    {
        SetRightsQuestion([codes](const QString &code) { return !codes.contains(code); });
    }
    QTabBar *tabs(TForm203 &form) { return form.findChild<QTabBar *>("TabbedNotebook1"); }
    // Imitates a user's entry. QLineEdit::setText clears the modified flag and does not send
    // editingFinished, so the flag is set after the text and the signal is emitted last, when a
    // handler can see both. The assertion inside leaves this helper alone, not the calling test.
    void type(TForm203 &form, const char *name, const QString &text)
    {
        auto *edit = form.findChild<QLineEdit *>(QString::fromLatin1(name));
        ASSERT_TRUE(edit) << name;
        edit->setText(text);
        edit->setModified(true);
        emit edit->editingFinished();
    }
    // The field must exist: the result of the search is used without a check. An editable combo
    // box can be read too when its inner line edit carries the same object name, as with
    // DBLookupComboVidOper.
    QString text(TForm203 &form, const char *name)
    {
        return form.findChild<QLineEdit *>(QString::fromLatin1(name))->text();
    }

    // The scope refers to the session, so it is declared after it and is destroyed before it.
    TClientSession session;
    TCurrentSessionScope scope{session};
    QTemporaryDir dir;
};

TEST_P(PaymentEntryWindowTest, ABankPaymentPaysASuppliersInvoice)
{
    // Ten pieces of A1 and four of A2 at the price of 10 that goodsLine gives make 100 + 40 = 140,
    // the sum expected in the payment below.
    const mrl::db::ProcResult doc = save(db(), srv::KindIncoming,
                                         {goodsLine(1, "A1", 10, sclad[0], srv::KindIncoming),
                                          goodsLine(2, "A2", 4, sclad[0], srv::KindIncoming)},
                                         {{"valutroubl", true}});
    ASSERT_EQ(doc.returnValue, 0);
    auto *form = new TForm203(db());
    // The window deletes itself once closed, so it must live on the heap, and the pointer is dead
    // after the deferred delete has been sent at the end.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->saveContext.denied = {};
    form->saveContext.loginWarehouse = sclad[0];
    form->show();
    EXPECT_EQ(form->windowTitle(), "Ввод платежей");

    // The cash receipt's "0" is a check.
    type(*form, "MaskEditNum1", "0");
    EXPECT_EQ(text(*form, "DBLookupComboVidOper"), "ЧЕК");
    // Leaving a typed field is enough to mark the page changed; the question at closing depends on
    // this flag.
    EXPECT_FALSE(form->page().saved);
    type(*form, "EditKomy", "Розничный покупатель");

    // The tab's index is the page's number, so turning the tab bar has to turn the page stack with
    // it. The payee's field is empty afterwards because the bank page shows its own header, not
    // the text typed on the cash receipt.
    form->findChild<QTabBar *>("TabbedNotebook1")->setCurrentIndex(PageBankPayment);
    EXPECT_EQ(form->pages().currentIndex(), int(PageBankPayment));
    EXPECT_TRUE(text(*form, "EditKomy").isEmpty());
    // The load takes the document by its key and fills the lines, the sum and the basis text
    // together; the payee is not among what this test relies on, and is typed afterwards.
    ASSERT_TRUE(form->LoadFromGoodsDoc(doc.output("unicum_num").toInt()));
    EXPECT_EQ(form->page().lines().recordCount(), 2);
    EXPECT_EQ(text(*form, "MaskEditSum"), "140.00");
    EXPECT_EQ(text(*form, "EditOsnov"), "Оплата за товар по п/н 1");
    EXPECT_TRUE(form->totalsText().contains("Cумма опл.товаров: 140.00")) << form->totalsText().toStdString();
    type(*form, "EditKomy", "ООО Поставщик");

    // One Yes is enough for the whole save: the question takes it, and the closing message about
    // the registered document is recorded in prompts as its last entry.
    answers = {AnswerYes};
    ASSERT_TRUE(form->Save()) << prompts.join('\n').toStdString();
    EXPECT_TRUE(prompts.contains("Сохранить текущий документ?"));
    EXPECT_EQ(prompts.back(), "Документ сохранен и зарегистрирован.");
    // The number was not typed on this page; it is there after the save, 1 for the first bank
    // payment of an empty table.
    EXPECT_EQ(text(*form, "MaskEditNum1"), "1");
    EXPECT_EQ(rowsOf("SELECT L_NAME_POR, SUM_POR FROM SCL_PLAT"), "ООО Поставщик 140");
    // The save works on the invoice as well as on the payment: paid to its full 140, the invoice
    // has its paid mark set.
    EXPECT_EQ(rowsOf("SELECT OPLATA_SCH FROM SCL_NAKL"), "true");

    // Back on the cash receipt its texts are as they were typed.
    form->SwitchPage(PageCashReceipt);
    EXPECT_EQ(text(*form, "EditKomy"), "Розничный покупатель");
    EXPECT_EQ(text(*form, "MaskEditNum1"), "0");

    // Closing offers the edited cash receipt; Cancel keeps the window, No lets it go.
    prompts.clear();
    answers = {AnswerCancel};
    // close() returns false when the window refuses the close event, so Cancel must leave both the
    // window and its pages as they are for the second attempt.
    EXPECT_FALSE(form->close());
    EXPECT_EQ(prompts, QStringList{"Сохранить  перед выходом заполненный документ?"});
    answers = {AnswerNo};
    EXPECT_TRUE(form->close());
    // With WA_DeleteOnClose the object is removed through a deferred delete event. Sending it here
    // lets the next line prove that the instance pointer does not outlive the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(PaymentEntryInstance(), nullptr);
}

TEST_P(PaymentEntryWindowTest, TheContractGroupAttachesAndDetachesACrmContract)
{
    // Without CRM contracts there is no group.
    {
        // This window is built before any contract exists and the later one after, which is the
        // difference the group depends on. The block ends its life before the second window is
        // made.
        TForm203 plain(db());
        EXPECT_EQ(plain.findChild<QGroupBox *>("GroupBoxDogovor"), nullptr);
    }
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ПОСТ', 'ООО Поставщик')");
    const int contract = srv::AddCrmContract(db(), {"ПОСТ", 21, "Б", QDate(2026, 2, 1)});
    srv::AddCrmStage(db(), contract, 1, "Э1");
    // The stage's key is kept because the saved link stores this key, while the field on the page
    // shows the stage's number 2.
    const int stage = srv::AddCrmStage(db(), contract, 2, "Э2");
    const mrl::db::ProcResult doc = save(db(), srv::KindIncoming, {goodsLine(1, "A1", 10, sclad[0], srv::KindIncoming)},
                                         {{"valutroubl", true}});
    ASSERT_EQ(doc.returnValue, 0);
    auto *form = new TForm203(db());
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->saveContext.denied = {};
    form->saveContext.loginWarehouse = sclad[0];
    form->show();
    ASSERT_NE(form->findChild<QGroupBox *>("GroupBoxDogovor"), nullptr);
    form->SwitchPage(PageBankPayment);
    ASSERT_TRUE(form->LoadFromGoodsDoc(doc.output("unicum_num").toInt()));
    // The chooser is opened for the code of the organisation, which shows in its title as <ПОСТ>.
    // The test sets the code directly, as the text typed below is just the name.
    form->page().orgCode = "ПОСТ";
    type(*form, "EditKomy", "ООО Поставщик");

    QString title;
    // Stands in for running a modal dialog: it reads the title, moves to row 1, the second of the
    // two stages, and reports acceptance at once. Row 0 would attach stage 1 and the texts would
    // read 21/Б/1.
    SetModalRunner([&](QDialog &dialog) {
        title = dialog.windowTitle();
        dialog.findChild<mrl::ui::DataGrid *>("DBGrid2")->dataSet()->setCurrentRow(1); // the second stage
        return int(QDialog::Accepted);
    });
    form->AttachContract();
    // The runner writes to a local of this test, so it is removed as soon as the chooser has been
    // answered.
    SetModalRunner({});
    EXPECT_EQ(title, "Выбор договора для организации <ПОСТ>");
    // Contract number, its addition and the stage number are three fields; joined by slashes they
    // are checked in one comparison.
    EXPECT_EQ(text(*form, "editDG_NUMBER") + "/" + text(*form, "editDG_DOPNUMBER") + "/" + text(*form, "editST_NUMBER"), "21/Б/2");
    answers = {AnswerYes};
    ASSERT_TRUE(form->Save()) << prompts.join('\n').toStdString();
    EXPECT_EQ(rowsOf("SELECT DS_TYPE, DS_DG_NUMBER, DS_DG_DOPNUMBER, DS_ST_ID FROM CRM_DOGOVOR_SCLDOC"),
              QStringLiteral("3 21 Б %1").arg(stage));

    // Detached, the page's link is empty and waits to be removed at the next save.
    SetMessageResponder([](const TMessageRequest &r) {
        EXPECT_EQ(r.text, "Открепить договор от документа ?");
        return QMessageBox::Ok;
    });
    form->DetachContract();
    // The responder is taken out again so that later messages are not measured against the
    // detaching question.
    SetMessageResponder({});
    EXPECT_TRUE(text(*form, "editDG_NUMBER").isEmpty());
    EXPECT_TRUE(form->page().contract.isEmpty());
    // The flag is needed beside the empty link: without it a page whose stored contract was taken
    // off would look the same as a page that had none.
    EXPECT_TRUE(form->page().contract.detached);
    EXPECT_FALSE(form->page().saved);
}

// No window exists at the start of a pass, so the menu command has to create it itself. Each pass
// closes and destroys its window, otherwise the second page would be asked of the first window.
TEST_P(PaymentEntryWindowTest, TheMenuOpensTheWindowOnTheAskedPage)
{
    for (const int page : {int(PageBankPayment), int(PageCashPayment)}) {
        OpenNewPaymentEntry(page);
        TForm203 *form = PaymentEntryInstance();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->pages().currentIndex(), page);
        EXPECT_EQ(form->findChild<QTabBar *>("TabbedNotebook1")->currentIndex(), page);
        EXPECT_TRUE(form->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A new payment nobody has edited closes without a question, so both passes together leave no
    // prompt.
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join('\n').toStdString();
}

// A goods document handed over by the load routine: the window opens on the
// asked page with a new payment and pays the document; page -1 keeps the
// window's page, and Cancel to the edited payment's question stops the load.
TEST_P(PaymentEntryWindowTest, AGoodsDocumentHandedOverIsPaidOnTheAskedPage)
{
    // Puts the payment window's operations under the names by which RunMenuOperation reaches them
    // below, so it comes before the first call.
    RegisterPaymentEntry();
    const mrl::db::ProcResult doc =
        save(db(), srv::KindIncoming, {goodsLine(1, "A1", 10, sclad[0], srv::KindIncoming)}, {{"valutroubl", true}});
    ASSERT_EQ(doc.returnValue, 0);
    const int id = doc.output("unicum_num").toInt();
    // With no window open there is no page to report, and the operation answers -1.
    EXPECT_EQ(RunMenuOperation("PaymentEntryPage", {}).toInt(), -1);
    auto *form = new TForm203(db());
    form->setAttribute(Qt::WA_DeleteOnClose);
    ASSERT_EQ(PaymentEntryInstance(), form);
    // The arguments are the page and the document's key, in this order. The window built above is
    // reused, which is why form can be examined after the call.
    ASSERT_TRUE(RunMenuOperation("LoadGoodsDocIntoPayment", {nullptr, nullptr, {int(PageBankPayment), id}}).toBool())
        << prompts.join('\n').toStdString();
    EXPECT_EQ(RunMenuOperation("PaymentEntryPage", {}).toInt(), int(PageBankPayment));
    EXPECT_EQ(form->page().lines().recordCount(), 1);
    EXPECT_EQ(text(*form, "MaskEditSum"), "100.00");

    // The first load has left the page edited. Cancel ends the second load with false after
    // exactly one question, and the line count of 1 shows that nothing was added or cleared.
    prompts.clear();
    answers = {AnswerCancel};
    EXPECT_FALSE(RunMenuOperation("LoadGoodsDocIntoPayment", {nullptr, nullptr, {-1, id}}).toBool());
    EXPECT_EQ(prompts.size(), 1) << prompts.join('\n').toStdString();
    EXPECT_EQ(form->pages().currentIndex(), int(PageBankPayment));
    EXPECT_EQ(form->page().lines().recordCount(), 1);
}

// A sold invoice paid whole is paid its own sum: the goods' VAT is inside
// their sums at 10 % and 20 % while the goods take the document's 20 %, and
// the payment keeps each line's tax as the invoice has it, in roubles and in
// currency, by cash and by bank.
TEST_P(PaymentEntryWindowTest, AnInvoicePaidWholeIsPaidItsOwnSumAndTaxes)
{
    RegisterPaymentEntry();
    // Without rates of their own the goods fall back on the document's 20 %. Were the tax worked
    // out anew, the 218.00 of A1 would hold 36.33 instead of the 19.82 that its 10 % gives, so the
    // tax checks below would notice.
    db().exec("UPDATE SCL_ARTC SET NAL1_ART = 0, NAL2_ART = 0");
    auto *form = new TForm203(db());
    form->setAttribute(Qt::WA_DeleteOnClose);
    const struct {
        const char *what;
        int page;
        bool cash;
        bool currency;
    } cases[] = {
        {"cash, roubles", PageCashReceipt, true, false},
        {"bank, roubles", PageBankReceipt, false, false},
        {"cash, currency", PageCashReceipt, true, true},
    };
    // One window serves all cases, so each pass must end with an empty new payment or the next
    // would find lines left over.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // 2 x 109.00 with 10 % inside and 1 x 120.00 with 20 % inside; in
        // currency a tenth of the rouble amounts.
        QList<srv::TStagingLine> lines;
        const double rates[] = {10, 20};
        const double prices[] = {109, 120};
        const double quantities[] = {2, 1};
        double sum = 0, tax = 0;
        for (int i = 0; i < 2; ++i) {
            srv::TStagingLine l = goodsLine(i + 1, i == 0 ? "A1" : "A2", quantities[i], sclad[0]);
            l.price = prices[i];
            l.sum = prices[i] * quantities[i];
            // The tax is inside the sum, so it is the share rate / (100 + rate): 218 * 10 / 110 =
            // 19.82 and 120 * 20 / 120 = 20.00, together 39.82.
            l.tax = l.sum * rates[i] / (100 + rates[i]);
            if (c.currency) {
                l.currency = "USD";
                l.currencyPrice = l.price / 10;
                l.currencySum = l.sum / 10;
                l.currencyTax = l.tax / 10;
            }
            sum += l.sum;
            tax += l.tax;
            lines << l;
        }
        const mrl::db::ProcResult doc =
            save(db(), srv::KindOutgoing, lines,
                 {{"valutroubl", !c.currency}, {"cod_valut", c.currency ? "USD" : ""}, {"not_nal", c.cash},
                  {"sum_por", sum}, {"sum_valut", c.currency ? sum / 10 : 0.0}, {"nalog_por", "НДС"},
                  {"prcnt_por", 20.0}, {"prcn2_por", 0.0}});
        ASSERT_EQ(doc.returnValue, 0);
        const int id = doc.output("unicum_num").toInt();
        prompts.clear();
        answers = {AnswerNo};
        ASSERT_TRUE(RunMenuOperation("LoadGoodsDocIntoPayment", {nullptr, nullptr, {c.page, id}}).toBool())
            << prompts.join('\n').toStdString();
        ASSERT_EQ(PaymentEntryInstance(), form);
        EXPECT_EQ(form->pages().currentIndex(), c.page);
        // 2 * 109 + 120 = 338.00; in the currency case the tenth of it, 33.80, must appear in the
        // second sum field.
        EXPECT_EQ(text(*form, "MaskEditSum"), "338.00");
        if (c.currency) {
            EXPECT_EQ(text(*form, "MaskEditSumV"), "33.80");
        }
        mrl::data::DataSet &t = form->page().lines();
        ASSERT_EQ(t.recordCount(), 2);
        double paidTax = 0;
        for (int i = 0; i < 2; ++i) {
            // fieldByName reads the current record, so the data set is moved to the line before
            // its fields are compared.
            t.setCurrentRow(i);
            SCOPED_TRACE(i);
            EXPECT_NEAR(t.fieldByName("SUM_PREDM").asFloat(), lines[i].sum, 1e-9);
            // Half a hundredth is allowed because a tax may come back rounded: 19.82 against the
            // computed 19.818 passes, a tax at another rate does not. The sums have no such
            // rounding and must agree closely.
            EXPECT_NEAR(t.fieldByName("nalogMONEY").asFloat(), lines[i].tax, 0.005);
            if (c.currency) {
                EXPECT_NEAR(t.fieldByName("sumvaltovar").asFloat(), lines[i].currencySum, 1e-9);
                EXPECT_NEAR(t.fieldByName("NALOGVALUT").asFloat(), lines[i].currencyTax, 0.005);
            }
            paidTax += t.fieldByName("nalogMONEY").asFloat();
        }
        // Two lines, each off by at most 0.005, can differ by 0.01 in total.
        EXPECT_NEAR(paidTax, tax, 0.01);
        EXPECT_FALSE(prompts.contains("Расхождение в сумме налогов. Проверьте установки точности!"))
            << prompts.join('\n').toStdString();
        answers = {AnswerNo};
        // No drops the edited payment without saving it, and the page is empty for the next case.
        EXPECT_TRUE(form->NewPayment());
    }
}

TEST_P(PaymentEntryWindowTest, TheSettingsSectionComesInAndGoesOut)
{
    // The digit ending a tax key is the page's number: 0 is the cash receipt, 1 the cash payment.
    // PagePlat holds a page number too, and 2 is the bank receipt.
    const std::pair<const char *, const char *> file[] = {
        {"Nalog1Name0", "НДС"}, {"Nalog1Proc0", "-20"}, {"PagePlat", "2"},   {"CorrAfterSave", "1"},
        {"Def_PsTel", "1"},     {"DefSrok", "1"},       {"FormPlat1", "1"},
    };
    // The section is read when the window comes up, so the values have to be in the file before it
    // is built.
    for (const auto &[key, value] : file)
        inpPlat().WriteString(QString::fromUtf8(key), QString::fromUtf8(value));
    auto *form = new TForm203(db());
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->saveContext.loginWarehouse = sclad[0];
    form->show();
    EXPECT_EQ(form->pages().currentIndex(), int(PageBankReceipt)) << "PagePlat, no page asked";
    EXPECT_EQ(tabs(*form)->currentIndex(), int(PageBankReceipt));

    // A cash receipt of 120 without goods: the remainder holds 20 of contained tax.
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('РОЗН', 'Розничный покупатель')");
    form->SwitchPage(PageCashReceipt);
    // A negative rate means tax contained in the sum: 120 * 20 / 120 = 20. Added on top, the same
    // rate would give 24.
    type(*form, "MaskEditSum", "120");
    type(*form, "EditKomy", "Розничный покупатель");
    EXPECT_TRUE(form->totalsText().contains("Нетоварный остаток: ")) << form->totalsText().toStdString();
    EXPECT_TRUE(form->totalsText().contains(QRegularExpression("Налоги: +20.00"))) << form->totalsText().toStdString();
    // what print forms read as SUM_PLAT, SUM_NAL, SUM_VLUT and PERCENT_PL
    const mrl::eval::EvalDocumentSums sums = mrl::eval::DocumentSums();
    // The order is payment sum, tax, currency sum, rate. The rate keeps its minus sign, and the
    // currency sum is 0 for a rouble payment.
    EXPECT_EQ(std::vector<double>({double(sums.sumPlat), double(sums.sumNal), double(sums.sumVlut), double(sums.percentPl)}),
              std::vector<double>({120, 20, 0, -20}));
    answers = {AnswerYes};
    ASSERT_TRUE(form->Save()) << prompts.join('\n').toStdString();
    // The stored row keeps the signed rate -20 beside the tax of 20. With no goods lines the whole
    // 120 is the remainder without goods.
    EXPECT_EQ(rowsOf("SELECT NALOG1_POR, NALOGPRCNT, NALOG_POR, NOTOVAROST FROM SCL_PLAT"), "НДС -20 20 120");
    EXPECT_EQ(prompts.back(), "Документ сохранен и зарегистрирован. Вы находитесь в режиме коррекции.");
    EXPECT_EQ(form->page().corrKey, form->page().lastSavedKey) << "CorrAfterSave keeps the page correcting";

    // A new bank payment takes the transfer kind and today's due date.
    form->SwitchPage(PageBankPayment);
    // Both values come from the file: FormPlat1 gives the transfer kind and DefSrok the due date,
    // kept in the order as text in day.month.year form.
    EXPECT_EQ(form->page().transferKind, 1);
    EXPECT_EQ(form->page().order.value("SROKPL_POR"), QDate::currentDate().toString("dd.MM.yyyy"));

    // Written back: the page shown and the rates the pages hold now, nothing that stayed.
    form->pages().page(PageCashPayment).tax1Rate = -10;
    // Leaving the cash payment shows that a rate is written for a page that is not on screen;
    // PagePlat becomes 0 because the cash receipt is shown when the settings are saved.
    form->SwitchPage(PageCashReceipt);
    form->SaveSettings();
    EXPECT_EQ(inpPlat().ReadString("PagePlat", {}), "0");
    EXPECT_EQ(inpPlat().ReadString("Nalog1Proc1", {}), "-10");
    EXPECT_EQ(inpPlat().ReadString("Nalog1Proc0", {}), "-20");
    QStringList keys;
    // Values that have not changed get no key at all, so the section is checked for missing names
    // and not just for values.
    inpPlat().ReadSectionKeys(keys);
    for (const char *unchanged : {"Nalog2Proc0", "Nalog1Name1", "FormSF", "StndOsnov", "NalProdDef0", "NDS_TNDefP2"})
        EXPECT_FALSE(keys.contains(QString::fromLatin1(unchanged))) << unchanged;
}

TEST_P(PaymentEntryWindowTest, RightsGuardThePagesTheCounterpartyAndTheOpening)
{
    // "Кому" is typed only with N116Org.
    for (const bool allowed : {false, true}) {
        deny(allowed ? QSet<QString>{} : QSet<QString>{"N116Org"});
        // The right is asked for while the window is built, so the refusal is set beforehand and a
        // new window is made for each case.
        TForm203 form(db());
        EXPECT_EQ(form.findChild<QLineEdit *>("EditKomy")->isReadOnly(), !allowed);
    }

    // A page whose menu item is denied is not entered; the others are.
    deny({"N102"});
    OpenNewPaymentEntry(PageCashPayment);
    TForm203 *form = PaymentEntryInstance();
    ASSERT_TRUE(form);
    // The turn is refused after the tab bar has already moved, so the bar has to be put back as
    // well; otherwise it would mark the bank receipt while the cash payment is shown.
    tabs(*form)->setCurrentIndex(PageBankReceipt);
    EXPECT_EQ(form->pages().currentIndex(), int(PageCashPayment));
    EXPECT_EQ(tabs(*form)->currentIndex(), int(PageCashPayment));
    tabs(*form)->setCurrentIndex(PageBankPayment);
    EXPECT_EQ(form->pages().currentIndex(), int(PageBankPayment));
    EXPECT_TRUE(PaymentPageEnabled(PageCashReceipt));
    EXPECT_FALSE(PaymentPageEnabled(PageBankReceipt));
    EXPECT_TRUE(form->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Opening: N116 is needed, and with own contact types a current own organisation.
    const struct {
        const char *what;
        QSet<QString> denied;
        bool specialMode;
        const char *ownOrg;
        bool opens;
        const char *warning;
    } cases[] = {
        {"allowed", {}, false, "", true, ""},
        {"N116 denied", {"N116"}, false, "", false, ""},
        {"no current organisation", {}, true, "", false, "Не выбрана текущая организация"},
        {"a current organisation", {}, true, "МОЯ", true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        deny(c.denied);
        // Mode and organisation are shared by the whole program, so each case sets both and does
        // not rely on the one before.
        ProgramSettings().common.SLCTSPRKTK = c.specialMode;
        OwnFirm().OwnFirmCode = QString::fromUtf8(c.ownOrg);
        prompts.clear();
        OpenNewPaymentEntry(PageCashReceipt);
        EXPECT_EQ(PaymentEntryInstance() != nullptr, c.opens);
        EXPECT_EQ(prompts, *c.warning ? QStringList{QString::fromUtf8(c.warning)} : QStringList{});
        if (TForm203 *open = PaymentEntryInstance()) {
            EXPECT_TRUE(open->close());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // A saved payment opens for correction, on its page, whatever the current organisation.
    ProgramSettings().common.SLCTSPRKTK = true;
    OwnFirm().OwnFirmCode.clear();
    // The last case refused nothing, so the bank receipt is free to enter again. The organisation
    // is now empty in the special mode, which would stop a new payment, yet the window still turns
    // to the page asked for.
    auto *open = new TForm203(db());
    open->setAttribute(Qt::WA_DeleteOnClose);
    OpenPaymentForEdit(9999, true, true);
    EXPECT_EQ(open->pages().currentIndex(), int(PageBankReceipt));
}

// The own organisation is chosen, never typed: its field is hidden and
// read-only; a double click on the payee's label and "&Моя организация"
// open the chooser of the page's side, whose choice the page keeps.
TEST_P(PaymentEntryWindowTest, TheOwnOrganisationIsChosenNotTyped)
{
    InitDatabasePool(2, db()); // the chooser's list
    // A shared_ptr runs its deleter even for a null pointer, so this serves as a guard that frees
    // the pool however the test ends, an early assertion included. A unique_ptr would skip the
    // deleter.
    const std::shared_ptr<void> pool(nullptr, [](void *) { FreeDatabasePool(); });
    auto *form = new TForm203(db());
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    QLineEdit *own = form->findChild<QLineEdit *>("LabeledEditMyOrg");
    ASSERT_TRUE(own);
    // Tested after show(): before that every child counts as invisible and the check would prove
    // nothing.
    EXPECT_FALSE(own->isVisible());
    EXPECT_TRUE(own->isReadOnly());
    QStringList titles;
    QString chosen;
    // The cast holds because the dialogs opened in this test are organisation choosers of this
    // type. The runner enters the code of the current case, and the previous runner is put back at
    // the end.
    const TModalRunner previous = SetModalRunner([&](QDialog &d) {
        titles << d.windowTitle();
        static_cast<TFormGetSclad &>(d).ComboBox1()->setEditText(chosen);
        return int(QDialog::Accepted);
    });
    const struct {
        int page;
        const char *payee;  // the label double-clicked, or none: the menu item
        const char *code;
        const char *title;
    } cases[] = {
        {PageCashReceipt, "Принято от", "МОЯ1", "Организация-получатель"},
        {PageCashPayment, "Выдать", "МОЯ2", "Организация-плательщик"},
        {PageBankPayment, nullptr, "МОЯ3", "Организация-плательщик"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        tabs(*form)->setCurrentIndex(c.page);
        ASSERT_EQ(form->pages().currentIndex(), c.page);
        // The page is declared saved first, so that the flag being false afterwards can come from
        // the choice alone.
        form->page().saved = true;
        chosen = QString::fromUtf8(c.code);
        titles.clear();
        if (c.payee) {
            QLabel *label = nullptr;
            // The labels have no names to search by, so the label is found by its visible text;
            // with equal texts the last one would be taken.
            for (QLabel *l : form->findChildren<QLabel *>())
                if (l->text() == QString::fromUtf8(c.payee))
                    label = l;
            ASSERT_TRUE(label);
            QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            // The double click is delivered straight to the label, so neither the pointer's
            // position nor the window system matters.
            QCoreApplication::sendEvent(label, &click);
        } else {
            QAction *item = form->findChild<QAction *>("NMyOrgMenu");
            ASSERT_TRUE(item);
            item->trigger();
        }
        EXPECT_EQ(titles, QStringList{QString::fromUtf8(c.title)});
        EXPECT_EQ(form->page().header.ownOrg, chosen);
        EXPECT_EQ(own->text(), chosen);
        EXPECT_FALSE(form->page().saved);
    }
    SetModalRunner(previous);
}

// The tests above are parameterised; this line instantiates them for the database engines.
MAREL_DB_ENGINES(PaymentEntryWindowTest);

} // namespace
