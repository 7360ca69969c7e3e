// The procedure server program on a socket of its own: the workstation's
// calls give what they give in-process, run for the login that
// authenticated, and bad frames, bad logins and idle connections end only
// their own session.

#include "server/orders/OrderSecurity.h"
#include "server/payments/tests/PaymentsDb.h"

#include "platform/db/Logins.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/ProcedureWire.h"
#include "platform/net/Frames.h"
#include "testing/BuildTree.h"

#include <QCborArray>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace {

using namespace pay_testing;
using mrl::db::Database;
using mrl::db::SqlError;

// Passed to the server as --max-unauthenticated. All sockets of these tests come from one user, so
// they count as one peer: a test that opens a fifth raw socket before the others have logged in
// has it refused.
constexpr int MaxUnauthenticated = 4;

// Gives each test a server process of its own, listening in a temporary folder and working on the
// test's database. A test reaches it in two ways: through remote(), the client code a workstation
// uses, or through rawSocket(), send() and readReply(), which can put bytes on the wire that the
// client code would not. db() stays the test's direct connection, for holding row locks and for
// looking at what was really stored.
class ProcdTest : public PaymentsDbTest {
protected:
    // The order matters: the database must be there before logins are added to it, and the server
    // is started last because its pool opens against that database. A fatal failure in
    // startServer() returns only from startServer(), but googletest then leaves the test body out.
    void SetUp() override
    {
        PaymentsDbTest::SetUp();
        // A skip or fatal assertion in the base SetUp returns only from that function, so it has
        // to be asked for here; going on would start a server without a database.
        if (IsSkipped() || HasFatalFailure())
            return;
        installLogins();
        clerk = addLogin(QStringLiteral("clerk"), password);
        ASSERT_TRUE(m_dir.isValid());
        socket = m_dir.filePath(QStringLiteral("procd.sock"));
        startServer();
    }
    // The pool logs in as Login (the test server's superuser when empty);
    // Extra arguments follow the others.
    void startServer(const QString &login = QString(), const QString &loginPassword = QString(),
                     const QStringList &extra = {})
    {
        m_server.setProgram(marel::testing::BuildTreePath(QStringLiteral(MAREL_PROCD)));
        // One worker makes the calls run strictly one after another, so an answer to a later call
        // proves that an earlier one is finished; several tests rest on that. The limits are small
        // to keep the tests short: 1 second to log in, 2 seconds idle, 65536 bytes a request. A
        // test that pauses for longer than 2 seconds between calls loses its session.
        m_server.setArguments({"--socket", socket, "--host", params().host, "--port", QString::number(params().port),
                               "--database", params().database, "--login", login.isEmpty() ? params().user : login,
                               "--workers", "1",
                               "--auth-timeout", "1", "--idle-timeout", "2", "--max-unauthenticated", QString::number(MaxUnauthenticated),
                               "--max-request", "65536"});
        // QCommandLineParser takes the last value of an option given twice, so an argument in
        // Extra also wins over the one set above.
        m_server.setArguments(m_server.arguments() + extra);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The password goes through the environment, since the program takes none on its command
        // line. With an empty Login the test server's own password is used and LoginPassword is
        // ignored.
        env.insert(QStringLiteral("MAREL_PROCD_PASSWORD"), login.isEmpty() ? params().password : loginPassword);
        m_server.setProcessEnvironment(env);
        // Standard output must carry nothing but the "listening on" lines read below; standard
        // error stays apart for the failure messages.
        m_server.setProcessChannelMode(QProcess::SeparateChannels);
        m_server.start();
        ASSERT_TRUE(m_server.waitForStarted(10000));
        QByteArray line;
        // The program prints this line only after start() has returned, so once it is here the
        // socket accepts connections. If the program gives up instead, its output ends, the wait
        // fails, and the assertion shows what it wrote on standard error.
        while (!line.contains('\n') && m_server.waitForReadyRead(20000))
            line += m_server.readAllStandardOutput();
        ASSERT_TRUE(line.startsWith("listening on")) << m_server.readAllStandardError().toStdString();
        if (extra.contains(QStringLiteral("--tls-listen"))) {
            // Both lines may have come in one read, in which case nothing more is waited for.
            while (!line.contains("listening on tls:") && m_server.waitForReadyRead(20000))
                line += m_server.readAllStandardOutput();
            const qsizetype at = line.indexOf("listening on tls:");
            ASSERT_GE(at, 0) << m_server.readAllStandardError().toStdString();
            tlsAddress = QString::fromLatin1(line.mid(at + 17)).section(u'\n', 0, 0).trimmed();
        }
    }
    // SIGKILL: no chance to end a transaction or remove the socket.
    void killServer()
    {
        // Waiting for the end leaves m_server in the NotRunning state, which startServer() needs
        // to start the same QProcess again and which makes TearDown() skip the stop.
        m_server.kill();
        ASSERT_TRUE(m_server.waitForFinished(10000));
    }
    // Takes things down from the client inwards: the sessions, the workstation connections, the
    // server, and the database last. The server is waited for so that its pool's connections are
    // gone before the base class cleans up.
    void TearDown() override
    {
        mrl::db::CloseProcedureServerSessions();
        for (Database &d : m_opened)
            if (!d.isNull())
                d.remove();
        if (m_server.state() != QProcess::NotRunning) {
            // SIGTERM reaches the program's signal handler, which wakes the event loop through a
            // socket pair and lets it quit, so a normal stop gives exit code 0. Anything else
            // means that the server crashed or hung during the test.
            m_server.terminate();
            EXPECT_TRUE(m_server.waitForFinished(10000));
            EXPECT_EQ(m_server.exitCode(), 0);
        }
        PaymentsDbTest::TearDown();
    }

