#pragma once
// The emulator's operation window: names the operation and the call, and
// lets the operator confirm it or simulate a printer error. It confirms by
// itself after five seconds.

#include <QDialog>

class QLabel;
class QTimer;

namespace fprdrv {

class TdlgExec : public QDialog {
    Q_OBJECT
public:
    TdlgExec(const QString &operation, const QString &call, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_operation;
    QLabel *m_call;
    QTimer *m_timer;
};

// Shows the window modally: 0 when confirmed, otherwise the next simulated
// error code (1 to 20). Without a running QApplication nothing is shown and
// the call is confirmed.
int ExecOperation(const QString &operation, const QString &call);

// The next error code of the emulator's generator.
int NextErrorCode();

} // namespace fprdrv
