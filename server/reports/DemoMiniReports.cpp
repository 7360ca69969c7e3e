#include "server/reports/DemoMiniReports.h"

#include "server/DemoRows.h"

#include "platform/db/Database.h"

#include <QStringList>

namespace srv {

void FillDemoMiniReports(mrl::db::Database &db)
{
    // The checked items of the journal's mini-report menu, one a line.
    const struct {
        const char *name;
        QStringList items;
    } saved[] = {
        {"Продажи по месяцам",
         {"NItogSum", "N14", "NfactSum", "NuchetSum", "Nfullorg", "Nsmallorg", "nSORTStandPor", "Nmesac", "N45", "NotTypeDoc"}},
        {"Ходовые товары", {"NItogSum", "N14", "NfactSum", "Nball", "NSORTCOLICHSUM", "NSORTDesc", "N47", "NotTypeDoc"}},
    };
    for (const auto &s : saved)
        InsertDemoRow(db, QStringLiteral("SCL_CONFIG"),
                      {{QStringLiteral("CF_TYPE"), 0},
                       {QStringLiteral("CF_DESCR"), QString::fromUtf8(s.name)},
                       {QStringLiteral("CF_UST"), s.items.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")}});
    // Special pieces of what was sold: pieces, packs, accounting and sale points.
    db.exec(QStringLiteral("UPDATE SCL_MOVE SET BALL1 = KOLC_PREDM, BALL2 = 2 * KOLC_PREDM,"
                           " BALL3 = ROUND(SUM_UCHET / 100), BALL4 = ROUND(SUM_PREDM / 100) WHERE TYPDOCM_PR = :k"),
            {{"k", QStringLiteral("Р")}});
}

} // namespace srv
