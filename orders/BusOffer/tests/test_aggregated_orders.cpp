// The chessboard window as the buyer uses it, both engines: the planned
// products with the current one's chessboard, a quantity typed in kept
// when another product is chosen and written by "Сохранить в базу", the
// group filter, the orders page, and an empty plan refused with its message.

#include "orders/BusOffer/AggregatedOrders.h"

#include "orders/BusOffer/model/SupplierOrderRegister.h"
#include "orders/frame/EGrid.h"
#include "server/ProcedureRegistry.h"

#include "clientui/MessageDlg.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orders {
namespace {

using mrl::Fixed4;

// The result of fromDouble is dereferenced without a check, so pass only literals that Fixed4 can
// hold.
Fixed4 n(double v)
{
    return *Fixed4::fromDouble(v);
}

// Each test gets a company database with three products and three suppliers, a temporary folder
// for plan files and a responder that records message boxes. The plan reaches the window through a
// file: planFile writes it, open hands it over in a factory.
class AggregatedOrdersTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp leaves only that function, so this one has to return by itself
        // before it touches the database.
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Болт М8'), (2, 'B-2', 'Гайка М8'),"
                  " (3, 'C-3', 'Болт М8 оцинк.')");
        // A supplier needs a row in both tables: the name is in _PARTNER, while the par_id that
        // plan lines refer to comes from scm_partner and is read back by supplier().
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('П1', 'Альфа'), ('П2', 'Бета'), ('П3', 'Гамма')");
        for (const char *code : {"П1", "П2", "П3"})
            db().exec("INSERT INTO scm_partner (par_nuser) VALUES (:c)", {{"c", code}});
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар')");
        // The lambda holds this fixture, so TearDown has to put the earlier responder back before
        // the fixture is gone.
        previous = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            boxes << r.text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        tvrx::SetMessageResponder(previous);
        CompanyDbTest::TearDown();
    }
    qint64 supplier(const char *code)
    {
        return db().scalar("SELECT par_id FROM scm_partner WHERE par_nuser = :c", {{"c", code}}).toLongLong();
    }
    // Болт (group 7) and its analog, Гайка without a group; Альфа at 10, Бета at 8.
    QString planFile()
    {
        TdmSupplierOrder plan(db());
        const struct {
            qint64 id, group, analog;
            const char *name;
            double suggestion;
        } products[] = {{1, 7, 5, "Болт М8", 12}, {2, -2, 0, "Гайка М8", 40}, {3, 7, 5, "Болт М8 оцинк.", 0}};
        for (const auto &p : products) {
            TPlanProduct product;
            product.id = p.id;
            product.groupId = p.group;
            product.analogId = p.analog;
            product.name = QString::fromUtf8(p.name);
            product.article = QStringLiteral("A-%1").arg(p.id);
            product.suggestion = n(p.suggestion);
            product.minPrice = n(8);
            product.lastPrice = n(9);
            plan.AddProduct(product);
        }
        const auto line = [&](const char *who, qint64 product, double amount, double price, const char *currency = "") {
            TPlanLineIn l;
            l.orderDate = QDate(2026, 12, 1);
            l.supplier = supplier(who);
            l.productId = product;
            l.currency = QString::fromLatin1(currency);
            l.quantity = n(amount);
            l.price = n(price);
            // An empty currency keeps both prices equal; otherwise the currency price is a
            // hundredth of the rouble one, so Гамма's 11 becomes 0.11.
            l.currencyPrice = *currency ? n(price / 100) : n(price);
            plan.AddOrderLine(l);
        };
        // Four lines make three orders, since both lines of П2 go into one. For product 1 the file
        // order is Альфа, Бета, the reverse of their order by price, so the board's columns show
        // that it sorts.
        line("П1", 1, 3, 10);
        line("П2", 1, 6, 8);
        line("П3", 3, 2, 11, "USD");
        line("П2", 2, 40, 3);
        const QString path = dir.filePath("plan.mpl");
        plan.WriteFile(path);
        return path;
    }
    std::unique_ptr<TAggregatedOrders> open()
    {
        const QString path = planFile();
        // The factory refers to the local path, so it may be called only while CreateWithFactory
        // is running.
        return TAggregatedOrders::CreateWithFactory(db(), [&] { return std::make_unique<TFileDatafactory>(path); });
    }
    QString text(TEGrid *grid, int column, int row)
    {
        // IndexOf takes the column first, unlike QTableWidget::item, which takes the row first.
        return grid->model()->data(grid->IndexOf(column, row)).toString();
    }
    QTemporaryDir dir;
    QStringList boxes;
    tvrx::TMessageResponder previous;
};

