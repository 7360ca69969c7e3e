/*
 * Keeps descriptions of local tables as compact bytes in a process-wide store and maps their
 * fields to and from SQLite column types. Compiled text specifications pass through ParseFieldList
 * and the Build functions into bytes, which LoadSet and LoadTableDefinition fetch with
 * FindLocalResource and decode again, so writer and reader must change together. The store fills
 * itself on first use and is guarded by one mutex. LocalColumnText writes a column's declared
 * type, DeclaredColumnType interprets such text, and LocalFieldMatches compares the result with
 * the described field. OpenLocalDatabase supplies the SQLite connection for a folder.
 */
#include "client/LocalTables.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlError.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

namespace tvrx {

// ---- The client folder's tables ----------------------------------------------

const TLocalTableSource &ClientTableSource()
{
    // In a set record the middle number is the id of a definition, so 24 leads from REP_TBL to its
    // field list. An index entry holds a name, its fields and flags; the name may be empty, the
    // fields may not. The field text must follow the syntax of ParseFieldList.
    static const TLocalTableSource source = {
        // Set 1: every record has key 2.
        {{1,
          {
              {2, 19, "SCL_GRPH"},
              {2, 24, "REP_TBL"},
              {2, 36, "TABSCL"},
          }}},
        {
            {19, "SCL_GRPH",
             "RECNO AUTOINC; Y1 NUMERIC(1,0); Y2 NUMERIC(1,0); Y3 NUMERIC(1,0); Y4 NUMERIC(1,0); "
             "Y5 NUMERIC(1,0); Y6 NUMERIC(1,0); Y7 NUMERIC(1,0); Y8 NUMERIC(1,0); Y9 NUMERIC(1,0); "
             "Y10 NUMERIC(1,0); Y11 NUMERIC(1,0); Y12 NUMERIC(1,0); Y13 NUMERIC(1,0); "
             "Y14 NUMERIC(1,0); Y15 NUMERIC(1,0); Y16 NUMERIC(1,0); Y17 NUMERIC(1,0); "
             "Y18 NUMERIC(1,0); Y19 NUMERIC(1,0); Y20 NUMERIC(1,0); X CHAR(30)",
             {
                 {"", "RECNO", 3},
                 {"Y123", "Y1;Y2;Y3;Y4;Y5;Y6", 0},
             }},
            {24, "REP_TBL",
             "RECNO AUTOINC; REPORTTYPE INTEGER; USERNAME CHAR(32); DESCRIPTION CHAR(30); PATH CHAR(144)",
             {
                 {"", "RECNO", 3},
                 {"RPT", "REPORTTYPE", 0},
             }},
            {36, "TABSCL",
             "TABLE_NAME CHAR(32); FIELD_NAME CHAR(32); DISPLAY_WIDTH SMALLINT; DISPLAY_LABEL CHAR(64); "
             "DISPLAY_INDEX SMALLINT; DISPLAY_VISIBLE BOOLEAN",
             {
                 {"", "TABLE_NAME;FIELD_NAME", 3},
             }},
        },
    };
    return source;
}

// ---- Reading ----------------------------------------------------------------------

void CResourceStream::SetBytes(const QByteArray &bytes)
{
    m_bytes = bytes;
    Rewind();
}

void CResourceStream::Rewind()
{
    m_pos = 0;
    m_end = false;
}

// Past the last byte this returns 0 and raises m_end. Reading the last byte itself does not raise
// it, which lets callers tell a record that ends exactly with the data from one cut short.
quint8 CResourceStream::ReadByte()
{
    if (m_pos >= m_bytes.size()) {
        m_end = true;
        return 0;
    }
    return quint8(m_bytes.at(m_pos++));
}

// Low byte first, signed: the bytes 24 00 (hex) give 36, and FF FF gives -1. The two reads are
// separate statements because C++ does not fix the order in which the operands of | are evaluated.
qint16 CResourceStream::ReadWord()
{
    const quint8 low = ReadByte();
    const quint8 high = ReadByte();
    return qint16(quint16(low) | quint16(high) << 8);
}

QString CResourceStream::ReadText()
{
    QByteArray text;
    while (true) {
        // Text that runs out before its zero byte is still returned, with m_end raised, so the
        // caller has to check the flag before relying on it.
        if (m_pos >= m_bytes.size()) {
            m_end = true;
            break;
        }
        const char c = m_bytes.at(m_pos++);
        if (c == '\0')
            break;
        text.append(c);
    }
    return mrl::codepage::fromCp1251(text);
}

void CResourceTable::First()
{
    Rewind();
    m_finished = false;
}

bool CResourceTable::FindNext(int key)
{
    // Once the end is met, m_finished keeps further calls returning false until First(). A hit
    // leaves the stream just behind the matching record, so the next call goes on to the next
    // match.
    while (!m_finished) {
        if (!ReadRecord()) {
            m_finished = true;
            break;
        }
        if (KeyEquals(key))
            return true;
    }
    return false;
}

bool TCH_FileTable::LoadSet(int setId)
{
    QByteArray bytes;
    if (!FindLocalResource(RT_LOCALSET, setId, bytes))
        return false;
    // One byte cannot hold even a key, so such a resource counts as an empty set. The result is
    // still true because the resource exists; when it does not, the set loaded earlier stays in
    // place.
    SetBytes(bytes.size() <= 1 ? QByteArray() : bytes);
    First();
    return true;
}

// Scans the whole set and rewinds it afterwards, so a FindNext search in progress loses its place.
// The records come in stored order.
QList<TCH_FileRecord> TCH_FileTable::RecordsWithKey(int key)
{
    QList<TCH_FileRecord> records;
    First();
    while (FindNext(key))
        records.append(m_record);
    First();
    return records;
}

bool TCH_FileTable::ReadRecord()
{
    if (AtEnd())
        return false;
    // Filled as a local and copied to m_record only when whole, so a failed read leaves the
    // previous record intact.
    TCH_FileRecord r;
    r.key = ReadWord();
    // A key of -1 is the end mark written by BuildTableSet, so no record can use it as its own
    // key.
    if (EndFlag() || r.key == -1)
        return false;
    r.definitionId = ReadWord();
    // Overlong names are cut here on reading, whereas BuildTableSet throws on them.
    r.tableName = ReadText().left(MaxLocalTableName);
    r.secondName = ReadText().left(MaxLocalTableName);
    r.reserved = ReadWord();
    // A record cut short by the end of the data is no record.
    if (EndFlag())
        return false;
    m_record = r;
    return true;
}

// The layout is a run of fields (a name and four words each), an empty name, then optional indexes
// (a name, a field list and a flags word). Broken data raises no error: an entry cut short is
// dropped, and the whole entries before it are returned.
TLocalTableDef ReadTableDefinition(const QByteArray &bytes)
{
    CResourceStream s(bytes);
    TLocalTableDef def;
    while (true) {
        TLocalFieldDef f;
        f.name = s.ReadText();
        if (s.EndFlag() || f.name.isEmpty())
            break;
        f.name = f.name.left(MaxLocalFieldName);
        f.type = s.ReadWord();
        f.subtype = s.ReadWord();
        f.size = s.ReadWord();
        f.decimals = s.ReadWord();
        if (s.EndFlag())
            return def;
        def.fields.append(f);
    }
    // Only an empty name that was really stored leads on to the indexes; if the data simply ran
    // out, the definition ends here.
    if (s.EndFlag())
        return def;
    while (!s.AtEnd()) {
        TLocalIndexDef ix;
        ix.name = s.ReadText().left(MaxLocalIndexName);
        ix.fields = s.ReadText();
        // The end mark is recognised by the empty field list and not by the name, since an index
        // may have no name, like the one on RECNO in REP_TBL.
        if (s.EndFlag() || ix.fields.isEmpty())
            break;
        ix.flags = s.ReadWord();
        if (s.EndFlag())
            break;
        def.indexes.append(ix);
    }
    return def;
}

// Leaves definition untouched when the resource is missing. True means only that the resource was
// found, not that any field could be decoded from it.
bool LoadTableDefinition(int id, TLocalTableDef &definition)
{
    QByteArray bytes;
    if (!FindLocalResource(RT_LOCALTABLE, id, bytes))
        return false;
    definition = ReadTableDefinition(bytes);
    return true;
}

// ---- Writing ----------------------------------------------------------------------

void CResourceWriter::WriteWord(int value)
{
    // The cast keeps the low 16 bits, so -1 is stored as FF FF and ReadWord returns -1 again. Only
    // values from -32768 to 32767 come back unchanged.
    const quint16 v = quint16(qint16(value));
    m_bytes.append(char(v & 0xff));
    m_bytes.append(char(v >> 8));
}

void CResourceWriter::WriteText(const QString &text)
{
    m_bytes.append(mrl::codepage::toCp1251(text));
    // The zero byte is the only thing that separates one text from what follows, so empty text
    // still takes one byte.
    m_bytes.append('\0');
}

namespace {

void requireLength(const QString &name, int maxLength)
{
    if (name.size() > maxLength)
        throw mrl::InternalError(QStringLiteral("Имя %1 длиннее %2 символов").arg(name).arg(maxLength));
}

} // namespace

QByteArray BuildTableDefinition(const TLocalTableDef &definition)
{
    CResourceWriter w;
    for (const TLocalFieldDef &f : definition.fields) {
        // An empty name would be read back as the end of the field list and hide the fields after
        // it.
        if (f.name.isEmpty())
            throw mrl::InternalError(QStringLiteral("Поле без имени в описании таблицы"));
        requireLength(f.name, MaxLocalFieldName);
        w.WriteText(f.name);
        w.WriteWord(f.type);
        w.WriteWord(f.subtype);
        w.WriteWord(f.size);
        w.WriteWord(f.decimals);
    }
    w.WriteText(QString());
    // Without indexes nothing follows the field end mark, and the reader finds itself at the end
    // of the data. With them, the two empty texts below form an entry without fields, at which the
    // reader stops.
    if (!definition.indexes.isEmpty()) {
        for (const TLocalIndexDef &ix : definition.indexes) {
            if (ix.fields.isEmpty())
                throw mrl::InternalError(QStringLiteral("Индекс без полей в описании таблицы"));
            requireLength(ix.name, MaxLocalIndexName);
            w.WriteText(ix.name);
            w.WriteText(ix.fields);
            w.WriteWord(ix.flags);
        }
        w.WriteText(QString());
        w.WriteText(QString());
    }
    return w.Bytes();
}

QByteArray BuildTableSet(const QList<TCH_FileRecord> &records)
{
    CResourceWriter w;
    for (const TCH_FileRecord &r : records) {
        requireLength(r.tableName, MaxLocalTableName);
        requireLength(r.secondName, MaxLocalTableName);
        w.WriteWord(r.key);
        w.WriteWord(r.definitionId);
        w.WriteText(r.tableName);
        w.WriteText(r.secondName);
        w.WriteWord(r.reserved);
    }
    // An empty list still yields these two bytes, which read back as a set without records.
    w.WriteWord(-1);
    return w.Bytes();
}

QList<TLocalFieldDef> ParseFieldList(const char *text)
{
    // NAME TYPE or NAME TYPE(a) or NAME TYPE(a,b)
    static const QRegularExpression entry(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\s+([A-Z]+)(?:\\((\\d+)(?:,(\\d+))?\\))?$"));
    struct Kind {
        const char *word;
        int type;
        int args; // numbers in parentheses
    };
    static const Kind kinds[] = {
        {"SMALLINT", lftSmallInt, 0}, {"INTEGER", lftInteger, 0},   {"DECIMAL", lftDecimal, 2},
        {"NUMERIC", lftNumeric, 2},   {"FLOAT", lftFloat, 2},       {"CHAR", lftChar, 1},
        {"VARCHAR", lftVarChar, 1},   {"DATE", lftDate, 0},         {"BOOLEAN", lftBoolean, 0},
        {"BLOB", lftBlob, 2},         {"TIME", lftTime, 0},         {"TIMESTAMP", lftTimestamp, 0},
        {"MONEY", lftMoney, 0},       {"AUTOINC", lftAutoInc, 0},   {"BYTES", lftBytes, 1},
    };

    QList<TLocalFieldDef> fields;
    // Semicolons separate the fields, which leaves the comma free for the two numbers of a type. A
    // trailing semicolon is harmless, but a part made only of blanks fails the match below and
    // throws.
    const QStringList parts = QString::fromLatin1(text).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &raw : parts) {
        const QString part = raw.trimmed();
        const auto m = entry.match(part);
        const Kind *kind = nullptr;
        if (m.hasMatch())
            for (const Kind &k : kinds)
                if (m.captured(2) == QLatin1String(k.word))
                    kind = &k;
        // Counts the numbers given: 2 for NUMERIC(1,0), 1 for CHAR(30), 0 for AUTOINC. The count
        // must equal the type's args exactly, so NUMERIC(5) or a bare CHAR throws.
        const int args = m.hasMatch() ? int(!m.captured(3).isEmpty()) + int(!m.captured(4).isEmpty()) : -1;
        if (!kind || args != kind->args)
            throw mrl::InternalError(QStringLiteral("Неверное описание поля: %1").arg(part));
        TLocalFieldDef f;
        f.name = m.captured(1);
        f.type = kind->type;
        // toInt gives 0 for a number that was not written, so DATE gets size 0 and decimals 0.
        const int a = m.captured(3).toInt();
        const int b = m.captured(4).toInt();
        switch (kind->type) {
        // The second number of a BLOB is an offset from BlobSubtypeBase: BLOB(240,1) gives size
        // 240 and subtype BlobSubtypeBase + 1.
        case lftBlob:
            f.size = a;
            f.subtype = BlobSubtypeBase + b;
            break;
        case lftAutoInc:
            f.subtype = AutoIncSubtype;
            break;
        case lftMoney:
            f.subtype = MoneySubtype;
            break;
        default:
            f.size = a;
            f.decimals = b;
            break;
        }
        fields.append(f);
    }
    return fields;
}

TLocalTableDef TableDefinitionOf(const TLocalTableSpec &spec)
{
    TLocalTableDef def;
    def.fields = ParseFieldList(spec.fields);
    for (const TLocalIndexSpec &ix : spec.indexes)
        def.indexes.append({QString::fromLatin1(ix.name), QString::fromLatin1(ix.fields), ix.flags});
    return def;
}

// ---- The program's resources -------------------------------------------------------

namespace {

// The fields loaded and resources may be touched only with the mutex held. QMutex is not recursive
// here, so code that runs under the lock must not call FindLocalResource or the other locking
// functions.
struct ResourceStore {
    QMutex mutex;
    bool loaded = false;
    QHash<quint64, QByteArray> resources;
};

ResourceStore &store()
{
    // A local static is created on the first call, and C++ makes that creation thread-safe, so the
    // mutex exists before anyone can lock it.
    static ResourceStore s;
    return s;
}

quint64 resourceKey(int type, int id)
{
    // Type 1 with id 2 gives 0x0000000100000002. Going through quint32 first keeps the sign of a
    // negative id from spreading into the type half.
    return quint64(quint32(type)) << 32 | quint32(id);
}

void addSource(QHash<quint64, QByteArray> &resources, const TLocalTableSource &source)
{
    for (const TLocalTableSpec &spec : source.definitions) {
        const quint64 key = resourceKey(RT_LOCALTABLE, spec.id);
        // Both sources are added to one hash, so a definition id must be unique across them. The
        // type is part of the key, so sets are numbered independently of definitions.
        if (resources.contains(key))
            throw mrl::InternalError(QStringLiteral("Описание таблицы %1 задано дважды").arg(spec.id));
        resources.insert(key, BuildTableDefinition(TableDefinitionOf(spec)));
    }
    for (const TLocalSetSpec &set : source.sets) {
        const quint64 key = resourceKey(RT_LOCALSET, set.id);
        if (resources.contains(key))
            throw mrl::InternalError(QStringLiteral("Список таблиц %1 задан дважды").arg(set.id));
        QList<TCH_FileRecord> records;
        for (const TLocalSetRecordSpec &r : set.records) {
            TCH_FileRecord rec;
            rec.key = r.key;
            rec.definitionId = r.definition;
            rec.tableName = QString::fromLatin1(r.table);
            records.append(rec);
        }
        resources.insert(key, BuildTableSet(records));
    }
}

// Called with the store locked.
void loadCompiled(ResourceStore &s)
{
    if (s.loaded)
        return;
    // Filled aside and handed over only when complete: if a source throws, the store stays
    // unloaded and the next call tries again.
    QHash<quint64, QByteArray> resources;
    addSource(resources, ClientTableSource());
    addSource(resources, ExchangeTableSource());
    s.resources = resources;
    s.loaded = true;
}

} // namespace

bool FindLocalResource(int type, int id, QByteArray &bytes)
{
    ResourceStore &s = store();
    QMutexLocker lock(&s.mutex);
    loadCompiled(s);
    const auto it = s.resources.constFind(resourceKey(type, id));
    if (it == s.resources.constEnd())
        return false;
    // Assigned while the lock is still held. The caller gets a value of its own, which a later
    // SetLocalResource does not change.
    bytes = it.value();
    return true;
}

void SetLocalResource(int type, int id, const QByteArray &bytes)
{
    ResourceStore &s = store();
    QMutexLocker lock(&s.mutex);
    // The compiled entries must be in first: loading replaces the whole hash and would wipe out an
    // entry inserted before it.
    loadCompiled(s);
    s.resources.insert(resourceKey(type, id), bytes);
}

void RemoveLocalResource(int type, int id)
{
    ResourceStore &s = store();
    QMutexLocker lock(&s.mutex);
    // Loading first matters here too, or a later load would bring the removed entry back.
    loadCompiled(s);
    s.resources.remove(resourceKey(type, id));
}

void ResetLocalResources()
{
    ResourceStore &s = store();
    QMutexLocker lock(&s.mutex);
    // Entries set or removed at run time are forgotten. The flag must be cleared as well, or
    // loadCompiled would return at once and leave the store empty.
    s.loaded = false;
    s.resources.clear();
    loadCompiled(s);
}

// ---- Columns ------------------------------------------------------------------------

TLocalColumnType ExpectedColumnType(const TLocalFieldDef &field)
{
    using K = TLocalColumnKind;
    TLocalColumnType t;
    switch (field.type) {
    case lftSmallInt: t.kind = K::Int16; break;
    case lftInteger: t.kind = K::Int32; break;
    case lftAutoInc:
        t.kind = K::Int32;
        t.subtype = AutoIncSubtype;
        break;
    case lftDecimal:
        t.kind = K::Bcd;
        t.size = field.size;
        t.decimals = field.decimals;
        break;
    // NUMERIC and FLOAT come out alike, without size or decimals, so a NUMERIC(1,0) field also
    // accepts a FLOAT(10,2) column.
    case lftNumeric:
    case lftFloat: t.kind = K::Float; break;
    case lftMoney:
        t.kind = K::Float;
        t.subtype = MoneySubtype;
        break;
    case lftChar:
    case lftVarChar:
        t.kind = K::String;
        t.size = field.size;
        break;
    case lftDate: t.kind = K::Date; break;
    case lftBoolean: t.kind = K::Logical; break;
    case lftBlob:
        t.kind = K::Blob;
        t.subtype = field.subtype;
        t.size = field.size;
        break;
    case lftTime: t.kind = K::Time; break;
    case lftTimestamp: t.kind = K::Timestamp; break;
    case lftBytes:
        t.kind = K::Bytes;
        t.size = field.size;
        break;
    default: break;
    }
    return t;
}

TLocalColumnType DeclaredColumnType(const QString &declaredType, bool autoIncrementKey)
{
    using K = TLocalColumnKind;
    // The type name is matched lazily, so blanks before the parenthesis stay out of it while inner
    // ones are kept: "char (30)" gives CHAR and 30, and "double precision" gives DOUBLE PRECISION.
    static const QRegularExpression form(
        QStringLiteral("^([A-Z][A-Z ]*?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?$"));
    TLocalColumnType t;
    const auto m = form.match(declaredType.trimmed().toUpper());
    if (!m.hasMatch())
        return t;
    const QString word = m.captured(1);
    const bool hasA = !m.captured(2).isEmpty();
    const int a = m.captured(2).toInt();
    const int b = m.captured(3).toInt();
    auto is = [&](const char *w) { return word == QLatin1String(w); };

    if (is("SMALLINT")) {
        t.kind = K::Int16;
    } else if (is("INTEGER") || is("INT")) {
        t.kind = K::Int32;
        // SQLite gives the declared type of such a key as plain INTEGER, so the text alone cannot
        // show the numbering and the caller has to supply it.
        if (autoIncrementKey)
            t.subtype = AutoIncSubtype;
    } else if (is("AUTOINC")) {
        t.kind = K::Int32;
        t.subtype = AutoIncSubtype;
    } else if (is("DECIMAL")) {
        t.kind = K::Bcd;
        t.size = a;
        t.decimals = b;
    } else if (is("NUMERIC") || is("FLOAT") || is("REAL") || is("DOUBLE") || is("DOUBLE PRECISION")) {
        t.kind = K::Float;
    } else if (is("MONEY")) {
        t.kind = K::Float;
        t.subtype = MoneySubtype;
    } else if (is("CHAR") || is("VARCHAR")) {
        // Without a length there is nothing to compare, so the kind keeps its default and a bare
        // CHAR is not taken for a string column.
        if (hasA) {
            t.kind = K::String;
            t.size = a;
        }
    } else if (is("DATE")) {
        t.kind = K::Date;
    } else if (is("BOOLEAN")) {
        t.kind = K::Logical;
    } else if (is("BLOB")) {
        t.kind = K::Blob;
        t.size = a;
        t.subtype = BlobSubtypeBase + b;
    } else if (is("TIME")) {
        t.kind = K::Time;
    } else if (is("TIMESTAMP")) {
        t.kind = K::Timestamp;
    } else if (is("BYTES")) {
        if (hasA) {
            t.kind = K::Bytes;
            t.size = a;
        }
    }
    return t;
}

bool LocalFieldMatches(const TLocalFieldDef &expected, const QString &columnName, const TLocalColumnType &column)
{
    using K = TLocalColumnKind;
    if (expected.name.compare(columnName, Qt::CaseInsensitive) != 0)
        return false;
    const TLocalColumnType want = ExpectedColumnType(expected);
    // An unknown kind matches nothing, not even another unknown one.
    if (want.kind == K::Unknown || column.kind != want.kind)
        return false;
    // Money stands only for money, either way round.
    const bool columnMoney = column.kind == K::Float && column.subtype == MoneySubtype;
    const bool wantMoney = want.kind == K::Float && want.subtype == MoneySubtype;
    // Money has to be settled before the checks below: they compare no subtype for Float and would
    // accept a MONEY column for a NUMERIC field.
    if (columnMoney || wantMoney)
        return columnMoney == wantMoney;
    // For Int32 the subtype marks auto-increment, so a plain INTEGER column does not satisfy an
    // AUTOINC field, nor the reverse.
    if ((column.kind == K::Blob || column.kind == K::Int32) && column.subtype != want.subtype)
        return false;
    // Sizes must be equal, not merely large enough: a CHAR(32) column does not match a CHAR(30)
    // field.
    if ((column.kind == K::String || column.kind == K::Blob || column.kind == K::Bcd || column.kind == K::Bytes)
        && column.size != want.size)
        return false;
    if (column.kind == K::Bcd && column.decimals != want.decimals)
        return false;
    return true;
}

QString LocalColumnText(const TLocalFieldDef &field, bool rowidKey)
{
    // The name becomes part of the SQL text, where it cannot be bound as a parameter, so it is
    // checked before anything is built.
    if (!mrl::db::Dialect::isValidIdentifier(field.name))
        throw mrl::Error(QStringLiteral("Недопустимое имя поля «%1» в описании локальной таблицы").arg(field.name));
    QString type;
    switch (field.type) {
    case lftSmallInt: type = QStringLiteral("SMALLINT"); break;
    case lftInteger: type = QStringLiteral("INTEGER"); break;
    case lftDecimal: type = QStringLiteral("DECIMAL(%1,%2)").arg(field.size).arg(field.decimals); break;
    case lftNumeric: type = QStringLiteral("NUMERIC(%1,%2)").arg(field.size).arg(field.decimals); break;
    case lftFloat: type = QStringLiteral("FLOAT(%1,%2)").arg(field.size).arg(field.decimals); break;
    case lftChar: type = QStringLiteral("CHAR(%1)").arg(field.size); break;
    case lftVarChar: type = QStringLiteral("VARCHAR(%1)").arg(field.size); break;
    case lftDate: type = QStringLiteral("DATE"); break;
    case lftBoolean: type = QStringLiteral("BOOLEAN"); break;
    // Takes the base off again, so that a field parsed from BLOB(240,1) is written as BLOB(240,1)
    // and DeclaredColumnType arrives at the same subtype.
    case lftBlob: type = QStringLiteral("BLOB(%1,%2)").arg(field.size).arg(field.subtype - BlobSubtypeBase); break;
    case lftTime: type = QStringLiteral("TIME"); break;
    case lftTimestamp: type = QStringLiteral("TIMESTAMP"); break;
    case lftMoney: type = QStringLiteral("MONEY"); break;
    case lftAutoInc:
        // Numbered by SQLite only as the rowid key; a later-added one keeps
        // the type text so that it still reads as an auto-increment field.
        type = rowidKey ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("AUTOINC");
        break;
    case lftBytes: type = QStringLiteral("BYTES(%1)").arg(field.size); break;
    default:
        // Unlike ExpectedColumnType, which lets an unknown type through with the default kind,
        // this has no text to write and throws.
        throw mrl::Error(QStringLiteral("Неизвестный тип %1 поля %2 в описании локальной таблицы")
                             .arg(field.type)
                             .arg(field.name));
    }
    return QLatin1Char('"') + field.name + QStringLiteral("\" ") + type;
}

// ---- Local database files -------------------------------------------------------------

QString LocalDatabasePath(const QString &folder, const QString &fileName)
{
    QString f = folder;
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return mrl::folders::withSlash(f) + fileName;
}

namespace {

bool samePath(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    // canonicalFilePath resolves links but is empty for a file that does not exist. If either file
    // is missing, the absolute paths are compared instead.
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

} // namespace

mrl::db::Database OpenLocalDatabase(const QString &folder, const QString &aliasName, const QString &fileName)
{
    using mrl::db::Database;
    // Never in the current folder nor in one the settings do not name.
    if (folder.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Папка локальных таблиц не задана"));
    if (!QFileInfo(folder).isDir())
        throw mrl::Error(QStringLiteral("Папка локальных таблиц не существует: %1").arg(folder));
    const QString path = LocalDatabasePath(folder, fileName);
    Database db = Database::find(aliasName);
    if (!db.isNull()) {
        // The alias is reused only if it already leads to this very file; open() is then called on
        // it before it is returned.
        if (db.engine() == mrl::db::Engine::SQLite && samePath(db.params().path, path)) {
            db.open();
            return db;
        }
        // The alias points elsewhere and has to be replaced, but not while its open connection is
        // busy. This check must precede remove(), which frees the alias for the new connection.
        if (db.isOpen() && db.isBusy())
            throw mrl::InternalError(
                QStringLiteral("Соединение %1 занято и не может быть переключено на %2").arg(aliasName, path));
        db.remove();
    }
    mrl::db::ConnectionParams p;
    p.engine = mrl::db::Engine::SQLite;
    p.path = path;
    // The database file may be missing and is then created; the folder may not, which is why it
    // was checked above.
    p.createIfMissing = true;
    db = Database::add(p, aliasName);
    try {
        db.open();
        // SQLite reads a file only when asked; ask now, so that a file that
        // is no database fails here and not halfway through a check.
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    } catch (const mrl::db::SqlError &e) {
        // Unregisters the failed connection, so that the next call does not find it under the
        // alias and take it for a usable one.
        db.remove();
        // SQLite keeps the primary result code in the low byte of an extended one: 267 & 0xff is
        // 11, so the corruption variants are caught too. Other codes are rethrown unchanged below.
        const int primary = e.nativeCode().toInt() & 0xff;
        if (primary == 26 || primary == 11) // SQLITE_NOTADB, SQLITE_CORRUPT
            throw mrl::Error(QStringLiteral("Файл локальных таблиц %1 повреждён или не является базой данных; "
                                            "файл оставлен без изменений.\n%2")
                                 .arg(path, e.engineMessage()));
        throw;
    } catch (...) {
        db.remove();
        throw;
    }
    return db;
}

} // namespace tvrx
