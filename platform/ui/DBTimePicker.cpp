#include "platform/ui/DBTimePicker.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMessageBox>

namespace mrl::ui {

TDBTimePickerLink::TDBTimePickerLink(QDateTimeEdit *picker) : QObject(picker), m_picker(picker)
{
    // A blank picker for NULL: the minimum shows as a space.
    m_picker->setSpecialValueText(QStringLiteral(" "));
    connect(m_picker, &QDateTimeEdit::dateTimeChanged, this, &TDBTimePickerLink::changed);
    init(picker);
}

TDBTimePickerLink::TDBTimePickerLink(QCalendarWidget *calendar) : QObject(calendar), m_calendar(calendar)
{
    connect(m_calendar, &QCalendarWidget::clicked, this, &TDBTimePickerLink::changed);
    init(calendar);
}

void TDBTimePickerLink::init(QWidget *control)
{
    control->installEventFilter(this);
    if (m_picker)
        for (QObject *child : control->children())
            if (child->isWidgetType())
                child->installEventFilter(this);
}

void TDBTimePickerLink::SetDataField(data::DataSet *dataSet, const QString &fieldName)
{
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    m_fieldName = fieldName;
    if (dataSet) {
        connect(dataSet, &data::DataSet::currentRowChanged, this, &TDBTimePickerLink::showField);
        connect(dataSet, &data::DataSet::reset, this, &TDBTimePickerLink::showField);
        connect(dataSet, &data::DataSet::rowsChanged, this, &TDBTimePickerLink::showField);
    }
    showField();
}

data::Field *TDBTimePickerLink::DataField() const
{
    return m_dataSet ? m_dataSet->findField(m_fieldName) : nullptr;
}

void TDBTimePickerLink::showField()
{
    if (m_modified && m_dataSet && m_dataSet->isEditing())
        return; // the user's pick waits for the exit
    const data::Field *f = DataField();
    const bool hasRecord = f && f->dataSet().isActive() && f->dataSet().currentRow() >= 0;
    const QVariant v = hasRecord ? f->value() : QVariant();
    m_showing = true;
    if (m_picker) {
        if (v.isNull() || !v.isValid())
            m_picker->setDateTime(m_picker->minimumDateTime());
        else
            m_picker->setDateTime(v.toDateTime());
    } else if (m_calendar && !v.isNull() && v.isValid()) {
        m_calendar->setSelectedDate(v.toDate());
    }
    m_showing = false;
    m_modified = false;
}

void TDBTimePickerLink::changed()
{
    if (m_showing)
        return;
    data::Field *f = DataField();
    if (!f || f->dataSet().currentRow() < 0)
        return;
    try {
        if (!f->dataSet().isEditing())
            f->dataSet().edit();
    } catch (const Abort &) {
        showField();
        return;
    } catch (const Error &e) {
        showField();
        emit editFailed(e.message());
        return;
    }
    m_modified = true;
}

bool TDBTimePickerLink::UpdateRecord()
{
    data::Field *f = DataField();
    if (!m_modified || !f)
        return true;
    QVariant v;
    if (m_picker) {
        if (m_picker->dateTime() != m_picker->minimumDateTime())
            v = f->type() == data::FieldType::Date ? QVariant(m_picker->date()) : QVariant(m_picker->dateTime());
    } else {
        v = f->type() == data::FieldType::Date ? QVariant(m_calendar->selectedDate())
                                               : QVariant(m_calendar->selectedDate().startOfDay());
    }
    try {
        if (!f->dataSet().isEditing())
            f->dataSet().edit();
        f->setValue(v);
        m_modified = false;
        return true;
    } catch (const Abort &) {
        return false;
    } catch (const Error &e) {
        if (isSignalConnected(QMetaMethod::fromSignal(&TDBTimePickerLink::editFailed)))
            emit editFailed(e.message());
        else
            QMessageBox::warning(qobject_cast<QWidget *>(parent()), QStringLiteral("Ошибка"), e.message());
        return false;
    }
}

bool TDBTimePickerLink::eventFilter(QObject *watched, QEvent *event)
{
    auto *control = qobject_cast<QWidget *>(parent());
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            m_modified = false;
            showField();
            return false;
        }
        const QString t = key->text();
        if (t.size() == 1 && t[0].isDigit() && t[0].unicode() < 128)
            changed();
    } else if (event->type() == QEvent::FocusOut && control
               && (watched == control || !control->isAncestorOf(QApplication::focusWidget()))) {
        if (!UpdateRecord())
            control->setFocus();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace mrl::ui
