/*
 * Fills the CRM tables with demo data: directories, products, contracts with stages, payments and
 * goods, users with their rights, organisations, leads and machinery. The fill functions share no
 * state in memory and meet through the database, apart from the user ids that FillDemoCrmUsers
 * returns and FillDemoCrmOrganizations takes. Contracts are built from the top down, because a
 * stage needs the contract's key and date, and goods need the keys of a stage and a product. The
 * Ensure functions look for a row before adding it, while the Add functions always insert.
 * FillDemoCrm also needs invoices and payments in the database and stops early when no pair fits.
 */
#include "server/crm/DemoCrm.h"

#include "server/crm/AttachRows.h"
#include "server/crm/CrmSecurity.h"
#include "server/crm/GoodsIntake.h"
#include "server/documents/CrmDocLinks.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QTime>

#include <cmath>

#include <utility>

namespace srv {

namespace {

// Runs an INSERT with named parameters and returns the key of the new row. A parameter is bound
// once by name even where the statement uses it several times, as :d, :now and :u are in
// AddCrmContract.
int crmInsertId(mrl::db::Database db, const QString &sql, const QString &idColumn, const mrl::db::Params &params)
{
    mrl::db::Query q(db, sql);
    q.returnId(idColumn);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    return q.lastInsertId().toInt();
}

} // namespace

// Makes sure that the statuses, the contract types and the user "crm" exist, and returns that
// user's id. AddCrmContract calls it for every contract, so it has to be repeatable: rows already
// present are left as they are.
int EnsureCrmDirectories(mrl::db::Database db)
{
    // The order column is derived from the first two letters of the value column, so SD_VALUE
    // gives SD_ORDER and TD_VALUE gives TD_ORDER. A directory whose columns have a longer prefix
    // cannot go through this helper. Table and column names are pasted into the SQL and must be
    // constants; the value itself is bound.
    const auto ensure = [&](const char *table, const char *column, const char *value, int order) {
        const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :v").arg(QLatin1String(table), QLatin1String(column));
        if (!db.scalar(sql, {{"v", QString::fromUtf8(value)}}).isValid())
            db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (:v, :o)")
                        .arg(QLatin1String(table), QLatin1String(column), QString::fromLatin1(column).left(2) + QStringLiteral("_ORDER")),
                    {{"v", QString::fromUtf8(value)}, {"o", order}});
    };
    // Contracts and stages store the status and type as this very text, not as a key. A change of
    // spelling here has to be repeated in AddCrmContract and AddCrmStage.
    ensure("CRM_SPR_STATUS_DOGOVORA", "SD_VALUE", "Действует", 1);
    ensure("CRM_SPR_STATUS_DOGOVORA", "SD_VALUE", "Закрыт", 2);
    ensure("CRM_SPR_TYPE_DOGOVORA", "TD_VALUE", "Поставка", 1);
    ensure("CRM_SPR_TYPE_DOGOVORA", "TD_VALUE", "Услуги", 2);
    const QVariant user = db.scalar(QStringLiteral("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = 'crm'"));
    if (user.isValid())
        return user.toInt();
    return crmInsertId(db, QStringLiteral("INSERT INTO CRM_USERS (US_LOGIN, US_NAME, US_ACTIVE) VALUES ('crm', :n, :a)"),
                       QStringLiteral("US_ID"), {{"n", QStringLiteral("Менеджер CRM")}, {"a", true}});
}

// Inserts a contract and ties it to its organisation, returning DG_ID for the stages. The user
// from EnsureCrmDirectories is recorded as both creator and corrector, and the creation time is
// nine in the morning of the contract's own date.
int AddCrmContract(mrl::db::Database db, const CrmContractRow &row)
{
    const int user = EnsureCrmDirectories(db);
    const QDateTime now = QDateTime(row.date, QTime(9, 0));
    // The contract runs for a year from its date, so 15 January ends on 15 January of the next
    // year. An empty type falls back to "Поставка", an empty description is stored as NULL, and
    // main becomes the special mark "Основной".
    const int id = crmInsertId(
        db,
        QStringLiteral("INSERT INTO CRM_DOGOVORS (DG_NUMBER, DG_DOPNUMBER, DG_DATE, DG_DATE_BEGIN, DG_DATE_END, DG_SD_VALUE,"
                       " DG_TD_VALUE, DG_DESCR, DG_SUM_RUB, DG_CODVALUT, DG_DATE_CREATE, DG_DATE_CORR, DG_CREATE_US_ID,"
                       " DG_CORR_US_ID, DG_SPECIAL_MARKS) VALUES (:n, :x, :d, :d, :e, :s, :t, :descr, :sum, NULL, :now, :now, :u, :u, :m)"),
        QStringLiteral("DG_ID"),
        {{"n", row.number}, {"x", row.extraNumber}, {"d", row.date}, {"e", row.date.addYears(1)},
         {"s", QStringLiteral("Действует")}, {"t", row.type.isEmpty() ? QStringLiteral("Поставка") : row.type},
         {"descr", row.descr.isEmpty() ? QVariant() : QVariant(row.descr)}, {"sum", row.sumRub}, {"now", now}, {"u", user},
         {"m", row.main ? QVariant(QStringLiteral("Основной")) : QVariant()}});
    // A contract without an organisation is allowed: it is saved, and just the links are left out.
    if (row.org.isEmpty())
        return id;
    // The organisation gets its CRM_PARTNER_LINKS row before the contract link that carries the
    // same code, and the check keeps a second contract of one buyer from adding that row again.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM CRM_PARTNER_LINKS WHERE PL_N_USER = :c"), {{"c", row.org}}).isValid())
        db.exec(QStringLiteral("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES (:c)"), {{"c", row.org}});
    db.exec(QStringLiteral("INSERT INTO CRM_DOGOVOR_LINKS (DL_DG_ID, DL_PL_N_USER) VALUES (:id, :c)"), {{"id", id}, {"c", row.org}});
    return id;
}

// Adds a stage of one month, placed by its number, which counts from 1. The contract must already
// be saved, since the start is worked out from its date.
int AddCrmStage(mrl::db::Database db, int contract, int number, const QString &code, const QString &descr)
{
    const QVariant begin = db.scalar(QStringLiteral("SELECT DG_DATE FROM CRM_DOGOVORS WHERE DG_ID = :id"), {{"id", contract}});
    // For a contract of 15 January, stage 1 runs from 15 January to 14 February and stage 2 from
    // 15 February to 14 March. The day taken off the end keeps neighbouring stages from sharing a
    // date.
    const QDate from = begin.toDate().addMonths(number - 1);
    return crmInsertId(db,
                       QStringLiteral("INSERT INTO CRM_STAGE (ST_DG_ID, ST_NUMBER, ST_CODE, ST_SD_VALUE, ST_DATE_BEGIN, ST_DATE_END,"
                                      " ST_DESCR) VALUES (:dg, :n, :c, :s, :b, :e, :d)"),
                       QStringLiteral("ST_ID"),
                       {{"dg", contract}, {"n", number}, {"c", code}, {"s", QStringLiteral("Действует")}, {"b", from},
                        {"e", from.addMonths(1).addDays(-1)}, {"d", descr.isEmpty() ? QVariant() : QVariant(descr)}});
}

