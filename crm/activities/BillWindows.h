#pragma once
// "Счет": the bill editor the caller card opens (a new bill for its
// organisation, an unaccounted bill to correct, a new bill from a live or
// archived one), its bonus dialog, and "Настройка параметров счетов", the
// per-user seller and delivery article of every warehouse.
//
//   auto *w = new TNewEditAccount_(session, TBillMode::New, 0, "K01");
//   w->onSaved = [card] { card->RefreshBills(); };
//   showChild(w);

#include "crm/activities/model/Bill.h"
#include "crm/shell/model/CrmSession.h"

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QMenu;
class QTableWidget;
class QTreeWidget;

namespace mrl::data {
class DataSet;
class RowUpdate;
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace crm {

class TKeptGridLayout;

enum class TBillMode { New, Edit, FromBill, FromArchive };

class TNewEditAccount_ : public QWidget {
    Q_OBJECT

public:
    // Loads the bill first; a bill that cannot be loaded leaves the window
    // unusable (Usable() false, the message said why).
    TNewEditAccount_(TCrmSession &session, TBillMode mode, int billNumber, const QString &customer,
                     QWidget *parent = nullptr);
    ~TNewEditAccount_() override;
    bool Usable() const { return m_usable; }

    std::function<void()> onSaved;

    TBill &Bill() { return m_bill; }
    QComboBox *Warehouses() const { return m_warehouses; }
    // The warehouse's articles of the group current in the tree; the grid
    // keeps its layout in Columns.ini (section "TNewEditAccount_", prefix
    // "QNEAGoods").
    mrl::ui::DataGrid *Catalogue() const { return m_catalogue; }
    mrl::data::SqlDataSet &Goods() { return *m_goods; }
    QTreeWidget *GroupTree() const { return m_groups; }
    QMenu *CatalogueSearch() const { return m_search; }
    // The bill's lines: price and quantity typed in, a title click sorts.
    mrl::ui::DataGrid *LinesGrid() const { return m_lines; }
    mrl::data::DataSet &LineRows() { return *m_lineRows; }
    QPushButton *SaveButton() const { return m_save; }
    QLabel *TotalLabel() const { return m_total; }
    QRadioButton *CashButton() const { return m_cash; }

    // A catalogue row's article into the bill (a second click adds one more).
    void AddArticle(const QString &article);
    // "Добавить доставку": the cost dialog prices the line; Price, when
    // given, stands for the dialog (the tests' way).
    void AddDelivery(const std::function<bool(double weight, bool cash, double &cost)> &price = {});
    // "Сохранить": true when the window may close.
    bool SaveBill();
    void ChangeWarehouse(int index);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showParties();
    void fillCatalogue();
    void filterCatalogue();
    void showLines();
    void linePosted(mrl::data::RowUpdate &update);

    TCrmSession &m_session;
    TBillMode m_mode;
    TBill m_bill;
    bool m_usable = true;
    bool m_filling = false;
    int m_warehouseIndex = 0;
    QString m_sellerCode;
    QComboBox *m_warehouses = nullptr;
    std::unique_ptr<mrl::data::SqlDataSet> m_goods;
    mrl::ui::DataGrid *m_catalogue = nullptr;
    std::unique_ptr<TKeptGridLayout> m_kept;
    QTreeWidget *m_groups = nullptr;
    QMenu *m_search = nullptr;
    std::unique_ptr<mrl::data::DataSet> m_lineRows;
    mrl::ui::DataGrid *m_lines = nullptr;
    QLabel *m_total = nullptr;
    QDateEdit *m_controlDate = nullptr;
    QLabel *m_sellerCodeLabel = nullptr, *m_sellerName = nullptr;
    QLabel *m_customerCodeLabel = nullptr, *m_customerName = nullptr;
    QLabel *m_bonusMax = nullptr, *m_bonusUsed = nullptr;
    QRadioButton *m_bank = nullptr, *m_cash = nullptr;
    QPushButton *m_save = nullptr;
};

// "Бонусы": the number of bonuses used, never above what is available.
class TGetBonusF : public QDialog {
    Q_OBJECT

public:
    TGetBonusF(int available, const QString &current, QWidget *parent = nullptr);
    QLineEdit *EBonusNum() const { return m_edit; }

private:
    QLineEdit *m_edit = nullptr;
};

class TAccountOptions_ : public QWidget {
    Q_OBJECT

public:
    explicit TAccountOptions_(TCrmSession &session, QWidget *parent = nullptr);

    QLineEdit *ECtrlDate() const { return m_days; }
    QTableWidget *WarehouseGrid() const { return m_grid; }
    QTableWidget *Organisations() const { return m_orgs; }
    // "Сохранить": false (nothing written) when the days are no number.
    bool Save();

private:
    TCrmSession &m_session;
    QList<TBillWarehouseSettings> m_rows;
    QLineEdit *m_days = nullptr;
    QTableWidget *m_grid = nullptr;
    QTableWidget *m_orgs = nullptr;
};

} // namespace crm
