// The goods payment, sales by periods and currency movement windows on the
// demo company of 17 December 2026, offscreen: every value column shows a
// figure somewhere, the printed report reads back from its PDF as its
// golden, and the workbook export holds the table cell by cell.

#include "tvrx_cs/reports/CurrencyMovementWindow.h"
#include "tvrx_cs/reports/GoodsPaymentWindow.h"
#include "tvrx_cs/reports/SalesByPeriodsWindow.h"
#include "tvrx_cs/reports/tests/ReportWindowsFixture.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/ModuleServices.h"
#include "client/SaveConfig.h"
#include "clientui/GridExport.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "platform/office/testing/DataSetWorkbook.h"
#include "server/DemoCompany.h"
#include "testing/CompanyDb.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/data/DataSet.h"
#include "platform/print/ReportPrinter.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <memory>

using namespace tvrx;
using tvrx::test::ReportWindowsTest;

namespace {

TEST_P(ReportWindowsTest, GoodsPaymentShowsEveryColumnPrintsAndExports)
{
    auto w = open<TOtc_opltovar>();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    mrl::data::DataSet &t = w->table();
    const auto goods = [&t] {
        const QString code = t.fieldByName(QStringLiteral("Articul")).asString();
        return !code.isEmpty() && code != QStringLiteral("ИТОГО");
    };
    EXPECT_EQ(emptyColumns(t, 2, goods).join(" | ").toStdString(), "");
    // The supplier's payment beyond its goods is a line of its own under the supplier.
    // Every payment's supplier is named: the demo's payments carry their payer's or payee's name.
    bool payments = false;
    QString supplier;
    for (t.first(); !t.eof(); t.next()) {
        const QString tovar = t.fieldByName(QStringLiteral("Tovar")).asString();
        if (t.fieldByName(QStringLiteral("Articul")).asString().isEmpty() && tovar.startsWith(QStringLiteral("Поставщик ")))
            supplier = tovar.mid(10).trimmed();
        if (t.fieldByName(QStringLiteral("Articul")).asString() == QStringLiteral("ПЛАТЕЖИ")) {
            payments = true;
            EXPECT_EQ(tovar, QStringLiteral("НЕТОВАРНЫЙ ОСТАТОК"));
            EXPECT_FALSE(supplier.isEmpty()) << "a payment line under a supplier without a name";
        }
    }
    EXPECT_TRUE(payments);
    // Only the demo's goods of tea and coffee, so the golden stays short.
    OtborValues().Article = QStringLiteral("ДГ-");
    OtborValues().ArticlePrefix = true;
    SessionFilterMenu().SetChecked(QStringLiteral("N43"), true);
    w->BuildReport();
    shot(*w, "goods-payment-report");
    expectGoldenAndWorkbook(*w, "goods_payment");
}

TEST_P(ReportWindowsTest, SalesByPeriodsSplitsTheYearsPrintsAndExports)
{
    setPeriod(QDate(2025, 12, 1), QDate(2026, 12, 17));
    auto w = open<Trelzdays>();
    w->periodBox()->setCurrentIndex(2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    mrl::data::DataSet &t = w->table();
    EXPECT_EQ(emptyColumns(t, 2, [] { return true; }).join(" | ").toStdString(), "");
    // December of both years: two rows, not one.
    int decembers = 0;
    for (t.first(); !t.eof(); t.next())
        decembers += t.fieldByName(QStringLiteral("datepart")).asInteger() == 12 ? 1 : 0;
    EXPECT_EQ(decembers, 2);
    expectGoldenAndWorkbook(*w, "sales_by_periods");
}

TEST_P(ReportWindowsTest, CurrencyMovementShowsEveryColumnPrintsAndExports)
{
    auto w = open<TOtc_premium>();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    mrl::data::DataSet &t = w->table();
    const auto goods = [&t] {
        const QString code = t.fieldByName(QStringLiteral("cod_artic")).asString();
        return !code.isEmpty() && code != QStringLiteral("ИТОГО")
            && !t.fieldByName(QStringLiteral("name_artic")).asString().startsWith(QStringLiteral("Итого"));
    };
    EXPECT_EQ(emptyColumns(t, 2, goods).join(" | ").toStdString(), "");
    // Only the group of the demo's goods in currency, so the golden stays short.
    OtborValues().GoodsGroup = db().scalar(QStringLiteral("SELECT NGROUP_TVR FROM SCL_ARTC WHERE COD_ARTIC = :c"),
                                           {{"c", QStringLiteral("ДГ-ЧАЙ")}})
                                   .toString();
    OtborValues().GoodsGroupExact = true;
    SessionFilterMenu().SetChecked(QStringLiteral("N44"), true);
    w->BuildReport();
    shot(*w, "currency-movement-report");
    expectGoldenAndWorkbook(*w, "currency_movement");
}

MAREL_DB_ENGINES(ReportWindowsTest);

} // namespace
