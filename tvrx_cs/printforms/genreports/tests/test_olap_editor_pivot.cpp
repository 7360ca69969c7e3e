// The OLAP report editor with the program's own page "Отчет": the demo
// report file opens in the pivot, and a layout the user leaves there is
// what the saved file holds when it opens again.

#include "tvrx_cs/printforms/genreports/GeneratedReportWindows.h"
#include "tvrx_cs/printforms/olap/cubes/ReportView.h"

#include "platform/ui/PivotGrid.h"
#include "server/DemoCompany.h"
#include "tvrx_cs/printforms/tests/CubeReportGateFixture.h"

#include <QDate>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

using mrl::pivot::PivotAxis;
using mrl::pivot::PivotHeaderCell;

// The program's cube wiring for one test; the plain page again after it.
class EditorPivotTest : public CubeReportGateFixture {
protected:
    void SetUp() override
    {
        CubeReportGateFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterOlapCubeModules();
        mrl::db::Database d = db();
        srv::FillDemoCompany(d, QDate(2026, 12, 17));
        m_file = m_dir.filePath("Платежи по месяцам.cbf");
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(GENREPORTS_DEMO_CBF), m_file));
    }
    void TearDown() override
    {
        SetCubeReportPageFactory({});
        UnregisterCubeDataModule("TdmCubePlat1");
        UnregisterCubeDataModule("TdmMoveRpt");
        CubeReportGateFixture::TearDown();
    }

    static mrl::ui::PivotGrid *pivotOf(const TvRptEditor &editor)
    {
        auto *pane = qobject_cast<TCubeReportPane *>(editor.ReportPage()->widget());
        return pane ? pane->fcGrid1 : nullptr;
    }

    // The grand total of a measure (by field) in the grid's result; NaN when none shows.
    static double grandTotal(const mrl::ui::PivotGrid &grid, const QString &field)
    {
        const mrl::pivot::PivotResult &r = grid.result();
        auto isTotal = [](const mrl::pivot::PivotHeaderLine &line) {
            for (const PivotHeaderCell &c : line.cells)
                if (c.kind == PivotHeaderCell::Total && c.path.isEmpty())
                    return true;
            return line.cells.empty() || line.cells.front().kind == PivotHeaderCell::Measure;
        };
        for (int row = 0; row < int(r.rows.lines.size()); ++row)
            for (int col = 0; col < int(r.columns.lines.size()); ++col) {
                const auto &rl = r.rows.lines[std::size_t(row)], &cl = r.columns.lines[std::size_t(col)];
                const int m = rl.measure >= 0 ? rl.measure : cl.measure;
                if (m >= 0 && isTotal(rl) && isTotal(cl) && r.measures.at(m).field.compare(field, Qt::CaseInsensitive) == 0)
                    return r.value(row, col);
            }
        return std::nan("");
    }

    QTemporaryDir m_dir;
    QString m_file;
};

TEST_P(EditorPivotTest, TheDemoFileShowsInThePivotAndALayoutChangeSurvivesSavingAndReopening)
{
    const double income =
        db().scalar("SELECT SUM(SUM_POR) FROM SCL_PLAT WHERE TYPE_POR = :t AND MY_ORG <> ''", {{"t", true}}).toDouble();
    // The report counts a payment of no kind as an expense.
    const double expense = db().scalar("SELECT SUM(SUM_POR) FROM SCL_PLAT WHERE MY_ORG <> ''").toDouble() - income;
    ASSERT_GT(income, 0);
    {
        TvRptEditor editor;
        editor.OpenReport(m_file);
        EXPECT_EQ(editor.windowTitle(), "Создание OLAP отчета (Платежи по месяцам)");
        ASSERT_TRUE(editor.ChangePage(1));
        EXPECT_EQ(editor.Pages()->tabText(1), "Отчет");
        mrl::ui::PivotGrid *grid = pivotOf(editor);
        ASSERT_NE(grid, nullptr) << "the page shows no pivot";
        EXPECT_EQ(grid->slice().rowLevels(), QStringList({"MY_ORG", "VID_DOC"}));
        EXPECT_TRUE(grid->result().skippedFields.isEmpty());
        EXPECT_NEAR(grandTotal(*grid, "PRIHOD"), income, 0.005);
        EXPECT_NEAR(grandTotal(*grid, "RASHOD"), expense, 0.005);

        // The operation kind off the rows, the expense hidden, the firms on the columns.
        mrl::pivot::PivotSlice &slice = grid->slice();
        slice.moveField("VID_DOC", PivotAxis::None);
        slice.moveField("MY_ORG", PivotAxis::Columns, 0);
        slice.setMeasureVisible(1, false);
        grid->refresh();
        // Back on the first page and again on the report: the change stays.
        ASSERT_TRUE(editor.ChangePage(0));
        ASSERT_TRUE(editor.ChangePage(1));
        EXPECT_TRUE(grid->slice().rowLevels().isEmpty());
        editor.SaveReport(m_file);
    }
    TvRptEditor again;
    again.OpenReport(m_file);
    ASSERT_TRUE(again.ChangePage(1));
    mrl::ui::PivotGrid *grid = pivotOf(again);
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->slice().rowLevels().isEmpty());
    EXPECT_EQ(grid->slice().columnLevels().value(0), "MY_ORG");
    EXPECT_EQ(grid->slice().axisOf("VID_DOC"), PivotAxis::None);
    ASSERT_EQ(grid->result().measures.size(), 1);
    EXPECT_EQ(grid->result().measures.front().field.toUpper(), "PRIHOD");
    EXPECT_NEAR(grandTotal(*grid, "PRIHOD"), income, 0.005);
}

MAREL_DB_ENGINES(EditorPivotTest);

} // namespace
} // namespace tvrx
