// The books' windows offscreen, on both engines: what a user does in them
// and what reaches the tables.

#include "tvrx_cs/printforms/books/CalcFieldsWindow.h"
#include "tvrx_cs/printforms/books/CrmDictionaryWindow.h"
#include "tvrx_cs/printforms/books/GoodsAttributesWindow.h"
#include "tvrx_cs/printforms/books/GoodsGroupWindow.h"
#include "tvrx_cs/printforms/books/model/tests/BooksFixture.h"
#include "tvrx_cs/printforms/books/tests/BooksWindowFixture.h"

#include "platform/db/Db.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

using tvrx::TFrmGroup;

class BooksWindowsTest : public tvrx::testing::BooksWindowTest {
protected:
    // Writes straight to the table, past the book and its lock, so a starred branch can be filled
    // before any window exists.
    int group(const QVariant &parent, const QString &name, const QString &code)
    {
        return tvrx::testing::InsertGoodsGroup(db(), parent, name, code);
    }
    // Finds a direct child by its exact text, case included. Returns null when there is none, so
    // callers check the result before using it.
    static QTreeWidgetItem *child(QTreeWidgetItem *node, const QString &text)
    {
        // Expanded before the children are counted, so that the lookup also works for a node that
        // gets its children only when opened.
        node->setExpanded(true);
        for (int i = 0; i < node->childCount(); ++i)
            if (node->child(i)->text(0) == text)
                return node->child(i);
        return nullptr;
    }
};

TEST_P(BooksWindowsTest, GroupsBookLocksStarredBranchesAndProposesCodes)
{
    const int stock = group(QVariant(), "Склад", "*01");
    group(stock, "Полки", "01");
    const int drinks = group(QVariant(), "Напитки", "02");
    group(drinks, "Соки", "01");
    group(drinks, "Чай", "02");
    // Without the right the starred branch is locked (the owner holds every right).
    TFrmGroup book(db());
    // Replaced before any node is selected, so the state of the commands checked below comes from
    // this book, whose user lacks the right.
    book.Book() = tvrx::TGoodsGroupBook(db(), [] { return false; });
    QTreeWidgetItem *root = book.TreeView()->topLevelItem(0);
    ASSERT_EQ(root->text(0), "Все");
    QTreeWidgetItem *locked = child(root, "Склад");
    ASSERT_TRUE(locked);
    // "Полки" has no star of its own. It is locked by its parent both as a node and as a level, so
    // adding beside it, deleting and editing are all off, in the menu and on the toolbar.
    book.TreeView()->setCurrentItem(child(locked, "Полки"));
    for (const char *command : {"NAddGroup", "Add_Tlb", "NDelGroup", "Del_Tlb", "nEditGroup", "Edit_Tlb"})
        EXPECT_FALSE(book.Command(command)->isEnabled()) << command;
    book.TreeView()->setCurrentItem(locked);
    // On the starred group itself only the node is locked: a sibling may be added at the top
    // level, a subgroup may not.
    EXPECT_TRUE(book.Command("NAddGroup")->isEnabled());
    EXPECT_FALSE(book.Command("NSubGroup")->isEnabled());

    // A subgroup under a level of two proposes "03" and is written on OK.
    QTreeWidgetItem *drinksNode = child(root, "Напитки");
    book.TreeView()->setCurrentItem(drinksNode);
    QString proposed;
    // Takes the place of the modal loop: the test fills in the editor, calls accept itself and
    // returns the result the editor arrived at. The cast holds only as long as this command opens
    // no other kind of dialog.
    onDialog = [&](QDialog &d) {
        auto &editor = static_cast<tvrx::TFrmEditGrp &>(d);
        proposed = editor.CodeEdit()->text();
        editor.NameEdit()->setText("Морсы");
        editor.accept();
        return d.result();
    };
    book.NSubGroupClick();
    EXPECT_EQ(shown.value(0), "Добавить подгруппу группы - Напитки?");
    // "Напитки" already has "01" and "02", so the next code offered is the third, padded to two
    // digits.
    EXPECT_EQ(proposed, "03");
    EXPECT_EQ(rowsOf("SELECT gr_code FROM msc_groupTvr WHERE gr_descr = 'Морсы'"), "03");
    // The tree has to show the new group as well, without the window being opened again.
    EXPECT_TRUE(child(drinksNode, "Морсы"));

    // A group with subgroups stays, with the book's message.
    shown.clear();
    book.TreeView()->setCurrentItem(drinksNode);
    // Triggered through the action, the way a user does it. The question is answered Yes by
    // default, so the refusal that follows comes from the book.
    book.Command("NDelGroup")->trigger();
    EXPECT_EQ(shown, (QStringList{"Удалить текущую позицию?", "Удалить нельзя есть подгруппы!"}));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM msc_groupTvr WHERE gr_descr = 'Напитки'"), "1");

    // The editor stays open on a refusal: no name.
    shown.clear();
    int accepted = 0;
    // The result is read right after accept, while the editor is still alive. Returning Rejected
    // then plays the user who gives up, so the window does not go on as if a group had been
    // entered.
    onDialog = [&](QDialog &d) {
        auto &editor = static_cast<tvrx::TFrmEditGrp &>(d);
        editor.NameEdit()->clear();
        editor.accept();
        accepted = d.result();
        return int(QDialog::Rejected);
    };
    book.TreeView()->setCurrentItem(root);
    book.NAddGroupClick();
    EXPECT_EQ(shown, (QStringList{"Добавить группу верхнего уровня?", "Значение поля 'название' должно быть заполнено!"}));
    EXPECT_EQ(accepted, int(QDialog::Rejected));
}

