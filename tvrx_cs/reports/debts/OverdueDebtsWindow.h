#pragma once
// "18.Распределение оплат по контрольному сроку": per organisation its debt
// overdue before the control period, due in it and after it, and against
// its credit limit (model/OverdueDebts.h); rebuilt after every change of the
// global filter.

#include "tvrx_cs/reports/ReportWindow.h"

class QCheckBox;
class QComboBox;

namespace tvrx {

class TControlDolgov : public TFilteredReportWindow {
    Q_OBJECT

public:
    explicit TControlDolgov(QWidget *parent = nullptr);
    ~TControlDolgov() override;

    QCheckBox *currencyBox() const { return m_valutBox; }
    QComboBox *currencyCombo() const { return m_valut; }

protected:
    QList<QVariantList> buildRows() override;
    QList<Column> columns() const override;
    QString layoutKey() const override { return QStringLiteral("ControlDolgH"); }
    QString printKey() const override { return QStringLiteral("PRINT:ControlDolg"); }
    QStringList printHeader() const override;
    QStringList printFooter() const override { return {QString()}; }
    void closeEvent(QCloseEvent *event) override;

private:
    void currencyClicked();

    QCheckBox *m_valutBox = nullptr;
    QComboBox *m_valut = nullptr;
};

} // namespace tvrx
