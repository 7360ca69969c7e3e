// Attachments stored in the database and edited through working copies: fake
// editors started by the opening hook write in place, save by rename or only
// look; two users and two computers meet on one attachment.

#include "crm/records/model/AttachEdit.h"
#include "crm/records/model/ContactRecords.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace crm {
namespace {

// The result is void because gtest's ASSERT macros return from the function they stand in. A
// failed open therefore marks the test failed and leaves this helper, but the calling test runs
// on. Truncate replaces the old content in place, under the same file.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// An unreadable or absent file reads as "(none)", so a comparison can tell it from a file that
// exists and is empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// Needs no database, hence a plain TEST: the names, the record and the size check are worked out
// from paths alone.
TEST(AttachmentFiles, NamesStayBareAndRunnableOrOversizedFilesAreRefused)
{
    // Both slash kinds count as separators: "a\b\c.odt" gives "c.odt" as "/etc/passwd" gives
    // "passwd". Where no usable last part is left, as with ".." or an empty name, the fixed name
    // "file" stands in, so the result is never empty or a directory step.
    const struct {
        const char *stored, *bare;
    } names[] = {{"../../x", "x"}, {"a\\b\\c.odt", "c.odt"}, {"..", "file"}, {"", "file"}, {"/etc/passwd", "passwd"}};
    for (const auto &n : names)
        EXPECT_EQ(BareFileName(QString::fromUtf8(n.stored)), QString::fromUtf8(n.bare)) << n.stored;
    // "x.SH" stands for the rule that the suffix is compared without regard to case.
    for (const char *name : {"start.desktop", "x.SH", "run.py"})
        EXPECT_TRUE(IsRunnableFile(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(IsRunnableFile(QStringLiteral("offer.odt")));

    // A description of blanks alone is refused, while " y" with its leading blank is accepted. The
    // test creates neither path, so the record's FileName comes from the path text and not from a
    // look at the disk.
    EXPECT_THROW(NewAttachRecord(QStringLiteral("/tmp/x"), QStringLiteral("   ")), mrl::Error);
    EXPECT_EQ(NewAttachRecord(QStringLiteral("/tmp/d/x.odt"), QStringLiteral(" y")).FileName, "x.odt");

    QTemporaryDir dir;
    const QString big = dir.filePath("big.bin");
    {
        // The size is 2147483648 bytes, one more than a signed 32-bit integer holds, so a size
        // squeezed into an int would turn negative and pass for small. The inner block closes the
        // file before it is read.
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(2LL * 1024 * 1024 * 1024)); // sparse: nothing to read if the size is checked first
    }
    // Each refusal has its own wording: too large, not found, not a file. A directory and a device
    // share the last. /dev/zero never reaches an end, so the kind of file has to be checked before
    // reading starts.
    const struct {
        QString path;
        const char *fragment;
    } refused[] = {{big, "больше допустимого размера"}, {dir.filePath("gone"), "не найден"}, {dir.path(), "не является файлом"},
                   {QStringLiteral("/dev/zero"), "не является файлом"}};
    for (const auto &r : refused) {
        try {
            // The result is dropped on purpose. Coming back from this call at all is the failure,
            // which the next line records with the path.
            readRegularFile(r.path);
            ADD_FAILURE() << r.path.toStdString();
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(r.fragment))) << e.message().toStdString();
        }
    }
}

