#pragma once
// Transports (scm_route) and the invoices they carry (scm_routedelivery).
// Each call is one transaction that locks the transport's row first, then
// the invoices' rows in the order of their ids.
//
// scm_save_route (@srt_id 0 for a new transport, @srt_unic, @srt_transport,
//   @srt_agent, @srt_departure, @srt_arrival, @srt_departure_date,
//   @srt_plan_arrival_date, @srt_sum (ten-thousandths), @srt_currency,
//   @srt_weightb (empty: the invoices' weight), the carrier as @transporter
//   (its par_id) or, for a carrier without an scm_partner row, @n_user (an
//   organisation of type "Ъ", its row made here); @header 0 leaves a stored
//   transport's own columns as they are; @invoices: a list of maps
//   {sde_id, swb_id, id_sclad, state: "new", "modified" or "deleted"}).
//   A new link also sets the invoice's arrival warehouse sde_id_sclad and
//   its current transport sde_srt_id; a modified one the warehouse alone; a
//   removed one gives sde_srt_id the invoice's other transport (the latest
//   one), or none. A new transport records the session's CRM user. Returns
//   @srt_id.
// scm_delete_route (@srt_id): the transport with its links; its invoices
//   forget it the same way.
// scm_set_route_arrival (@srt_id, @srt_arrival_date; empty clears it).
// A transport deleted meanwhile: "Транспорт %1 не найден".

namespace srv {

class ProcedureRegistry;

void RegisterRouteProcedures(ProcedureRegistry &registry);

} // namespace srv
