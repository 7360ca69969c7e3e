/*
 * Carries documents, payments and reference rows from one company database to another as a folder
 * of DBF tables with a header table. WritePacket picks rows through temporary id tables, copies
 * them table by table, adds their origins and writes the header last, when row counts and
 * shortened field names are known. UnpackPacket takes the header out of an archive first and lets
 * it decide which tables follow and how many bytes they may take. ApplyPacket runs PacketApplier
 * in one transaction: reference rows first, then documents, then payments, because each step needs
 * ids or rows from the one before. Both directions share EXCH_ORIGIN, where a sender and a first
 * id name the same document in different databases.
 */
#include "server/exchange/ExchangePacket.h"

#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/office/DbfTable.h"
#include "platform/office/ZipFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace srv {

using mrl::db::Database;
using mrl::db::Query;
using mrl::office::DbfField;
using mrl::office::DbfReader;
using mrl::office::DbfType;
using mrl::office::DbfWriter;

namespace {

const QString kOriginTable = QStringLiteral("EXP_ORIG");
const QString kWarehouseTable = QStringLiteral("EXPAD_R");
// The kind letters go into EXP_ORIG and are also stored in EXCH_ORIGIN on both sides, so changing
// one would cut existing origin rows off from their documents.
const QString kKindDocument = QStringLiteral("N");
const QString kKindPayment = QStringLiteral("P");

// The name is put in upper case because some packet names are spelled in mixed case, such as
// exp_AMEM. On a file system that tells cases apart, writer, reader and archive members must agree
// on one spelling.
QString packetFile(const QString &folder, const QString &table)
{
    return QDir(folder).filePath(table.toUpper() + QStringLiteral(".DBF"));
}

// --- columns and fields -------------------------------------------------------

struct PacketColumn {
    // The full database name. The field beside it may carry a shortened one, and the two are tied
    // together again through the header's FIELD rows.
    QString column; // upper case
    DbfField field;
};

// Chooses the packet type for a database column. The writer uses it to lay out a file and
// checkTypes uses it to decide what a column here expects, so a change affects both sending and
// receiving.
DbfField packetFieldOf(const mrl::db::ColumnInfo &c)
{
    DbfField f;
    // Each field may hold null, so that a database null does not arrive as zero or an empty text.
    f.nullable = true;
    switch (c.type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong: f.type = DbfType::Integer; break;
    case QMetaType::Double:
    case QMetaType::Float: f.type = DbfType::Double; break;
    case QMetaType::Bool: f.type = DbfType::Logical; break;
    case QMetaType::QDate: f.type = DbfType::Date; break;
    case QMetaType::QDateTime: f.type = DbfType::DateTime; break;
    default:
        // A character field holds at most 254 characters: a column of length 254 stays Character,
        // while 255, or a length that is zero or negative, goes to the memo file. Column types not
        // listed above also end up here and travel as text.
        if (c.length >= 1 && c.length <= 254) {
            f.type = DbfType::Character;
            f.length = c.length;
        } else {
            f.type = DbfType::Memo;
        }
    }
    return f;
}

// The columns of Table as packet fields, names cut to ten characters and
// made unique (the last characters replaced by a number).
QList<PacketColumn> packetColumnsOf(Database &db, const QString &table)
{
    QList<PacketColumn> out;
    QSet<QString> taken;
    for (const mrl::db::ColumnInfo &c : db.catalogue().columns(table)) {
        PacketColumn pc{c.name.toUpper(), packetFieldOf(c)};
        // OSTATOK_NEWPERIOD becomes OSTATOK_NE. If that name were taken, the loop would try
        // OSTATOK_N1, then OSTATOK_N2, and from 10 on it gives up two letters, as in OSTATOK_10,
        // so the result stays within ten characters.
        QString name = pc.column.left(10);
        for (int n = 1; taken.contains(name); ++n) {
            const QString suffix = QString::number(n);
            name = pc.column.left(10 - suffix.size()) + suffix;
        }
        taken.insert(name);
        pc.field.name = name;
        out << pc;
    }
    // With no columns there would be neither a field list nor a SELECT list to build, so an
    // unknown table stops the packet here.
    if (out.isEmpty())
        throw mrl::Error(QStringLiteral("Таблица %1 не найдена в базе данных").arg(table));
    return out;
}

void putValue(DbfWriter &out, int i, const DbfField &f, const QVariant &v)
{
    if (v.isNull()) {
        out.setNull(i);
        return;
    }
    switch (f.type) {
    case DbfType::Integer: out.setInteger(i, v.toLongLong()); break;
    case DbfType::Double: out.setNumber(i, v.toDouble()); break;
    case DbfType::Logical: out.setLogical(i, v.toBool()); break;
    case DbfType::Date: out.setDate(i, v.toDate()); break;
    case DbfType::DateTime: out.setDateTime(i, v.toDateTime()); break;
    default: out.setText(i, v.toString()); break;
    }
}

// The reverse of putValue, giving a null variant for a null field. It also takes Currency and
// Numeric, which packetFieldOf does not produce, so a table written by another program can still
// be read.
QVariant readValue(const DbfReader &in, int i)
{
    if (in.isNull(i))
        return {};
    switch (in.fields()[i].type) {
    case DbfType::Integer: return QVariant(qint64(*in.integer(i)));
    case DbfType::Double:
    case DbfType::Currency:
    case DbfType::Numeric: return QVariant(*in.number(i));
    case DbfType::Logical: {
        // A logical field can yield no value even when it is not marked null; that is passed on as
        // null and not as false.
        const auto l = in.logical(i);
        return l ? QVariant(*l) : QVariant();
    }
    case DbfType::Date: return in.date(i);
    case DbfType::DateTime: return in.dateTime(i);
    default: return in.text(i);
    }
}

// --- writing ------------------------------------------------------------------

class PacketWriter {
public:
    // Log may be an empty function; copy tests it before each call. The header filled here is
    // unfinished until WritePacket has written its last table.
    PacketWriter(Database db, QString folder, const std::function<void(const QString &)> &log)
        : m_db(std::move(db)), m_folder(std::move(folder)), m_log(log)
    {
    }

    // Rows of Select (the columns of Source under the alias N) into Table.
    qint64 copy(const QString &table, const QString &source, const QString &from, const mrl::db::Params &params = {})
    {
        // Names and fields are filled in one pass, so column i of the query belongs to field i of
        // the file. The columns come from Source and are read as N.column, which is why From has
        // to give its table the alias N.
        const QList<PacketColumn> columns = packetColumnsOf(m_db, source);
        QStringList names;
        QList<DbfField> fields;
        for (const PacketColumn &c : columns) {
            names << QStringLiteral("N.") + c.column;
            fields << c.field;
            // Just the changed names are recorded. A field without an entry is taken by the reader
            // under its own name.
            if (c.field.name != c.column)
                m_header.names[table.toUpper()].insert(c.field.name, c.column);
        }
        DbfWriter out(packetFile(m_folder, table), fields);
        Query q(m_db, QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from);
        q.bindAll(params);
        q.exec();
        while (q.next()) {
            for (int i = 0; i < fields.size(); ++i)
                putValue(out, i, out.fields()[i], q.value(i));
            out.appendRow();
        }
        out.close();
        // The count is taken from the finished file. The receiver compares it with the rows it
        // finds and refuses the table when they differ, and it accepts the table name only
        // together with this source name.
        m_header.tables << TPacketTable{table.toUpper(), source.toUpper(), out.rowCount()};
        if (m_log)
            m_log(QStringLiteral("%1\tзаписей\t%2").arg(table.toUpper()).arg(out.rowCount()));
        return out.rowCount();
    }