TEST_P(BooksWindowsTest, GroupsAreRenamedInPlaceAfterTheQuestion)
{
    group(QVariant(), "Напитки", "01");
    TFrmGroup book(db());
    QTreeWidgetItem *node = child(book.TreeView()->topLevelItem(0), "Напитки");
    ASSERT_TRUE(node);
    answer = QMessageBox::No;
    // Setting the text stands in for typing in place: the tree reports the change, the window
    // asks, and on No it puts the old name back.
    node->setText(0, "Напитки б/а");
    EXPECT_EQ(shown, QStringList{"Заменить название \"Напитки\" на \"Напитки б/а\" "});
    EXPECT_EQ(node->text(0), "Напитки");
    answer = QMessageBox::Yes;
    // Since the old name is back in the node, the same text is a change once more and raises the
    // question again, this time with Yes.
    node->setText(0, "Напитки б/а");
    EXPECT_EQ(node->text(0), "Напитки б/а");
    EXPECT_EQ(rowsOf("SELECT gr_descr FROM msc_groupTvr"), "Напитки б/а");
}

TEST_P(BooksWindowsTest, AttributesAreTypedIntoTheGridAndRepeatsKeepTheText)
{
    const int top = group(QVariant(), "Одежда", "01");
    group(top, "Рубашки", "01");
    tvrx::TTovAttribForm form(db());
    // One row only: the top-level "Одежда" cannot hold attributes and is not listed by itself.
    ASSERT_EQ(form.GroupDBGrid()->rowCount(), 1);
    EXPECT_EQ(form.GroupDBGrid()->item(0, 0)->text(), "Одежда/Рубашки");
    form.AddAttrItem();
    // Column 1 takes the name, and filling it is what stores the row; column 0 shows the number
    // within the group.
    form.AttrDBGrid()->item(0, 1)->setText("Размер");
    form.AddAttrItem();
    EXPECT_EQ(form.AttrDBGrid()->item(1, 0)->text(), "2");
    form.AttrDBGrid()->item(1, 1)->setText("Размер");
    EXPECT_EQ(shown, QStringList{"Названия атрибутов не могут повторяться внутри группы"});
    EXPECT_EQ(form.AttrDBGrid()->item(1, 1)->text(), "Размер") << "the typed name stays";
    // The grid now shows two rows, but the table holds one: the refused name is kept on the screen
    // for correction and is not written.
    EXPECT_EQ(rowsOf("SELECT NUMATTR, NMATTR FROM ART_ATTRLIST"), "1 Размер");

    // Values belong to the current attribute, and the second row was never stored, so the cursor
    // goes back to the first before a value is added.
    form.AttrDBGrid()->setCurrentCell(0, 1);
    form.AddValItem();
    form.ValDBGrid()->item(0, 0)->setText("48");
    EXPECT_EQ(rowsOf("SELECT VALUE FROM ART_ATTRVALUES"), "48");
}

TEST_P(BooksWindowsTest, GroupsBookSearchRevealsTheDeeperNamesake)
{
    const int a = group(QVariant(), "Фрукты", "01");
    const int b = group(a, "Цитрусы", "01");
    // The namesake differs in case and lies two levels further down. Its parent id is greater than
    // the 0 of the top-level group, so the search must reveal this one.
    group(b, "фрукты", "01");
    TFrmGroup book(db());
    book.EdFind()->setText("ФРУКТЫ");
    book.CB_tochno()->setChecked(true);
    book.FindClick();
    QTreeWidgetItem *current = book.TreeView()->currentItem();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->text(0), "фрукты");
    // The parent is checked too, as the name alone would only tell the two groups apart by the
    // case of a letter.
    EXPECT_EQ(current->parent()->text(0), "Цитрусы");
    book.EdFind()->setText("Овощи");
    book.FindClick();
    EXPECT_EQ(shown.value(0), "Текст \"Овощи\" Не найден!");
}