// Returns the key of the product with this article, creating it with its groups and selling price
// when there is none. For an article already present the name, price and groups passed in are
// ignored, so the stored price may differ from the caller's.
int EnsureCrmProduct(mrl::db::Database db, const QString &article, const QString &name, double price, const QStringList &groups)
{
    const QVariant found = db.scalar(QStringLiteral("SELECT pr_id FROM CRM_PRODUCT WHERE pr_articul = :a"), {{"a", article}});
    if (found.isValid())
        return found.toInt();
    // The groups are listed from the top down. Each step hands over the key of the group before it
    // as the parent; the first one gets a null parent, and an empty list leaves the product
    // without a group.
    QVariant group;
    for (const QString &g : groups)
        group = EnsureProductGroup(db, g, group);
    const int id = crmInsertId(db,
                               QStringLiteral("INSERT INTO CRM_PRODUCT (pr_articul, pr_name, PR_GROUPID, PR_TYPE, PR_WEIGHT,"
                                              " PR_VOLUME, PR_DISCOUNT, PR_COEF1) VALUES (:a, :n, :g, 0, 0, 0, 0, 1)"),
                               QStringLiteral("pr_id"), {{"a", article}, {"n", name}, {"g", group}});
    // The price lives in its own table, so a new product needs this second row. It is a rouble
    // price; the currency price is zero.
    db.exec(QStringLiteral("INSERT INTO crm_ourprice (OP_PR_ID, OU_PRICE, OP_PRVAL, OP_VALPRICE) VALUES (:p, :r, :v, 0)"),
            {{"p", id}, {"r", price}, {"v", false}});
    return id;
}

// Adds one line of goods to a stage, priced in roubles with the currency columns at zero. The
// callers here pass false for arrival.
void AddCrmGoods(mrl::db::Database db, int stage, int product, double quantity, double price, bool arrival)
{
    // Five per cent off the list price.
    const double end = price * 0.95;
    // The line's sum is taken from the discounted price, not the list price: 2 pieces at 18500
    // give an end price of 17575 and a sum of 35150.
    db.exec(QStringLiteral("INSERT INTO CRM_TVR (TV_ST_ID, TV_PR_ID, TV_IS_ARRIVAL, TV_PRICE_RUB, TV_PRICE_VAL, TV_PRICE_RUB_END,"
                           " TV_PRICE_VAL_END, TV_KOLVO, TV_SUM_RUB, TV_SUM_VAL, TV_INSCLAD) VALUES"
                           " (:st, :pr, :in, :p, 0, :e, 0, :q, :s, 0, :no)"),
            {{"st", stage}, {"pr", product}, {"in", arrival}, {"p", price}, {"e", end}, {"q", quantity}, {"s", end * quantity},
             {"no", false}});
}

