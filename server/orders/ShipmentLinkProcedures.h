#pragma once
// The link of a saved receipt to the supplier-order shipment it came from:
// each stored line of the receipt points (SCM_TOMOVE) to the delivered
// product, the buyer's request and the supplier order of its source.
//
// I_LINK_SCM_TOMOVE (@unicum_num, @links): @links is a list of maps, one a
//   source line, with the texts sdp_sde_id, sdp_pr_id, sdp_swb_id,
//   soi_bof_id, soi_suo_id, soi_pr_id, soi_soa_deliverydate, articul and
//   pprim (an empty text stores NULL), and optionally num_predmt, the
//   document's line the source went into. Every stored line of the document
//   gets at most one link row: that of the source naming its line number
//   (of its article), else that of the first source without a line number
//   of its article whose note equals its lot's note (PPRIM). The rows written before for
//   the document's lines, and those of the same parcels whose lines a
//   correction replaced, are replaced. Returns the number of rows written.
//   Called inside the save's transaction it joins it, so a failure takes
//   the save back with it. A text that is no number or date is refused
//   with "Неверное значение ... в связи с SCM".

namespace srv {

class ProcedureRegistry;

void RegisterShipmentLinkProcedures(ProcedureRegistry &registry);

} // namespace srv
