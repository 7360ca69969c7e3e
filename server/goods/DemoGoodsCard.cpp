/*
 * Sets up the book tables for price kinds and article properties, then puts sample data on one
 * existing article. The article's group names and price are read first, because the attributes are
 * attached to its group and the extra prices are worked out from its price. The catalogue and the
 * group book must therefore be filled before this runs. Failing preconditions throw InternalError,
 * leaving it to the caller to drop the transaction.
 */
#include "server/goods/DemoGoodsCard.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDate>

#include <cmath>

namespace srv {

using mrl::db::Database;

namespace {

// An attribute has at most four values; shorter lists are filled up with nullptr, which the insert
// loop skips.
struct DemoAttribute {
    const char *name;
    const char *values[4];
};
const DemoAttribute kAttributes[] = {
    {"Фасовка", {"0,5 кг", "1 кг", "5 кг", nullptr}},
    {"Упаковка", {"пакет", "коробка", nullptr, nullptr}},
};

// The code is what ArtcPropValues refers to as PropCode. The type letter tells which value column
// is filled: C goes with ValueChar, F with ValueFloat and D with ValueDate.
struct DemoProperty {
    int code;
    const char *description;
    const char *type;
};
const DemoProperty kPropertyKinds[] = {
    {1, "Цвет упаковки", "C"},
    {2, "Гарантия, мес.", "I"},
    {3, "Вес нетто, кг", "F"},
    {4, "Дата выпуска", "D"},
};

// The extra prices further down use these same names, so a renamed kind has to be changed in both
// places.
const char *const kPriceKinds[] = {"Опт", "Мелкий опт", "Дилер"};

} // namespace

void FillDemoGoodsCard(Database &db, const QList<int> &warehouses)
{
    // Indexes 0 to 2 are used below, so the size is checked before anything is written.
    if (warehouses.size() < 3)
        throw mrl::InternalError(QStringLiteral("Демонстрационной карточке товара нужны три склада"));
    db.exec(QStringLiteral("UPDATE SCLAD_R SET N_2 = 1104 WHERE ID_SCLAD = :w"), {{"w", warehouses[1]}});
    db.exec(QStringLiteral("UPDATE SCLAD_R SET N_2 = 1105 WHERE ID_SCLAD = :w"), {{"w", warehouses[2]}});

    for (const char *kind : kPriceKinds)
        db.exec(QStringLiteral("INSERT INTO PRIZ_PRC (SIGNIFIC) VALUES (:s)"), {{"s", QString::fromUtf8(kind)}});
    for (const DemoProperty &p : kPropertyKinds)
        db.exec(QStringLiteral("INSERT INTO ArtcPropTypes (CODE, Description, ValueType) VALUES (:c, :d, :t)"),
                {{"c", p.code}, {"d", QString::fromUtf8(p.description)}, {"t", QString::fromLatin1(p.type)}});

    const QString article = QString::fromLatin1(DemoCardArticle);
    mrl::db::Query a(db, QStringLiteral("SELECT NGROUP_TVR, NGROUP_TV2, CENA_ARTIC FROM SCL_ARTC"
                                        " WHERE COD_ARTIC = :a AND ID_SCLAD = :w"));
    a.bindAll({{"a", article}, {"w", warehouses[0]}});
    a.exec();
    if (!a.next())
        throw mrl::InternalError(QStringLiteral("В демонстрационной базе нет товара %1").arg(article));
    // These are names, not ids: the query below finds the subgroup by its own name and that of its
    // top-level parent.
    const QString group = a.value(0).toString();
    const QString subgroup = a.value(1).toString();
    const double price = a.value(2).toDouble();
    a.finish();

    // The attributes belong to the article's second-level group.
    const QVariant groupId = db.scalar(
        QStringLiteral("SELECT s.gr_id FROM msc_groupTvr s JOIN msc_groupTvr g ON g.gr_id = s.gr_parent_id"
                       " WHERE g.gr_parent_id IS NULL AND g.gr_descr = :g AND s.gr_descr = :s"),
        {{"g", group}, {"s", subgroup}});
    // Incremented before use, so the attributes are numbered 1 and 2 in array order.
    int number = 0;
    for (const DemoAttribute &attr : kAttributes) {
        mrl::db::Query ins(db, QStringLiteral("INSERT INTO ART_ATTRLIST (NMATTR, gr_id, NUMATTR) VALUES (:n, :g, :o)"));
        ins.returnId(QStringLiteral("IDATTR"));
        ins.bindAll({{"n", QString::fromUtf8(attr.name)}, {"g", groupId}, {"o", ++number}});
        ins.exec();
        // The values are tied to their attribute by this generated id, so the attribute has to be
        // inserted first.
        const QVariant id = ins.lastInsertId();
        for (const char *value : attr.values)
            if (value)
                db.exec(QStringLiteral("INSERT INTO ART_ATTRVALUES (IDATTR, VALUE) VALUES (:i, :v)"),
                        {{"i", id}, {"v", QString::fromUtf8(value)}});
    }

    const QDate today = QDate::currentDate();
    // A price has either a coefficient or a fixed sum. With a positive coefficient the sum is
    // worked out from the article's price and rounded to kopecks: at 80.00 a coefficient of 0.9
    // gives 72.00. With 0 the fixed sum is taken, so the last kind is 79.00 at any article price.
    const struct {
        const char *kind;
        double coef;
        double rub;
    } prices[] = {{"Опт", 0.9, 0}, {"Мелкий опт", 0.95, 0}, {"Дилер", 0, 79.0}};
    for (const auto &p : prices)
        db.exec(QStringLiteral("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, NAME_PRICE, N_USER, CONTRACT, COEF_PRICE,"
                               " RUB_PRICE, VALT_PRICE, DATE_PRICE) VALUES (:a, :w, :k, :u, :c, :coef, :rub, 0, :d)"),
                {{"a", article},
                 {"w", warehouses[0]},
                 {"k", QString::fromUtf8(p.kind)},
                 {"u", QStringLiteral("")},
                 {"c", QStringLiteral("")},
                 {"coef", p.coef},
                 {"rub", p.coef > 0 ? std::round(p.coef * price * 100) / 100 : p.rub},
                 {"d", today}});

    // One statement serves the three property values; each call fills the single column that suits
    // the property's type and leaves the others NULL. Property 2 gets no value here.
    const QString values = QStringLiteral("INSERT INTO ArtcPropValues (COD_ARTIC, PropCode, ValueInt, ValueFloat,"
                                          " ValueChar, ValueDate) VALUES (:a, :p, :i, :f, :c, :d)");
    db.exec(values, {{"a", article}, {"p", 1}, {"i", QVariant()}, {"f", QVariant()},
                     {"c", QStringLiteral("белый")}, {"d", QVariant()}});
    db.exec(values, {{"a", article}, {"p", 3}, {"i", QVariant()}, {"f", 1.0}, {"c", QVariant()}, {"d", QVariant()}});
    db.exec(values, {{"a", article}, {"p", 4}, {"i", QVariant()}, {"f", QVariant()}, {"c", QVariant()},
                     {"d", today.addMonths(-2).startOfDay()}});

    db.exec(QStringLiteral("INSERT INTO SCL_AMEM (ARTICUL, ID_SCLAD, STR1) VALUES (:a, :w, :t)"),
            {{"a", article},
             {"w", warehouses[0]},
             {"t", QStringLiteral("Сахар белый кристаллический, ГОСТ 33222-2015. Хранить в сухом месте.")}});
}

} // namespace srv
