// "Прайс-листы поставщиков" as a user works it: the list follows the tree,
// the search finds by article or name, the supplier rows and further prices
// follow the product, a product a request names is kept with its message,
// and "Выбрать" hands the supplier's offer on.

#include "clientui/ForeignPriceWindow.h"

#include "server/DemoRows.h"
#include "server/ProcedureRegistry.h"
#include "server/orders/DemoSupplierOffers.h"

#include "client/DataRegistration.h"
#include "client/IniStorage.h"
#include "client/ProductGroups.h"
#include "clientui/FieldSearch.h"
#include "clientui/MessageDlg.h"
#include "clientui/ProductCard.h"
#include "clientui/ProductGroupTree.h"
#include "platform/data/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace tvrx {
namespace {

// Opens the window on a company database with two products of one supplier. A-100 is bound to a
// request line and has only the base price; B-200 is free and has a further price. Most
// expectations below rest on this difference.
class ForeignPriceWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // The user's columns.ini in a folder of the test's own.
        savedAppData = qgetenv("MAREL_APPDATA_DIR");
        // Set before any window is built, so that column layouts are read from and written to the
        // temporary folder and not the user's own.
        qputenv("MAREL_APPDATA_DIR", (appData.path() + QLatin1Char('/')).toUtf8());
        // A skip in the base class does not end this method, so it has to be asked for here.
        // TearDown still runs then, which is why the variable's old value is saved above this
        // line.
        if (IsSkipped())
            return;
        srv::installProcedures();
        // Each box is logged and answered with the member answer. It is Ok unless a test changes
        // it, so questions such as the one before a deletion are confirmed.
        m_boxes = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            boxes << r.text;
            return answer;
        });
        mrl::db::Database d = db();
        const int kind = srv::InsertDemoRow(d, "SCM_PRICENAME", {{"PRN_NAME", "Опт"}}, "PRN_ID").toInt();
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('ПОСТ', 'Поставщик', 'Т')");
        const int supplier = srv::InsertDemoRow(d, "scm_partner", {{"par_nuser", "ПОСТ"}}, "par_id").toInt();
        // Only the first element names its type; the compiler takes the type of the list from it
        // and builds the second one to match.
        for (const auto &[article, name] : {std::pair{"A-100", "Болт"}, {"B-200", "Гайка"}}) {
            const int id = srv::InsertDemoRow(d, "CRM_PRODUCT", {{"pr_articul", article}, {"pr_name", name}}, "pr_id").toInt();
            product[article] = id;
            srv::InsertDemoRow(d, "scm_artcmap", {{"sam_pr_id", id}, {"sam_prv_id", supplier}, {"sam_artc", QStringLiteral("S") + article},
                                                  {"sam_price", 7.5}, {"SAM_CODVAL", "USD"}});
        }
        // Only B-200 gets a further price, 6.25 beside the base price 7.5, so a picked price shows
        // which of the two was taken.
        srv::InsertDemoRow(d, "CRM_FOREIGNPRICE", {{"FP_PRN_ID", kind}, {"FP_PR_ID", product["B-200"]}, {"FP_PAR_ID", supplier}, {"FP_PRICE", 6.25}});
        // The foreign key makes the database itself refuse to delete a product that a request line
        // names. The next statement binds A-100 in this way.
        db().exec("CREATE TABLE TEST_REQUEST_LINES (TRL_PR_ID INTEGER,"
                  " CONSTRAINT FK_TEST_REQUEST_LINES_PRODUCT FOREIGN KEY (TRL_PR_ID) REFERENCES CRM_PRODUCT (pr_id))");
        db().exec("INSERT INTO TEST_REQUEST_LINES (TRL_PR_ID) VALUES (:p)", {{"p", product["A-100"]}});
    }
    void TearDown() override
    {
        // The responder writes into this object's members, so the earlier one is put back before
        // the fixture ends.
        tvrx::SetMessageResponder(m_boxes);
        if (savedAppData.isEmpty())
            qunsetenv("MAREL_APPDATA_DIR");
        else
            qputenv("MAREL_APPDATA_DIR", savedAppData);
        CompanyDbTest::TearDown();
    }
    // 450 products without a group, "C-000" to "C-449", after A-100 and
    // B-200: more than two of the window's pages.
    void addScrews()
    {
        // One transaction and one query bound again for each row keep 450 inserts quick. The
        // number is padded to three digits so that the order of the texts is also the order of the
        // numbers.
        mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
        mrl::db::Query ins(db(), "INSERT INTO CRM_PRODUCT (pr_articul, pr_name) VALUES (:a, 'Шуруп')");
        for (int i = 0; i < 450; ++i) {
            ins.bindAll({{"a", QStringLiteral("C-%1").arg(i, 3, 10, QLatin1Char('0'))}});
            ins.exec();
        }
        // The paged list is read on a second connection, which sees only what has been committed.
        tx.commit();
    }
    // The "SCR" window over the long list, shown, its cursor connection
    // dropped afterwards.
    void withLongPagedList(const char *connection, const std::function<void(TForeignPrice &)> &test)
    {
        // The rows must be there before the window opens, because its first page is read from
        // them.
        addScrews();
        mrl::db::Database cursor = db().clone(QString::fromLatin1(connection));
        {
            // The inner block ends the window before the connection is removed, so nothing is
            // still reading on it.
            TForeignPrice window(db(), nullptr, nullptr, cursor);
            // A limited height, so that hundreds of rows do not fit and the view has an end to
            // scroll to.
            window.resize(1000, 600);
            window.show();
            test(window);
        }
        cursor.remove();
    }
    // Scrolls View down until Rows are shown (or it shows no more).
    static void scrollTo(QTableView *view, int rows)
    {
        // The limit of ten tries ends the loop when the list has no more rows. Callers may
        // therefore ask for more rows than exist and get the whole list.
        for (int tries = 0; tries < 10 && view->model()->rowCount() < rows; ++tries) {
            view->scrollToBottom();
            // The view lays itself out and reacts to the scrolling through events; without them
            // the row count might not change between two tries.
            QCoreApplication::processEvents();
        }
    }
    QString currencies()
    {
        // A missing currency shows as "-", so an emptied code can be told from a row that is
        // missing. Both supplier rows come back, which also shows a change made to the wrong one.
        return rowsOf("SELECT sam_artc, COALESCE(sam_codval, '-') FROM scm_artcmap ORDER BY sam_artc");
    }
    QTemporaryDir appData;
    QByteArray savedAppData;
    QStringList boxes;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    // Product ids by article, since the database gives the numbers.
    QMap<QString, int> product;
    tvrx::TMessageResponder m_boxes;
};

