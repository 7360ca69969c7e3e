/*
 * Two modal dialogs ask for a year or for a range of dates and return an empty optional when
 * cancelled. The entered values live in the widgets, so an instance that is asked again starts
 * from what it last held.
 */
#include "stockmini/PeriodDialogs.h"

#include "clientui/MessageDlg.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace stockmini {

TFYear::TFYear(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FYear"));
    setWindowTitle(QStringLiteral("Введите год"));
    m_year = new QSpinBox(this);
    m_year->setObjectName(QStringLiteral("EYear"));
    // The lower bound 0 stands for no year set; Ask relies on it.
    m_year->setRange(0, 2500);
    m_year->setValue(0);
    m_year->setGroupSeparatorShown(false);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_year);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::optional<int> TFYear::Ask(const QDate &today)
{
    // Only a 0 is replaced. Asked in 2024, a new dialog shows 2024, while one that still holds
    // 2019 shows 2019.
    if (m_year->value() == 0)
        m_year->setValue(today.year());
    // Confirming 0 counts as giving no year, just like cancelling, and the next call offers the
    // current year again.
    if (tvrx::ExecModal(*this) != QDialog::Accepted || m_year->value() < 1)
        return std::nullopt;
    return m_year->value();
}

TFDate::TFDate(const QDate &from, const QDate &to, const QDate &today, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FDate"));
    setWindowTitle(QStringLiteral("Введите диапазон дат "));
    const auto edit = [this](const char *name, const QDate &d) {
        auto *e = new QDateEdit(d, this);
        e->setObjectName(QLatin1String(name));
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setCalendarPopup(true);
        return e;
    };
    // From alone decides whether the given range is used, so a valid From must come with a valid
    // To. Without it both ends come from Today: 15.03.2024 gives 01.01.2024 to 31.12.2024.
    const bool set = from.isValid();
    m_from = edit("Dtns", set ? from : QDate(today.year(), 1, 1));
    m_to = edit("Dtks", set ? to : QDate(today.year(), 12, 31));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("С"), m_from);
    form->addRow(QStringLiteral("По"), m_to);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The dates are read after the dialog has closed, which works because the edits belong to this
// object and outlive the modal run.
std::optional<std::pair<QDate, QDate>> TFDate::Ask()
{
    if (tvrx::ExecModal(*this) != QDialog::Accepted)
        return std::nullopt;
    return std::pair{m_from->date(), m_to->date()};
}

} // namespace stockmini
