#pragma once
// "Выбор товара": the goods of an organisation's CRM contracts, stage by
// stage, collected into the chosen rows that document entry takes into its
// lines (ImportGoodsFromCRM); the goods the catalogue lacks are made first.

#include "tvrx_cs/goodscard/model/CrmGoods.h"

#include "clientui/MarelChild.h"
#include "platform/data/SqlDataSet.h"

class QLabel;
class QPushButton;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TfGetTovarFromCRM : public TMarelSaveDialog {
    Q_OBJECT

public:
    TfGetTovarFromCRM(mrl::db::Database db, TCrmGoodsTable &taken, QWidget *parent = nullptr);
    ~TfGetTovarFromCRM() override;

    // Opens the three lists; the number of contracts found.
    int Open(const QString &orgCode, const QString &number, const QString &extraNumber, int kind);
    mrl::data::SqlDataSet &contracts() { return m_contracts; }
    mrl::data::SqlDataSet &stages() { return m_stages; }
    mrl::data::SqlDataSet &goods() { return m_goods; }
    QLabel *orgLabel = nullptr, *contractLabel = nullptr, *kindLabel = nullptr;
    QPushButton *addButton = nullptr, *addAllButton = nullptr, *clearButton = nullptr;

private:
    TCrmGoodsTable &m_taken;
    mrl::data::SqlDataSet m_contracts, m_stages, m_goods;
    mrl::ui::DataGrid *m_contractGrid, *m_stageGrid, *m_goodsGrid, *m_takenGrid;
};

// The CRM goods of the organisation's contract (its number and extra
// number when given) of Kind (0 both, 1 incoming, 2 outgoing) chosen into
// Taken; true when the user confirmed, the missing goods then made in the
// warehouses the goods settings name.
bool ImportGoodsFromCRM(mrl::db::Database db, const QString &orgCode, const QString &number, const QString &extraNumber,
                        int kind, TCrmGoodsTable &taken, QWidget *parent = nullptr);

} // namespace tvrx
