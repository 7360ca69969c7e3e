/*
 * Writes employee rows, their grants, their links to contacts and their passwords, and words the
 * refusals for the user. The kStaffColumns table drives the statements, the bound values and the
 * labels, so a new text column is added there once. InsertCrmUser, UpdateCrmUser and DeleteCrmUser
 * do not ask for rights themselves: the caller runs the CheckUser functions first. Each of the
 * three works in a staffTransaction and turns an SqlError into mrl::Error. ChangeUserPassword
 * takes another path: it works on the server's logins and does not touch CRM_USERS.
 */
#include "client/CrmUsers.h"

#include "client/ServerCommands.h"
#include "platform/base/Errors.h"
#include "platform/db/Logins.h"
#include "platform/db/Query.h"
#include "platform/db/ServerErrorClass.h"
#include "platform/db/SqlError.h"

#include <QDate>

namespace tvrx {

namespace {

struct StaffColumn {
    const char *name;
    const char *label;
};

// Post order; the labels the list and the messages show.
constexpr StaffColumn kStaffColumns[] = {
    {"US_NAME", "ФИО"},
    {"US_LOGIN", "Логин"},
    {"US_DEP", "Отдел"},
    {"US_POSITION", "Должность"},
    {"US_DESCR", "Описание"},
    {"US_EMAILINSIDE", "Почта (внут)"},
    {"US_EMAIL", "Почта"},
    {"US_PHONEINSIDE", "Телефон (внут)"},
    {"US_PHONE", "Телефон (дом)"},
    {"US_PHONE_MOB", "Телефон (моб)"},
    {"US_ROOMNUM", "Комната"},
    {"US_DATEBRD", "Дата рождения"},
    {"US_DATEIN", "Дата приёма"},
    {"US_DATEOUT", "Дата увольнения"},
    {"US_NOTE", "Примечание"},
    {"US_ACTIVE", "Активен"},
    {"US_NEW_SECUR_ACTIVE", "Автоматически разрешать доступ к новым пунктам секретности"},
};

void refuseStaff(const char *text)
{
    throw mrl::Error(QString::fromUtf8(text));
}

// Builds a value for every column of the table, so no placeholder of the INSERT or UPDATE is left
// unbound. A column absent from user.values becomes a null typed as date or text.
mrl::db::Params staffParams(const TCrmUser &user)
{
    mrl::db::Params p;
    for (const StaffColumn &c : kStaffColumns) {
        const QString name = QString::fromLatin1(c.name);
        QVariant v = user.values.value(name);
        if (IsCrmUserDateColumn(name)) {
            if (!v.isValid() || v.isNull())
                v = QVariant(QMetaType::fromType<QDate>());
        } else if (v.isNull() || v.toString().isEmpty()) {
            // An empty text is no value: the login's NOT NULL tells it.
            v = QVariant(QMetaType::fromType<QString>());
        }
        p.insert(name, v);
    }
    // The flags are fields of TCrmUser, not entries of values; they are put in after the loop,
    // which passes these two columns as well.
    p.insert(QStringLiteral("US_ACTIVE"), user.active);
    p.insert(QStringLiteral("US_NEW_SECUR_ACTIVE"), user.newSecurActive);
    return p;
}

// A post's failure in the staff's own words.
[[noreturn]] void staffPostFailed(const mrl::db::SqlError &e, const QString &login)
{
    // Only a repeated key and an empty required column get a text of their own. A missing US_NAME,
    // for example, is told by its label ФИО; the rest keep the server's message.
    const mrl::db::ServerErrorClass c = mrl::db::ClassifyServerError(e);
    if (c.kind == mrl::db::ServerErrorKind::UniqueViolation || c.kind == mrl::db::ServerErrorKind::PkViolation)
        throw mrl::Error(QStringLiteral("Сотрудник <") + login + QStringLiteral(">  уже существует. Измените логин."));
    if (c.kind == mrl::db::ServerErrorKind::NullViolation)
        throw mrl::Error(QStringLiteral("Поле < ") + CrmUserLabel(c.column) + QStringLiteral(" > должно быть не пустым."));
    throw mrl::Error(QStringLiteral("Ошибка сохранения \n\r") + e.message());
}

template <class F>
void staffTransaction(mrl::db::Database db, F &&work)
{
    // When work throws, commit is not reached and the exception goes on to the caller.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    work();
    tx.commit();
}

} // namespace

const QStringList &CrmUserColumns()
{
    static const QStringList columns = [] {
        QStringList l;
        for (const StaffColumn &c : kStaffColumns)
            l << QString::fromLatin1(c.name);
        return l;
    }();
    return columns;
}

bool IsCrmUserDateColumn(const QString &column)
{
    // Goes by the prefix alone: a new column whose name starts with US_DATE is treated as a date
    // by staffParams.
    return column.startsWith(QLatin1String("US_DATE"), Qt::CaseInsensitive);
}

QString CrmUserLabel(const QString &column)
{
    // Case is ignored because PostgreSQL gives unquoted names in lower case: us_login must find
    // Логин too.
    for (const StaffColumn &c : kStaffColumns)
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(c.label);
    return column;
}

void CheckUserInsert(const TSecurityRights &rights)
{
    if (!rights.HasRight(staffitem::AddBookRow))
        refuseStaff("Вам запрещено добавление записей справочников.");
}

void CheckUserEdit(const TSecurityRights &rights)
{
    if (!rights.HasRight(staffitem::EditBookRow))
        refuseStaff("Вам запрещена коррекция записей справочников.");
}

void CheckUserDelete(const TSecurityRights &rights, int rowId)
{
    // Comes before the right, so holding DeleteBookRow does not help with one's own row.
    if (rowId == rights.UserId())
        refuseStaff("Нельзя удалять самого себя");
    if (!rights.HasRight(staffitem::DeleteBookRow))
        refuseStaff("Вам запрещено удаление записей справочников.");
}

void CheckUserFieldChange(const TSecurityRights &rights, const QString &column, const QVariant &oldValue,
                          const QVariant &newValue)
{
    // Compared as text, so null and an empty text are equal and need no right.
    if (oldValue.toString() == newValue.toString())
        return;
    if (column.compare(QLatin1String("US_DEP"), Qt::CaseInsensitive) == 0
        && !rights.HasRight(staffitem::ChangeDepartment))
        refuseStaff("Вам запрещено менять отдел.");
    if (column.compare(QLatin1String("US_POSITION"), Qt::CaseInsensitive) == 0
        && !rights.HasRight(staffitem::ChangePosition))
        refuseStaff("Вам запрещено менять должность.");
}

QVariant UserDateFromText(const QString &text)
{
    // The blanks are looked for before trimming: an unfilled mask keeps its dots, so trimming
    // alone would not make it empty.
    if (text.trimmed().isEmpty() || text.startsWith(QLatin1String("  ")))
        return QVariant(QMetaType::fromType<QDate>());
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid()) {
        // Reached when the year does not have four digits. The yy format gives 19yy, so 05.03.49
        // is read as 1949 and moved to 2049, while 05.03.50 stays 1950.
        d = QDate::fromString(t, QStringLiteral("dd.MM.yy"));
        // Two-digit years are of this century and the last as the old masks read them.
        if (d.isValid() && d.year() < 1950)
            d = d.addYears(100);
    }
    if (!d.isValid())
        throw mrl::Error(QStringLiteral("'%1' - неверная дата").arg(t));
    return d;
}

