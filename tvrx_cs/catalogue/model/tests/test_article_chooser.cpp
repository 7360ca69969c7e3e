// The group-or-article chooser's tree levels, article lists and search on
// both engines.

#include "tvrx_cs/catalogue/model/ArticleChooser.h"
#include "tvrx_cs/catalogue/model/tests/GoodsExtrasFixture.h"

namespace {

// Runs on the goods fixture plus article D1. The base SetUp stores the warehouse ids before it
// calls fill, so ids.main is already valid there.
class ArticleChooserTest : public goodstest::GoodsExtrasDbTest {
protected:
    void fill() override
    {
        // A second-level group of the same name under another first level.
        goodstest::insertInto(db(), "SCL_ARTC", {{"COD_ARTIC", QStringLiteral("D1")}, {"ID_SCLAD", ids.main},
                                                 {"NAME_ARTIC", QStringLiteral("Мука")}, {"NGROUP_TVR", QStringLiteral("Прочее")},
                                                 {"NGROUP_TV2", QStringLiteral("Бакалея")}});
    }
};

TEST_P(ArticleChooserTest, LevelsListTheirGroupsWithExpansionMarks)
{
    // Expected groups come from the main warehouse only. "Услуги" has no plus because the second
    // group of B1 is empty, and "Бакалея" has none because the fixture sets no third level. A path
    // of six names has used up the levels, so nothing is listed below it.
    struct Case {
        const char *what;
        QStringList higher;
        const char *groups; // "+" after a group with a next level
    } cases[] = {
        {"the top level", {}, "Канцтовары+ | Продукты+ | Прочее+ | Услуги"},
        {"below a first level", {"Продукты"}, "Бакалея"},
        {"a path that does not exist", {"Нет такой"}, ""},
        {"below the sixth level", {"1", "2", "3", "4", "5", "6"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList t;
        for (const tvrx::ChooserGroup &g : tvrx::ChooserGroupLevel(db(), ids.main, c.higher))
            t << g.name + (g.hasChildren ? "+" : "");
        EXPECT_EQ(t.join(" | "), c.groups);
    }
}

TEST_P(ArticleChooserTest, ArticlesOfAGroupAndTheSearch)
{
    // D1 shares only the second-level name "Бакалея", so it joins A1 and A2 just when sameName is
    // set. C2 is missing from every list because it lies in the shop. The sort text that is no
    // column must leave the group's normal result, A1 A2.
    struct Case {
        const char *what;
        QStringList path;
        bool sameName;
        const char *sort;
        const char *codes;
    } cases[] = {
        {"all goods", {}, false, "COD_ARTIC", "A1 A2 B1 C1 D1"},
        {"a second-level group", {"Продукты", "Бакалея"}, false, "", "A1 A2"},
        {"the same name in every branch", {"Продукты", "Бакалея"}, true, "", "A1 A2 D1"},
        {"by name", {}, false, "name_artic", "B1 D1 C1 A1 A2"},
        {"a sort that is no column", {"Продукты"}, false, "1; DROP TABLE SCL_ARTC", "A1 A2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList t;
        for (const tvrx::ChooserArticle &a : tvrx::ChooserArticles(db(), ids.main, c.path, c.sameName, c.sort))
            t << a.code;
        EXPECT_EQ(t.join(' '), c.codes);
    }
    // The upper-case word has to find "Ручка 'синяя' 100%", so case is ignored. The path has six
    // entries, blank ones included, hence the four trailing slashes.
    const auto hit = tvrx::FindChooserArticle(db(), ids.main, "РУЧКА", true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->code, "C1");
    EXPECT_EQ(hit->path.join('/'), "Канцтовары/Письмо////");
    EXPECT_FALSE(tvrx::FindChooserArticle(db(), ids.main, "C2", false)); // in the other warehouse
}

MAREL_DB_ENGINES(ArticleChooserTest);

} // namespace
