// The parcels register offscreen on both engines: the states and the
// received mark from the invoices and the warehouse's receipts, the date
// filter on its first and last day, the deletion the server refuses without
// right 100008, and the refresh notice of another workstation's save.

#include "orders/logistics/WayBillRegisterWindow.h"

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
#include <QLabel>
#include <QMenu>
#include <QTableWidget>

namespace orders {
namespace {

constexpr qint64 kUnits = 10000;

class WayBillRegisterTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        AddParcelParties(db(), QDateTime(first, QTime(0, 0)));
        // Parcel, departure day, invoice closed, quantity, taken in (-1: no receipt).
        const struct {
            int parcel;
            QDate sent;
            bool closed;
            qint64 amount, received;
        } parcels[] = {{1, first, false, 10, -1}, {2, last, true, 5, -1}, {3, last, false, 4, 4}, {4, first.addDays(-1), false, 6, 2}};
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, STND_UCHET, N_PLAT_POR, DATE_P_POR, ORGANIZNKL, ID_SCLAD)"
                  " VALUES (1, 'П', :t, 1, :d, 'ORG', 1)",
                  {{"t", true}, {"d", first}});
        for (const auto &p : parcels) {
            db().exec("INSERT INTO scm_waybill (swb_id, swb_departure_platform, swb_department, swb_plan_arrival_date)"
                      " VALUES (:w, 'Шанхай', :d, :d)",
                      {{"w", p.parcel}, {"d", QDateTime(p.sent, QTime(0, 0))}});
            db().exec("INSERT INTO scm_delivery (sde_id, sde_swb_id, sde_supplier, sde_invoice_num, sde_invoice_date, sde_complited)"
                      " VALUES (:w, :w, 1, 'И', :d, :c)",
                      {{"w", p.parcel}, {"d", QDateTime(p.sent, QTime(0, 0))}, {"c", p.closed}});
            db().exec("INSERT INTO scm_deliveredProduct (sdp_sde_id, sdp_pr_id, sdp_swb_id, sdp_amount, sdp_amount2, sdp_sum, sdp_sum_val)"
                      " VALUES (:w, 1, :w, :a, :a, 0, 0)",
                      {{"w", p.parcel}, {"a", p.amount * kUnits}});
            if (p.received >= 0) {
                db().exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, STND_UCHET, KOLC_PREDM)"
                          " VALUES (:r, 1, 'A-1', 1, 'П', :t, :q)",
                          {{"r", p.parcel}, {"t", true}, {"q", double(p.received)}});
                db().exec("INSERT INTO SCM_TOMOVE (RECNO, soi_sde_id, soi_swb_id, soi_sdp_pr_id) VALUES (:r, :w, :w, 1)",
                          {{"r", p.parcel}, {"w", p.parcel}});
            }
        }
        // A parcel without products is not listed.
        db().exec("INSERT INTO scm_waybill (swb_id, swb_departure_platform, swb_department) VALUES (5, 'Пусто', :d)",
                  {{"d", QDateTime(first, QTime(0, 0))}});
        previous = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            boxes << r.text;
            return QMessageBox::Yes;
        });
    }
    void TearDown() override
    {
        tvrx::SetMessageResponder(previous);
        CompanyDbTest::TearDown();
    }
    static QString listOf(const TviewWayBill &w)
    {
        QStringList rows;
        for (int r = 0; r < w.ListGrid()->rowCount(); ++r)
            rows << w.ListGrid()->item(r, 0)->text() + u' ' + w.ListGrid()->item(r, 1)->text() + u' ' + w.ListGrid()->item(r, 2)->text();
        return rows.join(QStringLiteral(" | "));
    }
    TGlobalOtbors otbors{{}, [](const QString &) { return QString(); }};
    tvrx::TSecurityRights everyone = tvrx::TSecurityRights::Granted(
        0, {{srv::orderitem::ViewOthers, {}}, {srv::orderitem::ViewOtherDepartments, {}}, {srv::orderitem::DeleteParcel, {}}});
    const QDate first{2026, 12, 1}, last{2026, 12, 31};
    QStringList boxes;
    tvrx::TMessageResponder previous;
};

