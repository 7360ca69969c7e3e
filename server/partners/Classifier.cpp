/*
 * Ties each classifier kind to a table, its four columns and its key, and rewrites those tables
 * from rows of four strings. One array of targets serves both the look-ups and the writer, so the
 * values of a row must stand in the order of that array's columns. The built-in extract goes
 * through ClassifierExtractRows into ReplaceClassifierRows. The demo addresses read place and
 * street names back from the filled tables, so FillDemoClassifier has to run before
 * FillDemoAddresses for the names to be found.
 */
#include "server/partners/Classifier.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QVariant>

namespace srv {

namespace {

// Columns of each table and the fields that give them.
struct ClassifierTarget {
    ClassifierKind kind;
    const char *table;
    const char *columns[4];
    int codeLength; // the key's exact length, 0 for any
    // Must be spelled exactly as one of the columns: ClassifierKeyColumn finds its position by
    // comparing the text.
    const char *key;
};

// One entry per kind, found by its kind and not by its position. The loops over the columns count
// to 4, so another column means changing them and ClassifierRow as well.
const ClassifierTarget kClassifierTargets[] = {
    {ClassifierKind::Places, "KLADR_KLADR", {"NAME", "SOCR", "CODE", "INDEX"}, 13, "CODE"},
    {ClassifierKind::Streets, "KLADR_STREET", {"NAME", "SOCR", "CODE", "INDEX"}, 17, "CODE"},
    {ClassifierKind::Countries, "OKSM_COUNTRY", {"DIGIT3", "ALPHA2", "ALPHA3", "NMCOUNTRY"}, 3, "DIGIT3"},
};

const ClassifierTarget &classifierTarget(ClassifierKind kind)
{
    for (const ClassifierTarget &t : kClassifierTargets)
        if (t.kind == kind)
            return t;
    // Reached when a kind has no entry above. The function returns a reference, so it has no empty
    // result to give and throws.
    throw mrl::InternalError(QStringLiteral("unknown classifier kind"));
}

} // namespace

QString ClassifierTable(ClassifierKind kind)
{
    return QString::fromLatin1(classifierTarget(kind).table);
}

QStringList ClassifierColumns(ClassifierKind kind)
{
    QStringList columns;
    for (const char *c : classifierTarget(kind).columns)
        columns << QLatin1String(c);
    return columns;
}

int ClassifierKeyColumn(ClassifierKind kind)
{
    const ClassifierTarget &t = classifierTarget(kind);
    // The position counts from 0: for Places the key CODE is the third column, which gives 2, and
    // for Countries DIGIT3 gives 0.
    for (int i = 0; i < 4; ++i)
        if (qstrcmp(t.columns[i], t.key) == 0)
            return i;
    return 0;
}

int ClassifierKeyLength(ClassifierKind kind)
{
    return classifierTarget(kind).codeLength;
}

// Key lengths and duplicate keys are not tested here, so rows should be checked before the call,
// for instance against ClassifierKeyLength. An empty list empties the table and returns 0.
int ReplaceClassifierRows(mrl::db::Database db, ClassifierKind kind, const QList<ClassifierRow> &rows)
{
    const ClassifierTarget &target = classifierTarget(kind);
    const mrl::db::Dialect &d = db.dialect();
    QStringList columns;
    QStringList values;
    for (int i = 0; i < 4; ++i) {
        // The names are quoted by the dialect because INDEX is a reserved word in many SQL
        // engines.
        columns << d.quoteIdentifier(QLatin1String(target.columns[i]));
        // Gives :c0 to :c3, the names that the loop over the rows binds without the colon.
        values << QStringLiteral(":c%1").arg(i);
    }
    const QString table = d.quoteIdentifier(QLatin1String(target.table));
    // Opened before the DELETE, so that an exception from any insert skips the commit of the
    // deletion too.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec(QStringLiteral("DELETE FROM %1").arg(table));
    // One statement serves all rows: each pass binds the same four names again before exec().
    mrl::db::Query insert(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), values.join(u',')));
    for (const ClassifierRow &row : rows) {
        for (int i = 0; i < 4; ++i) {
            const QString text = row.at(std::size_t(i)).trimmed();
            // The trimmed text decides, so a value of spaces is stored as NULL like an empty one.
            // The row of "Москва" has no postcode, and its c3 is bound as a null QVariant.
            insert.bind(QStringLiteral("c%1").arg(i), text.isEmpty() ? QVariant() : QVariant(text));
        }
        insert.exec();
    }
    tx.commit();
    // The number of rows given; it is reached only after each insert and the commit went through
    // without an exception.
    return int(rows.size());
}

