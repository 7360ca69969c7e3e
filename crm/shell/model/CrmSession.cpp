/*
 * Takes a start of the program from its arguments to a connected session. The parsed command line
 * decides where the login values come from, CrmLogin turns them into a checked connection, and
 * Connect hands that to the session. The session is built before it is connected: the constructor
 * loads the stored filters, and Connect then fills in the texts that need the database and narrows
 * the filters by the user's rights. Saving the filters is a separate call, which the destructor
 * does not make.
 */
#include "crm/shell/model/CrmSession.h"

#include "server/crm/CrmSecurity.h"

#include "client/MarelIni.h"
#include "platform/base/Errors.h"
#include "platform/base/PasswordLine.h"
#include "platform/db/SqlError.h"

#include <QFileInfo>

#include <unistd.h>

namespace crm {

const QString kLoginRefused = QStringLiteral("Отказ от входа");

// No arguments, or a first one containing "NAME=", leave positional false and the other fields
// empty. Only the first argument decides the mode.
TCrmCommandLine TCrmCommandLine::Parse(const QStringList &args)
{
    TCrmCommandLine c;
    if (args.isEmpty() || args.first().contains(QStringLiteral("NAME=")))
        return c;
    c.positional = true;
    // QStringList::value gives an empty string past the end, so short command lines are accepted.
    // Index 3 is skipped: "srv db user1 - 1001 -" gives orgCode 1001 and passwordParam "-".
    c.server = args.value(0);
    c.database = args.value(1);
    c.login = args.value(2);
    c.orgCode = args.value(4);
    c.passwordParam = args.value(5);
    return c;
}

namespace {

// marel.ini's password is taken only from a file its owner alone may read.
bool readableByOwnerOnly(const QString &path)
{
    const QFileInfo f(path);
    // Write access by others counts as well as read access, and the file must belong to the user
    // running the process. Mode 600 passes, while 640 and 620 fail.
    return f.exists() && f.ownerId() == ::getuid()
           && !(f.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther));
}

// Seconds of a time-out key; 0 for missing or unreadable.
int timeoutSeconds(const tvrx::TMarelIni &ini, const QString &key)
{
    constexpr int kDay = 24 * 60 * 60;
    bool ok = false;
    const int v = ini.readString(QStringLiteral("SERVER"), key).trimmed().toInt(&ok);
    // "30" gives 30, while "0", "1.5" and "86401" all give 0.
    return ok && v > 0 && v <= kDay ? v : 0;
}

} // namespace

TLoginValues StartLoginValues(const TCrmCommandLine &cmd, std::FILE *input)
{
    TLoginValues v;
    tvrx::TMarelIni ini;
    // Read before the mode is looked at, because positional starts return early below.
    v.commandTimeout = timeoutSeconds(ini, QStringLiteral("COMMAND TIMEOUT"));
    v.connectTimeout = timeoutSeconds(ini, QStringLiteral("CONNECTION TIMEOUT"));
    if (cmd.positional) {
        v.server = cmd.server;
        v.database = cmd.database;
        v.login = cmd.login;
        if (cmd.passwordParam == QStringLiteral("-")) {
            // Input that yields no line becomes an empty password rather than an error here.
            v.password = mrl::ReadPasswordLine(input).value_or(QString());
        } else if (!cmd.passwordParam.isEmpty()) {
            throw mrl::Error(QStringLiteral("Пароль не принимается в командной строке: шестой параметр «-», "
                                            "пароль — строка стандартного ввода."));
        }
        return v;
    }
    const QString s = QStringLiteral("SERVER");
    v.server = ini.readString(s, QStringLiteral("SERVER NAME"));
    v.database = ini.readString(s, QStringLiteral("DATABASE MAIN"));
    v.login = ini.readString(s, QStringLiteral("CRM USER NAME"));
    const QString password = ini.readString(s, QStringLiteral("CRM PASSWORD"));
    if (!password.isEmpty()) {
        // The file's mode matters only once it holds a password; without one a shared marel.ini is
        // accepted.
        if (!readableByOwnerOnly(ini.fileName()))
            throw mrl::Error(QStringLiteral("Пароль CRM PASSWORD хранится в файле %1, который могут читать другие "
                                            "пользователи. Удалите его из файла или оставьте файл доступным только себе "
                                            "(chmod 600).")
                                 .arg(ini.fileName()));
        v.password = password;
    }
    return v;
}

