/*
 * Holds stateless helpers for document entry: queries that run once, catalogue tests, text
 * handling and field writes. The query helpers share one rule, that a null Database is replaced by
 * a pooled connection, and those that read a text or a column go through OpenSQLQuery. The two
 * forced setters share ForcedWrite, which lifts a field's read-only state for the length of one
 * write.
 */
#include "tvrx_cs/documents/model/DocRoutines.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "client/DBPool.h"

#include "platform/db/Catalogue.h"
#include "platform/db/Procedure.h"
#include "platform/data/DataSet.h"

namespace tvrx {

namespace {

mrl::db::Database connection(mrl::db::Database db)
{
    return db.isNull() ? GetFreeDatabase() : db;
}

// The read-only state of a field back as it was, however the write ends.
class ForcedWrite {
public:
    // The old state is taken before the body lifts it. The destructor puts it back even when
    // setValue throws, and copying is barred so that this happens once.
    explicit ForcedWrite(mrl::data::Field &field) : m_field(field), m_readOnly(field.isReadOnly())
    {
        m_field.setReadOnly(false);
    }
    ~ForcedWrite() { m_field.setReadOnly(m_readOnly); }
    ForcedWrite(const ForcedWrite &) = delete;
    ForcedWrite &operator=(const ForcedWrite &) = delete;

private:
    mrl::data::Field &m_field;
    bool m_readOnly;
};

} // namespace

std::unique_ptr<mrl::db::Query> OpenSQLQuery(const QString &sql, const mrl::db::Params &params, mrl::db::Database db)
{
    // If exec throws, the unique_ptr frees the query on the way out.
    auto query = std::make_unique<mrl::db::Query>(connection(std::move(db)));
    query->exec(sql, params);
    return query;
}

bool CheckSQLCondition(const QStringList &statements, const mrl::db::Params &params, mrl::db::Database db)
{
    // One connection is taken for the whole batch, so a later statement sees what an earlier one
    // left in the session.
    const mrl::db::Database conn = connection(std::move(db));
    for (const QString &sql : statements) {
        mrl::db::Query query(conn);
        query.prepare(sql);
        // Binds just the names this statement uses, since params serves the whole batch.
        for (const QString &name : query.parameterNames())
            query.bind(name, params.value(name));
        query.exec();
        // The first statement that yields a result set decides, and the rest do not run. No row, a
        // null or a number other than 1 means false.
        if (query.isSelect())
            return query.next() && !query.isNull(0) && query.value(0).toInt() == 1;
    }
    return true;
}

QString SQLMessageText(const QString &sql, const mrl::db::Params &params, mrl::db::Database db)
{
    auto query = OpenSQLQuery(sql, params, std::move(db));
    return query->next() ? query->value(0).toString() : QString();
}

QStringList SQLColumnValues(const QString &sql, const mrl::db::Params &params, mrl::db::Database db)
{
    auto query = OpenSQLQuery(sql, params, std::move(db));
    QStringList values;
    while (query->next())
        values << query->value(0).toString();
    return values;
}

QString GetSysObjectType(const QString &name, mrl::db::Database db)
{
    if (name.trimmed().isEmpty())
        return {};
    // Tables and views are tried first, so a name shared with a procedure reports "U".
    if (connection(std::move(db)).catalogue().tableExists(name))
        return QStringLiteral("U");
    // The library callProcedure() runs from, so a procedure reported here is one it finds.
    const mrl::db::ProcedureLibrary *library = mrl::db::installedProcedureLibrary();
    if (library && library->find(name))
        return QStringLiteral("P");
    return {};
}

bool IsTableOrView(const QString &name, mrl::db::Database db)
{
    return GetSysObjectType(name, std::move(db)) == QLatin1String("U");
}

bool ScmWaybillExists(mrl::db::Database db)
{
    return connection(std::move(db)).catalogue().tableExists(QStringLiteral("scm_waybill"));
}

int InCommaList(const QString &item, const QString &list)
{
    // The added commas make whole items match: "5" in "15,5" is sought as ",5," in ",15,5," and
    // found at index 3, giving 4, while the 5 inside 15 is passed over.
    const QString wrapped = QLatin1Char(',') + list + QLatin1Char(',');
    return int(wrapped.indexOf(QLatin1Char(',') + item + QLatin1Char(','))) + 1;
}

QString DoubleToSingleQuotes(const QString &text)
{
    QString result = text;
    return result.replace(QLatin1Char('"'), QLatin1Char('\''));
}

QString NormalizeAccountCode(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype dash = t.indexOf(QLatin1Char('-'));
    const QString head = (dash < 0 ? t : t.left(dash)).trimmed();
    // "62-1" becomes "062-01" and "62-" becomes "062". Padding never shortens, so "1234" stays as
    // it is, and an empty text gives "000". Only the first dash divides the parts.
    QString result = head.rightJustified(3, QLatin1Char('0'));
    if (dash >= 0) {
        const QString tail = t.mid(dash + 1).trimmed();
        if (!tail.isEmpty())
            result += QLatin1Char('-') + tail.rightJustified(2, QLatin1Char('0'));
    }
    return result;
}

QString MsgGoodsAlreadyInDoc(const QString &name)
{
    return QStringLiteral("Товар %1 уже включен в документ. Изменить количество товара?").arg(name);
}

bool TooManyScladsSelected(const QString &warehouseList)
{
    // Exactly 255 characters still pass without a message.
    if (warehouseList.size() <= 255)
        return false;
    ErrorEntry(QStringLiteral("Выбрано слишком много складов!"));
    return true;
}

bool IsTableEmpty(const mrl::data::DataSet &dataSet)
{
    return !dataSet.isActive() || dataSet.isEmpty();
}

void PostIfEditing(mrl::data::DataSet &dataSet)
{
    if (dataSet.isEditing())
        dataSet.post();
}

void SetFieldFloatForced(mrl::data::Field &field, double value)
{
    ForcedWrite forced(field);
    field.setValue(value);
}

void SetFieldStrForced(mrl::data::Field &field, const QString &text)
{
    ForcedWrite forced(field);
    // Trimming serves the test only; a text that is kept is stored with its outer blanks.
    if (text.trimmed().isEmpty())
        field.clear();
    else
        field.setValue(text);
}

void SetMemoName(mrl::data::DataSet &dataSet, const QString &text)
{
    dataSet.fieldByName(QStringLiteral("memo_NAME")).setValue(text);
}

} // namespace tvrx
