// "Орвеникс" as a user works it: a group without open requests keeps the
// group choice open with its message; a group with some opens the window,
// a quantity typed and "Создать новые заказы" write the order and close it.

#include "orders/BusOffer/OrvenixWindows.h"

#include "server/ProcedureRegistry.h"

#include "clientui/MessageDlg.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace orders {
namespace {

// Seeds one request for 5 pieces of product 1 (50000, since quantities are stored in
// ten-thousandths). That product is in group 1, and group 2 has none, which is what makes it the
// group without open requests.
class OrvenixWindowsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp leaves only that function, so the seeding has to be
        // guarded here as well.
        if (IsSkipped())
            return;
        srv::installProcedures();
        m_boxes = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            boxes << r.text;
            return QMessageBox::Ok;
        });
        db().exec("INSERT INTO crm_productgroups (pg_groupid, pg_groupname) VALUES (1, 'Г1'), (2, 'Г2')");
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name, pr_groupid) VALUES (1, 'A-1', 'Товар 1', 1)");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('К1', 'Покупатель'), ('П1', 'Поставщик')");
        db().exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (10, 'К1'), (11, 'П1')");
        db().exec("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, sam_artc, sam_price, SAM_CODVAL, sam_priority) VALUES (1, 11, 'x', 5, 'USD', 1)");
        db().exec("INSERT INTO scm_business_offer (bof_id, bof_person, bof_date) VALUES (1, 10, :d)", {{"d", QDateTime(QDate(2026, 12, 1), QTime(0, 0))}});
        db().exec("INSERT INTO scm_bp_delivery (bpd_bof_id, bpd_pr_id, bpd_amount) VALUES (1, 1, 50000)");
    }
    void TearDown() override
    {
        // The installed responder captures this fixture, so it must be replaced before the fixture
        // is destroyed.
        tvrx::SetMessageResponder(m_boxes);
        tvrx::SetModalRunner({});
        CompanyDbTest::TearDown();
    }
    QStringList boxes;

private:
    tvrx::TMessageResponder m_boxes;
};

TEST_P(OrvenixWindowsTest, AGroupChosenThenQuantitiesOrdered)
{
    QStringList choices; // what "Далее" gave for each group tried
    // Stands in for the user at the modal dialog. Group 2 is tried first and has to be refused;
    // group 1 then ends the dialog as accepted. If both were refused, the dialog would end as
    // rejected.
    tvrx::SetModalRunner([&](QDialog &dialog) {
        auto &choice = static_cast<TfrmSelectProductTree &>(dialog);
        for (int group : {2, 1}) {
            choices << (choice.OnNext(group) ? "window" : "stays");
            if (choices.last() == "window")
                return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    TAggOrders4 *shown = nullptr;
    RunOrvenixAggregation(db(), [&](QWidget *w) { shown = static_cast<TAggOrders4 *>(w); }, nullptr);
    EXPECT_EQ(choices, QStringList({"stays", "window"}));
    EXPECT_EQ(boxes, QStringList({"Нет заявок для обработкм"}));
    ASSERT_TRUE(shown);
    std::unique_ptr<TAggOrders4> window(shown);
    // The window closes itself on saving. With the attribute left on, Qt would delete it and the
    // unique_ptr would delete it again.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_EQ(window->ProductsGrid()->rowCount(), 1);
    ASSERT_EQ(window->LinesGrid()->rowCount(), 1);
    window->LinesGrid()->item(0, 6)->setText("3");
    QCoreApplication::processEvents();
    EXPECT_EQ(window->ProductsGrid()->item(0, 6)->text(), "3");
    window->Save(false);
    EXPECT_EQ(boxes.last(), "Заказы сформированы");
    // The typed 3 is stored as 30000 in both the order line and its link to the request, although
    // the request asks for 5. USD comes from the product's row in scm_artcmap.
    EXPECT_EQ(rowsOf("SELECT o.suo_cod_valut, s.sop_amount, b.bpo_amount FROM SCM_supplier_order o"
                     " JOIN scm_so_products s ON s.sop_suo_id = o.suo_id JOIN scm_bo_ordered b ON b.bpo_suo_id = o.suo_id"),
              "USD 30000 30000");
}

MAREL_DB_ENGINES(OrvenixWindowsTest);

} // namespace
} // namespace orders
