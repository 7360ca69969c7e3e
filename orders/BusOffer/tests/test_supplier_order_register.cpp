// The supplier orders register, both engines: a table of quantity cases
// with the state each shows and the one state filter listing it, then the
// window's waiting, reduce and delete commands through the server, the
// rows added and corrected in its distribution grids, its splits kept, and
// its processing and print through the add-ins bound to them.

#include "orders/BusOffer/SupplierOrderRegisterWindow.h"
#include "orders/BusOffer/tests/GridRows.h"
#include "orders/frame/model/tests/ExampleAddInFolder.h"

#include "server/ProcedureRegistry.h"
#include "server/orders/OrderSecurity.h"

#include "clientui/MessageDlg.h"
#include "platform/db/ProcedureClient.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTableWidget>

namespace orders {
namespace {

// Quantities are stored in ten-thousandths of a piece: 3 pieces are 30000 and show as 3.0000. Sums
// use the same scale, so 300000 is 30.00.
constexpr qint64 kPiece = 10000;

// The helpers build an order in whichever stage a test asks for, part through server procedures
// and part by direct inserts. Confirmation, shipment and receipt hang on the order id and product
// 1, so the helpers leave product 2 as merely ordered.
class SupplierOrderRegisterTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Болт'), (2, 'B-2', 'Гайка')");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('П1', 'Альфа')");
        answers = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        tvrx::SetMessageResponder(answers);
        CompanyDbTest::TearDown();
    }
    // An order of 3 of product 1 (and 1 of product 2 when Two), quantities as given (pieces).
    qint64 order(int accepted, bool waiting, int shipped, bool complete, int received, bool two = false)
    {
        // The id returned by the server ties all later rows together, so the head is saved first.
        // Zero for accepted, shipped or received means that no such row is written at all, not a
        // row with a zero quantity.
        const qint64 id = mrl::db::callProcedure(db(), "SCM_ORDER_SAVE", {{"id", 0}, {"n_user", "П1"}, {"date", "01.12.2026"}})
                              .output("id")
                              .toLongLong();
        // Both lines carry the sum of 300000, whatever their quantity: product 1 then costs 10.00
        // apiece and product 2 30.00.
        for (int p = 1; p <= (two ? 2 : 1); ++p)
            mrl::db::callProcedure(db(), "SCM_ORDER_LINE_SAVE",
                                   {{"id", id}, {"pr_id", p}, {"new", true}, {"amount", (p == 1 ? 3 : 1) * kPiece}, {"sum", 300000}});
        // The same day goes into the confirmation and into the shipment's sdi_soa_deliverydate,
        // which is how a shipment refers to its confirmation.
        const QDateTime day(QDate(2026, 12, 5), QTime(0, 0));
        if (accepted)
            db().exec("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount) VALUES (:s, 1, :d, :a)",
                      {{"s", id}, {"d", day}, {"a", accepted * kPiece}});
        mrl::db::callProcedure(db(), "SCM_SET_FLAG", {{"table", "SCM_supplier_order"}, {"id", id}, {"flag", "waiting"}, {"value", waiting}});
        if (shipped) {
            // Delivery ids are 100 plus the order id, so orders made in one test do not share a
            // delivery and tests can work the id out again.
            db().exec("INSERT INTO scm_delivery (sde_id, sde_complited) VALUES (:d, :c)", {{"d", 100 + id}, {"c", complete}});
            db().exec("INSERT INTO scm_order_invoice (sdi_pr_id, sdi_suo_id, sdi_soa_deliverydate, sdi_sde_id, sdi_swb_id, sdi_sdp_pr_id,"
                      " sdi_amount, sdi_sdp_amount) VALUES (1, :s, :day, :d, 9, 1, :a, :a)",
                      {{"s", id}, {"day", day}, {"d", 100 + id}, {"a", shipped * kPiece}});
            // A receipt belongs to a delivery, so received has no effect when shipped is zero.
            if (received)
                db().exec("INSERT INTO SCM_TOMOVE (RECNO, soi_sde_id, soi_sdp_pr_id, soi_swb_id, soi_bof_id, soi_suo_id, soi_pr_id)"
                          " VALUES (:r, :d, 1, 9, 0, :s, 1)",
                          {{"r", recno(received)}, {"d", 100 + id}, {"s", id}});
        }
        return id;
    }
    qint64 recno(int quantity)
    {
        // The warehouse and its document are created on the first receipt and reused, while lines
        // numbers the rows of that document.
        if (!warehouse) {
            warehouse = insertWarehouse(QStringLiteral("Основной"));
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, ID_SCLAD) VALUES (7, 'П', :d, :s)",
                      {{"d", QDate(2026, 12, 2)}, {"s", warehouse}});
        }
        // KOLC_PREDM takes whole pieces, not ten-thousandths, so quantity is passed on unscaled.
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM)"
                  " VALUES (7, :n, 'A-1', :w, 'П', :day, :q)",
                  {{"n", ++lines}, {"w", warehouse}, {"day", QDate(2026, 12, 2)}, {"q", quantity}});
        // The highest RECNO is the row just inserted, as long as nothing else writes to SCL_MOVE
        // in between.
        return db().scalar("SELECT MAX(RECNO) FROM SCL_MOVE").toLongLong();
    }
    // A request of Ромашка for 3 of product 1.
    qint64 request()
    {
        // The partner is inserted on each call, so call this once per test at most.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('К1', 'Ромашка')");
        const qint64 offer = mrl::db::callProcedure(db(), "SCM_OFFER_SAVE", {{"id", 0}, {"n_user", "К1"}, {"date", "01.12.2026"}})
                                 .output("id")
                                 .toLongLong();
        mrl::db::callProcedure(db(), "SCM_OFFER_LINE_SAVE", {{"id", offer}, {"pr_id", 1}, {"new", true}, {"amount", 3 * kPiece}});
        return offer;
    }
    int warehouse = 0, lines = 0;
    QStringList messages;
    tvrx::TMessageResponder answers;
};

