#pragma once
// "Анализ продаж по партиям (по валюте)": the sales of lots at currency
// prices and the balances of lots at a date (model/LotSales.h).

#include "tvrx_cs/reports/ReportWindow.h"
#include "tvrx_cs/reports/model/LotSales.h"

class QDateEdit;
class QRadioButton;
class QTabBar;

namespace tvrx {

class TSaleAnalyzePart : public TFilteredReportWindow {
    Q_OBJECT

public:
    explicit TSaleAnalyzePart(QWidget *parent = nullptr);
    ~TSaleAnalyzePart() override;

    QTabBar *tabs() const { return m_tabs; }
    QRadioButton *paidSales() const { return m_paid; }
    QDateEdit *restDate() const { return m_restDate; }
    QAction *ignoreExpiryItem() const { return m_ignoreExpiry; }
    TLotSalesTab tab() const;

protected:
    QList<QVariantList> buildRows() override;
    QList<Column> columns() const override;
    void afterBuild() override;
    QString layoutKey() const override;
    QString printKey() const override;
    void closeEvent(QCloseEvent *event) override;

private:
    void tabChanged();

    QTabBar *m_tabs = nullptr;
    QWidget *m_salePanel = nullptr, *m_restPanel = nullptr;
    QRadioButton *m_paid = nullptr;
    QDateEdit *m_restDate = nullptr;
    QAction *m_ignoreExpiry = nullptr;
};

// Registers the lot sales window with the main window's factory.
void RegisterLotSalesWindow();

} // namespace tvrx
