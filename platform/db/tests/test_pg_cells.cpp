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

// The server's two forms of a result: PostgreSQL only.
class PgCellsTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (!isPostgres())
            GTEST_SKIP() << "the server's two forms of a result";
    }
};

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

void expectSameAnswers(const Answers &t, const Answers &b)
{
    expectSame(t.value, b.value, "value");
    expectSame(t.number, b.number, "number");
    expectSame(t.integer, b.integer, "integer");
    expectSame(t.text, b.text, "text");
    EXPECT_EQ(t.text.toString().isNull(), b.text.toString().isNull());
    expectSame(t.date, b.date, "date");
    expectSame(t.boolean, b.boolean, "boolean");
}

TEST_P(PgCellsTest, BinaryCellsReadAsTheirTexts)
{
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
            expectSameAnswers(t, b);
            // A day read typed (a date, the day of a timestamp) is the day the general way gives.
            for (const detail::ResultCells *cells : {text.get(), binary.get()}) {
                QDate day;
                if (cells->day(0, 0, type, day))
                    EXPECT_EQ(day, (cells == text.get() ? t : b).value.toDate()) << (cells == text.get() ? "text" : "binary");
            }
        }
    }
}

// What the query layer reads of every column of the current row, each way.
std::vector<Answers> rowAnswers(const Query &q)
{
    std::vector<Answers> row;
    for (int c = 0; c < q.fieldCount(); ++c)
        row.push_back({q.isNull(c) ? QVariant() : q.value(c), q.number(c), q.integer(c), q.text(c), q.date(c), q.boolean(c)});
    return row;
}

// A prepared statement's first result comes in the text form; the next in
// the binary one only where fewer than half of the columns are texts.
// Either way every column reads as it did the first time.
TEST_P(PgCellsTest, PreparedStatementsReadTheSameInEitherForm)
{
    const struct Case {
        const char *columns;
        bool binary; // the form of the second and later results
    } cases[] = {
        // the catalogue's shape: texts, a warehouse, prices
        {"CAST(:a AS VARCHAR(20)), 3, CAST('Гвозди 100 мм' AS VARCHAR(80)), CAST('шт' AS CHAR(5)), CAST(NULL AS VARCHAR(10)),"
         " CAST('' AS TEXT), CAST('19.9900' AS NUMERIC(19,4)), CAST('-1234567.89' AS NUMERIC(15,2)), CAST(NULL AS NUMERIC)",
         false},
        // texts with the other types among them: days, stamps, flags, blobs, NULLs
        {"CAST(:a AS TEXT), CAST('Ёж' AS TEXT), CAST('x' AS VARCHAR(3)), CAST('42' AS TEXT), CAST(' 12.5 ' AS VARCHAR(10)),"
         " CAST('pg_class' AS NAME), CAST('\\x00ff27' AS BYTEA), DATE '2026-07-01', CAST(NULL AS DATE), FALSE,"
         " TIMESTAMP '1999-12-31 23:59:59.999'",
         false},
        // half texts
        {"CAST(:a AS VARCHAR(20)), CAST('шт' AS VARCHAR(10)), CAST(3 AS INTEGER), CAST(0.5 AS DOUBLE PRECISION)", false},
        // fewer: binary
        {"CAST(:a AS TEXT), CAST(NULL AS VARCHAR(5)), TRUE, DATE '0001-01-01', CAST(NULL AS TIMESTAMP),"
         " CAST(1 AS DOUBLE PRECISION) / 3",
         true},
        {"CAST(:a AS VARCHAR(20)), CAST(2147483647 AS INTEGER), CAST(-9223372036854775808 AS BIGINT),"
         " CAST('0.000001234' AS NUMERIC), CAST('NaN' AS NUMERIC), DATE '10000-01-01', TIMESTAMP '2024-01-01 10:20:30.5',"
         " CAST('' AS BYTEA)",
         true},
        // a type the binary reader leaves to its text keeps the text form
        {"CAST(:a AS INTEGER), CAST(1234.5 AS MONEY), CAST(2 AS NUMERIC)", false},
    };
    db().exec("SELECT 1"); // connected, the session set up
    const std::shared_ptr<Database::State> state = detail::stateNamed(db().name());
    ASSERT_TRUE(state);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.columns);
        const QString sql = QStringLiteral("SELECT ") + QString::fromUtf8(c.columns);
        std::vector<std::vector<Answers>> runs;
        const qsizetype binaryBefore = state->pgBinaryStatements.size();
        for (int run = 0; run < 3; ++run) {
            Query q(db());
            q.exec(sql, {{QStringLiteral("a"), QStringLiteral("12")}});
            ASSERT_TRUE(q.next());
            runs.push_back(rowAnswers(q));
        }
        EXPECT_EQ(binaryBefore, state->pgBinaryStatements.size() - (c.binary ? 1 : 0));
        for (int run = 1; run < 3; ++run)
            for (std::size_t col = 0; col < runs[0].size(); ++col) {
                SCOPED_TRACE(testing::Message() << "run " << run << ", column " << col);
                expectSameAnswers(runs[0][col], runs[std::size_t(run)][col]);
            }
    }
}

} // namespace

MAREL_DB_ENGINES(PgCellsTest);
