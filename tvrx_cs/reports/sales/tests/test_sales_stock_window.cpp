// The sales and stock analysis window on the demo company: it refuses
// without a date filter, then lists the articles with their trading days,
// prints and exports.

#include "tvrx_cs/reports/sales/SalesStockWindow.h"
#include "tvrx_cs/reports/tests/ReportWindowsFixture.h"

#include <QCheckBox>

namespace tvrx::test {

TEST_P(ReportWindowsTest, SalesAndStockRefuseWithoutDatesThenPrintAndExport)
{
    SessionFilterMenu().SetEnabled(QStringLiteral("N66"), false);
    auto w = open<TAnalizZapas>();
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(SalesStockNoDatesText)});
    EXPECT_EQ(w->table().rowCount(), 0);
    messages.clear();
    setPeriod(QDate(2026, 12, 1), QDate(2026, 12, 17));
    w->currencyBox()->setChecked(false);
    w->BuildReport();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    mrl::data::DataSet &t = w->table();
    ASSERT_GT(t.rowCount(), 0);
    int traded = 0;
    for (t.first(); !t.eof(); t.next()) {
        const int days = t.fieldByName(QStringLiteral("Dney_torgovli")).asInteger();
        EXPECT_GE(days, 0);
        EXPECT_LE(days, 17);
        traded += t.fieldByName(QStringLiteral("Pod_kolc")).asFloat() != 0 ? 1 : 0;
    }
    EXPECT_GT(traded, 0);
    // Only the demo's imported goods, so the golden stays short.
    OtborValues().Article = QStringLiteral("ДГ-");
    OtborValues().ArticlePrefix = true;
    SessionFilterMenu().SetChecked(QStringLiteral("N43"), true);
    w->BuildReport();
    ASSERT_GT(t.rowCount(), 0);
    shot(*w, "sales-and-stock");
    expectGoldenAndWorkbook(*w, "sales_stock");
}

} // namespace tvrx::test
