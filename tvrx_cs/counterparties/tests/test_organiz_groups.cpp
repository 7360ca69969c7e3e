// The counterparty register's group tree offscreen: the list of a group
// with or without its subgroups, and counterparties dropped on the tree.

#include "tvrx_cs/counterparties/EditGroups.h"
#include "tvrx_cs/counterparties/Organiz.h"
#include "tvrx_cs/counterparties/OrganizDialogs.h"
#include "tvrx_cs/counterparties/OrganizEdit.h"
#include "tvrx_cs/counterparties/OrganizGroups.h"
#include "tvrx_cs/counterparties/OrganizPeople.h"
#include "tvrx_cs/counterparties/model/PartnerChooser.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/StartupSteps.h"
#include "OrganizTestSupport.h"

#include "server/ProcedureRegistry.h"
#include "server/partners/CrmPartnerLinks.h"

#include "platform/db/Db.h"
#include "platform/ui/DataGrid.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace tvrx;

namespace {

// Runs the register form, the group editor and the contact persons window against a real company
// database, with no user at the screen. SetUp seeds counterparties, groups and links, then
// installs two global hooks that answer message boxes and modal dialogs. The tests queue replies
// in answers or pick, drive the forms directly, and check the result in the recorded texts and in
// the link table. TearDown has to undo the hooks, because they hold a pointer to the fixture.
class OrganizGroupsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skipped base set-up leaves nothing to seed, so the return comes before the first db()
        // call.
        if (IsSkipped())
            return;
        srv::installProcedures();
        // These codes and the links below give four distinct cases: АЛЬФА in one group, БЕТА in a
        // subgroup, ГАММА in two groups at once, and ДЕЛЬТА in none.
        for (const char *code : {"АЛЬФА", "БЕТА", "ГАММА", "ДЕЛЬТА"})
            db().exec("INSERT INTO _PARTNER (N_USER, MY_ORGANIZ, NAME_USER, REALIZ) VALUES (:c, 'Т', :c, :r)",
                      {{"c", QString::fromUtf8(code)}, {"r", false}});
        // Опт and Розница are top groups with parent -1, and Юг lies inside Опт. Сирота points at
        // parent 9999, which no row has, so it tests how the tree treats a group it cannot place.
        wholesale = group("Опт", -1);
        south = group("Юг", wholesale);
        retail = group("Розница", -1);
        group("Сирота", 9999);
        srv::AddPartnerToCrmGroup(db(), QStringLiteral("АЛЬФА"), wholesale);
        srv::AddPartnerToCrmGroup(db(), QStringLiteral("БЕТА"), south);
        srv::AddPartnerToCrmGroup(db(), QStringLiteral("ГАММА"), wholesale);
        srv::AddPartnerToCrmGroup(db(), QStringLiteral("ГАММА"), retail);
        // Replies are taken from the front of answers. Once the queue is empty, further questions
        // get Yes, so a test that needs a refusal must queue it before the call that asks.
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return answers.isEmpty() ? QMessageBox::Yes : answers.takeFirst();
        });
        // Stands in for showing a dialog: it notes the title and accepts at once. For the attach
        // or detach choice it also records which radio button the form had preselected, before
        // pick changes it.
        SetModalRunner([this](QDialog &dialog) {
            dialogs << dialog.windowTitle();
            if (auto *choice = qobject_cast<TfUnLinksOrganiz *>(&dialog)) {
                const auto radios = choice->rg1()->findChildren<QRadioButton *>();
                preselected << choice->choice();
                if (pick >= 0)
                    radios.at(pick)->setChecked(true);
            }
            return int(QDialog::Accepted);
        });
        PartnerChooserContext() = {};
    }
    void TearDown() override
    {
        // The hooks capture this and outlive a single test, so they are cleared before the fixture
        // is destroyed; otherwise a later message would write into a dead object.
        SetModalRunner({});
        SetMessageResponder({});
        SetStartupSteps(nullptr);
        PartnerChooserContext() = {};
        CompanyDbTest::TearDown();
    }
    // Inserts a group and returns its generated GR_ID. The id column is named before exec(), and
    // the value is read back from the same query. A parent of -1 makes a top group.
    int group(const char *name, int parent)
    {
        mrl::db::Query q(db(), "INSERT INTO CRM_GROUPS (GR_PARENT_ID, GR_DESCR) VALUES (:p, :d)");
        q.returnId("GR_ID");
        q.bind("p", parent);
        q.bind("d", QString::fromUtf8(name));
        q.exec();
        return q.lastInsertId().toInt();
    }
    // Sorted, so the comparisons do not depend on the row order of the grid.
    QStringList listed(TOrganization &form)
    {
        QStringList codes = form.listedCodes();
        codes.sort();
        return codes;
    }
    // Reads the links straight from the database, not from the form, so it proves what was stored.
    // Names come back in alphabetical order: for ГАММА at the start that is Опт, Розница.
    QStringList groupsOf(const char *code)
    {
        mrl::db::Query q(db(), "SELECT G.GR_DESCR FROM CRM_GROUP_LINKS L JOIN CRM_GROUPS G ON G.GR_ID = L.GL_GR_ID"
                               " WHERE L.GL_PL_N_USER = :c ORDER BY G.GR_DESCR");
        q.bind("c", QString::fromUtf8(code));
        q.exec();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Changing the current item is what a click in the tree would do. The kNode constants are
    // accepted as well as group ids, since node() looks up both.
    void select(TOrganization &form, int group) { form.groups()->tree()->setCurrentItem(form.groups()->node(group)); }

    int wholesale = 0, south = 0, retail = 0;
    QStringList messages, dialogs;
    QList<QMessageBox::StandardButton> answers;
    QList<int> preselected;
    // A negative value leaves the dialog's own preselection in place; 0 or more is the index of
    // the radio button to check.
    int pick = -1;
};

