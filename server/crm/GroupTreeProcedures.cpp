#include "server/crm/GroupTreeProcedures.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace srv {

namespace {

using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

// The rows that go with their product, in the order they are removed.
const struct {
    const char *table, *column;
} kProductRows[] = {
    {"CRM_OURDOPPRICE", "ODC_PR_ID"},      {"crm_ourprice", "OP_PR_ID"},
    {"crm_product_analog", "cpa_pr_id"},   {"crm_product_analog", "cpa_pr_id_analog"},
    {"CRM_FOREIGNPRICE", "FP_PR_ID"},      {"scm_artc_departure", "sad_pr_id"},
    {"scm_artcmap", "sam_pr_id"},
};

bool owned(const mrl::db::Catalogue::ForeignKeyRef &key)
{
    if (key.table.compare(QLatin1String("CRM_PRODUCT"), Qt::CaseInsensitive) == 0)
        return true; // a dependent product goes with its main one
    return std::any_of(std::begin(kProductRows), std::end(kProductRows), [&](const auto &r) {
        return key.table.compare(QLatin1String(r.table), Qt::CaseInsensitive) == 0
            && key.column.compare(QLatin1String(r.column), Qt::CaseInsensitive) == 0;
    });
}

ProcResult deleteGroupTree(ProcContext &c)
{
    Database &db = c.db();
    const int group = c.param(QStringLiteral("pg_groupid")).toInt();
    const mrl::db::Params g{{"g", group}};
    const QString subtree = QStringLiteral("SELECT GROUPID FROM CRM_GROUPSREL WHERE ANCESTOR = :g");
    const QString products = QStringLiteral("SELECT pr_id FROM crm_product WHERE pr_groupid IN (%1)"
                                            " OR pr_id_main IN (SELECT pr_id FROM crm_product WHERE pr_groupid IN (%1))")
                                 .arg(subtree);
    // A product something else refers to keeps the whole tree.
    const mrl::db::Catalogue catalogue = db.catalogue();
    for (const auto &key : catalogue.foreignKeysTo(QStringLiteral("CRM_PRODUCT"))) {
        if (owned(key))
            continue;
        mrl::db::Query used(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 IN (%3) ").arg(key.table, key.column, products)
                                    + db.dialect().limit(1));
        used.bindAll(g);
        used.exec();
        if (used.next())
            throw mrl::Error(QStringLiteral("Товары используются в документах. Удаление невозможно\r\n(%1)").arg(key.name));
    }
    for (const auto &r : kProductRows)
        if (catalogue.tableExists(QLatin1String(r.table)))
            db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(QLatin1String(r.table), QLatin1String(r.column), products), g);
    db.exec(QStringLiteral("DELETE FROM crm_product WHERE pr_id_main IN (SELECT pr_id FROM crm_product WHERE pr_groupid IN (%1))")
                .arg(subtree),
            g);
    db.exec(QStringLiteral("DELETE FROM crm_product WHERE pr_groupid IN (%1)").arg(subtree), g);
    // The deepest groups first, so that no group is left without its parent.
    QList<int> groups;
    mrl::db::Query q(db, QStringLiteral("SELECT r.GROUPID FROM CRM_GROUPSREL r JOIN CRM_GROUPSREL a ON a.GROUPID = r.GROUPID"
                                        " WHERE r.ANCESTOR = :g GROUP BY r.GROUPID ORDER BY COUNT(*) DESC"));
    q.bindAll(g);
    q.exec();
    while (q.next())
        groups << q.value(0).toInt();
    for (const int id : groups)
        db.exec(QStringLiteral("DELETE FROM crm_productgroups WHERE pg_groupid = :id"), {{"id", id}});
    return {};
}

} // namespace

void RegisterGroupTreeProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("scm_delete_GroupTree"), &deleteGroupTree);
}

} // namespace srv
