#include "server/partners/Classifier.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/RegularFile.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QFileInfo>
#include <QVariant>

#include <vector>

namespace srv {

namespace {

// One character field of a DBF file.
struct ClassifierDbfField {
    QString name;
    int offset = 0; // in the record, after the deletion flag
    int length = 0;
};

// A minimal dBASE III reader: the header, the character fields and the
// records, checked against each other so that a cut or damaged file is
// refused rather than half read.
struct ClassifierDbf {
    std::vector<ClassifierDbfField> fields;
    int headerLength = 0;
    int recordLength = 0;
    quint32 records = 0;
    quint8 languageDriver = 0;

    const ClassifierDbfField *field(const QString &name) const
    {
        for (const ClassifierDbfField &f : fields)
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                return &f;
        return nullptr;
    }
};

quint32 classifierLe(const QByteArray &bytes, int at, int size)
{
    quint32 v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | quint8(bytes.at(at + i));
    return v;
}

mrl::Error classifierDamaged(const QString &fileName, const QString &why)
{
    return mrl::Error(QStringLiteral("Файл классификатора \"%1\" повреждён: %2. Загрузка отменена, таблица не изменена.")
                          .arg(fileName, why));
}

ClassifierDbf readClassifierHeader(const QByteArray &bytes, const QString &fileName)
{
    if (bytes.size() < 33 || (quint8(bytes.at(0)) & 0x07) != 0x03)
        throw mrl::Error(QStringLiteral("Файл \"%1\" не является таблицей dBASE (DBF). Загрузка отменена, таблица не изменена.")
                             .arg(fileName));
    ClassifierDbf dbf;
    dbf.records = classifierLe(bytes, 4, 4);
    dbf.headerLength = int(classifierLe(bytes, 8, 2));
    dbf.recordLength = int(classifierLe(bytes, 10, 2));
    dbf.languageDriver = quint8(bytes.at(29));
    if (dbf.headerLength < 33 || dbf.headerLength > bytes.size() || dbf.recordLength < 2)
        throw classifierDamaged(fileName, QStringLiteral("неверный заголовок"));
    int offset = 0;
    for (int at = 32; at + 32 <= dbf.headerLength && bytes.at(at) != '\r'; at += 32) {
        const QByteArray raw = bytes.mid(at, 11);
        ClassifierDbfField f;
        f.name = QString::fromLatin1(raw.left(raw.indexOf('\0') < 0 ? 11 : raw.indexOf('\0'))).trimmed();
        f.length = quint8(bytes.at(at + 16));
        f.offset = offset;
        offset += f.length;
        if (bytes.at(at + 11) == 'C')
            dbf.fields.push_back(f);
    }
    if (offset + 1 != dbf.recordLength)
        throw classifierDamaged(fileName, QStringLiteral("длина записи не совпадает с описанием полей"));
    if (qint64(dbf.headerLength) + qint64(dbf.records) * dbf.recordLength > bytes.size())
        throw classifierDamaged(fileName, QStringLiteral("записей в файле меньше, чем указано в заголовке"));
    return dbf;
}

// Columns of each table and the fields that give them.
struct ClassifierTarget {
    ClassifierKind kind;
    const char *table;
    const char *columns[4];
    int codeLength; // the key's exact length, 0 for any
    const char *key;
};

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
    throw mrl::InternalError(QStringLiteral("unknown classifier kind"));
}

const ClassifierTarget &classifierTargetOf(const ClassifierDbf &dbf, const QString &fileName)
{
    if (const ClassifierDbfField *code = dbf.field(QStringLiteral("CODE"))) {
        if (code->length == 13)
            return classifierTarget(ClassifierKind::Places);
        if (code->length == 17)
            return classifierTarget(ClassifierKind::Streets);
    }
    if (dbf.field(QStringLiteral("DIGIT3")))
        return classifierTarget(ClassifierKind::Countries);
    throw mrl::Error(QStringLiteral("Файл \"%1\" не является файлом классификатора адресов (KLADR, STREET) или стран (OKSM): "
                                    "в нём нет поля CODE длиной 13 или 17 символов или поля DIGIT3. Загрузка отменена.")
                         .arg(fileName));
}

// The published files are in cp866, whose letters are 0x80-0xAF and
// 0xE0-0xF1; 0xB0-0xDF are box-drawing signs that no name holds, while
// Windows-1251 writes its capitals there.
bool classifierLooksCp866(const QByteArray &text)
{
    for (const char c : text) {
        const quint8 b = quint8(c);
        if (b >= 0xB0 && b <= 0xDF)
            return false;
        if (b > 0xF1)
            return false;
    }
    return true;
}

bool classifierCodeValid(const QString &code, int length)
{
    if (code.size() != length)
        return false;
    for (const QChar c : code)
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    return true;
}

} // namespace

