/*
 * Settles two nullable flags into one answer and writes it over the article's column in place.
 */
#include "server/documents/StockTestRule.h"

#include "platform/db/Procedure.h"

namespace srv {

bool GoodsStockTested(const QVariant &kindFlag, const QVariant &articleFlag)
{
    // A kind set to false wins over an article set to true; with both null, nothing is tested.
    if (kindFlag.isValid() && !kindFlag.isNull())
        return kindFlag.toBool();
    return articleFlag.isValid() && !articleFlag.isNull() && articleFlag.toBool();
}

void SetGoodsStockTested(mrl::db::ResultTable &goods)
{
    const int own = goods.indexOf(QStringLiteral("CHECK_SAVE"));
    const int byKind = goods.indexOf(QStringLiteral("KIND_CHECK_SAVE"));
    if (own < 0 || byKind < 0)
        return;
    for (QVariantList &row : goods.rows)
        row[own] = GoodsStockTested(row[byKind], row[own]);
}

} // namespace srv
