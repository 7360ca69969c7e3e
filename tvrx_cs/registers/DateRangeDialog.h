#pragma once
// "Выберите диапазон дат": the date range question of the register's
// payment-date filter and of the reports; "Введите диапазон дат и времени ":
// the register's filters on the transfer dates.

#include "tvrx_cs/registers/model/RegisterConditions.h"

#include <QDate>
#include <QDialog>
#include <QString>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace tvrx {

class TSelectDateRangeForm : public QDialog {
    Q_OBJECT
public:
    TSelectDateRangeForm(const QString &suffix, bool fromCheck, bool toCheck, QWidget *parent = nullptr);

    QDateEdit *fromPicker() const { return m_from; } // "DtFromPicker"
    QDateEdit *toPicker() const { return m_to; }     // "DtToPicker"
    QCheckBox *fromCheck() const { return m_fromCheck; }
    QCheckBox *toCheck() const { return m_toCheck; }
    // OK is refused while both ends count and the range is reversed.
    void accept() override;

private:
    QDateEdit *m_from, *m_to;
    QCheckBox *m_fromCheck = nullptr, *m_toCheck = nullptr;
};

// True on OK, with the dates (and the checked states of the ends shown
// with check boxes) returned.
bool SelectDateRange(const QString &suffix, bool fromCheckShown, bool toCheckShown, bool &toChecked,
                     bool &fromChecked, QDate &to, QDate &from);
bool AskDateRange(const QString &suffix, QDate &from, QDate &to);

// One date-time filter of the register: OK switches it on with the range
// typed (or "дата не определена"), "Отмена отбора" switches it off; OK
// without a change leaves it as it was. A date that is no date is shown as
// "Ошибочная дата" and the dialog stays.
class TDatMin : public QDialog {
    Q_OBJECT
public:
    TDatMin(const QString &caption, TDateTimeFilter &filter, QWidget *parent = nullptr);
    void accept() override;
    void reject() override;
    // Whether the filter changed (on, off or its range).
    bool filterChanged() const { return m_filterChanged; }

private:
    TDateTimeFilter &m_filter;
    QCheckBox *m_notSet;
    QWidget *m_fromPanel, *m_toPanel;
    QLineEdit *m_fromDate, *m_toDate;
    QSpinBox *m_fromHour, *m_fromMinute, *m_toHour, *m_toMinute;
    bool m_changed = false;
    bool m_filterChanged = false;
};

} // namespace tvrx
