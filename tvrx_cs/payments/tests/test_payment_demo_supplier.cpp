// The demo company's supplier is owed for the goods its buyers have paid:
// both ways of computing give the same lines of its receipt.

#include "tvrx_cs/payments/model/SupplierPayment.h"

#include "server/DemoCompany.h"
#include "server/payments/DemoSupplierPayment.h"

#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

class PaymentDemoSupplierTest : public marel::testing::CompanyDbTest {};

TEST_P(PaymentDemoSupplierTest, BothRoutesPayTheDemoSupplierForItsPaidSales)
{
    mrl::db::Database d = db();
    // One fixed day serves both for filling the company and for asking, so the quantities don't
    // depend on when the test runs.
    const QDate today(2026, 12, 17);
    srv::FillDemoCompany(d, today);
    const QString code = QString::fromUtf8(srv::kDemoSupplierPaymentOrg);
    // The request needs the full name as well as the code, so it is read from the partner's own
    // record.
    const QString fullName = d.scalar("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :o", {{"o", code}}).toString();
    const struct {
        const char *what;
        QStringList kinds;
        // "30201:19/40" means that 19 of the 40 still unpaid to the supplier are due now. A kind
        // other than that of the demo sales leaves nothing due.
        const char *owed; // article:to pay/unpaid
    } cases[] = {
        {"the sale kind", {QString::fromUtf8(srv::kDemoSupplierPaymentKind)}, "30201:19/40 30202:10/24"},
        {"another kind", {QStringLiteral("ОПТ")}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TSupplierAsk ask{fullName, code, today, c.kinds, {}};
        // Both routes get the same request and must match the same literal, so neither serves as
        // the measure for the other.
        for (const bool onServer : {false, true}) {
            const mrl::db::ResultTable rows =
                onServer ? CalcSupplierPaymentOnServer(d, ask) : CalcSupplierPaymentOnClient(d, ask);
            QStringList owed;
            for (int i = 0; i < rows.rowCount(); ++i)
                owed << QStringLiteral("%1:%2/%3")
                            .arg(rows.value(i, "NAME_PREDM").toString().trimmed())
                            .arg(rows.value(i, "KOLC_TO_OPLT").toDouble())
                            .arg(rows.value(i, "KOLC_NOOPL").toDouble());
            // Sorted as text, so this test leaves the row order unchecked and compares only
            // articles and quantities.
            owed.sort();
            EXPECT_EQ(owed.join(' '), QString::fromUtf8(c.owed)) << (onServer ? "server" : "client");
        }
    }
}

MAREL_DB_ENGINES(PaymentDemoSupplierTest);

} // namespace