    // A workstation's connection as Login whose procedures run on the server.
    Database remote(const QString &login, const QString &pw)
    {
        // The counter gives each call a connection name of its own (remote_1, remote_2 and so on),
        // so two workstations in one test do not replace each other's connection. TearDown()
        // removes them through m_opened.
        mrl::db::ConnectionParams p = paramsAs(login, pw);
        p.procedureServer = QString::fromLatin1(mrl::db::ProcedureServerUnixPrefix) + socket;
        Database d = Database::open(p, QStringLiteral("remote_%1").arg(++m_remotes));
        m_opened << d;
        return d;
    }
    Database owner() { return remote(params().user, params().password); }

    // A raw connection that says Frames and gives the first reply's map
    // (empty when the server closed without one).
    std::unique_ptr<QLocalSocket> rawSocket()
    {
        // Only connects; the caller sends the hello itself, or something else to see it refused.
        // The check is an EXPECT because an ASSERT cannot stand in a function that returns a
        // value.
        auto s = std::make_unique<QLocalSocket>();
        s->connectToServer(socket);
        EXPECT_TRUE(s->waitForConnected(5000));
        return s;
    }
    // Gives the first whole frame received, or an empty map when the server closed without one or
    // Ms ran out; the caller can't tell these two apart. The decoder lives for one call, so bytes
    // read beyond the first frame are lost. That is enough while each request is answered before
    // the next is sent.
    static QCborMap readReply(QLocalSocket &s, int ms = 10000)
    {
        mrl::net::FrameDecoder decoder(mrl::db::wire::MaxReply);
        for (const QDeadlineTimer deadline(ms); !deadline.hasExpired();) {
            mrl::net::FrameDecoder::Output out;
            decoder.feed(s.readAll(), out);
            if (!out.frames.isEmpty())
                return mrl::db::wire::parseFrame(out.frames.front());
            // A closed socket may still hold a reply that came just before the close. The empty
            // map is therefore returned only when nothing is left to read; otherwise the loop goes
            // round once more and decodes it.
            if (s.state() != QLocalSocket::ConnectedState || !s.waitForReadyRead(100))
                if (s.state() != QLocalSocket::ConnectedState && s.bytesAvailable() == 0)
                    return {};
        }
        return {};
    }
    static void send(QLocalSocket &s, const QCborMap &m)
    {
        s.write(mrl::net::EncodeFrame(m.toCborValue().toCbor()));
        s.waitForBytesWritten(5000);
    }
    // Version can be set so that a test can speak a protocol the server does not know.
    QCborMap hello(const QString &login, const QString &pw, int version = mrl::db::wire::ProtocolVersion)
    {
        return QCborMap{{QStringLiteral("v"), version},
                        {QStringLiteral("op"), QStringLiteral("hello")},
                        {QStringLiteral("database"), params().database},
                        {QStringLiteral("login"), login},
                        {QStringLiteral("password"), pw}};
    }
    // A reply without an error gives an empty string: a missing key reads as undefined, then as an
    // empty map, then as empty text.
    static QString errorText(const QCborMap &reply)
    {
        return reply.value(QLatin1String("error")).toMap().value(QLatin1String("message")).toString();
    }
    // The server still serves: a call of a new session gives its answer.
    void expectServing()
    {
        // Without this the call could go over a session that is already open, which would not show
        // that new ones are still accepted. As the server has one worker, the answer also means
        // that every call queued before it has ended, so what is stored can be checked after this.
        mrl::db::CloseProcedureServerSessions();
        EXPECT_EQ(mrl::db::callProcedure(remote(clerk, password), "B_SEC_GROUP", {}).returnValue, 0);
        EXPECT_EQ(m_server.state(), QProcess::Running);
    }
    // A call of the server waits for a row this test holds (within a minute).
    bool someCallWaitsForALock()
    {
        // The test's own connection holds the lock and does not wait for one, so a waiting backend
        // can only be the server's. Restricting the query to the current database keeps out
        // whatever else runs on the same PostgreSQL server.
        for (const QDeadlineTimer deadline(60000); !deadline.hasExpired(); QThread::msleep(20))
            if (db().scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database()"
                            " AND wait_event_type = 'Lock'")
                    .toInt()
                > 0)
                return true;
        return false;
    }
    // Sends the save of Staging (an A1 line) on S while this test holds A1's
    // row in a transaction of its own: true once the save waits for it.
    bool sendSaveThatWaits(QLocalSocket &s, int staging)
    {
        // The caller must have opened a transaction on db() before. Outside one, the row lock
        // would end with this statement and the save would run through without waiting.
        db().exec("SELECT KON_KOLCH FROM SCL_ARTC WHERE COD_ARTIC = 'A1' FOR UPDATE");
        mrl::db::Params p{{"unicum_tmp", staging}, {"type_doc", srv::KindOutgoing}, {"date_p_por", "15.03.2026"},
                          {"stnd_uchet", true}, {"brieforg", "ORG1"}, {"n_plat_por", QVariant()}};
        send(s, mrl::db::wire::encodeCalls({{"INSERT_NAKL2", p}}));
        return someCallWaitsForALock();
    }
    // The document's number is left out of the text and the lines come in a fixed order, so two
    // documents with equal contents give equal strings whatever their numbers are.
    QString documentRows(int id)
    {
        return rowsOf("SELECT TYPE_DOC, DATE_P_POR, SUM_POR, FAMILY FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}})
            + " / "
            + rowsOf("SELECT NUM_PREDMT, NAME_PREDM, KOLC_PREDM, KOLC_OPL FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY 1",
                     {{"u", id}});
    }

    // Has letters outside ASCII on purpose of coverage: it must come through the CBOR of the hello
    // unchanged, and through the environment variable too when the pool logs in with it.
    const QString password = QStringLiteral("Пароль-1");
    QString clerk;
    QString socket;
    QString tlsAddress; // host:port of the TLS listener
    QString folder() const { return m_dir.path(); }

    QList<Database> m_opened;

private:
    // Declared before m_server because members are destroyed in reverse order: the process is gone
    // before the folder with its socket and certificate files is removed.
    QTemporaryDir m_dir;
    QProcess m_server;
    int m_remotes = 0;
};

