#pragma once
// The recalculation of a warehouse's accounting prices, article batch by
// article batch:
//
//   I_UCHET_TOVAR (@id_sclad, @n_group, @uchet_rsc, @period_rsc, @uch_nal,
//                  @Slide, @usredn, @art, @n_batch)
//     -> @art, @n_cur, @n_tot, @new_art, @otr_date
//
// Each call is one transaction over the articles from @art (from the first
// when null) in code order: it values their lines (SCL_MOVE.SUM_UCHET,
// SUM_UCVAL), writes their accounting prices and stock values (SCL_ARTC
// UCHET_CENA, UCHET_VALT, UCHET_SUM, UCHET_SMVL, KOL_SUM) and, for the
// method by lots, the lots' prices (SCL_SROK.N3, N4). A stopped or killed
// run therefore leaves the articles before some code recalculated and the
// others as they were.
//
// @uchet_rsc the method (0 average, 1 last price, 2 first price, 3 none,
// 4 the goods directory's price, 5 direct by lots), @period_rsc the
// revaluation period of methods 1 and 2 (0 none, 1 year, 2 month,
// 3 quarter), @uch_nal taxes in the price of receipts, @Slide the sliding
// method; @n_group an accounting group (null for the warehouse alone): the
// lines of all its warehouses value an article together. The first call
// (@art null) keeps the settings in the warehouse's SCLAD_R.N_2 (and N_4;
// every warehouse of the group takes the code). @n_batch (default
// kAccountingBatch) the articles of one call; @usredn, always false from the
// dialog, is not used.
//
// Out: @n_tot the articles in all, @n_cur those done by this call,
// @new_art the first of the next call (null after the last). A batch ends
// after an article with a problem: @art names it and @otr_date says what,
// "dd.mm.yyyy" of the first negative balance, for the method by lots of the
// first receipt without a lot, or "00.00.0000" when the lots' opening
// quantities differ from the article's. The caller's login needs the right
// "N117" and must see the warehouse and all of its group. How each method
// values a line: docs/architecture.md.

namespace srv {

class ProcedureRegistry;

inline constexpr int kAccountingBatch = 100;

void RegisterAccountingPriceProcedures(ProcedureRegistry &registry);

} // namespace srv
