/*
 * Converts change records between the struct and their fixed 134-byte little-endian form, and
 * supplies the date arithmetic and sender name that go into them. PackChangeRecord and
 * UnpackChangeRecord address the same offsets, so a layout change has to be made in both
 * directions at once. Unpacking checks length, magic, kind and dates, and reports the first
 * failure as a TRecordFault that DescribeRecordFault turns into log text. Dates travel as doubles
 * made by ToOleDate and read by FromOleDate.
 */
#include "client/ChangeRecord.h"

#include "platform/base/CodePage.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace tvrx {

namespace {

constexpr int kOffSize = 4;
constexpr int kOffSender = 6;
constexpr int kSenderField = 41;
// 32 ids of 2 bytes fill 47 to 110, so the kind byte follows at 111 and everything after it moves
// if the id count changes.
constexpr int kOffIds = 47;
constexpr int kOffKind = 111;
constexpr int kOffLowDate = 112;
constexpr int kOffHighDate = 120;
constexpr int kOffSubKind = 128;
constexpr int kOffFlags = 130;
constexpr qint64 kMsecsPerDay = 86400000;

qint64 oleEpochJulianDay()
{
    return QDate(1899, 12, 30).toJulianDay();
}

// The bits go through a quint64 because byte order is swapped on integers. Several offsets are not
// multiples of the value's size, so the buffer is not accessed through a double pointer.
void putDouble(char *at, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, at);
}

