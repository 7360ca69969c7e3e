/*
 * Carries the values of a window's controls to and from one section of an ini file by walking the
 * Qt object tree under a given parent. ProcessControls visits the child widgets and goes down into
 * them, and processControl picks the stored type by the class of the control. Both directions
 * build the key the same way, so a load finds what a save wrote. A radio group is stored as one
 * index; its buttons are walked too, but get no object name here and so drop out at the empty key.
 */
#include "tvrx_cs/dialogs/MarReposit.h"

#include "client/ConfigType.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace tvrx {

namespace {

// Day numbers as the old program stored dates: days since 30.12.1899.
const QDate kDayZero(1899, 12, 30);

} // namespace

TRadioGroup::TRadioGroup(const QString &caption, const QStringList &items, QWidget *parent) : QGroupBox(caption, parent)
{
    auto *layout = new QVBoxLayout(this);
    for (const QString &text : items) {
        auto *button = new QRadioButton(text, this);
        layout->addWidget(button);
        m_items << button;
    }
    // The first choice is the start state; with no items the range check in setItemIndex makes
    // this do nothing.
    setItemIndex(0);
}

// Gives -1 when no button is checked, which a save writes to the ini as it is.
int TRadioGroup::itemIndex() const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i]->isChecked())
            return i;
    return -1;
}

// An index outside the list leaves the choice as it was: a stored 5 in a group of three, or a
// stored -1, changes nothing.
void TRadioGroup::setItemIndex(int index)
{
    if (index >= 0 && index < m_items.size())
        m_items[index]->setChecked(true);
}

QRadioButton *TRadioGroup::item(int index) const
{
    return m_items.value(index);
}

TMarReposit::TMarReposit(const QString &section)
    : m_ini(QDir(Config().clientFolder).filePath(QString::fromLatin1(kMarRepositFile))), m_section(section)
{
}

void TMarReposit::ProcessControls(bool save, QObject *parent)
{
    for (QObject *child : parent->children()) {
        // Layouts and other plain objects are passed over; the widgets they arrange are children
        // of the widget itself, so they are still reached.
        if (!child->isWidgetType())
            continue;
        processControl(save, child);
        ProcessControls(save, child);
    }
}

void TMarReposit::processControl(bool save, QObject *control)
{
    // Blanks are dropped from the name, so "Edit 1" and "Edit1" in one window would share a key.
    const QString key = control->objectName().remove(u' ');
    if (key.isEmpty())
        return;
    if (auto *group = qobject_cast<TRadioGroup *>(control)) {
        if (save)
            m_ini.writeInteger(m_section, key, group->itemIndex());
        else
            group->setItemIndex(m_ini.readInteger(m_section, key, 0));
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        // The line edit inside a combo or spin box belongs to that box.
        if (qobject_cast<QComboBox *>(edit->parent()) || qobject_cast<QAbstractSpinBox *>(edit->parent()))
            return;
        if (save)
            m_ini.writeString(m_section, key, edit->text());
        else
            edit->setText(m_ini.readString(m_section, key));
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        if (save)
            m_ini.writeString(m_section, key, combo->currentText());
        else {
            const QString text = m_ini.readString(m_section, key);
            // In a fixed list a text that is no longer there gives -1, so the box ends with
            // nothing chosen.
            const int at = combo->findText(text);
            if (combo->isEditable())
                combo->setEditText(text);
            else
                combo->setCurrentIndex(at);
        }
    } else if (auto *button = qobject_cast<QAbstractButton *>(control);
               button && (qobject_cast<QCheckBox *>(control) || qobject_cast<QRadioButton *>(control))) {
        if (save)
            m_ini.writeBool(m_section, key, button->isChecked());
        else
            button->setChecked(m_ini.readBool(m_section, key, false));
    } else if (auto *date = qobject_cast<QDateEdit *>(control)) {
        if (save)
            m_ini.writeInteger(m_section, key, int(kDayZero.daysTo(date->date())));
        else {
            // A missing key means today. The number counts from kDayZero, so 1 January 1900 is
            // stored as 2.
            const int today = int(kDayZero.daysTo(QDate::currentDate()));
            date->setDate(kDayZero.addDays(m_ini.readInteger(m_section, key, today)));
        }
    } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
        if (save)
            m_ini.writeInteger(m_section, key, spin->value());
        else
            spin->setValue(m_ini.readInteger(m_section, key, 0));
    } else if (auto *list = qobject_cast<QListWidget *>(control)) {
        for (int i = 0; i < list->count(); ++i) {
            // The flag is bound to the row, not to its text: row 0 of "List" is "List-0". A row
            // without a stored flag comes up checked.
            const QString itemKey = QStringLiteral("%1-%2").arg(key).arg(i);
            if (save)
                m_ini.writeBool(m_section, itemKey, list->item(i)->checkState() == Qt::Checked);
            else
                list->item(i)->setCheckState(m_ini.readBool(m_section, itemKey, true) ? Qt::Checked : Qt::Unchecked);
        }
    }
}

} // namespace tvrx
