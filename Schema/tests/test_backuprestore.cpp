// Backup and restore jobs on both engines: a restore under another name is
// the copied database whole; refusals come before anything changes; a
// restore killed at any point leaves the target as it was.

#include "Schema/BackupRestore.h"
#include "Schema/DbMultiFile.h"
#include "Schema/SchemaCreate.h"

#include "platform/base/Errors.h"
#include "platform/db/Backup.h"
#include "platform/db/Query.h"
#include "platform/db/testing/TestDatabases.h"

#include "Schema/tests/ChildProcess.h"
#include "Schema/tests/ScmText.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QThread>
#include <QTemporaryDir>


namespace schema::test {
namespace {

// Callback handed to the jobs. It gathers completion messages, checks that the percent does not go
// back, and can end the process at a chosen point. The classes derived from it call
// Receiver::Progress first, so that check holds for them too.
class Receiver : public IBRCallback {
public:
    // With -1 the kill is off. It fires at the first report at or above the value, so 50 also
    // works for a job that steps from 48 to 53.
    int killAt = -1; // a percent at which the process kills itself
    QStringList done;
    int last = -1;
    void Complete(const QString &message) override { done << message; }
    void Progress(const QString &, int percent) override
    {
        EXPECT_GE(percent, last);
        last = percent;
        // SIGKILL cannot be caught: no destructor, rollback or removal of temporary files runs,
        // and what is stored at this report is what stays. Tests that set killAt therefore run the
        // job in a child process.
        if (killAt >= 0 && percent >= killAt)
            ::raise(SIGKILL);
    }
};

// Fixture with a source database, one backup file and a list of the databases a test makes. Tests
// change the source between backups, so that the sets differ and a target's table sums tell which
// set it holds.
class BackupRestoreTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip inside the base SetUp returns from that function and not from this one, so the
        // code below would go on without the check.
        if (IsSkipped())
            return;
        auto schema = sourceOf({{tableText("GOODS",
                                           columnsText({{"ID", "int", 4, false, true, nullptr},
                                                        {"NAME", "varchar", 60, true, false, nullptr},
                                                        {"PRICE", "money", 8, true, false, nullptr},
                                                        {"PHOTO", "image", 16, true, false, nullptr}}),
                                           "ID"),
                                 tableText("NOTES", columnsText({{"TXT", "varchar", 200, true, false, nullptr}}), nullptr)}});
        CreateMissingObjects(*schema, db());
        addGoods(3);
    }
    // The catch stands inside the loop because other() notes a name before anything exists under
    // it: a drop may fail for a database that was not made, and the remaining names must still get
    // their turn.
    void TearDown() override
    {
        for (const QString &name : m_made) {
            try {
                mrl::db::DropDatabase(params().withDatabase(name));
                mrl::db::DropRestoreLeftovers(params().withDatabase(name));
            } catch (const mrl::Error &) {
            }
        }
        EngineTest::TearDown();
    }
    // m_rows carries the numbering over calls. After batches of 3 and 2 it is 5, so a batch of 3
    // makes goods 5, 6 and 7: the middle one has a NULL name, and the last is priced 10.25 * 7 =
    // 71.75. The NULL goes by the index within the batch.
    void addGoods(int n)
    {
        // The photo starts with a zero byte, so its length is given explicitly; as a plain C
        // string it would end there. Handling it as text on the way through a backup would show as
        // a difference.
        for (int i = 0; i < n; ++i)
            db().exec(QStringLiteral("INSERT INTO GOODS (NAME, PRICE, PHOTO) VALUES (:n, :p, :ph)"),
                      {{QStringLiteral("n"), i == 1 ? QVariant() : QVariant(QStringLiteral("Товар «%1»").arg(m_rows + i))},
                       {QStringLiteral("p"), 10.25 * (m_rows + i)},
                       {QStringLiteral("ph"), QByteArray("\x00\xff", 2) + QByteArray::number(i)}});
        db().exec(QStringLiteral("INSERT INTO NOTES (TXT) VALUES (:t)"), {{QStringLiteral("t"), QStringLiteral("после %1").arg(n)}});
        m_rows += n;
    }
    // A database name on the test's server, dropped at the end.
    QString other(const QString &suffix)
    {
        const QString name = engine() == mrl::db::Engine::SQLite
                                 ? QFileInfo(params().path).completeBaseName() + QLatin1Char('_') + suffix + QStringLiteral(".db")
                                 : params().database + QLatin1Char('_') + suffix;
        // Noted before the caller creates the database, so TearDown drops it even when the test
        // stops halfway.
        m_made << name;
        return name;
    }
    // The rows as the engine's own command-line client prints them.
    QByteArray clientDump(const QString &name)
    {
        // A check that does not rest on TableSums, which could share a mistake with the copy. Both
        // clients are started by bare name and must be found on the PATH.
        const mrl::db::ConnectionParams p = params().withDatabase(name);
        QProcess client;
        if (engine() == mrl::db::Engine::SQLite) {
            client.start(QStringLiteral("sqlite3"), {p.path, QStringLiteral(".dump")});
        } else {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // psql has no option that takes a password; without this it could stop to ask for one
            // until the wait below runs out.
            env.insert(QStringLiteral("PGPASSWORD"), p.password);
            client.setProcessEnvironment(env);
            // --no-psqlrc keeps a user's start-up file from changing the output, and -At prints
            // bare values. The ORDER BY inside string_agg makes the text independent of the order
            // the rows are stored in, so a database and its copy can be compared byte for byte.
            client.start(QStringLiteral("psql"),
                         {QStringLiteral("--host=") + p.host, QStringLiteral("--port=%1").arg(p.port),
                          QStringLiteral("--username=") + p.user, QStringLiteral("--dbname=") + p.database,
                          QStringLiteral("--no-psqlrc"), QStringLiteral("-At"), QStringLiteral("-c"),
                          QStringLiteral("SELECT string_agg(x, E'\\n' ORDER BY x) FROM (SELECT 'GOODS ' || g::text AS x"
                                         " FROM goods g UNION ALL SELECT 'NOTES ' || n::text FROM notes n) s")});
        }
        EXPECT_TRUE(client.waitForFinished(60000));
        EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
        return client.readAllStandardOutput();
    }
    std::vector<mrl::db::TableSum> sumsOf(const QString &name) { return mrl::db::TableSums(params().withDatabase(name)); }
    std::vector<mrl::db::TableSum> ownSums() { return mrl::db::TableSums(params()); }
    // With initialize off the set is appended after those already in the file. Execute throws on
    // failure, so the check on done is reached after a success and asks for exactly one completion
    // message.
    void backup(const QString &setName, bool initialize = false)
    {
        TBackup job(params(), params().databaseName());
        job.SetFiles(file);
        job.SetBackupSetName(setName);
        job.SetDescription(QStringLiteral("описание ") + setName);
        job.SetInitialize(initialize);
        Receiver r;
        job.Execute(&r);
        EXPECT_EQ(r.done.size(), 1);
    }
    // number counts the sets from 0 in the order they were written. replace must be true when the
    // target exists, or the job throws; tests of refusals wrap this call in EXPECT_THROW or
    // errorOf.
    void restore(const QString &target, int number, bool replace)
    {
        TRestore job(params(), target);
        job.SetFiles(file);
        job.SetFileNumber(number);
        job.SetReplace(replace);
        Receiver r;
        job.Execute(&r);
        EXPECT_EQ(r.done.size(), 1);
    }
    QByteArray fileBytes()
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return f.readAll();
    }
    // Two sets in a new file, the first restored under a name of its own
    // (answered) and Added goods more in the second.
    QString twoSetsTheFirstRestored(const QString &suffix, int added)
    {
        // On return the target holds set 0 while the source equals set 1, which is how a test
        // tells an untouched target from a replaced one.
        backup(QStringLiteral("один"), true);
        const QString target = other(suffix);
        restore(target, 0, false);
        addGoods(added);
        backup(QStringLiteral("два"));
        return target;
    }
    // dir must stay declared above file: members are initialised in order of declaration, and file
    // takes its path from dir.
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("company.bak"));
    int m_rows = 0;
    QStringList m_made;
};

