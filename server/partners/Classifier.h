#pragma once
// The address classifier (KLADR places and streets) and the country
// classifier OKSM in the company database, loaded from their published DBF
// files (dBASE III, texts in cp866). A file fills the table its columns
// name: CODE of 13 characters the places (KLADR_KLADR), CODE of 17 the
// streets (KLADR_STREET), DIGIT3 the countries (OKSM_COUNTRY).
//
// Loading replaces the whole table in one transaction: a damaged file, a
// file in another code page or a failing database leaves the table as it
// was (mrl::Error with the message for the user).

#include <QByteArray>
#include <QString>

namespace mrl::db {
class Database;
}

namespace srv {

enum class ClassifierKind { Places, Streets, Countries };

// The table a kind fills.
QString ClassifierTable(ClassifierKind kind);

// Loads the bytes of one DBF file (FileName only names it in messages);
// returns the rows written.
int LoadClassifierDbf(mrl::db::Database db, const QByteArray &bytes, const QString &fileName);
// The same from a file on disk (a regular file of at most 512 MB).
int LoadClassifierFile(mrl::db::Database db, const QString &path);

// The small extract the tests and the demo company use: a few regions,
// districts, cities, settlements, streets and countries, as the published
// DBF files write them.
QByteArray ClassifierExtractDbf(ClassifierKind kind);
// Loads the three files of the extract.
void FillDemoClassifier(mrl::db::Database db);
// Structured addresses of some demo firms from the extract.
void FillDemoAddresses(mrl::db::Database &db);

} // namespace srv
