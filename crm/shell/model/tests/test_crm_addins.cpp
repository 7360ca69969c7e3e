// MarelCRM's add-ins: the shared row keeps what another program configured,
// and a simple module of the folder exp runs on the session's connection.

#include "crm/shell/model/CrmAddIns.h"
#include "crm/shell/model/CrmSession.h"

#include "server/crm/CrmSecurity.h"
#include "server/crm/DemoCrm.h"

#include "AddIn/AddInActionConfig.h"
#include "AddIn/AddInConfigBlob.h"
#include "AddIn/NamedParams.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"
#include "testing/BuildTree.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace crm {
namespace {

// A kind only MarelOrder registers.
const QUuid kOrderKind(QStringLiteral("{5A1E0002-0000-4000-8000-000000000002}"));

// Logins, contacts and tasks come only with connectSeller; a test that does not call it works on
// db() alone and puts in the rows it needs itself.
class CrmAddInsTest : public marel::testing::CompanyDbTest {
protected:
    // A seller with the demo's contacts and tasks, the example library in
    // "exp", and Session connected as him.
    QString connectSeller(TCrmSession &session)
    {
        installLogins();
        // The name is used as addLogin returns it: it goes into the demo data, the login dialog
        // and the return value, and the tests compare with that and not with the literal.
        const QString seller = addLogin(QStringLiteral("seller"), QStringLiteral("pw-seller"));
        // The one bound :c fills both columns, so each organisation is named by its own code.
        for (const char *code : {"A1", "A2", "A3", "A4"})
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :c)", {{"c", QString::fromLatin1(code)}});
        // The fixed date keeps the seeded rows from depending on the day of the run; tests below
        // count on 4 contacts and 2 open tasks for this seller.
        srv::FillDemoCrmUsers(db(), QStringLiteral("chief"), seller, QDate(2026, 5, 4));
        const QString exp = tvrx::ProgramAddInFolder(QStringLiteral("exp"));
        QDir().mkpath(exp);
        // mkpath leaves the folder's mode to the umask. This sets it to 0755 whatever the umask
        // was: the owner writes, the others only read and enter.
        QFile::setPermissions(exp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                       | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                       | QFileDevice::ExeOther);
        // The function returns a value, so a fatal ASSERT would not compile here: a failed copy is
        // recorded and the connecting goes on. The path is a plain concatenation, which needs exp
        // to end in a separator.
        EXPECT_TRUE(marel::testing::InstallBuiltFile(QStringLiteral(EXAMPLE_ADDIN), exp + QStringLiteral("libexample_addin.so")));
        // A local class cannot use the function's local variables, so the login reaches the dialog
        // through a field that has to be set before Connect.
        struct Ui : ILoginUi {
            QString login;
            bool EnterLogin(TLoginValues &v, const QStringList &) override
            {
                v.login = login;
                v.password = QStringLiteral("pw-seller");
                return true;
            }
            // Refusing the retry makes a rejected login end the attempt; a yes would bring the
            // same answers again.
            bool AskRetry(const QString &) override { return false; }
            void Inform(const QString &) override {}
        } ui;
        ui.login = seller;
        session.Connect(CrmLogin({params().serverName(), params().database, seller, {}}, false, ui, QStringLiteral("CRMADDIN")));
        return seller;
    }
    // The inside name is stored as the visible name too. An invalid QVariant gives a NULL value,
    // which is not the same as having no row for the parameter.
    void addParameter(const QString &inside, const QVariant &value, int type = 0)
    {
        db().exec("INSERT INTO scm_parametrs (NAME_NASTR, INSIDE_NAME_NASTR, VALUE_NASTR, TYPE_NASTR) VALUES (:i, :i, :v, :t)",
                  {{"i", inside}, {"v", value}, {"t", type}});
    }
};

