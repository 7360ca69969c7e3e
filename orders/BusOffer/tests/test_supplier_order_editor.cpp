// The supplier order editor offscreen, both engines: a new order's
// warehouse by the parameter, products chosen from the supplier's articles
// at their price (an additional price when taken from its grid) in the
// mapping's currency, a product chosen twice refused with the dialog
// staying, a held line kept without a question, an order closed without
// lines gone silently, and a cancelled supplier choice opening nothing.

#include "orders/BusOffer/SupplierOrderEditor.h"
#include "orders/frame/ColumnsSetup.h"

#include "server/ProcedureRegistry.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/db/ProcedureClient.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace orders {
namespace {

// The tests share two products sold by one supplier, two warehouses and a euro rate, so expected
// sums can be worked out by hand. Message texts are collected in messages and answered with Ok, so
// a test can check both what was said and that nothing was.
class SupplierOrderEditorTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Болт'), (2, 'B-2', 'Гайка')");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, REGIS_USER) VALUES ('П1', 'Поставщик', '5')");
        db().exec("INSERT INTO scm_partner (par_nuser) VALUES ('П1')");
        // par_id is not given in the insert, so the generated key is read back. The query is
        // unambiguous only while scm_partner holds this single row.
        supplier = db().scalar("SELECT par_id FROM scm_partner").toLongLong();
        db().exec("INSERT INTO sclad_r (id_sclad, name_sclad) VALUES (3, 'Основной'), (5, 'Поставщика')");
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('EUR', 'Евро')");
        db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, 'EUR', 3)",
                  {{"d", QDateTime(QDate::currentDate(), QTime(0, 0))}});
        // Product 1 at 2.00 EUR, product 2 at 7.00 roubles with an additional price of 6.50.
        db().exec("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, sam_artc, sam_price, SAM_CODVAL) VALUES"
                  " (1, :s, 'S-1', 2, 'EUR'), (2, :s, 'S-2', 7, '')",
                  {{"s", supplier}});
        db().exec("INSERT INTO SCM_PRICENAME (PRN_ID, PRN_NAME) VALUES (1, 'Опт')");
        db().exec("INSERT INTO CRM_FOREIGNPRICE (FP_PRN_ID, FP_PR_ID, FP_PAR_ID, FP_PRICE) VALUES (1, 2, :s, 6.5)",
                  {{"s", supplier}});
        answers = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        tvrx::SetMessageResponder(answers);
        // runner is filled only by a test that replaced the modal runner; dereferencing it while
        // empty would be undefined behaviour.
        if (runner)
            tvrx::SetModalRunner(*runner);
        CompanyDbTest::TearDown();
    }
    void setParameter(const char *inside, const char *value)
    {
        db().exec("INSERT INTO scm_parametrs (NAME_NASTR, INSIDE_NAME_NASTR, VALUE_NASTR, TYPE_NASTR) VALUES (:i, :i, :v, 0)",
                  {{"i", QString::fromLatin1(inside)}, {"v", QString::fromLatin1(value)}});
    }
    static void press(QWidget &w, const char *caption)
    {
        // Buttons are found by their visible caption, and the first match is clicked. A missing
        // one is reported without a throw, so the test runs on and its later checks show what was
        // not done. click() does nothing on a disabled button, so that case shows up only in those
        // checks.
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->text() == QString::fromUtf8(caption)) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no button " << caption;
    }
    // The editor's product dialog chooses Products in turn; Prices: from the additional prices.
    static void chooseInDialog(TedSupplierOrder2 &editor, std::vector<std::pair<int, bool>> rows)
    {
        // The hook runs later, when a button press opens the dialog, so rows is captured by value;
        // a reference to the parameter would dangle by then. Each pair is a row of the product
        // list and whether its additional price is taken.
        editor.RunProductDialog = [rows](TSelectSupplProducts &dialog) {
            for (const auto &[row, fromPrices] : rows) {
                dialog.ProductList().setCurrentRow(row);
                if (fromPrices) {
                    dialog.Prices->setFocus();
                    // The focus loss is sent by hand, because offscreen the grid may not have held
                    // real focus and would then receive no such event when Choose is called
                    // directly.
                    QFocusEvent out(QEvent::FocusOut);
                    QCoreApplication::sendEvent(dialog.Prices, &out);
                }
                dialog.Choose();
            }
        };
    }
    // Sums are in ten-thousandths, so 6.00 reads as 60000. Sorting by product keeps the text
    // independent of the order in which lines were added.
    QString lines() { return rowsOf("SELECT sop_pr_id, sop_sum, sop_sum_valut FROM scm_so_products ORDER BY sop_pr_id"); }

    qint64 supplier = 0;
    QStringList messages;
    tvrx::TMessageResponder answers;
    std::optional<tvrx::TModalRunner> runner;
};