TEST_P(SupplierOrderRegisterTest, EveryOrderHasOneStateAndIsListedByThatStatesFilterAlone)
{
    // The order is always for 3 pieces. A complete delivery or receipt of all 3 gives Done, even
    // while waiting is still on. Otherwise a waiting order with fewer than 3 confirmed is InWork,
    // and the rest are DoneByOrders. So 2 confirmed while waiting is InWork, 3 confirmed is
    // DoneByOrders, and 1 received of 3 shipped is DoneByOrders.
    const struct {
        const char *what;
        int accepted;
        bool waiting;
        int shipped;
        bool complete;
        int received;
        TOfferState state;
    } cases[] = {
        {"waiting, nothing confirmed", 0, true, 0, false, 0, TOfferState::InWork},
        {"waiting, part confirmed", 2, true, 0, false, 0, TOfferState::InWork},
        {"waiting, all confirmed", 3, true, 0, false, 0, TOfferState::DoneByOrders},
        {"not waiting, nothing confirmed", 0, false, 0, false, 0, TOfferState::DoneByOrders},
        {"shipped in a complete delivery", 3, false, 3, true, 0, TOfferState::Done},
        {"received in full while still waiting", 1, true, 3, false, 3, TOfferState::Done},
        {"received in part", 3, false, 3, false, 1, TOfferState::DoneByOrders},
    };
    QHash<qint64, TOfferState> expected;
    for (const auto &c : cases)
        expected.insert(order(c.accepted, c.waiting, c.shipped, c.complete, c.received), c.state);
    const QList<TOrderRow> all = ReadSupplierOrders(db());
    ASSERT_EQ(all.size(), int(std::size(cases)));
    for (int i = 0; i < all.size(); ++i) {
        // Only this label assumes that rows come back in the order they were created; the expected
        // state is found by order id.
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(int(all[i].state), int(expected.value(all[i].id)));
        EXPECT_EQ(all[i].supplier, "Альфа");
    }
    for (TOfferState state : {TOfferState::Done, TOfferState::InWork, TOfferState::DoneByOrders}) {
        SCOPED_TRACE(int(state));
        QList<qint64> listed, wanted;
        for (const TOrderRow &r : ReadSupplierOrders(db(), {state}))
            listed << r.id;
        // The wanted ids are picked from the unfiltered list, so the comparison also covers row
        // order: a filter may drop rows but not rearrange them.
        for (const TOrderRow &r : all)
            if (expected.value(r.id) == state)
                wanted << r.id;
        EXPECT_EQ(listed, wanted);
    }
}

