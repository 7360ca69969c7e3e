// "Каталог товаров" as the user meets it: the tree's lists and lazily read
// groups, a group moved and products dropped after the question, and a
// product added through its card, a refused one shown and then dropped.

#include "clientui/CatalogWindow.h"

#include "client/CatalogPick.h"
#include "client/ClientSession.h"
#include "client/IniStorage.h"

#include "clientui/tests/CatalogTestBase.h"
#include "clientui/ProductCard.h"
#include "clientui/ProductGroupTree.h"
#include "clientui/ProductPicker.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/RowSet.h"
#include "platform/ui/DataGrid.h"
#include "server/ProcedureRegistry.h"
#include "testing/QStringPrinter.h"

#include <QApplication>
#include <QTest>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

class CatalogWindowTest : public CatalogTestBase {
protected:
    // Direct children only, in tree order; groups that the tree has not read yet are not among
    // them.
    QStringList captions(QTreeWidgetItem *parent)
    {
        QStringList list;
        for (int i = 0; i < parent->childCount(); ++i)
            list << parent->child(i)->text(0);
        return list;
    }
};

// The steps build on each other: А1 moves from А to Б, then А's two products follow it, so at the
// end Б holds both a subgroup and products and cannot be deleted.
TEST_P(CatalogWindowTest, TheTreeReadsGroupsWhenOpenedAndMovesWhatTheUserConfirms)
{
    TProductGroups groups(db());
    const int a = groups.AddGroup(kProductsWithGroup, "А"), b = groups.AddGroup(kProductsWithGroup, "Б");
    const int a1 = groups.AddGroup(a, "А1");
    db().exec("INSERT INTO crm_product (pr_articul, pr_name, PR_GROUPID) VALUES ('1', 'Один', :g), ('2', 'Два', :g)", {{"g", a}});

    TfCatalog window(db());
    TProductGroupTree &tree = *window.Tree();
    EXPECT_EQ(captions(tree.invisibleRootItem()), QStringList({"Все без групп", "Все с группами", "Все"}));
    QTreeWidgetItem *withGroups = tree.FindList(kProductsWithGroup);
    // Nothing is read before the node opens, which is why the test expands a node before it looks
    // for a group below it.
    EXPECT_EQ(withGroups->childCount(), 0);
    withGroups->setExpanded(true);
    EXPECT_EQ(captions(withGroups), QStringList({"А", "Б"}));
    // Special nodes take no renaming.
    EXPECT_FALSE(tree.FindList(kAllProducts)->flags() & Qt::ItemIsEditable);

    // Selecting a group shows its products; with subgroups those below too.
    tree.setCurrentItem(tree.FindList(a));
    EXPECT_EQ(window.Data().Products().rowCount(), 2);

    // A group onto its own subgroup is not accepted; onto another group it moves.
    tree.FindList(a)->setExpanded(true);
    // Accepting this would hang А beneath its own child and cut both off from the root.
    EXPECT_FALSE(tree.MoveGroup(tree.FindList(a), tree.FindList(a1)));
    EXPECT_TRUE(tree.MoveGroup(tree.FindList(a1), tree.FindList(b)));
    // The move is checked twice, in the table and in the tree, since either could change without
    // the other.
    EXPECT_EQ(rowsOf("SELECT pg_parent FROM crm_productgroups WHERE pg_groupid = :g", {{"g", a1}}), QString::number(b));
    EXPECT_EQ(tree.FindList(a1)->parent(), tree.FindList(b));

    // The marked products go into the group they are dropped on.
    tree.setCurrentItem(tree.FindList(a));
    window.Products()->selectAll();
    // Only the target is passed; what moves is the selection in the product grid, here both rows.
    EXPECT_TRUE(tree.DropProducts(tree.FindList(b)));
    EXPECT_EQ(rowsOf("SELECT DISTINCT PR_GROUPID FROM crm_product"), QString::number(b));
    // А is still the current node, so its list must have been read again and found empty.
    EXPECT_EQ(window.Data().Products().rowCount(), 0);
    // A special list is no group, so there is nothing a product could be assigned to.
    EXPECT_FALSE(tree.DropProducts(tree.FindList(kAllProducts)));

    // A group holding products stays, with its message.
    tree.setCurrentItem(tree.FindList(b));
    RunShowingRefusal([&] { tree.DeleteCurrentGroup(); });
    // Being the first message recorded, it also shows that the move and the drop above raised
    // none.
    EXPECT_EQ(messages.value(0), "Нельзя удалять группу в которой есть подгруппы.");
    EXPECT_NE(tree.FindList(b), nullptr);
}

