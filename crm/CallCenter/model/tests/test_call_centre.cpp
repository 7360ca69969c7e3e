// Call tracking and campaigns against the suite's stand-in on a private
// session bus: the connection step, the followed session, calls of every
// kind and broken messages, campaigns read back, and a stand-in that goes
// away.

#include "crm/CallCenter/model/BusCallCentre.h"
#include "crm/CallCenter/model/GroupCall.h"
#include "crm/CallCenter/model/PhoneListener.h"

#include "platform/base/Errors.h"
#include "testing/BuildTree.h"
#include "testing/QStringPrinter.h"
#include "testing/SessionBus.h"

#include <QDBusInterface>
#include <QDBusReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace crm {
namespace {

class CallCentreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        marel::testing::SessionBus({{QString::fromLatin1(kCallCentreService),
                                     marel::testing::BuildTreePath(QStringLiteral(MAREL_CALLCENTRE_EMULATOR))}});
        control = std::make_unique<QDBusInterface>(QString::fromLatin1(kCallCentreService), QString::fromLatin1(kCallCentrePath),
                                                   QString::fromLatin1(kCallCentreControl));
        // Calls through this interface block; one that gets no answer fails after 5 seconds
        // instead of the longer D-Bus default.
        control->setTimeout(5000);
    }
    QString openSession() { return QDBusReply<QString>(control->call("OpenSession")).value(); }
    void call(const QString &session, const QString &json) { control->call("AddCall", session, json); }
    // The callID is the same in every message, and two such messages in one session are still both
    // reported, so calls are not told apart by it.
    static QString incoming(const char *address, int type = 0)
    {
        return QString::fromUtf8(QJsonDocument(QJsonObject{{"callID", "c1"}, {"requestAddress", QString::fromUtf8(address)},
                                                           {"call_type", type}})
                                     .toJson(QJsonDocument::Compact));
    }
    // What the listener reported once the bus has been read.
    void settle() { QTest::qWait(300); }
    // A failed call or unreadable text comes back as an empty array, so a size is checked before
    // an element is taken.
    QJsonArray campaigns()
    {
        return QJsonDocument::fromJson(QDBusReply<QString>(control->call("Campaigns")).value().toUtf8()).array();
    }
    std::unique_ptr<TPhoneLissener> listen()
    {
        // The callback writes into the fixture, so the listener must not outlive it; the tests
        // hold it in a local variable.
        auto l = std::make_unique<TPhoneLissener>(MakeBusCallCentre());
        l->OnIncomingCall = [this](const QString &n) { reported << n; };
        return l;
    }

    std::unique_ptr<QDBusInterface> control;
    QStringList reported;
};

TEST_F(CallCentreTest, AConnectionThatIsNotConfiguredRefusesTracking)
{
    for (int backend = 0; backend < 2; ++backend) {
        SCOPED_TRACE(backend);
        control->call("SetConfigured", backend == 0);
        std::unique_ptr<ICallCentre> suite = backend == 0 ? MakeNotConfiguredCallCentre() : MakeBusCallCentre();
        try {
            TPhoneLissener l(std::move(suite));
            ADD_FAILURE() << "tracking started";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), "Соединение не настроено");
        }
    }
    control->call("SetConfigured", true);
    EXPECT_NO_THROW(listen());
}

TEST_F(CallCentreTest, IncomingCallsOfTheFollowedSessionReportTheirDigits)
{
    auto l = listen();
    EXPECT_EQ(l->Session(), ""); // no session yet: the first call comes once one opens
    const QString first = openSession();
    settle();
    EXPECT_EQ(l->Session(), first);
    call(first, incoming("+7 (495) 123-45-67"));
    call(first, incoming("8-495-1234567", 1)); // outgoing: nothing
    call(first, incoming(""));                 // number withheld: reported empty
    // Broken messages are dropped.
    call(first, R"({"requestAddress": "111"})");
    // One wrong JSON type at a time: the address as a number here, the call type as a string in
    // the next message. Neither is converted to fit.
    call(first, R"({"requestAddress": 111, "call_type": 0})");
    call(first, R"({"requestAddress": "222", "call_type": "0"})");
    call(first, "not json");
    settle();
    EXPECT_EQ(reported, QStringList({"74951234567", ""}));
    reported.clear();
    // A second session replaces the first.
    const QString second = openSession();
    settle();
    call(first, incoming("1"));
    call(second, incoming("2"));
    settle();
    EXPECT_EQ(reported, QStringList({"2"}));
    // A closed session is no longer followed; the next one is.
    control->call("CloseSession", second);
    settle();
    EXPECT_EQ(l->Session(), "");
    call(second, incoming("3"));
    const QString third = openSession();
    settle();
    call(third, incoming("4"));
    settle();
    EXPECT_EQ(reported, QStringList({"2", "4"}));
    // Off and on again: a fresh subscription, one report per call.
    l.reset();
    call(third, incoming("5"));
    settle();
    l = listen();
    // No settle() before this check: a listener built while a session is open knows it at once.
    // Call 5, made while nobody listened, is not delivered later either.
    EXPECT_EQ(l->Session(), third);
    call(third, incoming("6"));
    settle();
    EXPECT_EQ(reported, QStringList({"2", "4", "6"}));
}

