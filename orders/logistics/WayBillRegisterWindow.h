#pragma once
// "Посылки": the parcels register with the current parcel's products. It
// follows the parcel date, state and manager filters and the parcels'
// refresh notice, so a parcel saved on another workstation shows here.
// "Редактировать" and "Новая" open the parcel editor; "Удалить" (right
// 100008, checked again by the server) deletes the parcel. Only the stage
// and the arrival date (typed or from the calendar of its "...") are
// stored from the list.

#include "orders/frame/model/OrderSettings.h"
#include "orders/logistics/model/WayBillRegister.h"
#include "orders/messaging/model/MessageServer.h"
#include "orders/otbor/model/GlobalOtbors.h"

#include "client/CrmRights.h"
#include "client/ReportCatalogue.h"

#include <QWidget>

class QMenu;

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QTableWidget;

namespace orders {

class TKeptGridLayouts;
class TKeptSplitters;

class TviewWayBill : public QWidget, public IMessageReciever {
    Q_OBJECT

public:
    // Edit opens the parcel editor on a parcel (0: a new one); Messages may be null.
    TviewWayBill(mrl::db::Database db, TGlobalOtbors &otbors, tvrx::TSecurityRights rights, TMessageServer *messages,
                 std::function<void(qint64)> edit, QWidget *parent = nullptr);
    ~TviewWayBill() override;

    bool Notify(const QUuid &eventId, const QByteArray &payload) override;
    void Refresh(const QUuid &eventId, int mode) override;

    // "Обновить": the list again, on the same parcel when it is still there.
    void RefreshList();
    // "Удалить": asks "Удалить посылку?" and deletes through the server.
    void DeleteWayBill();
    // The "..." of "Дата прибытия": the calendar on the row's date (today
    // when it has none); the chosen day is stored with the stage.
    void ChooseArrivalDate(int row);
    qint64 CurrentWayBill() const;
    bool SelectWayBill(qint64 id);
    // "Печать → Печать реестра": the list into a workbook titled with the caption.
    QString PrintList();
    // "Печать → Отчеты FR": the stored reports of the register's call place,
    // read each time the menu opens; RunReport runs the chosen one.
    std::function<QList<tvrx::TReportMenuEntry>()> Reports;
    std::function<void(int reportId)> RunReport;
    QMenu *ReportsMenu() const { return m_reports; }
    QTableWidget *ListGrid() const { return m_list; }
    QTableWidget *ProductsGrid() const { return m_products; }
    QTableWidget *OfferLinesGrid() const { return m_links[0].grid; }
    QTableWidget *OrderLinesGrid() const { return m_links[1].grid; }
    // With the right to edit the registers: an empty row in "По заявкам" or
    // "По заказам" on the current product, its parcel and invoice, written
    // through the server (which asks the right again) once the request or
    // order, the quantity and the planned date are typed.
    void AddLinkRow(TWayBillLinks kind);
    QLabel *StatusLine() const { return m_status; }

private:
    void openList();
    void showProducts();
    struct TLinkTab {
        TWayBillLinks kind;
        QTableWidget *grid = nullptr;
        QList<TStageRow> rows;
        bool adding = false; // the last row is a new one being typed
    };
    TWayBillProduct currentProduct() const;
    void showProductLines();
    void showLinks(TLinkTab &tab);
    void makeLinksEditable(TLinkTab &tab);
    void linkCellChanged(TLinkTab &tab, int row);
    void cellEdited(int row, int column);

    mrl::db::Database m_db;
    tvrx::TSecurityRights m_rights;
    TMessageServer *m_messages;
    TMessageServer::Subscription *m_subscription = nullptr;
    std::function<void(qint64)> m_edit;
    tvrx::TVarList m_filters;
    int m_filterHandler = 0;
    QList<TWayBillRow> m_rows;
    QList<TWayBillProduct> m_productRows;
    QTableWidget *m_list, *m_products;
    std::array<TLinkTab, 2> m_links{{{TWayBillLinks::Requests}, {TWayBillLinks::Orders}}};
    std::unique_ptr<TKeptGridLayouts> m_layouts;
    std::unique_ptr<TKeptSplitters> m_splits;
    QLabel *m_status;
    QMenu *m_reports = nullptr;
    bool m_filling = false;
};

// Form 58: the one parcels register.
class TViewWayBillsActivator : public TFormActivation {
public:
    explicit TViewWayBillsActivator(std::function<void()> show) : m_show(std::move(show)) {}
    void Activate(int) override { m_show(); }
    int GetFormId() const override { return 58; }

private:
    std::function<void()> m_show;
};

} // namespace orders
