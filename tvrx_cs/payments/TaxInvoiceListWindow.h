#pragma once
// TSchFAllFrm "Все счета-фактуры": the tax invoices of goods documents and
// payments with the gaps of the numbering; it can hand back the next
// number after the last one.

#include "tvrx_cs/payments/model/TaxInvoiceList.h"

#include "clientui/MarelChild.h"

#include <QDate>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QLabel;

namespace mrl::data {
class DataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TSchFAllFrm : public TMarelSaveDialog {
    Q_OBJECT

public:
    TSchFAllFrm(mrl::db::Database db, const QString &ownOrgName, bool showAll, bool registerMode,
                const QDate &referenceDate, QWidget *parent = nullptr);

    // Date modes: 0 general, 1 year, 2 month, 3 day.
    void setDateMode(int mode);
    void setOnlyPayments(bool on);
    void setByInvoiceDate(bool on);
    void Rebuild();
    const QList<TTaxInvoiceRow> &rows() const { return m_rows; }
    mrl::ui::DataGrid *grid() const { return m_grid; }
    // The list's rows as shown, one field per column.
    mrl::data::DataSet &shown() const { return *m_data; }
    // The number "Выбор номера (макс.+1)" gives.
    int ChosenNumber() const { return NextNumberFromList(m_rows); }
    void SaveSettings() override;

private:
    void fillGrid();
    void printList();
    void findByDocNumber();
    void findText();
    QString layoutName() const;

    mrl::db::Database m_db;
    QString m_ownOrgName, m_title;
    bool m_showAll, m_registerMode;
    QDate m_referenceDate;
    QList<TTaxInvoiceRow> m_rows;
    std::unique_ptr<mrl::data::DataSet> m_data;
    mrl::ui::DataGrid *m_grid = nullptr;
    QString m_searchText;
    bool m_layoutRestored = false;
    QAction *m_onlyPayments = nullptr, *m_byOperationDate = nullptr, *m_byInvoiceDate = nullptr;
    int m_dateMode = 0;
};

// Shows the list modally: the chosen number (the last + 1) or 0.
int ShowTaxInvoiceList(mrl::db::Database db, const QString &ownOrgName, bool showAll, bool registerMode,
                       const QDate &referenceDate = {}, QWidget *parent = nullptr);

// Payment entry's tax-invoice box: the label opens the list and its menu
// gives numbers. Context answers the warehouse, own organisation and
// payment date of the page shown; Receipt whether it is a receipt page.
struct TTaxInvoiceBoxContext {
    int warehouse = 0;
    QString ownOrg;
    QDate paymentDate;
    bool receipt = true;
};
void InstallTaxInvoiceBox(std::function<mrl::db::Database()> database, QLineEdit *box, QLabel *label,
                          std::function<TTaxInvoiceBoxContext()> context);

// The days a tax invoice may be dated by: the payment date and the four
// after it ("dd.mm.yyyy"); none when the payment date is no date.
QStringList TaxInvoiceDateChoices(const QString &paymentDate);
// ComboBoxDateSF: an editable box whose list, as it drops down, becomes the
// choices of the payment date PaymentDate gives (kept when it is no date).
QComboBox *MakeTaxInvoiceDateBox(QWidget *parent, std::function<QString()> paymentDate);

// Registers "ShowTaxInvoiceList" (args: own organisation, all warehouses, register mode).
void RegisterTaxInvoiceList();

} // namespace tvrx
