// Datagrams on the loopback and the host lists of the settings.

#include "platform/net/Datagram.h"

#include <QTest>
#include <gtest/gtest.h>

namespace mrl::net::test {
namespace {

// Entries are split at commas, semicolons and blanks, and one without a port gets the 4568 passed
// in. The last case shows that a bad entry (port 0, port above 65535, no number, no name) is
// reported as written and does not stop the good one after it.
TEST(HostList, SplitsNamesAndPorts)
{
    struct Case {
        QString text;
        QList<HostPort> hosts;
        QStringList rejected;
    };
    const Case cases[] = {
        {"", {}, {}},
        {"sklad1", {{"sklad1", 4568}}, {}},
        {"10.0.0.5:5000, sklad2;office  127.0.0.1:1",
         {{"10.0.0.5", 5000}, {"sklad2", 4568}, {"office", 4568}, {"127.0.0.1", 1}}, {}},
        {"[::1]:6000 [fe80::1] ::1", {{"::1", 6000}, {"fe80::1", 4568}, {"::1", 4568}}, {}},
        {"a:0 b:70000 c:x :5 d", {{"d", 4568}}, {"a:0", "b:70000", "c:x", ":5"}},
    };
    for (const Case &c : cases) {
        QStringList rejected;
        EXPECT_EQ(ParseHostList(c.text, 4568, &rejected), c.hosts) << c.text.toStdString();
        EXPECT_EQ(rejected, c.rejected) << c.text.toStdString();
    }
}

TEST(DatagramSocketTest, DeliversWholeDatagramsWithoutWaiting)
{
    DatagramSocket receiver, sender;
    ASSERT_TRUE(receiver.bind(0, QHostAddress::LocalHost)) << receiver.errorString().toStdString();
    EXPECT_FALSE(receiver.receive()); // nothing waits: no block, no datagram

    // Different lengths, so joined or cut datagrams would show in the comparison.
    const QByteArray shortOne(10, 's'), longOne(500, 'l');
    ASSERT_TRUE(sender.sendTo(shortOne, QHostAddress::LocalHost, receiver.localPort()));
    ASSERT_TRUE(sender.sendTo(longOne, QHostAddress::LocalHost, receiver.localPort()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.hasPendingDatagram(); }, 5000));
    auto first = receiver.receive();
    // Waited for again, since the second datagram may arrive later than the first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.hasPendingDatagram(); }, 5000));
    auto second = receiver.receive();
    // Both must hold a value before they are dereferenced below.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->data, shortOne);
    EXPECT_EQ(second->data, longOne);
    EXPECT_FALSE(receiver.receive());
}

TEST(DatagramSocketTest, TwoSocketsShareOnePort)
{
    DatagramSocket first, second;
    // Port 0 lets the system choose a free port, which the second socket then binds while the
    // first still holds it.
    ASSERT_TRUE(first.bind(0));
    EXPECT_TRUE(second.bind(first.localPort())) << second.errorString().toStdString();
}

} // namespace
} // namespace mrl::net::test
