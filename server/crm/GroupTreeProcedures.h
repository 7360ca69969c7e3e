#pragma once
// The product-group tree's procedure, one transaction:
//
// scm_delete_GroupTree (@pg_groupid): the group with every group below it,
//   their products (and the products that depend on them), the products'
//   own and additional prices, analogues and supplier articles with their
//   supplier prices and departure stations. A product that anything else
//   refers to (a document line) refuses it, nothing removed: "Товары
//   используются в документах. Удаление невозможно\r\n(" + the reference's
//   constraint + ")".
//
// The supplier price lists' procedures, each one transaction:
//
// SCM_PRODUCT_DELETE (@pr_id): the product with its dependents, analogues,
//   own, additional and supplier prices, supplier articles and stage goods.
//   A request or order line (any other reference) keeps it: "Нельзя удалить
//   товар, участвующий в заявках".
// SCM_ARTCMAP_SAVE (@sam_pr_id, @sam_prv_id or @par_nuser, @old_prv_id, the
//   columns given): a supplier row, new when @old_prv_id is null, else the
//   one of that supplier (which may change); sam_updatedate is now. An
//   organisation named by its code gets its scm_partner row; OUTPUT
//   @sam_prv_id. Moving a row away
//   from its further prices is refused: "У поставщика этого товара
//   существуют дополнительные цены".
// SCM_ARTCMAP_DELETE (@sam_pr_id, @sam_prv_id): the same refusal while the
//   row has further prices.
// SCM_FOREIGNPRICE_SAVE (@fp_prn_id, @fp_pr_id, @fp_par_id, @fp_price,
//   @old_prn_id, @old_par_id): a further price, new when @old_prn_id is null;
//   a supplier without a row for the product: "Поставщик "<name>" не
//   продает этот товар".

namespace srv {

class ProcedureRegistry;

void RegisterGroupTreeProcedures(ProcedureRegistry &registry);

} // namespace srv
