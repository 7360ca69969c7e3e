// The confirmation windows as a user works them: a line lowered in the
// schedule and saved with the end of waiting moves the requests' ordered
// quantities and tells the register; a value not above 0 is refused at
// entry; a refused save names its line and saves nothing; the register
// lists the order in work and removes its confirmation only with the right,
// and hands it to the add-in bound to its processing.

#include "orders/accepted/AcceptedOrdersWindow.h"
#include "orders/frame/model/tests/ExampleAddInFolder.h"
#include "orders/accepted/AcceptedScheduleWindow.h"
#include "orders/logistics/model/WayBills.h"

#include "server/ProcedureRegistry.h"
#include "server/orders/OrderSecurity.h"

#include "clientui/FieldSearch.h"
#include "clientui/GridExport.h"
#include "clientui/MessageDlg.h"
#include "testing/CompanyDb.h"
#include "testing/StoredReportsMenu.h"
#include "testing/QStringPrinter.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace orders {
namespace {

// Order 5 (waiting) orders 20 of product 1; 10 are confirmed on 1 December
// for requests 1, 2 and 3 with 4, 4 and 2.
class AcceptedWindowsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // The base SetUp may have skipped the test. Without this return the inserts would run
        // against a database that was not set up.
        if (IsSkipped())
            return;
        srv::installProcedures();
        // Message boxes are answered in code, as a real one would block the test. The text is
        // recorded and the chosen button returned if the box offers it, otherwise Ok: with Yes
        // set, a plain notice still gets Ok. The lambda holds this, so it must not outlive the
        // fixture.
        m_boxes = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            boxes << r.text;
            return r.buttons.testFlag(answer) ? answer : QMessageBox::Ok;
        });
        const QDateTime day(QDate(2026, 12, 1), QTime(0, 0));
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Товар 1')");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('Р1', 'Ромашка')");
        db().exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (1, 'Р1')");
        db().exec("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date, suo_waiting, suo_cod_valut) VALUES (5, 1, :d, :w, '')",
                  {{"d", day}, {"w", true}});
        // 20.0000 ordered, in ten-thousandths like the other amounts. A confirmation of up to 20
        // is therefore accepted and 21 is refused.
        db().exec("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount) VALUES (5, 1, 200000)");
        for (int offer : {1, 2, 3}) {
            db().exec("INSERT INTO scm_business_offer (bof_id, bof_person, bof_date) VALUES (:b, 1, :d)", {{"b", offer}, {"d", day}});
            db().exec("INSERT INTO scm_bp_delivery (bpd_bof_id, bpd_pr_id, bpd_amount) VALUES (:b, 1, 100000)", {{"b", offer}});
        }
        db().exec("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount, soa_sum, soa_sum_valut)"
                  " VALUES (5, 1, :d, 100000, 1000000, 0)",
                  {{"d", day}});
        // The links add up to the confirmed line: 4 + 4 + 2 = 10.
        db().exec("INSERT INTO scm_bo_accepted (boa_bof_id, boa_suo_id, boa_pr_id, boa_soa_deliverydate, boa_amount) VALUES"
                  " (1, 5, 1, :d, 40000), (2, 5, 1, :d, 40000), (3, 5, 1, :d, 20000)",
                  {{"d", day}});
    }
    void TearDown() override
    {
        // Puts the earlier responder back before the fixture, which the installed one points to,
        // is gone.
        tvrx::SetMessageResponder(m_boxes);
        CompanyDbTest::TearDown();
    }
    // The saved state in four groups: confirmed amounts, links by request, quantities only ordered
    // by request, and the waiting flag as 1 or 0. There is one product, so it is not named. An
    // empty table leaves a blank group.
    QString stored()
    {
        return rowsOf("SELECT soa_amount / 10000 FROM scm_so_accepted") + " / "
               + rowsOf("SELECT boa_bof_id, boa_amount / 10000 FROM scm_bo_accepted ORDER BY 1") + " / "
               + rowsOf("SELECT bpo_bof_id, bpo_amount / 10000 FROM scm_bo_ordered ORDER BY 1") + " / "
               + rowsOf("SELECT CASE WHEN suo_waiting = :y THEN 1 ELSE 0 END FROM SCM_supplier_order", {{"y", true}});
    }
    // Setting the item's text raises the same change signal as an edit in the cell. The event loop
    // then runs once, so that work the window posts for later is done before the test looks. The
    // cell must already have an item.
    static void type(QTableWidget *grid, int row, int column, const QString &text)
    {
        grid->item(row, column)->setText(text);
        QCoreApplication::processEvents();
    }
    // Texts of the boxes shown, in order. Tests clear it between steps to see only the boxes of
    // the next one.
    QStringList boxes;
    // The button pressed in a box that offers it. A test changes it before the step that asks.
    QMessageBox::StandardButton answer = QMessageBox::Yes;

