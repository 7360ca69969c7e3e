// The logistics windows offscreen on both engines: the invoices register
// hands its marked invoices to a new transport, the transport editor saves
// it through the server and asks before closing with changes, the
// transports register deletes one after asking, the stations and
// shippers' directories write what the user typed, and the invoices' and
// parcels' processing go to the add-ins bound to them.

#include "orders/logistics/InvoiceWindows.h"
#include "orders/frame/model/tests/ExampleAddInFolder.h"
#include "orders/logistics/WayBillRegisterWindow.h"
#include "orders/logistics/StationWindows.h"
#include "orders/logistics/TransportWindows.h"
#include "orders/logistics/tests/WindowProbes.h"

#include "server/ProcedureRegistry.h"
#include "server/orders/OrderSecurity.h"

#include "clientui/MessageDlg.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

namespace orders {
namespace {

// Opens the logistics windows over a small test database, works their grids, buttons and actions
// as a user would, and checks both the cells and the rows read back with SQL. The fixture loads
// one parcel with three invoices, 11, 12 and 13, from one supplier, and the tests count on those
// ids, boxes and weights. Message boxes are replaced by a responder that records the text in
// messages and returns answer. A test therefore sets answer before a step that asks, and clears
// messages before a step whose texts it compares.
class TransportWindowsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so the inserts below have to
        // be held back here.
        if (IsSkipped())
            return;
        // Comes before any window is opened, since saving a transport runs on the server side.
        srv::installProcedures();
        // The id is needed first: the three invoices below are bound to this warehouse.
        w1 = insertWarehouse(QStringLiteral("Основной"));
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('ПОСТ', 'Поставщик', 'Т'), ('ЖД', 'ЖД-Экспресс', 'Ъ')");
        // Only ПОСТ gets an scm_partner row. ЖД has none until a test picks it as carrier or
        // shipper, so those tests also check that the row gets created on the way.
        db().exec("INSERT INTO scm_partner (par_nuser) VALUES ('ПОСТ')");
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Лампа')");
        db().exec("INSERT INTO scm_waybill (swb_id, swb_department) VALUES (1, :d)", {{"d", QDate(2026, 12, 1)}});
        // Boxes and weights are chosen so that a sum tells which invoices went into it: 11 and 12
        // give 3 + 5 = 8 boxes and 100.5 + 200 = 300.5, while adding 13 would give 9 and 301.5.
        for (const auto &[id, boxes, weight] : {std::tuple{11, 3, 100.5}, std::tuple{12, 5, 200.0}, std::tuple{13, 1, 1.0}}) {
            // The supplier is looked up by code because its par_id was not given in the insert
            // above.
            db().exec("INSERT INTO scm_delivery (sde_id, sde_swb_id, sde_supplier, sde_boxes, sde_weightb, sde_id_sclad)"
                      " VALUES (:i, 1, (SELECT par_id FROM scm_partner WHERE par_nuser = 'ПОСТ'), :b, :w, :s)",
                      {{"i", id}, {"b", boxes}, {"w", weight}, {"s", w1}});
            db().exec("INSERT INTO scm_deliveredProduct (sdp_sde_id, sdp_pr_id, sdp_swb_id, sdp_amount, sdp_sum, sdp_sum_val)"
                      " VALUES (:i, 1, 1, 10, 900, 30)",
                      {{"i", id}});
        }
        // Stands in for the real message box, which would wait for a click that no one makes in a
        // test run. The earlier responder is kept for TearDown.
        previous = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            messages << r.text;
            return answer;
        });
    }
    void TearDown() override
    {
        // The responder holds a pointer to this fixture, so it has to be gone before the fixture
        // is destroyed; otherwise a later message would write into a dead object.
        tvrx::SetMessageResponder(previous);
        CompanyDbTest::TearDown();
    }

    // Everyone's documents are seen.
    static tvrx::TSecurityRights seesAll()
    {
        return tvrx::TSecurityRights::Granted(0, {{srv::orderitem::ViewOthers, {}}, {srv::orderitem::ViewOtherDepartments, {}}});
    }

    // The callback answers an empty string whatever it is asked. The same object is passed to each
    // register the tests open.
    TGlobalOtbors set{{}, [](const QString &) { return QString(); }};
    QStringList messages;
    // Questions are agreed to unless a test sets another answer first.
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    tvrx::TMessageResponder previous;
    TOwnAppData appData;
    int w1 = 0;
};

