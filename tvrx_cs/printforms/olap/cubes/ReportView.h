#pragma once
// The OLAP report windows: a stored report over a shared cube
// (TvReportView) and the read-only viewer of a cube report file (TvRptOnly).

#include "clientui/MarelChild.h"
#include "tvrx_cs/printforms/olap/cubes/model/CubeLinks.h"

#include <memory>

class QLabel;
class QMdiArea;

namespace mrl::ui {
class PivotGrid;
class PivotToolBar;
} // namespace mrl::ui

namespace tvrx {

// The pivot, its toolbar and the line naming the fields a layout wants
// and the data lacks.
class TCubeReportPane : public QWidget {
    Q_OBJECT

public:
    explicit TCubeReportPane(QWidget *parent = nullptr);
    mrl::ui::PivotGrid *fcGrid1 = nullptr;
    mrl::ui::PivotToolBar *fcToolBar1 = nullptr;
    QLabel *skippedLabel = nullptr;
};

class TvReportView : public TMarelChild {
    Q_OBJECT

public:
    // Owns Link; its cube must be open (GetCube) before.
    explicit TvReportView(std::unique_ptr<ACubeLink> link, QWidget *parent = nullptr);
    ~TvReportView() override;

    ACubeLink *link() const { return m_link.get(); }
    mrl::ui::PivotGrid *grid() const { return m_pane->fcGrid1; }
    mrl::ui::PivotToolBar *toolBar() const { return m_pane->fcToolBar1; }
    QLabel *skippedLabel() const { return m_pane->skippedLabel; }
    // Alt+F10: the shared cube fetches anew; every window over it keeps its layout.
    void ReloadCube();

private:
    std::unique_ptr<ACubeLink> m_link;
    TCubeReportPane *m_pane;
};

// A further window of the report kind LinkClass in Area; a database error
// raises and opens nothing.
TvReportView *OpenCubeReport(const QString &linkClass, QMdiArea *area);

// "Просмотр отчетов": a cube report file shown with its axes fixed.
class TvRptOnly : public TMarelChild {
    Q_OBJECT

public:
    // Raises when the file cannot be read or its SQL fails.
    explicit TvRptOnly(const QString &reportFile, QWidget *parent = nullptr);
    ~TvRptOnly() override;

    mrl::ui::PivotGrid *grid() const { return m_pane->fcGrid1; }
    const QString &reportName() const { return m_reportName; }

private:
    std::unique_ptr<mrl::pivot::PivotCube> m_cube;
    TCubeReportPane *m_pane;
    QString m_reportName;
};

TvRptOnly *OpenReportViewer(const QString &reportFile, QMdiArea *area);

// The menu operations of the seven reports and of the viewer.
void RegisterOlapReports();

} // namespace tvrx