    TPacketHeader &header() { return m_header; }
    Database &db() { return m_db; }
    const QString &folder() const { return m_folder; }

private:
    Database m_db;
    QString m_folder;
    std::function<void(const QString &)> m_log;
    TPacketHeader m_header;
};

// The document that Doc corrected, when SCL_NAKL_CORR names one.
std::optional<int> correctedBy(Database &db, int doc)
{
    // No row and a row with a null OLD_UNICUM mean the same here: the document did not replace
    // another one.
    const QVariant v = db.scalar(QStringLiteral("SELECT OLD_UNICUM FROM SCL_NAKL_CORR WHERE NEW_UNICUM = :u"), {{"u", doc}});
    return v.isValid() && !v.isNull() ? std::optional<int>(v.toInt()) : std::nullopt;
}

// Names a document or payment across databases. The number is the one it first had at its sender,
// whatever id its copies have been given elsewhere.
struct Origin {
    QString sender;
    int id = 0;
};

// The origin of a document or payment here: its EXCH_ORIGIN row, or that of
// the document it corrected (back along SCL_NAKL_CORR), else its own first id.
Origin originOf(Database &db, const QString &kind, int id, const QString &me)
{
    // The ids already visited end the walk if the corrections form a ring. For example, 30
    // corrected 20 and 20 corrected 10: with no origin row on the way the result is this database
    // with id 10, but an origin row found at 20 would end the walk there.
    QSet<int> seen;
    int at = id;
    while (!seen.contains(at)) {
        seen.insert(at);
        Query q(db, QStringLiteral("SELECT SENDER, ORIGIN_ID FROM EXCH_ORIGIN WHERE KIND = :k AND LOCAL_ID = :l"));
        q.bind("k", kind);
        q.bind("l", at);
        q.exec();
        if (q.next())
            return {q.value(0).toString(), q.value(1).toInt()};
        // The correction table is about documents, so a payment without an origin row keeps its
        // own id.
        if (kind != kKindDocument)
            break;
        const std::optional<int> before = correctedBy(db, at);
        if (!before)
            break;
        at = *before;
    }
    return {me, at};
}

// The origins of the packet's documents (in Docs, a temporary id table)
// or payments in one query; only a document with no origin row that
// corrected another walks back along SCL_NAKL_CORR.
void writeOrigins(PacketWriter &w, const QString &me, const QString &docs, const QString &pays)
{
    // SENT_ID is the id the row has in this packet's tables, while SENDER and ORIGIN_ID name where
    // it first came from. They differ when a document is passed on or was corrected after it was
    // first sent.
    DbfWriter out(packetFile(w.folder(), kOriginTable),
                  {{"KIND", DbfType::Character, 1},
                   {"SENT_ID", DbfType::Integer},
                   {"SENDER", DbfType::Character, 38},
                   {"ORIGIN_ID", DbfType::Integer},
                   {"MOMENT", DbfType::DateTime, 0, 0, true}});
    // Gathered while reading and stored afterwards, so EXCH_ORIGIN is not written to while the
    // queries that join it are being read.
    std::vector<std::pair<QString, int>> own;
    // Both queries must return the same five columns in this order: id, moment, sender, origin id,
    // corrected document. Payments give a null in the last place, which keeps them off the walk
    // along corrections.
    auto rows = [&](const QString &kind, const QString &sql) {
        Query q(w.db(), sql);
        q.bind("k", kind);
        q.exec();
        while (q.next()) {
            const int id = q.value(0).toInt();
            Origin o{q.value(2).toString(), q.value(3).toInt()};
            // A null sender means the left join found no origin row. If the document corrected
            // nothing either, it began here under its own id; otherwise originOf looks for the
            // first version.
            if (q.isNull(2))
                o = q.isNull(4) ? Origin{me, id} : originOf(w.db(), kind, id, me);
            // Rows that came from another database are left out, since their origin row was stored
            // when they were received.
            if (o.sender == me)
                own.push_back({kind, o.id});
            out.setText(0, kind);
            out.setInteger(1, id);
            out.setText(2, o.sender);
            out.setInteger(3, o.id);
            out.setDateTime(4, q.value(1).toDateTime());
            out.appendRow();
        }
    };
    // The moment is CORRDATE, or CREATEDATE when there is no correction. localMoment uses the same
    // expression on the receiving side; the two must stay alike or the comparison of versions
    // loses its meaning.
    rows(kKindDocument, QStringLiteral("SELECT N.UNICUM_NUM, COALESCE(N.CORRDATE, N.CREATEDATE), O.SENDER, O.ORIGIN_ID, C.OLD_UNICUM"
                                       " FROM SCL_NAKL N LEFT JOIN EXCH_ORIGIN O ON O.KIND = :k AND O.LOCAL_ID = N.UNICUM_NUM"
                                       " LEFT JOIN SCL_NAKL_CORR C ON C.NEW_UNICUM = N.UNICUM_NUM"
                                       " WHERE N.UNICUM_NUM IN (SELECT ID FROM %1) ORDER BY N.UNICUM_NUM")
                                .arg(docs));
    rows(kKindPayment, QStringLiteral("SELECT P.UNICUM_PLT, P.CREATEDATE, O.SENDER, O.ORIGIN_ID, NULL"
                                      " FROM SCL_PLAT P LEFT JOIN EXCH_ORIGIN O ON O.KIND = :k AND O.LOCAL_ID = P.UNICUM_PLT"
                                      " WHERE P.UNICUM_PLT IN (SELECT ID FROM %1) ORDER BY P.UNICUM_PLT")
                               .arg(pays));
    out.close();
    // What this database sent of its own: only these may come home.
    for (const auto &[kind, id] : own) {
        const mrl::db::Params key{{"k", kind}, {"s", me}, {"o", id}};
        // A document may be sent many times, but its origin is recorded once. LOCAL_ID is the
        // first id and not the current one; liveDocument finds the current one from there.
        // localCopy refuses a returning document that has no such record.
        if (!w.db().scalar(QStringLiteral("SELECT 1 FROM EXCH_ORIGIN WHERE KIND = :k AND SENDER = :s AND ORIGIN_ID = :o"), key).isValid())
            w.db().exec(QStringLiteral("INSERT INTO EXCH_ORIGIN (KIND, SENDER, ORIGIN_ID, LOCAL_ID, RECEIVED) VALUES (:k, :s, :o, :l, :r)"),
                        {{"k", kind}, {"s", me}, {"o", id}, {"l", id}, {"r", QDateTime::currentDateTime()}});
    }
    // This table has no database table behind it, so its source stays empty. packetSources holds
    // the same empty source, which lets the header check accept it.
    w.header().tables << TPacketTable{kOriginTable, QString(), out.rowCount()};
}

// Writes the packet's table of contents as rows of four texts, told apart by KIND. It has to run
// after the other tables, because their counts and shortened names are collected while they are
// written.
void writeHeaderTable(const QString &folder, const TPacketHeader &h)
{
    DbfWriter out(packetFile(folder, PacketHeaderTable), {{"KIND", DbfType::Character, 10},
                                                          {"NAME", DbfType::Character, 64},
                                                          {"FIELD", DbfType::Character, 10},
                                                          {"VALUE", DbfType::Memo}});
    auto row = [&out](const QString &kind, const QString &name, const QString &field, const QString &value) {
        out.setText(0, kind);
        out.setText(1, name);
        out.setText(2, field);
        out.setText(3, value);
        out.appendRow();
    };
    row(QStringLiteral("SENDER"), h.senderName, QString(), h.sender);
    // ReadPacketHeader parses the moment with the same format, so both sides must be changed
    // together.
    row(QStringLiteral("CREATED"), QString(), QString(), h.created.toString(Qt::ISODateWithMs));
    for (const auto &[id, name] : h.warehouses)
        row(QStringLiteral("SCLAD"), name, QString(), QString::number(id));
    // The value joins count and source: 120 rows of SCL_NAKL become "120;SCL_NAKL", which the
    // reader splits at the semicolon.
    for (const TPacketTable &t : h.tables)
        row(QStringLiteral("TABLE"), t.name, QString(), QStringLiteral("%1;%2").arg(t.rows).arg(t.source));
    // One row per shortened name: the packet table in NAME, the short name in FIELD and the full
    // column name in VALUE, which is a memo and so has room for it.
    for (auto it = h.names.cbegin(); it != h.names.cend(); ++it)
        for (auto f = it.value().cbegin(); f != it.value().cend(); ++f)
            row(QStringLiteral("FIELD"), it.key(), f.key(), f.value());
    out.close();
}

// A temporary table of ids, filled with bound inserts.
QString idTable(Database &db, const QString &name, const QList<int> &ids)
{
    const mrl::db::Dialect &d = db.dialect();
    const QString t = d.tempTableName(name);
    // A table of the same name may be left on this connection from an earlier call that failed, so
    // it is dropped before it is created.
    db.exec(d.dropTempTable(name));
    db.exec(d.createTempTable(name, QStringLiteral("ID INT")));
    // One statement is bound again for each id. An empty list leaves an empty table, and the IN
    // conditions built on it then match nothing, so the packet gets tables without rows instead of
    // broken SQL.
    Query ins(db, QStringLiteral("INSERT INTO %1 (ID) VALUES (:id)").arg(t));
    for (int id : ids) {
        ins.bind("id", id);
        ins.exec();
    }
    return t;
}

QString ownFirmName(Database &db)
{
    // Gives an empty name when there is no row or the name is null. WritePacket calls
    // CompanyExchangeId first, which creates the row if it is missing.
    const QVariant v = db.scalar(QStringLiteral("SELECT NAME FROM EXCH_COMPANY WHERE ID_COMPANY = 1"));
    return v.toString();
}

} // namespace

// Tells a table that is absent, -1, from one that was sent without rows, 0. Callers rely on the
// difference to decide whether there is a file to open.
qint64 TPacketHeader::rowsOf(const QString &table) const
{
    for (const TPacketTable &t : tables)
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            return t.rows;
    return -1;
}

// Returns the id under which this database signs its packets, and creates it on first use. That id
// must stay the same afterwards, because origin rows in other databases refer to it. The call can
// therefore write to the database even when a packet is merely being built.
QString CompanyExchangeId(Database db)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT COMPANY_ID FROM EXCH_COMPANY WHERE ID_COMPANY = 1"));
    if (v.isValid() && !v.toString().isEmpty())
        return v.toString();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The company gets the alphabetically first warehouse name as its first name; with no
    // warehouses this is null.
    const QVariant name = db.scalar(QStringLiteral("SELECT MIN(NAME_SCLAD) FROM SCLAD_R"));
    db.exec(QStringLiteral("INSERT INTO EXCH_COMPANY (ID_COMPANY, COMPANY_ID, NAME) VALUES (1, :id, :n)"),
            {{"id", id}, {"n", name}});
    return id;
}

