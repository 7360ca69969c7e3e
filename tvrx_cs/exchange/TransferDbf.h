#pragma once
// "Прием справочников в различных форматах": the reference books and the
// goods catalogue from EXP tables, invoice lines and payments exchanged as
// dBASE tables, and payment orders exchanged with the client-bank program.

#include "tvrx_cs/exchange/model/DocumentDbf.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class Ttransferdbf : public QDialog {
    Q_OBJECT

public:
    // ClientBank opens the client-bank page.
    explicit Ttransferdbf(bool clientBank = false, QWidget *parent = nullptr);
    ~Ttransferdbf() override;

    QTabWidget *Pages = nullptr;
    QTabWidget *DocumentKinds = nullptr;
    QTabWidget *BankKinds = nullptr;
    QLineEdit *Folder = nullptr;
    QPlainTextEdit *Memo = nullptr;
    QComboBox *Format = nullptr;
    QTableWidget *Layout = nullptr;
    QPushButton *RunButton = nullptr;
    QPushButton *SaveButton = nullptr;
    QCheckBox *Compare = nullptr, *Replace = nullptr, *TakeGoods = nullptr, *TakeBooks = nullptr,
              *ReplaceExisting = nullptr, *AllWarehouses = nullptr, *AddMissing = nullptr;
    // The goods columns compared (with the names incoming fields may carry)
    // and replaced, kept as the grid layouts "QuerySravn" and "QueryZamen".
    mrl::data::DataSet *CompareSet = nullptr, *ReplaceSet = nullptr;
    QListWidget *CompareList = nullptr, *ReplaceList = nullptr;
    QPushButton *CompareSetup = nullptr, *ReplaceSetup = nullptr;

    // "Принять" / "Передать" on the current page and kind.
    void Run();
    void ChooseFolder();
    void SaveSettings();
    // "Настройка сравнения и имен принимаемых полей", "Настройка заменяемых полей".
    void ChooseCompareColumns();
    void ChooseReplaceColumns();
    // The exchange kind of the current page (catalogue page: none).
    std::optional<TDbfExchangeKind> CurrentKind() const;

private:
    void showKind();
    void runCatalogues();
    void runDocuments(TDbfExchangeKind kind);
    QString infoFile() const;
    void saveMemo();
    void loadSettings();
    void openColumnSets();
    void showColumnSets();

    QString m_folders[4]; // catalogue, exports, payment import, client bank
};

// Registers "Ttransferdbf" (its argument: 1 for the client-bank page).
void RegisterTransferDbf();

} // namespace tvrx
