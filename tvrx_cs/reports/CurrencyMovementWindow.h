#pragma once
// "Детализация движения поставленных и отпущенных товаров в валюте": the
// currency movement by goods groups (model/CurrencyMovement.h).

#include "tvrx_cs/reports/ReportWindow.h"

namespace tvrx {

class TOtc_premium : public TFilteredReportWindow {
    Q_OBJECT

public:
    explicit TOtc_premium(QWidget *parent = nullptr);
    ~TOtc_premium() override;

protected:
    QList<QVariantList> buildRows() override;
    QList<Column> columns() const override;
    QString layoutKey() const override { return QStringLiteral("Premium"); }
    QString printKey() const override { return QStringLiteral("Print:Premium"); }
    QStringList printFooter() const override { return {QString()}; }
};

} // namespace tvrx
