// The organisations register: which of tvrx_cs's organisations the type tab,
// the group tree (a cycle and a missing parent among the groups), the
// filters and the sort let through, in which order, and the days since the
// last history contact across midnight.

#include "crm/organizations/model/OrganizRegister.h"
#include "crm/shell/model/CrmFilterVars.h"

#include "platform/data/Field.h"
#include "platform/db/Query.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>

namespace crm {
namespace {

// Fills a company database with five organisations, a few groups and some contacts, then runs the
// register's SQL over them and compares the codes that come back as one string. A case chooses a
// TOrganizSelection and may switch on filters; BuildOrganizRegister turns both into SQL and
// parameters, and codes() runs that and joins the rows in the order received. The filter list
// refers to the variables held in the set, so a value set through the set reaches the query. The
// filters live as long as one test, which is why the table of cases switches them off before each
// case. The last test leaves the query aside and asks the group, folder and sort helpers and the
// data set directly.
class OrganizRegisterTest : public marel::testing::CompanyDbTest {
public:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        // The list must be complete before a query is built: a case changes the variable in the
        // set, and the builder sees it through this list.
        for (const QString &name : OrganizFilterNames())
            filters.Add(set.Shared(name.toLatin1().constData()));
        // Midnight is the base, so the contacts below fall on known calendar days whatever the
        // hour of the run.
        const QDateTime today(QDate::currentDate(), QTime(0, 0));
        const struct {
            const char *code, *name, *type;
            // The dates sit on the edges of March: 28 February 23:59:59 and 1 April 00:00 are just
            // outside, 1 March 00:00 and 31 March 23:59 just inside.
            QVariant control, registered;
        } orgs[] = {
            {"A1", "Альфа", "П", QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 31), QTime(23, 30))},
            {"B1", "Бета", "К", QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59)), QVariant()},
            {"C1", "Вега", "К", QDateTime(QDate(2026, 3, 31), QTime(23, 59)), QDateTime(QDate(2026, 3, 1), QTime(0, 0))},
            {"D1", "Гамма", nullptr, QDateTime(QDate(2026, 4, 1), QTime(0, 0)), QDateTime(QDate(2026, 2, 28), QTime(12, 0))},
            {"E1", "Дельта", "Я", QVariant(), QVariant()},
        };
        for (const auto &o : orgs) {
            const QString code = QString::fromUtf8(o.code);
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ, KNTRS_USER, REALIZ, DOLG, REGIS_USER)"
                      " VALUES (:c, :n, :t, :k, :f, 0, 0)",
                      {{"c", code}, {"n", QString::fromUtf8(o.name)}, {"t", o.type ? QVariant(QString::fromUtf8(o.type)) : QVariant()},
                       {"k", o.control}, {"f", false}});
            // E1 has no CRM row at all: the register still shows it.
            if (code != QLatin1String("E1"))
                db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES (:c)", {{"c", code}});
            // B1 and E1 get no information row, so their registration date is unknown and a range
            // of dates must leave them out.
            if (o.registered.isValid())
                db().exec("INSERT INTO CRM_PARTNER_INFO (PI_PL_N_USER, PI_REG_DATE) VALUES (:c, :d)", {{"c", code}, {"d", o.registered}});
        }
        // Опт > Москва > Центр; a group whose parent is gone; a cycle.
        opt = group("Опт", -1);
        moscow = group("Москва", opt);
        centre = group("Центр", moscow);
        // No group has this id, so the walk up from the orphan finds no parent row, although its
        // parent is not the root's -1.
        orphan = group("Сирота", 99999);
        loopA = group("Петля", -1);
        loopB = group("Кольцо", loopA);
        // The cycle can only be closed by an update: the second group's id exists once it is
        // inserted under the first.
        db().exec("UPDATE CRM_GROUPS SET GR_PARENT_ID = :b WHERE GR_ID = :a", {{"a", loopA}, {"b", loopB}});
        link("A1", opt);
        link("B1", centre);
        link("C1", orphan);
        // D1 hangs on the second group of the cycle, so a selection of the first finds it only by
        // going down into the subgroups.
        link("D1", loopB);
        // The last history contact: yesterday just before midnight, today
        // just after it, ten days ago; a planned contact does not count.
        contact("A1", today.addSecs(-60), true);
        // An older contact of the same organisation: the days must come from the latest one, 1 and
        // not 3.
        contact("A1", today.addDays(-3), true);
        contact("B1", today.addSecs(60), true);
        // 01:00 ten days ago. Counted by day boundaries this is 10 at any hour; counted in full 24
        // hours it would be 9 until one o'clock tonight.
        contact("C1", today.addDays(-10).addSecs(3600), true);
        contact("D1", today.addDays(-2), false);
    }
    // Inserts a group and returns the id the database gave it; a parent of -1 makes a root.
    // returnId comes before exec, because the id is wanted from that same insert.
    int group(const char *name, int parent)
    {
        mrl::db::Query q(db(), "INSERT INTO CRM_GROUPS (GR_PARENT_ID, GR_DESCR) VALUES (:p, :n)");
        q.returnId("GR_ID");
        q.bindAll({{"p", parent}, {"n", QString::fromUtf8(name)}});
        q.exec();
        return q.lastInsertId().toInt();
    }
    void link(const char *code, int grp)
    {
        db().exec("INSERT INTO CRM_GROUP_LINKS (GL_GR_ID, GL_PL_N_USER) VALUES (:g, :c)", {{"g", grp}, {"c", QLatin1String(code)}});
    }
    void contact(const char *code, const QDateTime &at, bool history)
    {
        db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_DATE, CN_HISTORY) VALUES (:c, :d, :h)",
                  {{"c", QLatin1String(code)}, {"d", at}, {"h", history}});
    }
    // The codes of the register, each with a column: "A1 1 | B1 0 ...".
    QString codes(const TOrganizSelection &selection, const QString &column = {})
    {
        // The SQL and its parameters come apart and are bound here as the program would bind them,
        // in the dialect of the engine under test.
        const TOrganizQuery q = BuildOrganizRegister(filters, selection, db().dialect());
        mrl::db::Query rows(db(), q.sql);
        rows.bindAll(q.params);
        rows.exec();
        QStringList out;
        // The column is looked up by name after exec, when the result's columns are known; -1
        // stands for codes alone.
        const int at = column.isEmpty() ? -1 : rows.indexOf(column);
        // An unknown value prints as "-", so that no contact at all can be told from a contact
        // today, which prints 0.
        while (rows.next())
            out << rows.value(0).toString() + (at < 0 ? QString() : u' ' + (rows.value(at).isNull() ? QStringLiteral("-") : rows.value(at).toString()));
        return out.join(QStringLiteral(" | "));
    }
    TCrmOtbors set;
    tvrx::TVarList filters;
    int opt = 0, moscow = 0, centre = 0, orphan = 0, loopA = 0, loopB = 0;
};

