// The program-wide register filters: their words, their file, and the rows
// their conditions let through on either engine, at the first and the last
// day of each range.

#include "orders/otbor/model/GlobalOtbors.h"

#include "client/CrmRights.h"
#include "client/QueryNodes.h"
#include "platform/base/Folders.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/testing/TestDatabases.h"
#include "server/orders/OrderSecurity.h"
#include "testing/QStringPrinter.h"

#include <QFile>

#include <gtest/gtest.h>

namespace orders {
namespace {

using tvrx::TSecurityRights;
namespace item = srv::orderitem;

// User 7 is also a row of crm_users in the database tests, where user 8 shares the department and
// user 9 does not.
const TOtborUser kUser{7, QStringLiteral("Закупщик"), QStringLiteral("Закупки")};

TGlobalOtbors makeSet()
{
    // The lookup knows a single code. Any other gives an empty name, which is how a test gets a
    // partner without one.
    return TGlobalOtbors(kUser, [](const QString &code) {
        return code == u"АГРО" ? QStringLiteral("ООО «Агропром»") : QString();
    });
}

TSecurityRights rights(std::initializer_list<int> items)
{
    QHash<int, QVariant> grants;
    // Only the presence of an item matters here, so each is granted with an empty value. An empty
    // list makes a user without any rights.
    for (int i : items)
        grants.insert(i, {});
    return TSecurityRights::Granted(kUser.userId, grants);
}

TEST(GlobalOtbors, EveryFilterStartsOffAndSaysItselfInItsWords)
{
    TGlobalOtbors set = makeSet();
    ASSERT_EQ(set.Count(), 18);
    for (int i = 0; i < set.Count(); ++i)
        EXPECT_FALSE(set.Items(i)->Active()) << i;
    EXPECT_EQ(set.GetText(), "");

    // Values are given while the filters are still off and have to survive the switching on below.
    set.As<TVarDate>(otbor::OrderDate)->SetDateStart(QDateTime(QDate(2007, 3, 5), QTime()));
    set.As<TVarDate>(otbor::OrderDate)->SetIntervalType(itBefore);
    set.As<TPartnerOtbor>(otbor::SupplierID)->SetCompareText("АГРО");
    set.As<TPartnerOtbor>(otbor::OfferID)->SetCompareText("НЕТ");
    set.As<TPartnerOtbor>(otbor::OfferID)->SetCompareType(1);
    set.As<TUrgencyOtbor>(otbor::Urgency)->SetCompareText("Срочно");
    set.As<TDocStateOtbor>(otbor::OrderState)->SetDocState(2);
    set.As<TVarBool>(otbor::MarkedOffers)->SetValue(false);
    set.As<TManagerOtbor>(otbor::Manager)->SetAllowedRows(1);
    for (const QUuid &id : {otbor::OrderDate, otbor::OfferID, otbor::SupplierID, otbor::Urgency, otbor::MarkedOffers,
                            otbor::OrderState, otbor::Manager})
        set.FindByID(id)->SetActive(true);
    // The words follow the order of the set, not the order of the calls above: the marks come
    // before the order state. "НЕТ" is unknown to the lookup and leaves empty quotes, while "АГРО"
    // appears under its partner name.
    EXPECT_EQ(set.GetText().trimmed(), "Дата заказа до 05.03.07 Заказчик включает \"\" Поставщик = \"ООО «Агропром»\" "
                                       "Срочность = \"Срочно\" не отмеченные Выполнено по реестру Отдел = \"Закупки\"");
}

TEST(GlobalOtbors, TheManagerFilterGivesWayToTheUsersRights)
{
    TGlobalOtbors set = makeSet();
    auto *m = set.As<TManagerOtbor>(otbor::Manager);
    struct Case {
        std::initializer_list<int> items;
        bool active;
        int stored;
        bool applies, forced;
        int rows;
    };
    // Without rights the user is held to rows 0 though 1 is stored; with ViewOthers alone to rows
    // 1 though 0 is stored. In both cases the filter applies even while off. With both rights the
    // user's own setting decides: off it does not apply, on it gives the stored 0.
    const Case cases[] = {
        {{}, false, 1, true, true, 0},
        {{item::ViewOthers}, false, 0, true, true, 1},
        {{item::ViewOthers, item::ViewOtherDepartments}, false, 1, false, false, 1},
        {{item::ViewOthers, item::ViewOtherDepartments}, true, 0, true, false, 0},
    };
    for (const Case &c : cases) {
        m->SetActive(c.active);
        m->SetAllowedRows(c.stored);
        // No valid answer is -1, so a call that applies but leaves rows unset fails the check
        // below.
        int rows = -1;
        EXPECT_EQ(m->GetEffective(rights(c.items), rows), c.applies);
        EXPECT_EQ(m->IsForced(rights(c.items)), c.forced);
        // When the filter does not apply, rows has no promised value, so the 1 in the third case
        // is never compared.
        if (c.applies) {
            EXPECT_EQ(rows, c.rows);
        }
    }
}

TEST(GlobalOtbors, TheFileKeepsTheSetAndADamagedOneIsToldAndSetAside)
{
    const QString path = mrl::folders::tempFolder() + "otbor.xml";
    // Files left by an earlier run would spoil the first check, that a missing file loads without
    // a message.
    QFile::remove(path);
    QFile::remove(path + ".bad");
    TGlobalOtbors fresh = makeSet();
    EXPECT_EQ(fresh.Load(path), "");

    TGlobalOtbors a = makeSet();
    a.As<TDocStateOtbor>(otbor::OfferState)->SetDocState(255);
    a.FindByID(otbor::OfferState)->SetActive(true);
    // The supplier and manager filters stay off here: their values must come back from the file
    // all the same.
    a.As<TPartnerOtbor>(otbor::SupplierID)->SetCompareText("АГРО");
    a.As<TManagerOtbor>(otbor::Manager)->SetAllowedRows(1);
    a.Save(path);
    TGlobalOtbors b = makeSet();
    EXPECT_EQ(b.Load(path), "");
    EXPECT_TRUE(b.FindByID(otbor::OfferState)->Active());
    EXPECT_EQ(b.As<TDocStateOtbor>(otbor::OfferState)->DocState(), 255);
    EXPECT_EQ(b.As<TPartnerOtbor>(otbor::SupplierID)->CompareString(), "АГРО");
    EXPECT_EQ(b.As<TManagerOtbor>(otbor::Manager)->AllowedRows(), 1);

    // Three kinds of damage: XML cut off inside an element, a foreign root, and sound XML with a
    // bad flag. In the third the faulty variable comes second, so a loader that applied values as
    // it read would leave the first one switched on.
    for (const QByteArray &damaged : {QByteArray("<scm_gotbors><VAR active=\"1\" ID=\"{EAF3E216-F219-4907-BE1F-1DD07E2AF2E6}\">"),
                                      QByteArray("<other/>"),
                                      QByteArray("<scm_gotbors><VAR active=\"1\" ID=\"{EAF3E216-F219-4907-BE1F-1DD07E2AF2E6}\"/>"
                                                 "<VAR active=\"x\" ID=\"{D378656D-D390-4294-82C3-CCAB94C7A5AD}\"/></scm_gotbors>")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
        // Closed before loading, so the bytes are on disk and not in the buffer of f.
        f.close();
        TGlobalOtbors c = makeSet();
        const QString said = c.Load(path);
        EXPECT_TRUE(said.contains(path)) << said.toStdString() << damaged.constData();
        EXPECT_FALSE(c.FindByID(otbor::OfferState)->Active()) << "defaults, not half a file";
        // Loading only reports the damage and leaves the file in place; the next Save is what
        // moves it to ".bad".
        EXPECT_TRUE(QFile::exists(path));
        c.Save(path);
        QFile bad(path + ".bad");
        ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
        // From the second round on a ".bad" file already exists, so equal bytes also prove that
        // the older one was replaced.
        EXPECT_EQ(bad.readAll(), damaged);
        // Save must also have left a sound file under the original name.
        EXPECT_EQ(makeSet().Load(path), "");
    }
}

class OtborConditionTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before the database is used.
        if (IsSkipped())
            return;
        const mrl::db::Dialect &d = db().dialect();
        db().exec("CREATE TABLE scm_business_offer (bof_id " + d.columnType("int") + ", bof_date "
                  + d.columnType("datetime") + ", bof_par_id " + d.columnType("int") + ")");
        db().exec("CREATE TABLE scm_partner (par_id " + d.columnType("int") + ", par_nuser " + d.columnType("varchar(8)") + ")");
        db().exec("CREATE TABLE crm_users (us_id " + d.columnType("int") + ", us_dep " + d.columnType("varchar(60)") + ")");
        // One name equal to the searched text, one that contains it and one with a literal percent
        // sign.
        db().exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (1, 'AB'), (2, 'XABY'), (3, 'A%B')");
        // The sums tell the manager scopes apart: 7 is the user alone, 7 + 8 = 15 the department,
        // 24 everyone.
        db().exec("INSERT INTO crm_users (us_id, us_dep) VALUES (7, 'Закупки'), (8, 'Закупки'), (9, 'Склад')");
        // Powers of two, so a sum names the rows.
        const QDateTime rows[] = {
            {QDate(2007, 3, 4), QTime(23, 59)}, {QDate(2007, 3, 5), QTime(0, 0)}, {QDate(2007, 3, 9), QTime(23, 59)},
            {QDate(2007, 3, 10), QTime(0, 0)},
        };
        // The rows get 1, 2, 4 and 8 in the order above, each standing a minute or less from a
        // day's edge.
        int id = 1;
        for (const QDateTime &at : rows) {
            db().exec("INSERT INTO scm_business_offer (bof_id, bof_date, bof_par_id) VALUES (:i, :d, 1)",
                      {{"i", id}, {"d", at}});
            id *= 2;
        }
    }
    // Builds and runs the filtered query as a whole and adds up the first column, so 0 means that
    // no row passed.
    int sum(const TVarList &list, const QString &select, const QString &main, const TSecurityRights *who = nullptr)
    {
        tvrx::TQueryNodes tree(select, "q", main);
        // Only the offers need the join: scm_partner is already the main table in one case, and
        // crm_users has no partner column.
        if (main != u"scm_partner" && main != u"crm_users")
            tree.AddTable("join", "scm_partner", {}, " on par_id = bof_par_id ");
        if (who)
            AddManagerCondition(tree, list, *who);
        ApplyOtborsToQuery(tree, list);
        tvrx::TSqlCommandBuilder b(db().dialect());
        tree.BuildCommand(b);
        mrl::db::Query q(db(), b.CommandText());
        // The filter values travel as parameters beside the text, so they must be bound before
        // exec.
        q.bindAll(b.Params());
        q.exec();
        int total = 0;
        while (q.next())
            total += q.value(0).toInt();
        return total;
    }
};

TEST_P(OtborConditionTest, DateFiltersTakeWholeDaysAtBothEndsOfTheirRange)
{
    TGlobalOtbors set = makeSet();
    TVarList list;
    // The list takes the set's own variable, so changes made through d below reach the query.
    list.Add(set.Shared(otbor::OfferDate));
    auto *d = set.As<TVarDate>(otbor::OfferDate);
    const QString select = "SELECT bof_id FROM ";
    EXPECT_EQ(sum(list, select, "scm_business_offer"), 15) << "off: every row";
    struct Case {
        int kind;
        QDate start, end;
        int rows;
    };
    // The 5th to the 9th takes 05.03 00:00 and 09.03 23:59, 2 + 4. Before the 5th leaves 05.03
    // 00:00 out, and after the 9th begins with 10.03 00:00, row 8. The last case shows that after
    // counts from the end date: past the 4th come 2 + 4 + 8, whatever the start says.
    const Case cases[] = {
        {itPeriod, {2007, 3, 5}, {2007, 3, 9}, 2 + 4},
        {itPeriod, {2007, 3, 6}, {2007, 3, 8}, 0},
        {itBefore, {2007, 3, 5}, {2007, 3, 9}, 1},
        {itAfter, {2007, 3, 5}, {2007, 3, 9}, 8},
        {itAfter, {2007, 3, 5}, {2007, 3, 4}, 2 + 4 + 8},
    };
    d->SetActive(true);
    for (const Case &c : cases) {
        d->SetIntervalType(c.kind);
        // Noon is given on purpose: unless the setters widen it to whole days, 05.03 00:00 and
        // 09.03 23:59 would both drop out of the first period.
        d->SetDateStart(QDateTime(c.start, QTime(12, 0)));
        d->SetDateEnd(QDateTime(c.end, QTime(12, 0)));
        EXPECT_EQ(sum(list, select, "scm_business_offer"), c.rows) << c.kind << " " << c.start.toString().toStdString();
    }
}

TEST_P(OtborConditionTest, PartyUrgencyAndManagerConditionsBindTheirValues)
{
    TGlobalOtbors set = makeSet();
    TVarList list;
    for (const QUuid &id : {otbor::OfferID, otbor::SupplierID, otbor::Manager})
        list.Add(set.Shared(id));
    auto *customer = set.As<TPartnerOtbor>(otbor::OfferID);
    customer->SetActive(true);
    const QString parties = "SELECT par_id FROM ";
    struct Case {
        int type;
        const char *text;
        int rows;
    };
    // "%" must find only partner 3, whose name contains the sign; as a wildcard it would match all
    // three and give 6. "ab" finds nothing, so case counts on either engine, and a lone quote must
    // neither match nor break the statement.
    for (const Case &c : {Case{0, "AB", 1}, Case{1, "AB", 1 + 2}, Case{1, "%", 3}, Case{0, "ab", 0}, Case{1, "'", 0}}) {
        customer->SetCompareType(c.type);
        customer->SetCompareText(QString::fromUtf8(c.text));
        EXPECT_EQ(sum(list, parties, "scm_partner"), c.rows) << c.type << c.text;
    }
    customer->SetActive(false);
    // A query without the parties' table ignores them.
    set.As<TPartnerOtbor>(otbor::SupplierID)->SetActive(true);
    // No rights are passed and the manager filter is off, so all three users remain: 7 + 8 + 9.
    EXPECT_EQ(sum(list, "SELECT us_id FROM ", "crm_users"), 24);

    const QString users = "SELECT us_id FROM ";
    // Kept in a variable because sum takes the rights by pointer, where null means no manager
    // condition.
    const TSecurityRights none = rights({});
    EXPECT_EQ(sum(list, users, "crm_users", &none), 7);
    const TSecurityRights others = rights({item::ViewOthers});
    EXPECT_EQ(sum(list, users, "crm_users", &others), 15);
    // With both rights nothing is forced, and as the filter is off every user comes through.
    const TSecurityRights all = rights({item::ViewOthers, item::ViewOtherDepartments});
    EXPECT_EQ(sum(list, users, "crm_users", &all), 24);
}

// A TEST_P body runs only when its suite is instantiated, here for the database engines.
MAREL_DB_ENGINES(OtborConditionTest);

} // namespace
} // namespace orders
