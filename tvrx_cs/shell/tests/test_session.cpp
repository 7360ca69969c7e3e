// Opening a session on a company database: the login, the warehouse
// choice and its editing, and the settings pushed from the database.

#include "platform/base/CommandLine.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"
#include "platform/data/DataSet.h"
#include "platform/db/Db.h"
#include "platform/db/Logins.h"
#include "server/ProcedureRegistry.h"
#include "server/security/UserIdentity.h"
#include "testing/CompanyDb.h"
#include "client/ConfigType.h"
#include "tvrx_cs/core/model/TvrxSession.h"
#include "client/DBPool.h"
#include "client/MarelIni.h"
#include "clientui/MessageDlg.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/shell/ConnectModule.h"
#include "tvrx_cs/shell/DatabaseSettings.h"
#include "tvrx_cs/shell/LoginDialogs.h"
#include "clientui/GridPrint.h"
#include "clientui/PreviewForm.h"
#include "clientui/CustomPreviewForm.h"
#include "tvrx_cs/shell/SessionSteps.h"
#include "tvrx_cs/shell/SessionWarehouses.h"
#include "tvrx_cs/shell/WarehouseChoice.h"
#include "tvrx_cs/shell/WarehouseGroups.h"
#include "tvrx_cs/shell/SessionSwitch.h"
#include "tvrx_cs/shell/ServerDatabaseList.h"
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include "tvrx_cs/shell/PurgeNonAccounted.h"
#include "client/PendingChanges.h"
#include "tvrx_cs/shell/MultiWarehouseDocs.h"
#include "tvrx_cs/shell/PriceListDialog.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include <QRadioButton>
#include <QDate>
#include <QTabWidget>
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/StartupSteps.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include <QMdiArea>
#include <QMdiSubWindow>
#include "tvrx_cs/shell/NumberingSettings.h"
#include <QSpinBox>
#include <QListWidget>
#include "platform/data/SqlDataSet.h"
#include "platform/print/TableReport.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QMenu>
#include <QToolButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QPushButton>

namespace tvrx::test {
namespace {

using mrl::db::Database;

// Each test starts with three warehouses and a pool on the test database. Dialogs never wait for a
// person: message boxes go to the responder set here, while modal dialogs and input prompts go to
// a runner or responder that the test sets itself.
class SessionTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base class returns only from the base's SetUp, so this one has to stop by
        // itself before it uses the database.
        if (IsSkipped())
            return;
        srv::installProcedures();
        InitDatabasePool(0, db());
        // Inserted in another order than the one by name, in which the lists show them (Опт,
        // Основной, Розница). Tests look the ids up by name, so they don't depend on the order of
        // insertion.
        for (const char *name : {"Основной", "Розница", "Опт"})
            db().exec("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES (:n)", {{"n", QString::fromUtf8(name)}});
        // Every message text is recorded and the next queued answer is returned. With the queue
        // empty the answer is Yes, so a test that expects a refusal has to queue it.
        m_oldResponder = SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return answers.isEmpty() ? QMessageBox::Yes : answers.takeFirst();
        });
    }
    void TearDown() override
    {
        // The responder set in SetUp holds a pointer to this fixture, so the former one must be
        // back before the fixture is destroyed.
        SetMessageResponder(m_oldResponder);
        SetModalRunner({});
        SetInputResponder({});
        SetWarehouseRightCheck({});
        // The session's connections and the pool are given up before the base class puts away the
        // database they work on.
        FreeConnectModule();
        FreeDatabasePool();
        CompanyDbTest::TearDown();
    }

    int warehouse(const char *name)
    {
        return db().scalar("SELECT ID_SCLAD FROM SCLAD_R WHERE NAME_SCLAD = :n", {{"n", QString::fromUtf8(name)}}).toInt();
    }
    QString nameOf(int id)
    {
        // A warehouse that is gone gives an empty name, which the deletion test uses as its sign
        // that the row was removed.
        return db().scalar("SELECT NAME_SCLAD FROM SCLAD_R WHERE ID_SCLAD = :id", {{"id", id}}).toString();
    }
    // A goods document with one line in each of Warehouses.
    void addDocument(int number, std::initializer_list<int> warehouses)
    {
        // The document's header takes the first warehouse of the list, so the list must not be
        // empty.
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, TYPE_DOC, ID_SCLAD) VALUES (:u, :n, :t, :w)",
                  {{"u", number}, {"n", number}, {"t", QStringLiteral("Р")}, {"w", *warehouses.begin()}});
        // Line numbers are built from the document number: document 7 gets 701, 702 and so on.
        // They stay unique as long as a document has fewer than 100 lines.
        int line = 0;
        for (int w : warehouses)
            db().exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NAME_PREDM, ID_SCLAD) VALUES (:r, :u, :a, :w)",
                      {{"r", number * 100 + ++line}, {"u", number}, {"a", QStringLiteral("A1")}, {"w", w}});
    }
    // The caller owns the module and has to keep it alive as long as a form built on it; m_module
    // is only a plain pointer to it.
    std::unique_ptr<Tdm_Sclad> loadedModule()
    {
        auto module = std::make_unique<Tdm_Sclad>();
        module->LoadWarehouseList();
        m_module = module.get();
        return module;
    }

    QStringList messages;
    // Taken from the front, one for each message box, so they are listed in the order in which the
    // boxes appear.
    QList<QMessageBox::StandardButton> answers;
    Tdm_Sclad *m_module = nullptr;

private:
    TTvrxSession m_session;
    // Declared after m_session because it refers to it: members are built in this order and
    // destroyed in the reverse one, so the scope ends while the session still exists.
    TTvrxSessionScope m_currentSession{m_session};
    TMessageResponder m_oldResponder;
};

TEST_P(SessionTest, TheChoiceFollowsTheListAndAllNeedsEveryWarehouse)
{
    auto module = loadedModule();
    EXPECT_EQ(module->TotalWarehouses(), 3);
    {
        TFormSclad form(*module);
        // Marked in another order than the list's: the list's order counts.
        form.MarkRows({2, 0});
        form.BtnOkClick();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        // The list is ordered by name: Опт, Основной, Розница.
        EXPECT_EQ(form.ChosenNames, (QStringList{"Опт", "Розница"}));
        EXPECT_EQ(form.ChosenIds, (QStringList{QString::number(warehouse("Опт")), QString::number(warehouse("Розница"))}));
        EXPECT_FALSE(form.AllChosen);
    }
    {
        TFormSclad form(*module);
        form.BtnAllClick();
        EXPECT_TRUE(form.AllChosen);
        EXPECT_EQ(form.ChosenIds.size(), 3);
    }
    // A group filter that hides a warehouse never counts as all.
    db().exec("INSERT INTO ScladGroup (grpDescr) VALUES (:d)", {{"d", QStringLiteral("Магазины")}});
    const int group = db().scalar("SELECT grpID FROM ScladGroup").toInt();
    // Опт is left out of the group on purpose, so the filtered list holds two of the three
    // warehouses.
    db().exec("UPDATE SCLAD_R SET ptrScladGroup = :g WHERE ID_SCLAD <> :w", {{"g", group}, {"w", warehouse("Опт")}});
    // The filter takes effect with the next load of the list, so the ids are set before
    // LoadWarehouseList.
    module->GroupIds = {QString::number(group)};
    module->LoadWarehouseList();
    TFormSclad form(*module);
    form.BtnAllClick();
    // The button takes both visible rows, but Опт is hidden by the group, so the choice must not
    // pass for the whole company.
    EXPECT_FALSE(form.AllChosen);
    EXPECT_EQ(form.ChosenNames, (QStringList{"Основной", "Розница"}));
    EXPECT_TRUE(messages.isEmpty());
}

