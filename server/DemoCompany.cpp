#include "server/DemoCompany.h"
#include "server/accounting/DemoAccounting.h"
#include "server/currency/DemoCurrencyPrices.h"
#include "server/discounts/DemoDiscounts.h"
#include "server/documents/DemoDocTemplates.h"
#include "server/documents/DemoDocumentGoods.h"
#include "server/documents/DemoCustody.h"
#include "server/documents/DemoDocuments.h"
#include "server/documents/DemoRegisterFigures.h"
#include "server/documents/DemoAdditionalCosts.h"
#include "server/documents/DemoAccountingSums.h"
#include "server/documents/DemoExpenseLinks.h"
#include "server/documents/DemoDepartmentSale.h"
#include "server/documents/DemoStockOnDate.h"
#include "server/documents/DemoFiscal.h"
#include "server/documents/DemoSavedDocuments.h"
#include "server/documents/DemoRequisitesInvoice.h"
#include "server/documents/DemoSplitInvoice.h"
#include "server/exchange/DemoPos.h"
#include "server/payments/DemoTaxInvoices.h"
#include "server/orders/DemoInvoiceRegistry.h"
#include "server/taxes/DemoVatBooks.h"
#include "server/payments/DemoIncomeBook.h"
#include "server/reports/DemoMiniReports.h"
#include "server/reports/DemoGoodsReports.h"
#include "server/reports/DemoLotSales.h"
#include "server/reports/DemoRetailGoodsReport.h"
#include "server/reports/DemoMovementReport.h"
#include "server/reports/DemoOlapReports.h"
#include "server/reports/DemoDocumentPayments.h"
#include "server/reports/DemoPaymentReports.h"
#include "server/reports/DemoGoodsPaymentShipment.h"
#include "server/reports/DemoSalesSplit.h"
#include "server/reports/DemoYearBefore.h"
#include "server/payments/DemoPayments.h"
#include "server/payments/DemoPaymentTemplates.h"
#include "server/payments/DemoSupplierPayment.h"
#include "server/payments/RegisterPayments.h"
#include "server/goods/DemoGoodsPanes.h"
#include "server/goods/DemoLots.h"
#include "server/goods/DemoCatalogue.h"
#include "server/goods/DemoChainArticles.h"
#include "server/goods/DemoCertificates.h"
#include "server/goods/DemoGoodsCard.h"
#include "server/goods/DemoPropMasks.h"
#include "server/goods/DemoKits.h"
#include "server/goods/DemoProduction.h"
#include "server/goods/DemoStorage.h"
#include "server/goods/DemoLabels.h"
#include "server/goods/DemoSupplierArticles.h"
#include "server/crm/DemoCrm.h"
#include "server/crm/DemoBills.h"
#include "server/crm/DemoDelivery.h"
#include "server/goods/DemoGroupBook.h"
#include "server/goods/DemoCrmCatalogue.h"
#include "server/config/DemoUserViews.h"
#include "server/partners/Classifier.h"
#include "server/partners/DemoDebtorHistory.h"
#include "server/partners/DemoOverdueDebts.h"
#include "server/partners/DemoSettlement.h"
#include "server/partners/DemoPartners.h"

#include "server/DemoBooks.h"
#include "server/DemoInvoices.h"
#include "server/DemoRows.h"
#include "server/MainProcedures.h"
#include "server/period/DemoPeriod.h"
#include "server/warehouses/DemoPlanning.h"
#include "server/warehouses/DemoScladCoefficients.h"

#include "platform/base/Errors.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Database.h"
#include "platform/db/Logins.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

