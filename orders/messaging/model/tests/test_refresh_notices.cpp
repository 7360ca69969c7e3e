// Refresh notices between copies of MarelOrder: the datagram's layout as
// another program writes it, which notices a copy takes, and that a
// register refreshes once per tick however many came.

#include "orders/messaging/model/MessageServer.h"

#include "platform/base/Errors.h"
#include "testing/QStringPrinter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace orders {
namespace {

// Agrees to every notice, so each one that gets through leaves a refresh pending; the counter and
// the modes show how often either step was reached.
struct Register : IMessageReciever {
    int notified = 0;
    QList<int> refreshes; // the modes
    bool Notify(const QUuid &, const QByteArray &) override
    {
        ++notified;
        return true;
    }
    void Refresh(const QUuid &, int mode) override { refreshes << mode; }
};

// Sends Datagrams (hex) from a Python process to 127.0.0.1:Port.
void sendFromPython(quint16 port, const QStringList &hexDatagrams)
{
    QProcess py;
    py.start("python3", QStringList{"-c",
                                    "import socket, sys\n"
                                    "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
                                    "for h in sys.argv[2:]:\n"
                                    "    s.sendto(bytes.fromhex(h), ('127.0.0.1', int(sys.argv[1])))\n",
                                    QString::number(port)}
                            + hexDatagrams);
    // Python has sent everything once it exits, so the datagrams are on their way before the test
    // starts to read.
    ASSERT_TRUE(py.waitForFinished(30000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().constData();
}

// What the transport reads within a moment.
QList<QByteArray> readSoon(TNoticeTransport &t, int expected)
{
    QList<QByteArray> got;
    QDeadlineTimer until(3000);
    // Arrival on the socket is not immediate, so the transport is polled for up to 3 seconds,
    // ending early when enough have come.
    while (got.size() < expected && !until.hasExpired()) {
        got += t.ReadAll();
        QThread::msleep(10);
    }
    // One more short wait and read catches datagrams beyond the expected number, so a duplicate
    // shows up in the count.
    QThread::msleep(50);
    return got + t.ReadAll();
}

// A notice as a Python program lays it out: GUID fields little-endian.
QString pythonNotice(const char *key, const QUuid &event, int payload = 0)
{
    // The bytes are made without any of the C++ code, so a mistake shared by building and parsing
    // would still show. The payload is given as a number of filler bytes.
    QProcess py;
    py.start("python3", {"-c",
                         "import uuid, sys\n"
                         "k = sys.argv[1].encode('cp1251')\n"
                         "d = uuid.UUID('5CFF53DC-BE78-4342-A458-9239435703F1').bytes_le + bytes([len(k)]) + k"
                         " + uuid.UUID(sys.argv[2]).bytes_le + b'x' * int(sys.argv[3])\n"
                         "print(d.hex())\n",
                         QString::fromUtf8(key), event.toString(QUuid::WithoutBraces), QString::number(payload)});
    py.waitForFinished(30000);
    return QString::fromLatin1(py.readAllStandardOutput()).trimmed();
}

TEST(RefreshNotices, TheLayoutIsTheOneOtherProgramsWrite)
{
    // The Cyrillic letters take one byte each in cp1251; a key written in another encoding would
    // change both the length byte and the text.
    const QByteArray ours = BuildRefreshNotice("ЦЕНТР\\SQLmarel", SupplierOrdersChanged);
    EXPECT_EQ(ours.toHex(), pythonNotice("ЦЕНТР\\SQLmarel", SupplierOrdersChanged).toLatin1());
    // The first three GUID groups appear reversed: 5CFF53DC as dc 53 ff 5c, BE78 as 78 be and 4342
    // as 42 43.
    EXPECT_EQ(ours.left(8).toHex(' '), "dc 53 ff 5c 78 be 42 43");
    const auto back = ParseRefreshNotice(ours);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->databaseKey, "ЦЕНТР\\SQLmarel");
    EXPECT_EQ(back->eventId, SupplierOrdersChanged);

    // The longest notice fits, one byte more is refused.
    const QByteArray key(255, 'k');
    // 288 is the signature, the length byte, a key of 255 and the event id, so 136 payload bytes
    // make exactly 424 and 137 make 425.
    EXPECT_EQ(BuildRefreshNotice(QString::fromLatin1(key), WayBillsChanged, QByteArray(MaxNoticeSize - 288, 'p')).size(),
              MaxNoticeSize);
    EXPECT_THROW(BuildRefreshNotice(QString::fromLatin1(key), WayBillsChanged, QByteArray(MaxNoticeSize - 287, 'p')),
                 mrl::InternalError);
}

TEST(RefreshNotices, ACopyTakesOnlyNoticesOfItsDatabaseAndRefreshesOncePerTick)
{
    // Port 0 takes any free port, so the test does not collide with a running program. Without
    // hosts or broadcast this transport only listens.
    TNoticeTransport transport(0, {}, false);
    ASSERT_TRUE(transport.IsBound());
    QStringList log;
    // The sender is left empty, as this server only receives; the test carries the datagrams over
    // by hand.
    TMessageServer server(DatabaseKey("sqlite:/srv/demo.db", "demo"), {}, [&](const QString &l) { log << l; });
    Register orders, offers;
    // The second register listens for another event, so it shows whether a notice reaches
    // subscriptions it is not meant for.
    server.AddReceiver(SupplierOrdersChanged, &orders);
    TMessageServer::Subscription *offersSub = server.AddReceiver(BusinessOffersChanged, &offers);

    struct Case {
        QString hex;
        int ordersRefreshes, logged;
        const char *what;
    };
    const QString right = pythonNotice("sqlite:/srv/demo.dbdemo", SupplierOrdersChanged);
    // Cutting to 40 hex digits leaves 20 bytes: the signature, the length byte and 3 of the 23 key
    // bytes. A payload of 369 bytes makes 56 + 369 = 425, one too many, and 368 makes 424.
    const Case cases[] = {
        // The key is 23 bytes: a notice without payload is 56.
        {right, 1, 0, "its own database"},
        {pythonNotice("SQLITE:/SRV/DEMO.DBDEMO", SupplierOrdersChanged), 1, 0, "the key in other case"},
        {pythonNotice("sqlite:/srv/demo.dbother", SupplierOrdersChanged), 0, 0, "another database"},
        {right.left(40), 0, 1, "cut short in its key"},
        {QString("00").repeated(20), 0, 1, "no notice at all"},
        {pythonNotice("sqlite:/srv/demo.dbdemo", SupplierOrdersChanged, MaxNoticeSize - 55), 0, 1, "425 bytes"},
        {pythonNotice("sqlite:/srv/demo.dbdemo", SupplierOrdersChanged, MaxNoticeSize - 56), 1, 0, "424 bytes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The log and the refreshes are emptied, so the expected numbers count for one case alone.
        log.clear();
        orders.refreshes.clear();
        sendFromPython(transport.Port(), {c.hex});
        // Refused datagrams arrive here as well; the transport does not look inside them, Receive
        // does.
        for (const QByteArray &d : readSoon(transport, 1))
            server.Receive(d);
        server.ProcessPending();
        EXPECT_EQ(orders.refreshes.size(), c.ordersRefreshes);
        EXPECT_EQ(log.size(), c.logged) << log.join(u'\n').toStdString();
    }
    EXPECT_EQ(offers.notified, 0);

    // Three in one tick: one refresh, in the mode the user chose.
    orders.refreshes.clear();
    // The mode is read when the pending refreshes run, so setting it before the next tick is
    // enough.
    server.RefreshMode = 0;
    sendFromPython(transport.Port(), {right, right, right});
    const QList<QByteArray> three = readSoon(transport, 3);
    EXPECT_EQ(three.size(), 3);
    for (const QByteArray &d : three)
        server.Receive(d);
    server.ProcessPending();
    // The second tick finds nothing pending, which is why a single 0 is expected.
    server.ProcessPending();
    EXPECT_EQ(orders.refreshes, QList<int>{0});

    // The pointer must not be used after this. The notice that follows is valid and of the right
    // database, but no subscription is left for its event.
    server.RemoveReceiver(offersSub);
    server.Receive(BuildRefreshNotice("sqlite:/srv/demo.dbdemo", BusinessOffersChanged));
    server.ProcessPending();
    EXPECT_EQ(offers.notified, 0);
}

TEST(RefreshNotices, TheSenderHearsItselfAndAFailedSendIsLoggedNotTheEnd)
{
    TNoticeTransport transport(0, {}, false);
    ASSERT_TRUE(transport.IsBound());
    QStringList log;
    // The first entry names the listening transport's port, since the sender has a port of its
    // own. The second is no address, so every send has one success and one failure.
    TNoticeTransport sender(0, QStringLiteral("127.0.0.1:%1 not-an-address").arg(transport.Port()), false,
                            [&](const QString &l) { log << l; });
    TMessageServer server("keydb", [&](const QByteArray &n) { sender.Send(n); });
    Register orders;
    server.AddReceiver(AcceptedOrdersChanged, &orders);
    // The round is done twice to show that a failure leaves the sender working.
    for (int i = 0; i < 2; ++i) {
        server.Send(AcceptedOrdersChanged);
        for (const QByteArray &d : readSoon(transport, 1))
            server.Receive(d);
        server.ProcessPending();
    }
    EXPECT_EQ(orders.refreshes, (QList<int>{1, 1})) << "the second notice went out after the failure";
    // One line for each Send, not for each address.
    EXPECT_EQ(log.size(), 2);
}

} // namespace
} // namespace orders
