/*
 * Sorts an engine error into a kind by the error's own classification, then turns that kind into
 * the text for the user. The names it carries are set only for the recognised kinds; otherwise
 * just the server's message is filled in.
 */
#include "platform/db/ServerErrorClass.h"

namespace mrl::db {

namespace {

// SQLite's extended code of a primary-key violation (SQLITE_CONSTRAINT_PRIMARYKEY).
constexpr int SqlitePrimaryKeyCode = 1555;

bool isPrimaryKey(const SqlError &error)
{
    if (error.nativeCode() == QString::number(SqlitePrimaryKeyCode))
        return true;
    const QString &key = error.constraint();
    if (key.isEmpty())
        return false;
    // With the table known the whole name must match: for table GOODS, PK_GOODS is a primary key
    // but PK_GOODS_2 is not. Without a table the prefix alone decides.
    if (!error.table().isEmpty())
        return key.compare(QStringLiteral("PK_") + error.table(), Qt::CaseInsensitive) == 0;
    return key.startsWith(QLatin1String("PK_"), Qt::CaseInsensitive);
}

} // namespace

ServerErrorClass ClassifyServerError(const SqlError &error)
{
    ServerErrorClass c;
    c.serverMessage = error.engineMessage();
    switch (error.kind()) {
    case SqlError::Kind::UniqueKey:
        c.kind = isPrimaryKey(error) ? ServerErrorKind::PkViolation : ServerErrorKind::UniqueViolation;
        break;
    case SqlError::Kind::ForeignKey:
        c.kind = ServerErrorKind::FkViolation;
        break;
    case SqlError::Kind::RequiredValue:
        c.kind = ServerErrorKind::NullViolation;
        break;
    default:
        // Returns before the names are copied, so an Unknown error has them empty.
        return c;
    }
    // Upper case gives callers one spelling to compare, whatever case the engine reported.
    c.table = error.table().toUpper();
    c.column = error.column().toUpper();
    c.constraint = error.constraint().toUpper();
    return c;
}

QString ServerErrorText(const ServerErrorClass &error, const std::function<QString(const QString &)> &columnLabel)
{
    QString text;
    switch (error.kind) {
    case ServerErrorKind::Unknown:
        return error.serverMessage;
    case ServerErrorKind::PkViolation:
    case ServerErrorKind::UniqueViolation:
        text = QStringLiteral("С этим кодом уже добавлено ранее!");
        break;
    case ServerErrorKind::FkViolation:
        text = QStringLiteral("Свойство с этим кодом отсутствует!");
        break;
    case ServerErrorKind::NullViolation:
        // Without a label function or a column name the label is empty, and columnLabel is not
        // called.
        text = QStringLiteral("Поле %1 должно быть заполнено")
                   .arg(columnLabel && !error.column.isEmpty() ? columnLabel(error.column) : QString());
        break;
    }
    return text + QLatin1Char('\t') + error.table + QLatin1Char('\t') + error.constraint + QLatin1Char('\t')
           + error.column;
}

} // namespace mrl::db
