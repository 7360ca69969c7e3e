#pragma once
// "Отчет по покупкам": every organisation's first purchase day, purchase
// days and total of the books' period (model/CustomerPurchases.h). Built
// when opened and on "Отчет", from the filter of that moment.

#include "tvrx_cs/reports/ReportWindow.h"

namespace tvrx {

class TRepBuyCountForm : public TFilteredReportWindow {
    Q_OBJECT

public:
    explicit TRepBuyCountForm(QWidget *parent = nullptr);
    ~TRepBuyCountForm() override;

    // It does not follow the global filter's changes.
    void RefreshForFilter() override {}

protected:
    QList<QVariantList> buildRows() override;
    QList<Column> columns() const override;
    QString layoutKey() const override { return QStringLiteral("RepBuyCount"); }
    QString printKey() const override { return QStringLiteral("Print:RepBuyCount"); }
};

// Registers the customers' purchases window with the main window's factory.
void RegisterCustomerPurchasesWindow();

} // namespace tvrx