TEST_P(OrganizRegisterTest, GroupsTabsFiltersAndSortsPickTheirOrganisations)
{
    using Setup = std::function<void(OrganizRegisterTest &)>;
    // A case with an empty setup runs with all filters off. The expected string fixes both the
    // organisations and their order; an empty one means no rows.
    const struct {
        const char *what;
        Setup setup;
        std::function<TOrganizSelection(OrganizRegisterTest &)> selection;
        const char *expected;
    } cases[] = {
        {"all", {}, [](auto &) { return TOrganizSelection{}; }, "A1 | B1 | C1 | D1 | E1"},
        {"without groups", {}, [](auto &) { return TOrganizSelection{kWithoutGroups}; }, "E1"},
        {"in any group", {}, [](auto &) { return TOrganizSelection{kInAnyGroup}; }, "A1 | B1 | C1 | D1"},
        {"a group alone", {}, [](auto &t) { return TOrganizSelection{t.opt}; }, "A1"},
        {"a group with its subgroups", {}, [](auto &t) { return TOrganizSelection{t.opt, true}; }, "A1 | B1"},
        {"a middle group with its subgroups", {}, [](auto &t) { return TOrganizSelection{t.moscow, true}; }, "B1"},
        {"a group of a cycle with its subgroups", {}, [](auto &t) { return TOrganizSelection{t.loopA, true}; }, "D1"},
        {"a group under a missing parent", {}, [](auto &t) { return TOrganizSelection{t.orphan, true}; }, "C1"},
        {"the tab of buyers",
         [](auto &t) {
             auto *tab = t.set.template As<TVarStringCompare>("OrgMORG");
             tab->SetValue(QStringLiteral("К"));
             tab->SetActive(true);
         },
         [](auto &) { return TOrganizSelection{}; }, "B1 | C1"},
        {"the tab of buyers in a group with subgroups",
         [](auto &t) {
             auto *tab = t.set.template As<TVarStringCompare>("OrgMORG");
             tab->SetValue(QStringLiteral("К"));
             tab->SetActive(true);
         },
         [](auto &t) { return TOrganizSelection{t.opt, true}; }, "B1"},
        {"the kinds the user may see, and those without a kind",
         [](auto &t) {
             // The value is a set of letters: П lets A1 through, Я lets E1 through, and D1 passes
             // because it has no type. B1 and C1, of type К, drop out.
             auto *kinds = t.set.template As<TVarStringCompare>("SecMyOrg");
             kinds->SetValue(QStringLiteral("ПЯ"));
             kinds->SetActive(true);
         },
         [](auto &) { return TOrganizSelection{}; }, "A1 | D1 | E1"},
        {"control date of March, its first and last day whole",
         [](auto &t) {
             auto *d = t.set.template As<TVarDate>("OrgKS");
             // The hour is to be ignored: though the range starts at noon, A1 at 00:00 of that day
             // belongs to it, and C1 at 23:59 belongs to a last day given as 00:00.
             d->SetDateFrom(QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
             d->SetDateTo(QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
             d->SetActive(true);
         },
         [](auto &) { return TOrganizSelection{}; }, "A1 | C1"},
        {"registered in March, its first and last day whole",
         [](auto &t) {
             auto *d = t.set.template As<TVarDate>("OrgRD");
             d->SetDateFrom(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
             d->SetDateTo(QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
             d->SetActive(true);
         },
         [](auto &) { return TOrganizSelection{}; }, "A1 | C1"},
        {"a name with a quote matches literally",
         [](auto &t) {
             auto *n = t.set.template As<TVarStringCompare>("OrgNU");
             // Taken as a plain value it equals no name, so nothing is found; pasted into the SQL
             // text it would make the condition true for all rows.
             n->SetValue(QStringLiteral("' OR ''='"));
             n->SetActive(true);
         },
         [](auto &) { return TOrganizSelection{}; }, ""},
        {"by name descending", {}, [](auto &) { return TOrganizSelection{kAllOrganizations, false, "name_user", true}; },
         "E1 | D1 | C1 | B1 | A1"},
        {"by a field that is none", {},
         [](auto &) { return TOrganizSelection{kAllOrganizations, false, "NAME_USER; DROP TABLE _PARTNER", true}; },
         "E1 | D1 | C1 | B1 | A1"},
        // Unknown days first, on both engines; the code after equal values.
        {"by the days", {}, [](auto &) { return TOrganizSelection{kAllOrganizations, false, "days"}; },
         "D1 | E1 | B1 | A1 | C1"},
        {"by the days descending", {}, [](auto &) { return TOrganizSelection{kAllOrganizations, false, "days", true}; },
         "C1 | A1 | B1 | D1 | E1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        filters.BeginUpdate();
        // Values set by earlier cases remain in the variables, but an inactive filter takes no
        // part, so the К of the buyers' tab does not leak into the next case.
        for (int i = 0; i < filters.Count(); ++i)
            filters.Items(i)->SetActive(false);
        filters.EndUpdate();
        if (c.setup)
            c.setup(*this);
        // Descending turns the chosen field only: by days D1 and E1, both unknown, move to the end
        // but keep their order by code. A field name the register does not know falls back to the
        // code and keeps the direction.
        EXPECT_EQ(codes(c.selection(*this)), QString::fromUtf8(c.expected));
    }
}

TEST_P(OrganizRegisterTest, DaysCountTheDayBoundariesSinceTheLastHistoryContact)
{
    // Yesterday 23:59 is one day, today 00:01 none; without a history contact none is known.
    EXPECT_EQ(codes({}, QStringLiteral("days")), "A1 1 | B1 0 | C1 10 | D1 - | E1 -");
}

TEST_P(OrganizRegisterTest, TheTreeWalkEndsOnACycleAndASortFieldIsTheRegistersOwn)
{
    EXPECT_EQ(GroupWithDescendants(db(), opt), (QList<int>{opt, moscow, centre}));
    // Asked from the second group of the cycle, the list still begins with the first: the result
    // follows the ids, not the order of the walk.
    EXPECT_EQ(GroupWithDescendants(db(), loopB), (QList<int>{loopA, loopB}));
    EXPECT_EQ(GroupPath(db(), centre), QStringLiteral("\\Опт\\Москва\\Центр"));
    // A path that cannot be followed up to a root is empty, not cut short; the same goes for a
    // selection that is no group.
    EXPECT_EQ(GroupPath(db(), orphan), QString());
    EXPECT_EQ(GroupPath(db(), kInAnyGroup), QString());
    // Only the group linked directly is named, without its parents, and an organisation without
    // groups has no entry at all.
    EXPECT_EQ(FoldersOf(db(), {QStringLiteral("B1"), QStringLiteral("E1")}), (QHash<QString, QString>{{"B1", "Центр"}}));
    // The data set computes them as its rows are read, and keeps its place.
    TOrganizRegister reg(db());
    // The third argument is the code to stand on after opening; without it the cursor would be on
    // A1, the first row.
    reg.Open(filters, {}, QStringLiteral("D1"));
    EXPECT_EQ(reg.Rows().fieldByName(QStringLiteral("N_USER")).asString(), QStringLiteral("D1"));
    EXPECT_EQ(reg.Rows().fieldByName(QStringLiteral("FOLDERS")).asString(), QStringLiteral("Кольцо"));
    ASSERT_TRUE(reg.Rows().locate(QStringLiteral("N_USER"), QStringLiteral("E1")));
    EXPECT_EQ(reg.Rows().fieldByName(QStringLiteral("FOLDERS")).asString(), QString());
    // A stored name is matched whatever its case and comes back in the register's own spelling.
    // What is blank, not sortable or carries extra words gives N_USER.
    const struct {
        const char *stored, *field;
    } sorts[] = {{"name_user", "NAME_USER"}, {"", "N_USER"}, {"PI_LEVEL", "PI_LEVEL"}, {"INFORM_PAR", "N_USER"},
                 {"N_USER desc", "N_USER"},  {"DAYS", "days"}};
    for (const auto &s : sorts)
        EXPECT_EQ(OrganizSortField(QString::fromUtf8(s.stored)), QString::fromUtf8(s.field)) << s.stored;
}

// Supplies the parameter of the TEST_P tests, so that they run on the database engines.
MAREL_DB_ENGINES(OrganizRegisterTest);

} // namespace
} // namespace crm
