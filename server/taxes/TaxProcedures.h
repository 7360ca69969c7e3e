#pragma once
// The VAT split of goods documents, each one transaction (callProcedure):
//   I_CALC_NALG (@mode, @znak_drb, @unic, @proc_nal ...): mode 1 answers
//   one row of eight amounts for the goods document @unic: BEZ20, NDS20,
//   BEZ10, NDS10, NO_NDS, NAL_PR, BEZ18, NDS18, rounded to @znak_drb
//   decimals; mode 2 the same eight of the payment @unic over the lines
//   it pays (SCL_PMOV), its own rate @proc_nal (the payment's NALOGPRCNT
//   when not given) taking the part not tied to goods and the rounding, so
//   that the three VAT amounts add up to the payment's NALOG_POR. Modes 0,
//   10, 11 and 13 are the VAT books' (server/README.md); other modes are
//   refused. With @unic_list (ids separated by commas) in place of @unic
//   the answer has one row per listed object, its id UNIC first, then the
//   eight amounts its own call gives. Mode 1 with @type_doc and @date_end
//   answers so the list of the documents of that kind dated, or invoiced,
//   before @date_end, in id order. Every mode only reads.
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

// The payments' split by rate as SQL over SCL_PLAT under Alias, for one
// statement of many payments: Join (a LEFT JOIN over the paid lines) and an
// expression of each of the eight amounts. OwnRate: the SQL of the rate that
// takes the rest (default Alias.NALOGPRCNT); LinesWhere: a condition that
// narrows the lines read (may be empty). Amounts are absolute values, each
// rounded to Digits.
struct TPaymentVatSql {
    QString join;
    std::array<QString, VatColumnCount> columns;
};
TPaymentVatSql PaymentVatSql(const QString &alias, int digits, const QString &ownRate = {},
                             const QString &linesWhere = {});

void RegisterTaxProcedures(ProcedureRegistry &registry);

} // namespace srv
