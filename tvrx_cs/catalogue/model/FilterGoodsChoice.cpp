/*
 * Decides whether a typed article changes the goods filter and builds the new filter from it. It
 * also keeps the articles used in one list for the whole run and fetches the goods name shown
 * beside the input.
 */
#include "tvrx_cs/catalogue/model/FilterGoodsChoice.h"

#include "tvrx_cs/core/model/DocumentTexts.h"

#include "platform/db/Query.h"

namespace tvrx {

bool GoodsFilterWouldApply(const TGoodsFilterValues &now, const TGoodsFilterInput &atStart,
                           const TGoodsFilterInput &input)
{
    const QString typed = input.typed.trimmed();
    if (typed.isEmpty())
        return false;
    // The prefix choice matters only for a partial match, so switching it while full is on is no
    // change. Unchanged input still applies when the filter is off.
    return typed != atStart.typed.trimmed() || input.full != atStart.full || !now.on
        || (!input.full && input.prefix != atStart.prefix);
}

TGoodsFilterValues AppliedGoodsFilter(const TGoodsFilterInput &input)
{
    bool hadQuotes = false;
    TGoodsFilterValues v;
    // The cut to 20 characters comes before the quotes are replaced, so a quote in position 21
    // does not turn off the exact match.
    v.article = QuotesToUnderscores(input.typed.trimmed().left(GoodsFilterArticleLength), hadQuotes);
    v.exact = input.full && !hadQuotes;
    v.prefix = input.prefix;
    v.on = true;
    return v;
}

bool GoodsFilterAcceptable(bool nameFound, bool full)
{
    return nameFound || !full;
}

QStringList &PreviousGoodsFilters()
{
    static QStringList list;
    return list;
}

void RememberGoodsFilter(const QString &article)
{
    const QString a = article.trimmed();
    if (!a.isEmpty() && !PreviousGoodsFilters().contains(a))
        PreviousGoodsFilters() << a;
}

QString GoodsFilterName(mrl::db::Database db, const QString &article, bool all, const QList<int> &warehouses)
{
    const QString code = article.trimmed();
    // Without chosen warehouses the list below would be an empty "IN ()", so the answer is given
    // without a query.
    if (code.isEmpty() || (!all && warehouses.isEmpty()))
        return {};
    QString sql = QStringLiteral("SELECT NAME_ARTIC FROM SCL_ARTC WHERE COD_ARTIC = :a");
    mrl::db::Params params{{QStringLiteral("a"), code}};
    if (!all) {
        QStringList names;
        for (int i = 0; i < warehouses.size(); ++i) {
            names << QStringLiteral(":w%1").arg(i);
            params.insert(QStringLiteral("w%1").arg(i), warehouses[i]);
        }
        sql += QStringLiteral(" AND ID_SCLAD IN (") + names.join(u',') + u')';
    }
    return db.scalar(sql, params).toString();
}

QString GoodsFilterNameLines(const QString &name)
{
    QStringList lines;
    // A name of 40 characters gives lines of 19, 19 and 2.
    for (qsizetype i = 0; i < name.size(); i += 19)
        lines << name.mid(i, 19);
    return lines.join(u'\n');
}

std::function<bool()> &GoodsFilterClearingBlocked()
{
    static std::function<bool()> blocked;
    return blocked;
}

} // namespace tvrx
