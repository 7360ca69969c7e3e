#pragma once
// Cash orders and bank payment orders read from another program's table
// (plat_doc.dbf), one row a call, in the caller's transaction:
//
// MRL_PLATDOC_INSERT (@not_nal 1 bank, 0 cash; @prih incoming; @cod_plat,
//   @cod_poluch the organisations' codes; @sum_doc, @nazn, @osnov, @doc_num,
//   @doc_date, @nalog_prod the sales tax, @id_scl the warehouse or null)
//   stores one payment (SCL_PLAT and SCL_ADDP) of the organisation that
//   pays an incoming one and receives an outgoing one, its number from the
//   id counter "SCL_PLAT.UNICUM_PLT", its operation "ПРИХОД" or "РАСХОД"
//   (added to VID_OPER when missing). A payment of the same kind, direction,
//   organisations, number, date and sum stored before is not written again:
//   output @DUPLICATE true. mrl::Error for an organisation that is not
//   there.

namespace srv {

class ProcedureRegistry;

void RegisterPaymentDocImport(ProcedureRegistry &registry);

} // namespace srv