TEST_P(SupplierOrderRegisterTest, TheTabsFollowTheCurrentLineAndTheirLowerGridsTheirCurrentRow)
{
    const qint64 offer = request();
    // Product 1 is ordered 3, confirmed 2 and shipped 1; product 2 is ordered 1 and has nothing
    // further. Different numbers at each stage make a grid that read the wrong table stand out.
    const qint64 id = order(2, false, 1, false, 0, true);
    const QDateTime day(QDate(2026, 12, 5), QTime(0, 0));
    const mrl::db::Params keys{{"b", offer}, {"s", id}, {"d", day}, {"sde", 100 + id}};
    db().exec("INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount) VALUES (:b, :s, 1, 30000)", keys);
    db().exec("INSERT INTO scm_bo_accepted (boa_bof_id, boa_suo_id, boa_pr_id, boa_soa_deliverydate, boa_amount)"
              " VALUES (:b, :s, 1, :d, 10000)",
              keys);
    db().exec("INSERT INTO scm_offer_invoice (soi_pr_id, soi_swb_id, soi_sde_id, soi_bof_id, soi_suo_id, soi_soa_deliverydate,"
              " soi_sdp_pr_id, soi_amount, soi_sdp_amount) VALUES (1, 9, :sde, :b, :s, :d, 1, 10000, 10000)",
              keys);

    // Points per unit times quantity, 1.5 * 3, give the 4.5 expected near the end of the first
    // row.
    db().exec("UPDATE scm_so_products SET sop_ball = 1.5, sop_mark = 'хрупкое' WHERE sop_suo_id = :s AND sop_pr_id = 1", keys);
    // Spread over the 2 confirmed pieces, 25.00 gives 12.5000 each and 3.00 in currency gives
    // 1.5000. The ordered price stays 30.00 / 3 = 10.0000.
    db().exec("UPDATE scm_so_accepted SET soa_sum = 250000, soa_sum_valut = 30000 WHERE soa_suo_id = :s", keys);

    TViewSupplierOrder view(db(), {});
    view.SelectOrder(id);
    // Confirmed 2 for 25.00 (3.00 in currency); the other line has no confirmation, so no confirmed prices.
    EXPECT_EQ(GridRows(*view.Lines), QStringLiteral("A-1 Болт 3.0000 2.0000  30.00 0.00 25.00 3.00 10.0000 0.0000 1.5000 12.5000 1.5 4.5"
                                                    " хрупкое | B-2 Гайка 1.0000 0.0000  30.00 0.00 0.00 0.00 30.0000 0.0000   0 0 "));
    view.Lines->setCurrentCell(0, 0);
    const QString request = QString::number(offer);
    EXPECT_EQ(GridRows(*view.LineRequests), "3.0000 " + request + " К1 Ромашка");
    EXPECT_EQ(GridRows(*view.Confirmations), "2.0000 25.00 3.00 05.12.2026");
    // No confirmation or shipment is selected by hand, yet their lower grids are filled: choosing
    // the line is enough to give each upper grid a current row.
    EXPECT_EQ(GridRows(*view.ConfirmationRequests), request + " К1 Ромашка 1.0000 1.0000 2.0000");
    EXPECT_EQ(GridRows(*view.Shipments), QStringLiteral("05.12.2026 %1 9 1.0000").arg(100 + id));
    EXPECT_EQ(GridRows(*view.ShipmentRequests), request + " 1.0000 К1 Ромашка");
    // The second line has none of them.
    view.Lines->setCurrentCell(1, 0);
    // Grids must be emptied when the line has no rows of its own; leftovers of product 1 would
    // look as if they belonged to product 2.
    for (const QTableWidget *grid : {view.LineRequests, view.Confirmations, view.ConfirmationRequests, view.Shipments,
                                     view.ShipmentRequests})
        EXPECT_EQ(grid->rowCount(), 0);
}