TEST_P(ForeignPriceWindowTest, TheListSearchAndSupplierRowsFollowTheUser)
{
    TForeignPrice window(db());
    auto &dm = window.Data();
    EXPECT_EQ(dm.Products().rowCount(), 2) << "the products without a group come first";
    // Index 1 searches by name, index 0 by article.
    window.SearchChoice()->setCurrentIndex(1);
    // Typing is enough, there is no button to press. The small letters must find "Гайка", and the
    // supplier rows and prices move along with the product.
    window.SearchText()->setText("гай");
    EXPECT_EQ(dm.Products().fieldByName("PR_ARTICUL").asString(), "B-200");
    EXPECT_EQ(dm.Providers().fieldByName("SAM_ARTC").asString(), "SB-200");
    EXPECT_EQ(dm.Prices().rowCount(), 1);
    // Finds the button by its caption. A missing button gives false too, so the first check, which
    // expects true, also proves that it exists.
    const auto stations = [&] {
        for (QPushButton *b : window.findChildren<QPushButton *>())
            if (b->text() == "Грузоотпр")
                return b->isEnabled();
        return false;
    };
    EXPECT_TRUE(stations()) << "the product has a supplier row";

    std::optional<tvrx::TFTovarSelection> picked;
    {
        // The subscription lasts to the end of the block and writes into a local variable; it has
        // to be in place before PickCurrent sends the selection.
        const tvrx::TEventSubscription listening(tvrx::GetDataRegistration(), [&](tvrx::TFTovarSelection &s) { picked = s; });
        window.PickCurrent();
    }
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->supplier, "Поставщик");
    EXPECT_EQ(picked->currency, "USD");
    EXPECT_EQ(picked->price, *mrl::Fixed4::parse(u"6.25")) << "the further price before the base one";

    window.SearchChoice()->setCurrentIndex(0);
    window.SearchText()->setText("a-1");
    EXPECT_EQ(dm.Products().fieldByName("PR_ARTICUL").asString(), "A-100");
    // A-100 is named by the request line. The question is confirmed by the fixture, the database
    // refuses, and the second box says why; the product stays in the table and in the list.
    window.DeleteProduct();
    EXPECT_EQ(boxes, QStringList({"Удалить товар Болт", "Нельзя удалить товар, участвующий в заявках"}));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_PRODUCT"), "2");
    EXPECT_EQ(dm.Products().rowCount(), 2);
    // The supplier row of A-100 goes (no further prices hang on it): no stations then.
    boxes.clear();
    // Possible here because the only further price belongs to B-200. The button depends on the
    // supplier rows and must go dead with the last one.
    dm.Providers().deleteRecord();
    EXPECT_EQ(dm.Providers().rowCount(), 0);
    EXPECT_FALSE(stations());
}

