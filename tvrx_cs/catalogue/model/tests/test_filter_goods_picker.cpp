// The goods picker's group tree and goods, on both engines.

#include "tvrx_cs/catalogue/model/FilterGoodsPicker.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Five articles in two warehouses. A1 and A2 have two group levels, A3 has only the first, B'1
// stands alone in w2, and C1 has no group at all.
class GoodsPickerTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // The skip set in the base SetUp only ends that function, so it has to be asked for again
        // here before the database is used.
        if (IsSkipped())
            return;
        w1 = insertWarehouse(QStringLiteral("Основной"));
        w2 = insertWarehouse(QStringLiteral("Второй"));
        for (const auto &[code, sclad, g1, g2] : {std::tuple{"A1", w1, "Напитки", "Чай"}, {"A2", w1, "Напитки", "Кофе"},
                                                  {"A3", w1, "Напитки", ""}, {"B'1", w2, "Сладости", ""},
                                                  {"C1", w1, "", ""}})
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NGROUP_TVR, NGROUP_TV2) VALUES (:c, :w, :n, :g1, :g2)",
                      {{"c", QString::fromUtf8(code)}, {"w", sclad}, {"n", QStringLiteral("Товар ") + QString::fromUtf8(code)},
                       {"g1", QString::fromUtf8(g1)}, {"g2", QString::fromUtf8(g2)}});
    }
    // Runs the picker's query and returns the article codes joined by blanks, in the order the
    // rows come, so that an expectation checks both which goods are found and their order.
    QString goods(const QStringList &path, const TPickerWarehouses &w)
    {
        mrl::db::Params params;
        mrl::db::Query q(db());
        q.exec(PickerGoodsSql(db().dialect(), path, w, QStringLiteral("COD_ARTIC"), params), params);
        QStringList codes;
        while (q.next())
            codes << q.value("COD_ARTIC").toString();
        return codes.join(' ');
    }
    int w1 = 0, w2 = 0;
};

TEST_P(GoodsPickerTest, TheTreeAndTheGoodsOfAGroup)
{
    // A default-built warehouse choice limits nothing: goods of w1 and w2 both appear below.
    const TPickerWarehouses all;
    QStringList top;
    // The "+" marks a node that can be opened. "Сладости" gets none because its only article has
    // an empty second group, and the empty group of C1 makes no node.
    for (const TGroupNode &n : GoodsGroupLevel(db(), 0, {}, all))
        top << n.text + (n.hasChildren ? QStringLiteral("+") : QString());
    EXPECT_EQ(top.join(' '), QStringLiteral("Напитки+ Сладости"));
    QStringList second;
    // A3 is in "Напитки" too, but its empty second group gives no node here. "Кофе" comes before
    // "Чай" although it was inserted later, so the level is sorted.
    for (const TGroupNode &n : GoodsGroupLevel(db(), 1, {QStringLiteral("Напитки")}, all))
        second << n.text;
    EXPECT_EQ(second.join(' '), QStringLiteral("Кофе Чай"));
    // Goods without a group only under the whole catalogue.
    EXPECT_EQ(goods({}, all), QStringLiteral("A1 A2 A3 B'1 C1"));
    EXPECT_EQ(goods({QStringLiteral("Напитки")}, all), QStringLiteral("A1 A2 A3"));
    EXPECT_EQ(goods({QStringLiteral("Напитки"), QStringLiteral("Чай")}, all), QStringLiteral("A1"));
    // With 0 as the fixed warehouse the list decides, here w2 alone.
    TPickerWarehouses second2{0, false, {w2}};
    EXPECT_EQ(goods({}, second2), QStringLiteral("B'1"));
    EXPECT_EQ(goods({}, TPickerWarehouses{w1, false, {w2}}), QStringLiteral("A1 A2 A3 C1")); // the fixed one wins
    mrl::db::Params params;
    // A column name cannot be a bound parameter and has to stand in the SQL text, so a name
    // carrying anything more must throw while the text is built.
    EXPECT_THROW(PickerGoodsSql(db().dialect(), {}, all, QStringLiteral("NAME_ARTIC; DROP TABLE SCL_ARTC"), params),
                 mrl::Error);
}

// The typed text is the beginning of an article: "A" fits A1, A2 and A3, and the path is that of
// A1, the first of them.
TEST_P(GoodsPickerTest, AnArticleOpensTheGroupsOfItsFirstRow)
{
    const TPickerWarehouses all;
    const auto path = ArticleGroupPath(db(), QStringLiteral("A"), all);
    ASSERT_TRUE(path);
    EXPECT_EQ((*path)[0], QStringLiteral("Напитки"));
    EXPECT_EQ((*path)[1], QStringLiteral("Чай"));
    // The apostrophe belongs to the searched text and must not end an SQL string: "B'" has to find
    // B'1.
    const auto quoted = ArticleGroupPath(db(), QStringLiteral("B'"), all);
    ASSERT_TRUE(quoted);
    EXPECT_EQ((*quoted)[0], QStringLiteral("Сладости"));
    // B'1 is kept in w2 only, so a search limited to w1 finds no row and returns no path, rather
    // than a path of empty groups.
    EXPECT_FALSE(ArticleGroupPath(db(), QStringLiteral("B'"), TPickerWarehouses{0, false, {w1}}));
    // Node texts come as the tree shows them: the no-break space with the count in brackets and
    // the outer blanks are taken off. Levels below the given ones stay empty.
    const std::array<QString, 6> values =
        TreeGroupPath({QStringLiteral("Напитки") + QChar(0xA0) + QStringLiteral("(3)"), QStringLiteral(" Чай ")});
    EXPECT_EQ(values[0], QStringLiteral("Напитки"));
    EXPECT_EQ(values[1], QStringLiteral("Чай"));
    EXPECT_TRUE(values[2].isEmpty());
}

MAREL_DB_ENGINES(GoodsPickerTest);

} // namespace
