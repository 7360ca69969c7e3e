#pragma once
// i_multi2mono: a stored goods document whose lines lie in several
// warehouses becomes one document per warehouse, each numbered by the
// server from the counter of its warehouse's scope.
//
//   exec i_multi2mono @unicum_num = 57 [, @mode = 0]
//   -> rows (UNICUM_NUM, N_PLAT_POR) of the new documents, by warehouse;
//      none when the document has one warehouse (it stays as it is)

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

namespace srv {

class ProcedureRegistry;

// A copy of document Doc's row of Table (SCL_NAKL, SCL_ADDN, …) under the id
// Id; Columns take the values of the expressions Values (bound from Extra,
// besides :n the new id and :u the old) instead of the copied ones.
void CopyDocumentRow(mrl::db::Database &db, const QString &table, int doc, int id, const QStringList &columns = {},
                     const QStringList &values = {}, const mrl::db::Params &extra = {});

void RegisterSplitProcedures(ProcedureRegistry &registry);

} // namespace srv
