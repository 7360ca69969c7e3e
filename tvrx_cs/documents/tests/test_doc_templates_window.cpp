// The templates window: rows added and saved from its tool bar, the
// warehouse chooser of a template, deletion asked first, a refused row kept,
// and the command without the template tables.

#include "tvrx_cs/documents/DocTemplatesWindow.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "testing/CompanyDb.h"

#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTreeWidget>

using namespace tvrx;

namespace {

// The tests work on the window classes directly; only the last one goes through the menu operation
// and so sets up a database pool.
class DocTemplatesWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        // answer is read when a message arrives, not when the responder is set, so a test can
        // change its reply halfway.
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return answer;
        });
    }
    void TearDown() override
    {
        SetMessageResponder({});
        // The chooser set in the first test captures that test's local variables by reference and
        // must not stay behind after it.
        SetTemplateScladsChooser({});
        CompanyDbTest::TearDown();
    }
    // Counts what the database holds, so a row still being entered does not show here.
    int rows() { return db().scalar("SELECT COUNT(*) FROM Inn_Templ").toInt(); }

    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
};

TEST_P(DocTemplatesWindowTest, AddSaveChooseWarehousesAndDelete)
{
    TFrmNewDoc window(db());
    mrl::data::SqlDataSet &ds = window.list().dataSet();
    window.action("TBAdd")->trigger();
    ASSERT_EQ(ds.state(), mrl::data::DataSetState::Insert);
    ds.fieldByName("tm_code").setValue("Возврат поставщику");
    // setText takes the displayed word, while the table stores a number: "Прих." is read back as 2
    // further down.
    ds.fieldByName("tm_BazeType").setText("Прих.");
    ds.fieldByName("tm_AllSclads").setValue(false);

    // The chooser's ticks become the list, the row going into edit for them.
    QString shownCurrent;
    SetTemplateScladsChooser([&](const mrl::db::Database &, const QString &current, QWidget *) {
        shownCurrent = current;
        return QStringLiteral("1 , 5");
    });
    // The new row is saved before the chooser is used, so the choice meets a row that is no longer
    // being edited.
    window.action("TBPost")->trigger();
    EXPECT_EQ(rows(), 1);
    window.chooseForColumn("tm_ListSclad");
    EXPECT_EQ(ds.fieldByName("tm_ListSclad").value().toString(), "1 , 5");
    // The stub returns the same list again; this second call is there to see what the chooser is
    // handed once a list is kept.
    window.chooseForColumn("tm_ListSclad");
    EXPECT_EQ(shownCurrent, "1 , 5") << "the chooser opens on the kept list";
    // Until this post the chosen list is only in the data set, which is why the database is read
    // after it.
    window.action("TBPost")->trigger();
    EXPECT_EQ(db().scalar("SELECT tm_ListSclad FROM Inn_Templ").toString(), "1 , 5");
    EXPECT_EQ(db().scalar("SELECT tm_BazeType FROM Inn_Templ").toInt(), 2);
    EXPECT_EQ(window.statusLabel()->text(), "Документ -'Возврат поставщику' ");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();

    // A second row of the same code is refused and stays for correction.
    window.action("TBAdd")->trigger();
    ds.fieldByName("tm_code").setValue("Возврат поставщику");
    // A refused post returns false and leaves the row in Insert with its values, where the user
    // can change the code.
    EXPECT_FALSE(window.postPending());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Таой шаблон этим кодом уже добавлено ранее!")) << messages[0].toStdString();
    EXPECT_EQ(ds.state(), mrl::data::DataSetState::Insert);
    // Drops the refused row, so that the deletion below meets the saved one.
    ds.cancel();

    // Deleting asks; No keeps the row without a word more.
    messages.clear();
    answer = QMessageBox::No;
    window.action("TBDelete")->trigger();
    EXPECT_EQ(messages, QStringList{"Удалить запись ?"});
    EXPECT_EQ(rows(), 1);
    answer = QMessageBox::Yes;
    window.action("TBDelete")->trigger();
    EXPECT_EQ(rows(), 0);
}

TEST_P(DocTemplatesWindowTest, TheWarehouseChooserTicksTheKeptIds)
{
    // Clearing the table first fixes the positions: items 0, 1 and 2 are the warehouses 1, 3 and
    // 5.
    db().exec("DELETE FROM SCLAD_R");
    for (int id : {1, 3, 5})
        db().exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (:id, :n)", {{"id", id}, {"n", QString("Склад %1").arg(id)}});
    // The spaces are uneven on purpose: " 1 ,5 " has to be read as the ids 1 and 5, and result()
    // writes them back in its own form, "1 , 5".
    TFormTemplateSclads chooser(db(), " 1 ,5 ");
    QTreeWidget *list = chooser.list();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(list->topLevelItem(2)->checkState(0), Qt::Checked);
    EXPECT_EQ(chooser.result(), "1 , 5");
    list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    list->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(chooser.result(), "") << "nothing ticked writes an empty list";
    // Text that holds no ids ticks nothing and gives an empty list, not an error.
    EXPECT_EQ(TFormTemplateSclads(db(), "не список").result(), "");
}

TEST_P(DocTemplatesWindowTest, WithoutTheTemplateTablesTheCommandSaysSo)
{
    // The operation is reached by name, so it is registered before RunMenuOperation; the table is
    // dropped only once the pool is set up, leaving a working connection without the table.
    RegisterDocTemplatesWindow();
    InitDatabasePool(1, db());
    db().exec("DROP TABLE Inn_Templ");
    RunMenuOperation("ShowDocTemplates", {});
    EXPECT_EQ(messages, QStringList{"Отсутвуют таблицы настройки!"});
    // Freed here because this is the only test of the suite that starts the pool.
    FreeDatabasePool();
}

MAREL_DB_ENGINES(DocTemplatesWindowTest);

} // namespace