// The typed quantity is followed through the whole window: into the total, past a change of
// product, and into the saved order line.
TEST_P(AggregatedOrdersTest, AQuantityTypedInTheChessboardIsKeptAcrossProductsAndSaved)
{
    std::unique_ptr<TAggregatedOrders> window = open();
    ASSERT_TRUE(window);
    window->resize(1200, 700);
    window->show();
    EXPECT_EQ(window->Products->rowCount(), 3);
    EXPECT_EQ(window->Products->item(0, 1)->text(), "Болт М8");
    EXPECT_EQ(window->Products->item(0, 2)->background().color(), QColor(190, 240, 190)); // green: 8 under the last 9
    TEGrid *board = window->Chessboard;
    // Болт and its analog; Всего, then Бета (8) before Альфа (10), then Гамма of the analog.
    ASSERT_EQ(board->model()->rowCount(), 2);
    EXPECT_EQ(board->model()->headerData(1, Qt::Vertical).toString(), "Болт М8 оцинк.");
    // The total of row 0 is 3 + 6 = 9. Each supplier takes four columns and its quantity is the
    // first of them, hence 2 for Бета, 6 for Альфа and 10 for Гамма, whose quantity is in the
    // analog's row.
    EXPECT_EQ(text(board, 1, 0), "9.00");
    EXPECT_EQ(text(board, 2, 0), "6.00");
    EXPECT_EQ(text(board, 6, 0), "3.00");
    EXPECT_EQ(text(board, 10, 1), "2.00");
    // 5 typed over Альфа's 3: "Заказано" follows at once.
    ASSERT_TRUE(board->model()->setData(board->IndexOf(6, 0), "5"));
    // 5 + 6 = 11: the total counts the typed value before anything is saved.
    EXPECT_EQ(text(board, 1, 0), "11.00");
    // The picture is written only when the variable gives a path. Pending events are processed
    // first so that the new current cell is drawn before the grab.
    if (const QString shot = qEnvironmentVariable("MAREL_CHESSBOARD_SCREENSHOT"); !shot.isEmpty()) {
        board->setCurrentIndex(board->IndexOf(6, 0));
        QApplication::processEvents();
        window->grab().save(shot);
    }
    // Row 1 is Гайка, which has no analog, so its board has a single row. Going back to row 0
    // rebuilds the first board, and the 5 must still be there.
    window->Products->setCurrentCell(1, 1);
    EXPECT_EQ(board->model()->rowCount(), 1);
    window->Products->setCurrentCell(0, 1);
    EXPECT_EQ(text(board, 6, 0), "5.00");
    // The orders page shows the plan's orders, Гамма's in dollars apart.
    window->Pages->setCurrentIndex(1);
    EXPECT_EQ(window->Orders->rowCount(), 3);
    EXPECT_EQ(window->Orders->item(2, 5)->text(), "USD");
    // "Сохранить в файл" proposes the file the plan came from.
    EXPECT_EQ(window->FileName(), dir.filePath("plan.mpl"));
    int written = 0;
    // The callback is set before the save is triggered, or the count would stay at 0.
    window->Written = [&] { ++written; };
    window->SaveDbAction->trigger();
    EXPECT_EQ(boxes, QStringList());
    EXPECT_EQ(written, 1) << "the open registers are told of the new orders";
    // Amounts are stored in ten-thousandths, so 5 is 50000. П1 has the typed 5 and not the file's
    // 3, and П2 has both of its products.
    EXPECT_EQ(rowsOf("SELECT p.par_nuser, l.sop_pr_id, l.sop_amount FROM SCM_supplier_order o"
                     " JOIN scm_partner p ON p.par_id = o.suo_supplier JOIN SCM_so_products l ON l.sop_suo_id = o.suo_id"
                     " ORDER BY p.par_nuser, l.sop_pr_id"),
              "П1 1 50000 | П2 1 60000 | П2 2 400000 | П3 3 20000");
    // The register reads every one of them, the dollar order too.
    QStringList registered;
    // A rouble order has an empty currency, which leaves the trailing space in "Альфа " and "Бета
    // ".
    for (const TOrderRow &o : ReadSupplierOrders(db()))
        registered << o.supplier + " " + o.currency;
    EXPECT_EQ(registered, QStringList({"Альфа ", "Бета ", "Гамма USD"}));
}

TEST_P(AggregatedOrdersTest, TheGroupTreeFiltersTheProducts)
{
    std::unique_ptr<TAggregatedOrders> window = open();
    ASSERT_TRUE(window);
    struct Case {
        // Group 7 and -3 both leave the two bolts, -2 leaves only the product without a group, and
        // -1 shows everything. Running -1 after -2 also proves that a filter brings back rows
        // hidden by the one before.
        int group;
        QList<bool> hidden;
    } cases[] = {{7, {false, true, false}}, {-3, {false, true, false}}, {-2, {true, false, true}}, {-1, {false, false, false}}};
    for (const Case &c : cases) {
        window->FilterByGroup(c.group);
        QList<bool> hidden;
        for (int r = 0; r < window->Products->rowCount(); ++r)
            hidden << window->Products->isRowHidden(r);
        EXPECT_EQ(hidden, c.hidden) << c.group;
    }
}

TEST_P(AggregatedOrdersTest, AnEmptyPlanOpensNoWindow)
{
    // The file exists and is readable but holds no products, so the refusal comes from the empty
    // plan and not from a failed read.
    const QString path = dir.filePath("empty.mpl");
    TdmSupplierOrder(db()).WriteFile(path);
    EXPECT_FALSE(TAggregatedOrders::CreateWithFactory(db(), [&] { return std::make_unique<TFileDatafactory>(path); }));
    EXPECT_EQ(boxes, QStringList{"Нет товаров для заказа"});
    // A cancelled choice: no factory, no message.
    EXPECT_FALSE(TAggregatedOrders::CreateWithFactory(db(), [] { return std::unique_ptr<TPlannigOrdersDataFactory>(); }));
    // The size is still 1 from the refusal above, so the null factory added no message.
    EXPECT_EQ(boxes.size(), 1);
}

// TEST_P only defines the cases; they run once the suite is instantiated with its parameters here.
MAREL_DB_ENGINES(AggregatedOrdersTest);

} // namespace
} // namespace orders
