#pragma once
// "5.Оплата документов в единой валюте по текущему курсу": the organisations'
// debts in a base currency at today's rates (model/EmployeeDebts.h). The
// menu command asks the base currency and every missing rate first.

#include "tvrx_cs/reports/ReportWindow.h"
#include "tvrx_cs/reports/model/PriceRecalc.h"

#include <QDate>

namespace tvrx {

class TDolgEmplRpt : public TFilteredReportWindow {
    Q_OBJECT

public:
    explicit TDolgEmplRpt(QWidget *parent = nullptr);
    ~TDolgEmplRpt() override;

    // The base currency and the quote day the report converts with.
    static void SetReportState(const TBaseCurrency &base, const QDate &day);
    // "Правка" (F4) and the double click: the current row's document or payment.
    void OpenRowDocument();

protected:
    QList<QVariantList> buildRows() override;
    QList<Column> columns() const override;
    QString layoutKey() const override { return QStringLiteral("DolgEmpl"); }
    QString printKey() const override { return QStringLiteral("Print:DolgEmpl"); }
};

// The menu operation "ShowUnifiedCurrencyPaymentReport" and the window class.
void RegisterEmployeeDebtsReport();

} // namespace tvrx
