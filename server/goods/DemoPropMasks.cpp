/*
 * Registers one masked article property, stores its input mask in the shared settings and gives
 * the first two articles, other than the card's, a value for it.
 */
#include "server/goods/DemoPropMasks.h"

#include "server/goods/DemoGoodsCard.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace srv {

void FillDemoPropMasks(mrl::db::Database &db)
{
    db.exec(QStringLiteral("INSERT INTO ArtcPropTypes (CODE, Description, ValueType) VALUES (:c, :d, 'C')"),
            {{"c", DemoMaskedPropCode}, {"d", QStringLiteral("Код ТН ВЭД")}});
    // The masks of all property codes are one shared settings row: pairs of
    // code and mask, the literals left out of the value.
    db.exec(QStringLiteral("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, :d, :u, NULL)"),
            {{"d", QStringLiteral("ArtcPropMasks")}, {"u", QStringLiteral("\"%1=0000 00 000 0;0;_\"").arg(DemoMaskedPropCode)}});

    // An article has a row per warehouse, so DISTINCT keeps one article from taking both values.
    // The sort makes the choice repeatable.
    mrl::db::Query goods(db, QStringLiteral("SELECT DISTINCT COD_ARTIC FROM SCL_ARTC WHERE COD_ARTIC <> :card"
                                            " ORDER BY COD_ARTIC"));
    goods.bind(QStringLiteral("card"), QString::fromLatin1(DemoCardArticle));
    goods.exec();
    QStringList articles;
    while (goods.next() && articles.size() < 2)
        articles << goods.value(0).toString();
    // The loop can stop with rows still unread, so the query is closed before the inserts.
    goods.finish();
    // One code per article taken above, so the limit of 2 and this array must change together.
    const char *const codes[] = {"1701991000", "0902300000"};
    for (int i = 0; i < articles.size(); ++i)
        db.exec(QStringLiteral("INSERT INTO ArtcPropValues (COD_ARTIC, PropCode, ValueChar) VALUES (:a, :c, :v)"),
                {{"a", articles[i]}, {"c", DemoMaskedPropCode}, {"v", QString::fromLatin1(codes[i])}});
}

} // namespace srv
