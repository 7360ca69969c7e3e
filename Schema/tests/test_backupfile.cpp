// The backup file of sets: what a set keeps, appends that were cut off at
// any point, damage, a new file replacing the old one, a full disk.

#include "Schema/BackupFile.h"

#include "platform/base/Errors.h"

#include "Schema/tests/ChildProcess.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>


namespace schema::test {
namespace {

// Only the backup name varies. The finish time has 250 milliseconds so that a format dropping
// fractions would fail the field comparison.
TBackupSet setNamed(const QString &name)
{
    TBackupSet s;
    s.info.DatabaseName = QStringLiteral("Склад");
    s.info.ServerName = QStringLiteral("sqlite:/srv/marel");
    s.info.BackupName = name;
    s.info.FinishDate = QDateTime(QDate(2026, 12, 19), QTime(22, 40, 1, 250), QTimeZone::utc());
    s.info.Description = QStringLiteral("перед закрытием периода");
    s.engine = QString::fromLatin1(kBackupEngineSqlite);
    s.tables = {{QStringLiteral("SCL_NAKL"), 3, QStringLiteral("a1")}, {QStringLiteral("SCL_MOVE"), 7, QStringLiteral("b2")}};
    return s;
}

// Both length and content depend on n: for n = 1 there are 5001 bytes starting 1, 8, 15. Payloads
// of different sets therefore never compare equal by accident.
QByteArray payloadOf(int n)
{
    QByteArray b;
    for (int i = 0; i < 5000 + n; ++i)
        b.append(char((i * 7 + n) & 0xFF));
    return b;
}

// Splits the payload over two write calls, so the set must join them again. The set counts only
// after commit, which is given the table list once more.
void writeSet(const QString &path, bool initialize, int n)
{
    TBackupFileWriter w(path, initialize, setNamed(QStringLiteral("набор %1").arg(n)));
    const QByteArray p = payloadOf(n);
    w.write(p.left(1000));
    w.write(p.mid(1000));
    w.commit(setNamed({}).tables);
}

QByteArray payloadIn(const QString &path, const TBackupSet &set)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    CopyBackupPayload(path, set, out);
    return out.data();
}

QStringList namesIn(const QString &path)
{
    QStringList names;
    for (const TBackupSet &s : ReadBackupSets(path))
        names.append(s.info.BackupName);
    return names;
}

// XOR with a nonzero value always changes the byte, and a second call at the same place restores
// it; the damage test depends on both. The second seek is needed because getChar moved the
// position. A failed ASSERT_TRUE leaves only this helper, not the calling test.
void flipByte(const QString &path, qint64 at)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(at);
    char c = 0;
    f.getChar(&c);
    f.seek(at);
    f.putChar(char(c ^ 0x5A));
}

class BackupFileTest : public ::testing::Test {
protected:
    // dir must stay declared before path, whose initialiser uses it. Each test gets a new fixture
    // and so an empty folder.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("sklad.bak"));
};

TEST_F(BackupFileTest, ThreeSetsKeepTheirFieldsAndPayloads)
{
    writeSet(path, true, 1);
    writeSet(path, false, 2);
    writeSet(path, false, 3);
    const std::vector<TBackupSet> sets = ReadBackupSets(path);
    ASSERT_EQ(sets.size(), 3u);
    const TBackupSet want = setNamed(QStringLiteral("набор 2"));
    const TBackupSet &got = sets[1];
    EXPECT_EQ(got.info.DatabaseName, want.info.DatabaseName);
    EXPECT_EQ(got.info.ServerName, want.info.ServerName);
    EXPECT_EQ(got.info.BackupName, want.info.BackupName);
    EXPECT_EQ(got.info.FinishDate, want.info.FinishDate);
    EXPECT_EQ(got.info.Description, want.info.Description);
    EXPECT_EQ(got.engine, want.engine);
    EXPECT_EQ(got.tables, want.tables);
    // The size of a set is the distance to the start of the next one, so sets lie back to back
    // with no gap.
    EXPECT_EQ(got.info.Size, sets[2].offset - sets[1].offset);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NO_THROW(VerifyBackupSet(path, sets[std::size_t(i)]));
        EXPECT_EQ(payloadIn(path, sets[std::size_t(i)]), payloadOf(i + 1));
    }
}

