// The WHERE builder of the CRM lists: the conditions and joins of the
// windows' filter lists, each built text run on a small company database,
// the routes through the join graph, and the period's first and last day.

#include "crm/shell/model/CrmFilterVars.h"
#include "crm/shell/model/CrmFilterWhere.h"

#include "platform/db/Dialect.h"
#include "server/crm/DemoCrm.h"
#include "testing/CompanyDb.h"
#include "platform/base/Errors.h"
#include "testing/QStringPrinter.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <queue>

namespace crm {
namespace {

using T = CrmTable;

// A window's own list over some variables of the set.
struct Window {
    // The set holds every variable and vars shares some of them, so a value set through set.As is
    // what the builder reads from vars.
    TCrmOtbors set;
    TVarList vars;
    // Only the variables named here reach the builder. Switching on another one of the set has no
    // effect on the built text.
    explicit Window(std::initializer_list<const char *> names)
    {
        for (const char *n : names)
            vars.Add(set.Shared(n));
    }
    template <class V>
    V *on(const char *name)
    {
        auto *v = set.As<V>(name);
        // set.As alone leaves the variable as it was, which the tests use to set a value without
        // switching it on.
        v->SetActive(true);
        return v;
    }
};

TEST(CrmFilterRoutes, AreShortestAndTakeTheRoutesTheWindowsExpect)
{
    // Brute force: the join graph's distances by breadth-first search.
    for (int a = 0; a < kCrmTableCount; ++a) {
        // -1 marks a table not reached yet, so the first distance written to it is the shortest.
        std::vector<int> dist(kCrmTableCount, -1);
        std::queue<int> q;
        dist[a] = 0;
        q.push(a);
        while (!q.empty()) {
            const int at = q.front();
            q.pop();
            // The test against at has to come first, because SchemaJoinText throws when asked to
            // join a table to itself.
            for (int n = 0; n < kCrmTableCount; ++n)
                if (n != at && dist[n] < 0 && !SchemaJoinText(at, n).isEmpty()) {
                    dist[n] = dist[at] + 1;
                    q.push(n);
                }
        }
        for (int b = 0; b < kCrmTableCount; ++b) {
            if (a == b)
                continue;
            QList<int> route;
            ASSERT_TRUE(GetJoinRoute(a, b, route)) << a << "-" << b;
            // A route names both of its ends, so it has one table more than it has joins: 4 to 6
            // goes 4, 5, 6, which is two joins and three tables.
            EXPECT_EQ(route.size(), dist[b] + 1) << a << "-" << b;
            EXPECT_EQ(route.first(), a);
            EXPECT_EQ(route.last(), b);
            // Length and ends alone would accept a route through tables that have no join between
            // them, so each neighbouring pair is asked for its join text.
            for (qsizetype k = 0; k + 1 < route.size(); ++k)
                EXPECT_FALSE(SchemaJoinText(route[k], route[k + 1]).isEmpty()) << a << "-" << b;
        }
    }
    // The search above settles only the length. Where several routes are equally short, these rows
    // fix which one is taken, since joining through other tables can give other rows: 2 reaches 11
    // through 1, while 4 reaches it through 9.
    const struct {
        int a, b;
        QList<int> route;
    } ties[] = {
        {0, 5, {0, 1, 3, 4, 5}},  {0, 9, {0, 1, 2, 9}},     {0, 6, {0, 1, 2, 9, 6}}, {2, 11, {2, 1, 11}},
        {4, 6, {4, 5, 6}},        {5, 10, {5, 4, 3, 1, 10}}, {2, 4, {2, 9, 4}},      {4, 11, {4, 9, 11}},
    };
    for (const auto &t : ties) {
        QList<int> route;
        GetJoinRoute(t.a, t.b, route);
        EXPECT_EQ(route, t.route) << t.a << "-" << t.b;
    }
    EXPECT_THROW(SchemaJoinText(3, 3), mrl::InternalError);
}

class CrmFilterWhereTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        const struct {
            const char *code, *name;
        } orgs[] = {{"A1", "Альфа"}, {"B1", "Бета O'Brien"}, {"C1", "Гамма"}};
        for (const auto &o : orgs) {
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES (:c, :n, :k)",
                      {{"c", QString::fromUtf8(o.code)}, {"n", QString::fromUtf8(o.name)}, {"k", QStringLiteral("П")}});
            // The contracts test reaches an organisation through this row, so one without it would
            // never be found there.
            db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES (:c)", {{"c", QString::fromUtf8(o.code)}});
        }
        // All three were inserted with kind П. C1 becomes Т so that a filter by kind has something
        // to leave out.
        db().exec("UPDATE _PARTNER SET MY_ORGANIZ = 'Т' WHERE N_USER = 'C1'");
        db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_ACTIVE) VALUES ('u1', :a)", {{"a", true}});
        // The id is given by the database, so it is read back instead of assumed.
        user = db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = 'u1'").toInt();
        // A contact of A1 on each edge of March 2026, one of B1 by another user.
        const struct {
            const char *org;
            QDateTime at;
            const char *descr;
        } contacts[] = {{"A1", QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59)), "до"},
                        {"A1", QDateTime(QDate(2026, 3, 1), QTime(0, 0)), "первый"},
                        {"A1", QDateTime(QDate(2026, 3, 31), QTime(0, 0)), "последний"},
                        {"A1", QDateTime(QDate(2026, 3, 31), QTime(23, 30)), "вечер"},
                        {"A1", QDateTime(QDate(2026, 4, 1), QTime(0, 0)), "после"},
                        {"B1", QDateTime(QDate(2026, 3, 15), QTime(12, 0)), "чужой"}};
        // The contact "чужой" gets an id other than that of u1, so a filter on the user can tell
        // it from the rest.
        for (const auto &c : contacts)
            db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_DATE, CN_DESCR, CN_CREATE_US_ID, CN_HISTORY)"
                      " VALUES (:o, :d, :t, :u, :h)",
                      {{"o", QString::fromUtf8(c.org)}, {"d", c.at}, {"t", QString::fromUtf8(c.descr)},
                       {"u", qstrcmp(c.descr, "чужой") == 0 ? user + 1 : user}, {"h", true}});
    }
    // The list's SELECT with the filter: the base's own FROM, the tables
    // the build adds, its conditions.
    QString run(Window &w, TOtborTables base, const QString &select, const QString &from, const QString &order,
                QString *where = nullptr, TOtborTables *added = nullptr)
    {
        // GetOtborWhere changes the mask in place: it goes in as the tables the FROM already has
        // and comes out as those still to be added. Working on a copy keeps the two apart.
        TOtborTables tables = base;
        TOtborParams params;
        QString cond;
        GetOtborWhere(w.vars, tables, cond, params, db().dialect());
        // DISTINCT, because joining contacts repeats an organisation once for each matching
        // contact. The text of GetOtborTables starts with its own comma, so it follows from
        // directly, and 1=1 gives AppendCondition a WHERE to continue.
        QString sql = QStringLiteral("SELECT DISTINCT ") + select + QStringLiteral(" FROM ") + from + GetOtborTables(tables)
                      + QStringLiteral("\r\nWHERE 1=1");
        AppendCondition(sql, cond);
        if (where)
            *where = cond;
        if (added)
            *added = tables;
        return rowsOf(sql + QStringLiteral(" ORDER BY ") + order, params.values);
    }
    int user = 0;
};

