#pragma once
// TCalculator ("Калькулятор"): a child window that evaluates what the user
// types with the program's expression evaluator and keeps the last formulas
// in its box for choosing again. There is one: the menu brings an open one
// to the front.

#include "clientui/MarelChild.h"

#include <QStringList>

class QComboBox;
class QPushButton;

namespace tvrx {

class TCalculator : public TMarelChild {
    Q_OBJECT

public:
    explicit TCalculator(QWidget *parent = nullptr);

    // "Вычислить" and Enter: the box's text becomes the value; a syntax error
    // is shown and the caret put where it was found. The formula is kept in
    // any case; other errors then go on to the caller.
    void Calculate();
    void PasteClick(); // "Взять": the clipboard into the box
    void CopyClick();  // "Занести": the selection, or the whole text, to the clipboard

    const QStringList &History() const { return m_history; }

    QComboBox *Formula = nullptr;
    QPushButton *BtnCalc = nullptr, *BtnPaste = nullptr, *BtnCopy = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs a handler of the window; what it raises goes to the application's handler.
    void guarded(void (TCalculator::*handler)());
    QStringList m_history;
};

} // namespace tvrx
