#pragma once
// One contract of an organisation: " Ввод договора", opened from the card's
// contracts tab to add or edit. A refused or failed store keeps the dialog
// open with what was typed.

#include "stockmini/model/ContractEntry.h"
#include "stockmini/model/StockminiState.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace stockmini {

class TFInp_Dog : public QDialog {
    Q_OBJECT

public:
    TFInp_Dog(StockminiState &state, QWidget *parent = nullptr);

    // Cleared fields for a new contract of Org; or the fields of Contract,
    // its status and type the only items of their combos.
    void StartNew(const QString &org);
    void StartEdit(const QString &org, const Contract &contract);
    // "Сохранить": false after the refusal's message (the dialog stays open).
    bool Save();

    bool NewContract() const { return m_id == 0; }
    int ContractId() const { return m_id; }
    ContractDraft typed() const;
    QLineEdit *Number() const { return m_number; }
    QLineEdit *ExtraNumber() const { return m_extra; }
    QLineEdit *DateField(int i) const { return m_dates[i]; } // 0 date, 1 begin, 2 end
    QLineEdit *Sum() const { return m_sum; }
    QComboBox *Status() const { return m_status; }
    QComboBox *Type() const { return m_type; }
    QCheckBox *Main() const { return m_main; }
    // The combo's text emptied on leaving it: its one item the default.
    void ComboLeft(QComboBox *combo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill(const ContractDraft &d);

    StockminiState &m_state;
    QString m_org;
    int m_id = 0;
    QLineEdit *m_number = nullptr, *m_extra = nullptr, *m_sum = nullptr, *m_description = nullptr, *m_note = nullptr;
    QLineEdit *m_dates[3] = {};
    QComboBox *m_status = nullptr, *m_type = nullptr;
    QCheckBox *m_main = nullptr;
};

} // namespace stockmini