// The base fixture is parameterised by engine, but the program sets PostgreSQL for its pool, so
// that is the one engine here.
INSTANTIATE_TEST_SUITE_P(Engines, ProcdTest, ::testing::Values(mrl::db::Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<mrl::db::Engine> &info) {
                             return mrl::db::engineName(info.param).toStdString();
                         });

TEST_P(ProcdTest, ASaveAndAPaymentStoreWhatTheyStoreInProcess)
{
    // In-process only the owner writes what the procedures decide.
    mrl::db::ConnectionParams inProcess = params();
    // With no procedure server named, callProcedure runs the procedure in this process, which
    // gives the result to compare with.
    inProcess.procedureServer.clear();
    Database local = Database::open(inProcess, QStringLiteral("local_owner"));
    m_opened << local;
    Database far = owner();
    const QList<TStagingLine> lines{goodsLine(1, "A1", 3, sclad[0]), goodsLine(2, "A2", 2, sclad[0])};
    const mrl::db::ProcResult here = save(local, srv::KindOutgoing, lines);
    const mrl::db::ProcResult there = save(far, srv::KindOutgoing, lines);
    ASSERT_EQ(here.returnValue, 0);
    ASSERT_EQ(there.returnValue, here.returnValue);
    // The names alone are compared: among the values is the document's number, which has to
    // differ.
    EXPECT_EQ(there.outputs.keys(), here.outputs.keys());
    const int first = here.output("unicum_num").toInt();
    const int second = there.output("unicum_num").toInt();
    // Were the numbers equal, the comparison below would set a document against itself and prove
    // nothing.
    ASSERT_NE(first, second);
    EXPECT_EQ(documentRows(second), documentRows(first));
    // Both saves drew on the same stock: 100 - 3 - 3 = 94 of A1.
    EXPECT_EQ(stock("A1"), QStringLiteral("94 94"));

    // Each pays two of its first line.
    const auto firstLine = [this](int doc) {
        // A payment refers to the goods line by its RECNO, which the database gave it, so it has
        // to be looked up for each document.
        return db().scalar("SELECT RECNO FROM SCL_MOVE WHERE UNICUM_NUM = :u AND NUM_PREDMT = 1", {{"u", doc}}).toLongLong();
    };
    const mrl::db::ProcResult paidHere = pay(local, {paidLine(1, firstLine(first), "A1", 2, sclad[0])});
    const mrl::db::ProcResult paidThere = pay(far, {paidLine(1, firstLine(second), "A1", 2, sclad[0])});
    ASSERT_EQ(paidHere.returnValue, 0);
    EXPECT_EQ(paidThere.returnValue, paidHere.returnValue);
    EXPECT_EQ(paidThere.outputs.keys(), paidHere.outputs.keys());
    EXPECT_EQ(documentRows(second), documentRows(first));
    expectPaidEqualsPayments();
    expectLedgerEqualsBalances();
}

// The storage tariff card's rows through the server: stored as in process,
// a zero price refused with the field's name and nothing stored.
TEST_P(ProcdTest, AStorageTariffIsStoredAndAZeroPriceRefusedThroughTheServer)
{
    Database far = owner();
    // Id 0 asks for a new row, whose id comes back as an output. The prices are sent as text, as
    // typed in a form; the empty rub_price2 is expected to be stored as NULL, not as zero.
    const auto tariff = [&](const QVariant &price) {
        return mrl::db::Params{{"id", 0},           {"cod_artic", "A1"},     {"id_sclad", sclad[0]},
                               {"date_price", QDate(2026, 3, 10)}, {"n_user", ""}, {"rub_price", price},
                               {"valt_price", "2"}, {"rub_price2", ""},     {"coef_price", "1.5"},
                               {"contract", "тн"}};
    };
    const int id = mrl::db::callProcedure(far, "PMX_SAVE_STORAGE_TARIFF", tariff("120")).output("id").toInt();
    ASSERT_GT(id, 0);
    // The expected values are selected from the database as well, so rowsOf() writes both sides as
    // text in the same way.
    EXPECT_EQ(rowsOf("SELECT RUB_PRICE, VALT_PRICE, RUB_PRICE2 IS NULL, COEF_PRICE FROM SCL_PRIC WHERE ID = :i", {{"i", id}}),
              rowsOf("SELECT 120.0::float8, 2.0::float8, TRUE, 1.5::float8"));
    try {
        mrl::db::callProcedure(far, "PMX_SAVE_STORAGE_TARIFF", tariff("0"));
        ADD_FAILURE() << "a zero price stored";
    } catch (const mrl::Error &e) {
        // The whole text is compared, because a procedure's own message must reach the user
        // through the server unaltered.
        EXPECT_EQ(e.message(), QStringLiteral("Поле «Цена с 10-00 до 19-00» не может быть равно 0!"));
    }
    // The one row is that of the first save; the refused call added none.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_PRIC"), "1");
    mrl::db::callProcedure(far, "PMX_DELETE_STORAGE_TARIFF", {{"id", id}});
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_PRIC"), "0");
}

// A print form's call runs read-only on the server and is rolled back: a
// reading procedure answers, a writing one is refused and stores nothing.
TEST_P(ProcdTest, AReadOnlyCallReadsAndStoresNothing)
{
    Database far = owner();
    const mrl::db::ProcResult read =
        mrl::db::CallReadOnlyProcedureServer(far, "I_GET_TOVAR_INFO", {{"artic", "A1"}, {"sclad", sclad[0]}}, 0);
    ASSERT_FALSE(read.resultSets.empty());
    EXPECT_EQ(read.resultSet().rowCount(), 1);
    const QString partners = QStringLiteral("SELECT N_USER FROM _PARTNER ORDER BY 1");
    const QString before = rowsOf(partners);
    // The procedure itself would store a partner; it is the read-only transaction that makes it
    // fail.
    EXPECT_THROW(mrl::db::CallReadOnlyProcedureServer(far, "MRL_PARTNER_SAVE", {{"N_USER", "RO1"}, {"NAME_USER", "Новый"}}, 0),
                 mrl::Error);
    EXPECT_EQ(rowsOf(partners), before);
    // The one worker has just had a statement refused. This shows that its connection was rolled
    // back and takes the next call.
    expectServing();
}

