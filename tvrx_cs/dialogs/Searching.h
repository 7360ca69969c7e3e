#pragma once
// "Поиск": walks an open window's data set until a record matches a date, a
// number or a text and leaves the window on it. The opener sets
// SearchTarget and SearchKind (SearchWalk.h) and shows the dialog modally.

#include "tvrx_cs/dialogs/SearchWalk.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tvrx {

class TSearching : public QDialog {
    Q_OBJECT
public:
    explicit TSearching(TSearchSource source, QWidget *parent = nullptr);

    // Start 0 first record forward, 1 next forward, 2 last backward, 3
    // previous backward. False when nothing was searched (a bad date).
    bool DoSearch(TSearchStart start);
    // "Поиск" and "След.поиск" in the chosen direction.
    void OKBtnClick();
    void Button1Click();

    QLineEdit *edit() const { return m_edit; }
    QGroupBox *foundBox() const { return m_found; }
    QLabel *foundLabel() const { return m_label; }
    QGroupBox *howBox() const { return m_how; }
    void setBackward(bool backward);
    void setByInclusion(bool byInclusion);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUp();

    TSearchSource m_source;
    int m_target = 0, m_kind = 0;
    QGroupBox *m_prompt = nullptr; // "GroupBox1"
    QLineEdit *m_edit = nullptr;   // "MaskEdit1"
    QPushButton *m_ok = nullptr, *m_next = nullptr, *m_cancel = nullptr;
    QRadioButton *m_forward = nullptr, *m_backward = nullptr;
    QGroupBox *m_how = nullptr; // "RadioGroup2"
    QRadioButton *m_byStart = nullptr, *m_byInclusion = nullptr;
    QGroupBox *m_found = nullptr; // "GroupBox2"
    QLabel *m_label = nullptr;    // "Label2"
    bool m_handlersOff = false;
};

// Shows the dialog for Target and Kind over Source, owned by Owner.
void ShowSearchDialog(TSearchSource source, int target, int kind, QWidget *owner);
// The same over the data set the target's window offers; nothing when no
// window offers it.
void ShowSearchDialog(int target, int kind, QWidget *owner);

// The main window's search menu: "MenuItem1".."MenuItem4" open the dialog
// with kinds 0-3 on the target the register left.
void RegisterSearchCommands();

} // namespace tvrx