// Besides the files it writes to the database: perhaps the company id, the temporary tables, and
// origin rows for what is sent as this company's own. It opens no transaction itself. The folder
// must exist.
TPacketHeader WritePacket(Database db, const QString &folder, const TPacketSelection &s,
                          const std::function<void(const QString &)> &log)
{
    if (!QFileInfo(folder).isDir())
        throw mrl::Error(QStringLiteral("Папка %1 не найдена").arg(folder));
    // Taken before ownFirmName is asked, since this call may be the one that stores the name.
    const QString me = CompanyExchangeId(db);
    PacketWriter w(db, folder, log);
    w.header().sender = me;
    w.header().senderName = ownFirmName(db);
    w.header().created = QDateTime::currentDateTime();

    const QString docs = idTable(db, QStringLiteral("#DTS_DOCS"), s.documents);
    const QString pays = idTable(db, QStringLiteral("#DTS_PAYS"), s.payments);
    const QString scl = idTable(db, QStringLiteral("#SCLADTMP"), s.warehouses);

    {
        // The header lists the warehouses that were found, with their names. The receiver compares
        // both id and name, and refuses a packet that lists none, so a selection without a known
        // warehouse gives a packet that cannot be applied.
        Query q(db, QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R WHERE ID_SCLAD IN (SELECT ID FROM %1)"
                                   " ORDER BY NAME_SCLAD")
                        .arg(scl));
        q.exec();
        while (q.next())
            w.header().warehouses << std::pair{q.value(0).toInt(), q.value(1).toString()};
    }
    if (s.warehouseTable)
        w.copy(kWarehouseTable, QStringLiteral("SCLAD_R"),
               QStringLiteral("SCLAD_R N WHERE N.ID_SCLAD IN (SELECT ID FROM %1) ORDER BY N.NAME_SCLAD").arg(scl));

    // The text begins with the alias, so putting SCL_NAKL before it gives "SCL_NAKL N WHERE
    // N.UNICUM_NUM IN (...)", the form that copy needs.
    const QString byDoc = QStringLiteral(" N WHERE N.UNICUM_NUM IN (SELECT ID FROM %1)").arg(docs);
    const QString byPay = QStringLiteral(" N WHERE N.UNICUM_PLT IN (SELECT ID FROM %1)").arg(pays);
    w.copy(QStringLiteral("EXP_NAKL"), QStringLiteral("SCL_NAKL"), QStringLiteral("SCL_NAKL") + byDoc + QStringLiteral(" ORDER BY N.UNICUM_NUM"));
    w.copy(QStringLiteral("EXP_ADDN"), QStringLiteral("SCL_ADDN"), QStringLiteral("SCL_ADDN") + byDoc + QStringLiteral(" ORDER BY N.UNICUM_NUM"));
    // Lines are sent in RECNO order. The receiver keeps the order of rows within a document, so
    // its lines are inserted there in the same sequence.
    w.copy(QStringLiteral("EXP_MOVE"), QStringLiteral("SCL_MOVE"),
           QStringLiteral("SCL_MOVE") + byDoc + QStringLiteral(" ORDER BY N.UNICUM_NUM, N.RECNO"));
    w.copy(QStringLiteral("EXP_PLAT"), QStringLiteral("SCL_PLAT"), QStringLiteral("SCL_PLAT") + byPay + QStringLiteral(" ORDER BY N.UNICUM_PLT"));
    w.copy(QStringLiteral("EXP_ADDP"), QStringLiteral("SCL_ADDP"), QStringLiteral("SCL_ADDP") + byPay + QStringLiteral(" ORDER BY N.UNICUM_PLT"));
    w.copy(QStringLiteral("EXP_PMOV"), QStringLiteral("SCL_PMOV"),
           QStringLiteral("SCL_PMOV") + byPay + QStringLiteral(" ORDER BY N.UNICUM_PLT, N.RECNO"));

    // The articles and warehouses used by the chosen documents. The text is placed as a subquery L
    // into the selections below, so a book sent in part holds what the packet's lines refer to.
    const QString lines = QStringLiteral("SELECT NAME_PREDM, ID_SCLAD FROM SCL_MOVE WHERE UNICUM_NUM IN (SELECT ID FROM %1)").arg(docs);
    // A book sent whole is not sent a second time from the documents' lines
    // (the table would be written twice under one name).
    auto whole = [&s](const char *packetTable) {
        for (const TPacketSelection::Whole &t : s.wholeTables)
            if (t.packetTable.compare(QLatin1String(packetTable), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // An article is matched together with its warehouse, because SCL_ARTC holds a row per
    // warehouse: article A1 used in warehouse 2 does not bring along A1 of warehouse 3. Bar codes
    // below are matched by article alone.
    if (s.goods && !whole("EXP_ARTC"))
        w.copy(QStringLiteral("EXP_ARTC"), QStringLiteral("SCL_ARTC"),
               QStringLiteral("SCL_ARTC N WHERE EXISTS (SELECT 1 FROM (%1) L WHERE L.NAME_PREDM = N.COD_ARTIC"
                              " AND L.ID_SCLAD = N.ID_SCLAD) ORDER BY N.ID_SCLAD, N.COD_ARTIC")
                   .arg(lines));
    if (s.barCodes && !whole("EXP_CODE"))
        w.copy(QStringLiteral("EXP_CODE"), QStringLiteral("SCL_CODE"),
               QStringLiteral("SCL_CODE N WHERE N.ARTIC IN (SELECT NAME_PREDM FROM (%1) L) ORDER BY N.ID").arg(lines));
    if (s.lots && !whole("EXP_SROK"))
        w.copy(QStringLiteral("EXP_SROK"), QStringLiteral("SCL_SROK"),
               QStringLiteral("SCL_SROK N WHERE EXISTS (SELECT 1 FROM (%1) L WHERE L.NAME_PREDM = N.ARTICUL"
                              " AND L.ID_SCLAD = N.ID_SCLAD)")
                   .arg(lines));
    if (s.prices && !whole("EXP_PRIC"))
        w.copy(QStringLiteral("EXP_PRIC"), QStringLiteral("SCL_PRIC"),
               QStringLiteral("SCL_PRIC N WHERE EXISTS (SELECT 1 FROM (%1) L WHERE L.NAME_PREDM = N.COD_ARTIC"
                              " AND L.ID_SCLAD = N.ID_SCLAD) ORDER BY N.ID")
                   .arg(lines));
    // Takes partners from both sides of the documents and of the payments. The two id tables stand
    // twice each in the text, and arg fills in both places. UNION drops repeated names.
    if (s.partners && !whole("EXP_PART"))
        w.copy(QStringLiteral("EXP_PART"), QStringLiteral("_PARTNER"),
               QStringLiteral("_PARTNER N WHERE N.N_USER IN (SELECT BRIEFORG FROM SCL_NAKL WHERE UNICUM_NUM IN"
                              " (SELECT ID FROM %1) UNION SELECT MY_ORGANIZ FROM SCL_NAKL WHERE UNICUM_NUM IN"
                              " (SELECT ID FROM %1) UNION SELECT ORG_PREDM FROM SCL_PLAT WHERE UNICUM_PLT IN"
                              " (SELECT ID FROM %2) UNION SELECT MY_ORG FROM SCL_PLAT WHERE UNICUM_PLT IN"
                              " (SELECT ID FROM %2)) ORDER BY N.N_USER")
                   .arg(docs, pays));
    // Two entries with the same packet table would write one file twice and list it twice in the
    // header, which ReadPacketHeader refuses.
    for (const TPacketSelection::Whole &t : s.wholeTables) {
        // A book this database does not have is left out of the packet without an error.
        if (!db.catalogue().tableExists(t.table))
            continue;
        QStringList where;
        if (t.byWarehouse && db.catalogue().columnExists(t.table, QStringLiteral("ID_SCLAD")))
            where << QStringLiteral("N.ID_SCLAD IN (SELECT ID FROM %1)").arg(scl);
        // The brackets keep an OR inside the condition from escaping the warehouse filter: "w AND
        // (a OR b)" and not "w AND a OR b". The condition is put into the SQL as text and may
        // refer to columns by the alias N; its values come from the entry's parameters.
        if (!t.condition.isEmpty())
            where << QLatin1Char('(') + t.condition + QLatin1Char(')');
        w.copy(t.packetTable, t.table,
               t.table + QStringLiteral(" N") +
                   (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))),
               t.params);
    }
    // Needs the document and payment id tables, so it has to come before they are dropped.
    writeOrigins(w, me, docs, pays);
    for (const char *t : {"#DTS_DOCS", "#DTS_PAYS", "#SCLADTMP"})
        db.exec(db.dialect().dropTempTable(QString::fromLatin1(t)));
    writeHeaderTable(folder, w.header());
    return w.header();
}

// The list serves both as permission and as work list: packetSources accepts these pairs from a
// header, and PacketApplier goes through them in this order. A book added here is accepted and
// applied without further code, with its key found by addMissingRows, unless isMain names its
// packet table.
const QList<TPacketBook> &PacketReferenceBooks()
{
    static const QList<TPacketBook> books = [] {
        const struct {
            const char *table, *packet;
            bool byWarehouse;
        } rows[] = {
            {"_RECLAMA", "EXP_RECL", false},
            {"VID_OPER", "EXP_OPER", false},
            {"TIP_ORG", "EXPTIP_", false},
            {"TIP_TOVR", "EXP_TIPT", false},
            {"GOROD", "EXP_GORO", false},
            {"VID_DEAT", "EXPVID_D", false},
            {"EDIN_IZM", "EXP_IZM", false},
            {"EDIN_RZM", "EXP_RZM", false},
            {"PRIZ_PRC", "EXPPRIZ_", false},
            {"VID_TOVR", "EXP_TOVR", false},
            {"_KONTRCT", "EXP_KONT", false},
            {"_PARTNER", "EXP_PART", false},
            {"VALUTCOD", "EXPVALUT", false},
            {"COTIRVAL", "EXPCOTIR", false},
            {"ALL_ARTC", "EXP_ALL", false},
            {"SCL_ARTC", "EXP_ARTC", true},
            {"SCL_PRIC", "EXP_PRIC", true},
            {"SCL_SROK", "EXP_SROK", true},
            {"SCL_CODE", "EXP_CODE", false},
            {"SCL_CMPL", "EXP_CMPL", true},
            {"DOP_INF", "EXP_INF", false},
            {"SCL_SERT", "EXP_SERT", false},
            {"_PARTNER_PL", "EXP_PRPL", false},
            {"ArtcPropValues", "EXP_AVAL", false},
            {"ArtcPropTypes", "EXP_PROP", false},
            {"CRM_GROUPS", "EXP_CRM_GROUPS", false},
            {"CRM_GROUP_LINKS", "EXP_CRM_GROUP_LINKS", false},
            {"CRM_PARTNER_LINKS", "EXP_CRM_PARTNER_LINKS", false},
            {"SCL_SKID", "EXP_SKID", false},
            {"SCL_SKART", "EXP_SKART", false},
            {"StatusList", "EXP_StatusList", false},
            {"scl_artc_parts", "exp_artc_parts", true},
            {"scl_ext_artic", "exp_ext_artic", false},
            {"scl_extart2artic", "exp_extart2artic", true},
            {"CRM_Partner_People", "EXP_Partner_People", false},
            {"SCL_AMEM", "exp_AMEM", true},
        };
        QList<TPacketBook> out;
        for (const auto &r : rows)
            out << TPacketBook{QString::fromLatin1(r.table), QString::fromLatin1(r.packet), r.byWarehouse};
        return out;
    }();
    return books;
}