TEST_P(BackupRestoreTest, ThreeSetsAndTheThirdRestoredUnderAnotherName)
{
    // The sums are taken right before each backup, so states[i] is what set i must give back. The
    // source has 3, 5 and 8 goods in turn.
    std::vector<std::vector<mrl::db::TableSum>> states;
    for (int i = 1; i <= 3; ++i) {
        if (i > 1)
            addGoods(i);
        states.push_back(ownSums());
        backup(QStringLiteral("набор %1").arg(i), i == 1);
    }
    TRestore job(params(), QString());
    job.SetFiles(file);
    ASSERT_EQ(job.Count(), 3);
    const TBackupSetInfo info = job.GetItem(1);
    EXPECT_EQ(info.BackupName, QStringLiteral("набор 2"));
    EXPECT_EQ(info.Description, QStringLiteral("описание набор 2"));
    EXPECT_EQ(info.DatabaseName, params().databaseName());
    EXPECT_EQ(info.ServerName, params().serverName());
    EXPECT_LE(qAbs(info.FinishDate.secsTo(QDateTime::currentDateTimeUtc())), 600);
    // Three sets have the indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_THROW(job.GetItem(3), mrl::Error);

    const QString copy = other(QStringLiteral("copy"));
    restore(copy, 2, false);
    EXPECT_EQ(sumsOf(copy), states[2]);
    const QByteArray dumped = clientDump(copy);
    // Good 7 is the last of the third batch (5 goods before it, index 2), so it is in the third
    // set and in neither earlier one.
    EXPECT_TRUE(dumped.contains("Товар «7»")) << dumped.toStdString();
    EXPECT_EQ(dumped, clientDump(params().databaseName()));
    EXPECT_EQ(sumsOf(copy)[0].rows, 3 + 2 + 3); // GOODS
    // The copy exists by now, so replace has to be on. Going back from 8 goods to 3 shows that the
    // old rows are replaced and not added to.
    restore(copy, 0, true);
    EXPECT_EQ(sumsOf(copy), states[0]);
    // If the two states were equal, the comparisons above would pass on the wrong set too.
    EXPECT_NE(states[0], states[2]);

    // Initialize starts the file again.
    backup(QStringLiteral("заново"), true);
    job.SetFiles(file);
    EXPECT_EQ(job.Count(), 1);
}

