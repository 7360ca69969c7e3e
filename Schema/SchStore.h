#pragma once
// The applied schema files kept inside the database: when the accounting
// part is brought to a schema from files, a copy of those files goes into
// BH_CONFIG (row kAppliedSchemaConfigId, column CF_UST) as the component
// stream of one TSchStore, so an administrator can write them back later.
//
// The stream: "TPF0", class "TSchStore", no name, the defined property
// "DataFiles" holding a list of strings, name then content for each file
// (names Windows-1251 without a folder, contents unchanged), then the ends.
//
//   StoreSchemaFiles({"/opt/schema/a.scm", "/opt/schema/b.scm"}, db);
//   RestoreSchemaFiles("/tmp/restored", db);   // writes a.scm and b.scm

#include "platform/db/Database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace schema {

inline constexpr char kAppliedSchemaConfigId[] = "{9E04B2AC-814B-11D3-8E2C-204C4F4F5020}";

struct TSchStoreFile {
    QString name;       // the file name alone
    QByteArray content; // the whole file
    friend bool operator==(const TSchStoreFile &, const TSchStoreFile &) = default;
};

// The stream of the listed files, in list order; an empty file is skipped.
// A file that cannot be read, or whose name Windows-1251 cannot hold,
// raises mrl::Error naming it.
QByteArray WriteSchStore(const QStringList &files);
// The pairs of a stream; anything else (another class or property, a name
// without content, a damaged length) raises mrl::Error.
std::vector<TSchStoreFile> ReadSchStore(const QByteArray &bytes);

// Replaces the stored files with the listed ones in one transaction: a
// failed insert leaves the earlier row in place.
void StoreSchemaFiles(const QStringList &files, mrl::db::Database db);

// Writes the stored files into Folder, replacing files of the same name;
// a later file of one name wins. No BH_CONFIG table or no row: nothing is
// written and nothing is reported. A stored name that is not a plain file
// name ("..", a folder part, empty) is refused before any file is written.
// Answers the paths written.
QStringList RestoreSchemaFiles(const QString &folder, mrl::db::Database db);

} // namespace schema
