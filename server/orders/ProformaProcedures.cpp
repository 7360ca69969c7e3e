/*
 * Saves and deletes suppliers' proformas and keeps their payment schedules. A save reads the
 * editor's entries, writes the proforma's head, locks and loads the accepted rows of the orders
 * concerned, and checks each entry against them before it edits the first one. An accepted row is
 * billed whole, released whole, or split in two: the kept part stays on its day under the
 * proforma, and the rest moves to a free later day unbilled. The entries carry the amounts the
 * editor loaded, and a difference from the stored ones refuses the save, so nobody's changes are
 * overwritten unseen.
 */
#include "server/orders/ProformaProcedures.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/CrmSecurity.h"
#include "server/orders/ProformaTableEdits.h"

#include "platform/base/Errors.h"
#include "platform/base/Fixed4.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace srv {

namespace {

using mrl::Fixed4;
using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::SqlError;
using tableedits::DayValue;

// A blank or NULL amount counts as 0 here; only text that is no whole number is refused.
qint64 unitsOf(const QVariant &v, const char *name)
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return 0;
    bool ok = false;
    const qint64 units = v.toString().trimmed().toLongLong(&ok);
    if (!ok)
        throw mrl::Error(QStringLiteral("Неверное значение %1 (%2)").arg(QLatin1String(name), v.toString()));
    return units;
}

QDate dateOf(const QVariant &v, const char *name)
{
    const QDate d = DateOfValue(v);
    if (!d.isValid())
        throw mrl::Error(QStringLiteral("Неверная дата %1 (%2)").arg(QLatin1String(name), v.toString()));
    return d;
}

// Both factors and the product are ten-thousandths, so the product has to go through Fixed4: 20000
// times 15000 is 2 * 1.5 = 3, or 30000 units. Multiplying the raw numbers would give 300000000.
Fixed4 times(qint64 amount, qint64 price)
{
    return Fixed4::fromUnits(amount) * Fixed4::fromUnits(price);
}

// One part of an accepted row: the quantity on an invoice, or outside the invoices when invoice is
// 0. saved is the quantity the editor loaded and amount what is to stay on the proforma.
struct TOrderPart {
    qint64 invoice = 0, parcel = 0, saved = 0, amount = 0;
};
// The share of one request in such a part, found by invoice and offer together; saved and amount
// mean the same as in TOrderPart.
struct TOfferPart {
    qint64 offer = 0, invoice = 0, parcel = 0, saved = 0, amount = 0;
};
struct TEntry {
    tableedits::TAcceptedKey key;
    qint64 price = 0;
    std::vector<TOrderPart> orders;
    std::vector<TOfferPart> offers;
    // The row's whole quantity as the editor saw it. Parts of 30000 outside invoices and 20000 on
    // an invoice give 50000, which check compares with the stored amount.
    qint64 loaded() const
    {
        qint64 s = 0;
        for (const TOrderPart &o : orders)
            s += o.saved;
        return s;
    }
    // What stays billed. It lies between 0 and loaded(), as entriesOf refuses a part whose amount
    // is negative or above its saved.
    qint64 kept() const
    {
        qint64 s = 0;
        for (const TOrderPart &o : orders)
            s += o.amount;
        return s;
    }
};

