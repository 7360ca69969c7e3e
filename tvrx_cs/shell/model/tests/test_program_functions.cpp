// The program's function tree in a fresh company database: what the rights
// editor shows and what a denial can name.

#include "tvrx_cs/shell/model/FunctionTree.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

namespace tvrx::test {
namespace {

class ProgramFunctionsTest : public marel::testing::CompanyDbTest {};

TEST_P(ProgramFunctionsTest, MenuItemsAndWindowCodesReachSecurity)
{
    ASSERT_GT(FillProgramFunctionTree(db()), 100);
    struct Case {
        const char *code;
        const char *parent; // "-": no row
        int leaf;
        const char *name;
    };
    const Case cases[] = {
        {"N4", "", 1, "Ввод"},                                    // a menu of the menu bar
        {"N7", "N4", 0, "Расходная накладная"},                   // "&" taken out
        {"N59", "N112", 0, "Упорядочить минимизированные окна"},
        {"EXCEL_ZAGRUZ", WindowFunctionsCode, 0, "EXCEL_ZAGRUZ"}, // checked inside a window
        {"RshOverCred", WindowFunctionsCode, 0, "RshOverCred"},   // checked by the entry window's save
        {"CORR_CLOSE", WindowFunctionsCode, 0, "CORR_CLOSE"},     // tested by both, one row
        {WindowFunctionsCode, "", 1, "Операции в окнах программы"},
        {"PopupMenuSearch", "-", 0, ""},                          // a popup is not the main menu
        {"MenuItem1", "-", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        mrl::db::Query q(db(), "SELECT PARENT_ID, LEAF, NAME FROM SECURITY WHERE COD_ID = :code");
        q.bind("code", QString::fromLatin1(c.code));
        q.exec();
        if (QLatin1String(c.parent) == QLatin1String("-")) {
            EXPECT_FALSE(q.next());
            continue;
        }
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString().trimmed(), QString::fromLatin1(c.parent));
        EXPECT_EQ(q.value(1).toInt(), c.leaf);
        EXPECT_EQ(q.value(2).toString(), QString::fromUtf8(c.name));
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SECURITY WHERE NAME = :sep", {{"sep", "-"}}).toInt(), 0);
    EXPECT_EQ(FillProgramFunctionTree(db()), 0);
}

MAREL_DB_ENGINES(ProgramFunctionsTest);

} // namespace
} // namespace tvrx::test
