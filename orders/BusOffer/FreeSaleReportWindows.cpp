/*
 * Shows one free sale report as a read-only grid over a data set whose SQL, caption and object
 * name are chosen by the report value, and reads it again on request.
 */
#include "orders/BusOffer/FreeSaleReportWindows.h"

#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

namespace orders {

QString FreeSaleReportWindowName(TFreeSaleReport report)
{
    return QStringLiteral("LReport%1").arg(int(report));
}

TLReport::TLReport(mrl::db::Database db, TFreeSaleReport report, QWidget *parent)
    : QWidget(parent), m_list(db, FreeSaleReportSql(report)), m_grid(new mrl::ui::DataGrid(this))
{
    setObjectName(FreeSaleReportWindowName(report));
    setWindowTitle(FreeSaleReportCaption(report));
    m_list.setReadOnly(true);
    auto *tools = new QToolBar(this);
    QAction *refresh = tools->addAction(QStringLiteral("Обновить"), this, &TLReport::Refresh);
    refresh->setShortcut(Qt::Key_F5);
    refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut of this context works only through a widget that owns the action, so it is added
    // to the window too; F5 then also works from the grid.
    addAction(refresh);
    m_grid->setReadOnly(true);
    m_grid->setDataSet(&m_list);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(m_grid);
    m_list.open();
}

void TLReport::Refresh()
{
    // Closing first makes open run the query anew.
    m_list.close();
    m_list.open();
}

} // namespace orders
