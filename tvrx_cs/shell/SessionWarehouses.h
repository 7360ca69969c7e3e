#pragma once
// "Склады сеанса": the warehouses the session works on, with their keepers,
// as a child window of the main window. The smallest window built on the
// child-window bases: it keeps its placement and grid fonts and follows a
// change of the chosen warehouses.

#include "clientui/MarelChild.h"

#include <memory>


namespace mrl::data {
class SqlDataSet;
}
namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TFrmSessionWarehouses : public TMarelSave {
    Q_OBJECT
public:
    explicit TFrmSessionWarehouses(QWidget *parent = nullptr);
    ~TFrmSessionWarehouses() override;

    void AfterChangedSclad() override;

    mrl::ui::DataGrid *Grid = nullptr;
    mrl::data::SqlDataSet &List() { return *m_list; }

private:
    void reload();

    std::unique_ptr<mrl::data::SqlDataSet> m_list;
};

} // namespace tvrx
