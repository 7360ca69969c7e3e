#pragma once
// The five saved schemes of a generic reference-book window (TAnySprFrm):
// filter rows (field, sign, value), a free SQL condition, a sort order, and
// their settings sections. The window builds the condition and the order
// here; its creator's master data set puts them into its own select.
//
// Values of filter rows are bound parameters (WhereParams), never text of
// the condition: a row on a number field whose value is not a number finds
// nothing. Field names, signs and sort names are checked against the master
// data set and a fixed list before they reach the SQL.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <functional>

namespace mrl::data {
class DataSet;
}
namespace mrl::db {
class Database;
class Dialect;
} // namespace mrl::db

namespace tvrx {

// One row of a scheme's filter.
struct TFilterRow {
    QString name;  // F_NAME: a field of the master data set
    QString sign;  // SIGN: one of FilterSigns()
    QString value; // F_VALUE as typed
    bool active = false;
    QString label; // F_LABEL: the field's display label
    bool operator==(const TFilterRow &) const = default;
};

// "=", "<>", ">", "<", ">=", "<=", " LIKE ", " NOT LIKE ".
const QStringList &FilterSigns();

// The "Filt" text: F_NAME, SIGN, F_VALUE and "1"/"0", each followed by the
// character 160; rows follow each other. Empty for no rows.
QString FilterRowsText(const QList<TFilterRow> &rows);
// The inverse; labels are left empty.
QList<TFilterRow> ParseFilterRows(const QString &text);

// Before an active row is posted: the first of field, sign, value that is
// blank gives its warning ("Не задано поле", "Не задан знак", "Не задано
// значение") and the row becomes inactive. Empty text when the row is fine.
QString CheckFilterRow(TFilterRow &row);

// Where a window's settings sections live (the window passes its settings
// files; tests a map).
class ISchemeStore {
public:
    virtual ~ISchemeStore() = default;
    virtual QString read(const QString &section, const QString &key, const QString &defaultValue) const = 0;
    virtual void write(const QString &section, const QString &key, const QString &value) = 0;

    int readInt(const QString &section, const QString &key, int defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
};

// The sort text checked: items "name" or "prefix.name", each optionally
// followed by " DESC" or " ASC", separated by ","; every name a plain
// identifier and, when the data set has fields, one of them. Raises
// mrl::Error naming the item otherwise.
QString CheckedSortText(const QString &sortText, const mrl::data::DataSet &master);
// "нет", "сложная", or the label of the single field sorted by.
QString SortDescription(const QString &sortText, const mrl::data::DataSet &master);

// The free condition must be one condition: no ";". Raises mrl::Error.
void CheckExtraFilter(const QString &extraFilter);

class TAnySprScheme {
public:
    static constexpr int SchemeCount = 5;

    // Setup: reads "Scheme" and "Scheme1".."Scheme5" of the base section
    // (values outside 1..5 read as 1), then the digit is appended to
    // SectionName and the scheme loaded.
    void Setup(const ISchemeStore &store, const QString &baseSection, const mrl::data::DataSet &master);
    // Reads the current scheme's section: "DopFilt", "DopFiltAct" (true only
    // with a free condition that is not blank), "SortF", "Filt". A row whose
    // field the master data set lacks raises mrl::Error.
    void LoadScheme(const ISchemeStore &store, const mrl::data::DataSet &master);
    // Builds WhereText, WhereParams and the hint from the rows and the free
    // condition. Raises mrl::Error for a sign or a sort the checks refuse;
    // the previous condition then stays.
    void ApplyScheme(const QString &schemeName, const mrl::data::DataSet &master, const mrl::db::Dialect &dialect);
    // The same condition with every value written as a literal the engine
    // reads as that value (quotes doubled, numbers and dates checked): the
    // text a goods user filter keeps in its settings, where no parameters
    // can go. Raises as ApplyScheme.
    QString LiteralWhereText(const mrl::data::DataSet &master, const mrl::db::Dialect &dialect) const;
    // Tag 0 all, 1 nothing of the scheme's texts (the grid layouts are the
    // window's), 2 the filter, 3 the sort; only 0 writes the base section.
    void Save(ISchemeStore &store, int tag) const;
    // Another scheme (1..5) from its section; the one left is not saved.
    void SwitchScheme(int schemeNo, const ISchemeStore &store, const mrl::data::DataSet &master);

    QString BaseSection() const { return SectionName.left(SectionName.size() - 1); }
    QString CurrentName() const { return Names[std::size_t(SchemeNo < 1 || SchemeNo > 5 ? 0 : SchemeNo - 1)]; }

    int SchemeNo = 1;
    QString SectionName;
    std::array<QString, SchemeCount> Names;
    QString SortText;
    QString ExtraFilter;
    bool ExtraFilterOn = false;
    QList<TFilterRow> Rows;

    // Built by ApplyScheme.
    QString WhereText;
    QVariantMap WhereParams;
    QString Hint;

private:
    QString build(const QString &schemeName, const mrl::data::DataSet &master, const mrl::db::Dialect &dialect,
                  QVariantMap *params, QString *hint) const;
};

} // namespace tvrx

namespace tvrx {
// The creator's select: Base (which ends in a WHERE clause), then "AND "
// and WhereText when there is one, then "ORDER BY " and the checked sort,
// or DefaultOrder when the scheme has no sort (none when that is empty too).
QString ComposeSchemeSelect(const QString &base, const TAnySprScheme &scheme, const mrl::data::DataSet &master,
                            const QString &defaultOrder = {});
} // namespace tvrx
