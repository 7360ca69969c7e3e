#pragma once
// "19.Задолженность перед поставщиками за реализованный товар": per
// supplier its goods in stock beside the firm's debt to it, what is owed
// for goods sold and what is overpaid, a separator and the total
// (model/SupplierDebts.h). Built on opening, "Отчет" and Alt+F10 only.

#include "tvrx_cs/reports/ReportWindow.h"

namespace tvrx {

class TPostavDolgRealiz : public TFilteredReportWindow {
    Q_OBJECT

public:
    explicit TPostavDolgRealiz(QWidget *parent = nullptr);
    void RefreshForFilter() override {}

protected:
    QList<QVariantList> buildRows() override;
    bool keepRowsOnError() const override { return true; }
    QList<Column> columns() const override;
    QString layoutKey() const override { return QStringLiteral("Postavdolgrealiz"); }
    QString printKey() const override { return QStringLiteral("Print:Postavdolgrealiz"); }
};

} // namespace tvrx
