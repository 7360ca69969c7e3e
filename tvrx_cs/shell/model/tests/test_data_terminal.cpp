// The data-terminal object on a private session bus: the operations answer,
// callers are logged, file paths are checked and a second copy of the
// program leaves the name to the first.

#include "tvrx_cs/shell/model/DataTerminal.h"

#include "platform/base/Errors.h"
#include "testing/SessionBus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

namespace tvrx::test {
namespace {

// Notes each operation with its arguments. One operation answers true and two false, so the tests
// see that the answer is passed on and not made up on the way.
struct Recorder : TAUnitechImpl {
    QStringList calls;
    bool NewIncomingInvoice(const QString &path) override
    {
        calls << "new " + path;
        return true;
    }
    bool FixRealPlacement(const QString &path, const QString &number) override
    {
        calls << "place " + path + " " + number;
        return false;
    }
    bool FixInternalMove(const QString &number) override
    {
        calls << "move " + number;
        return false;
    }
    void PrintDocument(int unicum, bool invoice) override
    {
        // Thrown before the call is noted, so a failed print leaves no trace in calls.
        if (unicum < 0)
            throw mrl::Error("нет документа");
        calls << QStringLiteral("print %1 %2").arg(unicum).arg(invoice);
    }
};

// What a terminal program gets back: the answer, or the error's message.
struct Reply {
    // Stays invalid when an error came back, and an invalid value is not equal to false or 0.
    QVariant result;
    QString error;
};

class DataTerminalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bus has to be up before Register connects to it.
        ASSERT_FALSE(marel::testing::SessionBus({}).isEmpty());
        auto impl = std::make_unique<Recorder>();
        // Ownership moves into the server on the next line; this pointer is good only as long as
        // m_serv lives.
        m_impl = impl.get();
        m_serv = std::make_unique<TUnitechServ>(std::move(impl), [this](const QString &l) { m_log << l; });
        ASSERT_TRUE(m_serv->Register()) << m_log.join('\n').toStdString();
    }
    // A call from another connection, as the terminal program makes it;
    // the program answers from its event loop.
    Reply call(const QString &method, const QVariantList &args = {})
    {
        // Qt returns the existing connection when the name is known already, so all calls of a run
        // share one terminal connection.
        QDBusConnection terminal = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("terminal"));
        QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(kDataTerminalService), QString::fromLatin1(kDataTerminalPath),
                                                        QString::fromLatin1(kDataTerminalInterface), method);
        m.setArguments(args);
        // A blocking call would wait for an answer that this same thread has to give, so the call
        // is sent off and the event loop is run until it finishes. The loop's 6000 ms exceed the
        // call's 5000 ms, which lets the call's own timeout arrive as an error reply first.
        QDBusPendingCall pending = terminal.asyncCall(m, 5000);
        QDeadlineTimer deadline(6000);
        while (!pending.isFinished() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QDBusMessage r = pending.reply();
        if (r.type() == QDBusMessage::ErrorMessage)
            return {{}, r.errorMessage()};
        // A reply without arguments gives an invalid value instead of failing.
        return {r.arguments().value(0), {}};
    }
    QString file(const char *name)
    {
        const QString path = m_dir.path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("A1\t2\n");
        return path;
    }

    QTemporaryDir m_dir;
    Recorder *m_impl = nullptr;
    std::unique_ptr<TUnitechServ> m_serv;
    QStringList m_log;
};

