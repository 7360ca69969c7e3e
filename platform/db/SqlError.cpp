/*
 * Turns a classified engine failure into an exception holding the Russian text for the user, the
 * engine's own text and the details known about it. A caller with only the SQL text goes through
 * withSql(), so both constructors end in the one that takes Details. That one upper-cases the
 * names with normalised() and lets composeMessage() choose a sentence by kind, with place()
 * supplying the table and field where they are known.
 */
#include "platform/db/SqlError.h"

namespace mrl::db {

namespace {

SqlError::Details withSql(const QString &sql)
{
    SqlError::Details d;
    d.sql = sql;
    return d;
}

// Works on its own by-value copy. Only the table and column change case; the constraint, native
// code, SQL text and message stay as given.
SqlError::Details normalised(SqlError::Details d)
{
    d.table = d.table.toUpper();
    d.column = d.column.toUpper();
    return d;
}

// " в таблице GOODS (поле NAME)" and the like, for what is known.
QString place(const SqlError::Details &d)
{
    // The leading space is part of the result, so a sentence can append it directly and shows no
    // gap when nothing is known: GOODS and NAME give " (таблица GOODS, поле NAME)", no names give
    // "".
    if (!d.table.isEmpty() && !d.column.isEmpty())
        return QStringLiteral(" (таблица %1, поле %2)").arg(d.table, d.column);
    if (!d.table.isEmpty())
        return QStringLiteral(" (таблица %1)").arg(d.table);
    if (!d.column.isEmpty())
        return QStringLiteral(" (поле %1)").arg(d.column);
    return QString();
}

} // namespace

SqlError::SqlError(Kind kind, const QString &engineMessage, const QString &sql)
    : SqlError(kind, engineMessage, withSql(sql))
{
}

// The base class is initialised before the members, so the message is composed from the arguments
// by a static function; m_details does not exist yet at that point.
SqlError::SqlError(Kind kind, const QString &engineMessage, const Details &details)
    : Error(composeMessage(kind, engineMessage, normalised(details))), m_kind(kind),
      m_engineMessage(engineMessage), m_details(normalised(details))
{
}

bool SqlError::isRetryable() const
{
    return m_kind == Kind::Deadlock || m_kind == Kind::Serialization || m_kind == Kind::Busy;
}

QString SqlError::composeMessage(Kind kind, const QString &engineMessage, const Details &details)
{
    // A ready message wins over every kind and is returned unchanged, without the engine text.
    if (!details.message.isEmpty())
        return details.message;
    // This function is public and can get names in any case, so it normalises for itself. The
    // second pass made from the constructor changes nothing.
    const Details d = normalised(details);
    switch (kind) {
    case Kind::UniqueKey:
        // Both names go into one arg() call, which replaces them in a single pass, so a "%1"
        // inside a name is not taken for a placeholder. The field is %2 although it comes first in
        // the sentence.
        if (!d.table.isEmpty() && !d.column.isEmpty())
            return QStringLiteral("Запись с таким значением поля %2 уже есть в таблице %1.").arg(d.table, d.column);
        return QStringLiteral("Такая запись уже есть%1: значение ключа повторяется.").arg(place(d));
    case Kind::ForeignKey:
        return QStringLiteral("Нарушена связь между таблицами%1: запись ссылается на несуществующую "
                              "или на запись ссылаются другие данные.")
            .arg(place(d));
    case Kind::RequiredValue:
        if (!d.table.isEmpty() && !d.column.isEmpty())
            return QStringLiteral("Не заполнено обязательное поле %2 в таблице %1.").arg(d.table, d.column);
        return QStringLiteral("Не заполнено обязательное поле%1.").arg(place(d));
    case Kind::CheckViolation:
        return QStringLiteral("Значение не прошло проверку базы данных%1%2.")
            .arg(place(d), d.constraint.isEmpty() ? QString() : QStringLiteral(": ") + d.constraint);
    case Kind::Deadlock:
        return QStringLiteral("Взаимная блокировка с другим пользователем: операция отменена. Повторите её.");
    case Kind::Serialization:
        return QStringLiteral("Данные одновременно изменил другой пользователь: операция отменена. Повторите её.");
    case Kind::Busy:
        return QStringLiteral("База данных занята другим пользователем. Повторите операцию позже.");
    case Kind::LostConnection:
        return QStringLiteral("Нет связи с сервером базы данных: %1").arg(engineMessage);
    case Kind::LoginFailed:
        return QStringLiteral("Неверное имя пользователя или пароль.");
    case Kind::AccessDenied:
        return QStringLiteral("Недостаточно прав для этой операции с базой данных%1.").arg(place(d));
    case Kind::ReadOnly:
        return QStringLiteral("База данных открыта только для чтения.");
    case Kind::Syntax:
        return QStringLiteral("Ошибка в тексте запроса к базе данных: %1").arg(engineMessage);
    case Kind::UnknownObject:
        if (!d.table.isEmpty() && !d.column.isEmpty())
            return QStringLiteral("В таблице %1 нет поля %2.").arg(d.table, d.column);
        if (!d.table.isEmpty())
            return QStringLiteral("В базе данных нет таблицы %1.").arg(d.table);
        if (!d.column.isEmpty())
            return QStringLiteral("В базе данных нет поля %1.").arg(d.column);
        return QStringLiteral("В базе данных нет объекта: %1").arg(engineMessage);
    case Kind::Other:
        break;
    }
    return QStringLiteral("Ошибка базы данных: %1").arg(engineMessage);
}

const char *kindName(SqlError::Kind kind)
{
    // There is no default label, so a compiler can warn when a new Kind has no name here.
    switch (kind) {
    case SqlError::Kind::UniqueKey: return "UniqueKey";
    case SqlError::Kind::ForeignKey: return "ForeignKey";
    case SqlError::Kind::RequiredValue: return "RequiredValue";
    case SqlError::Kind::CheckViolation: return "CheckViolation";
    case SqlError::Kind::Deadlock: return "Deadlock";
    case SqlError::Kind::Serialization: return "Serialization";
    case SqlError::Kind::Busy: return "Busy";
    case SqlError::Kind::LostConnection: return "LostConnection";
    case SqlError::Kind::LoginFailed: return "LoginFailed";
    case SqlError::Kind::AccessDenied: return "AccessDenied";
    case SqlError::Kind::ReadOnly: return "ReadOnly";
    case SqlError::Kind::Syntax: return "Syntax";
    case SqlError::Kind::UnknownObject: return "UnknownObject";
    case SqlError::Kind::Other: return "Other";
    }
    return "Other";
}

} // namespace mrl::db
