/*
 * Fills the small lookup tables of the demo company from literals held in the code. Books that
 * need only a value go through one shared helper, while units, contracts, contact types and
 * operation types walk local arrays because their rows carry extra columns. The goods kinds come
 * last, followed by two tables that refer to them by name.
 */
#include "server/DemoBooks.h"

#include "platform/db/Database.h"

#include <QString>
#include <QVariant>

#include <initializer_list>

namespace srv {

namespace {

// The table name is spliced into the SQL because an identifier cannot be a bound parameter, so
// pass only fixed names. The values are bound, which lets a text with quotes, such as the
// newspaper in _RECLAMA, go in unescaped.
void demoBookValues(mrl::db::Database &db, const char *table, std::initializer_list<const char *> values)
{
    for (const char *v : values)
        db.exec(QStringLiteral("INSERT INTO %1 (SIGNIFIC) VALUES (:v)").arg(QString::fromLatin1(table)),
                {{"v", QString::fromUtf8(v)}});
}

} // namespace

// Opens no transaction and looks for no existing rows: FillDemoCompany supplies the transaction
// and first refuses a filled database. A second run on the same database would fail at CREATE
// TABLE.
void FillDemoBooks(mrl::db::Database &db)
{
    // The unit code stays text to keep its leading zeros: the metre's "006" would become 6 as a
    // number.
    const struct {
        const char *code, *full, *okei;
    } units[] = {{"ШТ", "Штука", "796"}, {"КГ", "Килограмм", "166"}, {"Л", "Литр", "112"},
                 {"УПАК", "Упаковка", "778"}, {"ПАРА", "Пара", "715"}, {"М", "Метр", "006"}};
    for (const auto &u : units)
        db.exec("INSERT INTO EDIN_IZM (SIGNIFIC, FULLNAME, CODE) VALUES (:s, :f, :c)",
                {{"s", QString::fromUtf8(u.code)}, {"f", QString::fromUtf8(u.full)}, {"c", QString::fromLatin1(u.okei)}});
    demoBookValues(db, "EDIN_RZM", {"XS", "S", "M", "L", "XL", "XXL"});
    demoBookValues(db, "_RECLAMA", {"ГАЗЕТА \"ИЗ РУК В РУКИ\"", "САЙТ КОМПАНИИ", "ВЫСТАВКА", "РЕКОМЕНДАЦИЯ"});
    demoBookValues(db, "VID_DEAT", {"ОПТОВАЯ ТОРГОВЛЯ", "РОЗНИЧНАЯ ТОРГОВЛЯ", "ПРОИЗВОДСТВО", "ОБЩЕПИТ"});
    demoBookValues(db, "GOROD", {"Москва", "Санкт-Петербург", "Тверь", "Нижний Новгород"});
    const struct {
        const char *code, *name, *org;
    } contracts[] = {{"К-2024/01", "Поставка бакалеи", "ООО \"Зерно\""}, {"К-2024/02", "Поставка напитков", "АО \"Родник\""},
                     {"К-2024/03", "Дилерский договор", "ИП Смирнов"},
                     {"К-2025/01", "Поставка бытовой химии", "ООО \"Чистый дом\""}, {"К-2025/02", "Комиссия", "ИП Смирнов"}};
    for (const auto &c : contracts)
        db.exec("INSERT INTO _KONTRCT (SIGNIFIC, NAME_KONTR, ORGANIZ_KT) VALUES (:s, :n, :o)",
                {{"s", QString::fromUtf8(c.code)}, {"n", QString::fromUtf8(c.name)}, {"o", QString::fromUtf8(c.org)}});
    // Despite its name, buyer is no yes/no flag: INT1 receives 1 for the buyer and the dealer but
    // 2 for the supplier.
    const struct {
        const char *code;
        int buyer;
        double plan;
    } contacts[] = {{"ПОКУПАТЕЛЬ", 1, 60}, {"ПОСТАВЩИК", 2, 0}, {"ДИЛЕР", 1, 25}};
    for (const auto &c : contacts)
        db.exec("INSERT INTO TIP_ORG (SIGNIFIC, INT1, PLANIR) VALUES (:s, :i, :p)",
                {{"s", QString::fromUtf8(c.code)}, {"i", c.buyer}, {"p", c.plan}});
    // INT1 here takes the forbidden mark, unlike INT1 of TIP_ORG; only the write-off, СПИСАНИЕ,
    // has it set.
    const struct {
        const char *code, *doc;
        int forbidden;
    } operations[] = {{"ПРОДАЖА", "Р", 0}, {"ВОЗВРАТ ПОСТАВЩИКУ", "Р", 0}, {"ЗАКУПКА", "П", 0}, {"СПИСАНИЕ", "Р", 1},
                      // Kinds of every page, of the bill page and of assemblies.
                      {"ОПТ", "", 0}, {"РОЗНИЦА", "", 0}, {"ПРЕДОПЛАТА", "С", 0}, {"БЗ", "С", 0},
                      {"ПЕРЕМЕЩЕНИЕ", "Р", 0}, {"ВОЗВРАТ ОТ ПОКУПАТЕЛЯ", "П", 0}, {"СБОРКА", "Б", 0}};
    for (const auto &o : operations)
        db.exec("INSERT INTO VID_OPER (SIGNIFIC, CHAR10, INT1) VALUES (:s, :d, :i)",
                {{"s", QString::fromUtf8(o.code)}, {"d", QString::fromUtf8(o.doc)}, {"i", o.forbidden}});
    demoBookValues(db, "DOP_INF", {"СРОЧНЫЙ ЗАКАЗ", "САМОВЫВОЗ", "ДОСТАВКА"});
    demoBookValues(db, "VID_TOVR", {"БАКАЛЕЯ", "НАПИТКИ", "БЫТОВАЯ ХИМИЯ", "ОБУВЬ"});
    // VIN repeats a kind's name from VID_TOVR, so a kind renamed there must be renamed here and in
    // VID_TOVR_PR too.
    db.exec("INSERT INTO VID_TOVR_PROP (VIN, T_NAME) VALUES ('НАПИТКИ', 'Объём'), ('ОБУВЬ', 'Размер')");
    // The optional properties table, with the columns this company chose.
    db.exec("CREATE TABLE VID_TOVR_PR (VID_TOVR varchar(20) NOT NULL PRIMARY KEY, Артикул varchar(20),"
            " ОПИСАНИЕ varchar(60), СРОК_ГОДН int)");
    // The primary key allows one row per kind; household chemicals and footwear get none.
    db.exec("INSERT INTO VID_TOVR_PR (VID_TOVR, Артикул, ОПИСАНИЕ, СРОК_ГОДН)"
            " VALUES ('НАПИТКИ', '20102', 'Соки и воды', 365), ('БАКАЛЕЯ', '10001', 'Крупы и сахар', 540)");
}

} // namespace srv
