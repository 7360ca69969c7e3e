#pragma once
// The link to the Ledgora accounting program: its service on the user's
// session bus makes an import service for the four values of a login, and
// the import service takes the saved and deleted documents and payments
// (docs/architecture.md, "Link to the accounting program").
//
//   InstallAccountingLink(std::make_unique<TLedgoraLink>(
//       [] { return QDBusConnection::sessionBus(); }, hooks));
//
// The import service is made at the first announcement while the link is
// on and kept until the link is switched off. When the service cannot be
// reached or refuses, the document stays saved, the user is told once, and
// the next announcement tries again (a restarted service is found anew).

#include "client/AccountingLink.h"

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <optional>

namespace tvrx {

inline constexpr char kLedgoraService[] = "Ledgora.TvrxService";
inline constexpr char kLedgoraPath[] = "/Ledgora/TvrxService";
inline constexpr char kLedgoraInterface[] = "Ledgora.TvrxService";
inline constexpr char kLedgoraImportInterface[] = "Ledgora.ImportService";
// How long one call may keep the saving window waiting.
inline constexpr int kLedgoraTimeoutMs = 5000;

// The four values the import service is made with.
struct TLedgoraLogin {
    QString operatorName; // the user working in this program
    QString organisation; // the own organisation, or the company database
    QString login;        // the accounting program's login
    QString password;
};

// "ledgora.ini" of the Windows folder: section "Ledgora" with the keys
// "Operator", "Organization", "Login" and, only when the user asked to keep
// it, "Password". The file is readable and writable by the user alone.
QString LedgoraSettingsPath();
// What the file holds; empty values where it holds none.
TLedgoraLogin ReadLedgoraLogin(const QString &path);
// Writes the names, and the password when KeepPassword, else removes a
// kept one. The file is made, or narrowed, to the user's own first.
void WriteLedgoraLogin(const QString &path, const TLedgoraLogin &login, bool keepPassword);

struct TLedgoraHooks {
    // The values when the file names none (user, organisation, login).
    std::function<TLedgoraLogin()> defaults;
    // Asks for the login and password; Keep: the user wants the password
    // kept. False when cancelled. Unset: nothing is asked.
    std::function<bool(TLedgoraLogin &login, bool &keep)> askLogin;
    // Tells the user why a document did not reach the accounting program.
    std::function<void(const QString &text)> showFailure;
};

class TLedgoraLink final : public IAccountingLink {
public:
    TLedgoraLink(std::function<QDBusConnection()> bus, TLedgoraHooks hooks,
                 QString settingsPath = LedgoraSettingsPath());
    ~TLedgoraLink() override;

    // Switching off releases the import service.
    void SetActive(bool on) override;
    bool IsActive() const override { return m_active; }
    // Kind 0 AddNakl, kind 1 AddPlat; other kinds nothing.
    void AddDoc(int id, quint8 kind) override;
    // Kind 0 RemoveNakl, kind 1 RemovePlat.
    void RemoveDoc(int id, quint8 kind) override;

    // Forgets the import service and the login typed in this run.
    void Release();
    // The object path of the import service while one is held.
    QString ImportServicePath() const { return m_importPath; }

private:
    void announce(const char *method, int id);
    // Makes the import service when none is held; the reason when that failed.
    std::optional<QString> connect();
    // Empty when the call was answered, else the reason.
    std::optional<QString> call(const char *method, int id);
    std::optional<TLedgoraLogin> login();

    std::function<QDBusConnection()> m_bus;
    TLedgoraHooks m_hooks;
    QString m_settingsPath;
    bool m_active = false;
    bool m_failureShown = false;
    bool m_loginRefused = false;
    bool m_noAnswer = false; // the last call timed out
    std::optional<TLedgoraLogin> m_login;
    QString m_importPath;
};

} // namespace tvrx
