/*
 * Fills an empty company database with rows that SQL generates itself: a recursive counter
 * supplies the numbers, and one key expression built from them is repeated in the partner, link,
 * information and contact inserts, so the rows match without a lookup. The inserts share one write
 * transaction, and the planner's statistics are refreshed after its commit.
 */
#pragma once
// MarelCRM's benchmark company: 100,000 organisations of the type "П", half
// of them with general information, two history contacts each.

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <QString>

namespace bench {

inline constexpr int kCrmOrganisations = 100000;
inline constexpr int kCrmContactsEach = 2;

inline void FillCrmOrganisations(mrl::db::Database db)
{
    const bool sqlite = db.engine() == mrl::db::Engine::SQLite;
    // A row is added while i is below the limit, so n runs from 1 to 100000 inclusive.
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                                .arg(kCrmOrganisations);
    const QString code = sqlite ? QStringLiteral("'O' || i") : QStringLiteral("'O' || CAST(i AS TEXT)");
    const QString day = sqlite ? QStringLiteral("datetime('2025-01-01', '+' || (%1) || ' days', '+10 hours')")
                               : QStringLiteral("TIMESTAMP '2025-01-01 10:00' + ((%1) * INTERVAL '1 day')");
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // The contacts' creator: the first employee.
    db.exec(QStringLiteral("INSERT INTO CRM_USERS (US_LOGIN) VALUES ('bench')"));
    db.exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) ") + numbers
            + QStringLiteral("SELECT %1, 'Организация ' || CAST(i AS VARCHAR(10)), 'П' FROM n").arg(code));
    db.exec(QStringLiteral("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) ") + numbers + QStringLiteral("SELECT %1 FROM n").arg(code));
    // The space in i % 2 keeps QString::arg from taking it for a place marker.
    db.exec(QStringLiteral("INSERT INTO CRM_PARTNER_INFO (PI_PL_N_USER, PI_REGION) ") + numbers
            + QStringLiteral("SELECT %1, 'Регион' FROM n WHERE i % 2 = 0").arg(code));
    // The day offset stays within 0 to 729: for i = 1 the first contact falls 7 days after the
    // start and the second 108, shifted by c * 101.
    for (int c = 0; c < kCrmContactsEach; ++c)
        db.exec(QStringLiteral("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_DATE, CN_DESCR, CN_HISTORY, CN_CREATE_US_ID) ") + numbers
                + QStringLiteral("SELECT %1, %2, CASE WHEN i % 3 = 0 THEN 'Звонок по договору' ELSE 'Письмо' END, %3, 1 FROM n")
                      .arg(code, day.arg(QStringLiteral("(i * 7 + %1) % 730").arg(c * 101)), db.dialect().boolLiteral(true)));
    tx.commit();
    db.exec(QStringLiteral("ANALYZE"));
}

} // namespace bench
