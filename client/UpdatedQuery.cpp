#include "client/UpdatedQuery.h"

namespace tvrx {

TUpdatedADOQuery::TUpdatedADOQuery(mrl::db::Database db, const QString &sql, QObject *parent)
    : SqlDataSet(std::move(db), sql, parent), m_hooks(std::make_shared<mrl::data::PostHooks>())
{
    setPostStrategy(m_hooks);
}

} // namespace tvrx