QString ClassifierTable(ClassifierKind kind)
{
    return QString::fromLatin1(classifierTarget(kind).table);
}

int LoadClassifierDbf(mrl::db::Database db, const QByteArray &bytes, const QString &fileName)
{
    const ClassifierDbf dbf = readClassifierHeader(bytes, fileName);
    const ClassifierTarget &target = classifierTargetOf(dbf, fileName);
    // Windows-1251 by the language driver byte (0x57 ANSI, 0xC9 Russian Windows).
    if (dbf.languageDriver == 0x57 || dbf.languageDriver == 0xC9)
        throw mrl::Error(QStringLiteral("Файл \"%1\" записан в кодировке Windows-1251, а классификатор публикуется в кодировке "
                                        "DOS (cp866). Загрузка отменена, таблица не изменена.")
                             .arg(fileName));
    const ClassifierDbfField *sources[4] = {};
    for (int i = 0; i < 4; ++i) {
        sources[i] = dbf.field(QLatin1String(target.columns[i]));
        if (!sources[i])
            throw mrl::Error(QStringLiteral("В файле \"%1\" нет поля %2. Загрузка отменена, таблица не изменена.")
                                 .arg(fileName, QLatin1String(target.columns[i])));
    }
    const mrl::db::Dialect &d = db.dialect();
    QStringList columns;
    QStringList values;
    for (int i = 0; i < 4; ++i) {
        columns << d.quoteIdentifier(QLatin1String(target.columns[i]));
        values << QStringLiteral(":c%1").arg(i);
    }
    const QString table = d.quoteIdentifier(QLatin1String(target.table));
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec(QStringLiteral("DELETE FROM %1").arg(table));
    mrl::db::Query insert(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), values.join(u',')));
    int written = 0;
    for (quint32 r = 0; r < dbf.records; ++r) {
        const int at = dbf.headerLength + int(r) * dbf.recordLength;
        const char flag = bytes.at(at);
        if (flag == '*')
            continue;
        if (flag != ' ')
            throw classifierDamaged(fileName, QStringLiteral("запись %1 испорчена").arg(r + 1));
        for (int i = 0; i < 4; ++i) {
            const QByteArray raw = bytes.mid(at + 1 + sources[i]->offset, sources[i]->length);
            if (!classifierLooksCp866(raw))
                throw mrl::Error(QStringLiteral("Файл \"%1\" записан не в кодировке DOS (cp866), в которой публикуется классификатор "
                                                "(запись %2). Загрузка отменена, таблица не изменена.")
                                     .arg(fileName)
                                     .arg(r + 1));
            QString text = mrl::codepage::fromCp866(raw).trimmed();
            if (qstrcmp(target.columns[i], target.key) == 0 && !classifierCodeValid(text, target.codeLength))
                throw classifierDamaged(fileName, QStringLiteral("в записи %1 неверный код \"%2\"").arg(r + 1).arg(text));
            insert.bind(QStringLiteral("c%1").arg(i), text.isEmpty() ? QVariant() : QVariant(text));
        }
        insert.exec();
        ++written;
    }
    tx.commit();
    return written;
}

int LoadClassifierFile(mrl::db::Database db, const QString &path)
{
    const QByteArray bytes = mrl::readRegularFile(path, qint64(512) * 1024 * 1024, QStringLiteral("Файл классификатора"));
    return LoadClassifierDbf(db, bytes, QFileInfo(path).fileName());
}