namespace {

// Packet table -> the server table its rows belong to: the documents and
// payments, the warehouses, the origins, the goods changes and the books.
const QHash<QString, QString> &packetSources()
{
    // Built once on first use. The names are in upper case because ReadPacketHeader looks them up
    // that way, while the list of books has some in lower or mixed case.
    static const QHash<QString, QString> sources = [] {
        QHash<QString, QString> out{{QStringLiteral("EXP_NAKL"), QStringLiteral("SCL_NAKL")},
                                    {QStringLiteral("EXP_ADDN"), QStringLiteral("SCL_ADDN")},
                                    {QStringLiteral("EXP_MOVE"), QStringLiteral("SCL_MOVE")},
                                    {QStringLiteral("EXP_PLAT"), QStringLiteral("SCL_PLAT")},
                                    {QStringLiteral("EXP_ADDP"), QStringLiteral("SCL_ADDP")},
                                    {QStringLiteral("EXP_PMOV"), QStringLiteral("SCL_PMOV")},
                                    {kWarehouseTable, QStringLiteral("SCLAD_R")},
                                    {kOriginTable, QString()},
                                    {QStringLiteral("EXP_DS_ARTC"), QStringLiteral("DS_ARTC")}};
        for (const TPacketBook &b : PacketReferenceBooks())
            out.insert(b.packetTable.toUpper(), b.table.toUpper());
        return out;
    }();
    return sources;
}

// Adds two sizes that are not negative, without passing Cap or overflowing, by comparing before it
// adds. With a cap of 100, 50 and 40 give 90, while 70 and 40 give 100 because 70 is more than 100
// - 40.
qint64 addCapped(qint64 a, qint64 b, qint64 cap) { return a > cap - b ? cap : a + b; }

} // namespace

// Reads and checks the header by itself, without opening the tables it names. UnpackPacket uses it
// to decide what to unpack, and PacketApplier reads it again from the folder. Rows of an unknown
// kind are passed over, but an unknown table refuses the packet.
TPacketHeader ReadPacketHeader(const QString &folder, const TPacketLimits &limits)
{
    const QString file = packetFile(folder, PacketHeaderTable);
    if (!QFileInfo::exists(file))
        throw mrl::Error(QStringLiteral("В папке %1 нет заголовка пакета %2").arg(folder, QFileInfo(file).fileName()));
    DbfReader in(file);
    const int kind = in.requireField(u"KIND"), name = in.requireField(u"NAME"), field = in.requireField(u"FIELD"),
              value = in.requireField(u"VALUE");
    TPacketHeader h;
    QSet<QString> named;
    while (in.next()) {
        const QString k = in.text(kind);
        if (k == QLatin1String("SENDER")) {
            h.sender = in.text(value);
            h.senderName = in.text(name);
        } else if (k == QLatin1String("CREATED")) {
            // A text that cannot be parsed leaves an invalid moment and does not refuse the
            // packet.
            h.created = QDateTime::fromString(in.text(value), Qt::ISODateWithMs);
        } else if (k == QLatin1String("SCLAD")) {
            bool ok = false;
            const int id = in.text(value).toInt(&ok);
            if (!ok)
                in.fail(value, QStringLiteral("неверный номер склада"));
            h.warehouses << std::pair{id, in.text(name)};
        } else if (k == QLatin1String("TABLE")) {
            const QStringList parts = in.text(value).split(u';');
            bool ok = false;
            // A value without a semicolon leaves an empty source, and a count that is not a
            // number, or is below zero, ends the reading here.
            const qint64 rows = parts.value(0).toLongLong(&ok);
            if (!ok || rows < 0)
                in.fail(value, QStringLiteral("неверное число строк"));
            // Every row takes at least a byte of the file.
            if (rows > limits.maxBytes)
                in.fail(value, QStringLiteral("строк %1 больше, чем может принять пакет").arg(rows));
            const QString table = in.text(name).toUpper();
            const auto source = packetSources().constFind(table);
            // Table and source have to form a known pair. EXP_NAKL with SCL_NAKL passes, while
            // EXP_NAKL with SCL_PLAT is refused, so the header cannot point a table's rows at
            // another target.
            if (source == packetSources().cend() || source->compare(parts.value(1), Qt::CaseInsensitive) != 0)
                in.fail(name, QStringLiteral("таблица %1 (%2) не принимается из пакета").arg(table, parts.value(1)));
            // rowsOf returns the first match, so a second entry with another count would be
            // hidden, and its bytes would be counted twice when unpacking.
            if (named.contains(table))
                in.fail(name, QStringLiteral("таблица %1 названа дважды").arg(table));
            named.insert(table);
            h.tables << TPacketTable{table, parts.value(1), rows};
        } else if (k == QLatin1String("FIELD")) {
            // Kept per packet table, short name to full name. If a short name comes twice, the
            // later row wins.
            h.names[in.text(name).toUpper()].insert(in.text(field).toUpper(), in.text(value).toUpper());
        }
    }
    // Without a sender neither the test for one's own packet nor the lookup of document ids sent
    // earlier could work.
    if (h.sender.isEmpty())
        throw mrl::Error(QStringLiteral("Файл %1: в заголовке пакета не указан отправитель").arg(file));
    return h;
}

// Unpacks in two steps. The header comes out first under its own small limit, and then just the
// files of the tables it names, under a limit worked out from their row counts. Other members of
// the archive are not asked for. If a step after the first one fails, the unpacked files recorded
// so far are deleted and the error goes on to the caller.
TPacketHeader UnpackPacket(const QString &archive, const QString &folder, const TPacketLimits &limits)
{
    // A table with its memo file, FoxPro or dBASE III.
    auto filesOf = [](const QString &table) {
        return QStringList{table + QStringLiteral(".DBF"), table + QStringLiteral(".FPT"), table + QStringLiteral(".DBT")};
    };
    const QStringList header = filesOf(PacketHeaderTable);
    QStringList got = mrl::office::UnzipMembers(archive, folder, header, limits.maxBytes, limits.headerBytes);
    auto dropAll = [&] {
        for (const QString &f : std::as_const(got))
            QFile::remove(QDir(folder).filePath(f));
    };
    try {
        const TPacketHeader h = ReadPacketHeader(folder, limits);
        QStringList members;
        qint64 allowed = 0;
        for (const TPacketTable &t : h.tables) {
            members << filesOf(t.name);
            // The table's own header and memo blocks beside its rows.
            const qint64 rows = t.rows + 1;
            // The division comes before the product so that the product cannot overflow, and the
            // max avoids dividing by zero. With maxBytes 1,000,000 and 1,000 bytes per row, 99
            // rows count as 100 and give 100,000 bytes, while 1,000 rows count as 1,001 and take
            // the whole 1,000,000.
            const qint64 bytes = rows > limits.maxBytes / std::max<qint64>(limits.bytesPerRow, 1) ? limits.maxBytes
                                                                                                   : rows * limits.bytesPerRow;
            // 64 KiB are added per table, so the 100,000 bytes of such a table become 165,536.
            // Both the part and the sum stop at maxBytes.
            allowed = addCapped(allowed, addCapped(bytes, qint64(64) << 10, limits.maxBytes), limits.maxBytes);
        }
        got << mrl::office::UnzipMembers(archive, folder, members, limits.maxBytes, allowed);
        return h;
    } catch (...) {
        dropAll();
        throw;
    }
}

// --- applying -----------------------------------------------------------------

namespace {

// One packet table, read a row at a time where it is asked for: column
// names (mapped back from the field names) and the open table, so a packet
// takes no more memory for its rows than the row in hand.
struct PacketRows {
    QString file;
    // Columns, types and the reader's fields share one index. A row index here starts at 0, while
    // the reader counts rows from 1.
    QStringList columns;
    QList<DbfType> types;
    int count = 0;
    std::unique_ptr<DbfReader> in; // none when the packet lacks the table

    int size() const { return count; }
    bool isEmpty() const { return count == 0; }
    // Gives -1 for a column the packet lacks, and at turns that into null, so callers need no
    // separate test for columns missing from a packet.
    int indexOf(const QString &column) const { return int(columns.indexOf(column.toUpper())); }
    QVariant at(int row, int i) const
    {
        if (i < 0 || !in)
            return {};
        // Each read places the reader on its row first. Rows may therefore be read in whatever
        // order is needed, also while two loops go over the same table.
        in->seek(row + 1);
        return readValue(*in, i);
    }
    QVariant value(int row, const QString &column) const { return at(row, indexOf(column)); }
};

PacketRows readPacketTable(const QString &folder, const TPacketHeader &h, const QString &table)
{
    PacketRows out;
    out.file = packetFile(folder, table);
    const qint64 expected = h.rowsOf(table);
    // A table the header does not name gives an empty result without a reader, so loops over it do
    // nothing.
    if (expected < 0)
        return out;
    out.in = std::make_unique<DbfReader>(out.file);
    DbfReader &in = *out.in;
    // The header's count bounds the table: checked before a row is read.
    if (in.rowCount() != expected || expected > std::numeric_limits<int>::max())
        throw mrl::Error(QStringLiteral("Файл %1: строк %2, а в заголовке пакета %3").arg(out.file).arg(in.rowCount()).arg(expected));
    // Puts the full column names back: a field OSTATOK_NE is known as OSTATOK_NEWPERIOD from here
    // on. Fields that were not shortened keep their name.
    const QHash<QString, QString> names = h.names.value(table.toUpper());
    for (const DbfField &f : in.fields()) {
        out.columns << names.value(f.name, f.name);
        out.types << f.type;
    }
    // A packet carries no deleted rows; one would shift every row after it.
    while (in.next(true))
        if (in.deleted())
            throw mrl::Error(QStringLiteral("Файл %1, строка %2: строка помечена удалённой").arg(out.file).arg(in.rowNumber()));
    out.count = int(expected);
    return out;
}

// Row Row of Rows as parameters for the columns Table has here; Skip left out.
mrl::db::Params rowParams(const PacketRows &rows, int row, const QSet<QString> &tableColumns, const QSet<QString> &skip = {})
{
    // Columns this database does not have are dropped, so two databases with somewhat different
    // tables can still exchange rows. It also means that just names known to the catalogue reach
    // the SQL text.
    mrl::db::Params p;
    for (int i = 0; i < rows.columns.size(); ++i)
        if (tableColumns.contains(rows.columns[i]) && !skip.contains(rows.columns[i]))
            p.insert(rows.columns[i], rows.at(row, i));
    return p;
}

QSet<QString> columnSet(Database &db, const QString &table)
{
    // In upper case, like the column names of a packet, because the sets are compared by exact
    // text.
    QSet<QString> out;
    for (const mrl::db::ColumnInfo &c : db.catalogue().columns(table))
        out.insert(c.name.toUpper());
    return out;
}

// Inserts one row and returns its new number if Returning names the numbered column, otherwise
// null. Column names go into the SQL as text, so the keys of Values must be real columns of the
// table, as rowParams provides them.
QVariant insertRow(Database &db, const QString &table, const mrl::db::Params &values, const QString &returning = {})
{
    QStringList names, marks;
    mrl::db::Params bound;
    int n = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        names << it.key();
        // Names and marks are built in one pass, so the third name belongs to :p2, whatever order
        // the parameters are stored in.
        const QString mark = QStringLiteral("p%1").arg(n++);
        marks << QLatin1Char(':') + mark;
        bound.insert(mark, it.value());
    }
    Query q(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    if (!returning.isEmpty())
        q.returnId(returning);
    q.bindAll(bound);
    q.exec();
    return returning.isEmpty() ? QVariant() : q.lastInsertId();
}

// Whether a row with the values of Keys exists (nulls matched as nulls).
bool rowExists(Database &db, const QString &table, const QStringList &keys, const mrl::db::Params &values)
{
    QStringList where;
    mrl::db::Params bound;
    int n = 0;
    for (const QString &k : keys) {
        const QVariant v = values.value(k);
        // In SQL a comparison with null is not true, so "PARTIA = null" would miss an existing row
        // and the same lot would be added with each packet. A lot A1 in warehouse 2 without PARTIA
        // and SROK gives "ARTICUL = :k0 AND ID_SCLAD = :k1 AND PARTIA IS NULL AND SROK IS NULL". A
        // key missing from Values counts as null too.
        if (v.isNull()) {
            where << k + QStringLiteral(" IS NULL");
        } else {
            const QString mark = QStringLiteral("k%1").arg(n++);
            where << QStringLiteral("%1 = :%2").arg(k, mark);
            bound.insert(mark, v);
        }
    }
    return db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, where.join(QStringLiteral(" AND "))), bound).isValid();
}

