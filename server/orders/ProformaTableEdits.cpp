/*
 * Writes single rows of accepted orders, their request quantities, invoice lines and payment
 * links. The class methods hand their SQL, the row's key and further values to run, which keeps
 * one prepared statement per slot for the object's lifetime. The payment functions at the end keep
 * no state and go straight to the database. No method reports how many rows matched, so a caller
 * has to know beforehand that the row it changes exists.
 */
#include "server/orders/ProformaTableEdits.h"

#include "platform/db/Database.h"

#include <QDateTime>

namespace srv::tableedits {

using mrl::db::Database;
using mrl::db::Params;

// Midnight of the day. Keys are matched on delivery date with =, so inserts and lookups must bind
// the same value for a day; a time of day in one of them would miss the row.
QVariant DayValue(const QDate &d)
{
    return QDateTime(d, QTime(0, 0));
}

// The SQL text counts only while the slot is empty; later calls reuse what was prepared first. A
// slot must therefore stay with one statement, which is why the set and delete forms below have
// separate slots.
void TAcceptedEdits::run(std::unique_ptr<mrl::db::Query> &q, const char *sql, const TAcceptedKey &k,
                         std::initializer_list<std::pair<const char *, QVariant>> more)
{
    if (!q)
        q = std::make_unique<mrl::db::Query>(m_db, QString::fromUtf8(sql));
    // The names s, p and d belong to the key in the class's statements, so the extra values need
    // other names.
    Params p{{"s", k.order}, {"p", k.product}, {"d", DayValue(k.date)}};
    for (const auto &[name, value] : more)
        p.insert(QString::fromLatin1(name), value);
    q->bindAll(p);
    q->exec();
}

// soa_pf_id is not among the columns, so a row split off a billed one does not inherit its
// proforma.
void TAcceptedEdits::InsertSoAccepted(const TAcceptedKey &k, qint64 amount, qint64 sum, qint64 sumValut)
{
    run(m_soaInsert,
        "INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_amount, soa_sum, soa_deliverydate, soa_sum_valut)"
        " VALUES (:s, :p, :a, :r, :d, :v)",
        k, {{"a", amount}, {"r", sum}, {"v", sumValut}});
}

// All four columns are overwritten together: to release a row, the caller passes an invalid
// proforma along with the amount and sums the row is to keep.
void TAcceptedEdits::SetSoAcceptedBilled(const TAcceptedKey &k, const QVariant &proforma, qint64 amount, qint64 sum, qint64 sumValut)
{
    run(m_soaBill,
        "UPDATE scm_so_accepted SET soa_pf_id = :f, soa_amount = :a, soa_sum = :r, soa_sum_valut = :v"
        " WHERE soa_suo_id = :s AND soa_pr_id = :p AND soa_deliverydate = :d",
        k, {{"f", proforma}, {"a", amount}, {"r", sum}, {"v", sumValut}});
}

void TAcceptedEdits::SetBoAccepted(const TAcceptedKey &k, qint64 offer, qint64 amount)
{
    // A quantity of zero is never stored by this method: 50000 (5 units) updates the row, 0
    // removes it.
    if (amount == 0)
        run(m_boaDelete,
            "DELETE FROM scm_bo_accepted WHERE boa_suo_id = :s AND boa_pr_id = :p AND boa_soa_deliverydate = :d AND boa_bof_id = :b", k,
            {{"b", offer}});
    else
        run(m_boaSet,
            "UPDATE scm_bo_accepted SET boa_amount = :a WHERE boa_suo_id = :s AND boa_pr_id = :p AND boa_soa_deliverydate = :d"
            " AND boa_bof_id = :b",
            k, {{"b", offer}, {"a", amount}});
}

void TAcceptedEdits::InsertBoAccepted(const TAcceptedKey &k, qint64 offer, qint64 amount)
{
    run(m_boaInsert,
        "INSERT INTO scm_bo_accepted (boa_pr_id, boa_suo_id, boa_bof_id, boa_soa_deliverydate, boa_amount) VALUES (:p, :s, :b, :d, :a)", k,
        {{"b", offer}, {"a", amount}});
}

void TAcceptedEdits::SetOrderInvoice(const TAcceptedKey &k, qint64 invoice, qint64 amount)
{
    // The update writes sdi_sdp_amount from the same value as sdi_amount, so the copy cannot drift
    // from the line's amount.
    if (amount == 0)
        run(m_sdiDelete,
            "DELETE FROM scm_order_invoice WHERE sdi_suo_id = :s AND sdi_pr_id = :p AND sdi_soa_deliverydate = :d AND sdi_sde_id = :i", k,
            {{"i", invoice}});
    else
        run(m_sdiSet,
            "UPDATE scm_order_invoice SET sdi_amount = :a, sdi_sdp_amount = :a WHERE sdi_suo_id = :s AND sdi_pr_id = :p"
            " AND sdi_soa_deliverydate = :d AND sdi_sde_id = :i",
            k, {{"i", invoice}, {"a", amount}});
}

// Placeholders p and a each appear twice, filling the product and amount copies from a single
// bound value.
void TAcceptedEdits::InsertOrderInvoice(const TAcceptedKey &k, qint64 invoice, qint64 parcel, qint64 amount)
{
    run(m_sdiInsert,
        "INSERT INTO scm_order_invoice (sdi_pr_id, sdi_suo_id, sdi_soa_deliverydate, sdi_sde_id, sdi_swb_id, sdi_amount, sdi_sdp_pr_id,"
        " sdi_sdp_amount) VALUES (:p, :s, :d, :i, :w, :a, :p, :a)",
        k, {{"i", invoice}, {"w", parcel}, {"a", amount}});
}

void TAcceptedEdits::SetOfferInvoice(const TAcceptedKey &k, qint64 invoice, qint64 offer, qint64 amount)
{
    // An invoice can hold lines of several requests for one accepted row, so both the invoice and
    // the offer are needed to pick the line.
    if (amount == 0)
        run(m_soiDelete,
            "DELETE FROM scm_offer_invoice WHERE soi_suo_id = :s AND soi_pr_id = :p AND soi_soa_deliverydate = :d AND soi_sde_id = :i"
            " AND soi_bof_id = :b",
            k, {{"i", invoice}, {"b", offer}});
    else
        run(m_soiSet,
            "UPDATE scm_offer_invoice SET soi_amount = :a, soi_sdp_amount = :a WHERE soi_suo_id = :s AND soi_pr_id = :p"
            " AND soi_soa_deliverydate = :d AND soi_sde_id = :i AND soi_bof_id = :b",
            k, {{"i", invoice}, {"b", offer}, {"a", amount}});
}

void TAcceptedEdits::InsertOfferInvoice(const TAcceptedKey &k, qint64 invoice, qint64 parcel, qint64 offer, qint64 amount)
{
    run(m_soiInsert,
        "INSERT INTO scm_offer_invoice (soi_pr_id, soi_swb_id, soi_sde_id, soi_bof_id, soi_amount, soi_suo_id, soi_soa_deliverydate,"
        " soi_sdp_pr_id, soi_sdp_amount) VALUES (:p, :w, :i, :b, :a, :s, :d, :p, :a)",
        k, {{"i", invoice}, {"w", parcel}, {"b", offer}, {"a", amount}});
}

void InsertPfPayment(Database &db, qint64 payment, qint64 proforma, qint64 sum)
{
    db.exec(QStringLiteral("INSERT INTO scm_pfpayment (spp_spm_id, spp_pf_id, spp_sum) VALUES (:m, :f, :a)"),
            {{"m", payment}, {"f", proforma}, {"a", sum}});
}

// Replaces the linked sum and does not add to it: the caller passes the new total for this payment
// and proforma.
void UpdatePfPayment(Database &db, qint64 payment, qint64 proforma, qint64 sum)
{
    db.exec(QStringLiteral("UPDATE scm_pfpayment SET spp_sum = :a WHERE spp_spm_id = :m AND spp_pf_id = :f"),
            {{"m", payment}, {"f", proforma}, {"a", sum}});
}

void DeletePfPayment(Database &db, qint64 payment, qint64 proforma)
{
    db.exec(QStringLiteral("DELETE FROM scm_pfpayment WHERE spp_spm_id = :m AND spp_pf_id = :f"), {{"m", payment}, {"f", proforma}});
}

} // namespace srv::tableedits
