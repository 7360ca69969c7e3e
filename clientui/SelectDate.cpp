/*
 * Shows a calendar in a modal dialog and writes the picked day into the caller's date only when
 * the dialog is accepted.
 */
#include "clientui/SelectDate.h"

#include "clientui/MessageDlg.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace tvrx {

bool SelectDate(QDate &date, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SelectDate"));
    dialog.setWindowTitle(QStringLiteral("Выбор даты"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *calendar = new QCalendarWidget(&dialog);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setSelectedDate(date.isValid() ? date : QDate::currentDate());
    layout->addWidget(calendar);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // QCalendarWidget emits activated on a double click or Enter on a day, so either one picks the
    // day without pressing OK.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    // Reached only after acceptance, so a cancelled dialog leaves the caller's date as it was.
    date = calendar->selectedDate();
    return true;
}

} // namespace tvrx
