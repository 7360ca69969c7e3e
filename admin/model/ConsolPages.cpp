/*
 * Checks names and passwords typed by the administrator and reads the lists shown on the pages.
 * The checks return a message instead of raising, so a caller tests for an empty string.
 * TConsolPages stores no results: each call asks the job again, and both group lists pass through
 * one filter that removes built-in roles.
 */
#include "admin/model/ConsolPages.h"

#include "platform/base/Errors.h"
#include "platform/db/Logins.h"

#include <QRegularExpression>

namespace admin {

namespace {

// Accepts "_ab1" and refuses "1ab", "a b" and an empty name. The limit is a parameter because
// logins and databases differ in length.
bool consolIsIdentifier(const QString &name, int maxLength)
{
    static const QRegularExpression rule(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return !name.isEmpty() && name.size() <= maxLength && rule.match(name).hasMatch();
}

} // namespace

QString CheckLoginName(const QString &typed, QString &out)
{
    // Trimming comes before cutting, so leading blanks do not use up the length. A 35-letter name
    // is shortened to its first 30 letters and accepted, and the caller must go on with Out, not
    // with the typed text.
    out = typed.trimmed().left(mrl::db::LoginCatalogue::MaxNameLength);
    if (out.isEmpty())
        return QStringLiteral("Введите входной идентификатор пользователя !");
    if (!consolIsIdentifier(out, mrl::db::LoginCatalogue::MaxNameLength))
        return QStringLiteral("Неверный входной идентификатор пользователя \"%1\"! Входным идентификатором пользователя является "
                              "строка без пробелов латинских букв и цифр начинающаяся с буквы !")
            .arg(out);
    // A name of the right form may still be refused by the catalogue; checkName is called to
    // obtain its wording.
    if (!mrl::db::LoginCatalogue::isValidName(out))
        try {
            mrl::db::LoginCatalogue::checkName(out);
        } catch (const mrl::Error &e) {
            return e.message();
        }
    return QString();
}

QString CheckLoginPassword(const QString &typed)
{
    try {
        mrl::db::LoginCatalogue::checkPassword(typed);
    } catch (const mrl::Error &e) {
        return e.message();
    }
    return QString();
}

QString CheckDatabaseName(const QString &typed, QString &out)
{
    // Not cut, unlike a login name: 64 letters are refused instead of silently naming another
    // database.
    out = typed.trimmed();
    if (out.isEmpty())
        return QStringLiteral("Введите имя создаваемой базы !");
    if (!consolIsIdentifier(out, kMaxDatabaseName))
        return QStringLiteral("Неверное имя базы \"%1\"! Именем базы является строка без пробелов латинских букв и цифр "
                              "начинающаяся с буквы !")
            .arg(out);
    return QString();
}

QString DatabaseItemText(const TDatabaseRow &row)
{
    // Any other state bits leave the name plain. With both bits set, "shop" becomes "shopБаза
    // недоступна SPRC".
    if (!(row.state & (schema::kDatabaseSuspect | schema::kDatabaseRecovering)))
        return row.name;
    return row.name
        + QStringLiteral("База недоступна %1%2")
              .arg(row.state & schema::kDatabaseSuspect ? QStringLiteral("SP") : QString(),
                   row.state & schema::kDatabaseRecovering ? QStringLiteral("RC") : QString());
}

QList<TDatabaseRow> TConsolPages::Databases()
{
    QStringList names;
    QList<int> states;
    m_job.Databases()->List(names, &states);
    QList<TDatabaseRow> rows;
    // A state list shorter than the names counts the remaining databases as available, state 0.
    for (int i = 0; i < names.size(); ++i)
        rows.append({names.at(i), i < states.size() ? states.at(i) : 0});
    return rows;
}

QStringList TConsolPages::Logins()
{
    QStringList list;
    m_job.Logins()->List(list);
    return list;
}

QList<TUserRow> TConsolPages::Users()
{
    QStringList names;
    m_job.Users()->List(names);
    QList<TUserRow> rows;
    rows.reserve(names.size());
    for (const QString &n : names)
        rows.append({n, n});
    return rows;
}

// Takes the list by value and edits its own copy. FixedRoles is asked once for the whole list
// before anything is removed. "public" is matched in any letter case, fixed roles exactly as the
// server spells them.
QStringList TConsolPages::plainGroups(QStringList groups)
{
    const QStringList fixed = m_job.Groups()->FixedRoles(groups);
    groups.removeIf([&](const QString &g) {
        return g.compare(QLatin1String("public"), Qt::CaseInsensitive) == 0 || fixed.contains(g);
    });
    return groups;
}

QStringList TConsolPages::UserGroups(const QString &user)
{
    QStringList groups;
    m_job.Users()->Get(user)->ListGroups(groups);
    return plainGroups(groups);
}

QStringList TConsolPages::Groups()
{
    QStringList groups;
    m_job.Groups()->List(groups);
    return plainGroups(groups);
}

QStringList TConsolPages::GroupMembers(const QString &group)
{
    // The group object is held for the whole loop, so count and members come from the same one.
    const auto g = m_job.Groups()->Get(group);
    QStringList members;
    for (int i = 0; i < g->MemberCount(); ++i)
        members << g->GetMember(i);
    return members;
}

} // namespace admin