namespace {

// Values stand in the order of the target's columns, as UTF-8 text. Codes are text too, so their
// length and zeros are kept.
struct ClassifierExtractRow {
    const char *values[4];
};

// Regions, districts, cities and settlements: NAME, SOCR, CODE, INDEX.
const ClassifierExtractRow kClassifierPlaces[] = {
    {{"Москва", "г", "7700000000000", ""}},
    {{"Санкт-Петербург", "г", "7800000000000", ""}},
    {{"Колпино", "г", "7800000200000", "196650"}},
    {{"Металлострой", "п", "7800000200100", "196641"}},
    {{"Московская", "обл", "5000000000000", ""}},
    {{"Подольск", "г", "5000001800000", "142100"}},
    {{"Подольский", "р-н", "5002700000000", ""}},
    {{"Львовский", "рп", "5002700001900", "142155"}},
    {{"Тверская", "обл", "6900000000000", ""}},
    {{"Тверь", "г", "6900000100000", "170000"}},
    {{"Конаковский", "р-н", "6901200000000", ""}},
    {{"Конаково", "г", "6901200100000", "171250"}},
    {{"Старое Мелково", "д", "6901200000300", ""}},
};

// Streets: the place's first 11 characters, the street number, "00".
const ClassifierExtractRow kClassifierStreets[] = {
    {{"Тверская", "ул", "77000000000287700", "125009"}},
    {{"Арбат", "ул", "77000000000071100", "119002"}},
    {{"Садовая-Кудринская", "ул", "77000000000259800", ""}},
    {{"Ленина", "ул", "50000018000001000", "142110"}},
    {{"Советская", "ул", "50000018000002700", ""}},
    {{"Горького", "ул", "50027000019000300", ""}},
    {{"Советская", "ул", "69000001000012300", "170100"}},
    {{"Школьная", "ул", "78000002001010100", "196641"}},
    {{"Пролетарская", "ул", "78000002000003400", "196655"}},
    {{"Ленинградский", "пр-кт", "77000000000161900", "125167"}},
    {{"Вагжанова", "ул", "69000001000004500", "170100"}},
    {{"Садовая", "ул", "78000000000104600", "190031"}},
    {{"Московский", "пр-кт", "78000000000081700", "196084"}},
};

// FillDemoAddresses writes the code and name of the first row as its own literals, so change them
// together.
const ClassifierExtractRow kClassifierCountries[] = {
    {{"643", "RU", "RUS", "Российская Федерация"}},
    {{"112", "BY", "BLR", "Республика Беларусь"}},
    {{"398", "KZ", "KAZ", "Республика Казахстан"}},
    {{"804", "UA", "UKR", "Украина"}},
    {{"276", "DE", "DEU", "Федеративная Республика Германия"}},
};

} // namespace

QList<ClassifierRow> ClassifierExtractRows(ClassifierKind kind)
{
    QList<ClassifierRow> rows;
    // Generic because the three arrays may differ in length: a reference to the array keeps its
    // size, which the range loop needs.
    auto add = [&rows](const auto &table) {
        for (const ClassifierExtractRow &r : table) {
            ClassifierRow row;
            for (int i = 0; i < 4; ++i)
                row[std::size_t(i)] = QString::fromUtf8(r.values[i]);
            rows << row;
        }
    };
    // A value outside the three kinds matches no case and gives an empty list, while
    // classifierTarget throws for it.
    switch (kind) {
    case ClassifierKind::Places:
        add(kClassifierPlaces);
        break;
    case ClassifierKind::Streets:
        add(kClassifierStreets);
        break;
    case ClassifierKind::Countries:
        add(kClassifierCountries);
        break;
    }
    return rows;
}