namespace {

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

const ClassifierExtractRow kClassifierCountries[] = {
    {{"643", "RU", "RUS", "Российская Федерация"}},
    {{"112", "BY", "BLR", "Республика Беларусь"}},
    {{"398", "KZ", "KAZ", "Республика Казахстан"}},
    {{"804", "UA", "UKR", "Украина"}},
    {{"276", "DE", "DEU", "Федеративная Республика Германия"}},
};

void classifierPutLe(QByteArray &bytes, int at, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

} // namespace

QByteArray ClassifierExtractDbf(ClassifierKind kind)
{
    const ClassifierTarget &target = classifierTarget(kind);
    struct Column {
        const char *name;
        int length;
    };
    std::vector<Column> columns;
    std::vector<const ClassifierExtractRow *> rows;
    switch (kind) {
    case ClassifierKind::Places:
        columns = {{"NAME", 40}, {"SOCR", 10}, {"CODE", 13}, {"INDEX", 6}, {"GNINMB", 4}, {"UNO", 4}, {"OCATD", 11}, {"STATUS", 1}};
        for (const auto &r : kClassifierPlaces)
            rows.push_back(&r);
        break;
    case ClassifierKind::Streets:
        columns = {{"NAME", 40}, {"SOCR", 10}, {"CODE", 17}, {"INDEX", 6}, {"GNINMB", 4}, {"UNO", 4}, {"OCATD", 11}};
        for (const auto &r : kClassifierStreets)
            rows.push_back(&r);
        break;
    case ClassifierKind::Countries:
        columns = {{"DIGIT3", 3}, {"ALPHA2", 2}, {"ALPHA3", 3}, {"NMCOUNTRY", 100}};
        for (const auto &r : kClassifierCountries)
            rows.push_back(&r);
        break;
    }
    const int headerLength = 32 + 32 * int(columns.size()) + 1;
    int recordLength = 1;
    for (const Column &c : columns)
        recordLength += c.length;
    QByteArray bytes(headerLength, '\0');
    bytes[0] = 0x03;
    bytes[1] = char(126); // 2026-01-15
    bytes[2] = 1;
    bytes[3] = 15;
    classifierPutLe(bytes, 4, quint32(rows.size()), 4);
    classifierPutLe(bytes, 8, quint32(headerLength), 2);
    classifierPutLe(bytes, 10, quint32(recordLength), 2);
    bytes[29] = char(0x26); // DOS Russian
    for (size_t i = 0; i < columns.size(); ++i) {
        const int at = 32 + 32 * int(i);
        const QByteArray name(columns[i].name);
        bytes.replace(at, name.size(), name);
        bytes[at + 11] = 'C';
        bytes[at + 16] = char(columns[i].length);
    }
    bytes[headerLength - 1] = '\r';
    for (const ClassifierExtractRow *row : rows) {
        QByteArray record(recordLength, ' ');
        int at = 1;
        for (const Column &c : columns) {
            for (int k = 0; k < 4; ++k)
                if (qstrcmp(target.columns[k], c.name) == 0) {
                    const QByteArray text = mrl::codepage::toCp866(QString::fromUtf8(row->values[k])).left(c.length);
                    record.replace(at, text.size(), text);
                }
            at += c.length;
        }
        bytes += record;
    }
    bytes += char(0x1A);
    return bytes;
}

void FillDemoClassifier(mrl::db::Database db)
{
    for (const ClassifierKind kind : {ClassifierKind::Places, ClassifierKind::Streets, ClassifierKind::Countries})
        LoadClassifierDbf(db, ClassifierExtractDbf(kind), ClassifierTable(kind) + QStringLiteral(".DBF"));
}

namespace {

// Structured addresses of some demo firms: owner, region, city, street
// codes, the postcode and the house.
const struct {
    const char *owner;
    const char *region;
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

QString classifierDemoName(mrl::db::Database &db, const QString &table, const QString &code)
{
    if (code.isEmpty())
        return {};
    mrl::db::Query q(db, QStringLiteral("SELECT NAME, SOCR FROM %1 WHERE CODE = :code").arg(table));
    q.bind(QStringLiteral("code"), code);
    q.exec();
    return q.next() ? q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() : QString();
}

} // namespace

void FillDemoAddresses(mrl::db::Database &db)
{
    for (const auto &a : kClassifierDemoAddresses) {
        const QString owner = QString::fromUtf8(a.owner);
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
