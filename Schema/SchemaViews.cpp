#include "Schema/SchemaViews.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlError.h"

#include <algorithm>

namespace schema {

const QList<SchemaView> &CompanyViews()
{
    // What is already covered of each request line: ordered, confirmed and
    // shipped, one row per request and product.
    static const QList<SchemaView> views{
        {QStringLiteral("vBusinessOfferState1"),
         {{QStringLiteral("scm_bo_ordered"), {QStringLiteral("bpo_pr_id"), QStringLiteral("bpo_bof_id"), QStringLiteral("bpo_amount")}},
          {QStringLiteral("scm_bo_accepted"), {QStringLiteral("boa_pr_id"), QStringLiteral("boa_bof_id"), QStringLiteral("boa_amount")}},
          {QStringLiteral("scm_offer_invoice"), {QStringLiteral("soi_pr_id"), QStringLiteral("soi_bof_id"), QStringLiteral("soi_amount")}}},
         QStringLiteral("SELECT s.pr_id, s.bof_id, CAST(SUM(s.amount) AS BIGINT) AS amount FROM ("
                        "SELECT bpo_pr_id AS pr_id, bpo_bof_id AS bof_id, bpo_amount AS amount FROM scm_bo_ordered"
                        " UNION ALL SELECT boa_pr_id, boa_bof_id, boa_amount FROM scm_bo_accepted"
                        " UNION ALL SELECT soi_pr_id, soi_bof_id, soi_amount FROM scm_offer_invoice) s"
                        " GROUP BY s.pr_id, s.bof_id")},
    };
    return views;
}

void DropSchemaViews(mrl::db::Database db)
{
    for (const SchemaView &v : CompanyViews())
        db.exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(db.dialect().quoteIdentifier(v.name)));
}

QStringList CreateSchemaViews(mrl::db::Database db)
{
    mrl::db::Catalogue catalogue(db);
    QStringList created;
    for (const SchemaView &v : CompanyViews()) {
        const bool readable = std::all_of(v.reads.begin(), v.reads.end(), [&](const auto &table) {
            return std::all_of(table.second.begin(), table.second.end(),
                               [&](const QString &column) { return catalogue.columnExists(table.first, column); });
        });
        if (!readable)
            continue;
        try {
            db.exec(QStringLiteral("CREATE VIEW %1 AS %2").arg(db.dialect().quoteIdentifier(v.name), v.select));
        } catch (const mrl::db::SqlError &e) {
            throw mrl::Error(QStringLiteral("Не удалось создать представление %1: %2").arg(v.name, e.engineMessage()));
        }
        created << v.name;
    }
    return created;
}

} // namespace schema
