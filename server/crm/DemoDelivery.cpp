/*
 * Fills the delivery tariff tables in two layers. The settings step adds whichever factor rows are
 * absent and can be repeated at will, while the demo step calls it, overwrites two of the factors
 * and then inserts mass ranges, zones, subjects and tariffs. Ranges and zones go in before the
 * tariffs, because a tariff row joins one of each by the ids their inserts returned.
 */
#include "server/crm/DemoDelivery.h"

#include "platform/db/Query.h"

namespace srv {

// A row already present keeps its value, so factors a company has edited survive another call.
void EnsureDeliverySettings(mrl::db::Database db)
{
    const struct {
        const char *ident, *name, *value;
    } factors[] = {{kIntraRegionalFactor, "Коэффициент внутрирегиональной поставки", "1"},
                   {kExpressFactor, "Коэффициент экспресс поставки", "1"},
                   {kDefaultDiscount, "Скидка по умолчанию, %", "0"}};
    // Parameters in a select list have no target column to give them a type, hence the casts. The
    // NOT EXISTS test is on section and ident, so a changed name or value does not lead to a
    // second row.
    for (const auto &f : factors)
        db.exec(QStringLiteral("INSERT INTO CRM_Delivery_Settings (vSection, vIdent, vValue, vName)"
                               " SELECT CAST(:s AS varchar(50)), CAST(:i AS varchar(50)), CAST(:v AS varchar(250)),"
                               " CAST(:n AS varchar(150))"
                               " WHERE NOT EXISTS (SELECT 1 FROM CRM_Delivery_Settings WHERE vSection = :s AND vIdent = :i)"),
                {{"s", QString::fromLatin1(kDeliverySection)},
                 {"i", QString::fromLatin1(f.ident)},
                 {"v", QString::fromLatin1(f.value)},
                 {"n", QString::fromUtf8(f.name)}});
}

// Only the settings are guarded against repetition: a second call would insert the ranges, zones
// and tariffs again.
void FillDemoDelivery(mrl::db::Database db)
{
    // Has to come first, as the updates below change nothing when the factor rows do not exist.
    EnsureDeliverySettings(db);
    // Intra-regional deliveries cost half again, express ones double.
    db.exec(QStringLiteral("UPDATE CRM_Delivery_Settings SET vValue = :v WHERE vSection = :s AND vIdent = :i"),
            {{"v", QStringLiteral("1,5")}, {"s", QString::fromLatin1(kDeliverySection)}, {"i", QString::fromLatin1(kIntraRegionalFactor)}});
    // vValue is text, which is why the factors are bound as strings, the one above with a decimal
    // comma.
    db.exec(QStringLiteral("UPDATE CRM_Delivery_Settings SET vValue = :v WHERE vSection = :s AND vIdent = :i"),
            {{"v", QStringLiteral("2")}, {"s", QString::fromLatin1(kDeliverySection)}, {"i", QString::fromLatin1(kExpressFactor)}});
    // Runs one insert and gives the generated key. It relies on the key column being called ID in
    // all the tables it is used for.
    const auto insert = [&](const QString &sql, const mrl::db::Params &params) {
        mrl::db::Query q(db, sql);
        q.returnId(QStringLiteral("ID"));
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        return q.lastInsertId().toInt();
    };
    const int light = insert(QStringLiteral("INSERT INTO CRM_Delivery_Weight (mFrom, mTo) VALUES (:f, :t)"), {{"f", 0}, {"t", 10}});
    const int heavy = insert(QStringLiteral("INSERT INTO CRM_Delivery_Weight (mFrom, mTo) VALUES (:f, :t)"), {{"f", 10}, {"t", 50}});
    // In each zone heavyBase equals base + 10 * perKg, so the price does not jump where the ranges
    // meet at 10: for the first zone 300 + 10 * 25 = 550. Keep this when changing a price. Unused
    // places in subjects are filled with null pairs.
    const struct {
        int number;
        const char *name;
        double base, perKg, heavyBase, heavyPerKg;
        const char *subjects[3][2];
    } zones[] = {
        {1, "Москва и область", 300, 25, 550, 20, {{"Москва", "Москва"}, {"Москва", "Московская область"}, {nullptr, nullptr}}},
        {2, "Центр", 450, 35, 800, 30, {{"Тверь", "Тверская область"}, {"Рязань", "Рязанская область"}, {"Тула", "Тульская область"}}},
        {3, "Северо-Запад", 600, 45, 1050, 40, {{"Санкт-Петербург", "Санкт-Петербург"}, {"Великий Новгород", "Новгородская область"}, {nullptr, nullptr}}},
    };
    for (const auto &z : zones) {
        const int zone = insert(QStringLiteral("INSERT INTO CRM_Delivery_Zone (N, Name) VALUES (:n, :name)"),
                                {{"n", z.number}, {"name", QString::fromUtf8(z.name)}});
        for (const auto &s : z.subjects)
            if (s[0])
                insert(QStringLiteral("INSERT INTO CRM_Delivery_Subject (Zone_ID, CenterCity, Subject) VALUES (:z, :c, :s)"),
                       {{"z", zone}, {"c", QString::fromUtf8(s[0])}, {"s", QString::fromUtf8(s[1])}});
        // Pairs each mass range with its own two prices, giving two tariffs per zone and six in
        // all.
        for (const auto &[weight, base, perKg] : {std::tuple{light, z.base, z.perKg}, std::tuple{heavy, z.heavyBase, z.heavyPerKg}})
            insert(QStringLiteral("INSERT INTO CRM_Delivery_Tariff (Weight_ID, Zone_ID, BasePrice, PriceForKgFromAbove)"
                                  " VALUES (:w, :z, :b, :k)"),
                   {{"w", weight}, {"z", zone}, {"b", base}, {"k", perKg}});
    }
}

} // namespace srv
