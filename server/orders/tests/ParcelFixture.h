#pragma once
// The parties of the parcel tests: products 1 and 2, suppliers
// 1 (П1 "Поставщик 1") and 2 (П2 "Поставщик 2"), requests 1 and 2 each
// asking 10 of product 1 on Day.

#include "platform/db/Database.h"

#include <QDateTime>

#include <utility>
#include <vector>

inline void AddParcelParties(mrl::db::Database db, const QDateTime &day)
{
    db.exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Товар 1'), (2, 'A-2', 'Товар 2')");
    db.exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('П1', 'Поставщик 1'), ('П2', 'Поставщик 2')");
    db.exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (1, 'П1'), (2, 'П2')");
    for (int offer : {1, 2}) {
        db.exec("INSERT INTO scm_business_offer (bof_id, bof_person, bof_date) VALUES (:b, 1, :d)", {{"b", offer}, {"d", day}});
        db.exec("INSERT INTO scm_bp_delivery (bpd_bof_id, bpd_pr_id, bpd_amount) VALUES (:b, 1, :a)",
                {{"b", offer}, {"a", qint64(10) * 10000}});
    }
}

// Order of Supplier for 20 of product 1, dated Day.
inline void AddParcelOrder(mrl::db::Database db, int order, int supplier, const QDateTime &day)
{
    db.exec("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date, suo_cod_valut) VALUES (:s, :p, :d, 'USD')",
            {{"s", order}, {"p", supplier}, {"d", day}});
    db.exec("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount) VALUES (:s, 1, :a)", {{"s", order}, {"a", qint64(20) * 10000}});
}

// Order's confirmed line of product 1 on Day: Amount (sum 100 a unit in
// roubles, 1 in the currency), accepted for the requests as Links {request, amount}.
inline void AddParcelConfirmedLine(mrl::db::Database db, int order, const QDateTime &day, qint64 amount,
                                   const std::vector<std::pair<int, qint64>> &links)
{
    const qint64 u = 10000;
    db.exec("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount, soa_sum, soa_sum_valut)"
            " VALUES (:s, 1, :d, :a, :r, :a)",
            {{"s", order}, {"d", day}, {"a", amount * u}, {"r", amount * 100 * u}});
    for (const auto &[offer, q] : links)
        db.exec("INSERT INTO scm_bo_accepted (boa_bof_id, boa_suo_id, boa_pr_id, boa_soa_deliverydate, boa_amount)"
                " VALUES (:b, :s, 1, :d, :a)",
                {{"b", offer}, {"s", order}, {"d", day}, {"a", q * u}});
}
