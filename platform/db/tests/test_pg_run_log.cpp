// pg_dump's and pg_restore's --verbose lines move a run by the weights of
// the items they name, and a failure's message keeps only the lines that
// tell what went wrong.

#include "platform/db/PgRunLog.h"

#include <gtest/gtest.h>

namespace {

using mrl::db::PgRunLog;

// pg_dump's lines of a run over tables a (weight 60) and b (40).
PgRunLog pgRunLogDump()
{
    // The total is 100, so a weight equals its share in percent. The callback returns -1 for a
    // line that names no table, 60 for public.a and 40 for any other table, so only an item line
    // can change the current item.
    return PgRunLog(QStringLiteral("pg_dump"), 100, [](const QString &text) -> qint64 {
        const QString table = mrl::db::PgDumpDataTable(text);
        return table.isEmpty() ? -1 : table == QLatin1String("public.a") ? 60 : 40;
    });
}

TEST(PgRunLog, ItemLinesMoveTheRunByTheirWeightsAndTheBytesWithinOne)
{
    PgRunLog log = pgRunLogDump();
    log.feed("pg_dump: last built-in OID is 16383\npg_dump: reading extensions\npg_dump: saving encoding = UTF8\n");
    EXPECT_EQ(log.percent(), 0) << "the catalogue reading names no item";
    // A line split between two reads counts once, when it is whole.
    log.feed("pg_dump: dumping contents of ta");
    // These bytes come before the item line is complete, so they must be dropped and not credited
    // to the item that starts next.
    log.addToItem(1000);
    EXPECT_EQ(log.percent(), 0) << "no item is under way yet";
    log.feed("ble \"public.a\"\n");
    // 25 of the item's 60 are done out of a total of 100, hence 25 percent.
    log.addToItem(25);
    EXPECT_EQ(log.percent(), 25);
    // The item has now received 1025 in all, but it is capped at its weight of 60.
    log.addToItem(1000);
    EXPECT_EQ(log.percent(), 60) << "the bytes move an item no further than its own weight";
    log.feed("pg_dump: dumping contents of table \"public.b\"\n");
    EXPECT_EQ(log.percent(), 60);
    // 60 for the finished table plus 40 for this one reaches the full 100, yet percent() stops at
    // 99.
    log.addToItem(40);
    EXPECT_EQ(log.percent(), 99) << "only the run's end is 100";
    EXPECT_EQ(log.failureText(), QString());
}

TEST(PgRunLog, AFailureKeepsItsOwnLinesWithoutTheProgressTalk)
{
    PgRunLog log = pgRunLogDump();
    // The first two lines are progress and must vanish. The line that starts with a tab has no
    // program prefix and still belongs to the message, and the last line must be kept although no
    // newline ends it.
    log.feed("pg_dump: reading schemas\n"
             "pg_dump: dumping contents of table \"public.a\"\n"
             "pg_dump: error: Dumping the contents of table \"a\" failed: PQgetResult() failed.\n"
             "pg_dump: detail: Error message from server: server closed the connection unexpectedly\n"
             "\tThis probably means the server terminated abnormally\n"
             "pg_dump: warning: unterminated");
    EXPECT_EQ(log.failureText(),
              QStringLiteral("pg_dump: error: Dumping the contents of table \"a\" failed: PQgetResult() failed.\n"
                             "pg_dump: detail: Error message from server: server closed the connection unexpectedly\n"
                             "\tThis probably means the server terminated abnormally\n"
                             "pg_dump: warning: unterminated"));
}

TEST(PgRunLog, LinesTellTheirItems)
{
    struct Case {
        const char *text;
        bool restoreItem;
        const char *restoreTable;
        const char *dumpTable;
    };
    const Case cases[] = {
        {"dumping contents of table \"public.goods\"", false, "", "public.goods"},
        {"reading indexes", false, "", ""},
        {"processing data for table \"public.goods\"", true, "goods", ""},
        {"processing data for table \"goods\"", true, "goods", ""},
        {"creating TABLE \"public.goods\"", true, "", ""},
        {"creating INDEX \"public.goods_name_idx\"", true, "", ""},
        {"creating FK CONSTRAINT \"public.docs docs_goods_fkey\"", true, "", ""},
        {"executing SEQUENCE SET goods_id_seq", true, "", ""},
        {"connecting to database for restore", false, "", ""},
    };
    for (const Case &c : cases) {
        // The marker shows that PgRestoreItem writes the table even when it returns false: a call
        // that left it alone would fail the comparison with an empty name.
        QString table = QStringLiteral("unset");
        // The restore side gives the table without its schema, "goods" for both spellings, while
        // PgDumpDataTable keeps "public.goods". Each text goes through both functions, so neither
        // may take the other's lines for its own.
        EXPECT_EQ(mrl::db::PgRestoreItem(QString::fromUtf8(c.text), &table), c.restoreItem) << c.text;
        EXPECT_EQ(table, QString::fromUtf8(c.restoreTable)) << c.text;
        EXPECT_EQ(mrl::db::PgDumpDataTable(QString::fromUtf8(c.text)), QString::fromUtf8(c.dumpTable)) << c.text;
    }
}

} // namespace