namespace {

// The parameters of the sample action: its title typed, the closing of
// the tasks chosen from a list.
void FillDemoCrmParameters(mrl::db::Database db)
{
    // TYPE_NASTR is 0 for a value typed in and 1 for one chosen from a list. These rows are added
    // without a check, so the function counts on running once for a database.
    const QString insert = QStringLiteral("INSERT INTO scm_parametrs (NAME_NASTR, INSIDE_NAME_NASTR, VALUE_NASTR, TYPE_NASTR)"
                                          " VALUES (:n, :i, :v, :t)");
    db.exec(insert, {{"n", QStringLiteral("Заголовок сообщения пробного действия")}, {"i", QStringLiteral("SummaryTitle")},
                     {"v", QStringLiteral("Пробное действие")}, {"t", 0}});
    db.exec(insert, {{"n", QStringLiteral("Закрывать отмеченные задачи")}, {"i", QStringLiteral("CloseTasks")},
                     {"v", QStringLiteral("Нет")}, {"t", 1}});
    // The choices are tied to their parameter by the inside name 'CloseTasks', so that name must
    // be the same in both tables. The default "Нет" stored above is one of the two choices.
    for (const auto &[value, comment] : {std::pair{QStringLiteral("Да"), QStringLiteral("задачи закрываются")},
                                         std::pair{QStringLiteral("Нет"), QStringLiteral("задачи только считаются")}})
        db.exec(QStringLiteral("INSERT INTO scm_values (INSIDE_NAME_NASTR, VALUE_NAME_NASTR, COMMENT) VALUES ('CloseTasks', :v, :c)"),
                {{"v", value}, {"c", comment}});
}

// The catalogue's own products: thirty in a tree of three levels, each
// with its selling price.
void FillDemoCrmProductTree(mrl::db::Database db)
{
    // Each branch gives the whole path from the top group, because "Уборка" stands under both top
    // groups and its name alone would not tell which one is meant.
    const struct {
        const char *top, *middle, *leaf, *prefix;
        // The length is fixed at five, and the loop below counts to five as well. Both have to
        // change together.
        const char *names[5];
    } branches[] = {
        {"Бытовая химия", "Стирка", "Порошки", "ХБ-П", {"Порошок «Лотос» 3 кг", "Порошок «Эра» 1,5 кг", "Порошок «Ушастый нянь» 2,4 кг", "Порошок «Миф» 400 г", "Порошок «Сорти» 6 кг"}},
        {"Бытовая химия", "Стирка", "Гели", "ХБ-Г", {"Гель «Ласка» 1 л", "Гель «Персил» 1,3 л", "Гель «Вертекс» 2 л", "Гель для шерсти 1 л", "Гель для детского белья 1 л"}},
        {"Бытовая химия", "Уборка", "Чистящие средства", "ХБ-Ч", {"Пемолюкс 480 г", "Комет гель 450 мл", "Санокс 750 мл", "Чистин 500 мл", "Доместос 1 л"}},
        {"Хозяйственные товары", "Уборка", "Губки и салфетки", "ХТ-С", {"Губки кухонные, 10 шт.", "Салфетки из микрофибры, 3 шт.", "Салфетки вискозные, 5 шт.", "Губка для посуды «Спираль»", "Тряпка для пола 50х60"}},
        {"Хозяйственные товары", "Уборка", "Вёдра и швабры", "ХТ-В", {"Ведро 10 л", "Ведро с отжимом 12 л", "Швабра плоская", "Швабра верёвочная", "Совок с щёткой"}},
        {"Хозяйственные товары", "Кухня", "Плёнка и фольга", "ХТ-Ф", {"Фольга 10 м", "Плёнка пищевая 20 м", "Пакеты для запекания, 5 шт.", "Бумага для выпечки 8 м", "Пакеты фасовочные, 100 шт."}},
    };
    // Beside the selling price, the wholesale and the dealers' prices as
    // percents of it.
    const struct {
        // The kind is looked up by this name in SCM_PRICENAME, where FillDemoCrmBooks puts the
        // same two names. Either function may run first, since both check before inserting.
        const char *kind;
        double percent;
    } extras[] = {{"ОПТОВАЯ", 90}, {"ДИЛЕРСКАЯ", 85}};
    // Holds the price kinds' keys in the order of extras, so that kinds[k] and extras[k] speak of
    // the same kind in the loop below.
    QList<int> kinds;
    for (const auto &e : extras) {
        const QString kind = QString::fromUtf8(e.kind);
        QVariant id = db.scalar(QStringLiteral("SELECT PRN_ID FROM SCM_PRICENAME WHERE PRN_NAME = :n"), {{"n", kind}});
        if (!id.isValid())
            id = crmInsertId(db, QStringLiteral("INSERT INTO SCM_PRICENAME (PRN_NAME) VALUES (:n)"), QStringLiteral("PRN_ID"), {{"n", kind}});
        kinds << id.toInt();
    }
    int n = 0;
    for (const auto &b : branches)
        for (int i = 0; i < 5; ++i, ++n) {
            // n runs on across the branches while i starts again in each, so the prices climb
            // evenly from 45 for the first product to 552.50 for the thirtieth.
            const double price = 45.0 + 17.5 * n;
            // The article is the prefix and a two-digit number from 01, for example "ХБ-П-01". It
            // is the key by which a repeated run finds the product again instead of adding
            // another.
            const int product =
                EnsureCrmProduct(db, QStringLiteral("%1-%2").arg(QString::fromUtf8(b.prefix)).arg(i + 1, 2, 10, QLatin1Char('0')),
                                 QString::fromUtf8(b.names[i]), price,
                                 {QString::fromUtf8(b.top), QString::fromUtf8(b.middle), QString::fromUtf8(b.leaf)});
            // A price of this kind that is already there is kept. A new one is rounded to two
            // decimals: 62.50 at 85 per cent is 5312.5 before rounding, then 5313, and is stored
            // as 53.13.
            for (int k = 0; k < kinds.size(); ++k)
                if (!db.scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_OURDOPPRICE WHERE ODC_PR_ID = :p AND ODC_PRN_ID = :k"),
                               {{"p", product}, {"k", kinds[k]}})
                         .toInt())
                    db.exec(QStringLiteral("INSERT INTO CRM_OURDOPPRICE (ODC_PR_ID, ODC_PRN_ID, ODC_PRICE, ODC_VALPRICE, ODC_RATIO)"
                                           " VALUES (:p, :k, :r, 0, :q)"),
                            {{"p", product}, {"k", kinds[k]}, {"r", std::round(price * extras[k].percent) / 100},
                             {"q", extras[k].percent}});
        }
}

// Articles of ХИМБЫТ's earlier price list that no product is linked to
// yet: "Разбор прайс-листов поставщиков" has them to link.
void FillDemoCrmNewArticles(mrl::db::Database db, const QDate &today)
{
    // The articles refer to the supplier by key, so the supplier is found by its code or, failing
    // that, added with nothing but the code.
    QVariant supplier = db.scalar(QStringLiteral("SELECT par_id FROM scm_partner WHERE par_nuser = :c"), {{"c", QStringLiteral("ХИМБЫТ")}});
    if (!supplier.isValid())
        supplier = crmInsertId(db, QStringLiteral("INSERT INTO scm_partner (par_nuser) VALUES (:c)"), QStringLiteral("par_id"),
                               {{"c", QStringLiteral("ХИМБЫТ")}});
    const struct {
        const char *article, *name;
        double price, perPack;
    } articles[] = {{"ХБ-010", "Порошок «Химбыт» ручная стирка, 400 г", 64.0, 24},
                    {"ХБ-011", "Гель для мытья посуды «Химбыт», 500 мл", 78.5, 12},
                    {"ХБ-012", "Средство для стёкол «Химбыт», 500 мл", 89.9, 12}};
    for (const auto &a : articles) {
        // Supplier and article together identify a row, as the same article may come from
        // different suppliers. The INSERT below starts from a copy of these parameters, so the row
        // written is the one that was looked for.
        const mrl::db::Params key{{"s", supplier}, {"a", QString::fromUtf8(a.article)}};
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM scm_artcmap_new WHERE san_prv_id = :s AND san_artc = :a"), key).toInt())
            continue;
        mrl::db::Params row = key;
        row.insert({{"n", QString::fromUtf8(a.name)}, {"p", a.price}, {"k", a.perPack}, {"v", QStringLiteral("в наличии")},
                    {"d", today.startOfDay()}});
        db.exec(QStringLiteral("INSERT INTO scm_artcmap_new (san_prv_id, san_artc, san_name, san_price, san_pieceperpack, san_minpartia,"
                               " san_deliverydelay, san_chaindelay, san_available, san_updatedate)"
                               " VALUES (:s, :a, :n, :p, :k, 1, 2, 3, :v, :d)"),
                row);
    }
}

} // namespace

