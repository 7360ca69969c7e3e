#pragma once
// "Расчет с поставщиками": the suppliers' settlement in the chosen currency
// over the payment date filter's period above the current supplier's
// documents with running balances. "Обновить" reads it again; the toggle
// "Отгрузка с учетом подтверждения" counts what confirmed orders still
// hold as shipments; "Печать реестра" and "Печать товаров" put the list
// or the documents into a workbook.

#include "orders/otbor/model/GlobalOtbors.h"
#include "orders/reports/model/SupplierSettlement.h"

#include "platform/db/Database.h"

#include <QWidget>

class QAction;
class QComboBox;

namespace orders {

class TReportGrid;

class TfrmRptPost1 : public QWidget {
    Q_OBJECT

public:
    TfrmRptPost1(mrl::db::Database db, TGlobalOtbors &otbors, QWidget *parent = nullptr);
    ~TfrmRptPost1() override;

    // "Обновить": a database error is shown and the report stays as it was.
    void RefreshReport();
    bool SelectSupplier(qint64 supplier);
    QString PrintList();
    QString PrintDetails();
    TReportGrid *List() const { return m_list; }
    TReportGrid *Details() const { return m_details; }
    QComboBox *Currency() const { return m_currencyBox; }
    QAction *AcceptedToggle() const { return m_acceptedToggle; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showDetails();
    void filtersChanged();

    mrl::db::Database m_db;
    TSupplierSettlement m_report;
    TVarList m_filters;
    std::shared_ptr<TUseAccepted> m_accepted;
    std::shared_ptr<TSettlementCurrency> m_currency;
    int m_filterHandler = 0;
    QString m_baseCaption;
    TReportGrid *m_list, *m_details;
    QComboBox *m_currencyBox;
    QAction *m_acceptedToggle;
};

} // namespace orders