// Turns the editor's list into entries and refuses what is wrong in itself, before the database is
// touched. Quantities may only go down: an entry can leave part of a row off the proforma but
// cannot add to the row.
std::vector<TEntry> entriesOf(const QVariant &list)
{
    std::vector<TEntry> entries;
    for (const QVariant &v : list.toList()) {
        const QVariantMap m = v.toMap();
        TEntry e;
        e.key = {m.value(QStringLiteral("suo_id")).toLongLong(), m.value(QStringLiteral("pr_id")).toLongLong(),
                 dateOf(m.value(QStringLiteral("date")), "date")};
        e.price = unitsOf(m.value(QStringLiteral("price")), "price");
        for (const QVariant &o : m.value(QStringLiteral("orders")).toList()) {
            const QVariantMap r = o.toMap();
            e.orders.push_back({r.value(QStringLiteral("sde_id")).toLongLong(), r.value(QStringLiteral("swb_id")).toLongLong(),
                                unitsOf(r.value(QStringLiteral("saved")), "saved"), unitsOf(r.value(QStringLiteral("amount")), "amount")});
        }
        for (const QVariant &o : m.value(QStringLiteral("offers")).toList()) {
            const QVariantMap r = o.toMap();
            e.offers.push_back({r.value(QStringLiteral("bof_id")).toLongLong(), r.value(QStringLiteral("sde_id")).toLongLong(),
                                r.value(QStringLiteral("swb_id")).toLongLong(), unitsOf(r.value(QStringLiteral("saved")), "saved"),
                                unitsOf(r.value(QStringLiteral("amount")), "amount")});
        }
        for (const TOrderPart &o : e.orders) {
            if (o.amount > o.saved)
                throw mrl::Error(QStringLiteral("Нельзя увеличить количество больше загруженного"));
            if (o.amount < 0)
                throw mrl::Error(QStringLiteral("Недопустимое значение количества"));
        }
        for (const TOfferPart &o : e.offers)
            if (o.amount > o.saved || o.amount < 0)
                throw mrl::Error(QStringLiteral("Недопустимое значение количества"));
        entries.push_back(std::move(e));
    }
    // Sorting by the whole key puts equal keys side by side, so comparing neighbours finds each
    // duplicate. A row given twice would be split or billed twice from the same loaded state.
    std::sort(entries.begin(), entries.end(), [](const TEntry &a, const TEntry &b) {
        return std::tie(a.key.order, a.key.product, a.key.date) < std::tie(b.key.order, b.key.product, b.key.date);
    });
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].key.order == entries[i - 1].key.order && entries[i].key.product == entries[i - 1].key.product
            && entries[i].key.date == entries[i - 1].key.date)
            throw mrl::Error(QStringLiteral("Строка заказа %1 передана дважды").arg(entries[i].key.order));
    return entries;
}

// An accepted row as the save found it under its lock, with what hangs on it.
struct TStoredRow {
    qint64 amount = 0, sum = 0, sumValut = 0;
    QVariant billed;
    std::map<qint64, qint64> lines;                        // invoice -> order line amount
    std::map<std::pair<qint64, qint64>, qint64> requests; // (invoice or 0, request) -> amount
    // The quantity already on invoices; the row's amount less this is the part outside them, known
    // as invoice 0.
    qint64 inInvoices() const
    {
        qint64 s = 0;
        for (const auto &[invoice, amount] : lines)
            s += amount;
        return s;
    }
};
using TRowKey = std::tuple<qint64, qint64, QDate>; // order, product, date

TRowKey rowKey(const tableedits::TAcceptedKey &k)
{
    return {k.order, k.product, k.date};
}

// The stored state of the orders in a save, read once and compared with the entries. load has to
// come first: check looks rows up in what it read, and freeDayAfter trusts it to know every taken
// day of these orders.
class TProformaSave {
public:
    TProformaSave(Database &db, qint64 proforma) : m_db(db), m_proforma(proforma) {}

    // Raises the refusal as a check violation on scm_so_accepted, so it reaches the caller in the
    // form of a database error. The message names the order and the article, or the product's id
    // when no article is found.
    [[noreturn]] void refuseChanged(const tableedits::TAcceptedKey &k)
    {
        const QString article =
            m_db.scalar(QStringLiteral("SELECT pr_articul FROM CRM_PRODUCT WHERE pr_id = :p"), {{"p", k.product}}).toString();
        SqlError::Details d;
        d.table = QStringLiteral("scm_so_accepted");
        d.message = QString::fromUtf8(kProformaChangedMessage).arg(k.order).arg(article.isEmpty() ? QString::number(k.product) : article);
        throw SqlError(SqlError::Kind::CheckViolation, d.message, d);
    }

