#include "server/warehouses/DemoScladCoefficients.h"

#include "platform/db/Database.h"

namespace srv {

void FillDemoScladCoefficients(mrl::db::Database &db, int mainWarehouse, int secondWarehouse)
{
    // Departments 1 and 2; the third coefficient column keeps its other use in the demo.
    const struct {
        int id;
        double n6, n7;
    } rows[] = {{mainWarehouse, 60, 75}, {secondWarehouse, 40, 25}};
    for (const auto &r : rows)
        db.exec(QStringLiteral("UPDATE SCLAD_R SET N_6 = :n6, N_7 = :n7 WHERE ID_SCLAD = :id"),
                {{"n6", r.n6}, {"n7", r.n7}, {"id", r.id}});
}

} // namespace srv
