#include "client/ClientSession.h"

namespace tvrx {

namespace {

TClientSession *g_currentClientSession = nullptr;

} // namespace

TClientSession::TClientSession() = default;

TClientSession::~TClientSession()
{
    // A session destroyed while current would leave the accessors dangling.
    if (g_currentClientSession == this)
        g_currentClientSession = nullptr;
}

TClientSession &TClientSession::Current()
{
    return g_currentClientSession ? *g_currentClientSession : ProcessDefault();
}

TClientSession &TClientSession::ProcessDefault()
{
    // Never destroyed: the exit handlers run after Qt is gone.
    static TClientSession *const processDefault = new TClientSession;
    return *processDefault;
}

TCurrentSessionScope::TCurrentSessionScope(TClientSession &session) : m_previous(g_currentClientSession)
{
    g_currentClientSession = &session;
}

TCurrentSessionScope::~TCurrentSessionScope()
{
    g_currentClientSession = m_previous;
}

} // namespace tvrx