// The base mask passed with this text has to name the same three tables. One left out of the mask
// could be added a second time by the build.
const QString kOrgFrom = QStringLiteral(
    "_PARTNER left join CRM_PARTNER_LINKS on N_USER = PL_N_USER left join CRM_PARTNER_INFO on PL_N_USER = PI_PL_N_USER");

TEST_P(CrmFilterWhereTest, NoActiveVariableBuildsNothing)
{
    Window w{"OrgNU", "CntD"};
    w.set.As<TVarStringCompare>("OrgNU")->SetValue(QStringLiteral("Альфа")); // off: not counted
    TOtborTables tables = TablesOf({T::Partner});
    TOtborParams params;
    // Both outputs start with something in them, so the checks show that they are cleared and not
    // merely left alone.
    QString where = QStringLiteral("old");
    GetOtborWhere(w.vars, tables, where, params, db().dialect());
    EXPECT_EQ(where, "");
    EXPECT_EQ(tables, 0);
    EXPECT_TRUE(params.names.isEmpty());
}

TEST_P(CrmFilterWhereTest, ContractsListReachesTheOrganisationThroughItsLinks)
{
    srv::AddCrmContract(db(), {QStringLiteral("B1"), 7, QString(), QDate(2026, 3, 1)});
    Window w{"OrgNU"};
    // Kind 1 looks for the text anywhere in the name and ignores case, so "o'brien" finds "Бета
    // O'Brien".
    w.on<TVarStringCompare>("OrgNU")->SetCompareKind(1);
    // A quote in the value stays a value.
    w.set.As<TVarStringCompare>("OrgNU")->SetValue(QStringLiteral("o'brien"));
    QString where;
    TOtborTables added = 0;
    EXPECT_EQ(run(w, TablesOf({T::DogovorLinks, T::Dogovors}), "DG_NUMBER", "CRM_DOGOVOR_LINKS, CRM_DOGOVORS", "1", &where, &added),
              "7");
    // The value appears only as :p0. The FROM has neither organisation table, so the route from
    // the contract links adds two joins, first to PL_N_USER and then to N_USER. The comparison
    // itself is asked from the dialect, as its wording depends on the engine.
    EXPECT_EQ(where, QStringLiteral("\r\n") + db().dialect().ilike("NAME_USER", ":p0")
                         + QStringLiteral("  AND ( PL_N_USER = DL_PL_N_USER )  and ( N_USER = PL_N_USER ) "));
    EXPECT_EQ(added, TablesOf({T::Partner, T::PartnerLinks}));
    EXPECT_EQ(GetOtborTables(added), ",_PARTNER,CRM_PARTNER_LINKS");
}