TEST_P(BackupRestoreTest, RefusalsChangeNothing)
{
    backup(QStringLiteral("один"), true);
    const QString target = other(QStringLiteral("target"));
    restore(target, 0, false);
    addGoods(2);
    backup(QStringLiteral("два"));
    // The target holds set 0 and the restores below ask for others, so a refusal that still
    // changed something shows against these sums.
    const std::vector<mrl::db::TableSum> before = sumsOf(target);

    // Replace off and the target there.
    EXPECT_THROW(restore(target, 1, false), mrl::Error);
    // No such set.
    EXPECT_THROW(restore(target, 2, true), mrl::Error);
    // A flipped byte in the payload of the second set.
    const std::vector<TBackupSet> sets = ReadBackupSets(file);
    {
        // The inner block closes the file, and so flushes the changed byte, before the restore
        // reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(sets[1].payloadOffset + sets[1].payloadSize / 2);
        char c = 0;
        f.getChar(&c);
        // getChar moved the position on by one; without seeking back, putChar would overwrite the
        // following byte.
        f.seek(sets[1].payloadOffset + sets[1].payloadSize / 2);
        f.putChar(char(c ^ 1));
    }
    EXPECT_THROW(restore(target, 1, true), mrl::Error);
    EXPECT_EQ(sumsOf(target), before);
    EXPECT_FALSE(mrl::db::DatabaseExists(mrl::db::RestoreScratchOf(params().withDatabase(target))));

    // A set of the other engine.
    TBackupSet foreign;
    // The set names the engine this run is not on.
    foreign.engine = QString::fromLatin1(engine() == mrl::db::Engine::SQLite ? kBackupEnginePostgres : kBackupEngineSqlite);
    foreign.info.BackupName = QStringLiteral("чужой");
    {
        TBackupFileWriter w(file, false, foreign);
        w.write("payload");
        w.commit({});
    }
    // Index 2 was out of range earlier in this test and now names the foreign set. The text is
    // checked and not just the throw, because other failures throw mrl::Error as well.
    try {
        restore(target, 2, true);
        ADD_FAILURE() << "restored a set of the other engine";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("нельзя восстановить"))) << e.message().toStdString();
    }
    EXPECT_EQ(sumsOf(target), before);
}

