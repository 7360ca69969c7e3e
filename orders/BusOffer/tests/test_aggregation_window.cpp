// The aggregation window from the register, offscreen on both engines:
// nothing to aggregate told, the products and the proposed supplier shown,
// an unquoted supplier named and refused, a line split between suppliers,
// and "Подготовлено N заказов" saving only on OK.

#include "orders/BusOffer/AggregationWindow.h"
#include "orders/BusOffer/OfferRegisterWindow.h"

#include "server/ProcedureRegistry.h"

#include "clientui/MessageDlg.h"
#include "platform/db/ProcedureClient.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace orders {
namespace {

// One product has two suppliers: Альфа asks 25 in roubles, Бета asks 1 in XXX. Бета's number is
// lower but cannot be turned into roubles, so the window has to propose Альфа.
class AggregationWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Болт')");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('Р1', 'Ромашка'), ('П1', 'Альфа'), ('П2', 'Бета')");
        db().exec("INSERT INTO scm_partner (par_nuser) VALUES ('П1'), ('П2')");
        // No rate is entered for XXX; adding one would remove the refusal the test expects.
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('XXX', 'Без курса')");
        db().exec("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, sam_artc, sam_price, SAM_CODVAL)"
                  " SELECT 1, par_id, par_nuser, 25, '' FROM scm_partner WHERE par_nuser = 'П1'");
        db().exec("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, sam_artc, sam_price, SAM_CODVAL)"
                  " SELECT 1, par_id, par_nuser, 1, 'XXX' FROM scm_partner WHERE par_nuser = 'П2'");
        // The answer is read when a box is shown, so a test can change it between two runs of the
        // same command.
        answers = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            messages << r.text;
            return answer;
        });
    }
    void TearDown() override
    {
        tvrx::SetMessageResponder(answers);
        // Empty when the test installed no modal runner; then there is nothing to put back.
        if (runner)
            tvrx::SetModalRunner(*runner);
        CompanyDbTest::TearDown();
    }
    // Writes a request of one line straight through the server procedures, past any open window.
    // The head goes first because the line and the flag need its id; id 0 asks for a new one. The
    // amount is given in whole units and stored in ten-thousandths, 3 as 30000.
    void request(int amount, bool approved)
    {
        const qint64 id = mrl::db::callProcedure(db(), "SCM_OFFER_SAVE", {{"id", 0}, {"n_user", "Р1"}, {"date", "01.12.2026"}})
                              .output("id")
                              .toLongLong();
        mrl::db::callProcedure(db(), "SCM_OFFER_LINE_SAVE", {{"id", id}, {"pr_id", 1}, {"new", true}, {"amount", amount * 10000}});
        mrl::db::callProcedure(db(), "SCM_SET_FLAG", {{"table", "scm_business_offer"}, {"id", id}, {"flag", "accepted"}, {"value", approved}});
    }
    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    tvrx::TMessageResponder answers;
    std::optional<tvrx::TModalRunner> runner;
};

// The same aggregation runs three times: with no approved request, then cancelled at the last
// question, then confirmed. Only the last may write orders.
TEST_P(AggregationWindowTest, TheRegistersRequestsAreOrderedOnlyOnceConfirmed)
{
    // This unapproved request stays in the database for the whole test. The 3.0000 seen later, and
    // not 8.0000, shows that it is left out.
    request(5, false);
    int notices = 0;
    TviewBusinesOffers view(db(), [](qint64) {}, [&] { ++notices; });
    view.AggregateRequests();
    EXPECT_EQ(messages, QStringList{"Нет заявок для составления заказов"});

    request(3, true);
    // The view did not make the new request itself, so it has to read the list again.
    view.Refresh();
    QStringList seen;
    // The runner takes the place of the dialog's modal loop: it works the controls and returns the
    // dialog's own result to the caller. It holds the local seen, so TearDown has to replace it.
    runner = tvrx::SetModalRunner([&](QDialog &d) {
        // A cast to a reference throws if some other dialog is opened, so the steps below cannot
        // run on the wrong window.
        auto &w = dynamic_cast<TTfSupplierOrder3 &>(d);
        seen << w.windowTitle() << w.Products->item(0, 2)->text() << w.Lines->item(0, 0)->text() << w.Lines->item(0, 1)->text()
             << w.Unrated->text();
        // The unquoted supplier is refused by name; 1 of the 3 moved to a second line of Альфа.
        w.Providers->setCurrentCell(1, 0);
        messages.clear();
        w.AddLine->click();
        seen << messages.value(0);
        // Lowering the first line to 2 frees 1 of the 3, and the line added next takes that
        // remainder: "2 1.0000" is two lines, the second with 1.
        w.Lines->item(0, 1)->setText("2");
        w.Providers->setCurrentCell(0, 0);
        w.AddLine->click();
        seen << QString::number(w.Lines->rowCount()) + QLatin1Char(' ') + w.Lines->item(1, 1)->text();
        messages.clear();
        // Both lines name Альфа, so the message counts one order, not two.
        w.Next->click();
        seen << messages.value(0);
        return w.result();
    });
    answer = QMessageBox::Cancel;
    view.AggregateRequests();
    EXPECT_EQ(seen, QStringList({"Формирование заказа поставщику", "3.0000", "Альфа", "3.0000",
                                 "Нет котировки валюты XXX: такие поставщики не предлагаются",
                                 "Нет котировки валюты XXX: у поставщика нет цены в рублях", "2 1.0000", "Подготовлено 1 заказов"}));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCM_supplier_order"), "0");
    EXPECT_EQ(notices, 0);

    answer = QMessageBox::Ok;
    view.AggregateRequests();
    // The 2 and the 1 come out as a single order line of 3 (30000) at 3 x 25 = 75 (750000), linked
    // to the request for the full 3.
    EXPECT_EQ(rowsOf("SELECT o.sop_amount, o.sop_sum, b.bpo_amount FROM scm_so_products o JOIN scm_bo_ordered b ON b.bpo_suo_id = o.sop_suo_id"),
              "30000 750000 30000");
    EXPECT_EQ(notices, 1);
    // The last row is the approved request; its whole quantity of 3 is now ordered.
    EXPECT_EQ(view.Rows().last().state, TOfferState::DoneByOrders);
}

MAREL_DB_ENGINES(AggregationWindowTest);

} // namespace
} // namespace orders
