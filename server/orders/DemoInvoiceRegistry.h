#pragma once
// Demo shipment of the supplier-order program, saved as the parcel editor
// saves it: a parcel from a supplier to
// a warehouse with three invoices, one in work (goods by a buyer's request,
// by an order without a request and without an order, and a product the
// warehouse's catalogue lacks), one loaded already into the warehouse's
// first receipt (linked line by line) and one closed.

#include <QDate>
#include <QList>
#include <QString>

namespace mrl::db {
class Database;
}

namespace srv {

// Who and what the shipment is made of.
struct DemoShipmentRoles {
    QString supplier, buyer, carrier; // _PARTNER codes
    int requested = 0, unordered = 0; // products whose articles the warehouse has
    int missing = 0;                  // a product the warehouse's catalogue lacks
    QList<qint64> receiptLines;       // SCL_MOVE lines the loaded invoice went into
};

// The shipment of Roles to Warehouse; returns the parcel's id.
int FillDemoShipment(mrl::db::Database &db, int warehouse, const QDate &today, const DemoShipmentRoles &roles);
// For a company without them (a test's small one): the supplier ГЛОБТРЕЙ
// ("ООО "Глоб'Трейд""), the buyer МАГНОЛИЯ, the carrier ЖДЭКСП, the
// products GT-LAMP and GT-CABLE in Warehouse's catalogue and GT-FAN outside
// it; no receipt lines.
DemoShipmentRoles FillDemoShipmentSamples(mrl::db::Database &db, int warehouse);
// The demo company's shipment: its first supplier, buyer and partner, its
// first catalogue products and the first receipt of goods it has products
// of; and a second parcel on its way with invoices of its first and last
// supplier, the last one closed. Both are saved by scm_save_waybill.
// Returns the first parcel's id, 0 when the company has none of these.
int FillDemoInvoiceRegistry(mrl::db::Database &db, int warehouse, const QDate &today);

} // namespace srv