// Gives each test one organisation, two users and one contact of u2 with a single attachment
// "offer.odt" holding "v1". Sessions built on top of it play the users at their computers.
class AttachEditTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since db() is used from the next line on.
        CompanyDbTest::SetUp();
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('A1', 'Альфа')");
        db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES ('A1')");
        for (const char *login : {"u1", "u2"})
            db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_ACTIVE) VALUES (:l, :a)", {{"l", QString::fromUtf8(login)}, {"a", true}});
        // Ids are read back and not assumed, because the database hands them out and the engines
        // may count differently.
        u1 = db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = 'u1'").toInt();
        u2 = db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = 'u2'").toInt();
        // The contact belongs to u2 although most tests edit its attachment as u1, so writing an
        // attachment back does not depend on having created the contact.
        db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_CREATE_US_ID) VALUES ('A1', :u)", {{"u", u2}});
        contact = db().scalar("SELECT CN_ID FROM CRM_CONTACTS").toInt();
        writeFile(source.filePath("offer.odt"), "v1");
        // The attachment goes in through the model's own save, so its content is stored in the
        // form that ReadAttachContent in stored() reads back.
        SaveAttachFiles(db(), kind(), contact, {NewAttachRecord(source.filePath("offer.odt"), QStringLiteral("КП"))}, {});
        file = db().scalar("SELECT CF_ID FROM CRM_CONTACT_FILES").toInt();
    }
    static const TAttachKind &kind() { return *FindAttachKind(QStringLiteral("crm_contact_files")); }
    // A session of User on Computer with its own folder, connection and messages.
    struct Session {
        // Members are destroyed in reverse order: the table goes before the directory, so its
        // folder still exists while it is being torn down. A session's own directory disappears
        // with it, which is why a test that needs files to outlive a session passes a shared one.
        std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
        std::unique_ptr<TAttachTableCRM> table;
        // Collects what Inform says and what Confirm asks in one list, in order. A count of
        // messages therefore counts both kinds.
        QStringList messages;
        QString opened;
        // What the user answers to every Confirm; true unless a test changes it.
        bool answer = true;
    };
    // Builds a session whose dialogs and editor are replaced by recorders. Passing the same user,
    // computer and shared directory twice gives a second run of the same program; changing one of
    // them gives another user or another machine.
    std::unique_ptr<Session> session(mrl::db::Database db, int user, const QString &computer, QTemporaryDir *shared = nullptr)
    {
        auto s = std::make_unique<Session>();
        // The callbacks keep this raw pointer. It stays valid after the return, because only the
        // unique_ptr moves and the Session stays where it was allocated.
        Session *p = s.get();
        s->table = std::make_unique<TAttachTableCRM>(db, user, computer, (shared ? shared : s->dir.get())->path() + "/files");
        s->table->OpenFile = [p](const QString &path) { p->opened = path; };
        s->table->Inform = [p](const QString &m) { p->messages << m; };
        // The question is noted before it is answered, so a declined one is in the messages too.
        s->table->Confirm = [p](const QString &m) {
            p->messages << m;
            return p->answer;
        };
        return s;
    }
    QByteArray stored() { return ReadAttachContent(db(), kind(), file); }
    // Counts the lock rows of all users and computers together, so a test can tell one shared lock
    // from one per machine.
    int locks() { return db().scalar("SELECT COUNT(*) FROM CRM_ATTACH_EDIT").toInt(); }

    QTemporaryDir source;
    int u1 = 0, u2 = 0, contact = 0, file = 0;
};

// Walks three ways of saving through one open copy. The contact's corrector column serves as the
// trace of a write: cleared before each pass, it is filled again only if that pass stored
// something.
TEST_P(AttachEditTest, EachFakeEditorsSavesAreWrittenBackOnceAndALookWritesNothing)
{
    auto s = session(db(), u1, QStringLiteral("pc1"));
    const QString path = s->table->EditAttachment(AttachLocator(kind(), file));
    ASSERT_EQ(s->opened, path);
    EXPECT_TRUE(path.startsWith(s->table->Folder()));
    // Masking and comparing with an empty set checks that these bits are off, whatever the owner's
    // bits are.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    // Qt's permission flags use one hex digit per class, others in the lowest and group in the
    // next, so 0x0077 covers read, write and execute of both.
    EXPECT_EQ(QFileInfo(s->table->Folder()).permissions() & 0x0077, QFileDevice::Permissions()); // no group or other bits

    // The order matters, as each editor works on what the one before left. "only opens" expects
    // "v1" and so has to come first.
    const struct {
        const char *editor;
        std::function<void(const QString &)> work;
        QByteArray expected;
    } editors[] = {
        {"only opens", [](const QString &) {}, "v1"},
        {"writes in place", [](const QString &p) { writeFile(p, "v2"); }, "v2"},
        {"saves by rename",
         [](const QString &p) {
             // QFile::rename does not overwrite an existing file, so the old one is removed first.
             // Afterwards the path names a different file on disk, and a save tied to the
             // originally opened file would miss the "v3" in it.
             writeFile(p + ".tmp", "v3");
             QFile::remove(p);
             QFile::rename(p + ".tmp", p);
         },
         "v3"},
    };
    for (const auto &e : editors) {
        // COUNT of a column skips NULL, so after this reset the later query gives "1" when the
        // save stamped the contact and "0" when nothing was written.
        db().exec("UPDATE CRM_CONTACTS SET CN_CORR_US_ID = NULL");
        e.work(path);
        s->table->SavePending();
        EXPECT_EQ(stored(), e.expected) << e.editor;
        EXPECT_EQ(rowsOf("SELECT COUNT(CN_CORR_US_ID) FROM CRM_CONTACTS"), e.expected == "v1" ? "0" : "1") << e.editor;
        // A pass after the save writes nothing.
        db().exec("UPDATE CRM_CONTACTS SET CN_CORR_US_ID = NULL");
        // The copy has not changed since the last pass, so the cleared stamp has to stay NULL. A
        // pass that compared with the content first opened, and not with the last one saved, would
        // write "v2" again here.
        s->table->SavePending();
        EXPECT_EQ(rowsOf("SELECT COUNT(CN_CORR_US_ID) FROM CRM_CONTACTS"), "0") << e.editor;
    }
    // Reopened by the same user on the same computer: the same copy, one lock.
    EXPECT_EQ(s->table->EditAttachment(AttachLocator(kind(), file)), path);
    // Opening again reuses the lock row of this user and computer instead of adding a second.
    EXPECT_EQ(locks(), 1);
    // Nothing is pending or held open here, so finishing removes both the working copy and its
    // lock.
    s->table->FinishAll();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(locks(), 0);
}