// With "SCR": the list is read on its own connection into a plain view,
// without the search bar; a header click orders it, the supplier rows and
// "Выбрать" follow the selected row, and a deleted product leaves the list.
TEST_P(ForeignPriceWindowTest, WithServerCursorsTheListIsReadOnItsOwnConnection)
{
    // A window that gets a second connection shows the products in the paged view instead of the
    // editable grid.
    mrl::db::Database cursor = db().clone("cnnServerCursorWindow");
    {
        TForeignPrice window(db(), nullptr, nullptr, cursor);
        window.show();
        QTableView *view = window.PagedProducts();
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(window.SearchText()->isVisibleTo(&window));
        EXPECT_FALSE(window.Products()->isVisibleTo(&window));
        QAbstractItemModel *model = view->model();
        // Columns are found by their captions, so the test does not depend on their order; -1
        // means that no column has this caption.
        const auto column = [&](const QString &caption) {
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->headerData(c, Qt::Horizontal).toString() == caption)
                    return c;
            return -1;
        };
        const int articles = column("Артикул"), names = column("Наименование");
        ASSERT_GE(articles, 0);
        ASSERT_GE(names, 0);
        // Looked for by its field name, which would be its heading if the column were shown.
        EXPECT_EQ(column("SAM_PR_ID"), -1) << "a column without a caption is not shown";
        const auto list = [&](int c) {
            QStringList shown;
            for (int row = 0; row < model->rowCount(); ++row)
                shown << model->index(row, c).data().toString();
            return shown.join(' ');
        };
        // The header's signal is sent directly in place of a mouse click.
        view->horizontalHeader()->sectionClicked(names);
        EXPECT_EQ(list(names), "Болт Гайка");
        view->horizontalHeader()->sectionClicked(articles);
        EXPECT_EQ(list(articles), "A-100 B-200");

        // After the ordering by article row 0 is A-100 and row 1 is B-200; the selections below
        // count on this.
        view->selectRow(1);
        // The selection in the plain view must also move the product the supplier rows are read
        // for, although no data set stands behind the list.
        EXPECT_EQ(window.Data().Providers().fieldByName("SAM_ARTC").asString(), "SB-200");
        std::optional<tvrx::TFTovarSelection> picked;
        {
            const tvrx::TEventSubscription listening(tvrx::GetDataRegistration(), [&](tvrx::TFTovarSelection &s) { picked = s; });
            window.PickCurrent();
        }
        ASSERT_TRUE(picked);
        EXPECT_EQ(picked->productId, product["B-200"]);
        EXPECT_EQ(picked->price, *mrl::Fixed4::parse(u"6.25"));

        // A-100 again: after the refusal the list must still show both products.
        view->selectRow(0);
        window.DeleteProduct();
        EXPECT_EQ(boxes, QStringList({"Удалить товар Болт", "Нельзя удалить товар, участвующий в заявках"}));
        EXPECT_EQ(list(articles), "A-100 B-200");
        boxes.clear();
        // B-200 has no request line, so the question is the only box and the row leaves both the
        // view and the table.
        view->selectRow(1);
        window.DeleteProduct();
        EXPECT_EQ(boxes, QStringList({"Удалить товар Гайка"}));
        EXPECT_EQ(list(articles), "A-100");
        EXPECT_EQ(rowsOf("SELECT pr_articul FROM CRM_PRODUCT"), "A-100");
        // With the paged view the data set of products is never opened, so the list is not read a
        // second time.
        EXPECT_FALSE(window.Data().Products().isActive()) << "the editable copy stays empty";
    }
    // Only after the block above, when the window that used the connection is gone.
    cursor.remove();
}