private:
    // The responder in place before SetUp, kept only to be restored.
    tvrx::TMessageResponder m_boxes;
};

// The quantity's column in the schedule window. The register's lines grid has it one to the left,
// hence AmountColumn - 1 there.
constexpr int AmountColumn = 3;

// Rows joined by " | ", cells by blanks.
QString GridText(const QTableWidget *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        // A cell never filled has no item and counts as empty text. Its blank still shows, so
        // cells keep their places.
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        rows << cells.join(' ');
    }
    return rows.join(" | ");
}

TEST_P(AcceptedWindowsTest, ALineLoweredAndSavedWithTheEndOfWaiting)
{
    int notices = 0;
    // The callback stands in for the register, which has to learn that a confirmation was saved.
    // Only its calls are counted.
    TAcceptedShedule window(db(), [&] { ++notices; });
    // The window is a local variable, so Qt must not delete it when it closes.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.LoadOrder(5);
    EXPECT_EQ(window.windowTitle(), "Подтверждение заказа 5");
    ASSERT_EQ(window.LinesGrid()->rowCount(), 1);
    EXPECT_EQ(window.LinksGrid()->rowCount(), 4); // three links and the row for a new one
    // The refused value is also taken back from the cell: the grid shows the module's 10 again and
    // nothing is marked changed.
    type(window.LinesGrid(), 0, AmountColumn, "0");
    EXPECT_EQ(window.LinesGrid()->item(0, AmountColumn)->text(), "10");
    EXPECT_FALSE(window.Module().IsModified());
    type(window.LinesGrid(), 0, AmountColumn, "6");
    // Runs only when the environment names a file for the picture, so an ordinary run skips it. It
    // must leave the later expectations unchanged.
    if (const QString shot = qEnvironmentVariable("MAREL_ACCEPTED_SCREENSHOT"); !shot.isEmpty()) {
        // The remainder beside the lowered line, for the README.
        for (QAction *a : window.findChildren<QAction *>())
            if (a->text() == QStringLiteral("Догрузить"))
                a->trigger();
        window.resize(1100, 420);
        window.grab().save(shot);
        // The remainder was loaded only for the picture. With its flags cleared the save leaves it
        // out, and the stored state is the same with or without the screenshot.
        window.Module().SetSaveRecordAll(false);
    }
    window.SaveSchedule();
    // The question comes before the save, as its answer decides whether the waiting flag is
    // written too. The notice follows once the save has succeeded.
    EXPECT_EQ(boxes, QStringList({"После сохранения заказа прекратить его ожидание?", "Подтверждение сохранено."}));
    // 6 over links 4, 4 and 2 leaves request 1 its 4 and request 2 only 2. The 2 taken from
    // request 2 and the 2 of request 3 are ordered again, and the waiting flag is 0.
    EXPECT_EQ(stored(), "6 / 1 4 | 2 2 / 2 2 | 3 2 / 0");
    EXPECT_EQ(notices, 1);
    // Two links are left, plus the row for a new one.
    EXPECT_EQ(window.LinksGrid()->rowCount(), 3);
    // No longer waiting: saved again without the question.
    boxes.clear();
    window.SaveSchedule();
    EXPECT_EQ(boxes, QStringList({"Подтверждение сохранено."}));
    // The register is told after each successful save, even one without changes.
    EXPECT_EQ(notices, 2);
}

