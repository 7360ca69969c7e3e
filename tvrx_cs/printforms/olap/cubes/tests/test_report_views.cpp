// The OLAP report windows: sharing one cube, Alt+F10, a failing open,
// layouts over data that lack a field, an empty result, and the viewer of
// cube report files through the read-only gate on both engines.

#include "tvrx_cs/printforms/olap/cubes/ReportView.h"
#include "tvrx_cs/printforms/olap/cubes/model/tests/CubeFixtures.h"

#include "platform/db/ReportData.h"
#include "platform/ui/PivotGrid.h"
#include "testing/CompanyDb.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>

#include <gtest/gtest.h>

namespace {

using namespace tvrx;
using namespace tvrx::cubefixtures;

// The texts of a grid's last line (the grand total).
QStringList totalLine(const TvReportView *w)
{
    // The bottom line is taken with no count of the firms above it, so the helper works for any
    // expansion state; the texts are as displayed, formatting included.
    const QAbstractTableModel *m = w->grid()->model();
    QStringList texts;
    for (int c = 0; c < m->columnCount(); ++c)
        texts << m->index(m->rowCount() - 1, c).data().toString();
    return texts;
}

QAction *reloadAction(QWidget *w)
{
    // The action is found by its shortcut, whatever its text. Null means the window has no such
    // action, so a caller asserts before it triggers.
    for (QAction *a : w->actions())
        if (a->shortcut() == QKeySequence(Qt::ALT | Qt::Key_F10))
            return a;
    return nullptr;
}

TEST(OlapReportWindows, TwoWindowsShareACubeAndAltF10RefreshesBoth)
{
    FixtureModules modules;
    QMdiArea area;
    TvReportView *orgs = OpenCubeReport("TLink1ToPlatCube", &area);
    TvReportView *taxes = OpenCubeReport("TLink3ToPlatCube", &area);
    EXPECT_EQ(orgs->windowTitle(), "Платежи по организациям");
    // Both links must hand out the very same provider object, which is why the payments were read
    // once for two windows.
    EXPECT_EQ(orgs->link()->provider(), taxes->link()->provider());
    EXPECT_EQ(modules.plat.opened, 1);
    // Opened collapsed: one line per own firm, the years as totals.
    EXPECT_EQ(totalLine(orgs), QStringList({"Итого", "", "", "1,000.00", "-49.50", "1,000.00", "-49.50"}));
    // Only kept to be compared later: the test asks that this total changes and does not care what
    // it is.
    const QStringList taxTotal = totalLine(taxes);

    // A user's own layout survives the reload.
    const int first = orgs->grid()->headerRowCount();
    // The first line under the headers is the first firm. Toggling its column 0 expands it, and
    // the leading "−" in its text shows that state.
    ASSERT_TRUE(orgs->grid()->toggleAt(first, 0));
    const QString expanded = orgs->grid()->model()->index(first, 0).data().toString();
    EXPECT_EQ(expanded, "− ФИРМА1");
    // The doubled amounts are seen only by a new opening: 1,000.00 turns into 2,000.00 and -49.50
    // into -99.00. A window still showing the old rows would fail the check.
    modules.plat.scale = 2;
    ASSERT_NE(reloadAction(taxes), nullptr);
    // Triggered in the taxes window but checked in the orgs window first, which shows that the
    // refresh goes through the shared provider.
    reloadAction(taxes)->trigger();
    EXPECT_EQ(modules.plat.opened, 2);
    EXPECT_EQ(totalLine(orgs), QStringList({"Итого", "", "", "2,000.00", "-99.00", "2,000.00", "-99.00"}));
    EXPECT_NE(totalLine(taxes), taxTotal);
    EXPECT_EQ(orgs->grid()->model()->index(first, 0).data().toString(), expanded);

    // Closing leaves the deletion to a posted event. No event loop runs here, so the event is
    // delivered by hand before the counts are read.
    orgs->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(area.subWindowList().size(), 1);
    // The remaining window keeps the provider alive, and its reload must still work after the
    // other user of the cube is gone.
    ASSERT_EQ(CubeProviders().size(), 1u);
    reloadAction(taxes)->trigger();
    EXPECT_EQ(modules.plat.opened, 3);
    taxes->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The last window takes the provider with it, and no data module may outlive them.
    EXPECT_TRUE(CubeProviders().empty());
    EXPECT_EQ(modules.plat.alive, 0);
}

// Each new view opens a step down and right of the last; on a desktop
// smaller than two steps and a view, the later ones reached past its edge.
TEST(OlapReportWindows, EveryViewOpensWithinTheDesktop)
{
    FixtureModules modules;
    QMdiArea area;
    // The desktop gets its size and is shown before the first open, because the windows are
    // checked against the viewport it has then.
    area.resize(950, 620);
    area.show();
    for (const char *link : {"TLink1ToPlatCube", "TLink2ToPlatCube", "TLink3ToPlatCube", "TLink4ToPlatCube"}) {
        SCOPED_TRACE(link);
        TvReportView *w = OpenCubeReport(link, &area);
        EXPECT_TRUE(QRect(QPoint(), area.viewport()->size()).contains(w->geometry()))
            << w->geometry().x() << "," << w->geometry().y() << " " << w->width() << "x" << w->height();
    }
}

TEST(OlapReportWindows, ADatabaseErrorOpensNoWindow)
{
    FixtureModules modules;
    QMdiArea area;
    // A window on another cube is open first, so the failing opens have something they must leave
    // untouched.
    TvReportView *goods = OpenCubeReport("TLink1ToMoveCube", &area);
    modules.plat.failWith = "Нет связи с сервером";
    for (const char *link : {"TLink1ToPlatCube", "TLink4ToPlatCube"}) {
        SCOPED_TRACE(link);
        try {
            OpenCubeReport(link, &area);
            // Reached only when the open did not throw. An exception of another type passes this
            // handler and fails the test as well.
            FAIL() << "opened";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), "Нет связи с сервером");
        }
    }
    EXPECT_EQ(area.subWindowList().size(), 1);
    // One provider means that the failed opens left none of their own behind.
    ASSERT_EQ(CubeProviders().size(), 1u);
    EXPECT_EQ(CubeProviders().front().get(), goods->link()->provider());
    // Deleted directly, so the provider is released at once with no posted events to deliver.
    delete goods;
    EXPECT_TRUE(CubeProviders().empty());
}

