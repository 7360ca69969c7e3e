// The small dialogs of document entry: what each answers for its buttons,
// the payment question answered without a dialog by mode, a cancelled date
// or sum leaving the value as given, the tax modes stored one below the
// item shown; and the two menu commands of the entry window that use them.

#include "EntryWindowFixture.h"

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/EntrySmallPrompts.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "server/ProcedureRegistry.h"

#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "platform/base/IniFile.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tvrx;

namespace {

// Runs the dialogs the code under test shows through Answer.
class SmallPromptsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The runner being replaced is kept so that TearDown can put it back. The lambda holds
        // this fixture, so it must not stay installed after the test. With an empty answer a
        // dialog ends with 0, which is how these tests stand in for a window closed without any
        // button.
        previous = SetModalRunner([this](QDialog &dialog) {
            ++shown;
            return answer ? answer(dialog) : 0;
        });
    }
    void TearDown() override { SetModalRunner(previous); }

    TModalRunner previous;
    std::function<int(QDialog &)> answer;
    // Grows with each dialog and is not reset here, so a test that counts dialogs sets it back to
    // 0 itself.
    int shown = 0;
};

// Presses the named button of the dialog as the user would.
std::function<int(QDialog &)> pressButton(const char *name)
{
    // The result is taken from the finished signal, so the connection has to be made before the
    // click, which closes the dialog at once. A button that does not end the dialog leaves -1, a
    // value no test expects. Only the pointer to the name is captured, so string literals are what
    // should be passed.
    return [name](QDialog &dialog) {
        int result = -1;
        QObject::connect(&dialog, &QDialog::finished, &dialog, [&result](int r) { result = r; });
        dialog.findChild<QPushButton *>(QLatin1String(name))->click();
        return result;
    };
}

TEST_F(SmallPromptsTest, PaymentQuestionByMode)
{
    // Read together, the rows give the rule: mode 1 answers 7 as BtnNo does, modes 2 to 4 answer 6
    // as BtnYes does, and the other modes tried, 0, 5 and -1, open the dialog and return what its
    // button stands for.
    const struct {
        int mode;
        const char *button; // null: no dialog
        int result;
    } cases[] = {
        {1, nullptr, 7}, {2, nullptr, 6}, {3, nullptr, 6}, {4, nullptr, 6},
        {0, "BtnYes", 6}, {0, "BtnNo", 7}, {5, "BtnCancel", 2}, {-1, "BtnYes", 6},
    };
    for (const auto &c : cases) {
        // Reset for each row, because the check below wants exactly 0 or 1 dialogs for this mode
        // alone.
        shown = 0;
        answer = c.button ? pressButton(c.button) : nullptr;
        EXPECT_EQ(AskPayment(c.mode), c.result) << c.mode;
        EXPECT_EQ(shown, c.button ? 1 : 0) << c.mode;
    }
    QString question;
    // Used for two calls in turn: the wording of the question depends on the mode, a payment
    // document for -1 and a payment for 0, while the default button is No for both.
    answer = [&question](QDialog &d) {
        auto &form = static_cast<TFormAskOpl &>(d);
        question = form.Label1->text();
        EXPECT_TRUE(form.BtnNo->isDefault());
        return 0; // closed
    };
    // The runner's 0 comes back as 2, the same value BtnCancel gives, so callers need only one
    // test for a question left unanswered.
    EXPECT_EQ(AskPayment(-1), 2);
    EXPECT_EQ(question, "Будете вводить платежный документ?");
    EXPECT_EQ(AskPayment(0), 2);
    EXPECT_EQ(question, "Будете вводить оплату?");
}

TEST_F(SmallPromptsTest, BillReserveAnswers)
{
    const struct {
        const char *button;
        int result;
    } cases[] = {{"BtnInvoice", 1}, {"BtnBill", 6}, {"BtnKeep", 7}, {"BtnCancel", 2}};
    for (const auto &c : cases) {
        answer = pressButton(c.button);
        EXPECT_EQ(AskBillReserveRelease(), c.result) << c.button;
    }
    // No button is pressed here: the runner gives 0, and the function must turn it into the 2 of
    // BtnCancel, not into one of the three choices.
    answer = nullptr;
    EXPECT_EQ(AskBillReserveRelease(), 2) << "closing the window saves nothing";
}

