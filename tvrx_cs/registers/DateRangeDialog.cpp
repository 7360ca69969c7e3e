/*
 * Two dialogs that ask for a period. TSelectDateRangeForm has two date pickers, optionally with
 * check boxes that switch an end off; SelectDateRange() copies the caller's values in and, after
 * OK, back out, and AskDateRange() is the variant without check boxes. TDatMin edits a
 * TDateTimeFilter with hours and minutes and tracks in m_changed whether the user touched
 * anything. There OK writes the filter only after a change, while the other button does more than
 * close the dialog: it switches the filter off.
 */
#include "tvrx_cs/registers/DateRangeDialog.h"

#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/DateEntry.h"

#include "platform/base/Errors.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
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
    // Takes the check box pointer by reference so that one lambda can fill either member. Without
    // a check box the member is left alone, and later code tests it for null.
    const auto row = [form](const char *label, QDateEdit *edit, QCheckBox *&check, bool withCheck) {
        auto *line = new QHBoxLayout;
        if (withCheck) {
            check = new QCheckBox;
            check->setChecked(true);
            // The picker follows its box from here on, also when SelectDateRange() unticks the box
            // before the dialog is shown.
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
    // An end without a check box always counts; one with a box counts while it is ticked. From
    // 10.05 to 01.05 is refused when both ends count and accepted when either is unticked. Equal
    // dates pass as a period of one day.
    const bool bothCount = (!m_fromCheck || m_fromCheck->isChecked()) && (!m_toCheck || m_toCheck->isChecked());
    if (bothCount && m_from->date() > m_to->date()) {
        MessageDlg(QStringLiteral("Дата начала периода не может быть больше даты окончания"), TMsgKind::Warning,
                   QMessageBox::Ok);
        // Returning without QDialog::accept() keeps the dialog open for another try.
        return;
    }
    QDialog::accept();
}

// The last four parameters are both input and output, with "to" before "from" in each pair. Cancel
// leaves them untouched. After OK the date of an unticked end is returned as well, so the caller
// has to look at the flags before using it.
bool SelectDateRange(const QString &suffix, bool fromCheckShown, bool toCheckShown, bool &toChecked,
                     bool &fromChecked, QDate &to, QDate &from)
{
    TSelectDateRangeForm dlg(suffix, fromCheckShown, toCheckShown);
    if (dlg.fromCheck())
        dlg.fromCheck()->setChecked(fromChecked);
    if (dlg.toCheck())
        dlg.toCheck()->setChecked(toChecked);
    // A picker ignores an invalid date and keeps its own default, so an empty QDate from the
    // caller comes back as a real date after OK.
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
    // The flags are placeholders, as no check boxes are shown. The dates are swapped in the call
    // to suit SelectDateRange(); both are QDate references, so the compiler would not notice a
    // wrong order.
    return SelectDateRange(suffix, false, false, toChecked, fromChecked, to, from);
}

TDatMin::TDatMin(const QString &caption, TDateTimeFilter &filter, QWidget *parent)
    : QDialog(parent), m_filter(filter)
{
    setObjectName(QStringLiteral("DatMin"));
    setWindowTitle(QStringLiteral("Введите диапазон дат и времени "));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(caption);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *groupLayout = new QVBoxLayout(group);
    m_notSet = new QCheckBox(QStringLiteral("дата не определена"));
    m_notSet->setObjectName(QStringLiteral("CheckBox1"));
    m_notSet->setChecked(filter.notSet);
    groupLayout->addWidget(m_notSet);
    // Taken once, so that both ends start from the same moment when the filter has no valid times.
    const QDateTime now = QDateTime::currentDateTime();
    const auto panel = [&](const char *name, const char *label, const QDateTime &value, int n, QLineEdit *&date,
                           QSpinBox *&hour, QSpinBox *&minute) {
        auto *w = new QWidget;
        w->setObjectName(QLatin1String(name));
        auto *line = new QHBoxLayout(w);
        line->setContentsMargins(0, 0, 0, 0);
        const QDateTime v = value.isValid() ? value : now;
        date = new QLineEdit(v.date().toString(QStringLiteral("dd.MM.yyyy")));
        date->setObjectName(QStringLiteral("MaskEdit%1").arg(n));
        // The mask fixes digits and dots but knows no calendar: 31.02.2024 fits it. That is why
        // accept() parses the text.
        date->setInputMask(QStringLiteral("99.99.9999;_"));
        hour = new QSpinBox;
        hour->setObjectName(QStringLiteral("SpinEditCh%1").arg(n));
        hour->setRange(0, 23);
        hour->setValue(v.time().hour());
        minute = new QSpinBox;
        minute->setObjectName(QStringLiteral("SpinEditMin%1").arg(n));
        minute->setRange(0, 59);
        minute->setValue(v.time().minute());
        line->addWidget(new QLabel(QString::fromUtf8(label)));
        line->addWidget(date);
        line->addWidget(hour);
        line->addWidget(new QLabel(QStringLiteral("час")));
        line->addWidget(minute);
        line->addWidget(new QLabel(QStringLiteral("мин")));
        groupLayout->addWidget(w);
        // Connected after the starting values are set, so filling the fields does not count as a
        // change; textEdited moreover reports the user's typing alone.
        connect(date, &QLineEdit::textEdited, this, [this] { m_changed = true; });
        for (QSpinBox *s : {hour, minute})
            connect(s, &QSpinBox::valueChanged, this, [this] { m_changed = true; });
        return w;
    };
    m_fromPanel = panel("Panel2", "с", filter.from, 1, m_fromDate, m_fromHour, m_fromMinute);
    m_toPanel = panel("Panel3", "до", filter.to, 2, m_toDate, m_toHour, m_toMinute);
    m_fromPanel->setHidden(filter.notSet);
    m_toPanel->setHidden(filter.notSet);
    // Ticking the box is a change by itself, since it alters the filter without any field being
    // edited.
    connect(m_notSet, &QCheckBox::toggled, this, [this](bool on) {
        m_fromPanel->setHidden(on);
        m_toPanel->setHidden(on);
        if (on)
            m_changed = true;
    });
    layout->addWidget(group);
    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Отмена отбора"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TDatMin::accept()
{
    // OK without a change leaves the filter exactly as it came, including whether it is on.
    if (!m_changed) {
        QDialog::accept();
        return;
    }
    QDate dates[2];
    QLineEdit *edits[] = {m_fromDate, m_toDate};
    // Both dates are parsed before anything is written, so a bad one leaves the filter whole. The
    // text at fault is shown, its field gets the focus and the dialog stays open.
    for (int i = 0; i < 2; ++i) {
        try {
            dates[i] = StrToDateChecked(edits[i]->text());
        } catch (const mrl::Error &) {
            MessageDlg(edits[i]->text(), TMsgKind::Error, QMessageBox::Ok);
            edits[i]->setFocus();
            return;
        }
    }
    m_filter.notSet = m_notSet->isChecked();
    // Seconds are always zero: 01.05.2024 with 8 and 30 gives 08:30:00.
    m_filter.from = QDateTime(dates[0], QTime(m_fromHour->value(), m_fromMinute->value()));
    m_filter.to = QDateTime(dates[1], QTime(m_toHour->value(), m_toMinute->value()));
    m_filter.on = true;
    m_filterChanged = true;
    QDialog::accept();
}

// Escape and closing the window end up here too, so they also switch the filter off.
void TDatMin::reject()
{
    // Has to be read before the flag is cleared: dropping an active filter is a change, and
    // dropping one that was already off is not.
    m_filterChanged = m_filter.on;
    m_filter.on = false;
    QDialog::reject();
}

} // namespace tvrx