namespace srv {

QVariant InsertDemoRow(mrl::db::Database &db, const QString &table, const DemoRow &row, const QString &idColumn)
{
    QStringList columns;
    QStringList params;
    for (const auto &[column, value] : row) {
        columns << column;
        params << QLatin1Char(':') + column;
    }
    mrl::db::Query q(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(table, columns.join(QLatin1String(", ")), params.join(QLatin1String(", "))));
    if (!idColumn.isEmpty())
        q.returnId(idColumn);
    for (const auto &[column, value] : row)
        q.bind(column, value);
    q.exec();
    return q.lastInsertId();
}

namespace {

using mrl::db::Database;
using mrl::db::Query;

using Row = DemoRow;

QVariant insertRow(Database &db, const QString &table, const Row &row, const QString &idColumn = {})
{
    return InsertDemoRow(db, table, row, idColumn);
}

double roundMoney(double value)
{
    return std::round(value * 100.0) / 100.0;
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// ------------------------------------------------------------- currencies

struct Currency {
    const char *code;
    const char *name;
    const char *related; // quoted through this currency, or nullptr
    double today;        // today's rate (roubles, or units of the related currency)
    double swing;        // how far the rate has moved over the year, a share of it
};

const Currency kCurrencies[] = {
    {"RUB", "Российский рубль", nullptr, 1.0, 0.0},
    {"USD", "Доллар США", nullptr, 92.5318, 0.06},
    {"EUR", "Евро", nullptr, 100.4619, 0.05},
    {"BYN", "Белорусский рубль", "USD", 0.3127, 0.03},
};
constexpr int kDemoRateDays = 366; // a year of daily rates up to today

double todaysRate(const char *code)
{
    for (const Currency &c : kCurrencies)
        if (qstrcmp(c.code, code) == 0)
            return c.today;
    throw mrl::InternalError(QStringLiteral("Валюта %1 не входит в демонстрационные данные").arg(QLatin1String(code)));
}

// The rate DaysBack days before today: a slow wave around a drift towards
// today's rate, four decimals, the same on every run.
double demoRateDaysBack(const Currency &c, int daysBack)
{
    const double share = double(daysBack) / kDemoRateDays;
    const double wave = std::sin(daysBack / 9.0) * 0.3 + std::sin(daysBack / 41.0) * 0.7;
    return std::round(c.today * (1.0 - c.swing * share + c.swing * 0.25 * wave * share) * 10000.0) / 10000.0;
}

void fillCurrencies(Database &db, const QDate &today)
{
    for (const Currency &c : kCurrencies)
        insertRow(db, QStringLiteral("VALUTCOD"), {{"CODVALUT", QLatin1String(c.code)},
                                                   {"NAMEVALUT", text(c.name)},
                                                   {"RELCOD", c.related ? QVariant(QLatin1String(c.related)) : QVariant()}});
    for (const Currency &c : kCurrencies)
        for (int back = kDemoRateDays - 1; back >= 0; --back)
            insertRow(db, QStringLiteral("COTIRVAL"), {{"DATECOTIR", today.addDays(-back)},
                                                       {"CODVALUT", QLatin1String(c.code)},
                                                       {"VALCOTIR", demoRateDaysBack(c, back)}});
}

// ------------------------------------------------------------- warehouses

enum Warehouse { Main = 1, Retail = 2, Second = 4 };

struct WarehouseRow {
    Warehouse kind;
    const char *name;
    const char *keeper;
    int group; // index into kWarehouseGroups
    double purpose; // N_8: finished goods 1.51..2.49, raw materials -0.49..0.49
};

const char *const kWarehouseGroups[] = {"Оптовые склады", "Розничная сеть"};

const WarehouseRow kWarehouses[] = {
    {Main, "Основной склад", "Кузнецов Алексей Петрович", 0, 2.0},
    {Retail, "Розничный магазин", "Смирнова Ольга Викторовна", 1, 1.75},
    {Second, "Склад №2", "Волков Дмитрий Сергеевич", 0, 0.0},
};

// Average accounting prices with taxes included (the four-digit code of N_2).
constexpr double kAccountingCode = 1100;

struct WarehouseIds {
    int main = 0;
    int retail = 0;
    int second = 0;
};

WarehouseIds fillWarehouses(Database &db)
{
    QList<int> groupIds;
    for (const char *group : kWarehouseGroups)
        groupIds << insertRow(db, QStringLiteral("ScladGroup"), {{"grpDescr", text(group)}},
                              QStringLiteral("grpID"))
                        .toInt();
    WarehouseIds ids;
    for (const WarehouseRow &w : kWarehouses) {
        const int id = insertRow(db, QStringLiteral("SCLAD_R"),
                                 {{"NAME_SCLAD", text(w.name)},
                                  {"C_1", text(w.keeper)},
                                  {"N_2", kAccountingCode},
                                  {"N_5", 0.0},
                                  {"N_8", w.purpose},
                                  {"ptrScladGroup", groupIds[w.group]}},
                                 QStringLiteral("ID_SCLAD"))
                           .toInt();
        (w.kind == Main ? ids.main : w.kind == Retail ? ids.retail : ids.second) = id;
    }
    return ids;
}

// ------------------------------------------------------------------ goods

struct GoodsGroup {
    const char *group;    // NGROUP_TVR
    const char *subgroup; // NGROUP_TV2
    double vatRate;       // NDS_ARTIC and NAL1_ART of its goods: food is taxed at the lower rate
};

const GoodsGroup kGoodsGroups[] = {
    {"Продукты питания", "Бакалея", 10},                      // 0
    {"Продукты питания", "Молочная продукция", 10},           // 1
    {"Продукты питания", "Кондитерские изделия", 10},         // 2
    {"Напитки", "Чай и кофе", 20},                            // 3
    {"Напитки", "Соки и воды", 20},                           // 4
    {"Бытовая химия", "Средства для стирки", 20},             // 5
    {"Бытовая химия", "Чистящие средства", 20},               // 6
    {"Канцелярские товары", "Бумага и тетради", 20},          // 7
    {"Канцелярские товары", "Письменные принадлежности", 20}, // 8
    {"Компьютерная техника", "Периферия и аксессуары", 20},   // 9
};

struct Goods {
    const char *code;
    const char *name;
    const char *unit;
    int group;            // index into kGoodsGroups
    double price;         // selling price, in Currency when one is given
    double cost;          // accounting price, the same way
    double quantity;      // stock on the main warehouse
    const char *currency; // nullptr for goods priced in roubles
    int warehouses;       // Warehouse bits
};

const Goods kGoods[] = {
    {"10001", "Сахар-песок, 1 кг", "шт", 0, 89.90, 72.00, 500, nullptr, Main | Retail},
    {"10002", "Рис круглозёрный, 900 г", "шт", 0, 109.00, 84.50, 240, nullptr, Main | Retail},
    {"10003", "Крупа гречневая ядрица, 900 г", "шт", 0, 119.00, 92.00, 300, nullptr, Main | Retail},
    {"10004", "Мука пшеничная высший сорт, 2 кг", "шт", 0, 129.00, 98.00, 180, nullptr, Main | Retail},
    {"10005", "Макаронные изделия «Перья», 450 г", "шт", 0, 69.90, 51.00, 420, nullptr, Main | Retail},
    {"10006", "Масло подсолнечное рафинированное, 1 л", "шт", 0, 159.00, 121.00, 260, nullptr, Main | Retail},
    {"10101", "Молоко пастеризованное 3,2%, 1 л", "шт", 1, 89.00, 68.00, 120, nullptr, Main | Retail},
    {"10102", "Кефир 2,5%, 900 г", "шт", 1, 95.00, 71.00, 90, nullptr, Main | Retail},
    {"10103", "Масло сливочное 82,5%, 180 г", "шт", 1, 219.00, 168.00, 150, nullptr, Main | Retail},
    {"10104", "Сыр «Российский» 50%, весовой", "кг", 1, 780.00, 590.00, 45.5, nullptr, Main | Retail},
    {"10201", "Шоколад молочный, 90 г", "шт", 2, 99.00, 72.00, 300, nullptr, Main | Retail},
    {"10202", "Печенье сахарное «Юбилейное», 112 г", "шт", 2, 59.00, 42.00, 250, nullptr, Main | Retail},
    {"10203", "Конфеты шоколадные «Ассорти», 200 г", "кор", 2, 349.00, 260.00, 80, nullptr, Main | Retail},
    {"20001", "Чай чёрный байховый листовой, 100 г", "шт", 3, 189.00, 139.00, 200, nullptr, Main | Retail},
    {"20002", "Кофе натуральный молотый, 250 г", "шт", 3, 459.00, 350.00, 120, nullptr, Main | Retail},
    {"20003", "Кофе растворимый сублимированный, 95 г", "шт", 3, 399.00, 301.00, 140, nullptr, Main | Retail},
    {"20101", "Вода минеральная газированная, 1,5 л", "бут", 4, 65.00, 41.00, 600, nullptr, Main | Retail},
    {"20102", "Сок яблочный осветлённый, 1 л", "шт", 4, 119.00, 86.00, 240, nullptr, Main | Retail},
    {"30001", "Стиральный порошок «Автомат», 3 кг", "шт", 5, 699.00, 520.00, 60, nullptr, Main | Retail},
    {"30002", "Кондиционер для белья, 1 л", "шт", 5, 259.00, 188.00, 75, nullptr, Main | Retail},
    {"30101", "Средство для мытья посуды, 500 мл", "шт", 6, 129.00, 88.00, 150, nullptr, Main | Retail},
    {"30102", "Чистящий порошок, 400 г", "шт", 6, 79.00, 54.00, 110, nullptr, Main | Retail},
    {"40001", "Бумага офисная А4, 80 г/м2, 500 листов", "пач", 7, 459.00, 365.00, 200, nullptr, Main | Second},
    {"40002", "Тетрадь общая в клетку, 96 листов", "шт", 7, 89.00, 58.00, 350, nullptr, Main | Second},
    {"40101", "Ручка шариковая, синяя", "шт", 8, 25.00, 14.50, 1000, nullptr, Main | Second},
    {"40102", "Карандаш чернографитный HB", "шт", 8, 19.00, 9.80, 800, nullptr, Main | Second},
    {"40103", "Маркеры текстовые, набор 4 цвета", "уп", 8, 239.00, 160.00, 120, nullptr, Main | Second},
    {"50001", "Клавиатура проводная USB", "шт", 9, 12.50, 9.10, 40, "USD", Main | Second},
    {"50002", "Мышь оптическая беспроводная", "шт", 9, 9.90, 7.20, 55, "USD", Main | Second},
    {"50003", "Флеш-накопитель USB 3.0, 64 ГБ", "шт", 9, 8.40, 6.10, 90, "USD", Main | Second},
    {"50004", "Наушники накладные с микрофоном", "шт", 9, 19.90, 14.60, 25, "EUR", Main | Second},
};

// The shop keeps a tenth of the main stock and sells a little dearer, at
// prices ending in 90 kopecks.
double retailPrice(double price)
{
    return std::ceil(price * 1.15) - 0.10;
}

double retailQuantity(double quantity)
{
    return std::ceil(quantity / 10.0);
}

void fillGoodsGroups(Database &db)
{
    QString lastGroup;
    QVariant parentId;
    int top = 0;
    int sub = 0;
    for (const GoodsGroup &g : kGoodsGroups) {
        const QString group = text(g.group);
        if (group != lastGroup) {
            lastGroup = group;
            ++top;
            sub = 0;
            parentId = insertRow(db, QStringLiteral("msc_groupTvr"),
                                 {{"gr_parent_id", QVariant()},
                                  {"gr_descr", group},
                                  {"gr_code", QStringLiteral("%1").arg(top, 2, 10, QLatin1Char('0'))},
                                  {"gr_active", true}},
                                 QStringLiteral("gr_id"));
        }
        ++sub;
        insertRow(db, QStringLiteral("msc_groupTvr"),
                  {{"gr_parent_id", parentId},
                   {"gr_descr", text(g.subgroup)},
                   {"gr_code", QStringLiteral("%1.%2").arg(top, 2, 10, QLatin1Char('0')).arg(sub, 2, 10, QLatin1Char('0'))},
                   {"gr_active", true}});
    }
}

void insertGoods(Database &db, const Goods &g, int warehouseId, double price, double quantity)
{
    const GoodsGroup &group = kGoodsGroups[g.group];
    const bool inCurrency = g.currency != nullptr;
    const double rate = inCurrency ? todaysRate(g.currency) : 1.0;
    const double rublePrice = roundMoney(price * rate);
    insertRow(db, QStringLiteral("SCL_ARTC"),
              {{"COD_ARTIC", QLatin1String(g.code)},
               {"ID_SCLAD", warehouseId},
               {"NAME_ARTIC", text(g.name)},
               {"EDIN_IZMER", text(g.unit)},
               {"NGROUP_TVR", text(group.group)},
               {"NGROUP_TV2", text(group.subgroup)},
               // No documents yet: the stock is the opening balance.
               {"NACH_KOLCH", quantity},
               {"KON_KOLCH", quantity},
               {"REZ_KOLCH", quantity},
               {"CENA_ARTIC", rublePrice},
               {"CENA_BZNAL", rublePrice},
               {"PRIZN_VALT", inCurrency},
               {"CENA_VALT", inCurrency ? price : 0.0},
               {"CENA_V_BZN", inCurrency ? price : 0.0},
               {"COD_VALT", inCurrency ? QVariant(QLatin1String(g.currency)) : QVariant()},
               {"UCHET_CENA", roundMoney(g.cost * rate)},
               {"UCHET_VALT", inCurrency ? g.cost : 0.0},
               // The opening balance is valued at the same cost.
               {"UCHET_0_C", roundMoney(g.cost * rate)},
               {"UCHET_0_VL", inCurrency ? g.cost : 0.0},
               {"NDS_ARTIC", group.vatRate},
               // the VAT rate an entered document's line takes
               {"NAL1_ART", group.vatRate},
               {"TIP_TOVR", text(kDemoGoodsKind)},
               {"PRICE_LIST", true}});
}

void fillGoods(Database &db, const WarehouseIds &ids)
{
    fillGoodsGroups(db);
    for (const Goods &g : kGoods) {
        if (g.warehouses & Main)
            insertGoods(db, g, ids.main, g.price, g.quantity);
        if (g.warehouses & Retail)
            insertGoods(db, g, ids.retail, g.currency ? g.price : retailPrice(g.price), retailQuantity(g.quantity));
        if (g.warehouses & Second)
            insertGoods(db, g, ids.second, g.price, retailQuantity(g.quantity) * 2);
    }
}

// --------------------------------------------------------- counterparties

struct Bank {
    const char *name;
    const char *town;
    const char *bik;
    const char *correspondent;
};

const Bank kBanks[] = {
    {"АО «Столичный коммерческий банк»", "Москва", "044525101", "30101810000000000101"},
    {"ПАО «Невский банк»", "Санкт-Петербург", "044030711", "30101810400000000711"},
    {"АО «Волжский кредитный банк»", "Самара", "043601968", "30101810800000000968"},
    {"ООО «Первый торговый банк»", "Москва", "044525972", "30101810000000000972"},
    {"ПАО «Приокский банк»", "Нижний Новгород", "042202603", "30101810400000000603"},
};

struct Partner {
    const char *code;
    const char *type; // MY_ORGANIZ letter
    const char *name;
    const char *fullName;
    const char *address;
    const char *phone;
    const char *email;
    const char *inn;
    const char *kpp;
    const char *okpo;
    const char *okved;
    int bank; // index into kBanks
    const char *account;
    double debt;   // opening debt in roubles
    double credit; // credit limit; 0 for none
};

const Partner kPartners[] = {
    {"ВЕКТОР", "Я", "ООО «Вектор»", "Общество с ограниченной ответственностью «Вектор»",
     "125167, г. Москва, Ленинградский пр-т, д. 37, корп. 9, оф. 412", "(495) 612-40-18",
     "info@vektor-td.ru", "7714529610", "771401001", "45127733", "46.39", 0, "40702810900000012345", 0, 0},
    {"АГРОТОРГ", "Т", "ООО «Агроторг-Поволжье»", "Общество с ограниченной ответственностью «Агроторг-Поволжье»",
     "443080, г. Самара, Московское ш., д. 41, оф. 305", "(846) 270-33-15",
     "sales@agrotorg-pv.ru", "6316083477", "631601001", "81234570", "46.33", 2, "40702810200000002214", 0, 0},
    {"МОЛПРОМ", "Т", "АО «Молочный комбинат «Луговое»»", "Акционерное общество «Молочный комбинат «Луговое»»",
     "170100, г. Тверь, ул. Вагжанова, д. 14", "(4822) 34-56-20",
     "zakaz@lugovoe-milk.ru", "6949005123", "694901001", "00438921", "10.51", 3, "40702810200000031570", 0, 0},
    {"ХИМБЫТ", "Т", "ООО «Химбыт»", "Общество с ограниченной ответственностью «Химбыт»",
     "603001, г. Нижний Новгород, ул. Рождественская, д. 21", "(831) 430-12-77",
     "opt@himbyt-nn.ru", "5260018432", "526001001", "17730482", "46.44", 4, "40702810300000016908", 0, 0},
    {"КАНЦМИР", "Т", "ООО «Канцмир»", "Общество с ограниченной ответственностью «Канцмир»",
     "196084, г. Санкт-Петербург, Московский пр-т, д. 105, лит. А", "(812) 388-05-64",
     "office@kancmir.ru", "7806412757", "780601001", "62918340", "46.49", 1, "40702810900000047731", 0, 0},
    {"ТЕХНОСН", "Т", "ООО «Техноснаб»", "Общество с ограниченной ответственностью «Техноснаб»",
     "115280, г. Москва, ул. Ленинская Слобода, д. 19, стр. 6", "(495) 781-22-90",
     "b2b@tekhnosnab.ru", "7709138467", "770901001", "30569147", "46.51", 3, "40702810700000009086", 0, 0},
    {"ГАСТРОНМ", "К", "ООО «Гастроном на Садовой»", "Общество с ограниченной ответственностью «Гастроном на Садовой»",
     "190031, г. Санкт-Петербург, ул. Садовая, д. 48", "(812) 310-47-52",
     "zakupki@gastronom-spb.ru", "7805032199", "780501001", "54028316", "47.11", 1, "40702810600000055120", 45600.00, 300000.00},
    {"ПРОДМАРК", "К", "ООО «Продмаркет»", "Общество с ограниченной ответственностью «Продмаркет»",
     "300041, г. Тула, пр-т Ленина, д. 32", "(4872) 36-18-09",
     "info@prodmarket-tula.ru", "7106145224", "710601001", "72650184", "47.11", 0, "40702810800000062217", 12850.50, 150000.00},
    {"ИПОРЛОВ", "К", "ИП Орлов С.Н.", "Индивидуальный предприниматель Орлов Сергей Николаевич",
     "248000, г. Калуга, ул. Кирова, д. 7, кв. 15", "(4842) 57-64-31",
     "orlov.sn@mail.ru", "402711380932", "", "0193752801", "47.19", 0, "40802810100000007733", 0, 50000.00},
    {"СЕВТОРГ", "Д", "ООО «Северторг»", "Общество с ограниченной ответственностью «Северторг»",
     "160000, г. Вологда, ул. Мира, д. 12, оф. 8", "(8172) 72-15-40",
     "dealer@sevtorg35.ru", "3528019372", "352801001", "98217463", "46.90", 4, "40702810300000040602", 0, 200000.00},
    {"ЛОГИСТ", "П", "ООО «Логистик-Сервис»", "Общество с ограниченной ответственностью «Логистик-Сервис»",
     "109316, г. Москва, Волгоградский пр-т, д. 42, корп. 5", "(495) 660-91-03",
     "dispatch@logistik-servis.ru", "7728064154", "772801001", "41873920", "49.41", 2, "40702810000000028841", 0, 0},
    // A buyer near his credit limit (set by the demo documents from his old
    // unpaid invoice): a new invoice to him warns of the limit.
    {"ЛИМИТ", "К", "ООО «Лимит-Трейд»", "Общество с ограниченной ответственностью «Лимит-Трейд»",
     "394036, г. Воронеж, ул. Кольцовская, д. 24, оф. 31", "(473) 255-71-40",
     "zakaz@limit-trade.ru", "3666187452", "366601001", "63518240", "46.39", 0, "40702810400000019356", 0, 0},
    // A buyer whose invoice is overdue: the debt hold stops his new invoices.
    {"ДОЛЖНИК", "К", "ООО «Должник»", "Общество с ограниченной ответственностью «Должник»",
     "115088, г. Москва, ул. Угрешская, д. 2, стр. 5", "(495) 675-20-31",
     "buh@dolzhnik.ru", "7705123452", "770501001", "52817346", "47.11", 0, "40702810500000077777", 0, 0},
};

bool buyer(const Partner &p)
{
    return std::strcmp(p.type, "К") == 0 || std::strcmp(p.type, "Д") == 0;
}

void fillPartners(Database &db)
{
    for (const Partner &p : kPartners) {
        const Bank &bank = kBanks[p.bank];
        insertRow(db, QStringLiteral("_PARTNER"),
                  {{"N_USER", text(p.code)},
                   {"NAME_USER", text(p.name)},
                   {"NAMEP_USER", text(p.fullName)},
                   {"MY_ORGANIZ", text(p.type)},
                   {"ADRES_USER", text(p.address)},
                   {"TEL1_USER", QLatin1String(p.phone)},
                   {"EMAIL_USER", QLatin1String(p.email)},
                   {"PST_B_USER", QLatin1String(p.inn)},
                   {"KPP", *p.kpp ? QVariant(QLatin1String(p.kpp)) : QVariant()},
                   {"OKPO_USER", QLatin1String(p.okpo)},
                   {"OKONH_USER", QLatin1String(p.okved)},
                   {"BANK_USER", text(bank.name)},
                   {"TOWNB_USER", text(bank.town)},
                   {"COD_B_USER", QLatin1String(bank.bik)},
                   {"SCT_B_USER", QLatin1String(p.account)},
                   {"SCT_2_USER", QLatin1String(bank.correspondent)},
                   {"DOLG", p.debt},
                   {"KREDIT", p.credit > 0 ? QVariant(p.credit) : QVariant()},
                   // A buyer is the consignee of his invoices; new invoices take it from here.
                   {"DOST_ADRESS", buyer(p) ? QVariant(text(p.name)) : QVariant()}});
    }
}

void refuseFilledDatabase(Database &db)
{
    for (const char *table : {"SCLAD_R", "_PARTNER", "VALUTCOD"})
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toLongLong() > 0)
            throw mrl::Error(QStringLiteral("Демонстрационные данные можно загрузить только в пустую базу данных: "
                                            "в таблице %1 уже есть записи")
                                 .arg(QLatin1String(table)));
}

} // namespace

namespace {

// The dollar and the euro lack the quote of one day of the last month, the
// latest on which no document or payment of the demo falls: a document
// entered for that day asks for one ("Добавление котировки"), while none of
// the demo's own sums needs it.
void leaveQuoteGap(Database &db, const QDate &today)
{
    const std::pair<const char *, const char *> dated[] = {
        {"SCL_NAKL", "DATE_P_POR"}, {"SCL_ARCN", "DATE_P_POR"}, {"SCL_PLAT", "DATE_P_POR"}, {"SCL_MOVE", "DATE_PREDM"}};
    for (int back = 2; back < 30; ++back) {
        const QDate day = today.addDays(-back);
        const mrl::db::Params p{{"a", QDateTime(day, QTime(0, 0))}, {"b", QDateTime(day.addDays(1), QTime(0, 0))}};
        bool used = false;
        for (const auto &[table, column] : dated)
            used = used || db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 >= :a AND %2 < :b")
                                         .arg(QLatin1String(table), QLatin1String(column)),
                                     p)
                               .isValid();
        if (used)
            continue;
        db.exec(QStringLiteral("DELETE FROM COTIRVAL WHERE CODVALUT IN ('USD', 'EUR') AND DATECOTIR >= :a AND DATECOTIR < :b"), p);
        return;
    }
}

} // namespace