// Follows the second user through the three outcomes: a read-only copy after a yes, nothing after
// a no, and a plain refusal when the lock was taken on the same computer.
TEST_P(AttachEditTest, AnotherUserGetsAReadOnlyCopyThatIsNeverWrittenBack)
{
    auto a = session(db(), u1, QStringLiteral("pc1"));
    // A connection of its own makes the second user see just what the first has committed.
    auto b = session(otherConnection(), u2, QStringLiteral("pc2"));
    a->table->EditAttachment(AttachLocator(kind(), file));
    const QString copy = b->table->EditAttachment(AttachLocator(kind(), file));
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_TRUE(b->messages.value(0).startsWith("Данное вложение редактирует другой пользователь."));
    // The copy must lack write permission even for its owner, and read permission for others.
    EXPECT_EQ(QFileInfo(copy).permissions() & (QFileDevice::WriteOwner | QFileDevice::ReadOther), QFileDevice::Permissions());
    // The read-only copy takes no lock of its own; the one row is still the first user's.
    EXPECT_EQ(locks(), 1);
    // Without giving the write bit back, writeFile could not open the copy. The user's change then
    // does reach the disk, and it is SavePending that has to ignore it.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    writeFile(copy, "чужое");
    b->table->SavePending();
    EXPECT_EQ(stored(), "v1");
    b->answer = false; // declined: nothing opened
    // The recorder still holds the path of the earlier copy and would hide whether the editor was
    // started again.
    b->opened.clear();
    EXPECT_EQ(b->table->EditAttachment(AttachLocator(kind(), file)), "");
    EXPECT_EQ(b->opened, "");

    // Another user on the same computer is told whose lock it is.
    auto c = session(otherConnection(), u2, QStringLiteral("pc1"));
    // The session's answer is true, yet no path comes back: on the same computer the lock of
    // another user ends in a refusal and no read-only copy is made.
    EXPECT_EQ(c->table->EditAttachment(AttachLocator(kind(), file)), "");
    EXPECT_EQ(c->messages.value(0), "Данное вложение заблокированно другим пользователемc этой машины,\n\rдля разблокирования зайдите как "
                                    "Пользователь c номером : " + QString::number(u1));
}

// Makes both users reach the lock at nearly the same moment. Which of them wins is left open, so
// the checks hold for either order.
TEST_P(AttachEditTest, TwoUsersOpeningAtOnceGetOneLock)
{
    auto a = session(db(), u1, QStringLiteral("pc1"));
    std::atomic<bool> done{false};
    // Declared outside the thread so that its messages can be read after the join.
    std::unique_ptr<Session> b;
    QString second;
    // The first holds the attachment's row while the second opens.
    db().begin(mrl::db::TxMode::Write);
    // The dialect supplies the row-locking clause, as the engines differ in it. The lock lasts
    // until the rollback.
    db().scalar("SELECT CF_ID FROM CRM_CONTACT_FILES WHERE CF_ID = :id" + db().dialect().forUpdate(), {{"id", file}});
    std::thread t = startConcurrentWork(
        [&](mrl::db::Database &other) {
            b = session(other, u2, QStringLiteral("pc2"));
            second = b->table->EditAttachment(AttachLocator(kind(), file));
        },
        done);
    // Letting go of the row sets the waiting open free just as the first user starts an own one.
    db().rollback();
    a->table->EditAttachment(AttachLocator(kind(), file));
    // b is written by the thread, so nothing may read it before the join.
    t.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(locks(), 1);
    // Whoever came second was asked.
    EXPECT_EQ(int(a->messages.size() + b->messages.size()), 1);
}

// The same user may hold the attachment on two machines, each with its own lock row. The first
// save wins: pb was made from "v1", but by its save the database already holds the text from pa.
TEST_P(AttachEditTest, OneUserOnTwoComputersNeverOverwritesTheOtherCopysSave)
{
    auto a = session(db(), u1, QStringLiteral("pc1"));
    auto b = session(otherConnection(), u1, QStringLiteral("pc2"));
    const QString pa = a->table->EditAttachment(AttachLocator(kind(), file));
    const QString pb = b->table->EditAttachment(AttachLocator(kind(), file));
    EXPECT_EQ(locks(), 2);
    writeFile(pa, "с первого");
    a->table->SavePending();
    writeFile(pb, "со второго");
    b->table->SavePending();
    EXPECT_EQ(stored(), "с первого");
    // One message for the refused save, and it names the copy's path so that the user can find the
    // unsaved text.
    ASSERT_EQ(b->messages.size(), 1);
    EXPECT_TRUE(b->messages[0].contains(pb));
    // Database and copy now differ. The copy is the sole place where the second text lives, so it
    // and its lock must stay.
    EXPECT_EQ(readFile(pb), "со второго");
    EXPECT_EQ(locks(), 2);
}

