// Statements, parameters, values and errors on both engines.

#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/RepeatedCells.h"
#include "platform/db/SqlError.h"
#include "platform/db/testing/TestDatabases.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <limits>

using namespace mrl::db;

namespace {

class QueryTest : public mrl::dbtest::EngineTest {
protected:
    const Dialect &d() const { return db().dialect(); }
    QString type(const QString &t) const { return d().columnType(t); }
};

// Every kind of value goes in as a bound parameter and comes back typed by
// the column it was stored in.
TEST_P(QueryTest, BoundValuesRoundTripThroughTypedColumns)
{
    db().exec("CREATE TABLE VALS (ID " + type("int") + " PRIMARY KEY, S " + type("varchar(60)") + ", T "
              + type("text") + ", I " + type("int") + ", B8 " + type("bigint") + ", F " + type("float") + ", M "
              + type("money") + ", FLAG " + type("bit") + ", D " + type("date") + ", DT " + type("datetime")
              + ", BLOB_V " + type("image") + ")");
    const QByteArray blob("\x00\x01\xff'\"\\x", 7);
    const struct Case {
        const char *column;
        QVariant in;
        QVariant out; // invalid: NULL expected
    } cases[] = {
        {"S", QString("It's \"quoted\" ; -- not a comment :x ?"), QString("It's \"quoted\" ; -- not a comment :x ?")},
        {"S", QString("Ёжик в тумане, ЩУКА"), QString("Ёжик в тумане, ЩУКА")},
        {"S", QString(), QString("")}, // a null string is an empty one
        {"S", QVariant(), QVariant()},
        {"T", QString(5000, QChar(u'Ж')), QString(5000, QChar(u'Ж'))},
        {"I", -2147483647, -2147483647},
        {"I", QVariant(QMetaType::fromType<int>()), QVariant()}, // a typed empty value is NULL, not 0
        {"S", QVariant(QMetaType::fromType<QString>()), QVariant()},
        {"F", QVariant(QMetaType::fromType<double>()), QVariant()},
        {"B8", qlonglong(9007199254740993LL), qlonglong(9007199254740993LL)},
        {"F", 1234.5678, 1234.5678},
        {"F", -0.1, -0.1},
        {"M", 19.99, 19.99},
        {"FLAG", true, true},
        {"FLAG", false, false},
        {"D", QDate(2024, 2, 29), QDate(2024, 2, 29)},
        {"D", QDate(), QVariant()}, // an invalid date is NULL
        {"DT", QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58, 125)), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58, 125))},
        {"DT", QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
        {"BLOB_V", blob, blob},
    };
    int id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.in.toString().left(40).toStdString());
        ++id;
        db().exec(QString("INSERT INTO VALS (ID, %1) VALUES (:id, :v)").arg(c.column), {{"id", id}, {"v", c.in}});
        Query q(db(), QString("SELECT %1 FROM VALS WHERE ID = :id").arg(c.column));
        q.bind("id", id);
        q.exec();
        ASSERT_TRUE(q.next());
        const QVariant v = q.value(0);
        if (!c.out.isValid()) {
            EXPECT_FALSE(v.isValid());
            EXPECT_TRUE(q.isNull(0));
            continue;
        }
        EXPECT_EQ(v.typeId(), c.out.typeId()) << v.typeName();
        if (c.out.typeId() == QMetaType::Double) {
            EXPECT_DOUBLE_EQ(v.toDouble(), c.out.toDouble());
        } else {
            EXPECT_EQ(v, c.out);
        }
        // The stored value also finds itself as a parameter.
        if (c.out.typeId() != QMetaType::Double && c.out.typeId() != QMetaType::QByteArray
            && std::string(c.column) != "T") {
            EXPECT_EQ(db().scalar(QString("SELECT COUNT(*) FROM VALS WHERE %1 = :v AND ID = :id").arg(c.column),
                                  {{"v", c.in}, {"id", id}})
                          .toInt(),
                      1);
        }
    }
    // Column descriptions.
    Query all(db(), "SELECT S, I, B8, F, FLAG, D, DT, BLOB_V FROM VALS");
    all.exec();
    const QList<FieldInfo> &f = all.fields();
    ASSERT_EQ(f.size(), 8);
    EXPECT_EQ(f[0].type, QMetaType::QString);
    EXPECT_EQ(f[0].length, 60);
    EXPECT_EQ(f[1].type, QMetaType::Int);
    EXPECT_EQ(f[2].type, QMetaType::LongLong);
    EXPECT_EQ(f[3].type, QMetaType::Double);
    EXPECT_EQ(f[4].type, QMetaType::Bool);
    EXPECT_EQ(f[5].type, QMetaType::QDate);
    EXPECT_EQ(f[6].type, QMetaType::QDateTime);
    EXPECT_EQ(f[7].type, QMetaType::QByteArray);
    EXPECT_EQ(all.indexOf("flag"), 4);
}

TEST_P(QueryTest, ParametersAreNamedOnceAndCheckedBeforeRunning)
{
    db().exec("CREATE TABLE P (A " + type("int") + ", B " + type("varchar(10)") + ")");
    // One name used twice is one parameter; names ignore case.
    Query ins(db(), "INSERT INTO P (A, B) SELECT :Val, 'x:y' UNION ALL SELECT :val + 1, ':val'");
    EXPECT_EQ(ins.parameterNames(), QStringList{"Val"});
    EXPECT_TRUE(ins.hasParameter(":VAL"));
    ins.bind("VAL", 5);
    ins.exec();
    EXPECT_EQ(ins.numRowsAffected(), 2);
    EXPECT_EQ(db().scalar("SELECT SUM(A) FROM P").toInt(), 11);
    EXPECT_EQ(db().exec("CREATE INDEX P_A ON P (A)"), 0); // not the count of the insert before
    EXPECT_EQ(db().exec("DELETE FROM P WHERE A < 0"), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM P WHERE B = ':val'").toInt(), 1);

    Query unbound(db(), "SELECT A FROM P WHERE A = :a AND B = :b");
    unbound.bind("a", 5);
    EXPECT_THROW(unbound.exec(), mrl::InternalError);
    EXPECT_THROW(unbound.bind("nope", 1), mrl::InternalError);
    unbound.bindAll({{"b", "x:y"}, {"unused", 1}});
    unbound.exec();
    EXPECT_TRUE(unbound.next());
    // A '?' is never a parameter.
    EXPECT_THROW(Query(db(), "SELECT A FROM P WHERE A = ?"), mrl::InternalError);
    EXPECT_NO_THROW(Query(db(), "SELECT A FROM P WHERE B = '?' -- why?\n"));
}

TEST_P(QueryTest, DatesAreDatesForComputedColumnsToo)
{
    db().exec("CREATE TABLE DOCS (ID " + d().identityColumn() + ", DATE_DOC " + type("date") + ", STAMP "
              + type("datetime") + ", NUM " + type("varchar(10)") + ")");
    const QDate day(2024, 3, 15);
    for (int i = 0; i < 3; ++i)
        db().exec("INSERT INTO DOCS (DATE_DOC, STAMP, NUM) VALUES (:d, :s, :n)",
                  {{"d", day.addDays(-i * 10)}, {"s", QDateTime(day, QTime(10, i))}, {"n", QString::number(i)}});

    Query q(db(), "SELECT MAX(DATE_DOC) AS LAST_DATE, COUNT(*) AS N FROM DOCS WHERE DATE_DOC >= "
                      + d().addDays(":today", "-15", true));
    q.setColumnType("LAST_DATE", QMetaType::QDate);
    q.bind("today", day);
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("last_date"), QVariant(day));
    EXPECT_EQ(q.value("N").toInt(), 2);

    EXPECT_EQ(db().scalar("SELECT " + d().daysBetween(":a", ":b"), {{"a", QDate(2024, 2, 20)}, {"b", QDate(2024, 3, 1)}})
                  .toInt(),
              10);
    Query shifted(db(), "SELECT " + d().addDays("STAMP", ":n", false) + " AS S FROM DOCS WHERE NUM = '0'");
    shifted.bind("n", 2);
    shifted.exec();
    shifted.setColumnType(0, QMetaType::QDateTime);
    ASSERT_TRUE(shifted.next());
    EXPECT_EQ(shifted.value(0), QVariant(QDateTime(QDate(2024, 3, 17), QTime(10, 0))));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DOCS WHERE " + d().dateOnly("STAMP") + " = :d", {{"d", day}}).toInt(), 3);
    EXPECT_EQ(db().scalar("SELECT " + d().dateOnly(d().currentDateTime())).toDate(), QDate::currentDate());
}

