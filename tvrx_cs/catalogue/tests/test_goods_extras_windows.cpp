// The composition window, the group-or-article chooser and the marks
// dialog of the goods list, offscreen on both engines.

#include "tvrx_cs/catalogue/ArticlePartsForm.h"
#include "tvrx_cs/catalogue/CategoryTree.h"
#include "tvrx_cs/catalogue/ProductMarksForm.h"
#include "tvrx_cs/catalogue/SupplierArticlesGrid.h"
#include "tvrx_cs/catalogue/model/GoodsHandOver.h"
#include "tvrx_cs/catalogue/model/tests/GoodsExtrasFixture.h"

#include "client/ClientSession.h"
#include "clientui/MessageDlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

using namespace tvrx;

namespace {

// Opens the windows of the goods list over the fixture's small stock of goods and works their
// controls directly, then compares what the grid shows with what the tables hold. Edits in the
// composition and supplier grids are stored as soon as a cell changes, so no save step appears in
// those tests. Every message goes through the responder set in fill, which appends the text to
// messages and returns the current answer; tests therefore check messages by position and change
// answer before a step that asks. Most steps build on the data left by the previous one, so their
// order matters.
class GoodsExtrasWindowTest : public goodstest::GoodsExtrasDbTest {
protected:
    void fill() override
    {
        // Reads answer at the moment of the question, so a test can switch it between two steps.
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return answer;
        });
        // A2 is made of A1 and C1.
        for (const char *part : {"A1", "C1"})
            goodstest::insertInto(db(), "SCL_ARTC_PARTS",
                                  {{"COD_ARTIC_MAIN", QStringLiteral("A2")}, {"ID_SCLAD_MAIN", ids.main},
                                   {"COD_ARTIC", QString::fromLatin1(part)}, {"ID_SCLAD", ids.main},
                                   {"NUM_SPEC", QStringLiteral("1")}, {"KOLCH", 2.0}, {"IS_OPTION", false}});
    }
    void TearDown() override
    {
        // The responder captures this fixture, so it is removed before the fixture goes away.
        SetMessageResponder({});
        GoodsExtrasDbTest::TearDown();
    }
    // Joins the texts of one column from top to bottom with blanks, which also checks the row
    // order. Every cell of the column must have an item, since the pointer is used unchecked.
    QString column(QTableWidget *grid, int c)
    {
        QStringList t;
        for (int r = 0; r < grid->rowCount(); ++r)
            t << grid->item(r, c)->text();
        return t.join(' ');
    }

    TClientSession session;
    // Follows session in the declaration order, so the scope ends before the session it refers to.
    TCurrentSessionScope currentSession{session};
    // Grows over the whole test. Reading it with value(n) gives an empty string for a message that
    // never came, where an index out of range would abort.
    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
};

TEST_P(GoodsExtrasWindowTest, CompositionRefusesCirclesAndEditsItsParts)
{
    TArtPartForm parts(db(), {"A2", ids.main});
    EXPECT_EQ(parts.windowTitle(), "Состав товара");
    EXPECT_EQ(column(parts.grid(), 0), "A1 C1");
    // Copying a composition is offered only while the article has none: it is disabled for A2
    // here, enabled for the empty C1 below and disabled for B1 once the copy is made.
    EXPECT_FALSE(parts.copyButton()->isEnabled());
    EXPECT_FALSE(parts.addPart("A2"));
    EXPECT_EQ(messages.value(0), "Товар \"Соль\" не может входить в собственный состав");
    EXPECT_EQ(column(parts.grid(), 0), "A1 C1");
    // A quantity of 0 is refused and the stored one shown again.
    parts.grid()->item(0, 4)->setText("0");
    EXPECT_EQ(messages.value(1), "Количество должно быть положительным");
    EXPECT_EQ(column(parts.grid(), 4), "2.000 2.000");
    // The quantity is typed with a decimal comma and stored as the number 3.5.
    parts.grid()->item(1, 4)->setText("3,5");
    EXPECT_EQ(rowsOf("SELECT KOLCH FROM SCL_ARTC_PARTS WHERE COD_ARTIC = 'C1'"), "3.5");
    // A1 in C1's place would be there twice; B1 takes it.
    EXPECT_FALSE(parts.replacePart(1, "A1"));
    EXPECT_EQ(messages.value(2), "Товар \"Сахар\" уже присутствует в составе товара \"Соль\"");
    EXPECT_TRUE(parts.replacePart(1, "B1"));
    EXPECT_EQ(column(parts.grid(), 0), "A1 B1");
    // The quantity stays with the row: B1 takes over the 3.5 entered for C1.
    EXPECT_EQ(column(parts.grid(), 4), "2.000 3.500");
    // Puts C1 back, because the refused copy further down depends on A2 containing it.
    EXPECT_TRUE(parts.replacePart(1, "C1"));
    // Drops the text about the duplicate, so the deletion question lands at index 2 and the
    // refused copy at index 3.
    messages.removeAt(2);
    answer = QMessageBox::Yes;
    parts.grid()->setCurrentCell(0, 0);
    parts.deleteCurrent();
    EXPECT_EQ(messages.value(2), "Удалить товар \"Сахар\" из состава товара \"Соль\" ?");
    EXPECT_EQ(column(parts.grid(), 0), "C1");

    // C1 may not take A2's composition: it holds C1 itself.
    TArtPartForm office(db(), {"C1", ids.main});
    EXPECT_TRUE(office.copyButton()->isEnabled());
    EXPECT_FALSE(office.copyFrom("A2"));
    EXPECT_EQ(messages.value(3), "Товар \"Ручка 'синяя' 100%\" не может входить в собственный состав");
    // The refusal leaves nothing behind, not even the parts that would have been allowed.
    EXPECT_EQ(office.grid()->rowCount(), 0);
    TArtPartForm service(db(), {"B1", ids.main});
    // B1 is not part of A2, so the copy goes through and takes the one part A2 still has.
    EXPECT_TRUE(service.copyFrom("A2"));
    EXPECT_EQ(column(service.grid(), 0), "C1");
    EXPECT_FALSE(service.copyButton()->isEnabled());
}