// The digest is checked while the set loads: a damaged payload is refused
// as damaged even where the load fails on it first (pg_restore on a broken
// archive), and neither the target nor a scratch copy is left changed.
TEST_P(BackupRestoreTest, ADamagedSetIsToldAsDamagedWhateverTheLoadMadeOfIt)
{
    const QString target = twoSetsTheFirstRestored(QStringLiteral("damaged"), 3);
    const std::vector<mrl::db::TableSum> before = sumsOf(target);
    const TBackupSet set = ReadBackupSets(file)[1];
    const QByteArray intact = fileBytes();
    for (const qint64 at : {qint64(0), set.payloadSize / 2, set.payloadSize - 1}) { // its head, middle and end
        SCOPED_TRACE(at);
        QByteArray damaged = intact;
        // A round starts from the intact bytes, so one byte is wrong at a time. XOR with a
        // non-zero value changes whatever byte is there, and the length stays the same, so
        // payloadOffset remains right.
        damaged[set.payloadOffset + at] = char(damaged[set.payloadOffset + at] ^ 0x5a);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(damaged);
        }
        const QString message = errorOf([&] { restore(target, 1, true); });
        EXPECT_TRUE(message.contains(QStringLiteral("контрольная сумма не совпадает"))) << message.toStdString();
        EXPECT_EQ(sumsOf(target), before);
        EXPECT_FALSE(mrl::db::DatabaseExists(mrl::db::RestoreScratchOf(params().withDatabase(target))));
    }
}

TEST_P(BackupRestoreTest, AReplacementIsRefusedWhileTheTargetIsOpen)
{
    backup(QStringLiteral("один"), true);
    const QString target = other(QStringLiteral("busy"));
    restore(target, 0, false);
    addGoods(4);
    backup(QStringLiteral("два"));
    const std::vector<mrl::db::TableSum> before = sumsOf(target);
    mrl::db::Database user = mrl::db::Database::open(params().withDatabase(target), QStringLiteral("BACKUP_BUSY_USER"));
    // SQLite puts off reading a database file until the first statement, so the query makes this
    // connection a real user of the target.
    user.scalar(QStringLiteral("SELECT COUNT(*) FROM GOODS"));
    EXPECT_THROW(restore(target, 1, true), mrl::Error);
    // That the same restore succeeds once this connection is gone shows that it was what stood in
    // the way.
    user.remove();
    EXPECT_EQ(sumsOf(target), before);
    restore(target, 1, true);
    EXPECT_EQ(sumsOf(target), ownSums());
}

TEST_P(BackupRestoreTest, ARestoreKilledAnywhereLeavesTheTargetAsItWas)
{
    backup(QStringLiteral("один"), true);
    const QString target = other(QStringLiteral("killed"));
    restore(target, 0, false);
    addGoods(5);
    backup(QStringLiteral("два"));
    const std::vector<mrl::db::TableSum> before = sumsOf(target);
    const mrl::db::ConnectionParams scratch = mrl::db::RestoreScratchOf(params().withDatabase(target));
    // The order matters: after 5, 50 and 85 the target is still the old one and needs no reset,
    // while 95 falls after the swap and leaves the new content, so it comes last.
    for (const int killAt : {5, 50, 85, 95}) { // checking, loading, comparing, renamed
        SCOPED_TRACE(killAt);
        const int status = RunInChild([&] {
            TRestore job(params(), target);
            job.SetFiles(file);
            job.SetFileNumber(1);
            job.SetReplace(true);
            Receiver r;
            r.killAt = killAt;
            job.Execute(&r);
        });
        // A job that ended without reaching killAt would make the comparisons below say nothing
        // about a kill.
        ASSERT_TRUE(KilledBySigkill(status)) << status;
        const std::vector<mrl::db::TableSum> now = sumsOf(target);
        if (killAt < 95)
            EXPECT_EQ(now, before);
        else
            EXPECT_EQ(now, ownSums()); // the swap had happened: the whole new one
    }
    // The next restore clears what was left under the scratch name, even a
    // copy cut short before its first page.
    if (engine() == mrl::db::Engine::SQLite) {
        // Thirteen bytes, fewer than the header of an SQLite file, are written whether or not a
        // kill left something under that name.
        QFile cut(scratch.path);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cut.write("SQLite format");
    }
    restore(target, 1, true);
    EXPECT_EQ(sumsOf(target), ownSums());
    EXPECT_FALSE(mrl::db::DatabaseExists(scratch));
}