TEST_P(ProcdTest, CallsRunForTheLoginThatAuthenticatedWhateverNamesTheyCarry)
{
    const QString late = addClerkDenied(QStringLiteral("InpOldDate"), QStringLiteral("Прошлой датой"), password);
    const QString yesterday = QDate::currentDate().addDays(-1).toString("dd.MM.yyyy");
    // Each parameter that could name a user carries the owner's name, and the owner may save on a
    // past date. If the server took the user from the parameters and not from the session, the
    // clerk's save would go through.
    const mrl::db::Params naming{{"date_p_por", yesterday},
                                 {"family", params().user},
                                 {"username", params().user},
                                 {"login", params().user},
                                 {"loginname", params().user},
                                 {"userid", 1}};
    try {
        save(remote(late, password), srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])}, naming);
        ADD_FAILURE() << "saved on a past date without the right";
    } catch (const mrl::Error &e) {
        // This is the refusal of the missing right, so the check was made for the clerk who logged
        // in.
        EXPECT_EQ(e.message(), QStringLiteral("Ввод задним числом запрещен!"));
    }
    EXPECT_EQ(count("SCL_NAKL"), 0);
    // The same call of the owner's session is saved.
    EXPECT_EQ(save(owner(), srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])}, naming).returnValue, 0);
    EXPECT_EQ(count("SCL_NAKL"), 1);
}