void FillDemoCompany(mrl::db::Database &db)
{
    FillDemoCompany(db, QDate::currentDate());
}

void FillDemoCompany(mrl::db::Database &db, const QDate &today)
{
    if (!today.isValid())
        throw mrl::InternalError(QStringLiteral("Дата курсов демонстрационной базы не задана"));
    // The owner fills the new database in one transaction, its documents too.
    const mrl::db::InProcessProcedures setUp(db);
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    refuseFilledDatabase(db);
    fillCurrencies(db, today);
    const WarehouseIds ids = fillWarehouses(db);
    fillGoods(db, ids);
    FillDemoCatalogue(db, {ids.main, ids.retail, ids.second}, todaysRate("USD"), todaysRate("EUR"), DemoCatalogueSettings());
    FillDemoGoodsCard(db, {ids.main, ids.retail, ids.second});
    FillDemoPropMasks(db);
    FillDemoKits(db, ids.main);
    FillDemoStorage(db, {ids.main, ids.retail, ids.second});
    FillDemoCertificatesAndReminders(db, ids.main, today);
    FillDemoScladCoefficients(db, ids.main, ids.second);
    fillPartners(db);
    FillDemoPartners(db);
    FillDemoMarksAndSupplierArticles(db, ids.main);
    FillDemoChainArticles(db, ids.main);
    FillDemoCrmCatalogue(db);
    FillDemoClassifier(db);
    FillDemoAddresses(db);
    FillDemoBooks(db);
    FillDemoDiscounts(db);
    FillDemoDocumentGoods(db);
    FillDemoGoodsPanes(db);
    FillDemoLots(db);
    FillDemoInvoices(db, ids.main, today, todaysRate("USD"));
    const QList<DemoDocumentPayment> payments = FillDemoDocuments(db, {ids.main, ids.retail, ids.second}, today);
    // The documents above are written straight into the tables; their lines
    // move the stock here, so that the documents saved next find the
    // balances their ledger gives.
    RecountStock(db, {});
    FillDemoRegisterFigures(db);
    FillDemoSavedDocuments(db, ids.main, ids.second, today);
    FillDemoSplitInvoice(db, ids.main, ids.retail, today);
    FillDemoRequisitesInvoice(db, ids.main, today);
    FillDemoExpenseLinks(db, ids.main, today);
    FillDemoAdditionalCosts(db, ids.main, today);
    FillDemoPayments(db, ids.main, today, todaysRate("USD"), payments);
    FillDemoInvoiceRegistry(db, ids.main, today);
    FillDemoRegisterPayments(db, ids.main, today);
    FillDemoDebtorHistory(db, ids.main, today, todaysRate("USD"));
    FillDemoOverdueDebts(db, ids.main, today);
    FillDemoSettlement(db, ids.main, today);
    FillDemoPaymentTemplates(db);
    FillDemoDocTemplates(db, ids.main, today);
    FillDemoCashSale(db, ids.main, today);
    FillDemoDepartmentSale(db, ids.main, today);
    FillDemoTaxInvoices(db, ids.main);
    FillDemoVatBooks(db, ids.main, today);
    FillDemoIncomeBook(db, ids.main, today);
    FillDemoMiniReports(db);
    FillDemoUserViews(db);
    FillDemoLabels(db, ids.main);
    FillDemoCrm(db, today);
    FillDemoDelivery(db);
    FillDemoBills(db, ids.main, today);
    FillDemoSupplierPayment(db, ids.second, ids.main, today);
    FillDemoMovementReport(db, ids.main, ids.second, today);
    FillDemoGroupBook(db);
    FillDemoOlapReports(db, ids.main, ids.second, today);
    FillDemoGoodsReports(db, ids.main, today);
    FillDemoRetailGoodsReport(db, ids.retail, today);
    FillDemoCurrencyPrices(db, ids.main, today);
    FillDemoPaymentReports(db, ids.main, today);
    FillDemoDocumentPayments(db, ids.main, today);
    FillDemoPeriod(db, today);
    FillDemoSalesSplit(db, ids.main, today);
    FillDemoGoodsPaymentShipment(db, ids.main, today);
    FillDemoYearBefore(db, ids.main, today);
    FillDemoProduction(db, ids.main, ids.retail, today);
    FillDemoLotSales(db, ids.main, ids.second, today);
    FillDemoPlanning(db, ids.main, today);
    FillDemoPosBuyer(db);
    FillDemoAccounting(db);
    FillDemoStockOnDate(db, ids.main, today);
    FillDemoCustody(db, today);
    // Last, over the documents of every step above: the shipped invoices
    // carry their tax invoices' numbers and days, and every receipt and
    // issue its accounting sum.
    FillDemoTaxInvoiceNumbers(db);
    FillDemoAccountingSums(db);
    // The sales draw from the lots only now, their sums made as without a lot.
    DrawDemoSalesFromLots(db);
    leaveQuoteGap(db, today);
    tx.commit();
}

