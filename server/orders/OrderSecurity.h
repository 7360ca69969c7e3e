#pragma once
// MarelOrder's security items (CRM_SECURITY from 100000 up) and their
// registration, shared with MarelCRM's routine. A new item goes to the
// users new items reach; the two that open the users' and rights' windows
// only to those of them who may set up rights; administrative editing of
// the registers to nobody (it is granted by hand).
//
//   srv::RegisterSecurityItemsIfAllowed(db, srv::OrderSecurityItems());
//   tvrx::UserHasRight(db, srv::orderitem::Entry, userId)

#include "server/crm/CrmSecurity.h"

#include <functional>

namespace srv {

namespace orderitem {
inline constexpr int OthersRecords = 100000;
inline constexpr int ViewOthers = 100001;
inline constexpr int RightsSetup = 100002;
inline constexpr int Users = 100003;
inline constexpr int DeleteDocuments = 100004;
inline constexpr int DeleteRequest = 100005;
inline constexpr int DeleteSupplierOrder = 100006;
inline constexpr int DeleteConfirmed = 100007;
inline constexpr int DeleteParcel = 100008;
inline constexpr int Approval = 100009;
inline constexpr int ApproveRequest = 100010;
inline constexpr int ApproveSupplierOrder = 100011;
inline constexpr int Entry = 100012;
inline constexpr int AdminRegisterEdit = 100013;
inline constexpr int ViewOtherDepartments = 100014;
} // namespace orderitem

// The 15 items in their registration order.
const QList<TRECSecurity> &OrderSecurityItems();

// The demo's users of MarelOrder: Admin (a CRM user already) gets every
// item; the new logins Buyer ("zakup": the working items, not the users'
// and rights' windows) and Manager ("manager2": as zakup, but sees only his
// own documents) with passwords of NewPassword, which come back.
struct DemoStaffLogin;
QList<DemoStaffLogin> AddDemoOrderUsers(mrl::db::Database db, const QString &admin,
                                        const std::function<QString()> &newPassword,
                                        const QString &buyer = QStringLiteral("zakup"),
                                        const QString &manager = QStringLiteral("manager2"));

} // namespace srv
