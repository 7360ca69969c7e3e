#pragma once
// A MarelOrder user for the rights tests: Login becomes an active CRM user
// holding every item of MarelOrder but Except. Returns the user's US_ID.

#include "server/orders/OrderSecurity.h"

#include "platform/db/Database.h"

inline int AddOrderClerk(mrl::db::Database db, const QString &login, int except)
{
    srv::RegisterSecurityItems(db, srv::OrderSecurityItems());
    db.exec("INSERT INTO CRM_USERS (US_LOGIN, US_ACTIVE) VALUES (:l, :a)", {{"l", login}, {"a", true}});
    const int user = db.scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l", {{"l", login}}).toInt();
    for (int item = srv::orderitem::OthersRecords; item <= srv::orderitem::ViewOtherDepartments; ++item)
        if (item != except)
            db.exec("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID) VALUES (:i, :u)", {{"i", item}, {"u", user}});
    return user;
}
