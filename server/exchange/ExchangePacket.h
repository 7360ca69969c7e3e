#pragma once
// Packets for remote warehouses: the goods documents and payments of one
// database, with the goods, lots, bar codes, prices and organisations they
// use and whole reference books, written as Visual FoxPro tables into a
// folder, and applied to another company database.
//
//   TPacketSelection s; s.documents = ids; s.payments = pays; s.warehouses = {1};
//   TPacketHeader h = WritePacket(db, folder, s);      // EXP_*.DBF, EXP_HEAD.DBF
//   ... zipped, mailed, unzipped at the remote warehouse ...
//   TPacketApplied a = ApplyPacket(remoteDb, folder);  // one transaction
//
// Every value travels exactly: floats as binary doubles, date-times to the
// millisecond, long text as memo, nulls apart from blanks. Column names
// longer than ten characters are cut and made unique per table; EXP_HEAD
// keeps the map, the sending company's id (EXCH_COMPANY), the warehouses
// (as EXPAD_R) and the row count of every table.
//
// A document or payment is known by its origin: the company that made it
// and its id there (EXCH_ORIGIN; a correction keeps the origin of the
// document it replaced, through SCL_NAKL_CORR). Applying a packet, a copy
// newer than the one here replaces it, an equal one is skipped, an older one
// never overwrites; a document that comes home is known as its own when this
// database sent it (the writer keeps an EXCH_ORIGIN row under its own
// company id for every document and payment of its own it sends). New rows
// take ids from this database's counters, keep their numbers (a number
// taken here by another document refuses the packet), and move the
// balances from their lines as a save does.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <utility>

namespace mrl::db {
class Database;
}

namespace srv {

// The packet's header table and the tables it may hold, by server table.
inline const QString PacketHeaderTable = QStringLiteral("EXP_HEAD");

struct TPacketSelection {
    QList<int> documents;  // SCL_NAKL ids
    QList<int> payments;   // SCL_PLAT ids
    QList<int> warehouses; // the chosen warehouses (EXPAD_R)
    // With the documents' lines: their goods, bar codes, lots, extra prices;
    // the organisations the documents and payments name.
    bool goods = true;
    bool barCodes = true;
    bool lots = true;
    bool prices = true;
    bool partners = true;
    // EXPAD_R, the chosen warehouses as a table (the client-server format;
    // the header names them either way).
    bool warehouseTable = true;
    // Reference books sent whole: server table, packet table, by warehouse.
    struct Whole {
        QString table;
        QString packetTable;
        bool byWarehouse = false;
        // A further condition on the rows (the table's alias is N), with its
        // bound values; empty: every row.
        QString condition;
        QVariantMap params;
    };
    QList<Whole> wholeTables;
};

struct TPacketTable {
    QString name;   // packet table (file name without .DBF)
    QString source; // server table
    qint64 rows = 0;
};

struct TPacketHeader {
    QString sender;     // the sending company's id
    QString senderName; // its name as the sender's own firm is called
    QDateTime created;
    QList<std::pair<int, QString>> warehouses;
    QList<TPacketTable> tables;
    // Packet table -> field name -> column name, for the names that were cut.
    QHash<QString, QHash<QString, QString>> names;

    qint64 rowsOf(const QString &table) const;
};

// This company's id for packets, made (a random UUID) on first use.
QString CompanyExchangeId(mrl::db::Database db);

// Writes the packet tables of Selection into Folder (existing files of the
// same names replaced). Log receives one line per table.
TPacketHeader WritePacket(mrl::db::Database db, const QString &folder, const TPacketSelection &selection,
                          const std::function<void(const QString &)> &log = {});

// A reference book a packet may carry whole: server table, packet table,
// and whether only the chosen warehouses' rows go.
struct TPacketBook {
    QString table;
    QString packetTable;
    bool byWarehouse = false;
};
const QList<TPacketBook> &PacketReferenceBooks();

// What a received packet may take on disk: its header alone, and the rest
// by the header's row counts, each row allowed BytesPerRow (memo text
// included), the whole never more than MaxBytes.
struct TPacketLimits {
    qint64 headerBytes = qint64(16) << 20;
    qint64 bytesPerRow = qint64(16) << 10;
    qint64 maxBytes = qint64(4) << 30;
};

// The header of the packet in Folder; mrl::Error naming the file (and the
// row) when it is missing or damaged, names a table a packet does not carry
// or into another table than its own, or counts more rows than Limits allow.
TPacketHeader ReadPacketHeader(const QString &folder, const TPacketLimits &limits = {});

// Extracts the packet archive Archive into Folder: the header first, then
// only the members its tables name, within the limits the header's counts
// give; mrl::Error naming the archive and member, nothing left in Folder.
TPacketHeader UnpackPacket(const QString &archive, const QString &folder, const TPacketLimits &limits = {});

struct TPacketApplied {
    int documentsAdded = 0;
    int documentsReplaced = 0;
    int documentsSkipped = 0; // equal or older than the copy here
    int paymentsAdded = 0;
    int paymentsReplaced = 0;
    int paymentsSkipped = 0;
    int referenceRowsAdded = 0;
    int goodsUpdated = 0; // changed goods whose change is newer than here
};

// Applies the packet in Folder in one transaction; mrl::Error (nothing
// applied) for a packet without its header, made by this database, naming
// as this database's own a document or payment it never sent, for
// warehouses this one lacks, a damaged table (naming the file and row), a
// number taken here, goods missing for a line.
TPacketApplied ApplyPacket(mrl::db::Database db, const QString &folder);

} // namespace srv
