#pragma once
// Local tables of the workstation: their compiled-in definitions and the
// resource format they are kept in.
//
// The client folder keeps the layout store TABSCL, the report list REP_TBL
// and the chart table SCL_GRPH; the exchange folder keeps the tables of the
// exchange packets. All local tables of one folder live in ONE SQLite file
// of that folder: "marelpdx.db" in the client folder (the database MarelPdx)
// and "exchange.db" in the exchange folder. The extension ".db" keeps the
// file, and SQLite's "-wal" and "-shm" companions, among the local table
// files that a plain folder copy leaves alone (IsLocalTableFile).
//
// Table structures are never written by hand: each is a definition of
// resource type 4096, and resource type 4097 holds sets naming the tables to
// check (LocalTableCheck.h). The definitions are compiled in as bytes in
// the resource layout (16-bit little-endian integers, zero-ended
// Windows-1251 texts), built at first use from the readable lists in
// LocalTables.cpp and ExchangeTables.cpp, and read back through
// CResourceStream, so that damaged bytes read as far as they go.
//
// Type 4096, one table definition:
//   fields:  name, type code, subtype, size, decimals ... ended by an empty name
//   indexes: name (empty: primary), field list ("A;B"), flags ... ended by an
//            entry with an empty field list, or by the end of the resource
// Type 4097, one set: key, definition id, table name, second name, reserved
// ... ended by the word -1; a resource of one byte or less is an empty set.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace mrl::db {
class Database;
}

namespace tvrx {

// ---- Resource types, codes and flags -----------------------------------------

inline constexpr int RT_LOCALTABLE = 4096; // one table definition per id
inline constexpr int RT_LOCALSET = 4097;   // one set of tables per id

// Type codes of a field entry.
enum TLocalFieldType : int {
    lftSmallInt = 0,
    lftInteger = 1,
    lftDecimal = 2,
    lftNumeric = 3,
    lftFloat = 4,
    lftChar = 5,
    lftVarChar = 6,
    lftDate = 7,
    lftBoolean = 8,
    lftBlob = 9,
    lftTime = 10,
    lftTimestamp = 11,
    lftMoney = 12,
    lftAutoInc = 13,
    lftBytes = 14,
};

// Subtypes: floating point with money, memo BLOB (BLOB(n,k) has 21 + k),
// 32-bit integer with auto-increment.
inline constexpr int MoneySubtype = 21;
inline constexpr int BlobSubtypeBase = 21;
inline constexpr int MemoSubtype = 22;
inline constexpr int AutoIncSubtype = 29;

// Index flags.
enum TLocalIndexFlag : int {
    lifPrimary = 1,
    lifUnique = 2,
    lifDescending = 4,
    lifCaseSensitive = 8,
};

// Longest field and index name of a definition, longest table name of a set.
inline constexpr int MaxLocalFieldName = 31;
inline constexpr int MaxLocalIndexName = 31;
inline constexpr int MaxLocalTableName = 8;

// ---- Definitions as read -----------------------------------------------------

struct TLocalFieldDef {
    QString name;
    int type = lftSmallInt;
    int subtype = 0;
    int size = 0;     // characters of CHAR and VARCHAR, digits or bytes otherwise
    int decimals = 0;
};

struct TLocalIndexDef {
    QString name;   // empty for the primary index
    QString fields; // "A;B"
    int flags = 0;

    bool isPrimary() const { return (flags & lifPrimary) != 0 || name.isEmpty(); }
};

struct TLocalTableDef {
    QList<TLocalFieldDef> fields;
    QList<TLocalIndexDef> indexes;
};

// ---- Resource reading ----------------------------------------------------------

// One resource's bytes and a read position. A read that runs out of data
// sets the end flag and returns what it got (0 for missing bytes); a text
// stops at its zero byte or at the end of the data.
class CResourceStream {
public:
    CResourceStream() = default;
    explicit CResourceStream(const QByteArray &bytes) : m_bytes(bytes) {}
    virtual ~CResourceStream() = default;

    void SetBytes(const QByteArray &bytes);
    const QByteArray &Bytes() const { return m_bytes; }
    void Rewind();

    quint8 ReadByte();
    qint16 ReadWord();
    QString ReadText();

