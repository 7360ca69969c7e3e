// The report windows as a user works them: the goods report's tree node
// chooses the products, the current product fills its four tabs, and a
// filter change rebuilds the tabs and the caption.

#include "orders/reports/OrdersReportWindow.h"
#include "orders/reports/ProductReportWindow.h"
#include "orders/reports/SettlementWindow.h"
#include "orders/reports/ReportGrid.h"
#include "orders/frame/ColumnsSetup.h"

#include "orders/reports/model/DemoOrderReports.h"
#include "orders/reports/model/tests/ReportFixture.h"
#include "orders/otbor/model/OrderReportFunctions.h"

#include "client/ReportCatalogue.h"
#include "clientui/MessageDlg.h"
#include "clientui/ReportForm.h"
#include "platform/base/CodePage.h"
#include "platform/db/ReportData.h"

#include "clientui/ProductGroupTree.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace orders {
namespace {

// Joins a column's cells from top to bottom with single spaces. An empty or missing cell still
// adds its separator, so blanks show up as extra spaces: the cells "На начало", "", "Б", "",
// "Итого" read "На начало  Б  Итого". Row count and order are therefore checked along with the
// texts.
QString column(const QTableWidget &grid, int c)
{
    QStringList cells;
    for (int r = 0; r < grid.rowCount(); ++r)
        cells << (grid.item(r, c) ? grid.item(r, c)->text() : QString());
    return cells.join(' ');
}

// Uses the same fixture case as the product report's model test, so the document numbers seen here
// come from the same data.
class ReportWindowsTest : public testing::ReportFixtureTest {
protected:
    ReportWindowsTest() : ReportFixtureTest(QStringLiteral("orders-goods-report")) {}
};

TEST_P(ReportWindowsTest, GoodsReportFollowsTreeProductAndFilters)
{
    // The window works on the fixture's own filter set, so a change made through otbors reaches it
    // without a call from the test.
    TfProductReport window(db(), otbors);
    EXPECT_EQ(window.Products()->rowCount(), 0); // nothing until a group is chosen
    // Choosing the tree node is enough to fill the product list and make its first product
    // current: the request tab is already filled although SelectProduct has not been called.
    window.Tree()->setCurrentItem(window.Tree()->FindList(tvrx::kProductsWithoutGroup));
    EXPECT_EQ(column(*window.Products(), 0), "B-2");
    EXPECT_EQ(column(*window.Tab(TProductReportTab::Requests), 0), "101");
    window.ShowGroup(tvrx::kAllProducts);
    // An ASSERT, because the tab checks that follow mean nothing if product 1 is not the current
    // one.
    ASSERT_TRUE(window.SelectProduct(1));
    EXPECT_EQ(column(*window.Tab(TProductReportTab::Requests), 0), "101 102");
    EXPECT_EQ(column(*window.Tab(TProductReportTab::Orders), 0), "201 202");
    EXPECT_EQ(column(*window.Tab(TProductReportTab::Arrivals), 0), "301");
    // Five rows, as many as the other three tabs hold together: two requests, two orders and one
    // arrival.
    EXPECT_EQ(column(*window.Tab(TProductReportTab::All), 0), "ЗЯ П ЭК ЗЯ ЭК");

    auto *customer = otbors.As<TVarStringCompare>(otbor::OfferID);
    customer->SetCompareType(0);
    customer->SetCompareText(QStringLiteral("ЛЮП"));
    // Activated last, once type and text are set, so the filter becomes active with its final
    // condition. The request tab drops 101, while the orders keep both rows because a customer
    // filter does not apply to them.
    customer->SetActive(true);
    EXPECT_EQ(column(*window.Tab(TProductReportTab::Requests), 0), "102");
    EXPECT_EQ(column(*window.Tab(TProductReportTab::Orders), 0), "201 202");
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Товарный отчет")));
    // Together with the check above this says that the caption gained some text after the report's
    // name, without fixing the wording of the filter.
    EXPECT_NE(window.windowTitle(), QStringLiteral("Товарный отчет"));
    customer->SetActive(false);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Товарный отчет"));

    // Sorting the product list keeps the tabs on the product chosen.
    window.Products()->SortByColumn(0);
    // Sorting by the same column again reverses the direction, which gives the descending "B-2
    // A-1".
    window.Products()->SortByColumn(0);
    EXPECT_EQ(column(*window.Products(), 0), "B-2 A-1");
    // Products are selected by key and not by row: product 2 now stands in the first row and is
    // still found. It has no orders, so that tab's column reads as empty.
    ASSERT_TRUE(window.SelectProduct(2));
    EXPECT_EQ(window.CurrentProduct(), 2);
    EXPECT_EQ(column(*window.Tab(TProductReportTab::Orders), 0), "");
}

class OrdersReportWindowTest : public testing::ReportFixtureTest {
protected:
    OrdersReportWindowTest() : ReportFixtureTest(QStringLiteral("orders-orders-report")) {}
};

TEST_P(OrdersReportWindowTest, SubtotalsGreenAndTheToggleRestricts)
{
    // The report is read while the window is constructed; the grid is examined below without a
    // refresh.
    TfRptTvr1 window(db(), otbors);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Отчет по заказам"));
    QStringList green;
    // Totals are recognised by the text colour of column 0. The item is used without a null check,
    // so a row without an item there would crash the test, unlike in column().
    for (int r = 0; r < window.Grid()->rowCount(); ++r)
        if (window.Grid()->item(r, 0)->foreground().color() == QColor(Qt::darkGreen))
            green << window.Grid()->item(r, 0)->text();
    EXPECT_EQ(green.join(", "), "Итого, Поставщик 2, Итого, Итого, Поставщик 1, Общий итог");
    EXPECT_TRUE(window.Grid()->isColumnHidden(window.Grid()->columnCount() - 1));
    // Kept to check at the end that switching the toggle off brings back the full set of rows.
    const int all = window.Grid()->rowCount();
    // Skipped unless the environment variable names a file, so an ordinary run never shows the
    // window. When it is set, processEvents lets layout and painting finish before the grab.
    if (const QString shot = qEnvironmentVariable("MAREL_ORDERS_REPORT_SCREENSHOT"); !shot.isEmpty()) {
        // The orders with their totals, for the README.
        window.resize(1250, 330);
        window.show();
        window.Grid()->resizeColumnsToContents();
        QCoreApplication::processEvents();
        window.grab().save(shot);
    }

    window.AcceptedToggle()->trigger();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Отчет по заказам Подтвержденные"));
    // Total rows leave blanks in this column; simplified() collapses them so that only the order
    // numbers are compared.
    EXPECT_EQ(column(*window.Grid(), 2).simplified(), "501 502 503");
    // A new confirmation shows at "Обновить".
    db().exec("UPDATE scm_so_accepted SET soa_amount = 10000 WHERE soa_suo_id = 504");
    // The table was changed by SQL behind the window, so the report has to be read again. Order
    // 504 then appears before 501, which shows that it takes its place in the report's order and
    // is not appended.
    window.RefreshReport();
    EXPECT_EQ(column(*window.Grid(), 2).simplified(), "504 501 502 503");
    window.AcceptedToggle()->trigger();
    EXPECT_EQ(window.Grid()->rowCount(), all);
}

// "Настроить колонки" on the orders report: the dialog offers the columns
// the user sees (not the program's own), a column hidden there stays
// hidden at the next opening, and the program's columns stay hidden too.
TEST_P(OrdersReportWindowTest, AColumnHiddenInTheSetupStaysHiddenAfterReopening)
{
    const auto texts = [](const QMenu &menu) {
        QStringList items;
        for (const QAction *a : menu.actions())
            items << a->text();
        return items;
    };
    // Runs the column setup without a user: the replacement modal runner receives the dialog, sets
    // the check box of the given caption and answers Accepted. Returns the captions that were
    // offered.
    const auto setUp = [](TReportGrid *grid, const QString &caption, bool shown) {
        QStringList offered;
        // SetModalRunner hands back the previous runner, which is restored after EditColumns. The
        // lambda refers to locals of this function, so it must not stay installed after the
        // return.
        const tvrx::TModalRunner runner = tvrx::SetModalRunner([&](QDialog &d) {
            // Casting to a reference throws if some other dialog is opened, so the test cannot
            // silently edit the wrong one.
            auto &setup = dynamic_cast<TfrmSetupColumns &>(d);
            for (int row = 0; row < setup.List()->count(); ++row) {
                QListWidgetItem *item = setup.List()->item(row);
                offered << item->text();
                if (item->text() == caption)
                    item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
            }
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(grid->EditColumns());
        tvrx::SetModalRunner(runner);
        return offered;
    };
    // Declared outside the block because the indexes are used again on the second window, after
    // the first window and its grid are gone.
    int description = -1, program = -1;
    {
        // Allocated on the heap because closing leaves the window to a deferred delete; an object
        // on the stack would be destroyed twice.
        auto *window = new TfRptTvr1(db(), otbors);
        TReportGrid *grid = window->Grid();
        description = grid->Table().column("suo_description");
        program = grid->Table().column("g_suo_id");
        // column() has to find the field before its index is used: -1 would mean "outside the
        // columns" to FillMenu and give the shorter menu.
        ASSERT_GE(description, 0);
        QMenu menu;
        grid->FillMenu(menu, description);
        EXPECT_EQ(texts(menu), (QStringList{"Искать по полю <Описание>", "Сортировать по полю <Описание>", "Настроить колонки"}));
        QMenu outside;
        grid->FillMenu(outside, -1);
        EXPECT_EQ(texts(outside), QStringList{"Настроить колонки"});
        const QStringList offered = setUp(grid, "Описание", false);
        EXPECT_TRUE(offered.contains("Описание"));
        EXPECT_FALSE(offered.contains("g_suo_id")) << "the program's own columns are not offered";
        // Four columns belong to the program and are left out of the dialog, so a change in their
        // number has to be followed here.
        EXPECT_EQ(offered.size(), grid->columnCount() - 4);
        EXPECT_TRUE(grid->isColumnHidden(description));
        window->close();
        // There is no running event loop to carry out the deferred delete, so it is delivered by
        // hand. The first window is then really gone before the second one opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    auto *window = new TfRptTvr1(db(), otbors);
    EXPECT_TRUE(window->Grid()->isColumnHidden(description));
    EXPECT_TRUE(window->Grid()->isColumnHidden(program));
    // The neighbouring column must remain visible, which would fail if the hidden state were
    // restored one position too far.
    EXPECT_FALSE(window->Grid()->isColumnHidden(description + 1));
    // A column the user hid is offered again and comes back.
    EXPECT_TRUE(setUp(window->Grid(), "Описание", true).contains("Описание"));
    EXPECT_FALSE(window->Grid()->isColumnHidden(description));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class SettlementWindowTest : public testing::ReportFixtureTest {
protected:
    SettlementWindowTest() : ReportFixtureTest(QStringLiteral("orders-settlement")) {}
};

// Walks one window through its states in sequence: roubles, then confirmed orders included, then
// USD. A later check relies on the supplier and toggle left by the steps before it.
TEST_P(SettlementWindowTest, CurrencyToggleAndCurrentSupplierDriveListAndDetails)
{
    // Inserted before the window is built, so that its currency list can offer USD for the
    // selection at the end.
    db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар')");
    auto *dates = otbors.As<TVarDate>(otbor::PFPlatDate);
    dates->SetIntervalType(itPeriod);
    dates->SetDateStart(QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
    dates->SetDateEnd(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    dates->SetActive(true);
    TfrmRptPost1 window(db(), otbors);
    EXPECT_EQ(window.Currency()->itemText(0), QString());
    EXPECT_EQ(column(*window.List(), 0), "ВТОР ПОСТ");
    EXPECT_EQ(window.Details()->rowCount(), 0); // ВТОР has no documents in December
    // Supplier 3 is ПОСТ, the second row. The first row was current on opening and had nothing to
    // show in the details.
    ASSERT_TRUE(window.SelectSupplier(3));
    EXPECT_EQ(column(*window.Details(), 4), "На начало  Б  Итого");
    // Column 5 is the first amount column, and the last row is "Итого".
    EXPECT_EQ(window.Details()->item(window.Details()->rowCount() - 1, 5)->text(), "80");

    window.AcceptedToggle()->trigger();
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("с учетом подтверждения")));
    // The opening and total rows have no document type, hence the blanks at both ends. The list
    // has been rebuilt by the toggle, yet the details still show supplier 3.
    EXPECT_EQ(column(*window.Details(), 0), " Платеж Счет Инвойс ") << "stays on the supplier chosen";
    ASSERT_TRUE(window.SelectSupplier(4));
    EXPECT_EQ(column(*window.Details(), 0), " П.заказ ");

    // Supplier 4 has no row in the USD list, so the window moves to the only one left, ПОСТ, and
    // shows its invoice.
    window.Currency()->setCurrentText(QStringLiteral("USD"));
    EXPECT_EQ(column(*window.List(), 0), "ПОСТ");
    EXPECT_EQ(column(*window.Details(), 0), " Инвойс ");
}

// The demo's stored report at the places it is listed: the confirmed
// orders with their sums and RDU's rounding, and the registers' current
// orders through SUO_ID (closed: -1) and SOA_SUO_ID.
TEST_P(OrdersReportWindowTest, TheDemoStoredReportTellsTheRegistersOrders)
{
    auto d = db();
    FillOrderReportPlaces(d);
    FillDemoOrderReports(d);
    const tvrx::TReportCatalogue catalogue(db(), {0}, true);
    for (int place : {1001, 1003, 1004}) {
        const QList<tvrx::TReportMenuEntry> menu = catalogue.ReadMenu(place);
        // An ASSERT, because the entry is taken by index here and again when the report is loaded.
        ASSERT_EQ(menu.size(), 1) << place;
        EXPECT_EQ(menu[0].caption, QStringLiteral("Подтвержденные заказы"));
    }
    EXPECT_TRUE(catalogue.ReadMenu(1002).isEmpty());
    TOrderReportContext context;
    context.filters = &otbors;
    // An empty result means that the register is closed. Only the confirmed orders answer, with
    // 502, so the exported line is expected to say "реестр закрыт" for the other register and 502
    // for this one.
    context.currentKey = [](TOrderRegister r) -> std::optional<qint64> {
        if (r == TOrderRegister::ConfirmedOrders)
            return 502;
        return std::nullopt;
    };
    // Points the database name used by stored reports to this test's database; it has to be in
    // place before Prepare reads the data.
    mrl::db::ReportData::mapDatabaseName(tvrx::ReportGateDatabaseName(), db().name());
    tvrx::TReportFormSetup setup;
    setup.functions = tvrx::JoinReportFunctions(tvrx::CommonReportFunctions(), OrderReportFunctions(context));
    tvrx::TFReportForm form(setup);
    form.Load(catalogue.ReadReport(catalogue.ReadMenu(1004)[0].reportId));
    // Export writes the pages that Prepare builds, so a failure here ends the test before a file
    // is expected.
    ASSERT_TRUE(form.Prepare());
    QTemporaryDir dir;
    const QString path = dir.filePath("report.txt");
    form.Export(tvrx::TReportExport::Text, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = mrl::codepage::fromCp866(file.readAll()); // the text export is in the OEM code page
    EXPECT_TRUE(text.contains(QStringLiteral("Текущий заказ реестра заказов: реестр закрыт, подтвержденных: 502"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1200.00"))) << text.toStdString(); // 501: 1000.00 with 20 %
    EXPECT_TRUE(text.contains(QStringLiteral("Всего подтверждено: 2300.00"))) << text.toStdString();
}

// The three fixtures are instantiated separately, so a new TEST_P class in this file needs a line
// of its own.
MAREL_DB_ENGINES(ReportWindowsTest);
MAREL_DB_ENGINES(SettlementWindowTest);
MAREL_DB_ENGINES(OrdersReportWindowTest);

} // namespace
} // namespace orders