// Dates and stamps that repeat down a result read as their own column's
// type on every row: a day's text typed as a date in one column and as a
// moment in another, and more distinct stamps than a result remembers.
TEST_P(QueryTest, RepeatedDatesAndStampsReadAsTheirColumnsTypes)
{
    const int rows = 9000;
    const QDate day(2026, 1, 30);
    const QDateTime moment(QDate(2001, 3, 4), QTime(10, 30, 15));
    Query q(db(), "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + QString::number(rows - 1)
                      + ") SELECT i, " + d().addDays(":d1", "i % 3", true) + " AS D, " + d().addDays(":d2", "i % 3", true)
                      + " AS M, " + d().addDays(":t", "i", false) + " AS S FROM n ORDER BY i");
    q.bindAll({{"d1", day}, {"d2", day}, {"t", moment}});
    q.exec();
    q.setColumnType(1, QMetaType::QDate);
    q.setColumnType(2, QMetaType::QDateTime);
    q.setColumnType(3, QMetaType::QDateTime);
    int read = 0;
    while (q.next()) {
        const int i = q.value(0).toInt();
        ASSERT_EQ(i, read++);
        ASSERT_EQ(q.value(1), QVariant(day.addDays(i % 3))) << i;
        ASSERT_EQ(q.value(2), QVariant(QDateTime(day.addDays(i % 3), QTime(0, 0)))) << i;
        ASSERT_EQ(q.value(3), QVariant(moment.addDays(i))) << i;
        // Asked again on the same row: the same value.
        ASSERT_EQ(q.value(1), QVariant(day.addDays(i % 3))) << i;
    }
    EXPECT_EQ(read, rows);
}

// A day is one value however it reaches the database: a bare date, a
// moment at midnight and the dialect's date arithmetic compare equal, so a
// range counts its first and last day.
TEST_P(QueryTest, ADayIsOneValueHoweverItIsWritten)
{
    db().exec("CREATE TABLE DAYS (ID " + type("int") + ", DT " + type("datetime") + ")");
    const QDate first(2025, 1, 1), last(2025, 1, 31);
    const struct Row {
        int id;
        QVariant dt;
    } rows[] = {
        {1, first}, {2, first.startOfDay()}, {3, QDateTime(first, QTime(12, 0))}, {4, last}, {5, last.startOfDay()},
        {6, first.addDays(-1).startOfDay()}, {7, last.addDays(1)},
    };
    for (const Row &r : rows)
        db().exec("INSERT INTO DAYS (ID, DT) VALUES (:id, :dt)", {{"id", r.id}, {"dt", r.dt}});
    // The dialect's moment a day later, from a date and from a midnight.
    db().exec("INSERT INTO DAYS (ID, DT) SELECT 8, " + d().addDays(":d", "1", false), {{"d", first.addDays(-1)}});
    db().exec("INSERT INTO DAYS (ID, DT) SELECT 9, " + d().addDays(":d", "-1", false), {{"d", last.addDays(1).startOfDay()}});
    const auto ids = [&](const QString &where, const Params &p) {
        Query q(db(), "SELECT ID FROM DAYS WHERE " + where + " ORDER BY ID");
        q.bindAll(p);
        q.exec();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out.join(' ');
    };
    const struct Case {
        const char *where;
        Params params;
        const char *ids;
    } cases[] = {
        {"DT = :d", {{"d", first}}, "1 2 8"},
        {"DT = :d", {{"d", first.startOfDay()}}, "1 2 8"},
        {"DT >= :a AND DT <= :b", {{"a", first}, {"b", last}}, "1 2 3 4 5 8 9"},
        {"DT >= :a AND DT <= :b", {{"a", first.startOfDay()}, {"b", last.startOfDay()}}, "1 2 3 4 5 8 9"},
        {"DT >= :a AND DT <= :b", {{"a", first.addDays(1)}, {"b", last.addDays(-1)}}, ""},
        {"DT < :a", {{"a", first}}, "6"},
        {"DT > :b", {{"b", last}}, "7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.where) + " " + c.params.first().toString().toStdString());
        EXPECT_EQ(ids(c.where, c.params), c.ids);
    }
    // SQLite keeps text: no day is stored with a time of midnight.
    if (db().engine() == Engine::SQLite) {
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAYS WHERE DT LIKE '% 00:00:00%'").toInt(), 0);
    }
    EXPECT_EQ(db().scalar("SELECT DT FROM DAYS WHERE ID = 8").toDateTime(), first.startOfDay());
}

// Two NULLs are equal in the null-safe comparison; a NULL equals no value.
TEST_P(QueryTest, NullSafeEqualityMatchesMissingValues)
{
    db().exec("CREATE TABLE PAIRS (ID " + d().identityColumn() + ", A " + type("datetime") + ", B " + type("datetime") + ")");
    const QDateTime t(QDate(2024, 3, 15), QTime(0, 0));
    const struct {
        QVariant a, b;
    } rows[] = {{QVariant(), QVariant()}, {t, t}, {t, QVariant()}, {QVariant(), t}, {t, t.addDays(1)}};
    for (const auto &r : rows)
        db().exec("INSERT INTO PAIRS (A, B) VALUES (:a, :b)", {{"a", r.a}, {"b", r.b}});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM PAIRS WHERE " + d().nullSafeEquals("A", "B")).toInt(), 2);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM PAIRS WHERE NOT " + d().nullSafeEquals("A", "B")).toInt(), 3);
}

// A value among those of a select, beside another test under an OR: the
// rows either picks, each once, and none from a select without rows.
TEST_P(QueryTest, AValueAmongASelectsUnderAnOr)
{
    db().exec("CREATE TABLE HEADS (ID " + type("int") + " PRIMARY KEY, W " + type("int") + ")");
    for (const auto &[id, w] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, -1}, std::pair{4, -1}, std::pair{5, 3}})
        db().exec("INSERT INTO HEADS (ID, W) VALUES (:id, :w)", {{"id", id}, {"w", w}});
    const struct {
        const char *select;
        QString expected;
    } cases[] = {
        {"SELECT h.ID FROM HEADS h WHERE h.W = -1", "1,3,4"},
        {"SELECT h.ID FROM HEADS h WHERE h.W = -1 AND h.ID > :from", "1,4"},
        {"SELECT h.ID FROM HEADS h WHERE h.W IN (1, 3)", "1,5"},
        {"SELECT h.ID FROM HEADS h WHERE h.W = 7", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.select);
        Query q(db(), "SELECT ID FROM HEADS WHERE W = :w OR " + d().inSelect("ID", QLatin1String(c.select)) + " ORDER BY ID");
        q.bindAll({{"w", 1}, {"from", 3}});
        q.exec();
        QStringList ids;
        while (q.next())
            ids << q.value(0).toString();
        EXPECT_EQ(ids.join(QLatin1Char(',')), c.expected);
    }
}

// Texts compared byte by byte group and join as the same texts: a letter's
// case or a Ё against an Е keeps its own group, and a grouped key joins the
// plain column taken so.
TEST_P(QueryTest, BytewiseKeysGroupAndJoinAsTheirTexts)
{
    db().exec("CREATE TABLE WORDS (ID " + d().identityColumn() + ", W " + type("varchar(20)") + ")");
    for (const QVariant &w : {QVariant("ёж"), QVariant("Ёж"), QVariant("ёж"), QVariant("еж"), QVariant("a"), QVariant(""),
                              QVariant(QMetaType(QMetaType::QString))})
        db().exec("INSERT INTO WORDS (W) VALUES (:w)", {{"w", w}});
    const QString groups = "SELECT " + d().bytewise("W") + " AS K, COUNT(*) AS N FROM WORDS GROUP BY " + d().bytewise("W");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM (" + groups + ") g").toInt(), 6);
    Query q(db(), "SELECT w.ID, g.N FROM (" + groups + ") g JOIN WORDS w ON g.K = " + d().bytewise("w.W") + " ORDER BY w.ID");
    q.exec();
    QStringList joined;
    while (q.next())
        joined << q.value(0).toString() + ":" + q.value(1).toString();
    EXPECT_EQ(joined, QStringList({"1:2", "2:1", "3:2", "4:1", "5:1", "6:1"}));
}

