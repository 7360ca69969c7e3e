// The customers' purchases window on the demo company: it builds when
// opened, lists every organisation card, and exports cell by cell.

#include "tvrx_cs/reports/stock/CustomerPurchasesWindow.h"
#include "tvrx_cs/reports/tests/ReportWindowsFixture.h"

#include "platform/data/DataSet.h"
#include "platform/db/Db.h"

using namespace tvrx;
using tvrx::test::ReportWindowsTest;

namespace {

TEST_P(ReportWindowsTest, CustomerPurchasesListsEveryCardAndExports)
{
    auto w = open<TRepBuyCountForm>();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    mrl::data::DataSet &t = w->table();
    // The demo's creation dates lie outside December's period: no filter here.
    SessionFilterMenu().SetEnabled(QStringLiteral("N66"), false);
    w->BuildReport();
    EXPECT_EQ(t.recordCount(), db().scalar(QStringLiteral("SELECT COUNT(*) FROM _PARTNER")).toInt());
    const QString file = m_folder.filePath(QStringLiteral("purchases.xlsx"));
    WriteDataSetWorkbook(file, w->windowTitle(), {}, ExportSource(t), false);
    mrl::officetest::ExpectWorkbookHoldsDataSet(file, t);
}

} // namespace
