// The requests register offscreen, both engines: states and colours shown,
// approval toggled through the server with a notice, the delete questions
// and refusals (received goods, the last line), the refresh keeping the
// current request; the program's filters it follows reopening the list and
// named in the caption; the grids' column layouts kept; the current line's
// stages, corrected by hand only with the right to edit the registers; its
// functions handed to the add-ins bound to them.

#include "orders/BusOffer/OfferRegisterWindow.h"
#include "orders/BusOffer/tests/GridRows.h"
#include "orders/frame/model/tests/ExampleAddInFolder.h"

#include "orders/otbor/model/GlobalOtbors.h"

#include "server/ProcedureRegistry.h"

#include "server/orders/OrderSecurity.h"

#include "clientui/MessageDlg.h"
#include "platform/db/ProcedureClient.h"
#include "clientui/GridExport.h"
#include "testing/CompanyDb.h"
#include "testing/OwnAppData.h"
#include "testing/StoredReportsMenu.h"
#include "testing/QStringPrinter.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace orders {
namespace {

// The database has two products and one customer. Requests are made by request() through the
// server procedures before a window is opened, so a window reads them as any stored ones. Messages
// are recorded and answered by the current value of answer.
class OfferRegisterWindowTest : public marel::testing::CompanyDbTest {
protected:
    // As a member it is in place before SetUp and outlives every window made in a test, so one
    // window's layouts can be read by the next.
    marel::testing::TOwnAppData appData; // the layouts of this run alone
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Болт'), (2, 'B-2', 'Гайка')");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('Р1', 'Ромашка')");
        answers = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            messages << r.text;
            return answer;
        });
    }
    void TearDown() override
    {
        tvrx::SetMessageResponder(answers);
        CompanyDbTest::TearDown();
    }
    // The lines take products 1 to lines, so lines may be at most 2. Each is 3 units for 30.00,
    // passed in ten-thousandths.
    qint64 request(int lines)
    {
        const qint64 id = mrl::db::callProcedure(db(), "SCM_OFFER_SAVE", {{"id", 0}, {"n_user", "Р1"}, {"date", "01.12.2026"}})
                              .output("id")
                              .toLongLong();
        for (int p = 1; p <= lines; ++p)
            mrl::db::callProcedure(db(), "SCM_OFFER_LINE_SAVE", {{"id", id}, {"pr_id", p}, {"new", true}, {"amount", 30000}, {"sum", 300000}});
        return id;
    }
    // Joins columns 0, 1 and 3 with the text colour of column 3, so one comparison covers the
    // number, the state, the approval and its colour.
    QString shown(const TviewBusinesOffers &w)
    {
        QStringList rows;
        for (int r = 0; r < w.List->rowCount(); ++r)
            rows << w.List->item(r, 0)->text() + QLatin1Char(' ') + w.List->item(r, 1)->text() + QLatin1Char(' ')
                        + w.List->item(r, 3)->text() + QLatin1Char(' ') + w.List->item(r, 3)->foreground().color().name();
        return rows.join(QStringLiteral(" | "));
    }

    static QString actionTexts(const QWidget *w)
    {
        QStringList texts;
        for (const QAction *a : w->actions())
            texts << a->text();
        return texts.join(QStringLiteral(" | "));
    }

    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    tvrx::TMessageResponder answers;
};

