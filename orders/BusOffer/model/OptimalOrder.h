#pragma once
// "Расчет величины оптимального заказа": for every catalogue product, how
// much to buy and from whom, from the stock and movements of the chosen
// warehouses, the open supplier-side quantities and the suppliers' offers;
// then draft orders per supplier and currency, saved as supplier orders.
//
// The chosen warehouses and the products are temporary tables of the
// connection (the dialect's), so every statement takes the warehouses
// from there and binds everything else. Offers are compared in roubles at
// each currency's latest quote; a currency without one stops the run with
// a message naming it.
//
//   TOptimalOrder calc(db);
//   calc.ChooseAllWarehouses();
//   calc.Rebuild(settings);                    // products, offers, proposal
//   calc.FormOrders();                         // drafts of the marked offers
//   const QStringList ids = calc.SaveSelectedOrders();

#include "platform/db/Database.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tvrx {
class TValueStore;
}

namespace orders {

enum class TOptimalMethod { Forecast = 0, Eoq = 1 };

// The window's options (section "TZakazTalvon" of the per-user store).
struct TOptimalSettings {
    QDate from, to;           // dPI_REG_DATE1, dPI_REG_DATE2
    int minForSale = 1;       // EdMinKolc
    bool sundayTrading = false; // cbSunday
    bool always = false;      // cbEver
    bool lastPriceInCurrency = false; // cbVal
    bool withOrdered = false; // cbZakaz
    bool showSubGroups = false; // cbShowSubGroups
    int forecastDays = 1;     // DaysPrognoz
    double placementCost = 0; // EdRazmecsh: S
    double holdingCost = 0;   // EdEdinicaZapas: H
    int stockKind = 0;        // rgOstat: 0 free (REZ_KOLCH), 1 actual (KON_KOLCH)
    TOptimalMethod method = TOptimalMethod::Forecast; // rgSposob
    bool striped = false;     // cbLine: "Полосатое окно"
    bool colourMarks = false; // cbTypeSelect: "Выбор цветом"
    // The tool bars' look, CheckMenuItem (products) and CheckMenuItem1
    // (orders): 1 text only, 2 pictures only, 3 text and pictures.
    int productsToolBar = 2, ordersToolBar = 2;
};
TOptimalSettings LoadOptimalSettings(tvrx::TValueStore &store, const QDate &today);
void SaveOptimalSettings(tvrx::TValueStore &store, const TOptimalSettings &s);
// One key of the section as its control writes it when it changes: a bool,
// an int, a double or a QDate.
void SaveOptimalSetting(tvrx::TValueStore &store, const QString &key, const QVariant &value);

// --- the calculation's rules, on plain values ----------------------------

int CountSundays(const QDate &from, const QDate &to);
// Both days included; 0 when To lies before From.
int CountPeriodDays(const QDate &from, const QDate &to);

struct TMovement {
    QDate date;
    QChar kind; // 'П' receipt, 'Р' issue, 'С' invoice
    double amount = 0;
};

struct TForecastInput {
    QDate from, to;
    double opening = 0;      // stock at the period start
    double minForSale = 1;   // m0
    bool sundayTrading = false, always = false;
    bool freeStock = true;   // invoices count as demand
    std::vector<TMovement> moves; // in the period, by ascending date
    double stock = 0, expected = 0, minStock = 0; // ostatok, zp_kolc, min_tvrzap
    int forecastDays = 1;
    bool eoq = false;
};

struct TForecast {
    int daysInSale = 0;
    double tempSales = 0, coverDays = 0, planned = 0, toBuy = 0;
};
TForecast ForecastProduct(const TForecastInput &in);

// One offer of a product for the economic order quantity.
struct TEoqOffer {
    double price = 0;  // P: its price in roubles
    double minLot = 0; // M
};
struct TEoqResult {
    double optimal = 0; // Q*, the unconstrained size ("Оптим.размер заказа")
    double size = 0;    // Q, at least the minimum lot
    double cost = 0;    // C(Q)
};
// D yearly use, S placement cost, H holding cost per storage unit, I the
// yearly holding rate on the price, C the storage units per product unit,
// R the minimum stock: Hu = C·H + P·I, Q = max(√(2SD/Hu), M) (D at Hu = 0,
// 0 at D = 0), C(Q) = D·P + D·S/Q + Hu·Q/2 + R·P·I.
TEoqResult EconomicOrder(double d, double s, double h, double i, double c, double r, const TEoqOffer &offer);
// The proposal: the offer of least positive cost, ties to the first; the
// first offer when none costs more than 0; -1 without offers.
int BestEoqOffer(const std::vector<TEoqResult> &results);

// The worked example of the two costs ("TRashetRazmerOptima"): its 14
// values by key, in this order (section "TRashetRazmerOptima").
const QStringList &ExampleCostKeys();
// Calc1: (KapZatrati + AltIzderg + 12·(ArendaSclad + ArendaOffice + ZP +
// Other)) / KolcEdTov; Calc2: (ZPManagers + ArendaOffice1 + Other1) /
// KolcZakaz; 0 for a divisor of 0. Values by ExampleCostKeys().
double ExampleHoldingCost(const QHash<QString, double> &v);
double ExamplePlacementCost(const QHash<QString, double> &v);

// --- the window's data ----------------------------------------------------

struct TOptimalOffer {
    qint64 product = 0, supplier = 0;
    QString supplierName, supplierCode, article, name, currency;
    double price = 0, rubPrice = 0, minLot = 0, recommended = 0, optimal = 0, period = 0, cost = 0;
    int delay = 0;
    bool preferred = false;
};

struct TOptimalProduct {
    qint64 id = 0;
    QString article, name;
    QVariant group;
    double minStock = 0, stock = 0, opening = 0, expected = 0, minPrice = 0, lastPrice = 0, yearUse = 0;
    double discount = 0, coef = 1;
    int daysSinceSale = 0;
    TForecast forecast;
    bool marked = true;
};

struct TDraftLine {
    qint64 product = 0;
    QString article, name;
    double amount = 0, price = 0;
};

struct TDraftOrder {
    int id = 0;
    QDate date;
    qint64 supplier = 0;
    QString supplierName, supplierCode, note, currency;
    bool accepted = false;
    bool marked = true;
    std::vector<TDraftLine> lines;
};

QString NoWarehouseText();                   // "Не выбран(ы) склад(ы)"
QString NoQuoteText(const QString &currency); // "Нет котировки валюты %1"
QString SavedOrdersText(const QStringList &ids); // "Сформированы заказы № …" or "Ничего не удалось сформировать"

class TOptimalOrder {
public:
    explicit TOptimalOrder(mrl::db::Database db, const QDate &today = QDate::currentDate());
    ~TOptimalOrder();
    TOptimalOrder(const TOptimalOrder &) = delete;
    TOptimalOrder &operator=(const TOptimalOrder &) = delete;