// How the rows of one main reference table are recognised and stored. The names must be in upper
// case to match the packet's columns.
struct ReferenceRule {
    const char *table;
    const char *packetTable;
    QStringList keys;
    QStringList zeroed; // balances that only documents move
    QString identity;   // numbered here
};

// These packet tables are also listed in isMain, so the general loop over the books does not
// process them again. Balances start at zero because the stock of the packet's documents is moved
// when they are stored; a balance taken over from the sender would come on top of that.
const ReferenceRule kReferenceRules[] = {
    {"_PARTNER", "EXP_PART", {QStringLiteral("N_USER")}, {}, {}},
    {"SCL_ARTC", "EXP_ARTC", {QStringLiteral("COD_ARTIC"), QStringLiteral("ID_SCLAD")},
     {QStringLiteral("NACH_KOLCH"), QStringLiteral("KON_KOLCH"), QStringLiteral("REZ_KOLCH")}, {}},
    {"SCL_SROK", "EXP_SROK", {QStringLiteral("ARTICUL"), QStringLiteral("ID_SCLAD"), QStringLiteral("PARTIA"), QStringLiteral("SROK")},
     {QStringLiteral("OSTATOK"), QStringLiteral("OSTATOK_NEWPERIOD")}, {}},
    {"SCL_CODE", "EXP_CODE", {QStringLiteral("ARTIC"), QStringLiteral("BARCODE"), QStringLiteral("CODE")}, {}, QStringLiteral("ID")},
    {"SCL_PRIC", "EXP_PRIC", {QStringLiteral("COD_ARTIC"), QStringLiteral("ID_SCLAD"), QStringLiteral("NAME_PRICE")}, {}, QStringLiteral("ID")},
};

// Adds the rows of a reference table that are not here yet.
int addMissingRows(Database &db, const PacketRows &rows, const QString &table, QStringList keys, const QStringList &zeroed,
                   const QString &identity)
{
    // Rows whose key is already here are left as they are; this adds and does not update. A row
    // that comes twice in the packet is added once, since the second time the lookup finds the
    // first.
    const QSet<QString> columns = columnSet(db, table);
    if (keys.isEmpty()) {
        for (const mrl::db::ColumnInfo &c : db.catalogue().columns(table))
            if (c.primaryKey)
                keys << c.name.toUpper();
        // A number handed out by each database for itself says nothing about whether two rows are
        // the same. With ID, CODE and NAME and the primary key ID, the comparison is made on CODE
        // and NAME, so a row that differs in one of them counts as new.
        if (keys.isEmpty() || keys == QStringList{QStringLiteral("ID")} || keys == QStringList{QStringLiteral("RECNO")}) {
            keys = QStringList(columns.begin(), columns.end());
            keys.removeAll(QStringLiteral("ID"));
            keys.removeAll(QStringLiteral("RECNO"));
            // A set has no fixed order; sorting gives the same SQL text on each run.
            keys.sort();
        }
    }
    QSet<QString> skip;
    if (!identity.isEmpty())
        skip.insert(identity);
    // Were such a key left out of the parameters, rowExists would look for a null in it and would
    // not find the row it belongs to.
    if (keys.contains(QStringLiteral("ID")) || keys.contains(QStringLiteral("RECNO")))
        ; // a numbered key is kept as sent
    else {
        skip.insert(QStringLiteral("ID"));
        skip.insert(QStringLiteral("RECNO"));
    }
    int added = 0;
    for (int r = 0; r < rows.size(); ++r) {
        mrl::db::Params p = rowParams(rows, r, columns, skip);
        if (rowExists(db, table, keys, p))
            continue;
        // Replaces the sent balance after the lookup, and sets zero also where the packet has no
        // such column. Columns missing from the table here are passed over.
        for (const QString &z : zeroed)
            if (columns.contains(z))
                p.insert(z, 0);
        insertRow(db, table, p);
        ++added;
    }
    return added;
}

// Goods sent as new or changed (EXP_ARTC with their change moments in
// EXP_DS_ARTC): a row here whose own change is older, or unknown, takes the
// sent columns, its balances excepted, and the sent change moments. Returns
// how many were updated.
int updateChangedGoods(Database &db, const PacketRows &goods, const PacketRows &changes)
{
    if (changes.isEmpty() || goods.isEmpty())
        return 0;
    // The later of the two moments, or whichever one is valid. If neither is, the result is
    // invalid, and the goods are then not updated.
    auto changedAt = [](const QVariant &created, const QVariant &corrected) {
        const QDateTime a = created.toDateTime(), b = corrected.toDateTime();
        return b.isValid() && (!a.isValid() || b > a) ? b : a;
    };
    QHash<QString, QDateTime> sent;
    // The separator keeps article and warehouse apart: without it, article A1 in warehouse 2 and
    // article A in warehouse 12 would share the key A12.
    for (int r = 0; r < changes.size(); ++r)
        sent.insert(changes.value(r, QStringLiteral("AR_COD_ARTIC")).toString() + QLatin1Char('\x1f') +
                        changes.value(r, QStringLiteral("AR_ID_SCLAD")).toString(),
                    changedAt(changes.value(r, QStringLiteral("AR_CREATE_DATE")), changes.value(r, QStringLiteral("AR_CORR_DATE"))));
    const QSet<QString> columns = columnSet(db, QStringLiteral("SCL_ARTC"));
    // The key columns select the row, the balances belong to this database's own documents, and
    // the numbers were given here, so none of them is overwritten.
    const QSet<QString> kept = {QStringLiteral("COD_ARTIC"), QStringLiteral("ID_SCLAD"), QStringLiteral("NACH_KOLCH"),
                                QStringLiteral("KON_KOLCH"), QStringLiteral("REZ_KOLCH"), QStringLiteral("ID"), QStringLiteral("RECNO")};
    const QSet<QString> changeColumns = columnSet(db, QStringLiteral("ds_artc"));
    int updated = 0;
    for (int r = 0; r < goods.size(); ++r) {
        const QVariant code = goods.value(r, QStringLiteral("COD_ARTIC")), sclad = goods.value(r, QStringLiteral("ID_SCLAD"));
        const QString key = code.toString() + QLatin1Char('\x1f') + sclad.toString();
        const auto at = sent.constFind(key);
        if (at == sent.cend() || !at->isValid())
            continue;
        const mrl::db::Params where{{QStringLiteral("c"), code}, {QStringLiteral("s"), sclad}};
        Query here(db, QStringLiteral("SELECT ar_create_date, ar_corr_date FROM ds_artc WHERE ar_cod_artic = :c AND ar_id_sclad = :s"));
        here.bindAll(where);
        here.exec();
        const bool known = here.next();
        // Goods changed here at the same moment or later keep their values, which also makes a
        // second run of the same packet leave them alone.
        if (known && changedAt(here.value(0), here.value(1)) >= *at)
            continue;
        const mrl::db::Params values = rowParams(goods, r, columns, kept);
        QStringList sets;
        // Starts with :c and :s for the WHERE part; the new values follow as :v0, :v1 and so on,
        // so the names cannot collide.
        mrl::db::Params bound = where;
        int n = 0;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const QString mark = QStringLiteral("v%1").arg(n++);
            sets << QStringLiteral("%1 = :%2").arg(it.key(), mark);
            bound.insert(mark, it.value());
        }
        // Goods just added from the packet, or equal to it, only take the change moments.
        bool differs = false;
        if (!sets.isEmpty()) {
            const QStringList names = values.keys();
            Query now(db, QStringLiteral("SELECT %1 FROM SCL_ARTC WHERE COD_ARTIC = :c AND ID_SCLAD = :s").arg(names.join(QStringLiteral(", "))));
            now.bindAll(where);
            now.exec();
            differs = !now.next();
            for (int i = 0; !differs && i < int(names.size()); ++i) {
                const QVariant a = now.value(i), b = values.value(names[i]);
                // Compared as text, because the file gives a 64-bit number where the database may
                // give another numeric type. Nulls are compared separately, since a null and an
                // empty text both turn into an empty string.
                differs = a.isNull() != b.isNull() || a.toString() != b.toString();
            }
        }
        if (differs
            && db.exec(QStringLiteral("UPDATE SCL_ARTC SET %1 WHERE COD_ARTIC = :c AND ID_SCLAD = :s").arg(sets.join(QStringLiteral(", "))),
                       bound) > 0)
            ++updated;
        // The change moments travel with the goods, so the next packet compares against them.
        for (int c = 0; c < changes.size(); ++c) {
            if (changes.value(c, QStringLiteral("AR_COD_ARTIC")) != code || changes.value(c, QStringLiteral("AR_ID_SCLAD")).toString() != sclad.toString())
                continue;
            // The row here is removed before the sent one goes in, so the article and warehouse do
            // not end up with two moments.
            if (known)
                db.exec(QStringLiteral("DELETE FROM ds_artc WHERE ar_cod_artic = :c AND ar_id_sclad = :s"), where);
            insertRow(db, QStringLiteral("ds_artc"), rowParams(changes, c, changeColumns));
            break;
        }
    }
    return updated;
}

