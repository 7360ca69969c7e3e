#include "tvrx_cs/registers/DateRangeDialog.h"

#include "clientui/MessageDlg.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tvrx {

namespace {

QDateEdit *picker(const char *name)
{
    auto *d = new QDateEdit;
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return d;
}

} // namespace

TSelectDateRangeForm::TSelectDateRangeForm(const QString &suffix, bool fromCheck, bool toCheck, QWidget *parent)
    : QDialog(parent), m_from(picker("DtFromPicker")), m_to(picker("DtToPicker"))
{
    setObjectName(QStringLiteral("SelectDateRangeForm"));
    setWindowTitle(QStringLiteral("Выберите диапазон дат ") + suffix);
    auto *form = new QFormLayout(this);
    const auto row = [form](const char *label, QDateEdit *edit, QCheckBox *&check, bool withCheck) {
        auto *line = new QHBoxLayout;
        if (withCheck) {
            check = new QCheckBox;
            check->setChecked(true);
            QObject::connect(check, &QCheckBox::toggled, edit, &QWidget::setEnabled);
            line->addWidget(check);
        }
        line->addWidget(edit, 1);
        form->addRow(QString::fromUtf8(label), line);
    };
    row("Период с", m_from, m_fromCheck, fromCheck);
    row("по", m_to, m_toCheck, toCheck);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkBitBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBitBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void TSelectDateRangeForm::accept()
{
    const bool bothCount = (!m_fromCheck || m_fromCheck->isChecked()) && (!m_toCheck || m_toCheck->isChecked());
    if (bothCount && m_from->date() > m_to->date()) {
        MessageDlg(QStringLiteral("Дата начала периода не может быть больше даты окончания"), TMsgKind::Warning,
                   QMessageBox::Ok);
        return;
    }
    QDialog::accept();
}

bool SelectDateRange(const QString &suffix, bool fromCheckShown, bool toCheckShown, bool &toChecked,
                     bool &fromChecked, QDate &to, QDate &from)
{
    TSelectDateRangeForm dlg(suffix, fromCheckShown, toCheckShown);
    if (dlg.fromCheck())
        dlg.fromCheck()->setChecked(fromChecked);
    if (dlg.toCheck())
        dlg.toCheck()->setChecked(toChecked);
    dlg.fromPicker()->setDate(from);
    dlg.toPicker()->setDate(to);
    if (ExecModal(dlg) != QDialog::Accepted)
        return false;
    from = dlg.fromPicker()->date();
    to = dlg.toPicker()->date();
    if (dlg.fromCheck())
        fromChecked = dlg.fromCheck()->isChecked();
    if (dlg.toCheck())
        toChecked = dlg.toCheck()->isChecked();
    return true;
}

bool AskDateRange(const QString &suffix, QDate &from, QDate &to)
{
    bool toChecked = true, fromChecked = true;
    return SelectDateRange(suffix, false, false, toChecked, fromChecked, to, from);
}

} // namespace tvrx