// Builds the sales side of the demo around documents already in the database. The parameters, the
// product tree and the new articles need no invoices and come first, so they are present even when
// no suitable buyer is found. Contracts and the sample parameters are inserted unconditionally, so
// this is meant to run once.
void FillDemoCrm(mrl::db::Database db, const QDate &today)
{
    FillDemoCrmParameters(db);
    FillDemoCrmProductTree(db);
    FillDemoCrmNewArticles(db, today);
    // The buyer of an outgoing invoice that also has a payment of its own.
    mrl::db::Query pick(db, QStringLiteral("SELECT N.UNICUM_NUM, N.BRIEFORG, P.UNICUM_PLT FROM SCL_NAKL N"
                                           " JOIN SCL_PLAT P ON P.ORG_PREDM = N.BRIEFORG"
                                           " WHERE N.TYPE_DOC = :r AND N.CREATEDATE IS NOT NULL AND N.FAMILY IS NOT NULL"
                                           " AND P.CREATEDATE IS NOT NULL AND P.FAMILY IS NOT NULL"
                                           " ORDER BY N.UNICUM_NUM, P.UNICUM_PLT ")
                                + db.dialect().limit(1));
    // The sort by invoice and payment number makes the pick repeatable: the same documents always
    // give the same buyer.
    pick.bind("r", QStringLiteral("Р"));
    pick.exec();
    if (!pick.next())
        return;
    const int invoice = pick.value(0).toInt(), payment = pick.value(2).toInt();
    const QString buyer = pick.value(1).toString();
    // All contract dates hang on 15 January of the current year, so the stages keep their calendar
    // months whatever day the demo is filled.
    const QDate year(today.year(), 1, 15);
    // The call centre's caller: the same number written two ways.
    db.exec(QStringLiteral("UPDATE _PARTNER SET TEL1_USER = '+7 (495) 123-45-67' WHERE N_USER = :b"), {{"b", buyer}});
    // The partner's number starts with +7 and this one with 8, but the last ten digits,
    // 4951234567, agree. A lookup by phone can be tried on them only while those digits stay the
    // same in both places.
    db.exec(QStringLiteral("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, CP_NAME, CP_NAME1, CP_NAME2, CP_POSITION, CP_PHONE)"
                           " VALUES (:b, 'Петров', 'Сергей', 'Иванович', 'Менеджер по закупкам', '8-495-1234567')"),
            {{"b", buyer}});

    // The contract's 250000 equals the payments below: two stages, each with 50000 and 75000. Keep
    // the sums in step when changing either.
    const int first = AddCrmContract(db, {buyer, 101, QString(), year, QStringLiteral("Поставка товаров на год"), 250000});
    const int stage1 = AddCrmStage(db, first, 1, QStringLiteral("Э1"), QStringLiteral("Первая поставка"));
    const int stage2 = AddCrmStage(db, first, 2, QStringLiteral("Э2"), QStringLiteral("Вторая поставка"));
    // Each stage: a shipment announced by the alarm clock, a payment made
    // and one planned for that shipment.
    for (const int st : {stage1, stage2}) {
        // The start is read back from the stage, so the rule for stage dates stays in AddCrmStage
        // alone.
        const QDate begin = db.scalar(QStringLiteral("SELECT ST_DATE_BEGIN FROM CRM_STAGE WHERE ST_ID = :s"), {{"s", st}}).toDate();
        // The key of this shipment is kept because the planned payment refers to it, so the event
        // has to be saved before the payments.
        const int event = crmInsertId(db,
                                      QStringLiteral("INSERT INTO CRM_EVENTS (EV_ST_ID, EV_DATE, EV_DESCR, EV_ALERT)"
                                                     " VALUES (:s, :d, :t, :a)"),
                                      QStringLiteral("EV_ID"),
                                      {{"s", st}, {"d", QDateTime(begin.addDays(10), QTime(10, 0))}, {"t", QStringLiteral("Отгрузка")},
                                       {"a", true}});
        // The days count from the stage's start. In the first stage the advance falls on 15
        // January and is already made; the shipment, on 25 January, is followed by the payment
        // tied to it on 30 January. An untied payment stores NULL for the event.
        const struct {
            const char *descr;
            int days;
            double sum;
            bool made;
            bool tied;
        } payments[] = {{"Аванс", 0, 50000, true, false}, {"Оплата отгрузки", 15, 75000, false, true}};
        for (const auto &p : payments)
            db.exec(QStringLiteral("INSERT INTO CRM_OPLATA (OP_ST_ID, OP_EV_ID, OP_DATE, OP_DESCR, OP_SUM_RUB, OP_ISOPL, OP_WHOPAYER)"
                                   " VALUES (:s, :e, :d, :t, :m, :made, 0)"),
                    {{"s", st}, {"e", p.tied ? QVariant(event) : QVariant()}, {"d", begin.addDays(p.days)},
                     {"t", QString::fromUtf8(p.descr)}, {"m", p.sum}, {"made", p.made}});
    }
    // An article can occur in many warehouse rows, so grouping brings it down to one, with the
    // highest price and the alphabetically first name. Rows without a name or a positive price are
    // passed over, since they would make poor goods lines.
    mrl::db::Query goods(db, QStringLiteral("SELECT COD_ARTIC, MIN(NAME_ARTIC), MAX(CENA_ARTIC) FROM SCL_ARTC"
                                            " WHERE NAME_ARTIC IS NOT NULL AND CENA_ARTIC > 0 GROUP BY COD_ARTIC ORDER BY COD_ARTIC ")
                                 + db.dialect().limit(2));
    goods.exec();
    // The price is kept beside the key because EnsureCrmProduct returns just the key. The same
    // pairs serve the first contract and the other organisation's one further down; if no article
    // qualifies, both simply get no goods.
    QList<std::pair<int, double>> products;
    while (goods.next())
        products.append({EnsureCrmProduct(db, goods.value(0).toString(), goods.value(1).toString(), goods.value(2).toDouble()),
                         goods.value(2).toDouble()});
    for (const auto &[product, price] : products)
        AddCrmGoods(db, stage1, product, 10, price, false);

    // The second contract of the same buyer shows an extra number, "А", and runs from 15 March.
    const int second = AddCrmContract(db, {buyer, 102, QStringLiteral("А"), year.addMonths(2), QStringLiteral("Оснащение торгового зала"), 90000});
    const int stage = AddCrmStage(db, second, 1, QStringLiteral("Э1"), QStringLiteral("Кассовое оборудование"));
    AddCrmGoods(db, stage,
                EnsureCrmProduct(db, QStringLiteral("CRM-ТЕРМ-01"), QStringLiteral("Терминал сбора данных"), 18500,
                                 {QStringLiteral("Техника"), QStringLiteral("Электроника")}),
                2, 18500, false);

    // One link value, contract number 101 and the key of its first stage as text, serves the
    // invoice, the payment and the return. The number must match the first contract above.
    const CrmDocLink link{QStringLiteral("101"), QString(), QString::number(stage1), {}};
    SaveDocCrmLink(db, CrmLinkDocument, invoice, link, false);
    SaveDocCrmLink(db, CrmLinkPayment, payment, link, false);
    // A return of goods to the warehouse under the same stage.
    mrl::db::Query back(db, QStringLiteral("SELECT UNICUM_NUM FROM SCL_NAKL WHERE TYPE_DOC = :p AND VOZVRAT_PR = :t"
                                           " AND CREATEDATE IS NOT NULL AND FAMILY IS NOT NULL ORDER BY UNICUM_NUM ")
                                + db.dialect().limit(1));
    back.bind("p", QStringLiteral("П"));
    back.bind("t", true);
    back.exec();
    // A database without returned goods is fine: this link is left out and the rest goes on. The
    // document number is taken from the row before the query is finished, and the link is written
    // after that.
    if (back.next()) {
        const int returned = back.value(0).toInt();
        back.finish();
        SaveDocCrmLink(db, CrmLinkDocument, returned, link, false);
    }
    // The signed contract's scan, attached.
    WriteAttachRows(db, {QStringLiteral("CRM_DOGOVOR_FILES"), QStringLiteral("DF"), QStringLiteral("DF_DG_ID")}, first,
                    {{QStringLiteral("Подписанный договор"), QStringLiteral("dogovor-101.txt"),
                      QStringLiteral("Договор поставки № 101 от %1\r\nПодписан обеими сторонами.\r\n")
                          .arg(year.toString(QStringLiteral("dd.MM.yyyy")))
                          .toUtf8()}},
                    {});

    // Another organisation's contract with goods of the catalogue.
    mrl::db::Query next(db, QStringLiteral("SELECT N.BRIEFORG FROM SCL_NAKL N WHERE N.TYPE_DOC = :r AND N.BRIEFORG <> :b"
                                           " AND N.BRIEFORG IN (SELECT N_USER FROM _PARTNER) ORDER BY N.UNICUM_NUM ")
                                + db.dialect().limit(1));
    next.bind("r", QStringLiteral("Р"));
    next.bind("b", buyer);
    next.exec();
    // The organisation has to differ from the first buyer and still exist in _PARTNER, as invoices
    // may name one that does not. When there is none, the third contract is skipped.
    if (next.next()) {
        const QString other = next.value(0).toString();
        next.finish();
        const int third = AddCrmContract(db, {other, 201, QString(), year.addMonths(1), QStringLiteral("Поставка расходных материалов"), 40000});
        const int st = AddCrmStage(db, third, 1, QStringLiteral("Э1"), QStringLiteral("Первая партия"));
        for (const auto &[product, price] : products)
            AddCrmGoods(db, st, product, 4, price, false);
    }
    // The status a finished stage takes.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM CRM_SPR_STATUS_DOGOVORA WHERE SD_VALUE = :v"), {{"v", QStringLiteral("ВЫПОЛНЕННЫЙ")}})
             .isValid())
        db.exec(QStringLiteral("INSERT INTO CRM_SPR_STATUS_DOGOVORA (SD_VALUE, SD_ORDER) VALUES (:v, 3)"), {{"v", QStringLiteral("ВЫПОЛНЕННЫЙ")}});
}

