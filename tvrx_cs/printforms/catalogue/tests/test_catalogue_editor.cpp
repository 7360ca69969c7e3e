// The catalogue editor as an administrator uses it on the demo catalogue: a
// report loaded from a file and dragged into "Мои отчеты" is in that menu
// and runs; files of another format are refused and change nothing;
// refused deletes keep their node; the rights editor lists only roles.

#include "tvrx_cs/printforms/catalogue/CatalogueEditor.h"
#include "tvrx_cs/printforms/catalogue/ReportForm.h"
#include "tvrx_cs/printforms/catalogue/model/DemoStoredReports.h"

#include "client/ReportCatalogue.h"
#include "clientui/GridColumns.h"
#include "clientui/MenuItemRights.h"
#include "clientui/MessageDlg.h"
#include "clientui/SelectFromList.h"
#include "platform/base/Errors.h"
#include "platform/db/ReportData.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormElements.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "platform/print/StoredReport.h"
#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"
#include "tvrx_cs/printforms/designer/FormDesigner.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace tvrx {
namespace {

// Opens the catalogue editor's window over its model on a database filled with the demo reports,
// once for each engine the suite is instantiated with. Tests drive the window through its click,
// drop and load methods, then check the tree items and the rows behind them with SQL. Message
// boxes never wait for a user: their texts collect in messages, which a test compares and clears
// between steps.
class CatalogueEditorTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be asked for
        // here before the database is used.
        if (IsSkipped())
            return;
        srv::installProcedures();
        mrl::db::Database d = db();
        FillDemoStoredReports(d);
        ASSERT_TRUE(dir.isValid());
        // Answers Yes wherever the box offers it and Ok otherwise, so questions about deleting or
        // replacing are confirmed. The lambda holds this fixture, so TearDown must put the
        // previous responder back.
        previous = SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return r.buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok;
        });
        edit = std::make_unique<TReportCatalogueEdit>(db(), TCatalogueEditorSetup{});
        TCatalogueEditorHooks hooks = StoredReportEditorHooks();
        hooks.closed = [this] { ++closed; };
        form = std::make_unique<TFastReportForm>(*edit, hooks);
    }
    void TearDown() override
    {
        // The window goes first, while its model, the database and the responder are still there.
        // Clearing the modal runner keeps one test's scripted dialog answers from reaching the
        // next test.
        if (!IsSkipped()) {
            form.reset();
            SetMessageResponder(previous);
            SetModalRunner({});
        }
        CompanyDbTest::TearDown();
    }

    QTreeWidgetItem *folderNamed(const QString &name) const
    {
        // Searches all levels for the exact caption. The first match wins if a caption occurs
        // twice, and null means there is none.
        const auto found = form->RepTreeView()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    QString writeFile(const char *name, const QByteArray &bytes) const
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        // The file is closed when f leaves scope on return, so the bytes are on disk before a
        // caller opens the path.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QString repData(int report)
    {
        // -1 stands for a report whose data is NULL, which keeps it apart from data of length 0.
        return rowsOf("SELECT COALESCE(LENGTH(REPDATA), -1) FROM FR_REPORTS WHERE IDREPORT = :r", {{"r", report}});
    }

    QTemporaryDir dir;
    QStringList messages;
    TMessageResponder previous;
    std::unique_ptr<TReportCatalogueEdit> edit;
    // Built on *edit, so it is declared after it and is destroyed before it.
    std::unique_ptr<TFastReportForm> form;
    int closed = 0;
};

