/*
 * Inserts one rent template whose payee is the full name of an existing partner.
 */
#include "server/payments/DemoPaymentTemplates.h"

#include "platform/db/Database.h"

namespace srv {

void FillDemoPaymentTemplates(mrl::db::Database &db)
{
    // The partner with the lowest code, so that the choice is repeatable; with no partners the
    // payee is an empty text.
    const QString landlord =
        db.scalar(QStringLiteral("SELECT NAME_USER FROM _PARTNER WHERE N_USER = (SELECT MIN(N_USER) FROM _PARTNER)")).toString();
    // Page 3 is the bank payment; radio index 0 is "учитыв".
    db.exec(QStringLiteral("INSERT INTO Gus_templ (gs_type, gs_descr, EditKomy, EditOsnov, RadioGroupUch)"
                           " VALUES (3, :name, :payee, :basis, '0')"),
            {{"name", QStringLiteral("Аренда")}, {"payee", landlord}, {"basis", QStringLiteral("Арендная плата за помещение")}});
}

} // namespace srv
