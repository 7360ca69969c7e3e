// The sales split by suppliers on the demo company of 17 December 2026,
// offscreen: the window lists the month's sales with the demo suppliers'
// columns and group totals, prints, exports, and a saved column layout
// comes back on the next build.

#include "tvrx_cs/reports/sales/ClientRatingWindow.h"
#include "tvrx_cs/reports/sales/SalesBySuppliersWindow.h"
#include "tvrx_cs/reports/tests/ReportWindowsFixture.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/ModuleServices.h"
#include "client/SaveConfig.h"
#include "clientui/GridExport.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "server/DemoCompany.h"
#include "testing/CompanyDb.h"
#include "testing/PdfProbe.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/data/DataSet.h"
#include "platform/print/ReportPrinter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace tvrx;

namespace {

class SalesSplitWindowsTest : public tvrx::test::ReportWindowsTest {
protected:
    void SetUp() override
    {
        ReportWindowsTest::SetUp();
        if (IsSkipped())
            return;
        SetOpenDocumentHook([this](const QString &path) {
            opened << path;
            return true;
        });
        setPeriod(QDate(2026, 11, 20), QDate(2026, 12, 17));
    }
    void TearDown() override
    {
        if (!IsSkipped())
            SetOpenDocumentHook({});
        ReportWindowsTest::TearDown();
    }
    static void shot(QWidget &w, const char *name) { ReportWindowsTest::shot(w, name, QSize(1100, 420)); }
    static QStringList captions(mrl::data::DataSet &t)
    {
        QStringList out;
        for (int i = 2; i < t.fieldCount(); ++i)
            out << t.field(i).displayLabel();
        return out;
    }

    QStringList opened;
};

} // namespace

TEST_P(SalesSplitWindowsTest, SuppliersBuildPrintExportAndKeepTheirLayout)
{
    auto w = std::make_unique<TTombelo1>();
    w->show();
    QApplication::processEvents();
    mrl::data::DataSet &t = w->table();
    ASSERT_EQ(t.recordCount(), 6) << messages.join(" | ").toStdString();
    // Two suppliers of each contact type, each pair followed by its total;
    // the code without a contact type has no column.
    const QStringList shown = captions(t);
    ASSERT_EQ(shown.size(), 6) << shown.join(", ").toStdString();
    EXPECT_EQ(shown[2], QStringLiteral("ПОСТАВЩИК"));
    EXPECT_EQ(shown[5], QStringLiteral("ДИЛЕР"));
    EXPECT_FALSE(shown.contains(QStringLiteral("БЕЗТИПА")));
    // The last sale holds only that code's lot: a row with empty columns.
    t.last();
    for (int i = 2; i < t.fieldCount(); ++i)
        EXPECT_TRUE(t.field(i).isNull()) << i;
    t.first();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    shot(*w, "sales-by-suppliers");

    if (const QString missing = marel::testing::MissingPopplerTool(); missing.isEmpty()) {
        const QByteArray text = printed([&w] { w->PrintReport(); });
        EXPECT_TRUE(text.contains("Отчет по поставщикам")) << text.toStdString();
        EXPECT_TRUE(text.contains("ПОСТАВЩИК")) << text.toStdString();
    }
    // The export as the session installs it: the written workbook is opened.
    const TGridPrintServices kept = GridPrintServices();
    GridPrintServices().exportDataSetToExcel = [](const QString &title, const QStringList &header, mrl::data::DataSet &data) {
        ExportDataSetToExcel(title, header, ExportSource(data));
    };
    choosePrintAction(GridPrintExcel, [&w] { w->PrintReport(); });
    GridPrintServices() = kept;
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(QFile::exists(opened[0]));

    // A hidden supplier column stays hidden after "Сохранить настройку колонок" and a rebuild.
    const QString hidden = t.field(2).name();
    t.field(2).setVisible(false);
    for (QAction *a : w->settingsMenu()->actions())
        if (a->text() == QStringLiteral("Сохранить настройку колонок"))
            a->trigger();
    w->BuildReport();
    EXPECT_FALSE(w->table().fieldByName(hidden).isVisible());
    EXPECT_TRUE(w->table().field(3).isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

TEST_P(SalesSplitWindowsTest, TheRatingFollowsItsChoicesAndKeepsThem)
{
    auto w = std::make_unique<TVTROTCHET>();
    w->show();
    QApplication::processEvents();
    w->UpdateCaption();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Сравнительный анализ закупок по клиентам по оплате"));
    const QStringList paid = column(w->table(), "NameOrg");
    ASSERT_GT(paid.size(), 4) << messages.join(" | ").toStdString();
    EXPECT_EQ(paid.mid(paid.size() - 4), (QStringList{" ", "Оборот по отобранным", " ", "Оборот общий"}));
    EXPECT_EQ(column(w->table(), "Mesto").first(), QStringLiteral("1"));

    // Shipments count the unpaid sales too; the choice rebuilds at once.
    w->basisGroup()->button(1)->click();
    w->moneyGroup()->button(1)->click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Сравнительный анализ закупок по клиентам по отгрузке в валюте"));
    w->moneyGroup()->button(0)->click();
    const QStringList shipped = column(w->table(), "NameOrg");
    EXPECT_GE(shipped.size(), paid.size());
    // "дооплат" is a basis of the comparison only: the rating falls back to payments.
    w->basisGroup()->button(2)->click();
    EXPECT_EQ(w->basisGroup()->checkedId(), 0);
    w->basisGroup()->button(1)->click();
    if (const QString missing = marel::testing::MissingPopplerTool(); missing.isEmpty()) {
        const QByteArray text = printed([&w] { w->PrintReport(); });
        EXPECT_TRUE(text.contains("Оборот общий")) << text.toStdString();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();

    // The choices come back in the next window.
    w->close();
    w.reset();
    auto again = std::make_unique<TVTROTCHET>();
    EXPECT_EQ(again->basisGroup()->checkedId(), 1);
    EXPECT_EQ(again->moneyGroup()->checkedId(), 0);
}

MAREL_DB_ENGINES(SalesSplitWindowsTest);
