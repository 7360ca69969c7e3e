// The change record byte for byte, and the records a receiver refuses.

#include "client/ChangeRecord.h"

#include <QDateTime>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace tvrx::test {
namespace {

// Blanks serve only to keep the byte tables readable and are removed before decoding.
QByteArray fromHex(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

// Kind 19 from "ivanov#0000002a" for warehouses 7, 300 and 65538 (sent as
// 2), 1 May 2024 18:00 to 5 May 2024, sub-kind 33, flags 0x80000001.
QByteArray fixture()
{
    // Numbers are little-endian. The fields take 4 + 2 + 41 + 64 + 1 + 8 + 8 + 2 + 4 = 134 bytes,
    // which puts the sender at offset 6, the ids at 47, the kind at 111 and the dates at 112 and
    // 120. The tests below patch and read bytes by these offsets.
    return fromHex("d4 98 04 00"                              // magic 301268
                   "86 00"                                    // size 134
                   "69 76 61 6e 6f 76 23 30 30 30 30 30 30 32 61") // sender, 15 bytes
           + QByteArray(41 - 15, '\0')                        // rest of the sender field
           + fromHex("07 00 2c 01 02 00") + QByteArray(64 - 6, '\0') // ids
           + fromHex("13"                                     // kind 19
                     "00 00 00 00 b8 2c e6 40"                // 45413.75
                     "00 00 00 00 20 2d e6 40"                // 45417.0
                     "21 00"                                  // sub-kind 33
                     "01 00 00 80");                          // flags
}

TEST(ChangeRecordLayout, PacksAndUnpacksByteForByte)
{
    // Checked first, so that a slip in the byte table is not mistaken for a change of the layout.
    ASSERT_EQ(fixture().size(), kChangeRecordSize);
    TChangeRecord record;
    record.sender = "ivanov#0000002a";
    record.setWarehouseIds({7, 300, 65538});
    record.kind = kChangeDocumentReports;
    record.lowDate = ToOleDate(QDateTime(QDate(2024, 5, 1), QTime(18, 0)));
    record.highDate = ToOleDate(QDate(2024, 5, 5));
    record.subKind = 33;
    record.flags = 0x80000001u;
    // Compared as spaced hex, so that a failure shows which byte differs.
    EXPECT_EQ(PackChangeRecord(record).toHex(' '), fixture().toHex(' '));

    // Unpacks the written-out bytes, not the packed ones, so that a mistake made alike in both
    // directions cannot cancel itself out.
    const auto back = UnpackChangeRecord(fixture());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sender, "ivanov#0000002a");
    // An id travels in 16 bits: 65538 - 65536 = 2.
    EXPECT_EQ(back->warehouseIds(), (QList<int>{7, 300, 2}));
    EXPECT_EQ(back->kind, 19);
    EXPECT_EQ(FromOleDate(back->lowDate), QDateTime(QDate(2024, 5, 1), QTime(18, 0)));
    EXPECT_EQ(FromOleDate(back->highDate), QDateTime(QDate(2024, 5, 5), QTime(0, 0)));
    EXPECT_EQ(back->subKind, 33);
    EXPECT_EQ(back->flags, 0x80000001u);
}

TEST(ChangeRecordLayout, CutsWhatDoesNotFit)
{
    TChangeRecord record;
    // Both inputs exceed their fields: 60 characters for 41 bytes, and 40 ids for 64 bytes at two
    // bytes each, which is 32 ids.
    record.sender = QByteArray(60, 's');
    QList<int> ids;
    for (int i = 1; i <= 40; ++i)
        ids << i;
    record.setWarehouseIds(ids);
    const QByteArray bytes = PackChangeRecord(record);
    EXPECT_EQ(bytes.mid(6, 41), QByteArray(40, 's') + '\0'); // the terminator stays
    const auto back = UnpackChangeRecord(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->warehouseIds(), ids.mid(0, 32));

    // The id list ends at its first 0.
    record.setWarehouseIds({5, 0, 6});
    EXPECT_EQ(UnpackChangeRecord(PackChangeRecord(record))->warehouseIds(), QList<int>{5});
}

TEST(ChangeRecordLayout, RefusesWhatIsNoRecord)
{
    // Each helper alters one field of an otherwise good record, so a refusal can be put down to
    // that field alone.
    auto withByte = [](int offset, char value) {
        QByteArray b = fixture();
        b[offset] = value;
        return b;
    };
    auto withDate = [](double value) {
        QByteArray b = fixture();
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        // Offset 120 is the later date. The bits are written as little-endian, so the case holds
        // on any host.
        qToLittleEndian(bits, b.data() + 120);
        return b;
    };
    struct Case {
        const char *name;
        QByteArray bytes;
        TRecordFault fault;
    };
    // The sizes sit one byte to either side of 134, with a far longer one added. Kind 255 would
    // read as -1 if the byte were taken as signed.
    const Case cases[] = {
        {"short", fixture().left(133), TRecordFault::TooShort},
        {"empty", QByteArray(), TRecordFault::TooShort},
        {"long", fixture() + '\0', TRecordFault::TooLong},
        {"400 bytes", fixture() + QByteArray(266, '\0'), TRecordFault::TooLong},
        {"magic", withByte(0, char(0xd5)), TRecordFault::WrongMagic},
        {"kind 25", withByte(111, 25), TRecordFault::KindOutOfRange},
        {"kind 255", withByte(111, char(255)), TRecordFault::KindOutOfRange},
        {"NaN date", withDate(std::numeric_limits<double>::quiet_NaN()), TRecordFault::BadDate},
        {"infinite date", withDate(std::numeric_limits<double>::infinity()), TRecordFault::BadDate},
    };
    for (const Case &c : cases) {
        // Starts as None, so a refusal that does not report its reason fails the comparison below.
        TRecordFault fault = TRecordFault::None;
        EXPECT_FALSE(UnpackChangeRecord(c.bytes, &fault)) << c.name;
        EXPECT_EQ(fault, c.fault) << c.name;
    }
    // The upper bound is inclusive: 24 passes where 25 above is refused. The fault argument may be
    // left out.
    EXPECT_TRUE(UnpackChangeRecord(withByte(111, 24))); // the last kind
}

} // namespace
} // namespace tvrx::test