// A computed column keeps every row's value whole, whichever row comes
// first: a group summed to a whole number does not round the others.
// number() reads what value().toDouble() gives for every column type,
// NULL as 0 and a fraction stored in a whole-number column as its column's
// whole number.
TEST_P(QueryTest, NumbersReadAsTheirColumnsValues)
{
    db().exec("CREATE TABLE NUMS (ID " + type("int") + " PRIMARY KEY, I " + type("int") + ", B8 " + type("bigint")
              + ", F " + type("float") + ", M " + type("money") + ", FLAG " + type("bit") + ", S " + type("varchar(20)")
              + ", D " + type("date") + ")");
    const struct Case {
        const char *column;
        QVariant in;
        double number;
        bool sqliteOnly = false; // PostgreSQL refuses the value
    } cases[] = {
        {"I", -2147483647, -2147483647.0},
        {"I", 2.5, 3, true},
        {"I", QVariant(), 0},
        {"B8", qlonglong(1) << 40, 1099511627776.0},
        {"F", -0.1, -0.1},
        {"F", 3, 3},
        {"F", QVariant(), 0},
        {"M", 19.99, 19.99},
        {"FLAG", true, 1},
        {"S", QString("12.5"), 12.5},
        {"S", QString("x"), 0},
        {"D", QDate(2024, 2, 29), 0},
    };
    int id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.in.toString().toStdString());
        if (c.sqliteOnly && db().engine() != Engine::SQLite)
            continue;
        db().exec(QString("INSERT INTO NUMS (ID, %1) VALUES (:id, :v)").arg(c.column), {{"id", ++id}, {"v", c.in}});
        const bool summed = QByteArrayList{"I", "B8", "F", "M"}.contains(c.column);
        Query q(db(), QString(summed ? "SELECT %1, SUM(%1), ID FROM NUMS WHERE ID = :id GROUP BY %1, ID"
                                     : "SELECT %1, NULL, ID FROM NUMS WHERE ID = :id")
                          .arg(c.column));
        q.bind("id", id);
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_DOUBLE_EQ(q.number(0), c.number);
        EXPECT_DOUBLE_EQ(q.number(0), q.value(0).toDouble());
        // A computed column of the same value, and a whole number.
        EXPECT_DOUBLE_EQ(q.number(1), q.value(1).toDouble());
        EXPECT_DOUBLE_EQ(q.number(2), id);
    }
    Query q(db(), "SELECT ID FROM NUMS WHERE ID = 1");
    q.exec();
    EXPECT_THROW(q.number(0), mrl::InternalError); // not on a row yet
    ASSERT_TRUE(q.next());
    EXPECT_THROW(q.number(1), mrl::InternalError);
}

// The typed reads answer what value() converted gives, for every kind of
// cell, read from its declared column and from a computed one (a
// subquery's, which SQLite types by its values).
TEST_P(QueryTest, TypedReadsAnswerAsValuesDo)
{
    db().exec("CREATE TABLE CELLS (ID " + type("int") + " PRIMARY KEY, I " + type("int") + ", B8 " + type("bigint")
              + ", F " + type("float") + ", M " + type("money") + ", S " + type("varchar(40)") + ", T " + type("text")
              + ", D " + type("date") + ", DT " + type("datetime") + ", FLAG " + type("bit") + ", BLOB_V "
              + type("image") + ")");
    const QByteArray blob("\x00\x01\xff'\"\\x", 7);
    const struct Case {
        const char *column;
        QVariant in;
        bool sqliteOnly = false; // PostgreSQL refuses the value
        QMetaType::Type readAs = QMetaType::UnknownType; // setColumnType() before reading
    } cases[] = {
        {"I", QVariant()},
        {"I", 0},
        {"I", -2147483647},
        {"I", 2.5, true},          // a fraction stored in a whole-number column
        {"I", QString("x"), true}, // a text there
        {"I", 17, false, QMetaType::QString},
        {"I", 17, false, QMetaType::Double},
        {"I", 1, false, QMetaType::Bool},
        {"B8", qlonglong(9007199254740993LL)},
        {"B8", qlonglong(-9223372036854775807LL)},
        {"F", -0.1},
        {"F", 1e300},
        {"F", 3},
        {"M", 19.99},
        {"S", QString("Ёжик в тумане, ЩУКА")},
        {"S", QString("")},
        {"S", QString(" 12.5 ")},
        {"S", QString("2024-02-29")},
        {"S", QString("42")},
        {"T", QString(3000, QChar(u'Ж'))},
        {"D", QDate(1, 1, 1)},
        {"D", QDate(2024, 12, 31)},
        {"D", QDate(2025, 1, 1)},
        {"D", QDate(9999, 12, 31)},
        {"D", QDate(2025, 1, 1), false, QMetaType::QString},
        {"DT", QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999))},
        {"DT", QDateTime(QDate(2025, 1, 1), QTime(0, 0))},
        {"DT", QDate(2024, 12, 31)}, // a day in a stamp's column
        {"DT", QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10))},
        {"DT", QDateTime(QDate(1, 1, 1), QTime(12, 0))},
        {"DT", QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 1))},
        {"DT", QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)), false, QMetaType::QDate},
        {"DT", QDateTime(QDate(2024, 12, 31), QTime(8, 0)), false, QMetaType::QString},
        // Stamps as other writers leave them in SQLite's texts: a zone, no
        // seconds, long fractions, a "T", times and days out of range.
        {"DT", QString("2024-12-31T23:30:00-11:00"), true}, // the next day east of -11:00
        {"DT", QString("2024-12-31 23:30:00Z"), true},
        {"DT", QString("2024-12-31 23:30"), true},
        {"DT", QString("2024-12-31T23:30:15.123456"), true},
        {"DT", QString("2024-12-31 23:30:15."), true},
        {"DT", QString("2024-12-31 24:00:00"), true},
        {"DT", QString("2024-12-31 23:60"), true},
        {"DT", QString("2024-02-30 10:00:00"), true},
        {"DT", QString("2024-12-31 1:30:00"), true},
        {"D", QString("2024-12-31 10:20:30"), true},
        {"FLAG", true},
        {"FLAG", false},
        {"BLOB_V", blob},
        {"BLOB_V", QByteArray("")},
    };
    int id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.in.toString().toStdString() + " as "
                     + std::to_string(int(c.readAs)));
        if (c.sqliteOnly && db().engine() != Engine::SQLite)
            continue;
        db().exec(QString("INSERT INTO CELLS (ID, %1) VALUES (:id, :v)").arg(c.column), {{"id", ++id}, {"v", c.in}});
        Query q(db(), QString("SELECT C.%1, (SELECT X.%1 FROM CELLS X WHERE X.ID = C.ID) FROM CELLS C WHERE C.ID = :id")
                          .arg(c.column));
        q.bind("id", id);
        q.exec();
        ASSERT_TRUE(q.next());
        if (c.readAs != QMetaType::UnknownType) {
            q.setColumnType(0, c.readAs);
            q.setColumnType(1, c.readAs);
        }
        for (int column = 0; column < 2; ++column) {
            SCOPED_TRACE(column == 0 ? "declared" : "computed");
            const QVariant v = q.value(column);
            EXPECT_EQ(q.isNull(column), !v.isValid());
            const double number = q.number(column);
            EXPECT_TRUE(number == v.toDouble() || (std::isnan(number) && std::isnan(v.toDouble())));
            EXPECT_EQ(q.integer(column), v.toLongLong());
            EXPECT_EQ(q.text(column), v.toString());
            EXPECT_EQ(q.text(column).isNull(), v.toString().isNull());
            EXPECT_EQ(q.date(column), v.toDate());
            EXPECT_EQ(q.boolean(column), v.toBool());
        }
        // A value read twice, typed and not, stays what it was.
        EXPECT_EQ(q.value(0), q.value(0));
    }
    // Days read without their text still come back as the column's type.
    Query days(db(), "SELECT D, DT FROM CELLS WHERE DT = :dt");
    days.bind("dt", QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
    days.exec();
    ASSERT_TRUE(days.next());
    EXPECT_FALSE(days.value(0).isValid());
    EXPECT_EQ(days.value(1), QVariant(QDateTime(QDate(2024, 12, 31), QTime(0, 0))));
    EXPECT_EQ(days.date(1), QDate(2024, 12, 31));
    // The reads of rows many: the cells of each row, not of the first.
    Query all(db(), "SELECT ID, S, D FROM CELLS ORDER BY ID");
    all.exec();
    int rows = 0;
    while (all.next()) {
        EXPECT_EQ(all.integer(0), ++rows);
        EXPECT_EQ(all.text(1), all.value(1).toString());
        EXPECT_EQ(all.date(2), all.value(2).toDate());
    }
    EXPECT_EQ(rows, id);
    EXPECT_THROW(all.text(0), mrl::InternalError); // past the last row
    Query q(db(), "SELECT ID FROM CELLS WHERE ID = 1");
    q.exec();
    EXPECT_THROW(q.date(0), mrl::InternalError); // not on a row yet
    ASSERT_TRUE(q.next());
    EXPECT_THROW(q.integer(1), mrl::InternalError);
    EXPECT_THROW(q.isNull(-1), mrl::InternalError);
}