TEST_P(BackupRestoreTest, ACopyIsOneMomentWhileAnotherConnectionWrites)
{
    const std::vector<mrl::db::TableSum> committed = ownSums();
    mrl::db::Database writer = otherConnection();
    // The transaction stays open across the backup, in the same thread. A backup that waited for
    // the writer would not return, since the commit comes after it.
    writer.begin(mrl::db::TxMode::Write);
    writer.exec(QStringLiteral("INSERT INTO NOTES (TXT) VALUES ('не подтверждено')"));
    backup(QStringLiteral("во время записи"), true);
    writer.commit();
    const QString copy = other(QStringLiteral("moment"));
    restore(copy, 0, false);
    EXPECT_EQ(sumsOf(copy), committed);
}

// The copy reports its progress between steps (so a window repaints); a
// write committed between two steps stays out of it.
TEST_P(BackupRestoreTest, AWriteCommittedWhileTheCopyReportsStaysOutOfIt)
{
    // 40000 notes of 150 Cyrillic letters are about 12 MB in UTF-8, enough for the copy to report
    // several times. The commit has to come before the sums are taken, or they would miss these
    // rows.
    mrl::db::Transaction fill(db(), mrl::db::TxMode::Write);
    for (int i = 0; i < 40000; ++i)
        db().exec(QStringLiteral("INSERT INTO NOTES (TXT) VALUES (:t)"), {{QStringLiteral("t"), QString(150, QChar(u'а' + i % 32))}});
    fill.commit();
    const std::vector<mrl::db::TableSum> committed = ownSums();
    mrl::db::Database writer = otherConnection();
    // Writes from inside the job's own progress call, at the second report and just once, so one
    // commit lands while the job is under way.
    class WritingReceiver : public Receiver {
    public:
        mrl::db::Database writer;
        QList<int> seen;
        void Progress(const QString &message, int percent) override
        {
            Receiver::Progress(message, percent);
            seen << percent;
            if (seen.size() == 2)
                writer.exec(QStringLiteral("INSERT INTO NOTES (TXT) VALUES ('во время копии')"));
        }
    } r;
    r.writer = writer;
    TBackup job(params(), params().databaseName());
    job.SetFiles(file);
    job.SetInitialize(true);
    job.Execute(&r);
    EXPECT_GT(r.seen.size(), 3) << "the copy reports as it goes";
    const QString copy = other(QStringLiteral("steps"));
    restore(copy, 0, false);
    EXPECT_EQ(sumsOf(copy), committed);
    // The source does have the row, so its absence from the copy is not due to a write that
    // failed.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM NOTES WHERE TXT = 'во время копии'")).toInt(), 1);
}