TEST_P(GoodsExtrasWindowTest, ChooserOpensTheTreeDownToTheArticleFound)
{
    TfrmSelectAG chooser(db(), ids.main, 1, true, nullptr);
    EXPECT_EQ(chooser.windowTitle(), "Выбор артикула товара");
    QStringList top;
    for (int i = 0; i < chooser.tree()->topLevelItemCount(); ++i)
        top << chooser.tree()->topLevelItem(i)->text(0);
    EXPECT_EQ(top.join(" | "), "<Товары всех групп> | Канцтовары | Продукты | Услуги");
    EXPECT_EQ(chooser.articles()->rowCount(), 4); // all goods of the warehouse
    // Selects the group that holds the article and narrows the grid from all four goods to those
    // of that group.
    chooser.startFrom("C1");
    EXPECT_EQ(chooser.tree()->currentItem()->text(0), "Письмо");
    EXPECT_EQ(chooser.groupPath().join('/'), "Канцтовары/Письмо");
    EXPECT_EQ(column(chooser.articles(), 0), "C1");
    chooser.searchText()->setText("нет такого");
    // A failed search returns false and also tells the user.
    EXPECT_FALSE(chooser.search());
    EXPECT_EQ(messages.value(0), "Не найдено!");
}

TEST_P(GoodsExtrasWindowTest, MarksDialogChangesTheMarkedGoodsTogether)
{
    // CurrentMarkSettings returns a reference to shared settings, so this must be set before the
    // dialog does its work.
    CurrentMarkSettings() = DecodeMarkSettings(0, 1); // clear the marks after a change
    GoodsMarks marked;
    marked.add("A1");
    marked.add("C1");
    {
        // B1 is the current article and is not among the marked ones, so the change has to reach
        // three goods in total.
        TFormSTMarks dialog(db(), "B1", marked, true, "Петров");
        EXPECT_EQ(dialog.windowTitle(), "Отметки менеджера. Товар B1");
        answer = QMessageBox::Cancel;
        dialog.attention()->setChecked(true);
        // setChecked doesn't emit clicked, so the handler is called by hand after the box has
        // changed, the order a real click gives.
        dialog.attentionClicked();
        // Cancel at the question takes the change back, so the box returns to unchecked.
        EXPECT_FALSE(dialog.attention()->isChecked());
        EXPECT_EQ(messages.value(0), "Изменить также для всех отмеченных?");
        answer = QMessageBox::YesToAll;
        dialog.attention()->setChecked(true);
        dialog.attentionClicked();
        EXPECT_TRUE(dialog.attention()->isChecked());
        EXPECT_TRUE(dialog.attentionLabel()->text().startsWith("Признак установил Петров "));
        // The marks were cleared by the change itself; the second dialog below relies on the set
        // being empty.
        EXPECT_EQ(marked.text(), "");
        EXPECT_EQ(dialog.changes(), 1); // also when cancelled now
    }
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC FROM ArtcPropValues WHERE PropCode = 1048576 ORDER BY COD_ARTIC"), "A1 | B1 | C1");
    // Without marked goods the group goes to the current article only.
    TFormSTMarks dialog(db(), "A2", marked, true, "Петров");
    EXPECT_TRUE(dialog.attention()->isEnabled());
    // The blanks around the name are dropped before it is stored, as the query below shows.
    dialog.groupCombo(MarkKind::Substitutes)->setEditText(" Сладкое ");
    dialog.applyGroup(MarkKind::Substitutes);
    EXPECT_TRUE(dialog.groupLabel(MarkKind::Substitutes)->text().startsWith("Состав изменен "));
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, ValueChar FROM ArtcPropValues WHERE PropCode = 2097152"), "A2 Сладкое");
    // The attention mark gave 1 above and a group gives 2 here; the read-only dialog at the end
    // gives -1.
    EXPECT_EQ(dialog.changes(), 2);
    // Italic from the style menu, stored with "Сохранить" as bits of "STMarks".
    dialog.attentionHighlight()->setChecked(true);
    QMenu *menu = dialog.openStyleMenu(dialog.attentionHighlight());
    // Asserted before the entries are used, since at() with an index out of range would abort the
    // whole run.
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions().at(3)->text(), "Другое...");
    EXPECT_EQ(menu->actions().at(1)->text(), "Курсив");
    menu->actions().at(1)->trigger();
    EXPECT_TRUE(dialog.attentionHighlight()->font().italic());
    dialog.finish(8);
    // The highlight box and the italic entry together make 1 | 4 = 5 in the first style.
    EXPECT_EQ(CurrentMarkSettings().style[0], 1 | 4);
    // Resets the settings in memory, so the value checked after ReadMarkSettings can only come
    // from storage.
    CurrentMarkSettings() = MarkSettings();
    ReadMarkSettings("SpravTovar:common");
    EXPECT_EQ(CurrentMarkSettings().style[0], 1 | 4);
    TFormSTMarks readOnly(db(), "A2", marked, false, "Петров");
    EXPECT_FALSE(readOnly.attention()->isEnabled());
    EXPECT_FALSE(readOnly.applyButton(MarkKind::SameType)->isEnabled());
    // Without the right to change, the stored group is still shown.
    EXPECT_EQ(readOnly.groupCombo(MarkKind::Substitutes)->currentText(), "Сладкое");
    EXPECT_EQ(readOnly.changes(), -1);
}