// Two registries stand for two programs sharing one stored row: "order" knows only kOrderKind,
// "mine" only the CRM's kinds. What one of them cannot show must still survive its save.
TEST_P(CrmAddInsTest, ARoundTripKeepsTheModulesOfAnotherProgram)
{
    tvrx::TAddInTypeRegistry order;
    order.Register(kOrderKind, QStringLiteral("Заказ-Поставка"));
    tvrx::TAddInCollection theirs(order);
    // The length is given because the data begins with a zero byte, where a plain C string would
    // end; the comparison after the reload shows that both bytes came back.
    theirs.AddIns = {tvrx::TAddInCollectionItem::Create(QByteArray("\0\1", 2), kOrderKind, "Их модуль", "liborder.so")};
    theirs.SaveToConfig(CrmAddInStore(db()), kCrmAddInConfigDescription);

    ConfigureDemoCrmAddIns(db()); // loads, adds its own, saves
    tvrx::TAddInTypeRegistry mine;
    RegisterCrmAddInKinds(mine);
    // The row holds two modules by now, but the list shown is limited to the kinds registered in
    // "mine", so one is left.
    const QList<tvrx::TAddInCollectionItem> shown = ConfiguredCrmAddIns(db(), mine, {});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].description, "Пример: сводка контактов и задач");
    // Loading keeps items of kinds the registry does not know: "order" never registered the demo
    // module's kind and still reads both. The other program's module keeps its first place.
    tvrx::TAddInCollection all(order);
    all.LoadFromConfig(CrmAddInStore(db()), kCrmAddInConfigDescription);
    ASSERT_EQ(all.AddIns.size(), 2);
    EXPECT_EQ(all.AddIns[0].initData, QByteArray("\0\1", 2));
    // tvrx_cs's own row of the same description is another one.
    EXPECT_TRUE(tvrx::LoadConfigBlob(db(), 22, kCrmAddInConfigDescription).isEmpty());
    // A stored text that does not parse is said and left as it is.
    tvrx::SaveConfigBlob(db(), kCrmAddInConfigType, "object TAddInCollection\n  AddIns = <\n    item\n", kCrmAddInConfigDescription);
    // The text breaks off inside an item. Loading has to throw here, because an empty list taken
    // for the answer would replace the row at the next save.
    EXPECT_THROW(ConfiguredCrmAddIns(db(), mine, {}), mrl::Error);
    EXPECT_EQ(tvrx::LoadConfigBlob(db(), kCrmAddInConfigType, kCrmAddInConfigDescription),
              "object TAddInCollection\n  AddIns = <\n    item\n");
}

// Here too "mine" and "order" each register kinds the other lacks, now over the row that binds
// actions to modules.
TEST_P(CrmAddInsTest, TheActionsRowKeepsAnotherProgramsActionsBesideItsOwn)
{
    tvrx::TAddInTypeRegistry mine;
    RegisterCrmAddInKinds(mine);
    ASSERT_EQ(mine.Actions().size(), 2);
    EXPECT_EQ(mine.Actions()[0].action, kStageGoodsToSupplyOrderAction);
    EXPECT_EQ(mine.Actions()[0].type, kCrmToScmExportAddInType);
    EXPECT_EQ(mine.ActionName(kSimpleModuleSampleAction), "Пробное действие для простого модуля");

    tvrx::TAddInTypeRegistry order;
    order.Register(kOrderKind, QStringLiteral("Заказ-Поставка"));
    const QUuid theirAction(QStringLiteral("{5A1E0002-0000-4000-8000-000000000003}"));
    tvrx::TAddInActionCollection theirs(order);
    theirs.AddIns = {tvrx::TAddInCollectionItem::ForAction(
        theirAction, tvrx::TAddInCollectionItem::Create("o", kOrderKind, "Их модуль", "liborder.so"))};
    const tvrx::TAddInConfigStore store = CrmAddInStore(db());
    theirs.SaveToConfig(store, kCrmActionConfigDescription);

    // The lambda is called on the spot to hand over a collection already loaded from the row.
    // Started from an empty one, the save below would drop the other program's binding.
    tvrx::TAddInActionConfig config(mine, tvrx::TAddInCollection(mine), [&] {
        tvrx::TAddInActionCollection c(mine);
        c.LoadFromConfig(store, kCrmActionConfigDescription);
        return c;
    }());
    // Index 1 is the second registered action. Nothing is bound to it, although the collection
    // already holds the entry of an action "mine" does not know.
    config.SelectAction(1);
    EXPECT_TRUE(config.Configured().isEmpty());
    // The new binding is appended to everything that was loaded, and the save writes the whole
    // collection: one foreign entry and one new one give the 2 read back below.
    tvrx::TAddInActionCollection added = config.Actions();
    added.AddIns.append(tvrx::TAddInCollectionItem::ForAction(
        kSimpleModuleSampleAction,
        tvrx::TAddInCollectionItem::Create("s", kSimpleModuleAddInType, "Сводка", "libexample_addin.so")));
    added.SaveToConfig(store, kCrmActionConfigDescription);

    tvrx::TAddInActionCollection back(order);
    back.LoadFromConfig(store, kCrmActionConfigDescription);
    ASSERT_EQ(back.AddIns.size(), 2);
    // Find is dereferenced unchecked; the size assertion above ends the test first if an entry was
    // lost.
    EXPECT_EQ(back.Find(theirAction)->description, "Их модуль");
    EXPECT_EQ(back.AddIns[1].action, kSimpleModuleSampleAction);
    // The modules' row is another one.
    EXPECT_TRUE(tvrx::LoadConfigBlob(db(), kCrmAddInConfigType, kCrmAddInConfigDescription).isEmpty());
}

