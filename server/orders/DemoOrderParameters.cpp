/*
 * Seeds the settings and lookup rows the orders demo builds on, in two separate steps. One writes
 * the program parameters and the choices offered for them, taking the warehouse and the own
 * organisation from the database; the other adds partner rows, urgencies, parcel stages and
 * product analogues. The rows go in by plain INSERT with no look at earlier ones, so this is meant
 * for a fresh company. Warehouses, partners and catalogue products are only read here and have to
 * exist beforehand.
 */
#include "server/orders/DemoOrderParameters.h"

#include "server/partners/PartnerProcedures.h"

#include "platform/db/Query.h"

namespace srv {

void FillDemoOrderParameters(mrl::db::Database db)
{
    // MIN makes both picks repeatable: the lowest warehouse id and the lowest code among the
    // partners marked "Я".
    const QString warehouse = db.scalar("SELECT MIN(ID_SCLAD) FROM SCLAD_R").toString();
    const QString myOrg = db.scalar("SELECT MIN(N_USER) FROM _PARTNER WHERE MY_ORGANIZ = :m", {{"m", QStringLiteral("Я")}})
                              .toString()
                              .trimmed();
    const struct {
        const char *name, *inside, *value;
        int type; // 1: chosen from scm_values
    } params[] = {
        {"Склад прихода", "id_sclad", nullptr, 0},
        {"Использовать рег. номер поставщика как склад прихода", "USE_DOPREGN_SCL", "False", 0},
        {"Моя организация", "MyOrgCons", nullptr, 0},
        {"НДС", "NDS", "20", 1},
        {"НСП", "NSP", "0", 1},
        {"Параметр для выбора поставщика", "VIBOR", "1", 1},
    };
    for (const auto &p : params) {
        const QString inside = QString::fromLatin1(p.inside);
        // A null value marks a parameter filled from the database: id_sclad gets the warehouse,
        // and a null entry of whatever other name gets the organisation's code.
        const QString value = p.value ? QString::fromLatin1(p.value) : inside == u"id_sclad" ? warehouse : myOrg;
        db.exec("INSERT INTO scm_parametrs (NAME_NASTR, INSIDE_NAME_NASTR, VALUE_NASTR, TYPE_NASTR) VALUES (:n, :i, :v, :t)",
                {{"n", QString::fromUtf8(p.name)}, {"i", inside}, {"v", value}, {"t", p.type}});
    }
    const struct {
        const char *inside, *value, *comment;
    } values[] = {
        {"NDS", "20", "НДС 20%"}, {"NDS", "10", "НДС 10%"},        {"NDS", "0", "без НДС"},
        {"NSP", "0", "без НСП"},  {"NSP", "5", "НСП 5%"},
        {"VIBOR", "1", "по наименьшей цене"}, {"VIBOR", "2", "по приоритету поставщика"},
    };
    for (const auto &v : values)
        db.exec("INSERT INTO scm_values (INSIDE_NAME_NASTR, VALUE_NAME_NASTR, COMMENT) VALUES (:i, :v, :c)",
                {{"i", QString::fromLatin1(v.inside)}, {"v", QString::fromLatin1(v.value)}, {"c", QString::fromUtf8(v.comment)}});
}

void FillDemoOrderDirectories(mrl::db::Database db)
{
    QStringList parties;
    mrl::db::Query q(db, "SELECT N_USER FROM _PARTNER WHERE MY_ORGANIZ IN (:t, :k) AND N_USER <> :left ORDER BY N_USER");
    q.bindAll({{"t", QStringLiteral("Т")}, {"k", QStringLiteral("К")}, {"left", QStringLiteral("ДОЛЖНИК")}});
    q.exec();
    while (q.next())
        parties << q.value(0).toString();
    // The codes are read to the end first, so no partner row is written while the query is still
    // being stepped.
    for (const QString &code : parties)
        EnsureScmPartner(db, code);
    const struct {
        const char *name;
        int priority;
    } urgencies[] = {{"Срочно", 1}, {"Обычно", 2}, {"Не срочно", 3}};
    // FillDemoRequests looks up "Срочно" and "Обычно" by these exact names, so both places must
    // change together.
    for (const auto &u : urgencies)
        db.exec("INSERT INTO SCM_Library_Urgency (Name, Priority) VALUES (:n, :p)", {{"n", QString::fromUtf8(u.name)}, {"p", u.priority}});
    // The stages a parcel goes through.
    for (const char *stage : {"Заказ у поставщика", "Отгрузка", "Таможенное оформление", "Прибытие на склад"})
        db.exec("INSERT INTO scm_phrases (sph_catalog_id, sph_phrase) VALUES (1, :p)", {{"p", QString::fromUtf8(stage)}});
    // Two analogues of the catalogue's first product, the next two in its group.
    mrl::db::Query first(db, "SELECT p.pr_id, p.pr_groupid FROM CRM_PRODUCT p WHERE p.pr_groupid IS NOT NULL AND p.pr_id_main IS NULL"
                             " ORDER BY p.pr_articul");
    first.exec();
    if (!first.next())
        return;
    const QVariant product = first.value(0);
    mrl::db::Query others(db, "SELECT pr_id FROM CRM_PRODUCT WHERE pr_groupid = :g AND pr_id <> :p AND pr_id_main IS NULL"
                              " ORDER BY pr_articul");
    others.bindAll({{"g", first.value(1)}, {"p", product}});
    others.exec();
    // The count is tested before a row is fetched. In a group with articles A, B, C and D, A gets
    // B with priority 1 and C with 2; a group of two yields a single analogue.
    for (int priority = 1; priority <= 2 && others.next(); ++priority)
        db.exec("INSERT INTO crm_product_analog (cpa_pr_id, cpa_pr_id_analog, cpa_an_priority) VALUES (:p, :a, :n)",
                {{"p", product}, {"a", others.value(0)}, {"n", priority}});
}

} // namespace srv
