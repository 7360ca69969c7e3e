#pragma once
// The writes of the sales-hall window: halls (SCL_KLIST), their products
// lists (SCL_KPROD), registers (SCL_ECRD) and the warehouses of a list
// (SCL_ESCL). Each call is one transaction and is refused to a login
// denied "TZDMEDIT". Ids come from identity columns and are never handed
// out again.
//
//   int hall = callProcedure(db, "MRL_KTRN_HALL_SAVE", {{"id", QVariant()}, {"machine", name}, ...}).output("id").toInt();
//
// Procedures (parameters; output "id" where a row is made or kept):
//   MRL_KTRN_HALL_SAVE (id or NULL, machine, description, secdef 1..7, type, guid, stream)
//   MRL_KTRN_HALL_STREAM (id, stream)      only the settings blob
//   MRL_KTRN_HALL_DELETE (id)              with its lists, registers and warehouse rows
//   MRL_KTRN_LIST_SAVE (id or NULL, hall, number, description)
//   MRL_KTRN_LIST_DELETE (id)              its warehouse rows too; its registers keep no list
//   MRL_KTRN_ECR_SAVE (id or NULL, hall, code, description, products or NULL)
//   MRL_KTRN_ECR_DELETE (id)
//   MRL_KTRN_SCLAD_SAVE (hall, list, old or NULL, sclad)
//   MRL_KTRN_SCLAD_DELETE (list, sclad)

namespace srv {

class ProcedureRegistry;

void RegisterSalesHallProcedures(ProcedureRegistry &registry);

} // namespace srv
