// The counterparty register window offscreen: tabs and their rights, the
// card that adds, re-codes and the deletion, the choice for a caller and the
// change records.

#include "tvrx_cs/counterparties/Organiz.h"
#include "tvrx_cs/counterparties/OrganizDialogs.h"
#include "tvrx_cs/counterparties/OrganizEdit.h"
#include "tvrx_cs/dialogs/Searching.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "tvrx_cs/core/model/TvrxSession.h"
#include "clientui/MessageDlg.h"
#include "client/ChangeRecord.h"
#include "client/PendingChanges.h"
#include "client/SaveConfig.h"
#include "client/ModuleServices.h"
#include "client/ProgramSettings.h"
#include "client/ConfigType.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "client/MarelIni.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "platform/print/ReportPrinter.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormStream.h"
#include "client/PendingChanges.h"
#include "tvrx_cs/shell/StartupSteps.h"
#include "clientui/WindowFactory.h"
#include "OrganizTestSupport.h"

#include "server/ProcedureRegistry.h"

#include "platform/db/Db.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"
#include "testing/CellPictures.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>

using namespace tvrx;

namespace {

// Drives the counterparty register window against a company database and checks it from outside:
// by its list, its widgets, the stored settings and direct SQL. The fixture loads four
// counterparties and puts recorders in place of message boxes, modal dialogs and change
// broadcasts, so a command runs to its end without a user. Tests trigger the window's named
// commands, set `answer` or `dialogAnswer` beforehand, and read `messages` and `broadcasts`
// afterwards. The chooser context, own firm, filter, program settings and workstation settings
// live outside the window, so tests that alter them often put them back. A window that must read a
// stored setting is created after that setting is written.
class OrganizWindowTest : public marel::testing::CompanyDbTest {
protected:
    // The base setup runs first and may skip the test; the early return then keeps the rest from
    // touching db().
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        // Code, type letter and full name. The letter decides the tab: Т is a supplier, К a buyer,
        // Я an own firm. Many expectations below rest on these four rows and on their alphabetical
        // order by code.
        const char *rows[][3] = {{"АЛЬФА", "Т", "ООО Альфа"}, {"БЕТА", "Т", "ООО Бета"}, {"ГАММА", "К", "ООО Гамма"},
                                 {"ДЕЛЬТА", "Я", "ООО Дельта"}};
        for (const auto &r : rows)
            db().exec("INSERT INTO _PARTNER (N_USER, MY_ORGANIZ, NAME_USER, REALIZ) VALUES (:c, :t, :n, :r)",
                      {{"c", QString::fromUtf8(r[0])}, {"t", QString::fromUtf8(r[1])}, {"n", QString::fromUtf8(r[2])}, {"r", false}});
        // The text is recorded and `answer` is read at the moment of the call, so a test can
        // change the reply between two commands.
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return answer;
        });
        // The dialog is never executed, only answered. A test that has to type something into a
        // dialog installs its own runner over this one.
        SetModalRunner([this](QDialog &) { return dialogAnswer; });
        // A broadcast is kept as "kind/number of ids", so "1/0" in the expectations means kind 1
        // with an empty id list.
        SetBroadcastChangeHandler([this](quint8 kind, const QList<int> &ids, qint16, double, double, quint32) {
            broadcasts << QStringLiteral("%1/%2").arg(kind).arg(ids.size());
        });
    }
    // The handlers capture `this`, so they must be gone before the fixture is destroyed.
    // GoogleTest calls TearDown after a skipped SetUp too; clearing handlers that were not set
    // does no harm there.
    void TearDown() override
    {
        SetBroadcastChangeHandler({});
        SetModalRunner({});
        SetMessageResponder({});
        CompanyDbTest::TearDown();
    }
    // Collects the codes in list order by moving the current row, so the list ends up on its last
    // row. A test that goes on to work with a particular row has to locate it again afterwards.
    QStringList listed(TOrganization &form)
    {
        QStringList codes;
        auto &ds = form.list();
        for (int row = 0; row < ds.rowCount(); ++row) {
            ds.setCurrentRow(row);
            codes << ds.fieldByName("N_USER").asString();
        }
        return codes;
    }

    // Declared before the scope that refers to it: members are built in this order and destroyed
    // in reverse, so the session outlives its scope.
    TTvrxSession session;
    TTvrxSessionScope currentSession{session};
    QStringList messages;
    QStringList broadcasts;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    int dialogAnswer = QDialog::Accepted;
};

// Checks that a denied right works in three places: the remembered tab is not restored, the rows
// of the denied types drop out of the common list, and switching to the tab is refused.
TEST_P(OrganizWindowTest, OpensOnTabsAndRefusesATabWithoutItsRight)
{
    // Installed before the window is created, because the starting tab and the first list already
    // depend on the rights. The names given are the ones refused.
    SetStartupSteps(std::make_unique<test::TDenyingSteps>(QStringList{"OrgMoi", "OrgPokup", "NOTZAKRORG"}));
    PartnerChooserContext().rememberedTab = 4; // refused now: the window starts on "Все"
    TOrganization form(db());
    form.show();
    EXPECT_EQ(PartnerChooserContext().currentRegister, &form);
    EXPECT_EQ(form.currentTab(), 0);
    EXPECT_EQ(form.tabs()->tabText(3), "Поставщики");
    EXPECT_EQ(listed(form), (QStringList{"АЛЬФА", "БЕТА"})) << "own firms and buyers are left out of \"Все\"";
    EXPECT_EQ(form.windowTitle(), "Справочник организаций");
    // The suppliers' right is not in the denied list, so this switch succeeds and gives the
    // refusal below a tab other than 0 to fall back to.
    EXPECT_TRUE(form.SelectTab(3));
    EXPECT_EQ(listed(form), (QStringList{"АЛЬФА", "БЕТА"}));
    EXPECT_FALSE(form.SelectTab(5));
    EXPECT_EQ(form.currentTab(), 3);
    // The tab bar is checked apart from currentTab(): after a refusal the highlighted tab must
    // still match the rows in the list.
    EXPECT_EQ(form.tabs()->currentIndex(), 3);
    ASSERT_FALSE(messages.isEmpty());
    // Without NOTZAKRORG the register stays open.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
}

TEST_P(OrganizWindowTest, TheListLooksTheSameAsWhenTheStyleDrawsEveryCell)
{
    // An overdue control date has the window's own colours.
    db().exec("UPDATE _PARTNER SET KNTRS_USER = :d WHERE N_USER = :c", {{"d", QDate(2020, 1, 1)}, {"c", "БЕТА"}});
    TOrganization form(db());
    form.resize(1000, 500);
    form.show();
    // Focus and a current row change how cells are drawn, so both are set before the comparison.
    // With the list in code order row 1 is БЕТА, which puts the overdue colours and the current
    // row's drawing on the same cells.
    form.grid()->setFocus();
    form.list().setCurrentRow(1);
    // The helper returns a text and an empty one means no difference, so a failing run prints what
    // it found.
    EXPECT_EQ(marel::testing::DifferenceFromStyleDrawnCells(form), "");
}