TEST_P(AcceptedWindowsTest, ARefusedSaveShowsItsLineAndSavesNothing)
{
    int notices = 0;
    TAcceptedShedule window(db(), [&] { ++notices; });
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.LoadOrder(5);
    const QString before = stored();
    // "No" keeps the order waiting but does not call off the save, so the refusal below comes from
    // the quantity.
    answer = QMessageBox::No;
    type(window.LinesGrid(), 0, AmountColumn, "21");
    window.SaveSchedule();
    // The question about waiting is boxes[0], the refusal boxes[1]. The assertion stops the test
    // before boxes[1] is read from a shorter list.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1], "Нарушение ограничения в выделенном товаре\r\nТовар A-1 на 01.12.2026: подтверждено 21.0000 больше"
                        " заказанного 20.0000");
    EXPECT_EQ(stored(), before);
    // The register hears nothing of a save that failed.
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(window.LinesGrid()->currentRow(), 0);
    EXPECT_TRUE(window.Module().IsModified());
    // Closing asks; Cancel keeps the window and its changes.
    answer = QMessageBox::Cancel;
    // close() returns false when the window declines the close event, which is how Cancel shows
    // here.
    EXPECT_FALSE(window.close());
    EXPECT_EQ(boxes.last(), "Распределение изменилось. Сохранить?");
}

TEST_P(AcceptedWindowsTest, TheRegisterRemovesAConfirmationOnlyWithTheRight)
{
    TGlobalOtbors otbors({}, [](const QString &) { return QString(); });
    // Each case gives the rights granted, the button pressed, the first box expected and the
    // stored state afterwards. Removal deletes the line and its links and returns 4, 4 and 2 to
    // the requests' ordered quantities. The order goes on waiting.
    const struct {
        const char *what;
        QHash<int, QVariant> grants;
        QMessageBox::StandardButton answer;
        const char *box, *after;
    } cases[] = {
        {"without the right", {}, QMessageBox::Ok, "У Вас нет доступа к выбранной операции", "10 / 1 4 | 2 4 | 3 2 /  / 1"},
        {"cancelled", {{srv::orderitem::DeleteConfirmed, {}}}, QMessageBox::Cancel, "Удалить подтверждение заказа?",
         "10 / 1 4 | 2 4 | 3 2 /  / 1"},
        {"removed", {{srv::orderitem::DeleteConfirmed, {}}}, QMessageBox::Ok, "Удалить подтверждение заказа?", " /  / 1 4 | 2 4 | 3 2 / 1"},
    };
    // The cases share one database without seeding in between: the first two must leave it
    // untouched, and "removed" has to stay last.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        answer = c.answer;
        // Everyone's orders are seen.
        QHash<int, QVariant> grants = c.grants;
        // Without the two viewing rights an empty list could hide what is tested here. The removal
        // right is the only one that differs between cases.
        grants.insert(srv::orderitem::ViewOthers, {});
        grants.insert(srv::orderitem::ViewOtherDepartments, {});
        TvwAccOrders window(db(), otbors, tvrx::TSecurityRights::Granted(0, grants), nullptr, {});
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        ASSERT_EQ(window.OrdersGrid()->rowCount(), 1);
        EXPECT_EQ(window.OrdersGrid()->item(0, 1)->text(), "В работе");
        EXPECT_EQ(window.RequestsGrid()->rowCount(), 3);
        window.RemoveConfirmation();
        // value(0) gives an empty text when no box appeared, so the check fails instead of reading
        // past the end.
        EXPECT_EQ(boxes.value(0), c.box);
        EXPECT_EQ(stored(), c.after);
        // The register lists orders by their confirmation, so the order leaves the list with it,
        // though the order itself is still stored and waiting.
        EXPECT_EQ(window.OrdersGrid()->rowCount(), QLatin1String(c.what) == QLatin1String("removed") ? 0 : 1);
    }
}

