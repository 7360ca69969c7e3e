#pragma once
// Goods taken from the CRM: the contracts of an organisation, the goods of
// their stages, the rows the user collects, and the goods the warehouse
// catalogue lacks made in SCL_ARTC. All creations are one transaction;
// each is an insert of a missing (article, warehouse) only, so goods that
// exist keep their rows and a failure half-way makes nothing.
//
//   TCrmGoodsTable taken;                      // "hhh"
//   taken.Add(stageGoods);                     // the current stage row
//   CreateMissingCrmGoods(db, taken.rows(), chosen, targets);

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tvrx {

// The label of the goods kind: 0 both, 1 incoming, 2 outgoing.
QString CrmGoodsKindText(int kind);
// The contracts of :pUser, narrowed to :pDG_NUMBER / :pDG_DOPNUMBER where given.
QString CrmGoodsContractsSql(bool byNumber, bool byExtraNumber);
// The stages of the contract :DG_ID.
QString CrmGoodsStagesSql();
// The goods of the stage :ST_ID of Kind, with the product and its price.
QString CrmStageGoodsSql(int kind);
// (rub - rubEnd) / (rub / 100) when both are not zero, else 0.
double CrmGoodsDiscount(double rub, double rubEnd);

// The group levels of a CRM product group, top level first: the walk up
// PG_PARENT ends at a NULL or 0 parent, a missing or repeated group; a
// longer chain keeps its top six levels.
QStringList CrmGroupPath(mrl::db::Database db, const QVariant &groupId);

// The memory table of the chosen goods, one row per article.
class TCrmGoodsTable {
public:
    TCrmGoodsTable();
    mrl::data::DataSet &rows() { return *m_rows; }
    const mrl::data::DataSet &rows() const { return *m_rows; }
    // The current row of a stage goods list (CrmStageGoodsSql); false when
    // the list is empty or the article is taken already.
    bool Add(const mrl::data::DataSet &stageGoods);
    int AddAll(mrl::data::DataSet &stageGoods);
    void Clear();

private:
    std::unique_ptr<mrl::data::DataSet> m_rows;
};

// Where new goods go: with CorrAllScl the login's warehouses
// (B_VIEW_SCLAD_GRP1), else with CorrAllScl_New every warehouse, else the
// warehouses chosen at login.
QList<int> CrmGoodsTargetWarehouses(mrl::db::Database db, bool allOfLogin, bool allNew, const QList<int> &chosen);
// Makes the rows' goods that some Chosen warehouse lacks, in each Target
// warehouse that lacks them, in one transaction; the number of rows made.
int CreateMissingCrmGoods(mrl::db::Database db, const mrl::data::DataSet &rows, const QList<int> &chosen,
                          const QList<int> &targets);

} // namespace tvrx
