#pragma once
// The base of the CRM register queries: any SELECT (a join too) opened as a
// local copy whose every column may be edited; the descendant writes each
// change to the database with its own statements in the hooks (through
// ExecSQLCmd, so a refused write comes as EServerError) before the copy
// takes it. A kind without a hook changes the copy only.
//
//   TUpdatedADOQuery users(db, "SELECT * FROM CRM_USERS, CRM_USERS_SECURITY WHERE ...");
//   users.Hooks().onModify = [&](mrl::data::RowUpdate &u) { ExecSQLCmd(db, "UPDATE ...", {...}); };

#include "client/UpdatedDataSet.h"
#include "platform/data/DataProvider.h"

#include <memory>

namespace tvrx {

// No signals of its own, so no meta-object either.
class TUpdatedADOQuery : public TUpdatedADODataSet {
public:
    // The data set's parameters are bound to the SQL text's.
    TUpdatedADOQuery(mrl::db::Database db, const QString &sql, QObject *parent = nullptr);
    mrl::data::PostHooks &Hooks() { return *m_hooks; }

private:
    std::shared_ptr<mrl::data::PostHooks> m_hooks;
};

} // namespace tvrx
