#pragma once
// The dialog "Импорт из справочника товаров склада в наш каталог товаров ":
// the warehouses to take goods from and the four switches; "Начать" runs
// the intake (orders/catalog/model/WarehouseIntake.h) with a status window.

#include "orders/catalog/model/WarehouseIntake.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QListWidget;

namespace tvrx {
class TStatusMessage;
class TValueStore;
} // namespace tvrx

namespace orders {

class TfImportFromSCLARTC : public QDialog {
    Q_OBJECT

public:
    // The switches come from Store and go back to it when the dialog is freed.
    TfImportFromSCLARTC(mrl::db::Database db, tvrx::TValueStore &store, QWidget *parent = nullptr);
    ~TfImportFromSCLARTC() override;

    QListWidget &Warehouses() { return *m_list; }
    QCheckBox &Manufacturer() { return *m_manuf; }
    QCheckBox &PriceListOnly() { return *m_priceList; }
    QCheckBox &AddSupplier() { return *m_supplier; }
    QCheckBox &OneTransaction() { return *m_transaction; }
    // "Начать": closes with OK when a warehouse is chosen, else says so.
    void Start();
    // The chosen warehouses' ids, and whether every one of the list is chosen.
    QList<int> ChosenWarehouses(bool *all = nullptr) const;
    TIntakeSwitches Switches() const;
    // The whole import after an OK: prepare, the question, the run and its
    // result; errors go to the caller.
    void RunImport();

private:
    mrl::db::Database m_db;
    tvrx::TValueStore &m_store;
    QListWidget *m_list;
    QCheckBox *m_manuf, *m_priceList, *m_supplier, *m_transaction;
    std::unique_ptr<tvrx::TStatusMessage> m_status;
};

// Shows the dialog modally and, after OK, runs the import; errors are shown.
void ImportCatalogFromSclArtc(mrl::db::Database db, tvrx::TValueStore &store, QWidget *parent = nullptr);

} // namespace orders