// The bar runs the whole way on either engine: pg_dump's archive of rows
// that compress well is a small part of the database's size, so its bytes
// alone left the bar low until the end. Its line naming the next table
// tells that the large one is done.
TEST_P(BackupRestoreTest, TheCopyAndTheLoadReportTheirWayUpToTheirEnds)
{
    mrl::db::Transaction fill(db(), mrl::db::TxMode::Write);
    for (int i = 0; i < 40000; ++i)
        db().exec(QStringLiteral("INSERT INTO GOODS (NAME, PRICE) VALUES (:n, 1)"), {{QStringLiteral("n"), QString(60, QChar(u'а' + i % 4))}});
    fill.commit();
    class Seen : public Receiver {
    public:
        QList<int> percents;
        void Progress(const QString &message, int percent) override
        {
            Receiver::Progress(message, percent);
            percents << percent;
        }
    };
    // Highest percent below end, or -1 when there is none. The end is left out because it would
    // hide a stuck bar: reports of 10, 12 and 100 with end 100 give 12, well under the 90 asked
    // for.
    const auto highestBefore = [](const QList<int> &percents, int end) {
        int highest = -1;
        for (const int p : percents)
            if (p < end)
                highest = std::max(highest, p);
        return highest;
    };
    Seen copying;
    TBackup backupJob(params(), params().databaseName());
    backupJob.SetFiles(file);
    backupJob.SetInitialize(true);
    backupJob.Execute(&copying);
    ASSERT_EQ(copying.done.size(), 1);
    EXPECT_GE(highestBefore(copying.percents, 100), 90) << QString::number(copying.percents.size()).toStdString();
    EXPECT_EQ(copying.percents.last(), 100);

    Seen loading;
    // No file number or replace is set: the file holds one set after SetInitialize, and the
    // target's name is new.
    TRestore restoreJob(params(), other(QStringLiteral("bar")));
    restoreJob.SetFiles(file);
    restoreJob.Execute(&loading);
    ASSERT_EQ(loading.done.size(), 1);
    // The load is the part from 10 to 80.
    EXPECT_GE(highestBefore(loading.percents, 80), 70);
    EXPECT_TRUE(loading.percents.contains(80));
    EXPECT_EQ(loading.percents.last(), 100);
}

TEST_P(BackupRestoreTest, AFullDiskFailsWithAMessageAndKeepsEarlierSetsAndTheTarget)
{
    backup(QStringLiteral("один"), true);
    const QString target = other(QStringLiteral("full"));
    restore(target, 0, false);
    // The added goods make the next set larger than the 1000 bytes of room it gets below.
    addGoods(200);
    const std::vector<mrl::db::TableSum> before = sumsOf(target);
    const qint64 fileSize = QFileInfo(file).size();
    // The restore's load goes through this process only on SQLite; on
    // PostgreSQL the server writes it.
    const bool restoreToo = engine() == mrl::db::Engine::SQLite;
    // The backup round comes first, while the file holds one set. The restore round appends a
    // second set before its limit applies, hence the expected counts of 1 and 2.
    for (const bool isBackup : {true, false}) {
        if (!isBackup && !restoreToo)
            continue;
        if (!isBackup)
            backup(QStringLiteral("два"));
        EXPECT_TRUE(FailsForFullDisk(rlim_t(isBackup ? fileSize + 1000 : 1000), QStringLiteral("Не удалось"), [&] {
            if (isBackup)
                backup(QStringLiteral("не влезет"));
            else
                restore(target, 1, true);
        })) << isBackup;
        TRestore list(params(), target);
        list.SetFiles(file);
        EXPECT_EQ(list.Count(), isBackup ? 1 : 2);
        EXPECT_EQ(sumsOf(target), before);
    }
}