    // The orders' accepted rows (every product and date, so that a split
    // finds its free day under the lock), then the lines on them, by order.
    void load(const std::vector<TEntry> &entries, const QString &currency, qint64 supplier)
    {
        // Each order is loaded once however many entries it has, and in ascending order, so saves
        // that share orders take their locks in the same sequence.
        std::set<qint64> orders;
        for (const TEntry &e : entries)
            orders.insert(e.key.order);
        const QString up = m_db.dialect().forUpdate();
        for (qint64 order : orders) {
            const mrl::db::Params p{{"s", order}};
            mrl::db::Query o(m_db);
            o.exec(QStringLiteral("SELECT suo_cod_valut, suo_supplier FROM SCM_supplier_order WHERE suo_id = :s"), p);
            if (!o.next())
                throw mrl::Error(QStringLiteral("Заказ %1 удален другим пользователем").arg(order));
            // One proforma has one currency and one supplier, so an order that differs in either
            // refuses the whole save.
            if (o.value(0).toString().trimmed() != currency)
                throw mrl::Error(QStringLiteral("не совпадают валюты выбранных заказов"));
            if (o.value(1).toLongLong() != supplier)
                throw mrl::Error(QStringLiteral("Заказ %1 другого поставщика").arg(order));
            mrl::db::Query q(m_db);
            q.exec(QStringLiteral("SELECT soa_pr_id, soa_deliverydate, soa_amount, soa_sum, soa_sum_valut, soa_pf_id FROM scm_so_accepted"
                                  " WHERE soa_suo_id = :s ORDER BY soa_pr_id, soa_deliverydate")
                       + up,
                   p);
            while (q.next()) {
                TStoredRow &r = m_rows[{order, q.value(0).toLongLong(), DateOfValue(q.value(1))}];
                r.amount = q.value(2).toLongLong();
                r.sum = q.value(3).toLongLong();
                r.sumValut = q.value(4).toLongLong();
                r.billed = q.value(5);
            }
            q.exec(QStringLiteral("SELECT sdi_pr_id, sdi_soa_deliverydate, sdi_sde_id, sdi_amount FROM scm_order_invoice WHERE sdi_suo_id = :s")
                       + up,
                   p);
            // Lines are added up per invoice, so several lines of one invoice form one part. A
            // line whose accepted row was not found is passed over.
            while (q.next())
                if (auto it = m_rows.find({order, q.value(0).toLongLong(), DateOfValue(q.value(1))}); it != m_rows.end())
                    it->second.lines[q.value(2).toLongLong()] += q.value(3).toLongLong();
            q.exec(QStringLiteral("SELECT soi_pr_id, soi_soa_deliverydate, soi_sde_id, soi_bof_id, soi_amount FROM scm_offer_invoice"
                                  " WHERE soi_suo_id = :s")
                       + up,
                   p);
            while (q.next())
                if (auto it = m_rows.find({order, q.value(0).toLongLong(), DateOfValue(q.value(1))}); it != m_rows.end())
                    it->second.requests[{q.value(2).toLongLong(), q.value(3).toLongLong()}] += q.value(4).toLongLong();
            // Requests tied to the accepted row directly, not through an invoice, go under invoice
            // 0, the key by which the entry's offers name them.
            q.exec(QStringLiteral("SELECT boa_pr_id, boa_soa_deliverydate, boa_bof_id, boa_amount FROM scm_bo_accepted WHERE boa_suo_id = :s")
                       + up,
                   p);
            while (q.next())
                if (auto it = m_rows.find({order, q.value(0).toLongLong(), DateOfValue(q.value(1))}); it != m_rows.end())
                    it->second.requests[{0, q.value(2).toLongLong()}] += q.value(3).toLongLong();
        }
    }

    // The row as the entry loaded it, or the refusal.
    const TStoredRow &check(const TEntry &e)
    {
        auto it = m_rows.find(rowKey(e.key));
        if (it == m_rows.end())
            refuseChanged(e.key);
        const TStoredRow &row = it->second;
        // A row passes when it is not billed or is billed by this same proforma; one that another
        // proforma took meanwhile is refused.
        if (!row.billed.isNull() && (m_proforma == 0 || row.billed.toLongLong() != m_proforma))
            refuseChanged(e.key);
        if (row.amount != e.loaded())
            refuseChanged(e.key);
        // The row's parts: each invoice's order line and what is outside them.
        std::map<qint64, qint64> parts = row.lines, given;
        // A part for invoice 0 exists only when something is left outside: a row of 50000 with
        // 20000 on invoice 5 gives {0: 30000, 5: 20000}, while a row of 20000 gives {5: 20000}
        // alone.
        if (row.amount - row.inInvoices() > 0)
            parts[0] = row.amount - row.inInvoices();
        for (const TOrderPart &o : e.orders)
            given[o.invoice] += o.saved;
        // The maps have to agree in their keys as well as their amounts, so an invoice added or
        // removed since loading is noticed even when the total is unchanged.
        if (given != parts)
            refuseChanged(e.key);
        // Only requests the entry names are compared. Those it leaves out are not refused here;
        // checkLinksFit counts them whole on the kept row.
        for (const TOfferPart &o : e.offers) {
            auto r = row.requests.find({o.invoice, o.offer});
            if (r == row.requests.end() || r->second != o.saved)
                refuseChanged(e.key);
        }
        return row;
    }

