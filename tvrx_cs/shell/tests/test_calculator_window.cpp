// The calculator window on the main window: one of it, Enter evaluates, a
// syntax error keeps the formula with the caret at the error, the box lists
// the formulas newest first, and the clipboard buttons.

#include "ShellTestSupport.h"

#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"
#include "tvrx_cs/shell/Calculator.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/SessionSteps.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace tvrx::test {
namespace {

// The base SetUp runs first, and the window classes are registered before the form exists. Message
// boxes are answered with Ok and their texts gathered in shown, so none of them waits for a user.
// TearDown goes the opposite way: the form is destroyed while the responder is still in place,
// then the old responder returns.
class CalculatorWindow : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_oldResponder = SetMessageResponder([this](const TMessageRequest &r) {
            shown << r.text;
            return QMessageBox::Ok;
        });
        RegisterShellWindows();
        form = std::make_unique<TForm512>();
        InstallMainMenuCommands(*form);
        form->resize(900, 700);
        form->show();
    }
    void TearDown() override
    {
        form.reset();
        SetMessageResponder(m_oldResponder);
        ShellTest::TearDown();
    }
    // The result is the active subwindow after the menu command, or null when that is not a
    // calculator, so the tests assert it before use.
    TCalculator *open()
    {
        form->menuItem("N33")->trigger();
        return qobject_cast<TCalculator *>(form->mdiArea()->activeSubWindow());
    }
    // Setting the text evaluates nothing; the key press does. It is sent straight to the line
    // edit, which needs no keyboard focus, and sendEvent returns after the key was handled, so
    // results can be checked at once.
    void type(TCalculator *calc, const QString &formula)
    {
        calc->Formula->setEditText(formula);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(calc->Formula->lineEdit(), &enter);
    }
    QStringList items(TCalculator *calc)
    {
        QStringList list;
        for (int i = 0; i < calc->Formula->count(); ++i)
            list << calc->Formula->itemText(i);
        return list;
    }

    std::unique_ptr<TForm512> form;
    QStringList shown;

private:
    TMessageResponder m_oldResponder;
};

TEST_F(CalculatorWindow, TheMenuBringsTheOpenCalculatorToTheFront)
{
    TCalculator *calc = open();
    ASSERT_TRUE(calc);
    EXPECT_EQ(calc->windowTitle(), "Калькулятор");
    QMdiSubWindow *other = form->mdiArea()->addSubWindow(new QWidget);
    other->show();
    // The calculator is put behind another window and minimized, so the menu command has to both
    // activate and restore it.
    form->mdiArea()->setActiveSubWindow(other);
    calc->showMinimized();
    EXPECT_EQ(open(), calc);
    EXPECT_FALSE(calc->isMinimized());
    int calculators = 0;
    // Subwindows are counted by class because the plain window is in the list too. A second
    // calculator would make the count 2.
    for (QMdiSubWindow *w : form->mdiArea()->subWindowList())
        calculators += qobject_cast<TCalculator *>(w) != nullptr;
    EXPECT_EQ(calculators, 1);
}

TEST_F(CalculatorWindow, EnterEvaluatesAndTheBoxListsTheFormulasNewestFirst)
{
    TCalculator *calc = open();
    ASSERT_TRUE(calc);
    // The cases run in order in one calculator, so its list of formulas grows from case to case
    // and is checked after the loop.
    struct Case {
        const char *typed;
        const char *shows; // the box's text after Enter
        int caret;         // -1: not checked
        const char *message;
    } cases[] = {
        {"2 * (3 + 4)", "14.00", -1, nullptr},
        {"2 * (3 + 4)", "14.00", -1, nullptr}, // the same again: one entry
        {"2 * -3", "2 * -3", 5, "Неожиданный символ в позиции 5"},
        {"'ab' + 'cd'", "abcd", -1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // The texts pile up over the test, so they are cleared to compare this case's messages
        // alone. A case with a null message expects no message at all.
        shown.clear();
        type(calc, QString::fromUtf8(c.typed));
        EXPECT_EQ(calc->Formula->currentText(), QString::fromUtf8(c.shows));
        EXPECT_EQ(shown, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
        // Caret 5 in "2 * -3" stands after five characters, between the minus and the 3, and is
        // the number the message gives as well.
        if (c.caret >= 0) {
            EXPECT_EQ(calc->Formula->lineEdit()->cursorPosition(), c.caret);
        }
    }
    // Enter on a button evaluates too.
    calc->Formula->setEditText("1 + 1");
    // The keypad's Enter is another key code than Return. Sent to the copy button, it still
    // evaluates the formula in the box.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::sendEvent(calc->BtnCopy, &enter);
    EXPECT_EQ(calc->Formula->currentText(), "2.00");
    // Five formulas were entered but four are listed: the repeated one appears once, and "2 * -3"
    // is kept although it failed. Results such as "14.00" are not entries.
    EXPECT_EQ(items(calc), (QStringList{"1 + 1", "'ab' + 'cd'", "2 * -3", "2 * (3 + 4)"}));
    EXPECT_EQ(calc->History(), items(calc));

    // A function's own failure goes to the program's error handler; the formula is kept.
    steps().errors.clear();
    // Unlike a syntax error, this failure adds one entry to steps().errors. The formula is listed
    // first all the same and stays in the box.
    calc->Formula->setEditText("STR2FLOAT('abc')");
    calc->BtnCalc->click();
    EXPECT_EQ(steps().errors.size(), 1);
    EXPECT_EQ(items(calc).first(), "STR2FLOAT('abc')");
    EXPECT_EQ(calc->Formula->currentText(), "STR2FLOAT('abc')");
}

TEST_F(CalculatorWindow, TheClipboardButtonsTakeTheSelectionOrTheWholeText)
{
    TCalculator *calc = open();
    ASSERT_TRUE(calc);
    QLineEdit *edit = calc->Formula->lineEdit();
    calc->Formula->setEditText("12 + 30");
    // With a caret and no selection the whole text is copied, and the caret must not move by it.
    edit->setCursorPosition(2);
    calc->CopyClick();
    EXPECT_EQ(QApplication::clipboard()->text(), "12 + 30");
    EXPECT_EQ(edit->cursorPosition(), 2);
    // Position 5 with length 2 covers the "30" of "12 + 30".
    edit->setSelection(5, 2);
    calc->CopyClick();
    EXPECT_EQ(QApplication::clipboard()->text(), "30");

    QApplication::clipboard()->setText("7 * ");
    // Moving the caret also drops the selection of "30", so the paste inserts at the front instead
    // of replacing it: "7 * " and "12 + 30" give "7 * 12 + 30".
    edit->setCursorPosition(0);
    calc->PasteClick();
    EXPECT_EQ(calc->Formula->currentText(), "7 * 12 + 30");
}

} // namespace
} // namespace tvrx::test
