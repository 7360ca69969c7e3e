// PostgreSQL's cells read from the binary form answer as the same cells
// read from the server's text do, for every type the binary reader takes.

#include "platform/db/DbInternal.h"
#include "platform/db/PgInternal.h"
#include "platform/db/testing/TestDatabases.h"

#include <gtest/gtest.h>

#include <QSqlDriver>

#include <bit>
#include <cmath>
#include <string>

using namespace mrl::db;

namespace {

class PgCellsTest : public mrl::dbtest::EngineTest {};

// Equal as values, doubles to the bit (a zero's sign included) and NaN to NaN.
void expectSame(const QVariant &text, const QVariant &binary, const char *what)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(text.isValid(), binary.isValid());
    ASSERT_EQ(text.typeId(), binary.typeId()) << text.typeName() << " " << binary.typeName();
    if (text.typeId() == QMetaType::Double) {
        const double t = text.toDouble(), b = binary.toDouble();
        EXPECT_TRUE((std::isnan(t) && std::isnan(b)) || std::bit_cast<quint64>(t) == std::bit_cast<quint64>(b))
            << t << " " << b;
        return;
    }
    EXPECT_EQ(text, binary) << text.toString().toStdString() << " | " << binary.toString().toStdString();
}

// What the query layer answers for the cell read as Type: the typed read,
// or else the cell converted to Type and then to the read's own.
struct Answers {
    QVariant value;
    QVariant number, integer, text, date, boolean;
};

Answers answers(const detail::ResultCells &cells, QMetaType::Type type)
{
    Answers a;
    const QVariant raw = cells.raw(0, 0);
    a.value = !raw.isValid() || raw.typeId() == type ? raw : detail::convertValue(raw, type);
    double number = 0;
    a.number = cells.number(0, 0, type, number) ? QVariant(number) : QVariant(a.value.toDouble());
    qint64 integer = 0;
    a.integer = cells.integer(0, 0, type, integer) ? QVariant(integer) : QVariant(a.value.toLongLong());
    QString text;
    a.text = cells.text(0, 0, type, text) ? QVariant(text) : QVariant(a.value.toString());
    QDate date;
    a.date = cells.date(0, 0, type, date) ? QVariant(date) : QVariant(a.value.toDate());
    bool boolean = false;
    a.boolean = cells.boolean(0, 0, type, boolean) ? QVariant(boolean) : QVariant(a.value.toBool());
    return a;
}