// A cell is the row before's only when the engine gave the same value: a
// reader that keeps what it made of the names before must never keep it
// for a name that differs by a letter, a space, a NULL or an empty text.
TEST_P(QueryTest, ACellTellsWhetherTheRowBeforeHeldTheSame)
{
    db().exec("CREATE TABLE REPEATS (ID " + type("int") + " PRIMARY KEY, S " + type("varchar(20)") + ", I "
              + type("int") + ", F " + type("float") + ")");
    const struct Row {
        QVariant s, i, f;
        bool sameS, sameI, sameF; // as the row before
    } rows[] = {
        {QString("Ёж"), 1, 0.5, false, false, false}, // the first row has none before it
        {QString("Ёж"), 1, 0.5, true, true, true},
        {QString("Ёз"), 2, 0.25, false, false, false}, // the same length, another letter
        {QString("Ёз "), 2, 0.25, false, true, true},  // a space more
        {QString(""), QVariant(), QVariant(), false, false, false},
        {QString(""), QVariant(), QVariant(), true, true, true},
        {QVariant(), 0, 0.0, false, false, false}, // NULL beside an empty text, 0 beside NULL
        {QVariant(), 0, 0.0, true, true, true},
        {QString("Ё"), 10, 1.0, false, false, false},
        {QString("Ёж"), 10, 1.0, false, true, true}, // the text before is a prefix
    };
    int id = 0;
    for (const Row &r : rows)
        db().exec("INSERT INTO REPEATS (ID, S, I, F) VALUES (:id, :s, :i, :f)",
                  {{"id", ++id}, {"s", r.s}, {"i", r.i}, {"f", r.f}});
    Query q(db(), "SELECT ID, S, I, F FROM REPEATS ORDER BY ID");
    q.exec();
    for (const Row &r : rows) {
        ASSERT_TRUE(q.next());
        SCOPED_TRACE("row " + std::to_string(q.integer(0)));
        EXPECT_EQ(q.sameAsRowBefore(1), r.sameS);
        EXPECT_EQ(q.sameAsRowBefore(2), r.sameI);
        EXPECT_EQ(q.sameAsRowBefore(3), r.sameF);
        // Columns one after another, checked at once.
        EXPECT_EQ(q.sameAsRowBefore(1, 3), r.sameS && r.sameI && r.sameF);
        EXPECT_EQ(q.sameAsRowBefore(2, 2), r.sameI && r.sameF);
        EXPECT_EQ(q.sameAsRowBefore(1, 1), r.sameS);
        EXPECT_THROW(q.sameAsRowBefore(2, 3), mrl::InternalError); // past the last column
        EXPECT_THROW(q.sameAsRowBefore(1, 0), mrl::InternalError);
    }
    EXPECT_FALSE(q.next());
    EXPECT_THROW(q.sameAsRowBefore(1), mrl::InternalError); // past the last row
    EXPECT_THROW(q.sameAsRowBefore(1, 2), mrl::InternalError);
    Query one(db(), "SELECT S FROM REPEATS WHERE ID = 2");
    one.exec();
    EXPECT_THROW(one.sameAsRowBefore(0), mrl::InternalError); // not on a row yet
    ASSERT_TRUE(one.next());
    EXPECT_FALSE(one.sameAsRowBefore(0)); // the row before in the table is not in this result
    EXPECT_THROW(one.sameAsRowBefore(1), mrl::InternalError);
}

// A reader that keeps the values of repeated cells gives every row the
// value the query itself gives, whichever rows it skips: a value kept from
// an earlier row must not stand for a row skipped in between.
TEST_P(QueryTest, RepeatedCellsGiveEachRowItsOwnValues)
{
    db().exec("CREATE TABLE NAMES (ID " + type("int") + " PRIMARY KEY, S " + type("varchar(20)") + ", I "
              + type("int") + ")");
    const struct {
        QVariant s, i;
        bool read; // the reader asks for this row's cells
    } rows[] = {
        {QString("Склад"), 1, true},  {QString("Склад"), 1, true}, // kept
        {QString("Офис"), 2, false},  {QString("Офис"), 2, true},  // the same as the skipped row, not as the last read
        {QString("Офис"), 2, true},   {QVariant(), QVariant(), true}, {QString(""), 0, true},
        {QString("Склад"), 1, false}, {QString("Склад"), 1, false}, {QString("Склад"), 1, true},
        {QString("Склад "), 3, true},
    };
    int id = 0;
    for (const auto &r : rows)
        db().exec("INSERT INTO NAMES (ID, S, I) VALUES (:id, :s, :i)", {{"id", ++id}, {"s", r.s}, {"i", r.i}});
    Query q(db(), "SELECT ID, S, I FROM NAMES ORDER BY ID");
    q.exec();
    RepeatedCells cells(q, 3);
    for (const auto &r : rows) {
        ASSERT_TRUE(cells.next());
        SCOPED_TRACE("row " + std::to_string(q.integer(0)));
        if (!r.read)
            continue;
        EXPECT_EQ(cells.text(1), q.text(1));
        EXPECT_EQ(cells.text(1).isNull(), q.text(1).isNull());
        EXPECT_EQ(cells.value(2), q.value(2));
        EXPECT_EQ(cells.value(2).isNull(), q.value(2).isNull());
        EXPECT_EQ(cells.value(2), cells.value(2)); // asked twice on a row
    }
    EXPECT_FALSE(cells.next());
}

TEST_P(QueryTest, ComputedColumnsKeepTheFractionsOfLaterRows)
{
    db().exec("CREATE TABLE SUMS (GRP " + type("int") + ", V " + type("float") + ")");
    // Group 1 has no value: its sum is the whole 0 of COALESCE.
    db().exec("INSERT INTO SUMS (GRP) VALUES (1)");
    for (const auto &[grp, v] : std::initializer_list<std::pair<int, double>>{{2, 0.25}, {3, 7.5}, {3, 1}})
        db().exec("INSERT INTO SUMS (GRP, V) VALUES (:g, :v)", {{"g", grp}, {"v", v}});
    Query q(db(), "SELECT GRP, COALESCE(SUM(V), 0) AS TOTAL FROM SUMS GROUP BY GRP ORDER BY GRP");
    q.exec();
    QList<double> totals;
    while (q.next())
        totals << q.value("TOTAL").toDouble();
    EXPECT_EQ(totals, (QList<double>{0, 0.25, 8.5}));
}

