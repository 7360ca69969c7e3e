#include "clientui/MarelApplication.h"

#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"

namespace tvrx {

bool RunEventHandler(const std::function<bool()> &handler)
{
    try {
        return handler();
    } catch (const mrl::Abort &) {
        return true;
    } catch (const mrl::Error &e) {
        MessageDlg(e.message(), TMsgKind::Error, QMessageBox::Ok);
    } catch (const std::exception &e) {
        MessageDlg(QString::fromLocal8Bit(e.what()), TMsgKind::Error, QMessageBox::Ok);
    }
    return true;
}

bool TMarelApplication::notify(QObject *receiver, QEvent *event)
{
    return RunEventHandler([&] { return QApplication::notify(receiver, event); });
}

} // namespace tvrx