// A backup cut off anywhere (killed, or the disk full) leaves the file it
// went into with its earlier sets whole, whether it was appending or
// starting the file again; the next backup goes in beside them, and nothing
// else is left beside the file. The folder's name is awkward on purpose.
TEST_P(BackupRestoreTest, ABackupCutOffAnywhereKeepsTheFileItWentInto)
{
    // Space, %, # and ? have a meaning of their own in URIs, so a path put into one without
    // escaping would point elsewhere. The helpers read the member file, so the backups and
    // restores below go through this folder.
    const QString folder = dir.filePath(QStringLiteral("копии 100% #1?"));
    ASSERT_TRUE(QDir().mkpath(folder));
    file = QDir(folder).filePath(QStringLiteral("company.bak"));
    backup(QStringLiteral("один"), true);
    const std::vector<mrl::db::TableSum> first = ownSums();
    mrl::db::Transaction fill(db(), mrl::db::TxMode::Write);
    for (int i = 0; i < 40000; ++i) // several steps of the copy
        db().exec(QStringLiteral("INSERT INTO NOTES (TXT) VALUES (:t)"), {{QStringLiteral("t"), QString(150, QChar(u'а' + i % 32))}});
    fill.commit();
    const QByteArray firstSet = fileBytes();
    struct Cut {
        const char *what;
        bool initialize;
        int killAt; // -1: the disk full instead
    } cuts[] = {
        {"killed copying, appending", false, 1},
        {"killed with the copy in place, appending", false, 90},
        {"killed with the copy synced, appending", false, 95},
        {"killed copying a new file", true, 1},
        {"a full disk under a new file", true, -1},
    };
    for (const Cut &cut : cuts) {
        SCOPED_TRACE(cut.what);
        // Taken anew in each round: an appending round may have left a torn tail, so a round that
        // starts a new file is compared with this and not with firstSet.
        const QByteArray was = fileBytes();
        const auto run = [&](int killAt) {
            TBackup job(params(), params().databaseName());
            job.SetFiles(file);
            job.SetBackupSetName(QStringLiteral("не записан"));
            job.SetInitialize(cut.initialize);
            Receiver r;
            r.killAt = killAt;
            job.Execute(&r);
        };
        // The full-disk round leaves room for 1000 bytes more than the first set, far less than
        // the 40000 added rows need.
        if (cut.killAt >= 0)
            EXPECT_TRUE(KilledBySigkill(RunInChild([&] { run(cut.killAt); })));
        else
            EXPECT_TRUE(FailsForFullDisk(rlim_t(firstSet.size() + 1000), QStringLiteral("Не удалось"), [&] { run(-1); }));
        const QByteArray now = fileBytes();
        if (cut.initialize)
            EXPECT_EQ(now, was);
        else
            EXPECT_TRUE(now.startsWith(firstSet)); // and a torn tail at most
        const std::vector<TBackupSet> sets = ReadBackupSets(file);
        ASSERT_EQ(sets.size(), 1u);
        // A set can be listed from its header while the data behind it is damaged, so its payload
        // is verified as well.
        EXPECT_NO_THROW(VerifyBackupSet(file, sets[0]));
    }
    // This set must become index 1 whatever tail the cut backups left; restoring it below shows
    // that it did.
    backup(QStringLiteral("два"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("company.bak")});
    const QString copy = other(QStringLiteral("cut"));
    restore(copy, 1, false);
    EXPECT_EQ(sumsOf(copy), ownSums());
    restore(copy, 0, true);
    EXPECT_EQ(sumsOf(copy), first);
}

// PostgreSQL: the backends of Database but the asking connection's are
// ended by the server, as when it is restarted under the job.
int backupEndBackends(mrl::db::Database asking, const QString &database)
{
    // Ending the asking connection's own backend would lose the answer. For params().database this
    // ends the fixture's db() connection as well, so work through db() has to be done before.
    mrl::db::Query q(asking, QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                                            " WHERE datname = :d AND pid <> pg_backend_pid()"));
    q.bind(QStringLiteral("d"), database);
    q.exec();
    int ended = 0;
    // The server answers with a boolean for each backend and the true ones are counted; 0 tells
    // the caller that there was nothing to end yet.
    while (q.next())
        ended += q.value(0).toBool() ? 1 : 0;
    return ended;
}

