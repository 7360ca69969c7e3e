// The kit windows on the demo company: the kit reference from its menu
// command with counts, editing, copying, renaming and deleting through the
// window, the technology card, the group picker and the analogues.

#include "tvrx_cs/goodscard/KitWindows.h"
#include "tvrx_cs/goodscard/GoodsCardWindow.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "clientui/MessageDlg.h"
#include "platform/ui/GridSearch.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace tvrx;

namespace {

// Shared setup for the kit tests: a database filled with the demo company, a client session, a
// temporary client folder and a scripted user. A test queues its replies in answers before the
// call that asks, then checks what was asked in messages.
class KitWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // The base class may skip the test during its own SetUp; the demo data is then not filled
        // in and no responder is installed.
        if (IsSkipped())
            return;
        Config().clientFolder = dir.path();
        mrl::db::Database d = db();
        srv::FillDemoCompany(d);
        srv::installProcedures();
        // The lowest warehouse id serves the whole test: the window is opened on it, stockOf reads
        // it and addGoods puts new rows in it.
        main = db().scalar("SELECT MIN(ID_SCLAD) FROM SCLAD_R").toInt();
        // Each message is recorded, then takes the next queued answer from the front. With an
        // empty queue the reply is No, so a question a test did not expect declines the action
        // instead of blocking the run.
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return answers.isEmpty() ? QMessageBox::No : answers.takeFirst();
        });
    }
    void TearDown() override
    {
        // The responder captures this fixture, so it has to be dropped before the fixture is
        // destroyed.
        SetMessageResponder({});
        CompanyDbTest::TearDown();
    }
    // With mayEdit false only the corr_scl_cmpl right is denied and every other right asked for is
    // granted, so a difference in behaviour comes from that one right.
    std::unique_ptr<TComplectTovar> window(bool mayEdit = true)
    {
        auto w = std::make_unique<TComplectTovar>(db(), QList<int>{main},
                                                  [mayEdit](const QString &f) { return mayEdit || f != "corr_scl_cmpl"; });
        return w;
    }
    // Joins one column from top to bottom, so a single comparison checks which kits are listed and
    // in what order.
    QString kitColumn(TComplectTovar &w, int column)
    {
        QStringList out;
        for (int i = 0; i < w.kitGrid()->model()->rowCount(); ++i)
            out << w.kitCell(i, column);
        return out.join(" | ");
    }
    double stockOf(const char *code)
    {
        return db().scalar("SELECT KON_KOLCH FROM SCL_ARTC WHERE COD_ARTIC = :c AND ID_SCLAD = :w", {{"c", code}, {"w", main}})
            .toDouble();
    }

    TClientSession session;
    // Members are built in the order of declaration and destroyed in reverse, so the session
    // exists before this scope takes it and outlives it.
    TCurrentSessionScope scope{session};
    QTemporaryDir dir;
    QStringList messages;
    QList<QMessageBox::StandardButton> answers;
    int main = 0;
};