// The items granted to the seller, as SC_ID values. FillDemoCrmUsers writes a row for every entry,
// so an item must not be listed twice. The list is built on the first call and lives to the end of
// the program, which makes the returned reference safe to keep.
const QList<int> &DemoCrmSellerItems()
{
    static const QList<int> items{1, 2, 3, 18, 19, 12, 13, 14, 34, 37, 38, 39, 40, 41, 42, 47, 43, 44, 45, 46,
                                  50, 51, 52, 53, 65, 56, 54, 55, 57, 58, 59};
    return items;
}

// Creates the administrator and the seller, grants their rights and gives both some contacts and
// tasks. The logins are not looked up first, so they should not be in CRM_USERS yet. The returned
// keys are needed by FillDemoCrmOrganizations and FillDemoCrmContacts.
DemoCrmUsers FillDemoCrmUsers(mrl::db::Database db, const QString &admin, const QString &seller, const QDate &today)
{
    // The security items are written before the grants below refer to them by SC_ID.
    WriteSecurityItems(db, CrmSecurityItems());
    // Apart from the texts, the two users differ in newItems, stored as US_NEW_SECUR_ACTIVE: true
    // for the administrator, false for the seller. Both are active and joined two years before the
    // demo's date.
    const auto addUser = [&](const QString &login, const QString &name, const QString &dep, const QString &position, bool newItems) {
        return crmInsertId(db,
                           QStringLiteral("INSERT INTO CRM_USERS (US_LOGIN, US_NAME, US_DEP, US_POSITION, US_ACTIVE, US_NEW_SECUR_ACTIVE,"
                                          " US_DATEIN) VALUES (:l, :n, :dep, :p, :a, :s, :d)"),
                           QStringLiteral("US_ID"),
                           {{"l", login}, {"n", name}, {"dep", dep}, {"p", position}, {"a", true}, {"s", newItems},
                            {"d", today.addYears(-2)}});
    };
    DemoCrmUsers users;
    users.admin = addUser(admin, QStringLiteral("Администратор CRM"), QStringLiteral("Дирекция"),
                          QStringLiteral("Руководитель отдела продаж"), true);
    users.seller = addUser(seller, QStringLiteral("Продавцов Пётр"), QStringLiteral("Отдел продаж"),
                           QStringLiteral("Менеджер по продажам"), false);
    const auto grant = [&](int user, int item) {
        db.exec(QStringLiteral("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID) VALUES (:i, :u)"), {{"i", item}, {"u", user}});
    };
    // The administrator gets the full list of items, so one added to CrmSecurityItems reaches this
    // user by itself. The seller gets a new item only when DemoCrmSellerItems names it.
    for (const TRECSecurity &i : CrmSecurityItems())
        grant(users.admin, i.SC_ID);
    for (int i : DemoCrmSellerItems())
        grant(users.seller, i);

    // Contacts and tasks of each user at the first organisations of the
    // demo; the tasks get their priority and type with the books.
    mrl::db::Query orgs(db, QStringLiteral("SELECT N_USER FROM _PARTNER ORDER BY N_USER ") + db.dialect().limit(4));
    orgs.exec();
    QStringList codes;
    while (orgs.next())
        codes << orgs.value(0).toString();
    for (const QString &code : codes)
        if (!db.scalar(QStringLiteral("SELECT 1 FROM CRM_PARTNER_LINKS WHERE PL_N_USER = :c"), {{"c", code}}).isValid())
            db.exec(QStringLiteral("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES (:c)"), {{"c", code}});
    const QDateTime morning(today, QTime(10, 0));
    // n is not reset between the users. With four organisations the administrator's contacts lie 1
    // to 4 days back and the seller's 5 to 8, so no two share a date; the even ones are marked as
    // history.
    int n = 0;
    for (const int user : {users.admin, users.seller}) {
        for (const QString &code : codes) {
            ++n;
            db.exec(QStringLiteral("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_CREATE_US_ID, CN_CORR_US_ID, CN_DATE_CREATE, CN_DATE_CORR,"
                                   " CN_HISTORY, CN_DESCR, CN_DATE, CN_PURPOSE) VALUES (:o, :u, :u, :d, :d, :h, :descr, :d, :p)"),
                    {{"o", code}, {"u", user}, {"d", morning.addDays(-n)}, {"h", n % 2 == 0},
                     {"descr", QStringLiteral("Звонок по поставке №%1").arg(n)}, {"p", QStringLiteral("Продажа")}});
        }
        // The first task starts today and the second tomorrow, each lasting seven days, at the
        // first and second organisation. Reading the code with value() gives an empty string, not
        // a failed index, when there are fewer than two.
        for (int t = 0; t < 2; ++t)
            db.exec(QStringLiteral("INSERT INTO CRM_TASKS (TSK_PL_N_USER, TSK_DATE_BEGIN, TSK_DATE_END, TSK_TT_VALUE, TSK_PR_VALUE,"
                                   " TSK_FOR_US_ID, TSK_CREATE_US_ID, TSK_CORR_US_ID, TSK_DATE_CREATE, TSK_DATE_CORR, TSK_HISTORY,"
                                   " TSK_DESCR, TSK_ALERT, TSK_DATE_ALERT) VALUES (:o, :b, :e, :tt, :pr, :u, :u, :u, :now, :now, :h,"
                                   " :descr, :a, :now)"),
                    {{"o", codes.value(t)}, {"b", today.addDays(t)}, {"e", today.addDays(t + 7)}, {"tt", QVariant()},
                     {"pr", QVariant()}, {"u", user}, {"now", morning}, {"h", false}, {"a", false},
                     {"descr", QStringLiteral("Подготовить коммерческое предложение")}});
    }
    return users;
}

