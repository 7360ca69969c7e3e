#pragma once
// Structured addresses after the address classifier KLADR and the country
// classifier OKSM: the levels of a place code, the chooser statements, the
// completion of the upper levels of a chosen code, the field rules of the
// address row, the composed address line and the rows of _ADDRESS.

#include <QString>
#include <QVariantMap>

#include <optional>

namespace mrl::db {
class Database;
class Dialect;
} // namespace mrl::db

namespace tvrx {

class TSectionIni;

// Owner kinds of _ADDRESS.
inline constexpr const char *kAddressOfPartner = "PAR";
inline constexpr const char *kAddressOfPayer = "PPL";

// The level of a KLADR_KLADR code by its zero parts: 1 region, 2 district,
// 3 city, 4 settlement; 0 for a text that is no place code.
int KladrLevelOfCode(const QString &code);

// A chooser statement with its bound values.
struct TKladrQuery {
    QString caption;
    QString sql;
    QVariantMap params;
};

// Places of Level (1-4) under Parent (empty: anywhere), ordered by name.
// A wrong level raises "Неверно указан тип населенного пункта", a wrong
// parent level "Неверно указан тип вышестоящего населенного пункта".
TKladrQuery LocalityChooserQuery(const mrl::db::Dialect &dialect, int level, const QString &parentCode, int parentLevel);
// Streets under Parent (empty: all).
TKladrQuery StreetChooserQuery(const mrl::db::Dialect &dialect, const QString &parentCode, int parentLevel);

// Settings of section KLADR.Options.
struct TAddressOptions {
    bool manualEdit = false;
    bool useKladr = true;
    int useFields = 0; // bit 0 country, 1 postcode, 2 region, 3 district, 4 city, 5 settlement
    QString house = QStringLiteral("д.");
    QString building = QStringLiteral("к.");
    QString flat = QStringLiteral("кв.");
    QString defaultCountry = QStringLiteral("643");

    // The prefixes with "_" standing for a blank.
    static TAddressOptions read(const TSectionIni &section);
    void writeUseFields(TSectionIni &section) const;
};

// One row of _ADDRESS under the editor's field rules: a changed name
// empties its code; a changed place code empties the lower levels that
// have a code (a level typed by hand stays).
class TAddressRow {
public:
    enum Part { Country, Region, District, City, Settle, Street, PartCount };

    QString addrType;
    QString addrKey;
    QString postIndex;
    QString house;
    QString building;
    QString flat;

    QString name(Part part) const { return m_name[part]; }
    QString code(Part part) const { return m_code[part]; }
    void setName(Part part, const QString &name);
    void setCode(Part part, const QString &code);
    // A choice: the name first, then the code.
    void choose(Part part, const QString &name, const QString &code);
    // "Очистить": the name and with it the code.
    void clear(Part part) { setName(part, QString()); }

    // Column values of _ADDRESS (names and codes by column name).
    QVariantMap columns() const;
    static TAddressRow fromColumns(const QVariantMap &columns);
    bool operator==(const TAddressRow &) const = default;

private:
    QString m_name[PartCount];
    QString m_code[PartCount];
};

// The chooser part of a locality level (1-4) and of the street (5).
TAddressRow::Part AddressPartOfLevel(int level);

// Fills the levels above a chosen code (13 characters for levels 1-4, 17
// for a street, Level 5) from KLADR_KLADR: the region always, the district
// for levels 3 and below, the city for settlements and streets, the
// settlement for streets. A level the code does not have is emptied.
void CompleteUpperLevels(mrl::db::Database db, TAddressRow &row, const QString &code, int level);

// The line for ADRES_USER or UR_ADRESS: the checked parts, the street and
// the prefixed house, building and flat, empty ones left out, joined by ",".
QString ComposeAddressLine(const TAddressRow &row, const TAddressOptions &options);

// The row of an owner, or nothing.
std::optional<TAddressRow> ReadAddress(mrl::db::Database db, const QString &addrType, const QString &addrKey);
// Writes the row: an update keyed by its owner when Exists, else an insert.
void SaveAddress(mrl::db::Database db, const TAddressRow &row, bool exists);

} // namespace tvrx
