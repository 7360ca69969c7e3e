// The data-registration hub: who is called for an event (exact class only,
// in registration order, as often as registered), the event freed whatever
// the handlers do, and removals that cannot hurt a delivery under way.

#include "client/DataRegistration.h"

#include "client/ClientSession.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tvrx {
namespace {

// An event that counts its own frees.
struct Counted : TDataEvent {
    explicit Counted(int &freed) : freed(freed) {}
    ~Counted() override { ++freed; }
    int &freed;
};
struct DerivedSelection : TFTovarSelection {};

TEST(DataRegistration, OnlyTheExactClassIsDeliveredInOrderAsOftenAsRegistered)
{
    TDataRegistrationImpl hub;
    QStringList calls;
    const std::function<void(TFTovarSelection &)> first = [&](TFTovarSelection &s) { calls << "first " + s.article; };
    hub.Register(first);
    hub.Register<TFTovarSelection>([&](TFTovarSelection &s) { calls << "second " + s.name; });
    hub.Register(first); // twice: called twice
    int freed = 0;
    hub.Register<Counted>([&](Counted &) { calls << "counted"; });

    hub.Notify(std::make_unique<TFTovarSelection>("А-1", "", mrl::Fixed4(), 7, "Мука"));
    EXPECT_EQ(calls, QStringList({"first А-1", "second Мука", "first А-1"}));
    calls.clear();
    hub.Notify(std::make_unique<DerivedSelection>()); // a derived class matches nothing
    EXPECT_TRUE(calls.isEmpty());
    hub.Notify(std::make_unique<Counted>(freed));
    EXPECT_EQ(calls, QStringList{"counted"});
    EXPECT_EQ(freed, 1);
}

TEST(DataRegistration, TheEventIsFreedAlsoWhenNobodyListensOrAHandlerRaises)
{
    TDataRegistrationImpl hub;
    int freed = 0;
    hub.Notify(std::make_unique<Counted>(freed));
    EXPECT_EQ(freed, 1);

    QStringList calls;
    hub.Register<Counted>([&](Counted &) { calls << "before"; });
    hub.Register<Counted>([&](Counted &) { throw std::runtime_error("отказ"); });
    hub.Register<Counted>([&](Counted &) { calls << "after"; });
    EXPECT_THROW(hub.Notify(std::make_unique<Counted>(freed)), std::runtime_error);
    EXPECT_EQ(calls, QStringList{"before"}); // the later handler is not called
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(hub.Count(), 3); // and the hub is whole for the next event
}

TEST(DataRegistration, UnregisteringNullARemovedOneOrOneDuringADeliveryIsSafe)
{
    TDataRegistrationImpl hub;
    QStringList calls;
    TEventData *self = nullptr;
    TEventData *later = nullptr;
    TEventData *added = nullptr;
    // The first handler removes itself and the next one, and adds one.
    self = hub.Register<TFTovarSelection>([&](TFTovarSelection &) {
        calls << "self";
        hub.Unregister(self);
        hub.Unregister(later);
        added = hub.Register<TFTovarSelection>([&](TFTovarSelection &) { calls << "added"; });
    });
    later = hub.Register<TFTovarSelection>([&](TFTovarSelection &) { calls << "later"; });
    hub.Register<TFTovarSelection>([&](TFTovarSelection &) { calls << "last"; });

    hub.Notify(std::make_unique<TFTovarSelection>());
    EXPECT_EQ(calls, QStringList({"self", "last"})); // the one added waits for the next event
    calls.clear();
    hub.Notify(std::make_unique<TFTovarSelection>());
    EXPECT_EQ(calls, QStringList({"last", "added"}));

    hub.Unregister(nullptr);
    hub.Unregister(self); // already gone
    hub.Unregister(added);
    EXPECT_EQ(hub.Count(), 1);
}

TEST(DataRegistration, ASubscriptionEndsWithItsScopeAndEachSessionHasItsOwnHub)
{
    TClientSession one, other;
    int calls = 0;
    {
        TCurrentSessionScope current(one);
        const TEventSubscription listening(GetDataRegistration(), [&](TFTovarSelection &s) { calls += s.productId; });
        {
            TCurrentSessionScope second(other);
            GetDataRegistration().Notify(std::make_unique<TFTovarSelection>("", "", mrl::Fixed4(), 100, ""));
        }
        GetDataRegistration().Notify(std::make_unique<TFTovarSelection>("", "", mrl::Fixed4(), 1, ""));
        try {
            const TEventSubscription failing(GetDataRegistration(), [](TFTovarSelection &) { throw std::runtime_error("x"); });
            GetDataRegistration().Notify(std::make_unique<TFTovarSelection>());
        } catch (const std::runtime_error &) {
        }
        // The failing one went with its scope.
        GetDataRegistration().Notify(std::make_unique<TFTovarSelection>("", "", mrl::Fixed4(), 2, ""));
    }
    EXPECT_EQ(calls, 3);
    TCurrentSessionScope current(one);
    EXPECT_EQ(dynamic_cast<TDataRegistrationImpl &>(GetDataRegistration()).Count(), 0);
}

} // namespace
} // namespace tvrx
