#pragma once
// "Анализ продаж и запасов": per article the trading days of the filter's
// period, the month's sales norms and the months of stock left
// (model/SalesStock.h); on its second tab per article and warehouse the
// sales per trading day, the days of stock left, the first request of a
// requests warehouse and the last delivery of an in-transit warehouse
// (model/StockRequests.h).

#include "tvrx_cs/reports/ReportWindow.h"
#include "tvrx_cs/reports/model/SalesStock.h"
#include "tvrx_cs/reports/model/StockRequests.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QTabBar;

namespace tvrx {

class TAnalizZapas : public TFilteredReportWindow {
    Q_OBJECT

public:
    explicit TAnalizZapas(QWidget *parent = nullptr);
    ~TAnalizZapas() override;

    TSalesStockSettings settings() const;
    // The second tab's choices; a warehouse name not in the list gives 0.
    TStockRequestsSettings requestSettings() const;
    QTabBar *tabs() const { return m_tabs; }
    QComboBox *requestsBox() const { return m_requests; }
    QComboBox *transitBox() const { return m_transit; }
    QCheckBox *sundayBox() const { return m_sunday; }
    QCheckBox *currencyBox() const { return m_currency; }
    QComboBox *thresholdBox() const { return m_threshold; }
    QComboBox *stockBox() const { return m_stock; }
    QLineEdit *minimumEdit() const { return m_minimum; }

protected:
    QList<QVariantList> buildRows() override;
    QList<Column> columns() const override;
    void afterBuild() override;
    // A failed build leaves the last report.
    bool keepRowsOnError() const override { return true; }
    QString layoutKey() const override;
    QString printKey() const override { return QStringLiteral("Print:AnalizZapas"); }
    void closeEvent(QCloseEvent *event) override;

private:
    QCheckBox *m_sunday = nullptr;
    QCheckBox *m_currency = nullptr;
    QComboBox *m_threshold = nullptr;
    QComboBox *m_stock = nullptr;
    QLineEdit *m_minimum = nullptr;
    QTabBar *m_tabs = nullptr;
    QGroupBox *m_helpers = nullptr; // "Вспомогательные склады"
    QComboBox *m_requests = nullptr;
    QComboBox *m_transit = nullptr;
    int m_builtTab = 0; // the tab of the rows shown, whose layout key they keep
};

void RegisterSalesStockWindow();

} // namespace tvrx
