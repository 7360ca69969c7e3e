/*
 * Looks up a party's trimmed name by its code and skips the query when the code is empty.
 */
#include "orders/logistics/model/PartnerNames.h"

namespace orders {

QString GetNameUser(mrl::db::Database db, const QString &code)
{
    if (code.isEmpty())
        return {};
    return db.scalar("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :c", {{"c", code}}).toString().trimmed();
}

} // namespace orders
