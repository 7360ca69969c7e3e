// The payment plan and the payment edited in memory: the plan never above
// the proforma sum (the exact rest proposed, percentages both ways), the
// supplier's sum following the payment's own, links proposed within what is
// left, and both saved and read back by the registers' reads.

#include "orders/logistics/model/PaymentDocument.h"
#include "orders/logistics/model/ProformaPlan.h"
#include "orders/logistics/model/ProformaRegister.h"

#include "server/ProcedureRegistry.h"

#include "client/FilterVars.h"
#include "platform/base/Errors.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace paymentdocument {

using mrl::Fixed4;

// The columns hold sums as integers in ten-thousandths, the scale of Fixed4: 400 is stored as
// 4000000.
constexpr qint64 U = 10000;

Fixed4 F(const char *text)
{
    return *Fixed4::parse(QString::fromLatin1(text));
}

class PaymentDocumentTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // here before the database is used.
        if (IsSkipped())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('П1', 'Поставщик'), ('МЫ', 'Мы')");
        // The supplier is 101 and our own side 102; the payment test uses them as recipient and
        // payer.
        db().exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (101, 'П1'), (102, 'МЫ')");
        // Proforma 1: 900 with a surcharge of 100; proforma 2: 1000.
        for (const auto &[pf, sum, surcharge] : {std::tuple{1, 900, 100}, std::tuple{2, 1000, 0}})
            db().exec("INSERT INTO scm_proforma (pf_id, pf_dopnomer, pf_supplier, pf_sum, pf_date, pf_cod_valut, pf_surcharge)"
                      " VALUES (:f, :f, 101, :s, :d, '', :a)",
                      {{"f", pf}, {"s", sum * U}, {"d", QDateTime(QDate(2026, 12, 1), QTime(0, 0))}, {"a", surcharge * U}});
    }
};

TEST_P(PaymentDocumentTest, ThePlanStaysWithinTheProformaSum)
{
    orders::TdmEditPayPlan plan(db());
    QString message;
    plan.OnMessage = [&](const QString &m) { message = m; };
    plan.LoadPayPlan(2);
    // A new row proposes all that is not yet planned, here the full 1000. The result is an index
    // into Rows(), or -1 when nothing is left, hence the check before it is used.
    const int first = plan.AddRow();
    ASSERT_GE(first, 0);
    EXPECT_EQ(plan.Rows()[first].sum, F("1000"));
    ASSERT_TRUE(plan.SetSum(first, F("400")));
    plan.SetDate(first, QDate(2026, 12, 1));
    const int second = plan.AddRow();
    EXPECT_EQ(plan.Rows()[second].sum, F("600"));
    EXPECT_DOUBLE_EQ(*plan.Percent(second), 60.0);
    // The percentage is taken of the whole proforma sum, not of the rest: 50 % of 1000 is 500.
    ASSERT_TRUE(plan.SetPercent(second, F("50")));
    EXPECT_EQ(plan.Rows()[second].sum, F("500"));
    // The row's limit is 1000 - 400 = 600. Its own present 500 does not count against it, and a
    // ten-thousandth above the limit is already refused with the row left as it was.
    EXPECT_FALSE(plan.SetSum(second, F("600.0001")));
    EXPECT_EQ(message, "Вся сумма распределена");
    EXPECT_EQ(plan.Rows()[second].sum, F("500"));
    ASSERT_TRUE(plan.SetSum(second, F("600")));
    EXPECT_EQ(plan.AddRow(), -1);
    plan.SetDate(second, QDate(2026, 12, 10));
    ASSERT_TRUE(plan.Save());
    EXPECT_EQ(rowsOf("SELECT sps_sum FROM scm_payshedule ORDER BY sps_date"), "4000000 | 6000000");
    bool balanced = false;
    // Two instalments that add up to the proforma's 1000 make the schedule balanced.
    EXPECT_EQ(orders::ReadProformaSchedule(db(), 2, &balanced).size(), 2);
    EXPECT_TRUE(balanced);
    // A stored instalment moved to another day is saved under the new date.
    orders::TdmEditPayPlan again(db());
    again.LoadPayPlan(2);
    // VisibleRows() gives indexes into the plan's rows, which is what the setters take.
    again.SetDate(again.VisibleRows()[1], QDate(2026, 12, 20));
    ASSERT_TRUE(again.Save());
    // Still two rows and 1000 in total: the instalment moved, with no copy left under the old
    // date.
    EXPECT_EQ(rowsOf("SELECT COUNT(*), CAST(SUM(sps_sum) AS BIGINT) FROM scm_payshedule"), "2 10000000");
    EXPECT_EQ(orders::ReadProformaSchedule(db(), 2).back().date, QDate(2026, 12, 20));
}

