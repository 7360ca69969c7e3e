#pragma once
// One run of MarelCRM: the connection of the logged-in user (his own login
// of the company database; the engine checks the password, CRM_USERS keeps
// none), who he is, his security items, the value store and the filter set.
// Windows reach these through the session, never through process-wide
// state, so a test or a second program makes its own.
//
//   TCrmSession session(tvrx::GetClientDir());
//   session.Connect(CrmLogin(values, mode, ui));   // "Отказ от входа" when refused
//   if (session.Rights().HasRight(10)) ...

#include "client/CrmRights.h"
#include "client/IniStorage.h"
#include "client/UserConnection.h"
#include "crm/shell/model/CrmFilterVars.h"

#include "platform/db/Database.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace crm {

inline constexpr int kCrmEntryItem = 34;
extern const QString kLoginRefused; // "Отказ от входа"

// The three modes of the command line: none (marel.ini), keys
// ("SERVER NAME=..." overrides) and positional (server, database, login,
// -, organisation code, "-": the password is a line of standard input).
struct TCrmCommandLine {
    bool positional = false;
    QString server;
    QString database;
    QString login;
    QString orgCode;
    QString passwordParam;
    // Args without the program's name.
    static TCrmCommandLine Parse(const QStringList &args);
};

using tvrx::ILoginUi;
using tvrx::TLoginValues;

struct TCrmConnection {
    mrl::db::Database db;
    QString login;
    int userId = 0;
};

// At most three attempts: each connects with the attempt's values (the
// dialog's, or the command line's in positional mode), then wants an
// active CRM user of that login holding EntryItem. A wrong password asks
// to try again ("Неправильное имя пользователя '%s' или пароль ..."), a user
// without access is told and the next attempt starts; other failures (no
// server name, a refusing server, no CRM tables) are told once. Registers
// the security items when the login may. Raises mrl::Error(kLoginRefused)
// when no attempt succeeds or the dialog is cancelled.
TCrmConnection CrmLogin(TLoginValues values, bool positional, ILoginUi &ui, const QString &connectionName,
                        int entryItem = kCrmEntryItem);

// Server, database, login and password of this start: marel.ini's [SERVER]
// (command-line key overrides first) or the positional parameters, whose
// password comes from Input when the sixth is "-". A literal password on the
// command line, or a CRM PASSWORD in a marel.ini that others may read, is
// refused with mrl::Error; a password line with a NUL as mrl::Error too.
// The command time-out comes from marel.ini (or its command-line key) in
// every mode; one that is no whole number of seconds from 1 to a day keeps
// the default.
TLoginValues StartLoginValues(const TCrmCommandLine &cmd, std::FILE *input);

// A jump to a stage of a contract: the page shown then (-1 none, 0
// payments, 1 events, 2 goods) and, on the events, the event.
struct TContractStageRef {
    int contractId = 0;
    int stageId = 0;
    int page = -1;
    int eventId = 0;
};

class TCrmSession {
public:
    explicit TCrmSession(const QString &clientDir, std::function<void(const QString &)> report = {});
    ~TCrmSession();

    tvrx::TValueStore &Store() { return *m_store; }
    // The client folder the session's settings lie in (with its '/', or empty).
    const QString &ClientDir() const { return m_clientDir; }
    tvrx::TIniSettings Settings() { return tvrx::TIniSettings(*m_store); }
    TCrmOtbors &Otbors() { return *m_otbors; }

    // Takes the logged-in connection, reads the user's rights and narrows
    // the filter set by them (one change for the windows).
    void Connect(const TCrmConnection &c);
    bool Connected() const { return !m_db.isNull(); }
    mrl::db::Database Db() const { return m_db; }
    const QString &UserLogin() const { return m_login; }
    int UserId() const { return m_userId; }
    QString ServerName() const;
    QString DatabaseName() const;
    const tvrx::TSecurityRights &Rights() const { return m_rights; }

    // The contract window's jump (the shell installs it; none: nothing).
    std::function<void(const TContractStageRef &)> GoToContractStageProc;
    void GoToContractStage(const TContractStageRef &ref)
    {
        if (GoToContractStageProc)
            GoToContractStageProc(ref);
    }

    // The end of the run: the filter set goes back to the store.
    void SaveOtbors() { m_otbors->SaveOtbors(*m_store); }

private:
    void applyRightsToFilters();
    QString userText(bool userMode, int value);

    QString m_clientDir;
    std::unique_ptr<tvrx::TValueStore> m_store;
    std::unique_ptr<TCrmOtbors> m_otbors;
    mrl::db::Database m_db;
    QString m_login;
    int m_userId = 0;
    tvrx::TSecurityRights m_rights;
};

} // namespace crm