// Gives the first twelve partners their CRM card, managers and, for two of them, a group, then
// adds two leads. The users must have been created already. The cards and manager rows are
// inserted without a check, so it should run once.
void FillDemoCrmOrganizations(mrl::db::Database db, const DemoCrmUsers &users, const QDate &today)
{
    // The third level under the second: the federal networks among the large buyers.
    const QVariant large = db.scalar(QStringLiteral("SELECT MIN(GR_ID) FROM CRM_GROUPS WHERE GR_DESCR = :d"),
                                     {{"d", QStringLiteral("Крупные")}});
    // The order is the one FillDemoCrmUsers and FillDemoCrmContacts use, so the organisations with
    // contacts are among those that get a card. The list is read before the leads are added, which
    // keeps them out of the loop below.
    mrl::db::Query orgs(db, QStringLiteral("SELECT N_USER FROM _PARTNER ORDER BY N_USER ") + db.dialect().limit(12));
    orgs.exec();
    QStringList codes;
    while (orgs.next())
        codes << orgs.value(0).toString();
    // MIN returns a row holding NULL when no group matches, so the test is isNull and not isValid.
    // Without the group "Крупные" there is no parent to hang the third level on, and the block is
    // skipped.
    if (!large.isNull()) {
        const int federal = crmInsertId(db, QStringLiteral("INSERT INTO CRM_GROUPS (GR_PARENT_ID, GR_DESCR) VALUES (:p, :d)"),
                                        QStringLiteral("GR_ID"), {{"p", large}, {"d", QStringLiteral("Федеральные сети")}});
        // mid cuts the list short without failing when there are fewer than two codes.
        for (const QString &code : codes.mid(0, 2)) {
            if (!db.scalar(QStringLiteral("SELECT 1 FROM CRM_PARTNER_LINKS WHERE PL_N_USER = :c"), {{"c", code}}).isValid())
                db.exec(QStringLiteral("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES (:c)"), {{"c", code}});
            db.exec(QStringLiteral("INSERT INTO CRM_GROUP_LINKS (GL_GR_ID, GL_PL_N_USER) VALUES (:g, :c)"), {{"g", federal}, {"c", code}});
        }
    }
    const QDateTime now(today, QTime(9, 0));
    const QString regions[] = {QStringLiteral("Москва"), QStringLiteral("Нижегородская обл."), QStringLiteral("Татарстан")};
    for (int i = 0; i < codes.size(); ++i) {
        const QString &code = codes.at(i);
        // The check is repeated here because the group block above links two organisations at most
        // and may not run at all.
        if (!db.scalar(QStringLiteral("SELECT 1 FROM CRM_PARTNER_LINKS WHERE PL_N_USER = :c"), {{"c", code}}).isValid())
            db.exec(QStringLiteral("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES (:c)"), {{"c", code}});
        // The index spreads the values so that filters have something to tell apart: registration
        // goes back 45 days per step, from 45 to 540 for twelve partners, the level cycles through
        // 0 to 3 and the region through three names.
        db.exec(QStringLiteral("INSERT INTO CRM_PARTNER_INFO (PI_PL_N_USER, PI_REG_DATE, PI_LEVEL, PI_REGION, PI_PERSPECTIVE,"
                               " PI_CREATE_US_ID, PI_CORR_US_ID, PI_DATE_CREATE, PI_DATE_CORR) VALUES (:c, :r, :l, :reg, :p, :u, :u, :d, :d)"),
                {{"c", code}, {"r", today.addDays(-45 * (i + 1))}, {"l", i % 4}, {"reg", regions[i % 3]},
                 {"p", i % 2 ? QStringLiteral("Высокая") : QStringLiteral("Средняя")}, {"u", users.admin}, {"d", now}});
        db.exec(QStringLiteral("INSERT INTO CRM_MANAGERS (MN_US_ID, MN_PL_N_USER, MN_KURATOR) VALUES (:u, :c, :k)"),
                {{"u", users.seller}, {"c", code}, {"k", false}});
        // The seller manages every organisation without being curator; the administrator joins as
        // curator at each third one, which for twelve partners means indexes 0, 3, 6 and 9.
        if (i % 3 == 0)
            db.exec(QStringLiteral("INSERT INTO CRM_MANAGERS (MN_US_ID, MN_PL_N_USER, MN_KURATOR) VALUES (:u, :c, :k)"),
                    {{"u", users.admin}, {"c", code}, {"k", true}});
    }
    // Two leads on the user's own page "Лиды" (code "Л"), the seller their curator.
    const struct {
        // The sources and spheres repeat, letter for letter, values that FillDemoCrmBooks puts
        // into the two-level directories. A changed spelling would leave the lead with a value the
        // directory does not have.
        const char *code, *name, *phone, *source, *source2, *sphere, *sphere2;
    } leads[] = {{"ЛИД-ЭКСП", "ООО «Северный опт»", "(812) 555-10-20", "ВЫСТАВКА", "ЭКСПОЦЕНТР", "ТОРГОВЛЯ", "ОПТОВАЯ"},
                 {"ЛИД-САЙТ", "ИП Кравцова М.А.", "(843) 555-30-40", "ИНТЕРНЕТ", "САЙТ", "ТОРГОВЛЯ", "РОЗНИЧНАЯ"}};
    for (const auto &l : leads) {
        const QString code = QString::fromUtf8(l.code);
        // A lead whose code is already a partner is skipped as a whole. That is why the inserts
        // below, the partner link included, need no checks of their own.
        if (db.scalar(QStringLiteral("SELECT 1 FROM _PARTNER WHERE N_USER = :c"), {{"c", code}}).isValid())
            continue;
        db.exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER, TEL1_USER, MY_ORGANIZ, CP_2, REALIZ, DOLG, REGIS_USER)"
                               " VALUES (:c, :n, :t, :m, :cp, :r, 0, 0)"),
                {{"c", code}, {"n", QString::fromUtf8(l.name)}, {"t", QString::fromUtf8(l.phone)}, {"m", QStringLiteral("Л")},
                 {"cp", QStringLiteral("КЛИЕНТ")}, {"r", false}});
        db.exec(QStringLiteral("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES (:c)"), {{"c", code}});
        db.exec(QStringLiteral("INSERT INTO CRM_PARTNER_INFO (PI_PL_N_USER, PI_REG_DATE, PI_LEVEL, PI_SOURCE_INFO, PI_SOURCE_INFO2,"
                               " PI_SPHERE, PI_SPHERE2, PI_CREATE_US_ID, PI_CORR_US_ID, PI_DATE_CREATE, PI_DATE_CORR)"
                               " VALUES (:c, :r, 3, :s, :s2, :sp, :sp2, :u, :u, :d, :d)"),
                {{"c", code}, {"r", today.addDays(-7)}, {"s", QString::fromUtf8(l.source)}, {"s2", QString::fromUtf8(l.source2)},
                 {"sp", QString::fromUtf8(l.sphere)}, {"sp2", QString::fromUtf8(l.sphere2)}, {"u", users.seller}, {"d", now}});
        db.exec(QStringLiteral("INSERT INTO CRM_MANAGERS (MN_US_ID, MN_PL_N_USER, MN_KURATOR) VALUES (:u, :c, :k)"),
                {{"u", users.seller}, {"c", code}, {"k", true}});
    }
}

