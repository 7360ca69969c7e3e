// The templates the menus are made of: the main window's (visible, allowed
// for the login's warehouses, of the kinds it enters), the register's tabs
// of a page and the load pop-up's, in tm_code order, with and without the
// column tm_Visible of older databases.

#include "tvrx_cs/documents/model/DocTemplateMenus.h"
#include "tvrx_cs/documents/model/DocTemplates.h"
#include "tvrx_cs/documents/model/tests/TemplateRows.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

using namespace tvrx;
using tvrx::testing::AddDocTemplate;

namespace {

// Fills the template table with rows whose codes are inserted out of order and checks which of
// them each menu list returns. SetUp chooses warehouse 1 for the login and keeps every new id in
// ids under the template's code. The tests call the list functions and compare the codes in order
// through codes(). They change the login's warehouses or the table's structure between calls, so
// the order of the steps within a test matters.
class DocTemplateMenusTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone; without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        Config().warehouseIds = {"1"};
        // Inserted out of order: the lists follow tm_code.
        const auto add = [this](const char *code, int kind, QVariantMap values) {
            // A template given no warehouse list is open to all warehouses; one with a list is
            // bound by it. The map is a copy, so the added key stays in this call.
            values.insert("tm_AllSclads", !values.contains("tm_ListSclad"));
            ids.insert(QString::fromUtf8(code), AddDocTemplate(db(), kind, values, QString::fromUtf8(code)));
        };
        add("Г опт", 0, {{"tm_Visible", true}});
        add("А розница", 0, {{"tm_Visible", true}});
        add("В возврат", 2, {{"tm_Visible", true}});
        add("Б предоплата", 1, {{"tm_Visible", true}});
        add("Д скрытый", 0, {{"tm_Visible", false}});
        // tm_Visible is left unset here, and the main menu drops the row just like the one marked
        // false.
        add("Е без отметки", 3, {});
        add("Ж чужой склад", 0, {{"tm_Visible", true}, {"tm_ListSclad", "2 , 3"}});
        add("З сборка", 3, {{"tm_Visible", true}, {"tm_ListSclad", "1 , 3"}});
    }

    static QStringList codes(const QList<TTemplateMenuRow> &rows)
    {
        QStringList out;
        for (const TTemplateMenuRow &r : rows)
            out << r.code;
        return out;
    }

    TClientSession session;
    TCurrentSessionScope current{session};
    QHash<QString, int> ids;
};

TEST_P(DocTemplateMenusTest, MainMenuKeepsVisibleAllowedTemplatesOfTheShownKinds)
{
    // The position in kinds is the template's kind: false at index 1 takes out "Б предоплата",
    // which was added with kind 1.
    const struct {
        const char *what;
        std::array<bool, 4> kinds;
        QStringList expected;
    } cases[] = {
        {"every kind", {true, true, true, true}, {"А розница", "Б предоплата", "В возврат", "Г опт", "З сборка"}},
        {"no bills", {true, false, true, true}, {"А розница", "В возврат", "Г опт", "З сборка"}},
        {"only assemblies", {false, false, false, true}, {"З сборка"}},
        {"nothing entered", {false, false, false, false}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(codes(MainMenuTemplates(db(), c.kinds)), c.expected);
    }
    const QList<TTemplateMenuRow> rows = MainMenuTemplates(db(), {true, true, true, true});
    // Stops the test before rows[0] is read from an empty list.
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows[0], (TTemplateMenuRow{ids["А розница"], "А розница", 0}));

    // Every warehouse chosen at login must be listed; with none chosen any will do.
    Config().warehouseIds = {"1", "2"};
    // "З сборка" lists 1 and 3. It was shown for warehouse 1 alone but falls out once 2 is chosen
    // too.
    EXPECT_EQ(codes(MainMenuTemplates(db(), {true, true, true, true})),
              (QStringList{"А розница", "Б предоплата", "В возврат", "Г опт"}));
    Config().warehouseIds = {};
    EXPECT_TRUE(codes(MainMenuTemplates(db(), {true, true, true, true})).contains("Ж чужой склад"));
}

TEST_P(DocTemplateMenusTest, RegisterPagesAndTheLoadMenu)
{
    // Page 0 takes every kind, and page n the kind n - 1: page 2 gives kind 1, page 4 gives kind
    // 3, page 5 gives nothing. "Ж чужой склад" is absent, so the warehouse rule holds for the tabs
    // too.
    EXPECT_EQ(codes(RegisterPageTemplates(db(), 0)),
              (QStringList{"А розница", "Б предоплата", "В возврат", "Г опт", "Д скрытый", "Е без отметки", "З сборка"}))
        << "the tabs ignore visibility";
    EXPECT_EQ(codes(RegisterPageTemplates(db(), 1)), (QStringList{"А розница", "Г опт", "Д скрытый"}));
    EXPECT_EQ(codes(RegisterPageTemplates(db(), 2)), QStringList{"Б предоплата"});
    EXPECT_EQ(codes(RegisterPageTemplates(db(), 4)), (QStringList{"Е без отметки", "З сборка"}));
    EXPECT_TRUE(RegisterPageTemplates(db(), 5).isEmpty());
    EXPECT_EQ(codes(LoadMenuTemplates(db())), (QStringList{"А розница", "Б предоплата", "В возврат", "Г опт", "З сборка"}));
}

TEST_P(DocTemplateMenusTest, WithoutTmVisibleEveryTemplateIsShownAndWithoutTablesNone)
{
    // Without the column the hidden and the unmarked template both appear, while the one for
    // warehouses 2 and 3 still stays out.
    db().exec("ALTER TABLE Inn_Templ DROP COLUMN tm_Visible");
    const QStringList shown{"А розница", "Б предоплата", "В возврат", "Г опт", "Д скрытый", "Е без отметки", "З сборка"};
    EXPECT_EQ(codes(MainMenuTemplates(db(), {true, true, true, true})), shown);
    EXPECT_EQ(codes(LoadMenuTemplates(db())), shown);

    // Dropped last, since the checks above need the table. The lists then come back empty instead
    // of failing.
    db().exec("DROP TABLE Inn_Templ");
    EXPECT_TRUE(MainMenuTemplates(db(), {true, true, true, true}).isEmpty());
    EXPECT_TRUE(RegisterPageTemplates(db(), 0).isEmpty());
    EXPECT_TRUE(LoadMenuTemplates(db()).isEmpty());
}

MAREL_DB_ENGINES(DocTemplateMenusTest);

} // namespace