TEST_P(QueryTest, TextFunctionsFoldCyrillic)
{
    db().exec("CREATE TABLE GOODS (NAME " + type("varchar(40)") + ")");
    for (const char *n : {"Молоко «Домик»", "МОЛОКО топлёное", "Кефир", "ёлка"})
        db().exec("INSERT INTO GOODS (NAME) VALUES (:n)", {{"n", QString::fromUtf8(n)}});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GOODS WHERE " + d().ilike("NAME", ":m"), {{"m", "%молоко%"}}).toInt(), 2);
    EXPECT_EQ(db().scalar("SELECT upper(NAME) FROM GOODS WHERE NAME = :n", {{"n", "ёлка"}}).toString(), "ЁЛКА");
    EXPECT_EQ(db().scalar("SELECT lower(:s)", {{"s", "ЩУКА Ё"}}).toString(), "щука ё");
    EXPECT_EQ(db().scalar("SELECT " + d().concat({"NAME", ":sep", d().substring("NAME", "1", ":len")}) + " FROM GOODS"
                          " WHERE NAME = 'Кефир'",
                          {{"sep", " / "}, {"len", 3}})
                  .toString(),
              "Кефир / Кеф");
    EXPECT_EQ(db().scalar("SELECT " + d().trim(":s"), {{"s", "  а б  "}}).toString(), "а б");
}

TEST_P(QueryTest, DigitsOnlyTellsNumericCodes)
{
    db().exec("CREATE TABLE CODES (C " + type("varchar(20)") + ")");
    const struct {
        const char *code;
        bool digits;
    } cases[] = {{"4600000000011", true}, {"0", true},   {"", false},     {"46 0", false},
                 {"-46", false},          {"4.6", false}, {"46e1", false}, {"١٢", false}};
    for (const auto &c : cases)
        db().exec("INSERT INTO CODES (C) VALUES (:c)", {{"c", QString::fromUtf8(c.code)}});
    db().exec("INSERT INTO CODES (C) VALUES (NULL)");
    for (const auto &c : cases)
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CODES WHERE C = :c AND " + d().digitsOnly("C"),
                              {{"c", QString::fromUtf8(c.code)}})
                      .toInt(),
                  c.digits ? 1 : 0)
            << c.code;
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CODES WHERE NOT " + d().digitsOnly("C")).toInt(), 6);
}

TEST_P(QueryTest, InsertReportsTheNewId)
{
    db().exec("CREATE TABLE DOCS (ID_DOC " + d().identityColumn() + ", NUM_DOC " + type("varchar(10)") + ")");
    qint64 previous = 0;
    for (const char *num : {"A-1", "A-2"}) {
        Query ins(db(), "INSERT INTO DOCS (NUM_DOC) VALUES (:num)");
        ins.returnId("ID_DOC");
        ins.bind("num", num);
        ins.exec();
        const qint64 id = ins.lastInsertId().toLongLong();
        EXPECT_GT(id, previous);
        EXPECT_EQ(ins.numRowsAffected(), 1);
        EXPECT_FALSE(ins.isSelect());
        EXPECT_EQ(db().scalar("SELECT NUM_DOC FROM DOCS WHERE ID_DOC = :id", {{"id", id}}).toString(), num);
        previous = id;
    }
    if (engine() == Engine::SQLite) {
        Query plain(db(), "INSERT INTO DOCS (NUM_DOC) VALUES ('A-3')");
        plain.exec();
        EXPECT_EQ(plain.lastInsertId().toLongLong(), previous + 1); // the rowid
    }
    EXPECT_EQ(db().exec("UPDATE DOCS SET NUM_DOC = NUM_DOC WHERE ID_DOC >= :id", {{"id", 1}}), db().scalar("SELECT COUNT(*) FROM DOCS").toInt());
}

// The id an insert reports whatever shape it has: one row or several, an
// upsert that updates, a column that is not the counter, a table that
// another table's insert follows by trigger, one dropped and made again.
TEST_P(QueryTest, InsertIdOfEveryShapeOfInsert)
{
    const QString identity = d().identityColumn();
    db().exec("CREATE TABLE DOCS (ID_DOC " + identity + ", NUM_DOC " + type("varchar(10)") + " UNIQUE, SERIES " + type("int")
              + " DEFAULT 7)");
    db().exec("CREATE TABLE DOC_LOG (ID_LOG " + identity + ", NUM_DOC " + type("varchar(10)") + ")");
    db().exec("INSERT INTO DOC_LOG (NUM_DOC) VALUES ('x'), ('y'), ('z')"); // the log's ids run ahead of the documents'
    if (engine() == Engine::SQLite)
        db().exec("CREATE TRIGGER DOCS_LOG AFTER INSERT ON DOCS BEGIN INSERT INTO DOC_LOG (NUM_DOC) VALUES (NEW.NUM_DOC); END");
    else
        db().execScript("CREATE FUNCTION docs_log() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                        " INSERT INTO DOC_LOG (NUM_DOC) VALUES (NEW.NUM_DOC); RETURN NEW; END $$;"
                        " CREATE TRIGGER DOCS_LOG AFTER INSERT ON DOCS FOR EACH ROW EXECUTE FUNCTION docs_log()");
    auto idOf = [&](const QString &num) { return db().scalar("SELECT ID_DOC FROM DOCS WHERE NUM_DOC = :n", {{"n", num}}); };
    auto inserted = [&](const QString &sql, const QString &column, const Params &params = {}) {
        Query q(db(), sql);
        q.returnId(column);
        q.bindAll(params);
        q.exec();
        return q.lastInsertId();
    };
    // Text, parameters, column returned, and the document whose id it is (empty: the column's value).
    const QString one = "INSERT INTO DOCS (NUM_DOC) VALUES (:n)";
    const QString up = d().upsert("DOCS", {"NUM_DOC"}, {"SERIES"});
    const struct Case {
        QString sql;
        Params params;
        const char *column;
        const char *doc;
        QVariant value;
    } cases[] = {
        {one, {{"n", "A-1"}}, "ID_DOC", "A-1", {}},
        {"  insert into DOCS (NUM_DOC, SERIES) values ('A-2', (SELECT 5)) ; ", {}, "ID_DOC", "A-2", {}},
        {"INSERT INTO DOCS (NUM_DOC) VALUES ('B-1'), ('B-2')", {}, "ID_DOC", "B-1", {}}, // several rows: the first one's
        {"INSERT INTO DOCS (NUM_DOC) VALUES ('C-1')", {}, "SERIES", "", 7},              // not the counter: its value
        {up, {{"NUM_DOC", "A-1"}, {"SERIES", 9}}, "ID_DOC", "A-1", {}},                  // an upsert that updates
        {d().upsert("DOCS", {"NUM_DOC"}, {}), {{"NUM_DOC", "A-1"}}, "ID_DOC", "", {}},   // one that does nothing
    };
    for (const Case &c : cases) {
        const QVariant id = inserted(c.sql, c.column, c.params);
        if (*c.doc)
            EXPECT_EQ(id.toLongLong(), idOf(c.doc).toLongLong()) << c.sql.toStdString();
        else
            EXPECT_EQ(id, c.value) << c.sql.toStdString();
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DOC_LOG").toInt(), 3 + 5);
    // The same text on a table made again without a counter.
    db().exec("DROP TABLE DOCS");
    db().exec("CREATE TABLE DOCS (ID_DOC " + type("int") + " DEFAULT 42, NUM_DOC " + type("varchar(10)") + ")");
    const QVariant again = inserted(one, "ID_DOC", {{"n", "D-1"}});
    EXPECT_EQ(again.toInt(), 42);
}

// Rows are fetched whole: other statements on the same connection while a
// result is being read neither lose rows nor wait.
TEST_P(QueryTest, OpenResultsCountAndSurviveOtherStatements)
{
    db().exec("CREATE TABLE N (V " + type("int") + ")");
    for (int i = 0; i < 50; ++i)
        db().exec("INSERT INTO N (V) VALUES (:v)", {{"v", i}});
    EXPECT_FALSE(db().isBusy());
    Query q(db(), "SELECT V FROM N ORDER BY V");
    q.exec();
    EXPECT_EQ(db().openResultSets(), 1);
    EXPECT_TRUE(db().isBusy());
    int seen = 0;
    while (q.next()) {
        db().exec("UPDATE N SET V = V + 1000 WHERE V = :v", {{"v", q.value(0)}});
        ++seen;
    }
    EXPECT_EQ(seen, 50);
    EXPECT_EQ(db().openResultSets(), 0);
    {
        Query other(db(), "SELECT V FROM N");
        other.exec();
        Query moved = std::move(other);
        EXPECT_EQ(db().openResultSets(), 1);
    }
    EXPECT_EQ(db().openResultSets(), 0);
    Query empty(db(), "SELECT V FROM N WHERE V < 0");
    empty.exec();
    EXPECT_TRUE(empty.isSelect());
    EXPECT_FALSE(db().isBusy());
    EXPECT_FALSE(empty.next());
    EXPECT_FALSE(empty.scalar().isValid());
}

// Rows read by name find the columns of the statement run last, in any case,
// when one query object runs texts whose columns stand in other places.
TEST_P(QueryTest, ColumnsByNameFollowTheStatementRunLast)
{
    Query q(db(), "SELECT 1 AS A, 2 AS B");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("B").toInt(), 2);
    EXPECT_EQ(q.value("a").toInt(), 1);
    q.prepare("SELECT 3 AS B, 4 AS C, 5 AS A");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("B").toInt(), 3);
    EXPECT_EQ(q.value("a").toInt(), 5);
    EXPECT_EQ(q.indexOf("c"), 1);
    q.prepare("SELECT 6 AS C");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.indexOf("B"), -1);
    EXPECT_THROW(q.value("a"), mrl::InternalError);
    EXPECT_EQ(q.value("C").toInt(), 6);
}

