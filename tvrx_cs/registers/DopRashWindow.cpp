/*
 * Shows the invoices linked to whichever document the caller's callback names, and hands the
 * selected one over for correction. ShowDopRashWindow creates the single window and runs Follow,
 * which asks the callback for the id and reopens the query with it. Row changes then go through
 * rowChanged to the status line and the edit button. The column layout is kept under one key:
 * saved from an open list before it is reopened or destroyed, and restored after opening.
 */
#include "tvrx_cs/registers/DopRashWindow.h"

#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/FieldSetup.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "platform/base/Errors.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"

#include <QAction>
#include <QHeaderView>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// QPointer turns null by itself once the window is deleted, so the next ShowDopRashWindow builds a
// new one.
QPointer<TFrmDopRash> g_dopRash;

const QString kDopRashLayout = QStringLiteral("reestr:doprashod");

// The invoices tied to the document: SCL_LINK names both by creation time.
const QString kDopRashSql = QStringLiteral(
    "SELECT dst.UNICUM_NUM, dst.TYPE_DOC, dst.N_PLAT_POR, dst.DOPN_SCHET, dst.DATE_P_POR, dst.BRIEFORG,"
    " dst.ORGANIZNKL, dst.SUM_POR, dst.SUM_VALUT, dst.COD_VALUT, dst.STND_UCHET, dst.OPLATA_SCH, dst.OSNOVANIE"
    " FROM SCL_NAKL dst JOIN SCL_LINK lk ON dst.CREATEDATE = lk.LK_DST_CREATEDATE"
    " JOIN SCL_NAKL src ON src.CREATEDATE = lk.LK_SRC_CREATEDATE"
    " WHERE src.UNICUM_NUM = :unicum_num ORDER BY dst.DATE_P_POR, dst.UNICUM_NUM");

} // namespace

TFrmDopRash::TFrmDopRash(mrl::db::Database db, std::function<int()> currentDoc, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_currentDoc(std::move(currentDoc))
{
    setObjectName(QStringLiteral("FrmDopRash"));
    setWindowTitle(QStringLiteral("Накладные Дополнительных расходов"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QToolBar;
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(tools);
    m_dop = new mrl::data::SqlDataSet(db, kDopRashSql, this);
    m_dop->setObjectName(QStringLiteral("Q_dop"));
    m_grid = new mrl::ui::DataGrid;
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(true);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setDataSet(m_dop);
    layout->addWidget(m_grid);
    m_status = new QStatusBar;
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(m_status);

    const auto tool = [&](const char *name, const char *caption, std::function<void()> run) {
        QAction *a = tools->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        // Errors of the command end here as a message, because Qt does not support exceptions
        // passing through its signal delivery.
        connect(a, &QAction::triggered, this, [run = std::move(run)] {
            try {
                run();
            } catch (const mrl::Error &e) {
                ShowError(e.message());
            }
        });
        return a;
    };
    tool("ToolButton1", "Обновить", [this] {
        if (m_dop->isActive())
            Follow();
    });
    m_edit = tool("ToolButton2", "Правка", [this] { EditCurrent(); });
    tool("ToolButton3", "Поиск", [this] { mrl::ui::SearchGrid(*m_grid); });
    tool("ToolButton4", "Настройка Колонок", [this] { ChooseDataSetColumns(*m_dop, this); });
    connect(m_dop, &mrl::data::DataSet::currentRowChanged, this, &TFrmDopRash::rowChanged);
    connect(m_dop, &mrl::data::DataSet::reset, this, &TFrmDopRash::rowChanged);
    m_edit->setEnabled(false);
}

TFrmDopRash::~TFrmDopRash()
{
    // A list that is not open has no layout worth storing. The catch is needed because an
    // exception leaving a destructor would end the program.
    if (m_dop->isActive()) {
        try {
            SaveGridLayout(*m_grid, kDopRashLayout);
        } catch (const std::exception &) {
        }
    }
    // The callback runs while the members still exist, and g_dopRash is not cleared yet:
    // DopRashWindow() still returns this window inside it.
    if (onDestroyed)
        onDestroyed();
}

void TFrmDopRash::Follow()
{
    // Read before close(), which would make every call look like the first. On the first call the
    // stored layout has not been applied yet, so saving then would overwrite it with the default
    // columns.
    const bool first = !m_dop->isActive();
    if (!first) {
        try {
            SaveGridLayout(*m_grid, kDopRashLayout);
        } catch (const std::exception &) {
        }
    }
    m_dop->close();
    // Without a callback the list is opened for document 0.
    m_dop->setParam(QStringLiteral("unicum_num"), m_currentDoc ? m_currentDoc() : 0);
    m_dop->open();
    SetFloatDisplayFormats(*m_dop);
    SetBooleanDisplayValues(*m_dop);
    try {
        RestoreGridLayout(m_dop, kDopRashLayout);
    } catch (const std::exception &) {
        // A layout that cannot be read leaves the columns as they came.
    }
    // Called directly so that the text and the button fit the new document whatever signals the
    // reopening sent.
    rowChanged();
}

void TFrmDopRash::rowChanged()
{
    // The number shown is the register's document, not the selected invoice: with document 15 and
    // row 42 it reads "unicum_num -15", while the button depends on row 42.
    m_status->showMessage(QStringLiteral("unicum_num -%1").arg(m_currentDoc ? m_currentDoc() : 0));
    m_edit->setEnabled(currentInvoice() != 0);
}

int TFrmDopRash::currentInvoice() const
{
    // The checks run from left to right, so the field is read only when there is a current row.
    if (!m_dop->isActive() || m_dop->isEmpty() || m_dop->currentRow() < 0)
        return 0;
    return m_dop->fieldByName(QStringLiteral("UNICUM_NUM")).asInteger();
}

void TFrmDopRash::EditCurrent()
{
    const int id = currentInvoice();
    if (id == 0)
        return;
    TMenuCall call;
    call.form = MainForm();
    call.item = m_edit;
    call.args = {id};
    RunMenuOperation(QStringLiteral("CorrectDocFromRegister"), call);
}

TFrmDopRash *ShowDopRashWindow(QWidget *registerWindow, mrl::db::Database db, std::function<int()> currentDoc)
{
    // An existing window is returned as it is: the new db and callback are dropped and the list is
    // not reopened, so the caller runs Follow itself.
    if (g_dopRash)
        return g_dopRash;
    auto *w = new TFrmDopRash(std::move(db), std::move(currentDoc), registerWindow);
    g_dopRash = w;
    try {
        // A query that fails is reported, and the window is still shown.
        w->Follow();
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
    w->show();
    return w;
}

void CloseDopRashWindow()
{
    // With WA_DeleteOnClose the deletion is deferred to the event loop, so DopRashWindow() can
    // still return the window right after this call.
    if (g_dopRash)
        g_dopRash->close();
}

TFrmDopRash *DopRashWindow()
{
    return g_dopRash;
}

} // namespace tvrx