// The list's later pages come as the view is scrolled down to its end.
TEST_P(ForeignPriceWindowTest, WithServerCursorsScrollingReadsTheNextPage)
{
    withLongPagedList("cnnServerCursorScroll", [&](TForeignPrice &window) {
        QAbstractItemModel *model = window.PagedProducts()->model();
        // Whatever the size of a page, the first one must be smaller than the 452 products: 450
        // screws, A-100 and B-200.
        const int first = model->rowCount();
        EXPECT_LT(first, 452) << "the whole list read at once";
        scrollTo(window.PagedProducts(), 452);
        EXPECT_EQ(model->rowCount(), 452);
        // The two first products take rows 0 and 1, so screw number n is in row n + 2, and C-449
        // is in row 451, the last. A page read twice or left out would move it.
        EXPECT_EQ(model->index(451, 0).data().toString(), "C-449") << "the pages continue the list in its order";
    });
}

// With "SCR" a product selected on a later page is dragged onto a group:
// it moves there, and the lists read again show it in its new group only.
TEST_P(ForeignPriceWindowTest, WithServerCursorsAProductOnALaterPageMovesToAGroup)
{
    mrl::db::Database d = db();
    // Added before the window opens, so that the tree has the group when it is built.
    const int group = srv::InsertDemoRow(d, "crm_productgroups", {{"pg_groupname", "Крепёж"}}, "pg_groupid").toInt();
    withLongPagedList("cnnServerCursorDrag", [&](TForeignPrice &window) {
        QTableView *view = window.PagedProducts();
        // Row 250 exists only when 251 rows have been read.
        scrollTo(view, 251);
        ASSERT_GT(view->model()->rowCount(), 250);
        view->selectRow(250);
        const QString article = view->model()->index(250, 0).data().toString();
        // Row 250 less the two first products gives screw 248.
        ASSERT_EQ(article, "C-248");
        tvrx::TProductGroupTree *tree = window.Tree();
        tree->FindList(tvrx::kProductsWithGroup)->setExpanded(true);
        ASSERT_NE(tree->FindList(group), nullptr);
        // The drop is called on the tree directly, in place of a mouse drag; it takes the product
        // selected in the paged view.
        ASSERT_TRUE(tree->DropProducts(tree->FindList(group)));
        EXPECT_EQ(rowsOf("SELECT pr_groupid FROM CRM_PRODUCT WHERE pr_articul = 'C-248'"), QString::number(group));
        const auto shown = [&] {
            // More rows than there are, so scrollTo goes on until its tries are used up and the
            // complete list is compared.
            scrollTo(view, 1000);
            QStringList list;
            for (int row = 0; row < view->model()->rowCount(); ++row)
                list << view->model()->index(row, 0).data().toString();
            return list;
        };
        const QStringList rest = shown();
        // One of the 452 products has left the list without a group.
        EXPECT_EQ(rest.size(), 451) << "the list without a group read again";
        EXPECT_FALSE(rest.contains(article));
        window.ShowGroup(group);
        EXPECT_EQ(shown(), QStringList{article});
    });
}

