/*
 * Writes the goods type's choice lists into CS_VALUES, one row for each value, with plain inserts
 * that neither read nor clear earlier rows.
 */
#include "server/orders/DemoOrderCatalog.h"

#include <QStringList>

namespace srv {

void FillDemoPropertyValues(mrl::db::Database db)
{
    // A list's position sets its CS_N_FIELD, counted from 1: colours go under 1, sizes under 2,
    // volumes under 3.
    const QList<QStringList> lists{{QStringLiteral("Чёрный"), QStringLiteral("Белый"), QStringLiteral("Синий")},
                                   {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("XL")},
                                   {QStringLiteral("0,5 л"), QStringLiteral("1 л"), QStringLiteral("5 л")}};
    for (int n = 0; n < lists.size(); ++n)
        for (const QString &value : lists.at(n))
            db.exec(QStringLiteral("INSERT INTO CS_VALUES (CS_TIP_TOVR, CS_N_FIELD, CS_VALUE) VALUES (:t, :n, :v)"),
                    {{"t", QStringLiteral("ТОВАР")}, {"n", n + 1}, {"v", value}});
}

} // namespace srv