// Goes through approval, line deletion and request deletion on two requests: first with two lines,
// second with one. The steps build on each other, since lines and requests deleted early are
// missing later.
TEST_P(OfferRegisterWindowTest, ApprovalDeletesAndTheirRefusals)
{
    const qint64 first = request(2), second = request(1);
    int notices = 0;
    QList<qint64> opened;
    TviewBusinesOffers w(db(), [&](qint64 id) { opened << id; }, [&] { ++notices; });
    EXPECT_EQ(w.windowTitle(), "Заявки покупателя");
    EXPECT_EQ(shown(w), QStringLiteral("%1 В работе Нет #ff0000 | %2 В работе Нет #ff0000").arg(first).arg(second));
    // Two lines means that the first request is current when the window opens.
    EXPECT_EQ(w.Lines->rowCount(), 2);

    // Approved through the server, the current request kept, one notice.
    w.SelectRequest(second);
    // The toggle writes to the server and the list is read again; the checks below see to it that
    // the current request survives this and that "Нет" in red gives way to black.
    w.ToggleAccepted();
    EXPECT_EQ(w.CurrentId(), second);
    EXPECT_EQ(rowsOf("SELECT bof_accepted FROM scm_business_offer WHERE bof_id = :id", {{"id", second}}), "true");
    EXPECT_EQ(w.List->item(1, 3)->foreground().color().name(), "#000000");
    EXPECT_EQ(notices, 1);
    w.ToggleAccepted();
    EXPECT_EQ(rowsOf("SELECT bof_accepted FROM scm_business_offer WHERE bof_id = :id", {{"id", second}}), "false");

    // The only line of a request is not deleted; of two, after the question.
    messages.clear();
    w.Lines->setCurrentCell(0, 0);
    w.DeleteLine();
    // The refusal comes alone, without a question before it.
    EXPECT_EQ(messages, QStringList{"Это последний товар. Удалите саму заявку"});
    w.SelectRequest(first);
    w.Lines->setCurrentCell(0, 0);
    answer = QMessageBox::Cancel;
    w.DeleteLine();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_bp_delivery WHERE bpd_bof_id = :id", {{"id", first}}), "2");
    answer = QMessageBox::Ok;
    w.DeleteLine();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_bp_delivery WHERE bpd_bof_id = :id", {{"id", first}}), "1");

    // Received goods keep the request; another one goes after the question.
    db().exec("INSERT INTO SCM_TOMOVE (RECNO, soi_sde_id, soi_sdp_pr_id, soi_swb_id, soi_bof_id, soi_suo_id, soi_pr_id)"
              " VALUES (1, 1, 1, 1, :b, 1, 1)",
              {{"b", first}});
    messages.clear();
    w.SelectRequest(first);
    w.DeleteRequest();
    // The question is asked first and the goods are checked only after OK, so both messages
    // appear, in this order.
    EXPECT_EQ(messages, QStringList({"Удалить заявку?", "Товар доставлен. Существуют приходные накладные\r\nУдаление заявки невозможно"}));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_business_offer WHERE bof_id = :id", {{"id", first}}), "1");
    w.SelectRequest(second);
    w.DeleteRequest();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_business_offer WHERE bof_id = :id", {{"id", second}}), "0");
    EXPECT_EQ(w.List->rowCount(), 1);

    // A notice in mode 0 only tells; the editor opens for the current one.
    w.RefreshChanges(0);
    EXPECT_EQ(w.Status->text(), "В реестре были изменения");
    emit w.List->cellDoubleClicked(0, 0);
    EXPECT_EQ(opened, QList<qint64>{first});
}

// "Печать": the list into a workbook, and "Отчеты FR" with the reports of
// the register's place, read at each opening.
TEST_P(OfferRegisterWindowTest, PrintsItsListAndListsItsPlacesReports)
{
    request(2);
    TviewBusinesOffers w(db(), [](qint64) {}, [] {});
    QString opened;
    // The hook keeps the workbook from being opened in an outside program and notes its path. It
    // holds a local, so it is taken off right after printing.
    const auto previous = tvrx::SetOpenDocumentHook([&](const QString &path) {
        opened = path;
        return true;
    });
    const QString book = w.PrintList();
    tvrx::SetOpenDocumentHook(previous);
    EXPECT_FALSE(book.isEmpty());
    EXPECT_EQ(opened, book);
    marel::testing::ExpectStoredReportsMenu(w, w.ReportsMenu, QStringLiteral("Заявки за месяц"));
}

