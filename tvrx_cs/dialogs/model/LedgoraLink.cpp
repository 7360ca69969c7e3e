/*
 * Passes saved and removed documents on to the accounting service over D-Bus. AddDoc() and
 * RemoveDoc() turn a document kind into a method name for announce(), which gets an import service
 * through connect() and then sends the id through call(). connect() takes its values from login(),
 * which merges the hook defaults with the ini file and may ask the user. Failures travel back as
 * an optional string: nullopt is success, an empty string is a cancelled login, other text is the
 * reason to show. m_importPath ties the steps together: connect() fills it when empty, and a
 * failed call() clears it.
 */
#include "tvrx_cs/dialogs/model/LedgoraLink.h"

#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>

namespace tvrx {

namespace {

const QString kSection = QStringLiteral("Ledgora");

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The reason of a failed call in the user's words.
QString reasonOf(const QDBusError &error)
{
    // The three forms of a timeout share one text. An error without a message falls back to its
    // name, because announce() would read an empty reason as a cancelled login and show nothing.
    switch (error.type()) {
    case QDBusError::ServiceUnknown:
        return QStringLiteral("служба %1 не запущена").arg(QLatin1String(kLedgoraService));
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
        return QStringLiteral("служба %1 не отвечает").arg(QLatin1String(kLedgoraService));
    case QDBusError::Disconnected:
        return QStringLiteral("нет связи с сеансовой шиной D-Bus");
    default:
        return error.message().isEmpty() ? error.name() : error.message();
    }
}

// An answer of the service itself, not of the bus.
bool refusedByService(const QDBusError &error)
{
    // Errors of the bus carry the standard prefix, for example org.freedesktop.DBus.Error.NoReply.
    // Any other name counts as the service's own, and connect() then treats the login as refused.
    return !error.name().startsWith(QLatin1String("org.freedesktop.DBus.Error."));
}

} // namespace

QString LedgoraSettingsPath()
{
    return mrl::folders::windowsFolder() + QStringLiteral("ledgora.ini");
}

TLedgoraLogin ReadLedgoraLogin(const QString &path)
{
    const mrl::IniFile ini(path);
    TLedgoraLogin l;
    l.operatorName = ini.readString(kSection, QStringLiteral("Operator"));
    l.organisation = ini.readString(kSection, QStringLiteral("Organization"));
    l.login = ini.readString(kSection, QStringLiteral("Login"));
    l.password = ini.readString(kSection, QStringLiteral("Password"));
    return l;
}

void WriteLedgoraLogin(const QString &path, const TLedgoraLogin &login, bool keepPassword)
{
    // The file may hold the password: it is the user's alone before anything goes in.
    {
        // Append opens the file without truncating it, so keys already there survive. The
        // permissions given here matter only when open() creates the file. The block closes the
        // handle before IniFile works on the same path.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append, kOwnerOnly))
            throw mrl::Error(QStringLiteral("Не удалось записать файл настроек %1").arg(path));
    }
    // An existing file keeps its old permissions through open(), so they are narrowed separately.
    // A failure throws before anything is written.
    if (!QFile::setPermissions(path, kOwnerOnly))
        throw mrl::Error(QStringLiteral("Не удалось записать файл настроек %1").arg(path));
    mrl::IniFile ini(path);
    ini.writeString(kSection, QStringLiteral("Operator"), login.operatorName);
    ini.writeString(kSection, QStringLiteral("Organization"), login.organisation);
    ini.writeString(kSection, QStringLiteral("Login"), login.login);
    if (keepPassword)
        ini.writeString(kSection, QStringLiteral("Password"), login.password);
    else if (!ini.readString(kSection, QStringLiteral("Password")).isEmpty())
        ini.deleteKey(kSection, QStringLiteral("Password"));
}

TLedgoraLink::TLedgoraLink(std::function<QDBusConnection()> bus, TLedgoraHooks hooks, QString settingsPath)
    : m_bus(std::move(bus)), m_hooks(std::move(hooks)), m_settingsPath(std::move(settingsPath))
{
}

TLedgoraLink::~TLedgoraLink() = default;

void TLedgoraLink::SetActive(bool on)
{
    m_active = on;
    if (!on)
        Release();
}

void TLedgoraLink::Release()
{
    // Dropping the login makes the next connect() start again from the defaults and the file, and
    // clearing m_failureShown lets the next failure be told again.
    m_importPath.clear();
    m_login.reset();
    m_failureShown = false;
    m_loginRefused = false;
}

void TLedgoraLink::AddDoc(int id, quint8 kind)
{
    if (kind == AccountingGoodsDocument)
        announce("AddNakl", id);
    else if (kind == AccountingPayment)
        announce("AddPlat", id);
}

void TLedgoraLink::RemoveDoc(int id, quint8 kind)
{
    if (kind == AccountingGoodsDocument)
        announce("RemoveNakl", id);
    else if (kind == AccountingPayment)
        announce("RemovePlat", id);
}

void TLedgoraLink::announce(const char *method, int id)
{
    // Nothing is queued: a document announced while the link is off, or one whose sending failed,
    // is not sent later.
    if (!m_active)
        return;
    // With a path already held this returns at once without touching the bus, so a path that has
    // gone stale shows up only in call().
    std::optional<QString> failure = connect();
    if (!failure) {
        failure = call(method, id);
        // A restarted service knows no import service of ours: one new one is
        // tried at once. One that does not answer is not waited for twice.
        if (failure && !m_noAnswer) {
            // call() has cleared m_importPath, so this really makes a new import service. m_login
            // is still held, so the user is not asked a second time.
            failure = connect();
            if (!failure)
                failure = call(method, id);
        }
    }
    if (!failure) {
        // A delivered document re-arms the message, so a later failure is told once more.
        m_failureShown = false;
        return;
    }
    if (failure->isEmpty()) // the user cancelled the login
        return;
    if (!m_failureShown && m_hooks.showFailure) {
        m_failureShown = true;
        const bool removal = QByteArrayView(method).startsWith("Remove");
        m_hooks.showFailure((removal ? QStringLiteral("Удаление документа не передано в программу Ledgora: %1.")
                                     : QStringLiteral("Документ сохранен, но не передан в программу Ledgora: %1."))
                                .arg(*failure));
    }
}

std::optional<TLedgoraLogin> TLedgoraLink::login()
{
    // The login is cached until Release(). After a refusal the cache is passed over, so that other
    // values can be typed.
    if (m_login && !m_loginRefused)
        return m_login;
    TLedgoraLogin l = m_hooks.defaults ? m_hooks.defaults() : TLedgoraLogin{};
    const TLedgoraLogin kept = ReadLedgoraLogin(m_settingsPath);
    // A value from the file wins over the default, but an empty one does not blank it: a file with
    // only a login keeps the default operator and organisation.
    const auto take = [](const QString &from, QString &to) {
        if (!from.isEmpty())
            to = from;
    };
    take(kept.operatorName, l.operatorName);
    take(kept.organisation, l.organisation);
    take(kept.login, l.login);
    // The password comes from the file alone; one supplied by the defaults hook is dropped.
    l.password = kept.password;
    // A kept password is used without asking until the service refuses it. Without an askLogin
    // hook the values go out as they are, even with an empty password.
    if ((l.password.isEmpty() || m_loginRefused) && m_hooks.askLogin) {
        bool keep = !kept.password.isEmpty();
        // Cancelling leaves m_loginRefused as it was and caches nothing, so the next announcement
        // asks again.
        if (!m_hooks.askLogin(l, keep))
            return std::nullopt;
        WriteLedgoraLogin(m_settingsPath, l, keep);
    }
    // Reached only once the file is written: a failed write throws out of login(), connect()
    // returns its message as the reason, and the typed values are not cached.
    m_loginRefused = false;
    m_login = l;
    return m_login;
}

std::optional<QString> TLedgoraLink::connect()
{
    if (!m_importPath.isEmpty())
        return std::nullopt;
    QDBusConnection bus = m_bus();
    if (!bus.isConnected())
        return QStringLiteral("нет связи с сеансовой шиной D-Bus");
    std::optional<TLedgoraLogin> l;
    try {
        l = login();
    } catch (const mrl::Error &e) {
        return e.message();
    }
    if (!l)
        return QString();
    QDBusMessage message = QDBusMessage::createMethodCall(QLatin1String(kLedgoraService), QLatin1String(kLedgoraPath),
                                                          QLatin1String(kLedgoraInterface),
                                                          QStringLiteral("CreateImportService"));
    // The service receives the values by position, so this order is part of the call.
    message << l->operatorName << l->organisation << l->login << l->password;
    const QDBusMessage reply = bus.call(message, QDBus::Block, kLedgoraTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        const QDBusError error(reply);
        // A refused login is asked again at the next announcement.
        m_loginRefused = refusedByService(error);
        return reasonOf(error);
    }
    const QList<QVariant> answer = reply.arguments();
    // An answer of another shape leaves m_importPath empty, so the next announcement tries to make
    // the service again.
    if (answer.size() != 1 || !answer.front().canConvert<QDBusObjectPath>())
        return QStringLiteral("служба %1 не дала службу импорта").arg(QLatin1String(kLedgoraService));
    m_importPath = answer.front().value<QDBusObjectPath>().path();
    return std::nullopt;
}

std::optional<QString> TLedgoraLink::call(const char *method, int id)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(QLatin1String(kLedgoraService), m_importPath,
                                       QLatin1String(kLedgoraImportInterface), QLatin1String(method));
    // The cast fixes the D-Bus type of the argument to a 32-bit signed integer.
    message << qint32(id);
    const QDBusMessage reply = m_bus().call(message, QDBus::Block, kLedgoraTimeoutMs);
    if (reply.type() != QDBusMessage::ErrorMessage)
        return std::nullopt;
    const QDBusError error(reply);
    // announce() reads this flag to decide on a second try, since a timeout has already blocked
    // the caller for up to kLedgoraTimeoutMs.
    m_noAnswer = error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout ||
                 error.type() == QDBusError::TimedOut;
    // The path is dropped on every error, a timeout included, so the next connect() asks for a new
    // import service.
    m_importPath.clear();
    return reasonOf(error);
}

} // namespace tvrx