TEST_P(WayBillRegisterTest, StatesFollowTheClosedInvoicesAndTheReceiptsAndTheFiltersPickTheirDays)
{
    TviewWayBill window(db(), otbors, everyone, nullptr, {});
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    // A closed invoice counts whole though nothing was taken in; part taken in is "Ч".
    EXPECT_EQ(listOf(window), "1 В работе  | 2 Выполнено  | 3 Выполнено + | 4 В работе Ч");
    auto *dates = otbors.Find<TVarDate>(otbor::WayBillDate);
    ASSERT_TRUE(dates);
    auto *state = otbors.Find<TDocStateOtbor>(otbor::WayBillState);
    ASSERT_TRUE(state);
    const struct {
        const char *what;
        bool datesOn;
        int state; // -1: off
        const char *list;
    } cases[] = {
        {"December: its first and last day in", true, -1, "1 В работе  | 2 Выполнено  | 3 Выполнено +"},
        {"done", false, 0, "2 Выполнено  | 3 Выполнено +"},
        {"in work", false, 1, "1 В работе  | 4 В работе Ч"},
        {"state 2: all", false, 2, "1 В работе  | 2 Выполнено  | 3 Выполнено + | 4 В работе Ч"},
    };
    for (const auto &c : cases) {
        dates->SetActive(c.datesOn);
        if (c.datesOn) {
            dates->SetDateStart(QDateTime(first, QTime(0, 0)));
            dates->SetDateEnd(QDateTime(last, QTime(0, 0)));
        }
        state->SetDocState(c.state < 0 ? 0 : c.state);
        state->SetActive(c.state >= 0);
        window.RefreshList();
        EXPECT_EQ(listOf(window), c.list) << c.what;
    }
}

TEST_P(WayBillRegisterTest, DeletingNeedsTheRightOnTheServerAndANoticeRefreshesTheList)
{
    installLogins();
    const QString clerk = addLogin(QStringLiteral("wbreg"), QStringLiteral("p-1"));
    AddOrderClerk(db(), clerk, srv::orderitem::DeleteParcel);
    mrl::db::Database plain = connectAs(clerk, QStringLiteral("p-1"));
    // The window thinks it may: the server still refuses.
    TviewWayBill window(plain, otbors, everyone, nullptr, {});
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(window.SelectWayBill(1));
    window.DeleteWayBill();
    EXPECT_EQ(boxes.join(" | "), "Удалить посылку? | У Вас нет доступа к выбранной операции");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_waybill WHERE swb_id = 1"), "1");

    // Another workstation's parcel: shown at once in mode 1, announced in mode 0.
    db().exec("INSERT INTO scm_delivery (sde_id, sde_swb_id, sde_supplier, sde_invoice_num, sde_invoice_date) VALUES (5, 5, 1, 'И', :d)",
              {{"d", QDateTime(first, QTime(0, 0))}});
    db().exec("INSERT INTO scm_deliveredProduct (sdp_sde_id, sdp_pr_id, sdp_swb_id, sdp_amount, sdp_amount2, sdp_sum, sdp_sum_val)"
              " VALUES (5, 1, 5, 10000, 10000, 0, 0)");
    EXPECT_TRUE(window.Notify(WayBillsChanged, {}));
    window.Refresh(WayBillsChanged, 0);
    EXPECT_FALSE(window.StatusLine()->isHidden());
    EXPECT_EQ(window.ListGrid()->rowCount(), 4);
    window.Refresh(WayBillsChanged, 1);
    EXPECT_EQ(window.ListGrid()->rowCount(), 5);
    EXPECT_TRUE(window.StatusLine()->isHidden());
    EXPECT_EQ(window.CurrentWayBill(), 1) << "the current parcel kept";
}

// "Печать": the list into a workbook, and "Отчеты FR" with the reports of
// the register's place, read at each opening.
TEST_P(WayBillRegisterTest, PrintsItsListAndListsItsPlacesReports)
{
    TviewWayBill window(db(), otbors, everyone, nullptr, {});
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QString opened;
    const auto previous = tvrx::SetOpenDocumentHook([&](const QString &path) {
        opened = path;
        return true;
    });
    const QString book = window.PrintList();
    tvrx::SetOpenDocumentHook(previous);
    EXPECT_FALSE(book.isEmpty());
    EXPECT_EQ(opened, book);
    marel::testing::ExpectStoredReportsMenu(window, window.ReportsMenu(), QStringLiteral("Посылки за месяц"));
}

MAREL_DB_ENGINES(WayBillRegisterTest);

} // namespace
} // namespace orders