TEST_P(BackupRestoreTest, AServerLostMidRunFailsWithAMessageAndKeepsEarlierSetsAndTheTarget)
{
    if (engine() == mrl::db::Engine::SQLite)
        GTEST_SKIP() << "an SQLite copy has no server to lose";
    backup(QStringLiteral("один"), true);
    const QString target = other(QStringLiteral("lost"));
    restore(target, 0, false);
    // Rows that do not compress, so pg_dump and pg_restore are still at
    // work when their backends end.
    for (int i = 0; i < 90; ++i) {
        // Ninety photos of 100000 random bytes make about 9 MB. fillRange writes 32-bit values, so
        // the size must be a multiple of 4: 100000 / 4 = 25000 values fill the uninitialised array
        // to its end.
        QByteArray photo(100000, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(photo.data()), photo.size() / 4);
        db().exec(QStringLiteral("INSERT INTO GOODS (NAME, PRICE, PHOTO) VALUES (:n, 1, :ph)"),
                  {{QStringLiteral("n"), QStringLiteral("большой %1").arg(i)}, {QStringLiteral("ph"), photo}});
    }
    backup(QStringLiteral("два"));
    const std::vector<mrl::db::TableSum> before = sumsOf(target);
    const QByteArray fileBefore = [&] {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }();
    mrl::db::Database asking = otherConnection();
    const QString scratch = mrl::db::RestoreScratchOf(params().withDatabase(target)).database;

    // Asks at on each report until it returns true, then lets the job run on into the loss. After
    // a false the next report tries again.
    class Ender : public Receiver {
    public:
        std::function<bool(int)> at; // true once it ended something
        bool ended = false;
        void Progress(const QString &message, int percent) override
        {
            Receiver::Progress(message, percent);
            if (!ended && at)
                ended = at(percent);
        }
    };
    struct Case {
        const char *what;
        std::function<void(Ender &)> run;
    } cases[] = {
        {"backup while pg_dump writes",
         [&](Ender &r) {
             // The percent is tested first, so below 10 the query does not run and no backend is
             // touched.
             r.at = [&](int percent) { return percent >= 10 && backupEndBackends(asking, params().database) > 0; };
             TBackup job(params(), params().databaseName());
             job.SetFiles(file);
             job.SetBackupSetName(QStringLiteral("три"));
             job.Execute(&r);
         }},
        {"backup starting a new file",
         [&](Ender &r) {
             r.at = [&](int percent) { return percent >= 10 && backupEndBackends(asking, params().database) > 0; };
             TBackup job(params(), params().databaseName());
             job.SetFiles(file);
             job.SetInitialize(true);
             job.Execute(&r);
         }},
        {"restore while pg_restore loads",
         [&](Ender &r) {
             // pg_restore connects once it has read the archive's head:
             // wait for its backend on the scratch database.
             r.at = [&](int percent) {
                 if (percent < 60)
                     return false;
                 // Up to 600 tries of 50 ms, about 30 seconds. The job's thread is held here while
                 // pg_restore, a process of its own, goes on to connect.
                 for (int tries = 0; tries < 600; ++tries) {
                     if (backupEndBackends(asking, scratch) > 0)
                         return true;
                     QThread::msleep(50);
                 }
                 ADD_FAILURE() << "pg_restore never connected";
                 // True although nothing was ended, so that later reports do not wait through the
                 // whole loop again.
                 return true;
             };
             TRestore job(params(), target);
             job.SetFiles(file);
             job.SetFileNumber(1);
             job.SetReplace(true);
             job.Execute(&r);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Ender r;
        const QString message = errorOf([&] { c.run(r); });
        EXPECT_TRUE(r.ended);
        EXPECT_TRUE(r.done.isEmpty());
        EXPECT_TRUE(message.startsWith(QStringLiteral("Соединение с сервером базы данных прервано"))) << message.toStdString();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), fileBefore);
        EXPECT_EQ(sumsOf(target), before);
        EXPECT_FALSE(mrl::db::DatabaseExists(mrl::db::RestoreScratchOf(params().withDatabase(target))));
    }
    // The earlier sets still restore.
    restore(target, 1, true);
    EXPECT_EQ(sumsOf(target), ownSums());
}

TEST_P(BackupRestoreTest, PgDumpMissingOrOlderThanTheServerIsNamed)
{
    if (engine() == mrl::db::Engine::SQLite)
        GTEST_SKIP() << "SQLite copies need no client program";
    QTemporaryDir bin;
    mrl::db::BackupTools tools;
    tools.pgBinFolder = bin.path();
    // Gives the error's text, or an empty string when the job went through, which then fails the
    // checks on the message.
    const auto messageOf = [&] {
        TBackup job(params(), params().databaseName(), tools);
        job.SetFiles(file);
        try {
            job.Execute(nullptr);
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_TRUE(messageOf().contains(QStringLiteral("Не найдена программа pg_dump"))) << messageOf().toStdString();
    QFile old(bin.filePath(QStringLiteral("pg_dump")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("#!/bin/sh\necho 'pg_dump (PostgreSQL) 9.6.24'\n");
    // Closed before the job starts it: the text has to be flushed, and Linux refuses to execute a
    // file that is open for writing.
    old.close();
    // Without the right to execute, the script could not run and no version would be read from it.
    old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(messageOf().contains(QStringLiteral("старше сервера"))) << messageOf().toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

MAREL_DB_ENGINES(BackupRestoreTest);

} // namespace
} // namespace schema::test
