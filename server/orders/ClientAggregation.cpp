/*
 * Spreads typed quantities over supplier orders. One TAggregation serves the whole call: for each
 * request line it changes or deletes the line where asked, checks the quantity against what is
 * open, finds or makes the order, then adds to the order's line and to the request's link in
 * scm_bo_ordered. The orders chosen stay in m_entries, so later products meet the same ones and
 * the answer can name them. Request lines, order heads and new order lines go through other
 * registered procedures on the same database; a refusal is an exception that ends the run.
 */
#include "server/orders/ClientAggregation.h"

#include "server/ParamIds.h"
#include "server/ProcedureRegistry.h"
#include "server/orders/PendingRows.h"

#include "platform/base/Errors.h"
#include "platform/base/Fixed4.h"
#include "platform/db/Dialect.h"
#include "platform/db/Logins.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDate>

#include <algorithm>
#include <ranges>

namespace srv {

namespace {

using mrl::Fixed4;
using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

// A quantity in units, refused below zero. The refusal lets product() read a zero total as "every
// amount is zero", since no negative can cancel a positive.
qint64 unitsOf(const QVariant &v)
{
    const qint64 units = UnitsOfParam(v, [&] { return QStringLiteral("Неверное значение количества (%1)").arg(v.toString()); });
    if (units < 0)
        throw mrl::Error(QStringLiteral("Неверное значение количества (%1)").arg(v.toString()));
    return units;
}

// Another procedure of the registry inside this one's transaction.
ProcResult callInside(ProcContext &c, const char *name, const Params &params)
{
    const mrl::db::ProcedureFn *fn = ProcedureRegistry::instance().find(QLatin1String(name));
    if (!fn)
        throw mrl::InternalError(QStringLiteral("Нет процедуры %1").arg(QLatin1String(name)));
    // The inner call gets its own context with its own parameters but the same database object; an
    // exception from it passes through to the caller.
    ProcContext inner(c.db(), QLatin1String(name), params);
    return (*fn)(inner);
}

// An order already chosen in this save, found again by supplier, currency and urgency. The login
// is no part of the key because one save has only one.
struct TOrderEntry {
    qint64 supplier;
    QString codValut;
    qint64 urgency;
    qint64 id;
};

class TAggregation {
public:
    // Login and day are read once, so all orders of a save carry the same ones.
    TAggregation(ProcContext &c, bool attach)
        : m_c(c), m_db(c.db()), m_attach(attach), m_login(mrl::db::LoginCatalogue(m_db).currentUser()),
          m_today(QDate::currentDate())
    {
    }

