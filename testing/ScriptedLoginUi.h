#pragma once
// The person at a login dialog as a script: the dialogs' answers, the
// answers to retry questions, and what he was told and shown.

#include "client/UserConnection.h"

#include <deque>

namespace marel::testing {

struct LoginAttempt {
    bool ok; // false: "Отменить"
    QString login;
    QString password;
};

class ScriptedLoginUi : public tvrx::ILoginUi {
public:
    std::deque<LoginAttempt> dialogs;
    std::deque<bool> retries;
    QStringList asked;
    QStringList told;
    QStringList offered;
    QStringList passwordsShown; // what each dialog showed in its password field
    int shown = 0;

    bool EnterLogin(tvrx::TLoginValues &values, const QStringList &logins) override
    {
        ++shown;
        offered = logins;
        passwordsShown << values.password;
        if (dialogs.empty())
            return false;
        const LoginAttempt a = dialogs.front();
        dialogs.pop_front();
        if (!a.ok)
            return false;
        values.login = a.login;
        values.password = a.password;
        return true;
    }
    bool AskRetry(const QString &message) override
    {
        asked << message;
        if (retries.empty())
            return false;
        const bool r = retries.front();
        retries.pop_front();
        return r;
    }
    void Inform(const QString &message) override { told << message; }
};

} // namespace marel::testing
