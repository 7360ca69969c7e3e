#pragma once
// The register marks of lines and payments.
//
// I_SET_OTMETKA (@table, @key, @value; out @rows): sets OTMETKA of one row
//   of a table of a fixed list: "SCL_MOVE" by RECNO (the movement
//   journal's lines), "SCL_PLAT" by UNICUM_PLT (payments). A payment is
//   marked with the login's right OTMET_PLATDOC and unmarked with
//   SNYAT_OTMET_PLATDOC. @rows is 0 when the row has gone.

namespace srv {

class ProcedureRegistry;

void RegisterMarkProcedures(ProcedureRegistry &registry);

} // namespace srv
