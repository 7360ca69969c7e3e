/*
 * Runs the calculator window: the text of an editable box is evaluated and replaced by its value,
 * with earlier formulas offered in the list. Buttons and the Enter key both go through guarded, so
 * a failure reaches the main form's handler instead of Qt's event loop. CalculateFormula receives
 * the history, and the box is refilled from it after each attempt, whatever the result.
 */
#include "tvrx_cs/shell/Calculator.h"

#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/model/Calculator.h"
#include "clientui/MessageDlg.h"
#include "clientui/HelpTopics.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

TCalculator::TCalculator(QWidget *parent) : TMarelChild(parent)
{
    InstallHelpKey(this, 10034);
    setObjectName(QStringLiteral("Calculator"));
    setWindowTitle(QStringLiteral("Калькулятор"));
    auto *body = new QWidget;
    Formula = new QComboBox;
    Formula->setEditable(true);
    // The window keeps the history itself: Enter must not add items.
    Formula->setInsertPolicy(QComboBox::NoInsert);
    Formula->setMinimumContentsLength(30);
    BtnCalc = new QPushButton(QStringLiteral("Вычислить"));
    BtnPaste = new QPushButton(QStringLiteral("Взять"));
    BtnCopy = new QPushButton(QStringLiteral("Занести"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BtnCalc, BtnPaste, BtnCopy}) {
        // Clicking a button leaves the focus, and with it the caret and selection, in the formula
        // box, where paste and copy need them. The buttons are still reachable by Tab.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(body);
    layout->addWidget(Formula);
    layout->addLayout(buttons);
    setWidget(body);
    setAttribute(Qt::WA_DeleteOnClose);

    connect(BtnCalc, &QPushButton::clicked, this, [this] { guarded(&TCalculator::Calculate); });
    connect(BtnPaste, &QPushButton::clicked, this, [this] { guarded(&TCalculator::PasteClick); });
    connect(BtnCopy, &QPushButton::clicked, this, [this] { guarded(&TCalculator::CopyClick); });
    // The window sees Enter before its controls do.
    for (QWidget *w : body->findChildren<QWidget *>())
        w->installEventFilter(this);
    connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
        // Focus goes to the formula only when no control inside has it, so returning to the window
        // keeps the user's place.
        if ((now & Qt::WindowActive) && (!focusWidget() || focusWidget() == this))
            Formula->setFocus();
    });
}

void TCalculator::guarded(void (TCalculator::*handler)())
{
    try {
        (this->*handler)();
    } catch (...) {
        if (TForm512 *form = MainForm())
            form->HandleException(std::current_exception());
    }
}

bool TCalculator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded(&TCalculator::Calculate);
            // Swallowing the key keeps it from the box and the buttons: Enter on a focused "Взять"
            // calculates and does not paste.
            return true;
        }
    }
    return TMarelChild::eventFilter(watched, event);
}

void TCalculator::Calculate()
{
    const QString formula = Formula->currentText();
    const auto showHistory = [this](const QString &text) {
        // Clearing also empties the edit line, and adding items to an empty box selects the first,
        // so the wanted text is set last.
        Formula->clear();
        Formula->addItems(m_history);
        Formula->setEditText(text);
    };
    TCalcOutcome outcome;
    try {
        outcome = CalculateFormula(m_history, formula);
    } catch (...) {
        // The formula is put back before the error goes on, so the user can correct it.
        showHistory(formula);
        throw;
    }
    showHistory(outcome.ok ? outcome.text : formula);
    if (!outcome.ok) {
        ShowInfo(outcome.text);
        // Moved after the refill, which would lose the caret. The position is capped at the text's
        // end: for a formula of 5 characters, position 9 becomes 5.
        Formula->lineEdit()->setCursorPosition(qMin(outcome.position, int(formula.size())));
    }
}

void TCalculator::PasteClick()
{
    // Inserts at the caret and replaces a selection, leaving the rest of the formula in place.
    Formula->lineEdit()->insert(QApplication::clipboard()->text());
}

void TCalculator::CopyClick()
{
    QLineEdit *edit = Formula->lineEdit();
    QApplication::clipboard()->setText(edit->hasSelectedText() ? edit->selectedText() : edit->text());
}

} // namespace tvrx