TEST_P(GoodsExtrasWindowTest, CategoryTreeDrillsDownAndFilters)
{
    // Declared before the tree, which keeps working on this widget and so must be destroyed first.
    QTreeWidget view;
    // Three fields are offered and the source is limited to the main warehouse through the bound
    // :s.
    TCategoryTree tree(&view, db(), GoodsCategoryFields({"NGROUP_TVR", "DOP2_ARTIC", "PRICE_LIST"}),
                       {"FROM SCL_ARTC a", "a.ID_SCLAD = :s", {{"s", ids.main}}});
    tree.BuildCategoryRoot();
    QTreeWidgetItem *root = view.topLevelItem(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), "Категории");
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->child(0)->text(0), "Группа");
    // The user opens the group field: the root takes it over after the signal.
    root->child(0)->setExpanded(true);
    // The takeover waits in the event queue; without this call the root would still read
    // "Категории".
    QCoreApplication::processEvents();
    // Fetched again because the pointer taken before the takeover may no longer belong to the
    // tree.
    root = view.topLevelItem(0);
    EXPECT_EQ(root->text(0), "Группа");
    QStringList groups;
    for (int i = 0; i < root->childCount(); ++i)
        groups << root->child(i)->text(0);
    EXPECT_EQ(groups.join(" | "), "Канцтовары | Продукты | Услуги");
    QTreeWidgetItem *food = root->child(1);
    view.setCurrentItem(food);
    // A value node yields a filter of field and value; a field node, tried below, yields none.
    EXPECT_EQ(tree.ApplyCategoryFilter()->value("NGROUP_TVR").toString(), "Продукты");
    tree.ExpandCategoryNode(food);
    ASSERT_EQ(food->childCount(), 2); // the fields not used above
    view.setCurrentItem(food->child(0));
    EXPECT_FALSE(tree.ApplyCategoryFilter()); // a field node
    // Opening a field node merges it into its parent: the title of Продукты gains the field name
    // and its children become the values of that field.
    tree.ExpandCategoryNode(food->child(0));
    // The separator is a non-breaking space; an ordinary blank would not compare equal.
    EXPECT_EQ(food->text(0), QString("Продукты") + QChar(0xA0) + "/Поставщик");
    ASSERT_GT(food->childCount(), 0);
    view.setCurrentItem(food->child(0));
    const QAction *remember = tree.menuActions().at(2);
    EXPECT_EQ(remember->text(), "Запомнить порядок открытия");
    tree.CategoryTreeCommand(remember);
    // The path lists the fields in the order they were opened, from the top down.
    EXPECT_EQ(tree.explorer().categoryPath(), "NGROUP_TVR;DOP2_ARTIC");
    tree.BuildCategoryRoot();
    // With the order remembered, a rebuilt tree starts at the group field instead of the list of
    // fields.
    EXPECT_EQ(view.topLevelItem(0)->text(0), "Группа");
    EXPECT_EQ(view.topLevelItem(0)->childCount(), 3);
    // This entry drops the remembered order, and the root goes back to "Категории".
    tree.CategoryTreeCommand(tree.menuActions().at(3));
    EXPECT_EQ(view.topLevelItem(0)->text(0), "Категории");
}

