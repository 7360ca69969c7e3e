/*
 * Runs a document list with the lines of its current document, leaving the reading and drawing to
 * the derived class. Refresh asks readRows for the ids, lets showRows fill the list and showLines
 * the details; m_ids runs parallel to the list's rows, and the commands find their document
 * through it. A derived class calls build first, since filters, layouts and splitters work on the
 * widgets it creates. Filter changes, flag and delete commands and notices of mode 1 all end in
 * Refresh, while other notices only show the status line.
 */
#include "orders/BusOffer/DocumentRegister.h"
#include "orders/frame/TableGridKit.h"

#include "clientui/ExcelExport.h"
#include "orders/frame/ColumnsSetup.h"
#include "orders/frame/FormPlacement.h"
#include "orders/frame/TableColList.h"
#include "orders/frame/model/OrderAddIns.h"
#include "orders/otbor/model/GlobalOtbors.h"

#include "clientui/GuardedCall.h"
#include "clientui/MessageDlg.h"
#include "clientui/ReportMenu.h"
#include "platform/base/Errors.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/SqlError.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orders {

QTableWidget *TDocumentRegister::readOnlyGrid(const QStringList &columns, QWidget *parent)
{
    auto *g = new QTableWidget(0, int(columns.size()), parent);
    g->setHorizontalHeaderLabels(columns);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// Without a message server there is no subscription, and the register then changes only by its own
// commands. The tool row goes into the layout first, so build can put the splitter under it.
TDocumentRegister::TDocumentRegister(mrl::db::Database db, QString table, const QUuid &event, std::function<void()> changed,
                                     TMessageServer *messages, QWidget *parent)
    : QWidget(parent), m_db(std::move(db)), m_table(std::move(table)), m_messages(messages), m_changed(std::move(changed))
{
    if (m_messages)
        m_subscription = m_messages->AddReceiver(event, this);
    auto *layout = new QVBoxLayout(this);
    m_tools = new QHBoxLayout;
    layout->addLayout(m_tools);
}

// The body runs before QWidget deletes the child widgets, so the grids can still be read here.
// GuardedCall keeps a failed store from throwing out of the destructor. The filter handler and the
// subscription both refer to this object and have to go with it.
TDocumentRegister::~TDocumentRegister()
{
    for (const TLayout &l : m_layouts) {
        TTableColList columns(*l.grid, l.fields);
        tvrx::GuardedCall([&] { tvrx::StoreColumnsLayout(columns, l.section); });
    }
    if (m_filterHandler >= 0)
        Filters.RemoveChangeHandler(m_filterHandler);
    if (m_messages && m_subscription)
        m_messages->RemoveReceiver(m_subscription);
}

void TDocumentRegister::keepSplits(const QString &section)
{
    m_splits = std::make_unique<TKeptSplitters>(this, section);
    m_splits->Keep(QStringLiteral("HSplit"), ListSplit, 0);
    m_splits->Keep(QStringLiteral("VSplit"), LinesSplit, 1);
}

QPushButton *TDocumentRegister::addTool(const QString &caption, const std::function<void()> &command)
{
    auto *b = new QPushButton(caption, this);
    connect(b, &QPushButton::clicked, this, command);
    m_tools->addWidget(b);
    return b;
}

// The empty command is enough, as a button with a menu opens it when pressed.
QMenu *TDocumentRegister::addFunctionsTool()
{
    QPushButton *functions = addTool(QStringLiteral("Функции"), [] {});
    auto *menu = new QMenu(functions);
    functions->setMenu(menu);
    return menu;
}

// The id is 0 when no document is current, and it is handed on as such along with the whole list
// of ids.
void TDocumentRegister::runDocumentSetAction(const MrlGuid &action, const QString &missing, const QString &name,
                                             const QString &keyField, bool withConnection)
{
    const qint64 id = CurrentId();
    tvrx::GuardedCall([&] { RunDocumentSetAction(m_db, action, missing, {{name, id, keyField, m_ids}}, withConnection); });
}

QMenu *TDocumentRegister::addPrintTool()
{
    QPushButton *print = addTool(QStringLiteral("Печать"), [] {});
    auto *menu = new QMenu(print);
    menu->addAction(QStringLiteral("Печать реестра"), this, [this] { PrintList(); });
    ReportsMenu = menu->addMenu(QStringLiteral("Отчеты FR"));
    // The menu is rebuilt at each opening, so Reports and RunReport may be assigned after this
    // call. An unset Reports gives an empty list, and an unset RunReport makes the choice do
    // nothing.
    connect(ReportsMenu, &QMenu::aboutToShow, this, [this] {
        tvrx::BuildReportMenu(ReportsMenu, Reports ? Reports() : QList<tvrx::TReportMenuEntry>(), false, [this](int id) {
            if (RunReport)
                RunReport(id);
        });
    });
    print->setMenu(menu);
    return menu;
}

QString TDocumentRegister::PrintList()
{
    return tvrx::ExportTableWidgetToExcel(List, {windowTitle()});
}

void TDocumentRegister::build(const QStringList &listColumns, const QStringList &lineColumns, QWidget *linesFooter,
                              QWidget *linesSide)
{
    // Tools added before build stand to the left of this stretch; later ones would go to its
    // right.
    m_tools->addStretch();
    auto *split = new QSplitter(Qt::Vertical, this);
    ListSplit = split;
    List = readOnlyGrid(listColumns, split);
    LinesSplit = new QSplitter(Qt::Horizontal, split);
    // Created with the splitter as parent, this widget becomes its pane 0, so LinesSide becomes
    // pane 1.
    auto *bottom = new QWidget(LinesSplit);
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    if (linesSide)
        LinesSplit->addWidget(linesSide);
    Lines = readOnlyGrid(lineColumns, bottom);
    Lines->horizontalHeader()->setStretchLastSection(true);
    if (linesFooter) {
        linesFooter->setParent(bottom);
        bottomLayout->addWidget(linesFooter, 0, Qt::AlignLeft);
    }
    // The cast relies on the constructor having installed a QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addWidget(split, 1);
    Status = new QLabel(this);
    Status->hide();
    layout->addWidget(Status);
    // While showRows fills the list, the current cell can move before the rows match m_ids;
    // Refresh shows the lines itself afterwards.
    connect(List, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_filling)
            showLines();
    });
    resize(1100, 640);
}