TEST_P(CatalogWindowTest, TheOrdersProgramDeletesAWholeGroupTreeAfterTheQuestion)
{
    srv::installProcedures();
    TProductGroups groups(db());
    const int a = groups.AddGroup(kProductsWithGroup, "А");
    const int a1 = groups.AddGroup(a, "А1");
    // The product sits in the subgroup, so deleting А has to reach one level down to remove it.
    db().exec("INSERT INTO crm_product (pr_articul, pr_name, PR_GROUPID) VALUES ('1', 'Один', :g)", {{"g", a1}});
    const QVariant product = db().scalar("SELECT pr_id FROM crm_product");
    // A document's lines of its own, referring to the products as document tables do.
    db().exec("CREATE TABLE TEST_DOC_LINES (TDL_ID INTEGER, TDL_PR_ID INTEGER,"
              " CONSTRAINT FK_TEST_DOC_LINES_PRODUCT FOREIGN KEY (TDL_PR_ID) REFERENCES crm_product (pr_id))");
    // This row makes the product a referenced one, so the foreign key refuses its deletion. The
    // last step removes the row and repeats the same click.
    db().exec("INSERT INTO TEST_DOC_LINES (TDL_ID, TDL_PR_ID) VALUES (1, :p)", {{"p", product}});

    TfCatalog window(db());
    TProductGroupTree &tree = *window.Tree();
    // With this off the tree refuses to delete a group that still has content, as the test before
    // this one shows.
    tree.SetDeletesWholeTree(true);
    tree.FindList(kProductsWithGroup)->setExpanded(true);
    tree.setCurrentItem(tree.FindList(a));
    QAction *remove = nullptr;
    // The search goes through all levels of the window and does not stop at a match, so the last
    // action with this caption would be the one used.
    for (QAction *action : window.findChildren<QAction *>())
        if (action->text() == "Удалить группу")
            remove = action;
    ASSERT_NE(remove, nullptr);
    // The answer applies to every message of its step: in the second, Ok first confirms the
    // question and then closes the refusal. The refused deletion must leave both groups, so no
    // part of it may remain done.
    const struct {
        QMessageBox::StandardButton answer;
        bool used;
        QStringList messages;
        const char *groupsLeft;
    } steps[] = {
        {QMessageBox::No, true, {"Вы желаете удалить группу <А>"}, "А | А1"},
        {QMessageBox::Ok, true,
         {"Вы желаете удалить группу <А>", "Товары используются в документах. Удаление невозможно\r\n(FK_TEST_DOC_LINES_PRODUCT)"},
         "А | А1"},
        {QMessageBox::Ok, false, {"Вы желаете удалить группу <А>"}, ""},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.messages.join(" / ").toStdString());
        if (!s.used)
            db().exec("DELETE FROM TEST_DOC_LINES");
        messages.clear();
        answer = s.answer;
        remove->trigger();
        // Lower case on both sides lets the constraint name come back from the database in either
        // case.
        EXPECT_EQ(messages.join(u'|').toLower(), s.messages.join(u'|').toLower());
        EXPECT_EQ(rowsOf("SELECT pg_groupname FROM crm_productgroups ORDER BY pg_groupname"), s.groupsLeft);
        // An empty text starts with the terminating zero, so the last step expects the tree to
        // have lost the group as well as the table.
        EXPECT_EQ(tree.FindList(a) != nullptr, *s.groupsLeft != 0);
    }
    // The product was deleted with its group, not merely left without one.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM crm_product").toInt(), 0);
}

