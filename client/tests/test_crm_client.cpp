// The client pieces the customer-relations programs share: the updatable
// query over a join, the database commands and their server errors, the
// value store, the method list and the small routines.

#include "client/CrmRoutines.h"
#include "client/FilterVars.h"
#include "client/IniStorage.h"
#include "client/ServerCommands.h"
#include "client/UpdatedQuery.h"

#include "platform/data/Field.h"
#include "platform/db/SqlError.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// One user, one right and one grant make the join below return a single row, so the query stands
// on it right after opening.
class CrmClientDbTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_NAME, US_ACTIVE) VALUES ('u1', 'Первый', :a)", {{"a", true}});
        db().exec("INSERT INTO CRM_SECURITY (SC_ID, SC_DESCR) VALUES (34, 'Вход в CRM')");
        // The user's id is given by the database, so the grant takes it from the table instead of
        // assuming a number.
        db().exec("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID) SELECT 34, US_ID FROM CRM_USERS");
    }
};

// Three posts follow one another: without a hook, with a hook that writes, and with a hook whose
// statement the server refuses.
TEST_P(CrmClientDbTest, AnUpdatedQueryEditsAJoinLocallyAndWritesOnlyThroughItsHooks)
{
    TUpdatedADOQuery q(db(), QStringLiteral("SELECT US_ID, US_NAME, SC_DESCR FROM CRM_USERS JOIN CRM_USERS_SECURITY ON USC_US_ID = US_ID"
                                           " JOIN CRM_SECURITY ON SC_ID = USC_SC_ID"));
    q.open();
    q.edit();
    q.fieldByName(QStringLiteral("SC_DESCR")).setValue(QStringLiteral("вход"));
    q.post(); // no hook: the copy only
    EXPECT_EQ(q.fieldByName(QStringLiteral("SC_DESCR")).asString(), "вход");
    // The local copy shows the new text while the table keeps the old one, since no hook has
    // written it.
    EXPECT_EQ(rowsOf("SELECT SC_DESCR FROM CRM_SECURITY"), "Вход в CRM");

    // The hook decides what is written. It takes the new value for the changed column and the old
    // value for the key, so the row is found by the id it was loaded with.
    q.Hooks().onModify = [&](mrl::data::RowUpdate &u) {
        ExecSQLCmd(db(), QStringLiteral("UPDATE CRM_USERS SET US_NAME = :n WHERE US_ID = :id"),
                   {{"n", u.newValue(QStringLiteral("US_NAME"))}, {"id", u.oldValue(QStringLiteral("US_ID"))}});
    };
    q.edit();
    q.fieldByName(QStringLiteral("US_NAME")).setValue(QStringLiteral("Второй"));
    q.post();
    EXPECT_EQ(rowsOf("SELECT US_NAME FROM CRM_USERS"), "Второй");
    // A refused write keeps the record in edit and the table as it was.
    q.edit();
    q.fieldByName(QStringLiteral("US_NAME")).setValue(QVariant());
    // The new hook breaks the rule on US_LOGIN although the edit touched US_NAME. The column named
    // in the error must therefore come from the server's refusal, not from the edited field.
    q.Hooks().onModify = [&](mrl::data::RowUpdate &) {
        ExecSQLCmd(db(), QStringLiteral("UPDATE CRM_USERS SET US_LOGIN = NULL"));
    };
    try {
        q.post();
        ADD_FAILURE() << "posted";
    } catch (const EServerError &e) {
        EXPECT_EQ(e.Kind(), mrl::db::ServerErrorKind::NullViolation);
        EXPECT_EQ(e.ColumnName(), "US_LOGIN");
        EXPECT_EQ(e.TableName(), "CRM_USERS");
    }
    // Neither the null name of the local edit nor the null login of the refused statement is in
    // the table.
    EXPECT_EQ(rowsOf("SELECT US_LOGIN, US_NAME FROM CRM_USERS"), "u1 Второй");
}