TEST_P(AcceptedWindowsTest, TheRegisterKeepsItsLayoutPrintsItsListAndListsItsReports)
{
    TGlobalOtbors otbors({}, [](const QString &) { return QString(); });
    const auto grants = QHash<int, QVariant>{{srv::orderitem::ViewOthers, {}}, {srv::orderitem::ViewOtherDepartments, {}}};
    // Declared outside the block because they carry the first window's sizes over to the
    // comparison with the second.
    int listHeight = 0, tabsWidth = 0;
    {
        TvwAccOrders window(db(), otbors, tvrx::TSecurityRights::Granted(0, grants), nullptr, {});
        // Both windows get the same size, since splitter sizes are pixels and would be rescaled in
        // a window of another size.
        window.resize(1200, 700);
        window.show();
        // Lets the shown window finish its layout, so that the splitters have real sizes to
        // divide.
        QCoreApplication::processEvents();
        window.ListSplitter()->setSizes({250, 400});
        window.TabsSplitter()->setSizes({700, 300});
        // Read back and not assumed: a splitter fits the requested sizes to its space and to the
        // minimum sizes of its parts.
        listHeight = window.ListSplitter()->sizes().value(0);
        tabsWidth = window.TabsSplitter()->sizes().value(1);
        ASSERT_LT(listHeight, 400); // not the designed halves
        window.OrdersGrid()->setColumnHidden(12, true); // "Описание"
        QHeaderView *header = window.OrdersGrid()->horizontalHeader();
        // moveSection takes positions on screen, while 3 is the column's fixed number, so it is
        // translated first. The reopened window is asked the reverse: which column stands at
        // position 0.
        header->moveSection(header->visualIndex(3), 0); // "Поставщик" first
        window.close();
    }
    TvwAccOrders window(db(), otbors, tvrx::TSecurityRights::Granted(0, grants), nullptr, {});
    window.resize(1200, 700);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.ListSplitter()->sizes().value(0), listHeight);
    EXPECT_EQ(window.TabsSplitter()->sizes().value(1), tabsWidth);
    EXPECT_TRUE(window.OrdersGrid()->isColumnHidden(12));
    EXPECT_EQ(window.OrdersGrid()->horizontalHeader()->logicalIndex(0), 3);

    // "Печать реестра": the list as the window shows it, titled with the caption.
    QString opened;
    // Catches the path in place of starting a program for the file. Returning true reports it as
    // opened.
    const auto previous = tvrx::SetOpenDocumentHook([&](const QString &path) {
        opened = path;
        return true;
    });
    const QString book = window.PrintList();
    // The hook writes to a local variable of this test, so the earlier one is put back as soon as
    // the printing is done.
    tvrx::SetOpenDocumentHook(previous);
    EXPECT_FALSE(book.isEmpty());
    EXPECT_EQ(opened, book);

    // "Отчеты FR": the entries of place 1004, rebuilt at each opening; a click runs the report's id.
    marel::testing::ExpectStoredReportsMenu(window, window.ReportsMenu(), QStringLiteral("Подтвержденные заказы"));
}

// The parcel commands wait for the program to connect them, then hand it
// the current order with how it goes into the parcel.
TEST_P(AcceptedWindowsTest, TheParcelCommandsHandOverTheCurrentOrder)
{
    TGlobalOtbors otbors({}, [](const QString &) { return QString(); });
    TvwAccOrders window(db(), otbors,
                        tvrx::TSecurityRights::Granted(0, {{srv::orderitem::ViewOthers, {}}, {srv::orderitem::ViewOtherDepartments, {}}}),
                        nullptr, {});
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_EQ(window.OrdersGrid()->rowCount(), 1);
    // Finds a command by its caption anywhere in the window and gives null when there is none. The
    // cast makes both returns the same type, which a lambda without a declared return type needs.
    const auto action = [&](const char *caption) {
        for (QAction *a : window.findChildren<QAction *>())
            if (a->text() == QString::fromUtf8(caption))
                return a;
        return static_cast<QAction *>(nullptr);
    };
    using How = TvwAccOrders::TWayBillAdd;
    const std::pair<const char *, How> commands[] = {{"Создать посылку на основе заказа", How::NewParcel},
                                                     {"Добавить заказ в посылку", How::NewInvoice},
                                                     {"Добавить заказ в инвойс", How::CurrentInvoice}};
    for (const auto &[caption, how] : commands) {
        // Checked first, since the next line would use a null pointer if a caption had changed.
        ASSERT_TRUE(action(caption)) << caption;
        EXPECT_FALSE(action(caption)->isEnabled()) << caption;
    }
    QList<std::pair<qint64, How>> calls;
    // Connecting the command is what enables the three actions. The handler records the order and
    // the way of adding it.
    window.SetWayBillCommand([&](qint64 order, How how) { calls << std::pair{order, how}; });
    for (const auto &[caption, how] : commands) {
        ASSERT_TRUE(action(caption)->isEnabled()) << caption;
        action(caption)->trigger();
        ASSERT_FALSE(calls.isEmpty());
        EXPECT_EQ(calls.last().first, window.CurrentOrder()) << caption;
        // Earlier calls stay in the list, but each command has its own way of adding, so a click
        // that did nothing would show the previous one here.
        EXPECT_TRUE(calls.last().second == how) << caption;
    }
    EXPECT_EQ(calls.size(), 3);
}

