// The administrator's dialogs on their own: the connect dialog's checks,
// the user dialog's name, the server browser's paths and the wait window
// that holds on while its job runs.

#include "admin/BackupDialogs.h"
#include "admin/ConsolDialogs.h"

#include "clientui/HelpTopics.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "testing/HelpPages.h"
#include "testing/QStringPrinter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QProgressBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace admin::test {
namespace {

// Message boxes never open in these tests: SetUp installs a responder that stores each text in
// messages and answers with the question's default button, so an OKBtnClick that complains returns
// at once. googletest builds a new fixture for each test, so messages starts empty.
class ConsolDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda captures this, so it must not stay installed after the fixture is gone; the
        // responder it replaces is kept for TearDown to put back.
        m_previous = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            messages << r.text;
            return tvrx::DefaultMessageButton(r.buttons);
        });
    }
    void TearDown() override { tvrx::SetMessageResponder(m_previous); }
    QStringList messages;

private:
    tvrx::TMessageResponder m_previous;
};

TEST_F(ConsolDialogsTest, TheConnectDialogWantsALoginOnlyForTheServersOwnAuthentication)
{
    // auth is the id of a button in RadioGroup1, and an empty message means that the dialog has to
    // accept the input.
    struct Case {
        int auth;
        QString server, login, message;
    };
    const QList<Case> cases = {
        {0, "(local)", "", ""},
        {1, "(local)", "  ", "Введите входной идентификатор пользователя !"},
        {1, "dbhost:5432", "sa", ""},
        {1, "  ", "sa", "Введите имя сервера !"},
    };
    for (const Case &c : cases) {
        messages.clear();
        TFrmSQLLog dialog;
        // QButtonGroup::button looks up by id and gives null for an unknown one, so a new case
        // needs an id that the group has.
        dialog.RadioGroup1->button(c.auth)->click();
        EXPECT_EQ(dialog.LoginID->isEnabled(), c.auth == 1);
        dialog.CB_SERVERNAME->setCurrentText(c.server);
        dialog.LoginID->setText(c.login);
        dialog.OKBtnClick();
        // value(0) gives an empty string when nothing was shown, so one comparison serves the
        // accepted and the refused cases. The blank login of the second case and the blank server
        // of the last show that spaces alone count as empty.
        EXPECT_EQ(messages.value(0), c.message) << c.server.toStdString() << "/" << c.login.toStdString();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.message.isEmpty());
        if (c.message.isEmpty()) {
            EXPECT_EQ(dialog.acceptedServer, c.server.trimmed());
        }
    }
}

TEST_F(ConsolDialogsTest, TheUserNameFollowsTheChosenLoginAndMayThenBeChanged)
{
    TFrmnewuser dialog;
    SetupUserDialog(dialog, "sklad", {"ivanov", "petrov"}, true, {"kassa", "sklad"});
    EXPECT_EQ(dialog.windowTitle(), "Добавление пользователя базы sklad");
    // No login has been chosen at this point, so this first OK must be refused, although the
    // dialog was given two to choose from.
    dialog.OKBtnClick();
    EXPECT_EQ(messages, QStringList{"Выберите входное имя пользователя !"});
    dialog.CBLogins->setCurrentText("petrov");
    EXPECT_EQ(dialog.User->text(), "petrov");
    // The copied name is overwritten with blanks to show that the name is checked on its own, even
    // with a login chosen.
    dialog.User->setText("  ");
    dialog.OKBtnClick();
    // messages is not cleared between the clicks: index 0 still holds the refusal about the login,
    // and index 1 is the new one.
    EXPECT_EQ(messages.value(1), "Введите имя пользователя !");
    dialog.User->setText(" petrov_k ");
    // Item 1 is sklad, the second group handed to SetupUserDialog, so groups must come back with
    // that one name. The user name typed with a space on both sides comes back trimmed.
    dialog.LBGroups->item(1)->setCheckState(Qt::Checked);
    dialog.OKBtnClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.userName, "petrov_k");
    EXPECT_EQ(dialog.groups, QStringList{"sklad"});
}

