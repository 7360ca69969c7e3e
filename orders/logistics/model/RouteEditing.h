#pragma once
// One transport in the editor "Редактирование транспорта": its header, the
// invoices it carries with their arrival warehouses, packages and weights,
// kept in memory until the save, which is one call of scm_save_route (the
// transport, its links and the invoices' warehouses and current transport
// in one transaction). A failed save keeps every change for the next one.
//
//   TdmEditRoute dm(db);
//   dm.NewFromInvoices(records);     // from "Инвойсы" → "Создать транспорт"
//   dm.Header().carrierCode = "ЖД";  dm.Touch();
//   dm.Save();                       // the transport's id

#include "orders/logistics/model/InvoiceRegister.h"

#include "platform/base/Fixed4.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace orders {

struct TRouteHeader {
    qint64 id = 0; // 0 until saved
    QString unic, kind, agent, departurePlace, arrivalPlace, currency;
    QDate departure, planArrival;
    mrl::Fixed4 costs;
    // The carrier: its scm_partner key, or 0 with its code alone (a carrier
    // without that row yet; the server makes it).
    qint64 carrier = 0;
    QString carrierCode;
    bool weightFromInvoices = true;
    double typedWeight = 0; // the gross weight typed while weightFromInvoices is off
};

struct TRouteInvoiceLine {
    enum Status { Unchanged, New, Modified, Deleted };
    qint64 invoice = 0, parcel = 0;
    int warehouse = 0, boxes = 0;
    double weight = 0;
    Status status = Unchanged;
};

// A carrier of the editor's list (organisations of type "Ъ"): Id is minus
// the row number for one without an scm_partner row.
struct TCarrier {
    qint64 id = 0;
    QString code, name;
};
QList<TCarrier> ReadCarriers(mrl::db::Database db);

// The editor's pick lists.
QStringList ReadTransportKinds(mrl::db::Database db); // scm_transportinfo
QStringList ReadTransportAgents(mrl::db::Database db); // scm_agentinfo
QStringList ReadStationNames(mrl::db::Database db);   // scm_station by name
QStringList ReadRouteCurrencies(mrl::db::Database db); // "" and VALUTCOD's codes
struct TWarehouseName {
    int id = 0;
    QString name;
};
QList<TWarehouseName> ReadWarehouseNames(mrl::db::Database db);

class TdmEditRoute {
public:
    explicit TdmEditRoute(mrl::db::Database db);

    // A new transport of these invoices: both dates today, "Вес из
    // инвойсов" on; modified.
    void NewFromInvoices(const QList<TInvoiceRecord> &records);
    // The stored transport Id ("Транспорт %1 не найден" when gone).
    void LoadRoute(qint64 id);

    TRouteHeader &Header() { return m_header; }
    const TRouteHeader &Header() const { return m_header; }
    // A header field was changed through Header().
    void Touch();

    // The invoices shown (removed ones left out), in their order.
    QList<TRouteInvoiceLine> Lines() const;
    void SetLineWarehouse(int row, int warehouse);
    void DeleteLine(int row);

    int Boxes() const;
    double WeightOfInvoices() const;
    // What "Вес брутто" shows: the invoices' weight while the box is on.
    double GrossWeight() const { return m_header.weightFromInvoices ? WeightOfInvoices() : m_header.typedWeight; }
    void SetWeightFromInvoices(bool on);
    void SetTypedWeight(double weight);

    bool IsModified() const { return m_modified; }
    // False when there is nothing to save; a refusal raises mrl::Error and keeps everything.
    bool Save();
    // "Создание нового транспорта", "Редактирование транспорта %d", "Просмотр транспорта %d".
    QString Caption() const;

    std::function<void(bool modified)> OnModifiedChange;

private:
    void SetModified(bool modified);

    mrl::db::Database m_db;
    TRouteHeader m_header;
    QList<TRouteInvoiceLine> m_lines; // removed stored ones kept as Deleted until the save
    bool m_modified = false;
    bool m_headerChanged = false;
};

} // namespace orders