TEST_P(CatalogWindowTest, TheCardAddsAnAnalogueChosenInThePickerOnce)
{
    db().exec("INSERT INTO crm_product (pr_articul, pr_name) VALUES ('1', 'Один'), ('2', 'Два')");
    TfCatalog window(db());
    window.Tree()->setCurrentItem(window.Tree()->FindList(kAllProducts));
    // Makes product 1 the current row, which is the one EditProduct opens.
    ASSERT_TRUE(window.Data().Products().locate("PR_ARTICUL", "1"));
    QStringList titles;
    // Runs nested: the card's button opens the picker while the card's own call is still active.
    // One lambda therefore serves both dialogs and tells them apart by type.
    SetModalRunner([&](QDialog &dialog) {
        titles << dialog.windowTitle();
        if (auto *picker = dynamic_cast<TSelectAnalog4Product *>(&dialog)) {
            picker->List().Search("PR_ARTICUL", "2");
            picker->Choose();
            picker->Choose(); // the same one again: refused, one row
            return int(QDialog::Rejected);
        }
        // The pointer cast above gives null for a card; this reference cast throws std::bad_cast
        // if some third dialog turns up.
        auto &card = dynamic_cast<TProductCard &>(dialog);
        EXPECT_NE(card.Analogs(), nullptr) << "a stored product lists its analogues";
        for (QPushButton *b : card.findChildren<QPushButton *>())
            if (b->text() == "Добавить")
                b->click();
        return int(QDialog::Rejected);
    });
    window.EditProduct();
    // The card comes first, and the picker's title names the product whose card opened it.
    EXPECT_EQ(titles, (QStringList{"Карточка товара", "Выбор аналога для Один"}));
    EXPECT_EQ(messages, QStringList{"Товар Два уже выбран как аналог"});
    // Here m is the product and a its analogue. One row "1 2" means that the link is stored in one
    // direction only, and that storing it did not wait for an OK, since both dialogs were
    // rejected.
    EXPECT_EQ(rowsOf("SELECT m.pr_articul, a.pr_articul FROM crm_product_analog JOIN crm_product m ON m.pr_id = cpa_pr_id"
                     " JOIN crm_product a ON a.pr_id = cpa_pr_id_analog"),
              "1 2");
}

TEST_P(CatalogWindowTest, ACardThatCannotBeSavedComesBackAndCancelledLeavesNothing)
{
    db().exec("INSERT INTO crm_product (pr_articul, pr_name) VALUES ('Есть', 'Был')");
    TfCatalog window(db());
    // One entry is used up per card shown. The single AddProduct call below takes both: the first
    // article is taken already, so the card returns and gets the second. A further card would find
    // the list empty.
    QList<QPair<QString, bool>> cards{{"Есть", true}, {"Новый", true}}; // article, OK
    SetModalRunner([&](QDialog &dialog) {
        auto &card = dynamic_cast<TProductCard &>(dialog);
        const auto next = cards.takeFirst();
        card.Editor("PR_ARTICUL")->setText(next.first);
        card.Editor("PR_NAME")->setText("Товар");
        card.Editor("OU_PRICE")->setText("15.5");
        if (!next.second)
            return int(QDialog::Rejected);
        // The runner returns a result without pressing the card's button, so the editors' texts
        // have to be written into the record here.
        card.WriteFields();
        return int(QDialog::Accepted);
    });
    window.AddProduct();
    EXPECT_EQ(messages, QStringList{"Товар с таким артикулом уже есть. Измените артикул."});
    // "Есть" has no price row, so the left join gives null, printed as nothing after the blank.
    EXPECT_EQ(rowsOf("SELECT PR_ARTICUL, OU_PRICE FROM crm_product LEFT JOIN crm_ourprice ON OP_PR_ID = PR_ID ORDER BY PR_ID"),
              "Есть  | Новый 15.5");

    cards = {{"Отменён", false}};
    window.AddProduct();
    // The cancelled article must be in neither the table nor the open list, so both counts stay at
    // 2.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM crm_product"), "2");
    EXPECT_EQ(window.Data().Products().rowCount(), 2);
}

