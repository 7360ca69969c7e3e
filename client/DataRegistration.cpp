/*
 * Delivers events to the handlers registered for their exact class and keeps the handler list
 * usable while handlers change it. A delivery walks the list by index; a removal made meanwhile
 * empties its slot and parks the registration, and the clean-up runs when the outermost delivery
 * ends. The session owns the hub.
 */
#include "client/DataRegistration.h"

#include "client/ClientSession.h"

#include <algorithm>

namespace tvrx {

TDataEvent::~TDataEvent() = default;

TFTovarSelection::TFTovarSelection(QString article, QString currency, mrl::Fixed4 price, int productId, QString name)
    : article(std::move(article)), name(std::move(name)), currency(std::move(currency)), price(price), productId(productId)
{
}

TFTovarSelection::TFTovarSelection(QString article, QString currency, mrl::Fixed4 price, QString supplier, int productId,
                                   QString name)
    : TFTovarSelection(std::move(article), std::move(currency), price, productId, std::move(name))
{
    // The parameter hides the field of the same name, so this-> is needed to reach the field.
    this->supplier = std::move(supplier);
}

TDataRegistration::~TDataRegistration() = default;

TEventData *TDataRegistrationImpl::Register(TEventData::THandler handler, std::type_index eventClass)
{
    m_list.push_back(std::make_unique<TEventData>(std::move(handler), eventClass));
    return m_list.back().get();
}

void TDataRegistrationImpl::Unregister(TEventData *registration)
{
    // The pointer is only compared, not dereferenced, so one removed before is simply not found.
    if (!registration)
        return;
    const auto it = std::find_if(m_list.begin(), m_list.end(), [&](const auto &r) { return r.get() == registration; });
    if (it == m_list.end())
        return;
    if (m_delivering)
        m_removed.push_back(std::move(*it)); // the slot stays, empty, until the delivery ends
    else
        m_list.erase(it);
}

void TDataRegistrationImpl::sweep()
{
    // A handler may itself send an event; only the outermost delivery, at count 0, may close up
    // the slots, because outer loops still hold indices into the list.
    if (m_delivering)
        return;
    std::erase(m_list, nullptr);
    m_removed.clear();
}

void TDataRegistrationImpl::Notify(std::unique_ptr<TDataEvent> event)
{
    if (!event)
        return;
    // TDataEvent is polymorphic, so this yields the class of the object itself, not the base.
    const std::type_index type(typeid(*event));
    struct Delivery {
        TDataRegistrationImpl &hub;
        ~Delivery()
        {
            // Runs in a destructor so that the count also drops when a handler raises; otherwise
            // removed registrations would pile up.
            --hub.m_delivering;
            hub.sweep();
        }
    } delivery{*this};
    ++m_delivering;
    // Registrations made by a handler wait for the next event.
    const std::size_t count = m_list.size();
    // An index, not an iterator: a handler that registers may reallocate the vector. An emptied
    // slot gives null and is skipped.
    for (std::size_t i = 0; i < count; ++i)
        if (TEventData *r = m_list[i].get(); r && r->eventClass == type)
            r->handler(*event);
}

int TDataRegistrationImpl::Count() const
{
    return int(std::count_if(m_list.begin(), m_list.end(), [](const auto &r) { return r != nullptr; }));
}

TDataRegistration &GetDataRegistration()
{
    return TClientSession::Current().Part<TDataRegistrationImpl>();
}

} // namespace tvrx