// The chooser lists the warehouses of the chosen groups (and of the groups
// they include) and says which in its caption.
TEST_P(SessionTest, GroupsNarrowTheListAndTheCaptionNamesThem)
{
    TDM_grpcorr corr(db());
    const int shops = corr.AddGroup("Магазины", {warehouse("Розница"), warehouse("Опт")}, {});
    // This group holds one warehouse of its own and includes the shops, so choosing it must bring
    // 1 + 2 = 3 warehouses.
    corr.AddGroup("Основные", {warehouse("Основной")}, {shops});
    SessionHooks().chooseGroups = &ChooseWarehouseGroups;
    QString pick; // the group to choose; empty: the list is cancelled
    // The runner stands in for the dialog's exec and returns its result. It holds pick by
    // reference, so each case only sets pick before it clicks the button.
    SetModalRunner([&pick](QDialog &dialog) {
        auto &list = dynamic_cast<TFrm_group &>(dialog);
        if (pick.isEmpty())
            return int(QDialog::Rejected);
        mrl::data::DataSet &groups = *list.Grid->dataSet();
        EXPECT_TRUE(groups.locate("grpDescr", pick));
        list.BtnChooseClick();
        return list.result();
    });
    auto module = loadedModule();
    TFormSclad form(*module);
    struct Case {
        const char *group;
        const char *caption;
        QStringList names; // the list after the choice
    } cases[] = {
        {"Основные", "Выбор складов,Группа -Основные", {"Опт", "Основной", "Розница"}},
        {"Магазины", "Выбор складов,Группа -Магазины", {"Опт", "Розница"}},
        {"", "Выбор складов ", {"Опт", "Основной", "Розница"}},
    };
    // The same form goes through all the cases, so their order matters: the cancelled list comes
    // right after Магазины and shows that cancelling drops the earlier filter and its caption
    // instead of keeping them.
    for (const Case &c : cases) {
        pick = QString::fromUtf8(c.group);
        form.BtnGroupsClick();
        EXPECT_EQ(form.windowTitle(), c.caption) << c.group;
        QStringList names;
        for (int row = 0; row < module->sp_ListSclad1().rowCount(); ++row)
            names << module->sp_ListSclad1().rowValue(row, module->sp_ListSclad1().fieldByName("NAME_SCLAD").slot()).toString();
        EXPECT_EQ(names, c.names) << c.group;
    }
    // The cancel above has cleared the filter, so it is set again to see how the choice of all
    // rows behaves under it, and then that BtnNoFilterClick brings back the three rows.
    pick = QStringLiteral("Магазины");
    form.BtnGroupsClick();
    form.BtnAllClick();
    EXPECT_FALSE(form.AllChosen);
    EXPECT_EQ(form.ChosenNames, (QStringList{"Опт", "Розница"}));
    form.BtnNoFilterClick();
    EXPECT_EQ(form.windowTitle(), "Выбор складов ");
    EXPECT_EQ(module->sp_ListSclad1().rowCount(), 3);
}

TEST_P(SessionTest, TheGroupEditorNeedsANameAndSomethingToStore)
{
    TDM_grpcorr corr(db());
    TFrm_Corr editor(corr);
    editor.Load(-1);
    EXPECT_FALSE(editor.BtnOk->isEnabled());
    editor.NameBox->setText(QStringLiteral("Опт и розница"));
    EXPECT_TRUE(editor.BtnOk->isEnabled());
    // A name alone enables the button but is not enough to store: without a warehouse or an
    // included group the click gives a message and the dialog is not accepted.
    editor.BtnOkClick();
    EXPECT_EQ(messages, QStringList{"Не заданы склады или группы "});
    EXPECT_NE(editor.result(), QDialog::Accepted);

    // An assertion, because items 0 and 2 are used next and a shorter list would give null
    // pointers.
    ASSERT_EQ(editor.Warehouses->count(), 3);
    editor.Warehouses->item(0)->setSelected(true); // Опт
    editor.Warehouses->item(2)->setSelected(true); // Розница
    // With false only the selected items move: two of three go over to the group and one stays.
    TFrm_Corr::MoveItems(editor.Warehouses, editor.GroupWarehouses, false);
    EXPECT_EQ(editor.Warehouses->count(), 1);
    editor.BtnOkClick();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // Membership is kept in the warehouse row, which points to its group, so the stored group is
    // checked by joining the two tables: two rows must point to it.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCLAD_R R JOIN SCLADGROUP G ON G.grpID = R.ptrScladGroup"
                          " WHERE G.grpDescr = :n", {{"n", QStringLiteral("Опт и розница")}}).toInt(), 2);
}

// "Вид склада": the right first, then the purpose dialog sets or clears N_8.
TEST_P(SessionTest, TheKindIsSetOrClearedThroughThePurposeDialog)
{
    const int id = warehouse("Опт");
    // The cases build on one another, as the row is not reset between them. The first stores 1.75,
    // the refused and the cancelled one must leave it, and the last clears it to NULL.
    struct Case {
        bool allowed;
        bool chosen;
        bool remove;
        QVariant expected;
    } cases[] = {
        {true, true, false, 1.75},
        {false, true, false, 1.75}, // refused: unchanged (was 1.75)
        {true, false, true, 1.75},  // cancelled
        {true, true, true, QVariant()},
    };
    // A start value that no case stores, so the check after the loop can't pass unless the dialog
    // was opened on the stored kind.
    double offered = -1;
    for (const Case &c : cases) {
        SessionHooks().checkFunctionAllowed = [&c](const QString &function) {
            EXPECT_EQ(function, "FormSclad-BtnVid");
            return c.allowed;
        };
        // The hook writes a kind and the removal flag even when it reports a cancel, so the
        // cancelled case shows that neither is used unless the hook returns true.
        SessionHooks().chooseKind = [&](double &kind, bool &remove) {
            offered = kind;
            kind = 1.75;
            remove = c.remove;
            return c.chosen;
        };
        auto module = loadedModule();
        TFormSclad form(*module);
        // The button works on the current row of the list, so the warehouse has to be located
        // first.
        ASSERT_TRUE(module->sp_ListSclad1().locate("ID_SCLAD", id));
        form.BtnVidClick();
        const QVariant kind = db().scalar("SELECT N_8 FROM SCLAD_R WHERE ID_SCLAD = :id", {{"id", id}});
        EXPECT_EQ(kind.isNull(), c.expected.isNull()) << c.allowed << c.chosen << c.remove;
        if (!c.expected.isNull()) {
            EXPECT_DOUBLE_EQ(kind.toDouble(), c.expected.toDouble());
        }
    }
    EXPECT_DOUBLE_EQ(offered, 1.75); // the stored kind is what the dialog opens on
}

