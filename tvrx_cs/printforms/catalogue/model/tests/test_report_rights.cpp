// Who sees which stored report: the menus of the call places filtered by
// the denials of the user's security groups, and the check a run makes
// again. Both engines, with real logins and roles.

#include "tvrx_cs/printforms/catalogue/model/DemoStoredReports.h"

#include "client/ReportCatalogue.h"
#include "client/RightsModel.h"
#include "platform/base/Errors.h"
#include "testing/CompanyDb.h"

namespace tvrx {
namespace {

// Flattens a menu into one line for comparison, with a submenu's items in brackets after its
// caption: "A, B [C, D]". A submenu without items reads like a plain item.
QString reportMenuText(const QList<TReportMenuEntry> &entries)
{
    QStringList parts;
    for (const TReportMenuEntry &e : entries)
        parts << (e.entries.isEmpty() ? e.caption : e.caption + " [" + reportMenuText(e.entries) + "]");
    return parts.join(", ");
}

// Prepares the demo reports, three logins and two security groups for each test. One login is in
// sellers only, one in both groups and one in neither, which covers no denial, a single one and
// combined ones.
class ReportRightsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        mrl::db::Database d = db();
        // Runs before the groups below are added, so their denials come from the deny calls and
        // not from the demo's own row.
        FillDemoStoredReports(d);
        installLogins();
        seller = addLogin("seller", password);
        supervisor = addLogin("supervisor", password);
        both = addLogin("both", password);
        sellers = addRole("sellers", {seller, both});
        auditors = addRole("auditors", {both});
        // The group's code is the role name that addRole returned, which ties a login's role to
        // its group.
        const int sellersGroup = addGroup(sellers);
        const int auditorsGroup = addGroup(auditors);
        // Denials name menu items: 4 is report 3, 5 is report 4, and 2 is a heading without a
        // report.
        deny(sellersGroup, 4); // "Учетные цены товаров"
        deny(auditorsGroup, 2); // the submenu "Справочные отчеты"
        deny(auditorsGroup, 5); // the register's document
    }

    int addGroup(const QString &role)
    {
        db().exec("INSERT INTO SEC_GROUP (COD_GROUP, NAME_GRP) VALUES (:g, :g)", {{"g", role}});
        // The group id is not chosen by the insert, so it is read back by the code.
        return db().scalar("SELECT GROUP_ID FROM SEC_GROUP WHERE COD_GROUP = :g", {{"g", role}}).toInt();
    }
    void deny(int group, int item)
    {
        db().exec("INSERT INTO FR_DENIED (GROUP_ID, IDITEM) VALUES (:g, :i)", {{"g", group}, {"i", item}});
    }
    // Builds the catalogue from the rights of the login behind conn, so the connection passed in
    // decides which denials apply.
    TReportCatalogue catalogueOf(const mrl::db::Database &conn)
    {
        const TRightsModel rights(conn);
        return TReportCatalogue(conn, rights.CurrentGroupIds(), rights.IsOwnerOrSuperuser());
    }

    const QString password = QStringLiteral("Пароль-1");
    QString seller, supervisor, both, sellers, auditors;
};

TEST_P(ReportRightsTest, EachUserSeesWhatNoneOfHisGroupsDenies)
{
    struct Case {
        const char *who;
        QString login;
        const char *place1;
        const char *place10;
        QList<int> offered;
    };
    // The offered lists hold report ids. The seller loses item 4, which is report 3, and keeps 1,
    // 2, 4 and 5. The user in two roles loses items 3 and 4 with their heading, reports 2 and 3,
    // and item 5, report 4, so 1 and 5 remain. Report 5 hangs at place 27 and shows only in these
    // lists.
    const Case cases[] = {
        {"owner", QString(), "Остатки по группам, Справочные отчеты [Список организаций, Учетные цены товаров]",
         "Накладная из реестра", {1, 2, 3, 4, 5}},
        {"seller", seller, "Остатки по группам, Справочные отчеты [Список организаций]", "Накладная из реестра",
         {1, 2, 4, 5}},
        {"supervisor", supervisor, "Остатки по группам, Справочные отчеты [Список организаций, Учетные цены товаров]",
         "Накладная из реестра", {1, 2, 3, 4, 5}},
        // two roles: a denial of either hides; a denied submenu takes its items along
        {"user in two roles", both, "Остатки по группам", "", {1, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.who);
        // An empty login stands for the fixture's own connection, which plays the owner.
        const mrl::db::Database conn = c.login.isEmpty() ? db() : connectAs(c.login, password);
        const TReportCatalogue catalogue = catalogueOf(conn);
        EXPECT_EQ(reportMenuText(catalogue.ReadMenu(1)), QString::fromUtf8(c.place1));
        EXPECT_EQ(reportMenuText(catalogue.ReadMenu(10)), QString::fromUtf8(c.place10));
        // Goes through all five ids, so a report offered by mistake fails the test as surely as a
        // missing one.
        for (int id = 1; id <= 5; ++id)
            EXPECT_EQ(catalogue.IsReportOffered(id), c.offered.contains(id)) << "report " << id;
    }
}

TEST_P(ReportRightsTest, AnUnknownReportIdIsRefusedByItsMessage)
{
    const TReportCatalogue catalogue = catalogueOf(connectAs(seller, password));
    // A known id first, so the refusal below is shown to depend on the id and not on the login.
    EXPECT_EQ(catalogue.ReadReport(1).name, QString::fromUtf8("Остатки по группам"));
    EXPECT_TRUE(catalogue.ReadReport(1).hasData);
    try {
        catalogue.ReadReport(99);
        // Reached only if no exception came; FAIL returns from the test, so the handler below does
        // not hide it.
        FAIL();
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Указан код несуществующего отчета. Обратитесь к адинистратору."));
    }
    // The offer check answers false for an unknown id, where ReadReport throws.
    EXPECT_FALSE(catalogue.IsReportOffered(99));
}

MAREL_DB_ENGINES(ReportRightsTest);

} // namespace
} // namespace tvrx
