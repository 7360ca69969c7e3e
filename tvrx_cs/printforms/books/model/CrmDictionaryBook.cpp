/*
 * Edits one of two fixed contract dictionaries whose tables have the same shape and differ only in
 * table name and column prefix. The constructor settles that pair and throws for any other table,
 * and every statement is then a template filled in with it. Insert and Update check the right and
 * the row before they write, while Remove checks only the right. Database failures in the writes
 * leave as mrl::Error with a readable message, so a caller has one type to catch.
 */
#include "tvrx_cs/printforms/books/model/CrmDictionaryBook.h"

#include "client/RightsModel.h"
#include "platform/base/Errors.h"
#include "platform/db/Db.h"

namespace tvrx {

namespace {

QString crmText(const QString &caption, const QString &text, int length)
{
    if (text.size() > length)
        throw mrl::Error(QStringLiteral("Поле \"%1\" длиннее %2 символов").arg(caption).arg(length));
    return text;
}

} // namespace

// The empty result doubles as the refusal of a table. Case is ignored but blanks are not, so the
// constructor trims the name first.
QString CrmDictionaryPrefix(const QString &table)
{
    if (table.compare(QLatin1String("CRM_SPR_STATUS_DOGOVORA"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("SD");
    if (table.compare(QLatin1String("CRM_SPR_TYPE_DOGOVORA"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("TD");
    return QString();
}

// The search does not wrap round: to go on after a hit in row 4, pass 5. A negative start counts
// as 0, and a start past the end gives -1.
int FindCrmRow(const QList<TCrmDictRow> &rows, const QString &text, bool everywhere, int from)
{
    const QString wanted = text.trimmed();
    // An empty string is a prefix of every value, so without this test a blank search would hit
    // the first row it looks at.
    if (wanted.isEmpty())
        return -1;
    for (int i = qMax(0, from); i < rows.size(); ++i) {
        const QString &v = rows[i].value;
        if (everywhere ? v.contains(wanted, Qt::CaseInsensitive) : v.startsWith(wanted, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

TCrmDictionaryBook::TCrmDictionaryBook(mrl::db::Database db, const QString &table, std::function<bool()> mayEdit)
    : m_db(std::move(db)), m_table(table.trimmed().toUpper()), m_prefix(CrmDictionaryPrefix(table.trimmed())),
      m_mayEdit(std::move(mayEdit))
{
    // Past this point m_table is one of the two known names, which is what lets sql() paste it in
    // as text; table and column names cannot be bound as parameters.
    if (m_prefix.isEmpty())
        throw mrl::Error(QStringLiteral("Неизвестный справочник %1").arg(table));
}

bool TCrmDictionaryBook::mayEdit() const
{
    // The right is asked anew on each call and not remembered. A supplied callback replaces the
    // rights model entirely.
    if (m_mayEdit)
        return m_mayEdit();
    return TRightsModel(m_db).IsFunctionAllowed(QStringLiteral("CorSprav"));
}

// %table% and %sc% are the fixed pair's.
QString TCrmDictionaryBook::sql(QString text) const
{
    // For the status table "%sc%_VALUE" becomes "SD_VALUE". Only names are replaced; values go in
    // through bound parameters.
    text.replace(QLatin1String("%table%"), m_table, Qt::CaseInsensitive);
    text.replace(QLatin1String("%sc%"), m_prefix, Qt::CaseInsensitive);
    return text;
}

void TCrmDictionaryBook::checkRow(const TCrmDictRow &row) const
{
    if (!mayEdit())
        throw mrl::Error(QStringLiteral("Правка справочника Вам запрещена"));
    if (row.value.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Поле \"Значение\" должно быть заполнено"));
    // Lengths are taken from the text as given, outer blanks included, because the writes bind
    // that same text. The returned copies are not needed; the calls are made for their exception.
    crmText(QStringLiteral("Значение"), row.value, 40);
    crmText(QStringLiteral("Описание"), row.descr, 100);
}

QList<TCrmDictRow> TCrmDictionaryBook::Rows() const
{
    mrl::db::Query q(m_db);
    // No order is requested; the stored order number travels with each row for the caller to use.
    q.exec(sql(QStringLiteral("SELECT %sc%_VALUE, %sc%_DESCR, %sc%_ORDER FROM %table%")));
    QList<TCrmDictRow> out;
    while (q.next())
        out << TCrmDictRow{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toInt()};
    return out;
}

namespace {

// Being noreturn, it ends the catch blocks that call it. A repeated key gets the dictionary's own
// wording with the value in it; other kinds keep the database's message.
[[noreturn]] void crmRethrow(const mrl::db::SqlError &e, const QString &value)
{
    if (e.kind() == mrl::db::SqlError::Kind::UniqueKey)
        throw mrl::Error(QStringLiteral("Уже существует такое имя:") + value + QStringLiteral(" в справочнике, измените имя!"));
    throw mrl::Error(e.message());
}

} // namespace

void TCrmDictionaryBook::Insert(const TCrmDictRow &row)
{
    checkRow(row);
    try {
        m_db.exec(sql(QStringLiteral("INSERT INTO %table% (%sc%_VALUE, %sc%_DESCR, %sc%_ORDER) VALUES (:v, :d, :o)")),
                  {{QStringLiteral("v"), row.value}, {QStringLiteral("d"), row.descr}, {QStringLiteral("o"), row.order}});
    } catch (const mrl::db::SqlError &e) {
        crmRethrow(e, row.value);
    }
}

void TCrmDictionaryBook::Update(const QString &oldValue, const TCrmDictRow &row)
{
    checkRow(row);
    try {
        // The value is itself the key and may be what is being changed, so the row is found by its
        // former value. Renaming "A" to "B" binds old = "A" and v = "B".
        const int changed = m_db.exec(
            sql(QStringLiteral("UPDATE %table% SET %sc%_VALUE = :v, %sc%_DESCR = :d, %sc%_ORDER = :o WHERE %sc%_VALUE = :old")),
            {{QStringLiteral("v"), row.value},
             {QStringLiteral("d"), row.descr},
             {QStringLiteral("o"), row.order},
             {QStringLiteral("old"), oldValue}});
        // This mrl::Error is not a SqlError, so it passes the handler below with its text intact.
        if (changed == 0)
            throw mrl::Error(QStringLiteral("Значение \"%1\" удалено другим пользователем").arg(oldValue));
    } catch (const mrl::db::SqlError &e) {
        crmRethrow(e, row.value);
    }
}

void TCrmDictionaryBook::Remove(const QString &value)
{
    if (!mayEdit())
        throw mrl::Error(QStringLiteral("Правка справочника Вам запрещена"));
    try {
        m_db.exec(sql(QStringLiteral("DELETE FROM %table% WHERE %sc%_VALUE = :v")), {{QStringLiteral("v"), value}});
    } catch (const mrl::db::SqlError &e) {
        // Use by other records is not looked up beforehand; the foreign key's refusal is what
        // reveals it.
        if (e.kind() == mrl::db::SqlError::Kind::ForeignKey)
            throw mrl::Error(QStringLiteral("Значение удалить нельзя! Есть зависимые записи!"));
        throw mrl::Error(e.message());
    }
}

} // namespace tvrx