// A data set that lacks a field of the layout, or has no rows.
class ShortModule : public ICubeDataModule {
public:
    explicit ShortModule(bool empty) : m_empty(empty) {}
    mrl::db::ResultTable Open() override
    {
        mrl::db::ResultTable t = platRows(1);
        if (m_empty) {
            // Only the rows go. The field list stays whole, so the layout still finds everything
            // it names.
            t.rows.clear();
            return t;
        }
        // The position is looked up before the field is removed, and the same position is cut from
        // every row; otherwise the later values would slide under the wrong fields.
        const int kass = t.indexOf("sumKass");
        t.fields.removeAt(kass);
        for (QVariantList &row : t.rows)
            row.removeAt(kass);
        return t;
    }

private:
    bool m_empty;
};

TEST(OlapReportWindows, MissingFieldsAreNamedAndAnEmptyResultKeepsTheHeaders)
{
    QMdiArea area;
    RegisterCubeDataModule("TdmCubePlat1", [] { return std::make_unique<ShortModule>(false); });
    {
        TvReportView *w = OpenCubeReport("TLink1ToPlatCube", &area);
        EXPECT_FALSE(w->skippedLabel()->isHidden());
        EXPECT_TRUE(w->skippedLabel()->text().contains("sumKass"));
        // One measure instead of two leaves five texts where the full layout has seven: three for
        // the row levels, one for the year and one for the total.
        EXPECT_EQ(totalLine(w), QStringList({"Итого", "", "", "1,000.00", "1,000.00"}));
        // The view must go before the next registration, since a living provider would be shared
        // and the new module would not be asked for rows.
        delete w;
    }
    RegisterCubeDataModule("TdmCubePlat1", [] { return std::make_unique<ShortModule>(true); });
    {
        TvReportView *w = OpenCubeReport("TLink1ToPlatCube", &area);
        EXPECT_TRUE(w->skippedLabel()->isHidden());
        const QAbstractTableModel *m = w->grid()->model();
        // Header lines (year, quarter, measures), then the grand total alone.
        EXPECT_EQ(m->rowCount(), 4);
        // With no years in the data, the first column after the three row levels is already the
        // total.
        EXPECT_EQ(m->index(0, 3).data().toString(), "Итого");
        EXPECT_EQ(m->index(2, 3).data().toString(), "По банку");
        EXPECT_EQ(totalLine(w), QStringList({"Итого", "", "", "", ""}));
        delete w;
    }
    // The registration is global and would otherwise reach the tests that run after this one.
    UnregisterCubeDataModule("TdmCubePlat1");
    EXPECT_TRUE(CubeProviders().empty());
}

class ReportViewerTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The base class comes first, because the mapping below needs the name of the database it
        // sets up.
        CompanyDbTest::SetUp();
        mrl::db::ReportData::mapDatabaseName("MarelMain", db().name());
    }
    void TearDown() override
    {
        // The reader and the name mapping are global, so both are reset before the base class
        // takes its database down.
        SetCubeReportReader({});
        mrl::db::ReportData::clearDatabaseNames();
        CompanyDbTest::TearDown();
    }
    void serve(const QString &sql)
    {
        // No file is read from disk: the path only decides between an error and a ready content.
        // The SQL is captured by value because the reader outlives this call.
        SetCubeReportReader([sql](const QString &path) {
            if (!path.endsWith(".cbf"))
                throw mrl::Error(QStringLiteral("Файл \"%1\" не является файлом отчета").arg(path));
            mrl::pivot::PivotSlice s;
            s.setRowLevels({"N_USER"});
            s.setMeasures({{"SUMMA", "Сумма", true}});
            return TCubeReportContent{sql, "Отчет 1", s.saveLayout()};
        });
    }
};

TEST_P(ReportViewerTest, ShowsTheFileWithItsAxesFixed)
{
    db().exec("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_USERNAME) VALUES (5, 'А', 'Б')");
    serve("SELECT CF_USERNAME AS N_USER, 2.5 AS SUMMA FROM SCL_CONFIG WHERE CF_TYPE = 5");
    QMdiArea area;
    TvRptOnly *w = OpenReportViewer("/tmp/r.cbf", &area);
    EXPECT_EQ(w->windowTitle(), "Просмотр отчетов (Отчет 1)");
    EXPECT_TRUE(w->grid()->isLayoutFixed());
    // The literal 2.5 comes out with two decimals, and the single row makes the total equal to it.
    EXPECT_EQ(w->grid()->result().tabText().toStdString(), "N_USER\tСумма\nБ\t2.50\nИтого\t2.50\n");
    delete w;
}

TEST_P(ReportViewerTest, AFileThatCannotBeReadOrWritesOpensNothing)
{
    const QString before = rowsOf("SELECT COUNT(*) FROM SCL_CONFIG");
    struct Case {
        const char *sql, *file;
    };
    // In order: a file the reader refuses although its SQL is good, a plain write, a write after a
    // valid select, and a select that names an unknown column.
    const Case cases[] = {
        {"SELECT 1 AS SUMMA", "/tmp/r.rpt"},
        {"DELETE FROM SCL_CONFIG", "/tmp/r.cbf"},
        {"SELECT 1 AS SUMMA; DELETE FROM SCL_CONFIG", "/tmp/r.cbf"},
        {"SELECT NO_SUCH FROM SCL_CONFIG", "/tmp/r.cbf"},
    };
    QMdiArea area;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        serve(c.sql);
        EXPECT_THROW(OpenReportViewer(c.file, &area), mrl::Error);
        EXPECT_TRUE(area.subWindowList().isEmpty());
    }
    // Compared once after all cases, so it covers both statements that contain a DELETE.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_CONFIG"), before);
}

MAREL_DB_ENGINES(ReportViewerTest);

} // namespace
