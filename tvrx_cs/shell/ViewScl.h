#pragma once
// Goods documents and payments that span several warehouses: the data
// module behind the warehouse deletion check and the multi-warehouse
// documents window. It exists while somebody holds it:
//
//   TDM_ViewScl *m = GetViewScl(); ...; ReleaseViewScl(m);

#include <QObject>

#include <memory>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class TDM_ViewScl : public QObject {
    Q_OBJECT
public:
    TDM_ViewScl();
    ~TDM_ViewScl() override;

    // 1 when some document has lines of the warehouse and of another, else 0.
    int InManyNakl(int idSclad);
    int InManyPlat(int idSclad);

    // Number "Номер", date "Дата", kind "Д", sum "Сумма", ground "Основание",
    // from "От кого", to "Кому" of the goods documents shared with another warehouse.
    mrl::data::DataSet &Q_Nakl() { return *m_nakl; }
    mrl::data::DataSet &Q_Plat() { return *m_plat; }
    mrl::data::DataSet &Q_MULTI() { return *m_multi; }

    int useCount = 0;

private:
    std::unique_ptr<mrl::data::DataSet> m_nakl;
    std::unique_ptr<mrl::data::DataSet> m_plat;
    std::unique_ptr<mrl::data::DataSet> m_multi;
};

// The module, made when missing; each call adds one use.
TDM_ViewScl *GetViewScl();
// Removes one use; at 0 the module is freed. Null does nothing.
void ReleaseViewScl(TDM_ViewScl *module);
// Under one use of the module.
void TestMultiWarehouseDocs(int idSclad, bool &inDocs, bool &inPayments);
void OpenMultiWarehouseDocs(TDM_ViewScl &module, int idSclad);
void OpenMultiWarehousePayments(TDM_ViewScl &module, int idSclad);
void OpenMultiWarehouseList(TDM_ViewScl &module);

} // namespace tvrx