// The numbering list: the dialog's flags go to the marked rows and to those
// still numbered in common, and every row keeps its counter flag.
TEST_P(SessionTest, NumberingFlagsReachTheMarkedRowsAndKeepTheCounterFlag)
{
    // 3 stands for two kinds of document, shown as "СБ" in the list, and 2048 is the counter flag,
    // shown as "!". Розница gets 16, a flag of its own, to show later that it is kept.
    db().exec("UPDATE SCLAD_R SET N_5 = :f WHERE ID_SCLAD = :id", {{"f", 3 + 2048}, {"id", warehouse("Опт")}});
    db().exec("UPDATE SCLAD_R SET N_5 = :f WHERE ID_SCLAD = :id", {{"f", 16}, {"id", warehouse("Розница")}});
    bool common = false;
    QStringList shown;
    // Records how the dialog opened as three digits (Assembly, Bills, Common), then turns Incoming
    // on in each run and Common only when the test asks for it. Flags 3 without common numbering
    // give "110".
    SetModalRunner([&](QDialog &dialog) {
        auto &flags = dynamic_cast<TFormSetNum &>(dialog);
        shown << QStringLiteral("%1%2%3").arg(int(flags.Assembly->isChecked())).arg(int(flags.Bills->isChecked()))
                     .arg(int(flags.Common->isChecked()));
        flags.Incoming->setChecked(true);
        flags.Common->setChecked(common);
        return int(QDialog::Accepted);
    });
    const auto n5 = [&](const char *name) {
        return db().scalar("SELECT N_5 FROM SCLAD_R WHERE ID_SCLAD = :id", {{"id", warehouse(name)}}).toInt();
    };
    TFormAllUchet list(1);
    EXPECT_EQ(list.windowTitle(), "Установки нумерации складских документов");
    ASSERT_TRUE(list.List().locate("ID_SCLAD", warehouse("Опт")));
    EXPECT_EQ(list.List().fieldByName("NEUCH").asString(), "СБ");
    EXPECT_EQ(list.List().fieldByName("BY_COUNT").asString(), "!");
    // The call returns whether the list is to close. Here no row is marked and none is numbered in
    // common, so it returns false without opening the dialog.
    EXPECT_FALSE(list.ChangeNumbering()); // nothing marked, not in common: nothing happens
    EXPECT_TRUE(shown.isEmpty());
    list.MarkRows({list.List().currentRow()});
    EXPECT_FALSE(list.ChangeNumbering());
    EXPECT_EQ(shown, QStringList{"110"});
    // Incoming adds 8 to the 3 that was there, and the counter flag stays: 8 + 3 + 2048 = 2059.
    // Розница was not marked and keeps its 16.
    EXPECT_EQ(n5("Опт"), 8 + 3 + 2048);
    EXPECT_EQ(n5("Розница"), 16);

    common = true;
    ASSERT_TRUE(list.List().locate("ID_SCLAD", warehouse("Опт")));
    list.MarkRows({list.List().currentRow()});
    EXPECT_TRUE(list.ChangeNumbering()); // common numbering closes the list
    // Common numbering stores the same flags five bits higher and adds 1024 as its own mark: 11 *
    // 32 + 1024 = 1376. The low bits stay free for each warehouse's separate numbering.
    const int value = (8 + 3) * 32 + 1024;
    // All three rows get the common part although only Опт was marked, and each keeps its own low
    // bits: 11 + 1376 + 2048 = 3435 for Опт, 16 + 1376 = 1392 for Розница, and 1376 alone for
    // Основной, which had no flags.
    EXPECT_EQ(n5("Опт"), 11 + value + 2048);
    EXPECT_EQ(n5("Розница"), 16 + value);
    EXPECT_EQ(n5("Основной"), value);
}

// The counter dialog of common numbering sets the counter of warehouse 0.
TEST_P(SessionTest, TheCounterOfCommonNumberingIsWarehouseZero)
{
    const bool separate[4] = {true, false, false, false};
    TFormNumCounter counter(0, false, separate);
    counter.Kind->setCurrentIndex(0);
    EXPECT_TRUE(counter.Series->isEnabled());
    counter.Number->setValue(40);
    // Run(1) stores the number and Run(0) reads it. Storing needs both a chosen series and a
    // number other than 0, so this call and the next leave the table empty.
    counter.Run(1); // no series chosen: nothing
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NUMCOUNTER").toInt(), 0);
    counter.Series->setCurrentIndex(1);
    counter.Number->setValue(0);
    counter.Run(1); // 0: nothing
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NUMCOUNTER").toInt(), 0);
    counter.Number->setValue(40);
    counter.Run(1);
    // The box is set to 0 first, so the 40 seen after Run(0) can only have come from the database.
    counter.Number->setValue(0);
    counter.Run(0);
    EXPECT_EQ(counter.Number->value(), 40);
    EXPECT_EQ(db().scalar("SELECT ID_SCLAD FROM SCL_NUMCOUNTER WHERE NEUCH = :n", {{"n", "N"}}).toInt(), 0);
    // Storing the common counter also sets the counter flag of every warehouse. None had other
    // flags before, so the value is exactly 2048 in all three rows.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCLAD_R WHERE N_5 = :f", {{"f", 2048}}).toInt(), 3);
}

// Steps that open no session of their own: the test has opened it.
class TOpenedSessionSteps : public IStartupSteps {
public:
    bool OpenSession(TForm512 &) override { return true; }
    bool TableExists(const QString &table) override
    {
        // The main database is found by its connection name, so connectSession has to run before a
        // form starts its session with these steps.
        return mrl::db::Database::find(TDataModuleMain::MainDatabaseName).catalogue().tableExists(table);
    }
};

// The login of the session's connections to the database of Params.
TDbLoginParams loginOf(const mrl::db::ConnectionParams &p)
{
    if (p.engine == mrl::db::Engine::SQLite)
        return {QStringLiteral("sqlite:") + p.path, QString(), p.user, p.password};
    return {QStringLiteral("%1:%2").arg(p.host).arg(p.port), p.database, p.user, p.password};
}

// The session's connections (main, warehouse, pool) opened with Login.
void connectSession(const TDbLoginParams &login)
{
    CreateConnectModule();
    TDataModuleConnect &connect = *ConnectModule();
    connect.DatabaseMain.Params = login;
    connect.DatabaseMain.Open();
    ReconnectScladDatabase(connect);
}

// The one warehouse of the second company database, "Филиал".
void addBranchWarehouse(const mrl::db::ConnectionParams &branch)
{
    mrl::db::Database other = mrl::db::Database::open(branch, "branch_fill");
    other.exec("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES (:n)", {{"n", QStringLiteral("Филиал")}});
    // Only the connection named "branch_fill" goes away here; the row stays in the branch database
    // for the test to find.
    other.remove();
}

// The names come in the order of the list, so comparing the result checks the sorting too.
QStringList listNames(Tdm_Sclad &module)
{
    QStringList names;
    mrl::data::DataSet &list = module.sp_ListSclad1();
    for (int row = 0; row < list.rowCount(); ++row)
        names << list.rowValue(row, list.fieldByName("NAME_SCLAD").slot()).toString();
    return names;
}