TEST_F(ConsolDialogsTest, TheBackupAndReplaceDialogsRefuseAMissingFileAndStayOpen)
{
    Tfrmbk backup;
    SetupBackupDialog(backup, "sklad", "sklad backup", nullptr, nullptr, QString());
    EXPECT_EQ(backup.windowTitle(), "Архивация базы -sklad");
    backup.FileBk->setText("   ");
    backup.OKBtnClick();
    EXPECT_EQ(messages, QStringList{"Задайте файл архива !"});
    EXPECT_NE(backup.result(), QDialog::Accepted);

    // Without this the exact comparison below would also find the backup dialog's message.
    messages.clear();
    TFrmnewbase replace;
    SetupReplaceDialog(replace, "sklad", "/no/such/MarAdmin.scn");
    EXPECT_EQ(replace.windowTitle(), "Замена версии Марел Tavrix для  базы sklad");
    replace.OKBtnClick();
    EXPECT_EQ(messages, QStringList{"Неправильно выбрана папка замены !"});
    EXPECT_NE(replace.result(), QDialog::Accepted);
}

TEST_F(ConsolDialogsTest, TheBackupRestoreAndReplaceDialogsOpenTheirHelpTopicsOnF1)
{
    marel::testing::THelpPages help(QStringLiteral("MARADM"), QStringLiteral("MARADM"), {44, 45});
    ASSERT_TRUE(help.written);
    // Each dialog is built by a factory inside the loop, so just one exists at a time and the
    // unique_ptr destroys it before the next takes the focus.
    const struct {
        const char *name;
        std::function<QDialog *()> make;
        const char *topic;
    } cases[] = {
        {"backup", [] { return new Tfrmbk; }, "44"},
        {"restore", [] { return new Tfrmrst; }, "44"},
        {"replace version", [] { return new TFrmnewbase; }, "45"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> d(c.make());
        d->show();
        // A widget gets the keyboard focus only in an active window, so F1 is sent after the
        // activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        help.opened.clear();
        // The key goes to the focused child, as a real key press would, and to the dialog itself
        // when nothing has the focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d.get(), Qt::Key_F1);
        EXPECT_EQ(help.opened, QStringList{c.topic});
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

// A server of two drives: "/" with /srv/backup/x.bak, /y.bak and the
// unreadable /srv/locked, and a mounted volume; counts every folder read.
class ConsolListing : public schema::TServerListing {
public:
    // Counted by the exact path asked for, and before the listing can throw, so a refused folder
    // counts as a read too.
    QMap<QString, int> reads;
    QStringList Drives() override { return {"/", "/mnt/usb/"}; }
    // The flag in an Entry is true for a file and false for a folder: y.bak is a file, srv a
    // folder. A path not named here, such as the mounted volume, reads as an empty folder.
    std::vector<Entry> DirTree(const QString &path) override
    {
        ++reads[path];
        if (path == "/" || path.isEmpty())
            return {{"srv", false}, {"y.bak", true}};
        if (path == "/srv")
            return {{"backup", false}, {"locked", false}};
        if (path == "/srv/backup")
            return {{"x.bak", true}};
        if (path == "/srv/locked")
            throw mrl::Error("Нет доступа к папке /srv/locked");
        return {};
    }
};

// Looks at direct children only and returns null when the caption is not there, so callers assert
// the result before using it.
QTreeWidgetItem *consolChild(QTreeWidgetItem *node, const QString &caption)
{
    for (int i = 0; i < node->childCount(); ++i)
        if (node->child(i)->text(0) == caption)
            return node->child(i);
    return nullptr;
}

TEST_F(ConsolDialogsTest, TheServerBrowserShowsSlashPathsAndReadsAFolderOnce)
{
    // The test keeps its own share of the listing in order to read the counters after the file
    // system object has been given it.
    auto listing = std::make_shared<ConsolListing>();
    schema::TSQLServerFileSystem fs(listing);
    TFileSystemBrowser browser(fs);
    QTreeWidget *tree = browser.TreeView1;
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    tree->setCurrentItem(root);
    EXPECT_EQ(browser.Path->text(), "/");
    tree->setCurrentItem(tree->topLevelItem(1));
    // The drive is listed as "/mnt/usb/" but shown without its closing slash, while the root above
    // keeps the single slash that is its whole name.
    EXPECT_EQ(browser.Path->text(), "/mnt/usb");

    // Folders are expanded before their children are looked up, so the lookup does not depend on
    // what was read earlier.
    tree->expandItem(root);
    QTreeWidgetItem *y = consolChild(root, "y.bak");
    ASSERT_TRUE(y);
    tree->setCurrentItem(y);
    // A child of the root joins to "/y.bak", not "//y.bak".
    EXPECT_EQ(browser.Path->text(), "/y.bak");
    QTreeWidgetItem *srv = consolChild(root, "srv");
    ASSERT_TRUE(srv);
    tree->expandItem(srv);
    QTreeWidgetItem *backup = consolChild(srv, "backup");
    ASSERT_TRUE(backup);
    tree->setCurrentItem(backup);
    EXPECT_EQ(browser.Path->text(), "/srv/backup");
    tree->expandItem(backup);
    tree->collapseItem(backup);
    tree->expandItem(backup);
    // Still one child after the second expansion: the entries were not added twice.
    ASSERT_EQ(backup->childCount(), 1);
    tree->setCurrentItem(backup->child(0));
    EXPECT_EQ(browser.Path->text(), "/srv/backup/x.bak");
    // Checked before further browsers are opened on the same listing, as their reads would go into
    // the same counter.
    EXPECT_EQ(listing->reads.value("/srv/backup"), 1) << "expanding again reuses the children";
    EXPECT_TRUE(messages.isEmpty());

    // Opened at a path: the tree down to it, its node chosen; a file the
    // folder lacks chooses the folder.
    {
        TFileSystemBrowser at(fs);
        at.OpenAt("/srv/backup/x.bak");
        EXPECT_EQ(at.Path->text(), "/srv/backup/x.bak");
        at.OpenAt("/srv/backup/gone.bak");
        EXPECT_EQ(at.Path->text(), "/srv/backup");
        TFileSystemBrowser usb(fs);
        // "/" is a prefix of this path too, so the browser has to pick the longer drive. The
        // volume lists no a.bak, which leaves its folder chosen.
        usb.OpenAt("/mnt/usb/a.bak");
        EXPECT_EQ(usb.Path->text(), "/mnt/usb");
    }

    // A folder the server may not read says so and stays empty.
    QTreeWidgetItem *locked = consolChild(srv, "locked");
    ASSERT_TRUE(locked);
    tree->expandItem(locked);
    // The error thrown by DirTree turns into one message instead of leaving expandItem. An exact
    // match works because messages was empty until here.
    EXPECT_EQ(messages, QStringList{"Нет доступа к папке /srv/locked"});
    EXPECT_EQ(locked->childCount(), 0);
}

// A job that reports its steps and, half-way, has somebody try to close
// its window.
class ConsolSteppedJob : public schema::TBackupRestore {
public:
    // The base gets empty parameters, since Execute is overridden and contacts no server.
    ConsolSteppedJob() : TBackupRestore({}, {}) {}
    TFrmWait *window = nullptr;
    bool visibleAfterClose = false;
    bool fail = false;
    void Execute(schema::IBRCallback *callback) override
    {
        // The job counts on its callback being the wait window itself; with another callback the
        // cast gives null and the calls below would fail.
        window = dynamic_cast<TFrmWait *>(callback);
        callback->Progress("Копирование таблицы GOODS", 40);
        window->close();
        // close() and reject() are two ways to dismiss a dialog, and both have to be refused. The
        // call through QDialog is virtual, so it still reaches an override in the window's class.
        static_cast<QDialog *>(window)->reject();
        // Sampled while the job still holds the window; the test later reads just this flag.
        visibleAfterClose = window->isVisible() && window->running();
        callback->Progress("Копирование таблицы SECURITY", 90);
        if (fail)
            throw mrl::Error("Сервер потерян: база не изменена");
    }
};

TEST_F(ConsolDialogsTest, TheWaitWindowHoldsWhileItsJobRunsAndPassesItsErrorOn)
{
    // exec() gives the wait window a real modal loop for this test. The former runner is put back
    // at the end, as the setting outlives the test.
    const tvrx::TModalRunner previous = tvrx::SetModalRunner([](QDialog &d) { return d.exec(); });
    ConsolSteppedJob job;
    EXPECT_TRUE(RunInWaitWindow(job));
    EXPECT_TRUE(job.visibleAfterClose) << "closing is refused while the job holds the window";

    ConsolSteppedJob failing;
    failing.fail = true;
    try {
        RunInWaitWindow(failing);
        // Reached only when RunInWaitWindow returns normally, which would mean that the error got
        // lost on its way to the caller.
        ADD_FAILURE() << "the job's error was swallowed";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Сервер потерян: база не изменена");
    }
    tvrx::SetModalRunner(previous);
}

} // namespace
} // namespace admin::test