TEST_P(CrmAddInsTest, ASimpleModuleRunsOnTheSessionsConnection)
{
    // Declared before the session, so the folder is removed only after the session that uses it is
    // gone.
    QTemporaryDir dir;
    TCrmSession session(dir.path() + u'/');
    const QString seller = connectSeller(session);

    QStringList told;
    const auto item = tvrx::TAddInCollectionItem::Create("crm-summary", kSimpleModuleAddInType, "Сводка",
                                                         QStringLiteral("/elsewhere/libexample_addin.so"));
    EXPECT_EQ(item.dllName, "libexample_addin.so"); // the folder part is cut
    // The item names a folder that is not the program's, yet it runs: only the file name is kept,
    // and the library is the one connectSeller put into "exp".
    RunSimpleAddIn(session, item, 0, [&](const QString &t) { told << t; });
    // The text names the login and counts what the demo gave him, which shows that the module read
    // through this session's connection.
    EXPECT_EQ(told, QStringList{QStringLiteral("Пользователь %1: контактов 4, невыполненных задач 2").arg(seller)});
    // The client-bank import of the same library is no simple module.
    const auto bank = tvrx::TAddInCollectionItem::Create("statement.txt", kSimpleModuleAddInType, "Выписка", "libexample_addin.so");
    EXPECT_THROW(RunSimpleAddIn(session, bank, 0, {}), mrl::Error);
    // The module name is good and only the library is absent, so the refusal comes from the
    // missing file.
    const auto missing = tvrx::TAddInCollectionItem::Create("crm-summary", kSimpleModuleAddInType, "Нет", "libnone.so");
    EXPECT_THROW(RunSimpleAddIn(session, missing, 0, {}), mrl::Error);
}

// The three rows separate a value, an empty text and a NULL; a fourth name has no row at all.
TEST_P(CrmAddInsTest, TheCompanysParametersAreReadOnceWithoutRegardToCase)
{
    addParameter("Title", QStringLiteral("Сводка"));
    addParameter("Empty", QString(""));
    addParameter("Null", QVariant());
    const tvrx::TNamedParamsROPtr params(new tvrx::TSCMNamedParams_RO(db()));
    struct Case {
        const char *name;
        const char *value; // nullptr: refused as not configured
    };
    // A stored NULL reads as an empty text, the same as "Empty"; only a name without a row is
    // refused. "title" and "TITLE" both find the row "Title".
    for (const Case &c : {Case{"title", "Сводка"}, Case{"TITLE", "Сводка"}, Case{"Empty", ""}, Case{"Null", ""},
                          Case{"Missing", nullptr}}) {
        SCOPED_TRACE(c.name);
        if (c.value) {
            EXPECT_EQ(params->GetNamedParamValue(c.name), QString::fromUtf8(c.value));
            continue;
        }
        try {
            params->GetNamedParamValue(c.name);
            // Reached only when no exception came. Without it an answer for an unconfigured name
            // would pass unnoticed.
            ADD_FAILURE() << "answered";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Параметр %1 не настроен").arg(c.name));
        }
    }
    // Once read, a value is kept for the list's life; a new list reads again.
    db().exec("UPDATE scm_parametrs SET VALUE_NASTR = 'Другая' WHERE INSIDE_NAME_NASTR = 'Title'");
    EXPECT_EQ(params->GetNamedParamValue("Title"), "Сводка");
    const tvrx::TNamedParamsROPtr fresh(new tvrx::TSCMNamedParams_RO(db()));
    EXPECT_EQ(fresh->GetNamedParamValue("Title"), "Другая");
    // The refusal comes from the list being read-only: "Title" exists and was read just above.
    EXPECT_THROW(fresh->SetNamedParamValue("Title", "Третья"), mrl::Error);
}

