#pragma once
// The organisation card's contact persons and contracts, and what a choice
// on the card gives document entry.
//
//   for (const ContactPerson &p : ReadContacts(db, code)) ...
//   p.id = SaveContact(db, code, p);            // new when p.id == 0
//   const OrgCardChoice c = ContactChoice(OrgCardPick::ThroughAccepted, p);
//
// Contact persons are the customer-relations program's (CRM_CONTACT_PEOPLE);
// the organisation's CRM_PARTNER_LINKS row is made with its first contact,
// in the contact's transaction.

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace stockmini {

struct ContactPerson {
    int id = 0;                   // CP_ID; 0 for a new one
    QString surname, name, patronymic, position, email;
    std::array<QString, 4> phoneKinds, phones;
    QString document, description; // CP_DESCR (for powers of attorney), CP_DEP
};

// The organisation's contact persons (none when no _PARTNER row has the code).
QList<ContactPerson> ReadContacts(mrl::db::Database db, const QString &code);
// Stores a new (Person.id == 0) or edited contact of Code; gives its CP_ID.
int SaveContact(mrl::db::Database db, const QString &code, const ContactPerson &person);
void DeleteContact(mrl::db::Database db, int id);
// The position combo's items: the design ones until it gets the focus, then
// every distinct position stored.
const QStringList &DefaultPositions();
QStringList StoredPositions(mrl::db::Database db);
// The four phone combos' items.
const QStringList &PhoneKinds();
// "Должность: Фамилия Имя Отчество", as documents show the person (an
// empty name leaves no blank).
QString ContactPersonText(const ContactPerson &person);

struct Contract {
    int id = 0;
    QString number, extraNumber, marks, status, type, description, note;
    QDate date, begin, end;
    double sum = 0;
};
// The organisation's contracts, newest DG_DATE first.
QList<Contract> ReadContracts(mrl::db::Database db, const QString &code);
// The number documents show: DG_NUMBER followed by DG_DOPNUMBER.
QString ContractNumberText(const Contract &contract);

// Who opened the card to choose, as document entry names it.
enum class OrgCardPick {
    None,
    ThroughAccepted,     // "ЧКП": the accepted goods page's "через кого"
    ThroughReturned,     // "ЧКР"
    ResponsibleAccepted, // "МОП": the accepted goods page's responsible person
    ResponsibleReturned, // "МОР"
    ContractAccepted,    // "ДгП"
    ContractReturned,    // "ДгР"
    ContractAct,         // "ДгА": the service act
    ContractWorks,       // "ДгС": the warehouse works
};
OrgCardPick OrgCardPickOf(const QString &code); // None for any other text
enum class OrgCardMode { New, Edit, ChooseThrough, ChooseResponsible, ChooseContract };
OrgCardMode OrgCardModeOf(OrgCardPick pick); // Edit for None
QString OrgCardCaption(OrgCardMode mode);
// The tab a choosing mode keeps (1 contacts, 2 contracts); -1 for the others.
int OrgCardModeTab(OrgCardMode mode);

// What a choice gives the page: the person's text with, for "через кого",
// its CP_ID, document and the power-of-attorney basis; or the contract's
// number text and date. Valid false when the pick takes nothing of it.
struct OrgCardChoice {
    bool valid = false;
    OrgCardPick pick = OrgCardPick::None;
    QString person;
    int personId = 0;
    QString document, basis;
    QString contractNumber, contractDate;
};
OrgCardChoice ContactChoice(OrgCardPick pick, const ContactPerson &person);
OrgCardChoice ContractChoice(OrgCardPick pick, const Contract &contract);

} // namespace stockmini