// With "SCR" the field search runs on the server: the row found on a later
// page becomes current, the pages before it read; "Не найдено" keeps the row.
TEST_P(ForeignPriceWindowTest, WithServerCursorsTheFieldSearchReadsOnToTheRowFound)
{
    withLongPagedList("cnnServerCursorSearch", [&](TForeignPrice &window) {
        QTableView *view = window.PagedProducts();
        // The row looked for is number 402, so it must not be loaded yet; otherwise the test would
        // not show that the search reads on.
        ASSERT_LT(view->model()->rowCount(), 400);
        QString typed, result, caption;
        // Takes the place of showing the dialog: it types the text, searches once, keeps the
        // result and returns as if the dialog was closed. The cast to a reference throws if the
        // window opens some other dialog.
        const tvrx::TModalRunner saved = tvrx::SetModalRunner([&](QDialog &dialog) {
            auto &find = dynamic_cast<tvrx::TfFind &>(dialog);
            caption = find.windowTitle();
            find.eSearch->setText(typed);
            find.Find(false);
            result = find.lResult->text();
            return int(QDialog::Rejected);
        });
        const auto search = [&](const QString &field, const QString &text) {
            typed = text;
            // Emptied first, so that the result of the search before cannot pass for a new one if
            // no dialog comes up.
            result.clear();
            window.SearchPagedColumn(field);
            return result;
        };
        // The first match is C-400, typed here in small letters; with the two products before the
        // screws it is in row 402.
        EXPECT_EQ(search("PR_ARTICUL", "c-40"), "C-400");
        EXPECT_EQ(caption, "Поиск по полю <Артикул>");
        EXPECT_EQ(view->currentIndex().row(), 402);
        EXPECT_GT(view->model()->rowCount(), 402) << "the row found is shown";
        EXPECT_EQ(view->model()->index(402, 0).data().toString(), "C-400");
        EXPECT_EQ(window.Data().CurrentRow(), 402);
        // A miss must not move the window: the row found before stays current.
        EXPECT_EQ(search("PR_NAME", "нет такого"), "Не найдено");
        EXPECT_EQ(window.Data().CurrentRow(), 402) << "the current row stays";
        // The match is in row 1, far above the current row 402, so a new search begins at the top
        // of the list and not at the current row.
        EXPECT_EQ(search("PR_NAME", "гай"), "Гайка");
        EXPECT_EQ(view->currentIndex().row(), 1);
        // The runner refers to variables of this lambda and must not outlive them.
        tvrx::SetModalRunner(saved);
    });
}

TEST_P(ForeignPriceWindowTest, TheSearchChoiceAndSplitsOutliveTheWindow)
{
    QTemporaryDir dir;
    tvrx::TValueStore forms(dir.filePath("forms.ini"));
    {
        // The first window ends with this block, and what it stores on closing is what the second
        // one, built on the same store, reads.
        TForeignPrice window(db(), &forms);
        EXPECT_EQ(window.SearchChoice()->currentIndex(), 0) << "by article at first";
        window.SearchChoice()->setCurrentIndex(1);
    }
    TForeignPrice again(db(), &forms);
    EXPECT_EQ(again.SearchChoice()->currentIndex(), 1);
    // The default -1 comes back only if nothing was stored, so any value from 0 up shows that the
    // splitter was written.
    EXPECT_TRUE(tvrx::TIniStorage(forms, "TForeignPrice").ReadInteger("HSplit", -1) >= 0);
}