TEST_P(ProcdTest, BadFramesEndTheirSessionOnly)
{
    const QByteArray cbor = hello(clerk, password).toCborValue().toCbor();
    const QCborMap call{{QStringLiteral("op"), QStringLiteral("call")},
                        {QStringLiteral("calls"), QCborArray{QCborMap{{QStringLiteral("name"), QStringLiteral("B_SEC_GROUP")}}}}};
    // A frame starts with its length in four little-endian bytes. 65537 is one more than
    // --max-request allows, and only 100 bytes follow: the refusal must come from the length
    // alone, without waiting for the rest.
    QByteArray over(4, '\0');
    qToLittleEndian<quint32>(65537, over.data());
    // In Reply, "*" stands for a refusal whose text is not compared. The frame cut short is no
    // error by itself: the server waits for the rest until the 1 second for the login is over,
    // well before the 30 seconds a frame may take, and then closes.
    const struct {
        const char *name;
        QByteArray bytes;
        QString reply; // the start of the error's text; empty: closed for want of the login
    } cases[] = {
        {"a call before the login", mrl::net::EncodeFrame(call.toCborValue().toCbor()),
         "Неверный кадр протокола сервера процедур: вызов до входа пользователя"},
        {"another protocol version", mrl::net::EncodeFrame(hello(clerk, password, 99).toCborValue().toCbor()),
         "Неверный кадр протокола сервера процедур: версия протокола 99"},
        {"not CBOR", mrl::net::EncodeFrame("\xff\xfe garbage"), "Неверный кадр протокола сервера процедур"},
        {"a frame over the limit", over + QByteArray(100, 'x'), "Запрос больше допустимого (65537 байт"},
        {"a wrong password", mrl::net::EncodeFrame(hello(clerk, "не тот").toCborValue().toCbor()), "*"},
        {"a frame cut short", mrl::net::EncodeFrame(cbor).left(20), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = rawSocket();
        s->write(c.bytes);
        s->waitForBytesWritten(5000);
        const QCborMap reply = readReply(*s, 5000);
        if (c.reply.isEmpty()) {
            // The server may say that it is closing before it does, or just close; both are
            // accepted.
            EXPECT_TRUE(reply.isEmpty() || reply.contains(QLatin1String("closing")));
        } else {
            EXPECT_FALSE(reply.value(QLatin1String("ok")).toBool());
            if (c.reply != "*") {
                EXPECT_TRUE(errorText(reply).startsWith(c.reply)) << errorText(reply).toStdString();
            }
        }
        // The session is over.
        EXPECT_TRUE(s->state() != QLocalSocket::ConnectedState || !s->waitForReadyRead(3000) || readReply(*s).isEmpty());
    }
    expectServing();

    // Through the workstation's side: the reasons are the server's.
    const struct {
        const char *name;
        QString login, password, procedure;
        SqlError::Kind kind;
    } calls[] = {
        {"an unknown procedure", clerk, password, "NO_SUCH_PROC", SqlError::Kind::UnknownObject},
        {"a wrong password", clerk, "не тот", "B_SEC_GROUP", SqlError::Kind::LoginFailed},
    };
    for (const auto &c : calls) {
        SCOPED_TRACE(c.name);
        mrl::db::ConnectionParams p = paramsAs(c.login, password);
        p.password = c.password;
        p.procedureServer = QString::fromLatin1(mrl::db::ProcedureServerUnixPrefix) + socket;
        // Stands outside the try, so a refused login is expected from the call below and not from
        // adding the connection.
        Database d = Database::add(p, QStringLiteral("bad_%1").arg(c.name));
        try {
            mrl::db::callProcedure(d, c.procedure, {});
            ADD_FAILURE() << "called";
        } catch (const SqlError &e) {
            EXPECT_EQ(e.kind(), c.kind) << e.message().toStdString();
        }
        // This connection is not in m_opened, so TearDown() would not remove it.
        d.remove();
    }
    expectServing();
}

// Call after call at once each gets its own answer (the server's one
// worker still busy with the last when the next comes), a reply larger
// than the socket takes at once arrives whole, and a call sent before its
// reply ends the session with nothing of the running call stored and no
// reply after the refusal.
TEST_P(ProcdTest, EveryCallGetsItsOwnReplyWholeAndInOrder)
{
    // Gives an empty string unless the result is exactly one row, so a missing or doubled answer
    // fails the comparison as a wrong one does.
    const auto articleOf = [](const QCborMap &reply, int i) {
        const mrl::db::ProcResult r = mrl::db::wire::decodeResult(reply.value(QLatin1String("results")).toArray().at(i));
        return r.resultSets.empty() || r.resultSet().rowCount() != 1 ? QString() : r.resultSet().value(0, "COD_ARTIC").toString();
    };
    const auto info = [this](const char *article) {
        return mrl::db::ProcCall{"I_GET_TOVAR_INFO", {{"artic", article}, {"sclad", sclad[0]}}};
    };
    auto s = rawSocket();
    send(*s, hello(clerk, password));
    ASSERT_TRUE(readReply(*s).value(QLatin1String("ok")).toBool());
    // Neighbouring calls ask for different articles, so an answer that slipped by one place would
    // show at once: call 0 asks for A1, call 1 for A2.
    for (int i = 0; i < 300; ++i) {
        const char *article = i % 2 ? "A2" : "A1";
        send(*s, mrl::db::wire::encodeCalls({info(article)}));
        const QCborMap reply = readReply(*s);
        ASSERT_EQ(articleOf(reply, 0), QLatin1String(article)) << "call " << i;
    }

    QList<mrl::db::ProcCall> many;
    for (int i = 0; i < 600; ++i)
        many << info(i % 2 ? "A2" : "A1");
    const QByteArray request = mrl::db::wire::encodeCalls(many).toCborValue().toCbor();
    // The request itself must stay within --max-request, or the server would refuse it and no
    // large reply would be made.
    ASSERT_LT(request.size(), 65536);
    s->write(mrl::net::EncodeFrame(request));
    s->waitForBytesWritten(5000);
    QThread::msleep(500); // the worker meets a full socket
    QByteArray bytes;
    // Reads by hand instead of through readReply(), because the bytes are counted too. One decoder
    // is kept over all the reads, as the frame arrives in many pieces.
    mrl::net::FrameDecoder decoder(mrl::db::wire::MaxReply);
    mrl::net::FrameDecoder::Output out;
    for (const QDeadlineTimer deadline(20000); out.frames.isEmpty() && !deadline.hasExpired();) {
        s->waitForReadyRead(100);
        const QByteArray got = s->readAll();
        bytes += got;
        decoder.feed(got, out);
    }
    ASSERT_EQ(out.frames.size(), 1);
    // Makes sure that the reply really was too large to be written at once; a smaller one would
    // leave the test passing without testing that.
    EXPECT_GT(bytes.size(), 512 * 1024);
    const QCborMap large = mrl::db::wire::parseFrame(out.frames.front());
    ASSERT_EQ(large.value(QLatin1String("results")).toArray().size(), 600);
    // The step is odd, so the samples alternate between the two articles: 0, 149, 298, 447 and 596
    // expect A1, A2, A1, A2, A1. A shift by one inside the reply would be seen.
    for (int i = 0; i < 600; i += 149)
        EXPECT_EQ(articleOf(large, i), QLatin1String(i % 2 ? "A2" : "A1")) << "result " << i;
    // The session goes on after it.
    send(*s, mrl::db::wire::encodeCalls({info("A2")}));
    EXPECT_EQ(articleOf(readReply(*s), 0), QLatin1String("A2"));

    Database far = remote(clerk, password);
    const int staging = stage(far, {goodsLine(1, "A1", 5, sclad[0])});
    {
        mrl::db::Transaction hold(db(), mrl::db::TxMode::Write);
        ASSERT_TRUE(sendSaveThatWaits(*s, staging));
        // The save is still waiting for the row lock, so this request surely comes before its
        // reply. The refusal is read before the lock is released, which shows that the server
        // answers it without waiting for the running call.
        send(*s, mrl::db::wire::encodeCalls({info("A1")}));
        EXPECT_EQ(errorText(readReply(*s)), QStringLiteral("Неверный кадр протокола сервера процедур: запрос до ответа на предыдущий"));
        hold.commit();
    }
    EXPECT_TRUE(s->state() != QLocalSocket::ConnectedState || !s->waitForReadyRead(3000) || readReply(*s).isEmpty());
    expectServing();
    // Counted only after expectServing(), when the one worker has finished with the abandoned
    // save; counted earlier, it could be zero just because the save was not done yet.
    EXPECT_EQ(count("SCL_NAKL"), 0);
}

// A call sent ahead runs on the server while the workstation goes on; the
// session's next call takes its answer first and keeps it for it.
TEST_P(ProcdTest, ACallSentAheadRunsAtOnceAndKeepsItsAnswerForLater)
{
    Database far = remote(clerk, password);
    const int staging = stage(far, {goodsLine(1, "A1", 5, sclad[0])});
    const mrl::db::Params saveParams{{"unicum_tmp", staging}, {"type_doc", srv::KindOutgoing}, {"date_p_por", "15.03.2026"},
                                     {"stnd_uchet", true}, {"brieforg", "ORG1"}, {"n_plat_por", QVariant()}};
    // Optional so that the call can be sent inside the block that holds the lock and its result
    // read after it.
    std::optional<mrl::db::ProcedureAhead> saving;
    {
        // The goods row is held: the save can only be waiting on the server.
        mrl::db::Transaction hold(db(), mrl::db::TxMode::Write);
        db().exec("SELECT KON_KOLCH FROM SCL_ARTC WHERE COD_ARTIC = 'A1' FOR UPDATE");
        // Must return without waiting for the answer. The lock the save needs is released further
        // down by this same thread, so a constructor that waited would never get there.
        saving.emplace(far, QStringLiteral("INSERT_NAKL2"), saveParams);
        EXPECT_TRUE(someCallWaitsForALock());
        hold.commit();
    }
    const auto articleOf = [](const mrl::db::ProcResult &r) {
        return r.resultSets.empty() || r.resultSet().rowCount() != 1 ? QString() : r.resultSet().value(0, "COD_ARTIC").toString();
    };
    // The session's next calls come after the save's answer.
    EXPECT_EQ(articleOf(mrl::db::callProcedure(far, "I_GET_TOVAR_INFO", {{"artic", "A2"}, {"sclad", sclad[0]}})), "A2");
    // The document is stored although result() has not been asked yet: the save ran when it was
    // sent.
    EXPECT_EQ(count("SCL_NAKL"), 1);
    const mrl::db::ProcResult &saved = saving->result();
    EXPECT_EQ(saved.returnValue, 0);
    EXPECT_EQ(saved.output("unicum_num").toInt(),
              db().scalar("SELECT UNICUM_NUM FROM SCL_NAKL").toInt());
    // The same address means that the answer is kept, so asking again neither reads from the
    // socket nor runs the save twice.
    EXPECT_EQ(&saving->result(), &saved);

    // A call that fails keeps its error for its own result.
    mrl::db::ProcedureAhead unknown(far, QStringLiteral("NO_SUCH_PROCEDURE"), {});
    mrl::db::ProcedureAhead info(far, QStringLiteral("I_GET_TOVAR_INFO"), {{"artic", "A1"}, {"sclad", sclad[0]}});
    EXPECT_EQ(articleOf(info.result()), "A1");
    // The error is kept like an answer and thrown on each asking.
    for (int twice = 0; twice < 2; ++twice) {
        try {
            unknown.result();
            ADD_FAILURE() << "an unknown procedure answered";
        } catch (const SqlError &e) {
            EXPECT_EQ(e.kind(), SqlError::Kind::UnknownObject);
        }
    }

    // Sessions closed before the answer is read: the answer is lost, and says so.
    mrl::db::ProcedureAhead lost(far, QStringLiteral("I_GET_TOVAR_INFO"), {{"artic", "A1"}, {"sclad", sclad[0]}});
    // The answer was still unread on the session closed here. The call is reported as lost and not
    // sent again.
    mrl::db::CloseProcedureServerSessions();
    try {
        lost.result();
        ADD_FAILURE() << "an answer read from a closed session";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.kind(), SqlError::Kind::LostConnection);
        EXPECT_EQ(e.message(), QStringLiteral("Сервер процедур недоступен: ответ на вызов потерян"));
    }

    // Inside a transaction of the workstation's nothing is sent ahead: the
    // call is made when its result is asked, and refused as any call there.
    {
        mrl::db::Transaction tx(far, mrl::db::TxMode::Write);
        // The constructor stands outside the EXPECT_THROW: it must not throw, and the refusal
        // comes only from result().
        mrl::db::ProcedureAhead inside(far, QStringLiteral("I_GET_TOVAR_INFO"), {{"artic", "A1"}, {"sclad", sclad[0]}});
        EXPECT_THROW(inside.result(), mrl::InternalError);
    }
    expectServing();
}

