#pragma once
// The security items of the customer-relations programs: the catalogue
// MarelCRM brings (CRM_SECURITY), its registration in the company database
// and the grants of CRM_USERS_SECURITY. MarelOrder's items (from 100000 up)
// share the tables and register through the same routine.
//
//   srv::RegisterSecurityItems(db, srv::CrmSecurityItems()); // new items granted once
//
// On PostgreSQL the three tables are among the rights tables: only the
// administrators write them, so a login cannot grant itself an item.

#include "platform/db/Database.h"

#include <QList>
#include <QString>

#include <functional>

namespace mrl::db {
class ProcContext;
}

namespace srv {

// Who is granted an item when it is registered.
enum class TNewItemGrant {
    NewUsers,       // every user with US_NEW_SECUR_ACTIVE = 1
    Administrators, // of those, the ones who may set up rights (item 10)
    Nobody,
};

struct TRECSecurity {
    int SC_ID = 0;
    QString SC_DESCR;
    int SC_PARENT_ID = -1;
    int SC_ALLOWED = 1;
    int SC_PARAM_TYPE = 0;
    TNewItemGrant grant = TNewItemGrant::NewUsers;
};

// MarelCRM's 65 items in their registration order.
const QList<TRECSecurity> &CrmSecurityItems();

// Item numbers the program itself reads.
namespace crmitem {
inline constexpr int EditOthers = 7;
inline constexpr int DeleteOthers = 8;
inline constexpr int ViewOthers = 9;
inline constexpr int RightsSetup = 10;
inline constexpr int AddOrganization = 2;
inline constexpr int EditOrganization = 3;
inline constexpr int StandardTabSave = 18;
inline constexpr int SaveWithoutContactType = 19;
inline constexpr int TabAccess = 11;
inline constexpr int DeleteHistory = 29;
inline constexpr int DeletePlanned = 30;
inline constexpr int Login = 34;
} // namespace crmitem

// Writes Items into CRM_SECURITY in one transaction: a missing item is
// inserted and granted as its grant says; a stored
// one whose caption, parent, flag or parameter type differ is overwritten
// and keeps its grants; an equal one is not touched. Gives the number of
// items written. Raises "Всё очень плохо!!!\n\rОбратитесь к разработчикам."
// when a transaction is open on Db; on any error nothing is kept.
int RegisterSecurityItems(mrl::db::Database db, const QList<TRECSecurity> &items);

// The same writes inside the caller's transaction (creating or upgrading
// the database); nothing when the database has no CRM_SECURITY.
int WriteSecurityItems(mrl::db::Database db, const QList<TRECSecurity> &items);

// The items that differ from what CRM_SECURITY holds (a start with nothing
// to register writes nothing).
QList<TRECSecurity> PendingSecurityItems(mrl::db::Database db, const QList<TRECSecurity> &items);

// Whether the connection's own login may use the CRM item: the owner of the
// database and a superuser may; anyone else only as an active CRM user who
// holds it. Curator: the login's CRM user is the organisation's curator.
bool ConnectionCrmUserHolds(mrl::db::Database db, int item);
bool ConnectionCrmUserIsCurator(mrl::db::Database db, const QString &partnerCode);

// A CRM record (contract, stage, contact) belongs to the user who created
// it: he edits and deletes it freely, anyone else only with item 7 to edit
// and item 8 to delete. Gives the refusal, empty when allowed; Holds
// answers whether the user holds an item. The data sets and windows ask it
// with the user's loaded rights, the procedures with the login's own.
enum class TRecordChange { Edit, Delete };
QString OwnRecordRefusal(TRecordChange change, int creator, int user, const std::function<bool(int)> &holds);

// The CRM user (US_ID) of the connection's own login, 0 when it is none or
// switched off.
int ConnectionCrmUserId(mrl::db::Database db);

// The CRM user a procedure writes as: the login's own; a login holding
// every right that is no CRM user (the owner, a superuser) writes as the
// @US_ID it names; any other login is refused.
int ProcedureCrmUser(mrl::db::ProcContext &c);

// Whether the connection's own login is bound by the CRM items: an active
// CRM user. Other logins (tvrx_cs's and stockmini's own) answer to their
// program's rights only; the owner and a superuser hold every item anyway.
bool ConnectionIsCrmUser(mrl::db::Database db);

// What an organisation's save would be after it: a new row or the stored
// one's code, and the category letter and contact type it is left with.
struct TCrmPartnerSave {
    bool inserting = false;
    QString oldCode;
    QString myOrganiz;
    QString contactType;
};
// The refusal a CRM user meets saving it (empty: allowed): adding needs
// item 2, editing item 3 or the curatorship, a standard category item 18,
// a blank contact type item 19. Empty for a login that is no CRM user.
QString CrmPartnerSaveRefusal(mrl::db::Database db, const TCrmPartnerSave &save);
// The same rule on what a login holds (Holds an item, Curator of the
// organisation, asked only when needed): the server's check above and the
// card's before it asks the server.
QString CrmPartnerSaveRefusal(const TCrmPartnerSave &save, const std::function<bool(int item)> &holds,
                              const std::function<bool()> &curator);
// A category of the standard tab pages (its first letter П, Д, Т, К or Я):
// saving on it needs item 18.
bool IsStandardPartnerType(const QString &myOrganiz);

// Registers MarelCRM's items when the connection's login may write them
// (an administrator of the database); a plain login's start leaves them
// to the next administrator. Gives the number written.
int RegisterCrmSecurityItemsIfAllowed(mrl::db::Database db);
// The same for any program's Items.
int RegisterSecurityItemsIfAllowed(mrl::db::Database db, const QList<TRECSecurity> &items);

} // namespace srv