TEST_P(PaymentDocumentTest, ThreeThirdsLeaveTheExactRestToTheLast)
{
    orders::TdmEditPayPlan plan(db());
    plan.LoadPayPlan(2); // 1000
    for (int i = 0; i < 2; ++i) {
        const int row = plan.AddRow();
        // Replaces the proposed rest with 33.3333 % of 1000, which is 333.333.
        ASSERT_TRUE(plan.SetPercent(row, F("33.3333")));
        plan.SetDate(row, QDate(2026, 12, 1 + i));
    }
    // Its proposed sum is kept: 1000 - 2 x 333.333 = 333.334, so the plan closes without a
    // rounding remainder.
    const int last = plan.AddRow();
    plan.SetDate(last, QDate(2026, 12, 3));
    ASSERT_TRUE(plan.Save());
    EXPECT_EQ(rowsOf("SELECT sps_sum FROM scm_payshedule ORDER BY sps_date"), "3333330 | 3333330 | 3333340");
}

TEST_P(PaymentDocumentTest, ThePaymentsSupplierSumAndItsLinks)
{
    orders::TdmEditPayment dm(db());
    QString message;
    dm.OnMessage = [&](const QString &m) { message = m; };
    dm.NewPayment();
    // sum2 still equals the payment's sum, both zero, so it follows to 500. Once it is set to 450
    // by hand, the next SetSum leaves it alone.
    dm.SetSum(F("500"));
    EXPECT_EQ(dm.Data().sum2, F("500"));
    dm.Data().sum2 = F("450");
    dm.SetSum(F("1000"));
    EXPECT_EQ(dm.Data().sum2, F("450"));
    dm.Data().sum2 = F("1000");
    dm.Data().payer = 102;
    dm.Data().recipient = 101;
    dm.Data().inum = 5;
    dm.Data().snum = QStringLiteral("1");
    // 600 linked: the next link proposes min(400, the proforma's unpaid rest).
    ASSERT_TRUE(dm.AddLink(2, F("1000"), F("0")));
    dm.SetLinkSum(dm.VisibleLinks()[0], F("600"));
    // The payment has 1000 - 600 = 400 left, but the proforma lacks only 1000 - 700 = 300, so the
    // smaller figure is proposed.
    ASSERT_TRUE(dm.AddLink(1, F("1000"), F("700")));
    EXPECT_EQ(dm.Links().back().sum, F("300"));
    dm.DeleteLink(int(dm.Links().size()) - 1);
    // The same proforma with nothing paid: now the payment's own 400 is the smaller side.
    ASSERT_TRUE(dm.AddLink(1, F("1000"), F("0")));
    EXPECT_EQ(dm.Links().back().sum, F("400"));
    // The links take 600 + 400 = 1000, the whole payment, so there is nothing to propose.
    EXPECT_FALSE(dm.AddLink(1, F("1000"), F("0")));
    EXPECT_EQ(message, "Вся сумма израсходована");
    ASSERT_TRUE(dm.Save());

    tvrx::TVarList none;
    const QList<orders::TPaymentListRow> payments = orders::ReadPayments(db(), none, nullptr);
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0].Free(), F("0"));
    EXPECT_EQ(payments[0].recipientName, "Поставщик");
    // The register: proforma 1 (900 + 100) paid 400 in part, proforma 2 paid 600 of 1000.
    QStringList states;
    // Each row reads id, state and paid sum. Both proformas are paid in part, so both are still
    // offered for payment below.
    for (const orders::TProformaListRow &r : orders::ReadProformas(db(), none, nullptr))
        states << QString::number(r.id) + QLatin1Char(' ') + orders::ProformaPayStateText(r.State()) + QLatin1Char(' ') + r.paid.toString(0);
    EXPECT_EQ(states.join(" | "), "1 Ч 400 | 2 Ч 600");
    EXPECT_EQ(orders::PayableProformas(db(), 101, QString()).size(), 2);

    // Edited again: the links as stored, the supplier's sum kept apart.
    orders::TdmEditPayment edit(db());
    edit.EditPayment(payments[0]);
    EXPECT_FALSE(edit.IsModified());
    EXPECT_EQ(edit.Linked(), F("1000"));
    edit.Data().sum2 = F("900");
    // Data() was written directly, so the editor is told of the change before the save.
    edit.DataChanged();
    // The links already take 1000, more than a supplier's sum of 900 can cover. The stored sum2
    // stays at 1000.
    EXPECT_THROW(edit.Save(), mrl::Abort); // the server: "Вся сумма израсходована"
    EXPECT_EQ(rowsOf("SELECT spm_sum2 FROM scm_payments"), "10000000");
}

MAREL_DB_ENGINES(PaymentDocumentTest);

} // namespace paymentdocument