// Adds two machines with their kind and guarantee, and ties the first to a partner. A machine
// already described is left alone, so the function can be repeated.
void FillDemoCrmMachinery(mrl::db::Database db)
{
    const struct {
        const char *vin, *id, *name, *brand, *chassis;
        int year, mileage;
        bool attached;
    } machines[] = {{"ПОГРУЗЧИК", "ПГ-001", "Погрузчик вилочный", "Balkancar", "X7B1234", 2019, 5400, true},
                    {"ТРАКТОР", "ТР-002", "Трактор колёсный", "МТЗ", "Y3M5678", 2021, 1200, false}};
    // The alphabetically first partner code becomes the owner. With no partners MIN gives NULL,
    // and the machines are then saved without an owner.
    const QVariant owner = db.scalar(QStringLiteral("SELECT MIN(N_USER) FROM _PARTNER"));
    for (const auto &m : machines) {
        const QString vin = QString::fromUtf8(m.vin);
        if (!db.scalar(QStringLiteral("SELECT 1 FROM VID_TOVR WHERE SIGNIFIC = :v"), {{"v", vin}}).isValid())
            db.exec(QStringLiteral("INSERT INTO VID_TOVR (SIGNIFIC) VALUES (:v)"), {{"v", vin}});
        // The kind's name doubles as the lookup value for the machine, so each kind holds one
        // machine here. Skipping also passes over the owner link, which keeps a repeated run from
        // adding a second one.
        if (db.scalar(QStringLiteral("SELECT 1 FROM VID_TOVR_PROP WHERE VIN = :v"), {{"v", vin}}).isValid())
            continue;
        // The machine counts as made on 1 March of its year, and the guarantee starts the same day
        // and lasts two years: for 2019 it ends on 1 March 2021.
        const QDate made(m.year, 3, 1);
        db.exec(QStringLiteral("INSERT INTO VID_TOVR_PROP (VIN, ID_TEH, T_NAME, BRAND, N_CHAS, DATE_0, GUAR_BEG, GUAR_END, LL)"
                               " VALUES (:v, :i, :n, :b, :c, :d, :gb, :ge, :ll)"),
                {{"v", vin}, {"i", QString::fromUtf8(m.id)}, {"n", QString::fromUtf8(m.name)}, {"b", QString::fromUtf8(m.brand)},
                 {"c", QString::fromUtf8(m.chassis)}, {"d", made}, {"gb", made}, {"ge", made.addYears(2)}, {"ll", m.mileage}});
        if (m.attached && !owner.isNull())
            db.exec(QStringLiteral("INSERT INTO TOVR_PROP_LINK (ID_V, ID_TEH, TableLink) VALUES (:o, :v, '_Partner')"),
                    {{"o", owner}, {"v", vin}});
    }
}