// Needs build to have run, because the closing filtersChanged reads the list. The filters are
// added before the handler is registered, and the first reading is then started once by hand. Ids
// for which the program has no filter are skipped, and without a filter list Filters stays empty.
void TDocumentRegister::takeFilters(const QString &caption, const TRegisterOtbors &otbors, const QList<QUuid> &ids,
                                    const QUuid &stateId, const QUuid &markedId)
{
    m_caption = caption;
    m_rights = otbors.rights;
    m_stateId = stateId;
    m_markedId = markedId;
    if (otbors.list)
        for (const QUuid &id : ids)
            if (auto var = otbors.list->Shared(id))
                Filters.Add(var);
    m_filterHandler = Filters.AddChangeHandler([this](int stage, TVarList &) {
        if (stage == 1)
            filtersChanged();
    });
    filtersChanged();
}

void TDocumentRegister::filtersChanged()
{
    // With no filter text the joining space is left at the end, and trimmed() removes it.
    setWindowTitle((m_caption + QLatin1Char(' ') + Filters.GetText()).trimmed());
    setEnabled(false);
    Refresh();
    setEnabled(true);
}

void TDocumentRegister::keepLayouts(const QList<std::pair<QTableWidget *, QString>> &grids, int editable)
{
    for (const auto &[grid, section] : grids) {
        QStringList fields;
        // The captions are taken before the layout is restored, so they name the columns as built.
        // A column without a header item is named by its number, the third one "2".
        for (int c = 0; c < grid->columnCount(); ++c)
            fields << (grid->horizontalHeaderItem(c) ? grid->horizontalHeaderItem(c)->text() : QString::number(c));
        m_layouts.push_back({grid, section, fields});
        TTableColList columns(*grid, fields);
        tvrx::GuardedCall([&] { tvrx::RestoreColumnsLayout(columns, section); });
        // The grid has already been added, so the size is its position counted from 1: with
        // Editable 1 the first grid gets the action and the second does not. Grids of earlier
        // calls count too.
        if (int(m_layouts.size()) <= editable) {
            auto *setup = new QAction(QStringLiteral("Настроить колонки"), grid);
            connect(setup, &QAction::triggered, this, [this, grid = grid] { EditColumns(grid); });
            grid->addAction(setup);
            grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        }
    }
}

