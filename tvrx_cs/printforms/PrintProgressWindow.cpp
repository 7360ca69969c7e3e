#include "tvrx_cs/printforms/PrintProgressWindow.h"

#include <QApplication>

namespace tvrx {

TPrintProgressWindow::TPrintProgressWindow(const QString &formName, QWidget *parent)
    : QProgressDialog(parent ? parent : QApplication::activeWindow()), m_model(formName, *this)
{
    setWindowTitle(QStringLiteral("Печать"));
    setCancelButtonText(QStringLiteral("Прервать"));
    setRange(0, 0); // how long the script runs is not known
    setWindowModality(Qt::ApplicationModal);
    setMinimumDuration(0);
    setAutoReset(false);
    setAutoClose(false);
    // QProgressDialog shows itself some seconds after it is made; this one
    // shows only when the print asks, else it stands empty and modal over
    // the preview of a short print
    reset();
    QProgressDialog::hide();
    connect(this, &QProgressDialog::canceled, this, [this] { m_model.abort(); });
}

void TPrintProgressWindow::show(const QString &caption)
{
    setLabelText(caption);
    QProgressDialog::show();
    pump();
}

void TPrintProgressWindow::pump() { QApplication::processEvents(); }

void TPrintProgressWindow::hide() { QProgressDialog::hide(); }

} // namespace tvrx
