#pragma once
// "Отчет по заказам": the orders with their subtotals per supplier and
// urgency and the grand total (drawn green on money green), following the
// order date, supplier, marker, urgency and state filters and the toggle
// "Подтвержденные". "Обновить" reads it again; "Печать" puts it into a
// workbook titled with the window's caption.

#include "orders/otbor/model/GlobalOtbors.h"
#include "orders/reports/model/OrdersReport.h"

#include "platform/db/Database.h"

#include <QWidget>

class QAction;

namespace orders {

class TReportGrid;

class TfRptTvr1 : public QWidget {
    Q_OBJECT

public:
    TfRptTvr1(mrl::db::Database db, TGlobalOtbors &otbors, QWidget *parent = nullptr);
    ~TfRptTvr1() override;

    // "Обновить": the report again; a database error leaves it as it was.
    void RefreshReport();
    QString PrintReport();
    TReportGrid *Grid() const { return m_grid; }
    QAction *AcceptedToggle() const { return m_acceptedToggle; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void filtersChanged();

    mrl::db::Database m_db;
    TVarList m_filters;
    std::shared_ptr<TVarAccepted> m_accepted;
    int m_filterHandler = 0;
    QString m_baseCaption;
    TReportGrid *m_grid;
    QAction *m_acceptedToggle;
};

} // namespace orders
