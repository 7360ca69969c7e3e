// An SQLite database kept in a span of a larger file: what lies before the
// span never changes, the span reads back as the same work on a plain file
// gives, and reading it makes no file beside the larger one.

#include "platform/db/SqliteSpan.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace mrl::db::test {
namespace {

struct SpanTestDb {
    sqlite3 *h = nullptr;
    ~SpanTestDb() { sqlite3_close_v2(h); }
};

void spanExec(sqlite3 *h, const char *sql)
{
    ASSERT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(h);
}

QStringList spanRows(sqlite3 *h)
{
    QStringList rows;
    sqlite3_stmt *st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(h, "SELECT id, name, hex(photo), price FROM t ORDER BY id", -1, &st, nullptr), SQLITE_OK)
        << sqlite3_errmsg(h);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < 4; ++c)
            row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
        rows << row.join(QLatin1Char('|'));
    }
    sqlite3_finalize(st);
    return rows;
}

QByteArray spanFileBytes(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void spanWriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// An odd length: the span's pages are not aligned with the file's.
const QByteArray kBeforeSpan = QByteArrayLiteral("EARLIER SET\x00\xff");

// Rows in more than one run of writes, then changes and deletions all over
// the file, a table dropped and the file rebuilt and shortened; a cache too
// small to hold what was just written, so it is read back.
const char *const kSpanWork[] = {
    "PRAGMA journal_mode = OFF",
    "PRAGMA cache_size = 8",
    "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, photo BLOB, price REAL)",
    "CREATE TABLE gone (x TEXT)",
    "INSERT INTO gone SELECT printf('%.*c', 900, 'g') FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
    " WHERE i < 400) SELECT i FROM n)",
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
    " INSERT INTO t SELECT i, 'товар ' || i, CAST(printf('%.*c', i % 600, 'p') AS BLOB), i * 0.25 FROM n",
    "UPDATE t SET name = name || ' новый', price = price * 2 WHERE id % 7 = 0",
    "DELETE FROM t WHERE id % 11 = 0",
    "DROP TABLE gone",
    "INSERT INTO t (name, price) VALUES ('последний', 1)",
    "VACUUM",
};

TEST(SqliteSpanTest, ASpanReadsBackAsAPlainFileAndLeavesWhatLiesBeforeIt)
{
    QTemporaryDir dir;
    const QString plainPath = dir.filePath(QStringLiteral("plain.db"));
    const QString setPath = dir.filePath(QStringLiteral("копии 100% #1?.bak")); // each a URI's own character
    spanWriteFile(setPath, kBeforeSpan);
    {
        SpanTestDb plain, span;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(plainPath).constData(), &plain.h), SQLITE_OK);
        ASSERT_EQ(sqlite3_open_v2(SqliteSpanUri(setPath, kBeforeSpan.size()).constData(), &span.h,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, SqliteSpanVfs()),
                  SQLITE_OK)
            << sqlite3_errmsg(span.h);
        for (const char *sql : kSpanWork) {
            spanExec(plain.h, sql);
            spanExec(span.h, sql);
        }
        EXPECT_EQ(spanRows(span.h), spanRows(plain.h));
    }
    EXPECT_EQ(TakeSqliteSpanErrno(), 0);
    const QByteArray written = spanFileBytes(setPath);
    EXPECT_TRUE(written.startsWith(kBeforeSpan));
    EXPECT_EQ(written.size() - kBeforeSpan.size(), QFileInfo(plainPath).size()) << "the span is as short as the file";

    SpanTestDb plain, reader;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(plainPath).constData(), &plain.h), SQLITE_OK);
    ASSERT_EQ(sqlite3_open_v2(SqliteSpanUri(setPath, kBeforeSpan.size()).constData(), &reader.h,
                              SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, SqliteSpanVfs()),
              SQLITE_OK);
    const QStringList rows = spanRows(plain.h);
    EXPECT_EQ(rows.size(), 3000 - 272 + 1);
    EXPECT_EQ(spanRows(reader.h), rows);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("plain.db"), QStringLiteral("копии 100% #1?.bak")}));
}

// The copy of a database in WAL mode keeps its mark; read in its span it
// needs no -wal or -shm file, and the mark stays in the file.
TEST(SqliteSpanTest, AWalMarkedSpanIsReadWithoutFilesBesideIt)
{
    QTemporaryDir dir;
    const QString walPath = dir.filePath(QStringLiteral("wal.db"));
    QStringList rows;
    {
        SpanTestDb wal;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(walPath).constData(), &wal.h), SQLITE_OK);
        spanExec(wal.h, "PRAGMA journal_mode = WAL");
        spanExec(wal.h, "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, photo BLOB, price REAL)");
        spanExec(wal.h, "INSERT INTO t VALUES (1, 'один', x'00ff', 1.5), (2, NULL, NULL, 2)");
        rows = spanRows(wal.h);
    }
    const QByteArray database = spanFileBytes(walPath);
    ASSERT_EQ(database.at(18), 2);
    ASSERT_EQ(database.at(19), 2);
    const QString setPath = dir.filePath(QStringLiteral("sets.bak"));
    spanWriteFile(setPath, kBeforeSpan + database);
    QFile::remove(walPath);

    {
        SpanTestDb reader;
        ASSERT_EQ(sqlite3_open_v2(SqliteSpanUri(setPath, kBeforeSpan.size()).constData(), &reader.h,
                                  SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, SqliteSpanVfs()),
                  SQLITE_OK);
        EXPECT_EQ(spanRows(reader.h), rows);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("sets.bak")});
    }
    EXPECT_EQ(spanFileBytes(setPath), kBeforeSpan + database);
}

} // namespace
} // namespace mrl::db::test