// The live document standing for Doc now (forward along SCL_NAKL_CORR).
std::optional<int> liveDocument(Database &db, int doc)
{
    // If 10 was replaced by 20 and 20 by 30, a call with 10 returns 30. None comes back when the
    // chain ends at a document that no longer exists, or when it forms a ring. localCopy then
    // reports no copy, and the sent document is added as new.
    QSet<int> seen;
    int at = doc;
    while (!seen.contains(at)) {
        seen.insert(at);
        if (db.scalar(QStringLiteral("SELECT 1 FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", at}}).isValid())
            return at;
        const QVariant next = db.scalar(QStringLiteral("SELECT NEW_UNICUM FROM SCL_NAKL_CORR WHERE OLD_UNICUM = :u"), {{"u", at}});
        if (!next.isValid() || next.isNull())
            return std::nullopt;
        at = next.toInt();
    }
    return std::nullopt;
}

// One line of EXP_ORIG, kept under the id the document or payment has in this packet. The row
// number serves error messages.
struct OriginRow {
    QString sender;
    int originId = 0;
    QDateTime moment;
    int row = 0; // in EXP_ORIG, from 1
};

// Applies one packet and is used for one run, since its tables, statements and id maps belong to
// that packet. Many checks throw after rows have already been written, so run needs a transaction
// around it that is not committed on an error.
class PacketApplier {
public:
    PacketApplier(Database db, QString folder) : m_db(std::move(db)), m_folder(std::move(folder)) {}

    TPacketApplied run()
    {
        m_header = ReadPacketHeader(m_folder);
        m_me = CompanyExchangeId(m_db);
        // A packet goes to another database; applied where it was made, it would meet its own
        // documents as if they came from outside.
        if (m_header.sender == m_me)
            throw mrl::Error(QStringLiteral("Пакет %1 создан этой же базой данных").arg(m_folder));
        // Warehouses and origins are checked before reference rows are written. Goods must be in
        // place before documents, whose lines are refused without them, and documents before
        // payments, which look up the new document and line numbers.
        checkWarehouses();
        readOrigins();
        for (const ReferenceRule &r : kReferenceRules)
            m_result.referenceRowsAdded +=
                addMissingRows(m_db, table(QString::fromLatin1(r.packetTable)), QString::fromLatin1(r.table), r.keys, r.zeroed, r.identity);
        // Comes after the missing goods were added, so those added a moment ago get their change
        // moments here as well.
        m_result.goodsUpdated = updateChangedGoods(m_db, table(QStringLiteral("EXP_ARTC")), table(QStringLiteral("EXP_DS_ARTC")));
        // The other books, each into its own table whatever the header says.
        for (const TPacketBook &b : PacketReferenceBooks())
            if (!isMain(b.packetTable) && m_header.rowsOf(b.packetTable) >= 0 && m_db.catalogue().tableExists(b.table))
                m_result.referenceRowsAdded += addMissingRows(m_db, table(b.packetTable.toUpper()), b.table, {}, {}, {});
        applyDocuments();
        applyPayments();
        return m_result;
    }

private:
    // Packet tables that have a treatment of their own or none. EXPAD_R belongs to the second
    // sort: warehouses are compared with the header and not added.
    static bool isMain(const QString &t)
    {
        static const QSet<QString> main = {QStringLiteral("EXP_NAKL"), QStringLiteral("EXP_ADDN"), QStringLiteral("EXP_MOVE"),
                                           QStringLiteral("EXP_PLAT"), QStringLiteral("EXP_ADDP"), QStringLiteral("EXP_PMOV"),
                                           QStringLiteral("EXPAD_R"),  QStringLiteral("EXP_ORIG"), QStringLiteral("EXP_PART"),
                                           QStringLiteral("EXP_ARTC"), QStringLiteral("EXP_SROK"), QStringLiteral("EXP_CODE"),
                                           QStringLiteral("EXP_PRIC")};
        return main.contains(t.toUpper());
    }

    // Opens a packet table on first use and keeps it for the rest of the run. Callers hold
    // references to several tables at once; that works because a std::map does not move its
    // elements when others are added. Names should be given in upper case, or the same file would
    // be opened twice.
    const PacketRows &table(const QString &name)
    {
        auto it = m_tables.find(name);
        if (it == m_tables.end()) {
            it = m_tables.emplace(name, readPacketTable(m_folder, m_header, name)).first;
            checkTypes(name, it->second);
        }
        return it->second;
    }

    // A field of another kind than its column here (text for a number...)
    // refuses the packet before a row is written.
    void checkTypes(const QString &name, const PacketRows &rows)
    {
        QString source;
        for (const TPacketTable &t : m_header.tables)
            if (t.name.compare(name, Qt::CaseInsensitive) == 0)
                source = t.source;
        // The origin table has no source and is not compared with a database table.
        if (source.isEmpty() || !m_db.catalogue().tableExists(source))
            return;
        for (const mrl::db::ColumnInfo &c : m_db.catalogue().columns(source)) {
            const int i = rows.indexOf(c.name);
            if (i < 0)
                continue;
            const DbfType want = packetFieldOf(c).type;
            const DbfType have = rows.types[i];
            const bool text = [](DbfType t) { return t == DbfType::Character || t == DbfType::Memo; }(want);
            const bool haveText = have == DbfType::Character || have == DbfType::Memo;
            const bool number = want == DbfType::Integer || want == DbfType::Double;
            const bool haveNumber = have == DbfType::Integer || have == DbfType::Double || have == DbfType::Numeric || have == DbfType::Currency;
            // Short and long texts may stand for each other, and so may the numeric types. The
            // rest must agree exactly: a Date field for a DateTime column is refused.
            if (want == have || (text && haveText) || (number && haveNumber))
                continue;
            throw mrl::Error(QStringLiteral("Файл %1: поле %2 типа \"%3\", а столбец %4 таблицы %5 ждёт \"%6\"")
                                 .arg(rows.file, rows.columns[i], QString(QChar(char(have))), c.name.toUpper(), source,
                                      QString(QChar(char(want)))));
        }
    }

    void checkWarehouses()
    {
        if (m_header.warehouses.isEmpty())
            throw mrl::Error(QStringLiteral("В пакете %1 не указаны склады").arg(m_folder));
        for (const auto &[id, name] : m_header.warehouses) {
            const QVariant here = m_db.scalar(QStringLiteral("SELECT NAME_SCLAD FROM SCLAD_R WHERE ID_SCLAD = :s"), {{"s", id}});
            // Both id and name have to agree, because two databases may use number 2 for different
            // warehouses. The names are trimmed, so padding blanks do not count as a difference.
            if (!here.isValid() || here.toString().trimmed() != name.trimmed())
                throw mrl::Error(QStringLiteral("Пакет %1 для склада «%2» (%3), которого нет в этой базе данных")
                                     .arg(m_folder, name)
                                     .arg(id));
        }
    }

    void readOrigins()
    {
        const PacketRows &o = table(kOriginTable);
        for (int r = 0; r < o.size(); ++r) {
            OriginRow row{o.value(r, QStringLiteral("SENDER")).toString(), o.value(r, QStringLiteral("ORIGIN_ID")).toInt(),
                          o.value(r, QStringLiteral("MOMENT")).toDateTime(), r + 1};
            // Kind N goes to the documents and the rest to the payments. Ids are kept apart by
            // kind, since document 15 and payment 15 may be in the same packet. Without this table
            // both maps stay empty, and the first document or payment is refused.
            const int sent = o.value(r, QStringLiteral("SENT_ID")).toInt();
            (o.value(r, QStringLiteral("KIND")).toString() == kKindDocument ? m_docOrigins : m_payOrigins).insert(sent, row);
        }
    }

    // The copy here of an origin: its live id, or none.
    std::optional<int> localCopy(const QString &kind, const OriginRow &o)
    {
        // The sender of an origin is not the sender of the packet: a document of this company can
        // come back through another one.
        if (o.sender == m_me) {
            // Home only when this database sent it: its own outgoing record.
            if (!m_db.scalar(QStringLiteral("SELECT 1 FROM EXCH_ORIGIN WHERE KIND = :k AND SENDER = :s AND ORIGIN_ID = :o"),
                             {{"k", kind}, {"s", m_me}, {"o", o.originId}})
                     .isValid())
                throw mrl::Error(QStringLiteral("Файл %1, строка %2: %3 %4 назван%5 этой базы данных, но она его не отправляла")
                                     .arg(packetFile(m_folder, kOriginTable))
                                     .arg(o.row)
                                     .arg(kind == kKindDocument ? QStringLiteral("документ") : QStringLiteral("платёж"))
                                     .arg(o.originId)
                                     .arg(kind == kKindDocument ? QStringLiteral(" документом") : QStringLiteral(" платежом")));
        }
        // One's own document is known by its first id. If 10 was sent out and has since been
        // corrected here into 15, the copy to compare with is 15.
        if (o.sender == m_me)
            return kind == kKindDocument ? liveDocument(m_db, o.originId)
                                         : (m_db.scalar(QStringLiteral("SELECT 1 FROM SCL_PLAT WHERE UNICUM_PLT = :u"), {{"u", o.originId}}).isValid()
                                                ? std::optional<int>(o.originId)
                                                : std::nullopt);
        const QVariant local = m_db.scalar(QStringLiteral("SELECT LOCAL_ID FROM EXCH_ORIGIN WHERE KIND = :k AND SENDER = :s AND ORIGIN_ID = :o"),
                                           {{"k", kind}, {"s", o.sender}, {"o", o.originId}});
        // This origin has not been received before. For a known one the stored id is followed to
        // the live document, because the copy may have been corrected here since it arrived.
        if (!local.isValid())
            return std::nullopt;
        if (kind == kKindDocument)
            return liveDocument(m_db, local.toInt());
        if (m_db.scalar(QStringLiteral("SELECT 1 FROM SCL_PLAT WHERE UNICUM_PLT = :u"), {{"u", local}}).isValid())
            return local.toInt();
        return std::nullopt;
    }

