#pragma once
// The procedures of the goods group tree: the group paths with their stock,
// and the commands that change every article of a group.
//
//   srv::RegisterGroupProcedures(srv::ProcedureRegistry::instance());
//
// Warehouses: @S_ID one warehouse, else @str_id a list of ids separated by
// commas (",3,7,"), else every warehouse; always only those the login may
// see. Group path: @ngroup_tvr, @ngroup_tv2 ... @ngroup_tv6, from level 1
// down to the group meant (the levels below it empty). Group names compare
// by GroupNameKey, so "Чай" and "ЧАЙ" are one group on every engine.
//
// I_GET_GROUPS_TVR_INFO (@S_ID, @str_id, @need_sum): rows NGROUP_TVR,
//   NGROUP_TV2 ... NGROUP_TV6 (trimmed), COLUMN7 the actual and COLUMN8 the
//   free stock of the goods that keep stock (in packages when bit 3 of
//   @need_sum is set; 0 when @need_sum is 0), one row per group path,
//   ordered by the keys of the path. Paths that differ only in letter case
//   are one row under the spelling that sorts first.
// I_GROUP_PRICE (@name_price, @n_user, @contract, @coef_price, @rub_price,
//   @valt_price, optional @date_price, @rub_decimals, @valt_decimals): the
//   extra price of every article of the group, inserted or replacing the
//   one of the same kind, organisation and contract; a positive coefficient
//   derives the price from the article's selling price (ExtraPriceRule.h).
//   Result: the articles written. Needs the right CorrPriceSpr.
// I_GROUP_RENAME (@new_name, @nal_prod, @discounts): the group's name at
//   its level (when @new_name is given) and the sales tax NAL_PROD (when
//   @nal_prod is given) of its articles; with @discounts 1 the discount
//   scales of the group (SCL_SKID) take the new name too. Result: the
//   articles changed. Needs the right TvrView.
// I_GROUP_CORR_PRICES (@coef, or @cena_artic, @cena_bznal, @cena_valt,
//   @cena_v_bzn each when given; @rub_decimals, @valt_decimals; @reachable 1:
//   every warehouse the login may see instead of the chosen ones): the
//   selling prices of the group's articles without a fixed mark-up, then
//   their non-cash prices by COEF_BZNAL and their mark-up NDS_ARTIC in the
//   chosen warehouses. Result: the articles changed. Needs CorrPriceSpr.
// I_GROUP_HAS_DISCOUNTS (path): Result 1 when SCL_SKID holds rows of it.

#include <QString>

namespace srv {

class ProcedureRegistry;

constexpr int GroupLevels = 6;

// The key a group name is compared by: trimmed, in upper case.
inline QString GroupNameKey(const QString &name)
{
    return name.trimmed().toUpper();
}

// NGROUP_TVR for level 1, NGROUP_TV<n> for level n (1 to 6).
QString GroupColumn(int level);

void RegisterGroupProcedures(ProcedureRegistry &registry);

} // namespace srv
