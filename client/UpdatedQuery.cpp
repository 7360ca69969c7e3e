/*
 * Binds the SQL text's parameters and sends posts and deletes to one shared hook set, so handlers
 * assigned later still apply.
 */
#include "client/UpdatedQuery.h"

namespace tvrx {

TUpdatedADOQuery::TUpdatedADOQuery(mrl::db::Database db, const QString &sql, QObject *parent)
    : TUpdatedADODataSet(std::move(db), sql, parent), m_hooks(std::make_shared<mrl::data::PostHooks>())
{
    SetBindParams(true);
    OnInternalPost = OnInternalDelete = [hooks = m_hooks](mrl::data::RowUpdate &u) { hooks->apply(u); };
}

} // namespace tvrx
