// What crosses to the procedure server and back arrives as it left: values
// keep their type and nullness, errors their kind and text, and a frame
// that is not the protocol is refused with a reason.

#include "platform/db/ProcedureWire.h"
#include "platform/db/SqlError.h"

#include <QCborArray>
#include <QDate>
#include <QDateTime>
#include <QSize>
#include <QTime>
#include <gtest/gtest.h>

namespace {

using namespace mrl::db;

TEST(ProcedureWire, ValuesKeepTheirTypeAndNullness)
{
    // Plain values stand beside nulls of a known type, such as a null int, because the two must
    // stay distinct after the trip. The byte array is given its length, since a literal with a
    // zero byte would otherwise end there.
    const QVariant values[] = {
        QVariant(),
        QVariant(true),
        QVariant(-7),
        QVariant(qlonglong(1) << 40),
        QVariant(2.5),
        QVariant(QStringLiteral("Накладная № 5")),
        QVariant(QString(QLatin1String(""))),
        QVariant(QByteArray("\x00\x01", 2)),
        QVariant(QDate(2026, 3, 15)),
        QVariant(QTime(13, 5, 7, 250)),
        QVariant(QDateTime(QDate(2026, 3, 15), QTime(23, 59, 59, 999))),
        QVariant(QMetaType(QMetaType::QString)),
        QVariant(QMetaType(QMetaType::Int)),
        QVariant(QMetaType(QMetaType::QDate)),
        QVariant(QVariantList{1, QStringLiteral("a")}),
    };
    for (const QVariant &v : values) {
        // An invalid variant has no type name, and a null pointer must not reach the trace.
        SCOPED_TRACE(v.typeName() ? v.typeName() : "invalid");
        // The value goes through real CBOR bytes and not just a QCborValue in memory, so a form
        // that is lost in serialization is caught too.
        const QVariant back = wire::decodeValue(QCborValue::fromCbor(wire::encodeValue(v).toCbor()));
        // Type and nullness are checked apart from the value, because QVariant's equality is too
        // lenient: an int 1 equals a qlonglong 1, and a null int equals an int 0.
        EXPECT_EQ(back.typeId(), v.typeId());
        EXPECT_EQ(back.isNull(), v.isNull());
        EXPECT_EQ(back, v);
    }
    // Narrow types travel as the ones a procedure reads.
    EXPECT_EQ(wire::decodeValue(wire::encodeValue(QVariant(short(3)))).typeId(), QMetaType::Int);
    // An unsigned int can hold values up to 4294967295, beyond the range of int, so it widens to
    // LongLong, whereas a short fits an int.
    EXPECT_EQ(wire::decodeValue(wire::encodeValue(QVariant(3u))).typeId(), QMetaType::LongLong);
    // An invalid date arrives as a null one, which binds NULL alike.
    const QVariant noDate = wire::decodeValue(wire::encodeValue(QVariant(QDate())));
    // The type must survive although the value does not: the result is a null QDate, not an
    // invalid variant.
    EXPECT_EQ(noDate.typeId(), QMetaType::QDate);
    EXPECT_TRUE(noDate.isNull());
    // A type without a wire form is refused while encoding, on the sender's side, as an
    // InternalError and not a WireError.
    EXPECT_THROW(wire::encodeValue(QVariant(QSize(1, 2))), mrl::InternalError);
}

TEST(ProcedureWire, ResultsAndCallsRoundTrip)
{
    ProcResult r;
    r.returnValue = -3;
    r.setOutput(QStringLiteral("unicum_num"), 42);
    ResultTable t;
    t.fields = QStringList{QStringLiteral("ID"), QStringLiteral("NAME")};
    t.rows.push_back({1, QStringLiteral("один")});
    // A null in a typed cell and a null string sit in the second row, so nullness is tested inside
    // a table as well as for single values.
    t.rows.push_back({QVariant(QMetaType(QMetaType::Int)), QString()});
    r.resultSets.push_back(t);
    const ProcResult back = wire::decodeResult(QCborValue::fromCbor(wire::encodeResult(r).toCborValue().toCbor()));
    EXPECT_EQ(back.returnValue, -3);
    // The output was set as "unicum_num" and is read in capitals: names are matched without regard
    // to case after decoding too.
    EXPECT_EQ(back.output(QStringLiteral("UNICUM_NUM")), QVariant(42));
    // The checks below index into the result set, so the test has to stop here if it is missing.
    ASSERT_EQ(back.resultSets.size(), 1u);
    EXPECT_EQ(back.resultSet().fields, t.fields);
    EXPECT_EQ(back.resultSet().rows, t.rows);
    // Comparing the rows would not notice a null int that came back as 0, hence this check of its
    // own.
    EXPECT_TRUE(back.resultSet().rows[1][0].isNull());

    // The batch's own parts travel too: the stop, the failure text, an earlier call's output.
    QList<ProcCall> calls{{QStringLiteral("INS_TMP_MOV3"), {{"p1", QStringLiteral("x")}}},
                          {QStringLiteral("INSERT_NAKL2"),
                           {{"unicum_tmp", EarlierOutput(0, QStringLiteral("unicum_num"))}, {"date", QDate(2026, 1, 2)}}}};
    // Each optional part is set on one call only, so the loop below also shows that the other call
    // keeps its default.
    calls[0].stopUnlessZero = true;
    calls[1].failureText = QStringLiteral("Ошибка записи документа");
    // This is the whole path of a request: calls to a map, the map to bytes, parseFrame back to a
    // map, and decodeCalls back to calls.
    const QList<ProcCall> got = wire::decodeCalls(wire::parseFrame(wire::encodeCalls(calls).toCborValue().toCbor()));
    ASSERT_EQ(got.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(got[i].name, calls[i].name);
        // The second call's parameters include the EarlierOutput reference, which must come back
        // as a reference to call 0 and not as a plain value.
        EXPECT_EQ(got[i].params, calls[i].params);
        EXPECT_EQ(got[i].stopUnlessZero, calls[i].stopUnlessZero);
        EXPECT_EQ(got[i].failureText, calls[i].failureText);
    }
}

TEST(ProcedureWire, ErrorsAreRaisedAgainAsTheyWere)
{
    SqlError::Details d;
    d.table = QStringLiteral("SCL_NAKL");
    d.message = QStringLiteral("Такой номер уже есть");
    const SqlError sql(SqlError::Kind::UniqueKey, QStringLiteral("duplicate key"), d);
    try {
        // raiseError throws the decoded error as its own C++ type, so callers can catch it just as
        // if it had been raised locally.
        wire::raiseError(wire::encodeError(sql));
    } catch (const SqlError &e) {
        EXPECT_EQ(e.kind(), SqlError::Kind::UniqueKey);
        EXPECT_EQ(e.message(), sql.message());
        EXPECT_EQ(e.table(), QStringLiteral("SCL_NAKL"));
    }
    EXPECT_THROW(wire::raiseError(wire::encodeError(mrl::Abort())), mrl::Abort);
    EXPECT_THROW(wire::raiseError(wire::encodeError(mrl::InternalError(QStringLiteral("x")))), mrl::InternalError);
    // InternalError has a handler of its own, so an error that came back as the wrong kind fails
    // the test even when its text is intact.
    try {
        wire::raiseError(wire::encodeError(mrl::Error(QStringLiteral("Ввод задним числом запрещен!"))));
    } catch (const mrl::InternalError &) {
        ADD_FAILURE() << "a user's error became an internal one";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Ввод задним числом запрещен!"));
    }
}

TEST(ProcedureWire, FramesThatAreNotTheProtocolAreRefused)
{
    // A well-formed frame, from which the last two bad ones are made by adding or removing a
    // single byte.
    const QByteArray map = QCborMap{{QStringLiteral("op"), QStringLiteral("call")}}.toCborValue().toCbor();
    // The number 5 is valid CBOR but no map, so parseFrame has to check the kind of the top value
    // as well as the syntax.
    const QByteArray badFrames[] = {
        QByteArray(),
        QByteArray("\xff\xff\xff"),
        QCborValue(5).toCbor(),
        map + QByteArray(1, '\0'),    // bytes after the map
        map.left(map.size() - 1),     // cut short
    };
    // The frames are not printable text, so a failure shows them in hex.
    for (const QByteArray &frame : badFrames)
        EXPECT_THROW(wire::parseFrame(frame), wire::WireError) << frame.toHex().toStdString();
    // Calls without a name, values of an unknown tag or a date that is none.
    const QCborMap badCalls[] = {
        QCborMap{{QStringLiteral("calls"), QCborArray{}}},
        QCborMap{{QStringLiteral("calls"), QCborArray{QCborMap{{QStringLiteral("name"), QStringLiteral(" ")}}}}},
        QCborMap{{QStringLiteral("calls"),
                  QCborArray{QCborMap{{QStringLiteral("name"), QStringLiteral("P")},
                                      {QStringLiteral("params"),
                                       QCborMap{{QStringLiteral("d"), QCborValue(QCborTag(40003), QStringLiteral("15.03"))}}}}}}},
        QCborMap{{QStringLiteral("calls"),
                  QCborArray{QCborMap{{QStringLiteral("name"), QStringLiteral("P")},
                                      {QStringLiteral("params"),
                                       QCborMap{{QStringLiteral("x"), QCborValue(QCborTag(49999), 1)}}}}}}},
    };
    // These requests are already maps and skip parseFrame, so decodeCalls must refuse them by
    // their content. An empty list of calls is refused as well, and a name of one space counts as
    // no name.
    for (const QCborMap &request : badCalls)
        EXPECT_THROW(wire::decodeCalls(request), wire::WireError);
}

} // namespace
