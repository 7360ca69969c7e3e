#pragma once
// "Реализация по дням": the sales of the filter's period by day, week,
// month, quarter or year (model/SalesByPeriods.h), optionally by warehouse.

#include "tvrx_cs/reports/ReportWindow.h"
#include "tvrx_cs/reports/model/SalesByPeriods.h"

class QComboBox;

namespace tvrx {

class Trelzdays : public TFilteredReportWindow {
    Q_OBJECT

public:
    explicit Trelzdays(QWidget *parent = nullptr);
    ~Trelzdays() override;

    QComboBox *periodBox() const { return m_period; }
    QAction *byWarehouseItem() const { return m_byWarehouse; }
    // The running total of the last build.
    double Total() const { return m_total; }

protected:
    QList<QVariantList> buildRows() override;
    QList<Column> columns() const override;
    void afterBuild() override;
    QString layoutKey() const override { return QStringLiteral("Realzdays"); }
    QString printKey() const override { return QStringLiteral("Print:Realzdays"); }
    QStringList printHeader() const override;
    void closeEvent(QCloseEvent *event) override;

private:
    TSalesGrouping grouping() const;

    QComboBox *m_period = nullptr;
    QAction *m_byWarehouse = nullptr;
    double m_total = 0;
};

} // namespace tvrx
