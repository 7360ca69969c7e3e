// The parcels register offscreen on both engines: the states and the
// received mark from the invoices and the warehouse's receipts, the date
// filter on its first and last day, the deletion the server refuses without
// right 100008, the refresh notice of another workstation's save, the
// arrival date from the calendar, the layouts kept between openings and the
// sort that keeps the current parcel.

#include "orders/logistics/WayBillRegisterWindow.h"
#include "orders/logistics/tests/WindowProbes.h"
#include "orders/BusOffer/tests/GridRows.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/orders/OrderSecurity.h"
#include "server/orders/tests/OrderClerk.h"
#include "server/orders/tests/ParcelFixture.h"

#include "clientui/GridExport.h"
#include "clientui/MessageDlg.h"
#include "testing/CompanyDb.h"
#include "testing/StoredReportsMenu.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>

namespace orders {
namespace {

// Quantities in the scm tables are whole numbers of ten-thousandths: a parcel of 10 is stored as
// 100000, and a stored 40000 is shown as "4.0000".
constexpr qint64 kUnits = 10000;

// Each test starts with the same five parcels, four of them listed, its own filters and a message
// responder that answers instead of the user. The tests compare what the grids show with what db()
// holds, so a window that only looks right does not pass.
class WayBillRegisterTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp returns only from the base function, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        srv::installProcedures();
        AddParcelParties(db(), QDateTime(first, QTime(0, 0)));
        // Parcel, departure day, invoice closed, quantity, taken in (-1: no receipt).
        const struct {
            // The four rows cover the states. Parcel 1 has an open invoice and no receipt: in
            // work. Parcel 2 has a closed invoice: done. Parcel 3 has 4 taken in of 4: done with
            // "+". Parcel 4 has 2 of 6: in work with "Ч". Parcel 4 left on 30.11.2026, one day
            // before the date filter's range.
            int parcel;
            QDate sent;
            bool closed;
            qint64 amount, received;
        } parcels[] = {{1, first, false, 10, -1}, {2, last, true, 5, -1}, {3, last, false, 4, 4}, {4, first.addDays(-1), false, 6, 2}};
        // One receipt document, number 1, carries the stock rows of parcels 3 and 4, which refer
        // to it by UNICUM_NUM.
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, STND_UCHET, N_PLAT_POR, DATE_P_POR, ORGANIZNKL, ID_SCLAD)"
                  " VALUES (1, 'П', :t, 1, :d, 'ORG', 1)",
                  {{"t", true}, {"d", first}});
        // The parcel's number also serves as the number of its invoice and of its stock row, so
        // one parameter fills all the keys below.
        for (const auto &p : parcels) {
            db().exec("INSERT INTO scm_waybill (swb_id, swb_departure_platform, swb_department, swb_plan_arrival_date)"
                      " VALUES (:w, 'Шанхай', :d, :d)",
                      {{"w", p.parcel}, {"d", QDateTime(p.sent, QTime(0, 0))}});
            db().exec("INSERT INTO scm_delivery (sde_id, sde_swb_id, sde_supplier, sde_invoice_num, sde_invoice_date, sde_complited)"
                      " VALUES (:w, :w, 1, 'И', :d, :c)",
                      {{"w", p.parcel}, {"d", QDateTime(p.sent, QTime(0, 0))}, {"c", p.closed}});
            // Both amount columns get the same scaled value, so parcel 4 holds 60000 in each.
            db().exec("INSERT INTO scm_deliveredProduct (sdp_sde_id, sdp_pr_id, sdp_swb_id, sdp_amount, sdp_amount2, sdp_sum, sdp_sum_val)"
                      " VALUES (:w, 1, :w, :a, :a, 0, 0)",
                      {{"w", p.parcel}, {"a", p.amount * kUnits}});
            // Only -1 means no receipt at all; a 0 would still write a stock row. The stock
            // quantity is a plain double, not scaled: parcel 4 gets 2.0 here against 60000 in its
            // product.
            if (p.received >= 0) {
                db().exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, STND_UCHET, KOLC_PREDM)"
                          " VALUES (:r, 1, 'A-1', 1, 'П', :t, :q)",
                          {{"r", p.parcel}, {"t", true}, {"q", double(p.received)}});
                // This row ties the stock row to its parcel, invoice and product; the tests expect
                // the received mark from the quantities linked here.
                db().exec("INSERT INTO SCM_TOMOVE (RECNO, soi_sde_id, soi_swb_id, soi_sdp_pr_id) VALUES (:r, :w, :w, 1)",
                          {{"r", p.parcel}, {"w", p.parcel}});
            }
        }
        // A parcel without products is not listed.
        db().exec("INSERT INTO scm_waybill (swb_id, swb_departure_platform, swb_department) VALUES (5, 'Пусто', :d)",
                  {{"d", QDateTime(first, QTime(0, 0))}});
        // Every box is answered with Yes and its text kept, so no modal box waits for a user
        // offscreen and a confirmation lets the operation go on. The earlier responder is kept for
        // TearDown.
        previous = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            boxes << r.text;
            return QMessageBox::Yes;
        });
    }
    void TearDown() override
    {
        // The responder captures this fixture, so it has to be replaced before the fixture is
        // destroyed.
        tvrx::SetMessageResponder(previous);
        CompanyDbTest::TearDown();
    }
    // Joins number, state and received mark in the grid's present row order, so the result also
    // checks the sorting. A parcel without a mark leaves a space at its end, which is why the
    // expected texts have two spaces before a bar.
    static QString listOf(const TviewWayBill &w)
    {
        QStringList rows;
        for (int r = 0; r < w.ListGrid()->rowCount(); ++r)
            rows << w.ListGrid()->item(r, 0)->text() + u' ' + w.ListGrid()->item(r, 1)->text() + u' ' + w.ListGrid()->item(r, 2)->text();
        return rows.join(QStringLiteral(" | "));
    }
    // The window and the test work on the same filter objects: a test changes them here and calls
    // RefreshList to see the effect.
    TGlobalOtbors otbors{{}, [](const QString &) { return QString(); }};
    // These are the rights the window believes it has, without AdminRegisterEdit. The server
    // judges the login of the connection instead, so the two can be made to disagree.
    tvrx::TSecurityRights everyone = tvrx::TSecurityRights::Granted(
        0, {{srv::orderitem::ViewOthers, {}}, {srv::orderitem::ViewOtherDepartments, {}}, {srv::orderitem::DeleteParcel, {}}});
    // The grid's menu item whose caption starts with Start.
    static QAction *menuItem(QTableWidget *grid, const QString &start)
    {
        // The start is enough because a caption may end with the name of the current column. Null
        // means there is no such item, which some tests expect.
        for (QAction *a : grid->actions())
            if (a->text().startsWith(start))
                return a;
        return nullptr;
    }
    // Reads the database past the window. A null column is expected back as an invalid date.
    QDate storedArrival(int parcel)
    {
        return srv::DateOfValue(db().scalar(QStringLiteral("SELECT swb_arrival_date FROM scm_waybill WHERE swb_id = %1").arg(parcel)));
    }
    // Parcel 1 left on the first of these days and parcels 2 and 3 on the last, so a filter that
    // leaves out either end loses a row.
    const QDate first{2026, 12, 1}, last{2026, 12, 31};
    // The texts of the boxes in the order they came up; an empty list proves that nothing was
    // asked or refused.
    QStringList boxes;
    tvrx::TMessageResponder previous;
    TOwnAppData appData;
};