TEST_P(CatalogueEditorTest, AReportLoadedFromAFileAndDraggedIntoMyReportsRuns)
{
    QTreeWidgetItem *folder = folderNamed("Отчеты склада");
    ASSERT_NE(folder, nullptr);
    form->RepTreeView()->setCurrentItem(folder);
    EXPECT_EQ(form->RepListView()->topLevelItemCount(), 5);
    form->RepNewItemClick();
    QTreeWidgetItem *added = form->RepListView()->currentItem();
    ASSERT_NE(added, nullptr);
    // Setting the text acts as the user's rename in the list; the menu item made from this report
    // later carries the new name.
    added->setText(0, "Остатки из файла");
    const int id = TFastReportForm::idOf(added);

    // Another program's XML, then a damaged stream: refused, nothing stored.
    const QByteArray demo = TReportCatalogue(db(), {}, true).ReadReport(2).data; // "Список организаций"
    // The second file starts like a real report but is cut to 40 bytes, so a check of the
    // beginning alone would let it through. After each refusal the data must still be NULL.
    for (const QByteArray &bad : {QByteArray("<?xml version=\"1.0\"?><TfrxReport Version=\"4.0\"/>"), demo.left(40)}) {
        EXPECT_THROW(form->LoadReportFile(writeFile("чужой.fr3", bad)), mrl::Error);
        EXPECT_EQ(repData(id), "-1");
    }
    form->LoadReportFile(writeFile("остатки.fr3", demo));
    EXPECT_TRUE(messages.isEmpty()) << "a report without data is written without asking";
    EXPECT_EQ(repData(id), QString::number(demo.size()));

    // Place 1 is "Мои отчеты"; the report goes to its top level.
    form->PlaceListBox()->setCurrentRow(0);
    QTreeWidgetItem *root = form->MenuTreeView()->topLevelItem(0);
    ASSERT_TRUE(form->CanDropOnMenu(form->RepListView(), root));
    form->DropOnMenu(form->RepListView(), root);
    EXPECT_EQ(form->MenuTreeView()->currentItem()->text(0), "Остатки из файла");
    EXPECT_EQ(form->MenuRepLabel()->text(), "Отчет: Остатки из файла");
    // Destroying the window is what fires the closed hook. The checks after it read the catalogue
    // afresh instead of trusting what the window showed.
    form.reset();
    EXPECT_EQ(closed, 1) << "the main menu is rebuilt when the editor closes";

    const TReportCatalogue catalogue(db(), {}, true);
    const QList<TReportMenuEntry> mine = catalogue.ReadMenu(1);
    // Place 1 starts with two top-level items, so the dropped report is the third and stands last.
    ASSERT_EQ(mine.size(), 3);
    EXPECT_EQ(mine.last().caption, "Остатки из файла");
    TFReportForm run(SessionReportSetup());
    run.Load(catalogue.ReadReport(mine.last().reportId));
    InstallPrintFormDatabases();
    // Points the database name the stored reports use at this test's database; it has to be in
    // place before the report is prepared.
    mrl::db::ReportData::mapDatabaseName(QStringLiteral("MarelMain"), db().name());
    ASSERT_TRUE(run.Prepare());
    run.WithReportHooks([&] { run.Report().layoutOnPage(); });
    EXPECT_GE(run.Report().pageCount(), 1);
    // The name map is shared by the process, and running the report can leave a second connection
    // named with the ".report" suffix. Both are dropped so that nothing refers to the test's
    // database after it is gone.
    mrl::db::ReportData::clearDatabaseNames();
    mrl::db::Database ro = mrl::db::Database::find(db().name() + QStringLiteral(".report"));
    if (!ro.isNull())
        ro.remove();
}

