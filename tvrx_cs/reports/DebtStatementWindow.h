#pragma once
// "8.Ведомость задолженности с долгами и переплатами": per counterparty its
// opening debt, documents and undistributed payments with debt at the start,
// shipment, payment and debt at the end, at selling and accounting prices
// (model/DebtStatement.h), by organisation type, in roubles or in currency.

#include "tvrx_cs/reports/ReportWindow.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QButtonGroup;

namespace tvrx {

class TDood2 : public TFilteredReportWindow {
    Q_OBJECT

public:
    explicit TDood2(QWidget *parent = nullptr);
    ~TDood2() override;

    QAction *onlyTotalsItem() const { return m_onlyTotals; }
    QButtonGroup *typeGroup() const { return m_types; }
    QRadioButton *currencyButton() const { return m_currency; }
    QLineEdit *searchEdit() const { return m_search; }
    // Moves to the first row from Start on whose date or document begins
    // with the search text; the last row when none does.
    void SearchFrom(int start);

protected:
    QList<QVariantList> buildRows() override;
    QList<Column> columns() const override;
    QString layoutKey() const override { return QStringLiteral("DOODO"); }
    QString printKey() const override { return QStringLiteral("Print:DOODO"); }
    QStringList printHeader() const override;
    void closeEvent(QCloseEvent *event) override;

private:
    QStringList m_typeCodes;
    QButtonGroup *m_types = nullptr;
    QRadioButton *m_roubles = nullptr, *m_currency = nullptr;
    QComboBox *m_valut = nullptr;
    QCheckBox *m_allWarehouses = nullptr, *m_fullName = nullptr;
    QAction *m_onlyTotals = nullptr;
    QLineEdit *m_search = nullptr;
    bool m_builtCurrency = false;
};

} // namespace tvrx
