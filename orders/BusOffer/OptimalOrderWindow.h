#pragma once
// "Расчет величины оптимального заказа" (TZakazTalvon): the products with
// their forecast and the current product's offers, the settings with the
// chosen warehouses, and the draft orders, saved as supplier orders.

#include "orders/BusOffer/model/OptimalOrder.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QCheckBox;
class QToolBar;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTableWidget;
class QTabWidget;

namespace tvrx {
class TValueStore;
}

namespace orders {

class TKeptGridLayouts;

class TZakazTalvon : public QWidget {
    Q_OBJECT

public:
    // Saved: after orders were saved (the refresh notice).
    TZakazTalvon(mrl::db::Database db, tvrx::TValueStore &store, std::function<void()> saved = {},
                 const QDate &today = QDate::currentDate(), QWidget *parent = nullptr);
    ~TZakazTalvon() override;

    TOptimalOrder &Calculation() { return *m_calc; }
    QTabWidget &Pages() { return *m_pages; }
    QTableWidget &ProductGrid() { return *m_products; }
    QTableWidget &OfferGrid() { return *m_offers; }
    QTableWidget &HeaderGrid() { return *m_headers; }
    QTableWidget &LineGrid() { return *m_lines; }
    QLabel &SupplierStatus() { return *m_status; }
    QLineEdit &MinForSale() { return *m_minForSale; }
    QLineEdit &ForecastDays() { return *m_forecastDays; }
    QLineEdit &PlacementCost() { return *m_placement; }
    QLineEdit &HoldingCost() { return *m_holding; }
    QRadioButton &EoqMethod() { return *m_eoq; }
    QListWidget &ChosenWarehouses() { return *m_chosen; }
    // A node of the group tree chosen: the product list follows it.
    void ApplyGroupFilter(int listId);
    // The example's result written into "Затраты на хранение единицы
    // запаса в год" (Holding) or "Стоимость размещения одного заказа".
    void TakeExampleCost(bool holding, double value);

    // "Сформировать отчет": the settings read, the calculation rebuilt;
    // a refusal is shown and nothing changes.
    bool Rebuild();
    void SelectAllProducts(bool select);
    // "Сформировать заказы".
    void FormOrders();
    void SelectAllOrders(bool select);
    // "Сохранить в базу": the marked drafts, their ids shown.
    void SaveOrders();
    // The settings of the controls; false (with the message shown) for a
    // field that is no number.
    bool ReadSettings(TOptimalSettings &s);
    // "Печать": the product list into an Excel workbook under the window's
    // caption; the file, or empty when nothing was written.
    QString PrintProducts();
    QCheckBox &Striped() { return *m_striped; }
    QCheckBox &ColourMarks() { return *m_colourMarks; }
    // The products' (0) or orders' (1) tool bar and its "Настройка" items.
    QToolBar &ToolBar(int page) { return *m_toolBars[page]; }
    QList<QAction *> ToolBarLooks(int page) const;
    // "Настройка видимых колонок" of a tool bar's "Настройка": products and
    // offers (0), order headers and lines (1).
    QList<QAction *> VisibleColumnsItems(int page) const;
    // The control that writes Key of the settings when it changes (a radio
    // group: its second button).
    QWidget *SettingControl(const QString &key) const { return m_settingControls.value(key); }

private:
    void buildProductsPage();
    void buildSettingsPage();
    void buildOrdersPage();
    void applySettings(const TOptimalSettings &s);
    // Each option control writes its key as it changes; an edit whose text
    // is no number says so and its key keeps what it held.
    void storeSettingsOnChange();
    void fillProducts();
    void fillOffers();
    void fillHeaders();
    void fillLines();
    void fillWarehouses();
    // "Настройка" of a tool bar: its three looks, Look (1..3) ticked.
    void addLookMenu(QToolBar *tools, int page);
    void applyLook(int page, int look);
    int lookOf(int page) const;
    // Marked rows in red with "Выбор цветом", every other row coloured
    // with "Полосатое окно".
    void paintRows(QTableWidget *grid);
    qint64 currentProduct() const;
    int currentDraft() const;

    mrl::db::Database m_db;
    tvrx::TValueStore &m_store;
    std::function<void()> m_saved;
    std::unique_ptr<TOptimalOrder> m_calc;
    bool m_filling = false;
    QTabWidget *m_pages;
    QTableWidget *m_products, *m_offers, *m_headers, *m_lines;
    QLabel *m_status, *m_selected;
    QDateEdit *m_from, *m_to;
    QLineEdit *m_minForSale, *m_forecastDays, *m_placement, *m_holding;
    QCheckBox *m_sunday, *m_always, *m_currency, *m_withOrdered, *m_subgroups;
    QCheckBox *m_striped = nullptr, *m_colourMarks = nullptr;
    QToolBar *m_toolBars[2] = {nullptr, nullptr};
    QActionGroup *m_looks[2] = {nullptr, nullptr};
    QRadioButton *m_free, *m_actual, *m_forecast, *m_eoq;
    QListWidget *m_all, *m_chosen;
    QPointer<QWidget> m_example;
    QHash<QString, QWidget *> m_settingControls;
    QList<QAction *> m_visibleColumns[2];
    // After the grids: their layouts are stored before they go.
    std::unique_ptr<TKeptGridLayouts> m_layouts;
};

// The worked example of the two ОРЗ costs, modeless, one at a time; its
// results go into the calculation window when one is open.
class TRashetRazmerOptima : public QWidget {
    Q_OBJECT

public:
    TRashetRazmerOptima(tvrx::TValueStore &store, TZakazTalvon *target, QWidget *parent = nullptr);
    ~TRashetRazmerOptima() override;
    QLineEdit &Edit(const QString &key) { return *m_edits.value(key); }
    // "Вычислить" of the first (Holding) or the second panel.
    void Calculate(bool holding);

private:
    // The 14 values in key order; the first that is no number becomes 0,
    // is said, and nothing is calculated.
    bool readExampleValues(QHash<QString, double> &values);

    tvrx::TValueStore &m_store;
    QPointer<TZakazTalvon> m_target;
    QHash<QString, QLineEdit *> m_edits;
    QHash<QString, QString> m_labels;
};

} // namespace orders
