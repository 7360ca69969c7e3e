/*
 * Checks a log recorder that keeps its lines in memory and in a Windows-1251 text file, and the
 * query holders that decide which connection a new query uses. The fixture fixes the recorder's
 * Clock, so whole lines can be compared, time included. Starting on an existing file puts its
 * earlier lines before the new one, and deleting the log clears both. A query list asks its
 * callback for a connection name unless one is being held.
 */
#include "client/LogRecorder.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/testing/TestDatabases.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tvrx;
using mrl::db::Database;

namespace {

class LogRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = qEnvironmentVariable("MAREL_TEST_SANDBOX") + "/log-" + mrl::dbtest::uniqueSuffix() + ".txt";
        log.SetLogFile(path);
        log.Clock = [] { return QDateTime(QDate(2024, 5, 14), QTime(15, 35, 2)); };
    }
    void TearDown() override { QFile::remove(path); }
    // Returns the raw bytes, so that line ends and encoding are compared too; a file that cannot
    // be opened gives an empty array.
    QByteArray bytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString path;
    TLogRecorder log;
};

TEST_F(LogRecorderTest, LinesCarryTheMonthFirstTimeAndAProgressSuffix)
{
    log.AddTimed("Копирование");
    EXPECT_EQ(log.Lines().last(), "05:14 15:35:02\tКопирование");
    // Progress replaces the last line instead of adding one, and is therefore refused on an empty
    // log.
    log.SetProgress("Копирование", 40);
    EXPECT_EQ(log.Lines(), QStringList({"05:14 15:35:02\tКопирование ..........% 40"}));
    // The arguments are filled in a single pass: a "%1" inside an argument stays as text.
    log.AddFmt("%1 из %2 (%3)", 3, 10, "%1");
    EXPECT_EQ(log.Lines().last(), "3 из 10 (%1)");
    log.AddTimedFmt("Склад %1", "Главный");
    EXPECT_EQ(log.Lines().last(), "05:14 15:35:02\tСклад Главный");

    TLogRecorder empty;
    EXPECT_THROW(empty.SetProgress("x", 1), mrl::InternalError);
}

TEST_F(LogRecorderTest, BlankNamesAndFoldersKeepTheFileName)
{
    for (const QString &name : {QString("   "), QString("/tmp/logs/"), QString("C:\\logs\\")}) {
        log.SetLogFile(name);
        EXPECT_EQ(log.LogFile(), path) << name.toStdString();
    }
}

TEST_F(LogRecorderTest, StartAppendsToTheFileAndDeleteBeginsANewOne)
{
    log.Start();
    log.AddLine("Шаг");
    log.Finish();
    EXPECT_EQ(bytes(), mrl::codepage::toCp1251("05:14 15:35:02\tНачало\r\nШаг\r\n05:14 15:35:02\tконец \r\n"));

    TLogRecorder again;
    again.SetLogFile(path);
    again.Clock = log.Clock;
    again.Start();
    // Three lines come from the file, and the new start line makes four.
    EXPECT_EQ(again.Lines().size(), 4);
    EXPECT_EQ(again.Lines().first(), "05:14 15:35:02\tНачало");

    again.DeleteLog();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_NO_THROW(again.DeleteLog());
    again.Start();
    EXPECT_EQ(again.Lines(), QStringList({"05:14 15:35:02\tНачало"}));
}

TEST(QueryList, HoldsTheFirstConnectionUntilReleased)
{
    mrl::dbtest::ScratchDatabase scratch(mrl::db::Engine::SQLite);
    Database first = scratch.db().clone("qlist_a_" + mrl::dbtest::uniqueSuffix());
    Database second = scratch.db().clone("qlist_b_" + mrl::dbtest::uniqueSuffix());
    // One name is used up per question: the two hold calls take the first two, the queries made
    // while holding take none, and the query after the release takes the last.
    QStringList answers = {first.name(), second.name(), second.name()};
    TQueryList list([&] { return answers.takeFirst(); });

    list.SetHoldConnection(true);
    list.SetHoldConnection(true); // asks again, holds only the first
    EXPECT_EQ(list.HeldDatabase(), first);
    EXPECT_EQ(list.NewQuery("SELECT 1")->database(), first);
    EXPECT_EQ(list.NewQuery("SELECT 2")->database(), first);
    list.SetHoldConnection(false);
    EXPECT_FALSE(list.IsConnectionHeld());
    EXPECT_EQ(list.NewQuery("SELECT 3")->database(), second);
    EXPECT_EQ(list.Count(), 3);
    list.FreeLast();
    EXPECT_EQ(list.Count(), 2);
    EXPECT_THROW(list.HoldConnection("no_such_connection"), mrl::InternalError);

    TQueryStock stock;
    stock.FixedDatabase = true;
    stock.DatabaseName = second.name();
    EXPECT_EQ(stock.NewQuery("SELECT 1")->database(), second);
    // The list's queries refer to these connections, so they are freed before the connections are
    // removed.
    list.FreeAll();
    first.remove();
    second.remove();
}

} // namespace
