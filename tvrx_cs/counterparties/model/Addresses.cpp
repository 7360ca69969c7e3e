/*
 * Builds the statements that offer places and streets from KLADR, fills an address row from a
 * chosen code, composes the row's one-line text and reads and writes it in _ADDRESS. A code is
 * positional: 2 characters for the region, 3 each for district, city and settlement, then a tail;
 * the tables of patterns and prefix lengths hold this layout. TAddressRow empties coded parts
 * below a changed place code, so CompleteUpperLevels works from the region down.
 */
#include "tvrx_cs/counterparties/model/Addresses.h"

#include "client/SaveConfig.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QRegularExpression>
#include <QVariant>

namespace tvrx {

namespace {

// Zero patterns of the levels: a level's code has zeros from its end on.
const char *const kKladrLevelZeros[] = {"__00000000000", "_____00000000", "________00000", "_____________"};
const char *const kKladrLevelCaptions[] = {"Выбор региона", "Выбор района", "Выбор города", "Выбор населенного пункта"};
// Characters of a code that name a level and those above it.
const int kKladrLevelPrefix[] = {2, 5, 8, 11};

// Indexed by TAddressRow::Part, as is the table of code columns after it: a new part needs its
// entry at the same place in both.
const char *const kAddressNameColumns[] = {"NMCOUNTRY", "NMREGION", "NMDISTRICT", "NMCITY", "NMSETTLE", "NMSTREET"};
const char *const kAddressCodeColumns[] = {"CODE_COUNTRY", "CODE_REGION", "CODE_DISTRICT", "CODE_CITY", "CODE_SETTLE",
                                           "CODE_STREET"};

bool kladrMatchesZeros(const QString &code, const char *zeros)
{
    if (code.size() != 13)
        return false;
    for (int i = 0; i < 13; ++i)
        if (zeros[i] == '0' && code.at(i) != QLatin1Char('0'))
            return false;
    return true;
}

// The condition of one level: its own pattern and none of the levels above.
QString kladrLevelCondition(const QString &column, int level)
{
    // Checked before the tables are read at level - 1; LocalityChooserQuery relies on this check
    // for its caption as well.
    if (level < 1 || level > 4)
        throw mrl::Error(QStringLiteral("Неверно указан тип населенного пункта"));
    QString condition = QStringLiteral("%1 LIKE '%2'").arg(column, QLatin1String(kKladrLevelZeros[level - 1]));
    // Each pattern also fits the codes above it: 7700000000000 fits the district's _____00000000.
    // For level 2 the added NOT LIKE '__00000000000' drops that region from the districts.
    for (int upper = 1; upper < level; ++upper)
        condition += QStringLiteral(" AND %1 NOT LIKE '%2'").arg(column, QLatin1String(kKladrLevelZeros[upper - 1]));
    return condition;
}

QString kladrPadded(const QString &prefix, int width, QChar fill)
{
    // The fill decides the use: "77" at width 13 becomes 77___________ with '_', a LIKE pattern
    // for the region and what lies in it, and 7700000000000 with '0', the region's own code.
    return prefix.left(width).leftJustified(width, fill, true);
}

QString addressTrimmedRight(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

QString addressPrefix(const TSectionIni &section, const QString &key, const QString &fallback)
{
    // A stored "д._" becomes "д. ", and ComposeAddressLine then writes "д. 5": it puts no blank of
    // its own between prefix and value.
    return section.ReadString(key, fallback).replace(QLatin1Char('_'), QLatin1Char(' '));
}

} // namespace

int KladrLevelOfCode(const QString &code)
{
    // From the top down, as a region's code fits all four patterns and has to answer 1. The fourth
    // pattern takes any 13 characters, so the digits are checked separately.
    for (int level = 1; level <= 4; ++level)
        if (kladrMatchesZeros(code, kKladrLevelZeros[level - 1])) {
            for (const QChar c : code)
                if (!c.isDigit())
                    return 0;
            return level;
        }
    return 0;
}

TKladrQuery LocalityChooserQuery(const mrl::db::Dialect &dialect, int level, const QString &parentCode, int parentLevel)
{
    const QString code = dialect.quoteIdentifier(QStringLiteral("CODE"));
    TKladrQuery q;
    QString condition = kladrLevelCondition(code, level);
    q.caption = QString::fromUtf8(kKladrLevelCaptions[level - 1]);
    if (!parentCode.isEmpty()) {
        QString pattern;
        // The parent's own part is kept and the rest left open: district 5000100000000 gives
        // 50001________, which with level 3 finds its cities. Under a region the cities of its
        // districts come too. A settlement is compared as it stands.
        if (parentLevel >= 1 && parentLevel <= 3)
            pattern = kladrPadded(parentCode.left(kKladrLevelPrefix[parentLevel - 1]), 13, QLatin1Char('_'));
        else if (parentLevel == 4)
            pattern = parentCode;
        else
            throw mrl::Error(QStringLiteral("Неверно указан тип вышестоящего населенного пункта"));
        condition += QStringLiteral(" AND %1 LIKE :parent").arg(code);
        q.params.insert(QStringLiteral("parent"), pattern);
    }
    q.sql = QStringLiteral("SELECT %1, %2, %3, %4 FROM KLADR_KLADR WHERE %5 ORDER BY %1, %2")
                .arg(dialect.quoteIdentifier(QStringLiteral("NAME")), dialect.quoteIdentifier(QStringLiteral("SOCR")), code,
                     dialect.quoteIdentifier(QStringLiteral("INDEX")), condition);
    return q;
}

TKladrQuery StreetChooserQuery(const mrl::db::Dialect &dialect, const QString &parentCode, int parentLevel)
{
    const QString code = dialect.quoteIdentifier(QStringLiteral("CODE"));
    TKladrQuery q;
    q.caption = QStringLiteral("Выбор улицы");
    QString where;
    if (!parentCode.isEmpty()) {
        if (parentLevel < 1 || parentLevel > 4)
            throw mrl::Error(QStringLiteral("Неверно указан тип населенного пункта"));
        // Unlike in the locality chooser, level 4 is cut as well: the first 11 characters and six
        // wildcards make 17, so the last two characters of the settlement's code take no part in
        // the match.
        q.params.insert(QStringLiteral("parent"),
                        kladrPadded(parentCode.left(kKladrLevelPrefix[parentLevel - 1]), 17, QLatin1Char('_')));
        where = QStringLiteral(" WHERE %1 LIKE :parent").arg(code);
    }
    q.sql = QStringLiteral("SELECT %1, %2, %3, %4 FROM KLADR_STREET%5 ORDER BY %1, %2")
                .arg(dialect.quoteIdentifier(QStringLiteral("NAME")), dialect.quoteIdentifier(QStringLiteral("SOCR")), code,
                     dialect.quoteIdentifier(QStringLiteral("INDEX")), where);
    return q;
}

TAddressOptions TAddressOptions::read(const TSectionIni &section)
{
    // The new object's own values are the fallbacks of the prefixes and the country. The two flags
    // and useFields repeat theirs here as literals, to be kept equal to the header.
    TAddressOptions o;
    o.manualEdit = section.ReadBool(QStringLiteral("EnableManualEdit"), false);
    o.useKladr = section.ReadBool(QStringLiteral("EnableKLADR"), true);
    o.useFields = section.ReadInteger(QStringLiteral("UseAddressFields"), 0);
    o.house = addressPrefix(section, QStringLiteral("House"), o.house);
    o.building = addressPrefix(section, QStringLiteral("Building"), o.building);
    o.flat = addressPrefix(section, QStringLiteral("Flat"), o.flat);
    o.defaultCountry = section.ReadString(QStringLiteral("DefaultCountryCode"), o.defaultCountry);
    return o;
}

void TAddressOptions::writeUseFields(TSectionIni &section) const
{
    section.WriteInteger(QStringLiteral("UseAddressFields"), useFields);
}

void TAddressRow::setName(Part part, const QString &name)
{
    // Setting the same name again keeps its code; otherwise the code would be lost although
    // nothing changed.
    if (m_name[part] == name)
        return;
    m_name[part] = name;
    setCode(part, QString());
}

void TAddressRow::setCode(Part part, const QString &code)
{
    if (m_code[part] == code)
        return;
    m_code[part] = code;
    if (part < Region || part > Settle)
        return;
    // Emptying a code counts as a change too, so clearing a region that has a code also clears the
    // coded district, city, settlement and street.
    for (int lower = part + 1; lower <= Street; ++lower)
        if (!m_code[lower].isEmpty()) {
            m_name[lower].clear();
            m_code[lower].clear();
        }
}

void TAddressRow::choose(Part part, const QString &name, const QString &code)
{
    // The code comes second, since a changed name empties it. For a namesake with another code
    // setName does nothing and setCode empties the lower levels.
    setName(part, name);
    setCode(part, code);
}

QVariantMap TAddressRow::columns() const
{
    QVariantMap c{{"ADDRTYPE", addrType}, {"ADDRKEY", addrKey},  {"POST_INDEX", postIndex},
                  {"NUM_HOUSE", house},   {"NUM_BLD", building}, {"NUM_FLAT", flat}};
    for (int p = 0; p < PartCount; ++p) {
        c.insert(QLatin1String(kAddressNameColumns[p]), m_name[p]);
        c.insert(QLatin1String(kAddressCodeColumns[p]), m_code[p]);
    }
    return c;
}

TAddressRow TAddressRow::fromColumns(const QVariantMap &columns)
{
    auto text = [&](const char *column) { return addressTrimmedRight(columns.value(QLatin1String(column)).toString()); };
    TAddressRow row;
    row.addrType = text("ADDRTYPE");
    row.addrKey = text("ADDRKEY");
    row.postIndex = text("POST_INDEX");
    row.house = text("NUM_HOUSE");
    row.building = text("NUM_BLD");
    row.flat = text("NUM_FLAT");
    // Past the setters, whose clearing rules are for edits: names and codes have to come back as
    // stored, but for trailing blanks.
    for (int p = 0; p < PartCount; ++p) {
        row.m_name[p] = text(kAddressNameColumns[p]);
        row.m_code[p] = text(kAddressCodeColumns[p]);
    }
    return row;
}

TAddressRow::Part AddressPartOfLevel(int level)
{
    static const TAddressRow::Part parts[] = {TAddressRow::Region, TAddressRow::District, TAddressRow::City,
                                              TAddressRow::Settle, TAddressRow::Street};
    if (level < 1 || level > 5)
        throw mrl::Error(QStringLiteral("Неверно указан тип населенного пункта"));
    return parts[level - 1];
}

void CompleteUpperLevels(mrl::db::Database db, TAddressRow &row, const QString &code, int level)
{
    const mrl::db::Dialect &d = db.dialect();
    mrl::db::Query q(db, QStringLiteral("SELECT %1, %2 FROM KLADR_KLADR WHERE %3 = :code")
                             .arg(d.quoteIdentifier(QStringLiteral("NAME")), d.quoteIdentifier(QStringLiteral("SOCR")),
                                  d.quoteIdentifier(QStringLiteral("CODE"))));
    // Level 1 is completed for every choice, level N for choices below it.
    for (int upper = 1; upper < level && upper <= 4; ++upper) {
        // For 5000100200000 the second pass gives 5000100000000, a district. For 7700000200000 it
        // gives 7700000000000, which is level 1 and not 2: no query is run and the district is
        // emptied.
        const QString candidate = kladrPadded(code.left(kKladrLevelPrefix[upper - 1]), 13, QLatin1Char('0'));
        QString name;
        QString found;
        // A code whose part of this level is zero is a code of a level above.
        if (KladrLevelOfCode(candidate) == upper) {
            q.bind(QStringLiteral("code"), candidate);
            q.exec();
            if (q.next()) {
                const QString socr = q.value(1).toString().trimmed();
                name = q.value(0).toString().trimmed() + (socr.isEmpty() ? QString() : QLatin1Char(' ') + socr);
                found = candidate;
            }
        }
        // Done with empty values too, so that nothing stays from an earlier choice when the code
        // lacks the level or the table lacks the row. A changed code empties coded parts below it,
        // the chosen one included: set the chosen part after this function, not before.
        row.choose(AddressPartOfLevel(upper), name, found);
    }
}

QString ComposeAddressLine(const TAddressRow &row, const TAddressOptions &options)
{
    QStringList parts;
    auto add = [&](const QString &value) {
        const QString v = addressTrimmedRight(value);
        if (!v.isEmpty())
            parts << v;
    };
    const TAddressRow::Part checked[] = {TAddressRow::Region, TAddressRow::District, TAddressRow::City, TAddressRow::Settle};
    if (options.useFields & 1)
        add(row.name(TAddressRow::Country));
    if (options.useFields & 2)
        add(row.postIndex);
    // Bits 4, 8, 16 and 32: useFields 20 is 4 + 16, region and city, and gives a line such as
    // "Московская обл,Химки г,д.5" when there is no street.
    for (int i = 0; i < 4; ++i)
        if (options.useFields & (4 << i))
            add(row.name(checked[i]));
    add(row.name(TAddressRow::Street));
    auto addPrefixed = [&](const QString &prefix, const QString &value) {
        // Tested without the prefix, so an address without a flat shows no lone "кв.".
        const QString v = addressTrimmedRight(value);
        if (!v.isEmpty())
            parts << prefix + v;
    };
    addPrefixed(options.house, row.house);
    addPrefixed(options.building, row.building);
    addPrefixed(options.flat, row.flat);
    return parts.join(QLatin1Char(','));
}

std::optional<TAddressRow> ReadAddress(mrl::db::Database db, const QString &addrType, const QString &addrKey)
{
    mrl::db::Query q(db, QStringLiteral("SELECT * FROM _ADDRESS WHERE ADDRTYPE = :type AND ADDRKEY = :key"));
    q.bind(QStringLiteral("type"), addrType);
    q.bind(QStringLiteral("key"), addrKey);
    q.exec();
    if (!q.next())
        return std::nullopt;
    // Names are raised to upper case because databases differ in the case they report for SELECT
    // *, and fromColumns looks them up in upper case.
    QVariantMap columns;
    for (int i = 0; i < q.fieldCount(); ++i)
        columns.insert(q.fields().at(i).name.toUpper(), q.value(i));
    return TAddressRow::fromColumns(columns);
}

void SaveAddress(mrl::db::Database db, const TAddressRow &row, bool exists)
{
    const QVariantMap columns = row.columns();
    mrl::db::Params params;
    QStringList names;
    QStringList values;
    QStringList sets;
    // One pass builds the lists, so names and values stay in step. ADDRTYPE and ADDRKEY are among
    // the columns, which also binds them for the WHERE of the update.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        params.insert(it.key(), it.value().toString());
        names << it.key();
        values << QLatin1Char(':') + it.key();
        sets << QStringLiteral("%1 = :%1").arg(it.key());
    }
    // Explicit, so that an unfinished statement of the connection cannot
    // hold the write back (SQLite).
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    if (exists) {
        // No row updated means the owner's row has gone; the throw comes before the commit.
        if (db.exec(QStringLiteral("UPDATE _ADDRESS SET %1 WHERE ADDRTYPE = :ADDRTYPE AND ADDRKEY = :ADDRKEY").arg(sets.join(u',')),
                    params) == 0)
            throw mrl::Error(QStringLiteral("Адрес не сохранён: его запись удалена на другом рабочем месте."));
    } else {
        db.exec(QStringLiteral("INSERT INTO _ADDRESS (%1) VALUES (%2)").arg(names.join(u','), values.join(u',')), params);
    }
    tx.commit();
}

} // namespace tvrx
