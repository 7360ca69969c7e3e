#pragma once
// "Ввод дополнительных расходов" (TFormTamoj): the seven cost rows of a
// goods document in two groups, with their totals, over TCostRows.

#include "tvrx_cs/dialogs/model/AdditionalCosts.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace tvrx {

// "Выбрать..." of a cost name: true with Name the chosen goods name.
using TCostNameChooser = std::function<bool(QString &name)>;

class TFormTamoj : public QDialog {
    Q_OBJECT

public:
    // CurrencyCode empty for a rouble document; MethodNames from
    // CostMethodNames; ShowUch offers "Учесть доп. расходы ТОЛЬКО в учетной цене".
    TFormTamoj(const TCostApplication &app, const QString &currencyCode, const QStringList &methodNames, bool showUch,
               TCostNameChooser chooseName = {}, QWidget *parent = nullptr);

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
    // The "Налоговый учет" boxes follow the accounting-price-only box.
    void CheckBoxUchClick();
    // "Выбрать..." (also Ctrl+Enter and a double click) on the row's name.
    void ChooseName(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showRows(int from);
    QString rub(double v) const;
    QString val(double v) const;

    TCostApplication m_app;
    TCostNameChooser m_chooseName;
    bool m_ready = false;
};

// Shows the dialog over App; true on OK with App as the dialog left it.
bool EditAdditionalCosts(TCostApplication &app, const QString &currencyCode, const QStringList &methodNames, bool showUch,
                         TCostNameChooser chooseName = {}, QWidget *parent = nullptr);

} // namespace tvrx
