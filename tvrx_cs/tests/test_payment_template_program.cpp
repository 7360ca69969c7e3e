// The demo company's payment template across the program: the rent template
// opened from its id fills and locks the bank payment of the payment window.

#include "tvrx_cs/ProgramWindows.h"
#include "tvrx_cs/payments/PaymentEntry.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/tests/DemoSessionTest.h"

#include <QLineEdit>
#include <QTabBar>

namespace tvrx::test {
namespace {

// Each test gets its own main window on a started session: SetUp builds it, and the body runs a
// menu operation on it and reads the payment window's widgets. The inherited messages list
// collects texts, which the checks print when they fail. TearDown goes the other way round, child
// windows first, then the form, then the base session.
class PaymentTemplateProgramTest : public DemoSessionTest {
protected:
    void SetUp() override
    {
        DemoSessionTest::SetUp();
        // A skip inside the base SetUp returns from that function only, so it has to be asked
        // about here before a form is built.
        if (IsSkipped())
            return;
        RegisterProgramWindows();
        m_form = std::make_unique<TForm512>();
        ASSERT_TRUE(startSession(*m_form)) << messages.join(" | ").toStdString();
        m_form->menuItem("NAutoSave")->setChecked(false);
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when m_form is still null. Child windows are
        // closed while their main window exists.
        if (m_form)
            CloseAllChildWindows(*m_form);
        m_form.reset();
        DemoSessionTest::TearDown();
    }

    std::unique_ptr<TForm512> m_form;
};

TEST_P(PaymentTemplateProgramTest, TheRentTemplateOpensABankPaymentToTheLandlord)
{
    const int id = db().scalar("SELECT gs_id FROM Gus_templ WHERE gs_descr = :n", {{"n", QStringLiteral("Аренда")}}).toInt();
    ASSERT_GT(id, 0) << "the demo company keeps the rent template";
    const QString landlord = db().scalar("SELECT EditKomy FROM Gus_templ WHERE gs_id = :i", {{"i", id}}).toString();
    ASSERT_FALSE(landlord.isEmpty());
    // Emptied here so that the last check covers the opening of the template and not the session's
    // start.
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

MAREL_DB_ENGINES(PaymentTemplateProgramTest);

} // namespace
} // namespace tvrx::test