// Delete on "Валюта" clears the supplier row's currency: written at once on a
// row at rest, with the row's post while it is edited; on another column it
// clears nothing.
TEST_P(ForeignPriceWindowTest, DeleteOnTheCurrencyCellClearsTheCode)
{
    TForeignPrice window(db());
    auto &rows = window.Data().Providers();
    window.show();
    // Makes the field's column the selected one and sends Delete to the grid of supplier rows as a
    // key press.
    const auto press = [&](const char *field) {
        window.Providers()->setSelectedField(&rows.fieldByName(QLatin1String(field)));
        QTest::keyClick(window.Providers(), Qt::Key_Delete);
    };
    window.SearchText()->setText("a-1");
    ASSERT_EQ(rows.fieldByName("SAM_ARTC").asString(), "SA-100");
    // The same key on the article column must leave the currency as it is; this comes first, while
    // both codes are still there.
    press("SAM_ARTC");
    EXPECT_EQ(currencies(), "SA-100 USD | SB-200 USD");
    press("SAM_CODVAL");
    EXPECT_EQ(currencies(), "SA-100 - | SB-200 USD");
    // The row was not being edited, so the change was posted at once and no open edit is left
    // behind.
    EXPECT_EQ(rows.state(), mrl::data::DataSetState::Browse);

    window.SearchText()->setText("b-2");
    // Now the row has an edit of its own under way. Delete may only change the record in memory,
    // because posting it here would also write the user's unfinished name.
    rows.edit();
    rows.fieldByName("SAM_NAME").setValue("Гайка поставщика");
    press("SAM_CODVAL");
    EXPECT_EQ(currencies(), "SA-100 - | SB-200 USD") << "nothing written while the row is edited";
    rows.post();
    // One post writes both the name and the emptied currency.
    EXPECT_EQ(rowsOf("SELECT sam_name, COALESCE(sam_codval, '-') FROM scm_artcmap WHERE sam_artc = 'SB-200'"), "Гайка поставщика -");
    EXPECT_EQ(boxes, QStringList());
}

// The columns of the products and the supplier rows are the user's: hidden,
// moved and widened they come back at the next opening and stay when
// another list is shown.
TEST_P(ForeignPriceWindowTest, TheColumnLayoutsOutliveTheWindowAndTheList)
{
    {
        // The layout is changed through the fields, which the grids follow. It has to be in the
        // file by the end of the block, since the next window starts from that alone.
        TForeignPrice window(db());
        window.Data().Products().fieldByName("PR_NAME").setVisible(false);
        window.Data().Providers().fieldByName("SAM_NAME").setIndex(0);
        window.Data().Providers().fieldByName("SAM_ARTC").setDisplayWidth(33);
    }
    TForeignPrice again(db());
    auto &products = again.Data().Products();
    auto &providers = again.Data().Providers();
    const auto check = [&](const char *when) {
        EXPECT_FALSE(products.fieldByName("PR_NAME").isVisible()) << when;
        EXPECT_TRUE(products.fieldByName("PR_ARTICUL").isVisible()) << when;
        // Asked of the grid and not of the data set, to see the column really shown first. The
        // upper case makes the check independent of how the engine spells field names.
        EXPECT_EQ(again.Providers()->fieldAt(0)->name().toUpper(), "SAM_NAME") << when;
        EXPECT_EQ(providers.fieldByName("SAM_ARTC").displayWidth(), 33) << when;
    };
    check("opened again");
    // Another list means that the products are read again, and the layout must not fall back to
    // the defaults.
    again.ShowGroup(tvrx::kAllProducts);
    check("another list");
    EXPECT_EQ(products.rowCount(), 2);
}