TEST_P(OrganizWindowTest, AChangeElsewhereReloadsTheListOrShowsTheBannerUntilTheReload)
{
    // The program settings are global, so a copy is taken before the loop changes Change_Auto.
    const TProgramSettings saved = ProgramSettings();
    InstallModuleServices({}); // the session's own pending-change table
    // A failed ASSERT returns from the test at once; the guard still releases the services and
    // puts the settings back on that path.
    const auto restore = qScopeGuard([&] {
        ReleaseModuleServices();
        ProgramSettings() = saved;
    });
    // With automatic refresh the new row appears at once and no banner is shown; without it the
    // banner appears and the row stays out until the reload.
    const struct {
        bool autoRefresh;
        bool banner;
    } cases[] = {{true, false}, {false, true}};
    int added = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.autoRefresh ? "refreshed at once" : "refreshed on request");
        ProgramSettings().common.Change_Auto = c.autoRefresh;
        TOrganization form(db());
        form.show();
        ASSERT_TRUE(form.SelectTab(0));
        // Rows of the first round stay in the database, so the counter gives each round its own
        // code: НОВАЯ1, then НОВАЯ2.
        const QString code = QStringLiteral("НОВАЯ%1").arg(++added);
        // Written by SQL past the window, which therefore knows nothing of the row until a pending
        // change is reported.
        db().exec("INSERT INTO _PARTNER (N_USER, MY_ORGANIZ, NAME_USER, REALIZ) VALUES (:c, 'Т', :c, :r)",
                  {{"c", code}, {"r", false}});
        // Looks for the text on a visible label, since a hidden label with the same text does not
        // count as a banner.
        const auto bannerShown = [&form] {
            for (const QLabel *label : form.findChildren<QLabel *>())
                if (label->text() == "Были изменения в таблице, обновление Alt+F10" && label->isVisible())
                    return true;
            return false;
        };
        EXPECT_FALSE(bannerShown());
        // Stands for a change made elsewhere: it goes into the pending table, and RefreshChanges()
        // then makes the window act on it.
        MergePendingChange(kChangeCounterparties, 0, 0, 0, 0);
        form.RefreshChanges();
        EXPECT_EQ(bannerShown(), c.banner);
        EXPECT_EQ(listed(form).contains(code), c.autoRefresh);
        form.ReopenList(true);
        EXPECT_FALSE(bannerShown()) << "the reload takes the banner away";
        EXPECT_TRUE(listed(form).contains(code));
        if (c.banner) {
            // A second change shows the same banner again.
            MergePendingChange(kChangeCounterparties, 0, 0, 0, 0);
            form.RefreshChanges();
            EXPECT_TRUE(bannerShown());
            EXPECT_EQ(form.widget()->layout()->indexOf(form.findChild<QLabel *>("LabelChanges")), 0)
                << "the banner stands over the tabs";
            // One label after two changes shows that the banner is reused and not added a second
            // time to the layout.
            EXPECT_EQ(form.findChildren<QLabel *>("LabelChanges").size(), 1);
        }
    }
}

// Follows one list through adding, re-coding and deleting. The steps build on each other: the row
// added first is still expected in the list at the end, and the row deleted last is the one
// re-coded before.
TEST_P(OrganizWindowTest, AddsRecodesAndDeletesThroughTheCard)
{
    TOrganization form(db());
    form.show();
    // The card takes its type from the open tab, which is why a new card here starts with Т.
    ASSERT_TRUE(form.SelectTab(3));
    form.command("NNew")->trigger();
    ASSERT_NE(form.editForm(), nullptr);
    EXPECT_FALSE(form.command("NDelete")->isEnabled()) << "list commands wait for the card";
    EXPECT_EQ(form.editForm()->typeChoice()->currentData().toString(), "Т");
    // Only the name is filled in. The proposed code is its first eight characters in capitals:
    // "Новый поставщик" gives "НОВЫЙ ПО", the space counted.
    form.editForm()->entry("NAME_USER")->setText("Новый поставщик");
    form.editForm()->findChild<QPushButton *>("BtnSave")->click();
    // No code: after OK the name proposes one.
    EXPECT_EQ(form.editForm(), nullptr);
    EXPECT_TRUE(messages.contains("Организация сохранена"));
    EXPECT_EQ(form.list().fieldByName("N_USER").asString(), "НОВЫЙ ПО");
    EXPECT_EQ(broadcasts, QStringList{"1/0"});
    EXPECT_TRUE(form.command("NDelete")->isEnabled());

    // Re-coding a row with a document: the document follows after OK.
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, BRIEFORG) VALUES (1, :c)", {{"c", QStringLiteral("АЛЬФА")}});
    // Typed in small letters on purpose: locating a code does not depend on case.
    ASSERT_TRUE(form.LocateCode("альфа"));
    form.command("NCorr")->trigger();
    ASSERT_NE(form.editForm(), nullptr);
    // БЕТА is taken, and the small letters show that the check for a duplicate is not misled by
    // case.
    form.editForm()->entry("N_USER")->setText("бета");
    // The first save left its texts in the list; they are cleared so that the refusal can be
    // compared as the only message.
    messages.clear();
    form.editForm()->findChild<QPushButton *>("BtnSave")->click();
    ASSERT_NE(form.editForm(), nullptr) << "a taken code keeps the card open";
    EXPECT_EQ(messages, QStringList{"Уже существует другая организация с таким же кратким именем, измените имя!"});
    form.editForm()->entry("N_USER")->setText("альфа2");
    form.editForm()->findChild<QPushButton *>("BtnSave")->click();
    EXPECT_EQ(form.editForm(), nullptr);
    // "альфа2" was typed and "АЛЬФА2" is found in the document, so the code is put in capitals
    // before it is written to either table.
    EXPECT_EQ(db().scalar("SELECT BRIEFORG FROM SCL_NAKL").toString(), "АЛЬФА2");

    // Deleting: the documents question, then the confirmation; "Не удалять" keeps the row.
    ASSERT_TRUE(form.LocateCode("АЛЬФА2"));
    dialogAnswer = QDialog::Rejected;
    form.command("NDelete")->trigger();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = 'АЛЬФА2'").toInt(), 1);
    dialogAnswer = QDialog::Accepted;
    // Drops what the saves above recorded, leaving only the deletion's own broadcast to compare.
    broadcasts.clear();
    form.command("NDelete")->trigger();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = 'АЛЬФА2'").toInt(), 0);
    EXPECT_EQ(broadcasts, QStringList{"1/0"});
    // The window is still on the suppliers' tab, so ГАММА and ДЕЛЬТА are absent because of their
    // type and only АЛЬФА2 because of the deletion.
    EXPECT_EQ(listed(form), (QStringList{"БЕТА", "НОВЫЙ ПО"}));
}

