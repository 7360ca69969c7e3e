#pragma once
// TFormGetSclad: a one-line combo dialog, for the warehouse chooser over the
// warehouses chosen at login and, restyled, for the payer/receiver
// organisation picker over the own firms.

#include <QComboBox>
#include <QDialog>

#include <functional>

class QPushButton;

namespace tvrx {

// The combo of the dialog. Its list is loaded on the first drop-down only
// while FillTag is 0 (then it becomes 1); the warehouse chooser keeps 2, so
// dropping its list down never loads anything. A locked combo shows its
// text and offers no list.
class TGetScladCombo : public QComboBox {
    Q_OBJECT

public:
    explicit TGetScladCombo(QWidget *parent = nullptr) : QComboBox(parent) {}
    int FillTag = 2;
    std::function<QStringList()> Fill;
    void SetLocked(bool locked);
    bool IsLocked() const { return m_locked; }
    void showPopup() override;

private:
    bool m_locked = false;
};

class TFormGetSclad : public QDialog {
    Q_OBJECT

public:
    explicit TFormGetSclad(QWidget *parent = nullptr);
    TGetScladCombo *ComboBox1() const { return m_combo; }
    QPushButton *BitBtn1() const { return m_ok; }
    QPushButton *BitBtn2() const { return m_cancel; }

private:
    TGetScladCombo *m_combo;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

// The warehouse chooser: -1 (AllowAll) or 0 after Cancel and in view-only
// mode; 0 for "<ВСЕ СКЛАДЫ>"; else the chosen warehouse id. Title, when
// given, replaces the dialog's "Выберите склад".
int ChooseScladDlg(int current, bool viewOnly, bool allowAll, QWidget *parent = nullptr, const QString &title = {});
int ChooseSclad(int current, bool viewOnly, QWidget *parent = nullptr);
int ChooseScladOrAll(QWidget *parent = nullptr);

// "Организация-плательщик" (IsPayer) or "Организация-получатель": the user
// types a code or picks an own firm; on OK Code and Name are what the text
// holds, on Cancel they keep their values. True when chosen.
bool ChoosePayerOrg(bool isPayer, QString &code, QString &name, QWidget *parent = nullptr);

} // namespace tvrx