// "Посылки" lists the parcels saved with the current line, each with its
// consignor and quantity, and below the requests the current parcel's row
// ships: a second parcel's requests are not the first's.
TEST_P(AcceptedWindowsTest, TheParcelsTabListsTheLinesSavedParcels)
{
    QList<qint64> parcels;
    // The two parcels split the 10 confirmed pieces into 6 and 4, so together they ship the whole
    // line.
    for (const auto &[consignor, amount] : {std::pair{"Шанхай Экспорт", 6}, std::pair{"Нинбо Карго", 4}}) {
        Tdm_WayBills dm(db());
        dm.NewWayBill();
        ASSERT_EQ(dm.SetHeadValue("swb_consignor", QString::fromUtf8(consignor)), std::nullopt);
        ASSERT_EQ(dm.SetHeadValue("swb_departure_platform", "Шанхай"), std::nullopt);
        // The order goes in before the invoice number is set: the number is written to invoice 0,
        // which has to exist by then.
        dm.AddOrder(5, true);
        ASSERT_EQ(dm.SetInvoiceValue(0, "sde_invoice_num", "INV"), std::nullopt);
        ASSERT_TRUE(dm.Save());
        // The stored product's quantity lowered: its order lines follow.
        ASSERT_EQ(dm.SetProductAmount(dm.ProductsOf(0).first(), mrl::Fixed4::fromUnits(amount * 10000)), std::nullopt);
        // The edited product is posted before the second save, so that its order lines have
        // followed the new quantity when they are stored.
        ASSERT_EQ(dm.PostProduct(dm.ProductsOf(0).first()), std::nullopt);
        dm.Save();
        parcels << dm.WayBillId();
    }
    TGlobalOtbors otbors({}, [](const QString &) { return QString(); });
    TvwAccOrders window(db(), otbors,
                        tvrx::TSecurityRights::Granted(0, {{srv::orderitem::ViewOthers, {}}, {srv::orderitem::ViewOtherDepartments, {}}}),
                        nullptr, {});
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_EQ(window.LinesGrid()->rowCount(), 1);
    EXPECT_EQ(GridText(window.ParcelsGrid()), QStringLiteral("%1 Шанхай Экспорт 6 | %2 Нинбо Карго 4").arg(parcels[0]).arg(parcels[1]));
    // The first parcel's 6 fill the requests in order: 4 for request 1 and 2 of request 2's 4.
    EXPECT_EQ(GridText(window.ParcelRequestsGrid()), "1 Р1 Ромашка 4 | 2 Р1 Ромашка 2");
    window.ParcelsGrid()->setCurrentCell(1, 0);
    // The second parcel's 4 go on from there: the other 2 of request 2 and the 2 of request 3.
    EXPECT_EQ(GridText(window.ParcelRequestsGrid()), "2 Р1 Ромашка 2 | 3 Р1 Ромашка 2");
    EXPECT_EQ(GridText(window.RequestsGrid()), "") << "nothing left unshipped";

    // Another order's line has no parcel.
    db().exec("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date, suo_cod_valut) VALUES (6, 1, :d, '')",
              {{"d", QDateTime(QDate(2026, 12, 2), QTime(0, 0))}});
    db().exec("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount) VALUES (6, 1, 10000)");
    db().exec("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount, soa_sum, soa_sum_valut)"
              " VALUES (6, 1, :d, 10000, 10000, 0)",
              {{"d", QDateTime(QDate(2026, 12, 1), QTime(0, 0))}});
    // The order was written straight to the database, past the window, so the list is read again
    // before it can be selected.
    window.RefreshList();
    ASSERT_TRUE(window.SelectOrder(6));
    EXPECT_EQ(window.ParcelsGrid()->rowCount(), 0);
    EXPECT_EQ(window.ParcelRequestsGrid()->rowCount(), 0);
}