TEST_P(CrmClientDbTest, CommandsGiveTheFirstRowAndClassifyOnlyKnownRefusals)
{
    EXPECT_EQ(SelectSQLValues(db(), QStringLiteral("SELECT US_LOGIN FROM CRM_USERS")).toString(), "u1");
    // One column gives the plain value, as above; several columns give a list in the order of the
    // SELECT.
    const QVariant row = SelectSQLValues(db(), QStringLiteral("SELECT US_LOGIN, US_NAME, US_ACTIVE FROM CRM_USERS"));
    ASSERT_EQ(row.toList().size(), 3);
    EXPECT_EQ(row.toList().at(1).toString(), "Первый");
    // No row gives an invalid variant, which callers can tell from a value that was found.
    EXPECT_FALSE(SelectSQLValues(db(), QStringLiteral("SELECT US_LOGIN FROM CRM_USERS WHERE US_ID < 0")).isValid());
    try {
        // The login u1 exists from SetUp, so this insert meets the unique constraint.
        ExecSQLCmd(db(), QStringLiteral("INSERT INTO CRM_USERS (US_LOGIN) VALUES ('u1')"));
        ADD_FAILURE() << "a second u1";
    } catch (const EServerError &e) {
        EXPECT_EQ(e.Kind(), mrl::db::ServerErrorKind::UniqueViolation);
    }
    // A missing table is no refusal of data, so it has to arrive as SqlError.
    EXPECT_THROW(ExecSQLCmd(db(), QStringLiteral("UPDATE NO_SUCH_TABLE SET X = 1")), mrl::db::SqlError);
    EXPECT_TRUE(GetServerDate(db()).isValid());
    // The check raises while a transaction is open, so the rollback has to come before the call
    // that must pass.
    db().begin();
    EXPECT_THROW(CheckNoOpenTransaction(db()), mrl::Error);
    db().rollback();
    EXPECT_NO_THROW(CheckNoOpenTransaction(db()));
}

MAREL_DB_ENGINES(CrmClientDbTest);

TEST(CrmValueStore, TwoStoresOfOneFileSeeEachOthersWritesAndKeepOtherLines)
{
    QTemporaryDir dir;
    // Asking for the path also creates the CRM folder, so the file can be opened for writing right
    // away.
    const QString path = CrmSettingsFile(dir.path() + u'/', QStringLiteral("mc.ini"));
    EXPECT_TRUE(QFileInfo(dir.path() + QStringLiteral("/CRM")).isDir());
    {
        // The block closes the file before the store reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("; the user's own note\r\n[Common]\r\nbBudAct=2\r\niBudPouse=x5\r\n");
    }
    TValueStore store(path);
    // Both storages work on one store and one section, so a value written through either must be
    // readable through the other at once.
    TIniStorage a(store, QStringLiteral("Common")), b(store, QStringLiteral("Common"));
    EXPECT_TRUE(a.ReadBool(QStringLiteral("bBudAct"), false)); // any non-zero number
    EXPECT_EQ(a.ReadInteger(QStringLiteral("iBudPouse"), 5), 5); // unreadable: the default
    a.WriteInteger(QStringLiteral("iBudDelta"), 3);
    EXPECT_EQ(b.ReadInteger(QStringLiteral("iBudDelta"), 0), 3);
    b.WriteDate(QStringLiteral("d"), QDate(2026, 12, 31));
    EXPECT_EQ(a.ReadDate(QStringLiteral("d"), {}), QDate(2026, 12, 31));
    // The file is read past the store, with no flush before it: the writes must already be on
    // disk.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.startsWith("; the user's own note\r\n")) << text.toStdString();
    // Reading fell back to the default 5, but that default must not replace the user's own text.
    EXPECT_TRUE(text.contains("iBudPouse=x5"));
    TIniSettings settings(store);
    // Nothing above wrote these settings, so the values are the defaults: true for the saved
    // columns and 7 for the days.
    EXPECT_TRUE(settings.GetSaveDBGridColumn());
    EXPECT_EQ(settings.GetContrlDatePlus(), 7);
    settings.SetCallCenterMakeHistory(false);
    EXPECT_FALSE(settings.GetCallCenterMakeHistory());
}

TEST(CrmMethodHolder, AMethodRemovedDuringAPassIsDroppedAtItsEndAlsoWhenOneRaises)
{
    TExecMethodHolder<int> h;
    QList<int> calls;
    int second = 0;
    // The second method's number is known only after the next Add, so the variable is captured by
    // reference and read when the pass runs.
    h.Add([&](int v) {
        calls << v;
        h.Remove(second);
    });
    second = h.Add([&](int v) { calls << v * 10; });
    h.Execute(1);
    // Had the second method still run, the list would be 1, 10.
    EXPECT_EQ(calls, QList<int>({1})); // marked before its turn
    EXPECT_EQ(h.Count(), 1);
    h.Add([](int) { throw mrl::Error(QStringLiteral("x")); });
    const int third = h.Add([&](int v) { calls << v; });
    // The pass is broken off by the second of three methods. The holder must still leave its
    // running state.
    EXPECT_THROW(h.Execute(2), mrl::Error);
    h.Remove(third);
    // Removing after the failed pass takes effect at once: three methods less one leaves 2. A
    // holder that still believed a pass was running would just mark the method and count 3.
    EXPECT_EQ(h.Count(), 2);
}

