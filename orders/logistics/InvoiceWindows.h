#pragma once
// The invoices register "Инвойсы": every supplier invoice with its parcel,
// supplier, transport and state, the products of the current invoice with
// what is taken in and missing (and the requests and orders of a product),
// and the transports that carry it. "Создать транспорт" makes a transport
// of the marked invoices.

#include "orders/logistics/model/InvoiceRegister.h"
#include "orders/otbor/model/GlobalOtbors.h"

#include "client/CrmRights.h"
#include "client/ReportCatalogue.h"

#include <QWidget>

#include <functional>
#include <memory>

class QMenu;
class QTableWidget;

namespace orders {

class TKeptGridLayouts;

class TvwDeliveryFrm : public QWidget {
    Q_OBJECT

public:
    // CreateTransport opens the transport editor with the marked invoices;
    // OpenParcel (when set) the parcel editor on an invoice's parcel.
    TvwDeliveryFrm(mrl::db::Database db, TGlobalOtbors &otbors, tvrx::TSecurityRights rights,
                   std::function<void(const QList<TInvoiceRecord> &)> createTransport, QWidget *parent = nullptr);
    ~TvwDeliveryFrm() override;
    std::function<void(qint64 parcel)> OpenParcel;
    std::function<QList<tvrx::TReportMenuEntry>()> Reports;
    std::function<void(int reportId)> RunReport;

    // "Обновить": the list again, on the same invoice.
    void RefreshList();
    // "Создать транспорт": the marked rows in list order.
    QList<TInvoiceRecord> MarkedInvoices() const;
    qint64 CurrentInvoice() const;
    bool SelectInvoice(qint64 id);
    QTableWidget *Invoices = nullptr, *Products = nullptr, *Requests = nullptr, *Orders = nullptr, *Routes = nullptr;

private:
    void openList();
    void showDetails();
    void showProductDetails();

    mrl::db::Database m_db;
    tvrx::TSecurityRights m_rights;
    std::function<void(const QList<TInvoiceRecord> &)> m_createTransport;
    TVarList m_filters;
    int m_filterHandler = 0;
    QList<TInvoiceRow> m_rows;
    QList<TInvoiceProductRow> m_products;
    QMenu *m_reports = nullptr;
    std::unique_ptr<TKeptGridLayouts> m_layouts;
    bool m_filling = false;
};

} // namespace orders
