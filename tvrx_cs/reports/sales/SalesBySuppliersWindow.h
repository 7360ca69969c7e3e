#pragma once
// "21.Реализация товаров с разбивкой по поставщикам": every outgoing invoice
// of the period with its sum split by the suppliers of its lots, grouped
// by contact type with a total per group (model/SalesBySuppliers.h). Built
// on opening and Alt+F10; filter changes do not rebuild it.

#include "tvrx_cs/reports/ReportWindow.h"

#include "tvrx_cs/reports/model/SalesBySuppliers.h"

namespace tvrx {

class TTombelo1 : public TFilteredReportWindow {
    Q_OBJECT

public:
    explicit TTombelo1(QWidget *parent = nullptr);
    void RefreshForFilter() override {}

protected:
    QList<QVariantList> buildRows() override;
    bool keepRowsOnError() const override { return true; }
    QList<Column> columns() const override;
    QString layoutKey() const override { return QStringLiteral("Tombelo1"); }
    QString printKey() const override { return QStringLiteral("Print:Tombeliotchet"); }
    QStringList printHeader() const override;

private:
    QList<TSupplierSalesColumn> m_columns;
};

} // namespace tvrx
