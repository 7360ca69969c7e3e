#pragma once
// "Реестры платежных документов": the cash and bank payments that pass the
// global filter, one tab per kind, with the goods the current payment pays
// and the totals of receipts and payments summed on the server.

#include "clientui/MarelChild.h"
#include "tvrx_cs/registers/model/PaymentRegister.h"
#include "tvrx_cs/shell/FilterCommands.h"

#include <memory>

class QAction;
class QComboBox;
class QMenu;
class QGroupBox;
class QLabel;
class QPushButton;
class QSplitter;
class QTabBar;

namespace mrl::data {
class DataSet;
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TPaidDocumentsPanes;

class TForm101 : public TMarelSave, public IFilteredWindow {
    Q_OBJECT
public:
    // Db and Inputs default to the session's; Allowed to its rights.
    explicit TForm101(mrl::db::Database db = {}, std::function<TPaymentFilterInputs()> inputs = {},
                      std::function<bool(const QString &)> allowed = {}, QWidget *parent = nullptr);
    ~TForm101() override;

    // Rebuilds and reopens Page (-1 the current one); false when opening
    // failed (the error was shown).
    bool ReopenRegister(int page = -1);
    void StatusDraw(int page = -1);
    void RefreshForFilter() override { ReopenRegister(); }
    // A payment changed on another workstation (pending change kind 21).
    void RefreshChanges() override;
    void SaveSettings() override;
    // The layouts of every grid as Digit ("0" current, "1" to "3" templates).
    void SaveLayouts(const QString &digit);
    void RestoreLayouts(const QString &digit);

    int currentPage() const { return m_page; }
    QTabBar *tabs() const { return m_tabs; }
    mrl::ui::DataGrid *list() const { return m_list; }
    mrl::data::SqlDataSet &listData() const { return *m_rows; }
    mrl::ui::DataGrid *paidGoodsPane() const { return m_paidGoods; }
    QLabel *totalsPanel() const { return m_status; }
    QLabel *taxPanel() const { return m_tax; }
    QLabel *changePanel() const { return m_change; }
    QLabel *currencyPanel() const { return m_currencyText; }
    QComboBox *currencyBox() const { return m_currencyBox; }
    // An item of the settings menu by its component name.
    QAction *menuItem(const QString &name) const;
    TPaymentRegisterModel &model() { return *m_model; }
    mrl::data::SqlDataSet &paidGoodsData() const { return *m_paid; }
    TPaidDocumentsPanes *paidDocuments() const { return m_paidDocs; }
    QMenu *settingsMenu() const { return m_settings; }
    // The list, the paid goods and the paid documents, top to bottom.
    QSplitter *panels() const { return m_split; }
    bool allowed(const QString &function) const { return m_allowed(function); }

signals:
    // The list is about to be opened again, and was (its fields are new).
    void aboutToReopen();
    void registerOpened();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void changeTab(int page);
    void openPaidGoods();
    void setLabels();
    void buildSettingsMenu();
    void showPanels();
    void drawCurrencyTotals();

    std::unique_ptr<TPaymentRegisterModel> m_model;
    std::function<bool(const QString &)> m_allowed;
    QTabBar *m_tabs = nullptr;
    QComboBox *m_sort = nullptr;
    QSplitter *m_split = nullptr;
    mrl::ui::DataGrid *m_list = nullptr;
    mrl::data::SqlDataSet *m_rows = nullptr;
    QGroupBox *m_paidBox = nullptr;
    mrl::ui::DataGrid *m_paidGoods = nullptr;
    mrl::data::SqlDataSet *m_paid = nullptr;
    QLabel *m_change = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_tax = nullptr;
    QPushButton *m_chart = nullptr;
    QMenu *m_settings = nullptr;
    TPaidDocumentsPanes *m_paidDocs = nullptr; // "PanelNakl"
    QWidget *m_currency = nullptr; // "PanelValut"
    QComboBox *m_currencyBox = nullptr;
    QLabel *m_currencyText = nullptr;
    QString m_currencyCode = QStringLiteral("USD");
    int m_page = 0;
    bool m_firstShowPending = true;
    bool m_switching = false;
};

// The captions, the first shown columns and the kind first: the list's own
// form before any stored layout.
void ApplyPaymentListDefaults(mrl::data::DataSet &rows);
// A stored layout that cannot be read leaves the columns as they are.
void RestorePaymentLayout(mrl::data::DataSet &ds, const QString &name);
// The layout name of the paid goods as Digit.
QString PaymentPaidGoodsLayoutName(const QString &digit);

// The payment register open now; null when there is none.
TForm101 *PaymentRegisterWindow();
// Makes "TForm101" known to the main window (window table entry 2).
void RegisterPaymentRegisterWindow();

} // namespace tvrx
