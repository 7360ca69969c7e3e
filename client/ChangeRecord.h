#pragma once
// The change record that workstations send each other when data changes:
// 134 bytes, little-endian, no padding, unused bytes zero.
//
//   offset size
//     0     4   magic number 301268
//     4     2   record size, 134
//     6    41   sender name, zero-terminated, rest zero
//    47    64   32 warehouse ids (16 bits each); the list ends at the first 0
//   111     1   kind, 0 to 24
//   112     8   lower date (OLE date: days since 30.12.1899)
//   120     8   upper date
//   128     2   sub-kind (a bit number, 0 to 31)
//   130     4   flags

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <optional>

class QDate;
class QDateTime;

namespace tvrx {

constexpr int kChangeRecordSize = 134;
constexpr qint32 kChangeRecordMagic = 301268;
constexpr int kChangeKindCount = 25;
constexpr int kChangeRecordIds = 32;
// Bytes of the sender name without its terminating zero.
constexpr int kChangeSenderLength = 40;

// Change kinds in use. Kinds below kFirstWarehouseKind are not tied to
// warehouses.
constexpr quint8 kChangeCounterparties = 1;
constexpr quint8 kChangeCurrencyQuotes = 10;
constexpr quint8 kFirstWarehouseKind = 11;
constexpr quint8 kChangeGoodsList = 13;
constexpr quint8 kChangeDocumentRegisters = 17;
constexpr quint8 kChangeMovementJournal = 18;
constexpr quint8 kChangeDocumentReports = 19;
constexpr quint8 kChangePaymentRegisters = 21;

// Dates of a change: OLE date values, 0 for none.
double ToOleDate(const QDate &date);
double ToOleDate(const QDateTime &dateTime); // local wall-clock time
QDateTime FromOleDate(double value);

struct TChangeRecord {
    QByteArray sender; // Windows-1251 bytes, at most kChangeSenderLength
    std::array<quint16, kChangeRecordIds> ids{};
    quint8 kind = 0;
    double lowDate = 0;
    double highDate = 0;
    qint16 subKind = 0;
    quint32 flags = 0;

    // Ids up to the first 0.
    QList<int> warehouseIds() const;
    // The first 32 ids of Ids, each cut to its low 16 bits; the rest zero.
    void setWarehouseIds(const QList<int> &ids);
};

// The 134 bytes of Record; a longer sender name is cut.
QByteArray PackChangeRecord(const TChangeRecord &record);

enum class TRecordFault { None, TooShort, TooLong, WrongMagic, KindOutOfRange, BadDate };

// The record in Bytes, or nothing when they are no change record (Fault
// then says why). A record's dates must be finite numbers.
std::optional<TChangeRecord> UnpackChangeRecord(QByteArrayView bytes, TRecordFault *fault = nullptr);
// For the log.
QString DescribeRecordFault(TRecordFault fault);

// The name this process puts into its records: the user's login name and an
// id of the process, so that two copies of the program under one user name
// tell their records apart. The same for the whole run.
QByteArray ChangeSenderName();

} // namespace tvrx