    // The first day after the row's with no accepted row of its order and product.
    QDate freeDayAfter(const tableedits::TAcceptedKey &k)
    {
        QDate day = k.date.addDays(1);
        while (m_rows.count({k.order, k.product, day}))
            day = day.addDays(1);
        // Creates an empty row as a placeholder, so that another entry of the same order and
        // product does not get this day as well. From the 10th with the 11th taken the first call
        // gives the 12th, and the next call from the 10th gives the 13th.
        m_rows[{k.order, k.product, day}]; // taken by the rest
        return day;
    }

    // No request quantity above the part of its row it hangs on, as the
    // entry leaves the kept row (Kept) or the rest (Kept false).
    void checkLinksFit(const TEntry &e, const TStoredRow &row, bool kept)
    {
        std::map<qint64, qint64> parts;  // invoice or 0 -> amount
        std::map<qint64, qint64> linked; // invoice or 0 -> request quantities
        for (const TOrderPart &o : e.orders)
            parts[o.invoice] += kept ? o.amount : o.saved - o.amount;
        for (const auto &[key, amount] : row.requests) {
            // A request the entry does not name stays whole on the kept row and leaves nothing for
            // the rest.
            qint64 now = kept ? amount : 0;
            for (const TOfferPart &o : e.offers)
                if (o.invoice == key.first && o.offer == key.second)
                    now = kept ? o.amount : o.saved - o.amount;
            linked[key.first] += now;
        }
        for (const auto &[invoice, amount] : linked)
            if (amount > parts[invoice])
                refuseChanged(e.key);
    }

private:
    Database &m_db;
    qint64 m_proforma;
    // Holds the loaded rows and the placeholders of freeDayAfter. saveProforma keeps pointers into
    // it while placeholders are added, which std::map allows because inserting does not move its
    // elements.
    std::map<TRowKey, TStoredRow> m_rows;
};