    QVariant localMoment(const QString &kind, int id)
    {
        // Must give the same moment that writeOrigins puts into the packet. Payments have just the
        // moment of creation.
        return kind == kKindDocument
                   ? m_db.scalar(QStringLiteral("SELECT COALESCE(CORRDATE, CREATEDATE) FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", id}})
                   : m_db.scalar(QStringLiteral("SELECT CREATEDATE FROM SCL_PLAT WHERE UNICUM_PLT = :u"), {{"u", id}});
    }

    // Whether the sent copy is newer than the one here: -1 older, 0 equal, 1 newer.
    int compareMoments(const QDateTime &sent, const QVariant &here)
    {
        // A missing moment counts as older than a known one, and two missing ones as equal.
        // Callers keep the copy here unless the result is 1. Valid moments are compared in
        // milliseconds since the epoch, so their time zones do not matter.
        const QDateTime h = here.toDateTime();
        if (!sent.isValid() && !h.isValid())
            return 0;
        if (!h.isValid())
            return 1;
        if (!sent.isValid())
            return -1;
        const qint64 a = sent.toMSecsSinceEpoch(), b = h.toMSecsSinceEpoch();
        return a > b ? 1 : (a == b ? 0 : -1);
    }

    void recordOrigin(const QString &kind, const OriginRow &o, int local)
    {
        // The record made when it was sent stays as it is. For a document, the corrections lead
        // from that first id to the live one.
        if (o.sender == m_me)
            return; // home again: known by its own id
        // Local is a fresh id: only the origin's earlier row can be there.
        m_db.exec(QStringLiteral("DELETE FROM EXCH_ORIGIN WHERE KIND = :k AND SENDER = :s AND ORIGIN_ID = :o"),
                  {{"k", kind}, {"s", o.sender}, {"o", o.originId}});
        // Leaves one row per origin, pointing at the newest copy here, which is where the next
        // packet with this origin starts its search.
        m_db.exec(QStringLiteral("INSERT INTO EXCH_ORIGIN (KIND, SENDER, ORIGIN_ID, LOCAL_ID, CORR_MOMENT, RECEIVED)"
                                 " VALUES (:k, :s, :o, :l, :m, :r)"),
                  {{"k", kind}, {"s", o.sender}, {"o", o.originId}, {"l", local},
                   {"m", o.moment.isValid() ? QVariant(o.moment) : QVariant()}, {"r", QDateTime::currentDateTime()}});
    }

    // A number another document holds here refuses the packet.
    void checkNumber(const PacketRows &h, int r, std::optional<int> replaced)
    {
        const QVariant number = h.value(r, QStringLiteral("N_PLAT_POR"));
        // A document without a number cannot clash with another one.
        if (number.isNull())
            return;
        const QDate date = h.value(r, QStringLiteral("DATE_P_POR")).toDate();
        const QVariant warehouse = h.value(r, QStringLiteral("ID_SCLAD"));
        // The clash is looked for among documents of the same type, warehouse, number and
        // DOPN_SCHET. A null warehouse needs its own condition, and then there is no :s to bind.
        Query q(m_db, QStringLiteral("SELECT UNICUM_NUM, DATE_P_POR FROM SCL_NAKL WHERE TYPE_DOC = :t AND %1"
                                     " AND N_PLAT_POR = :n AND COALESCE(DOPN_SCHET, '') = :x")
                          .arg(warehouse.isNull() ? QStringLiteral("ID_SCLAD IS NULL") : QStringLiteral("ID_SCLAD = :s")));
        q.bind("t", h.value(r, QStringLiteral("TYPE_DOC")));
        if (!warehouse.isNull())
            q.bind("s", warehouse);
        q.bind("n", number);
        q.bind("x", h.value(r, QStringLiteral("DOPN_SCHET")).toString());
        q.exec();
        while (q.next()) {
            // The copy about to be replaced still holds its number at this point and must not
            // count against its own successor.
            if (replaced && q.value(0).toInt() == *replaced)
                continue;
            // Numbers begin again each year: number 15 of 2023 and number 15 of 2024 may both
            // exist. An invalid date has the year 0, so two undated documents do clash.
            if (q.value(1).toDate().year() == date.year())
                throw mrl::Error(QStringLiteral("Файл %1, строка %2: номер %3 документа «%4» уже занят в этой базе данных"
                                                " другим документом")
                                     .arg(h.file)
                                     .arg(r + 1)
                                     .arg(number.toString(), h.value(r, QStringLiteral("TYPE_DOC")).toString()));
        }
    }

    void applyDocuments()
    {
        const PacketRows &heads = table(QStringLiteral("EXP_NAKL"));
        const PacketRows &lines = table(QStringLiteral("EXP_MOVE"));
        // Groups the line rows by document beforehand, so that the whole line table is not
        // searched again for each document.
        const std::multimap<int, int> linesOf = rowsByKey(lines, QStringLiteral("UNICUM_NUM"));

        QList<int> fresh;
        for (int r = 0; r < heads.size(); ++r) {
            const int sent = heads.value(r, QStringLiteral("UNICUM_NUM")).toInt();
            if (!m_docOrigins.contains(sent))
                throw mrl::Error(QStringLiteral("Файл %1, строка %2: документ %3 без происхождения в %4")
                                     .arg(heads.file).arg(r + 1).arg(sent).arg(kOriginTable));
            const OriginRow o = m_docOrigins.value(sent);
            const std::optional<int> here = localCopy(kKindDocument, o);
            if (here) {
                const int cmp = compareMoments(o.moment, localMoment(kKindDocument, *here));
                if (cmp <= 0) {
                    // A skipped document is mapped too, because payments in the same packet may
                    // refer to it and must find the copy here.
                    m_docMap.insert(sent, *here);
                    ++m_result.documentsSkipped;
                    continue;
                }
            }
            // Checked before the old copy is removed and before a new id is taken.
            checkNumber(heads, r, here);
            // Ids are taken in one batch when the first is needed, enough for the heads still to
            // come: with 10 heads of which the first 3 are skipped, 7 are taken. Each head uses at
            // most one, so the list cannot run out; ids left over by later skips stay unused.
            if (fresh.isEmpty())
                fresh = TakeIdList(m_db, QStringLiteral("SCL_NAKL.UNICUM_NUM"), {QStringLiteral("SCL_NAKL"), QStringLiteral("SCL_ARCN")},
                                   int(heads.size() - r), QStringLiteral("UNICUM_NUM"));
            const int doc = fresh.takeFirst();
            if (here) {
                // The old copy goes before the new one is stored, and the link between them lets
                // liveDocument and originOf pass from one to the other later.
                RemoveLiveDocument(m_db, *here, false);
                m_db.exec(QStringLiteral("INSERT INTO SCL_NAKL_CORR (OLD_UNICUM, NEW_UNICUM) VALUES (:o, :n)"), {{"o", *here}, {"n", doc}});
                m_replacedDocs.insert(*here, doc);
                ++m_result.documentsReplaced;
            } else {
                ++m_result.documentsAdded;
            }
            insertFrom(heads, r, QStringLiteral("SCL_NAKL"), {}, {{QStringLiteral("UNICUM_NUM"), doc}});
            insertRequisites(QStringLiteral("EXP_ADDN"), QStringLiteral("SCL_ADDN"), QStringLiteral("UNICUM_NUM"), sent, doc);
            for (auto [it, end] = linesOf.equal_range(sent); it != end; ++it) {
                const QString article = lines.value(it->second, QStringLiteral("NAME_PREDM")).toString();
                const QVariant warehouse = lines.value(it->second, QStringLiteral("ID_SCLAD"));
                const QString goodsKey = article + u'\x1f' + warehouse.toString();
                // Goods found once are remembered, so a packet with many lines of the same article
                // asks the database once. The packet's own goods are already in SCL_ARTC by now,
                // so a miss means neither side has them.
                if (!m_knownGoods.contains(goodsKey)
                    && !m_db.scalar(QStringLiteral("SELECT 1 FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :s"),
                                    {{"a", article}, {"s", warehouse}})
                            .isValid())
                    throw mrl::Error(QStringLiteral("Файл %1, строка %2: товара «%3» нет на складе %4 ни в этой базе, ни в пакете")
                                         .arg(lines.file)
                                         .arg(it->second + 1)
                                         .arg(article, warehouse.toString()));
                m_knownGoods.insert(goodsKey);
                // The line gets a new number here, and the override ties it to the document's new
                // id.
                const QVariant recno = insertFrom(lines, it->second, QStringLiteral("SCL_MOVE"), {QStringLiteral("RECNO")},
                                                  {{QStringLiteral("UNICUM_NUM"), doc}}, QStringLiteral("RECNO"));
                // Payment lines refer to document lines by the sender's RECNO; applyPayments
                // translates it through this map.
                m_recnoMap.insert(lines.value(it->second, QStringLiteral("RECNO")).toLongLong(), recno.toLongLong());
            }
            // Works from the stored document by its id, so the head and its lines must be in place
            // first.
            MoveStoredDocumentStock(m_db, doc);
            // The sender may have changed the lines, so the first line with the same article and
            // warehouse is chosen; without one, RECNO_MOVE becomes null.
            if (here) // payments entered here for the replaced copy now pay the new one's lines
                m_db.exec(QStringLiteral("UPDATE SCL_PMOV SET UNICUM_NUM = :n, RECNO_MOVE = (SELECT MIN(M.RECNO) FROM SCL_MOVE M"
                                         " WHERE M.UNICUM_NUM = :n AND M.NAME_PREDM = SCL_PMOV.NAME_PREDM"
                                         " AND M.ID_SCLAD = SCL_PMOV.ID_SCLAD) WHERE UNICUM_NUM = :o"),
                          {{"n", doc}, {"o", *here}});
            // Comes after the storing, because it needs the new id; the map entry after it serves
            // the payments.
            recordOrigin(kKindDocument, o, doc);
            m_docMap.insert(sent, doc);
        }
    }

    void applyPayments()
    {
        const PacketRows &heads = table(QStringLiteral("EXP_PLAT"));
        const PacketRows &pmov = table(QStringLiteral("EXP_PMOV"));
        const std::multimap<int, int> pmovOf = rowsByKey(pmov, QStringLiteral("UNICUM_PLT"));
        QList<int> fresh;
        for (int r = 0; r < heads.size(); ++r) {
            const int sent = heads.value(r, QStringLiteral("UNICUM_PLT")).toInt();
            if (!m_payOrigins.contains(sent))
                throw mrl::Error(QStringLiteral("Файл %1, строка %2: платёж %3 без происхождения в %4")
                                     .arg(heads.file).arg(r + 1).arg(sent).arg(kOriginTable));
            const OriginRow o = m_payOrigins.value(sent);
            const std::optional<int> here = localCopy(kKindPayment, o);
            if (here) {
                // Unlike a document, a payment leaves no correction link behind: the older copy is
                // deleted with its lines and requisites, and the newer one gets a new id.
                if (compareMoments(o.moment, localMoment(kKindPayment, *here)) <= 0) {
                    ++m_result.paymentsSkipped;
                    continue;
                }
                // The rows that refer to the payment are deleted before the payment itself.
                for (const char *t : {"SCL_PMOV", "SCL_ADDP", "SCL_PLAT"})
                    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE UNICUM_PLT = :u").arg(QLatin1String(t)), {{"u", *here}});
                ++m_result.paymentsReplaced;
            } else {
                ++m_result.paymentsAdded;
            }
            if (fresh.isEmpty())
                fresh = TakeIdList(m_db, QStringLiteral("SCL_PLAT.UNICUM_PLT"), {QStringLiteral("SCL_PLAT")}, int(heads.size() - r),
                                   QStringLiteral("UNICUM_PLT"));
            const int pay = fresh.takeFirst();
            insertFrom(heads, r, QStringLiteral("SCL_PLAT"), {},
                       {{QStringLiteral("UNICUM_PLT"), pay},
                        {QStringLiteral("SAVED_WITH"), mappedDocument(heads.value(r, QStringLiteral("SAVED_WITH")))}});
            insertRequisites(QStringLiteral("EXP_ADDP"), QStringLiteral("SCL_ADDP"), QStringLiteral("UNICUM_PLT"), sent, pay);
            for (auto [it, end] = pmovOf.equal_range(sent); it != end; ++it) {
                const QVariant recno = pmov.value(it->second, QStringLiteral("RECNO_MOVE"));
                // Just the lines inserted from this packet have a known number here. For others
                // the reference becomes null, because the sender's number could belong to an
                // unrelated line in this database.
                const QVariant mappedRecno = !recno.isNull() && m_recnoMap.contains(recno.toLongLong())
                                                 ? QVariant(m_recnoMap.value(recno.toLongLong()))
                                                 : QVariant();
                insertFrom(pmov, it->second, QStringLiteral("SCL_PMOV"), {QStringLiteral("RECNO")},
                           {{QStringLiteral("UNICUM_PLT"), pay},
                            {QStringLiteral("UNICUM_NUM"), mappedDocument(pmov.value(it->second, QStringLiteral("UNICUM_NUM")))},
                            {QStringLiteral("RECNO_MOVE"), mappedRecno}});
            }
            recordOrigin(kKindPayment, o, pay);
        }
    }

    // Row R of Rows into Target: the columns both have (Skip left out), then
    // Overrides, always given in the same order for one table; one prepared
    // statement per packet table and target.
    QVariant insertFrom(const PacketRows &rows, int r, const QString &target, const QStringList &skip,
                        const QList<std::pair<QString, QVariant>> &overrides, const QString &returning = {})
    {
        // The statement is built on the first call for a key and reused afterwards. Skip and the
        // order of Overrides are not part of the key, so a later call that changes them would bind
        // values to the wrong columns.
        const QString key = target + u'|' + rows.file + u'|' + returning;
        auto it = m_rowInserts.find(key);
        if (it == m_rowInserts.end()) {
            RowInsert ins;
            auto columns = m_columns.find(target);
            if (columns == m_columns.end())
                columns = m_columns.emplace(target, columnSet(m_db, target)).first;
            QSet<QString> overridden;
            for (const auto &o : overrides)
                overridden.insert(o.first);
            QStringList names;
            for (int i = 0; i < rows.columns.size(); ++i) {
                const QString &c = rows.columns[i];
                // An overridden column is left out here, or it would appear twice in the INSERT.
                // With UNICUM_NUM, RECNO and NAME_PREDM in the file, RECNO skipped and UNICUM_NUM
                // overridden, the names are NAME_PREDM, UNICUM_NUM and the source is field 2.
                if (columns->second.contains(c) && !skip.contains(c) && !overridden.contains(c)) {
                    ins.source << i;
                    names << c;
                }
            }
            for (const auto &o : overrides)
                names << o.first;
            QStringList marks;
            for (int i = 0; i < names.size(); ++i) {
                ins.marks << QStringLiteral("p%1").arg(i);
                marks << QLatin1Char(':') + ins.marks.back();
            }
            ins.query = std::make_unique<Query>(m_db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                          .arg(target, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
            if (!returning.isEmpty())
                ins.query->returnId(returning);
            it = m_rowInserts.emplace(key, std::move(ins)).first;
        }
        RowInsert &ins = it->second;
        // The counter runs on through both loops, in the order the names were built: in the
        // example above p0 receives field 2 of the row and p1 the new document id.
        int m = 0;
        for (int i : std::as_const(ins.source))
            ins.query->bind(ins.marks[m++], rows.at(r, i));
        for (const auto &o : overrides)
            ins.query->bind(ins.marks[m++], o.second);
        ins.query->exec();
        return returning.isEmpty() ? QVariant() : ins.query->lastInsertId();
    }

    // Maps a key value to the indexes of its rows. A multimap keeps equal keys in the order they
    // were inserted, so lines stay in file order. A null key is filed under 0.
    static std::multimap<int, int> rowsByKey(const PacketRows &rows, const QString &column)
    {
        std::multimap<int, int> out;
        for (int r = 0; r < rows.size(); ++r)
            out.emplace(rows.value(r, column).toInt(), r);
        return out;
    }

    // The requisite rows of the sent document or payment Sent under its id here.
    void insertRequisites(const QString &packetTable, const QString &target, const QString &key, int sent, int id)
    {
        const PacketRows &rows = table(packetTable);
        // The grouping is kept under the packet table alone, so a table must be asked for with the
        // same key column each time.
        auto byKey = m_byKey.find(packetTable);
        if (byKey == m_byKey.end())
            byKey = m_byKey.emplace(packetTable, rowsByKey(rows, key)).first;
        for (auto [it, end] = byKey->second.equal_range(sent); it != end; ++it)
            insertFrom(rows, it->second, target, {}, {{key, id}});
    }

    // A sender's document id as the id here: a document of this packet, or
    // one an earlier packet brought; null when unknown here.
    QVariant mappedDocument(const QVariant &sent)
    {
        if (sent.isNull())
            return {};
        // The packet's own documents come first, since their new ids are at hand. The lookup after
        // that finds documents that first came from this sender and follows them to the live
        // version.
        if (m_docMap.contains(sent.toInt()))
            return m_docMap.value(sent.toInt());
        const QVariant local = m_db.scalar(QStringLiteral("SELECT LOCAL_ID FROM EXCH_ORIGIN WHERE KIND = :k AND SENDER = :s AND ORIGIN_ID = :o"),
                                           {{"k", kKindDocument}, {"s", m_header.sender}, {"o", sent}});
        if (local.isValid())
            if (const std::optional<int> live = liveDocument(m_db, local.toInt()))
                return *live;
        // A null is better than the sender's number, which may be the id of a quite different
        // document here.
        return {};
    }

    Database m_db;
    QString m_folder;
    QString m_me;
    TPacketHeader m_header;
    std::map<QString, PacketRows> m_tables;
    std::map<QString, std::multimap<int, int>> m_byKey;
    // Column sets by target table, so the catalogue is asked once per table and not once per row.
    std::map<QString, QSet<QString>> m_columns;
    QSet<QString> m_knownGoods;
    // A prepared INSERT with its binding plan: the first marks take the packet fields listed in
    // source, in that order, and the remaining ones take the overrides.
    struct RowInsert {
        std::unique_ptr<Query> query;
        QList<int> source;
        QStringList marks;
    };
    // Declared after m_db, so the statements are destroyed before the database handle they were
    // made from.
    std::map<QString, RowInsert> m_rowInserts;
    // Keyed by the id in this packet, not by the origin id; the two differ for documents that were
    // corrected or passed on.
    QHash<int, OriginRow> m_docOrigins, m_payOrigins;
    QHash<int, int> m_docMap;        // sender's document id -> id here
    QHash<int, int> m_replacedDocs;  // replaced here -> replacement
    QHash<qint64, qint64> m_recnoMap; // sender's line RECNO -> RECNO here
    TPacketApplied m_result;
};

} // namespace

TPacketApplied ApplyPacket(Database db, const QString &folder)
{
    // Opened before the applier starts, because even reading the company id can insert a row.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    PacketApplier applier(db, folder);
    const TPacketApplied result = applier.run();
    // Reached just when the whole packet went through. An exception from run leaves the function
    // before this line, so a packet refused halfway is not committed in part.
    tx.commit();
    return result;
}

} // namespace srv