TEST_P(SupplierOrderEditorTest, ANewOrdersWarehouseFollowsTheParameter)
{
    // "False" takes the warehouse named by id_sclad, 3. "True" takes number 5, which the fixture
    // put in the supplier's REGIS_USER.
    const struct {
        const char *useSupplier;
        const char *warehouse;
    } cases[] = {{"False", "Основной"}, {"True", "Поставщика"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.useSupplier);
        // Both cases share one database, so the first case's parameters must go or the second
        // would find two rows for each name.
        db().exec("DELETE FROM scm_parametrs");
        setParameter("USE_DOPREGN_SCL", c.useSupplier);
        setParameter("id_sclad", "3");
        TedSupplierOrder2 editor(db(), db(), {});
        editor.LoadOrder(0, supplier, "Поставщик");
        EXPECT_EQ(editor.Warehouse()->currentText(), QString::fromUtf8(c.warehouse));
        EXPECT_FALSE(editor.Accepted()->isEnabled()) << "approved once saved";
    }
}

TEST_P(SupplierOrderEditorTest, ProductsComeFromTheSuppliersArticlesAtTheirPriceAndOnceEach)
{
    int notices = 0;
    TedSupplierOrder2 editor(db(), db(), [&] { ++notices; });
    editor.LoadOrder(0, supplier, "Поставщик");
    // 2 EUR at 3 = 6.00 roubles; product 2 at its additional price 6.50; product 1 again refused.
    chooseInDialog(editor, {{0, false}, {1, true}, {0, false}});
    press(editor, "Нов. товар");
    // 65000 rather than 70000 shows that product 2 took its additional price of 6.50 and not the
    // mapped 7.00.
    EXPECT_EQ(lines(), "1 60000 60000 | 2 65000 65000");
    EXPECT_EQ(messages, QStringList{"Этот товар уже выбран в заказ"});
    EXPECT_EQ(notices, 3) << "the head and two lines";
    // The head carries the total of its lines: 60000 + 65000.
    EXPECT_EQ(rowsOf("SELECT suo_sum FROM SCM_supplier_order"), "125000");
    EXPECT_EQ(editor.LinesGrid()->rowCount(), 2);
}

TEST_P(SupplierOrderEditorTest, AHeldLineIsKeptWithoutAQuestionAndAFreeOneGoes)
{
    TedSupplierOrder2 editor(db(), db(), {});
    editor.LoadOrder(0, supplier, "Поставщик");
    chooseInDialog(editor, {{0, false}, {1, false}});
    press(editor, "Нов. товар");
    const qint64 order = db().scalar("SELECT suo_id FROM SCM_supplier_order").toLongLong();
    // An acceptance row for product 1 is what holds its line; product 2 gets none and stays free
    // to delete.
    db().exec("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount) VALUES (:s, 1, '2026-12-10', 10000)",
              {{"s", order}});
    editor.LinesGrid()->setCurrentCell(0, 0);
    press(editor, "Удал. товар");
    EXPECT_EQ(messages, QStringList{"Товар заказа в работе.\r\nУдаление невозможно"});
    editor.LinesGrid()->setCurrentCell(1, 0);
    press(editor, "Удал. товар");
    EXPECT_EQ(lines(), "1 60000 60000");
    EXPECT_EQ(messages.size(), 1) << "no question before a delete";
}

TEST_P(SupplierOrderEditorTest, AnOrderClosedWithoutLinesGoesSilentlyAndOneWithLinesIsTold)
{
    {
        TedSupplierOrder2 editor(db(), db(), {});
        editor.LoadOrder(0, supplier, "Поставщик");
        // The head is written on purpose: closing then has a stored order without lines to remove,
        // not just an unsaved form.
        ASSERT_TRUE(editor.PostHead());
        editor.close();
    }
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCM_supplier_order"), "0");
    EXPECT_TRUE(messages.isEmpty());
    TedSupplierOrder2 editor(db(), db(), {});
    editor.LoadOrder(0, supplier, "Поставщик");
    chooseInDialog(editor, {{1, false}});
    press(editor, "Нов. товар");
    editor.close();
    EXPECT_EQ(messages, QStringList{"Заказ сохранен"});
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCM_supplier_order"), "1");
}

