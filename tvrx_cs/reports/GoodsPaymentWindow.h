#pragma once
// "Отчет об оплате товаров": per supplier and goods what was received,
// issued and paid (model/GoodsPayment.h), in roubles or in currency, with
// turnover and staleness while a date filter is set.

#include "tvrx_cs/reports/ReportWindow.h"

class QRadioButton;

namespace tvrx {

class TOtc_opltovar : public TFilteredReportWindow {
    Q_OBJECT

public:
    explicit TOtc_opltovar(QWidget *parent = nullptr);
    ~TOtc_opltovar() override;

    QAction *onlySuppliersItem() const { return m_onlySuppliers; }
    QRadioButton *currencyButton() const { return m_currency; }

protected:
    QList<QVariantList> buildRows() override;
    QList<Column> columns() const override;
    void afterBuild() override;
    QString layoutKey() const override;
    QString printKey() const override { return QStringLiteral("Print:OPLTovarO"); }
    QStringList printFooter() const override { return {QString()}; }
    bool chooseColumns() override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool dateFilter() const;
    bool ageingVisible() const;

    QAction *m_onlySuppliers = nullptr;
    QRadioButton *m_roubles = nullptr, *m_currency = nullptr;
    bool m_builtCurrency = false;
};

} // namespace tvrx