// The audit values come from the table ds_orgn, which a database may lack. The test opens one
// window without the table and another with it.
TEST_P(OrganizWindowTest, AuditColumnsAreOfferedOnlyWhereTheDatabaseKeepsThem)
{
    {
        // This window lives in its own block, so it is gone before the table is created; the
        // window made later is the one expected to find it.
        TOrganization form(db());
        form.show();
        const mrl::data::Field &created = form.list().fieldByName("tt_createDate");
        EXPECT_LT(created.tag(), 0) << "without ds_orgn the column chooser never offers them";
        EXPECT_FALSE(created.isVisible());
    }
    db().exec("CREATE TABLE ds_orgn (pt_n_user VARCHAR(8), pt_create_date TIMESTAMP, pt_corr_date TIMESTAMP,"
              " pt_who_create VARCHAR(30), pt_who_corr VARCHAR(30))");
    // The 125 milliseconds are there to be seen: the expected text ends in 30.125, so the display
    // must not round to seconds.
    const QDateTime made(QDate(2026, 3, 2), QTime(9, 15, 30, 125));
    const QDateTime fixed(QDate(2026, 4, 1), QTime(17, 0));
    // АЛЬФА's correction time equals its creation time, which counts as never corrected: the date
    // and the corrector stay blank although the table holds 'petrov'. БЕТА's times differ, so both
    // are shown.
    const struct {
        const char *code;
        QDateTime corrected;
        QStringList texts; // created, corrected, who created, who corrected
    } cases[] = {
        {"АЛЬФА", made, {"02.03.2026 09:15:30.125", "", "ivanova", ""}},
        {"БЕТА", fixed, {"02.03.2026 09:15:30.125", "01.04.2026 17:00:00.000", "ivanova", "petrov"}},
    };
    for (const auto &c : cases)
        db().exec("INSERT INTO ds_orgn VALUES (:c, :made, :fixed, 'ivanova', 'petrov')",
                  {{"c", QString::fromUtf8(c.code)}, {"made", made}, {"fixed", c.corrected}});
    TOrganization form(db());
    form.show();
    EXPECT_GE(form.list().fieldByName("tt_createDate").tag(), 0);
    // The columns are shown first and the list is reopened after that, so the values read below
    // come from a list loaded with them visible.
    for (const char *name : {"tt_createDate", "tt_CorrDate", "tt_who_create", "tt_who_corr"})
        form.list().fieldByName(name).setVisible(true);
    form.ReopenList(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(form.LocateCode(QString::fromUtf8(c.code)));
        QStringList texts;
        for (const char *name : {"tt_createDate", "tt_CorrDate", "tt_who_create", "tt_who_corr"})
            texts << form.list().fieldByName(name).asString();
        EXPECT_EQ(texts, c.texts);
    }
    // A counterparty without a row in ds_orgn must stay in the list with blank audit columns and
    // not drop out of it.
    ASSERT_TRUE(form.LocateCode("ГАММА"));
    EXPECT_EQ(form.list().fieldByName("tt_createDate").asString(), "") << "a row ds_orgn does not know";
}

TEST_P(OrganizWindowTest, AnInnOfAnotherOrganisationRefusesTheSaveWhenUnique)
{
    // The number is given to a buyer while the new card is made on the starting tab, so the check
    // covers all of _PARTNER and not one type.
    db().exec("UPDATE _PARTNER SET PST_B_USER = '7714529610' WHERE N_USER = 'ГАММА'");
    TOrganization form(db());
    form.show();
    form.options().INN_UNIC = true;
    form.command("NNew")->trigger();
    ASSERT_NE(form.editForm(), nullptr);
    // The code is typed here, so no proposal of a code adds a message and the refusal can be
    // compared as the only one.
    form.editForm()->entry("N_USER")->setText("НОВАЯ");
    form.editForm()->entry("NAME_USER")->setText("ООО Новая");
    form.editForm()->entry("PST_B_USER")->setText("7714529610");
    form.editForm()->findChild<QPushButton *>("BtnSave")->click();
    EXPECT_EQ(messages, QStringList{"Такой ИНН-\"7714529610\" уже введён для организации \"ГАММА\"."});
    ASSERT_NE(form.editForm(), nullptr) << "the card keeps the typed values";
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = 'НОВАЯ'").toInt(), 0);
    // Unique numbers are not asked for unless the option is on.
    form.options().INN_UNIC = false;
    // The same card is saved again with nothing retyped. That it now succeeds shows two things:
    // the card kept its values, and the option is looked up at the save and not when the card
    // opens.
    form.editForm()->findChild<QPushButton *>("BtnSave")->click();
    EXPECT_EQ(form.editForm(), nullptr);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = 'НОВАЯ'").toInt(), 1);
}

