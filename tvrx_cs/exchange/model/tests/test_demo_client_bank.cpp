// The demo company's payment order carries both sides' bank data, so the
// client-bank export of the demo has an order to give.

#include "tvrx_cs/exchange/model/DocumentDbf.h"

#include "client/ConfigType.h"
#include "server/DemoCompany.h"
#include "testing/CompanyDb.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DemoClientBankTest : public marel::testing::CompanyDbTest {};

TEST_P(DemoClientBankTest, TheDemosPaymentOrderGoesToTheClientBank)
{
    mrl::db::Database d = db();
    srv::FillDemoCompany(d);
    QTemporaryDir dir;
    tvrx::Config().clientFolder = dir.path();
    const tvrx::TDbfRunResult out = tvrx::ExportBankPayments(db(), dir.path() + QStringLiteral("/"), {});
    EXPECT_TRUE(out.protocol.join('\n').contains(QStringLiteral("  платежных документов -       1"))) << out.protocol.join('\n').toStdString();
}

MAREL_DB_ENGINES(DemoClientBankTest);

} // namespace