TEST_P(OfferRegisterWindowTest, ItsFiltersReopenTheListAndNameThemselvesInTheCaption)
{
    request(1);
    const qint64 second = request(1);
    db().exec("UPDATE scm_business_offer SET bof_otmetka = :yes WHERE bof_id = :id", {{"yes", true}, {"id", second}});
    // Declared before the window because the window gets a pointer to it and must be destroyed
    // first.
    TGlobalOtbors set({}, [](const QString &) { return QString(); });
    TviewBusinesOffers w(db(), [](qint64) {}, [] {}, nullptr,
                         TRegisterOtbors{&set, tvrx::TSecurityRights::Granted(0, {{srv::orderitem::ViewOthers, {}},
                                                                                  {srv::orderitem::ViewOtherDepartments, {}}})});
    EXPECT_EQ(w.windowTitle(), "Заявки покупателя");
    EXPECT_EQ(w.Rows().size(), 2);
    auto *marked = set.As<TMarkedOtbor>(otbor::MarkedOffers);
    // Setting the value prepares the filter and SetActive turns it on. Only the second of the two
    // requests is marked, so the list must shrink to that one.
    marked->SetValue(true);
    marked->SetActive(true);
    ASSERT_EQ(w.Rows().size(), 1);
    EXPECT_EQ(w.Rows().first().id, second);
    EXPECT_EQ(w.windowTitle(), "Заявки покупателя отмеченные");
    EXPECT_TRUE(w.isEnabled());
    // A filter of the supplier orders' is none of this register's.
    set.As<TMarkedOtbor>(otbor::MarkedOrders)->SetActive(true);
    EXPECT_EQ(w.windowTitle(), "Заявки покупателя отмеченные");
    // The list grows back to two rows, yet the request chosen under the filter stays current and
    // does not fall back to the first row.
    marked->SetActive(false);
    EXPECT_EQ(w.Rows().size(), 2);
    EXPECT_EQ(w.CurrentId(), second);
    EXPECT_EQ(w.windowTitle(), "Заявки покупателя");
    // The state follows the current request: nothing of its one line ordered yet.
    ASSERT_EQ(w.State->rowCount(), 1);
    EXPECT_EQ(w.State->item(0, 0)->text() + " " + w.State->item(0, 2)->text(), "A-1 3.0000");
    // Goes to another request and back, because the state is read when the current request
    // changes; the deleted line would not be noticed otherwise.
    w.SelectRequest(w.Rows().first().id);
    db().exec("DELETE FROM scm_bp_delivery WHERE bpd_bof_id = :id", {{"id", second}});
    w.SelectRequest(second);
    EXPECT_EQ(w.State->rowCount(), 0);
}

TEST_P(OfferRegisterWindowTest, TheGridsColumnLayoutsOutliveTheWindow)
{
    request(1);
    {
        TviewBusinesOffers w(db(), [](qint64) {}, [] {});
        w.List->setColumnHidden(2, true);
        // Moves column 0 to the fourth place on screen. Its logical number stays 0, which is why
        // visualIndex(0) is asked for below.
        w.List->horizontalHeader()->moveSection(0, 3);
        w.State->setColumnHidden(13, true);
    }
    TviewBusinesOffers again(db(), [](qint64) {}, [] {});
    EXPECT_TRUE(again.List->isColumnHidden(2));
    EXPECT_EQ(again.List->horizontalHeader()->visualIndex(0), 3);
    EXPECT_TRUE(again.State->isColumnHidden(13));
    // A column nobody hid in the lines grid: the layouts of the grids do not mix.
    EXPECT_FALSE(again.Lines->isColumnHidden(0));
    // "Настроить колонки", search and sort of the list and the lines; the state has none.
    for (QTableWidget *grid : {again.List, again.Lines})
        EXPECT_EQ(actionTexts(grid), "Настроить колонки | Искать по полю <" + grid->horizontalHeaderItem(0)->text()
                                         + "> | Сортировать по полю <" + grid->horizontalHeaderItem(0)->text() + ">");
    EXPECT_TRUE(again.State->actions().isEmpty());
}

