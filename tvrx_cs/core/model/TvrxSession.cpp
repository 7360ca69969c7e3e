#include "tvrx_cs/core/model/TvrxSession.h"

namespace tvrx {

namespace {

TTvrxSession *g_currentTvrxSession = nullptr;

} // namespace

TTvrxSession::TTvrxSession() : m_own(std::make_unique<TClientSession>()), m_client(m_own.get()) {}

TTvrxSession::TTvrxSession(TClientSession &client) : m_client(&client) {}

TTvrxSession::~TTvrxSession()
{
    if (g_currentTvrxSession == this)
        g_currentTvrxSession = nullptr;
}

TTvrxSession &TTvrxSession::Current()
{
    if (g_currentTvrxSession)
        return *g_currentTvrxSession;
    // Over the client's default, so that Config() and OtborValues() speak
    // of one session; never destroyed, as that one.
    static TTvrxSession *const processDefault = new TTvrxSession(TClientSession::ProcessDefault());
    return *processDefault;
}

TTvrxSessionScope::TTvrxSessionScope(TTvrxSession &session)
    : m_client(session.client()), m_previous(g_currentTvrxSession)
{
    g_currentTvrxSession = &session;
}

TTvrxSessionScope::~TTvrxSessionScope()
{
    g_currentTvrxSession = m_previous;
}

} // namespace tvrx