TEST_P(BooksWindowsTest, CrmDictionaryStoresTypedValuesAndRevertsRepeats)
{
    db().exec("INSERT INTO CRM_SPR_TYPE_DOGOVORA (TD_VALUE, TD_ORDER) VALUES ('ПОСТАВКА', 1)");
    tvrx::TSpravochnikCRM dlg(db(), "CRM_SPR_TYPE_DOGOVORA");
    QStringList confirmations;
    // Every confirmation is accepted and its title noted, so that the test can later tell an
    // addition from a correction.
    onDialog = [&](QDialog &d) {
        confirmations << d.windowTitle();
        return int(QDialog::Accepted);
    };
    dlg.NewClick();
    EXPECT_EQ(dlg.EditMode(), 0);
    // Typed in small letters and in quotes; the table must receive УСЛУГИ, the normalised form.
    dlg.DBGrid1()->item(dlg.DBGrid1()->currentRow(), 0)->setText("\"услуги\"");
    EXPECT_TRUE(dlg.PostPending());
    EXPECT_EQ(rowsOf("SELECT TD_VALUE FROM CRM_SPR_TYPE_DOGOVORA ORDER BY TD_VALUE"), "ПОСТАВКА | УСЛУГИ");

    // A rename to an existing value: the message, and the row shows what is stored.
    const int row = dlg.DBGrid1()->findItems("УСЛУГИ", Qt::MatchExactly).value(0)->row();
    // In small letters this differs from the stored ПОСТАВКА, and it collides only after
    // normalising. The user still confirms the correction first, and the refusal comes from the
    // write.
    dlg.DBGrid1()->item(row, 0)->setText("поставка");
    EXPECT_FALSE(dlg.PostPending());
    EXPECT_EQ(confirmations, (QStringList{"Добавление", "Коррекция"}));
    EXPECT_EQ(shown, QStringList{"Уже существует такое имя:ПОСТАВКА в справочнике, измените имя!"});
    EXPECT_EQ(rowsOf("SELECT TD_VALUE FROM CRM_SPR_TYPE_DOGOVORA ORDER BY TD_VALUE"), "ПОСТАВКА | УСЛУГИ");
    EXPECT_EQ(dlg.DBGrid1()->findItems("УСЛУГИ", Qt::MatchExactly).size(), 1);

    // "везде" finding nothing leaves the cursor.
    dlg.DBGrid1()->setCurrentCell(1, 0);
    dlg.Edit1()->setText("ЛУГ");
    dlg.Search();
    // Noted after the first search, so the failed one is compared with the place where the cursor
    // really stood.
    const int before = dlg.DBGrid1()->currentRow();
    dlg.Edit1()->setText("НЕТ ТАКОГО");
    dlg.Search();
    EXPECT_EQ(dlg.DBGrid1()->currentRow(), before);
}

TEST_P(BooksWindowsTest, CalcEditorNamesANewFieldOnceSavedAndChecksItsFormula)
{
    tvrx::TFrmDesign editor(db());
    EXPECT_EQ(editor.RegisterType(), "Н");
    editor.NewRow();
    EXPECT_EQ(editor.FNameDBText()->text(), "Поле не сохранено");
    editor.DBGrid()->item(0, 0)->setText("Строк");
    editor.DBMemo1()->setPlainText("DELETE FROM scl_configCalc");
    // The check stores the edited row first, which is why the field has a key and a name
    // afterwards although its formula is refused. That the row can still be read also shows that
    // the DELETE did not run.
    editor.CheckFormula();
    const int id = rowsOf("SELECT cc_id FROM scl_configCalc").toInt();
    EXPECT_EQ(editor.FNameDBText()->text(), QStringLiteral("Имя поля: fcalc25%1").arg(id));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Ошибка: ")) << shown[0].toStdString();
    EXPECT_EQ(rowsOf("SELECT cc_DisplayLabel, cc_TypeField FROM scl_configCalc"), "Строк ftFloat");

    // Another type posts the edited row first.
    shown.clear();
    editor.DBMemo1()->setPlainText("=SUM_POR / 2");
    // Index 4 in the list of register types is "СТ". Leaving the row must write the formula just
    // typed, as the grid is then filled with the fields of the other type.
    editor.SelectRegisterType(4);
    EXPECT_EQ(editor.RegisterType(), "СТ");
    EXPECT_EQ(rowsOf("SELECT cc_Formula FROM scl_configCalc"), "=SUM_POR / 2");
    // No field was made for "СТ", so an empty grid shows that the rows of "Н" were really
    // replaced.
    EXPECT_EQ(editor.DBGrid()->rowCount(), 0);
    editor.SelectRegisterType(0);
    editor.CheckFormula();
    // The list was cleared before the type was changed, so a single message also proves that
    // neither switch raised one.
    EXPECT_EQ(shown, QStringList{"Проверка прошла упешно!"});
}

MAREL_DB_ENGINES(BooksWindowsTest);

} // namespace