TEST_P(GoodsExtrasWindowTest, MarkedListsShowTheGoodsOfTheirKind)
{
    SetAttentionMark(db(), {"A1", "B1"}, true, "Петров");
    ApplyMarkGroup(db(), MarkKind::SameType, "Письмо", {"C1", "C2"}, "C1", true);
    ApplyMarkGroup(db(), MarkKind::SameType, "Бакалея", {"A1", "A2"}, "A1", false);
    TstMarkAttFrm attention(db(), MarkKind::Attention, {});
    // Places the master on B1 although A1 comes first.
    attention.start("B1");
    EXPECT_EQ(attention.windowTitle(), "Внимание!");
    EXPECT_EQ(attention.master().rowCount(), 2);
    EXPECT_EQ(attention.master().fieldByName("COD_ARTIC").asString(), "B1");
    EXPECT_EQ(attention.master().fieldByName("ValueChar").displayLabel(), "Установил");
    // B1 is a service: no stock is shown for it.
    ASSERT_EQ(attention.detail().rowCount(), 1);
    EXPECT_TRUE(attention.detail().fieldByName("KON_KOLCH").isNull());
    // Moving the master reloads the detail, which now shows the stock of A1.
    attention.master().first();
    EXPECT_EQ(attention.detail().rowCount(), 2); // A1 in both warehouses
    // An empty warehouse list means no restriction; naming the shop leaves one of the two stock
    // rows of A1.
    TstMarkAttFrm shop(db(), MarkKind::Attention, {ids.shop});
    shop.start("A1");
    EXPECT_EQ(shop.detail().rowCount(), 1);

    TstMarkAttFrm sameType(db(), MarkKind::SameType, {});
    sameType.start("Письмо");
    // For this kind the master has one row per group, with the name in G and the number of goods
    // in C, while the articles themselves are in the detail.
    EXPECT_EQ(sameType.master().rowCount(), 2);
    EXPECT_EQ(sameType.master().fieldByName("G").asString(), "Письмо");
    EXPECT_EQ(sameType.master().fieldByName("C").asInteger(), 2);
    EXPECT_EQ(sameType.detail().rowCount(), 2);
    EXPECT_EQ(sameType.detail().fieldByName("COD_ARTIC").asString(), "C1");
}

TEST_P(GoodsExtrasWindowTest, SupplierArticlesAreEditedInPlace)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ПОСТ', 'Поставщик 1'), ('ОПТ', 'Оптовик')");
    TSupplierArticlesGrid grid(db());
    grid.setArticle("A1");
    EXPECT_EQ(grid.rowCount(), 0);
    ASSERT_TRUE(grid.addSupplier("ПОСТ"));
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.item(0, 2)->text(), "Поставщик 1");
    EXPECT_EQ(grid.item(0, 11)->text(), "1"); // the price of a new row
    grid.item(0, 0)->setText("S-1");
    // Each cell is stored when it changes, so the query below already sees both values.
    grid.item(0, 11)->setText("12,5");
    EXPECT_EQ(rowsOf("SELECT sam_artc, sam_price FROM scm_artcmap"), "S-1 12.5");
    grid.item(0, 12)->setText("много");
    EXPECT_EQ(messages.value(0), "Значение много не является числом");
    // The refused text is replaced by the stored number.
    EXPECT_EQ(grid.item(0, 12)->text(), "0");
    EXPECT_FALSE(grid.addSupplier("ПОСТ"));
    EXPECT_EQ(messages.value(1), "Поставщик этого товара уже заведен");
    grid.setArticle("A2");
    ASSERT_TRUE(grid.addSupplier("ПОСТ"));
    grid.item(0, 0)->setText("S-1");
    // A supplier may deliver several goods, but his own article number can stand for only one of
    // them: S-1 already belongs to A1.
    EXPECT_EQ(messages.value(2), "Этот поставщик уже поставляет другой товар с таким артикулом");
    grid.setCurrentCell(0, 0);
    EXPECT_TRUE(grid.deleteCurrent());
    // Only the row of A2 went; the one of A1 stays.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_artcmap"), "1");
}

// Runs every TEST_P of this suite on the supported engines; without it none would run.
MAREL_DB_ENGINES(GoodsExtrasWindowTest);

} // namespace
