// The operation-kind filter: the list kept in variraze.ini (at most 41
// entries, a longer list refused), its description, and the condition it
// adds to a register's query, run on both engines.

#include "tvrx_cs/catalogue/model/FilterVidOper.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "platform/db/testing/TestDatabases.h"
#include "client/SaveConfig.h"

#include <gtest/gtest.h>

namespace {

using tvrx::TVidOperItem;

// Saving replaces the whole stored list. The list outlives a single call, so each test first saves
// the entries it relies on.
void saveVidOpers(const QList<TVidOperItem> &items)
{
    tvrx::SaveVidOperList(items);
}

// An entry is the name followed by three flags: whole value, exclude, in force. Reading the list
// returns all entries, but the descriptions leave out those not in force, here "ПЕРЕМЕЩ".
TEST(FilterVidOperList, EntriesAreReadBackInOrderAndDescribed)
{
    saveVidOpers({{"ПРОДАЖА", true, false, true},
                  {"ВОЗВРАТ", false, false, true},
                  {"СПИСАНИЕ", true, true, true},
                  {"ПЕРЕМЕЩ", false, true, false}});
    const QList<TVidOperItem> all = tvrx::ReadVidOperList();
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[3].Name, "ПЕРЕМЕЩ");
    EXPECT_TRUE(all[3].Exclude);
    EXPECT_FALSE(all[3].Checked);
    EXPECT_EQ(tvrx::LoadVidOperSelection(), "=ПРОДАЖА,ВОЗВРАТ,кроме СПИСАНИЕ");
    QString quoted;
    // Returns the three entries in force and also fills the text passed in, this time with each
    // name in quotes.
    EXPECT_EQ(tvrx::LoadVidOperItems(quoted).size(), 3);
    EXPECT_EQ(quoted, "='ПРОДАЖА','ВОЗВРАТ',кроме 'СПИСАНИЕ'");

    // An empty list must remove the four entries saved above, not leave them in place.
    saveVidOpers({});
    EXPECT_TRUE(tvrx::ReadVidOperList().isEmpty());
    EXPECT_EQ(tvrx::LoadVidOperSelection(), "");
}

TEST(FilterVidOperList, TheFortySecondEntryIsRefusedAndNothingIsLost)
{
    // Fills the list to its limit, "ВИД 0" to "ВИД 40", which must still be accepted.
    QList<TVidOperItem> items;
    for (int i = 0; i < tvrx::MaxVidOperItems; ++i)
        items << TVidOperItem{QStringLiteral("ВИД %1").arg(i), true, false, true};
    saveVidOpers(items);
    EXPECT_EQ(tvrx::ReadVidOperList().size(), 41);
    EXPECT_EQ(tvrx::ReadVidOperList().last().Name, "ВИД 40");

    items << TVidOperItem{"ВИД 41", true, false, true};
    // FAIL ends the test when no exception comes. The message is compared too, so another
    // mrl::Error does not pass for the limit.
    try {
        saveVidOpers(items);
        FAIL() << "saved";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), tvrx::VidOperLimitText());
    }
    EXPECT_EQ(tvrx::ReadVidOperList().size(), 41); // the saved list stays whole

    // Entries some other writer left above position 40 are not read.
    tvrx::TSaveConfig::Create(tvrx::DestWorkstation, tvrx::VidOperSection).WriteString("sl_vidoper41", "ЛИШНИЙ");
    EXPECT_EQ(tvrx::ReadVidOperList().size(), 41);
}