// Fills the CRM directories, adding just the values that are missing, so it may run again on a
// filled database. FillDemoCrmContacts calls it before opening its own transaction, and this one
// begins and commits here.
void FillDemoCrmBooks(mrl::db::Database db)
{
    const struct {
        // An empty sort means that no position is written for that table. Where there is one, the
        // order of the values in the list is the order stored.
        const char *table, *value, *sort;
        QStringList values;
    } books[] = {
        {"CRM_SPR_PRIOR", "PR_VALUE", "PR_ORDER", {"ВЫСОКИЙ", "СРЕДНИЙ", "НИЗКИЙ"}},
        {"CRM_SPR_Tel", "TEL_VALUE", "TEL_ORDER", {"РАБОЧИЙ", "МОБИЛЬНЫЙ", "ФАКС"}},
        {"CRM_SPR_CONTACT_VID", "CV_VALUE", "CV_ORDER", {"ЗВОНОК", "ВСТРЕЧА", "ПИСЬМО"}},
        {"CRM_SPR_INITIATOR", "IN_VALUE", "IN_ORDER", {"МЫ", "КЛИЕНТ"}},
        {"CRM_SPR_PURPOSE", "PUR_VALUE", "PUR_ORDER", {"ПРЕЗЕНТАЦИЯ", "ПЕРЕГОВОРЫ"}},
        {"CRM_SPR_SPECIAL_MARKS", "SM_VALUE", "SM_ORDER", {"ВАЖНО", "ПЕРЕЗВОНИТЬ"}},
        {"CRM_SPR_STATUS_DOGOVORA", "SD_VALUE", "SD_ORDER", {"ДЕЙСТВУЕТ", "ЗАКРЫТ"}},
        {"CRM_SPR_TYPE_DOGOVORA", "TD_VALUE", "TD_ORDER", {"ПОСТАВКА", "АРЕНДА"}},
        {"CRM_SPR_TYPE_TASK", "TT_VALUE", "TT_ORDER", {"ПОЗВОНИТЬ", "ОТПРАВИТЬ КП"}},
        {"CRM_SPR_COUNTRY", "CT_VALUE", "CT_ORDER", {"РОССИЯ", "БЕЛАРУСЬ"}},
        {"CRM_SPR_REGION", "RG_VALUE", "RG_ORDER", {"МОСКОВСКАЯ ОБЛ.", "ТУЛЬСКАЯ ОБЛ."}},
        {"CRM_SPR_PERSPECTIVE", "PS_VALUE", "PS_ORDER", {"ВЫСОКАЯ", "НИЗКАЯ"}},
        {"CRM_SPR_PARTNER_TYPES", "PT_VALUE", "PT_ORDER", {"ДИЛЕР", "КОНЕЧНЫЙ ПОКУПАТЕЛЬ"}},
        {"CRM_SPR_STAGE_DESCR", "SD_VALUE", "SD_ORDER", {"ПОДПИСАНИЕ", "ОТГРУЗКА"}},
        {"SCM_PRICENAME", "PRN_NAME", "", {"ОПТОВАЯ", "ДИЛЕРСКАЯ"}},
        {"CRM_PRODUCT_EQUIVALENT", "PE_NAME", "", {"ФИЛЬТРЫ", "МАСЛА"}},
        {"CRM_MANUFACTURE", "MN_NAME", "", {"BOSCH", "MANN"}},
        {"GOROD", "SIGNIFIC", "", {"МОСКВА", "ТУЛА"}},
        {"TIP_ORG", "SIGNIFIC", "", {"КЛИЕНТ", "ПОСТАВЩИК"}},
        {"VID_DEAT", "SIGNIFIC", "", {"ТОРГОВЛЯ", "УСЛУГИ"}},
    };
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    for (const auto &b : books) {
        // The table and columns are this list's own.
        const QString table = QString::fromLatin1(b.table), value = QString::fromLatin1(b.value), sort = QString::fromLatin1(b.sort);
        // The position comes from the place in this list and not from what the table already
        // holds: СРЕДНИЙ gets 2 even when ВЫСОКИЙ was there before and is skipped.
        for (int i = 0; i < b.values.size(); ++i) {
            if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :v").arg(table, value), {{"v", b.values[i]}}).toInt())
                continue;
            if (sort.isEmpty())
                db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (:v)").arg(table, value), {{"v", b.values[i]}});
            else
                db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (:v, :s)").arg(table, value, sort),
                        {{"v", b.values[i]}, {"s", i + 1}});
        }
    }
    // The update covers the whole table, so it counts on the two regions listed above: МОСКОВСКАЯ
    // ОБЛ. takes 50 and whatever else is there takes 71.
    db.exec(QStringLiteral("UPDATE CRM_SPR_REGION SET RG_DESCR = CASE RG_VALUE WHEN :m THEN '50' ELSE '71' END"),
            {{"m", QStringLiteral("МОСКОВСКАЯ ОБЛ.")}});
    // Here just the cities without a value are filled, so a number already entered survives a
    // repeated run.
    db.exec(QStringLiteral("UPDATE GOROD SET INT1 = CASE SIGNIFIC WHEN :m THEN 495 ELSE 4872 END WHERE INT1 IS NULL"),
            {{"m", QStringLiteral("МОСКВА")}});
    for (const auto &[code, value] : {std::pair{"В", "ВЫСТАВКА"}, std::pair{"Р", "РЕКЛАМА"}})
        if (!db.scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_SPR_INITIATOR_ORG WHERE IO_VALUE = :v"), {{"v", QString::fromUtf8(value)}}).toInt())
            db.exec(QStringLiteral("INSERT INTO CRM_SPR_INITIATOR_ORG (IO_VALUE, IO_COD) VALUES (:v, :c)"),
                    {{"v", QString::fromUtf8(value)}, {"c", QString::fromUtf8(code)}});
    // Describes a pair of tables, the groups and their subgroups, where a subgroup row holds its
    // group's key in subGroupColumn. The initialisers follow this field order, and since all six
    // are plain strings the compiler would not notice two swapped.
    const struct {
        const char *group, *subTable, *valueColumn, *idColumn, *subGroupColumn, *subValueColumn;
        QList<std::pair<QString, QStringList>> groups;
    } twoLevel[] = {
        {"CRM_SPR2_SOURCE_INFO", "CRM_SPR2_SOURCE_INFO2", "SI_VALUE", "SI_ID", "SI2_SI_ID", "SI2_VALUE",
         {{"ВЫСТАВКА", {"ЭКСПОЦЕНТР", "КРОКУС"}}, {"ИНТЕРНЕТ", {"САЙТ"}}}},
        {"CRM_SPR2_SPHERE", "CRM_SPR2_SPHERE2", "SP_VALUE", "SP_ID", "SP2_SP_ID", "SP2_VALUE",
         {{"ТОРГОВЛЯ", {"ОПТОВАЯ", "РОЗНИЧНАЯ"}}, {"ПРОИЗВОДСТВО", {}}}},
    };
    for (const auto &t : twoLevel) {
        // The test is for the whole table, not for a value: a single group already present leaves
        // both tables of the pair untouched. Subgroups are therefore added only under groups
        // inserted in this run.
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(t.group))).toInt())
            continue;
        for (const auto &[group, subgroups] : t.groups) {
            mrl::db::Query ins(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (:v)").arg(QString::fromLatin1(t.group), QString::fromLatin1(t.valueColumn)));
            ins.returnId(QString::fromLatin1(t.idColumn));
            ins.bind(QStringLiteral("v"), group);
            ins.exec();
            // The group's new key is needed at once for its subgroups. A group with an empty list,
            // such as ПРОИЗВОДСТВО, gets its own row and no others.
            const int id = ins.lastInsertId().toInt();
            for (const QString &sub : subgroups)
                db.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (:g, :v)")
                            .arg(QString::fromLatin1(t.subTable), QString::fromLatin1(t.subGroupColumn), QString::fromLatin1(t.subValueColumn)),
                        {{"g", id}, {"v", sub}});
        }
    }
    tx.commit();
}

} // namespace srv
