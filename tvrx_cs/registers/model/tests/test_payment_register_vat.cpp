// The payment register's VAT by rate, in its one list statement, against
// the tax procedure's split of each payment, on both engines.

#include "tvrx_cs/registers/model/PaymentRegister.h"

#include "server/ProcedureRegistry.h"
#include "server/taxes/tests/PaymentVatFixture.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "testing/CompanyDb.h"

#include "platform/db/Db.h"
#include "platform/db/Procedure.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace tvrx;

// Checks the VAT columns that the list statement computes for each payment against the result of
// I_CALC_NALG for the same payment. SetUp loads the procedures and the fixture's payments,
// inputs() feeds the model, and the single test reads the list row by row, calling the procedure
// with that row's id and rate.
class PaymentRegisterVatTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        vatfixture::InsertPayments(db());
        m_menu.SetEnabled(QStringLiteral("N66"), false);
    }

    TPaymentFilterInputs inputs()
    {
        TPaymentFilterInputs in;
        in.menu = &m_menu;
        in.values = &m_values;
        in.allWarehouses = true;
        return in;
    }

    TFilterMenuState m_menu;
    TOtborValues m_values;
};

TEST_P(PaymentRegisterVatTest, ListVatByRateIsTheProcedures)
{
    // The same digits go to the model and to the procedure's znak_drb, so both sides round alike;
    // a mismatch would make the exact comparisons fail.
    for (const int digits : {2, 0}) {
        SCOPED_TRACE(digits);
        TPaymentRegisterModel model(db(), [this] { return inputs(); });
        model.SetShownCalculated({QStringLiteral("nds_10"), QStringLiteral("nds_18"), QStringLiteral("nds_20")});
        model.roubleDecimals = digits;
        const TPaymentStatement list = model.ListStatement(0, 1);
        mrl::db::Query q(db(), list.sql);
        q.bindAll(list.params);
        q.exec();
        int seen = 0;
        while (q.next()) {
            const int id = q.value(QStringLiteral("UNICUM_PLT")).toInt();
            SCOPED_TRACE(id);
            ++seen;
            const auto r = mrl::db::callProcedure(
                db(), QStringLiteral("I_CALC_NALG"),
                {{"mode", 2}, {"znak_drb", digits}, {"unic", id}, {"proc_nal", q.value(QStringLiteral("NALOGPRCNT"))}});
            // The split is read by position: 1 is compared with nds_20, 3 with nds_10 and 7 with
            // nds_18, so a change in the procedure's column order breaks these lines.
            const QVariantList &split = r.resultSet().rows.at(0);
            EXPECT_DOUBLE_EQ(q.value(QStringLiteral("nds_10")).toDouble(), split.at(3).toDouble());
            EXPECT_DOUBLE_EQ(q.value(QStringLiteral("nds_20")).toDouble(), split.at(1).toDouble());
            EXPECT_DOUBLE_EQ(q.value(QStringLiteral("nds_18")).toDouble(), split.at(7).toDouble());
            // A payment with a rate of its own shows all of its VAT.
            const double rate = std::abs(q.value(QStringLiteral("NALOGPRCNT")).toDouble());
            // Payments with a rate at or near zero have only the comparison above; a negative rate
            // counts by its size.
            if (rate > 0.5) {
                const double shown = q.value(QStringLiteral("nds_10")).toDouble()
                    + q.value(QStringLiteral("nds_18")).toDouble() + q.value(QStringLiteral("nds_20")).toDouble();
                // With 2 digits the scale is 100, so 123.456 becomes 12346 and then 123.46; with 0
                // it is 1 and gives 123.
                const double scale = std::pow(10.0, digits);
                // The tolerance absorbs the floating-point error of adding three columns.
                EXPECT_NEAR(shown, std::round(std::abs(q.value(QStringLiteral("NALOG_POR")).toDouble()) * scale) / scale,
                            1e-9);
            }
        }
        // An empty list would skip every check in the loop and pass, so the row count must match
        // the fixture.
        EXPECT_EQ(seen, vatfixture::Payments().size());
    }
}

} // namespace

MAREL_DB_ENGINES(PaymentRegisterVatTest);
