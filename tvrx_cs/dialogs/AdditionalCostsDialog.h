#pragma once
// "Ввод дополнительных расходов" (TFormTamoj): the seven cost rows of a
// goods document in two groups, with their totals, over TCostRows.

#include "tvrx_cs/dialogs/model/AdditionalCosts.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace tvrx {

class TFormTamoj : public QDialog {
    Q_OBJECT

public:
    // CurrencyCode empty for a rouble document; MethodNames from
    // CostMethodNames; ShowUch offers "Учесть доп. расходы ТОЛЬКО в учетной цене".
    TFormTamoj(const TCostApplication &app, const QString &currencyCode, const QStringList &methodNames, bool showUch,
               QWidget *parent = nullptr);

    const TCostApplication &application() const { return m_app; }

    struct Row {
        QLineEdit *name = nullptr, *rate = nullptr, *val = nullptr, *rub = nullptr;
        QComboBox *base = nullptr, *method = nullptr;
        QCheckBox *byRate = nullptr, *tax = nullptr;
    };
    std::array<Row, kCostRows> rows;
    QCheckBox *CheckBoxUch = nullptr;  // accounting price only
    QCheckBox *CheckBoxPrim = nullptr; // add to the note
    // Totals: overhead, with overhead, fees, all costs, with all (roubles).
    QLabel *TotalOverhead = nullptr, *TotalWithOverhead = nullptr, *TotalFees = nullptr, *TotalCosts = nullptr,
           *TotalWithCosts = nullptr;

    void BaseChanged(int row);
    void RateEdited(int row);
    void AmountEdited(int row, bool currency);
    void CheckBoxValClick(int row);

private:
    void showRows(int from);
    QString rub(double v) const;
    QString val(double v) const;

    TCostApplication m_app;
    bool m_ready = false;
};

// Shows the dialog over App; true on OK with App as the dialog left it.
bool EditAdditionalCosts(TCostApplication &app, const QString &currencyCode, const QStringList &methodNames, bool showUch,
                         QWidget *parent = nullptr);

} // namespace tvrx
