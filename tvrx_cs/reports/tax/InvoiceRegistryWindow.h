#pragma once
// "Реестр инвойсов": the supplier invoices of the shipments with their
// goods, the receipts made from them and a receipt's lines
// (model/InvoiceRegistry.h); closing and reopening an invoice, and the load
// of its rest into a receipt of the entry window.

#include "clientui/MarelChild.h"
#include "tvrx_cs/reports/model/InvoiceRegistry.h"
#include "tvrx_cs/shell/FilterCommands.h"

class QAction;
class QActionGroup;
class QMenu;
class QPushButton;
class QSplitter;
class QWidget;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TInvoiceReestrForm : public TMarelSave, public IFilteredWindow {
    Q_OBJECT

public:
    explicit TInvoiceReestrForm(QWidget *parent = nullptr);
    ~TInvoiceReestrForm() override;

    // Rebuilds the list under the window's and the main filter's conditions.
    void BuildFilterSQL();
    void RefreshForFilter() override { BuildFilterSQL(); }

    // Closes or reopens the current invoice after the question.
    void NCloseInvClick();
    // The rest of the current invoice into a new receipt of the entry window.
    void LoadButtonClick();
    void PrintButtonClick();

    // The window's settings in its section of variraze.ini, the goods
    // grid's and the documents panel's heights among them, and the four
    // grids' layouts (under "InvoiceReestrForm." and the query's name).
    void ReadOptions();
    void WriteOptions();

    mrl::data::DataSet &invoices() { return m_list; }
    mrl::data::DataSet &goods() { return m_goods; }
    mrl::data::DataSet &documents() { return m_docs; }
    QPushButton *loadButton() const { return m_load; }
    TInvoiceRegistryFilter &ownFilter() { return m_filter; }
    void setDocumentsShown(bool shown);
    QSplitter *panels() const { return m_split; }
    mrl::ui::DataGrid *listGrid() const { return m_listGrid; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void currentInvoiceChanged();
    void openGoods();
    void openDocuments();
    void openDocLines();
    TInvoiceRegistryFilter filterOfSession() const;

    mrl::data::DataSet m_list, m_goods, m_docs, m_lines;
    mrl::ui::DataGrid *m_listGrid = nullptr, *m_goodsGrid = nullptr, *m_docsGrid = nullptr, *m_linesGrid = nullptr;
    QString layoutName(const mrl::data::DataSet &set) const;
    void restoreLayout(mrl::data::DataSet &set);

    QSplitter *m_split = nullptr;
    QWidget *m_docsPanel = nullptr;
    QPushButton *m_load = nullptr;
    QAction *m_closeInv = nullptr, *m_showNakl = nullptr, *m_showMove = nullptr;
    QAction *m_fltArrival = nullptr, *m_fltInv = nullptr, *m_fltTrans = nullptr;
    QList<QAction *> m_stateItems; // "Все", "В работе", "Закрыт", "Загружен"
    TInvoiceRegistryFilter m_filter;
    QString m_caption;
    bool m_showOnlyAvail = false;
    bool m_loading = false;
};

// The window class for the main window's factory.
void RegisterInvoiceRegistryWindow();

} // namespace tvrx
