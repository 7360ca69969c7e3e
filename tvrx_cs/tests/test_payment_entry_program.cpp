// The payment window's header across the program, on the demo company: the
// rent template opened from its id fills and locks a bank payment, and a
// code typed as the payee is chosen in the organisations register at once;
// the window shows whole in a main window of the size it first opens with.

#include "tvrx_cs/ProgramWindows.h"
#include "tvrx_cs/payments/PaymentEntry.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/tests/InSightCheck.h"
#include "tvrx_cs/tests/ProgramSessionTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

namespace tvrx::test {
namespace {

class PaymentEntryProgramTest : public ProgramSessionTest {
protected:
};

TEST_P(PaymentEntryProgramTest, TheRentTemplateOpensABankPaymentToTheLandlord)
{
    const int id = db().scalar("SELECT gs_id FROM Gus_templ WHERE gs_descr = :n", {{"n", QStringLiteral("Аренда")}}).toInt();
    ASSERT_GT(id, 0) << "the demo company keeps the rent template";
    const QString landlord = db().scalar("SELECT EditKomy FROM Gus_templ WHERE gs_id = :i", {{"i", id}}).toString();
    ASSERT_FALSE(landlord.isEmpty());
    messages.clear();
    RunMenuOperation("OpenNewPaymentEntry", {m_form.get(), nullptr, {0, id}});
    TForm203 *payment = PaymentEntryInstance();
    ASSERT_NE(payment, nullptr) << messages.join(" | ").toStdString();
    EXPECT_EQ(payment->pages().currentIndex(), int(PageBankPayment));
    EXPECT_EQ(payment->findChild<QTabBar *>("TabbedNotebook1")->tabText(PageBankPayment), "Расход по банку\\(Аренда)");
    auto *payee = payment->findChild<QLineEdit *>("EditKomy");
    EXPECT_EQ(payee->text(), landlord);
    EXPECT_FALSE(payee->isEnabled());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

TEST_P(PaymentEntryProgramTest, ACodeTypedAsThePayeeIsChosenInTheRegister)
{
    const QString code = db().scalar("SELECT MIN(N_USER) FROM _PARTNER").toString();
    ASSERT_FALSE(code.isEmpty());
    ASSERT_LE(code.size(), 8);
    const QString name = db().scalar("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :c", {{"c", code}}).toString();
    RunMenuOperation("OpenNewPaymentEntry", {m_form.get(), nullptr, {0}});
    TForm203 *payment = PaymentEntryInstance();
    ASSERT_NE(payment, nullptr) << messages.join(" | ").toStdString();
    payment->findChild<QLineEdit *>("EditKomy")->setText(code);
    messages.clear();
    payment->findChild<QPushButton *>("BitBtn2")->click();
    EXPECT_EQ(payment->page().orgCode, code) << messages.join(" | ").toStdString();
    EXPECT_EQ(payment->findChild<QLineEdit *>("EditKomy")->text(), name);
}

TEST_P(PaymentEntryProgramTest, EveryFieldAndButtonIsInSightInAMainWindowOfTheFirstSize)
{
    form().resize(kFirstMainWindowSize);
    QApplication::processEvents();
    RunMenuOperation("OpenNewPaymentEntry", {m_form.get(), nullptr, {0}});
    TForm203 *payment = PaymentEntryInstance();
    ASSERT_NE(payment, nullptr) << messages.join(" | ").toStdString();
    auto *tabs = payment->findChild<QTabBar *>("TabbedNotebook1");
    // The payment-order button shows on the bank payment page only.
    for (const int page : {int(PageCashReceipt), int(PageBankPayment)}) {
        SCOPED_TRACE(page);
        tabs->setCurrentIndex(page);
        QApplication::processEvents();
        const QStringList seen = ExpectControlsInSight(*payment);
        for (const char *name : {"MaskEditSum", "DBLookupComboRecl", "BitBtnProv"})
            EXPECT_TRUE(seen.contains(QLatin1String(name))) << name;
    }
    ExpectDigitsInSight(*payment, {"MaskEditNum1", "MaskEditDate", "MaskEditSum", "MaskEditSumV", "EditCodV"});
}

MAREL_DB_ENGINES(PaymentEntryProgramTest);

} // namespace
} // namespace tvrx::test