TEST(CrmRoutines, FileDatesAreTheFilesOwnOrTheZeroDate)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/note.txt");
    // Both dates start as valid ones, so invalid results show that a missing file overwrites them.
    QDateTime modified = QDateTime::currentDateTime(), created = modified;
    GetFileDates(path, modified, created);
    EXPECT_FALSE(modified.isValid());
    EXPECT_FALSE(created.isValid());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Whole seconds keep the comparison exact on file systems that store no fractions.
    const QDateTime written(QDate(2026, 3, 1), QTime(10, 20, 30));
    ASSERT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
    f.close();
    GetFileDates(path, modified, created);
    EXPECT_EQ(modified, written);
    EXPECT_EQ(modified.timeSpec(), Qt::LocalTime);
    // Kept only by some file systems.
    EXPECT_TRUE(!created.isValid() || created <= QDateTime::currentDateTime());
}

TEST(CrmRoutines, PathsTextsAndDates)
{
    // An empty path stays empty; a delimiter added to it would name the root folder.
    EXPECT_EQ(AddPathDelimiter(QString()), "");
    EXPECT_EQ(AddPathDelimiter(QStringLiteral("/a")), "/a/");
    EXPECT_EQ(AddPathDelimiter(QStringLiteral("/a/")), "/a/");
    const struct {
        const char *text;
        QStringList parts;
    } splits[] = {{"a,,b", {"a", "", "b"}}, {"a,", {"a", ""}}, {"", {}}, {"a", {"a"}}};
    for (const auto &s : splits)
        EXPECT_EQ(SplitString(QString::fromUtf8(s.text), u','), s.parts) << s.text;
    const QString quoted = QString(150, u'"') + QString(150, u'я');
    // All 150 quotes go, and the 150 letters after them stay.
    EXPECT_EQ(RemoveQuotes(quoted), QString(150, u'я'));
    QString t = QStringLiteral("abc");
    DeleteLastChars(t, 2);
    EXPECT_EQ(t, "a");
    EXPECT_EQ(GetDateEditMask(), "99.99.9999");

    const QDateTime a(QDate(2026, 1, 1), QTime(0, 0));
    qint64 r = 0;
    // Kind 4 counts milliseconds: 26 hours are 26 × 3,600,000 = 93,600,000.
    EXPECT_TRUE(DateDiff(4, r, a, a.addSecs(26 * 3600)));
    EXPECT_EQ(r, 26LL * 3600000);
    // Kind 4 refuses an end before the start, whereas kind 1 takes the same pair and gives the
    // distance in hours, 2 × 24 = 48. Kind 5 is refused even for equal dates.
    EXPECT_FALSE(DateDiff(4, r, a.addDays(2), a));
    EXPECT_TRUE(DateDiff(1, r, a.addDays(2), a));
    EXPECT_EQ(r, 48);
    EXPECT_FALSE(DateDiff(5, r, a, a));

    QTemporaryDir dir;
    const QString name = dir.path() + QStringLiteral("/x.txt");
    // A digit is put in front even though x.txt itself does not exist. Once 0x.txt is there, the
    // next digit is taken.
    EXPECT_EQ(MakeUniqueFileName(name), dir.path() + QStringLiteral("/0x.txt"));
    // The unnamed QFile creates the file and closes it at the end of the statement.
    QFile(dir.path() + QStringLiteral("/0x.txt")).open(QIODevice::WriteOnly);
    EXPECT_EQ(MakeUniqueFileName(name), dir.path() + QStringLiteral("/1x.txt"));
    QDir(dir.path()).mkpath(QStringLiteral("t/u"));
    QFile locked(dir.path() + QStringLiteral("/t/u/r.txt"));
    ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
    locked.close();
    // A read-only file deep in the tree must not stop the deletion.
    locked.setPermissions(QFileDevice::ReadOwner);
    EXPECT_TRUE(DeleteDirTree(dir.path() + QStringLiteral("/t"), true));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/t")));
    // The tree is gone by now, so a second call returns false.
    EXPECT_FALSE(DeleteDirTree(dir.path() + QStringLiteral("/t"), true));
}

} // namespace
} // namespace tvrx