// The texts of the actions attached to a grid, in the order they were added. Tests below also take
// actions by that position: in the order list 1 is the search and 2 the sort, in the requests grid
// 0 is the search.
QStringList menuOf(const QTableWidget *grid)
{
    QStringList items;
    for (const QAction *a : grid->actions())
        items << a->text();
    return items;
}

// Each grid searches and sorts by its current column; the list and the
// lines also set up their columns. The current order stays current over a
// sort and its lines follow it; a search moves the grid to its match.
TEST_P(AcceptedWindowsTest, TheGridsSearchAndSortTheirDetailsFollowing)
{
    const QDateTime day(QDate(2026, 12, 1), QTime(0, 0));
    db().exec("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date, suo_cod_valut) VALUES (6, 1, :d, '')", {{"d", day}});
    db().exec("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount) VALUES (6, 1, 10000)");
    // Order 6 confirms 1 piece for no request, so its lines differ from those of order 5 and its
    // requests grid is empty.
    db().exec("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount, soa_sum, soa_sum_valut)"
              " VALUES (6, 1, :d, 10000, 10000, 0)",
              {{"d", day}});
    TGlobalOtbors otbors({}, [](const QString &) { return QString(); });
    TvwAccOrders window(db(), otbors,
                        tvrx::TSecurityRights::Granted(0, {{srv::orderitem::ViewOthers, {}}, {srv::orderitem::ViewOtherDepartments, {}}}),
                        nullptr, {});
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(menuOf(window.OrdersGrid()),
              (QStringList{"Настроить колонки", "Искать по полю <№ П.заказа>", "Сортировать по полю <№ П.заказа>"}));
    EXPECT_TRUE(menuOf(window.LinesGrid()).contains("Настроить колонки"));
    EXPECT_EQ(menuOf(window.RequestsGrid()), (QStringList{"Искать по полю <Предложение>", "Сортировать по полю <Предложение>"}));
    // Only the search and the sort: these grids have no column setup.
    for (const QTableWidget *g : {window.ParcelsGrid(), window.ParcelRequestsGrid(), window.ExecutionGrid()})
        EXPECT_EQ(menuOf(g).size(), 2);

    ASSERT_EQ(window.CurrentOrder(), 5);
    QAction *sort = window.OrdersGrid()->actions().at(2);
    // A first click gives 5, 6, the order already shown, and so would prove nothing alone. The
    // second turns it into 6, 5.
    sort->trigger(); // ascending: as listed
    sort->trigger();
    EXPECT_EQ(GridText(window.OrdersGrid()).left(1), "6") << "the other way round";
    // Order 5 moved from row 0 to row 1 and the current row went with it, so the lines below still
    // show its 10.
    EXPECT_EQ(window.OrdersGrid()->currentRow(), 1);
    EXPECT_EQ(window.CurrentOrder(), 5);
    EXPECT_EQ(window.LinesGrid()->item(0, AmountColumn - 1)->text(), "10");
    window.OrdersGrid()->setCurrentCell(0, 0);
    EXPECT_EQ(window.CurrentOrder(), 6);
    EXPECT_EQ(window.LinesGrid()->item(0, AmountColumn - 1)->text(), "1");
    EXPECT_EQ(window.RequestsGrid()->rowCount(), 0);

    window.OrdersGrid()->setCurrentCell(1, 0);
    ASSERT_EQ(window.RequestsGrid()->rowCount(), 3);
    // The search goes by the current column, here the request number.
    window.RequestsGrid()->setCurrentCell(0, 0);
    // Runs in place of the dialog's own event loop, which would wait for a user: it types the
    // text, searches and returns as if accepted. The cast to a reference throws if another dialog
    // opens. The earlier runner is kept to be restored.
    const tvrx::TModalRunner runner = tvrx::SetModalRunner([](QDialog &d) {
        auto &find = dynamic_cast<tvrx::TfFind &>(d);
        find.eSearch->setText(QStringLiteral("3"));
        EXPECT_TRUE(find.Find(false));
        return int(QDialog::Accepted);
    });
    window.RequestsGrid()->actions().at(0)->trigger();
    // Request 3 is the third row.
    EXPECT_EQ(window.RequestsGrid()->currentRow(), 2);
    // "Поиск → по номеру заказа" searches the order numbers whatever column is current.
    window.OrdersGrid()->setCurrentCell(0, 3);
    QAction *byNumber = nullptr;
    for (QAction *a : window.findChildren<QAction *>())
        if (a->text() == "по номеру заказа")
            byNumber = a;
    ASSERT_NE(byNumber, nullptr);
    // Replaces the first runner, which is what this call returns. The one to restore at the end is
    // therefore runner and not numbers.
    const tvrx::TModalRunner numbers = tvrx::SetModalRunner([](QDialog &d) {
        auto &find = dynamic_cast<tvrx::TfFind &>(d);
        EXPECT_EQ(find.windowTitle(), "Поиск по полю <№ П.заказа>");
        find.eSearch->setText(QStringLiteral("5"));
        EXPECT_TRUE(find.Find(false));
        return int(QDialog::Accepted);
    });
    byNumber->trigger();
    tvrx::SetModalRunner(runner);
    EXPECT_EQ(window.CurrentOrder(), 5);
    // The search moved the cursor from column 3 to the number column as well as to the row found.
    EXPECT_EQ(window.OrdersGrid()->currentColumn(), 0);
}

