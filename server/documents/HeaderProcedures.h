#pragma once
// Corrections of a saved document's header from the goods-document register,
// live (SCL_NAKL) or archived (SCL_ARCN), each call one transaction that
// tests the login's own rights.
//
//   srv::RegisterHeaderProcedures(srv::ProcedureRegistry::instance());
//
// I_GET_DOP_FARM (@unicum_num, @is_arhiv): one row TYPE_DOC, NUMSCHETPL,
//   OTGRDATE, TOWN_OTPR, STATION_OTPR, N_ZD_NAKL, OPLTDATE, SCH_DATE,
//   OTDELDATE, VOZVRDATE, SCLADDATE, DATE_P_POR, NAME_TVR, BRIEFORG; Result 7
//   and no row when the document is not there (or not in the login's
//   warehouses).
// I_CORR_DOP_FARM (@unicum_num, @is_arhiv, @otgrdate, @town_otpr,
//   @station_otpr, @n_zd_nakl, @sch_date, @opltdate, @name_tvr, @otdeldate,
//   @vozvrdate, @scladdate, @numschetpl, @server_time): writes the additional
//   information. Dates are date-times, or texts "dd.mm.yyyy[ hh:mm:ss]"; NULL
//   or no date clears the column. @server_time bits 1 OTDELDATE, 2 VOZVRDATE,
//   4 SCLADDATE: that date takes the server's time of day (its typed day
//   kept). Answers one row OTDELDATE, VOZVRDATE, SCLADDATE as stored.
//   Refused (mrl::Error) without CorrDopInf, for a paid document without
//   CorrOplDoc and in the closed period; Result 7 when the document is gone.
// I_CORR_HEAD (@unicum_num, @is_arc, @my_organiz, @l_cp1_plat, @l_cp2_plat,
//   @cherz_kogo, @osnovanie, @numschetpl, @buhschetpl, @contr_por, @not_nal,
//   @valutroubl, @contrldate, @vid_doc, @stnd_uchet): writes the header
//   texts and flags. @stnd_uchet 0 or 1 is the bill's accounted flag; 2 or 3
//   (the flag plus 2, live documents) asks first: a bill that becomes
//   accounted answers one row (ANSWER_TEXT, ANSWER_CODE) without saving for
//   the first of: code 1 free stock short (the article), 2 a line priced
//   off the contract's price (the article), 3 the buyer's credit exceeded
//   (the excess); an empty text means saved. Without the ask, a free-stock
//   shortage is refused and so is a credit excess for a login denied
//   RshOverCred. The flag changes only for bills, and holds or frees their
//   free stock. A login denied CorrReestr changes the ground only, in the
//   closed period too; otherwise an accounted document needs CorrUchDoc and
//   only an unpaid bill counts as a bill for the closed period.
//   A document that another own firm or accounted state moves into another
//   numbering scope keeps its number only when it is free there, else
//   mrl::Error names the number. Paid means paid by its payment lines.
//   @crm_link 1 writes the document's CRM contract link (@ds_dg_number,
//   @ds_dg_dopnumber, @ds_st_id; @crm_arc_copy the archived row too), 2
//   deletes it; in the same transaction, and only where the link table exists.
// I_RZV_NEUCH (@unicum_num, @rub_digits, @val_digits, @nusch_dopn, @need_arc,
//   @mode): an unaccounted bill taken into the accounting as far as the
//   free stock covers it, the goods rows locked in article order and the
//   stock read under the lock. A bill covered whole becomes accounted; one
//   covered in part gives its covered quantities (a line split by quantity,
//   its sums shared to @rub_digits / @val_digits, 2 by default) to a new
//   accounted bill with the same header, requisites and CRM link, and keeps
//   the rest. The accounted bill takes the next number of the accounted
//   scope; with @nusch_dopn 1 it drops the unaccounted mark "-1/<warehouse>"
//   from the suffix. @need_arc 1 keeps the bill as it was in the archive.
//   The rights and closed period of I_CORR_HEAD's change of the flag
//   (CORR_SCHET, CorrOplDoc when paid, CorrHeadNkl, CreNUSch, ChngUchNo) and
//   the buyer's credit (RshOverCred) are refused by mrl::Error. Otherwise one
//   row (RESULT_TEXT, UNICUM_NUM): what was done, with the accounted bill's
//   id, or why nothing was (id 0, Result 1): no such bill, already accounted,
//   no free stock, a paid bill only part covered. @mode is the entry
//   window's (batches, fiscal register) and changes nothing here.
// I_CORR_NOTE (@unicum_num, @is_arc, @primech_nc, @primech_po; out @rows):
//   the document's note, with the correction right of its kind; @rows 0
//   when the document is not there for the login.
// I_APPEND_DOC_INFO (@unicum_num, @text; out @rows): @text added at the end
//   of a live document's L_CP2_PLAT unless it ends with it already.
// MRL_DOC_CRM_LINK (@kind, @id, @number, @extra, @stage, @arc_copy,
//   @delete): the record's CRM contract link (CrmDocLinks.h) written, or
//   removed with @delete; for the saves that write it with the record.

#include <QDateTime>

#include <functional>

namespace srv {

class ProcedureRegistry;

// The server's present date-time for I_CORR_DOP_FARM; empty: the database's.
using TServerClock = std::function<QDateTime()>;
void SetHeaderServerClock(TServerClock clock);

// The answer codes of I_CORR_HEAD's ask.
enum CorrHeadAnswer : int { CorrHeadFreeStock = 1, CorrHeadContractPrice = 2, CorrHeadCredit = 3 };
// @crm_link of I_CORR_HEAD.
enum CorrHeadCrmLink : int { CorrHeadCrmLeave = 0, CorrHeadCrmWrite = 1, CorrHeadCrmDelete = 2 };

// Where each user keeps his own contact type (SLCTSPRKTK), a bill kept out
// of the accounted ones that carries the information mark Info is not
// corrected ("Коррекция запрещена"), unless only "Через кого" changes.
bool MarkedUnaccountedBillRefused(bool specialMode, bool bill, bool accounted, const QString &info, bool throughWhomOnly);

void RegisterHeaderProcedures(ProcedureRegistry &registry);

} // namespace srv