// The card's second page edits the product's further fields: the English
// name under the list's caption, texts and sizes written with the product,
// an emptied text stored as none.
TEST_P(ForeignPriceWindowTest, TheCardsSecondPageWritesTheFurtherFields)
{
    // A text that is there before, so that emptying it on the card can be seen to remove it.
    db().exec("UPDATE CRM_PRODUCT SET PR_S50 = 'старый' WHERE pr_articul = 'A-100'");
    TForeignPrice window(db());
    auto &products = window.Data().Products();
    window.SearchText()->setText("a-1");
    // The card writes into the current record, so the record is put into editing before the card
    // is made and posted after it.
    products.edit();
    tvrx::TProductCard card(products, window.Data().Books());
    ASSERT_NE(card.findChild<QTabWidget *>(), nullptr);
    ASSERT_NE(card.Editor("PR_DOP1_ARTIC"), nullptr);
    // The caption is reached through the form layout the editor stands in, since the card gives
    // out only the editors.
    const auto *form = qobject_cast<QFormLayout *>(card.Editor("PR_DOP1_ARTIC")->parentWidget()->layout());
    ASSERT_NE(form, nullptr);
    const auto *label = qobject_cast<QLabel *>(form->labelForField(card.Editor("PR_DOP1_ARTIC")));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Наименование");
    EXPECT_EQ(card.Editor("PR_S50")->text(), "старый");
    // Sizes and points are typed as text like the rest and must come back as numbers, "1.5" as
    // 1.5. The empty PR_S50 must be stored as Null, which the query below shows as "-".
    const struct {
        const char *field, *text;
    } typed[] = {{"PR_DOP1_ARTIC", "Bolt"}, {"PR_S100", "Болт стальной"}, {"PR_S50", ""},        {"PR_BALL", "5"},
                 {"PR_DLINA_ART", "1.5"},   {"PR_SHIRIN_ART", "2"},        {"PR_VYSOTA_ART", "3"}, {"PR_RAZM_IZMER", "см"},
                 {"PR_EDIN_IZMER", "шт"},   {"PR_OKDP_ARTIC", "K-7"},      {"PR_DOP3_ARTIC", "п1"}, {"PR_PRIM", "п2"}};
    for (const auto &t : typed)
        card.Editor(QLatin1String(t.field))->setText(QString::fromUtf8(t.text));
    // This only moves the texts into the record; the database gets them with the post that
    // follows.
    card.WriteFields();
    products.post();
    EXPECT_EQ(rowsOf("SELECT PR_DOP1_ARTIC, PR_S100, COALESCE(PR_S50, '-'), PR_BALL, PR_DLINA_ART, PR_SHIRIN_ART, PR_VYSOTA_ART,"
                     " PR_RAZM_IZMER, PR_EDIN_IZMER, PR_OKDP_ARTIC, PR_DOP3_ARTIC, PR_PRIM FROM CRM_PRODUCT WHERE pr_articul = 'A-100'"),
              "Bolt Болт стальной - 5 1.5 2 3 см шт K-7 п1 п2");
    EXPECT_EQ(boxes, QStringList());
}

// Makes a picture and checks nothing. It runs only when the variable names a file, and not on
// PostgreSQL, so an ordinary run skips it.
TEST_P(ForeignPriceWindowTest, TheDemoOffersForTheReadme)
{
    const QString shot = qEnvironmentVariable("MAREL_PRICE_LISTS_SCREENSHOT");
    if (shot.isEmpty() || isPostgres())
        GTEST_SKIP() << "MAREL_PRICE_LISTS_SCREENSHOT names the picture to write";
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('ТЕХНОСН', 'ООО «Техноснаб»', 'Т'),"
              " ('КАНЦМИР', 'ООО «Канцмир»', 'Т')");
    db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар')");
    const char *names[] = {"Гель «Ласка» 1 л", "Гель «Персил» 1,3 л", "Гель «Вертекс» 2 л", "Гель для шерсти 1 л", "Гель для детского белья 1 л"};
    // Four groups with the same five names make 20 products, "ХБ-Г-01" to "ХТ-В-05". The fixed "0"
    // gives two digits only while i stays below 10.
    for (const char *group : {"ХБ-Г-", "ХБ-П-", "ХБ-Ч-", "ХТ-В-"})
        for (int i = 1; i <= 5; ++i)
            db().exec("INSERT INTO CRM_PRODUCT (pr_articul, pr_name) VALUES (:a, :n)",
                      {{"a", QString::fromUtf8(group) + QStringLiteral("0%1").arg(i)}, {"n", QString::fromUtf8(names[i - 1])}});
    // Comes after the partners, the currency and the products, so that the offers have rows to
    // refer to.
    srv::FillDemoSupplierOffers(db());
    TForeignPrice window(db());
    window.Tree()->setCurrentItem(window.Tree()->FindList(tvrx::kAllProducts));
    window.Data().Products().setSort({{"PR_ARTICUL", false}});
    // Makes one product current, so that the picture also shows its supplier rows and prices.
    window.SearchText()->setText("ХБ-Г-01");
    window.resize(1400, 760);
    window.show();
    window.grab().save(shot);
}

// Tests written with TEST_P do not run until their suite is given its parameters; this line does
// it for all tests above.
MAREL_DB_ENGINES(ForeignPriceWindowTest);

} // namespace
} // namespace tvrx
