/*
 * Builds the MDI windows that show OLAP reports in a pivot grid and ties them to menu operations.
 * A stored report window holds a link, and the link's cube belongs to a provider that other
 * windows may share; the file viewer owns a cube of its own, filled by the SQL in the report file.
 * Both constructors give the slice its layout before the grid gets the cube, and both destructors
 * delete the pane before the cube can go. A menu callback builds the window first and then places
 * it in the main form's area.
 */
#include "tvrx_cs/printforms/olap/cubes/ReportView.h"

#include "platform/base/Errors.h"
#include "platform/db/ReportData.h"
#include "platform/ui/PivotGrid.h"
#include "platform/ui/WidgetServices.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QVBoxLayout>

namespace tvrx {

namespace {

QMdiArea *mainArea()
{
    TForm512 *form = MainForm();
    if (!form)
        throw mrl::InternalError(QStringLiteral("Нет главного окна для OLAP отчета"));
    return form->mdiArea();
}

void showInArea(TMarelChild *window, QMdiArea *area)
{
    // Closing the window deletes it, and with it the link or the cube it owns, so the pointers
    // returned by the open functions dangle after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (area)
        area->addSubWindow(window);
    window->resize(900, 600);
    window->show();
    // Placed where the last one was, a new view reached past the desktop's edge.
    if (area) {
        FitIntoDesktop(area, window, window->windowState());
        mrl::ui::MoveIntoArea(window, area->viewport()->size());
    }
}

// The function-local static is built on first use, so the setter works even during another source
// file's static initialisation.
TCubeReportRowsOpener &cubeReportRowsOpener()
{
    static TCubeReportRowsOpener opener;
    return opener;
}

} // namespace

void SetCubeReportRowsOpener(TCubeReportRowsOpener opener)
{
    cubeReportRowsOpener() = std::move(opener);
}

mrl::db::ResultTable OpenCubeReportRows(const QString &commandText)
{
    // The file's SQL was not written by us: only the read-only gate runs it.
    if (!cubeReportRowsOpener())
        return mrl::db::ReportData::openQuery(QStringLiteral("MarelMain"), commandText, {});
    return cubeReportRowsOpener()(commandText);
}

TCubeReportPane::TCubeReportPane(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    fcGrid1 = new mrl::ui::PivotGrid(this);
    fcToolBar1 = new mrl::ui::PivotToolBar(fcGrid1, this);
    skippedLabel = new QLabel(this);
    skippedLabel->setWordWrap(true);
    skippedLabel->hide();
    layout->addWidget(fcToolBar1);
    layout->addWidget(skippedLabel);
    layout->addWidget(fcGrid1, 1);
    // Connected before either window sets a cube, so the first refresh is seen too. An empty list
    // hides the label again, so a reload that brings the fields back clears the old message; two
    // skipped fields A and B appear in it as "A, B".
    connect(fcGrid1, &mrl::ui::PivotGrid::refreshed, this, [this](const QStringList &skipped) {
        skippedLabel->setVisible(!skipped.isEmpty());
        skippedLabel->setText(skipped.isEmpty() ? QString()
                                                : QStringLiteral("В данных отчета нет полей %1: они не показаны")
                                                      .arg(skipped.join(QStringLiteral(", "))));
    });
}

// --- TvReportView ----------------------------------------------------------------------

TvReportView::TvReportView(std::unique_ptr<ACubeLink> link, QWidget *parent)
    : TMarelChild(parent), m_link(std::move(link)), m_pane(new TCubeReportPane(this))
{
    setWidget(m_pane);
    setWindowTitle(m_link->GetCaption());
    mrl::ui::PivotGrid *g = grid();
    // The layout comes first because the level counts tested below are those it puts into the
    // slice.
    m_link->SetupSlice(g->slice());
    // A stored report opens with every axis of several levels collapsed.
    mrl::pivot::PivotSlice &s = g->slice();
    if (s.columnLevels().size() > 1)
        s.setAllCollapsed(mrl::pivot::PivotAxis::Columns, true);
    if (s.rowLevels().size() > 1)
        s.setAllCollapsed(mrl::pivot::PivotAxis::Rows, true);
    // The cube goes in last, when layout and folding are already set. OpenCubeReport has opened it
    // by then, so GetCube runs no second query here.
    g->setCube(m_link->GetCube());
    auto *reload = new QAction(QStringLiteral("Обновление отчета"), this);
    reload->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F10));
    // Each report window has its own Alt+F10 action. Limiting it to the window with the focus and
    // its children keeps the shortcuts of several open reports from being ambiguous to Qt.
    reload->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(reload, &QAction::triggered, this, [this] {
        // An exception must not leave a slot through Qt's event loop, so a failed fetch is handed
        // to the main form.
        try {
            ReloadCube();
        } catch (...) {
            if (MainForm())
                MainForm()->HandleException(std::current_exception());
        }
    });
    addAction(reload);
    m_loading = false;
}

