// The sales split by suppliers on the demo company of 17 December 2026,
// offscreen: the window lists the month's sales with the demo suppliers'
// columns and group totals, prints, exports, and a saved column layout
// comes back on the next build.

#include "tvrx_cs/reports/sales/ClientRatingWindow.h"
#include "tvrx_cs/reports/sales/SalesBySuppliersWindow.h"
#include "tvrx_cs/reports/model/YearComparison.h"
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
#include <QTabBar>
#include <QLineEdit>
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

TEST_P(SalesSplitWindowsTest, SuppliersBuildPrintExportAndKeepTheirLayout)
{
    auto w = std::make_unique<TTombelo1>();
    w->show();
    QApplication::processEvents();
    mrl::data::DataSet &t = w->table();
    // The six sales of the suppliers' lots, and two of the demo's other
    // sales that drew from the dealers' lots.
    ASSERT_EQ(t.recordCount(), 8) << messages.join(" | ").toStdString();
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

TEST_P(SalesSplitWindowsTest, TheRatingOpensEmptyAndItsRefreshNamesTheBasis)
{
    auto w = std::make_unique<TVTROTCHET>();
    w->show();
    QApplication::processEvents();
    // Nothing built before the user asks: no rows under a caption without its basis.
    EXPECT_FALSE(w->table().isActive());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Сравнительный анализ закупок по клиентам"));

    QAction *refresh = w->grid()->findChild<QAction *>(QStringLiteral("N1"));
    ASSERT_NE(refresh, nullptr);
    refresh->trigger();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Сравнительный анализ закупок по клиентам по оплате"));
    EXPECT_TRUE(column(w->table(), "NameOrg").contains(QStringLiteral("Оборот общий")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

TEST_P(SalesSplitWindowsTest, TheYearComparisonTabsCompareWithTheYearBefore)
{
    // A sale of 500 to a demo buyer a year before the period; the turnover
    // of the year before is divided by the coefficient 2.
    mrl::db::Database d = db();
    // A buyer of the period who bought nothing a year before.
    const QString org = d.scalar(QStringLiteral("SELECT MIN(m.ORG_PREDM) FROM SCL_MOVE m WHERE m.TYPDOCM_PR = 'Р'"
                                                " AND m.DATE_PREDM >= :d AND NOT EXISTS (SELECT 1 FROM SCL_MOVE y"
                                                " WHERE y.ORG_PREDM = m.ORG_PREDM AND y.DATE_PREDM >= :y AND y.DATE_PREDM < :e)"),
                                 {{QStringLiteral("d"), QDate(2026, 11, 20).startOfDay()},
                                  {QStringLiteral("y"), QDate(2025, 11, 20).startOfDay()},
                                  {QStringLiteral("e"), QDate(2025, 12, 18).startOfDay()}})
                            .toString();
    // An article the demo never sold, so its row is the test's line alone.
    const QVariant article = d.scalar(QStringLiteral("SELECT MIN(COD_ARTIC) FROM SCL_ARTC a WHERE NOT EXISTS"
                                                     " (SELECT 1 FROM SCL_MOVE m WHERE m.NAME_PREDM = a.COD_ARTIC)"));
    const QVariant warehouse = d.scalar(QStringLiteral("SELECT MIN(ID_SCLAD) FROM SCL_ARTC WHERE COD_ARTIC = :a"),
                                        {{QStringLiteral("a"), article}});
    const QDateTime yearBack(QDate(2025, 12, 5), QTime(11, 0));
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, DATE_P_POR, ID_SCLAD) VALUES (990001, 'Р', :o, :d, :w)",
              {{"o", org}, {"d", yearBack}, {"w", warehouse}});
    db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ORG_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
              " KOLC_PREDM, SUM_PREDM, VOZVRAT_PR) VALUES (990001, 1, :a, :o, :w, 'Р', :d, 1, 500, :r)",
              {{"a", article}, {"o", org}, {"w", warehouse}, {"d", yearBack}, {"r", false}});
    SessionFilterMenu().SetChecked(QStringLiteral("N94"), true);

    auto w = std::make_unique<TVTROTCHET>();
    w->show();
    QApplication::processEvents();
    w->tabs()->setCurrentIndex(1);
    EXPECT_FALSE(w->printButton()->isEnabled());
    w->coefficientEdit()->setText(QStringLiteral("2"));
    w->basisGroup()->button(1)->click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Сравнительный анализ закупок по клиентам по отгрузке"));
    EXPECT_TRUE(w->printButton()->isEnabled());
    mrl::data::DataSet &t = w->table();
    EXPECT_EQ(t.fieldByName(QStringLiteral("SumCurr")).displayLabel(), QStringLiteral("с 20.11.2026 по 17.12.2026"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("SumPrev")).displayLabel(), QStringLiteral("с 20.11.2025 по 17.12.2025"));
    const QStringList codes = column(t, "cCode");
    const QStringList names = column(t, "cName");
    ASSERT_GE(names.size(), 4);
    EXPECT_EQ(names.mid(names.size() - 3), (QStringList{QString(), QStringLiteral("Итого:"), QString()}));
    const qsizetype at = codes.indexOf(org);
    ASSERT_GE(at, 0) << org.toStdString();
    t.setRecNo(int(at) + 1);
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("SumPrev")).asFloat(), 250);
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("DeltaSum")).asFloat(),
                     t.fieldByName(QStringLiteral("SumCurr")).asFloat() - 250);
    // A client with no turnover a year before grows by 999; one with
    // turnover a year before only, by −100 %.
    t.first();
    int fresh = 0;
    for (; !t.eof(); t.next()) {
        if (t.fieldByName(QStringLiteral("NN")).asInteger() == 0)
            continue;
        const double prev = t.fieldByName(QStringLiteral("SumPrev")).asFloat();
        const double cur = t.fieldByName(QStringLiteral("SumCurr")).asFloat();
        if (prev == 0) {
            EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("DeltaProc")).asFloat(), 999);
            ++fresh;
        } else if (cur == 0) {
            EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("DeltaProc")).asFloat(), -100);
        }
    }
    EXPECT_GT(fresh, 0);
    shot(*w, "turnover-year-before");

    // Shipment plus extra payments is a basis of the comparison by clients;
    // the goods fall back to payments.
    w->basisGroup()->button(2)->click();
    EXPECT_EQ(w->basisGroup()->checkedId(), 2);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Сравнительный анализ закупок по клиентам по отгрузке+дооплате"));
    w->tabs()->setCurrentIndex(2);
    w->UpdateCaption();
    EXPECT_EQ(w->basisGroup()->checkedId(), 0);
    // The goods: the unsold article went from 500 a year before to nothing.
    const qsizetype goods = column(t, "cCode").indexOf(article.toString());
    ASSERT_GE(goods, 0) << article.toString().toStdString();
    t.setRecNo(int(goods) + 1);
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("SumCurr")).asFloat(), 0);
    EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("DeltaProc")).asFloat(), -100);
    if (const QString missing = marel::testing::MissingPopplerTool(); missing.isEmpty()) {
        const QByteArray text = printed([&w] { w->PrintReport(); });
        EXPECT_TRUE(text.contains("Обороты по товарам")) << text.toStdString();
        EXPECT_TRUE(text.contains("Итого:")) << text.toStdString();
    }
    const QString file = m_folder.filePath(QStringLiteral("comparison.xlsx"));
    WriteDataSetWorkbook(file, w->windowTitle(), {}, ExportSource(t), false);
    mrl::officetest::ExpectWorkbookHoldsDataSet(file, t);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();

    // Without a date filter: the message, and the rows stay.
    const int before = t.rowCount();
    SessionFilterMenu().SetEnabled(QStringLiteral("N66"), false);
    w->UpdateCaption();
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(YearComparisonNoDatesText)});
    EXPECT_EQ(t.rowCount(), before);
}

MAREL_DB_ENGINES(SalesSplitWindowsTest);

} // namespace
