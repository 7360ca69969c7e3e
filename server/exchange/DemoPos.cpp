/*
 * Adds the retail buyer to the demo's partners, copying the five bank columns of the demo debtor's
 * row. The debtor must therefore be stored first; the buyer's other details are fixed here or
 * derived from its INN.
 */
#include "server/exchange/DemoPos.h"

#include "server/DemoRows.h"
#include "server/partners/DemoPartners.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace srv {

void FillDemoPosBuyer(mrl::db::Database &db)
{
    // Banked where the demo debtor is, as every demo organisation is somewhere.
    mrl::db::Query bank(db, QStringLiteral("SELECT BANK_USER, TOWNB_USER, COD_B_USER, SCT_B_USER, SCT_2_USER FROM _PARTNER"
                                           " WHERE N_USER = 'ДОЛЖНИК'"));
    bank.exec();
    // Thrown before the insert, so a missing debtor leaves no buyer without a bank.
    if (!bank.next())
        throw mrl::InternalError(QStringLiteral("Нет демонстрационного должника для покупателя в кассе"));
    // The KPP below reuses the first four digits: 7705 and 01001 give 770501001.
    const QString inn = DemoInnWithCheckDigit(QStringLiteral("770513402"));
    InsertDemoRow(db, QStringLiteral("_PARTNER"),
                  {{"N_USER", QStringLiteral("ПОКУП")},
                   {"NAME_USER", QStringLiteral("Покупатель в кассе")},
                   {"NAMEP_USER", QStringLiteral("Розничный покупатель РМК")},
                   {"MY_ORGANIZ", QStringLiteral("К")},
                   {"PST_B_USER", inn},
                   {"KPP", inn.left(4) + QStringLiteral("01001")},
                   {"OKPO_USER", QStringLiteral("52817360")},
                   {"BANK_USER", bank.value(0)},
                   {"TOWNB_USER", bank.value(1)},
                   {"COD_B_USER", bank.value(2)},
                   {"SCT_B_USER", bank.value(3)},
                   {"SCT_2_USER", bank.value(4)}});
}

} // namespace srv