    // Set by a read that ran out of data.
    bool EndFlag() const { return m_end; }
    // No byte left to read.
    bool AtEnd() const { return m_pos >= m_bytes.size(); }

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
    bool m_end = false;
};

// Reads the records of a resource one after another; the descendant reads
// one record and compares its key.
class CResourceTable : public CResourceStream {
public:
    // Back to the first record.
    void First();
    // Reads on to the next record whose key equals Key; false when the
    // records end (end marker, end of data or a record cut short).
    bool FindNext(int key);

protected:
    // Reads the record at the read position; false at the end of the records.
    virtual bool ReadRecord() = 0;
    virtual bool KeyEquals(int key) const = 0;

private:
    bool m_finished = false;
};

// One record of a set (type 4097).
struct TCH_FileRecord {
    int key = 0;
    int definitionId = 0;
    QString tableName;  // at most 8 characters
    QString secondName; // at most 8 characters; not used by the check
    int reserved = 0;
};

// The records of one set; the key is a record's first word.
class TCH_FileTable : public CResourceTable {
public:
    // Loads set SetId of the program's resources; false when there is none.
    bool LoadSet(int setId);
    // The record found by the last FindNext.
    const TCH_FileRecord &Record() const { return m_record; }
    // Every record with Key, in resource order (from the first record on).
    QList<TCH_FileRecord> RecordsWithKey(int key);

protected:
    bool ReadRecord() override;
    bool KeyEquals(int key) const override { return m_record.key == key; }

private:
    TCH_FileRecord m_record;
};

// Reads a table definition as far as its bytes go: a field or index entry
// cut short by the end of the data is left out.
TLocalTableDef ReadTableDefinition(const QByteArray &bytes);
// Definition Id of the program's resources; false when there is none.
bool LoadTableDefinition(int id, TLocalTableDef &definition);

// ---- Resource writing ----------------------------------------------------------

class CResourceWriter {
public:
    void WriteWord(int value);
    // Windows-1251 text and its zero byte.
    void WriteText(const QString &text);
    const QByteArray &Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The bytes of a definition: the index list is ended by an empty entry, or,
// without indexes, by the end of the resource. Raises mrl::InternalError for
// a name longer than the format holds.
QByteArray BuildTableDefinition(const TLocalTableDef &definition);
// The bytes of a set, ended by -1.
QByteArray BuildTableSet(const QList<TCH_FileRecord> &records);

// Fields written as the definitions read: "NAME CHAR(20); N NUMERIC(1,0);
// MEMO BLOB(10,1); RECNO AUTOINC". Raises mrl::InternalError for anything
// else (the lists are compiled in).
QList<TLocalFieldDef> ParseFieldList(const char *text);

// ---- The compiled-in lists -------------------------------------------------------

struct TLocalIndexSpec {
    const char *name; // "" for the primary index
    const char *fields;
    int flags;
};

struct TLocalTableSpec {
    int id;
    const char *tables; // the tables built from it, for the reader's eye only
    const char *fields; // as ParseFieldList reads them
    std::vector<TLocalIndexSpec> indexes;
};

struct TLocalSetRecordSpec {
    int key;
    int definition;
    const char *table;
};

struct TLocalSetSpec {
    int id;
    std::vector<TLocalSetRecordSpec> records;
};

struct TLocalTableSource {
    std::vector<TLocalSetSpec> sets;
    std::vector<TLocalTableSpec> definitions;
};

// Set 1, the client folder's tables (LocalTables.cpp).
const TLocalTableSource &ClientTableSource();
// Set 2, the exchange packet's tables (ExchangeTables.cpp).
const TLocalTableSource &ExchangeTableSource();

TLocalTableDef TableDefinitionOf(const TLocalTableSpec &spec);

// ---- The program's resources -----------------------------------------------------

// Resource Type/Id (the compiled-in ones, or one set by SetLocalResource);
// false when there is none.
bool FindLocalResource(int type, int id, QByteArray &bytes);
// Adds or replaces a resource for the rest of the run.
void SetLocalResource(int type, int id, const QByteArray &bytes);
void RemoveLocalResource(int type, int id);
// Back to the compiled-in resources only.
void ResetLocalResources();

// ---- Columns ---------------------------------------------------------------------

// What a column is, in the terms the matching rules speak of.
enum class TLocalColumnKind {
    Unknown,
    Int16,
    Int32,
    Bcd,
    Float,
    String,
    Date,
    Logical,
    Blob,
    Time,
    Timestamp,
    Bytes,
};

struct TLocalColumnType {
    TLocalColumnKind kind = TLocalColumnKind::Unknown;
    int subtype = 0; // MoneySubtype, AutoIncSubtype, 21 + k for BLOB(n,k)
    int size = 0;
    int decimals = 0;
};

// The kind an expected field asks for.
TLocalColumnType ExpectedColumnType(const TLocalFieldDef &field);
// The kind of a table column from its declared type text ("CHAR(32)",
// "NUMERIC(1,0)", "MONEY", "AUTOINC" ...). AutoIncrementKey: the column is
// the table's INTEGER PRIMARY KEY of a table made with AUTOINCREMENT.
TLocalColumnType DeclaredColumnType(const QString &declaredType, bool autoIncrementKey = false);

// Whether a table column can stand for an expected field: same name (case
// aside) and kind; money only for money; BLOB and integer subtypes equal;
// string, BLOB, BCD and bytes sizes equal; BCD decimals equal. Floating
// point fields match whatever size and decimals they declare.
bool LocalFieldMatches(const TLocalFieldDef &expected, const QString &columnName,
                       const TLocalColumnType &column);

// The column of a CREATE TABLE or ALTER TABLE ADD COLUMN: the quoted name
// and its declared type. RowidKey: an AUTOINC field that becomes the
// table's "INTEGER PRIMARY KEY AUTOINCREMENT" (only at CREATE TABLE).
// Raises mrl::Error for a name that is no identifier or an unknown code.
QString LocalColumnText(const TLocalFieldDef &field, bool rowidKey = false);

// ---- Local database files --------------------------------------------------------

inline constexpr char ClientLocalAlias[] = "MarelPdx";
inline constexpr char ClientLocalFileName[] = "marelpdx.db";
inline constexpr char ExchangeLocalFileName[] = "exchange.db";

// Folder (with or without its trailing separator) + FileName.
QString LocalDatabasePath(const QString &folder, const QString &fileName = QString::fromLatin1(ClientLocalFileName));

// The local database of Folder registered as AliasName and connected; the
// file is created when missing. A connection of that name on the same file
// is reused; one on another file is replaced. A file that is not a
// database raises mrl::Error and is left as it is; so does an empty or
// missing Folder (no file is made in the current folder).
mrl::db::Database OpenLocalDatabase(const QString &folder, const QString &aliasName,
                                    const QString &fileName = QString::fromLatin1(ClientLocalFileName));

} // namespace tvrx