TEST_P(SupplierOrderRegisterTest, WithTheRightRequestLinksAndConfirmationsAreCorrectedAndDeletedByTheServer)
{
    const qint64 offer = request();
    const qint64 id = order(0, true, 0, false, 0);
    db().exec("INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount) VALUES (:b, :s, 1, 30000)",
              {{"b", offer}, {"s", id}});
    // SUM over no rows is NULL, which toLongLong turns into 0, so the same query also proves the
    // delete.
    const auto linked = [&] {
        return db().scalar("SELECT SUM(bpo_amount) FROM scm_bo_ordered WHERE bpo_suo_id = :s", {{"s", id}}).toLongLong();
    };
    {
        TViewSupplierOrder plain(db(), {}, nullptr, TRegisterOtbors{nullptr, tvrx::TSecurityRights::Granted(0, {})});
        EXPECT_EQ(plain.LineRequests->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_TRUE(plain.LineRequests->actions().isEmpty());
    }
    int notices = 0;
    TViewSupplierOrder view(db(), [&] { ++notices; }, nullptr,
                            TRegisterOtbors{nullptr, tvrx::TSecurityRights::Granted(0, {{srv::orderitem::AdminRegisterEdit, {}}})});
    view.SelectOrder(id);
    view.Lines->setCurrentCell(0, 0);
    ASSERT_EQ(view.LineRequests->rowCount(), 1);
    // Typed text is in pieces; the server stores 20000 and the cell is redrawn in the grid's own
    // format.
    view.LineRequests->item(0, 0)->setText("2");
    EXPECT_EQ(linked(), 2 * kPiece);
    EXPECT_EQ(view.LineRequests->item(0, 0)->text(), "2.0000");
    // Text that is not a number is refused with a message, and the cell goes back to the stored
    // value, so grid and table still agree.
    view.LineRequests->item(0, 0)->setText("два");
    EXPECT_EQ(messages.value(messages.size() - 1), "«два» не число");
    EXPECT_EQ(linked(), 2 * kPiece);
    EXPECT_EQ(view.LineRequests->item(0, 0)->text(), "2.0000");
    view.DeleteLineRequest(0);
    EXPECT_EQ(linked(), 0);
    EXPECT_EQ(view.LineRequests->rowCount(), 0);
    EXPECT_EQ(notices, 2) << "one notice per write, none for a refused text";

    // A confirmation: its quantity and sums written together, then deleted.
    db().exec("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount) VALUES (:s, 1, :d, 10000)",
              {{"s", id}, {"d", QDateTime(QDate(2026, 12, 5), QTime(0, 0))}});
    // The confirmation was inserted past the window. Setting the cell that is already current
    // would signal nothing, so the selection is cleared first to force the lower grids to be read
    // again.
    view.Lines->setCurrentCell(-1, -1);
    view.Lines->setCurrentCell(0, 0);
    ASSERT_EQ(view.Confirmations->rowCount(), 1);
    view.Confirmations->item(0, 1)->setText("12.50");
    EXPECT_EQ(GridRows(*view.Confirmations), "1.0000 12.50 0.00 05.12.2026");
    EXPECT_EQ(db().scalar("SELECT soa_sum FROM scm_so_accepted WHERE soa_suo_id = :s", {{"s", id}}).toLongLong(), 125000);
    view.Confirmations->item(0, 0)->setText("x");
    EXPECT_EQ(messages.value(messages.size() - 1), "«x» не число");
    EXPECT_EQ(GridRows(*view.Confirmations), "1.0000 12.50 0.00 05.12.2026");
    view.DeleteConfirmation(0);
    EXPECT_EQ(view.Confirmations->rowCount(), 0);
    EXPECT_EQ(notices, 4);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM scm_so_accepted WHERE soa_suo_id = :s", {{"s", id}}).toInt(), 0);
}

TEST_P(SupplierOrderRegisterTest, WaitingReducingAndDeletingGoThroughTheServer)
{
    const qint64 id = order(2, false, 0, false, 0, true);
    int notices = 0;
    TViewSupplierOrder w(db(), [&] { ++notices; });
    EXPECT_EQ(w.windowTitle(), "Заказы поставщику");
    // The two commands are opposites: this order is not waiting, so waiting can be opened but not
    // closed, and Reduce stays hidden until it is.
    EXPECT_TRUE(w.OpenWaiting->isEnabled());
    EXPECT_FALSE(w.CloseWaiting->isEnabled());
    EXPECT_TRUE(w.Reduce->isHidden());
    w.SetWaiting(true);
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(w.Reduce->isHidden());
    EXPECT_EQ(w.List->item(0, 0)->foreground().color().name(), QColor(Qt::red).name());
    // Product 1 cut to its 2 confirmed; product 2, with nothing confirmed, goes.
    for (int line : {0, 1}) {
        w.Lines->setCurrentCell(line == 0 ? 0 : 1, 0);
        w.ReduceToAccepted();
    }
    // The sum shrinks in proportion: 300000 * 2 / 3 = 200000.
    EXPECT_EQ(rowsOf("SELECT sop_pr_id, sop_amount, sop_sum FROM scm_so_products WHERE sop_suo_id = :id", {{"id", id}}), "1 20000 200000");
    EXPECT_EQ(notices, 3);
    w.DeleteOrder();
    EXPECT_EQ(messages, QStringList{"Удалить заказ?"});
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCM_supplier_order"), "0");
    EXPECT_EQ(w.List->rowCount(), 0);
}

TEST_P(SupplierOrderRegisterTest, WithTheRightRowsAreAddedToTheThreeGridsAndTheRequestsOfAConfirmationCorrected)
{
    const qint64 offer = request();
    const qint64 id = order(0, true, 0, false, 0);
    const QDateTime planned(QDate(2026, 12, 10), QTime(0, 0));
    // A confirmation added by hand later takes its date from the line, so the line needs one
    // first.
    db().exec("UPDATE scm_so_products SET sop_deliverydate = :d WHERE sop_suo_id = :s", {{"d", planned}, {"s", id}});
    const auto value = [&](const char *sql) { return rowsOf(QString::fromUtf8(sql), {{"s", id}, {"b", offer}}); };
    {
        TViewSupplierOrder plain(db(), {}, nullptr, TRegisterOtbors{nullptr, tvrx::TSecurityRights::Granted(0, {})});
        plain.SelectOrder(id);
        plain.AddDistributionRow(plain.LineRequests);
        EXPECT_EQ(plain.LineRequests->rowCount(), 0) << "no rows without the right";
    }
    TViewSupplierOrder view(db(), {}, nullptr,
                            TRegisterOtbors{nullptr, tvrx::TSecurityRights::Granted(0, {{srv::orderitem::AdminRegisterEdit, {}}})});
    view.SelectOrder(id);
    view.Lines->setCurrentCell(0, 0);
    // The requests of a confirmation are keyed by that confirmation, and the line has none yet, so
    // there is nothing to attach a row to.
    view.AddDistributionRow(view.ConfirmationRequests);
    EXPECT_EQ(view.ConfirmationRequests->rowCount(), 0) << "refused silently without a confirmation";

    // A request link: written once its request and quantity are typed; a bad number keeps the row.
    view.AddDistributionRow(view.LineRequests);
    ASSERT_EQ(view.LineRequests->rowCount(), 1);
    view.LineRequests->item(0, 1)->setText("abc");
    EXPECT_TRUE(messages.isEmpty()) << "nothing said before the quantity";
    // The quantity completes the row, and only now are its texts checked and a write tried. "abc"
    // fails, nothing is stored, and the row stays with the 2 already typed.
    view.LineRequests->item(0, 0)->setText("2");
    EXPECT_EQ(messages.value(0), "«abc» не число");
    EXPECT_EQ(value("SELECT COUNT(*) FROM scm_bo_ordered WHERE bpo_suo_id = :s"), "0");
    view.LineRequests->item(0, 1)->setText(QString::number(offer));
    EXPECT_EQ(value("SELECT bpo_bof_id, bpo_pr_id, bpo_amount FROM scm_bo_ordered WHERE bpo_suo_id = :s"),
              QStringLiteral("%1 1 20000").arg(offer));
    EXPECT_EQ(GridRows(*view.LineRequests), QStringLiteral("2.0000 %1 К1 Ромашка").arg(offer));
    EXPECT_FALSE(view.LineRequests->item(0, 1)->flags() & Qt::ItemIsEditable) << "a written row's request is its key";

    // A confirmation on the line's planned date, its sums typed before its quantity.
    view.AddDistributionRow(view.Confirmations);
    ASSERT_EQ(view.Confirmations->rowCount(), 1);
    EXPECT_EQ(view.Confirmations->item(0, 3)->text(), "10.12.2026");
    // The sum alone writes nothing; it waits in the row until the quantity arrives and then goes
    // out with it as 500000.
    view.Confirmations->item(0, 1)->setText("50");
    EXPECT_EQ(value("SELECT COUNT(*) FROM scm_so_accepted WHERE soa_suo_id = :s"), "0");
    view.Confirmations->item(0, 0)->setText("1");
    EXPECT_EQ(value("SELECT soa_pr_id, soa_amount, soa_sum, soa_sum_valut FROM scm_so_accepted WHERE soa_suo_id = :s"),
              "1 10000 500000 0");
    EXPECT_EQ(db().scalar("SELECT soa_deliverydate FROM scm_so_accepted WHERE soa_suo_id = :s", {{"s", id}}).toDate(),
              planned.date());

    // The requests of that confirmation: added, corrected, deleted.
    view.Confirmations->setCurrentCell(0, 0);
    // The confirmation has to be current first, since its date becomes part of the new row, as the
    // check of boa_soa_deliverydate shows.
    view.AddDistributionRow(view.ConfirmationRequests);
    ASSERT_EQ(view.ConfirmationRequests->rowCount(), 1);
    view.ConfirmationRequests->item(0, 0)->setText(QString::number(offer));
    view.ConfirmationRequests->item(0, 3)->setText("1");
    const char *accepted = "SELECT boa_pr_id, boa_amount FROM scm_bo_accepted WHERE boa_suo_id = :s AND boa_bof_id = :b";
    EXPECT_EQ(value(accepted), "1 10000");
    EXPECT_EQ(db().scalar("SELECT boa_soa_deliverydate FROM scm_bo_accepted WHERE boa_suo_id = :s", {{"s", id}}).toDate(),
              planned.date());
    ASSERT_EQ(view.ConfirmationRequests->rowCount(), 1);
    EXPECT_FALSE(view.ConfirmationRequests->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(view.ConfirmationRequests->item(0, 3)->flags() & Qt::ItemIsEditable);
    // A comma is taken as the decimal separator too, so "0,5" becomes 5000 and shows as 0.5000.
    view.ConfirmationRequests->item(0, 3)->setText("0,5");
    EXPECT_EQ(value(accepted), "1 5000");
    EXPECT_EQ(view.ConfirmationRequests->item(0, 3)->text(), "0.5000");
    view.ConfirmationRequests->item(0, 3)->setText("пол");
    EXPECT_EQ(messages.value(messages.size() - 1), "«пол» не число");
    EXPECT_EQ(value(accepted), "1 5000");
    view.DeleteConfirmationRequest(0);
    EXPECT_EQ(messages.value(messages.size() - 1), "Удалить запись ?");
    EXPECT_EQ(value("SELECT COUNT(*) FROM scm_bo_accepted WHERE boa_suo_id = :s"), "0");
    EXPECT_EQ(view.ConfirmationRequests->rowCount(), 0);
    EXPECT_EQ(view.Confirmations->rowCount(), 1) << "the confirmation stays current";
}

TEST_P(SupplierOrderRegisterTest, TheListsHeightAndTheTabsWidthAreKept)
{
    QTemporaryDir settings;
    // The layout goes to the folder named by this variable. A temporary one keeps the test away
    // from the real settings; the old value is kept to be put back at the end.
    const QByteArray saved = qgetenv("MAREL_APPDATA_DIR");
    qputenv("MAREL_APPDATA_DIR", (settings.path() + QLatin1Char('/')).toUtf8());
    int height = 0, width = 0;
    {
        TViewSupplierOrder w(db(), [] {});
        w.resize(1000, 700);
        w.show();
        w.ListSplit->setSizes({150, 500});
        w.LinesSplit->setSizes({600, 300});
        // A splitter adjusts requested sizes to the space it has, so what it really gave is read
        // back; the second window is compared with that and not with 150 and 300.
        height = w.ListSplit->sizes().value(0);
        width = w.LinesSplit->sizes().value(1);
    }
    TViewSupplierOrder again(db(), [] {});
    again.resize(1000, 700);
    again.show();
    EXPECT_EQ(again.ListSplit->sizes().value(0), height);
    EXPECT_EQ(again.LinesSplit->sizes().value(1), width);
    // qgetenv gives an empty array for an unset variable, so it is then removed again rather than
    // left set to an empty text.
    if (saved.isEmpty())
        qunsetenv("MAREL_APPDATA_DIR");
    else
        qputenv("MAREL_APPDATA_DIR", saved);
}

// The "Функции" menu item of Window captioned Caption.
QAction *functionItem(QWidget &window, const QString &caption)
{
    // A button must match by caption and also own a menu before its actions are searched. The
    // result is null when no item has the caption.
    for (QPushButton *b : window.findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("Функции") && b->menu())
            for (QAction *a : b->menu()->actions())
                if (a->text() == caption)
                    return a;
    return nullptr;
}

TEST_P(SupplierOrderRegisterTest, ItsProcessingAndPrintHandTheBoundAddInsTheCurrentOrderAndWithoutOneSayWhy)
{
    // Declared before the windows so that it outlives them: locals are destroyed in reverse order,
    // and the add-ins it holds are called from the windows.
    const testing::TExampleAddInFolder addIns;
    // Three orders, with the middle one chosen later, so that an add-in handed the first or the
    // last one would be noticed.
    const QList<qint64> ids{order(0, false, 0, false, 0), order(0, false, 0, false, 0), order(0, false, 0, false, 0)};
    {
        TViewSupplierOrder w(db(), [] {});
        EXPECT_FALSE(w.PrintOrder->isEnabled()) << "no add-in prints supplier orders";
        QAction *process = functionItem(w, QStringLiteral("Обработка заказа"));
        ASSERT_TRUE(process);
        process->trigger();
        EXPECT_EQ(messages, QStringList{"Не зарегистрировано действие для обработки заказа"});
    }
    const QString file = addIns.FilePath(QStringLiteral("order.txt"));
    // Each add-in is bound to one action: "walk" reports the order and list it was given, "print:"
    // followed by a path writes its document to that file.
    ConfigureOrderAddIn(db(), addIns.Module("walk", MRL_TYPE_GENERAL_PROCESSING), {tvrx::ToQUuid(MRL_ACTION_PROCESS_ORDER)});
    ConfigureOrderAddIn(db(), addIns.Module("print:" + file.toUtf8(), MRL_TYPE_DOCUMENTS),
                        {tvrx::ToQUuid(MRL_ACTION_PRINT_SUPPLIER_ORDER)});
    TViewSupplierOrder w(db(), [] {});
    ASSERT_TRUE(w.PrintOrder->isEnabled());
    w.SelectOrder(ids[1]);
    functionItem(w, QStringLiteral("Обработка заказа"))->trigger();
    QStringList keys;
    for (const TOrderRow &r : w.Rows())
        keys << QString::number(r.id);
    ASSERT_EQ(addIns.Told.size(), 1) << messages.join(" / ").toStdString();
    EXPECT_EQ(addIns.Told[0], QStringLiteral("Order %1: %2; dbConn соединение").arg(ids[1]).arg(keys.join(u' ')));
    EXPECT_EQ(w.CurrentId(), ids[1]) << "the add-in walked its own list";
    w.PrintOrder->trigger();
    QFile printed(file);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(printed.readAll()).startsWith(QStringLiteral("Заказ поставщику № %1").arg(ids[1])));
    // The count is still one, from the first window: neither processing nor printing said anything
    // here.
    EXPECT_EQ(messages.size(), 1) << messages.join(" / ").toStdString();
}

MAREL_DB_ENGINES(SupplierOrderRegisterTest);

} // namespace
} // namespace orders
