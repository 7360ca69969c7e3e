#pragma once
// The VAT split of goods documents, each one transaction (callProcedure):
//   I_CALC_NALG (@mode, @znak_drb, @unic, @proc_nal ...): mode 1 answers
//   one row of eight amounts for the goods document @unic: BEZ20, NDS20,
//   BEZ10, NDS10, NO_NDS, NAL_PR, BEZ18, NDS18, rounded to @znak_drb
//   decimals. Other modes belong to the payments and are refused.
// A line's VAT is |NALOGMONEY|, its sales tax |NAL_PR_RUB| and its gross
// |SUM_PREDM| less the sales tax; the ratio VAT / gross names the rate:
// above 0.16 twenty percent, above 0.12 eighteen, else ten; a line without
// VAT (or without gross) goes to NO_NDS.

#include "platform/db/Database.h"

#include <QList>

#include <array>
#include <map>

namespace srv {

class ProcedureRegistry;

enum TVatColumn { VatBez20, VatNds20, VatBez10, VatNds10, VatNoNds, VatNalPr, VatBez18, VatNds18, VatColumnCount };
using TVatSplit = std::array<double, VatColumnCount>;

// The split of each of Documents (documents without lines are left out),
// over the live lines or those of the archive, in a few grouped reads.
std::map<int, TVatSplit> CalcDocumentVat(mrl::db::Database db, const QList<int> &documents, int digits,
                                         bool archive = false);

void RegisterTaxProcedures(ProcedureRegistry &registry);

} // namespace srv