TEST_F(CallCentreTest, ACampaignReachesTheSuiteWithTheNumbersOfItsRows)
{
    // The list is read in pairs: q1 and q2 come back as the campaign's elements, and the fifth
    // string, having no partner, is left out.
    control->call("SetDefaults", QStringList{"q1", "v1", "q2", "v2", "odd"});
    const QList<TCampaignRow> rows{{"ALFA", "+7 (495) 123-45-67", "222"}, {"NONE", "", " "},
                                   {"BETA", "", "8-495-1234567"}, {"LAST", "", ""}};
    auto suite = MakeBusCallCentre();
    QList<int> told;
    // The callback runs once before the first row and once after each, so four rows give 0 to 4,
    // rows without a number included. Returning true lets the run go on.
    const TCampaignRun run = CallAll(*suite, rows, QDateTime(QDate(2026, 5, 4), QTime(10, 30)), [&](int done, int total) {
        told << done;
        EXPECT_EQ(total, 4);
        return true;
    });
    EXPECT_TRUE(run.submitted);
    EXPECT_EQ(run.withoutNumber, QStringList({"NONE", "LAST"}));
    EXPECT_EQ(told, QList<int>({0, 1, 2, 3, 4}));
    const QJsonArray all = campaigns();
    ASSERT_EQ(all.size(), 1);
    const QJsonObject c = all[0].toObject();
    EXPECT_TRUE(c["name"].toString().startsWith("Массовый обзвон созданный ")) << c["name"].toString().toStdString();
    EXPECT_EQ(c["elements"].toVariant().toStringList(), QStringList({"q1", "q2"}));
    EXPECT_EQ(c["numbers"].toVariant().toStringList(), QStringList({"+7 (495) 123-45-67", "8-495-1234567"}));
    EXPECT_TRUE(c["submitted"].toBool());
    EXPECT_EQ(CampaignSentText(run.withoutNumber), "Заявка на обзвон сформирована и отправлена в CallCenter\nОрганизации:\nNONE\nLAST\n"
                                                   "Звонок не возможен\nПричина: отсутствие номера телефона");
}

TEST_F(CallCentreTest, ACancelledOrEmptyCampaignSubmitsNothing)
{
    auto suite = MakeBusCallCentre();
    // The stand-in keeps the campaigns of earlier cases of this run.
    const qsizetype earlier = campaigns().size();
    const QList<TCampaignRow> rows{{"ALFA", "111", ""}, {"BETA", "222", ""}, {"GAMMA", "333", ""}};
    // With stopAt 1 the run ends after the first row. With stopAt 3 all three rows are done, and
    // the false answer at done = 3 still cancels before anything is submitted.
    for (int stopAt : {1, 3}) {
        SCOPED_TRACE(stopAt);
        const TCampaignRun run = CallAll(*suite, rows, QDateTime::currentDateTime(), [&](int done, int) { return done < stopAt; });
        EXPECT_TRUE(run.cancelled);
        EXPECT_FALSE(run.submitted);
    }
    const TCampaignRun none = CallAll(*suite, {{"NONE", "", ""}}, QDateTime::currentDateTime());
    EXPECT_FALSE(none.submitted);
    EXPECT_EQ(CampaignSentText({}), "Заявка на обзвон сформирована и отправлена в CallCenter");
    const QJsonArray all = campaigns();
    for (qsizetype i = earlier; i < all.size(); ++i)
        EXPECT_FALSE(all.at(i).toObject()["submitted"].toBool()) << i;
}

TEST_F(CallCentreTest, AStandInThatIsGoneIsAClearFailure)
{
    auto l = listen();
    auto suite = MakeBusCallCentre();
    TGroupCall group(*suite, QDateTime::currentDateTime());
    // The campaign object is built while the suite still answers, so the failure has to come from
    // adding the number or from submitting; the test accepts either.
    control->call("Quit");
    QTest::qWait(500);
    try {
        group.AddNumber("111");
        group.Submit();
        ADD_FAILURE() << "the campaign went nowhere";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().startsWith("Ошибка связи с программой колл-центра: ")) << e.message().toStdString();
    }
    l.reset(); // unsubscribing from a vanished suite is no failure
}

} // namespace
} // namespace crm