TEST_P(SupplierOrderEditorTest, AnOrderShowsItsOwnHeadAndLinesWithTheirPoints)
{
    TedSupplierOrder2 editor(db(), db(), {});
    editor.LoadOrder(0, supplier, "Поставщик");
    chooseInDialog(editor, {{0, false}});
    press(editor, "Нов. товар");
    QStringList labels;
    for (const QLabel *l : editor.findChildren<QLabel *>())
        labels << l->text();
    for (const char *caption : {"Валюта", "План", "Начало", "Конец"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(caption))) << caption;
    for (const char *caption : {"Код валюты", "Интервал плана"})
        EXPECT_FALSE(labels.contains(QString::fromUtf8(caption))) << caption;
    QTableWidget *grid = editor.LinesGrid();
    const QHeaderView *header = grid->horizontalHeader();
    QStringList shown;
    // The header is walked by visual position and mapped back to logical columns, because the
    // grid's own indexes stay the same when sections are moved. Hidden columns are left out, so
    // the list is what the user sees from left to right.
    for (int at = 0; at < header->count(); ++at)
        if (const int column = header->logicalIndex(at); !grid->isColumnHidden(column))
            shown << grid->horizontalHeaderItem(column)->text();
    EXPECT_EQ(shown, (QStringList{"Дата доставки", "Количество", "Сумма", "Название", "Артикул", "Цена", "Вал.цена",
                                  "Вал. сумма", "Балл", "Баллы", "Особые отметки"}));
    // "Баллы" is the points per unit times the quantity, and follows both
    const auto cellOf = [&](const char *caption) {
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->horizontalHeaderItem(c)->text() == QString::fromUtf8(caption))
                return grid->item(0, c);
        // The cast gives this return the same type as the one above; a lambda with a deduced
        // return type needs them to agree.
        return static_cast<QTableWidgetItem *>(nullptr);
    };
    ASSERT_TRUE(cellOf("Балл") && cellOf("Баллы") && cellOf("Количество"));
    cellOf("Балл")->setText("2.5");
    // 2.5 points times 4 units gives the 10 expected below. The cell is looked up again for each
    // step instead of keeping a pointer, which a refill of the grid would leave dangling.
    cellOf("Количество")->setText("4");
    EXPECT_EQ(cellOf("Баллы")->text(), "10");
    EXPECT_FALSE(cellOf("Баллы")->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(rowsOf("SELECT sop_ball FROM scm_so_products"), "2.5");
}

TEST_P(SupplierOrderEditorTest, AHeadChangedAfterTheLinesIsWrittenWhenTheOrderCloses)
{
    int notices = 0;
    qint64 order = 0;
    {
        TedSupplierOrder2 editor(db(), db(), [&] { ++notices; });
        editor.LoadOrder(0, supplier, "Поставщик");
        chooseInDialog(editor, {{0, false}});
        press(editor, "Нов. товар");
        order = editor.Document().Head().id;
        editor.PlanEnd()->setDate(QDate(2027, 1, 31));
        // Counted after the date change, so the one extra notice expected comes from close()
        // alone.
        const int before = notices;
        editor.close();
        EXPECT_EQ(notices, before + 1);
    }
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCM_supplier_order WHERE suo_plan_end IS NOT NULL"), "1");
    // Reopened and closed as it was, nothing is written.
    TedSupplierOrder2 editor(db(), db(), [&] { ++notices; });
    editor.LoadOrder(order, 0, {});
    const int before = notices;
    editor.close();
    EXPECT_EQ(notices, before);
}