    // --- warehouses (every one of SCLAD_R is chosen at the start)
    struct Warehouse {
        int id = 0;
        QString name;
    };
    QList<Warehouse> AllWarehouses() const;
    QList<Warehouse> ChosenWarehouses() const;
    void ChooseWarehouse(int id); // "Такая запись уже существует" when chosen
    void ChooseAllWarehouses();
    void DropWarehouse(int id);
    void DropAllWarehouses();

    // --- the calculation ("Сформировать отчет")
    void Rebuild(const TOptimalSettings &settings);
    const std::vector<TOptimalProduct> &Products() const { return m_products; }
    std::vector<TOptimalOffer> OffersOf(qint64 product) const;
    void SetMarked(qint64 product, bool marked);
    // The products the list shows after a group-tree choice: every one for
    // "Все" and "Все без групп", those with a group for "Все с группами",
    // else the group's (with its subgroups when asked).
    void SetGroupFilter(int listId, bool withSubgroups);
    bool IsListed(const TOptimalProduct &p) const;
    void SetRecommended(qint64 product, qint64 supplier, double amount);

    // --- drafts ("Сформировать заказы", "Сохранить в базу")
    void FormOrders();
    std::vector<TDraftOrder> &Drafts() { return m_drafts; }
    // The header's currency, its lines following it.
    void SetDraftCurrency(int draft, const QString &currency);
    // The marked drafts as supplier orders in one transaction; each saved
    // draft is unmarked. Gives the new orders' ids.
    QStringList SaveSelectedOrders();

    // The product table's temporary name (tests read it).
    QString ProductTable() const { return m_pr; }

private:
    void readOffers();
    double rubRate(const QString &currency);
    void forecast(TOptimalProduct &p);
    void optimalSize(TOptimalProduct &p);

    mrl::db::Database m_db;
    QDate m_today;
    QString m_sclad, m_pr;
    TOptimalSettings m_settings;
    std::vector<TOptimalProduct> m_products;
    std::vector<TOptimalOffer> m_offers;
    std::vector<TDraftOrder> m_drafts;
    QHash<QString, double> m_rates;
    int m_list = -1;
    QSet<qint64> m_groups; // of a group's list
};

} // namespace orders
