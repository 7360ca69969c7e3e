#pragma once
// Schema libraries: a Windows library whose resources describe tables,
// columns and keys in a compact byte form (16-bit little-endian numbers,
// Windows-1251 texts ended by a zero byte). The file is read as data
// (PeResources.h); no code of it runs.
//
//   directory  type 4097, name 1: table records up to a tag of -1
//   columns    type 4102; primary key 4103; secondary keys 4104;
//   foreign keys 4105, each named by the number in its table record
//
// The tables have no iid and no triggers; the schema has no procedures and
// no commands. A foreign key's master fields are its master table's primary
// key.

#include "Schema/DbMultiFile.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace schema {

// The resource types of a schema library.
inline constexpr int kSchemaDirectoryType = 4097;
inline constexpr int kSchemaColumnsType = 4102;
inline constexpr int kSchemaPrimaryKeyType = 4103;
inline constexpr int kSchemaSecondaryKeysType = 4104;
inline constexpr int kSchemaForeignKeysType = 4105;

// The name that stands for the system's own schema: the company schema
// files of CompanySchemaFolder(), never a library looked up on a path.
inline constexpr char kDefaultSchemaLibrary[] = "rebuild";

// Builds the schema from the bytes of a library; File names it in messages.
// A record that overruns its resource, an unknown type code, a name held
// twice or a foreign key to a table the library lacks raise mrl::Error
// naming the file (and table); nothing is returned then.
std::unique_ptr<TDataBaseInfo> ReadSchemaLibrary(const QByteArray &bytes, const QString &file);

// The schema of the library File (a regular file of at most 16 MB) as a
// multi-file schema of one root; "rebuild" (or "rebuild.dll") gives the
// company schema files instead.
std::shared_ptr<const IDatabaseInfo> LoadSchemaDll(const QString &file);

} // namespace schema