// After sorting, the row on screen and the row as read are no longer the same number. The test
// checks that the commands go by the row shown, first in the list and then in the lines.
TEST_P(OfferRegisterWindowTest, TheListAndTheLinesSortedTheCommandsTakeTheRowsShown)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('П1', 'Альфа')");
    const qint64 first = request(2), second = request(1);
    const qint64 order = mrl::db::callProcedure(db(), "SCM_ORDER_SAVE", {{"id", 0}, {"n_user", "П1"}, {"date", "01.12.2026"}}).output("id").toLongLong();
    mrl::db::callProcedure(db(), "SCM_ORDER_LINE_SAVE", {{"id", order}, {"pr_id", 2}, {"new", true}, {"amount", 30000}});
    // Only product 2 of the first request is linked to the order, so the stages tell the two lines
    // apart.
    db().exec("INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount) VALUES (:b, :s, 2, 10000)",
              {{"b", first}, {"s", order}});
    TviewBusinesOffers w(db(), [](qint64) {}, [] {});
    // Makes the column current first, since the action sorts by the current column. The row is
    // kept, or 0 is used when none is current (-1). The action is found by the start of its text
    // because the rest names the column.
    const auto sortBy = [](QTableWidget *grid, int column) {
        grid->setCurrentCell(std::max(grid->currentRow(), 0), column);
        for (QAction *a : grid->actions())
            if (a->text().startsWith("Сортировать"))
                a->trigger();
    };
    // Twice: descending, the current request still current.
    w.SelectRequest(first);
    sortBy(w.List, 0);
    sortBy(w.List, 0);
    // The second request has the higher number and so comes first in descending order; the current
    // one moves to row 1 with its request.
    EXPECT_EQ(w.List->item(0, 0)->text(), QString::number(second));
    EXPECT_EQ(w.CurrentId(), first);
    EXPECT_EQ(w.List->currentRow(), 1);
    w.List->setCurrentCell(0, 0);
    EXPECT_EQ(w.CurrentId(), second);
    // Row 0 shows the second request, which was read as the second. Approving by position as read
    // would hit the first one instead.
    w.ToggleAccepted();
    EXPECT_EQ(rowsOf("SELECT bof_id FROM scm_business_offer WHERE bof_accepted = :t", {{"t", true}}), QString::number(second));

    // The lines by article descending: the first row is B-2, its stages
    // beside it, and the line delete takes it.
    w.SelectRequest(first);
    w.Lines->setCurrentCell(0, 0);
    sortBy(w.Lines, 0);
    sortBy(w.Lines, 0);
    // Going to row 1 and back to row 0 makes sure the current row really changes, whichever row
    // the sort left current, so the stages are read for row 0.
    w.Lines->setCurrentCell(1, 0);
    w.Lines->setCurrentCell(0, 0);
    EXPECT_EQ(w.Lines->item(0, 0)->text(), "B-2");
    EXPECT_EQ(GridRows(*w.StageGrid(TOfferStage::Ordered)), "1.0000 " + QString::number(order) + " П1 Альфа");
    w.Lines->setCurrentCell(1, 0);
    EXPECT_EQ(w.StageGrid(TOfferStage::Ordered)->rowCount(), 0);
    w.Lines->setCurrentCell(0, 0);
    // The order link is removed first, so that the delete below meets a line with nothing ordered.
    db().exec("DELETE FROM scm_bo_ordered");
    w.DeleteLine();
    // Product 1 is left: the delete took B-2, the line shown at row 0, and not the one read first.
    EXPECT_EQ(rowsOf("SELECT bpd_pr_id FROM scm_bp_delivery WHERE bpd_bof_id = :id", {{"id", first}}), "1");
}

