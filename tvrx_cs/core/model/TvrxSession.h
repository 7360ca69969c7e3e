#pragma once
// The session of tvrx_cs: the client session (ClientSession.h) and what
// only this program keeps for a login: the global document filter, the
// snapshot handed to the procedures, the program flags, the closed period,
// the own firm and the last debt figures. main owns one; a test makes its
// own.
//
//   TTvrxSession session;                 // with a client session of its own
//   TTvrxSessionScope current(session);   // the free accessors answer for it
//
// The free accessors (OtborValues(), OtborSelectors(), MainOtborInfo(),
// GlobalFilterHook(), ProgramFlags(), ClosedPeriodDate(), OwnFirm(),
// PartnerDebtValues()) answer for the current session; with none made
// current, for a default one over the client's default session.

#include "client/ClientSession.h"
#include "tvrx_cs/core/model/OtborInfo.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/core/model/ProgramFlags.h"

#include <QDate>
#include <QStringList>

#include <memory>

namespace tvrx {

class TTvrxSession {
public:
    // With a client session of its own.
    TTvrxSession();
    // Over Client, which must outlive it.
    explicit TTvrxSession(TClientSession &client);
    ~TTvrxSession();
    TTvrxSession(const TTvrxSession &) = delete;
    TTvrxSession &operator=(const TTvrxSession &) = delete;

    TClientSession &client() { return *m_client; }
    TConfigType &config() { return m_client->config; }
    TCurrentUser &user() { return m_client->user; }
    TProgramSettings &settings() { return m_client->settings; }

    TOtborValues otborValues;
    TOtborSelectors otborSelectors;
    TOtborInfo otborInfo;
    TGlobalFilterHook globalFilterHook;
    TProgramFlags programFlags;
    QDate closedPeriodDate; // invalid: none, or not applied to this user
    TOwnFirm ownFirm;
    QStringList partnerDebtValues; // overdue, current, credit limit of the last debt text
    // The journal's special mini-report chosen last (1 to 11), 0 for one
    // composed by the user: a journal opened again repeats it.
    int specialMiniReport = 0;

    static TTvrxSession &Current();

private:
    std::unique_ptr<TClientSession> m_own;
    TClientSession *m_client;
};

// Makes Session and its client session current for the scope's life.
class TTvrxSessionScope {
public:
    explicit TTvrxSessionScope(TTvrxSession &session);
    ~TTvrxSessionScope();
    TTvrxSessionScope(const TTvrxSessionScope &) = delete;
    TTvrxSessionScope &operator=(const TTvrxSessionScope &) = delete;

private:
    TCurrentSessionScope m_client;
    TTvrxSession *m_previous;
};

} // namespace tvrx