// Returns only with a connection whose user has passed the access check. Every other way out of
// the loop ends in the same throw, so a caller can't tell a cancelled dialog from a failed login;
// the reason has already been shown through ui.
TCrmConnection CrmLogin(TLoginValues values, bool positional, ILoginUi &ui, const QString &connectionName, int entryItem)
{
    // Taken once from the starting values, so later attempts offer the same login whatever was
    // typed in between.
    const QStringList offered = values.login.isEmpty() ? QStringList() : QStringList{values.login};
    constexpr int kAttempts = 3;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (!positional && !ui.EnterLogin(values, offered))
            break;
        mrl::db::Database db;
        try {
            db = tvrx::OpenUserConnection(values, connectionName);
        } catch (const mrl::db::SqlError &e) {
            // Only a refused login is worth another attempt; any other database error is shown and
            // ends the loop.
            if (e.kind() != mrl::db::SqlError::Kind::LoginFailed) {
                ui.Inform(e.message());
                break;
            }
            // After the first failure 2 attempts remain, after the second 1. The third asks
            // nothing: continue ends the loop and the throw below follows.
            if (attempt < kAttempts
                && !ui.AskRetry(QStringLiteral("Неправильное имя пользователя '%1' или пароль\r\nХотите повторить? Осталось %2 попытки")
                                    .arg(values.login)
                                    .arg(kAttempts - attempt)))
                break;
            continue;
        } catch (const mrl::Error &e) {
            ui.Inform(QString::fromUtf8(e.what()));
            break;
        }
        try {
            srv::RegisterCrmSecurityItemsIfAllowed(db);
            const int user = tvrx::CheckUserAccess(db, values.login.trimmed(), entryItem);
            return TCrmConnection{db, values.login.trimmed(), user};
        } catch (const mrl::db::SqlError &e) {
            // The connection was opened but will not be returned, so it is given up here, before
            // the message is shown.
            db.remove();
            ui.Inform(e.message());
            break;
        } catch (const mrl::Error &e) {
            db.remove();
            ui.Inform(QString::fromUtf8(e.what()));
            // Positional values can't change between attempts, so the same user would be refused
            // again. With the dialog the loop goes on and another user may be entered.
            if (positional)
                break;
        }
    }
    throw mrl::Error(kLoginRefused);
}

// The store must exist before the filter set is loaded from it. The callback captures this, so the
// filter set must not outlive the session.
TCrmSession::TCrmSession(const QString &clientDir, std::function<void(const QString &)> report)
    : m_clientDir(clientDir),
      m_store(std::make_unique<tvrx::TValueStore>(tvrx::CrmSettingsFile(clientDir, QStringLiteral("mc.ini")), std::move(report))),
      m_otbors(std::make_unique<TCrmOtbors>([this](bool userMode, int value) { return userText(userMode, value); }))
{
    // Done in the body, when m_db is already constructed, because userText tests it. Until Connect
    // it answers with an empty text.
    m_otbors->LoadOtbors(*m_store);
}

TCrmSession::~TCrmSession()
{
    // The filter set goes first, as its callback reads m_db.
    m_otbors.reset();
    if (!m_db.isNull())
        m_db.remove();
}

// The order matters: userText needs m_db, loading the rights needs the connection and the user id,
// and the filters are narrowed by the loaded rights.
void TCrmSession::Connect(const TCrmConnection &c)
{
    m_db = c.db;
    m_login = c.login;
    m_userId = c.userId;
    m_rights = tvrx::TSecurityRights::Load(m_db, m_userId);
    for (const TCrmVarInfo &v : CrmVarTable())
        if (v.cls == TVarClass::User)
            if (auto *user = m_otbors->As<TVarUser>(v.name); user->Value() != 0)
                user->RefreshText();
    applyRightsToFilters();
}

QString TCrmSession::ServerName() const
{
    return m_db.isNull() ? QString() : m_db.params().serverName();
}

QString TCrmSession::DatabaseName() const
{
    return m_db.isNull() ? QString() : m_db.params().databaseName();
}

void TCrmSession::applyRightsToFilters()
{
    m_otbors->BeginUpdate();
    // Without this right the filter is forced to the user's own id, replacing whatever was
    // restored from the store.
    if (!m_rights.HasRight(srv::crmitem::ViewOthers)) {
        auto *v = m_otbors->As<TVarInt>("SecUser");
        v->SetActive(true);
        v->SetValue(m_userId);
    }
    QVariant kinds;
    if (m_rights.GetRightParam(srv::crmitem::TabAccess, kinds) && !kinds.isNull() && !kinds.toString().isEmpty()) {
        // The kinds' letters themselves: the builder binds each one.
        auto *v = m_otbors->As<TVarStringCompare>("SecMyOrg");
        v->SetActive(true);
        v->SetValue(kinds.toString());
    }
    m_otbors->EndUpdate();
}

// The flag chooses the book: true looks up a login in CRM_USERS, false an initiator's value by its
// code.
QString TCrmSession::userText(bool userMode, int value)
{
    if (m_db.isNull())
        return {};
    try {
        return (userMode ? m_db.scalar(QStringLiteral("SELECT US_LOGIN FROM CRM_USERS WHERE US_ID = :v"), {{"v", value}})
                         : m_db.scalar(QStringLiteral("SELECT IO_VALUE FROM CRM_SPR_INITIATOR_ORG WHERE IO_COD = :v"), {{"v", value}}))
            .toString();
    } catch (const mrl::db::SqlError &) {
        return {}; // a database without the initiators' book
    }
}

} // namespace crm
