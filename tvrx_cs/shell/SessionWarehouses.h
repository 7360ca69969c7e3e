#pragma once
// "Склады сеанса": the warehouses the session works on, with their keepers,
// as a child window of the main window. The smallest window built on the
// child-window bases: it keeps its placement and grid fonts and follows a
// change of the chosen warehouses.

#include "tvrx_cs/shell/MarelChild.h"

#include <memory>

class QTableView;

namespace mrl::data {
class DataSetModel;
class SqlDataSet;
} // namespace mrl::data

namespace tvrx {

class TFrmSessionWarehouses : public TMarelSave {
    Q_OBJECT
public:
    explicit TFrmSessionWarehouses(QWidget *parent = nullptr);
    ~TFrmSessionWarehouses() override;

    void AfterChangedSclad() override;

    QTableView *Grid = nullptr;
    mrl::data::SqlDataSet &List() { return *m_list; }

private:
    void reload();

    std::unique_ptr<mrl::data::SqlDataSet> m_list;
    std::unique_ptr<mrl::data::DataSetModel> m_model;
};

} // namespace tvrx
