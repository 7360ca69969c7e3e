#pragma once
// TFrm_view ("Многоскладские докуметы "): for one warehouse, the goods
// documents and payments that also hold lines of other warehouses, and the
// warehouses that have such documents. From the main menu's "Просмотр
// многоскладских документов" and from the chooser when a warehouse cannot
// be deleted.

#include "clientui/MarelChild.h"

class QPushButton;
class QTabWidget;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TDM_ViewScl;

class TFrm_view : public TMarelChild {
    Q_OBJECT
public:
    explicit TFrm_view(QWidget *parent = nullptr);
    ~TFrm_view() override;

    // Starts on Warehouse with what its existence tests found.
    void Start(int warehouse, bool hasDocuments, bool hasPayments);
    int Warehouse() const { return m_warehouse; }

    // "Пересчет", "Склады с МСД", Enter in the warehouse list.
    void BtnRecalcClick();
    void BtnWarehousesClick();
    void WarehouseChosen();

    QTabWidget *Pages = nullptr; // "Накладные", "Платежные документы", "Склады с МСД"
    mrl::ui::DataGrid *Documents = nullptr;
    mrl::ui::DataGrid *Payments = nullptr;
    mrl::ui::DataGrid *Warehouses = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void reload();
    void setCaption(const char *pattern);
    void pageChanging(int page);

    TDM_ViewScl *m_module = nullptr;
    int m_warehouse = 0;
    bool m_hasDocuments = false;
    bool m_hasPayments = false;
    bool m_listOpen = false;
    int m_page = 0;
};

// Says so when the warehouse has no multi-warehouse documents, then opens the window.
void ShowMultiScladDocs(int warehouse);
void OpenMultiScladDocs(int warehouse, bool hasDocuments, bool hasPayments);

} // namespace tvrx
