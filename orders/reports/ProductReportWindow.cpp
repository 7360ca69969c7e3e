/*
 * Lists the products of a chosen group and, for the current product, its open documents on four
 * tabs. A click in the tree leads to ShowGroup, which fills the product grid; a new current row
 * there or a change in a watched filter leads to openTabs, which reads all four tabs again. The
 * product rows are kept in the order they were read, while the user may sort the grid, so the two
 * are matched through TReportGrid::TableRow and never by grid row alone.
 */
#include "orders/reports/ProductReportWindow.h"

#include "orders/reports/ReportGrid.h"

#include "clientui/ExcelExport.h"
#include "clientui/MessageDlg.h"
#include "clientui/ProductGroupTree.h"
#include "platform/base/Errors.h"

#include <QCloseEvent>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orders {

TfProductReport::TfProductReport(mrl::db::Database db, TGlobalOtbors &otbors, QWidget *parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("fProductReport"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_baseCaption = QStringLiteral("Товарный отчет");
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    auto *print = new QToolButton(bar);
    print->setText(QStringLiteral("Печать"));
    print->setPopupMode(QToolButton::InstantPopup);
    auto *printMenu = new QMenu(print);
    printMenu->addAction(QStringLiteral("Печать отчета"), this, [this] { PrintReport(); });
    print->setMenu(printMenu);
    bar->addWidget(print);
    layout->addWidget(bar);

    auto *split = new QSplitter(Qt::Horizontal, this);
    m_tree = new tvrx::TProductGroupTree(m_db, split);
    auto *right = new QSplitter(Qt::Vertical, split);
    const QString cls = QStringLiteral("TfProductReport");
    m_products = new TReportGrid(cls + QStringLiteral("Products"), right);
    m_tabWidget = new QTabWidget(right);
    const char *const captions[] = {"Все", "Заявки клиентов", "Заказы поставщикам", "Планируемый приход"};
    // Captions and sections run parallel and follow the values of TProductReportTab, since the tab
    // index is cast to that type and back. The section completes the name a grid's column layout
    // is stored under, for example TfProductReportz1, so renaming one loses the layouts users have
    // saved.
    const char *const sections[] = {"za", "z1", "z2", "z3"};
    for (int t = 0; t < 4; ++t) {
        m_tabs[t] = new TReportGrid(cls + QString::fromLatin1(sections[t]), m_tabWidget);
        m_tabWidget->addTab(m_tabs[t], QString::fromUtf8(captions[t]));
    }
    split->setStretchFactor(1, 3);
    layout->addWidget(split, 1);

    connect(m_tree, &tvrx::TProductGroupTree::listSelected, this, &TfProductReport::ShowGroup);
    // Moving between cells of the same row keeps the product, so nothing is read for it.
    connect(m_products, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous)
            openTabs();
    });
    // Filters the set does not hold come back null and are left out.
    for (const QUuid &id : ProductReportFilterIds())
        if (auto var = otbors.Shared(id))
            m_filters.Add(var);
    m_filterHandler = m_filters.AddChangeHandler([this](int stage, TVarList &) {
        if (stage == 1)
            filtersChanged();
    });
    // The lists stay empty until a group is chosen.
    setWindowTitle((m_baseCaption + m_filters.GetText()).trimmed());
    resize(1200, 700);
}

TfProductReport::~TfProductReport()
{
    m_filters.RemoveChangeHandler(m_filterHandler);
}

void TfProductReport::closeEvent(QCloseEvent *event)
{
    m_products->StoreLayout();
    for (TReportGrid *g : m_tabs)
        g->StoreLayout();
    event->accept();
}

void TfProductReport::ShowGroup(int listId)
{
    // Set before the read, so the group counts as chosen even when reading fails; the product list
    // is then empty and so are the tabs.
    m_group = listId;
    setEnabled(false);
    try {
        m_productRows = ReadReportProducts(m_db, listId);
    } catch (const mrl::Error &e) {
        m_productRows.clear();
        tvrx::ShowError(e.message());
    }
    TReportTable t;
    t.columns = {{QStringLiteral("pr_articul"), QStringLiteral("Артикул"), TCellKind::Text},
                 {QStringLiteral("pr_name"), QStringLiteral("Наименование"), TCellKind::Text}};
    for (const TReportProduct &p : m_productRows)
        t.rows << QVariantList{p.articul, p.name};
    // Filling the grid and setting the current cell would both emit currentCellChanged and read
    // the tabs in between. With the signals blocked, the single openTabs at the end does it once,
    // and also clears the tabs when the group has no products.
    m_products->blockSignals(true);
    m_products->Show(t);
    if (!m_productRows.isEmpty())
        m_products->setCurrentCell(0, 0);
    m_products->blockSignals(false);
    setEnabled(true);
    openTabs();
}

// Gives 0 when there is no current row. The range check matters because TableRow answers -1 for a
// row without cells.
qint64 TfProductReport::CurrentProduct() const
{
    const int row = m_products->TableRow(m_products->currentRow());
    return row >= 0 && row < m_productRows.size() ? m_productRows[row].id : 0;
}

// Selecting a row other than the current one reads the tabs through currentCellChanged; selecting
// the current row again reads nothing. An unknown product leaves the selection as it was and gives
// false.
bool TfProductReport::SelectProduct(qint64 productId)
{
    for (int r = 0; r < m_products->rowCount(); ++r) {
        const int row = m_products->TableRow(r);
        if (row >= 0 && row < m_productRows.size() && m_productRows[row].id == productId) {
            m_products->setCurrentCell(r, 0);
            return true;
        }
    }
    return false;
}

void TfProductReport::SelectTab(TProductReportTab tab)
{
    m_tabWidget->setCurrentIndex(int(tab));
}

void TfProductReport::openTabs()
{
    const qint64 product = CurrentProduct();
    for (int t = 0; t < 4; ++t) {
        // Starts without columns or rows, so showing it unfilled clears the tab: that is what
        // happens with no product or after a failed read. Errors are caught for each tab, so one
        // failure does not keep the others from being read.
        TReportTable table;
        if (product > 0) {
            try {
                table = ReadProductReport(m_db, TProductReportTab(t), product, m_filters);
            } catch (const mrl::Error &e) {
                // The tab stays empty; the next change tries again.
                tvrx::ShowError(e.message());
            }
        }
        m_tabs[t]->Show(table);
    }
}

void TfProductReport::filtersChanged()
{
    setWindowTitle((m_baseCaption + m_filters.GetText()).trimmed());
    // 0 means no group has been chosen yet; then only the caption follows the filters.
    if (m_group != 0)
        openTabs();
}

QString TfProductReport::PrintReport()
{
    // Only the visible tab is exported; the cast gives null, and the result is empty, if there is
    // no current tab.
    auto *grid = qobject_cast<TReportGrid *>(m_tabWidget->currentWidget());
    return grid ? tvrx::ExportTableWidgetToExcel(grid, {windowTitle()}) : QString();
}

} // namespace orders
