#pragma once
// The address classifier (KLADR places and streets) and the country
// classifier OKSM in the company database: KLADR_KLADR and KLADR_STREET
// (NAME, SOCR, CODE, INDEX) and OKSM_COUNTRY (DIGIT3, ALPHA2, ALPHA3,
// NMCOUNTRY). The client reads the published files; here the rows are
// written.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace mrl::db {
class Database;
}

namespace srv {

enum class ClassifierKind { Places, Streets, Countries };

// The table a kind fills, its four columns in their order, the column of
// its key and the key's exact length in digits.
QString ClassifierTable(ClassifierKind kind);
QStringList ClassifierColumns(ClassifierKind kind);
int ClassifierKeyColumn(ClassifierKind kind);
int ClassifierKeyLength(ClassifierKind kind);

// One row: the values of the four columns (blank ones are stored as none).
using ClassifierRow = std::array<QString, 4>;

// Replaces the whole table of Kind with Rows in one transaction: a failing
// database leaves the table as it was. Returns the rows written.
int ReplaceClassifierRows(mrl::db::Database db, ClassifierKind kind, const QList<ClassifierRow> &rows);

// The small extract the tests and the demo company use: a few regions,
// districts, cities, settlements, streets and countries.
QList<ClassifierRow> ClassifierExtractRows(ClassifierKind kind);
// Fills the three tables with the extract.
void FillDemoClassifier(mrl::db::Database db);
// Structured addresses of some demo firms from the extract.
void FillDemoAddresses(mrl::db::Database &db);

} // namespace srv