TEST_P(KitWindowTest, TheDemoKitsAreListedWithTheirCounts)
{
    // The menu command has its window: nothing answers "недоступна".
    RegisterGoodsCard();
    EXPECT_TRUE(IsMenuOperationRegistered("TComplectTovar"));

    auto w = window();
    w->setShowTotals(true);
    EXPECT_EQ(kitColumn(*w, 0), "Набор школьника | Подарочный набор «Сладкий» | Стол обеденный | Стол обеденный, лакировка"
                                " | Упаковка$ | Щит мебельный");
    // The recipe is counted by its components only.
    ASSERT_TRUE(w->selectKit("Подарочный набор «Сладкий»"));
    // One set takes 2 of 10201 and 5 of 10202, so the scarcer component limits the count. With 10
    // and 20 in stock it would be min(5, 4) = 4. The division is not rounded, hence the comparison
    // with a tolerance below.
    const double recipe = std::min(stockOf("10201") / 2, stockOf("10202") / 5);
    EXPECT_FALSE(w->kitCell(1, 1).isEmpty());
    // The number is taken from the book by kit name, which keeps the check independent of how the
    // grid formats it; the line above only proves that the cell is filled.
    EXPECT_NEAR(w->book().kitTotals().value("Подарочный набор «Сладкий»").count, recipe, 1e-9);
    // Three rows are listed although two enter the count: the third, 60001, is not a component of
    // the recipe.
    EXPECT_EQ(w->currentContents().size(), 3);
    EXPECT_EQ(w->contentsGrid()->item(0, 1)->text(), "10201");

    w->setShowTotals(false);
    // The count column is hidden, not removed, so the column numbers stay the same.
    EXPECT_TRUE(w->kitGrid()->isColumnHidden(1));

    // A special kit needs its right to be chosen.
    ASSERT_TRUE(w->selectKit("Упаковка$"));
    EXPECT_TRUE(w->mayChooseCurrent()) << "the owner may";

    // The grid search goes down from the current row, by the mode chosen.
    ASSERT_TRUE(w->selectKit("Набор школьника"));
    // A successful search moves the current row, so each search below starts where the last hit
    // left it. Letter case is ignored: "сладк" finds «Сладкий».
    EXPECT_TRUE(w->findInGrid("сладк", mrl::ui::smContains));
    EXPECT_EQ(w->currentKit(), "Подарочный набор «Сладкий»");
    // The current row is now the second one. "Набор школьника" does start this way but stands
    // above it, so the failure also shows that the search does not wrap round to the top.
    EXPECT_FALSE(w->findInGrid("набор", mrl::ui::smStart)) << "nothing below starts so";
    EXPECT_TRUE(w->findInGrid("упаковка$", mrl::ui::smEquals));
    EXPECT_EQ(w->currentKit(), "Упаковка$");

    // Both exports are written.
    EXPECT_TRUE(QFileInfo::exists(w->exportKits(false, dir.filePath("one.xlsx"))));
    EXPECT_TRUE(QFileInfo::exists(w->exportKits(true, dir.filePath("all.xlsx"))));
}

TEST_P(KitWindowTest, KitsAreEditedCopiedRenamedAndDeleted)
{
    auto w = window();
    ASSERT_TRUE(w->selectKit("Набор школьника"));
    // The copy opens in editing with "#" added to the source name, which keeps the two names apart
    // until the user types another.
    w->copyKit();
    EXPECT_TRUE(w->editing());
    EXPECT_EQ(w->nameEdit()->text(), "Набор школьника#");
    // Renamed when the question is answered Yes.
    answers = {QMessageBox::Yes};
    // QLineEdit::setText does not emit editingFinished, so the test calls leaveNameEdit itself to
    // get the check and the question that follow a finished name.
    w->nameEdit()->setText("Набор первоклассника");
    w->leaveNameEdit();
    // A taken name is refused and the edit goes back.
    w->nameEdit()->setText("Упаковка$");
    w->leaveNameEdit();
    EXPECT_EQ(messages.last(), "Такое название комплекта товаров \"Упаковка$\" уже есть, повторное имя комплекта невозможно!");
    EXPECT_EQ(w->nameEdit()->text(), "Набор первоклассника");
    w->addGoods("40103", "Маркеры", main);
    // The same article in the same warehouse is offered twice; the second call must add no row.
    w->addGoods("40103", "Маркеры", main);
    EXPECT_EQ(messages.last(), "Такой товар уже есть в комплекте!");
    w->endEditing();
    EXPECT_FALSE(w->editing());
    EXPECT_EQ(kitColumn(*w, 0), "Набор первоклассника | Набор школьника | Подарочный набор «Сладкий» | Стол обеденный"
                                " | Стол обеденный, лакировка | Упаковка$ | Щит мебельный");
    EXPECT_EQ(w->currentKit(), "Набор первоклассника");
    // Three copied rows and one of 40103 make four; a repeated 40103 would make five.
    EXPECT_EQ(w->currentContents().size(), 4);

    // A quantity typed into the contents is written; no number counts 0.
    w->contentsGrid()->item(0, 2)->setText("7");
    EXPECT_EQ(db().scalar("SELECT KOLCHTOVAR FROM SCL_CMPL WHERE NAMECOMPL = 'Набор первоклассника' AND ARTICTOVAR = '40002'")
                  .toDouble(),
              7);
    // Lets any work queued by the first change finish before the next one. The item is fetched
    // from the grid again afterwards, so no pointer is held across the event processing.
    QCoreApplication::processEvents();
    w->contentsGrid()->item(0, 2)->setText("семь");
    QCoreApplication::processEvents();
    EXPECT_EQ(db().scalar("SELECT KOLCHTOVAR FROM SCL_CMPL WHERE NAMECOMPL = 'Набор первоклассника' AND ARTICTOVAR = '40002'")
                  .toDouble(),
              0);

    // Deleting asks first. Without this queued Yes the responder would reply No and the copy,
    // still the current kit, would stay.
    answers = {QMessageBox::Yes};
    w->deleteCurrent(false);
    EXPECT_EQ(kitColumn(*w, 0), "Набор школьника | Подарочный набор «Сладкий» | Стол обеденный | Стол обеденный, лакировка"
                                " | Упаковка$ | Щит мебельный");

    // Without the right nothing is offered and nothing changes.
    auto viewer = window(false);
    for (QPushButton *b : viewer->findChildren<QPushButton *>()) {
        if (b->text() == "Удалить" || b->text() == "НовКомпл" || b->text() == "КорКомпл") {
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        }
    }
    viewer->selectKit("Набор школьника");
    // A Yes is waiting here on purpose: if the kit survives, the missing right kept it and not the
    // responder's default No.
    answers = {QMessageBox::Yes};
    viewer->deleteCurrent(false);
    EXPECT_EQ(kitColumn(*viewer, 0), "Набор школьника | Подарочный набор «Сладкий» | Стол обеденный | Стол обеденный, лакировка"
                                     " | Упаковка$ | Щит мебельный");
}

