#pragma once
// The organisation card: general data, contact persons and contracts;
// " Ввод новой организации" and " Редактирование организации". A new
// organisation once stored turns the card to editing and keeps it open
// ("OK" then stores again and closes). Document entry opens it to choose a
// contact person or a contract of the depositor or keeper (Choose).

#include "stockmini/model/OrgContacts.h"
#include "stockmini/model/Organisations.h"
#include "stockmini/model/StockminiState.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace stockmini {

class TFInpOrg : public QDialog {
    Q_OBJECT

public:
    TFInpOrg(StockminiState &state, QWidget *parent = nullptr);

    // A new organisation of the card type TypeItem (0..5, 5 "Отсутствует").
    void StartNew(int typeItem);
    void StartEdit(const OrgCard &card);
    // The card in the choosing mode of Pick for the organisation Code/Name
    // (both read-only), shown modally; gives the choice, invalid when the
    // user left without one.
    OrgCardChoice Choose(OrgCardPick pick, const QString &code, const QString &name);
    void StartChoose(OrgCardPick pick, const QString &code, const QString &name);
    // "Сохранить"/"OK": false after a refusal's message (the card stays as typed).
    bool Save();
    // The user's tab change: refused before the organisation is stored, and
    // a choosing mode keeps its own tab.
    void TabChosen(int tab);
    // "Выбрать" or a double-click in a choosing mode: the current row chosen.
    void ChooseCurrent();
    void AddContact();
    void EditContact();
    void DeleteContact();
    void ReadContacts();
    void ReadContracts();
    // The contracts tab's toolbar: through the contract dialog; the delete asks first.
    void AddContract();
    void EditContract();
    void DeleteContract();

    OrgCardMode mode() const { return m_mode; }
    const OrgCardChoice &choice() const { return m_choice; }
    QTabWidget *Tabs() const { return m_tabs; }
    QTableWidget *ContactsGrid() const { return m_contactsGrid; }
    QTableWidget *ContractsGrid() const { return m_contractsGrid; }

    bool isNew() const { return m_new; }
    QLineEdit *Code() const { return m_code; }
    QLineEdit *Name() const { return m_name; }
    QPushButton *SaveButton() const { return m_save; }

private:
    OrgCard typed() const;
    QWidget *contactsPage();
    QWidget *contractsPage();
    void showTab(int tab);
    void rereadContacts();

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
    QTabWidget *m_tabs = nullptr;
    QTableWidget *m_contactsGrid = nullptr;
    QTableWidget *m_contractsGrid = nullptr;
    OrgCardMode m_mode = OrgCardMode::New;
    OrgCardPick m_pick = OrgCardPick::None;
    OrgCardChoice m_choice;
    QList<ContactPerson> m_contacts;
    QList<Contract> m_contracts;
    bool m_switching = false;
};

} // namespace stockmini