TEST_F(SmallPromptsTest, DateAndSumsCancelledStayAsGiven)
{
    const QDate given(2026, 12, 18);
    QString caption, message;
    // The date is changed before the dialog is cancelled. Otherwise a function that read the field
    // without looking at the result would pass as well.
    answer = [&](QDialog &d) {
        auto &form = static_cast<TFormGetDate &>(d);
        caption = form.windowTitle();
        message = form.Label1->text();
        form.DateEdit->setDate(QDate(2027, 1, 31));
        return 2;
    };
    EXPECT_EQ(AskDate("Внимание!", "Дата А1 неактуальна, введите новую дату", given), given);
    EXPECT_EQ(caption, "Внимание!");
    EXPECT_EQ(message, "Дата А1 неактуальна, введите новую дату");
    // The same edit ended with 1 is taken over, so it is the result that decides, not whether the
    // field was changed.
    answer = [](QDialog &d) {
        static_cast<TFormGetDate &>(d).DateEdit->setDate(QDate(2027, 1, 31));
        return 1;
    };
    EXPECT_EQ(AskDate("Внимание!", "x", given), QDate(2027, 1, 31));

    double rub = 420.5, val = 5.25;
    // The sums go in through the references and fill the fields; 1000 is typed and then cancelled,
    // so rub has to keep 420.5.
    answer = [](QDialog &d) {
        auto &form = static_cast<TFormGetSums &>(d);
        EXPECT_DOUBLE_EQ(form.EditSR->value(), 420.5);
        form.EditSR->setValue(1000);
        return 2;
    };
    EXPECT_FALSE(AskDocumentSums(rub, val, 2, 2));
    EXPECT_DOUBLE_EQ(rub, 420.5);
    answer = [](QDialog &d) {
        auto &form = static_cast<TFormGetSums &>(d);
        form.EditSR->setValue(1000);
        form.EditSV->setValue(12.5);
        return 1;
    };
    // With 1 both references are written from their fields: 420.5 becomes 1000 and 5.25 becomes
    // 12.5.
    EXPECT_TRUE(AskDocumentSums(rub, val, 2, 2));
    EXPECT_DOUBLE_EQ(rub, 1000);
    EXPECT_DOUBLE_EQ(val, 12.5);
}

TEST_F(SmallPromptsTest, SpecialOperationsTaxModes)
{
    TSpecialOpSettings s;
    s.kinds = "акт";
    // A stored mode is the combo's index less one: -1 shows item 0, and the 1 of salesTax below
    // shows item 2, "Не изменять".
    s.taxes = -1;
    s.salesTax = 1;
    answer = [](QDialog &d) {
        auto &form = static_cast<TFormSetVnuOp &>(d);
        EXPECT_EQ(form.ComboTaxes->currentText(), "В том числе (-)");
        EXPECT_EQ(form.ComboSalesTax->currentText(), "Не изменять");
        // The kinds were given in small letters and the field shows them in capitals.
        EXPECT_EQ(form.EditKinds->text(), "АКТ");
        EXPECT_FALSE(form.CheckAccounting->isEnabled());
        // "Сверху (+)" is item 3, so the value expected after OK is 2. Looking the item up by its
        // text ties the test to the meaning of the mode and not to its place in the list.
        form.ComboTaxes->setCurrentIndex(form.ComboTaxes->findText("Сверху (+)"));
        // A double click on the field puts the default kinds in place of "АКТ", which is why
        // s.kinds is compared with kDefaultSpecialKinds below.
        QTest::mouseDClick(form.EditKinds, Qt::LeftButton);
        return 1;
    };
    ASSERT_TRUE(EditSpecialOperations(s));
    EXPECT_EQ(s.taxes, 2);
    EXPECT_EQ(s.salesTax, 1);
    EXPECT_EQ(s.kinds, QString::fromUtf8(kDefaultSpecialKinds));
    // Item 1 would be stored as 0. As the dialog is cancelled, s keeps the 2 left by the accepted
    // run above.
    answer = [](QDialog &d) {
        static_cast<TFormSetVnuOp &>(d).ComboTaxes->setCurrentIndex(1);
        return 2;
    };
    EXPECT_FALSE(EditSpecialOperations(s));
    EXPECT_EQ(s.taxes, 2);
}

