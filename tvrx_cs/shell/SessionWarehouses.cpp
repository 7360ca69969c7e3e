/*
 * Shows the session's warehouses in a read-only grid fed by a query on SCLAD_R. The constructor
 * lays out the grid and declares the fields, then reload() builds the query from the warehouse ids
 * in Config(); AfterChangedSclad() runs the same reload when the choice changes.
 */
#include "tvrx_cs/shell/SessionWarehouses.h"

#include "platform/ui/DataGrid.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"

#include <QHeaderView>

namespace tvrx {

TFrmSessionWarehouses::TFrmSessionWarehouses(QWidget *parent)
    : TMarelSave(parent), m_list(std::make_unique<mrl::data::SqlDataSet>(this))
{
    setObjectName(QStringLiteral("FrmSessionWarehouses"));
    setWindowTitle(QStringLiteral("Склады сеанса"));
    Grid = new mrl::ui::DataGrid(this);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->setReadOnly(true);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    setWidget(Grid);
    resize(520, 300);

    // The field names must match the columns selected in reload().
    m_list->addField(QStringLiteral("ID_SCLAD"), mrl::data::FieldType::Integer).setDisplayLabel(QStringLiteral("№"));
    mrl::data::Field &name = m_list->addField(QStringLiteral("NAME_SCLAD"), mrl::data::FieldType::String, 60);
    name.setDisplayLabel(QStringLiteral("Название склада"));
    name.setDisplayWidth(30);
    mrl::data::Field &keeper = m_list->addField(QStringLiteral("C_1"), mrl::data::FieldType::String, 60);
    keeper.setDisplayLabel(QStringLiteral("Материально ответственный"));
    keeper.setDisplayWidth(30);
    m_list->setReadOnly(true);
    Grid->setDataSet(m_list.get());
    reload();
}

TFrmSessionWarehouses::~TFrmSessionWarehouses() = default;

void TFrmSessionWarehouses::AfterChangedSclad()
{
    reload();
}

void TFrmSessionWarehouses::reload()
{
    // Closed first, because the parameters, database and SQL are all replaced below.
    m_list->close();
    QStringList marks;
    mrl::data::DataSet &list = *m_list;
    list.clearParams();
    const TConfigType &config = Config();
    // One named parameter per warehouse: ids 3 and 7 give ":id0,:id1" with id0 = 3 and id1 = 7.
    for (int i = 0; i < config.WarehouseCount(); ++i) {
        const QString name = QStringLiteral("id%1").arg(i);
        marks << QLatin1Char(':') + name;
        list.setParam(name, config.GetWarehouseId(i));
    }
    // With no warehouses the condition becomes IN (NULL), which is valid SQL and matches no row.
    if (marks.isEmpty())
        marks << QStringLiteral("NULL");
    // Looked up on every reload, so the list follows a changed connection.
    m_list->setDatabase(mrl::db::Database::find(ReserveDatabaseName()));
    m_list->setSql(QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD, C_1 FROM SCLAD_R WHERE ID_SCLAD IN (%1) ORDER BY ID_SCLAD")
                       .arg(marks.join(u',')));
    m_list->open();
}

} // namespace tvrx