TEST_P(ProcdTest, AServerThatCannotBeReachedSaysSo)
{
    mrl::db::ConnectionParams p = paramsAs(clerk, password);
    p.procedureServer = QString::fromLatin1(mrl::db::ProcedureServerUnixPrefix) + socket + QStringLiteral(".none");
    Database d = Database::add(p, QStringLiteral("nowhere"));
    try {
        mrl::db::callProcedure(d, "B_SEC_GROUP", {});
        ADD_FAILURE() << "called";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.kind(), SqlError::Kind::LostConnection);
        // The message names the socket's path, so a wrong setting in the workstation's
        // configuration can be told from a server that is not running.
        EXPECT_EQ(e.message(), QStringLiteral("Сервер процедур недоступен: нет сокета %1.none (сервер не запущен?)").arg(socket));
    }
    d.remove();
}

TEST_P(ProcdTest, AClientThatLeavesMidCallStoresNothing)
{
    Database far = remote(clerk, password);
    const int staging = stage(far, {goodsLine(1, "A1", 5, sclad[0])});
    // A raw socket, because the client code would wait for the reply; here the connection must
    // break while the save is running.
    auto s = rawSocket();
    send(*s, hello(clerk, password));
    ASSERT_TRUE(readReply(*s).value(QLatin1String("ok")).toBool());
    {
        // The goods row is held: the save waits on it.
        mrl::db::Transaction hold(db(), mrl::db::TxMode::Write);
        ASSERT_TRUE(sendSaveThatWaits(*s, staging));
        s->abort();
        // Gives the server time to notice that the client has left. Were the lock released at
        // once, the save could finish and commit before the server knew.
        QThread::msleep(300);
        hold.commit();
    }
    // One worker: this call runs after the one left.
    expectServing();
    EXPECT_EQ(count("SCL_NAKL"), 0);
    EXPECT_EQ(stock("A1"), QStringLiteral("100 100"));
}

// As on a company server: the pool's login is the procedure server's own,
// no superuser. It saves a clerk's document; a procedure's write of the
// administrators' tables is refused for the clerk and made for the owner.
TEST_P(ProcdTest, ThePoolsOwnLoginWritesForAClerkWhatTheClerksRightsReach)
{
    // The other tests run the pool as the test server's superuser, which may write anything; only
    // with a role of fewer rights does PostgreSQL itself show what a session may reach. The server
    // from SetUp() is therefore replaced by one on the new role.
    const QString pool = newRoleName(QStringLiteral("procd"));
    mrl::db::LoginCatalogue(db()).setUpProcedureServerLogin(pool, password);
    killServer();
    startServer(pool, password);
    // The pool's role is not a user of the program and must not be listed among the logins.
    EXPECT_FALSE(mrl::db::LoginCatalogue(db()).logins().contains(pool));

    const mrl::db::ProcResult saved = save(remote(clerk, password), srv::KindOutgoing, {goodsLine(1, "A1", 4, sclad[0])});
    ASSERT_EQ(saved.returnValue, 0);
    EXPECT_EQ(stock("A1"), "96 96");
    const mrl::db::Params counter{{"type_doc", "Р"}, {"neuch", "U"}, {"my_org", ""},
                                  {"id_sclad", sclad[0]}, {"mode", 1}, {"number", 700}};
    const QString numbering = "SELECT N_5 FROM SCLAD_R ORDER BY ID_SCLAD";
    const QString before = rowsOf(numbering);
    try {
        mrl::db::callProcedure(remote(clerk, password), "I_SET_LAST_NUMBER", counter);
        ADD_FAILURE() << "a clerk set a counter";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.kind(), SqlError::Kind::AccessDenied) << e.engineMessage().toStdString();
    }
    EXPECT_EQ(rowsOf(numbering), before);
    EXPECT_EQ(count("SCL_NUMCOUNTER"), 0);
    // The same call over the same pool now succeeds, so the refusal came from the session's login
    // and not from the pool's rights.
    mrl::db::callProcedure(owner(), "I_SET_LAST_NUMBER", counter);
    EXPECT_EQ(rowsOf("SELECT NEXT_NUMBER FROM SCL_NUMCOUNTER"), "700");
    // The next save of the clerk's session runs as plain again.
    EXPECT_EQ(save(remote(clerk, password), srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])}).returnValue, 0);
    expectLedgerEqualsBalances();
}