    void product(const QVariantMap &p)
    {
        const qint64 productId = p.value(QStringLiteral("pr_id")).toLongLong();
        const qint64 supplier = p.value(QStringLiteral("prv_id")).toLongLong();
        const QString codValut = p.value(QStringLiteral("codval")).toString().trimmed();
        const QVariantList lines = p.value(QStringLiteral("lines")).toList();
        // The amounts are added up before anything is written. At a total of 0 the product is
        // skipped whole, and a new_amount on its lines is not applied either.
        qint64 total = 0;
        for (const QVariant &l : lines)
            total += unitsOf(l.toMap().value(QStringLiteral("amount")));
        if (total == 0)
            return;
        for (const QVariant &v : lines) {
            const QVariantMap l = v.toMap();
            const qint64 offer = l.value(QStringLiteral("bof_id")).toLongLong();
            const qint64 amount = unitsOf(l.value(QStringLiteral("amount")));
            if (l.contains(QStringLiteral("new_amount")) && !l.value(QStringLiteral("new_amount")).isNull()) {
                const qint64 plan = unitsOf(l.value(QStringLiteral("new_amount")));
                if (plan == 0) {
                    // The request line is gone after this, so its amount is passed over and
                    // nothing is ordered for it.
                    callInside(m_c, "SCM_OFFER_LINE_DELETE", {{"id", offer}, {"pr_id", productId}});
                    continue;
                }
                // Must come before checkOpen, which reads the stored quantity. With 5 asked, 3
                // covered, a new quantity of 10 and 7 to order, 10 - 3 = 7 is open and the line
                // passes; against the old 5 only 2 would be open.
                raise(offer, productId, plan);
            }
            if (amount == 0)
                continue;
            if (supplier <= 0)
                throw mrl::Error(QStringLiteral("Для товара %1 не выбран поставщик").arg(article(productId)));
            checkOpen(offer, productId, amount);
            const qint64 order = orderFor(supplier, codValut, l.value(QStringLiteral("urgency_id")).toLongLong());
            // Adds to the order's line if there is one, and makes it only when no row was hit.
            // Several requests for one product thus end up in one order line.
            mrl::db::Query upd(m_db);
            upd.exec(QStringLiteral("UPDATE scm_so_products SET sop_amount = sop_amount + :q WHERE sop_suo_id = :s AND sop_pr_id = :p"),
                     {{"q", amount}, {"s", order}, {"p", productId}});
            if (upd.numRowsAffected() == 0)
                callInside(m_c, "SCM_ORDER_LINE_SAVE",
                           {{"id", order}, {"pr_id", productId}, {"new", true}, {"amount", amount},
                            {"deliverydate", QDateTime(m_today, QTime(0, 0))}, {"sum", 0}, {"sum_valut", 0}});
            // The same add-or-insert for the link that tells how much of the order line belongs to
            // this request.
            const Params link{{"q", amount}, {"b", offer}, {"s", order}, {"p", productId}};
            mrl::db::Query inc(m_db);
            inc.exec(QStringLiteral("UPDATE scm_bo_ordered SET bpo_amount = bpo_amount + :q WHERE bpo_bof_id = :b AND bpo_suo_id = :s"
                                    " AND bpo_pr_id = :p"),
                     link);
            if (inc.numRowsAffected() == 0)
                m_db.exec(QStringLiteral("INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount) VALUES (:b, :s, :p, :q)"),
                          link);
        }
    }

    // The orders in the sequence in which the save first needed them.
    QString ids() const
    {
        return IdsText(m_entries | std::views::transform(&TOrderEntry::id));
    }

private:
    // The article for messages; a product without one, or no longer there, is named by its number.
    QString article(qint64 product)
    {
        const QString a = m_db.scalar(QStringLiteral("SELECT pr_articul FROM CRM_PRODUCT WHERE pr_id = :p"), {{"p", product}})
                              .toString()
                              .trimmed();
        return a.isEmpty() ? QString::number(product) : a;
    }

    // The request line at a new quantity, its other values kept.
    void raise(qint64 offer, qint64 product, qint64 plan)
    {
        // SCM_OFFER_LINE_SAVE is handed the whole line, so the values that stay are read here
        // first and passed back unchanged.
        mrl::db::Query q(m_db);
        q.exec(QStringLiteral("SELECT bpd_deliverydate, bpd_sum, bpd_sum_valut, bpd_description FROM scm_bp_delivery"
                              " WHERE bpd_bof_id = :b AND bpd_pr_id = :p"),
               {{"b", offer}, {"p", product}});
        if (!q.next())
            throw mrl::Error(QStringLiteral("Строка документа удалена другим пользователем"));
        callInside(m_c, "SCM_OFFER_LINE_SAVE",
                   {{"id", offer}, {"pr_id", product}, {"new", false}, {"amount", plan}, {"deliverydate", q.value(0)},
                    {"sum", q.value(1)}, {"sum_valut", q.value(2)}, {"description", q.value(3)}});
    }

