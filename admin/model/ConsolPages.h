#pragma once
// What the administrator's pages show, read through the server job: the
// databases with their state, the logins, the users with their logins and
// groups, the groups with their members; and the checks of the names and
// passwords the administrator types. No widgets here: the window and the
// page benchmark fill their lists from these.

#include "Schema/PrepareDb.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace admin {

// --- names typed by the administrator ------------------------------------------

// Each answers the message to show, empty when the input is good; Out gets
// the text as it is used.
// Login names are trimmed and cut to 30 characters.
QString CheckLoginName(const QString &typed, QString &out);
// Passwords are used as typed: never trimmed nor cut. Empty and over 30
// characters are refused with the login catalogue's message.
QString CheckLoginPassword(const QString &typed);
// Database names are trimmed: a Latin letter or "_" first, then Latin
// letters, digits and "_", at most 63 characters.
QString CheckDatabaseName(const QString &typed, QString &out);
constexpr int kMaxDatabaseName = 63;

// --- the pages --------------------------------------------------------------------

struct TDatabaseRow {
    QString name;
    int state = 0; // schema::DatabaseState bits
};
// The name as the list draws it: with "База недоступна SP", "RC" or "SPRC"
// right after it when the state says so.
QString DatabaseItemText(const TDatabaseRow &row);

struct TUserRow {
    QString user;
    QString login;
};

class TConsolPages {
public:
    explicit TConsolPages(schema::IMakeDBReady &job) : m_job(job) {}

    QList<TDatabaseRow> Databases();
    QStringList Logins();
    // Users of the current database with their logins. The suite's user is
    // its login's name, so the list alone gives both columns.
    QList<TUserRow> Users();
    // A user's groups without "public" and the fixed roles.
    QStringList UserGroups(const QString &user);
    // The groups of the database without "public" and the fixed roles.
    QStringList Groups();
    QStringList GroupMembers(const QString &group);

private:
    QStringList plainGroups(QStringList groups);
    schema::IMakeDBReady &m_job;
};

} // namespace admin
