// INPUT's dialog on screen: the value typed by the chosen type, a text that
// is no number keeping the dialog open, and a colouring rule fired by a
// timer while the dialog waits.

#include "clientui/InpVarDlg.h"
#include "clientui/MessageDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tvrx;
using namespace mrl::eval;

namespace {

// Routes INPUT to the real dialog and collects message texts instead of showing them, since a
// message box would block the test. Both hooks are global, so the former ones are put back
// afterwards.
class InpVarDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dialog = SetEvalInputDialog(AskEvalValue);
        m_messages = SetMessageResponder([this](const TMessageRequest &r) {
            errors << r.text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        SetEvalInputDialog(m_dialog);
        SetMessageResponder(m_messages);
    }
    // Runs Step on the open dialog once the modal loop is running.
    static void onDialog(std::function<void(TInpVarDlg &)> step)
    {
        // The zero timer is set before the expression is evaluated and fires once the dialog's own
        // event loop runs. The step has to close the dialog, or the evaluation never returns;
        // until then it may use the caller's locals by reference.
        QTimer::singleShot(0, [step] {
            if (auto *d = qobject_cast<TInpVarDlg *>(QApplication::activeModalWidget()))
                step(*d);
            else
                ADD_FAILURE() << "no dialog";
        });
    }

    QStringList errors;
    EvalInputDialog m_dialog;
    TMessageResponder m_messages;
};

TEST_F(InpVarDlgTest, TypedValueByTheChosenTypeAndANestedRule)
{
    QString nested;
    onDialog([&](TInpVarDlg &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Запрос значения"));
        EXPECT_EQ(d.EditLabel->text(), QStringLiteral("Сумма"));
        EXPECT_EQ(d.MaskEdit->text(), QStringLiteral("3.00"));
        EXPECT_EQ(d.TypeList->currentIndex(), 1);
        // A second evaluation runs while the first one waits in INPUT. Its A := 7 must not reach
        // the outer A: the result is 1 + 4.5 * 2 = 10, where a shared variable would give 16.
        nested = GetEvalString(EvaluateExpression(QStringLiteral("A := 7, A")));
        d.MaskEdit->setText(QStringLiteral("4,5"));
        d.OKBtn->click(); // not a number: stays open
        EXPECT_TRUE(d.isVisible());
        d.MaskEdit->setText(QStringLiteral("4.5"));
        d.OKBtn->click();
    });
    const TEvalValue v = EvaluateExpression(QStringLiteral("A := 1, A + INPUT('Сумма', 1, 3) * 2"));
    EXPECT_EQ(GetEvalString(v), QStringLiteral("10.00"));
    EXPECT_EQ(nested, QStringLiteral("7.00"));
    EXPECT_EQ(errors, QStringList{QStringLiteral("\"4,5\" не является числом")});
}

TEST_F(InpVarDlgTest, CancelAndTheStandardPrompt)
{
    onDialog([](TInpVarDlg &d) {
        EXPECT_EQ(d.EditLabel->text(), QStringLiteral("Введите значение для переменной "));
        EXPECT_EQ(d.TypeList->currentIndex(), 0);
        EXPECT_FALSE(d.HelpBtn->isEnabled());
        d.CancelBtn->click();
    });
    // Cancelling yields a value of kind ekNone, not an empty text or a zero.
    EXPECT_EQ(EvaluateExpression(QStringLiteral("INPUT()")).kind, ekNone);
    onDialog([](TInpVarDlg &d) {
        EXPECT_EQ(d.TypeList->currentIndex(), -1) << "a truth has no entry";
        d.OKBtn->click(); // does nothing
        // OK has left the dialog open because no type was chosen, so the step can still pick the
        // entry that takes a date.
        d.TypeList->setCurrentIndex(2);
        d.MaskEdit->setText(QStringLiteral("31.12.2009"));
        d.OKBtn->click();
    });
    EXPECT_EQ(GetEvalString(EvaluateExpression(QStringLiteral("INPUT('?', 3)"))), QStringLiteral("31.12.2009"));
}

} // namespace