// "Другие базы ": the program moves to another database and back; the child
// windows close; a target that cannot be reached changes nothing at all.
TEST_P(SessionTest, SwitchingToAnotherDatabaseAndBackClosesTheWindowsAndAFailureKeepsTheSession)
{
    const mrl::db::ConnectionParams branch = anotherCompanyDatabase();
    addBranchWarehouse(branch);
    connectSession(loginOf(params()));
    // Starting a session normally goes through the steps; these report it as open already, since
    // the connections were made just above.
    SetStartupSteps(std::make_unique<TOpenedSessionSteps>());
    {
        TForm512 form;
        form.StartSession();
        // The subwindow takes over the new widget, so the plain new needs no delete here.
        const auto openWindow = [&form] {
            auto *window = new TFrmSessionWarehouses;
            form.mdiArea()->addSubWindow(window);
            window->show();
        };
        auto module = loadedModule();
        TFormSclad chooser(*module);
        // Each case starts from where the one before left the program: to the branch, back home,
        // then to a target that fails, after which everything must still be as the second case
        // left it.
        struct Case {
            TDbLoginParams target;
            bool switched;
            QStringList names;
        } cases[] = {
            {loginOf(branch), true, {"Филиал"}},
            {loginOf(params()), true, {"Опт", "Основной", "Розница"}},
            // A database that is not there, and a file without the warehouse table.
            {branch.engine == mrl::db::Engine::SQLite
                 ? TDbLoginParams{QStringLiteral("sqlite:") + branch.path + ".none", QString(), branch.user, QString()}
                 : TDbLoginParams{loginOf(branch).server, "marel_no_such_base", branch.user, branch.password},
             false, {"Опт", "Основной", "Розница"}},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.target.server.toStdString() + " " + c.target.database.toStdString());
            openWindow();
            messages.clear();
            EXPECT_EQ(SwitchSession(*module, c.target, TSwitchKind::Database), c.switched);
            EXPECT_EQ(messages.size(), c.switched ? 0 : 1);
            // A closed subwindow can stay in the area's list until its deferred deletion is done,
            // so only those not hidden count as open.
            qsizetype open = 0;
            for (const QMdiSubWindow *w : form.mdiArea()->subWindowList())
                open += w->isHidden() ? 0 : 1;
            EXPECT_EQ(open, c.switched ? 0 : 1);
            EXPECT_EQ(listNames(*module), c.names);
            // Every connection of the session is on the database in use.
            EXPECT_EQ(GetFreeDatabase().scalar("SELECT COUNT(*) FROM SCLAD_R").toInt(), c.names.size());
            EXPECT_EQ(ConnectModule()->DatabaseSclad.Params.server, ConnectModule()->DatabaseMain.Params.server);
            // After a failure the database in use is the one of the second case, which is the
            // test's own, and not the target that was refused.
            const TDbLoginParams inUse = c.switched ? c.target : loginOf(params());
            EXPECT_EQ(MainDatabaseParams().server, inUse.server);
            EXPECT_EQ(MainDatabaseParams().database, inUse.database);
            EXPECT_EQ(Config().serverName, inUse.server); // the status line's
            if (!c.switched)
                form.mdiArea()->closeAllSubWindows();
        }
        // The caption still names the last database that was reached, not the one that failed.
        EXPECT_EQ(SwitchedCaption(), QStringLiteral("Выбор складов базы %1 сервер %2")
                                         .arg(loginOf(params()).database, loginOf(params()).server));
    }
    // Done outside the inner block, so the form is already destroyed when its steps are taken
    // away.
    SetStartupSteps(nullptr);
}

// The hidden purge asks the administrator's password of the login in use;
// anyone else, a cancelled prompt or a wrong password end it silently.
TEST_P(SessionTest, ThePurgeNeedsTheAdministratorAndHisPassword)
{
    installLogins();
    const QString password = QStringLiteral("Кладовщик-1");
    const QString clerk = addLogin(QStringLiteral("clerk"), password);
    QList<quint8> sent;
    // Collects the kinds of change that the purge announces to other parts of the program, in the
    // order in which they are sent.
    SetBroadcastChangeHandler([&sent](quint8 kind, const QList<int> &, qint16, double, double, quint32) { sent << kind; });
    const QString ownerPassword = params().password; // the owner's, once the logins are installed
    // The clerk must not even see the prompt. The owner sees it each time, and only the right
    // password leads to a purge.
    struct Case {
        bool owner;
        const char *typed; // null: the prompt is cancelled
        bool prompted, purged;
    } cases[] = {
        {false, "", false, false},
        {true, nullptr, true, false},
        {true, "не тот", true, false},
        {true, "", true, true}, // "" stands for the owner's own password
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.owner ? "owner " : "clerk ") + (c.typed ? c.typed : "(cancel)"));
        db().exec("DELETE FROM SCL_NAKL");
        // Document 1 is not accounted and document 2 is, so a purge leaves one row and a refusal
        // leaves two. Both are written anew for each case because the last one deletes.
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, STND_UCHET) VALUES (1, :a), (2, :b)", {{"a", false}, {"b", true}});
        connectSession(loginOf(c.owner ? params() : paramsAs(clerk, password)));
        bool prompted = false;
        SetModalRunner([&](QDialog &dialog) {
            prompted = true;
            auto &prompt = dynamic_cast<TPurgePasswordDialog &>(dialog);
            EXPECT_EQ(prompt.windowTitle(), "Пароль");
            EXPECT_EQ(prompt.Password->echoMode(), QLineEdit::Password);
            if (!c.typed)
                return int(QDialog::Rejected);
            // Null and empty differ here: a null pointer has already returned as a cancel, and an
            // empty text is replaced by the owner's password.
            prompt.Password->setText(*c.typed ? QString::fromUtf8(c.typed) : ownerPassword);
            return int(QDialog::Accepted);
        });
        sent.clear();
        messages.clear();
        EXPECT_EQ(PurgeNonAccounted(), c.purged);
        EXPECT_EQ(prompted, c.prompted);
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), c.purged ? 1 : 2);
        // A purge sends five kinds of change in this order; a refused one must send none, as
        // nothing changed.
        EXPECT_EQ(sent, c.purged ? QList<quint8>({13, 17, 18, 19, 21}) : QList<quint8>());
        // The login of this case ends here and the pool goes back to the test's own connection, so
        // the next case starts its set-up from the same state.
        FreeConnectModule();
        InitDatabasePool(0, db());
    }
    // The handler writes into the local list sent, so it must not outlive this test.
    SetBroadcastChangeHandler({});
}

// The multi-warehouse documents window opens on what there is and refuses
// the pages with nothing to show.
TEST_P(SessionTest, TheMultiWarehouseWindowShowsOnlyPagesWithSomething)
{
    // One document with a line in each of two warehouses is the smallest that counts as a
    // multi-warehouse one.
    addDocument(7, {warehouse("Опт"), warehouse("Розница")});
    TFrm_view window;
    window.Start(warehouse("Опт"), true, false);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("МногоСкладские Докуметы  (МСД) с товарами из склада %1").arg(warehouse("Опт")));
    EXPECT_EQ(window.Pages->currentIndex(), 0);
    EXPECT_EQ(window.Documents->dataSet()->recordCount(), 1);
    messages.clear();
    // A refused page puts the window back on page 0 with a message, so the two tries leave two
    // messages in this order and the first page in front.
    window.Pages->setCurrentIndex(1); // no payments
    window.Pages->setCurrentIndex(2); // the list is not worked out yet
    EXPECT_EQ(window.Pages->currentIndex(), 0);
    EXPECT_EQ(messages, (QStringList{"Нет МногоСкладских платежей с товарами из данного склада ",
                                     "Для вычисления складов с товарами из МногоСкладских Документов  (МСД) нажмите "
                                     "кнопку \"Склады с МДС\""}));
    // Works out the warehouse list, which opens the third page: document 7 touches two warehouses,
    // hence two rows.
    window.BtnWarehousesClick();
    EXPECT_EQ(window.Pages->currentIndex(), 2);
    EXPECT_EQ(window.Warehouses->dataSet()->recordCount(), 2);
}