// One chain from the register through the editor and the database back to both registers. Each
// part works on the rows the previous one left, so the order of the steps cannot be changed
// freely.
TEST_P(TransportWindowsTest, MarkedInvoicesBecomeATransportSavedByTheServer)
{
    // Declared before the window, because the window's callback writes into it by reference.
    QList<TInvoiceRecord> handed;
    TvwDeliveryFrm invoices(db(), set, seesAll(), [&](const QList<TInvoiceRecord> &r) { handed = r; });
    EXPECT_EQ(invoices.windowTitle(), "Инвойсы");
    ASSERT_EQ(invoices.Invoices->rowCount(), 3);
    EXPECT_EQ(invoices.Invoices->item(0, 2)->text(), "в работе");
    // Marked from the bottom up, handed in list order.
    invoices.Invoices->selectionModel()->select(invoices.Invoices->model()->index(1, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Select without Clear adds row 0 to the row already marked. With ClearAndSelect only invoice
    // 11 would remain and the size check below would fail.
    invoices.Invoices->selectionModel()->select(invoices.Invoices->model()->index(0, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The action is found by its caption. If the caption changes, nothing is triggered and handed
    // stays empty, which the next assertion reports.
    for (QAction *a : invoices.findChildren<QAction *>())
        if (a->text() == "Создать транспорт")
            a->trigger();
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed[0].invoice, 11);
    EXPECT_EQ(handed[1].invoice, 12);

    auto *editor = new TedTransport(db());
    editor->NewFromInvoices(handed);
    EXPECT_EQ(editor->windowTitle(), "Создание нового транспорта");
    EXPECT_EQ(editor->Boxes->text(), "8");
    EXPECT_EQ(editor->Weight->text(), "300.5");
    // Without a carrier the server refuses and the editor keeps its rows.
    messages.clear();
    EXPECT_FALSE(editor->SaveRoute());
    EXPECT_EQ(messages, QStringList{"Поле «Перевозчик» должно иметь значение"});
    // findText gives -1 for a name that is not in the list, which would leave the carrier empty
    // and the next save refused. The choice therefore also proves that ЖД-Экспресс is offered.
    editor->Carrier->setCurrentIndex(editor->Carrier->findText("ЖД-Экспресс"));
    editor->Unic->setText("ЖД-1");
    messages.clear();
    EXPECT_TRUE(editor->SaveRoute());
    EXPECT_EQ(messages, QStringList{"Сохранено"});
    // The expected text ends in a space because srt_weightb prints as empty: the 300.5 shown in
    // the editor is a sum over the invoices and is not stored in this column.
    EXPECT_EQ(rowsOf("SELECT r.srt_unic, p.par_nuser, r.srt_weightb FROM scm_route r JOIN scm_partner p ON p.par_id = r.srt_transporter"),
              "ЖД-1 ЖД ");
    EXPECT_EQ(rowsOf("SELECT srd_sde_id FROM scm_routedelivery ORDER BY srd_sde_id"), "11 | 12");

    // A removed invoice: closing asks, Cancel keeps the window and nothing is written.
    editor->Invoices->setCurrentCell(0, 0);
    editor->DeleteInvoice();
    // Row 0 was invoice 11 with 3 boxes, so 8 - 3 = 5 are left.
    EXPECT_EQ(editor->Boxes->text(), "5");
    answer = QMessageBox::Cancel;
    messages.clear();
    EXPECT_FALSE(editor->close());
    EXPECT_EQ(messages, QStringList{"Транспорт изменился. Сохранить перед закрытием?"});
    // Still two links: the removal has so far happened in the editor only.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_routedelivery"), "2");
    // "No" closes and drops the removal. The transports register further down confirms it by still
    // listing two invoices.
    answer = QMessageBox::No;
    EXPECT_TRUE(editor->close());

    // The register shows the transport; "Удалить" asks, then takes it with its links.
    invoices.RefreshList();
    EXPECT_EQ(invoices.Invoices->item(0, 11)->text(), "ЖД-1");
    // Runs only when the variable names a file; an ordinary test run skips it.
    if (const QString shot = qEnvironmentVariable("MAREL_INVOICES_SCREENSHOT"); !shot.isEmpty()) {
        // The register with the new transport, for the README.
        invoices.resize(1300, 520);
        invoices.SelectInvoice(12);
        invoices.grab().save(shot);
    }
    TvwRouteFrm routes(db(), set, seesAll(), {});
    ASSERT_EQ(routes.Routes->rowCount(), 1);
    EXPECT_EQ(routes.Routes->item(0, 17)->text(), "Не доставлен");
    EXPECT_EQ(routes.RouteInvoices->rowCount(), 2);
    // The refusal is tried first, while there is still a transport that could be lost.
    answer = QMessageBox::Cancel;
    routes.DeleteRoute();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_route"), "1");
    answer = QMessageBox::Ok;
    routes.DeleteRoute();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_route"), "0");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_routedelivery"), "0");
    // The grid is empty without a refresh from the test, so DeleteRoute updates the list itself.
    EXPECT_EQ(routes.Routes->rowCount(), 0);
}

TEST_P(TransportWindowsTest, StationsAndShippersWriteWhatWasTyped)
{
    TStationsEditor stations(db());
    EXPECT_EQ(stations.windowTitle(), "Станции отправления");
    // The new row appears as row 0, where the values are then typed.
    stations.Add->click();
    stations.Stations->item(0, 0)->setText("Шанхай");
    stations.Stations->item(0, 1)->setText("150,5");
    stations.Stations->item(0, 2)->setText("Китай");
    stations.Save->click();
    // The comma is read as the decimal sign and the tariff is stored multiplied by 10000: 150,5
    // becomes 1505000.
    EXPECT_EQ(rowsOf("SELECT sta_name, sta_tax, sta_region FROM scm_station"), "Шанхай 1505000 Китай");
    // A bad tariff is refused and the row keeps what was typed.
    stations.Stations->setCurrentCell(0, 1);
    stations.Stations->item(0, 1)->setText("много");
    messages.clear();
    EXPECT_FALSE(stations.PostCurrent());
    EXPECT_EQ(messages, QStringList{"Неверное значение поля «Тариф»: много"});
    EXPECT_EQ(stations.Stations->item(0, 1)->text(), "много");

    TvGrusoOtpr shippers(db());
    EXPECT_EQ(shippers.windowTitle(), "Грузоотправители");
    // _PARTNER by code: ЖД before ПОСТ; ЖД has no scm_partner row yet.
    shippers.Organisations->setCurrentCell(0, 0);
    // No station is chosen beforehand; Шанхай is the only one there is, and the query below shows
    // it was taken.
    shippers.AddStation();
    EXPECT_EQ(rowsOf("SELECT p.par_nuser, s.sta_name FROM scm_departure d JOIN scm_partner p ON p.par_id = d.scd_par_id"
                     " JOIN scm_station s ON s.sta_id = d.scd_sta_id"),
              "ЖД Шанхай");
    ASSERT_EQ(shippers.Departures->rowCount(), 1);
    EXPECT_EQ(shippers.Departures->item(0, 1)->text(), "Китай");
    messages.clear();
    // The same pair again: the duplicate is answered with a message that names the station.
    shippers.AddStation();
    EXPECT_EQ(messages, QStringList{"Станция Шанхай уже назначена грузоотправителю"});
    // A station in use stays.
    stations.Reload();
    stations.Stations->setCurrentCell(0, 0);
    messages.clear();
    stations.DeleteCurrent();
    EXPECT_EQ(messages, QStringList{"Станция используется\r\nУдаление не возможно"});
    shippers.Departures->setCurrentCell(0, 0);
    // Removing the last link to the station is what lets the same DeleteCurrent succeed two steps
    // later.
    shippers.DeleteStation();
    EXPECT_EQ(shippers.Departures->rowCount(), 0);
    stations.DeleteCurrent();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_station"), "0");
}

// The first two windows live in an inner block, so they are destroyed before the second pair is
// opened and can only pass their layouts on through what was stored.
TEST_P(TransportWindowsTest, TheRegistersKeepTheirColumnLayouts)
{
    {
        TvwDeliveryFrm invoices(db(), set, seesAll(), {});
        invoices.Invoices->setColumnHidden(10, true); // "Менеджер"
        invoices.Products->setColumnWidth(1, 300);
        TvwRouteFrm routes(db(), set, seesAll(), {});
        routes.RouteInvoices->setColumnHidden(1, true); // "Текущая группа"
    }
    TvwDeliveryFrm invoices(db(), set, seesAll(), {});
    EXPECT_TRUE(invoices.Invoices->isColumnHidden(10));
    // The neighbouring column stays visible, so the hidden state is kept by column and not for the
    // grid as a whole.
    EXPECT_FALSE(invoices.Invoices->isColumnHidden(11));
    EXPECT_NEAR(invoices.Products->columnWidth(1), 300, 15);
    TvwRouteFrm routes(db(), set, seesAll(), {});
    EXPECT_TRUE(routes.RouteInvoices->isColumnHidden(1));
    // Column 1 was hidden in RouteInvoices only; the other grid of the same window must not pick
    // that up.
    EXPECT_FALSE(routes.Routes->isColumnHidden(1));
}

// Each grid's menu: the lists, products and transports/invoices search,
// sort and set up their columns; the requests and orders search and sort.
TEST_P(TransportWindowsTest, EveryGridSearchesAndSortsByTheCurrentColumn)
{
    TvwDeliveryFrm invoices(db(), set, seesAll(), {});
    TvwRouteFrm routes(db(), set, seesAll(), {});
    const auto items = [](QTableWidget *grid) {
        // Row -1 does not exist, so the grid is left without a current cell. Filled and empty
        // grids are then compared in the same state.
        grid->setCurrentCell(-1, 0);
        QStringList texts;
        for (QAction *a : grid->actions())
            texts << a->text();
        // Joined into one string, so an extra action or a changed order fails as well as a wrong
        // caption.
        return texts.join(" | ");
    };
    // Shared by the grids whose captions name <Уник №>; the transports grid has "Обновить" in
    // front of it.
    const QString all = "Настроить колонки | Искать по полю <Уник №> | Сортировать по полю <Уник №>";
    const struct {
        const char *what;
        QTableWidget *grid;
        QString items;
    } cases[] = {
        {"invoices", invoices.Invoices, all},
        {"invoice products", invoices.Products, "Настроить колонки | Искать по полю <Артикул> | Сортировать по полю <Артикул>"},
        {"invoice transports", invoices.Routes, all},
        {"invoice requests", invoices.Requests, "Искать по полю <№> | Сортировать по полю <№>"},
        {"invoice orders", invoices.Orders, "Искать по полю <№> | Сортировать по полю <№>"},
        {"transports", routes.Routes, "Обновить | " + all},
        {"transport goods", routes.Products, "Настроить колонки | Искать по полю <Артикул> | Сортировать по полю <Артикул>"},
        {"transport invoices", routes.RouteInvoices, all},
        {"transport requests", routes.Requests, "Искать по полю <№> | Сортировать по полю <№>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(items(c.grid), c.items) << c.what;
}

// Sorted descending, the current invoice and the marked ones follow their
// rows and a new transport takes the marked ones in the new order; the
// current invoice in work is selected on maroon, marked rows on the highlight.
TEST_P(TransportWindowsTest, TheInvoicesSortKeepsTheCurrentAndTheMarkedInvoices)
{
    TvwDeliveryFrm invoices(db(), set, seesAll(), {});
    // The window is a local variable, so Qt must not delete it when it closes.
    invoices.setAttribute(Qt::WA_DeleteOnClose, false);
    invoices.show();
    QTableWidget *list = invoices.Invoices;
    ASSERT_EQ(list->rowCount(), 3);
    ASSERT_TRUE(invoices.SelectInvoice(13));
    // Keeps the row and moves to column 0, because the sort action takes its caption and its field
    // from the current column.
    list->setCurrentCell(list->currentRow(), 0);
    // "Менеджер" is empty: the cell shows its background.
    EXPECT_EQ(CellBackground(list, 2, 10).name(), "#800000") << "in work";
    // 11 and 12 marked; 13 stays the current row.
    list->clearSelection();
    // Select marks rows without moving the current cell, so 13 stays current although it is not
    // marked.
    for (const int row : {0, 1})
        list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(IsHighlight(list, CellBackground(list, 0, 10))) << "marked";
    QAction *sort = nullptr;
    for (QAction *a : list->actions())
        if (a->text() == "Сортировать по полю <Уник №>")
            sort = a;
    ASSERT_NE(sort, nullptr);
    // The first trigger sorts ascending, which is the order already shown; the second turns it to
    // descending.
    sort->trigger();
    sort->trigger();
    QStringList ids;
    for (int r = 0; r < list->rowCount(); ++r)
        ids << list->item(r, 0)->text();
    EXPECT_EQ(ids, QStringList({"13", "12", "11"}));
    EXPECT_EQ(invoices.CurrentInvoice(), 13);
    QList<qint64> handed;
    for (const TInvoiceRecord &r : invoices.MarkedInvoices())
        handed << r.invoice;
    // 11 was marked before 12, so this order can only come from the sorted grid.
    EXPECT_EQ(handed, QList<qint64>({12, 11}));
}

// Window's action captioned Caption.
QAction *actionOf(QWidget &window, const QString &caption)
{
    // The first match wins. The result is null when no action has the caption, so callers check it
    // before triggering.
    for (QAction *a : window.findChildren<QAction *>())
        if (a->text() == caption)
            return a;
    return nullptr;
}

TEST_P(TransportWindowsTest, TheInvoiceAndParcelProcessingRunTheBoundAddInsAndWithoutOneSayWhy)
{
    const testing::TExampleAddInFolder addIns;
    TvwDeliveryFrm invoices(db(), set, seesAll(), {});
    TviewWayBill parcels(db(), set, seesAll(), nullptr, {});
    // The invoice comes first and the parcel second; the expected messages and the add-ins'
    // records below rely on that order.
    const auto process = [&] {
        actionOf(invoices, QStringLiteral("Обработка инвойса"))->trigger();
        actionOf(parcels, QStringLiteral("Обработка посылки"))->trigger();
    };
    // Both lookups are checked here because process() uses their results without a test.
    ASSERT_TRUE(actionOf(invoices, QStringLiteral("Обработка инвойса")));
    ASSERT_TRUE(actionOf(parcels, QStringLiteral("Обработка посылки")));
    process();
    EXPECT_EQ(messages, (QStringList{"Не зарегистрировано действие для обработки инвойса",
                                     "Не зарегистрировано действие для обработки посылки"}));
    messages.clear();
    // The add-ins are bound while both windows are already open, so the actions must look up the
    // binding when they are triggered.
    ConfigureOrderAddIn(db(), addIns.Module("walk", MRL_TYPE_GENERAL_PROCESSING), {tvrx::ToQUuid(MRL_ACTION_PROCESS_INVOICE)});
    ConfigureOrderAddIn(db(), addIns.Module("walk", MRL_TYPE_WAYBILL_PROCESSING), {tvrx::ToQUuid(MRL_ACTION_PROCESS_WAYBILL)});
    // A row other than the first, so passing simply the first invoice would be noticed. Row 1 is
    // invoice 12, which gives "Delivery 12: 11 12 13".
    invoices.Invoices->setCurrentCell(1, 0);
    const qint64 current = invoices.CurrentInvoice();
    process();
    EXPECT_EQ(messages, QStringList());
    // The invoice with the register's list, no connection entry; the one parcel.
    EXPECT_EQ(addIns.Told, (QStringList{QStringLiteral("Delivery %1: 11 12 13").arg(current), QStringLiteral("Посылки: 1")}));
    EXPECT_EQ(invoices.CurrentInvoice(), current);
}

// TEST_P bodies run only once their suite is instantiated; this line does it for the database
// engines.
MAREL_DB_ENGINES(TransportWindowsTest);

} // namespace
} // namespace orders