// Lock row and working copy together let a later run pick up unsaved work, provided user, computer
// and folder are the same.
TEST_P(AttachEditTest, LeftoversOfAKilledRunAreOfferedAndAHeldCopyOutlivesTheExit)
{
    // Lives longer than both sessions. With a directory of its own, the killed session would take
    // its copy along.
    QTemporaryDir shared;
    QString path;
    {
        auto killed = session(db(), u1, QStringLiteral("pc1"), &shared);
        path = killed->table->EditAttachment(AttachLocator(kind(), file));
        writeFile(path, "не сохранено");
    } // no FinishAll: the run was killed
    auto next = session(db(), u1, QStringLiteral("pc1"), &shared);
    // Asks once, and on the default yes stores the text, then removes copy and lock. After this
    // the attachment can be opened afresh.
    next->table->RecoverLeftovers();
    ASSERT_EQ(next->messages.size(), 1);
    EXPECT_TRUE(next->messages[0].startsWith("Прошлый сеанс работы закончился некорретно."));
    EXPECT_EQ(stored(), "не сохранено");
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(locks(), 0);

    // LibreOffice still has the copy open at exit: copy and lock stay.
    path = next->table->EditAttachment(AttachLocator(kind(), file));
    // For "offer.odt" this gives ".~lock.offer.odt#" beside the copy, the marker file LibreOffice
    // keeps while a document is open.
    const QString lock = QFileInfo(path).absolutePath() + "/.~lock." + QFileInfo(path).fileName() + "#";
    writeFile(lock, "x");
    // Drops the recovery question, so that the first message below is the one from the exit.
    next->messages.clear();
    next->table->FinishAll();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(locks(), 1);
    EXPECT_EQ(next->messages.value(0), "Файл < " + path + " >.\n\rОткрыт на редактирование,\n\rЗакройте его для продолжения выхода из программы.");
}

// Paths and table names read from the database are checked before use: a stored file name is cut
// to its last part, and lock rows that do not fit are dropped without touching the file they name.
TEST_P(AttachEditTest, StoredNamesAndLockRowsNeverLeadOutsideTheFolder)
{
    db().exec("UPDATE CRM_CONTACT_FILES SET CF_FILENAME = '../../x'");
    auto s = session(db(), u1, QStringLiteral("pc1"));
    const QString path = s->table->EditAttachment(AttachLocator(kind(), file));
    // "../../x" ends as "x" directly in the folder. Folder() already ends with its separator,
    // hence none is added here.
    EXPECT_EQ(path, s->table->Folder() + "x");

    // Rows another login wrote: another table, a path outside the folder.
    const QString outside = source.filePath("keep.txt");
    writeFile(outside, "мой файл");
    // Just one lock row exists yet, so no WHERE is needed. It now claims a file that lies outside
    // the session's folder.
    db().exec("UPDATE CRM_ATTACH_EDIT SET AE_FILE_NAME = :p", {{"p", outside}});
    db().exec("INSERT INTO CRM_ATTACH_EDIT (AE_COMPUTERNAME, AE_USERID, AE_FILE_TABLENAME, AE_FILE_FIELDIDVALUE, AE_FILE_NAME)"
              " VALUES ('pc1', :u, 'CRM_USERS', '1', :p)",
              {{"u", QString::number(u1)}, {"p", path}});
    // Both rows are this user's on this computer, so both are taken up. Each yields one message
    // and is deleted, while the outside file and the stored "v1" stay as they were.
    s->table->FinishAll();
    EXPECT_EQ(readFile(outside), "мой файл");
    EXPECT_EQ(s->messages.size(), 2);
    EXPECT_EQ(locks(), 0);
    EXPECT_EQ(stored(), "v1");

    // The locator carries table name and id as text. Each refusal is tried with just one wrong
    // value, so the locator is rebuilt in between.
    auto locator = AttachLocator(kind(), file);
    locator.FileTableName = QStringLiteral("CRM_USERS");
    EXPECT_THROW(s->table->EditAttachment(locator), mrl::Error);
    locator = AttachLocator(kind(), file);
    locator.FileFieldIdValue = QStringLiteral("1 OR 1=1");
    EXPECT_THROW(s->table->EditAttachment(locator), mrl::Error);
}

// TEST_P bodies run only through an instantiation of their suite, which this line has to supply.
MAREL_DB_ENGINES(AttachEditTest);

} // namespace
} // namespace crm
