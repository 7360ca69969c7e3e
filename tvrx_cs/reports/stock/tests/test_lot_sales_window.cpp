// The lot sales window on the demo company of 17 December 2026, offscreen:
// the demo's lots with their supplier prices, the paid-sales switch, the
// balance tab, the bold total row, the print read back as its golden and
// the workbook export.

#include "tvrx_cs/reports/stock/LotSalesWindow.h"
#include "tvrx_cs/reports/tests/ReportWindowsFixture.h"

#include "platform/data/DataSet.h"
#include "platform/ui/DataGrid.h"

#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

using namespace tvrx;
using tvrx::test::ReportWindowsTest;

namespace {

// The demo watch's rows: lot, price in currency, supplier price, paid mark.
QStringList watchRows(mrl::data::DataSet &t, bool rest)
{
    QStringList out;
    const QString article = rest ? QStringLiteral("ARTICUL") : QStringLiteral("NAME_PREDM");
    for (t.first(); !t.eof(); t.next()) {
        if (t.fieldByName(article).asString() != QStringLiteral("ДМ-ЧАСЫ"))
            continue;
        const QVariant supplier = t.fieldByName(QStringLiteral("PRICE_POST")).value();
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(t.fieldByName(QStringLiteral("PARTIA")).asString(),
                        t.fieldByName(rest ? QStringLiteral("OSTATOK_D") : QStringLiteral("VALUT_CENA")).asString(),
                        supplier.isNull() ? QStringLiteral("-") : supplier.toString(),
                        rest ? t.fieldByName(QStringLiteral("NAME_SCLAD")).asString()
                             : t.fieldByName(QStringLiteral("OPLATA_SCH")).asString());
    }
    return out;
}

TEST_P(ReportWindowsTest, LotSalesListsTheDemoLotsPrintsAndExports)
{
    auto w = open<TSaleAnalyzePart>();
    // The first show builds the sale tab.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    mrl::data::DataSet &t = w->table();
    // Same-day receipts at 50 and 48: the lower price is the lot's; the lot
    // that came in on no receipt has none.
    EXPECT_EQ(watchRows(t, false), QStringList({"Ч-101 80 48 +", "Ч-101 85 48 Ч", "Ч-102 90 - "}));
    t.last();
    EXPECT_EQ(t.fieldByName(QStringLiteral("NAME_ARTIC")).asString(), QStringLiteral("ИТОГО:"));
    EXPECT_TRUE(w->grid()->isVisible());
    expectGoldenAndWorkbook(*w, "lot_sales");
    shot(*w, "lot-sales");

    w->paidSales()->setChecked(true);
    w->findChild<QPushButton *>(QStringLiteral("BuildBtn"))->click();
    EXPECT_EQ(watchRows(t, false), QStringList({"Ч-101 80 48 +"}));

    // The balance tab hides the grid until its report is built.
    w->tabs()->setCurrentIndex(1);
    EXPECT_FALSE(w->grid()->isVisible());
    EXPECT_TRUE(w->findChild<QWidget *>(QStringLiteral("RestPanel"))->isVisible());
    w->restDate()->setDate(QDate(2026, 12, 17));
    w->findChild<QPushButton *>(QStringLiteral("BuildBtn"))->click();
    EXPECT_TRUE(w->grid()->isVisible());
    // 10 in, 4 and 2 out before the 17th; the opening lots of 3 less 1 and of 1; the second warehouse's 5.
    EXPECT_EQ(watchRows(t, true),
              QStringList({"Ч-101 4 48 Основной склад", "Ч-102 2 - Основной склад", "Ч-100 1 - Склад №2", "Ч-101 5 48 Склад №2"}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();

    // The window's settings come back in the next one.
    w->ignoreExpiryItem()->setChecked(true);
    w->close();
    auto again = open<TSaleAnalyzePart>();
    EXPECT_TRUE(again->paidSales()->isChecked());
    EXPECT_TRUE(again->ignoreExpiryItem()->isChecked());
    EXPECT_EQ(again->restDate()->date(), QDate(2026, 12, 17));
}

} // namespace

MAREL_DB_ENGINES(ReportWindowsTest);