TEST_F(DataTerminalTest, TheOperationsAnswerAndEveryCallIsLogged)
{
    const QString scan = file("scan.txt");
    // PrintDocument returns nothing, yet the caller gets true: not throwing counts as success. An
    // exception's text reaches the caller as the error message, and an unknown method is answered
    // with an error that names it.
    const struct {
        const char *method;
        QVariantList args;
        QVariant result;
        const char *error; // part of the message
    } cases[] = {
        {"NewIncomingInvoice", {scan}, true, nullptr},
        {"FixRealPlacement", {QString("x"), QString("17")}, false, nullptr},
        {"FixInternalMove", {QString("18")}, false, nullptr},
        {"PrintInvoice", {12}, true, nullptr},
        {"PrintInvoice", {-1}, {}, "нет документа"},
        {"GetState", {}, 0, nullptr},
        {"Format", {}, {}, "Format"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        const Reply reply = call(QString::fromLatin1(c.method), c.args);
        if (c.error)
            EXPECT_TRUE(reply.error.contains(QString::fromUtf8(c.error))) << reply.error.toStdString();
        else
            EXPECT_EQ(reply.result, c.result) << reply.error.toStdString();
    }
    // The path arrives in canonical form, while the first argument of FixRealPlacement is passed
    // on as it came. The print of -1 is missing because it threw.
    EXPECT_EQ(m_impl->calls, (QStringList{"new " + QFileInfo(scan).canonicalFilePath(), "place x 17", "move 18", "print 12 1"}));
    // Every call the object answered, with its caller; an unknown method never reaches it.
    ASSERT_EQ(m_log.size(), 6);
    // Both connections belong to the test process, so the logged caller has its own pid and uid.
    EXPECT_TRUE(m_log[0].contains(QStringLiteral("pid %1 uid %2\tNewIncomingInvoice\tвыполнено").arg(QCoreApplication::applicationPid()).arg(::getuid())))
        << m_log[0].toStdString();
    // Entry 4 is the fifth call, the print of -1: failures are logged along with their message.
    EXPECT_TRUE(m_log[4].contains(QStringLiteral("PrintInvoice\tошибка: нет документа"))) << m_log[4].toStdString();
}

TEST_F(DataTerminalTest, APathIsCheckedBeforeTheInvoiceOpensIt)
{
    // The second argument is the link that is made; it points to real.txt.
    QFile::link(file("real.txt"), m_dir.path() + "/link.txt");
    const struct {
        QString path;
        const char *error;
    } cases[] = {
        {"scan.txt", "полным"},
        {m_dir.path() + "/missing.txt", "не найден"},
        {m_dir.path(), "не является файлом"},
        {"/dev/null", "не является файлом"},
    };
    for (const auto &c : cases) {
        const Reply reply = call(QStringLiteral("NewIncomingInvoice"), {c.path});
        EXPECT_TRUE(reply.error.contains(QString::fromUtf8(c.error))) << c.path.toStdString() << ": " << reply.error.toStdString();
    }
    // All four were turned down before the implementation was reached.
    EXPECT_TRUE(m_impl->calls.isEmpty());
    // A link is followed to the file it names.
    EXPECT_EQ(CheckTerminalFile(m_dir.path() + "/link.txt", ::getuid()), QFileInfo(m_dir.path() + "/real.txt").canonicalFilePath());
    // real.txt belongs to the user running the test, so the same path is refused for a caller with
    // another uid.
    EXPECT_THROW(CheckTerminalFile(m_dir.path() + "/real.txt", ::getuid() + 1), mrl::Error);
}

TEST_F(DataTerminalTest, AnotherUserIsRefusedAndASecondCopyLeavesTheName)
{
    // Whoever the bus says calls: another user's process gets nothing done.
    Recorder other;
    // Called directly, since a test cannot come over the bus as another user; the uid one above
    // its own plays that part.
    EXPECT_THROW(HandleTerminalCall(other, QStringLiteral("FixInternalMove"), {QString("1")}, ::getuid() + 1, 77, {}), mrl::Error);
    EXPECT_TRUE(other.calls.isEmpty());

    TUnitechServ second(std::make_unique<Recorder>(), {});
    EXPECT_FALSE(second.Register());
    // The refused second copy has not disturbed the first, which still answers.
    EXPECT_EQ(call(QStringLiteral("GetState")).result, 0);

    m_serv->Revoke();
    EXPECT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(QString::fromLatin1(kDataTerminalService)));
    // With the name given up nobody serves the call, and the bus answers with an error.
    EXPECT_FALSE(call(QStringLiteral("GetState")).error.isEmpty());
    // The earlier refusal is not final: the same object can register once the name has been
    // released.
    EXPECT_TRUE(second.Register()) << "the name is free again";
}

} // namespace
} // namespace tvrx::test