class EntryPromptsWindowTest : public tvrx::testing::EntryWindowTest {
protected:
    void SetUp() override
    {
        if (!startEntry(QStringLiteral("p"), QMessageBox::Cancel))
            return;
        // Written before the test opens the entry window. The totals checked later count on each
        // goods entered going in with a quantity of 1.
        mrl::IniFile(dir.path() + WorkstationIniFileName).writeString("InpDoc", "DefKolc10", "1");
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, N_2) VALUES ('Основной', 1105)");
        const int w = db().scalar("SELECT ID_SCLAD FROM SCLAD_R").toInt();
        // The two prices differ and add up to 300, the sum the test starts from.
        for (const auto &[code, price] : {std::pair{"A1", 100.0}, {"B2", 200.0}})
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, CENA_ARTIC, NAL1_ART,"
                      " NAL2_ART) VALUES (:c, :w, :c, 50, 50, :p, 0, 0)",
                      {{"c", code}, {"w", w}, {"p", price}});
        srv::installProcedures();
        // Grants every right, so no command is refused for lack of one.
        SetRightsQuestion([](const QString &) { return true; });
        // A dialog met while runner is empty gets 2 and counts as cancelled.
        previous = SetModalRunner([this](QDialog &dialog) { return runner ? runner(dialog) : 2; });
    }
    void TearDown() override
    {
        // Put back while the fixture still exists, since the installed lambda reads its runner
        // member.
        SetModalRunner(previous);
        EntryWindowTest::TearDown();
    }
    TModalRunner previous;
    std::function<int(QDialog &)> runner;
};

TEST_P(EntryPromptsWindowTest, MenuCommandsUseTheirDialogs)
{
    RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {0}});
    TForm201 *form = DocEntryInstance();
    ASSERT_NE(form, nullptr);
    form->ActivateRequested();
    for (const char *code : {"A1", "B2"})
        form->InputArticle(code);
    // One A1 at 100 and one B2 at 200. The check is fatal because the sums below start from this
    // 300.
    ASSERT_DOUBLE_EQ(form->lineEngine().totals(PageOutgoing).sum, 300);

    // The dialog opens with the page's present total. Entering 600 must spread over the lines, so
    // the check after the command reads the engine's total and not the dialog's field.
    runner = [](QDialog &d) {
        auto &sums = static_cast<TFormGetSums &>(d);
        EXPECT_DOUBLE_EQ(sums.EditSR->value(), 300);
        sums.EditSR->setValue(600);
        return 1;
    };
    EXPECT_TRUE(form->RunLineCommand("NRasprSum"));
    EXPECT_DOUBLE_EQ(form->lineEngine().totals(PageOutgoing).sum, 600);

    // Unlike in the test that calls the dialog directly, CheckAccounting can be ticked here, as
    // the command runs on the invoice page. Item 1 of the sales tax list is stored as 0.
    runner = [](QDialog &d) {
        auto &ops = static_cast<TFormSetVnuOp &>(d);
        EXPECT_TRUE(ops.CheckAccounting->isEnabled()) << "the invoice page";
        ops.EditKinds->setText("БРАК");
        ops.ComboSalesTax->setCurrentIndex(1);
        ops.CheckAccounting->setChecked(true);
        return 1;
    };
    EXPECT_TRUE(form->RunLineCommand("NVnuOp"));
    // The kinds and the sales tax mode are kept for the page, while the accounting switch is kept
    // for the whole window, so they are read back through different calls.
    EXPECT_EQ(form->entry().settings.pageText("IntOper", PageOutgoing), "БРАК");
    EXPECT_EQ(form->entry().settings.pageInt("IO_NsP", PageOutgoing), 0);
    EXPECT_TRUE(form->entry().settings.windowBool("IO_UchC"));
}

// Cases written with TEST_P run only when their fixture is instantiated, which this does for the
// database engines.
MAREL_DB_ENGINES(EntryPromptsWindowTest);

} // namespace