bool TDocumentRegister::EditColumns(QTableWidget *grid)
{
    for (const TLayout &l : m_layouts)
        if (l.grid == grid) {
            TTableColList columns(*grid, l.fields);
            return EditColumnsLayout(columns, this);
        }
    return false;
}

TRegisterFilter TDocumentRegister::listFilter() const
{
    // The manager filter restricts only a register that took it.
    const bool manager = Filters.FindByID(otbor::Manager) != nullptr;
    return RegisterFilterOf(Filters, m_stateId, m_markedId, manager && m_rights ? &*m_rights : nullptr);
}

int TDocumentRegister::currentRow() const
{
    const int row = List->currentRow();
    return row >= 0 && row < m_ids.size() ? row : -1;
}

// Has to follow each sort of the grid, or CurrentId would name another document. Ids 10, 20, 30
// with the order 2, 0, 1 become 30, 10, 20.
void TDocumentRegister::followListOrder(const QList<int> &order)
{
    m_ids = PermutedRows(m_ids, order);
}

qint64 TDocumentRegister::CurrentId() const
{
    const int row = currentRow();
    return row >= 0 ? m_ids.at(row) : 0;
}

// An id that is not in the list leaves the current row where it is.
void TDocumentRegister::SelectDocument(qint64 id)
{
    const int row = int(m_ids.indexOf(id));
    if (row >= 0)
        List->setCurrentCell(row, 0);
}

// The current id is taken first, because m_ids is about to be replaced. If readRows fails, the
// assignment does not happen and the previous ids stay. When no document is current after that,
// the first row is chosen. The closing showLines is needed even if the selection did not move,
// since no signal comes then.
void TDocumentRegister::Refresh()
{
    const qint64 current = CurrentId();
    tvrx::GuardedCall([&] { m_ids = readRows(); });
    Status->hide();
    m_filling = true;
    showRows();
    m_filling = false;
    SelectDocument(current);
    if (CurrentId() == 0 && !m_ids.isEmpty())
        List->setCurrentCell(0, 0);
    showLines();
}

void TDocumentRegister::RefreshChanges(int mode)
{
    if (mode == 1) {
        Refresh();
        return;
    }
    Status->setText(QStringLiteral("В реестре были изменения"));
    Status->show();
}

void TDocumentRegister::written()
{
    if (m_changed)
        m_changed();
}

// Others are told only of a write that succeeded, but the list is read again either way, so it
// shows what the database holds.
void TDocumentRegister::setFlag(const char *flag, bool value)
{
    const qint64 id = CurrentId();
    if (id <= 0)
        return;
    if (tvrx::GuardedCall([&] {
            mrl::db::callProcedure(m_db, QStringLiteral("SCM_SET_FLAG"),
                                   {{"table", m_table}, {"id", id}, {"flag", QLatin1String(flag)}, {"value", value}});
        }))
        written();
    Refresh();
}

void TDocumentRegister::deleteDocument(const QString &question, const QString &procedure, const QString &key,
                                       const QString &received)
{
    const qint64 id = CurrentId();
    if (id <= 0)
        return;
    if (tvrx::MessageDlg(question, tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    try {
        mrl::db::callProcedure(m_db, procedure, {{key, id}});
        written();
    } catch (const mrl::db::SqlError &e) {
        // A foreign key violation means other rows still refer to the document, so the caller's
        // explanation replaces the SQL message.
        tvrx::ShowError(e.kind() == mrl::db::SqlError::Kind::ForeignKey ? received : e.message());
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    Refresh();
}

} // namespace orders
