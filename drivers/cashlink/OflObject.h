#pragma once
// The base of every object behind the offline cash-register interfaces:
// shared ownership, and the faces it hands out through queryInterface.
//
//   class TDevice final : public ofl::OflObject, public ofl::IOFLDevice, public ofl::IOflPersistStream {
//       std::shared_ptr<void> queryInterface(const QUuid &iid) override
//       {
//           return answerFaces<ofl::IOFLDevice, ofl::IOflPersistStream>(this, iid);
//       }
//   };
//   auto device = ofl::makeObject<TDevice>();   // std::shared_ptr<ofl::IOflUnknown>

#include "drivers/cashlink/OfflineCashInterface.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace ofl {

class OflObject : public std::enable_shared_from_this<OflObject> {
public:
    virtual ~OflObject() = default;

protected:
    // Face I of Self sharing this object's ownership.
    template <class I, class Self>
    std::shared_ptr<void> face(Self *self)
    {
        return std::shared_ptr<void>(shared_from_this(), static_cast<void *>(static_cast<I *>(self)));
    }
    // The first of Faces whose IID is Iid, or null.
    template <class... Faces, class Self>
    std::shared_ptr<void> answerFaces(Self *self, const QUuid &iid)
    {
        std::shared_ptr<void> found;
        ((found == nullptr && iid == Faces::IID ? (found = face<Faces>(self), 0) : 0), ...);
        return found;
    }
};

// A new object of T handed out as its first face's IOflUnknown.
template <class T, class First = void, class... A>
std::shared_ptr<IOflUnknown> makeObject(A &&...args)
{
    auto object = std::make_shared<T>(std::forward<A>(args)...);
    if constexpr (std::is_void_v<First>) {
        return std::shared_ptr<IOflUnknown>(object, static_cast<IOflUnknown *>(object.get()));
    } else {
        return std::shared_ptr<IOflUnknown>(object, static_cast<IOflUnknown *>(static_cast<First *>(object.get())));
    }
}

// A new object of T as its face I.
template <class T, class I, class... A>
std::shared_ptr<I> makeFace(A &&...args)
{
    auto object = std::make_shared<T>(std::forward<A>(args)...);
    return std::shared_ptr<I>(object, static_cast<I *>(object.get()));
}

} // namespace ofl
