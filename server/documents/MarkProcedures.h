#pragma once
// The marks the registers switch in place.
//
// I_SET_OTMETKA (@table, @key or @keys, @value; out @rows): sets OTMETKA
//   of the rows of a table of a fixed list: "SCL_MOVE" by RECNO (the
//   movement journal's lines), "SCL_PLAT" by UNICUM_PLT (payments),
//   "SCL_NAKL" and "SCL_ARCN" by UNICUM_NUM (a goods document, live or
//   archived, with its lines). A payment is marked with the login's right
//   OTMET_PLATDOC and unmarked with SNYAT_OTMET_PLATDOC; a document with
//   OTMET_SCLDOC and CHAT_OTM_SCLDOC, several at once with both and
//   OTM_ALL_SCLDOC (CH_OTM_ALL_SCLDOC to unmark), never in a closed period
//   the login may not change. @rows counts the rows (headers) marked; a
//   row that has gone adds nothing.
// I_SET_VOZVRAT (@unicum_num, @archive, @value; out @rows): the return mark
//   VOZVRAT_PR of a goods document and its lines, with the right
//   VozvrReestr, outside a closed period.
// I_OPLATA_ON (@unicum_num, @archive, @opltdate; out @rows): the
//   register's payment mark with the right OplatReestr: every line paid
//   whole, the document paid on @opltdate (null: date unknown).
// I_SET_LINE_POINTS (@archive, @docs, @lines; out @rows): the points BALL1
//   .. BALL4 and the mark OS_OTM of a saved document's lines, outside a
//   closed period. @docs lists maps {unicum_num, id_sclad}: the document
//   and the documents stored with it (a transfer's receipt), id_sclad 0
//   for each line's own warehouse. @lines lists maps {name_predm, partia,
//   id_sclad, srok, b1 .. b4, os_otm}: a line found by its article, lot,
//   warehouse and expiry; a point that is NULL keeps the stored one, one
//   that is no number is refused with "Неправильный формат числа!".
//   Optional @unicum_num names the document itself (each line's own
//   warehouse), @companions (0..2) the documents stored with it under the
//   ids below it, in the warehouse @companion_sclad.

namespace srv {

class ProcedureRegistry;

void RegisterMarkProcedures(ProcedureRegistry &registry);

} // namespace srv