TEST_P(CrmFilterWhereTest, OrganisationsListJoinsContactsDirectlyAndKeepsTheRightsConditions)
{
    Window w{"SecUser", "SecMyOrg", "CntD", "OrgDRNU", "CntDT"};
    w.on<TVarStringCompare>("CntD")->SetValue(QStringLiteral("первый"));
    QString where;
    TOtborTables added = 0;
    EXPECT_EQ(run(w, TablesOf({T::Partner, T::PartnerLinks, T::PartnerInfo}), "N_USER", kOrgFrom, "1", &where, &added), "A1");
    // CRM_PARTNER_LINKS is already in the FROM and joins contacts directly, so one join condition
    // and one added table are enough.
    EXPECT_TRUE(where.endsWith(QStringLiteral(" AND (  PL_N_USER = CN_PL_N_USER ) "))) << where.toStdString();
    EXPECT_EQ(added, TablesOf({T::Contacts}));

    // The own-user and kinds rights: only u1's contacts, only kinds П.
    w.set.As<TVarStringCompare>("CntD")->SetActive(false);
    w.on<TVarInt>("SecUser")->SetValue(user);
    // The quote in the value must neither break the statement nor hide the kind П next to it.
    w.on<TVarStringCompare>("SecMyOrg")->SetValue(QStringLiteral("П'"));
    // B1 is of kind П too, but its one contact belongs to another user, and C1 has no contact at
    // all, so A1 alone remains.
    EXPECT_EQ(run(w, TablesOf({T::Partner, T::PartnerLinks, T::PartnerInfo}), "N_USER", kOrgFrom, "1", nullptr, &added), "A1");
    EXPECT_EQ(added, TablesOf({T::Contacts, T::Users}));

    // Contains mode with an empty text: the table joins, no condition.
    w.set.As<TVarInt>("SecUser")->SetActive(false);
    w.set.As<TVarStringCompare>("SecMyOrg")->SetActive(false);
    w.on<TVarStringCompare>("OrgDRNU")->SetCompareKind(1);
    EXPECT_EQ(run(w, TablesOf({T::Partner, T::PartnerLinks, T::PartnerInfo}), "N_USER", kOrgFrom, "1", &where, &added),
              "A1 | B1 | C1");
    // An empty text asks for nothing: the condition stays empty, no table is added, and all three
    // organisations are listed.
    EXPECT_EQ(where, "");
    EXPECT_EQ(added, 0);
}