// "Другие базы " through the database list: the chosen one is where the
// whole program goes, and the caption says so.
TEST_P(SessionTest, OtherDatabasesListsTheServersCompanyDatabasesAndMovesThere)
{
    const mrl::db::ConnectionParams branch = anotherCompanyDatabase();
    addBranchWarehouse(branch);
    connectSession(loginOf(params()));
    // The list shows SQLite databases by file name and those of a server by database name, so the
    // entry to look for depends on the engine.
    const QString target = branch.engine == mrl::db::Engine::SQLite ? QFileInfo(branch.path).fileName() : branch.database;
    QString caption;
    SetModalRunner([&](QDialog &dialog) {
        auto &list = dynamic_cast<TFrmServ &>(dialog);
        caption = list.windowTitle();
        const QList<QListWidgetItem *> found = list.List->findItems(target, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1);
        // A fatal assertion can't be used in a function that returns a value, so a missing entry
        // is recorded above and the dialog is rejected instead of using an item that is not there.
        if (found.isEmpty())
            return int(QDialog::Rejected);
        list.List->setCurrentItem(found.first());
        list.BtnOkClick();
        return list.result();
    });
    auto module = loadedModule();
    TFormSclad chooser(*module);
    EXPECT_TRUE(chooser.BtnServer->isEnabled());
    chooser.BtnServerClick();
    EXPECT_TRUE(caption.startsWith("Список Баз Сервера (текущая ")) << caption.toStdString();
    // The chooser works on the same module, so after the move its list holds the branch's only
    // warehouse.
    EXPECT_EQ(listNames(*module), QStringList{"Филиал"});
    EXPECT_EQ(chooser.windowTitle(), SwitchedCaption());
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Выбор складов базы %1 сервер %2")
                                         .arg(loginOf(branch).database, loginOf(branch).server));
}

// "Войти ": another login takes the session; a wrong password leaves the old one.
TEST_P(SessionTest, AnotherLoginTakesTheSessionAndAWrongPasswordKeepsTheOld)
{
    installLogins();
    const QString password = QStringLiteral("Кассир-1");
    const QString cashier = addLogin(QStringLiteral("cashier"), password);
    connectSession(loginOf(params()));
    auto module = loadedModule();
    // Read before any switch, because the wrong password must leave exactly this user in place.
    const QString owner = CurrentUser().dbUserName;
    struct Case {
        QString password;
        bool switched;
        QString user;
    } cases[] = {{QStringLiteral("неверный"), false, owner}, {password, true, cashier}};
    for (const Case &c : cases) {
        // Only the user and the password change; server and database stay those of the running
        // session.
        TDbLoginParams login = MainDatabaseParams();
        login.user = cashier;
        login.password = c.password;
        messages.clear();
        EXPECT_EQ(SwitchSession(*module, login, TSwitchKind::User), c.switched);
        EXPECT_EQ(messages.size(), c.switched ? 0 : 1);
        EXPECT_EQ(MainDatabaseParams().user, c.switched ? cashier : params().user);
        EXPECT_EQ(CurrentUser().dbUserName, c.user);
        // Empty after the failure because connectSession does not fill these fields here: only a
        // switch that succeeds writes them.
        EXPECT_EQ(Config().userName, c.switched ? cashier : QString());
        EXPECT_EQ(Config().loginName, c.switched ? cashier : QString());
        // A pooled connection is asked which login it runs under, since changed parameters alone
        // would not show that it was opened again.
        EXPECT_EQ(mrl::db::LoginCatalogue(GetFreeDatabase()).currentLogin(), c.switched ? cashier : params().user);
    }
}

// The price-list dialog keeps its choices for the run, recalculates from
// currency prices first and prints nothing when a rate is missing.
TEST_P(SessionTest, ThePriceListRecalculatesFirstAndKeepsItsChoices)
{
    Config().warehouseIds = {QString::number(warehouse("Опт"))};
    db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES (:c, :c)", {{"c", "USD"}});
    // The goods cost 2 in the currency and 1 in the old local price, so a recalculation is easy to
    // see in CENA_ARTIC.
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, COD_VALT, CENA_VALT, PRIZN_VALT, PRICE_LIST, KON_KOLCH, CENA_ARTIC)"
              " VALUES (:a, :w, :c, 2, :t, :t, 5, 1)",
              {{"a", "A1"}, {"w", warehouse("Опт")}, {"c", "USD"}, {"t", true}});
    QStringList printed;
    // Stands in for the real printing and notes which list was asked for. It writes into a local
    // variable, so it is unregistered at the end of the test.
    RegisterMenuOperation("PrintPriceList", [&printed](const TMenuCall &call) {
        printed << call.args.value(0).toString();
        return QVariant();
    });
    {
        TFormPrs dialog;
        EXPECT_TRUE(dialog.Selection[2]->isChecked()); // the first showing: "Независимо от остатка"
        dialog.Content->setCurrentIndex(10);
        dialog.Selection[0]->setChecked(true);
        dialog.Date->setText("05.03.2024");
        EXPECT_FALSE(dialog.BtnCreateClick()); // no rate of USD yet
        EXPECT_TRUE(printed.isEmpty());
        // The rate is dated 1 March and the list 5 March: the latest rate before the date is used,
        // which gives 2 * 90 = 180.
        db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, :c, 90)",
                  {{"d", QDate(2024, 3, 1).startOfDay()}, {"c", "USD"}});
        EXPECT_TRUE(dialog.BtnCreateClick());
        EXPECT_EQ(printed, QStringList{"SENIC4"});
        EXPECT_DOUBLE_EQ(db().scalar("SELECT CENA_ARTIC FROM SCL_ARTC").toDouble(), 180);
        dialog.MoveDate(1);
        EXPECT_EQ(dialog.Date->text(), "06.03.2024");
        // A date that looks right but does not exist: moving from it gives the message instead of
        // a neighbouring day.
        dialog.Date->setText("31.02.2024");
        messages.clear();
        dialog.MoveDate(-1);
        EXPECT_EQ(messages, QStringList{"Ошибка в записи даты !"});
    }
    // The first dialog is gone by now, so the choices seen here were kept outside it for the run.
    TFormPrs again;
    EXPECT_EQ(again.Content->currentIndex(), 10);
    EXPECT_TRUE(again.Selection[0]->isChecked());
    UnregisterMenuOperation("PrintPriceList");
}

TEST_P(SessionTest, AnEmptyListRefusesBothChoices)
{
    db().exec("DELETE FROM SCLAD_R");
    auto module = loadedModule();
    TFormSclad form(*module);
    // Both buttons go through the same refusal: each gives the message once and neither accepts
    // the dialog.
    form.BtnOkClick();
    form.BtnAllClick();
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(messages, (QStringList{"Нет доступных для Вас складов !", "Нет доступных для Вас складов !"}));
    EXPECT_FALSE(form.AllChosen);
}