TEST_P(CatalogWindowTest, APickHandsTheProductWithItsPricesToTheWindowThatAskedAndMarksWhatItHolds)
{
    TClientSession session;
    // Declared before the window, so the session is still current while the window is being
    // destroyed.
    TCurrentSessionScope current(session);
    db().exec("INSERT INTO SCM_PRICENAME (PRN_NAME) VALUES ('Опт')");
    const int opt = db().scalar("SELECT PRN_ID FROM SCM_PRICENAME").toInt();
    db().exec("INSERT INTO crm_product (pr_articul, pr_name) VALUES ('A-1', 'Мука'), ('A-2', 'Сахар'), ('A-3', 'Соль')");
    const int flour = db().scalar("SELECT pr_id FROM crm_product WHERE pr_articul = 'A-1'").toInt();
    const int sugar = db().scalar("SELECT pr_id FROM crm_product WHERE pr_articul = 'A-2'").toInt();
    // Flour is priced with a currency code and a currency price, sugar without them; flour also
    // gets an extra price below.
    db().exec("INSERT INTO crm_ourprice (OP_PR_ID, OU_PRICE, OP_PRVAL, OP_CODVAL, OP_VALPRICE) VALUES (:p, 25.5, :t, 'USD', 0.3)",
              {{"p", flour}, {"t", true}});
    db().exec("INSERT INTO crm_ourprice (OP_PR_ID, OU_PRICE, OP_PRVAL, OP_VALPRICE) VALUES (:p, 12, :f, 0)", {{"p", sugar}, {"f", false}});
    db().exec("INSERT INTO CRM_OURDOPPRICE (ODC_PR_ID, ODC_PRN_ID, ODC_PRICE, ODC_VALPRICE) VALUES (:p, :k, 20.25, 0.25)",
              {{"p", flour}, {"k", opt}});

    TfCatalog window(db());
    // Nothing else in this test shows the window, so the wait below passes only if
    // TakeCatalogPicks calls this.
    SetCatalogWindowShower([&] {
        window.show();
        window.activateWindow();
    });
    QList<QStringList> picks;
    // A bare object stands for the window that asks. Its lifetime bounds the link, and it is
    // deleted by hand further down to end it.
    auto *editor = new QObject;
    TakeCatalogPicks(
        editor,
        [&](const TOurTvrExchange &p) {
            picks << QStringList{p.GetArticul(), p.GetPrice().toString(4), p.GetCurrency(), p.GetValPrice().toString(4)};
        },
        [&](int id) { return id == sugar; });
    // Which price a pick takes depends on the focus, and widgets have no focus in a window that is
    // not active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(picks.isEmpty());
    window.Data().Products().first();
    window.PickCurrent();
    ASSERT_EQ(picks.size(), 1);
    // Four fixed decimals make the texts comparable: 25.5 becomes "25.5000" and 0.3 becomes
    // "0.3000".
    EXPECT_EQ(picks[0], QStringList({"A-1", "25.5000", "USD", "0.3000"}));
    // With the extra prices focused, the current extra price goes.
    window.DopPrices()->setFocus();
    ASSERT_TRUE(window.DopPrices()->hasFocus());
    window.PickCurrent();
    ASSERT_EQ(picks.size(), 2);
    // The article is the same, but both prices now come from the extra price row: 20.25 and 0.25.
    EXPECT_EQ(picks[1], QStringList({"A-1", "20.2500", "USD", "0.2500"}));
    picks.clear();
    window.Products()->setFocus();
    window.PickWholeGroup();
    QStringList articles;
    for (const QStringList &p : picks)
        articles << p[0];
    // A-3 goes along without any price row, and A-2 is not skipped although the editor holds it
    // already.
    EXPECT_EQ(articles, QStringList({"A-1", "A-2", "A-3"}));

    // What the editor holds is painted in the button colour, the rest as usual.
    const mrl::data::DataSet &products = window.Data().Products();
    const int idSlot = products.fieldByName("PR_ID").slot();
    for (int row = 0; row < products.rowCount(); ++row) {
        const auto style = window.Products()->cellStyle(window.Products()->model()->index(row, 0), false);
        // The optional style has a value only for rows whose id the editor's function accepts,
        // which is sugar alone.
        EXPECT_EQ(style.has_value(), products.rowValue(row, idSlot).toInt() == sugar) << row;
        if (style)
            EXPECT_EQ(style->background, window.palette().color(QPalette::Button));
    }
    delete editor; // the editor gone: no marks, no picks
    // Row 1 is sugar, which was marked until the editor was deleted.
    EXPECT_FALSE(window.Products()->cellStyle(window.Products()->model()->index(1, 0), false).has_value());
    picks.clear();
    window.PickCurrent();
    EXPECT_TRUE(picks.isEmpty());
}

