/*
 * Sets up a server for the engine under test, replaces the program's message, input and modal
 * hooks with ones that record and answer, and undoes this in TearDown. A test queues its inputs
 * and dialog handlers first, then opens the window and drives it through button and item names;
 * handlers are used in the order queued, so that must be the order in which the dialogs appear.
 * Names for databases, logins and groups are recorded as they are handed out, which is how
 * TearDown knows what to drop.
 */
#pragma once
// MarAdmin's window on a scratch server of either engine, every question
// and dialog answered by the test: messages are recorded and answered OK
// (or Yes), dialogs are handed in order to the handlers queued, and the
// wait window runs its job for real.

#include "admin/BackupDialogs.h"
#include "admin/ConsolDialogs.h"
#include "admin/FrmConsol.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/db/Backup.h"
#include "platform/db/Database.h"
#include "platform/db/Logins.h"
#include "platform/db/testing/TestDatabases.h"
#include "server/security/RightsTables.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace admin::test {

class ConsolTest : public ::testing::TestWithParam<mrl::db::Engine> {
protected:
    void SetUp() override
    {
        // The cost of hashing a password grows with the iterations, so a low count keeps the
        // logins made by tests quick.
        mrl::db::LoginCatalogue::setNewHashIterations(1000);
        ASSERT_TRUE(m_folder.isValid());
        qputenv("MAREL_APPDATA_DIR", QFile::encodeName(m_folder.path() + QStringLiteral("/appdata")));
        if (isPostgres()) {
            const auto server = mrl::dbtest::postgresTestServer();
            // Skipping leaves SetUp at once, but TearDown still runs; serverName is still empty
            // then, which tells it there are no databases to drop.
            if (!server)
                GTEST_SKIP() << "no PostgreSQL test server";
            m_server = *server;
            serverName = m_server.serverName();
            login = m_server.user;
            password = m_server.password;
        } else {
            // The folder must exist first, since SQLite creates a database file but not the
            // directory it lies in. paramsOf builds its paths in the same folder.
            QDir(m_folder.path()).mkpath(QStringLiteral("data"));
            serverName = QStringLiteral("sqlite:") + m_folder.path() + QStringLiteral("/data");
            login = QStringLiteral("admin");
            password = QStringLiteral(" Пароль 1 "); // blanks are part of it
        }
        // Jobs made through this hook carry a step that runs SecureRightsTables on the database;
        // the job in makeDatabase is created without it.
        SetConsolJobMaker([](const QString &server) {
            return schema::CreateMakeDBReady(server, [](mrl::db::Database db) { srv::SecureRightsTables(db); });
        });
        m_previousMessages = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            messages << r.text;
            // What Enter would answer.
            const QMessageBox::StandardButton enter =
                r.defaultButton != QMessageBox::NoButton ? r.defaultButton : tvrx::DefaultMessageButton(r.buttons);
            // Recorded even when answers overrides it, so a test can answer Yes and still check
            // that Enter would have meant No. Both maps are keyed by the exact message text.
            defaults[r.text] = enter;
            if (answers.contains(r.text))
                return answers.value(r.text);
            return enter;
        });
        m_previousInput = tvrx::SetInputResponder([this](const QString &, const QString &, QString &value) {
            // With nothing queued the value stays untouched and false is returned; unlike an
            // unexpected dialog, this does not fail the test.
            if (inputs.empty())
                return false;
            value = inputs.front();
            inputs.pop_front();
            return true;
        });
        m_previousRunner = tvrx::SetModalRunner([this](QDialog &d) { return runDialog(d); });
    }
    void TearDown() override
    {
        // The window goes first, while the hooks that capture this fixture are still in place for
        // anything it asks on closing. Left to the destructor, it would also outlive m_folder,
        // which is declared later.
        window.reset();
        tvrx::SetMessageResponder(m_previousMessages);
        tvrx::SetInputResponder(m_previousInput);
        tvrx::SetModalRunner(m_previousRunner);
        SetConsolJobMaker({});
        ConsolConnection() = TConsolConnection();
        if (serverName.isEmpty())
            return;
        // Errors are caught for each name, so one database that cannot be dropped does not keep
        // the others from being cleaned up.
        for (const QString &name : m_databases)
            try {
                mrl::db::DropDatabase(paramsOf(name));
                mrl::db::DropRestoreLeftovers(paramsOf(name));
            } catch (const mrl::Error &e) {
                ADD_FAILURE() << "cleanup of " << name.toStdString() << ": " << e.message().toStdString();
            }
        // Roles belong to the whole PostgreSQL server and would outlive the test. They are dropped
        // after the databases because PostgreSQL refuses to drop a role that still owns objects.
        if (isPostgres())
            for (const QString &l : m_logins) {
                mrl::db::Database admin = mrl::db::Database::open(m_server, QStringLiteral("CONSOL_CLEANUP"));
                admin.exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(l));
                admin.remove();
            }
        // After a failure, unused handlers are to be expected and would only add noise.
        if (!::testing::Test::HasFailure()) {
            EXPECT_TRUE(dialogs.empty()) << dialogs.size() << " dialogs never came";
        }
    }

    bool isPostgres() const { return GetParam() == mrl::db::Engine::PostgreSQL; }

    // --- names the test makes, dropped at the end -----------------------------------
    QString databaseName()
    {
        const QString name = QStringLiteral("w") + mrl::dbtest::uniqueSuffix();
        m_databases << name;
        return name;
    }
    QString loginName()
    {
        const QString name = QStringLiteral("u") + mrl::dbtest::uniqueSuffix();
        m_logins << name;
        return name;
    }
    // Groups are server roles on PostgreSQL: unique, and dropped as logins are.
    QString groupName(const char *stem)
    {
        const QString name = QLatin1String(stem) + mrl::dbtest::uniqueSuffix();
        m_logins << name;
        return name;
    }
    mrl::db::ConnectionParams paramsOf(const QString &name, const QString &user = QString(),
                                       const QString &secret = QString()) const
    {
        mrl::db::ConnectionParams p;
        if (isPostgres()) {
            p = m_server.withDatabase(name);
        } else {
            p.engine = mrl::db::Engine::SQLite;
            p.path = m_folder.path() + QStringLiteral("/data/") + name + QStringLiteral(".db");
            p.user = login;
            p.password = password;
        }
        // User and secret replace the administrator's login together: a user with no secret gets
        // an empty password, and a secret without a user is ignored.
        if (!user.isEmpty()) {
            p.user = user;
            p.password = secret;
        }
        return p;
    }
    // A database with GOODS of Rows rows, made as the administrator would.
    QString makeDatabase(int rows = 10)
    {
        const QString name = databaseName();
        auto job = schema::CreateMakeDBReady(serverName);
        job->SetLogin(login);
        job->SetPassword(password);
        job->Databases()->Create(name);
        // The job is pointed at the new database only after creating it, so that GOODS and its
        // rows go there.
        job->SetDatabaseName(name);
        job->GetServerDatabase().exec(QStringLiteral("CREATE TABLE GOODS (ID INTEGER PRIMARY KEY, NAME VARCHAR(40))"));
        addGoods(job->GetServerDatabase(), 1, rows);
        return name;
    }
    static void addGoods(mrl::db::Database db, int from, int to)
    {
        // Both ends are included: 1 to 10 adds ten rows, and 1 to 0 adds none. ID is the primary
        // key, so rows added after those must start at 11.
        for (int i = from; i <= to; ++i)
            db.exec(QStringLiteral("INSERT INTO GOODS (ID, NAME) VALUES (:i, :n)"),
                    {{QStringLiteral("i"), i}, {QStringLiteral("n"), QStringLiteral("Товар %1").arg(i)}});
    }

    // --- dialogs --------------------------------------------------------------------------
    // The next dialog must be a T; Fill acts on it (clicks OK, say) and the
    // dialog's result is the answer.
    template <class T>
    void expectDialog(std::function<void(T &)> fill)
    {
        // The dialog is never executed here: fill works on it directly and result() reads what its
        // closing left. A fill that closes nothing yields Rejected, the initial result of a
        // QDialog.
        dialogs.push_back([fill](QDialog &d) {
            auto *t = dynamic_cast<T *>(&d);
            if (!t) {
                ADD_FAILURE() << "unexpected dialog " << d.objectName().toStdString() << " (" << d.windowTitle().toStdString()
                              << ")";
                return int(QDialog::Rejected);
            }
            fill(*t);
            return d.result();
        });
    }
    void expectConnect(const QString &server, const QString &user, const QString &secret)
    {
        expectDialog<TFrmSQLLog>([=](TFrmSQLLog &d) {
            d.CB_SERVERNAME->setCurrentText(server);
            d.LoginID->setText(user);
            d.UserPassword->setText(secret);
            d.OKBtnClick();
        });
    }
    // The window after its first idle moment, connected.
    TFrmConsol &openWindow()
    {
        ConsolConnection() = {serverName, login, QString()};
        // Queued before the window is built, because the connection above has an empty password
        // and the connect dialog has to supply it.
        expectConnect(serverName, login, password);
        window = std::make_unique<TFrmConsol>();
        window->FirstIdle();
        EXPECT_FALSE(window->Ended()) << messages.join(" | ").toStdString();
        return *window;
    }
    void selectDatabase(const QString &name)
    {
        // indexOf gives -1 for an unknown name. A failed ASSERT leaves only this helper, and the
        // calling test carries on.
        const int row = window->DatabaseNames().indexOf(name);
        ASSERT_GE(row, 0) << name.toStdString();
        window->DatabaseList()->setCurrentRow(row);
        ASSERT_EQ(window->CurrentDatabase(), name);
    }
    void click(const char *button)
    {
        QPushButton *b = window->Button(QLatin1String(button));
        ASSERT_TRUE(b) << button;
        // click() on a disabled button silently does nothing, so without this check the test would
        // fail later and less clearly.
        ASSERT_TRUE(b->isEnabled()) << button;
        b->click();
    }
    void trigger(const char *item)
    {
        QAction *a = window->Item(QLatin1String(item));
        ASSERT_TRUE(a) << item;
        ASSERT_TRUE(a->isEnabled()) << item;
        a->trigger();
    }
    // The messages since the last call.
    QStringList takeMessages() { return std::exchange(messages, {}); }

    QString serverName, login, password;
    std::unique_ptr<TFrmConsol> window;
    QStringList messages;
    QMap<QString, QMessageBox::StandardButton> answers;
    QMap<QString, QMessageBox::StandardButton> defaults; // by question: the button Enter answers
    std::deque<QString> inputs;
    std::deque<std::function<int(QDialog &)>> dialogs;
    int waitWindows = 0;

private:
    int runDialog(QDialog &d)
    {
        // Wait windows are counted but take no handler from the queue, so tests do not queue
        // anything for them.
        if (dynamic_cast<TFrmWait *>(&d)) {
            ++waitWindows;
            return d.exec(); // the job runs while the window shows
        }
        if (dialogs.empty()) {
            ADD_FAILURE() << "no answer for dialog " << d.objectName().toStdString();
            return int(QDialog::Rejected);
        }
        // Taken off the queue before it runs, because a handler may open another dialog, which
        // comes back here and must find the next handler in front.
        auto handler = std::move(dialogs.front());
        dialogs.pop_front();
        return handler(d);
    }

    QTemporaryDir m_folder;
    // Filled only for PostgreSQL; for SQLite paramsOf builds the parameters from m_folder and the
    // login.
    mrl::db::ConnectionParams m_server;
    QStringList m_databases, m_logins;
    tvrx::TMessageResponder m_previousMessages;
    tvrx::TInputResponder m_previousInput;
    tvrx::TModalRunner m_previousRunner;
};

} // namespace admin::test