TEST_P(SessionTest, TheLoginChoiceFillsTheSessionConfiguration)
{
    // The login builds its chooser by itself, so the runner is the only place where the test can
    // look at its buttons and press one.
    SetModalRunner([](QDialog &dialog) {
        auto &form = static_cast<TFormSclad &>(dialog);
        // At login nothing can be edited, not even by the administrator.
        EXPECT_FALSE(form.BtnNew->isEnabled());
        EXPECT_FALSE(form.BtnEdit->isEnabled());
        EXPECT_FALSE(form.BtnDelete->isEnabled());
        form.BtnAllClick();
        return dialog.result();
    });
    ASSERT_TRUE(ChooseWarehousesAtLogin());
    EXPECT_TRUE(WarehouseChoiceConfirmed());
    EXPECT_TRUE(Config().allWarehouses);
    // The name for all warehouses begins with a blank, which belongs to the expected text.
    EXPECT_EQ(Config().GetWarehouseNames(), " ВСЕ СКЛАДЫ");
    EXPECT_EQ(Config().WarehouseCount(), 3);

    SetModalRunner([](QDialog &dialog) {
        static_cast<TFormSclad &>(dialog).BtnCancel->click();
        return dialog.result();
    });
    // The configuration is emptied first; otherwise the three warehouses of the first login would
    // still be there and hide what a cancel leaves.
    Config() = TConfigType();
    EXPECT_FALSE(ChooseWarehousesAtLogin());
    EXPECT_EQ(Config().WarehouseCount(), 0);
}

TEST_P(SessionTest, RenamingAsksFirstAndObeysTheRight)
{
    struct Case {
        QMessageBox::StandardButton answer;
        bool allowed;
        bool renamed;
    } cases[] = {
        {QMessageBox::Yes, true, true},
        {QMessageBox::No, true, false},
        {QMessageBox::Yes, false, false},
    };
    const int id = warehouse("Опт");
    for (const Case &c : cases) {
        // The first case renames the warehouse, so the old name is put back before each case.
        db().exec("UPDATE SCLAD_R SET NAME_SCLAD = :n WHERE ID_SCLAD = :id", {{"n", QStringLiteral("Опт")}, {"id", id}});
        SetWarehouseRightCheck([&c](const QString &function) {
            EXPECT_EQ(function, "FormSclad-BtnEdit");
            return c.allowed;
        });
        auto module = loadedModule();
        TFormSclad form(*module);
        ASSERT_TRUE(module->sp_ListSclad1().locate("ID_SCLAD", id));
        // The same button has two meanings: the first click puts the row into editing, the second
        // posts it. The answer is queued in between because the question comes with the posting.
        form.BtnEditClick(); // into editing
        module->sp_ListSclad1().fieldByName("NAME_SCLAD").setValue(QStringLiteral("Оптовый"));
        answers = {c.answer};
        messages.clear();
        form.BtnEditClick(); // post
        EXPECT_EQ(nameOf(id), c.renamed ? "Оптовый" : "Опт") << c.allowed << int(c.answer);
        // Editing ends in all three cases, so a refused change does not stay half done in the
        // list.
        EXPECT_FALSE(module->sp_ListSclad1().isEditing());
    }
}

TEST_P(SessionTest, AWarehouseSharingDocumentsIsNotDeleted)
{
    const int shared = warehouse("Основной");
    const int alone = warehouse("Розница");
    // Document 1 has lines in two warehouses and blocks the deletion of either; document 2 belongs
    // to Розница alone and may go with it.
    addDocument(1, {shared, warehouse("Опт")});
    addDocument(2, {alone});

    auto module = loadedModule();
    TFormSclad form(*module);
    ASSERT_TRUE(module->sp_ListSclad1().locate("ID_SCLAD", shared));
    // Two boxes are expected: the question whether to delete, answered Ok, and then the
    // explanation why it can't be done, answered No.
    answers = {QMessageBox::Ok, QMessageBox::No};
    form.BtnDeleteClick();
    EXPECT_FALSE(nameOf(shared).isEmpty());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.at(1).startsWith(QString("СКЛАД  N%1  \"Основной\" УДАЛИТЬ НЕЛЬЗЯ!").arg(shared)));

    // The procedure refuses it too, whoever calls it.
    EXPECT_THROW(mrl::db::callProcedure(db(), "B_DELETE_SCLAD", {{"ID_SCLAD", shared}}), mrl::Error);

    messages.clear();
    ASSERT_TRUE(module->sp_ListSclad1().locate("ID_SCLAD", alone));
    answers = {QMessageBox::Ok, QMessageBox::Ok};
    // With no shared documents the deletion takes the warehouse, its lines and the header of
    // document 2. The two lines of document 1 are all that is left in SCL_MOVE.
    form.BtnDeleteClick();
    EXPECT_EQ(messages.last(), "СКЛАД  УДАЛЕН ");
    EXPECT_TRUE(nameOf(alone).isEmpty());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_MOVE WHERE ID_SCLAD = :w", {{"w", alone}}).toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL WHERE UNICUM_NUM = 2").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_MOVE").toInt(), 2);
    EXPECT_FALSE(module->sp_ListSclad1().locate("ID_SCLAD", alone));
}

TEST_P(SessionTest, TheKeeperChangesOnlyForANewAnswer)
{
    const int id = warehouse("Опт");
    db().exec("UPDATE SCLAD_R SET C_1 = :k WHERE ID_SCLAD = :id", {{"k", QStringLiteral("Иванов")}, {"id", id}});
    auto module = loadedModule();
    TFormSclad form(*module);
    ASSERT_TRUE(module->sp_ListSclad1().locate("ID_SCLAD", id));
    // The answers are tried on one row in turn: the stored name in other case, an empty text and a
    // new name. Only the last is a new answer.
    for (const char *answer : {"иванов", "", "Петров"}) {
        SetInputResponder([answer](const QString &caption, const QString &prompt, QString &value) {
            EXPECT_EQ(caption, "Материально ответственный ");
            EXPECT_TRUE(prompt.startsWith("Материально ответственный за склад N"));
            value = QString::fromUtf8(answer);
            // True means the prompt was confirmed, so the empty text is a given answer and not a
            // cancel.
            return true;
        });
        form.BtnMatOtvClick();
    }
    EXPECT_EQ(db().scalar("SELECT C_1 FROM SCLAD_R WHERE ID_SCLAD = :id", {{"id", id}}).toString(), "Петров");
}