TEST_P(CatalogWindowTest, TheExtraPricesShowNoColumnOfTheirOwnBookkeeping)
{
    TClientSession session;
    TCurrentSessionScope current(session);
    db().exec("INSERT INTO crm_product (pr_articul, pr_name) VALUES ('A-1', 'Мука')");
    TfCatalog window(db());
    // The headers come from the columns, so no extra price has to be stored for this check.
    QStringList headers;
    for (int c = 0; c < window.DopPrices()->model()->columnCount(); ++c)
        headers << window.DopPrices()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_FALSE(headers.contains(mrl::data::RowSet::RowIdField)) << headers.join(", ").toStdString();
}

TEST_P(CatalogWindowTest, TheListIsSearchedAsTypedInCapitalsAndSortedByTheFieldOfThePopup)
{
    db().exec("INSERT INTO crm_product (pr_articul, pr_name) VALUES ('A-1', 'Соль'), ('A-2', 'мука'), ('A-3', 'Сахар')");
    TfCatalog window(db());
    TUpdatedADOQuery &products = window.Data().Products();
    // Looked up by the field name kept as item data, not by the caption; -1 would mean that the
    // field is not offered.
    const int name = window.SearchField()->findData(products.fieldByName("PR_NAME").name());
    ASSERT_GE(name, 0);
    EXPECT_EQ(window.SearchField()->currentIndex(), 0) << "the first field is chosen";
    window.SearchField()->setCurrentIndex(name);
    // Latin letters match none of the Cyrillic names, so this covers both the capitals and the
    // failed search.
    QTest::keyClicks(window.SearchText(), "mu");
    EXPECT_EQ(window.SearchText()->text(), "MU");
    EXPECT_EQ(window.SearchResult()->text(), "Не найдено");
    QTest::keyClick(window.SearchText(), Qt::Key_Backspace);
    QTest::keyClick(window.SearchText(), Qt::Key_Backspace);
    EXPECT_EQ(window.SearchResult()->text(), "") << "an empty text says nothing";
    // The letter travels as the event's text with Key_unknown, because Qt names no key for a
    // Cyrillic letter.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "м");
    QApplication::sendEvent(window.SearchText(), &typed);
    EXPECT_EQ(window.SearchText()->text(), "М");
    EXPECT_EQ(window.SearchResult()->text(), "Найдено");
    // The search moves the current row, and the capital М has found the lower-case "мука".
    EXPECT_EQ(products.fieldByName("PR_ARTICUL").asString(), "A-2");

    window.Products()->setSelectedField(&products.fieldByName("PR_NAME"));
    // Builds the popup anew each time and owns it, as it is never shown. The entry names the
    // grid's selected field, so that field must be set first; false means there was no such entry.
    const auto sortByPopup = [&] {
        std::unique_ptr<QMenu> menu(window.Products()->buildContextMenu());
        for (QAction *a : menu->actions())
            if (a->text().startsWith("Сортировать по полю <")) {
                EXPECT_EQ(a->text(), "Сортировать по полю <" + products.fieldByName("PR_NAME").displayLabel() + ">");
                a->trigger();
                return true;
            }
        return false;
    };
    const auto names = [&] {
        QStringList list;
        for (int row = 0; row < products.rowCount(); ++row)
            list << products.rowView(row).value("PR_NAME").toString();
        return list;
    };
    ASSERT_TRUE(sortByPopup());
    // Case must not count: by character code the small "м" would come after both names in capital
    // "С".
    EXPECT_EQ(names(), QStringList({"мука", "Сахар", "Соль"}));
    EXPECT_EQ(products.fieldByName("PR_ARTICUL").asString(), "A-2") << "the current product kept";
    // Choosing the same field a second time turns the order round.
    ASSERT_TRUE(sortByPopup());
    EXPECT_EQ(names(), QStringList({"Соль", "Сахар", "мука"}));
}

