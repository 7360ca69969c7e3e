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

namespace srv {

class ProcedureRegistry;

void RegisterCrmProductTake(ProcedureRegistry &registry);

} // namespace srv