// The head is written before the orders are loaded because the accepted rows need the proforma's
// id, which a new proforma gets only on insertion.
ProcResult saveProforma(ProcContext &c)
{
    Database &db = c.db();
    qint64 proforma = c.param(QStringLiteral("pf_id")).toLongLong();
    const QString currency = c.param(QStringLiteral("cod_valut")).toString().trimmed();
    const qint64 supplier = c.param(QStringLiteral("supplier")).toLongLong();
    const QDate date = DateOfValue(c.param(QStringLiteral("date")));
    const QVariant number = c.param(QStringLiteral("dopnomer"));
    if (!date.isValid())
        throw mrl::Error(QStringLiteral("Поле «Дата» должно иметь значение"));
    if (number.isNull() || number.toString().trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Поле «Номер» должно иметь значение"));
    if (supplier <= 0)
        throw mrl::Error(QStringLiteral("Поле «Поставщик» должно иметь значение"));
    if (currency.size() > 8)
        throw mrl::Error(QStringLiteral("Неверный код валюты %1").arg(currency));
    const std::vector<TEntry> entries = entriesOf(c.param(QStringLiteral("entries")));

    mrl::db::Params head{{"n", c.param(QStringLiteral("snomer")).toString().trimmed()},
                         {"num", number.toString().trimmed().toLongLong()},
                         {"sup", supplier},
                         {"sum", unitsOf(c.param(QStringLiteral("sum")), "sum")},
                         {"d", DayValue(date)},
                         {"v", currency},
                         {"plan", c.param(QStringLiteral("plan_oplat")).toString()},
                         {"add", unitsOf(c.param(QStringLiteral("surcharge")), "surcharge")}};
    // A blank text number is stored as NULL, not as an empty string.
    if (head.value(QStringLiteral("n")).toString().isEmpty())
        head[QStringLiteral("n")] = QVariant(QMetaType::fromType<QString>());
    if (proforma > 0) {
        if (!db.scalar(QStringLiteral("SELECT pf_id FROM scm_proforma WHERE pf_id = :f") + db.dialect().forUpdate(), {{"f", proforma}})
                 .isValid())
            throw mrl::Error(QStringLiteral("Счет %1 удален другим пользователем").arg(proforma));
        head[QStringLiteral("f")] = proforma;
        db.exec(QStringLiteral("UPDATE scm_proforma SET pf_snomer = :n, pf_dopnomer = :num, pf_supplier = :sup, pf_sum = :sum,"
                               " pf_date = :d, pf_cod_valut = :v, pf_plan_oplat = :plan, pf_surcharge = :add WHERE pf_id = :f"),
                head);
    } else {
        const int user = ConnectionCrmUserId(db);
        head[QStringLiteral("u")] = user > 0 ? QVariant(user) : QVariant(QMetaType::fromType<int>());
        mrl::db::Query ins(db, QStringLiteral("INSERT INTO scm_proforma (pf_snomer, pf_dopnomer, pf_supplier, pf_sum, pf_date, pf_cod_valut,"
                                              " pf_plan_oplat, pf_surcharge, pf_user_id) VALUES (:n, :num, :sup, :sum, :d, :v, :plan, :add, :u)"));
        ins.returnId(QStringLiteral("pf_id"));
        ins.bindAll(head);
        ins.exec();
        proforma = ins.lastInsertId().toLongLong();
    }

    TProformaSave save(db, proforma);
    save.load(entries, currency, supplier);
    // All entries are checked before the first edit, so each is compared with the state as loaded
    // and not with the splits of an earlier entry.
    std::vector<const TStoredRow *> stored;
    for (const TEntry &e : entries)
        stored.push_back(&save.check(e));

    const bool roubles = currency.isEmpty();
    tableedits::TAcceptedEdits edits(db);
    for (size_t i = 0; i < entries.size(); ++i) {
        const TEntry &e = entries[i];
        const TStoredRow &row = *stored[i];
        const qint64 loaded = e.loaded(), kept = e.kept();
        // The row's whole at the proforma's price: its own sum while the price is its own.
        const qint64 ownSum = roubles ? row.sum : row.sumValut;
        // Keeps a sum that quantity times price would not reproduce. A row of 30000 with a sum of
        // 100000 has a price of 33333, but 3 * 3.3333 is only 99999 units; at its own price the
        // row keeps 100000. Testing loaded first avoids a division by zero.
        const bool ownPrice = loaded != 0 && (Fixed4::fromUnits(ownSum) / Fixed4::fromUnits(loaded)).units() == e.price;
        const qint64 whole = ownPrice ? ownSum : times(loaded, e.price).units();
        // Puts a sum into the rouble or the currency column and 0 into the other, by the
        // proforma's currency.
        auto sums = [&](qint64 s) { return roubles ? std::pair<qint64, qint64>{s, 0} : std::pair<qint64, qint64>{0, s}; };
        // No split is needed when the row stays whole or leaves whole: it keeps its day, and only
        // its billing and sum are set. When kept is 0 the NULL takes it off the proforma.
        if (kept == loaded || kept == 0) {
            const auto [r, v] = sums(whole);
            edits.SetSoAcceptedBilled(e.key, kept == 0 ? QVariant(QMetaType::fromType<qint64>()) : QVariant(proforma), loaded, r, v);
            continue;
        }
        // Both halves are tested, since a request may fit what is kept and still exceed what moves
        // away.
        save.checkLinksFit(e, row, true);
        save.checkLinksFit(e, row, false);
        const qint64 keptSum = times(kept, e.price).units();
        const tableedits::TAcceptedKey rest{e.key.order, e.key.product, save.freeDayAfter(e.key)};
        {
            // The rest gets the difference, not its own product, so the two halves add up to the
            // whole. Of 100000 at 33333, a kept quantity of 10000 takes 33333 and the rest 66667.
            // The rest's row is inserted before the lines that carry its day.
            const auto [r, v] = sums(whole - keptSum);
            edits.InsertSoAccepted(rest, loaded - kept, r, v);
        }
        // The rest's day is new: its lines are inserted, the row's set to what stays.
        for (const TOrderPart &o : e.orders) {
            // Invoice 0 has no order line to divide, and an unchanged part stays where it is.
            if (o.invoice == 0 || o.saved == o.amount)
                continue;
            // at() finds the invoice, because check has matched the entry's parts with the row's.
            // A line of 20000 with a part going from 20000 to 5000 is set to 5000, and the rest's
            // line gets 15000.
            edits.SetOrderInvoice(e.key, o.invoice, row.lines.at(o.invoice) - (o.saved - o.amount));
            edits.InsertOrderInvoice(rest, o.invoice, o.parcel, o.saved - o.amount);
        }
        for (const TOfferPart &o : e.offers) {
            const qint64 d = o.saved - o.amount;
            if (d == 0)
                continue;
            // The two kinds of request live in different tables, the same two that load reads:
            // scm_offer_invoice for those on an invoice and scm_bo_accepted for those on the row
            // itself.
            if (o.invoice != 0) {
                edits.SetOfferInvoice(e.key, o.invoice, o.offer, o.amount);
                edits.InsertOfferInvoice(rest, o.invoice, o.parcel, o.offer, d);
            } else {
                edits.SetBoAccepted(e.key, o.offer, o.amount);
                edits.InsertBoAccepted(rest, o.offer, d);
            }
        }
        const auto [r, v] = sums(keptSum);
        // The row itself shrinks last, when its lines and requests have already been brought down
        // to what it keeps.
        edits.SetSoAcceptedBilled(e.key, proforma, kept, r, v);
    }
    ProcResult result;
    result.setOutput(QStringLiteral("pf_id"), proforma);
    return result;
}

// Releases the accepted rows and drops the schedule before the proforma itself, so nothing is left
// pointing at it. The accepted rows remain and can be billed again. Deleting a proforma that is
// already gone succeeds without doing anything.
ProcResult deleteProforma(ProcContext &c)
{
    Database &db = c.db();
    const qint64 proforma = c.param(QStringLiteral("pf_id")).toLongLong();
    if (!db.scalar(QStringLiteral("SELECT pf_id FROM scm_proforma WHERE pf_id = :f") + db.dialect().forUpdate(), {{"f", proforma}}).isValid())
        return {};
    // A linked payment refuses the deletion before anything is changed, reported as a foreign key
    // error with a message for the user.
    if (db.scalar(QStringLiteral("SELECT 1 FROM scm_pfpayment WHERE spp_pf_id = :f"), {{"f", proforma}}).isValid()) {
        SqlError::Details d;
        d.table = QStringLiteral("scm_pfpayment");
        d.message = QStringLiteral("Счет связан с платежами\r\nУдаление не возможно");
        throw SqlError(SqlError::Kind::ForeignKey, d.message, d);
    }
    db.exec(QStringLiteral("UPDATE scm_so_accepted SET soa_pf_id = NULL WHERE soa_pf_id = :f"), {{"f", proforma}});
    db.exec(QStringLiteral("DELETE FROM scm_payshedule WHERE sps_pf_id = :f"), {{"f", proforma}});
    db.exec(QStringLiteral("DELETE FROM scm_proforma WHERE pf_id = :f"), {{"f", proforma}});
    return {};
}

// Applies the editor's changes to the schedule one by one. The lock on the proforma's row makes
// saves of one schedule wait for each other, and it also holds pf_sum steady for the comparison at
// the end.
ProcResult savePayShedule(ProcContext &c)
{
    Database &db = c.db();
    const qint64 proforma = c.param(QStringLiteral("pf_id")).toLongLong();
    const QVariant whole =
        db.scalar(QStringLiteral("SELECT pf_sum FROM scm_proforma WHERE pf_id = :f") + db.dialect().forUpdate(), {{"f", proforma}});
    if (!whole.isValid())
        throw mrl::Error(QStringLiteral("Счет %1 удален другим пользователем").arg(proforma));
    const QVariant today = DayValue(QDate::currentDate());
    // Gives an invalid value when the date has no row, which is what insert tests; a stored sum of
    // 0 still counts as a date taken.
    auto exists = [&](const QDate &d) {
        return db.scalar(QStringLiteral("SELECT sps_sum FROM scm_payshedule WHERE sps_pf_id = :f AND sps_date = :d"),
                         {{"f", proforma}, {"d", DayValue(d)}});
    };
    auto changed = [] { return mrl::Error(QStringLiteral("График оплат изменен другим пользователем")); };
    auto insert = [&](const QDate &d, qint64 sum) {
        if (exists(d).isValid())
            throw mrl::Error(QStringLiteral("Оплата на %1 уже есть в графике").arg(d.toString(QStringLiteral("dd.MM.yyyy"))));
        db.exec(QStringLiteral("INSERT INTO scm_payshedule (sps_pf_id, sps_date, sps_sum, sps_updatedate) VALUES (:f, :d, :s, :t)"),
                {{"f", proforma}, {"d", DayValue(d)}, {"s", sum}, {"t", today}});
    };
    auto remove = [&](const QDate &d) {
        // No row deleted means the date the editor loaded has been moved or removed since, so the
        // save stops.
        if (db.exec(QStringLiteral("DELETE FROM scm_payshedule WHERE sps_pf_id = :f AND sps_date = :d"), {{"f", proforma}, {"d", DayValue(d)}}) == 0)
            throw changed();
    };
    // Deletions and moved dates first, so that a date freed may be taken again.
    const QVariantList rows = c.param(QStringLiteral("rows")).toList();
    // Two payments can swap dates this way: for 5 to 6 and 6 to 5, pass 0 removes both old rows
    // and pass 1 inserts both new ones. In a single pass the first insertion would find its date
    // still taken. Sums changed on an unmoved date wait for pass 1.
    for (int pass = 0; pass < 2; ++pass)
        for (const QVariant &v : rows) {
            const QVariantMap m = v.toMap();
            const QString action = m.value(QStringLiteral("action")).toString();
            // Read for every action and in both passes, so a malformed sum is refused even on a
            // deletion, while a blank one counts as 0.
            const qint64 sum = unitsOf(m.value(QStringLiteral("sum")), "sum");
            if (action == QLatin1String("delete")) {
                if (pass == 0)
                    remove(dateOf(m.value(QStringLiteral("old_date")), "old_date"));
            } else if (action == QLatin1String("update")) {
                const QDate d = dateOf(m.value(QStringLiteral("date")), "date");
                const QDate old = dateOf(m.value(QStringLiteral("old_date")), "old_date");
                if (d != old) {
                    if (pass == 0)
                        remove(old);
                    else
                        insert(d, sum);
                } else if (pass == 1
                           && db.exec(QStringLiteral("UPDATE scm_payshedule SET sps_sum = :s, sps_updatedate = :t WHERE sps_pf_id = :f"
                                                     " AND sps_date = :d"),
                                      {{"s", sum}, {"t", today}, {"f", proforma}, {"d", DayValue(d)}})
                                  == 0)
                    throw changed();
            } else if (action == QLatin1String("insert")) {
                if (pass == 1)
                    insert(dateOf(m.value(QStringLiteral("date")), "date"), sum);
            } else {
                throw mrl::Error(QStringLiteral("Неизвестное действие %1").arg(action));
            }
        }
    // Compared only after both passes, so the order of the changes does not matter. The schedule
    // may cover less than the proforma's sum or exactly all of it, but not more.
    const qint64 planned =
        db.scalar(QStringLiteral("SELECT COALESCE(SUM(sps_sum), 0) FROM scm_payshedule WHERE sps_pf_id = :f"), {{"f", proforma}}).toLongLong();
    if (planned > whole.toLongLong())
        throw mrl::Error(QStringLiteral("Вся сумма распределена"));
    return {};
}

} // namespace

void RegisterProformaProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("scm_save_proforma"), &saveProforma);
    registry.registerProcedure(QStringLiteral("scm_delete_proforma"), &deleteProforma);
    registry.registerProcedure(QStringLiteral("scm_save_payshedule"), &savePayShedule);
}

} // namespace srv
