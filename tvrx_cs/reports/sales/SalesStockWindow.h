#pragma once
// "Анализ продаж и запасов": per article the trading days of the filter's
// period, the month's sales norms and the months of stock left
// (model/SalesStock.h).

#include "tvrx_cs/reports/ReportWindow.h"
#include "tvrx_cs/reports/model/SalesStock.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tvrx {

class TAnalizZapas : public TFilteredReportWindow {
    Q_OBJECT

public:
    explicit TAnalizZapas(QWidget *parent = nullptr);
    ~TAnalizZapas() override;

    TSalesStockSettings settings() const;
    QCheckBox *sundayBox() const { return m_sunday; }
    QCheckBox *currencyBox() const { return m_currency; }
    QComboBox *thresholdBox() const { return m_threshold; }
    QComboBox *stockBox() const { return m_stock; }
    QLineEdit *minimumEdit() const { return m_minimum; }

protected:
    QList<QVariantList> buildRows() override;
    QList<Column> columns() const override;
    QString layoutKey() const override { return QStringLiteral("AnalizZapas"); }
    QString printKey() const override { return QStringLiteral("Print:AnalizZapas"); }
    void closeEvent(QCloseEvent *event) override;

private:
    QCheckBox *m_sunday = nullptr;
    QCheckBox *m_currency = nullptr;
    QComboBox *m_threshold = nullptr;
    QComboBox *m_stock = nullptr;
    QLineEdit *m_minimum = nullptr;
};

void RegisterSalesStockWindow();

} // namespace tvrx