void CheckUserLogin(const QString &login)
{
    if (login.isEmpty())
        throw mrl::Error(QStringLiteral("Поле < ") + CrmUserLabel(QStringLiteral("US_LOGIN"))
                         + QStringLiteral(" > должно быть не пустым."));
    mrl::db::LoginCatalogue::checkName(login);
}

int InsertCrmUser(mrl::db::Database db, const TCrmUser &user)
{
    int id = 0;
    try {
        staffTransaction(db, [&] {
            QStringList params;
            for (const QString &c : CrmUserColumns())
                params << QLatin1Char(':') + c;
            mrl::db::Query ins(db, QStringLiteral("INSERT INTO CRM_USERS (") + CrmUserColumns().join(QLatin1Char(','))
                                       + QStringLiteral(") VALUES (") + params.join(QLatin1Char(',')) + QLatin1Char(')'));
            ins.returnId(QStringLiteral("US_ID"));
            ins.bindAll(staffParams(user));
            ins.exec();
            // The grants below need this id, and both statements share the transaction, so a
            // failed grant also takes the new row back.
            id = ins.lastInsertId().toInt();
            // Every item but those granted by hand alone (administrative editing of MarelOrder's registers).
            db.exec(QStringLiteral("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID) SELECT SC_ID, :id FROM CRM_SECURITY"
                                   " WHERE SC_ALLOWED = 1"),
                    {{"id", id}});
        });
    } catch (const mrl::db::SqlError &e) {
        staffPostFailed(e, user.login());
    }
    return id;
}