// The server's own texts of every type it writes, at their edges, read as
// the query layer types them; what is no value of its type stays its text.
TEST_P(QueryTest, ServerTextsReadExactlyAsTheirTypes)
{
    if (db().engine() != Engine::PostgreSQL)
        GTEST_SKIP() << "the server's text forms";
    const double inf = std::numeric_limits<double>::infinity();
    const struct Case {
        const char *expression;
        QVariant out;
    } cases[] = {
        {"CAST(-32768 AS SMALLINT)", -32768},
        {"CAST(-2147483648 AS INTEGER)", std::numeric_limits<int>::min()},
        {"CAST(2147483647 AS INTEGER)", std::numeric_limits<int>::max()},
        {"CAST(-9223372036854775808 AS BIGINT)", std::numeric_limits<qlonglong>::min()},
        {"CAST(9223372036854775807 AS BIGINT)", std::numeric_limits<qlonglong>::max()},
        {"CAST(0.1 AS DOUBLE PRECISION)", 0.1},
        {"CAST('-1.7976931348623157e308' AS DOUBLE PRECISION)", -1.7976931348623157e308},
        {"CAST('4.9e-324' AS DOUBLE PRECISION)", 4.9e-324},
        {"CAST('Infinity' AS DOUBLE PRECISION)", inf},
        {"CAST('-Infinity' AS DOUBLE PRECISION)", -inf},
        {"CAST(1.1 AS REAL)", 1.1}, // the server writes the shortest text
        {"CAST(19.9900 AS NUMERIC(19,4))", 19.99},
        {"CAST('-12345678901234567890.123456789' AS NUMERIC)", -12345678901234567890.123456789},
        {"CAST(1 AS NUMERIC) / 3", 1.0 / 3},
        {"CAST('1e400' AS NUMERIC)", inf}, // beyond a double
        {"CAST('-1e400' AS NUMERIC)", -inf},
        {"CAST('1e-400' AS NUMERIC)", 0.0},
        {"CAST(1234.5 AS MONEY)", 1234.5},
        {"TRUE", true},
        {"FALSE", false},
        {"DATE '2024-02-29'", QDate(2024, 2, 29)},
        {"DATE '0001-01-01'", QDate(1, 1, 1)},
        {"DATE '9999-12-31'", QDate(9999, 12, 31)},
        {"CAST('infinity' AS DATE)", QString("infinity")},
        {"DATE '12345-01-01'", QString("12345-01-01")},
        {"TIMESTAMP '2024-03-31 02:30:00'", QDateTime(QDate(2024, 3, 31), QTime(2, 30))},
        {"TIMESTAMP '2023-12-31 23:59:59.999999'", QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999))},
        {"TIMESTAMP '2024-01-01 10:20:30.5'", QDateTime(QDate(2024, 1, 1), QTime(10, 20, 30, 500))},
        {"CAST('-infinity' AS TIMESTAMP)", QString("-infinity")},
        {"TIMESTAMPTZ '2024-01-01 10:00:00+00'",
         QDateTime(QDate(2024, 1, 1), QTime(10, 0), Qt::UTC).toLocalTime()},
        {"TIME '10:20:30.250'", QTime(10, 20, 30, 250)}, // written "10:20:30.25"
        {"TIME '23:59:59.999999'", QTime(23, 59, 59, 999)},
        {"TIME '07:05:00'", QTime(7, 5)},
        {"CAST('Ёжик' AS VARCHAR(10))", QString("Ёжик")},
        {"CAST('a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11' AS UUID)", QString("a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11")},
        {"CAST(NULL AS INTEGER)", QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        Query q(db(), QStringLiteral("SELECT %1 AS V").arg(QString::fromUtf8(c.expression)));
        q.exec();
        ASSERT_TRUE(q.next());
        const QVariant v = q.value(0);
        if (!c.out.isValid()) {
            EXPECT_FALSE(v.isValid());
            continue;
        }
        ASSERT_EQ(v.typeId(), c.out.typeId()) << v.typeName() << " " << v.toString().toStdString();
        EXPECT_EQ(v, c.out);
    }
    // The same through a statement with a value: its first result comes as
    // the server's text, the later ones in the binary form where its columns have one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        for (int run = 0; run < 3; ++run) {
            Query q(db(), QStringLiteral("SELECT %1 AS V WHERE :one = 1").arg(QString::fromUtf8(c.expression)));
            q.bind("one", 1);
            q.exec();
            ASSERT_TRUE(q.next());
            const QVariant v = q.value(0);
            ASSERT_EQ(v.typeId(), c.out.typeId()) << run << " " << v.typeName() << " " << v.toString().toStdString();
            EXPECT_EQ(v, c.out) << run;
        }
    }
    // Not a number is a number too.
    EXPECT_TRUE(std::isnan(db().scalar("SELECT CAST('NaN' AS DOUBLE PRECISION)").toDouble()));
    EXPECT_TRUE(std::isnan(db().scalar("SELECT CAST('NaN' AS NUMERIC)").toDouble()));
}

struct ErrorCase {
    const char *name;
    const char *sql;
    SqlError::Kind kind;
    const char *table;
    const char *column;
};

class ErrorTest : public mrl::dbtest::EngineTest {};

