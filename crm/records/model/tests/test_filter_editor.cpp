// The filter editor's values against the program's filter set: one update
// per apply whatever number of groups changed, nothing applied for a number
// that is no integer, the typed text switching its group.

#include "crm/records/model/ContactRegisters.h"
#include "crm/records/model/FilterEditor.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace crm {
namespace {

// Checks the path of filter values from TOtborEditor into TCrmOtbors and on to the registers that
// follow it. A test writes into the editor's Values(), calls Edited when typed text should switch
// its group, and then Store to pass everything on as one update; Load brings the values back.
// Values() is indexed by position in OtborGroups(), which this lookup finds from the variable's
// name. It returns -1 for an unknown name, so the names used must exist there. The helpers for the
// machinery list and for the days since the last contact are checked directly.
int groupOf(const char *var)
{
    for (qsizetype i = 0; i < OtborGroups().size(); ++i)
        if (qstrcmp(OtborGroups()[i].var, var) == 0)
            return int(i);
    return -1;
}

TEST(OtborEditor, ABadNumberNamesItsGroupAndAppliesNothing)
{
    TCrmOtbors set;
    TOtborEditor ed(set);
    auto &v = ed.Values();
    v[groupOf("CntD")].text = QStringLiteral("звонок");
    // Writing to text alone changes no check mark; Edited is what switches the group on for a text
    // and, further down, off for an empty one.
    ed.Edited(groupOf("CntD"));
    EXPECT_TRUE(v[groupOf("CntD")].active);
    v[groupOf("StNumCont")].text = QStringLiteral("7a");
    v[groupOf("StNumCont")].active = true;
    try {
        // "звонок" is a valid value and comes along with the bad "7a". Store has to check all
        // numbers before it sets anything, or CntD would be left active in the set after the
        // error.
        ed.Store();
        ADD_FAILURE() << "applied";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Номер этапа договора: «7a» — не целое число.");
    }
    EXPECT_FALSE(set.Var("CntD")->Active());
    EXPECT_EQ(set.As<TVarStringCompare>("CntD")->Value(), "");

    // Cleared again: unchecked; loading never switches a group.
    v[groupOf("CntD")].text.clear();
    ed.Edited(groupOf("CntD"));
    EXPECT_FALSE(v[groupOf("CntD")].active);
    // A leading space is tolerated: " 7" is stored as 7. The group is still checked from the
    // failed attempt.
    v[groupOf("StNumCont")].text = QStringLiteral(" 7");
    v[groupOf("OrgInform")].compareKind = 0;
    v[groupOf("OrgInform")].text = QStringLiteral("опт");
    ed.Store();
    EXPECT_EQ(set.As<TVarInt>("StNumCont")->Value(), 7);
    EXPECT_EQ(set.As<TVarStringCompare>("OrgInform")->CompareKind(), 1); // always partial
}

TEST(OtborEditor, DaysFilterText)
{
    // The expected texts keep the two spaces after "null" exactly. With no bound the filter asks
    // for organisations without a contact; a single bound also excludes them explicitly.
    const struct {
        const char *lower, *upper, *text;
    } cases[] = {{"", "", "days = null"}, {"3", "", "days <> null  and days >3"}, {"", "9", "days <> null  and days <9"},
                 {"3", "9", "days <> null  and days >3 and days <9"}};
    for (const auto &c : cases)
        EXPECT_EQ(DaysSinceContactFilter(QString::fromUtf8(c.lower), QString::fromUtf8(c.upper)), QString::fromUtf8(c.text));
}

TEST(OtborEditor, TheMachineryListGoesIntoItsVariableAndComesBackReversed)
{
    const QList<TOtborMachine> two{{"КРАН", "К-1"}, {"ТРАКТОР", "Т-2"}};
    EXPECT_EQ(EncodeMachinery(two), "КРАН,,ТРАКТОР,,-?-К-1,,Т-2,,-?" "?-2");
    EXPECT_EQ(EncodeMachinery({}), "-?--?" "?-0");
    // Decoding puts each pair on top of the list, so the last one read comes first. The count
    // limits how many pairs are read: 1 of two gives only КРАН, while 5 with one pair present, or
    // "x", rejects the whole text.
    const struct {
        const char *name, *text;
        QList<TOtborMachine> list;
    } cases[] = {
        {"two, the last read on top", "КРАН,,ТРАКТОР,,-?-К-1,,Т-2,,-?" "?-2", {{"ТРАКТОР", "Т-2"}, {"КРАН", "К-1"}}},
        {"the count decides", "КРАН,,ТРАКТОР,,-?-К-1,,Т-2,,-?" "?-1", {{"КРАН", "К-1"}}},
        {"a count beyond the pairs", "КРАН,,-?-К-1,,-?" "?-5", {}},
        {"no marks", "КРАН", {}},
        {"no number", "КРАН,,-?-К-1,,-?" "?-x", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeMachinery(QString::fromUtf8(c.text)), c.list) << c.name;

    TCrmOtbors set;
    TOtborEditor ed(set);
    const int g = groupOf("Tech");
    ASSERT_GE(g, 0);
    auto &v = ed.Values()[g];
    v.active = true; // an empty list leaves the filter off
    ed.Store();
    EXPECT_FALSE(set.Var("Tech")->Active());
    v.active = true;
    v.machines = two;
    ed.Store();
    EXPECT_TRUE(set.Var("Tech")->Active());
    EXPECT_EQ(set.As<TVarStringCompare>("Tech")->Value(), EncodeMachinery(two));
    // v refers to the editor's own entry, so the loaded list shows up in it, reversed by decoding
    // as above.
    ed.Load();
    EXPECT_EQ(v.machines, (QList<TOtborMachine>{{"ТРАКТОР", "Т-2"}, {"КРАН", "К-1"}}));
    // Switched off elsewhere: the list is kept as it is.
    set.Var("Tech")->SetActive(false);
    // A list other than the stored one, so that a Load which decoded the inactive variable anyway
    // would be noticed.
    v.machines = {{"ТЯГАЧ", "Т-9"}};
    ed.Load();
    EXPECT_EQ(v.machines, (QList<TOtborMachine>{{"ТЯГАЧ", "Т-9"}}));
}

class OtborEditorDbTest : public marel::testing::CompanyDbTest {};

TEST_P(OtborEditorDbTest, TheDaysSinceTheLastContactNarrowTheOrganisationsRows)
{
    // Days for K 1 to 5 are NULL, 3, 4, 9 and 10. The cast gives the NULL in the first SELECT a
    // type for the whole union.
    mrl::data::SqlDataSet rows(db(), "SELECT 1 AS K, CAST(NULL AS INTEGER) AS days UNION ALL SELECT 2, 3 UNION ALL SELECT 3, 4"
                                     " UNION ALL SELECT 4, 9 UNION ALL SELECT 5, 10 ORDER BY 1");
    rows.open();
    const struct {
        const char *lower, *upper, *shown;
    } cases[] = {
        {"", "", "1"},          // no completed contact
        {"3", "", "3 4 5"},     // bounds are exclusive
        {"", "10", "2 3 4"},
        {"3", "10", "3 4"},
        {"10", "3", ""},
    };
    for (const auto &c : cases) {
        rows.setFilter(DaysSinceContactPredicate(QString::fromUtf8(c.lower), QString::fromUtf8(c.upper)));
        rows.setFiltered(true);
        QStringList shown;
        for (rows.first(); !rows.eof(); rows.next())
            shown << rows.fieldByName("K").asString();
        EXPECT_EQ(shown.join(u' '), QString::fromUtf8(c.shown)) << c.lower << ".." << c.upper;
    }
    // The mark is added after a comma when other filters are named, and an older mark is replaced,
    // so repeated use does not pile them up. An empty upper bound leaves "[3,]".
    const struct {
        const char *before, *after;
    } captions[] = {
        {"Организации ", "Организации  Дней с посл. конт.[3,]"},
        {"Организации Имя организации", "Организации Имя организации,Дней с посл. конт.[3,]"},
        {"Организации Имя организации,Дней с посл. конт.[1,2]", "Организации Имя организации,Дней с посл. конт.[3,]"},
    };
    for (const auto &c : captions)
        EXPECT_EQ(MarkDaysSinceContact(QString::fromUtf8(c.before), "3", ""), QString::fromUtf8(c.after)) << c.before;
}

TEST_P(OtborEditorDbTest, AnApplyRebuildsEachRegisterOnceAndNarrowsTheHistory)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('A1', 'Альфа')");
    db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES ('A1')");
    // All three contacts are at 23:00, so "последний" on 31 March is kept only if the upper bound
    // reaches the end of its day.
    for (const auto &[day, descr] : {std::pair{QDate(2026, 3, 1), "первый"}, {QDate(2026, 3, 31), "последний"}, {QDate(2026, 4, 1), "после"}})
        db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_DATE, CN_DESCR, CN_HISTORY) VALUES ('A1', :d, :t, :h)",
                  {{"d", QDateTime(day, QTime(23, 0))}, {"t", QString::fromUtf8(descr)}, {"h", true}});
    TCrmOtbors set;
    TContactRegister history(true, set, db(), tvrx::TSecurityRights::Granted(1, {}), {});
    TContactRegister planned(false, set, db(), tvrx::TSecurityRights::Granted(1, {}), {});
    history.Rebuild();
    planned.Rebuild();
    int h = 0, p = 0;
    history.OnRebuilt = [&] { ++h; };
    planned.OnRebuilt = [&] { ++p; };
    TOtborEditor ed(set);
    int reloaded = 0;
    ed.OnReloaded = [&] { ++reloaded; };
    auto &v = ed.Values();
    v[groupOf("CntDT")] = {true, {}, 0, QDate(2026, 3, 1), QDate(2026, 3, 31)};
    // All three descriptions contain "п", so under a partial match this group drops none of them,
    // and the date alone removes "после".
    v[groupOf("CntD")].text = QStringLiteral("п");
    v[groupOf("CntD")].compareKind = 1;
    ed.Edited(groupOf("CntD"));
    // Two groups change, but they reach the set as one update: each register rebuilds once and the
    // editor reports a single reload.
    ed.Store();
    EXPECT_EQ(h, 1);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(reloaded, 1);
    // The editor holds plain days; Store turns the closing one into its last second.
    EXPECT_EQ(set.As<TVarDate>("CntDT")->DateTo(), QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)));
    QStringList listed;
    for (history.Rows().first(); !history.Rows().eof(); history.Rows().next())
        listed << history.Rows().fieldByName("CN_DESCR").asString();
    EXPECT_EQ(listed.join(" | "), "первый | последний");
    ResetOtbors(set);
    // Clearing every filter is again one update, bringing the count from 1 to 2 and all three
    // contacts back.
    EXPECT_EQ(h, 2);
    EXPECT_EQ(history.Rows().recordCount(), 3);
}

MAREL_DB_ENGINES(OtborEditorDbTest);

} // namespace
} // namespace crm