// Writes every column, not just the changed ones: one missing from user.values is sent as null, so
// the caller must pass the whole row.
void UpdateCrmUser(mrl::db::Database db, const TCrmUser &user)
{
    try {
        QStringList sets;
        for (const QString &c : CrmUserColumns())
            sets << c + QStringLiteral(" = :") + c;
        mrl::db::Params p = staffParams(user);
        p.insert(QStringLiteral("US_ID"), user.id);
        staffTransaction(db, [&] {
            db.exec(QStringLiteral("UPDATE CRM_USERS SET ") + sets.join(QStringLiteral(", "))
                        + QStringLiteral(" WHERE US_ID = :US_ID"),
                    p);
        });
    } catch (const mrl::db::SqlError &e) {
        staffPostFailed(e, user.login());
    }
}

void DeleteCrmUser(mrl::db::Database db, int userId)
{
    try {
        staffTransaction(db, [&] {
            // The grants name the employee, so they go before the row. If the row cannot be
            // deleted, the grants stay too, as nothing is committed.
            db.exec(QStringLiteral("DELETE FROM CRM_USERS_SECURITY WHERE USC_US_ID = :id"), {{"id", userId}});
            db.exec(QStringLiteral("DELETE FROM CRM_USERS WHERE US_ID = :id"), {{"id", userId}});
        });
    } catch (const mrl::db::SqlError &e) {
        if (mrl::db::ClassifyServerError(e).kind == mrl::db::ServerErrorKind::FkViolation)
            refuseStaff("Нельзя удалять сотрудника.\n\rЕсть записи которые он создал или корректировал.");
        throw mrl::Error(QStringLiteral("Ошибка удаления \n\r") + e.message());
    }
}

void SaveContactUsers(mrl::db::Database db, const QList<int> &userIds, int contactId)
{
    // The old links go first, then the list is written as given; an empty list leaves the contact
    // without employees. An SqlError is passed on unworded here.
    staffTransaction(db, [&] {
        db.exec(QStringLiteral("DELETE FROM CRM_CONTACT_USERS WHERE CU_CN_ID = :cn"), {{"cn", contactId}});
        mrl::db::Query ins(db, QStringLiteral("INSERT INTO CRM_CONTACT_USERS (CU_US_ID, CU_CN_ID) VALUES (:us, :cn)"));
        for (int id : userIds) {
            ins.bind(QStringLiteral("us"), id);
            ins.bind(QStringLiteral("cn"), contactId);
            ins.exec();
        }
    });
}

// The server's logins change only in the last step, so a refusal by an earlier check leaves the
// old password in force.
void ChangeUserPassword(mrl::db::Database db, const TPasswordChange &change)
{
    CheckUserLogin(change.login);
    mrl::db::LoginCatalogue logins(db);
    const bool exists = logins.serverLogins().contains(change.login);
    // A login that is yet to be created has no current password to compare.
    if (change.checkCurrent && exists) {
        mrl::db::ConnectionParams p = db.params();
        p.user = change.login;
        p.password = change.current;
        try {
            if (p.engine == mrl::db::Engine::PostgreSQL) {
                mrl::db::LoginCatalogue::verifyPassword(p);
            } else {
                mrl::db::ScopedConnection check(p, QStringLiteral("MRLPWD"));
                check.db().open();
            }
        } catch (const mrl::db::SqlError &e) {
            // Only a refused login means a wrong password; any other failure, such as a lost
            // connection, is rethrown as it is.
            if (e.kind() == mrl::db::SqlError::Kind::LoginFailed)
                refuseStaff("Введен неверный текущий пароль!");
            throw;
        }
    }
    if (change.password != change.confirm)
        refuseStaff("Новый пароль и его подтверждение не совпадают!");
    mrl::db::LoginCatalogue::checkPassword(change.password);
    if (exists)
        logins.setPassword(change.login, change.password);
    else
        logins.createLogin(change.login, change.password);
}

} // namespace tvrx