// No transaction spans the three tables here: each is replaced by its own call, in the order
// places, streets, countries.
void FillDemoClassifier(mrl::db::Database db)
{
    for (const ClassifierKind kind : {ClassifierKind::Places, ClassifierKind::Streets, ClassifierKind::Countries})
        ReplaceClassifierRows(db, kind, ClassifierExtractRows(kind));
}

namespace {

// Structured addresses of some demo firms: owner, region, city, street
// codes, the postcode and the house.
const struct {
    // Compared with _PARTNER.N_USER, so it must match the register's code exactly.
    const char *owner;
    const char *region;
    // Empty where the region is itself the city, as with 7700000000000. Otherwise the street
    // continues the city's code: 6900000100000 gives 69000001000, then street 0045 and 00, which
    // makes 69000001000004500.
    const char *city;
    const char *street;
    const char *postcode;
    const char *house;
    const char *building;
} kClassifierDemoAddresses[] = {
    {"ВЕКТОР", "7700000000000", "", "77000000000161900", "125167", "37", "9"},
    {"МОЛПРОМ", "6900000000000", "6900000100000", "69000001000004500", "170100", "14", ""},
    {"ГАСТРОНМ", "7800000000000", "", "78000000000104600", "190031", "48", ""},
    {"КАНЦМИР", "7800000000000", "", "78000000000081700", "196084", "105", ""},
};

// Joins name and abbreviation: 6900000100000 in KLADR_KLADR gives "Тверь г". A code that is not
// found gives a null string. The table name goes into the SQL text as it is, so pass fixed names;
// the code is bound.
QString classifierDemoName(mrl::db::Database &db, const QString &table, const QString &code)
{
    // An address without a city has no code to look up, so the query is spared and the name stays
    // null.
    if (code.isEmpty())
        return {};
    mrl::db::Query q(db, QStringLiteral("SELECT NAME, SOCR FROM %1 WHERE CODE = :code").arg(table));
    q.bind(QStringLiteral("code"), code);
    q.exec();
    return q.next() ? q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() : QString();
}

} // namespace

// Does not look for an earlier address of the owner, so call it once per database, after the
// partners and the classifier are filled.
void FillDemoAddresses(mrl::db::Database &db)
{
    for (const auto &a : kClassifierDemoAddresses) {
        // Cyrillic text has to be read as UTF-8; the codes and numbers below are plain ASCII, for
        // which Latin-1 is enough.
        const QString owner = QString::fromUtf8(a.owner);
        // A firm missing from the register is passed over, so no address is left without its
        // owner.
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = :c"), {{"c", owner}}).toInt() == 0)
            continue;
        const QString region = QLatin1String(a.region);
        const QString city = QLatin1String(a.city);
        const QString street = QLatin1String(a.street);
        db.exec(QStringLiteral("INSERT INTO _ADDRESS (ADDRTYPE, ADDRKEY, CODE_COUNTRY, NMCOUNTRY, POST_INDEX, CODE_REGION, NMREGION,"
                               " CODE_CITY, NMCITY, CODE_STREET, NMSTREET, NUM_HOUSE, NUM_BLD)"
                               " VALUES ('PAR', :owner, '643', :country, :post, :region, :nmregion, :city, :nmcity, :street,"
                               " :nmstreet, :house, :bld)"),
                {{"owner", owner},
                 {"country", QString::fromUtf8("Российская Федерация")},
                 {"post", QLatin1String(a.postcode)},
                 {"region", region},
                 {"nmregion", classifierDemoName(db, QStringLiteral("KLADR_KLADR"), region)},
                 {"city", city},
                 {"nmcity", classifierDemoName(db, QStringLiteral("KLADR_KLADR"), city)},
                 {"street", street},
                 {"nmstreet", classifierDemoName(db, QStringLiteral("KLADR_STREET"), street)},
                 {"house", QLatin1String(a.house)},
                 {"bld", QLatin1String(a.building)}});
    }
}

} // namespace srv