// "Импорт" is there only in a program that installs its import; the goods it
// takes in show at once in the open list, and a failing import is shown with
// the list kept.
TEST_P(CatalogWindowTest, TheListsTakeTheRoomOfATallWindowAndTheSearchRowKeepsItsHeight)
{
    TfCatalog window(db());
    window.resize(1400, 900);
    window.show();
    // The heights mean something only after the layout has run for the shown window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget *searchRow = window.SearchText()->parentWidget();
    // The spare height must go to the lists: the row stays within its size hint, while the tree
    // gets more than 700 of the 900 pixels.
    EXPECT_LE(searchRow->height(), searchRow->sizeHint().height());
    EXPECT_GT(window.Tree()->height(), 700) << "the tree and the lists fill the window below the search row";
}

TEST_P(CatalogWindowTest, ImportIsOfferedByTheProgramAndItsGoodsShowAtOnce)
{
    const auto importAction = [](TfCatalog &w) -> QAction * {
        for (QAction *action : w.findChild<QToolBar *>()->actions())
            if (action->text() == "Импорт")
                return action;
        return nullptr;
    };
    TfCatalog plain(db());
    // Without an import function the action exists but is hidden, so presence and visibility are
    // checked separately.
    ASSERT_NE(importAction(plain), nullptr);
    EXPECT_FALSE(importAction(plain)->isVisible());

    TfCatalog window(db());
    int runs = 0;
    window.SetRunImport([&] {
        ++runs;
        // Written straight to the database, past the window's list, so the row can appear below
        // only if the window reads its list again after the run.
        db().exec("INSERT INTO crm_product (pr_articul, pr_name) VALUES ('W-1', 'Со склада')");
    });
    QAction *run = importAction(window);
    ASSERT_TRUE(run->isVisible());
    EXPECT_EQ(window.Data().Products().rowCount(), 0);
    run->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(window.Data().Products().rowCount(), 1);

    // Replaces the first function. The window has to catch the error itself and show it, or it
    // would escape through trigger().
    window.SetRunImport([] { throw mrl::Error(QStringLiteral("Склад недоступен")); });
    run->trigger();
    EXPECT_EQ(messages.value(0), "Склад недоступен");
    EXPECT_EQ(window.Data().Products().rowCount(), 1);
}

// "С подгруппами" and the tool bar's look come back at the next opening; a
// look the window does not know keeps the designed one.
TEST_P(CatalogWindowTest, ItsOptionsComeBackAtTheNextOpening)
{
    QTemporaryDir dir;
    TValueStore store(dir.filePath("mc.ini"));
    const auto look = [](TfCatalog &w) { return w.findChild<QToolBar *>()->toolButtonStyle(); };
    Qt::ToolButtonStyle designed;
    {
        // The block destroys this window before the next one is made, as closing and reopening
        // would.
        TfCatalog first(db(), &store);
        EXPECT_FALSE(first.WithSubgroups()->isChecked());
        EXPECT_EQ(look(first), Qt::ToolButtonTextOnly);
        first.WithSubgroups()->setChecked(true);
        first.findChild<QToolBar *>()->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // A column hidden and one widened.
        first.Data().Products().fieldByName("PR_NAME").setVisible(false);
        first.Products()->setColumnWidth(0, 233);
    }
    {
        TfCatalog second(db(), &store);
        EXPECT_TRUE(second.WithSubgroups()->isChecked());
        EXPECT_EQ(look(second), Qt::ToolButtonIconOnly);
        EXPECT_FALSE(second.Data().Products().fieldByName("PR_NAME").isVisible());
        EXPECT_EQ(second.Products()->columnWidth(0), 233);
        // Another list reopens the products with the user's columns.
        second.ShowList(kProductsWithGroup);
        EXPECT_FALSE(second.Data().Products().fieldByName("PR_NAME").isVisible());
    }
    {
        // Made without a store, so the icon-only look saved above cannot reach it.
        TfCatalog plain(db());
        designed = look(plain);
    }
    // No Qt tool button style has the number 7, so the window must check the stored number before
    // using it as a style.
    TIniStorage(store, "TfCatalog").WriteInteger("BtnAppearence", 7);
    TfCatalog odd(db(), &store);
    EXPECT_EQ(look(odd), designed);
}

// A TEST_P suite runs only once it is instantiated; this supplies the engines.
MAREL_DB_ENGINES(CatalogWindowTest);

} // namespace
} // namespace tvrx
