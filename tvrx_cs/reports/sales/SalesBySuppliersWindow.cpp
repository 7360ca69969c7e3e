/*
 * Shows a report whose columns depend on its data: buildRows() stores the supplier columns of the
 * loaded report, and columns() adds them after the fixed date and number. The column list is
 * therefore current only after buildRows() has run.
 */
#include "tvrx_cs/reports/sales/SalesBySuppliersWindow.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "tvrx_cs/core/model/OwnFirm.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"

namespace tvrx {

TTombelo1::TTombelo1(QWidget *parent) : TFilteredReportWindow(QStringLiteral("NTombelo1"), parent)
{
    setWindowTitle(QStringLiteral("Отчет по поставщикам"));
}

QList<TFilteredReportWindow::Column> TTombelo1::columns() const
{
    using mrl::data::FieldType;
    QList<Column> out{{{QStringLiteral("p_date_por"), FieldType::Date}, QStringLiteral("Дата")},
                      {{QStringLiteral("p_plat_num"), FieldType::Float}, QStringLiteral("Номер"), 0, true, 8}};
    for (const TSupplierSalesColumn &c : m_columns)
        out.append({{c.field, FieldType::Float}, c.caption, mrl::data::FieldTag::RoubleSum});
    return out;
}

QList<QVariantList> TTombelo1::buildRows()
{
    const mrl::db::Database db = GetFreeDatabase();
    const TReportFilterSession session(db);
    TSupplierSales report = LoadSalesBySuppliers(db, session.inputs);
    // Replaced only once the load has returned, so a load that throws leaves the columns that
    // belong to the rows still shown.
    m_columns = report.columns;
    QList<QVariantList> out;
    // The sums follow the date and number in the order of m_columns.
    for (const TSupplierSalesRow &r : report.rows)
        out.append(QVariantList{r.date.date(), r.number} + r.sums);
    return out;
}

QStringList TTombelo1::printHeader() const
{
    return {OwnFirm().Name_User + QLatin1Char(' ') + Config().GetWarehouseNames()};
}

} // namespace tvrx