TEST_P(OrganizGroupsTest, TheTreeRestrictsTheList)
{
    TOrganization form(db());
    form.show();
    ASSERT_TRUE(form.SelectTab(3));
    form.command("NShowFolder")->trigger();
    ASSERT_TRUE(form.groups()->isVisible());
    QTreeWidget *tree = form.groups()->tree();
    // The real groups are not at the top level: Опт and Розница hang under the item at index 2,
    // and Юг is one level deeper, which is why that item has two children.
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(2)->text(0), "Все в группах");
    EXPECT_EQ(tree->topLevelItem(2)->childCount(), 2) << "the orphan group is left out";
    EXPECT_EQ(form.groups()->node(9999), nullptr);

    // Опт alone lists its direct members АЛЬФА and ГАММА; with subgroups, БЕТА comes in through
    // Юг. In the "in any group" case ГАММА has two links but must appear once.
    const struct {
        const char *what;
        bool subgroups;
        int group;
        QStringList codes;
    } cases[] = {
        {"a group alone", false, wholesale, {"АЛЬФА", "ГАММА"}},
        {"with its subgroups", true, wholesale, {"АЛЬФА", "БЕТА", "ГАММА"}},
        {"without groups", false, TOrganizGroups::kNodeWithout, {"ДЕЛЬТА"}},
        {"in any group", false, TOrganizGroups::kNodeInGroups, {"АЛЬФА", "БЕТА", "ГАММА"}},
        {"all", false, TOrganizGroups::kNodeAll, {"АЛЬФА", "БЕТА", "ГАММА", "ДЕЛЬТА"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The command is a toggle, so it is triggered only when its state differs from the wanted
        // one; an unconditional trigger would flip the mode on each pass.
        if (form.command("NShowSubFolder")->isChecked() != c.subgroups)
            form.command("NShowSubFolder")->trigger();
        select(form, c.group);
        EXPECT_EQ(listed(form), c.codes);
    }
    // Hidden, the tree filters nothing.
    select(form, retail);
    form.command("NShowFolder")->trigger();
    // Розница is still the selected node and holds ГАММА alone, so a count of 4 shows that hiding
    // the tree lifts the restriction without the selection being changed.
    EXPECT_EQ(listed(form).size(), 4);
}

TEST_P(OrganizGroupsTest, ANewCounterpartyJoinsTheChosenGroupAndTheFolderColumnNamesIt)
{
    TOrganization form(db());
    form.show();
    ASSERT_TRUE(form.SelectTab(3));
    form.list().fieldByName("Table_PartnerFolders").setVisible(true);
    form.command("NShowFolder")->trigger();
    select(form, south);
    form.command("NNew")->trigger();
    ASSERT_NE(form.editForm(), nullptr);
    // The title spells out the path from the top group down, so the card already knows its target
    // group before anything is saved.
    EXPECT_EQ(form.editForm()->windowTitle(), "Добавление новой организации -Группа \\Опт\\Юг");
    form.editForm()->entry("N_USER")->setText("ЭПСИЛОН");
    form.editForm()->entry("NAME_USER")->setText("ООО Эпсилон");
    form.editForm()->findChild<QPushButton *>("BtnSave")->click();
    // A successful save closes the card, and the form then reports no editor; a card still open
    // here would mean the save was refused.
    EXPECT_EQ(form.editForm(), nullptr);
    EXPECT_EQ(groupsOf("ЭПСИЛОН"), QStringList{"Юг"});

    // "Папка": the newest group first; empty without groups.
    select(form, TOrganizGroups::kNodeAll);
    // All is selected first because LocateCode searches the listed rows: with Юг still chosen,
    // АЛЬФА would not be found. For ГАММА, Розница was both created and linked after Опт, so it
    // comes first.
    const struct {
        const char *code;
        const char *folders;
    } cases[] = {{"АЛЬФА", "Опт"}, {"ГАММА", "Розница,Опт"}, {"ДЕЛЬТА", ""}, {"ЭПСИЛОН", "Юг"}};
    for (const auto &c : cases) {
        ASSERT_TRUE(form.LocateCode(QString::fromUtf8(c.code)));
        EXPECT_EQ(form.list().fieldByName("Table_PartnerFolders").asString(), QString::fromUtf8(c.folders)) << c.code;
    }
    // Outside the tree no group is handed to a new card.
    form.command("NShowFolder")->trigger();
    form.command("NNew")->trigger();
    ASSERT_NE(form.editForm(), nullptr);
    EXPECT_EQ(form.editForm()->windowTitle(), "Добавление новой организации");
    form.editForm()->reject();
}

TEST_P(OrganizGroupsTest, DroppingOnAGroupAttaches)
{
    TOrganization form(db());
    form.show();
    ASSERT_TRUE(form.SelectTab(3));
    form.ShowGroups(true);
    TOrganizGroups &groups = *form.groups();

    // The selected node takes no drop.
    select(form, wholesale);
    // A drop that is refused must not even open the attach dialog. The modal hook would have
    // recorded its title, so the empty list proves it.
    groups.DropCode("ДЕЛЬТА", groups.node(wholesale));
    EXPECT_TRUE(dialogs.isEmpty());

    // "Только выбранную" (preselected) with Yes; the viewed group keeps its member.
    groups.DropCode("ДЕЛЬТА", groups.node(retail));
    EXPECT_EQ(dialogs.value(0), "Прикрепление организации к группе");
    // Index 1 is the second radio button. As pick is still -1, the dialog is accepted with this
    // preselection, and the empty answers queue then supplies Yes.
    EXPECT_EQ(preselected.value(0), 1);
    EXPECT_TRUE(messages.value(0).contains("Краткое имя : ДЕЛЬТА")) << messages.value(0).toStdString();
    EXPECT_EQ(groupsOf("ДЕЛЬТА"), QStringList{"Розница"});

    // With nUnLinkOrg the counterparty moves out of the viewed group.
    form.command("NUnLinkOrg")->trigger();
    // Опт is still the viewed group and АЛЬФА belongs to it, so with the command switched on the
    // drop removes the Опт link and adds the Юг one.
    groups.DropCode("АЛЬФА", groups.node(south));
    EXPECT_EQ(groupsOf("АЛЬФА"), QStringList{"Юг"});

    // "Все в текущем отборе": every listed row; No answers nothing.
    pick = 0;
    answers = {QMessageBox::No};
    groups.DropCode("ГАММА", groups.node(south));
    // The inner parentheses keep the comma of the braced list from being read as a macro argument
    // separator.
    EXPECT_EQ(groupsOf("ГАММА"), (QStringList{"Опт", "Розница"}));
}

TEST_P(OrganizGroupsTest, DroppingOutsideTheGroupsDetaches)
{
    TOrganization form(db());
    form.show();
    ASSERT_TRUE(form.SelectTab(3));
    form.ShowGroups(true);
    TOrganizGroups &groups = *form.groups();
    select(form, wholesale);
    ASSERT_TRUE(form.LocateCode("ГАММА"));

    // Two links, a group viewed: No to the whole group, then the choice;
    // "Текущей группы" (preselected) detaches from the viewed group only.
    answers = {QMessageBox::No};
    // The queued No answers the question about the whole group. The choice dialog that follows is
    // accepted by the modal hook with its preselected button.
    groups.DropCode("ГАММА", groups.node(TOrganizGroups::kNodeWithout));
    EXPECT_EQ(messages.value(0), "Открепить все организации от группы?");
    EXPECT_EQ(dialogs.value(0), "Открепление организации");
    EXPECT_EQ(preselected.value(0), 1);
    EXPECT_EQ(groupsOf("ГАММА"), QStringList{"Розница"});
    // АЛЬФА shares the viewed group with ГАММА, so its untouched link shows that the No really
    // spared the other members.
    EXPECT_EQ(groupsOf("АЛЬФА"), QStringList{"Опт"});

    // One link and no group viewed: the question, then every link goes.
    select(form, TOrganizGroups::kNodeAll);
    // Cleared so that index 0 below is the next question and not the one from the first drop.
    // ГАММА now has just the Розница link.
    messages.clear();
    answers = {QMessageBox::Ok};
    groups.DropCode("ГАММА", groups.node(TOrganizGroups::kNodeInGroups));
    EXPECT_EQ(messages.value(0), "Вы уверены, что желаете открепить организацию от группы?");
    EXPECT_TRUE(groupsOf("ГАММА").isEmpty());

    // The whole viewed group at once.
    select(form, wholesale);
    answers = {QMessageBox::Ok};
    groups.DropCode("АЛЬФА", groups.node(TOrganizGroups::kNodeAll));
    EXPECT_TRUE(groupsOf("АЛЬФА").isEmpty());
    // БЕТА sits in Юг, a subgroup of the emptied Опт, and keeps its link: detaching the whole
    // group does not reach down into its subgroups.
    EXPECT_EQ(groupsOf("БЕТА"), QStringList{"Юг"});
}

TEST_P(OrganizGroupsTest, WithoutTheRightsNoEditorAndNoDrops)
{
    // Installed before the form is built, so the form sees the denied rights from the start.
    SetStartupSteps(std::make_unique<test::TDenyingSteps>(QStringList{"ORGGRPCORR", "ORGGRPLINK"}));
    TOrganization form(db());
    form.show();
    ASSERT_TRUE(form.SelectTab(3));
    form.ShowGroups(true);
    EXPECT_FALSE(form.groups()->editButton()->isVisibleTo(&form));
    // Called directly, past the hidden button, to show that the method checks the right itself and
    // stops with a message before opening the editor.
    form.groups()->EditGroups();
    EXPECT_EQ(messages.value(0), "Отсутствует доступ к настройке групп");
    EXPECT_TRUE(dialogs.isEmpty());
    form.groups()->DropCode("ДЕЛЬТА", form.groups()->node(retail));
    EXPECT_TRUE(groupsOf("ДЕЛЬТА").isEmpty());
}

TEST_P(OrganizGroupsTest, TheGroupEditorAndTheFilterChooser)
{
    TfEditGroups editor(db());
    editor.LoadGroups();
    QTreeWidget *tree = editor.tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Все группы");
    // Dropping a group on its own subgroup changes nothing.
    TFolder *top = editor.groups().find(wholesale);
    // The first argument is the dragged group, the second its new parent. Опт under Юг would make
    // a loop, as Юг already lies under Опт, so the editor must stay unmodified.
    editor.DropGroup(top, editor.groups().find(south));
    EXPECT_FALSE(editor.Modified());
    // A null target means the top level; after saving, this is stored as parent -1.
    editor.DropGroup(editor.groups().find(south), nullptr);
    EXPECT_TRUE(editor.Modified());
    // "Обновить" asks first; No keeps the change.
    answers = {QMessageBox::No};
    editor.RefreshGroups();
    EXPECT_TRUE(editor.Modified());
    EXPECT_TRUE(editor.SaveGroups());
    EXPECT_TRUE(editor.Saved());
    EXPECT_EQ(db().scalar("SELECT GR_PARENT_ID FROM CRM_GROUPS WHERE GR_ID = :id", {{"id", south}}).toInt(), -1);

    // Deleting a group with members: it stays and the message says so.
    messages.clear();
    editor.tree()->setCurrentItem(tree->topLevelItem(0)->child(0));
    // The deletion below acts on the selected folder, so the test stops here if the first child
    // under the root is not Опт.
    ASSERT_EQ(editor.selectedFolder()->id, wholesale);
    answers = {QMessageBox::Ok};
    // This changes just the editor's tree; whether the group may go is settled in SaveGroups,
    // which finds the links of АЛЬФА and ГАММА and leaves the row in place.
    editor.DeleteGroup();
    EXPECT_TRUE(editor.SaveGroups());
    EXPECT_EQ(messages.last(), "Группы к которым были прикрепленны Организации\n\rне были удаленны.");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CRM_GROUPS WHERE GR_ID = :id", {{"id", wholesale}}).toInt(), 1);

    // The chooser: a dismissed window changes nothing.
    int groupId = 5;
    QString names = "x", ids = "y";
    SetModalRunner([](QDialog &) { return int(QDialog::Rejected); });
    EXPECT_EQ(ChooseGroupFilter(db(), groupId, names, ids), -1);
    EXPECT_EQ(groupId, 5);
    EXPECT_EQ(ids, "y");
    // Plays the user inside the chooser. The unchecked cast relies on the chooser being the one
    // dialog that ChooseGroupFilter opens. A fixed node returns its name but no list of ids.
    SetModalRunner([](QDialog &dialog) {
        auto &chooser = static_cast<TfEditGroups &>(dialog);
        EXPECT_TRUE(chooser.SelectMode());
        chooser.SelectFixed(-3);
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(ChooseGroupFilter(db(), groupId, names, ids), 0);
    EXPECT_EQ(groupId, -3);
    EXPECT_EQ(names, "Все в группах");
    EXPECT_EQ(ids, "");
}

TEST_P(OrganizGroupsTest, ContactPersonsWindowAsksBeforeDroppingAnEdit)
{
    TfOrganizPeople people;
    people.OpenPeople("АЛЬФА", "ООО Альфа", db());
    EXPECT_EQ(people.windowTitle(), "Ответственные лица для организации ООО Альфа");
    auto &rows = people.people().rows();
    rows.append();
    rows.fieldByName("PP_CODE").setValue("ДИР");
    // A half-typed row: No drops it, nothing is written.
    answers = {QMessageBox::No};
    // Closing with a row in editing asks first. The queued No discards that row, so the table
    // stays empty and the next append starts afresh.
    people.reject();
    EXPECT_EQ(messages.value(0), "Cохранить изменения?");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CRM_PARTNER_PEOPLE").toInt(), 0);
    // A refused post keeps the window open and the row in editing.
    rows.append();
    rows.fieldByName("PP_CODE").setValue("ДИР");
    rows.fieldByName("PP_TYPE").setValue("И");
    rows.fieldByName("PP_POSITION").setValue("Директор");
    rows.fieldByName("PP_NAME").setValue("Иванов");
    EXPECT_TRUE(people.SavePerson());
    // Same code ДИР and type И as the saved row, with another name: the name does not make the
    // pair unique, so this row must be refused.
    rows.append();
    rows.fieldByName("PP_CODE").setValue("ДИР");
    rows.fieldByName("PP_TYPE").setValue("И");
    rows.fieldByName("PP_POSITION").setValue("Директор");
    rows.fieldByName("PP_NAME").setValue("Петров");
    messages.clear();
    // Two replies are needed: the first agrees to save, the second dismisses the refusal, which is
    // therefore message 1.
    answers = {QMessageBox::Ok, QMessageBox::Ok};
    EXPECT_FALSE(people.FinishEditing());
    EXPECT_EQ(messages.value(1), "Такое сочетание кода и падежа уже есть для выбранной организации");
    EXPECT_EQ(rows.state(), mrl::data::DataSetState::Insert);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CRM_PARTNER_PEOPLE").toInt(), 1);
}

TEST_P(OrganizGroupsTest, TheMainWindowsGroupFilterKeepsTheChoiceInTheFilter)
{
    // Opened under the main database name before the menu operation runs and kept until remove()
    // at the end, so both calls find it.
    mrl::db::Database main = mrl::db::Database::open(params(), TDataModuleMain::MainDatabaseName);
    RegisterCounterpartyGroupFilter();
    OtborValues() = {};
    SetModalRunner([this](QDialog &dialog) {
        auto &chooser = static_cast<TfEditGroups &>(dialog);
        chooser.selectFolder(chooser.groups().find(wholesale));
        chooser.SelectGroup();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(RunMenuOperation("ChooseGroupFilter", {}).toInt(), 0);
    EXPECT_EQ(OtborValues().OrgGroupChoice, wholesale);
    // The choice holds the one picked group, while the id list also takes in its subgroup, so a
    // filter on Опт covers Юг too.
    EXPECT_EQ(OtborValues().OrgGroupIds, QStringLiteral("%1,%2").arg(wholesale).arg(south));
    EXPECT_EQ(OtborValues().OrgGroupsText, "Опт,Юг");
    // "Снять отбор" keeps the values; the menu switches the condition off.
    SetModalRunner([](QDialog &dialog) {
        static_cast<QPushButton *>(dialog.findChild<QPushButton *>("BtnStopSel"))->click();
        // Returns the code the clicked button left in the dialog, not a fixed Accepted, because
        // that code is what leads to the -2 below.
        return dialog.result();
    });
    EXPECT_EQ(RunMenuOperation("ChooseGroupFilter", {}).toInt(), -2);
    EXPECT_EQ(OtborValues().OrgGroupChoice, wholesale);
    // The filter values are global, so they are reset for whatever test runs next.
    OtborValues() = {};
    main.remove();
}

MAREL_DB_ENGINES(OrganizGroupsTest);

} // namespace
