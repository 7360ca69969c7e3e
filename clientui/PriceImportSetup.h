#pragma once
// "Настройка импорта прайсов": the configured supplier price imports (file,
// supplier, reader module) with "Сохранить", "Добавить", "Удалить",
// "Изменить" and "Выполнить"; and "Настройка колонок в прайсе", where one
// import gets its supplier, file, reader module and column layout. Changes
// stay in the window until "Сохранить".

#include "AddIn/AddInCollection.h"
#include "AddIn/AddInLoader.h"
#include "AddIn/PriceImport.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTableWidget;

namespace tvrx {

class TedPriceMappings : public QDialog {
    Q_OBJECT

public:
    // Readers: the configured modules of the price-import type.
    TedPriceMappings(mrl::db::Database db, TFPPrice &price, const QList<TAddInCollectionItem> &readers,
                     QWidget *parent = nullptr);

    QComboBox *Suppliers() const { return m_suppliers; }
    QComboBox *Programs() const { return m_programs; }
    QLineEdit *Path() const { return m_path; }
    QSpinBox *Column() const { return m_column; }
    QListWidget *FreeNames() const { return m_free; }
    QTableWidget *Layout() const { return m_layout; }
    // "Добавить" of the selected free name at the column number; "Удалить"
    // of the selected layout row.
    void AddMapping();
    void RemoveMapping();

private:
    void showLayout();

    TFPPrice &m_price;
    QList<TAddInCollectionItem> m_readers;
    QComboBox *m_suppliers = nullptr;
    QComboBox *m_programs = nullptr;
    QLineEdit *m_path = nullptr;
    QSpinBox *m_column = nullptr;
    QListWidget *m_free = nullptr;
    QTableWidget *m_layout = nullptr;
};

class TvwPriceImports : public QDialog {
    Q_OBJECT

public:
    TvwPriceImports(mrl::db::Database db, QList<TAddInCollectionItem> readers, TAddInFolders folders,
                    IMrlAddInHostInfo *host, QWidget *parent = nullptr);

    QList<TFPPrice> &Prices() { return m_prices; }
    QTableWidget *List() const { return m_list; }
    void Refill();
    void Save();
    void Add();
    void Edit();
    void Remove();
    void Execute();

private:
    int current() const;

    mrl::db::Database m_db;
    QList<TAddInCollectionItem> m_readers;
    TAddInFolders m_folders;
    IMrlAddInHostInfo *m_host;
    QList<TFPPrice> m_prices;
    QTableWidget *m_list = nullptr;
};

} // namespace tvrx