// Both the message answer and the dialog answer agree to whatever is asked, so nothing but the
// group check can keep the row.
TEST_P(OrganizWindowTest, AGroupGuardRefusesTheDeletionAndKeepsTheRow)
{
    // Three tables make up the membership: the group, the counterparty's CRM link and the link
    // between the two. The group's id is generated, so the last insert fetches it with MAX(GR_ID)
    // and does not assume a number.
    db().exec("INSERT INTO CRM_GROUPS (GR_PARENT_ID, GR_DESCR) VALUES (-1, 'Опт')");
    db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES ('БЕТА')");
    db().exec("INSERT INTO CRM_GROUP_LINKS (GL_GR_ID, GL_PL_N_USER) SELECT MAX(GR_ID), 'БЕТА' FROM CRM_GROUPS");
    TOrganization form(db());
    form.show();
    ASSERT_TRUE(form.LocateCode("БЕТА"));
    form.command("NDelete")->trigger();
    EXPECT_TRUE(messages.contains("Данная организация прикреплена к группам.\rУдаление организации невозможно"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = 'БЕТА'").toInt(), 1);
    // Nothing was deleted, so other workstations must not be told of a change.
    EXPECT_TRUE(broadcasts.isEmpty());
}

TEST_P(OrganizWindowTest, ChoosingHandsTheRowToTheCaller)
{
    // A caller code other than 0 means that someone is waiting for a choice; it is set before the
    // window opens and cleared below to act as an opening from the menu.
    PartnerChooserContext().callerCode = int(TPartnerCaller::DocumentEntry);
    // Created with new because WA_DeleteOnClose makes the window delete itself; an object on the
    // stack would be destroyed twice.
    auto *form = new TOrganization(db());
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    EXPECT_TRUE(form->command("NSelect")->isEnabled());
    ASSERT_TRUE(form->LocateCode("гамма"));
    form->command("NSelect")->trigger();
    EXPECT_TRUE(PartnerChooserContext().chosen);
    // The caller gets the row by column names, so it can read the full name and not just the code.
    EXPECT_EQ(PartnerChooserContext().chosenRow.value("NAME_USER").toString(), "ООО Гамма");
    // "Выход" leaves the register open for a waiting caller; from the menu it closes.
    form->command("NExit")->trigger();
    EXPECT_TRUE(form->isVisible());
    PartnerChooserContext().callerCode = 0;
    form->command("NExit")->trigger();
    // WA_DeleteOnClose only posts the deletion. No event loop runs here, so the posted event is
    // delivered by hand before the context is checked; `form` must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(PartnerChooserContext().currentRegister, nullptr);
    // The code of the row the window stood on is left in the context after the window is gone.
    EXPECT_EQ(PartnerChooserContext().rememberedCode, "ГАММА");
}

TEST_P(OrganizWindowTest, QuickSearchFromTheStartOrAnywhereWhileTypingOrOnTheButton)
{
    TOrganization form(db());
    form.show();
    // Two switches are combined: match at the beginning or anywhere, and search while typing or on
    // the button. A miss ends differently in the two modes: from the beginning the list stays on
    // АЛЬФА, anywhere it ends on the last row, ДЕЛЬТА.
    const struct {
        const char *what;
        bool fromStart, byButton;
        const char *column, *text, *found;
    } cases[] = {
        {"a code's beginning", true, false, "Кратко", "гам", "ГАММА"},
        {"a name's beginning", true, false, "Имя организации", "ооо б", "БЕТА"},
        {"only the beginning counts", true, false, "Имя организации", "гамма", "АЛЬФА"},
        {"anywhere in the name", false, false, "Имя организации", "гамм", "ГАММА"},
        {"no row has it: the last row", false, false, "Имя организации", "омега", "ДЕЛЬТА"},
        {"typing alone waits for the button", true, true, "Кратко", "бет", "АЛЬФА"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        form.command(c.fromStart ? "NFindStart" : "NFindContains")->setChecked(true);
        form.command(c.byButton ? "NFindByButton" : "NFindTyping")->setChecked(true);
        form.findColumn()->setCurrentText(QString::fromUtf8(c.column));
        // The old text is cleared before the list goes back to its first row, so a search set off
        // by the clearing cannot shift the start. It also makes sure the next setText() is a real
        // change, as QLineEdit signals nothing for an equal text.
        form.findEdit()->clear();
        form.list().first();
        form.findEdit()->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(form.list().fieldByName("N_USER").asString(), QString::fromUtf8(c.found));
    }
    // Relies on the last case: the button mode is still on and "бет" is still in the field, with
    // the list on АЛЬФА. The press alone has to move it to БЕТА.
    form.findChild<QPushButton *>("BtnFind")->click();
    EXPECT_EQ(form.list().fieldByName("N_USER").asString(), "БЕТА");
    // Only the shown text columns are offered.
    QStringList offered;
    for (int i = 0; i < form.findColumn()->count(); ++i)
        offered << form.findColumn()->itemText(i);
    EXPECT_EQ(offered, (QStringList{"Кратко", "Имя организации", "Телефон 1", "Телефон 2", "Факс", "Примечание"}));
}

TEST_P(OrganizWindowTest, TheCurrentOwnFirmIsSetAndTakenOffOnTheOwnFirmsTab)
{
    db().exec("UPDATE _PARTNER SET BANK_USER = 'АО Банк', PST_B_USER = '7701000001' WHERE N_USER = 'ДЕЛЬТА'");
    // The own firm is global, so it is emptied first; otherwise a firm left by another test would
    // upset the first case, which expects none.
    OwnFirm() = {};
    TOrganization form(db());
    form.show();
    ASSERT_TRUE(form.SelectTab(3));
    EXPECT_FALSE(form.command("NCurrent")->isVisible()) << "only among the own firms";
    ASSERT_TRUE(form.SelectTab(5));
    EXPECT_TRUE(form.command("NCurrent")->isEnabled());
    // The mark is read through this column below, so it is made visible first.
    form.list().fieldByName("Currentorg").setVisible(true);
    ASSERT_TRUE(form.LocateCode("ДЕЛЬТА"));
    // The setting's name ends in the warehouse id list, so the current firm is stored apart for
    // each such list.
    const QString key = QStringLiteral("Small_Name_sclad") + Config().GetWarehouseIdList();
    // The rows are steps and not independent cases: refuse, set, take off. The third expects an
    // empty firm only because the second has set ДЕЛЬТА.
    const struct {
        int answer;
        const char *firm, *mark;
    } cases[] = {
        {QDialog::Rejected, "", ""},           // "Отмена" changes nothing
        {QDialog::Accepted, "ДЕЛЬТА", "Текущий"}, // the row becomes the own firm
        {QDialog::Accepted, "", ""},           // asked again on it: the mark comes off
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.firm);
        dialogAnswer = c.answer;
        form.command("NCurrent")->trigger();
        EXPECT_EQ(OwnFirm().OwnFirmCode, QString::fromUtf8(c.firm));
        // The settings are opened anew for the reading, so the comparison is with what was stored
        // and not with the value in OwnFirm().
        EXPECT_EQ(TSaveConfig::Create(DestWorkstation, "Common").ReadString(key, ""), QString::fromUtf8(c.firm));
        EXPECT_EQ(form.list().fieldByName("N_USER").asString(), "ДЕЛЬТА") << "the list stays on the row";
        EXPECT_EQ(form.list().fieldByName("Currentorg").asString(), QString::fromUtf8(c.mark));
    }
    // The third step took the mark off, so a fourth run is needed to set the firm again before its
    // bank and tax number can be checked.
    dialogAnswer = QDialog::Accepted;
    form.command("NCurrent")->trigger();
    EXPECT_EQ(OwnFirm().Bank_User, "АО Банк") << "the requisites are copied for printing";
    EXPECT_EQ(OwnFirm().PST_B_USER, "7701000001");
    // The workstation setting and the global firm would otherwise carry ДЕЛЬТА over into later
    // tests.
    TSaveConfig::Create(DestWorkstation, "Common").WriteString(key, "");
    OwnFirm() = {};
}

TEST_P(OrganizWindowTest, WithFieldLabelsTheViewsAndSearchesTakeTheColumnsLabels)
{
    TOrganization form(db());
    form.show();
    // As a stored layout names them.
    form.list().fieldByName("NAME_USER").setDisplayLabel("Наименование");
    form.list().fieldByName("PST_B_USER").setDisplayLabel("ИНН/КПП");
    // The criterion puts the name's caption into the window title, here as "Имя орг. =%ООО%",
    // which gives the title a label to take over as well.
    form.criteria().items[TPartnerCriteria::Name] = {true, "ООО", 1};
    form.ReopenList(true);
    // Gathers the five places that show a column's name: the short view, the detailed view, two
    // search items and the title. The phone item is there for contrast: no label was set for
    // phones, so its text must be the same in both states.
    auto texts = [&form] {
        return QStringList{form.findChild<QLabel *>("ShortCaption_NAME_USER")->text(),
                           form.findChild<QLabel *>("Caption_PST_B_USER")->text(),
                           form.searchMenu()->findChild<QAction *>("NFindName")->text(),
                           form.searchMenu()->findChild<QAction *>("NFindPhone")->text(), form.windowTitle()};
    };
    const QStringList own{"Имя", "ИНН", "Поиск по имени", "Поиск по № телефона", "Организации  Имя орг. =%ООО%"};
    const QStringList labelled{"Наименование", "ИНН/КПП", "Поиск по \"Наименование\"", "Поиск по № телефона",
                               "Организации  Наименование =%ООО%"};
    // The detailed view is made when it is first shown: it takes the labels then on.
    form.command("NAssignLabel")->trigger();
    form.command("NView")->trigger();
    EXPECT_EQ(texts(), labelled);
    form.command("NAssignLabel")->trigger();
    EXPECT_EQ(texts(), own) << "switched off, the own captions come back";
    form.command("NAssignLabel")->trigger();
    EXPECT_EQ(texts(), labelled);
}

TEST_P(OrganizWindowTest, TheSearchItemsTakeTheLabelsWhetherTheirMenuIsMadeBeforeOrAfter)
{
    // searchMenu() makes the menu on its first call. One round has the items ready when the labels
    // are switched on, the other creates them afterwards, and both must end with the same texts.
    for (const bool menuFirst : {true, false}) {
        TOrganization form(db());
        form.show();
        if (menuFirst)
            form.searchMenu();
        form.list().fieldByName("NAME_USER").setDisplayLabel("Наименование");
        form.list().fieldByName("ADRES_USER").setDisplayLabel("Адрес доставки");
        form.command("NAssignLabel")->trigger();
        QStringList texts;
        for (const char *item : {"NFindName", "NFindAddress", "NFindPhone"})
            texts << form.searchMenu()->findChild<QAction *>(item)->text();
        EXPECT_EQ(texts, QStringList({"Поиск по \"Наименование\"", "Поиск по \"Адрес доставки\"", "Поиск по № телефона"}))
            << "menu made first: " << menuFirst;
        // The second trigger switches the labels off again and must bring back the item's own
        // caption, whichever way the menu was made.
        form.command("NAssignLabel")->trigger();
        EXPECT_EQ(form.searchMenu()->findChild<QAction *>("NFindName")->text(), "Поиск по имени") << menuFirst;
    }
}

TEST_P(OrganizWindowTest, TheCommandsKeysWorkBeforeTheirMenusAreFirstOpened)
{
    const struct {
        Qt::Key key;
        const char *menu; // the popup the key shows, or none
        const char *checked; // the command the key checks, or none
    } cases[] = {
        {Qt::Key_F7, "PopupMenuSearch", nullptr},
        {Qt::Key_F8, "PopupMenuForm", nullptr},
        {Qt::Key_F3, nullptr, "NView"},
    };
    // A new window for each key, so that no menu has been opened in it before the key is pressed.
    for (const auto &c : cases) {
        TOrganization form(db());
        form.show();
        // Shortcuts reach only the active window. Offscreen it is activated by hand, and
        // processEvents() lets activation and focus take effect before the key is sent.
        QApplication::setActiveWindow(&form);
        form.grid()->setFocus();
        QApplication::processEvents();
        QTest::keyClick(form.grid(), c.key);
        if (c.menu) {
            auto *menu = form.findChild<QMenu *>(c.menu);
            ASSERT_NE(menu, nullptr) << c.menu;
            EXPECT_TRUE(menu->isVisible()) << c.menu;
            EXPECT_FALSE(menu->actions().isEmpty()) << c.menu;
            // An open popup takes the keyboard, so it is closed before the next window is tried.
            menu->close();
        }
        if (c.checked)
            EXPECT_TRUE(form.command(c.checked)->isChecked()) << c.checked;
    }
}

TEST_P(OrganizWindowTest, TheCrmProgramsTypesGiveTheExtraTabsFromTheNextOpening)
{
    // Labels and type letters are two separate lists, one entry to a row, matched by position:
    // "Клиенты CRM" goes with Ц and "Лиды" with Л.
    db().exec("INSERT INTO CRM_CONFIG VALUES ('PagesLabels', :v)", {{"v", QStringLiteral("Клиенты CRM\r\nЛиды\r\n")}});
    db().exec("INSERT INTO CRM_CONFIG VALUES ('PagesValues', :v)", {{"v", QStringLiteral("Ц\r\nЛ\r\n")}});
    db().exec("INSERT INTO _PARTNER (N_USER, MY_ORGANIZ, NAME_USER, REALIZ) VALUES ('ЛИД1', 'Л', 'Лид', :r)", {{"r", false}});
    {
        TOrganization form(db());
        form.show();
        EXPECT_EQ(form.tabs()->count(), 6);
        form.command("NPageCrm")->trigger();
        EXPECT_EQ(messages, QStringList{"Для отображения закладок CRM переоткройте справочник организаций"});
        EXPECT_EQ(form.tabs()->count(), 6) << "the tabs stay until the register is opened again";
        // Closed explicitly, so that the option is kept before the second window is created and
        // reads it.
        form.close();
    }
    TOrganization form(db());
    form.show();
    // Six tabs of its own and two from the CRM lists. The extra ones come last, so "Лиды", the
    // second of them, has index 7.
    ASSERT_EQ(form.tabs()->count(), 8);
    EXPECT_EQ(form.tabs()->tabText(7), "Лиды");
    ASSERT_TRUE(form.SelectTab(7));
    EXPECT_EQ(listed(form), QStringList{"ЛИД1"});
    // Triggered a second time to switch the option back, and closed so that this is kept too and
    // later windows open with their usual tabs.
    form.command("NPageCrm")->trigger();
    form.close();
}

TEST_P(OrganizWindowTest, TheAdditionalNumberOffersTheContractsBookOnlyWhenAsked)
{
    // One number exists only in the contracts table and the other only on a counterparty, so
    // finding either in the list tells which source was used.
    db().exec("INSERT INTO _KONTRCT (SIGNIFIC) VALUES ('Д-17')");
    db().exec("UPDATE _PARTNER SET DOPRG_USER = 'РН-5' WHERE N_USER = 'БЕТА'");
    TOrganization form(db());
    form.show();
    const struct {
        bool contracts;
        const char *offered;
    } cases[] = {{false, "РН-5"}, {true, "Д-17"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.contracts);
        // The option may come up either way when the window opens, so it is triggered only if it
        // differs from what the case needs.
        if (form.command("NDrgKtr")->isChecked() != c.contracts)
            form.command("NDrgKtr")->trigger();
        form.command("NNew")->trigger();
        ASSERT_NE(form.editForm(), nullptr);
        QComboBox *list = form.editForm()->list("DOPRG_USER");
        EXPECT_GE(list->findText(QString::fromUtf8(c.offered)), 0);
        // The other source's number must be missing: the option swaps the sources and does not add
        // them together.
        EXPECT_EQ(list->findText(c.contracts ? "РН-5" : "Д-17"), -1);
        // The card is given up, so the next round can open a new one, whose list is filled under
        // the changed option.
        form.editForm()->reject();
    }
}

TEST_P(OrganizWindowTest, TheSortListOrdersTheTabAndIsKeptForTheNextOpening)
{
    // The phones give another order than the codes: БЕТА 1, ДЕЛЬТА 2, АЛЬФА 3, ГАММА 4. The same
    // digits go into PST_B_USER, a column the sort list does not offer.
    const char *phones[][2] = {{"АЛЬФА", "3"}, {"БЕТА", "1"}, {"ГАММА", "4"}, {"ДЕЛЬТА", "2"}};
    for (const auto &p : phones)
        db().exec("UPDATE _PARTNER SET TEL1_USER = :t, PST_B_USER = :t WHERE N_USER = :c",
                  {{"t", QString::fromUtf8(p[1])}, {"c", QString::fromUtf8(p[0])}});
    TSaveConfig common = TSaveConfig::Create(DestWorkstation, "Common");
    // An empty list of codes means that the order is not compared, only the item shown.
    const struct {
        const char *stored;    // Common/fsOrder at the opening
        const char *chosen;    // the item then chosen, none: nothing chosen
        const char *shown;     // the item the list shows
        QStringList codes;
    } cases[] = {
        {"N_USER", "Телефон 1", "Телефон 1", {"БЕТА", "ДЕЛЬТА", "АЛЬФА", "ГАММА"}},
        {"TEL1_USER", nullptr, "Телефон 1", {"БЕТА", "ДЕЛЬТА", "АЛЬФА", "ГАММА"}}, // kept from the last window
        {"TEL1_USER", "Кратко", "Кратко", {"АЛЬФА", "БЕТА", "ГАММА", "ДЕЛЬТА"}},
        {"PST_B_USER", nullptr, "Кратко", {}}, // a column not shown gives way to the first one
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // Each round writes its own starting value, so its result does not hang on what the window
        // before it stored.
        common.WriteString("fsOrder", c.stored);
        TOrganization form(db());
        form.show();
        if (c.chosen) {
            const int item = form.sortBox()->findText(QString::fromUtf8(c.chosen));
            ASSERT_GE(item, 0);
            form.sortBox()->setCurrentIndex(item);
            // QComboBox emits activated() only for a choice made by the user, not for
            // setCurrentIndex(), so the signal is sent by hand to act as that choice.
            emit form.sortBox()->activated(item);
        }
        EXPECT_EQ(form.sortBox()->currentText(), QString::fromUtf8(c.shown));
        if (!c.codes.isEmpty()) {
            EXPECT_EQ(listed(form), c.codes);
        }
        form.close();
    }
    // The last round started with PST_B_USER stored and chose nothing. Finding N_USER now shows
    // that the column fallen back to is stored at the close.
    EXPECT_EQ(TSaveConfig::Create(DestWorkstation, "Common").ReadString("fsOrder", ""), "N_USER");
}

TEST_P(OrganizWindowTest, TheMailingTextsComeFromTheClientFolderAndTheSubjectIsKept)
{
    TSaveConfig::Create(DestWorkstation, "Common").WriteString("sSub", "Прайс");
    // The mailing body is read from this file. The newline written at its end is not part of the
    // expected text, so it has to be dropped on reading.
    QFile body(QDir(GetClientDataFolder()).filePath("!BODY.txt"));
    ASSERT_TRUE(body.open(QIODevice::WriteOnly));
    body.write("Добрый день\n");
    body.close();
    TMailParams shown;
    // Notes what the dialog was given, then answers with a new subject and a blank body. The
    // static_cast holds only while the mail dialog is the one modal dialog this test brings up.
    SetModalRunner([&](QDialog &dialog) {
        auto &mail = static_cast<TfMailParams &>(dialog);
        shown = mail.params();
        mail.setParams({"Новый прайс", "", {}});
        return int(QDialog::Accepted);
    });
    // The rounds share one stored subject: the first must leave it alone, the second replaces it,
    // and the third shows that an opening without an edit keeps the new one.
    const struct {
        bool edit;           // "Текущий текст для рассылки ..." run before closing
        const char *subject; // Common/sSub after the close
    } cases[] = {{false, "Прайс"}, {true, "Новый прайс"}, {false, "Новый прайс"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.subject);
        // Emptied in each round, so values noted from an earlier dialog cannot satisfy the checks.
        shown = {};
        {
            TOrganization form(db());
            form.show();
            if (c.edit) {
                form.command("NMailParams")->trigger();
                EXPECT_EQ(shown.subject, "Прайс");
                EXPECT_EQ(shown.body, "Добрый день");
                // A blank text in the dialog keeps the file's.
                EXPECT_EQ(form.mailParams().body, "Добрый день");
            }
            form.close();
        }
        EXPECT_EQ(TSaveConfig::Create(DestWorkstation, "Common").ReadString("sSub", ""), QString::fromUtf8(c.subject));
    }
}

TEST_P(OrganizWindowTest, TheSearchItemsWalkTheListWithTheSearchDialog)
{
    // ГАММА's number is put in the second phone column, so the phone search has to look beyond the
    // first. Its 120 begins with ДЕЛЬТА's 12, which tells an equal number from a matching
    // beginning.
    db().exec("UPDATE _PARTNER SET TEL2_USER = '495 123-45-67', REGIS_USER = 120, PST_B_USER = '7714529610'"
              " WHERE N_USER = 'ГАММА'");
    db().exec("UPDATE _PARTNER SET REGIS_USER = 12 WHERE N_USER = 'ДЕЛЬТА'");
    db().exec("INSERT INTO _PARTNER_PL (N_USER, N_USERPLAT, BANK_USER) VALUES ('БЕТА', 'Филиал', 'Банк Север')");
    struct Typing {
        QString text;
        bool inclusion = false;
        bool thenNext = false;
    } typing;
    QString title, outcome;
    // Works the search in place of a user. The captured `typing` says what to enter, and the
    // dialog's slots are called directly because it is never executed. Two kinds of search dialog
    // are handled; another one is simply refused.
    SetModalRunner([&](QDialog &dialog) {
        if (auto *search = qobject_cast<TSearching *>(&dialog)) {
            title = search->windowTitle();
            search->edit()->setText(typing.text);
            search->setByInclusion(typing.inclusion);
            search->OKBtnClick();
            if (typing.thenNext)
                search->Button1Click();
            // Joins the result box's title and the found text with "|", so "Не найдено|" means a
            // miss with nothing shown.
            outcome = search->foundBox()->title() + QLatin1Char('|') + search->foundLabel()->text();
            return int(QDialog::Rejected);
        }
        auto *form = qobject_cast<mrl::ui::TI_SearchFrm *>(&dialog);
        if (!form)
            return int(QDialog::Rejected);
        form->MaskEdit1()->setText(typing.text);
        return int(QDialog::Accepted);
    });
    TOrganization form(db());
    form.show();
    // Mostly independent searches, but the miss depends on the row before it: ГАММА was just
    // found, and a failed search must leave the list there. The phone search starts with the list
    // on ДЕЛЬТА and still finds ГАММА above it, so the search does not only look downwards.
    const struct {
        const char *item, *text;
        bool inclusion, thenNext;
        const char *title, *found, *outcome;
    } cases[] = {
        {"NFindName", "ооо", false, false, "Поиск по организации", "АЛЬФА", "Найдено|ООО Альфа"},
        {"NFindName", "ооо", false, true, "Поиск по организации", "БЕТА", "Найдено|ООО Бета"},
        {"NFindName", "гамма", true, false, "Поиск по организации", "ГАММА", "Найдено|ООО Гамма"},
        {"NFindName", "гамма", false, false, "Поиск по организации", "ГАММА", "Не найдено|"}, // stays put
        {"NFindCode", "дель", false, false, "Поиск по сокращению", "ДЕЛЬТА", "Найдено|ДЕЛЬТА"},
        // The number itself: ГАММА's 120 is passed by.
        {"NFindRegNum", "12", false, false, "Поиск по регистрационному номеру", "ДЕЛЬТА", "Найдено|12"},
        {"NFindPhone", "123-45", true, false, "Поиск по номеру телефона", "ГАММА", "Найдено| 495 123-45-67"},
        {"NFindInn", "771452", false, false, "Поиск по ИНН", "ГАММА", "Найдено|7714529610"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        typing = {QString::fromUtf8(c.text), c.inclusion, c.thenNext};
        form.searchMenu()->findChild<QAction *>(c.item)->trigger();
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        EXPECT_EQ(outcome, QString::fromUtf8(c.outcome));
        EXPECT_EQ(form.list().fieldByName("N_USER").asString(), QString::fromUtf8(c.found));
        // The found organisation's details follow it.
        EXPECT_EQ(form.command("NPeople")->text(), QStringLiteral("Контактные лица организации -") + QString::fromUtf8(c.found));
    }

    // Over the payers of every counterparty, the list goes to the owner.
    typing.text = "север";
    // "север" is not at the beginning of "Банк Север", so the remembered mode has to be "contains"
    // for a hit. The mode is global and goes back to the beginning mode at the end.
    mrl::ui::SearchModeMemory() = mrl::ui::smContains;
    EXPECT_TRUE(form.SearchByPayers("BANK_USER"));
    EXPECT_EQ(form.list().fieldByName("N_USER").asString(), "БЕТА");
    EXPECT_FALSE(form.SearchByPayers("N_USER); DROP TABLE _PARTNER_PL; --")) << "only the panel's columns";
    mrl::ui::SearchModeMemory() = mrl::ui::smStart;
}

TEST_P(OrganizWindowTest, TheDetailedViewFollowsTheRowAndIsKeptForTheNextOpening)
{
    db().exec("UPDATE _PARTNER SET INFORM_PAR = 'Склад на Лесной', KREDIT = 50000, PST_B_USER = '7714529610'"
              " WHERE N_USER = 'ГАММА'");
    {
        TOrganization form(db());
        form.show();
        form.command("NView")->trigger();
        EXPECT_TRUE(form.detailsShown());
        // ГАММА, with all its details filled, comes before АЛЬФА, which has none, so the second
        // pass shows that the fields are blanked and not left over. The credit text follows
        // KREDIT: 50000 means checking, no credit means no checking.
        const struct {
            const char *code, *inn, *memo, *type, *credit;
        } cases[] = {
            {"ГАММА", "7714529610", "Склад на Лесной", "Покупатели", "Проверять кредит при отпуске"},
            {"АЛЬФА", "", "", "Поставщики", "Не проверять кредит при отпуске"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.code);
            ASSERT_TRUE(form.LocateCode(QString::fromUtf8(c.code)));
            EXPECT_EQ(form.findChild<QLabel *>("Detail_PST_B_USER")->text(), QString::fromUtf8(c.inn));
            EXPECT_EQ(form.findChild<QPlainTextEdit *>("DBMemoInform")->toPlainText(), QString::fromUtf8(c.memo));
            EXPECT_EQ(form.findChild<QLabel *>("LabelType")->text(), QString::fromUtf8(c.type));
            EXPECT_EQ(form.findChild<QLabel *>("LabelCredit")->text(), QString::fromUtf8(c.credit));
            EXPECT_EQ(form.findChild<QLabel *>("Short_N_USER")->text(), QString::fromUtf8(c.code)) << "the short view follows too";
        }
        form.command("NTipCont")->trigger(); // an option of the menu, kept with the others
        SetStartupSteps(nullptr);
        // The view and the menu option have to be stored by the time the window is gone; the next
        // window has nothing else to learn them from.
        form.close();
    }
    TOrganization again(db());
    again.show();
    EXPECT_TRUE(again.detailsShown());
    EXPECT_TRUE(again.command("NTipCont")->isChecked());
    EXPECT_TRUE(again.options().NTIPCONT);
    // The settings file outlives the test.
    TSaveConfig common = TSaveConfig::Create(DestWorkstation, "Common");
    common.WriteBool("NTIPCONT", false);
    common.WriteBool("OrgViewAll", false);
}

TEST_P(OrganizWindowTest, TheCardFormFindsTheCounterpartyInTheFilterWhileItPrints)
{
    // The report classes are registered before the form is loaded, since the form names its
    // objects by class.
    mrl::print::RegisterElementClasses();
    const QString client = GetClientDataFolder();
    QDir().mkpath(client);
    const QString form = QDir(client).filePath("ОргКарточка.rpt");
    // A file left by an earlier run would hide the first half of the test, which needs the form to
    // be missing.
    QFile::remove(form);
    // A recognisable code that belongs to no counterparty here, so a filter that is not restored
    // after printing shows up at once.
    OtborValues().OrgCode = "ПРЕЖНИЙ";
    // Emptied so that the six types counted at the end can only have been written by the card
    // command.
    db().exec("DELETE FROM _PARTNER_TYPES");
    QStringList printed; // the filter's code at the moment of the preview
    // Takes the place of the preview. The filter holds the counterparty only while the form
    // prints, so its code has to be noted inside the handler; after the command it is already the
    // old one.
    mrl::print::reportPrinter().setPreviewHandler([&printed](mrl::print::Report &) { printed << OtborValues().OrgCode; });

    TOrganization register_(db());
    register_.show();
    ASSERT_TRUE(register_.LocateCode("БЕТА"));
    register_.command("NPrintCard")->trigger();
    EXPECT_EQ(messages, QStringList{"Нет файла отчёта \"ОргКарточка.rpt\""});
    EXPECT_TRUE(printed.isEmpty());

    QFile file(form);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The smallest form that still prints: one empty report inside a design form, turned from text
    // into the resource format.
    file.write(mrl::print::formTextToResource("object TIDesignForm\n  object QuickReport1: TQuickReport\n  end\nend\n"));
    file.close();
    messages.clear();
    register_.command("NPrintCard")->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(printed, QStringList{"БЕТА"});
    EXPECT_EQ(OtborValues().OrgCode, "ПРЕЖНИЙ") << "the user's filter comes back";
    EXPECT_EQ(db().scalar("SELECT _DESCR FROM _PARTNER_TYPES WHERE _TYPES = 'Т'").toString(), "Поставщик");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM _PARTNER_TYPES").toInt(), 6);
    // The handler refers to the local `printed`, so it is removed before the test returns. The
    // form file and the filter would outlive the test as well.
    mrl::print::reportPrinter().setPreviewHandler({});
    QFile::remove(form);
    OtborValues() = {};
}

TEST_P(OrganizWindowTest, TheContractsCommandEditsTheCounterpartysCrmContracts)
{
    TOrganization form(db());
    form.show();
    ASSERT_TRUE(form.LocateCode("БЕТА"));
    EXPECT_EQ(form.command("NContracts")->text(), "Договора организации -БЕТА");
    // Contracts are made by a CRM user: without one the editor does not open.
    bool opened = false;
    // Notes that a dialog was brought up at all, which tells a refusal before the editor from an
    // editor opened and cancelled.
    SetModalRunner([&](QDialog &) {
        opened = true;
        return int(QDialog::Rejected);
    });
    form.command("NContracts")->trigger();
    EXPECT_EQ(messages, QStringList{"Используйте модуль CRM для заведения договоров."});
    EXPECT_FALSE(opened);

    messages.clear();
    // Only now is there a CRM user, along with the status and type the contracts below are given.
    db().exec("INSERT INTO CRM_USERS (US_LOGIN) VALUES ('crm')");
    db().exec("INSERT INTO CRM_SPR_STATUS_DOGOVORA (SD_VALUE) VALUES ('Действует')");
    db().exec("INSERT INTO CRM_SPR_TYPE_DOGOVORA (TD_VALUE) VALUES ('Поставка')");
    for (const char *code : {"БЕТА", "ГАММА"})
        db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES (:c)", {{"c", QString::fromUtf8(code)}});
    // Entered with the later contract first, so the expected 9, 17 is the list's own sorting. The
    // contract of ГАММА must neither appear in БЕТА's list nor change.
    const struct {
        int number;
        QDate date;
        const char *code;
    } contracts[] = {{17, QDate(2026, 5, 1), "БЕТА"}, {9, QDate(2026, 2, 1), "БЕТА"}, {4, QDate(2026, 1, 1), "ГАММА"}};
    for (const auto &c : contracts) {
        mrl::db::Query ins(db(), "INSERT INTO CRM_DOGOVORS (DG_NUMBER, DG_DOPNUMBER, DG_DATE, DG_SD_VALUE, DG_TD_VALUE)"
                                 " VALUES (:n, '', :d, 'Действует', 'Поставка')");
        // Asked for before exec(), so the generated key can be read back and used for the link to
        // the counterparty.
        ins.returnId("DG_ID");
        ins.bind("n", c.number);
        ins.bind("d", c.date);
        ins.exec();
        db().exec("INSERT INTO CRM_DOGOVOR_LINKS (DL_PL_N_USER, DL_DG_ID) VALUES (:c, :id)",
                  {{"c", QString::fromUtf8(c.code)}, {"id", ins.lastInsertId()}});
    }
    QString title;
    QStringList numbers;
    // Replaces the runner above and works in the editor's grid: it reads the numbers, then changes
    // the first row, 9, to 10. accept() is called directly, so the dialog goes through its own
    // closing; the returned code alone would only tell the caller how it ended.
    SetModalRunner([&](QDialog &dialog) {
        title = dialog.windowTitle();
        auto &rows = *dialog.findChild<mrl::ui::DataGrid *>("DBGrid1")->dataSet();
        for (int row = 0; row < rows.rowCount(); ++row) {
            rows.setCurrentRow(row);
            numbers << rows.fieldByName("DG_NUMBER").asString();
        }
        // Renumbered in the grid and saved with "Закрыть".
        rows.first();
        rows.edit();
        rows.fieldByName("DG_NUMBER").setValue(10);
        dialog.accept();
        return int(QDialog::Accepted);
    });
    // The default reply is OK; a yes-or-no question raised while the contracts are saved needs Yes
    // to go through.
    answer = QMessageBox::Yes;
    form.command("NContracts")->trigger();
    EXPECT_EQ(title, "Настройка договоров для организации <БЕТА>");
    EXPECT_EQ(numbers, (QStringList{"9", "17"}));
    // Read straight from the table: 9 has become 10, while 17 and the 4 of ГАММА are as they were.
    EXPECT_EQ(rowsOf("SELECT DG_NUMBER FROM CRM_DOGOVORS ORDER BY DG_NUMBER"), "4 | 10 | 17");
}

// TEST_P only describes the tests; they run once this gives them their parameter, the database
// engine.
MAREL_DB_ENGINES(OrganizWindowTest);

} // namespace