    // Refuses an amount above asked less covered. The request line is read with the dialect's row
    // lock, before the covered quantity is read.
    void checkOpen(qint64 offer, qint64 product, qint64 amount)
    {
        const QVariant asked = m_db.scalar(QStringLiteral("SELECT bpd_amount FROM scm_bp_delivery WHERE bpd_bof_id = :b AND bpd_pr_id = :p")
                                               + m_db.dialect().forUpdate(),
                                           {{"b", offer}, {"p", product}});
        const qint64 covered =
            m_db.scalar(QStringLiteral("SELECT amount FROM vBusinessOfferState1 WHERE bof_id = :b AND pr_id = :p"), {{"b", offer}, {"p", product}})
                .toLongLong();
        // A request line that no longer exists has nothing open, so any positive amount is
        // refused. Open may fall below zero when more is covered than asked; the message then
        // shows 0.
        const qint64 open = asked.isValid() ? asked.toLongLong() - covered : 0;
        if (amount > open)
            throw mrl::Error(QStringLiteral("Заявка %1, товар %2: заказывается %3, а не заказано %4")
                                 .arg(offer)
                                 .arg(article(product), Fixed4::fromUnits(amount).toString(),
                                      Fixed4::fromUnits(std::max<qint64>(open, 0)).toString()));
    }

    // The order for this supplier, currency and urgency: one already used in the save, else with
    // m_attach the lowest numbered open one of the login, else a new one.
    qint64 orderFor(qint64 supplier, const QString &codValut, qint64 urgency)
    {
        for (const TOrderEntry &e : m_entries)
            if (e.supplier == supplier && e.codValut == codValut && e.urgency == urgency)
                return e.id;
        qint64 id = 0;
        // An urgency of 0 or less means none, stored as NULL. That needs its own condition, since
        // "= :u" never matches NULL, and :u is bound only when the statement has it.
        if (m_attach) {
            // Its own open order: not approved, nothing of it confirmed; locked until the save ends.
            const QVariant found = m_db.scalar(
                QStringLiteral("SELECT suo_id FROM SCM_supplier_order o WHERE suo_supplier = :s AND COALESCE(suo_cod_valut, '') = :c"
                               " AND %1 AND COALESCE(suo_accepted, :n) = :n AND suo_login_name = :l"
                               " AND NOT EXISTS (SELECT 1 FROM scm_so_accepted a WHERE a.soa_suo_id = o.suo_id) ORDER BY suo_id %2")
                        .arg(urgency > 0 ? QStringLiteral("urgency_ID = :u") : QStringLiteral("urgency_ID IS NULL"),
                             m_db.dialect().limit(1))
                    + m_db.dialect().forUpdate(),
                urgency > 0 ? Params{{"s", supplier}, {"c", codValut}, {"n", false}, {"l", m_login}, {"u", urgency}}
                            : Params{{"s", supplier}, {"c", codValut}, {"n", false}, {"l", m_login}});
            id = found.toLongLong();
        }
        if (id == 0) {
            id = callInside(m_c, "SCM_ORDER_SAVE",
                            {{"id", 0}, {"person", supplier}, {"date", QDateTime(m_today, QTime(0, 0))}, {"cod_valut", codValut},
                             {"urgency_id", urgency}})
                     .output(QStringLiteral("id"))
                     .toLongLong();
            // The search above goes by suo_login_name, so a new order has to carry the login for a
            // later save with attach to find it.
            m_db.exec(QStringLiteral("UPDATE SCM_supplier_order SET suo_login_name = :l, suo_description = :d WHERE suo_id = :s"),
                      {{"l", m_login}, {"d", QString()}, {"s", id}});
        }
        // Without this entry the next line with the same key would, when not attaching, open
        // another order.
        m_entries.push_back({supplier, codValut, urgency, id});
        return id;
    }

    // Members are initialised in the order declared here: m_login is read through m_db, so m_db
    // has to stay above it.
    ProcContext &m_c;
    Database &m_db;
    bool m_attach;
    QString m_login;
    QDate m_today;
    std::vector<TOrderEntry> m_entries;
};

// Runs the products in the order given. They share one TAggregation, which is what joins lines of
// different products into one order.
ProcResult clientAggregate(ProcContext &c)
{
    TAggregation a(c, c.param(QStringLiteral("attach")).toBool());
    for (const QVariant &p : c.param(QStringLiteral("products")).toList())
        a.product(p.toMap());
    ProcResult r;
    r.setOutput(QStringLiteral("ids"), a.ids());
    return r;
}

} // namespace

void RegisterClientAggregation(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("SCM_CLIENT_AGGREGATE"), &clientAggregate);
}

} // namespace srv
