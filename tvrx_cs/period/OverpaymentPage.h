#pragma once
// Page 2 of period closing, "Погашение переплат поставщиков": the
// overpayments of the old period in a grid and their extinguishing by
// invoices (OkBtn "Погасить переплаты").

#include "tvrx_cs/period/model/PeriodOverpayments.h"

#include "platform/data/DataSet.h"

#include <QWidget>

class QGroupBox;

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TDM_Dolg2Doc;

class TOverpaymentPage : public QWidget {
    Q_OBJECT
public:
    explicit TOverpaymentPage(QWidget *parent = nullptr);

    // Builds and shows the list; false (after the message) when it failed.
    bool LoadOverpayments(TPeriodClosing &run, const TOverpaymentFilter &filter = {});
    // A change of the date or the warehouse closes the list.
    void CloseList();
    bool IsOpen() const { return m_open; }
    int RowCount() const { return int(m_list.size()); }
    // "Погасить переплаты": the run, its message and the rebuilt list.
    bool ExtinguishOverpayments(TPeriodClosing &run, TDM_Dolg2Doc &module, const TOverpaymentFilter &filter = {});

    QGroupBox *Group = nullptr;
    mrl::ui::DataGrid *Grid = nullptr;

private:
    mrl::data::DataSet m_table; // QueryKass
    QList<TOverpayment> m_list;
    bool m_open = false;
};

} // namespace tvrx
