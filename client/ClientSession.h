#pragma once
// The session of a client program: what every client program keeps for one
// login, owned by the program's main. Windows and models reach it through
// their creator (see docs/architecture.md); the older free accessors
// (Config(), CurrentUser(), ProgramSettings(), AddInTypeRegistry()) answer
// for the current session of the process.
//
//   TClientSession session;                 // main, or a test
//   TCurrentSessionScope current(session);  // the free accessors answer for it
//
// Layers above keep their tables of services and hooks as parts of the
// session (Part<T>()), so a test's session starts with none installed.
//
// Without any session made current the accessors answer for a default one
// of the process, made on the first use and never destroyed.

#include "client/AddInTypes.h"
#include "client/ConfigType.h"
#include "client/ProgramSettings.h"

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace tvrx {

class TClientSession {
public:
    TClientSession();
    virtual ~TClientSession();
    TClientSession(const TClientSession &) = delete;
    TClientSession &operator=(const TClientSession &) = delete;

    TConfigType config;
    TCurrentUser user;
    TProgramSettings settings;
    TAddInTypeRegistry addInTypes;

    // The session's own object of type T (a table of services or hooks
    // that a layer above installs), made with T() on the first use and
    // kept until the session ends.
    template <class T>
    T &Part()
    {
        std::shared_ptr<void> &slot = m_parts[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_shared<T>();
        return *static_cast<T *>(slot.get());
    }

    // The session the free accessors answer for.
    static TClientSession &Current();
    // The one they answer for while no other is current.
    static TClientSession &ProcessDefault();

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_parts;
};

// Makes Session the current one for the scope's life; the one current
// before comes back at its end. Scopes nest.
class TCurrentSessionScope {
public:
    explicit TCurrentSessionScope(TClientSession &session);
    ~TCurrentSessionScope();
    TCurrentSessionScope(const TCurrentSessionScope &) = delete;
    TCurrentSessionScope &operator=(const TCurrentSessionScope &) = delete;

private:
    TClientSession *m_previous;
};

} // namespace tvrx