TEST_P(ProcdTest, AServerKilledInTheMiddleOfALargeSaveStoresNothingAndARestartedOneSaves)
{
    // Each of the 1000 articles, B0000 to B0999, has 10 in stock, so the sum is 10000. The save
    // takes one of each: a half-done one would show as a sum between 9000 and 10000.
    constexpr int lines = 1000;
    {
        mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
        for (int i = 0; i < lines; ++i)
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH)"
                      " VALUES (:a, :s, :a, 10, 10, 10)",
                      {{"a", QStringLiteral("B%1").arg(i, 4, 10, QChar(u'0'))}, {"s", sclad[0]}});
        tx.commit();
    }
    QList<TStagingLine> big;
    for (int i = 0; i < lines; ++i)
        big << goodsLine(i + 1, QStringLiteral("B%1").arg(i, 4, 10, QChar(u'0')), 1, sclad[0]);
    const QString goods = "SELECT SUM(KON_KOLCH), SUM(REZ_KOLCH) FROM SCL_ARTC WHERE COD_ARTIC LIKE 'B%'";
    ASSERT_EQ(rowsOf(goods), "10000 10000");
    const mrl::db::ConnectionParams far = paramsAs(clerk, password);
    {
        // The last goods row is held: the save has the others when it waits.
        mrl::db::Transaction hold(db(), mrl::db::TxMode::Write);
        db().exec("SELECT KON_KOLCH FROM SCL_ARTC WHERE COD_ARTIC = 'B0999' FOR UPDATE");
        std::atomic<bool> refused = false;
        // The save blocks until its reply comes, so it needs a thread of its own while this one
        // watches for the lock and kills the server. The thread adds its own connection and
        // removes it too, since a Qt database connection belongs to the thread that made it.
        std::thread workstation([&] {
            mrl::db::ConnectionParams p = far;
            p.procedureServer = QString::fromLatin1(mrl::db::ProcedureServerUnixPrefix) + socket;
            mrl::db::Database d = Database::add(p, QStringLiteral("killed_save"));
            try {
                save(d, srv::KindOutgoing, big);
            } catch (const SqlError &e) {
                refused = e.kind() == SqlError::Kind::LostConnection;
            }
            mrl::db::CloseProcedureServerSessions();
            d.remove();
        });
        EXPECT_TRUE(someCallWaitsForALock());
        killServer();
        // Joined before the lock is released: the workstation must learn of the loss from the
        // broken connection, not from a save that got through after all.
        workstation.join();
        EXPECT_TRUE(refused);
        hold.commit();
    }
    // The killed server's connection ends when its statement does, its transaction undone.
    for (const QDeadlineTimer deadline(30000); !deadline.hasExpired(); QThread::msleep(50))
        if (db().scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database()"
                        " AND pid <> pg_backend_pid() AND state <> 'idle'")
                .toInt()
            == 0)
            break;
    EXPECT_EQ(count("SCL_NAKL"), 0);
    EXPECT_EQ(count("SCL_MOVE"), 0);
    EXPECT_EQ(rowsOf(goods), "10000 10000");

    startServer();
    const mrl::db::ProcResult saved = save(remote(clerk, password), srv::KindOutgoing, big);
    ASSERT_EQ(saved.returnValue, 0);
    EXPECT_EQ(count("SCL_MOVE"), lines);
    // One of each article is taken, 10000 - 1000 = 9000, so the lost save left nothing behind that
    // would count twice.
    EXPECT_EQ(rowsOf(goods), "9000 9000");
    expectLedgerEqualsBalances();
}

