/*
 * Fills a database with an invented but repeatable catalogue: kinds of goods, the group tree,
 * articles per warehouse, bar codes and common fields. Nothing is random; names, prices, stock and
 * flags are computed from the article's running number and the warehouse's position, so equal
 * inputs give equal goods. A table of branches supplies the names, units, currencies and base
 * prices. The articles are written first and then read back, because codes and common fields are
 * made once per article and not once per warehouse. One small helper prepares each INSERT a single
 * time and runs it for every row.
 */
#include "server/goods/DemoCatalogue.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <QHash>

#include <cmath>
#include <iterator>
#include <optional>

namespace srv {

using mrl::db::Database;
using mrl::db::Query;

// Written both as the key of a kind and into the TIP_TOVR field of the goods, so the two stay
// equal.
const char *const kDemoGoodsKind = "ТОВАР";

namespace {

// A branch of the catalogue: its group path (up to six levels) and the
// goods made in it from base names and variants.
struct CatalogueBranch {
    // Levels are filled from the left and the first nullptr ends the path; readers stop there.
    const char *path[6];
    const char *unit;
    // Unused places at the end are nullptr and are not counted, but at least one name is needed,
    // since the count is used as a divisor. The five variants must all be filled, because they are
    // taken without a check.
    const char *bases[6];
    const char *variants[5];
    // Stated in the branch's own currency; the rouble price is worked out from it with the rate.
    double price;      // base price of the first variant
    const char *currency; // nullptr: roubles
    const char *supplier; // DOP2_ARTIC
    const char *country;
    double pack;       // EDN_V_UPAK
};

// Goods are dealt to these branches in turn by running number. Adding, removing or moving an entry
// therefore changes which name and price stand behind a given demo code.
const CatalogueBranch kBranches[] = {
    {{"Бытовая техника", "Техника для кухни", "Мелкая техника", "Приготовление напитков", "Чайники",
      "Электрические"},
     "шт", {"Чайник электрический", "Термопот", "Чайник со свистком", "Чайник стеклянный", nullptr, nullptr},
     {"1,7 л", "2,0 л", "1,5 л с подсветкой", "1,8 л нержавеющая сталь", "1,2 л дорожный"}, 24.90, "USD",
     "ТЕХНОСН", "Китай", 4},
    {{"Бытовая техника", "Техника для дома", "Уход за одеждой", "Утюги", nullptr, nullptr},
     "шт", {"Утюг паровой", "Отпариватель ручной", "Гладильная система", nullptr, nullptr, nullptr},
     {"2200 Вт", "2400 Вт", "1800 Вт", "2600 Вт", "компактный"}, 32.50, "EUR", "ТЕХНОСН", "Германия", 0},
    {{"Продукты питания", "Бакалея", "Крупы", "Фасованные", nullptr, nullptr},
     "шт", {"Крупа пшённая", "Крупа перловая", "Горох колотый", "Крупа кукурузная", "Булгур", "Киноа белая"},
     {"800 г", "900 г", "500 г", "1 кг", "5 кг"}, 69.00, nullptr, "АГРОТОРГ", "Россия", 10},
    {{"Продукты питания", "Консервы", "Рыбные", nullptr, nullptr, nullptr},
     "шт", {"Сайра натуральная", "Шпроты в масле", "Скумбрия с добавлением масла", "Тунец в собственном соку",
            nullptr, nullptr},
     {"250 г", "160 г", "240 г", "185 г", "ж/б 350 г"}, 119.00, nullptr, "АГРОТОРГ", "Россия", 24},
    {{"Напитки", "Безалкогольные", "Газированные", nullptr, nullptr, nullptr},
     "бут", {"Лимонад «Тархун»", "Лимонад «Дюшес»", "Квас хлебный", "Напиток «Байкал»", nullptr, nullptr},
     {"0,5 л", "1,0 л", "1,5 л", "2,0 л", "0,33 л стекло"}, 59.00, nullptr, "АГРОТОРГ", "Россия", 6},
    {{"Бытовая химия", "Уборка", "Для пола", nullptr, nullptr, nullptr},
     "шт", {"Средство для мытья полов", "Полироль для ламината", "Концентрат для паркета", nullptr, nullptr, nullptr},
     {"1 л", "750 мл", "5 л", "500 мл", "2 л"}, 189.00, nullptr, "ХИМБЫТ", "Россия", 12},
    {{"Канцелярские товары", "Бумажная продукция", "Блокноты и ежедневники", nullptr, nullptr, nullptr},
     "шт", {"Блокнот на спирали", "Ежедневник датированный", "Записная книжка", "Скетчбук", nullptr, nullptr},
     {"А5, 80 листов", "А6, 96 листов", "А4, 60 листов", "А5, твёрдая обложка", "А7, карманный"}, 149.00,
     nullptr, "КАНЦМИР", "Россия", 10},
    {{"Компьютерная техника", "Сетевое оборудование", "Кабели", nullptr, nullptr, nullptr},
     "м", {"Кабель витая пара UTP cat.5e", "Кабель витая пара FTP cat.6", "Кабель HDMI", nullptr, nullptr, nullptr},
     {"бухта", "отрез", "медь", "CCA", "наружный"}, 0.35, "USD", "ТЕХНОСН", "Китай", 0},
};

// Goods of this kind keep no stock.
const char *const kServiceKind = "УСЛУГА";

// An EAN-13 code of the demo range: 46 (Russia), the number, its check digit.
QString demoEan13(qint64 number)
{
    // The number is padded to ten digits, which with 46 makes the twelve that the check digit
    // covers; a longer number would break that length. For 100000 the digits are 460000100000, the
    // weighted sum is 4 + 18 + 1 = 23, the check digit 7 and the code 4600001000007.
    QString digits = QStringLiteral("46%1").arg(number, 10, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digits.at(i).digitValue() * (i % 2 ? 3 : 1);
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    return digits + QString::number((10 - sum % 10) % 10);
}

// Rounds to two decimals, for currency amounts and weights as well as roubles: 19.422 becomes
// 19.42.
double roundKopecks(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// One prepared insert, run once per row.
class CatalogueInsert {
public:
    // Column names double as placeholder names, which lets a row be bound by position in the list.
    // Table and column names go into the SQL as they are, so they must be fixed names from the
    // code.
    CatalogueInsert(Database &db, const char *table, QStringList columns) : m_columns(std::move(columns))
    {
        QStringList params;
        for (const QString &c : m_columns)
            params << QLatin1Char(':') + c;
        m_query.emplace(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(QLatin1String(table), m_columns.join(QLatin1Char(',')),
                                     params.join(QLatin1Char(','))));
    }
    void row(const QVariantList &values)
    {
        // Values must stand in the order of the columns. A list that is too short binds an invalid
        // value for the rest, and surplus values are ignored.
        for (int i = 0; i < m_columns.size(); ++i)
            m_query->bind(m_columns.at(i), values.value(i));
        m_query->exec();
    }

private:
    QStringList m_columns;
    // Optional because the SQL text has to be put together in the constructor's body before the
    // query can be made.
    std::optional<Query> m_query;
};

void fillCatalogueGroups(Database &db)
{
    // The group book holds every level of every branch once; a branch
    // whose groups the demo's goods already have goes on under them.
    QHash<QString, QVariant> ids;
    int added = 0;
    for (const CatalogueBranch &b : kBranches) {
        // The key is the whole path down to the current level, so equal names under different
        // parents stay separate groups, while a shared start such as "Бытовая техника" is looked
        // up once.
        QString key;
        QVariant parent;
        for (int level = 0; level < 6 && b.path[level]; ++level) {
            const QString name = QString::fromUtf8(b.path[level]);
            key += QLatin1Char('/') + name;
            if (!ids.contains(key)) {
                // A root group needs IS NULL, since a comparison with NULL by = matches nothing;
                // the :p parameter is passed just when the text contains it. MIN picks one id if
                // several groups match and gives null if none does.
                QVariant id = db.scalar(QStringLiteral("SELECT MIN(gr_id) FROM msc_groupTvr WHERE gr_descr = :d AND ")
                                            + (parent.isNull() ? QStringLiteral("gr_parent_id IS NULL")
                                                               : QStringLiteral("gr_parent_id = :p")),
                                        parent.isNull() ? mrl::db::Params{{"d", name}} : mrl::db::Params{{"d", name}, {"p", parent}});
                if (id.isNull()) {
                    Query q(db, QStringLiteral("INSERT INTO msc_groupTvr (gr_parent_id, gr_descr, gr_code, gr_active)"
                                               " VALUES (:p, :d, :c, :a)"));
                    q.returnId(QStringLiteral("gr_id"));
                    q.bind(QStringLiteral("p"), parent);
                    q.bind(QStringLiteral("d"), name);
                    // The counter moves on for inserted groups alone, so their codes run D001,
                    // D002 and so on without gaps, whatever was found already present.
                    q.bind(QStringLiteral("c"), QStringLiteral("D%1").arg(++added, 3, 10, QLatin1Char('0')));
                    q.bind(QStringLiteral("a"), true);
                    q.exec();
                    id = q.lastInsertId();
                }
                ids.insert(key, id);
            }
            // The group just found or made becomes the parent of the next level, so levels have to
            // be walked from the top.
            parent = ids.value(key);
        }
    }
}

} // namespace

// One shared object for the whole process, created at the first call with its default values and
// changed through the reference. The fill below works from the options passed to it and does not
// look here itself.
DemoCatalogueOptions &DemoCatalogueSettings()
{
    static DemoCatalogueOptions options;
    return options;
}

// Kinds and groups are written before the goods that name them. The first warehouse in the list
// gets every article, the others a part; with an empty list no articles are made.
void FillDemoCatalogue(Database &db, const QList<int> &warehouses, double usdRate, double eurRate,
                       const DemoCatalogueOptions &options)
{
    CatalogueInsert kinds(db, "TIP_TOVR", {"SIGNIFIC", "TIP_TOVAR", "CHECK_SAVE", "SHOW_OSTATOK"});
    // Goods and returnable packaging are tested against stock when saved;
    // services have none.
    kinds.row({QString::fromUtf8(kDemoGoodsKind), QString::fromUtf8("Товар"), true, true});
    kinds.row({QString::fromUtf8(kServiceKind), QString::fromUtf8("Услуга"), false, false});
    kinds.row({QString::fromUtf8("ТАРА"), QString::fromUtf8("Возвратная тара"), true, true});
    fillCatalogueGroups(db);

    // The list of values built for each article further down follows this order exactly, 36
    // entries in all. A column added here needs its value at the same place there.
    const QStringList artcColumns = {"COD_ARTIC", "ID_SCLAD", "NAME_ARTIC", "EDIN_IZMER", "NGROUP_TVR", "NGROUP_TV2",
                                     "NGROUP_TV3", "NGROUP_TV4", "NGROUP_TV5", "NGROUP_TV6", "NACH_KOLCH", "KON_KOLCH",
                                     "REZ_KOLCH", "CENA_ARTIC", "CENA_BZNAL", "PRIZN_VALT", "CENA_VALT", "CENA_V_BZN",
                                     "COD_VALT", "UCHET_CENA", "UCHET_VALT", "PRICE_LIST", "NDS_ARTIC", "EDN_V_UPAK",
                                     "NAL1_ART", "NAL2_ART", "MIN_TVRZAP", "MAX_TVRZAP", "DOP1_ARTIC", "DOP2_ARTIC",
                                     "VES_EDINIC", "OKDP_ARTIC", "TIP_TOVR", "SCHET_ART", "UCHET_0_C", "COEF_BZNAL"};
    CatalogueInsert artc(db, "SCL_ARTC", artcColumns);
    const int branches = int(std::size(kBranches));
    for (int n = 0; n < options.goods; ++n) {
        // The remainder picks the branch, and the quotient k below is the article's number within
        // that branch.
        const CatalogueBranch &b = kBranches[n % branches];
        int baseCount = 0;
        while (baseCount < 6 && b.bases[baseCount])
            ++baseCount;
        // The variant changes with each step of k and the base name after five steps. For n = 45
        // the branch is the sixth, k is 5 and the variant 0, so the second base gives "Полироль
        // для ламината, 1 л" with code D000046.
        const int k = n / branches;
        const int variant = k % 5;
        // Once all pairs of base and variant are used, a series number keeps the names distinct.
        // With three bases that happens at k = 15, which gives "серия 2".
        const QString name = QString::fromUtf8(b.bases[(k / 5) % baseCount]) + QStringLiteral(", ") + QString::fromUtf8(b.variants[variant]) +
                             (k >= 5 * baseCount ? QStringLiteral(", серия %1").arg(k / (5 * baseCount) + 1) : QString());
        const QString code = QStringLiteral("D%1").arg(n + 1, 6, 10, QLatin1Char('0'));
        const bool currency = b.currency != nullptr;
        // Rouble goods use 1, USD goods the dollar rate, and any other currency the euro rate. A
        // branch in a third currency would need its own case here.
        const double rate = !currency ? 1.0 : qstrcmp(b.currency, "USD") == 0 ? usdRate : eurRate;
        // Later variants cost more, and a small step that repeats after seven values of k spreads
        // the prices. For n = 45 this is 189.00 * 1.15 = 217.35, and the cost below comes to
        // 169.53.
        const double price = roundKopecks(b.price * (1.0 + 0.15 * variant + 0.03 * (k % 7)));
        const double cost = roundKopecks(price * 0.78);
        const double rublePrice = roundKopecks(price * rate);
        // One number in 97 becomes a service, the first being D000097. It keeps the branch's name
        // and price but gets a prefix, another kind and no stock.
        const bool service = n % 97 == 96;
        for (int w = 0; w < warehouses.size(); ++w) {
            // The shop and the second warehouse keep a part of the goods.
            if (w > 0 && (n + w) % 3 == 0)
                continue;
            // Stock is never 0 for goods: it runs from 1 to 400 in the first warehouse and from 1
            // to 60 in the others. For n = 10 that is 371 in the first and 1 + 381 % 60 = 22 in
            // the second.
            const double stock = service ? 0.0 : double(1 + (n * 37 + w * 11) % (w == 0 ? 400 : 60));
            QVariantList v = {code, warehouses.at(w), service ? QString::fromUtf8("Установка: ") + name : name, QString::fromUtf8(b.unit)};
            // Branches with fewer than six levels still add six values, the missing ones as NULL;
            // otherwise everything after them would slide into the wrong columns.
            for (int level = 0; level < 6; ++level)
                v << (b.path[level] ? QVariant(QString::fromUtf8(b.path[level])) : QVariant());
            // Opening, closing and reserve quantities start equal. For rouble goods the currency
            // prices and cost are 0 and the currency code NULL, while the rouble fields are filled
            // for both sorts.
            v << stock << stock << stock << rublePrice << rublePrice << currency
              << (currency ? price : 0.0) << (currency ? price : 0.0)
              << (currency ? QVariant(QLatin1String(b.currency)) : QVariant()) << roundKopecks(cost * rate)
              << (currency ? cost : 0.0) << true << 20.0 << b.pack << 20.0 << (n % 11 == 0 ? 3.0 : 0.0)
              << double((n % 5) * 10) << double(200 + (n % 5) * 100) << (n % 13 == 0 ? QString::fromUtf8("Новинка") : QVariant())
              << QString::fromUtf8(b.supplier) << roundKopecks(0.1 + (n % 17) * 0.25)
              << QStringLiteral("%1.%2").arg(26 + n % 4).arg(10 + n % 90) << QString::fromUtf8(service ? kServiceKind : kDemoGoodsKind)
              << QStringLiteral("41.01") << roundKopecks(cost * rate) << 1.0;
            artc.row(v);
        }
    }

    // Bar codes, cash-register codes and common fields of every article.
    QStringList articles;
    // Takes all articles in the table, including any that were there before this fill. DISTINCT
    // brings the rows of several warehouses down to one, and the order makes the numbering below
    // repeatable.
    Query all(db, QStringLiteral("SELECT DISTINCT COD_ARTIC FROM SCL_ARTC ORDER BY COD_ARTIC"));
    all.exec();
    // The list is read to its end before the first insert, so reading and writing do not overlap.
    while (all.next())
        articles << all.value(0).toString();
    CatalogueInsert codes(db, "SCL_CODE", {"ARTIC", "BAR_KIND", "BARCODE", "CODE", "KOLC"});
    CatalogueInsert common(db, "ALL_ARTC", {"COD_ARTIC", "COUNTRY", "S25", "S250", "DATE1"});
    const QDate since(2023, 1, 9);
    for (int i = 0; i < articles.size(); ++i) {
        const QString &article = articles.at(i);
        // The piece code is built from 100000 + i and the pack code below from 500000 + i, so the
        // two ranges do not meet as long as there are at most 400000 articles.
        codes.row({article, 0, demoEan13(100000 + i), 1000 + i, 1.0});
        // Every fourth article also gets a bar code of kind 1 for a quantity of 10, without a
        // cash-register code.
        if (i % 4 == 0)
            codes.row({article, 1, demoEan13(500000 + i), QVariant(), 10.0});
        // The branch follows the position in the sorted list. It is the article's own branch when
        // the table holds just the goods made above, because their padded codes sort in the order
        // of their numbers.
        const CatalogueBranch &b = kBranches[i % int(std::size(kBranches))];
        // Dates run over 400 days from the start date and then repeat; the two text marks go to
        // every sixth and every third article.
        common.row({article, QString::fromUtf8(b.country), i % 6 == 0 ? QString::fromUtf8("Хит продаж") : QVariant(),
                    i % 3 == 0 ? QString::fromUtf8("Сертификат соответствия ТР ТС") : QVariant(), since.addDays(i % 400)});
    }
}

} // namespace srv