TEST_P(SupplierOrderEditorTest, TheLinesLayoutComesBackInTheEditorsOwnSection)
{
    {
        TedSupplierOrder2 editor(db(), db(), {});
        editor.LoadOrder(0, supplier, "Поставщик");
        QTableWidget &grid = *editor.LinesGrid();
        grid.setColumnHidden(2, true);
        // moveSection takes visual positions, so logical column 1 is translated first.
        grid.horizontalHeader()->moveSection(grid.horizontalHeader()->visualIndex(1), 0);
        grid.horizontalHeaderItem(4)->setText("Сумма, руб.");
        grid.setColumnHidden(9, false); // the supplier's article, hidden at first
        editor.close();
    }
    TedSupplierOrder2 order(db(), db(), {});
    QTableWidget &grid = *order.LinesGrid();
    // No order is loaded here: the saved layout is already in place once the editor is
    // constructed.
    EXPECT_TRUE(grid.isColumnHidden(2));
    EXPECT_FALSE(grid.isColumnHidden(9));
    EXPECT_EQ(grid.horizontalHeader()->logicalIndex(0), 1);
    EXPECT_EQ(grid.horizontalHeaderItem(4)->text(), "Сумма, руб.");
    // The request editor keeps a layout of its own.
    TedBuisinesOffer request(db(), {});
    EXPECT_FALSE(request.LinesGrid()->isColumnHidden(2));
    EXPECT_EQ(request.LinesGrid()->horizontalHeader()->logicalIndex(0), 0);
}

TEST_P(SupplierOrderEditorTest, TheProductsAdditionalPropertiesShowWhenTheUserAsksForThem)
{
    db().exec("UPDATE CRM_PRODUCT SET pr_dop1 = 'синий', pr_dop3 = 'M8' WHERE pr_id = 1");
    // Id 0 asks the procedure for a new order, and the key comes back as its output. The order is
    // built on the server side so that the editor meets its line for the first time on loading.
    const qint64 id = mrl::db::callProcedure(db(), "SCM_ORDER_SAVE", {{"id", 0}, {"n_user", "П1"}, {"date", "01.12.2026"}})
                          .output("id")
                          .toLongLong();
    mrl::db::callProcedure(db(), "SCM_ORDER_LINE_SAVE", {{"id", id}, {"pr_id", 1}, {"new", true}, {"amount", 10000}});
    TedSupplierOrder2 editor(db(), db(), {});
    editor.LoadOrder(id);
    QTableWidget &grid = *editor.LinesGrid();
    ASSERT_EQ(grid.rowCount(), 1);
    for (int c : {11, 12, 13})
        EXPECT_TRUE(grid.isColumnHidden(c));
    EXPECT_EQ(grid.item(0, 11)->text() + "|" + grid.item(0, 12)->text() + "|" + grid.item(0, 13)->text(), "синий||M8");
    // The runner casts the dialog without a check, so nothing but the column setup may open while
    // it is installed. It ticks a single property, which leaves column 12 hidden as a control.
    const tvrx::TModalRunner previous = tvrx::SetModalRunner([](QDialog &d) {
        auto *columns = static_cast<TfrmSetupColumns &>(d).List();
        for (int i = 0; i < columns->count(); ++i)
            if (columns->item(i)->text() == "pr_dop1")
                columns->item(i)->setCheckState(Qt::Checked);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(editor.EditLineColumns());
    tvrx::SetModalRunner(previous);
    EXPECT_FALSE(grid.isColumnHidden(11));
    EXPECT_TRUE(grid.isColumnHidden(12));

    // A line added now shows its product's properties at once.
    db().exec("UPDATE CRM_PRODUCT SET pr_dop1 = 'белый', pr_dop2 = 'оцинк.' WHERE pr_id = 2");
    chooseInDialog(editor, {{1, false}});
    press(editor, "Нов. товар");
    // Product 2 was given its properties after the editor had loaded, so the new row must have
    // read them when it was added. Its pr_dop3 is unset, hence the trailing empty part.
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.item(1, 0)->text() + "|" + grid.item(1, 11)->text() + "|" + grid.item(1, 12)->text() + "|"
                  + grid.item(1, 13)->text(),
              "B-2|белый|оцинк.|");
}

TEST_P(SupplierOrderEditorTest, ACancelledSupplierChoiceOpensNothing)
{
    // Kept in the member so that TearDown restores it even when a check fails.
    runner = tvrx::SetModalRunner([](QDialog &) { return int(QDialog::Rejected); });
    int shown = 0;
    TSupplierOrderActivator activator(db(), [&]() -> TedSupplierOrder2 * {
        ++shown;
        return nullptr;
    });
    // Id 0 means a new order, which needs a supplier first. The rejected dialog ends the
    // activation with Abort before the window factory is reached.
    EXPECT_THROW(activator.Activate(0), mrl::Abort);
    EXPECT_EQ(shown, 0);
}

MAREL_DB_ENGINES(SupplierOrderEditorTest);

} // namespace
} // namespace orders
