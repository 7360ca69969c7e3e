#pragma once
// "распределение по складам": the distribution coefficients of all
// warehouses with their totals, changed in place or through "Редактировать"
// ("Коэффициенты распределения"); as a confirmation before a receipt is
// distributed it also offers "Не распред." and "Пополнить розницу".

#include "tvrx_cs/dialogs/model/ScladCoefficients.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tvrx {

class TfrmEditScladCoeff : public QDialog {
    Q_OBJECT

public:
    explicit TfrmEditScladCoeff(const TScladCoeffRow &row, QWidget *parent = nullptr);
    // The row with the typed coefficients; false (after the message) for a
    // text that is no number.
    bool typedRow(TScladCoeffRow &row) const;

    QLineEdit *name = nullptr;
    std::array<QLineEdit *, kScladCoeffCount> departments{};

private:
    TScladCoeffRow m_row;
};

class TfrmSclad_Coeff : public QDialog {
    Q_OBJECT

public:
    TfrmSclad_Coeff(mrl::db::Database db, bool readOnly, bool confirm, QWidget *parent = nullptr);

    void reload();
    void EditClick();
    void NoDistributionClick();
    bool replenish() const;

    QTableWidget *grid = nullptr;
    QTableWidget *totals = nullptr;
    QPushButton *editButton = nullptr, *closeButton = nullptr, *noDistribution = nullptr;
    QCheckBox *replenishBox = nullptr;
    QLabel *replenishLabel = nullptr;

private:
    void cellEdited(int row, int column);
    bool save(const TScladCoeffRow &row);

    mrl::db::Database m_db;
    bool m_readOnly = false;
    bool m_loading = false;
    TScladCoefficients m_data;
};

// ShowScladDistribution: true when closed with "Закрыть" / "OK"; Replenish
// gets the state of "Пополнить" in every case.
bool ShowScladDistribution(mrl::db::Database db, bool readOnly, bool confirm, bool &replenish,
                           QWidget *parent = nullptr);

} // namespace tvrx
