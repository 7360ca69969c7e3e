// The OLAP windows' cubes and pages over this program's data modules and
// report files: the pivot knows neither.

#include "tvrx_cs/printforms/genreports/GeneratedReportWindows.h"
#include "tvrx_cs/printforms/genreports/SessionOlapModules.h"
#include "tvrx_cs/printforms/CubeReport.h"
#include "tvrx_cs/printforms/olap/cubes/ReportView.h"
#include "tvrx_cs/printforms/olap/cubes/model/CubeLinks.h"
#include "platform/ui/PivotGrid.h"
#include "platform/ui/model/PivotCube.h"

#include <QPointer>

namespace tvrx {

namespace {

class TSessionCubeModule : public ICubeDataModule {
public:
    explicit TSessionCubeModule(std::unique_ptr<TOlapDataModule> module) : m_module(std::move(module)) {}
    mrl::db::ResultTable Open() override { return m_module->Open(); }
    QHash<QString, QString> Captions() const override { return m_module->Captions(); }

private:
    std::unique_ptr<TOlapDataModule> m_module;
};

// The editor's "Отчет" page: the pivot over the rows of the report's SQL.
class TPivotReportPage : public ICubeReportPage {
public:
    explicit TPivotReportPage(QWidget *parent) : m_pane(new TCubeReportPane(parent)) {}
    // The grid points at the cube: it goes first.
    ~TPivotReportPage() override { delete m_pane.data(); }
    QWidget *widget() override { return m_pane; }
    void setData(const mrl::db::ResultTable &rows, const QByteArray &sliceData) override
    {
        m_cube.setRows(rows);
        if (!sliceData.isEmpty())
            m_pane->fcGrid1->slice().loadLayout(sliceData);
        m_pane->fcGrid1->setCube(&m_cube);
    }
    QByteArray sliceData() const override { return m_pane->fcGrid1->slice().saveLayout(); }

private:
    QPointer<TCubeReportPane> m_pane; // its parent may delete it first
    mrl::pivot::PivotCube m_cube;
};

} // namespace

void RegisterOlapCubeModules()
{
    for (const char *name : {"TdmCubePlat1", "TdmMoveRpt"}) {
        const QString className = QString::fromLatin1(name);
        RegisterCubeDataModule(className, [className]() -> std::unique_ptr<ICubeDataModule> {
            return std::make_unique<TSessionCubeModule>(CreateSessionOlapDataModule(className));
        });
    }
    SetCubeReportReader([](const QString &path) {
        const TCubeReportInit report = TCubeReportInit::LoadFromFile(path);
        return TCubeReportContent{report.CommandSql(), report.ReportName, report.SliceData};
    });
    SetCubeReportPageFactory([](QWidget *parent) -> std::unique_ptr<ICubeReportPage> {
        return std::make_unique<TPivotReportPage>(parent);
    });
}

} // namespace tvrx