// The engines' failures arrive classified, with the table and the field
// where the engine names them, and never quote a bound value.
TEST_P(ErrorTest, FailuresAreClassified)
{
    const Dialect &d = db().dialect();
    db().exec("CREATE TABLE GRP (ID " + d.columnType("int") + " PRIMARY KEY, NAME " + d.columnType("varchar(20)") + " UNIQUE)");
    db().exec("CREATE TABLE GOODS (ID " + d.columnType("int") + " PRIMARY KEY, NAME " + d.columnType("varchar(20)")
              + " NOT NULL, PRICE " + d.columnType("float") + " CHECK (PRICE >= 0), ID_GROUP " + d.columnType("int")
              + " REFERENCES GRP (ID))");
    db().exec("INSERT INTO GRP (ID, NAME) VALUES (1, :n)", {{"n", "Секрет-42"}});
    db().exec("INSERT INTO GOODS (ID, NAME, PRICE, ID_GROUP) VALUES (1, :n, 1, 1)", {{"n", "Секрет-42"}});

    const ErrorCase cases[] = {
        {"unique", "INSERT INTO GRP (ID, NAME) VALUES (2, :secret)", SqlError::Kind::UniqueKey, "GRP", "NAME"},
        {"primary", "INSERT INTO GRP (ID, NAME) VALUES (1, 'x')", SqlError::Kind::UniqueKey, "GRP", "ID"},
        {"required", "INSERT INTO GOODS (ID, NAME) VALUES (2, NULL)", SqlError::Kind::RequiredValue, "GOODS", "NAME"},
        {"check", "UPDATE GOODS SET PRICE = -1 WHERE NAME = :secret", SqlError::Kind::CheckViolation, "GOODS", ""},
        {"reference", "INSERT INTO GOODS (ID, NAME, ID_GROUP) VALUES (3, :secret, 9)", SqlError::Kind::ForeignKey, "GOODS", ""},
        {"referenced", "DELETE FROM GRP WHERE NAME = :secret", SqlError::Kind::ForeignKey, "", ""},
        {"no table", "SELECT * FROM NO_SUCH_TABLE", SqlError::Kind::UnknownObject, "NO_SUCH_TABLE", ""},
        {"no column", "SELECT NO_SUCH_COLUMN FROM GOODS", SqlError::Kind::UnknownObject, "", "NO_SUCH_COLUMN"},
        {"string in double quotes", "SELECT ID FROM GOODS WHERE NAME = \"Секрет-42\"", SqlError::Kind::UnknownObject, "", ""},
        {"syntax", "SELEC ID FROM GOODS", SqlError::Kind::Syntax, "", ""},
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.name);
        Query q(db(), QString::fromUtf8(c.sql));
        if (q.hasParameter("secret"))
            q.bind("secret", "Секрет-42");
        try {
            q.exec();
            ADD_FAILURE() << "no error";
        } catch (const SqlError &e) {
            EXPECT_EQ(e.kind(), c.kind) << kindName(e.kind()) << ": " << e.engineMessage().toStdString();
            if (*c.table) {
                EXPECT_EQ(e.table(), c.table);
            }
            if (*c.column) {
                EXPECT_EQ(e.column(), c.column);
            }
            EXPECT_FALSE(e.message().isEmpty());
            EXPECT_EQ(e.sql(), QString::fromUtf8(c.sql));
            if (q.hasParameter("secret")) {
                EXPECT_FALSE(e.message().contains("Секрет")) << e.message().toStdString();
                EXPECT_FALSE(e.engineMessage().contains("Секрет")) << e.engineMessage().toStdString();
            }
            if (*c.table && *c.column && c.kind != SqlError::Kind::UnknownObject) {
                EXPECT_TRUE(e.message().contains(c.table)) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(c.column)) << e.message().toStdString();
            }
        }
    }
    // A value of the wrong type is refused without quoting it.
    if (isPostgres()) {
        try {
            db().exec("UPDATE GOODS SET ID_GROUP = :v", {{"v", "Секрет-42"}});
            ADD_FAILURE() << "no error";
        } catch (const SqlError &e) {
            EXPECT_FALSE(e.message().contains("Секрет")) << e.message().toStdString();
        }
    }
    // The first connection keeps working after all of this.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GOODS").toInt(), 1);
}

TEST_P(ErrorTest, AWriterWaitsThenReportsBusy)
{
    if (isPostgres())
        GTEST_SKIP() << "PostgreSQL writers wait on rows, not on the database";
    db().exec("CREATE TABLE T (V INTEGER)");
    Database other = otherConnection();
    other.exec("PRAGMA busy_timeout = 50"); // the test must not wait ten seconds
    Transaction tx(db(), TxMode::Write);
    db().exec("INSERT INTO T (V) VALUES (1)");
    try {
        other.begin(TxMode::Write);
        ADD_FAILURE() << "two writers at once";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.kind(), SqlError::Kind::Busy);
        EXPECT_TRUE(e.isRetryable());
    }
    EXPECT_FALSE(other.inTransaction());
    tx.commit();
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM T").toInt(), 1);
}

// Concurrency failures of the server arrive as their kinds, and a session
// the server dropped reconnects on the next use.
TEST_P(ErrorTest, ConcurrentChangesOnTheServer)
{
    if (!isPostgres())
        GTEST_SKIP() << "the server's concurrency failures";
    db().exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, V INTEGER)");
    db().exec("INSERT INTO T (ID, V) VALUES (1, 0)");
    Database other = otherConnection();

    db().begin(TxMode::Write);
    db().exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
    EXPECT_EQ(db().scalar("SELECT V FROM T WHERE ID = 1").toInt(), 0);
    other.exec("UPDATE T SET V = 1 WHERE ID = 1");
    try {
        db().exec("UPDATE T SET V = 2 WHERE ID = 1");
        ADD_FAILURE() << "no serialization failure";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.kind(), SqlError::Kind::Serialization) << e.engineMessage().toStdString();
        EXPECT_TRUE(e.isRetryable());
    }
    db().rollback();

    db().begin(TxMode::Write);
    db().exec("UPDATE T SET V = 3 WHERE ID = 1");
    other.exec("SET lock_timeout = '50ms'");
    try {
        other.exec("UPDATE T SET V = 4 WHERE ID = 1");
        ADD_FAILURE() << "no lock conflict";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.kind(), SqlError::Kind::Busy) << e.engineMessage().toStdString();
    }
    db().commit();

    const QVariant pid = other.scalar("SELECT pg_backend_pid()");
    db().scalar("SELECT pg_terminate_backend(:pid)", {{"pid", pid}});
    try {
        other.scalar("SELECT 1");
        ADD_FAILURE() << "a dropped session answered";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.kind(), SqlError::Kind::LostConnection) << e.engineMessage().toStdString();
    }
    EXPECT_EQ(other.scalar("SELECT V FROM T WHERE ID = 1").toInt(), 3);
}

// The levels of a rollup, on SQLite as PostgreSQL's ROLLUP gives them:
// detail rows (a NULL key among them stays a detail), subtotals and the
// grand total, each with the count of keys rolled up.
TEST_P(QueryTest, ARollupGivesTheSameLevelsOnBothEngines)
{
    db().exec("CREATE TABLE SALES (ART " + type("varchar(10)") + ", INV " + type("int") + ", QTY " + type("int") + ")");
    db().exec("INSERT INTO SALES (ART, INV, QTY) VALUES ('A', 1, 2), ('A', 1, 3), ('A', NULL, 4), ('B', 2, 5), ('C', 3, 1)");
    const QString rollup = d().groupByRollup("SELECT ART, INV, QTY FROM SALES WHERE QTY > :least", {"ART", "INV"},
                                             {"SUM(QTY) AS TOTAL", "COUNT(*) AS N"}, "LVL");
    Query q(db(), "SELECT K1, K2, TOTAL, N, LVL FROM (" + rollup + ") R ORDER BY LVL, K1, K2");
    q.bindAll({{"least", 1}});
    q.exec();
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4 %5").arg(q.value(0).toString(), q.value(1).isNull() ? "-" : q.value(1).toString())
                    .arg(q.value(2).toInt()).arg(q.value(3).toInt()).arg(q.value(4).toInt());
    // NULLs sort first on SQLite and last on PostgreSQL: the detail with no invoice is put in place.
    rows.sort();
    EXPECT_EQ(rows.join(" | "), " - 14 4 2 | A - 4 1 0 | A - 9 3 1 | A 1 5 2 0 | B - 5 1 1 | B 2 5 1 0");
}

// The least value of each key, as MIN ... GROUP BY gives it, whichever
// form the engine runs: NULLs left out unless a key has nothing else, a
// key of one row, a NULL key grouped alone, Cyrillic by the collation; an
// index of (key, value) may serve it.
TEST_P(QueryTest, TheLeastValueOfEachKey)
{
    db().exec("CREATE TABLE ART (CODE " + type("varchar(10)") + ", WH " + type("int") + ", NAME " + type("varchar(40)") + ")");
    db().exec("CREATE INDEX ART_CODE_NAME ON ART (CODE, NAME)");
    const struct {
        const char *code;
        int wh;
        const char *name;
    } rows[] = {{"A1", 1, "Яблоки"}, {"A1", 2, "Абрикос"}, {"A1", 3, "Вишня"}, {"B1", 1, nullptr}, {"B1", 2, "Бананы"},
                {"C1", 1, nullptr},  {"D1", 1, "Дыни"},    {nullptr, 1, "Без кода"}, {nullptr, 2, "Артикул"}};
    for (const auto &r : rows)
        db().exec("INSERT INTO ART (CODE, WH, NAME) VALUES (:c, :w, :n)",
                  {{"c", r.code ? QVariant(QString::fromUtf8(r.code)) : QVariant(QMetaType::fromType<QString>())},
                   {"w", r.wh},
                   {"n", r.name ? QVariant(QString::fromUtf8(r.name)) : QVariant(QMetaType::fromType<QString>())}});
    const auto read = [&](const QString &sql) {
        Query q(db(), "SELECT K, V FROM (" + sql + ") L");
        q.exec();
        QStringList out;
        while (q.next())
            out << (q.isNull(0) ? QStringLiteral("-") : q.text(0)) + u'|' + (q.isNull(1) ? QStringLiteral("-") : q.text(1));
        out.sort();
        return out;
    };
    const QStringList least = read(d().leastPerKey("ART", "CODE", "NAME", "K", "V"));
    EXPECT_EQ(least, (QStringList{"-|Артикул", "A1|Абрикос", "B1|Бананы", "C1|-", "D1|Дыни"}));
    EXPECT_EQ(least, read("SELECT CODE AS K, MIN(NAME) AS V FROM ART GROUP BY CODE"));
    EXPECT_THROW(d().leastPerKey("ART", "CODE; DROP TABLE ART", "NAME", "K", "V"), mrl::InternalError);
}

