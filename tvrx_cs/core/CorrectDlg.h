#pragma once
// The small confirmation dialog "Коррекция". It has no behaviour of its
// own: callers change the question, the second line and the buttons, show
// it modally and drop it.

#include <QDialog>

class QLabel;
class QPushButton;

namespace tvrx {

class TCorrectDlg : public QDialog {
    Q_OBJECT

public:
    explicit TCorrectDlg(QWidget *parent = nullptr);
    ~TCorrectDlg() override;

    QLabel *Label1() const { return m_question; }
    QLabel *Label2() const { return m_name; }
    QPushButton *OKBtn() const { return m_ok; }
    QPushButton *CancelBtn() const { return m_cancel; }

    // The dialog while it exists (one at a time), or null.
    static TCorrectDlg *Current();

private:
    QLabel *m_question;
    QLabel *m_name;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace tvrx
