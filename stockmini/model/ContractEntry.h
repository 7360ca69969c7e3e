#pragma once
// The contract dialog's rules: what a new contract starts with, how the
// typed fields become a contract, and its save and delete, both through
// the one contract writer of server/crm (the main mark kept on one contract
// of the organisation, the number pair unique) under the login's own CRM
// user.
//
//   ContractDraft d = NewContractDraft(db);
//   d.number = "17"; d.main = true;
//   const int id = SaveContract(db, "ABC", 0, d); // 0: a new contract
//   DeleteContract(db, id);

#include "stockmini/model/OrgContacts.h"

#include "server/crm/ContractWriter.h"

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace stockmini {

// What the dialog holds. A date left as the empty mask is an invalid date
// and stores NULL; the sum is the text typed.
struct ContractDraft {
    QString number, extraNumber, status, type, description, note, sum;
    QDate date, begin, end;
    bool main = false;
};

// The combos' defaults when left empty.
QString DefaultContractStatus(); // "АКТИВНЫЙ"
QString DefaultContractType();   // "АРЕНДНЫЙ"
// Every stored status (type), ordered by value.
QStringList ContractStatuses(mrl::db::Database db);
QStringList ContractTypes(mrl::db::Database db);

// A new contract: empty fields and dates, sum 0, not main, the first stored
// status and type (the defaults when the books are empty).
ContractDraft NewContractDraft(mrl::db::Database db);
// The card's contract in the dialog.
ContractDraft DraftOf(const Contract &contract);

// A date field's text: blanks (the empty mask) give an invalid date; a
// text that is no day refuses, naming the field.
QDate MaskedDate(const QString &text, const QString &field);

// The words stockmini refuses with.
srv::ContractTexts StockminiContractTexts();
// The CRM user of the connection's login, who is recorded as the contract's
// creator and corrector; refuses when the login is none.
int ContractUserId(mrl::db::Database db);

// Stores the draft as a new contract of Org (Id 0) or into contract Id, in
// one transaction; gives its DG_ID. A refusal leaves every contract as it was.
int SaveContract(mrl::db::Database db, const QString &org, int id, const ContractDraft &draft);
// The contract with its organisation links and the warehouse-document links
// of its number pair, in one transaction.
void DeleteContract(mrl::db::Database db, int id);

} // namespace stockmini
