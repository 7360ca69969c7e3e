#pragma once
// Taking a product of the customer-relations catalogue (CRM_PRODUCT) into
// the warehouse catalogue.
//
//   srv::RegisterCrmProductTake(srv::ProcedureRegistry::instance());
//
// crmPRODtoARTC (@pr_id, @sclad, @all_scl): adds the product as an article
//   (pr_articul as the code, pr_name as the name, PR_OKDP_ARTIC as the OKDP
//   code, PR_WEIGHT as the unit weight, the group name as the first group)
//   to the warehouse @sclad and, by @all_scl as INSERT_TOVAR reads it, to
//   the other warehouses of the scope that the login sees and that lack the
//   code; a warehouse that has the code keeps its row. Nothing else of the
//   article is set: no stock, no prices.
//   One result row: its first column empty when the article was added to
//   @sclad, else why not (nothing written): an unknown product, a code that
//   @sclad has already, a warehouse the login may not see.
// MRL_CRM_GOODS_CREATE (@goods, @sclads; out @rows): each of @goods (maps
//   cod_artic, name_artic, cena_artic, cena_valt, prizn_valt, cod_valt and
//   groups, the list of up to six group names) made in each warehouse of
//   @sclads that lacks its code, with its prices, with the login's right
//   CorrPriceSpr and only in warehouses the login sees; a price that is no
//   number of 0 or more is refused naming the code, nothing made. @rows
//   counts the rows made.

namespace srv {

class ProcedureRegistry;

void RegisterCrmProductTake(ProcedureRegistry &registry);

} // namespace srv
