/*
 * Feeds a row set either from a caller's CreateRecordSetProc or from its own SQL text and
 * connection. The constructor registers two sources, one that returns an executed query and one
 * that hands over the SQL text; the callback takes precedence in both.
 */
#include "client/UpdatedDataSet.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"

namespace tvrx {

TUpdatedADODataSet::TUpdatedADODataSet(QObject *parent) : TUpdatedADODataSet(mrl::db::Database(), QString(), parent) {}

TUpdatedADODataSet::TUpdatedADODataSet(mrl::db::Database db, const QString &sql, QObject *parent)
    : RowSet(parent), m_db(std::move(db)), m_sql(sql)
{
    // The lambdas read the members when called, so a callback or text set after construction
    // counts.
    setSource([this](const QVariantMap &params) { return CreateRecordset(params); });
    // The SQL text is read straight into the rows.
    setSqlSource([this](const QVariantMap &params) -> std::optional<SqlText> {
        if (CreateRecordSetProc || m_db.isNull())
            return std::nullopt;
        return SqlText{m_db, m_sql, m_bindParams ? params : QVariantMap()};
    });
}

void TUpdatedADODataSet::SetSql(const QString &sql)
{
    // Keeps the text in step with the rows of an open set.
    if (isActive())
        throw mrl::InternalError(QStringLiteral("Текст запроса меняется только у закрытого набора данных"));
    m_sql = sql;
}

std::unique_ptr<mrl::db::Query> TUpdatedADODataSet::CreateRecordset(const QVariantMap &params)
{
    if (CreateRecordSetProc)
        return CreateRecordSetProc(params);
    if (m_db.isNull())
        throw mrl::InternalError(QStringLiteral("Набору данных не задано соединение с базой данных"));
    auto q = std::make_unique<mrl::db::Query>(m_db, m_sql);
    if (m_bindParams)
        q->bindAll(params);
    q->exec();
    return q;
}

void TUpdatedADODataSet::Refresh()
{
    // Without a handler this does nothing; the rows are not reloaded here.
    if (OnRefreshProc)
        OnRefreshProc(*this);
}

} // namespace tvrx