// Two windows show the same links: one without rights, where nothing can be changed, and one with
// AdminRegisterEdit. In the second each edit is checked in three places: the table, the grid and
// the number of notices.
TEST_P(OfferRegisterWindowTest, TheStagesFollowTheCurrentLineAndOnlyTheRightCorrectsThem)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('П1', 'Альфа')");
    const qint64 offer = request(2);
    // Both orders contain product 1, but only the first is linked to the request at the start; the
    // second is there to be linked by hand.
    qint64 orders[2] = {};
    for (qint64 &order : orders) {
        order = mrl::db::callProcedure(db(), "SCM_ORDER_SAVE", {{"id", 0}, {"n_user", "П1"}, {"date", "01.12.2026"}})
                    .output("id")
                    .toLongLong();
        mrl::db::callProcedure(db(), "SCM_ORDER_LINE_SAVE", {{"id", order}, {"pr_id", 1}, {"new", true}, {"amount", 30000}});
    }
    db().exec("INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount) VALUES (:b, :s, 1, 20000)",
              {{"b", offer}, {"s", orders[0]}});
    const QString first = QString::number(orders[0]), second = QString::number(orders[1]);
    // Reads the stored links by order number, so the result does not depend on how the grid is
    // sorted.
    const auto links = [&] {
        return rowsOf("SELECT bpo_suo_id, bpo_amount FROM scm_bo_ordered WHERE bpo_bof_id = :b ORDER BY bpo_suo_id", {{"b", offer}});
    };
    {
        TviewBusinesOffers plain(db(), [](qint64) {}, [] {}, nullptr, TRegisterOtbors{nullptr, tvrx::TSecurityRights::Granted(0, {})});
        ASSERT_EQ(plain.Stages->count(), 3);
        EXPECT_EQ(plain.Stages->tabText(0) + "|" + plain.Stages->tabText(1) + "|" + plain.Stages->tabText(2),
                  "Этап заказа|Этап подтверждения|Отправленные");
        QTableWidget *ordered = plain.StageGrid(TOfferStage::Ordered);
        EXPECT_EQ(GridRows(*ordered), "2.0000 " + first + " П1 Альфа");
        EXPECT_EQ(ordered->editTriggers(), QAbstractItemView::NoEditTriggers);
        // Every stage's pop-up searches and sorts by the current column.
        for (TOfferStage stage : {TOfferStage::Ordered, TOfferStage::Accepted, TOfferStage::Shipped}) {
            QTableWidget *grid = plain.StageGrid(stage);
            EXPECT_EQ(grid->contextMenuPolicy(), Qt::ActionsContextMenu) << int(stage);
            EXPECT_EQ(actionTexts(grid), "Искать по полю <" + grid->horizontalHeaderItem(0)->text() + "> | Сортировать по полю <"
                                             + grid->horizontalHeaderItem(0)->text() + ">")
                << int(stage);
        }
        // Without the right the call adds nothing, even when made directly and not through a menu.
        plain.AddStageRow(TOfferStage::Ordered);
        EXPECT_EQ(ordered->rowCount(), 1);
        plain.Lines->setCurrentCell(1, 0);
        EXPECT_EQ(ordered->rowCount(), 0) << "the second line has no links";
    }

    int notices = 0;
    TviewBusinesOffers w(db(), [](qint64) {}, [&] { ++notices; }, nullptr,
                         TRegisterOtbors{nullptr, tvrx::TSecurityRights::Granted(0, {{srv::orderitem::AdminRegisterEdit, {}}})});
    QTableWidget *ordered = w.StageGrid(TOfferStage::Ordered);
    ASSERT_EQ(ordered->rowCount(), 1);
    EXPECT_FALSE(ordered->item(0, 1)->flags() & Qt::ItemIsEditable) << "a written row keeps its order";
    // Setting the text of a cell counts as an edit and is written at once. The comma is read as a
    // decimal point: "1,5" is stored as 15000 and shown again as 1.5000.
    ordered->item(0, 0)->setText("1,5");
    EXPECT_EQ(links(), first + " 15000");
    EXPECT_EQ(ordered->item(0, 0)->text(), "1.5000");
    EXPECT_EQ(notices, 1);
    // Text that is not a number gives a message, the stored value comes back into the cell, and no
    // notice is sent.
    ordered->item(0, 0)->setText("x");
    EXPECT_EQ(messages.value(messages.size() - 1), "«x» не число");
    EXPECT_EQ(ordered->item(0, 0)->text(), "1.5000");
    EXPECT_EQ(notices, 1);

    // A new row is written once its quantity and order are both filled in.
    messages.clear();
    w.AddStageRow(TOfferStage::Ordered);
    ASSERT_EQ(ordered->rowCount(), 2);
    // In a new row the order number can be typed, while the supplier's columns are filled in from
    // the order.
    EXPECT_TRUE(ordered->item(1, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(ordered->item(1, 2)->flags() & Qt::ItemIsEditable);
    ordered->item(1, 0)->setText("0.5");
    EXPECT_EQ(links(), first + " 15000");
    EXPECT_TRUE(messages.isEmpty()) << "nothing tried before the order is given";
    // The order number completes the row: 0.5 is written as 5000, and the code and name appear
    // after the tab is read again.
    ordered->item(1, 1)->setText(second);
    EXPECT_EQ(links(), first + " 15000 | " + second + " 5000");
    EXPECT_EQ(GridRows(*ordered), "1.5000 " + first + " П1 Альфа | 0.5000 " + second + " П1 Альфа");
    EXPECT_EQ(notices, 2);
    // Sorted by the quantity, a row corrected is still its own link and the
    // tab read again keeps the sort; a row being filled in stays last, as typed.
    EXPECT_EQ(actionTexts(ordered).left(17), "Добавить | Удалит");
    w.AddStageRow(TOfferStage::Ordered);
    ordered->item(2, 0)->setText("0.7");
    // Column 0 is made current so that the sort action takes the quantity.
    ordered->setCurrentCell(0, 0);
    QAction *sort = nullptr;
    for (QAction *a : ordered->actions())
        if (a->text().startsWith("Сортировать"))
            sort = a;
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(sort->text(), "Сортировать по полю <Количество>");
    sort->trigger();
    // The three spaces after 0.7 join its three empty cells. By value 0.7 would stand between 0.5
    // and 1.5, but an unwritten row is kept at the end.
    EXPECT_EQ(GridRows(*ordered), "0.5000 " + second + " П1 Альфа | 1.5000 " + first + " П1 Альфа | 0.7   ");
    // Row 0 is now the second order's link. The new 2500 has to land there and not on the first
    // order, which held row 0 before the sort.
    ordered->item(0, 0)->setText("0.25");
    EXPECT_EQ(links(), first + " 15000 | " + second + " 2500");
    EXPECT_EQ(GridRows(*ordered), "0.2500 " + second + " П1 Альфа | 1.5000 " + first + " П1 Альфа | 0.7   ")
        << "read again in the tab's sort, the typed row kept";
    // Here 0.1 is less than 0.25, so reading the tab again moves the corrected row from row 1 to
    // row 0.
    ordered->item(1, 0)->setText("0.1");
    EXPECT_EQ(links(), first + " 1000 | " + second + " 2500");
    EXPECT_EQ(GridRows(*ordered), "0.1000 " + first + " П1 Альфа | 0.2500 " + second + " П1 Альфа | 0.7   ");
    // Both calls name row 0 but reach different links: 1.5 sends the first order down to row 1,
    // which brings the second order up to row 0 for the 0.5.
    ordered->item(0, 0)->setText("1.5");
    ordered->item(0, 0)->setText("0.5");
    EXPECT_EQ(links(), first + " 15000 | " + second + " 5000");
    // Two notices before the sort and four corrections after it; the typed 0.7 and the sort itself
    // send none.
    EXPECT_EQ(notices, 6);
    w.DeleteStageRow(TOfferStage::Ordered, 2);
    EXPECT_EQ(ordered->rowCount(), 2);
    EXPECT_EQ(GridRows(*ordered), "0.5000 " + second + " П1 Альфа | 1.5000 " + first + " П1 Альфа");
    // One not written yet just goes; a written one after the question.
    w.AddStageRow(TOfferStage::Ordered);
    messages.clear();
    w.DeleteStageRow(TOfferStage::Ordered, 2);
    EXPECT_EQ(ordered->rowCount(), 2);
    EXPECT_TRUE(messages.isEmpty());
    answer = QMessageBox::Cancel;
    // Row 1 is the first order's link, 1.5 in ascending order. Cancel must leave both links in
    // place.
    w.DeleteStageRow(TOfferStage::Ordered, 1);
    EXPECT_EQ(messages, QStringList{"Удалить запись ?"});
    EXPECT_EQ(links(), first + " 15000 | " + second + " 5000");
    answer = QMessageBox::Ok;
    w.DeleteStageRow(TOfferStage::Ordered, 1);
    EXPECT_EQ(links(), second + " 5000");
    EXPECT_EQ(GridRows(*ordered), "0.5000 " + second + " П1 Альфа");
    // Only the confirmed delete adds a notice to the six; dropping unwritten rows and the
    // cancelled delete do not.
    EXPECT_EQ(notices, 7);
}

// Each of the two functions is run twice, before and after an add-in is bound to its action, in
// the same window.
TEST_P(OfferRegisterWindowTest, ItsFunctionsRunTheBoundAddInsOrSayNoneIsBound)
{
    const testing::TExampleAddInFolder addIns;
    request(1);
    const qint64 second = request(1);
    TviewBusinesOffers w(db(), [](qint64) {}, [] {});
    // Searches the menus of the "Функции" buttons by the entry's text and gives null when there is
    // none, so the entries are asserted before the first trigger.
    const auto item = [&](const char *caption) -> QAction * {
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Функции") && b->menu())
                for (QAction *a : b->menu()->actions())
                    if (a->text() == QString::fromUtf8(caption))
                        return a;
        return nullptr;
    };
    ASSERT_TRUE(item("Формирование заказов на основе заявок"));
    ASSERT_TRUE(item("Обработка заявки"));
    item("Формирование заказов на основе заявок")->trigger();
    item("Обработка заявки")->trigger();
    EXPECT_EQ(messages, (QStringList{"Не зарегистрировано действие для формирования заказов",
                                     "Не зарегистрировано действие для обработки заявки"}));
    messages.clear();
    // The bindings are made while the window is already open and work without opening it again, so
    // they are looked up when a function is run.
    ConfigureOrderAddIn(db(), addIns.Module("walk", MRL_TYPE_GENERAL_PROCESSING), {tvrx::ToQUuid(MRL_ACTION_PROCESS_REQUEST)});
    ConfigureOrderAddIn(db(), addIns.Module("open-tx", MRL_TYPE_RUN_MODULES), {tvrx::ToQUuid(MRL_ACTION_ORDERS_FROM_REQUESTS)});
    w.SelectRequest(second);
    item("Обработка заявки")->trigger();
    QStringList keys;
    for (const auto &r : w.Rows())
        keys << QString::number(r.id);
    // The module is told the current request and then the ids of all the rows shown: with ids 1
    // and 2 and the second one current, "Offer 2: 1 2".
    EXPECT_EQ(addIns.Told, QStringList{QStringLiteral("Offer %1: %2").arg(second).arg(keys.join(u' '))}) << "no connection entry";
    item("Формирование заказов на основе заявок")->trigger();
    EXPECT_EQ(messages, QStringList());
    // A count of 0 shows that the row written by the module did not outlast its run.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_parametrs WHERE INSIDE_NAME_NASTR = 'ПРИМЕР_ОТКРЫТО'"), "0")
        << "the transaction the module left open is rolled back";
    EXPECT_EQ(w.CurrentId(), second);
}

// Runs all the cases above for the suite's parameters; a TEST_P suite does nothing until it is
// instantiated.
MAREL_DB_ENGINES(OfferRegisterWindowTest);

} // namespace
} // namespace orders
