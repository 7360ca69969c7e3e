// The data-terminal object over its local socket: the operations answer,
// callers are logged, file paths are checked and the socket is the user's.

#include "tvrx_cs/shell/model/DataTerminal.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <unistd.h>

namespace tvrx::test {
namespace {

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
        if (unicum < 0)
            throw mrl::Error("нет документа");
        calls << QStringLiteral("print %1 %2").arg(unicum).arg(invoice);
    }
};

class DataTerminalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto impl = std::make_unique<Recorder>();
        m_impl = impl.get();
        m_serv = std::make_unique<TUnitechServ>(std::move(impl), [this](const QString &l) { m_log << l; });
        ASSERT_TRUE(m_serv->Register());
        m_socket.connectToServer(DataTerminalSocketPath());
        ASSERT_TRUE(m_socket.waitForConnected(2000));
    }
    QJsonObject call(const QByteArray &request)
    {
        m_socket.write(request + '\n');
        m_socket.flush();
        QDeadlineTimer deadline(5000);
        while (!m_socket.canReadLine() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            m_socket.waitForReadyRead(10);
        }
        return QJsonDocument::fromJson(m_socket.readLine()).object();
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
    QLocalSocket m_socket;
    QStringList m_log;
};

TEST_F(DataTerminalTest, TheOperationsAnswerAndEveryCallIsLogged)
{
    const QString scan = file("scan.txt");
    const struct {
        QByteArray request;
        QJsonValue result;
        const char *error; // part of the message
    } cases[] = {
        {"{\"method\":\"NewIncomingInvoice\",\"args\":[\"" + scan.toUtf8() + "\"]}", true, nullptr},
        {"{\"method\":\"FixRealPlacement\",\"args\":[\"x\",\"17\"]}", false, nullptr},
        {"{\"method\":\"FixInternalMove\",\"args\":[\"18\"]}", false, nullptr},
        {"{\"method\":\"PrintInvoice\",\"args\":[12]}", true, nullptr},
        {"{\"method\":\"PrintInvoice\",\"args\":[-1]}", {}, "нет документа"},
        {"{\"method\":\"GetState\"}", 0, nullptr},
        {"{\"method\":\"Format\",\"args\":[]}", {}, "Неизвестная операция"},
        {"not json", {}, "Запрос не разобран"},
        {"{\"method\":\"FixInternalMove\"}", {}, "не передан параметр 1"},
    };
    for (const auto &c : cases) {
        const QJsonObject reply = call(c.request);
        if (c.error)
            EXPECT_TRUE(reply.value("error").toString().contains(QString::fromUtf8(c.error))) << c.request.toStdString();
        else
            EXPECT_EQ(reply.value("result"), c.result) << c.request.toStdString();
    }
    EXPECT_EQ(m_impl->calls, (QStringList{"new " + QFileInfo(scan).canonicalFilePath(), "place x 17", "move 18", "print 12 1"}));
    ASSERT_EQ(m_log.size(), 9);
    EXPECT_TRUE(m_log[0].contains(QStringLiteral("pid %1 uid %2\tNewIncomingInvoice\tвыполнено").arg(QCoreApplication::applicationPid()).arg(::getuid())))
        << m_log[0].toStdString();
}

TEST_F(DataTerminalTest, APathIsCheckedBeforeTheInvoiceOpensIt)
{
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
        const QJsonObject reply = call("{\"method\":\"NewIncomingInvoice\",\"args\":[\"" + c.path.toUtf8() + "\"]}");
        EXPECT_TRUE(reply.value("error").toString().contains(QString::fromUtf8(c.error))) << c.path.toStdString();
    }
    EXPECT_TRUE(m_impl->calls.isEmpty());
    // A link is followed to the file it names.
    EXPECT_EQ(CheckTerminalFile(m_dir.path() + "/link.txt", ::getuid()), QFileInfo(m_dir.path() + "/real.txt").canonicalFilePath());
    EXPECT_THROW(CheckTerminalFile(m_dir.path() + "/real.txt", ::getuid() + 1), mrl::Error);
}

TEST_F(DataTerminalTest, OnlyTheUserCanReachTheSocketAndRevokingClosesIt)
{
    const QFileInfo socket(m_serv->ServerPath());
    EXPECT_TRUE(socket.exists());
    EXPECT_FALSE(socket.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                         | QFileDevice::WriteOther));
    // A second copy does not take the socket over.
    TUnitechServ second(std::make_unique<Recorder>(), {});
    EXPECT_FALSE(second.Register());
    EXPECT_EQ(call("{\"method\":\"GetState\"}").value("result"), 0);

    m_serv->Revoke();
    QLocalSocket again;
    again.connectToServer(DataTerminalSocketPath());
    EXPECT_FALSE(again.waitForConnected(500));
}

} // namespace
} // namespace tvrx::test
