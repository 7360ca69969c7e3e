/*
 * Adds four products to CRM_PRODUCT, one INSERT each; type, volume, discount and coefficient are
 * literal zeros, so just the code, name, PR_OKDP_ARTIC and weight vary.
 */
#include "server/goods/DemoCrmCatalogue.h"

#include "platform/db/Database.h"

namespace srv {

void FillDemoCrmCatalogue(mrl::db::Database &db)
{
    const struct {
        const char *code, *name, *okdp;
        double weight;
    } products[] = {
        {"K200001", "Гвозди строительные 120 мм", "2594110", 1.0},
        {"K200002", "Саморез по дереву 3,5х35", "2594130", 0.002},
        {"K200003", "Анкер клиновой 10х100", "2594160", 0.05},
        {"K200004", "Хомут червячный 16-27 мм", "2594170", 0.01},
    };
    // Names are Cyrillic and need fromUtf8; fromLatin1 is enough for the other two strings as long
    // as they stay ASCII.
    for (const auto &p : products)
        db.exec(QStringLiteral("INSERT INTO CRM_PRODUCT (pr_articul, pr_name, PR_OKDP_ARTIC, PR_TYPE, PR_WEIGHT, PR_VOLUME,"
                               " PR_DISCOUNT, PR_COEF1) VALUES (:a, :n, :o, 0, :w, 0, 0, 0)"),
                {{"a", QString::fromLatin1(p.code)}, {"n", QString::fromUtf8(p.name)}, {"o", QString::fromLatin1(p.okdp)},
                 {"w", p.weight}});
}

} // namespace srv