// Three smaller windows on the same demo data, each driven through its own methods without being
// shown.
TEST_P(KitWindowTest, TechnologyCardGroupsAndAnalogues)
{
    Ttechno_card_ card(db(), "Подарочный набор «Сладкий»");
    EXPECT_EQ(card.windowTitle(), "Технологическая карта комплекта    Подарочный набор «Сладкий»");
    // The card takes the two components of the recipe, 10201 and 10202, out of the three rows of
    // the contents.
    EXPECT_EQ(card.card().components().size(), 2);
    EXPECT_TRUE(QFileInfo::exists(card.exportCard(dir.filePath("card.xlsx"))));

    TFrm_grp groups(db());
    QTreeWidgetItem *root = groups.tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), "Группы товаров");
    EXPECT_FALSE(groups.search("Кондитерские изделия")) << "a level not expanded yet is not searched";
    // The group is looked up by its text, so the test does not depend on the order of the groups
    // under the root.
    QTreeWidgetItem *food = nullptr;
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0) == "Продукты питания")
            food = root->child(i);
    ASSERT_NE(food, nullptr);
    // Expanding brings in the groups below, so the name that was not found above is found now,
    // again whatever its letter case.
    food->setExpanded(true);
    EXPECT_TRUE(groups.search("кондитерские изделия"));
    // The path runs from the selected group upwards and leaves out the root, which is why
    // selecting the root itself gives an empty path.
    EXPECT_EQ(groups.selectedPath(), QStringList({"Кондитерские изделия", "Продукты питания"}));
    groups.tree()->setCurrentItem(root);
    EXPECT_TRUE(groups.selectedPath().isEmpty());

    // The analogue replaces the row for the entry only.
    auto w = window();
    ASSERT_TRUE(w->selectKit("Подарочный набор «Сладкий»"));
    QList<card::TKitComponent> rows = w->currentContents();
    // The dialog changes this very list: rows[0] holds the new article after the replacement. The
    // list is declared first and so outlives the dialog.
    TFrmCompl analogues(db(), rows);
    QStringList offered;
    // Plays the user in the choice: it notes the caption, takes 10203 if that is among the
    // candidates and returns true to confirm.
    analogues.setPicker([&offered](const QList<card::TAnalogue> &candidates, const QString &caption, card::TAnalogue &chosen) {
        offered << caption;
        for (const card::TAnalogue &a : candidates)
            if (a.article == "10203")
                chosen = a;
        return true;
    });
    QString code, name;
    // replaceCurrent works on the current row of the grid, so row 0 is made current to match the
    // rows[0] given to PickAnalogue.
    analogues.grid()->setCurrentCell(0, 1);
    ASSERT_TRUE(analogues.PickAnalogue(rows[0].article, rows[0].warehouse, code, name));
    analogues.replaceCurrent(code, name);
    EXPECT_EQ(offered.value(0), "Выберите аналог товара 10201 (\\Кондитерские изделия\\Продукты питания)");
    EXPECT_EQ(rows[0].article, "10203");
    // The book still has 10201 in the kit, so the replacement did not reach the stored recipe.
    EXPECT_EQ(w->book().kitArticles("Подарочный набор «Сладкий»").join(' '), "10201 10202 60001");
}

// TEST_P only defines a pattern; its bodies run once the suite is instantiated with parameters,
// here the database engines.
MAREL_DB_ENGINES(KitWindowTest);

} // namespace
