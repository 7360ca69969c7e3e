#pragma once
// The organisation card's general data: " Ввод новой организации" and
// " Редактирование организации". A new organisation once stored turns the
// card to editing and keeps it open ("OK" then stores again and closes).

#include "stockmini/model/Organisations.h"
#include "stockmini/model/StockminiState.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace stockmini {

class TFInpOrg : public QDialog {
    Q_OBJECT

public:
    TFInpOrg(StockminiState &state, QWidget *parent = nullptr);

    // A new organisation of the card type TypeItem (0..5, 5 "Отсутствует").
    void StartNew(int typeItem);
    void StartEdit(const OrgCard &card);
    // "Сохранить"/"OK": false after a refusal's message (the card stays as typed).
    bool Save();

    bool isNew() const { return m_new; }
    QLineEdit *Code() const { return m_code; }
    QLineEdit *Name() const { return m_name; }
    QPushButton *SaveButton() const { return m_save; }

private:
    OrgCard typed() const;

    StockminiState &m_state;
    bool m_new = true;
    bool m_storedNew = false;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_phone1 = nullptr;
    QLineEdit *m_phone2 = nullptr;
    QLineEdit *m_fax = nullptr;
    QLineEdit *m_inn = nullptr;
    QLineEdit *m_kpp = nullptr;
    QButtonGroup *m_type = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace stockmini