double getDouble(const char *at)
{
    const quint64 bits = qFromLittleEndian<quint64>(at);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

double ToOleDate(const QDate &date)
{
    return date.isValid() ? double(date.toJulianDay() - oleEpochJulianDay()) : 0.0;
}

// The whole part is the local date and the fraction the share of the day gone by: 2 January 1900,
// 06:00 gives 3 + 21600000 / 86400000 = 3.25. An invalid time gives 0, the value for no date.
double ToOleDate(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return 0.0;
    const QDateTime local = dateTime.toLocalTime();
    return ToOleDate(local.date()) + double(local.time().msecsSinceStartOfDay()) / kMsecsPerDay;
}

QDateTime FromOleDate(double value)
{
    if (!std::isfinite(value))
        return {};
    // floor, not truncation, keeps the fraction between 0 and 1 for days before the epoch too:
    // -0.25 becomes day -1 plus 0.75, 18:00 on 29.12.1899, which matches ToOleDate.
    const double days = std::floor(value);
    const qint64 msecs = std::llround((value - days) * kMsecsPerDay);
    const QDate date = QDate::fromJulianDay(oleEpochJulianDay() + qint64(days));
    // Rounding can yield a full 86400000 ms; adding it to midnight carries into the next day,
    // where a QTime could not hold it.
    return QDateTime(date, QTime(0, 0)).addMSecs(msecs);
}

// Ids 5, 7, 0, 9 give 5 and 7. With no 0 among them, all 32 are returned.
QList<int> TChangeRecord::warehouseIds() const
{
    QList<int> result;
    for (quint16 id : ids) {
        if (id == 0)
            break;
        result << id;
    }
    return result;
}

void TChangeRecord::setWarehouseIds(const QList<int> &list)
{
    // Clearing first ends a shorter list with a 0 and keeps ids of an earlier call from showing up
    // behind it.
    ids.fill(0);
    for (qsizetype i = 0; i < list.size() && i < kChangeRecordIds; ++i)
        ids[size_t(i)] = quint16(list[i]);
}

QByteArray PackChangeRecord(const TChangeRecord &record)
{
    // Starting from zeros supplies the sender's terminator and padding, so only the name's own
    // bytes need copying below.
    QByteArray bytes(kChangeRecordSize, '\0');
    char *d = bytes.data();
    qToLittleEndian<qint32>(kChangeRecordMagic, d);
    qToLittleEndian<qint16>(kChangeRecordSize, d + kOffSize);
    const QByteArray sender = record.sender.left(kChangeSenderLength);
    std::memcpy(d + kOffSender, sender.constData(), size_t(sender.size()));
    for (int i = 0; i < kChangeRecordIds; ++i)
        qToLittleEndian<quint16>(record.ids[size_t(i)], d + kOffIds + 2 * i);
    d[kOffKind] = char(record.kind);
    putDouble(d + kOffLowDate, record.lowDate);
    putDouble(d + kOffHighDate, record.highDate);
    qToLittleEndian<qint16>(record.subKind, d + kOffSubKind);
    qToLittleEndian<quint32>(record.flags, d + kOffFlags);
    return bytes;
}

std::optional<TChangeRecord> UnpackChangeRecord(QByteArrayView bytes, TRecordFault *fault)
{
    auto fail = [fault](TRecordFault f) -> std::optional<TChangeRecord> {
        if (fault)
            *fault = f;
        return std::nullopt;
    };
    // The length is settled before anything is read, since the fixed offsets below rely on all 134
    // bytes being there.
    if (bytes.size() < kChangeRecordSize)
        return fail(TRecordFault::TooShort);
    if (bytes.size() > kChangeRecordSize)
        return fail(TRecordFault::TooLong);
    const char *d = bytes.data();
    if (qFromLittleEndian<qint32>(d) != kChangeRecordMagic)
        return fail(TRecordFault::WrongMagic);
    TChangeRecord record;
    record.kind = quint8(d[kOffKind]);
    if (record.kind >= kChangeKindCount)
        return fail(TRecordFault::KindOutOfRange);
    record.lowDate = getDouble(d + kOffLowDate);
    record.highDate = getDouble(d + kOffHighDate);
    // NaN and infinity are refused here, so the dates of an unpacked record can be compared and
    // converted without that check.
    if (!std::isfinite(record.lowDate) || !std::isfinite(record.highDate))
        return fail(TRecordFault::BadDate);
    const char *name = d + kOffSender;
    // The last byte of the field is the terminator: a name that fills it reads as its first 40 bytes,
    // as it would have been sent.
    record.sender = QByteArray(name, qsizetype(qstrnlen(name, kChangeSenderLength)));
    for (int i = 0; i < kChangeRecordIds; ++i)
        record.ids[size_t(i)] = qFromLittleEndian<quint16>(d + kOffIds + 2 * i);
    record.subKind = qFromLittleEndian<qint16>(d + kOffSubKind);
    record.flags = qFromLittleEndian<quint32>(d + kOffFlags);
    if (fault)
        *fault = TRecordFault::None;
    return record;
}

QString DescribeRecordFault(TRecordFault fault)
{
    switch (fault) {
    case TRecordFault::None: return QStringLiteral("no fault");
    case TRecordFault::TooShort: return QStringLiteral("shorter than a change record");
    case TRecordFault::TooLong: return QStringLiteral("longer than a change record");
    case TRecordFault::WrongMagic: return QStringLiteral("wrong magic number");
    case TRecordFault::KindOutOfRange: return QStringLiteral("change kind out of range");
    case TRecordFault::BadDate: return QStringLiteral("date is not a number");
    }
    return QString();
}

QByteArray ChangeSenderName()
{
    // Built on the first call and kept, so the random id stays the same in each record the process
    // sends.
    static const QByteArray name = [] {
        QString user = qEnvironmentVariable("USER");
        if (user.isEmpty())
            user = qEnvironmentVariable("LOGNAME");
        // Random rather than the process id alone, which repeats across hosts.
        const QByteArray id = '#' + QByteArray::number(QRandomGenerator::system()->generate(), 16)
                                        .rightJustified(8, '0');
        // The id takes 9 bytes, '#' and 8 hex digits, which leaves 31 for the user name. Cutting
        // the name rather than the id keeps the distinguishing part whole within the 40 bytes.
        return mrl::codepage::toCp1251(user).left(kChangeSenderLength - id.size()) + id;
    }();
    return name;
}

} // namespace tvrx