TEST_P(CrmFilterWhereTest, APeriodTakesItsFirstAndLastDayWholeAndItsKindOnce)
{
    Window w{"CntDT", "OrgNU"};
    auto *dt = w.on<TVarDate>("CntDT");
    // The times are there to be ignored. Taken literally, 15:00 would lose "первый" at midnight of
    // the first day, and 0:00 on the 31st would lose "вечер" at 23:30.
    dt->SetDateFrom(QDateTime(QDate(2026, 3, 1), QTime(15, 0)));
    dt->SetDateTo(QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
    const TOtborTables base = TablesOf({T::Contacts});
    EXPECT_EQ(run(w, base, "CN_DESCR", "CRM_CONTACTS", "CN_DESCR"), "вечер | первый | последний | чужой");
    // Kind 1 takes what lies before the period, here only the contact of 28 February.
    dt->SetIntervalKind(1);
    EXPECT_EQ(run(w, base, "CN_DESCR", "CRM_CONTACTS", "CN_DESCR"), "до");
    // The kind was taken: the next build is the period again.
    EXPECT_EQ(run(w, base, "CN_DESCR", "CRM_CONTACTS", "CN_DESCR"), "вечер | первый | последний | чужой");
    // Kind 2 takes everything up to the period's end, so "до" joins the four of March while
    // "после", at midnight of 1 April, stays out.
    dt->SetIntervalKind(2);
    EXPECT_EQ(run(w, base, "CN_DESCR", "CRM_CONTACTS", "CN_DESCR"), "вечер | до | первый | последний | чужой");
    // Without a base the conditions stand alone and the tables are the needed ones.
    w.on<TVarStringCompare>("OrgNU")->SetValue(QStringLiteral("Альфа"));
    TOtborTables tables = 0;
    TOtborParams params;
    QString where;
    GetOtborWhere(w.vars, tables, where, params, db().dialect());
    // With no base there is nothing to join to, so the two needed tables are named and no join
    // condition is written. Joining them is left to the caller. The two ends of the period and the
    // name make the three parameters.
    EXPECT_EQ(tables, TablesOf({T::Partner, T::Contacts}));
    EXPECT_FALSE(where.contains(QStringLiteral("PL_N_USER")));
    EXPECT_EQ(params.names, QStringList({"p0", "p1", "p2"}));
}

TEST_P(CrmFilterWhereTest, ListsIntegersAndBooleansFilterTheirColumns)
{
    db().exec("INSERT INTO CRM_TASKS (TSK_PL_N_USER, TSK_FOR_US_ID, TSK_HISTORY, TSK_DESCR) VALUES ('A1', :u, :y, 'сделано')",
              {{"u", user}, {"y", true}});
    db().exec("INSERT INTO CRM_TASKS (TSK_PL_N_USER, TSK_FOR_US_ID, TSK_HISTORY, TSK_DESCR) VALUES ('B1', :u, :n, 'ждёт')",
              {{"u", user}, {"n", false}});
    Window tasks{"TskHist", "TskUFor", "CntPs"};
    // Switched on without a value, the variable stands for false and finds the unfinished task.
    // Both tasks are for the same user, so TskHist alone decides between them.
    tasks.on<TVarBoolean>("TskHist");
    tasks.on<TVarUser>("TskUFor")->SetValue(user);
    EXPECT_EQ(run(tasks, TablesOf({T::Partner, T::Tasks}), "TSK_DESCR", "_PARTNER, CRM_TASKS", "1"), "ждёт");
    tasks.set.As<TVarBoolean>("TskHist")->SetValue(true);
    EXPECT_EQ(run(tasks, TablesOf({T::Partner, T::Tasks}), "TSK_DESCR", "_PARTNER, CRM_TASKS", "1"), "сделано");

    // Gives every contact a purpose of its own, so the rows found show which items of the list
    // matched.
    db().exec("UPDATE CRM_CONTACTS SET CN_PURPOSE = CN_DESCR");
    Window contacts{"CntPs"};
    // The value is a list separated by commas. The empty item and the one with a quote match
    // nothing and must not disturb the other two.
    contacts.on<TVarStringCompare>("CntPs")->SetValue(QStringLiteral("до,после,,x'y"));
    EXPECT_EQ(run(contacts, TablesOf({T::Contacts}), "CN_DESCR", "CRM_CONTACTS", "1"), "до | после");
}

// Runs the fixture's tests once per engine. The route test above is a plain TEST and needs no
// database.
MAREL_DB_ENGINES(CrmFilterWhereTest);

} // namespace
} // namespace crm
