/*
 * Builds the settings window from the stored values and writes them back only when the user
 * accepts. The constructor loads the settings once and fills the controls; from then on the
 * controls hold the state, and nothing reaches the store while the window is open. After
 * acceptance the controls are read into a new settings object, which is saved to the session's
 * store.
 */
#include "crm/shell/SettingsDialog.h"

#include "clientui/MessageDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace crm {

TfConfig::TfConfig(TCrmSession &session, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fConfig"));
    setWindowTitle(QStringLiteral("Настройки программы"));
    // An empty book stops the dialog before it shows (mrl::Error).
    const TCrmSettings s = TCrmSettings::Load(session.Db(), session.Store());

    auto *books = new QWidget;
    auto *sort = new QGroupBox(QStringLiteral("Сортировать справочники по полю"));
    auto *byValue = new QRadioButton(QStringLiteral("Значение"));
    // Only this button is kept as a member: the two share the group box as parent and so exclude
    // each other, and "not by order" means by value.
    rbByOrder = new QRadioButton(QStringLiteral("Сортировать"));
    (s.sortByOrder ? rbByOrder : byValue)->setChecked(true);
    auto *sortRow = new QVBoxLayout(sort);
    sortRow->addWidget(byValue);
    sortRow->addWidget(rbByOrder);
    auto *defs = new QGroupBox(QStringLiteral("Значения по умолчанию"));
    auto *defForm = new QFormLayout(defs);
    // One box for each entry of CrmDefaults(), in its order; Values() relies on that order to put
    // each choice back at the same index.
    for (int i = 0; i < CrmDefaults().size(); ++i) {
        auto *box = new QComboBox;
        box->addItems(CrmDefaultChoices(session.Db(), CrmDefaults()[i]));
        // A stored value missing from the choices gives index -1: the box stays blank, and
        // Values() then returns an empty string for it.
        box->setCurrentIndex(int(box->findText(s.defaults.value(i))));
        defaults << box;
        defForm->addRow(CrmDefaults()[i].caption, box);
    }
    auto *booksLayout = new QVBoxLayout(books);
    booksLayout->addWidget(sort);
    booksLayout->addWidget(defs);

    auto *alarm = new QWidget;
    cbAlarm = new QCheckBox(QStringLiteral("Включён"));
    cbAlarm->setChecked(s.alarmOn);
    seInterval = new QSpinBox;
    // The range is set before the value because a spin box clamps to its current range, by default
    // 0 to 99: a stored 100 would otherwise become 99. A stored 250 shows as 100 and is saved as
    // 100.
    seInterval->setRange(0, 100);
    seInterval->setValue(s.alarmInterval);
    cbOnlyMine = new QCheckBox(QStringLiteral("Показывать только мои записи"));
    cbOnlyMine->setChecked(s.alarmOnlyMine);
    seAhead = new QSpinBox;
    seAhead->setRange(0, 10);
    seAhead->setValue(s.alarmAhead);
    auto *alarmForm = new QFormLayout(alarm);
    alarmForm->addRow(cbAlarm);
    alarmForm->addRow(QStringLiteral("Интервал (в минутах)"), seInterval);
    alarmForm->addRow(cbOnlyMine);
    alarmForm->addRow(QStringLiteral("Предупреждать заранее (в часах)"), seAhead);

    auto *ui = new QWidget;
    cbSaveColumns = new QCheckBox(QStringLiteral("Сохранять настройки колонок таблиц"));
    cbSaveColumns->setChecked(s.saveGridColumns);
    (new QVBoxLayout(ui))->addWidget(cbSaveColumns);

    auto *pages = new QTabWidget;
    pages->addTab(books, QStringLiteral("Справочники"));
    pages->addTab(alarm, QStringLiteral("Будильник"));
    pages->addTab(ui, QStringLiteral("Интерфейс"));
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Не сохранять"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(buttons);
}

// Starts from a default TCrmSettings, not from the one loaded by the constructor, so a field added
// to the settings needs a control and a line here to keep its stored value.
TCrmSettings TfConfig::Values() const
{
    TCrmSettings s;
    s.sortByOrder = rbByOrder->isChecked();
    s.alarmOn = cbAlarm->isChecked();
    s.alarmOnlyMine = cbOnlyMine->isChecked();
    s.alarmInterval = seInterval->value();
    s.alarmAhead = seAhead->value();
    s.saveGridColumns = cbSaveColumns->isChecked();
    for (QComboBox *box : defaults)
        s.defaults << box->currentText();
    return s;
}

bool ShowSettingsDialog(TCrmSession &session, QWidget *parent)
{
    TfConfig dialog(session, parent);
    if (tvrx::ExecModal(dialog) != QDialog::Accepted)
        return false;
    // The dialog is only hidden by now, so its controls can still be read.
    dialog.Values().Save(session.Store());
    return true;
}

} // namespace crm
