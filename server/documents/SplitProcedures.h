#pragma once
// i_multi2mono: a stored goods document whose lines lie in several
// warehouses becomes one document per warehouse, each numbered by the
// server from the counter of its warehouse's scope.
//
//   exec i_multi2mono @unicum_num = 57 [, @mode = 0]
//   -> rows (UNICUM_NUM, N_PLAT_POR) of the new documents, by warehouse;
//      none when the document has one warehouse (it stays as it is)

namespace srv {

class ProcedureRegistry;

void RegisterSplitProcedures(ProcedureRegistry &registry);

} // namespace srv
