/*
 * Fills a fresh company database with a fixed set of rows on which the expected values of the
 * catalogue tests rest. fillGoodsFixture adds the warehouses first, because the goods rows need
 * their generated ids, then the kinds, goods, common fields and bar codes, and returns the two
 * ids. Apart from the warehouses, rows are written through insertInto, which builds each INSERT
 * from column and value pairs. A row changed or added here can alter the lists and order that
 * tests expect.
 */
#pragma once
// A small catalogue on a fresh company database: two warehouses, six goods
// rows, two goods kinds (one keeps no stock), common fields of two articles
// and their bar codes.

#include "testing/CompanyDb.h"

#include "platform/db/Query.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace goodstest {

using Values = QList<std::pair<const char *, QVariant>>;

// Table and column names become part of the SQL, while values are bound, so a name such as "Ручка
// 'синяя' 100%" needs no escaping. Each column name is also its placeholder, so a column may
// appear only once and the list must not be empty.
inline void insertInto(mrl::db::Database db, const char *table, const Values &values)
{
    QStringList columns, params;
    for (const auto &[c, v] : values) {
        columns << QString::fromLatin1(c);
        params << QLatin1Char(':') + QString::fromLatin1(c);
    }
    mrl::db::Query q(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(QString::fromLatin1(table), columns.join(','), params.join(',')));
    for (const auto &[c, v] : values)
        q.bind(QString::fromLatin1(c), v);
    q.exec();
}

// Both stay 0 until fillGoodsFixture sets them to the ids the database gave.
struct GoodsFixtureIds {
    int main = 0;
    int shop = 0;
};

inline GoodsFixtureIds fillGoodsFixture(mrl::db::Database db)
{
    GoodsFixtureIds ids;
    auto warehouse = [&db](const QString &name) {
        mrl::db::Query q(db, QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES (:n)"));
        // The key column is named before exec, so that the generated id can be read afterwards.
        q.returnId(QStringLiteral("ID_SCLAD"));
        q.bind(QStringLiteral("n"), name);
        q.exec();
        return q.lastInsertId().toInt();
    };
    ids.main = warehouse(QStringLiteral("Основной"));
    ids.shop = warehouse(QStringLiteral("Магазин"));
    insertInto(db, "TIP_TOVR", {{"SIGNIFIC", QStringLiteral("ТОВАР")}, {"SHOW_OSTATOK", true}});
    insertInto(db, "TIP_TOVR", {{"SIGNIFIC", QStringLiteral("УСЛУГА")}, {"SHOW_OSTATOK", false}});
    // Code is read as Latin-1 and the other texts as UTF-8, so codes must stay plain ASCII.
    struct Row {
        const char *code;
        int warehouse;
        const char *name;
        const char *group, *sub;
        double fact, free, price, minStock, pack, tax2;
        const char *supplier;
        const char *kind; // nullptr: no kind
    };
    // The rows differ on purpose-relevant points: A1 lies in both warehouses at different prices,
    // A2 has stock 3 under a minimum of 5, a negative pack and no kind, B1 has an empty second
    // group, and C2 is only in the shop.
    const Row rows[] = {
        {"A1", ids.main, "Сахар", "Продукты", "Бакалея", 10, 8, 50, 5, 4, 10, "АГРОТОРГ", "ТОВАР"},
        {"A1", ids.shop, "Сахар", "Продукты", "Бакалея", 0, 0, 55, 0, 4, 10, "АГРОТОРГ", "ТОВАР"},
        {"A2", ids.main, "Соль", "Продукты", "Бакалея", 3, 3, 20, 5, -4, 0, "агроторг-юг", nullptr},
        {"B1", ids.main, "Доставка", "Услуги", "", 0, 0, 300, 0, 0, 0, "", "УСЛУГА"},
        {"C1", ids.main, "Ручка 'синяя' 100%", "Канцтовары", "Письмо", 100, 90, 25, 0, 0, 0, "КАНЦМИР", "ТОВАР"},
        {"C2", ids.shop, "Карандаш", "Канцтовары", "Письмо", 5, 5, 10, 0, 0, 0, "КАНЦМИР", "ТОВАР"},
    };
    // Fact fills both KON_KOLCH and NACH_KOLCH. A missing kind is bound as an invalid QVariant,
    // not as an empty string.
    for (const Row &r : rows)
        insertInto(db, "SCL_ARTC",
                   {{"COD_ARTIC", QString::fromLatin1(r.code)}, {"ID_SCLAD", r.warehouse},
                    {"NAME_ARTIC", QString::fromUtf8(r.name)}, {"NGROUP_TVR", QString::fromUtf8(r.group)},
                    {"NGROUP_TV2", QString::fromUtf8(r.sub)}, {"KON_KOLCH", r.fact}, {"REZ_KOLCH", r.free},
                    {"NACH_KOLCH", r.fact}, {"CENA_ARTIC", r.price}, {"MIN_TVRZAP", r.minStock},
                    {"EDN_V_UPAK", r.pack}, {"NAL2_ART", r.tax2}, {"DOP2_ARTIC", QString::fromUtf8(r.supplier)},
                    {"TIP_TOVR", r.kind ? QVariant(QString::fromUtf8(r.kind)) : QVariant()},
                    {"PRIZN_VALT", false}, {"PRICE_LIST", true}});
    insertInto(db, "ALL_ARTC", {{"COD_ARTIC", QStringLiteral("A1")}, {"S250", QStringLiteral("ЭКО")}});
    insertInto(db, "ALL_ARTC", {{"COD_ARTIC", QStringLiteral("C1")}, {"S250", QStringLiteral("ОФИС")}});
    // A1 has two bar codes of different BAR_KIND, C1 has one, and the other articles have none.
    insertInto(db, "SCL_CODE", {{"ARTIC", QStringLiteral("A1")}, {"BARCODE", QStringLiteral("4600000000011")},
                                {"BAR_KIND", 0}, {"CODE", 11}});
    insertInto(db, "SCL_CODE", {{"ARTIC", QStringLiteral("A1")}, {"BARCODE", QStringLiteral("4600000000028")},
                                {"BAR_KIND", 1}, {"CODE", 12}});
    insertInto(db, "SCL_CODE", {{"ARTIC", QStringLiteral("C1")}, {"BARCODE", QStringLiteral("4600000000035")},
                                {"BAR_KIND", 0}, {"CODE", 35}});
    return ids;
}

} // namespace goodstest