// Over TCP the client checks the certificate against the fingerprint it
// was given before it sends the login and password; a wrong one or none is
// refused naming the server.
TEST_P(ProcdTest, OverTlsTheLoginGoesOnlyToThePinnedCertificate)
{
    QProcess make;
    make.start(QStringLiteral("bash"), {marel::testing::BuildTreePath(QStringLiteral("../scripts/marel-procd-certificate.sh")),
                                         folder(), QStringLiteral("procd"), QStringLiteral("localhost")});
    ASSERT_TRUE(make.waitForFinished(60000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    // The script prints a name, an equals sign and the fingerprint; the part after the first "="
    // is kept. SHA-256 has 32 bytes, hence 64 hexadecimal digits.
    const QString pinned = QString::fromLatin1(make.readAllStandardOutput()).trimmed().section(u'=', 1);
    ASSERT_EQ(pinned.size(), 64);
    killServer();
    startServer({}, {}, {"--tls-listen", "127.0.0.1:0", "--tls-certificate", folder() + "/procd.crt", "--tls-key",
                         folder() + "/procd.key"});
    ASSERT_FALSE(tlsAddress.isEmpty());
    // Sets a colon before each pair but the first: "ab12cd" becomes "AB:12:CD".
    QString spelled; // as openssl prints it: capitals and colons
    for (qsizetype i = 0; i < pinned.size(); i += 2)
        spelled += (i ? ":" : "") + pinned.mid(i, 2).toUpper();
    // Filled only after the server has started, because the expected messages contain the port it
    // was given.
    const struct {
        const char *what;
        QString fingerprint;
        QString refusal; // empty: served
    } cases[] = {
        {"the pinned certificate", pinned, {}},
        {"the same written with capitals and colons", spelled, {}},
        {"another certificate's", QString(64, u'0'),
         "Сертификат сервера процедур " + tlsAddress + " не совпадает с отпечатком в marel.ini: соединение отклонено, "
         "пароль не отправлен"},
        {"none", {}, "В marel.ini не задан отпечаток сертификата сервера процедур " + tlsAddress
                         + " (PROCEDURE SERVER FINGERPRINT)"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        mrl::db::ConnectionParams p = paramsAs(clerk, password);
        p.procedureServer = QString::fromLatin1(mrl::db::ProcedureServerTlsPrefix) + tlsAddress;
        p.procedureServerFingerprint = c.fingerprint;
        Database d = Database::add(p, QStringLiteral("tls_%1").arg(++n));
        m_opened << d;
        try {
            EXPECT_EQ(save(d, srv::KindOutgoing, {goodsLine(1, "A1", 1, sclad[0])}).returnValue, 0);
            // Reached only when the save was served, so a case that should be refused fails here;
            // one refused against expectation fails in the handler, where its message is compared
            // with an empty one.
            EXPECT_TRUE(c.refusal.isEmpty()) << "served";
        } catch (const SqlError &e) {
            EXPECT_EQ(e.kind(), SqlError::Kind::LoginFailed);
            EXPECT_EQ(e.message(), c.refusal);
        }
    }
    // Two of the four cases are served, each taking one of A1: two documents, and 100 - 2 = 98 in
    // stock. The refused ones stored nothing.
    EXPECT_EQ(count("SCL_NAKL"), 2);
    EXPECT_EQ(stock("A1"), QStringLiteral("98 98"));
}

TEST_P(ProcdTest, IdleConnectionsAreRefusedOrDroppedAndOthersAreServed)
{
    // Logged in before the flood, so it no longer counts towards the limit on sessions that have
    // not authenticated.
    Database far = remote(clerk, password);
    ASSERT_EQ(mrl::db::callProcedure(far, "B_SEC_GROUP", {}).returnValue, 0);
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 500; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(socket);
        // The result is not checked: beyond the first four the server may have closed the socket
        // already.
        idle.back()->waitForConnected(5000);
    }
    // The session made before is served meanwhile.
    EXPECT_EQ(mrl::db::callProcedure(far, "B_SEC_GROUP", {}).returnValue, 0);
    // Beyond the limit at once, the rest after the time to log in.
    for (const QDeadlineTimer deadline(15000); !deadline.hasExpired();) {
        int open = 0;
        for (auto &s : idle) {
            // A wait of no length lets the socket notice that the server closed it, without
            // holding up the loop over the other 499.
            s->waitForReadyRead(0);
            open += s->state() == QLocalSocket::ConnectedState;
        }
        if (open == 0)
            break;
        QThread::msleep(100);
    }
    for (auto &s : idle)
        EXPECT_NE(s->state(), QLocalSocket::ConnectedState);
    expectServing();
    // A session idle for longer than the server keeps it is made again at the next call.
    QThread::msleep(2600);
    // The pause of 2.6 seconds is longer than the 2 seconds of --idle-timeout. The caller must see
    // an answer and no lost connection.
    EXPECT_EQ(mrl::db::callProcedure(far, "B_SEC_GROUP", {}).returnValue, 0);
}

TEST_P(ProcdTest, ARequestsSumsAndDeleteRightAreTheServersForTheClerk)
{
    srv::RegisterSecurityItems(db(), srv::OrderSecurityItems());
    // A request's author and the rights to it are kept by CRM_USERS, so the clerk needs a row
    // there besides the database login.
    db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_ACTIVE) VALUES (:l, :a)", {{"l", clerk}, {"a", true}});
    db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (901, 'З-1', 'Заявленный 1'), (902, 'З-2', 'Заявленный 2')");
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ЗК1', 'Заказчик')");
    Database far = remote(clerk, password);
    const qint64 offer = mrl::db::callProcedure(far, "SCM_OFFER_SAVE", {{"id", 0}, {"n_user", "ЗК1"}, {"date", "01.12.2026"}})
                             .output("id")
                             .toLongLong();
    for (int product : {901, 902})
        mrl::db::callProcedure(far, "SCM_OFFER_LINE_SAVE",
                               {{"id", offer}, {"pr_id", product}, {"new", true}, {"amount", 10000}, {"sum", product * 10000}});
    const QString sums = "SELECT bof_sum, (SELECT US_LOGIN FROM CRM_USERS WHERE US_ID = bof_user_id) FROM scm_business_offer";
    // The lines' sums are 901 * 10000 and 902 * 10000, together 18030000. The author is the clerk,
    // though no parameter named one.
    EXPECT_EQ(rowsOf(sums), QStringLiteral("18030000 %1").arg(clerk));
    // Without 100005 the clerk's own call is refused, whatever the workstation holds.
    try {
        mrl::db::callProcedure(far, "scm_delete_business_offer", {{"bof_id", offer}});
        ADD_FAILURE() << "deleted without the right";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("У Вас нет доступа к выбранной операции"));
    }
    EXPECT_EQ(rowsOf(sums), QStringLiteral("18030000 %1").arg(clerk));
    // Given while the clerk's connection stays open: the next call must find the right in the
    // database, so it is looked up at the call.
    db().exec("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID) SELECT :i, US_ID FROM CRM_USERS WHERE US_LOGIN = :l",
              {{"i", srv::orderitem::DeleteRequest}, {"l", clerk}});
    mrl::db::callProcedure(far, "scm_delete_business_offer", {{"bof_id", offer}});
    // Two counts set side by side as text: "0" and "0" make "00".
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_business_offer") + rowsOf("SELECT COUNT(*) FROM scm_bp_delivery"), "00");
}

} // namespace
