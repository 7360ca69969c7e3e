#pragma once
// Binds a date/time picker (QDateTimeEdit, QDateEdit) or a month calendar
// (QCalendarWidget) to a date or date-time field of a data set, as a
// data-aware control: the control shows the field of the current record,
// and what the user picks is written back when he leaves the control.
//
//   auto *link = new TDBTimePickerLink(ui->dtpDate);   // owned by the control
//   link->SetDataField(&contacts, "CN_DATE");
//
// The link is a child of its control and goes with it. A field left
// unchanged is never written, so a NULL stays NULL (the picker shows it
// blank). Esc shows the stored value again; a digit or a pick puts the data
// set into Edit. A value the field refuses keeps the focus in the control.

#include <QObject>
#include <QPointer>
#include <QString>

class QCalendarWidget;
class QDateTimeEdit;

namespace mrl::data {
class DataSet;
class Field;
} // namespace mrl::data

namespace mrl::ui {

class TDBTimePickerLink : public QObject {
    Q_OBJECT

public:
    explicit TDBTimePickerLink(QDateTimeEdit *picker);
    explicit TDBTimePickerLink(QCalendarWidget *calendar);

    void SetDataField(mrl::data::DataSet *dataSet, const QString &fieldName);
    mrl::data::Field *DataField() const;
    bool Modified() const { return m_modified; }
    // The record takes the control's value when it was changed; false (and
    // the message shown) when the field refused it.
    bool UpdateRecord();

signals:
    // A value the field refused; when nothing is connected a message box says it.
    void editFailed(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void init(QWidget *control);
    void showField();
    void changed();

    QDateTimeEdit *m_picker = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QPointer<mrl::data::DataSet> m_dataSet;
    QString m_fieldName;
    bool m_showing = false;
    bool m_modified = false;
};

} // namespace mrl::ui
