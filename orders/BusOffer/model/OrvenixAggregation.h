#pragma once
// The client-specific aggregation: every product of a chosen group (with
// its subgroups; a negative group: all products) that still has open
// request quantity, with the supplier of its mapping of lowest priority,
// and the open request lines of each. The user types per line how much to
// order and may set a new planned quantity (0 deletes the line); the save
// (SCM_CLIENT_AGGREGATE) writes the quantities into supplier orders of the
// user's own login, new ones or (attach) those still open.
//
//   TdmOrvenixAggOrders dm(db);
//   if (!dm.LoadGroup(group)) ShowInfo("Нет заявок для обработкм");
//   dm.SetQuantity(line, "2,5");   // mrl::Error for a text that is no number
//   dm.SaveOrders(false);

#include "platform/base/Fixed4.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace orders {

struct TOrvenixProduct {
    qint64 id = 0;
    QString articul, name;
    mrl::Fixed4 required;
    qint64 supplierId = 0; // sam_prv_id, 0 without a mapping
    QString supplierCode;  // prv_name: the supplier's par_nuser
    double price = 0;
    QString codValut;
    mrl::Fixed4 ordered; // what is typed for its lines
};

struct TOrvenixRequestLine {
    qint64 productId = 0, offer = 0, customerId = 0;
    QString customerCode;
    QDate planStart, planEnd;
    qint64 urgencyId = 0;
    QString urgencyName; // "Срочность"
    mrl::Fixed4 required;
    std::optional<mrl::Fixed4> amount, newAmount;
};

struct TSupplierChoice {
    qint64 id = 0;
    QString code;
    double price = 0;
    QString codValut;
    QVariant priority;
};

class TdmOrvenixAggOrders {
public:
    explicit TdmOrvenixAggOrders(mrl::db::Database db) : m_db(std::move(db)) {}

    // False when the group has no product or no request line open.
    bool LoadGroup(qint64 groupId);
    const QList<TOrvenixProduct> &Products() const { return m_products; }
    const QList<TOrvenixRequestLine> &Lines() const { return m_lines; }
    QList<int> LinesOf(int product) const;
    // The product's mappings, by priority.
    QList<TSupplierChoice> Suppliers(int product) const;
    void ChooseSupplier(int product, const QString &code);
    // Empty clears; a number above the line's need also sets its new plan.
    void SetQuantity(int line, const QString &text);
    void SetNewAmount(int line, std::optional<mrl::Fixed4> amount);
    // The orders written, "12,13".
    QString SaveOrders(bool attach);

private:
    mrl::db::Database m_db;
    QList<TOrvenixProduct> m_products;
    QList<TOrvenixRequestLine> m_lines;
};

} // namespace orders
