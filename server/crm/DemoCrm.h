#pragma once
// CRM contracts in a company database: the rows the customer-relations
// program would have made (a user, the directories, contracts of an
// organisation with stages and goods), for the demo company and for tests.
//
//   const int dg = srv::AddCrmContract(db, {"ПОКУПАТЕЛЬ", 101, "", QDate(2026, 1, 10)});
//   const int st = srv::AddCrmStage(db, dg, 1, "Э1");
//   srv::AddCrmGoods(db, st, srv::EnsureCrmProduct(db, "A1", "Гвоздь", 0), 10, 5.0, false);

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace srv {

// The CRM user "crm", the statuses "Действует", "Закрыт" and the types
// "Поставка", "Услуги" where missing; gives the user's id.
int EnsureCrmDirectories(mrl::db::Database db);

struct CrmContractRow {
    QString org;
    int number = 0;
    QString extraNumber;
    QDate date;
    QString descr;
    double sumRub = 0;
    // The organisation's main contract ("Основной"), which documents take.
    bool main = false;
    QString type; // CRM_SPR_TYPE_DOGOVORA's value; "Поставка" when empty
};
// A contract linked to its organisation (none when Org is empty); gives DG_ID.
int AddCrmContract(mrl::db::Database db, const CrmContractRow &row);
// A stage of the contract; gives ST_ID.
int AddCrmStage(mrl::db::Database db, int contract, int number, const QString &code, const QString &descr = {});
// The product of Article (made when missing, in the group path Groups,
// top first, groups made where missing); gives PR_ID.
int EnsureCrmProduct(mrl::db::Database db, const QString &article, const QString &name, double price,
                     const QStringList &groups = {});
// A goods row of the stage.
void AddCrmGoods(mrl::db::Database db, int stage, int product, double quantity, double price, bool arrival);

// The demo company's CRM: two contracts of a buyer, one with two stages and
// goods of the catalogue, one with goods the catalogue lacks under a
// two-level group, and an invoice and a payment of the buyer linked to a stage.
// The buyer's phone is "+7 (495) 123-45-67", its contact person Петров's
// "8-495-1234567".
void FillDemoCrm(mrl::db::Database db, const QDate &today);

// The program's CRM users: Admin (every security item, new items granted)
// and Seller (the entry and the working items, not the others' records nor
// the rights setup), each with contacts and tasks at organisations of the
// demo. The security items are registered first. Gives the two US_IDs.
struct DemoCrmUsers {
    int admin = 0;
    int seller = 0;
};
DemoCrmUsers FillDemoCrmUsers(mrl::db::Database db, const QString &admin, const QString &seller, const QDate &today);

// The organisations register's own data: a third level of customer groups,
// the general information of a dozen organisations with importance 0 to 3,
// their managers with the administrator as curator, and two leads on the
// demo's own page "Лиды" (code "Л") with their source and sphere.
void FillDemoCrmOrganizations(mrl::db::Database db, const DemoCrmUsers &users, const QDate &today);

// Every CRM reference book with a few values (an existing book's values
// kept), the information sources and spheres with their subgroups.
void FillDemoCrmBooks(mrl::db::Database db);

// The machinery directory: a loader attached to the first organisation of
// the demo and a tractor attached to none (their goods kinds made where missing).
void FillDemoCrmMachinery(mrl::db::Database db);

// The items the demo seller holds.
const QList<int> &DemoCrmSellerItems();

} // namespace srv
