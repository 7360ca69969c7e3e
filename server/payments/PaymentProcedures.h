#pragma once
// The procedures that write and read payments (SCL_PLAT, SCL_PMOV, SCL_ADDP).
// Each runs in one transaction, or inside the caller's (payment entry saves
// staging, INSERT_PLAT, INSERT_PLPOR and the contract link in one).
//
//   INSERT_PLAT: the payment of the lines staged by INS_TMP_MOV3 as kind
//     "L" under @unicum_tmp (0: none). Locks in the order INSERT_NAKL2 keeps:
//     the number scope's counter row of NSF_ORG, the replaced payment
//     (@corr_unicum), the goods documents paid (SCL_NAKL by UNICUM_NUM),
//     their lines (SCL_MOVE by RECNO). Results: 0 saved (@unicum_plt,
//     @n_plat_por); 1 the typed number exists in its scope; 4 an article is
//     not in the catalogue (@name_predm); 5 line @num_predmt pays more than
//     is unpaid (@kolc_predm asked, @koltreb_pr unpaid); 7 the payment to be
//     replaced is gone; 8 line @num_predmt pays a negative quantity; 9 its
//     sum is out of proportion to its goods line's price; 10 the goods line
//     it names is not there (or holds another article). A refused line
//     gives @name_predm, @num_predmt and @message, which names the line and
//     says why. 11 a sum of the header or a line is no money (not a number,
//     or beyond mrl::db::MoneyLimit); 12 the non-goods remainder of the
//     money the payment is settled in (@notovarost in roubles, @notovarval
//     in currency) is negative; 13 @sum_por is not the lines' sums plus
//     @notovarost, or @sumval_por not theirs plus @notovarval, once the
//     lines' total is rounded to the payment's decimals; 14 line @num_predmt pays in the wrong
//     direction: issue invoices and bills are paid by receipts
//     (@type_por), receipt invoices by payments out (a buyer's return, a
//     receipt invoice marked returned, is refunded so), other kinds not at
//     all. Each of these gives @message.
//     A payment dated before the closing date of its warehouses (@sclad and
//     the lines') is refused with mrl::Error "Период закрыт! Ввод и
//     коррекция запрещены" as a document that is not a bill; the payment a
//     correction replaces as a deleted payment. A refusal writes nothing
//     but a missing counter row.
//     A typed number another payment of its scope holds goes in with
//     @skip_test only when the login may NumNotUnicPlt (PaymentNumberMayRepeat),
//     else the answer is 1.
//     A replaced payment's paid quantities are released before the unpaid
//     test, and the new one keeps its CREATEDATE and FAMILY.
//     Proportion: a line pays Q of a goods line of quantity N and sum S at
//     S / N a unit, so its sum must be Q x S / N within (2 x |Q| + 2) units
//     of the last decimal the payment rounds to (@is_nalprod's rouble or
//     currency decimals, 2 when it is not packed): one unit of the price per
//     unit paid and one of each rounded part (sum without tax, taxes, sales
//     tax) covers every rounding the entry window does. A goods line priced
//     in currency, paid with a currency sum, is held to its currency price
//     and its rouble sum is left to the rate of the payment's day. A price
//     or markup typed in the payment moves the sum off the goods line's
//     price and is refused; money beyond the goods is the non-goods
//     remainder. Each goods line keeps the paid mark OPLATA_SCH: set when
//     it is paid whole, cleared when it is paid in part or not at all.
//   INSERT_PLPOR: the payment-order requisites of @unicum_plt (SCL_ADDP),
//     replacing what was there; @name_por, when given, the purpose text.
//   I_REDUCE_OVERPAYMENT (@unicum_plt, @in_currency, @left): an overpayment
//     tied to no goods keeps @left (not above its sum) as its sum and its
//     remainder, in roubles or in its currency.
//   I_ZAGRUZ_PLAT, I_ZAGR_PMOVE, I_ZAGR_PLATPOR (@unicum_plt): the header
//     row (result 7 when gone), the lines in saved order with their goods
//     line and article (a gone goods line reads as NULLs), the requisites.
//   I_ZAGR_MOVE2PLAT (@unicum_num): a goods document's lines for paying.
//   AFTER_SAVE_PLAT (@unicum_plt, @page): one row with an empty text; a site
//     that wants an action after saving registers its own.
//
// Numbering: the method row of NSF_ORG (ID_SCLAD 0, NAME_USER Char(160) +
// "L" + two method characters) says whether numbers run through all
// warehouses ("1" first) and per own organisation ("1" second); without it
// each warehouse counts on its own. The counter row is (warehouse or 0,
// Char(160) + "ПК"/"РК"/"ПБ"/"РБ" [+ own organisation]), seeded once from
// the scope's largest number.

#include <QString>

#include <set>

namespace mrl::db {
class Database;
}

namespace srv {

class ProcedureRegistry;

enum PaymentResult : int {
    PaymentOk = 0,
    PaymentNumberExists = 1,
    PaymentArticleUnknown = 4,
    PaymentOverpaid = 5,
    PaymentOldMissing = 7,
    PaymentLineNegative = 8,
    PaymentLineSum = 9,
    PaymentLineMissing = 10,
    PaymentSumInvalid = 11,
    PaymentGoodsOverSum = 12,
    PaymentSumMismatch = 13,
    PaymentDirection = 14,
};

// Whether a login may store a payment number another payment of its scope
// holds: the save and the entry window's offer to repeat it ask the same.
// Allowed(code) answers whether the login may use the function Code.
template <class Allowed>
bool PaymentNumberMayRepeat(Allowed &&allowed)
{
    return allowed(QStringLiteral("NumNotUnicPlt"));
}

// The NAME_USER of the counter row of a payment kind.
QString PaymentCounterKey(bool receipt, bool bank, const QString &ownOrg);
// The NAME_USER of the numbering-method row for Through and ByOrg.
QString PaymentMethodKey(bool through, bool byOrg);

// Sets OPLATA_SCH, CHAST_OPLT and OPLTDATE of each goods document of Docs
// from what its lines have paid.
void MarkDocumentsPaid(mrl::db::Database &db, const std::set<int> &docs);
// Whether goods document Doc (the archived one for Archive) is paid in
// whole or in part: a payment line names it, or one of its lines carries a
// paid quantity or sum. Decided from the lines, never from the header's
// marks OPLATA_SCH and CHAST_OPLT.
bool DocumentPaid(mrl::db::Database &db, int doc, bool archive = false);

void RegisterPaymentProcedures(ProcedureRegistry &registry);

} // namespace srv