void FillDemoCompany(mrl::db::Database &db, const QString &ownerLogin, const QString &password)
{
    mrl::db::LoginCatalogue::checkName(ownerLogin);
    FillDemoCompany(db);
    FillDemoLotLayout(db, ownerLogin);
    mrl::db::LoginCatalogue::initialize(db, ownerLogin, password);
}

QList<DemoStaffLogin> AddDemoStaff(mrl::db::Database &db, const std::function<QString()> &newPassword)
{
    mrl::db::LoginCatalogue logins(db);
    const QList<DemoStaffLogin> staff{{QStringLiteral("seller"), newPassword(), QStringLiteral("продавец")},
                                      {QStringLiteral("supervisor"), newPassword(), QStringLiteral("старший")}};
    const QString sellers = QStringLiteral("sellers");
    logins.createRole(sellers);
    for (const DemoStaffLogin &s : staff)
        logins.createLogin(s.login, s.password);
    logins.addMember(sellers, staff[0].login);
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec(QStringLiteral("INSERT INTO SEC_GROUP (COD_GROUP, NAME_GRP) VALUES (:g, :n)"),
            {{"g", sellers}, {"n", QStringLiteral("Продавцы")}});
    const int group =
        db.scalar(QStringLiteral("SELECT GROUP_ID FROM SEC_GROUP WHERE COD_GROUP = :g"), {{"g", sellers}}).toInt();
    // Sellers may neither sell to an overdue debtor nor past a buyer's credit,
    // nor enter or correct documents of a closed period, and they do not edit
    // print forms.
    for (const char *code : {"OutCntrlSrok", "RshOverCred", "CORR_CLOSE", "use_designer"})
        db.exec(QStringLiteral("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) VALUES (:c, :g)"),
                {{"c", QLatin1String(code)}, {"g", group}});
    tx.commit();
    return staff;
}

} // namespace srv
