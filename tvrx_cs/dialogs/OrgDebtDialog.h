#pragma once
// "Долг орг.": the debt of the document's organisation at the document's
// date, its credit and bank marks, the debt over all warehouses and the
// settlement history ("Подробно").

#include "tvrx_cs/dialogs/model/OrgDebt.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tvrx {

struct TOrgDebtServices {
    std::function<TOrgDebt2(const QDate &date, bool allWarehouses)> debt;
    // The counterparty's debt text for a currency ("Просрочено ...\r...").
    std::function<QString(const QString &currency)> debtText;
    // "Подробно" (over all warehouses after "Сводный"); null: the settlement
    // history window with the main window's date filter off.
    std::function<void(bool allWarehouses)> history;
    bool orderForms = false; // the order-form interface: all warehouses
    int sumDigits = 2;
};

class TFormDolgPart : public QDialog {
    Q_OBJECT

public:
    TFormDolgPart(const TOrgDebtArgs &args, TOrgDebtServices services, QWidget *parent = nullptr);
    ~TFormDolgPart() override;
    TOrgDebtArgs result() const;

    QLabel *roubleDebt = nullptr, *currencyDebt = nullptr, *roubleCaption = nullptr, *creditValue = nullptr,
           *bankValue = nullptr, *overdue = nullptr;
    QCheckBox *credit = nullptr, *bank = nullptr, *showOverdue = nullptr;
    QLineEdit *currency = nullptr;
    QPushButton *okButton = nullptr, *summaryButton = nullptr, *detailButton = nullptr;

    void SummaryClick();
    void DetailClick();
    void reject() override;
    void RefreshOverdue();

private:
    void showAmounts();

    TOrgDebtServices m_services;
    QString m_name, m_orgCode;
    std::unique_ptr<TOrgDebtDialogModel> m_model;
};

// ShowOrgDebt: the dialog, modal; Args returns the marks and amounts.
void ShowOrgDebt(TOrgDebtArgs &args, const TOrgDebtServices &services, QWidget *parent = nullptr);

} // namespace tvrx
