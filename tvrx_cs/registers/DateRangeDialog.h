#pragma once
// "Выберите диапазон дат": the date range question of the register's
// payment-date filter and of the reports.

#include <QDate>
#include <QDialog>
#include <QString>

class QCheckBox;
class QDateEdit;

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

} // namespace tvrx