TEST_P(SessionTest, SettingsFromTheDatabaseReachOnlyManagedKeys)
{
    const QString user = db().catalogue().currentUser();
    Database dbHandle = db();
    // A user without a row gives a negative id, which is taken as 0 so that the lists below still
    // hold a usable number.
    const int uid = std::max(srv::UserIdOf(dbHandle, user), 0);
    const QString mine = QString::number(uid) + ",";
    // For uid 1 this is "11,", for uid 0 "10,": a search for the digits would find the user in it,
    // while a comparison of whole items does not.
    const QString other = QString::number(uid + 10) + ","; // holds the uid's digits, not the uid

    // Defaults are applied first and the user's own row over them, key by key and without regard
    // to case. "(NULL)" and "(пусто)" remove a key. In the fourth case KEY1 removes the default d1
    // while key2 keeps d2.
    struct Case {
        const char *name;
        QString defaults;  // empty: no default row
        QString listuid;   // empty: no user row
        QString userText;
        QString expectKey1; // "<absent>" when removed or never written
        QString expectKey2;
        QString expectFree;
    } cases[] = {
        {"nothing", "", "", "", "old1", "old2", "old"},
        {"defaults only", "[A]\r\nkey1=d1\r\nkey2=(NULL)\r\nfree=x\r\n", "", "", "d1", "<absent>", "old"},
        {"user only", "", mine, "[A]\r\nkey2=u2\r\n", "old1", "u2", "old"},
        {"user over default", "[A]\r\nkey1=d1\r\nkey2=d2\r\n", mine, "[A]\r\nKEY1=(пусто)\r\n", "<absent>", "d2", "old"},
        {"another user's row", "", other, "[A]\r\nkey1=u1\r\n", "old1", "old2", "old"},
    };
    const QString iniPath = TDestIni::DestPath(DestWorkstation, WorkstationIniFileName);
    for (const Case &c : cases) {
        db().exec("DELETE FROM nastr_values");
        db().exec("DELETE FROM nastr_item");
        // Only keys listed in nastr_item are managed. "free" is left out, so it stays "old" even
        // where the defaults set it to x.
        for (const char *key : {"key1", "key2"})
            db().exec("INSERT INTO nastr_item (sect, keyini) VALUES (:s, :k)",
                      {{"s", QStringLiteral("A")}, {"k", QString::fromLatin1(key)}});
        if (!c.defaults.isEmpty())
            db().exec("INSERT INTO nastr_values (defaultconf, listuid, INFO) VALUES (1, '', :t)", {{"t", c.defaults}});
        if (!c.listuid.isEmpty())
            db().exec("INSERT INTO nastr_values (defaultconf, listuid, INFO) VALUES (0, :l, :t)",
                      {{"l", c.listuid}, {"t", c.userText}});
        QFile::remove(iniPath);
        {
            // The block ends the writer before the settings are applied, and the file is opened
            // anew afterwards, so the check reads what is on the disk.
            mrl::IniFile ini(iniPath);
            ini.writeString("A", "key1", "old1");
            ini.writeString("A", "key2", "old2");
            ini.writeString("A", "free", "old");
        }
        ApplyDatabaseSettingsOn(db(), user);
        const mrl::IniFile ini(iniPath);
        // A missing key reads as "<absent>", which keeps a removed key apart from one that is
        // there with an empty value.
        const auto read = [&ini](const char *key) { return ini.value("A", key).value_or(QStringLiteral("<absent>")); };
        EXPECT_EQ(read("key1"), c.expectKey1) << c.name;
        EXPECT_EQ(read("key2"), c.expectKey2) << c.name;
        EXPECT_EQ(read("free"), c.expectFree) << c.name;
    }
    QFile::remove(iniPath);
}

TEST_P(SessionTest, AWrongPasswordLetsTheUserTryAgain)
{
    installLogins();
    // Blanks belong to the password: it is used as typed.
    const QString password = QStringLiteral(" Кладовщик 7 ");
    const QString login = addLogin("clerk", password);
    {
        // A bare file name lands in the folder that windowsFolder() gives, which is why the
        // clean-up removes the file from there.
        mrl::IniFile ini(QStringLiteral("marel.ini"));
        ini.writeString("SERVER", "SERVER NAME", params().serverName());
        ini.writeString("SERVER", "DATABASE MAIN", isPostgres() ? params().database : QStringLiteral("demo"));
        ini.writeString("SERVER", "USER NAME", login);
    }
    ResetMainIniStateForTests();
    Config().clientFolder = QDir::currentPath();
    Config().reportFolder = QDir::currentPath();

    // The passwords are typed in turn, the wrong one first. Once the list is empty the runner
    // presses Cancel, so the second LoginUser below is cancelled at its first dialog.
    QStringList typed = {QStringLiteral("wrong"), password};
    SetModalRunner([&typed, &login](QDialog &dialog) {
        auto &form = static_cast<TForm_in &>(dialog);
        if (typed.isEmpty()) {
            form.BitBtn2Click();
        } else {
            // The user name comes from marel.ini, then stays as typed.
            EXPECT_EQ(form.EditUserName->text(), login);
            form.EditUserId->setText(typed.takeFirst());
            form.BitBtn1Click();
        }
        return dialog.result();
    });
    ASSERT_TRUE(LoginUser(false));
    EXPECT_EQ(messages, QStringList{"Ошибка ввода пароля !!!"});
    ASSERT_TRUE(ConnectModule()->DatabaseMain.Connected());
    EXPECT_TRUE(ConnectModule()->DatabaseSclad.Connected());
    // Asks the database who is logged in, so the check does not rest on what the program noted
    // about itself.
    EXPECT_EQ(mrl::db::LoginCatalogue(ConnectModule()->DatabaseMain.Handle()).currentLogin(), login);
    EXPECT_EQ(Config().loginName, login);
    EXPECT_EQ(CurrentUser().userId, -1); // read again with the warehouse list

    // Cancel ends the login with no connection made.
    messages.clear();
    EXPECT_FALSE(LoginUser(false));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(ConnectModule()->DatabaseMain.Connected());
    // The file is shared by all tests of the program, so it is removed and the state read from it
    // is reset.
    QFile::remove(mrl::folders::windowsFolder() + "/marel.ini");
    ResetMainIniStateForTests();
}

TEST_P(SessionTest, TheProcedureServerOfMarelIniServesPostgreSqlConnectionsOnly)
{
    // Rewrites the settings with another procedure server and drops what was read before, so the
    // next connection sees the new value.
    const auto name = [this](const QString &procedureServer) {
        mrl::IniFile ini(QStringLiteral("marel.ini"));
        ini.writeString("SERVER", "SERVER NAME", params().serverName());
        ini.writeString("SERVER", "DATABASE MAIN", isPostgres() ? params().database : QStringLiteral("demo"));
        ini.writeString("SERVER", "PROCEDURE SERVER", procedureServer);
        ResetMainIniStateForTests();
    };
    // A guard and not plain lines at the end, because a failed assertion or the skip below leaves
    // the test early and the file must still go.
    const auto cleanUp = qScopeGuard([] {
        QFile::remove(mrl::folders::windowsFolder() + "/marel.ini");
        ResetMainIniStateForTests();
    });
    Config().clientFolder = QDir::currentPath();
    Config().reportFolder = QDir::currentPath();
    name(QStringLiteral("unix:/run/marel/procd.sock"));
    CreateConnectModule();
    QString server; // SQLite runs its procedures in the program whatever marel.ini says
    if (isPostgres()) {
        // One that is not running stops the login, saying so.
        try {
            // An address with no server behind it has to end in an exception; reaching the next
            // line means the login went on without it.
            ConnectDatabases(*ConnectModule(), params().user, params().password);
            ADD_FAILURE() << "logged in without its procedure server";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), "Сервер процедур недоступен: нет сокета /run/marel/procd.sock (сервер не запущен?)");
        }
        server = params().procedureServer;
        if (server.isEmpty())
            GTEST_SKIP() << "no procedure server beside the test server (MAREL_TEST_PROCD)";
        name(server);
    }
    // For SQLite the variable is still empty, so both connections are expected to ignore the
    // socket named in marel.ini. For PostgreSQL both must carry the real address.
    ASSERT_TRUE(ConnectDatabases(*ConnectModule(), params().user, params().password));
    EXPECT_EQ(ConnectModule()->DatabaseMain.Handle().params().procedureServer, server);
    EXPECT_EQ(ConnectModule()->DatabaseSclad.Handle().params().procedureServer, server);
}