TEST_P(AcceptedWindowsTest, ItsOrderProcessingRunsTheBoundAddInOrSaysNoneIsBound)
{
    // Declared before the window, so the folder and its modules outlive it.
    const testing::TExampleAddInFolder addIns;
    TGlobalOtbors otbors({}, [](const QString &) { return QString(); });
    TvwAccOrders window(db(), otbors,
                        tvrx::TSecurityRights::Granted(0, {{srv::orderitem::ViewOthers, {}}, {srv::orderitem::ViewOtherDepartments, {}}}),
                        nullptr, {});
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QAction *process = nullptr;
    for (QAction *a : window.findChildren<QAction *>())
        if (a->text() == QStringLiteral("Обработка заказа"))
            process = a;
    ASSERT_TRUE(process);
    process->trigger();
    // With nothing bound the command stays available and answers with a message.
    EXPECT_EQ(boxes, QStringList{"Не зарегистрировано действие для обработки заказа"});
    // Bound to the confirmed orders' own action, not to the supplier orders'.
    ConfigureOrderAddIn(db(), addIns.Module("fail", MRL_TYPE_GENERAL_PROCESSING), {tvrx::ToQUuid(MRL_ACTION_PROCESS_ORDER)});
    // "fail" is bound to the other action and "walk" to this window's own, so running the wrong
    // binding would show in the checks below.
    ConfigureOrderAddIn(db(), addIns.Module("walk", MRL_TYPE_GENERAL_PROCESSING),
                        {tvrx::ToQUuid(MRL_ACTION_PROCESS_CONFIRMED_ORDER)});
    // The same window and the same action: the binding is looked up at each click, not when the
    // window opens.
    process->trigger();
    // Still the one box from the first click, so the add-in ran without a message. The joined
    // texts are printed if not.
    EXPECT_EQ(boxes.size(), 1) << boxes.join(" / ").toStdString();
    EXPECT_EQ(addIns.Told, QStringList{"Order 5: 5; dbConn соединение"});
}

MAREL_DB_ENGINES(AcceptedWindowsTest);

} // namespace
} // namespace orders