// The "..." of "Дата прибытия" opens the calendar on the row's date (today
// when it has none); the chosen day is stored at once with the stage, a
// cancelled calendar stores nothing, and a cleared cell stores null.
TEST_P(WayBillRegisterTest, TheArrivalDateComesFromTheCalendarOfItsCell)
{
    TviewWayBill window(db(), otbors, everyone, nullptr, {});
    // The window lives on the stack, so Qt must not delete it when it closes. The other tests
    // switch this off for the same reason.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    QTableWidget *list = window.ListGrid();
    ASSERT_TRUE(window.SelectWayBill(1));
    // Setting the text raises the grid's change signal just as typing does. The stage is checked
    // in the database only after the calendar has been used.
    list->item(0, 8)->setText(QStringLiteral("Таможня")); // "Этап"
    QDate shown;
    bool confirm = true;
    const QDate chosen(2027, 1, 15);
    // The runner takes the place of the dialog's own loop. It notes the day the calendar opened
    // on, picks another and answers as confirm says, so one runner serves both the accepted and
    // the cancelled run.
    const tvrx::TModalRunner runner = tvrx::SetModalRunner([&](QDialog &d) {
        auto *calendar = d.findChild<QCalendarWidget *>();
        shown = calendar->selectedDate();
        calendar->setSelectedDate(chosen);
        return confirm ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    // The button is looked for only after the cell has been opened for editing, because it belongs
    // to the cell's editor. A failed ASSERT_NE leaves this lambda only, not the whole test.
    const auto clickEllipsis = [list] {
        list->setCurrentCell(0, 10);
        list->editItem(list->item(0, 10));
        auto *button = list->findChild<QToolButton *>(QStringLiteral("ellipsisButton"));
        ASSERT_NE(button, nullptr);
        button->click();
    };
    clickEllipsis();
    // SetUp writes the planned arrival but not swb_arrival_date, so the cell has no day of its own
    // yet.
    EXPECT_EQ(shown, QDate::currentDate());
    EXPECT_EQ(list->item(0, 10)->text(), "15.01.2027");
    EXPECT_EQ(storedArrival(1), chosen);
    EXPECT_EQ(rowsOf("SELECT swb_stepname FROM scm_waybill WHERE swb_id = 1"), "Таможня");
    confirm = false;
    clickEllipsis();
    // The runner refers to local variables, so the earlier one is put back as soon as the last
    // calendar has closed.
    tvrx::SetModalRunner(runner);
    EXPECT_EQ(shown, chosen) << "the calendar starts on the stored day";
    EXPECT_EQ(storedArrival(1), chosen);
    list->item(0, 10)->setText(QString());
    EXPECT_FALSE(storedArrival(1).isValid());
    EXPECT_EQ(boxes, QStringList());
}

// Hidden columns, widths and the two splits come back in the next window.
TEST_P(WayBillRegisterTest, TheLayoutsAndSplitsComeBackAfterReopening)
{
    // Kept outside the inner block: the first window is destroyed at the end of that block, so its
    // layouts must be stored by then for the second window to find them.
    int height = 0, width = 0;
    {
        TviewWayBill window(db(), otbors, everyone, nullptr, {});
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.show();
        window.ListGrid()->setColumnHidden(8, true); // "Этап"
        window.ProductsGrid()->setColumnWidth(1, 300);
        QSplitter *rows = FindSplitter(window, Qt::Vertical), *sides = FindSplitter(window, Qt::Horizontal);
        ASSERT_TRUE(rows && sides);
        // The new sizes are shares of the present total, so they fit whatever size the window got:
        // of 400 pixels the upper part gets 100 and the lower 300.
        const int whole = rows->sizes().value(0) + rows->sizes().value(1), across = sides->sizes().value(0) + sides->sizes().value(1);
        rows->setSizes({whole / 4, whole - whole / 4});
        sides->setSizes({across - across / 5, across / 5});
        // The sizes are read back because a splitter may adjust what it is given, for example to a
        // pane's minimum size.
        height = rows->sizes().value(0);
        width = sides->sizes().value(1);
        // A height of 0 would mean a collapsed or never laid out pane, and the comparison after
        // reopening would then prove little.
        ASSERT_GT(height, 0);
    }
    TviewWayBill window(db(), otbors, everyone, nullptr, {});
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    EXPECT_TRUE(window.ListGrid()->isColumnHidden(8));
    // The neighbouring column shows that only the hidden one came back hidden.
    EXPECT_FALSE(window.ListGrid()->isColumnHidden(9));
    // The width may differ by up to 15 pixels, while the two splits have to match exactly.
    EXPECT_NEAR(window.ProductsGrid()->columnWidth(1), 300, 15);
    EXPECT_EQ(FindSplitter(window, Qt::Vertical)->sizes().value(0), height);
    EXPECT_EQ(FindSplitter(window, Qt::Horizontal)->sizes().value(1), width);
}

// "Сортировать по полю <№ посылки>" ascending, then descending: the current
// parcel and its products follow their row; a done parcel's selected row
// is painted on maroon, an open one's on the highlight.
TEST_P(WayBillRegisterTest, TheSortKeepsTheCurrentParcelAndTheSelectionShowsItsState)
{
    TviewWayBill window(db(), otbors, everyone, nullptr, {});
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    QTableWidget *list = window.ListGrid();
    ASSERT_TRUE(window.SelectWayBill(3));
    // The menu's captions name the current column, so column 0 has to be current before the items
    // are looked up; the row stays on parcel 3.
    list->setCurrentCell(list->currentRow(), 0);
    QAction *sort = menuItem(list, QStringLiteral("Сортировать"));
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(sort->text(), "Сортировать по полю <№ посылки>");
    ASSERT_NE(menuItem(list, QStringLiteral("Искать по полю <№ посылки>")), nullptr);
    ASSERT_NE(menuItem(list, QStringLiteral("Настроить колонки")), nullptr);
    // The same action turns the order round at its second use: parcel 3 stands in row 2 after the
    // ascending sort and in row 1 after the descending one.
    sort->trigger();
    sort->trigger();
    EXPECT_EQ(listOf(window), "4 В работе Ч | 3 Выполнено + | 2 Выполнено  | 1 В работе ");
    EXPECT_EQ(window.CurrentWayBill(), 3);
    EXPECT_EQ(list->currentRow(), 1);
    ASSERT_EQ(window.ProductsGrid()->rowCount(), 1);
    // No other parcel has a quantity or a receipt of 4, so this value shows that the products grid
    // still belongs to parcel 3.
    EXPECT_EQ(window.ProductsGrid()->item(0, 8)->text(), "4") << "parcel 3's product";
    // "Станция прибытия" is empty: the cell shows its background.
    EXPECT_EQ(CellBackground(list, 1, 4).name(), "#800000");
    // After the descending sort row 0 is parcel 4, which is still in work.
    list->setCurrentCell(0, 0);
    EXPECT_TRUE(IsHighlight(list, CellBackground(list, 0, 4))) << "open";
    // Moving the current parcel by the sort wrote nothing.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_waybill WHERE swb_stepname IS NOT NULL"), "0");
}

// Parcel 2 is done through its closed invoice, parcel 3 through the 4 taken in of 4, and parcel 4
// stays in work with 2 of 6. The cases then switch the two filters in turn and reread the list,
// which has to keep its order by number.
TEST_P(WayBillRegisterTest, StatesFollowTheClosedInvoicesAndTheReceiptsAndTheFiltersPickTheirDays)
{
    TviewWayBill window(db(), otbors, everyone, nullptr, {});
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    // A closed invoice counts whole though nothing was taken in; part taken in is "Ч".
    EXPECT_EQ(listOf(window), "1 В работе  | 2 Выполнено  | 3 Выполнено + | 4 В работе Ч");
    // Find returns the fixture's own filter by its type and id, so the changes below act on the
    // filters the window was built with.
    auto *dates = otbors.Find<TVarDate>(otbor::WayBillDate);
    ASSERT_TRUE(dates);
    auto *state = otbors.Find<TDocStateOtbor>(otbor::WayBillState);
    ASSERT_TRUE(state);
    const struct {
        const char *what;
        bool datesOn;
        // With the filter on, 0 lets done parcels through, 1 those in work and 2 both.
        int state; // -1: off
        const char *list;
    } cases[] = {
        {"December: its first and last day in", true, -1, "1 В работе  | 2 Выполнено  | 3 Выполнено +"},
        {"done", false, 0, "2 Выполнено  | 3 Выполнено +"},
        {"in work", false, 1, "1 В работе  | 4 В работе Ч"},
        {"state 2: all", false, 2, "1 В работе  | 2 Выполнено  | 3 Выполнено + | 4 В работе Ч"},
    };
    for (const auto &c : cases) {
        // Both filters are switched on or off in every case, so nothing carries over from the case
        // before.
        dates->SetActive(c.datesOn);
        if (c.datesOn) {
            // Both ends are given as midnight. Parcels 2 and 3, which left at midnight on the
            // 31st, still belong to the range, while parcel 4 of 30 November drops out.
            dates->SetDateStart(QDateTime(first, QTime(0, 0)));
            dates->SetDateEnd(QDateTime(last, QTime(0, 0)));
        }
        // The -1 is never handed to the filter; it gets 0 and is switched off on the next line.
        state->SetDocState(c.state < 0 ? 0 : c.state);
        state->SetActive(c.state >= 0);
        window.RefreshList();
        EXPECT_EQ(listOf(window), c.list) << c.what;
    }
}

// The first half works on a clerk's connection, the second plays the part of the message server by
// calling Notify and Refresh directly.
TEST_P(WayBillRegisterTest, DeletingNeedsTheRightOnTheServerAndANoticeRefreshesTheList)
{
    installLogins();
    const QString clerk = addLogin(QStringLiteral("wbreg"), QStringLiteral("p-1"));
    // In both tests that use this helper, the right passed here is the one the server then refuses
    // to the login.
    AddOrderClerk(db(), clerk, srv::orderitem::DeleteParcel);
    mrl::db::Database plain = connectAs(clerk, QStringLiteral("p-1"));
    // The window thinks it may: the server still refuses.
    TviewWayBill window(plain, otbors, everyone, nullptr, {});
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(window.SelectWayBill(1));
    // The responder answers Yes, so the request goes through to the server; the second box carries
    // the server's refusal, and parcel 1 is still stored.
    window.DeleteWayBill();
    EXPECT_EQ(boxes.join(" | "), "Удалить посылку? | У Вас нет доступа к выбранной операции");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_waybill WHERE swb_id = 1"), "1");

    // Another workstation's parcel: shown at once in mode 1, announced in mode 0.
    db().exec("INSERT INTO scm_delivery (sde_id, sde_swb_id, sde_supplier, sde_invoice_num, sde_invoice_date) VALUES (5, 5, 1, 'И', :d)",
              {{"d", QDateTime(first, QTime(0, 0))}});
    // Parcel 5 has been in the database since SetUp but had no product. With this one, a quantity
    // of 10000 or one unit, it qualifies for the list.
    db().exec("INSERT INTO scm_deliveredProduct (sdp_sde_id, sdp_pr_id, sdp_swb_id, sdp_amount, sdp_amount2, sdp_sum, sdp_sum_val)"
              " VALUES (5, 1, 5, 10000, 10000, 0, 0)");
    // True tells the caller that a refresh is now due; the list itself is not yet read again.
    EXPECT_TRUE(window.Notify(WayBillsChanged, {}));
    // Mode 0 only brings up the status line: the list keeps its 4 rows until the call with mode 1
    // reads it again and hides the line.
    window.Refresh(WayBillsChanged, 0);
    EXPECT_FALSE(window.StatusLine()->isHidden());
    EXPECT_EQ(window.ListGrid()->rowCount(), 4);
    window.Refresh(WayBillsChanged, 1);
    EXPECT_EQ(window.ListGrid()->rowCount(), 5);
    EXPECT_TRUE(window.StatusLine()->isHidden());
    EXPECT_EQ(window.CurrentWayBill(), 1) << "the current parcel kept";
}

// "Печать": the list into a workbook, and "Функции" → "Отчеты FR" with the
// reports of the register's place, read at each opening.
TEST_P(WayBillRegisterTest, PrintsItsListAndListsItsPlacesReports)
{
    TviewWayBill window(db(), otbors, everyone, nullptr, {});
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QString opened;
    // The hook catches the workbook's path where the document would be opened. It refers to a
    // local variable, so the earlier hook is put back right after printing.
    const auto previous = tvrx::SetOpenDocumentHook([&](const QString &path) {
        opened = path;
        return true;
    });
    const QString book = window.PrintList();
    tvrx::SetOpenDocumentHook(previous);
    EXPECT_FALSE(book.isEmpty());
    EXPECT_EQ(opened, book);
    marel::testing::ExpectStoredReportsMenu(window, window.ReportsMenu(), QStringLiteral("Посылки за месяц"));
    QStringList menus;
    // Buttons without a menu are passed over. The joined text fixes the items as well as their
    // order, so an added or moved item changes the result.
    for (const QToolButton *b : window.findChildren<QToolButton *>())
        if (b->menu())
            for (const QAction *a : b->menu()->actions())
                menus << b->text() + " → " + a->text();
    EXPECT_EQ(menus.join(" | "), "Печать → Печать реестра | Функции → Обработка посылки | Функции → Отчеты FR");
}

// Beside the current product: its requests and orders, each row with its
// planned date. With the right to edit the registers a row is added on the
// product's parcel, invoice and product; the server asks the right again.
TEST_P(WayBillRegisterTest, TheProductsRequestsAndOrdersGetRowsAddedWithTheRight)
{
    // Order 7 is the one that the stored request row and the rows typed below refer to.
    AddParcelOrder(db(), 7, 2, QDateTime(first, QTime(0, 0)));
    db().exec("INSERT INTO scm_offer_invoice (soi_pr_id, soi_swb_id, soi_sde_id, soi_bof_id, soi_suo_id, soi_soa_deliverydate,"
              " soi_sdp_pr_id, soi_amount, soi_sdp_amount) VALUES (1, 1, 1, 1, 7, :d, 1, 40000, 40000)",
              {{"d", QDateTime(QDate(2026, 12, 10), QTime(0, 0))}});
    installLogins();
    const QString clerk = addLogin(QStringLiteral("wblinks"), QStringLiteral("p-1"));
    AddOrderClerk(db(), clerk, srv::orderitem::AdminRegisterEdit);
    // The window's view of its rights, used both on the clerk's connection, where the server
    // disagrees, and on db().
    const tvrx::TSecurityRights editor = tvrx::TSecurityRights::Granted(
        0, {{srv::orderitem::ViewOthers, {}}, {srv::orderitem::ViewOtherDepartments, {}}, {srv::orderitem::AdminRegisterEdit, {}}});
    // Fills the last row, which is where a new link row is added, cell by cell in the order given.
    // Each text acts as an edit by the user.
    const auto type = [](QTableWidget *grid, const QList<std::pair<int, QString>> &cells) {
        for (const auto &[column, text] : cells)
            grid->item(grid->rowCount() - 1, column)->setText(text);
    };
    // The row as it reads once it is saved: the typed "1,5" is stored as 15000 and shown as
    // "1.5000", and the names in between come from request 2.
    const QString requestRow = "2  П1 Поставщик 1 1.5000 11.12.2026 7";
    const QList<std::pair<int, QString>> request{{0, "2"}, {4, "1,5"}, {5, "11.12.2026"}, {6, "7"}};
    const auto offerRows = [&] {
        return rowsOf("SELECT soi_bof_id, soi_swb_id, soi_sde_id, soi_pr_id, soi_sdp_pr_id, soi_suo_id, soi_amount, soi_sdp_amount"
                      " FROM scm_offer_invoice ORDER BY soi_bof_id");
    };
    {
        TviewWayBill w(db(), otbors, everyone, nullptr, {});
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        ASSERT_TRUE(w.SelectWayBill(1));
        EXPECT_EQ(GridRows(*w.OfferLinesGrid()), "1  П1 Поставщик 1 4.0000 10.12.2026 7");
        EXPECT_EQ(menuItem(w.OfferLinesGrid(), "Добавить"), nullptr);
        // The method is called directly, past the missing menu item, to show that it checks the
        // right itself.
        w.AddLinkRow(TWayBillLinks::Requests);
        EXPECT_EQ(w.OfferLinesGrid()->rowCount(), 1) << "no row without the right";
    }
    {
        // The window thinks it may, the login may not: nothing written, the row kept as typed.
        TviewWayBill w(connectAs(clerk, QStringLiteral("p-1")), otbors, editor, nullptr, {});
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        ASSERT_TRUE(w.SelectWayBill(1));
        w.AddLinkRow(TWayBillLinks::Requests);
        type(w.OfferLinesGrid(), request);
        // value() gives an empty text when there was no box at all, so that case fails the
        // comparison instead of reading out of range.
        EXPECT_EQ(boxes.value(boxes.size() - 1), "У Вас нет доступа к выбранной операции");
        EXPECT_EQ(offerRows(), "1 1 1 1 1 7 40000 40000");
        EXPECT_EQ(w.OfferLinesGrid()->rowCount(), 2);
        // Still "1,5" and not "1.5000": the refused row was not read back from the database.
        EXPECT_EQ(w.OfferLinesGrid()->item(1, 4)->text(), "1,5");
    }
    TviewWayBill w(db(), otbors, editor, nullptr, {});
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(w.SelectWayBill(1));
    ASSERT_NE(menuItem(w.OfferLinesGrid(), "Добавить"), nullptr);
    menuItem(w.OfferLinesGrid(), "Добавить")->trigger();
    EXPECT_FALSE(w.OfferLinesGrid()->item(1, 1)->flags() & Qt::ItemIsEditable) << "the request's names are looked up";
    type(w.OfferLinesGrid(), request);
    // Parcel, invoice and product were not typed; they come from the current product. The one
    // typed quantity fills both amount columns.
    EXPECT_EQ(offerRows(), "1 1 1 1 1 7 40000 40000 | 2 1 1 1 1 7 15000 15000");
    EXPECT_EQ(GridRows(*w.OfferLinesGrid()), "1  П1 Поставщик 1 4.0000 10.12.2026 7 | " + requestRow);

    // An order's row alike; a text that is no date is refused before the server.
    boxes.clear();
    w.AddLinkRow(TWayBillLinks::Orders);
    // The order and the quantity stay in the row after the bad date is refused, so correcting the
    // date cell alone is enough to save it.
    type(w.OrderLinesGrid(), {{0, "7"}, {4, "2"}, {5, "x"}});
    EXPECT_EQ(boxes, QStringList{"«x» не дата"});
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_order_invoice"), "0");
    type(w.OrderLinesGrid(), {{5, "12.12.2026"}});
    EXPECT_EQ(rowsOf("SELECT sdi_suo_id, sdi_swb_id, sdi_sde_id, sdi_pr_id, sdi_sdp_pr_id, sdi_amount, sdi_sdp_amount FROM scm_order_invoice"),
              "7 1 1 1 1 20000 20000");
    EXPECT_EQ(GridRows(*w.OrderLinesGrid()), "7  П2 Поставщик 2 2.0000 12.12.2026");
    // Another parcel's product has none of them.
    ASSERT_TRUE(w.SelectWayBill(2));
    // Row counts are not negative, so a sum of 0 means that both grids are empty.
    EXPECT_EQ(w.OfferLinesGrid()->rowCount() + w.OrderLinesGrid()->rowCount(), 0);
}

// Runs the cases above once for each database engine; parameterized tests do not run without an
// instantiation.
MAREL_DB_ENGINES(WayBillRegisterTest);

} // namespace
} // namespace orders