TEST_P(SessionTest, MissingServerSettingsStopBeforeAnyConnection)
{
    // Each case lacks one setting. A database name made of a blank counts as missing too, and it
    // is reported although the server of that case does not exist, as no connection is tried.
    struct Case {
        const char *server;
        const char *database;
        const char *message;
    } cases[] = {
        {"", "demo", "Имя сервера не задано"},
        {"sqlite:/nowhere.db", " ", "Имя базы не задано"},
    };
    for (const Case &c : cases) {
        {
            mrl::IniFile ini(QStringLiteral("marel.ini"));
            ini.writeString("SERVER", "SERVER NAME", QString::fromLatin1(c.server));
            ini.writeString("SERVER", "DATABASE MAIN", QString::fromLatin1(c.database));
        }
        ResetMainIniStateForTests();
        try {
            CheckServerSettings();
            ADD_FAILURE() << c.message;
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    QFile::remove(mrl::folders::windowsFolder() + "/marel.ini");
    ResetMainIniStateForTests();
}

TEST_P(SessionTest, TheSessionWindowListsTheChosenWarehousesAndPrintsItsGrid)
{
    InstallSessionServices();
    Config().warehouseIds = {QString::number(warehouse("Опт")), QString::number(warehouse("Розница"))};
    TFrmSessionWarehouses window;
    window.Loaded();
    EXPECT_EQ(window.List().recordCount(), 2);
    // The grid hands the new menu over to its caller, so it is held here and deleted with its
    // actions.
    std::unique_ptr<QMenu> menu(window.Grid->buildContextMenu());
    QStringList captions;
    for (const QAction *action : menu->actions())
        captions << action->text();
    EXPECT_TRUE(captions.contains("Просмотр")) << captions.join(", ").toStdString();
    EXPECT_TRUE(captions.contains("Печать"));

    // The text export's save dialog starts in the client folder.
    QTemporaryDir client;
    const QString savedClient = Config().clientFolder;
    Config().clientFolder = client.path();
    QString folder;
    // Notes the folder where a file dialog starts and rejects whatever is opened, so the export
    // ends without writing a file.
    SetModalRunner([&](QDialog &dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(&dialog))
            folder = files->directory().absolutePath();
        return int(QDialog::Rejected);
    });
    RunGridPrintAction(GridPrintTabFile, window.Grid, "", window.windowTitle());
    // The runner refers to the local folder variable and has no use beyond this check.
    SetModalRunner({});
    Config().clientFolder = savedClient;
    EXPECT_EQ(folder, QDir(client.path()).absolutePath());

    // The picture of the documentation: run with --gtest_also_run_disabled_tests
    // and MAREL_PREVIEW_PNG set to its path.
    const QString picture = qEnvironmentVariable("MAREL_PREVIEW_PNG");
    // From here on the test only makes a picture, which needs a path and is done with SQLite
    // alone.
    if (picture.isEmpty() || isPostgres())
        return;
    db().exec("UPDATE SCLAD_R SET C_1 = :k", {{"k", QStringLiteral("Петрова А. С.")}});
    Config().warehouseIds.clear();
    // 24 more rows beside the three of the fixture give 27, enough to fill a page of the preview.
    for (int i = 0; i < 24; ++i) {
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, C_1) VALUES (:n, :k)",
                  {{"n", QStringLiteral("Магазин №%1").arg(i + 1)}, {"k", QStringLiteral("Сидоров И. П.")}});
    }
    mrl::db::Query ids(db(), "SELECT ID_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD");
    ids.exec();
    while (ids.next())
        Config().warehouseIds << ids.value(0).toString();
    // The ids were changed behind the window, so it has to read its list again before the grid is
    // printed.
    window.AfterChangedSclad();
    TPreviewForm source;
    source.SetGrid(window.Grid);
    source.SetTitle(window.windowTitle());
    source.SetHeaderLines({QStringLiteral("ООО «Ромашка»")});
    source.SetHorizontalLines(true);
    TCustomPreviewForm preview(source.PrintGridReport());
    preview.resize(1000, 760);
    preview.show();
    // The shown window needs its pending events handled to get its final size before the zoom is
    // fitted to it, and again afterwards so the picture shows the new zoom.
    QApplication::processEvents();
    preview.ZoomFit->click();
    QApplication::processEvents();
    ASSERT_TRUE(preview.grab().save(picture));
}

TEST(ConnectDialogTest, StartsFromTheSettingsUnlessAskedToRemember)
{
    {
        mrl::IniFile ini(QStringLiteral("marel.ini"));
        ini.writeString("SERVER", "SERVER NAME", "sqlite:/srv/a.db");
        ini.writeString("SERVER", "DATABASE MAIN", "main");
        ini.writeString("SERVER", "USER NAME", "kassir");
    }
    ResetMainIniStateForTests();
    // Without the remembered flag the dialog starts from marel.ini, even though the registry holds
    // other values; with it the registry wins. Both sources are filled in both runs so that the
    // choice between them shows.
    for (const bool remember : {false, true}) {
        {
            mrl::IniFile registry(RegistryIniPath());
            registry.writeString(kSetConnectKey, "SERVER NAME", "pg.local");
            registry.writeString(kSetConnectKey, "DATABASE NAME", "other");
            registry.writeString(kSetConnectKey, "USER NAME", "buh");
            registry.writeBool(kSetConnectKey, "SaveLogOn", remember);
        }
        TAliasDatabase database(QStringLiteral("TEST_CONNECT"));
        // An old password is put in so that the check below shows FillDialog clears it in either
        // case.
        database.Params.password = QStringLiteral("old secret");
        TFrmLog dialog(database);
        dialog.FillDialog(true);
        const TDbLoginParams expected = remember ? TDbLoginParams{"pg.local", "other", "buh", ""}
                                                 : TDbLoginParams{"sqlite:/srv/a.db", "main", "kassir", ""};
        EXPECT_EQ(database.Params.server, expected.server) << remember;
        EXPECT_EQ(database.Params.database, expected.database) << remember;
        EXPECT_EQ(database.Params.user, expected.user) << remember;
        EXPECT_TRUE(database.Params.password.isEmpty());
        EXPECT_EQ(dialog.CB_Save->isChecked(), remember);

        // Remembering keeps trimmed names and never the password.
        dialog.CBServer->setEditText("  pg2  ");
        dialog.EdPassw->setText("секрет");
        dialog.RememberLogon();
        const mrl::IniFile registry(RegistryIniPath());
        EXPECT_EQ(registry.readString(kSetConnectKey, "SERVER NAME"), "pg2");
        EXPECT_TRUE(registry.valueExists(kSetConnectServersKey, "pg2"));
        // The file is read as raw text, so the password would be found under whatever key it had
        // been written.
        QFile file(RegistryIniPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(QString::fromUtf8(file.readAll()).contains("секрет"));
    }
    QFile::remove(RegistryIniPath());
    QFile::remove(mrl::folders::windowsFolder() + "/marel.ini");
    ResetMainIniStateForTests();
}

// Whole items between commas are compared: "15," does not hold 5, a foreign item like x is passed
// over, and the last comma may be missing. An empty list must not match user 0, although an empty
// text converts to the number 0.
TEST(ListUidTest, OnlyWholeItemsMatch)
{
    struct Case {
        const char *list;
        int uid;
        bool matches;
    } cases[] = {
        {"5,12,", 5, true}, {"5,12,", 12, true}, {"15,", 5, false}, {"x,5,", 5, true}, {"5", 5, true}, {"", 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ListUidContains(QString::fromLatin1(c.list), c.uid), c.matches) << c.list << " " << c.uid;
}

// Tests written with TEST_P run only once the suite is given its parameters, so this line is what
// makes the session tests run on the database engines.
MAREL_DB_ENGINES(SessionTest);

} // namespace
} // namespace tvrx::test
