#pragma once
// "Подтвержденные заказы": the supplier orders confirmed at least in part,
// followed to shipment and receipt, with the current order's confirmed
// lines, the requests they serve and the execution by invoice and parcel.
// "Редактировать" opens the order's delivery schedule; "Удалить" removes
// its confirmation (right 100007, checked again by the server).

#include "orders/frame/model/OrderSettings.h"
#include "orders/messaging/model/MessageServer.h"
#include "orders/otbor/model/GlobalOtbors.h"

#include "client/CrmRights.h"
#include "client/ReportCatalogue.h"
#include "platform/db/Database.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QAction;
class QMenu;
class QSplitter;
class QTableWidget;
class QTabWidget;

namespace orders {

struct TAcceptedOrder;
struct TLineParcel;
class TKeptGridLayouts;
class TKeptSplitters;

class TvwAccOrders : public QWidget, public IMessageReciever {
    Q_OBJECT

public:
    // Edit opens the delivery schedule of an order; Messages may be null.
    // Reports (place 1004 of the report catalogue) fill "Печать → Отчеты FR";
    // RunReport runs the chosen one.
    TvwAccOrders(mrl::db::Database db, TGlobalOtbors &otbors, tvrx::TSecurityRights rights, TMessageServer *messages,
                 std::function<void(qint64)> edit, QWidget *parent = nullptr);
    std::function<QList<tvrx::TReportMenuEntry>()> Reports;
    std::function<void(int reportId)> RunReport;
    // "Загрузка выделенных заказов в счет": the selected orders into the proforma editor.
    std::function<void(const QList<qint64> &orders)> CreateProforma;
    QList<qint64> SelectedOrders() const;
    // The parcel commands with the current order: "Создать посылку на
    // основе заказа" (a new parcel, the order as its new invoice), "Добавить
    // заказ в посылку" (a new invoice of the open parcel), "Добавить заказ в
    // инвойс" (into its current invoice). Unset: the commands stay disabled.
    enum class TWayBillAdd { NewParcel, NewInvoice, CurrentInvoice };
    void SetWayBillCommand(std::function<void(qint64 order, TWayBillAdd how)> add);
    QMenu *ReportsMenu() const { return m_reports; }
    ~TvwAccOrders() override;

    bool Notify(const QUuid &eventId, const QByteArray &payload) override;
    void Refresh(const QUuid &eventId, int mode) override;

    // "Обновить": the list again, on the same order when it is still there.
    void RefreshList();
    // "Удалить": the current order's confirmation.
    void RemoveConfirmation();
    qint64 CurrentOrder() const;
    bool SelectOrder(qint64 id);
    QTableWidget *OrdersGrid() const { return m_orders; }
    QTableWidget *LinesGrid() const { return m_lines; }
    QTableWidget *ExecutionGrid() const { return m_execution; }
    QTableWidget *RequestsGrid() const { return m_requests; }
    // "Посылки": the parcels of the current line, and the requests of the
    // current parcel's row.
    QTableWidget *ParcelsGrid() const { return m_parcels; }
    QTableWidget *ParcelRequestsGrid() const { return m_parcelRequests; }
    QLabel *StatusLine() const { return m_status; }
    QSplitter *ListSplitter() const { return m_split; }
    QSplitter *TabsSplitter() const { return m_lower; }
    // "Печать реестра": the list into a workbook titled with the caption.
    QString PrintList();

private:
    void openList();
    void showLines();
    void showLineDetails();
    void showParcelRequests();
    void filtersChanged();
    void noteEdited(int row, int column);
    // Column layouts in columns.ini ("SuoHeaders", "SuoDetails") and the
    // grids' menus; in forms.ini the list's height ("HSplit") and the tabs'
    // width ("VSplit").
    void restoreLayout();

    mrl::db::Database m_db;
    tvrx::TSecurityRights m_rights;
    TMessageServer *m_messages;
    TMessageServer::Subscription *m_subscription = nullptr;
    std::function<void(qint64)> m_edit;
    TVarList m_filters;
    int m_filterHandler = 0;
    QString m_baseCaption;
    QList<qint64> m_ids;
    QList<std::pair<qint64, QDate>> m_lineKeys;
    QList<TLineParcel> m_parcelKeys;
    QTableWidget *m_orders, *m_lines, *m_requests, *m_execution, *m_parcels, *m_parcelRequests;
    QLabel *m_status;
    QSplitter *m_split, *m_lower;
    QMenu *m_reports;
    QList<QAction *> m_wayBillActions;
    std::function<void(qint64, TWayBillAdd)> m_addToWayBill;
    bool m_filling = false;
    std::unique_ptr<TKeptGridLayouts> m_layouts;
    std::unique_ptr<TKeptSplitters> m_splits;
};

// Form 215, the register: Show creates it when none is open and brings it forward.
class TAcceptedOrderActivator : public TFormActivation {
public:
    explicit TAcceptedOrderActivator(std::function<void()> show) : m_show(std::move(show)) {}
    void Activate(int) override { m_show(); }
    int GetFormId() const override { return 215; }

private:
    std::function<void()> m_show;
};

} // namespace orders