TEST_P(CatalogueEditorTest, ARefusedDeleteKeepsItsNodeAndDropsFollowTheRules)
{
    QTreeWidgetItem *folder = folderNamed("Отчеты склада");
    form->RepTreeView()->setCurrentItem(folder);
    try {
        form->RTreeDelItemClick();
        ADD_FAILURE() << "a folder with reports deleted";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Невозможно удалить узел, в котором есть отчеты");
    }
    // The same pointer is expected: the refusal must leave the node itself in place, not rebuild
    // the tree with an equal one.
    EXPECT_EQ(folderNamed("Отчеты склада"), folder);
    form->RepListView()->setCurrentItem(form->RepListView()->topLevelItem(0));
    const QString first = form->RepListView()->currentItem()->text(0);
    EXPECT_THROW(form->RepDelItemClick(), mrl::Error) << "a report in a menu";
    EXPECT_EQ(form->RepListView()->topLevelItem(0)->text(0), first);
    // One question in the list means that the folder's delete was refused without asking, while
    // the report's was confirmed first and refused afterwards.
    EXPECT_EQ(messages, QStringList({QString("Удалить отчет \"%1\"?").arg(first)}));
    messages.clear();

    // A new folder under the root; the root takes no name and no delete.
    QTreeWidgetItem *root = form->RepTreeView()->topLevelItem(0);
    form->RepTreeView()->setCurrentItem(root);
    form->updateCommands();
    EXPECT_FALSE(form->command("RTreeRenItem")->isEnabled());
    EXPECT_FALSE(form->command("RTreeDelItem")->isEnabled());
    form->RTreeNewItemClick();
    QTreeWidgetItem *fresh = form->RepTreeView()->currentItem();
    EXPECT_EQ(fresh->parent(), root);
    // The shown root has no row of its own: folders directly below it are stored with a NULL
    // parent. The demo's folder and the new one make two.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM FR_REPTREE WHERE IDUPNODE IS NULL"), "2");
    // A folder takes no drop on itself or its parent; the report list's
    // reports go to another folder only.
    EXPECT_FALSE(form->CanDropOnFolder(form->RepTreeView(), fresh));
    EXPECT_FALSE(form->CanDropOnFolder(form->RepTreeView(), root));
    EXPECT_TRUE(form->CanDropOnFolder(form->RepTreeView(), folder));
    // Selecting the folder fills the report list with its reports. Dropping them on that same
    // folder would change nothing, and the root holds no reports, so both are refused.
    form->RepTreeView()->setCurrentItem(folder);
    form->RepListView()->setCurrentItem(form->RepListView()->topLevelItem(0));
    EXPECT_FALSE(form->CanDropOnFolder(form->RepListView(), folder));
    EXPECT_FALSE(form->CanDropOnFolder(form->RepListView(), root));
    EXPECT_TRUE(form->CanDropOnFolder(form->RepListView(), fresh));
    form->DropOnFolder(form->RepListView(), fresh);
    // The list still shows the source folder, which had five reports and has lost one.
    EXPECT_EQ(form->RepListView()->topLevelItemCount(), 4);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

TEST_P(CatalogueEditorTest, MenuCommandsOnTheTree)
{
    form->PlaceListBox()->setCurrentRow(0);
    QTreeWidgetItem *root = form->MenuTreeView()->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    QTreeWidgetItem *first = root->child(0);
    form->MenuTreeView()->setCurrentItem(first);
    form->updateCommands();
    EXPECT_FALSE(form->command("MenuMoveUpItem")->isEnabled());
    EXPECT_TRUE(form->command("MenuMoveDownItem")->isEnabled());
    EXPECT_FALSE(form->command("MenuNewItem")->isEnabled()) << "a report item gets no children";
    // With two items in the menu, one step down swaps them. The tree keeps the same node, and the
    // query below confirms that the stored order changed too.
    form->MenuMoveDownItemClick();
    EXPECT_EQ(root->child(1), first);
    EXPECT_EQ(rowsOf("SELECT NMITEM FROM FR_MENU WHERE IDPLACE = 1 AND IDUPITEM IS NULL ORDER BY NUMORD"),
              "Справочные отчеты | Остатки по группам");

    // A rename to "-" is stored and shown as "_".
    form->MenuTreeView()->setCurrentItem(root);
    form->MenuNewItemClick();
    QTreeWidgetItem *sub = form->MenuTreeView()->currentItem();
    sub->setText(0, "-");
    EXPECT_EQ(sub->text(0), "_");
    EXPECT_EQ(rowsOf("SELECT NMITEM FROM FR_MENU WHERE IDITEM = :i", {{"i", TFastReportForm::idOf(sub)}}), "_");

    // The folder dragged in becomes a submenu with its reports, by name.
    form->RepTreeView()->setCurrentItem(folderNamed("Отчеты склада"));
    // The drop leaves the new submenu current, which is how it is picked up on the next line. Its
    // five children are the folder's five reports.
    form->DropOnMenu(form->RepTreeView(), sub);
    QTreeWidgetItem *made = form->MenuTreeView()->currentItem();
    ASSERT_EQ(made->parent(), sub);
    EXPECT_EQ(made->childCount(), 5);
    EXPECT_EQ(made->child(0)->text(0), "Карточка организации");

    // Deleting the submenu asks twice and takes the subtree.
    form->MenuTreeView()->setCurrentItem(sub);
    form->MenuDelItemClick();
    // The second question appears because the submenu is not empty: it holds the folder dragged in
    // above.
    EXPECT_EQ(messages, QStringList({"Удалить подменю \"_\"?", "Подменю \"_\" содержит пункты меню. Удалить ?"}));
    // The test's own additions all lay under the deleted submenu, so the four rows are those the
    // place began with: two top-level items and two below them.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM FR_MENU WHERE IDPLACE = 1"), "4");
    messages.clear();

    // The copy asks for the source among the places; the current one is refused.
    SetModalRunner([](QDialog &dialog) {
        // The runner stands in for the dialog's modal loop: it picks a row, presses OK and returns
        // the result as a user's choice would. The row must be set before the click, which ends
        // the dialog.
        auto *list = qobject_cast<TSelListForm *>(&dialog);
        list->MainListBox()->setCurrentRow(9); // "Реестр: Все"
        list->OkBitBtn()->click();
        return dialog.result();
    });
    form->MenuCopyItemClick();
    // Copying adds to the menu: the two items already there keep their places and the copied one
    // follows.
    EXPECT_EQ(rowsOf("SELECT NMITEM FROM FR_MENU WHERE IDPLACE = 1 AND IDUPITEM IS NULL ORDER BY NUMORD"),
              "Справочные отчеты | Остатки по группам | Накладная из реестра");
    // Accepts the dialog without touching the list, so the preselected place is used. That is the
    // current one, hence the refusal.
    SetModalRunner([](QDialog &dialog) {
        dialog.accept();
        return dialog.result();
    });
    form->MenuCopyItemClick();
    EXPECT_EQ(messages, QStringList({"Нельзя скопировать меню из текущего места вызова"}));
}

TEST_P(CatalogueEditorTest, TheRightsEditorListsRolesAndDeniesOnce)
{
    installLogins();
    const QString role = addRole("cashiers");
    // The first row names a real database role, the second a name without one. Both are in the
    // group table, yet the list below must show just the first.
    db().exec("INSERT INTO SEC_GROUP (COD_GROUP, NAME_GRP) VALUES (:g, :g), ('not_a_role', 'x')", {{"g", role}});
    TFRMenuRightsForm rights(*edit, 1, "Остатки по группам");
    rights.LoadHolders();
    ASSERT_EQ(rights.GroupListView()->topLevelItemCount(), 1);
    EXPECT_EQ(rights.GroupListView()->topLevelItem(0)->text(0), role);
    EXPECT_EQ(rights.GroupListView()->topLevelItem(0)->text(1), "Разрешен");
    EXPECT_FALSE(rights.EnableItem()->isEnabled());
    rights.DisableItemClick();
    // Denying twice must not store a second row, which the count of 1 below checks.
    rights.DisableItemClick();
    EXPECT_EQ(rights.GroupListView()->topLevelItem(0)->text(1), "Запрещен");
    EXPECT_TRUE(rights.EnableItem()->isEnabled());
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM FR_DENIED D JOIN SEC_GROUP G ON G.GROUP_ID = D.GROUP_ID WHERE G.COD_GROUP = :g",
                     {{"g", role}}),
              "1");
    rights.EnableItemClick();
    EXPECT_EQ(rights.GroupListView()->topLevelItem(0)->text(1), "Разрешен");
}

