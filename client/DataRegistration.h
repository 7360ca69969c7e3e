#pragma once
// The session's data-registration hub: windows hand chosen records to one
// another without knowing each other. A window that wants them registers a
// handler for an event class; a window where the user chooses creates the
// event and hands it to the hub, which calls every handler registered for
// exactly that class (a derived class does not match), in the order of
// registration, and then frees the event, also when a handler raises (the
// exception goes on to the sender and the later handlers are not called).
//
//   TEventSubscription listen(GetDataRegistration(), [&](TFTovarSelection &s) { chosen = s.productId; });
//   GetDataRegistration().Notify(std::make_unique<TFTovarSelection>(article, {}, {}, id, name));

#include "platform/base/Fixed4.h"

#include <QString>

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace tvrx {

// The base of everything the hub delivers.
class TDataEvent {
public:
    virtual ~TDataEvent();
};

// A product chosen in a picker or a price list.
class TFTovarSelection : public TDataEvent {
public:
    TFTovarSelection() = default;
    // Quantity 1, no further texts, the add flag set.
    TFTovarSelection(QString article, QString currency, mrl::Fixed4 price, int productId, QString name);
    TFTovarSelection(QString article, QString currency, mrl::Fixed4 price, QString supplier, int productId, QString name);

    QString article;
    QString name;
    QString supplier;
    QString currency;
    mrl::Fixed4 price;
    qint32 productId = 0;
    double quantity = 1;
    // The product's additional properties (pr_dop1..3).
    QString dop1, dop2, dop3;
    // Set: add a line; clear: set the quantity of the product's line.
    bool add = true;
};

// A product picked in the own product catalogue ("Каталог товаров").
class TOurTvrExchange : public TDataEvent {
public:
    TOurTvrExchange() = default;
    TOurTvrExchange(int productId, QString articul, QString name, QString currency, mrl::Fixed4 priceRub, mrl::Fixed4 priceVal)
        : m_productId(productId), m_articul(std::move(articul)), m_name(std::move(name)), m_currency(std::move(currency)),
          m_priceRub(priceRub), m_priceVal(priceVal)
    {
    }
    int GetProductId() const { return m_productId; }
    const QString &GetArticul() const { return m_articul; }
    const QString &GetName() const { return m_name; }
    const QString &GetCurrency() const { return m_currency; }
    mrl::Fixed4 GetPriceRub() const { return m_priceRub; }
    mrl::Fixed4 GetPriceVal() const { return m_priceVal; }

private:
    int m_productId = 0;
    QString m_articul, m_name, m_currency;
    mrl::Fixed4 m_priceRub, m_priceVal;
};

// One registration: the handler and the exact class it is called for.
class TEventData {
public:
    using THandler = std::function<void(TDataEvent &)>;
    TEventData(THandler handler, std::type_index eventClass) : handler(std::move(handler)), eventClass(eventClass) {}
    THandler handler;
    std::type_index eventClass;
};

class TDataRegistration {
public:
    virtual ~TDataRegistration();
    // Appends a registration; the same handler registered twice is called
    // twice.
    virtual TEventData *Register(TEventData::THandler handler, std::type_index eventClass) = 0;
    // Removes and frees Registration; null or one not registered is ignored.
    virtual void Unregister(TEventData *registration) = 0;
    // Delivers Event to the handlers of its exact class and frees it.
    virtual void Notify(std::unique_ptr<TDataEvent> event) = 0;

    template <class E>
    TEventData *Register(std::function<void(E &)> handler)
    {
        return Register([h = std::move(handler)](TDataEvent &e) { h(static_cast<E &>(e)); }, std::type_index(typeid(E)));
    }
};

class TDataRegistrationImpl : public TDataRegistration {
public:
    using TDataRegistration::Register;
    TEventData *Register(TEventData::THandler handler, std::type_index eventClass) override;
    void Unregister(TEventData *registration) override;
    void Notify(std::unique_ptr<TDataEvent> event) override;
    int Count() const;

private:
    void sweep();

    std::vector<std::unique_ptr<TEventData>> m_list;
    // Removed during a delivery: kept alive until it ends, since the
    // handler being called may be the one removed.
    std::vector<std::unique_ptr<TEventData>> m_removed;
    int m_delivering = 0;
};

// The hub of the current session (client/ClientSession.h), made on first use
// and freed with the session.
TDataRegistration &GetDataRegistration();

// A registration for the life of a scope or an object: unregistered at its
// end, also when the scope is left by an exception.
namespace detail {
template <class M>
struct TEventArgument;
template <class C, class R, class A>
struct TEventArgument<R (C::*)(A &) const> {
    using type = A;
};
template <class C, class R, class A>
struct TEventArgument<R (C::*)(A &)> {
    using type = A;
};
} // namespace detail

class TEventSubscription {
public:
    // Handler takes the event class by reference: [](TFTovarSelection &s) {…}.
    template <class F, class E = typename detail::TEventArgument<decltype(&F::operator())>::type>
    TEventSubscription(TDataRegistration &hub, F handler)
        : m_hub(hub), m_registration(hub.Register<E>(std::function<void(E &)>(std::move(handler))))
    {
    }
    ~TEventSubscription() { m_hub.Unregister(m_registration); }
    TEventSubscription(const TEventSubscription &) = delete;
    TEventSubscription &operator=(const TEventSubscription &) = delete;

private:
    TDataRegistration &m_hub;
    TEventData *m_registration;
};

} // namespace tvrx