// The same action is run three times: with nothing bound, with a module that fails halfway, and
// with one that succeeds. The two open tasks show what each run left behind.
TEST_P(CrmAddInsTest, AProgramActionRunsItsFirstBoundModuleAndKeepsNothingOfAFailure)
{
    QTemporaryDir dir;
    TCrmSession session(dir.path() + u'/');
    const QString seller = connectSeller(session);
    QList<int32_t> open;
    {
        // The block ends the query before any module works on the tasks. (1 = 0) yields the
        // engine's own false, false on PostgreSQL and 0 on SQLite, so one text serves both.
        mrl::db::Query q(db(), "SELECT TSK_ID FROM CRM_TASKS JOIN CRM_USERS ON US_ID = TSK_FOR_US_ID"
                               " WHERE US_LOGIN = :login AND TSK_HISTORY = (1 = 0) ORDER BY TSK_ID");
        q.bind("login", seller);
        q.exec();
        while (q.next())
            open << q.value(0).toInt();
    }
    ASSERT_EQ(open.size(), 2);
    // Counts only the two tasks handed to the module, so other rows cannot disturb the result. The
    // size was asserted first because both elements are indexed here.
    const QString openTasks = QStringLiteral("SELECT COUNT(*) FROM CRM_TASKS WHERE TSK_HISTORY = (1 = 0) AND TSK_ID IN (%1, %2)")
                                  .arg(open[0])
                                  .arg(open[1]);

    tvrx::TAddInTypeRegistry mine;
    RegisterCrmAddInKinds(mine);
    QStringList told;
    const auto inform = [&](const QString &t) { told << t; };
    // An action without a module is no error: the call returns false and nothing is told.
    EXPECT_FALSE(RunProgramAction(session, kSimpleModuleSampleAction, 0, open, inform)); // nothing bound yet

    // Another program stored the action twice: the first one is carried out.
    tvrx::TAddInActionCollection bound(mine);
    // The second library does not exist, so carrying out the second binding as well, or instead,
    // would throw and fail the test.
    for (const char *library : {"libexample_addin.so", "libnone.so"})
        bound.AddIns.append(tvrx::TAddInCollectionItem::ForAction(
            kSimpleModuleSampleAction,
            tvrx::TAddInCollectionItem::Create("crm-summary", kSimpleModuleAddInType, "Сводка", QString::fromLatin1(library))));
    bound.SaveToConfig(CrmAddInStore(db()), kCrmActionConfigDescription);
    EXPECT_EQ(ConfiguredCrmAction(db(), mine, kSimpleModuleSampleAction)->dllName, "libexample_addin.so");
    EXPECT_FALSE(ConfiguredCrmAction(db(), mine, kStageGoodsToSupplyOrderAction).has_value());

    // The module closes the tasks, then asks for a parameter not configured:
    // its text is told and the closings are undone.
    addParameter("CloseTasks", QStringLiteral("Да"), 1);
    try {
        RunProgramAction(session, kSimpleModuleSampleAction, 0, open, inform);
        ADD_FAILURE() << "a failing action was taken";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Параметр SummaryTitle не настроен");
    }
    // Both tasks are open again, so the closings made before the failure were rolled back. The
    // text travelled in the exception alone; inform was not called.
    EXPECT_EQ(db().scalar(openTasks).toInt(), 2);
    EXPECT_TRUE(told.isEmpty());

    // The next run finds this parameter although the previous one missed it, so a run does not
    // reuse the values read by an earlier one.
    addParameter("SummaryTitle", QStringLiteral("Проба"));
    EXPECT_TRUE(RunProgramAction(session, kSimpleModuleSampleAction, 0, open, inform));
    EXPECT_EQ(told, QStringList{"Проба: закрыто задач 2 из 2"});
    EXPECT_EQ(db().scalar(openTasks).toInt(), 0);
}

TEST_P(CrmAddInsTest, OnlyAdministratorsConfigureTheAddInParameters)
{
    if (!isPostgres())
        GTEST_SKIP() << "an embedded database has one writer";
    installLogins();
    const QString seller = addLogin(QStringLiteral("seller"), QStringLiteral("pw-seller"));
    addParameter("Title", QStringLiteral("Сводка"));
    db().exec("INSERT INTO scm_values (INSIDE_NAME_NASTR, VALUE_NAME_NASTR) VALUES ('Title', 'Сводка')");
    // A second connection under the plain login; db() stays the one that fills the tables and
    // checks them at the end.
    mrl::db::Database plain = connectAs(seller, QStringLiteral("pw-seller"));
    const tvrx::TNamedParamsROPtr params(new tvrx::TSCMNamedParams_RO(plain));
    EXPECT_EQ(params->GetNamedParamValue("Title"), "Сводка"); // every login reads them
    // SqlError is expected, not mrl::Error in general: the refusal has to come from the database
    // itself, since these statements go around the read-only list.
    for (const char *sql : {"UPDATE scm_parametrs SET VALUE_NASTR = 'x'",
                            "INSERT INTO scm_parametrs (NAME_NASTR, INSIDE_NAME_NASTR, TYPE_NASTR) VALUES ('a', 'a', 0)",
                            "DELETE FROM scm_values"})
        EXPECT_THROW(plain.exec(sql), mrl::db::SqlError) << sql;
    EXPECT_EQ(rowsOf("SELECT INSIDE_NAME_NASTR, VALUE_NASTR FROM scm_parametrs"), "Title Сводка");
}

MAREL_DB_ENGINES(CrmAddInsTest);

} // namespace
} // namespace crm
