/*
 * Fills a form from a SalesSettings object held by reference and, on confirmation, copies the
 * widgets back into it through take(). EditSalesSettings checks the user's right, passes in the
 * object GoodsSalesSettings returns and reports whether the dialog was accepted. OK ends after
 * take(); the save button goes on to write the same values to the configuration. Cancelling skips
 * take(), so the settings stay as they were.
 */
#include "tvrx_cs/catalogue/SalesSettingsDialog.h"

#include "tvrx_cs/catalogue/GoodsSalesMode.h"
#include "tvrx_cs/core/model/ClosedPeriod.h"
#include "tvrx_cs/documents/model/EntrySettings.h"
#include "tvrx_cs/shell/StartupSteps.h"
#include "client/RightsModel.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "clientui/HelpTopics.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tvrx {

TFormSTOrgSet::TFormSTOrgSet(mrl::db::Database db, SalesSettings &settings, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_settings(settings)
{
    InstallHelpKey(this, 2090);
    setObjectName(QStringLiteral("FormSTOrgSet"));
    setWindowTitle(QStringLiteral("Установки справочника продаж"));
    const QDate today = QDate::currentDate();
    auto *layout = new QVBoxLayout(this);
    auto *dates = new QHBoxLayout;
    m_from = new QDateEdit(settings.from.isValid() ? settings.from : today, this);
    m_from->setCalendarPopup(true);
    // Within the open period for a user the closed period applies to.
    if (const QDate closed = ClosedPeriodDate(); closed.isValid()) {
        // The start may go up to 300 days past the later of today and the end date: with an end 20
        // days ahead that is 320 days from now. Setting the range also raises a start before the
        // closed-period date to that date, and take() then stores the raised value.
        const QDate to = settings.to.isValid() && settings.to > today ? settings.to : today;
        m_from->setDateRange(closed, to.addDays(300));
    }
    m_toSet = new QCheckBox(QStringLiteral("по"), this);
    // The tick, not the date field, tells whether there is an end: with none set the field shows
    // today, but take() stores a null QDate while the box is clear.
    m_toSet->setChecked(settings.to.isValid());
    m_to = new QDateEdit(settings.to.isValid() ? settings.to : today, this);
    m_to->setCalendarPopup(true);
    dates->addWidget(new QLabel(QStringLiteral("с"), this));
    dates->addWidget(m_from);
    dates->addWidget(m_toSet);
    dates->addWidget(m_to);
    layout->addLayout(dates);
    auto *group = new QGroupBox(QStringLiteral(" Группировка продаж "), this);
    auto *groupLayout = new QVBoxLayout(group);
    // The position in this array is the stored grouping value, 0 to 3, so reordering the captions
    // would change what saved settings mean.
    const char *const captions[] = {"по годам", "по месяцам", "по неделям", "не нужна"};
    for (int i = 0; i < 4; ++i) {
        m_grouping[i] = new QRadioButton(QString::fromUtf8(captions[i]), group);
        groupLayout->addWidget(m_grouping[i]);
    }
    // A value outside 0..3 falls back to 1, by months, so one button is always checked at the
    // start.
    m_grouping[settings.grouping >= 0 && settings.grouping < 4 ? settings.grouping : 1]->setChecked(true);
    layout->addWidget(group);
    auto *last = new QHBoxLayout;
    m_last = new QCheckBox(QStringLiteral("Показывать "), this);
    m_count = new QSpinBox(this);
    m_count->setRange(1, 100);
    // In modes 0 and 1 the box starts at 10 whatever count is held, and take() stores the shown
    // number in every mode.
    m_count->setValue(settings.selection == 2 ? settings.lastSales : 10);
    last->addWidget(m_last);
    last->addWidget(m_count);
    last->addWidget(new QLabel(QStringLiteral("последних продаж"), this));
    last->addStretch(1);
    layout->addLayout(last);
    m_range = new QCheckBox(QStringLiteral("Показывать продажи в диапазоне"), this);
    m_packages = new QCheckBox(QStringLiteral("Показывать продажи в фасовках"), this);
    m_last->setChecked(settings.selection == 2);
    m_range->setChecked(settings.selection == 1);
    m_packages->setChecked(settings.packages);
    layout->addWidget(m_range);
    layout->addWidget(m_packages);
    // The two choices exclude each other.
    connect(m_last, &QCheckBox::toggled, this, [this](bool on) { if (on) m_range->setChecked(false); });
    // Clearing the other box emits toggled(false), which both handlers ignore, so they do not set
    // each other off in a loop. Both boxes may be clear; take() reads that as selection 0.
    connect(m_range, &QCheckBox::toggled, this, [this](bool on) { if (on) m_last->setChecked(false); });
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    // An ApplyRole button does not emit accepted(), so its click is connected to save() directly.
    QPushButton *saveButton = buttons->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::ApplyRole);
    saveButton->setObjectName(QStringLiteral("ButtonSave"));
    saveButton->setToolTip(QStringLiteral("Выйти, сохранив установки"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormSTOrgSet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(saveButton, &QPushButton::clicked, this, &TFormSTOrgSet::save);
    layout->addWidget(buttons);
}

void TFormSTOrgSet::take()
{
    m_settings.from = m_from->date();
    m_settings.to = m_toSet->isChecked() ? m_to->date() : QDate();
    for (int i = 0; i < 4; ++i)
        if (m_grouping[i]->isChecked())
            m_settings.grouping = i;
    m_settings.selection = m_last->isChecked() ? 2 : m_range->isChecked() ? 1 : 0;
    m_settings.lastSales = m_count->value();
    m_settings.packages = m_packages->isChecked();
}

void TFormSTOrgSet::accept()
{
    take();
    QDialog::accept();
}

// The administrator test comes first in the condition, so other users are not asked. A refusal
// skips just the write for everyone; the workstation copy is written either way. It closes through
// QDialog::accept(), because the override would run take() a second time.
void TFormSTOrgSet::save()
{
    take();
    // The database owner or an administrator may give every user these settings.
    if (TRightsModel(m_db).IsAdministrator() &&
        MessageDlg(QStringLiteral("Сохранить для всех пользователей?"), TMsgKind::Confirmation,
                   QMessageBox::Ok | QMessageBox::No) == QMessageBox::Ok)
        WriteUserConfig(m_db, QStringLiteral("STOrg"), SalesSettingsText(m_settings));
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QStringLiteral("STOrg"));
    cfg.WriteInteger(QStringLiteral("Date1"), SalesDayNumber(m_settings.from));
    cfg.WriteInteger(QStringLiteral("Date2"), SalesDayNumber(m_settings.to));
    cfg.WriteInteger(QStringLiteral("GrpMode"), m_settings.grouping);
    cfg.WriteInteger(QStringLiteral("OtbMode"), m_settings.selection);
    cfg.WriteInteger(QStringLiteral("NumSales"), m_settings.lastSales);
    cfg.WriteBool(QStringLiteral("ShowFas"), m_settings.packages);
    QDialog::accept();
}

bool EditSalesSettings(const mrl::db::Database &db, QWidget *parent)
{
    if (!StartupSteps().IsFunctionAllowed(QStringLiteral("SetSTOrg"))) {
        MessageDlg(QStringLiteral("Данная функция Вам запрещена"), TMsgKind::Warning, QMessageBox::Ok);
        return false;
    }
    TFormSTOrgSet dialog(db, GoodsSalesSettings(db), parent);
    return ExecModal(dialog) == QDialog::Accepted;
}

} // namespace tvrx
