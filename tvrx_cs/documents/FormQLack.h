#pragma once
// "Не хватает товара!": a quantity passes the stock, and the user chooses
// what goes in its place, for this line or for all goods of the document.
// The choices offered and the one preselected come from the stock test.
//
//   bool forAll = false;
//   const int c = AskShortageChoice(window, text, {2, 3, 4}, 3, forAll); // 0: Cancel

#include <QDialog>
#include <QList>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;

namespace tvrx {

class TFormQLack : public QDialog {
    Q_OBJECT
public:
    // The choices: 1 keep the entered quantity, 2 the fact balance, 3 the
    // free balance, 4 zero; only those in Choices are shown.
    TFormQLack(const QString &text, const QList<int> &choices, int preselected, bool forAll, QWidget *parent = nullptr);

    QLabel *LabelMess = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;

    int choice() const;
    bool forAll() const;

private:
    QButtonGroup *m_items = nullptr;
};

// Shows the window modally over Parent: the choice made, 0 for Cancel;
// ForAll in: the box checked, out: as the user left it.
int AskShortageChoice(QWidget *parent, const QString &text, const QList<int> &choices, int preselected, bool &forAll);

} // namespace tvrx