TvReportView::~TvReportView()
{
    // The grid goes before the link that may free its cube.
    delete m_pane;
    m_pane = nullptr;
}

void TvReportView::ReloadCube()
{
    m_link->provider()->Reload();
}

TvReportView *OpenCubeReport(const QString &linkClass, QMdiArea *area)
{
    // A database error can come from here, when the provider opens in its constructor, or from
    // GetCube below, when it opens on first need. Either way no window exists yet, and the unwound
    // link drops a provider that nobody else uses.
    std::unique_ptr<ACubeLink> link = CreateCubeLink(linkClass);
    if (!link)
        throw mrl::InternalError(QStringLiteral("Нет OLAP отчета %1").arg(linkClass));
    link->GetCube(); // a database error here opens no window
    auto *window = new TvReportView(std::move(link));
    showInArea(window, area);
    return window;
}

// --- TvRptOnly -------------------------------------------------------------------------

TvRptOnly::TvRptOnly(const QString &reportFile, QWidget *parent)
    : TMarelChild(parent), m_cube(std::make_unique<mrl::pivot::PivotCube>()), m_pane(new TCubeReportPane(this))
{
    setWidget(m_pane);
    const TCubeReportContent report = ReadCubeReport(reportFile);
    m_reportName = report.reportName;
    m_cube->setRows(OpenCubeReportRows(report.commandText));
    mrl::ui::PivotGrid *g = grid();
    g->setLayoutFixed(true);
    // A report without layout data leaves the slice in its default state.
    if (!report.sliceData.isEmpty())
        g->slice().loadLayout(report.sliceData);
    // Set after the file is read and its SQL has run. If those throw, this class's destructor does
    // not run and the base deletes the pane after m_cube is gone, so the grid must not hold the
    // cube yet.
    g->setCube(m_cube.get());
    m_pane->fcToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    setWindowTitle(QStringLiteral("%1 (%2)").arg(QStringLiteral("Просмотр отчетов"), m_reportName));
    m_loading = false;
}

TvRptOnly::~TvRptOnly()
{
    // m_cube is destroyed before the base class deletes child widgets, so the pane has to go here
    // while the cube is alive. Deleting a child also takes it off its parent's list, so Qt does
    // not delete it again.
    delete m_pane;
    m_pane = nullptr;
}

TvRptOnly *OpenReportViewer(const QString &reportFile, QMdiArea *area)
{
    auto *window = new TvRptOnly(reportFile);
    showInArea(window, area);
    return window;
}

void RegisterOlapReports()
{
    for (const TCubeLinkKind &kind : CubeLinkKinds()) {
        const QString name = QString::fromLatin1(kind.className);
        // The lambda outlives the loop and so keeps its own copy of the name. mainArea runs at the
        // call, not at registration, so the operations can be registered before the main window
        // exists.
        RegisterMenuOperation(name, [name](const TMenuCall &) {
            OpenCubeReport(name, mainArea());
            return QVariant();
        });
    }
    RegisterMenuOperation(QStringLiteral("TvRptOnly"), [](const TMenuCall &call) {
        OpenReportViewer(call.args.value(0).toString(), mainArea());
        return QVariant();
    });
}

} // namespace tvrx
