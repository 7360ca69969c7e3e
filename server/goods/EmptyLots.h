#pragma once
// Deleting a warehouse's empty lots, which only the procedures write.
//
// PMX_DELETE_EMPTY_LOTS (@id_sclad): deletes the SCL_SROK rows of the
//   warehouse whose balance and new-period balance are 0 and whose article,
//   expiry and lot code no movement line of that warehouse names (a missing
//   expiry matches only a missing one, a missing lot code an empty one);
//   out @deleted, the rows deleted. A warehouse that does not exist is an
//   error.

namespace srv {

class ProcedureRegistry;

void RegisterEmptyLotProcedures(ProcedureRegistry &registry);

} // namespace srv
