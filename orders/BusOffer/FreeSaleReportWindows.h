#pragma once
// The report windows of the free-sale goods (TLReport1, TLReport2,
// TLReport3): a read-only list over the report's statement, read again by
// "Обновить" (F5).

#include "orders/BusOffer/model/FreeSaleReports.h"

#include "platform/data/SqlDataSet.h"

#include <QWidget>

namespace mrl::ui {
class DataGrid;
}

namespace orders {

class TLReport : public QWidget {
    Q_OBJECT

public:
    TLReport(mrl::db::Database db, TFreeSaleReport report, QWidget *parent = nullptr);
    mrl::data::SqlDataSet &List() { return m_list; }
    void Refresh();

private:
    mrl::data::SqlDataSet m_list;
    mrl::ui::DataGrid *m_grid;
};

// The child window's object name: one of each report at a time.
QString FreeSaleReportWindowName(TFreeSaleReport report);

} // namespace orders