TEST_F(BackupFileTest, InitializeReplacesTheFileOnlyWhenTheSetIsComplete)
{
    writeSet(path, true, 1);
    writeSet(path, false, 2);
    {
        // The inner scope destroys the writer without a commit, which must drop the new set and
        // its ".new" file and leave both old sets readable.
        TBackupFileWriter unfinished(path, true, setNamed(QStringLiteral("брошен")));
        unfinished.write(payloadOf(9));
    }
    EXPECT_EQ(namesIn(path), (QStringList{"набор 1", "набор 2"}));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".new")));
    writeSet(path, true, 3);
    EXPECT_EQ(namesIn(path), QStringList{"набор 3"});
}

TEST_F(BackupFileTest, AnAppendCutAnywhereIsIgnoredAndCutByTheNext)
{
    writeSet(path, true, 1);
    const qint64 oneSet = QFileInfo(path).size();
    writeSet(path, false, 2);
    const qint64 twoSets = QFileInfo(path).size();
    // Kept in memory because each case below overwrites the file with a prefix of these bytes.
    const QByteArray whole = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Each size is where the second set's append stops. lengthWritten tells whether the writer had
    // already filled in the payload length, which it does only after the payload and its sums.
    const struct {
        const char *where;
        qint64 size;
        bool lengthWritten;
    } cuts[] = {
        {"inside the start record", oneSet + 10, false},
        {"after the start record", oneSet + 24, false},
        {"inside the header", oneSet + 60, false},
        {"inside the payload", oneSet + 3000, false},
        {"after the sums, length not yet written", twoSets - 40, false},
        {"inside the closing digest", twoSets - 20, true},
        {"one byte short", twoSets - 1, true},
    };
    for (const auto &c : cuts) {
        SCOPED_TRACE(c.where);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray bytes = whole.left(c.size);
        // The bytes come from a finished set, so its real length must go back to zero to look like
        // an unfinished append. The field is the last 8 of the start record's 24 bytes, hence the
        // test for oneSet + 24: a cut at oneSet + 10 does not contain it, a cut at oneSet + 3000
        // does.
        if (!c.lengthWritten && bytes.size() >= oneSet + 24)
            bytes.replace(oneSet + 16, 8, QByteArray(8, '\0'));
        f.write(bytes);
        f.close();
        EXPECT_EQ(namesIn(path), QStringList{"набор 1"});
        // The append must first remove the cut tail; otherwise the new set would lie behind the
        // remains of set 2 and could not be found.
        writeSet(path, false, 3);
        EXPECT_EQ(namesIn(path), (QStringList{"набор 1", "набор 3"}));
        const std::vector<TBackupSet> sets = ReadBackupSets(path);
        EXPECT_EQ(payloadIn(path, sets[1]), payloadOf(3));
    }
}

TEST_F(BackupFileTest, AWriterKilledMidPayloadLeavesTheEarlierSets)
{
    writeSet(path, true, 1);
    // SIGKILL runs no destructor, so unlike an abandoned writer this one cannot tidy up, and
    // whatever reached the file stays behind the first set.
    const int status = RunInChild([&] {
        TBackupFileWriter w(path, false, setNamed(QStringLiteral("убит")));
        w.write(payloadOf(5));
        ::raise(SIGKILL);
    });
    // Checks that the signal ended the child: an error raised earlier would give exit code 3 and
    // prove nothing about a killed writer.
    ASSERT_TRUE(KilledBySigkill(status)) << status;
    EXPECT_EQ(namesIn(path), QStringList{"набор 1"});
    writeSet(path, false, 2);
    EXPECT_EQ(namesIn(path), (QStringList{"набор 1", "набор 2"}));
}