TEST_P(CatalogueEditorTest, AReportWithoutDataSavesAnEmptyReportFile)
{
    form->RepTreeView()->setCurrentItem(folderNamed("Отчеты склада"));
    // The new report gets no data, so saving it has to produce a file that readStoredReport still
    // accepts.
    form->RepNewItemClick();
    const QString path = dir.filePath("пустой.fr3");
    form->SaveReportFile(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_NO_THROW(mrl::print::readStoredReport(bytes, "Новый отчет"));
    // And loads back into another report.
    form->RepListView()->setCurrentItem(form->RepListView()->topLevelItem(0));
    form->LoadReportFile(path);
    EXPECT_EQ(messages, QStringList({"Заменить существующий отчет отчетом из файла \"пустой.fr3\"?"}));
}

// Another editor removed the report, or the folder, after this one showed it.
TEST_P(CatalogueEditorTest, ARowGoneMeanwhileIsAMessage)
{
    form->RepTreeView()->setCurrentItem(folderNamed("Отчеты склада"));
    form->RepNewItemClick();
    // The file holds a sound report, so the load below can fail on the missing row alone and not
    // on the format.
    const QString path = writeFile("отчет.fr3", TReportCatalogue(db(), {}, true).ReadReport(1).data);
    // Deleted by SQL behind the window's back: the list still shows the row and its id.
    db().exec("DELETE FROM FR_REPORTS WHERE IDREPORT = :r", {{"r", TFastReportForm::idOf(form->RepListView()->currentItem())}});
    const std::function<void()> commands[] = {
        [&] { form->LoadReportFile(path); },
        [&] { form->SaveReportFile(dir.filePath("копия.fr3")); },
        [&] { form->RepDesignItemClick(); },
        [&] { form->RepListView()->currentItem()->setText(0, "Другое имя"); },
    };
    // A command may show its message or throw it. Both ways end in the same list, so four commands
    // must leave four equal texts.
    for (const auto &command : commands) {
        try {
            command();
        } catch (const mrl::Error &e) {
            messages << e.message();
        }
    }
    EXPECT_EQ(messages, QStringList(4, "Указан код несуществующего отчета"));
    EXPECT_FALSE(QFile::exists(dir.filePath("копия.fr3")));
    EXPECT_EQ(form->RepListView()->currentItem()->text(0), "Новый отчет") << "a failed rename goes back";
    messages.clear();

    QTreeWidgetItem *gone = folderNamed("Отчеты склада");
    form->RepTreeView()->setCurrentItem(form->RepTreeView()->topLevelItem(0));
    form->RTreeNewItemClick();
    QTreeWidgetItem *fresh = form->RepTreeView()->currentItem();
    // The target folder is gone from the table but still shown in the tree, so the drop passes the
    // window and fails at the store.
    db().exec("DELETE FROM FR_REPTREE WHERE IDNODE = :n", {{"n", TFastReportForm::idOf(fresh)}});
    form->RepTreeView()->setCurrentItem(gone);
    EXPECT_THROW(form->DropOnFolder(form->RepTreeView(), fresh), mrl::Error);
    EXPECT_EQ(gone->parent(), form->RepTreeView()->topLevelItem(0)) << "the node stays where it was";
}

// "Редактировать форму": the stored report in the designer; its save goes
// back into FR_REPORTS, a failed one keeps the window modified.
TEST_P(CatalogueEditorTest, AStoredReportIsDesignedAndSavedBackIntoTheCatalogue)
{
    bool mayDesign = false;
    // Denies just the designer, and only while mayDesign is false; other functions stay allowed.
    const TFunctionRightCheck rights =
        SetFunctionRightCheck([&mayDesign](const QString &f) { return f != QLatin1String("use_designer") || mayDesign; });
    // A failed ASSERT returns early, so the clean-up hangs on scope exit. Without it the right
    // check would go on referring to the local mayDesign after the test has ended.
    const auto restore = qScopeGuard([&] {
        SetDesignerActive(false);
        SetFunctionRightCheck(rights);
    });
    // a copy of a demo report, which no menu names
    const QByteArray before = TReportCatalogue(db(), {}, true).ReadReport(2).data;
    // The query finds the folder of report 2, and the copy is created in that folder.
    const int report = edit->NewReport(rowsOf("SELECT IDNODE FROM FR_REPORTS WHERE IDREPORT = 2").toInt());
    edit->SetReportData(report, before);
    EXPECT_EQ(OpenStoredReportDesigner(*edit, report, "Список организаций"), nullptr) << "no right, nothing opens";
    EXPECT_FALSE(IsDesignerActive());

    mayDesign = true;
    TIFormDesigner *designer = OpenStoredReportDesigner(*edit, report, "Список организаций");
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer->windowTitle(), "Список организаций");
    EXPECT_TRUE(designer->isWindow()) << "usable over the modal catalogue editor";
    mrl::print::FormControl *moved = nullptr;
    // Takes the first control that the designer really shows; an element with a null rectangle has
    // no place on the page to move.
    for (mrl::print::FormElement *e : designer->document().allElements())
        if (auto *c = qobject_cast<mrl::print::FormControl *>(e); c && !designer->elementRect(c).isNull() && !moved)
            moved = c;
    ASSERT_NE(moved, nullptr);
    const QString name = moved->objectName();
    const int left = moved->Left;
    moved->Left = left + 8;
    // The property was set directly on the control, so the designer has to be told before it
    // counts the form as modified.
    designer->elementChanged(moved);
    ASSERT_TRUE(designer->modified());
    EXPECT_TRUE(designer->save(false));
    EXPECT_FALSE(designer->modified());
    EXPECT_TRUE(designer->path().isEmpty()) << "no file is written";

    // Reads the report back from the catalogue into a new form, so the moved position is proved by
    // the stored data and not by the designer's own document. The control is found by name, since
    // this is another object.
    TFReportForm stored(SessionReportSetup());
    stored.Load(TReportCatalogue(db(), {}, true).ReadReport(report));
    const auto *read = qobject_cast<mrl::print::FormControl *>(stored.Document().findElement(name));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Left, left + 8);
    EXPECT_NE(TReportCatalogue(db(), {}, true).ReadReport(report).data, before);

    // The row went away meanwhile: the message, and the form stays modified.
    db().exec("DELETE FROM FR_REPORTS WHERE IDREPORT = :r", mrl::db::Params{{"r", report}});
    messages.clear();
    // The save above cleared the flag. It is set again to show that a failed save leaves it alone.
    designer->setModified(true);
    EXPECT_FALSE(designer->save(false));
    EXPECT_EQ(messages, QStringList({"Указан код несуществующего отчета"}));
    EXPECT_TRUE(designer->modified());
    designer->setModified(false);
    delete designer;
}

// Value-parameterized tests run only when the suite is instantiated; this creates the runs for the
// database engines.
MAREL_DB_ENGINES(CatalogueEditorTest);

} // namespace
} // namespace tvrx
