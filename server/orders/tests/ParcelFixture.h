#pragma once
// The parties of the parcel tests: products 1 and 2, suppliers
// 1 (П1 "Поставщик 1") and 2 (П2 "Поставщик 2"), requests 1 and 2 each
// asking 10 of product 1 on Day.

#include "platform/db/Database.h"

#include <QDateTime>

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