// One row per key, least by the first column and then the second, on
// either engine's form: the earliest day's lowest price, a row without a
// day after the dated ones, a key with no day at all, a NULL key part
// grouped with its like, equal rows given once.
TEST_P(QueryTest, TheLeastPairOfEachKey)
{
    db().exec("CREATE TABLE LINES (ID " + d().identityColumn() + ", CODE " + type("varchar(10)") + ", EXPIRY "
              + type("datetime") + ", DAY " + type("datetime") + ", PRICE " + type("float") + ")");
    const QVariant none(QMetaType::fromType<QDateTime>());
    const auto day = [](int d) { return QVariant(QDateTime(QDate(2026, 3, d), QTime(10, 0))); };
    const QVariant noPrice(QMetaType::fromType<double>());
    // E: a price missing on the least day gives way to one there; F: none there at all.
    const struct {
        const char *code;
        QVariant expiry, day, price;
    } rows[] = {{"A", none, day(2), 5},       {"A", none, day(1), 7},  {"A", none, day(1), 6},      {"A", day(30), none, 1},
                {"A", day(30), day(3), 9},    {"B", none, none, 4},    {"B", none, none, 2},        {"C", none, day(1), 3},
                {"D", none, day(1), 2},       {"D", none, day(1), 2},  {"E", none, day(1), noPrice}, {"E", none, day(1), 8},
                {"E", none, day(2), 1},       {"F", none, day(2), 4},  {"F", none, day(1), noPrice}};
    for (const auto &r : rows)
        db().exec("INSERT INTO LINES (CODE, EXPIRY, DAY, PRICE) VALUES (:c, :e, :d, :p)",
                  {{"c", QString::fromUtf8(r.code)}, {"e", r.expiry}, {"d", r.day}, {"p", r.price}});
    const QString source = "SELECT CODE, EXPIRY, DAY, PRICE FROM LINES WHERE PRICE > :floor OR PRICE IS NULL";
    Query q(db(), "SELECT CODE, EXPIRY, DAY, PRICE FROM (" + d().leastPairPerKey(source, {"CODE", "EXPIRY"}, "DAY", "PRICE")
                      + ") L");
    q.bind("floor", 0);
    q.exec();
    QStringList least;
    while (q.next())
        least << q.text(0) + u'|' + (q.isNull(1) ? QStringLiteral("-") : q.value(1).toDate().toString(Qt::ISODate)) + u'|'
                     + (q.isNull(2) ? QStringLiteral("-") : q.value(2).toDate().toString(Qt::ISODate)) + u'|'
                     + (q.isNull(3) ? QStringLiteral("-") : QString::number(q.number(3)));
    least.sort();
    EXPECT_EQ(least, (QStringList{"A|-|2026-03-01|6", "A|2026-03-30|2026-03-03|9", "B|-|-|2", "C|-|2026-03-01|3",
                                  "D|-|2026-03-01|2", "E|-|2026-03-01|8", "F|-|2026-03-01|-"}));
    EXPECT_THROW(d().leastPairPerKey(source, {"CODE; DROP TABLE LINES"}, "DAY", "PRICE"), mrl::InternalError);
    EXPECT_THROW(d().leastPairPerKey(source, {}, "DAY", "PRICE"), mrl::InternalError);
}

// Rows updated from a joined row, in either engine's form: a row with its
// source row takes the source's values (a NULL among them), a row with none
// keeps its own but still gets the assignments of its own, which read the
// row as it was; a row outside the condition is left; each row written
// counted once. On PostgreSQL a row that would keep every value (NULL as
// NULL) is not written, one that changes in either part or from NULL is;
// SQLite writes every row of the condition in place.
TEST_P(QueryTest, AnUpdateFromAJoinedRow)
{
    db().exec("CREATE TABLE LOT (ID " + type("int") + ", WH " + type("int") + ", ART " + type("varchar(10)") + ", N1 "
              + type("float") + ", N3 " + type("float") + ", N4 " + type("float") + ", N5 " + type("float") + ")");
    db().exec("CREATE TABLE ART (WH " + type("int") + ", CODE " + type("varchar(10)") + ", PRICE " + type("float")
              + ", CUR " + type("float") + ")");
    db().exec("INSERT INTO ART (WH, CODE, PRICE, CUR) VALUES (1, 'A', 10, 2), (1, 'B', 20, NULL), (2, 'C', 30, 3)");
    // C is an article of warehouse 2 only; lot 5 is outside the update.
    db().exec("INSERT INTO LOT (ID, WH, ART, N1, N3, N4, N5) VALUES (1, 1, 'A', 1, 1, 1, 7), (2, 1, 'B', 2, 2, 2, 8),"
              " (3, 1, 'C', 3, 3, 3, 9), (4, 1, NULL, 4, 4, 4, 6), (5, 2, 'C', 5, 5, 5, 5)");
    // Holding: 6 (A's prices), 7 (B's, its currency price NULL), 9 (no
    // article, N1 = N5). Changing: 8 (N4 only), 10 (N1 only), 11 (N3 NULL).
    db().exec("INSERT INTO LOT (ID, WH, ART, N1, N3, N4, N5) VALUES (6, 1, 'A', 10, 10, 2, 10), (7, 1, 'B', 20, 20, NULL, 20),"
              " (8, 1, 'A', 10, 10, 3, 10), (9, 1, NULL, 6, 4, 4, 6), (10, 1, 'A', 9, 10, 2, 10), (11, 1, 'B', 20, NULL, NULL, 20)");
    int written = 0;
    for (const QString &sql : d().updateFromJoined({"LOT",
                                                    {{"N1", "LOT.N5"}},
                                                    {{"N3", "A.PRICE"}, {"N5", "A.PRICE"}, {"N4", "A.CUR"}},
                                                    "ART A",
                                                    "A.WH = LOT.WH AND A.CODE = LOT.ART",
                                                    "LOT.WH = :wh"}))
        written += db().exec(sql, {{"wh", 1}});
    EXPECT_EQ(written, isPostgres() ? 7 : 10);
    QStringList lots;
    Query q(db(), "SELECT ID, N1, N3, N4, N5 FROM LOT ORDER BY ID");
    q.exec();
    while (q.next()) {
        QStringList cells{q.text(0)};
        for (int i = 1; i <= 4; ++i)
            cells << (q.isNull(i) ? QStringLiteral("-") : QString::number(q.number(i)));
        lots << cells.join(u'|');
    }
    EXPECT_EQ(lots, (QStringList{"1|7|10|2|10", "2|8|20|-|20", "3|9|3|3|9", "4|6|4|4|6", "5|5|5|5|5", "6|10|10|2|10",
                                 "7|20|20|-|20", "8|10|10|2|10", "9|6|4|4|6", "10|10|10|2|10", "11|20|20|-|20"}));
    EXPECT_THROW(d().updateFromJoined({"LOT; DROP TABLE LOT", {{"N1", "0"}}, {{"N3", "1"}}, "ART A", "1 = 1", {}}),
                 mrl::InternalError);
    EXPECT_THROW(d().updateFromJoined({"LOT", {{"N1", "0"}}, {{"N3 = 0, N4", "1"}}, "ART A", "1 = 1", {}}),
                 mrl::InternalError);
    EXPECT_THROW(d().updateFromJoined({"LOT", {{"N1 = 0, N4", "1"}}, {{"N3", "1"}}, "ART A", "1 = 1", {}}),
                 mrl::InternalError);
}

MAREL_DB_ENGINES(QueryTest);
MAREL_DB_ENGINES(ErrorTest);

} // namespace