TEST_P(PgCellsTest, BinaryCellsReadAsTheirTexts)
{
    if (!isPostgres())
        GTEST_SKIP() << "the server's two forms of a result";
    const struct Case {
        const char *expression;
        bool binary; // whether the binary form is read at all
    } cases[] = {
        {"CAST(NULL AS INTEGER)", true},
        {"CAST(-32768 AS SMALLINT)", true},
        {"CAST(-2147483648 AS INTEGER)", true},
        {"CAST(2147483647 AS INTEGER)", true},
        {"CAST(-9223372036854775808 AS BIGINT)", true},
        {"CAST(9223372036854775807 AS BIGINT)", true},
        {"CAST(4000000000 AS OID)", true},
        {"CAST(0 AS NUMERIC)", true},
        {"CAST('0.00' AS NUMERIC(10,2))", true},
        {"CAST('19.9900' AS NUMERIC(19,4))", true},
        {"CAST('-0.5' AS NUMERIC)", true},
        {"CAST('-1234567.89' AS NUMERIC(15,2))", true},
        {"CAST('0.000001234' AS NUMERIC)", true},
        {"CAST('123456789012.3456' AS NUMERIC)", true},
        {"CAST('9007199254740993' AS NUMERIC)", true}, // 2^53 + 1: more digits than a double holds
        {"CAST('913996208434.0797' AS NUMERIC)", true}, // sixteen digits, more than a double holds: divided as one, rounded twice
        {"CAST('-12345678901234567890.123456789' AS NUMERIC)", true},
        {"CAST(1 AS NUMERIC) / 3", true},
        {"CAST(2 AS NUMERIC) / 3 * 1e30", true},
        {"CAST('1e22' AS NUMERIC)", true},
        {"CAST('1e23' AS NUMERIC)", true},
        {"CAST('1e-22' AS NUMERIC)", true},
        {"CAST('1e400' AS NUMERIC)", true},
        {"CAST('-1e400' AS NUMERIC)", true},
        {"CAST('1e-400' AS NUMERIC)", true},
        {"CAST('-1e-400' AS NUMERIC)", true},
        {"CAST('NaN' AS NUMERIC)", true},
        {"CAST('Infinity' AS NUMERIC)", true},
        {"CAST('-Infinity' AS NUMERIC)", true},
        {"CAST(0.1 AS DOUBLE PRECISION)", true},
        {"CAST(0.1 AS DOUBLE PRECISION) + 0.2", true},
        {"CAST(1 AS DOUBLE PRECISION) / 3", true},
        {"CAST('-0' AS DOUBLE PRECISION)", true},
        {"CAST('-1.7976931348623157e308' AS DOUBLE PRECISION)", true},
        {"CAST('4.9e-324' AS DOUBLE PRECISION)", true},
        {"CAST('Infinity' AS DOUBLE PRECISION)", true},
        {"CAST('NaN' AS DOUBLE PRECISION)", true},
        {"TRUE", true},
        {"FALSE", true},
        {"CAST('Ёжик в тумане, ЩУКА' AS TEXT)", true},
        {"CAST('' AS TEXT)", true},
        {"CAST(' 12.5 ' AS VARCHAR(10))", true},
        {"CAST('Ёж' AS CHAR(5))", true},
        {"CAST('pg_class' AS NAME)", true},
        {"CAST('42' AS TEXT)", true},
        {"CAST('\\x00ff27225c78' AS BYTEA)", true},
        {"CAST('' AS BYTEA)", true},
        {"DATE '2024-02-29'", true},
        {"DATE '2000-01-01'", true},
        {"DATE '1999-12-31'", true},
        {"DATE '0001-01-01'", true},
        {"DATE '9999-12-31'", true},
        {"DATE '10000-01-01'", true},
        {"DATE '0044-03-15 BC'", true},
        {"CAST('infinity' AS DATE)", true},
        {"CAST('-infinity' AS DATE)", true},
        {"TIMESTAMP '2024-03-31 02:30:00'", true},
        {"TIMESTAMP '2000-01-01 00:00:00'", true},
        {"TIMESTAMP '1999-12-31 00:00:00'", true}, // a midnight before the epoch of the binary form
        {"TIMESTAMP '2024-02-29 00:00:00'", true},
        {"TIMESTAMP '2024-02-29 00:00:00.000001'", true},
        {"TIMESTAMP '9999-12-31 00:00:00'", true},
        {"TIMESTAMP '1999-12-31 23:59:59.999999'", true}, // before the epoch of the binary form
        {"TIMESTAMP '1900-01-01 00:00:00.001'", true},
        {"TIMESTAMP '2024-01-01 10:20:30.5'", true},
        {"TIMESTAMP '0001-01-01 00:00:00'", true},
        {"TIMESTAMP '9999-12-31 23:59:59.999'", true},
        {"TIMESTAMP '10000-01-01 00:00:00.25'", true},
        {"TIMESTAMP '0044-03-15 10:00:00 BC'", true},
        {"CAST('infinity' AS TIMESTAMP)", true},
        {"CAST('-infinity' AS TIMESTAMP)", true},
        // Types left to their text.
        {"CAST(1.1 AS REAL)", false},
        {"CAST(1234.5 AS MONEY)", false},
        {"TIME '10:20:30.25'", false},
        {"TIMESTAMPTZ '2024-01-01 10:00:00+00'", false},
        {"CAST('a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11' AS UUID)", false},
        {"CAST('x' AS \"char\")", false},
        {"INTERVAL '1 day'", false},
    };
    db().exec("SELECT 1"); // connected, the session set up
    const QVariant handle = db().qtDatabase().driver()->handle();
    PGconn *conn = *static_cast<PGconn *const *>(handle.constData());
    const QMetaType::Type types[] = {QMetaType::Int,   QMetaType::LongLong, QMetaType::Double,
                                     QMetaType::QString, QMetaType::QDate,  QMetaType::QDateTime,
                                     QMetaType::Bool,  QMetaType::QByteArray, QMetaType::QTime};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        const QByteArray sql = "SELECT " + QByteArray(c.expression);
        PGresult *inText = PQexecParams(conn, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        PGresult *inBinary = PQexecParams(conn, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 1);
        ASSERT_EQ(PQresultStatus(inText), PGRES_TUPLES_OK) << PQresultErrorMessage(inText);
        ASSERT_EQ(PQresultStatus(inBinary), PGRES_TUPLES_OK) << PQresultErrorMessage(inBinary);
        EXPECT_EQ(detail::postgresBinaryReadable(inText), c.binary);
        const std::unique_ptr<detail::ResultCells> text = detail::postgresCells(inText);
        const std::unique_ptr<detail::ResultCells> binary = detail::postgresCells(inBinary);
        if (!c.binary)
            continue;
        EXPECT_EQ(text->isNull(0, 0), binary->isNull(0, 0));
        expectSame(text->raw(0, 0), binary->raw(0, 0), "raw");
        for (const QMetaType::Type type : types) {
            SCOPED_TRACE(QMetaType(type).name());
            const Answers t = answers(*text, type), b = answers(*binary, type);
            expectSame(t.value, b.value, "value");
            expectSame(t.number, b.number, "number");
            expectSame(t.integer, b.integer, "integer");
            expectSame(t.text, b.text, "text");
            EXPECT_EQ(t.text.toString().isNull(), b.text.toString().isNull());
            expectSame(t.date, b.date, "date");
            // A day read typed (a date, the day of a timestamp) is the day the general way gives.
            for (const detail::ResultCells *cells : {text.get(), binary.get()}) {
                QDate day;
                if (cells->day(0, 0, type, day))
                    EXPECT_EQ(day, (cells == text.get() ? t : b).value.toDate()) << (cells == text.get() ? "text" : "binary");
            }
            expectSame(t.boolean, b.boolean, "boolean");
        }
    }
}

} // namespace

MAREL_DB_ENGINES(PgCellsTest);