// Runs the built condition against a small table, so the cases check which rows are selected and
// not how the SQL is worded.
class FilterVidOperSql : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        // The rows are chosen to tell rules apart: 1 and 2 a whole value from a fragment, 4 what
        // happens to NULL, 5 and 6 a literal percent sign from a wildcard.
        db().exec("CREATE TABLE scl_nakl_t (ID INTEGER PRIMARY KEY, VID_DOC VARCHAR(30))");
        db().exec("INSERT INTO scl_nakl_t (ID, VID_DOC) VALUES (1, 'ПРОДАЖА'), (2, 'ПРОДАЖА ОПТ'), (3, 'ВОЗВРАТ'),"
                  " (4, NULL), (5, 'СКИДКА 5%'), (6, 'СКИДКА 50')");
    }
    // Saves the entries first, because BuildVidOperFilter takes them from the stored list and not
    // as an argument. Returns the selected IDs in ascending order.
    QList<int> run(const QList<TVidOperItem> &items, int mode, QString *condition = nullptr)
    {
        saveVidOpers(items);
        // In mode 252 the condition names the column without the alias, so this query has none.
        QString sql = mode == 252 ? "SELECT ID FROM scl_nakl_t WHERE 1=1" : "SELECT n.ID FROM scl_nakl_t n WHERE 1=1";
        // The condition is appended to sql, so the old length marks where it begins.
        const QString before = sql;
        QString connector = " and ", description = "старое";
        mrl::db::Params params;
        tvrx::BuildVidOperFilter(db().dialect(), sql, params, "n", connector, description, mode);
        if (condition)
            *condition = sql.mid(before.size());
        // The connector must come back as it was, ready for the next condition of the same query.
        EXPECT_EQ(connector, " and ");
        mrl::db::Query q(db(), sql + " ORDER BY 1");
        q.bindAll(params);
        q.exec();
        QList<int> ids;
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }
};

// For excluding entries the NULL row 4 has to pass, although in SQL a plain NOT over a comparison
// with NULL would drop it. With both sorts, the include "ПРОДАЖА" finds 1 and 2, then the exclude
// "ПРОДАЖА ОПТ" removes 2 and leaves 1.
TEST_P(FilterVidOperSql, TheConditionSelectsTheDocumentsOfTheEntries)
{
    const struct {
        const char *name;
        QList<TVidOperItem> items;
        int mode;
        QList<int> ids;
    } cases[] = {
        {"whole value", {{"ПРОДАЖА", true, false, true}}, 0, {1}},
        {"fragment anywhere", {{"ПРОДАЖА", false, false, true}}, 0, {1, 2}},
        {"fragment in other letter case", {{"опт", false, false, true}}, 0, {2}},
        {"includes joined by or", {{"ВОЗВРАТ", true, false, true}, {"ОПТ", false, false, true}}, 0, {2, 3}},
        {"only excluding: no kind passes", {{"ПРОДАЖА", false, true, true}}, 0, {3, 4, 5, 6}},
        {"include and exclude", {{"ПРОДАЖА", false, false, true}, {"ПРОДАЖА ОПТ", true, true, true}}, 0, {1}},
        {"a percent sign is only itself", {{"5%", false, false, true}}, 0, {5}},
        {"bare column", {{"ВОЗВРАТ", true, false, true}}, 252, {3}},
        {"entries not in force are left out", {{"ВОЗВРАТ", true, false, false}, {"ПРОДАЖА", true, false, true}}, 0, {1}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(run(c.items, c.mode), c.ids) << c.name;

    QString condition;
    run({{"ПРОДАЖА", false, true, true}}, 0, &condition);
    EXPECT_TRUE(condition.startsWith("\n and \r\n  ( not ( ")) << condition.toStdString();
}

// An entry that is stored but not in force counts as no entry: query, connector and parameters
// stay as they were. Only the description changes, from "x" to empty, so no old text remains on
// show.
TEST_P(FilterVidOperSql, NoEntryInForceAddsNothing)
{
    saveVidOpers({{"ПРОДАЖА", true, false, false}});
    QString sql = "SELECT 1", connector = " where ", description = "x";
    mrl::db::Params params;
    tvrx::BuildVidOperFilter(db().dialect(), sql, params, "n", connector, description, 0);
    EXPECT_EQ(sql, "SELECT 1");
    EXPECT_EQ(connector, " where ");
    EXPECT_EQ(description, "");
    EXPECT_TRUE(params.isEmpty());
    // The alias is written into the SQL text, so anything but a plain name has to be refused. An
    // entry is put in force first so that there is a condition to build.
    saveVidOpers({{"ПРОДАЖА", true, false, true}});
    EXPECT_THROW(tvrx::BuildVidOperFilter(db().dialect(), sql, params, "n; drop", connector, description, 0),
                 mrl::InternalError);
}

MAREL_DB_ENGINES(FilterVidOperSql);

} // namespace