TEST_F(BackupFileTest, DamageIsRefusedBeforeAnythingIsRestored)
{
    writeSet(path, true, 1);
    writeSet(path, false, 2);
    const std::vector<TBackupSet> sets = ReadBackupSets(path);

    flipByte(path, sets[0].payloadOffset + 100);
    EXPECT_EQ(ReadBackupSets(path).size(), 2u); // the structure is whole
    // Listing the sets does not check payload bytes, so this damage shows only in VerifyBackupSet
    // and CopyBackupPayload, and the other set stays usable.
    EXPECT_THROW(VerifyBackupSet(path, sets[0]), mrl::Error);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_THROW(CopyBackupPayload(path, sets[0], out), mrl::Error);
    EXPECT_NO_THROW(VerifyBackupSet(path, sets[1]));
    // Undoes the first flip, so that the cases below start from a whole file.
    flipByte(path, sets[0].payloadOffset + 100);

    // Places whose damage must not pass for a cut-off append, which would silently hide sets. The
    // offsets hit the inside of a field: offset + 17 is the second byte of the payload length at
    // offset + 16, and 39 bytes before the second set is the second byte of the first set's 40
    // closing bytes.
    const struct {
        const char *what;
        qint64 at;
    } structural[] = {
        {"the first set's payload length", sets[0].offset + 17},
        {"the first set's header length", sets[0].offset + 13},
        {"the first set's closing mark", sets[1].offset - 39},
        {"the second set's start mark", sets[1].offset + 2},
    };
    for (const auto &d : structural) {
        flipByte(path, d.at);
        EXPECT_THROW(ReadBackupSets(path), mrl::Error) << d.what;
        // Nor is anything appended behind the damage.
        EXPECT_THROW(TBackupFileWriter(path, false, setNamed(QStringLiteral("x"))), mrl::Error) << d.what;
        // Repairs the byte, so each case is tested with one damaged place alone.
        flipByte(path, d.at);
    }
    EXPECT_EQ(namesIn(path), (QStringList{"набор 1", "набор 2"}));
}

TEST_F(BackupFileTest, AForeignFileIsNamedAndNotAppendedTo)
{
    for (const QByteArray &bytes : {QByteArray("PGDMP\x01\x0e\x00 not ours, but long enough to read"), QByteArray("SQLite")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        try {
            ReadBackupSets(path);
            ADD_FAILURE() << "read a foreign file";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("не является резервной копией"))) << e.message().toStdString();
        }
        EXPECT_THROW(TBackupFileWriter(path, false, setNamed(QStringLiteral("x"))), mrl::Error);
        // Compares the whole content, since a refused writer must not have changed a single byte
        // of the file.
        QFile back(path);
        back.open(QIODevice::ReadOnly);
        EXPECT_EQ(back.readAll(), bytes);
    }
}

TEST_F(BackupFileTest, AFullDiskFailsTheSetWithAMessageAndKeepsTheEarlierOnes)
{
    writeSet(path, true, 1);
    const qint64 before = QFileInfo(path).size();
    // The limit applies to the size of the whole file, so an append needs the old size added,
    // while a new file starts from nothing. Either way 2000 bytes cannot hold the payload of set
    // 2, which is 5002 bytes.
    for (const bool initialize : {false, true}) {
        // Room for part of the new set: appended, or in a file of its own.
        EXPECT_TRUE(FailsForFullDisk(rlim_t(initialize ? 2000 : before + 2000),
                                     QStringLiteral("Не удалось записать файл резервной копии"),
                                     [&] { writeSet(path, initialize, 2); }))
            << initialize;
        // After a failed append the earlier set must still be listed alone; after a failed new
        // file the old one must not have been replaced.
        EXPECT_EQ(namesIn(path), QStringList{"набор 1"}) << initialize;
        EXPECT_FALSE(QFile::exists(path + QStringLiteral(".new")));
    }
}

} // namespace
} // namespace schema::test
