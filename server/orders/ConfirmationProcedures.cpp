/*
 * Saves and removes a supplier order's confirmations: the confirmed lines in scm_so_accepted,
 * keyed by product and delivery date, and their shares per request in scm_bo_accepted. A share is
 * taken out of the request's ordered rows in scm_bo_ordered and, while the order waits, given back
 * there when it shrinks or goes. Both procedures work through a TConfirmation, which must lock the
 * order and load the ordered rows before quantities move. A save gives back first, then writes
 * lines, then takes, and checks the totals last. Refusals are thrown as exceptions, some shaped
 * like database constraint errors.
 */
#include "server/orders/ConfirmationProcedures.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/orders/OrderSecurity.h"
#include "server/orders/PendingRows.h"

#include "platform/base/Errors.h"
#include "platform/base/Fixed4.h"
#include "platform/db/Dialect.h"
#include "platform/db/Logins.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace srv {

// Names a confirmed line in one string, such as "57;2024-03-05" for product 57 on 5 March 2024.
// refuse() puts it into the error's constraint field.
QString ConfirmationCheckKey(qint64 product, const QDate &date)
{
    return QStringLiteral("%1;%2").arg(product).arg(date.toString(Qt::ISODate));
}

// The reverse of ConfirmationCheckKey. Text without exactly one semicolon, with a product that is
// no number or with an invalid date gives nullopt, so a real constraint name such as
// PK_scm_so_accepted is not mistaken for a line.
std::optional<TConfirmedLineKey> ParseConfirmationCheckKey(const QString &key)
{
    const QStringList parts = key.split(QLatin1Char(';'));
    if (parts.size() != 2)
        return std::nullopt;
    bool ok = false;
    TConfirmedLineKey k{parts[0].toLongLong(&ok), QDate::fromString(parts[1], Qt::ISODate)};
    if (!ok || !k.date.isValid())
        return std::nullopt;
    return k;
}

namespace {

using mrl::Fixed4;
using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::SqlError;

// Delivery dates are part of the key and are compared with "=", so each statement here must bind
// them alike: the day at midnight.
QVariant dayOf(const QDate &d)
{
    return QDateTime(d, QTime(0, 0));
}

QString dayText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// Does not refuse negative values; saveAccepted checks the amounts itself and lets the sums
// through as they come.
qint64 unitsOfValue(const QVariant &v, const char *name)
{
    return UnitsOfParam(v, [&] { return QStringLiteral("Неверное значение %1 (%2)").arg(QLatin1String(name), v.toString()); });
}

// A missing or unreadable date is refused here, so no invalid date reaches a key.
QDate dateOfValue(const QVariant &v, const char *name)
{
    const QDate d = DateOfValue(v);
    if (!d.isValid())
        throw mrl::Error(QStringLiteral("Неверная дата %1 (%2)").arg(QLatin1String(name), v.toString()));
    return d;
}

using Action = PendingAction;

Action actionOf(const QVariantMap &m)
{
    return PendingActionOf(m);
}

// One change to a confirmed line. date stays invalid for a Delete and oldDate for an Insert; an
// Update has both, and they differ when the line moves to another day.
struct TLine {
    Action action;
    qint64 product;
    QDate date, oldDate;
    qint64 amount, sum, sumValut;
};

// One change to a request's share of a line. offer and oldOffer differ when an Update hands the
// share to another request; for a Delete, saveAccepted sets offer to oldOffer.
struct TLinkChange {
    Action action;
    qint64 product, offer, oldOffer;
    QDate date, oldDate;
    qint64 amount;
};

// The confirmation of one order within one save. lock() comes first, as it reads whether the order
// waits, then lockOrdered(), then the changes, then check(). The methods do not commit or undo
// anything; a refusal leaves by exception with earlier writes already made, so the caller's
// transaction must be given up with it.
class TConfirmation {
public:
    TConfirmation(Database &db, qint64 order) : m_db(db), m_order(order) {}

    // The order's row, then its confirmed lines and links.
    void lock()
    {
        const QVariant waiting = m_db.scalar(QStringLiteral("SELECT suo_waiting FROM SCM_supplier_order WHERE suo_id = :s")
                                                 + m_db.dialect().forUpdate(),
                                             {{"s", m_order}});
        if (!waiting.isValid())
            throw mrl::Error(QStringLiteral("Заказ %1 удалён другим пользователем").arg(m_order));
        m_waiting = waiting.toBool();
        // The counts are thrown away. Counting makes the engine read all rows of the inner select,
        // and the dialect's lock clause stands in there, beside the plain rows and not beside the
        // aggregate.
        for (const char *sql : {"SELECT COUNT(*) FROM (SELECT soa_pr_id FROM scm_so_accepted WHERE soa_suo_id = :s%1) L",
                                "SELECT COUNT(*) FROM (SELECT boa_pr_id FROM scm_bo_accepted WHERE boa_suo_id = :s%1) L"})
            m_db.scalar(QString::fromLatin1(sql).arg(m_db.dialect().forUpdate()), {{"s", m_order}});
    }

    // The ordered rows of the requests about to be touched, by request and
    // order: each request's rows of this order's products at once, kept in
    // memory for the takes and returns that follow (they are locked now).
    void lockOrdered(const std::set<std::pair<qint64, qint64>> &offerProducts)
    {
        // Reduces the pairs to distinct requests, so (5,10), (5,11) and (7,10) cost two queries.
        // The set runs in ascending order and the rows are sorted too, so saves that touch the
        // same requests ask for their locks in the same order.
        std::set<qint64> offers;
        for (const auto &[offer, product] : offerProducts)
            offers.insert(offer);
        for (qint64 offer : offers) {
            mrl::db::Query q(m_db);
            q.exec(QStringLiteral("SELECT bpo_pr_id, bpo_suo_id, bpo_amount FROM scm_bo_ordered WHERE bpo_bof_id = :b"
                                  " AND bpo_pr_id IN (SELECT sop_pr_id FROM scm_so_products WHERE sop_suo_id = :s)"
                                  " ORDER BY bpo_suo_id, bpo_pr_id%1")
                       .arg(m_db.dialect().forUpdate()),
                   {{"b", offer}, {"s", m_order}});
            // Rows of other supplier orders are kept as well, since a take may reach them. A pair
            // without rows gets no entry here, and takeFromOrdered then reads it itself.
            while (q.next())
                m_ordered[{offer, q.value(0).toLongLong()}].emplace_back(q.value(1).toLongLong(), q.value(2).toLongLong());
        }
        // This order's row first, then the others by order.
        for (auto &[key, rows] : m_ordered)
            std::stable_partition(rows.begin(), rows.end(), [this](const auto &r) { return r.first == m_order; });
    }

    bool waiting() const { return m_waiting; }

    // The stored share, needed to work out what to return or take. If the row is gone, the change
    // was built on old data and is refused.
    qint64 linkAmount(qint64 product, qint64 offer, const QDate &date)
    {
        const QVariant v = m_db.scalar(QStringLiteral("SELECT boa_amount FROM scm_bo_accepted WHERE boa_suo_id = :s AND boa_pr_id = :p"
                                                      " AND boa_bof_id = :b AND boa_soa_deliverydate = :d"),
                                       {{"s", m_order}, {"p", product}, {"b", offer}, {"d", dayOf(date)}});
        if (!v.isValid())
            throw mrl::Error(QStringLiteral("Распределение по заявке %1 изменено другим пользователем").arg(offer));
        return v.toLongLong();
    }

    // Removes only the share; the caller must give its quantity back with returnToOrdered.
    void deleteLink(qint64 product, qint64 offer, const QDate &date)
    {
        m_db.exec(QStringLiteral("DELETE FROM scm_bo_accepted WHERE boa_suo_id = :s AND boa_pr_id = :p AND boa_bof_id = :b"
                                 " AND boa_soa_deliverydate = :d"),
                  {{"s", m_order}, {"p", product}, {"b", offer}, {"d", dayOf(date)}});
    }

    // Writes the new quantity itself, not a difference. The date must be the one the link is
    // stored under at that moment: the old one before changeLineDate, the new one after it.
    void setLink(qint64 product, qint64 offer, const QDate &date, qint64 amount)
    {
        m_db.exec(QStringLiteral("UPDATE scm_bo_accepted SET boa_amount = :a WHERE boa_suo_id = :s AND boa_pr_id = :p"
                                 " AND boa_bof_id = :b AND boa_soa_deliverydate = :d"),
                  {{"a", amount}, {"s", m_order}, {"p", product}, {"b", offer}, {"d", dayOf(date)}});
    }

    void insertLink(qint64 product, qint64 offer, const QDate &date, qint64 amount)
    {
        run(InsertLink, "INSERT INTO scm_bo_accepted (boa_bof_id, boa_suo_id, boa_pr_id, boa_soa_deliverydate, boa_amount)"
                        " VALUES (:b, :s, :p, :d, :a)",
            {{"b", offer}, {"s", m_order}, {"p", product}, {"d", dayOf(date)}, {"a", amount}});
    }

    // Gives Amount back to the request's ordered row of this order, made
    // when missing; only while the order waits.
    void returnToOrdered(qint64 offer, qint64 product, qint64 amount)
    {
        // Once the order no longer waits, a removed share is not put back as ordered.
        if (amount <= 0 || !m_waiting)
            return;
        const Params p{{"a", amount}, {"b", offer}, {"s", m_order}, {"p", product}};
        // Update first, insert if no row was hit: a row taken whole earlier was deleted and has to
        // be made anew.
        mrl::db::Query upd(m_db);
        upd.exec(QStringLiteral("UPDATE scm_bo_ordered SET bpo_amount = bpo_amount + :a WHERE bpo_bof_id = :b AND bpo_suo_id = :s"
                                " AND bpo_pr_id = :p"),
                 p);
        if (upd.numRowsAffected() == 0)
            m_db.exec(QStringLiteral("INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount)"
                                     " VALUES (:b, :s, :p, :a)"),
                      p);
        // Keeps the loaded rows in step with the table, or a later take would count without the
        // returned quantity. This order's row stays in front. With no entry nothing is needed,
        // because a later take reads the table, return included.
        if (auto it = m_ordered.find({offer, product}); it != m_ordered.end()) {
            auto &rows = it->second;
            if (!rows.empty() && rows.front().first == m_order)
                rows.front().second += amount;
            else
                rows.insert(rows.begin(), {m_order, amount});
        }
    }

    // Takes Amount from the request's ordered rows, this order's first.
    // What they do not hold refuses the save naming the line.
    void takeFromOrdered(qint64 offer, qint64 product, qint64 amount, const QDate &lineDate)
    {
        // An unchanged share arrives here as a difference of 0.
        if (amount <= 0)
            return;
        // The rows normally come from lockOrdered; what is read here is stored too, so a second
        // take for the same pair continues from the reduced figures.
        auto cached = m_ordered.find({offer, product});
        if (cached == m_ordered.end()) {
            // A product outside the order's lines: read as it stands.
            std::vector<std::pair<qint64, qint64>> read;
            mrl::db::Query q(m_db);
            q.exec(QStringLiteral("SELECT bpo_suo_id, bpo_amount FROM scm_bo_ordered WHERE bpo_bof_id = :b AND bpo_pr_id = :p"
                                  " ORDER BY CASE WHEN bpo_suo_id = :s THEN 0 ELSE 1 END, bpo_suo_id"),
                   {{"b", offer}, {"p", product}, {"s", m_order}});
            while (q.next())
                read.emplace_back(q.value(0).toLongLong(), q.value(1).toLongLong());
            cached = m_ordered.emplace(std::pair{offer, product}, std::move(read)).first;
        }
        std::vector<std::pair<qint64, qint64>> &rows = cached->second; // order, amount
        qint64 rest = amount;
        // Empties the rows in turn until the amount is met. To take 4 from 3 in this order and 5
        // in another, the first row is deleted, 1 is left to take, and the second row is set to 4.
        for (auto &[order, held] : rows) {
            if (rest <= 0)
                break;
            if (held <= 0)
                continue; // taken whole before
            const Params key{{"b", offer}, {"p", product}, {"s", order}};
            if (rest >= held) {
                run(DeleteOrdered, "DELETE FROM scm_bo_ordered WHERE bpo_bof_id = :b AND bpo_pr_id = :p AND bpo_suo_id = :s", key);
                rest -= held;
                // The emptied row stays in the list at 0, so this order's entry keeps its place in
                // front for a later return to add to.
                held = 0;
            } else {
                Params p = key;
                // The new quantity is worked out from the kept figure and written as it is, so the
                // kept figure must follow each write, as it does just below.
                p.insert(QStringLiteral("a"), held - rest);
                m_db.exec(QStringLiteral("UPDATE scm_bo_ordered SET bpo_amount = :a WHERE bpo_bof_id = :b AND bpo_pr_id = :p"
                                         " AND bpo_suo_id = :s"),
                          p);
                held -= rest;
                rest = 0;
            }
        }
        // Known only after the rows were run through, so some may already be changed when this
        // throws.
        if (rest > 0)
            refuse(product, lineDate,
                   QStringLiteral("по заявке %1 распределено на %2 больше, чем заказано").arg(offer).arg(Fixed4::fromUnits(rest).toString()));
    }

    void deleteLine(qint64 product, const QDate &date)
    {
        // The shares are read before they are deleted, since nothing would tell afterwards what to
        // give back. Shares the save itself removed or lowered were settled earlier, so only what
        // is still stored is returned and nothing comes back twice.
        std::vector<std::pair<qint64, qint64>> links;
        {
            mrl::db::Query q(m_db);
            q.exec(QStringLiteral("SELECT boa_bof_id, SUM(boa_amount) FROM scm_bo_accepted WHERE boa_suo_id = :s AND boa_pr_id = :p"
                                  " AND boa_soa_deliverydate = :d GROUP BY boa_bof_id ORDER BY boa_bof_id"),
                   {{"s", m_order}, {"p", product}, {"d", dayOf(date)}});
            while (q.next())
                links.emplace_back(q.value(0).toLongLong(), q.value(1).toLongLong());
        }
        // Before the first delete, so a shipped line is refused with its shares still in place.
        refuseShipped(product, date, QString());
        const Params key{{"s", m_order}, {"p", product}, {"d", dayOf(date)}};
        // The shares name the line by order, product and date, so they go before it.
        m_db.exec(QStringLiteral("DELETE FROM scm_bo_accepted WHERE boa_suo_id = :s AND boa_pr_id = :p AND boa_soa_deliverydate = :d"),
                  key);
        m_db.exec(QStringLiteral("DELETE FROM scm_so_accepted WHERE soa_suo_id = :s AND soa_pr_id = :p AND soa_deliverydate = :d"),
                  key);
        for (const auto &[offer, amount] : links)
            returnToOrdered(offer, product, amount);
    }

    void insertLine(const TLine &l)
    {
        // The line's key clash is the engine's to find.
        try {
            insertLineRow(l);
        } catch (const SqlError &e) {
            // The engine has already reported the clash, so the lookup is skipped: some engines
            // accept no further statement in a transaction after one has failed. The call throws
            // in this mode, so the rethrow below serves other errors only.
            if (e.kind() == SqlError::Kind::UniqueKey)
                refuseRepeated(l.product, l.date, true);
            throw;
        }
    }

    // Goes through the statement prepared for InsertLine. A clash of keys comes out as a raw
    // SqlError, which insertLine turns into the common message.
    void insertLineRow(const TLine &l)
    {
        run(InsertLine, "INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount, soa_sum, soa_sum_valut)"
                        " VALUES (:s, :p, :d, :a, :r, :v)",
            {{"s", m_order}, {"p", l.product}, {"d", dayOf(l.date)}, {"a", l.amount}, {"r", l.sum}, {"v", l.sumValut}});
    }

    // Finds the line under its new date, so a move has to be done by changeLineDate before. No row
    // hit means the line vanished in the meantime.
    void updateLine(const TLine &l)
    {
        mrl::db::Query upd(m_db);
        upd.exec(QStringLiteral("UPDATE scm_so_accepted SET soa_amount = :a, soa_sum = :r, soa_sum_valut = :v WHERE soa_suo_id = :s"
                                " AND soa_pr_id = :p AND soa_deliverydate = :d"),
                 {{"a", l.amount}, {"r", l.sum}, {"v", l.sumValut}, {"s", m_order}, {"p", l.product}, {"d", dayOf(l.date)}});
        if (upd.numRowsAffected() == 0)
            throw mrl::Error(QStringLiteral("Подтверждение товара изменено другим пользователем"));
    }

    // The line with its links from the old date to the new one; refused
    // once the line was shipped.
    void changeLineDate(qint64 product, const QDate &newDate, const QDate &oldDate)
    {
        refuseShipped(product, oldDate, QStringLiteral("Заявка уже отправилась. Дату корректировать нельзя"));
        // Looks for a line already on the new day before copying, so the clash is reported in the
        // same form as for an inserted line.
        refuseRepeated(product, newDate);
        const Params p{{"s", m_order}, {"p", product}, {"o", dayOf(oldDate)}, {"n", dayOf(newDate)}};
        // The date is part of the key, so the move is a copy followed by a delete: new line, its
        // shares, old shares, old line. In this order a share has a line at its date at each step.
        // If the old line is missing nothing is copied, and the updateLine that follows refuses.
        m_db.exec(QStringLiteral("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount, soa_sum,"
                                 " soa_sum_valut, soa_pf_id) SELECT soa_suo_id, soa_pr_id, :n, soa_amount, soa_sum, soa_sum_valut,"
                                 " soa_pf_id FROM scm_so_accepted WHERE soa_suo_id = :s AND soa_pr_id = :p AND soa_deliverydate = :o"),
                  p);
        m_db.exec(QStringLiteral("INSERT INTO scm_bo_accepted (boa_bof_id, boa_suo_id, boa_pr_id, boa_soa_deliverydate, boa_amount)"
                                 " SELECT boa_bof_id, boa_suo_id, boa_pr_id, :n, boa_amount FROM scm_bo_accepted"
                                 " WHERE boa_suo_id = :s AND boa_pr_id = :p AND boa_soa_deliverydate = :o"),
                  p);
        const Params old{{"s", m_order}, {"p", product}, {"o", dayOf(oldDate)}};
        m_db.exec(QStringLiteral("DELETE FROM scm_bo_accepted WHERE boa_suo_id = :s AND boa_pr_id = :p AND boa_soa_deliverydate = :o"),
                  old);
        m_db.exec(QStringLiteral("DELETE FROM scm_so_accepted WHERE soa_suo_id = :s AND soa_pr_id = :p AND soa_deliverydate = :o"),
                  old);
    }

    // No product confirmed above its ordered quantity, no line's links
    // above the line.
    void check(const std::map<qint64, QDate> &products, const std::set<std::pair<qint64, QDate>> &lines)
    {
        // The map's date only serves to name a line in the message; the limit itself is for the
        // product over all its dates.
        if (!products.empty()) {
            mrl::db::Query q(m_db);
            // Adds up a product's dates: 6 on one day and 5 on another exceed 10 ordered. A
            // product not in the order counts as 0 ordered, so any positive confirmation of it is
            // refused.
            q.exec(QStringLiteral("SELECT a.soa_pr_id, SUM(a.soa_amount), MAX(COALESCE(p.sop_amount, 0)) FROM scm_so_accepted a"
                                  " LEFT JOIN scm_so_products p ON p.sop_suo_id = a.soa_suo_id AND p.sop_pr_id = a.soa_pr_id"
                                  " WHERE a.soa_suo_id = :s GROUP BY a.soa_pr_id"
                                  " HAVING SUM(a.soa_amount) > MAX(COALESCE(p.sop_amount, 0)) ORDER BY a.soa_pr_id"),
                   {{"s", m_order}});
            while (q.next()) {
                // The query covers the whole order, but only products this save wrote can refuse
                // it; an excess elsewhere does not block an unrelated change.
                const auto it = products.find(q.value(0).toLongLong());
                if (it != products.end())
                    refuse(it->first, it->second,
                           QStringLiteral("подтверждено %1 больше заказанного %2")
                               .arg(Fixed4::fromUnits(q.value(1).toLongLong()).toString(),
                                    Fixed4::fromUnits(q.value(2).toLongLong()).toString()));
            }
        }
        if (!lines.empty()) {
            mrl::db::Query q(m_db);
            // The same for each line: the shares of all requests on one product and day may reach
            // the confirmed quantity but not pass it.
            q.exec(QStringLiteral("SELECT b.boa_pr_id, b.boa_soa_deliverydate, SUM(b.boa_amount), MAX(a.soa_amount) FROM scm_bo_accepted b"
                                  " JOIN scm_so_accepted a ON a.soa_suo_id = b.boa_suo_id AND a.soa_pr_id = b.boa_pr_id"
                                  " AND a.soa_deliverydate = b.boa_soa_deliverydate WHERE b.boa_suo_id = :s"
                                  " GROUP BY b.boa_pr_id, b.boa_soa_deliverydate HAVING SUM(b.boa_amount) > MAX(a.soa_amount)"
                                  " ORDER BY b.boa_pr_id, b.boa_soa_deliverydate"),
                   {{"s", m_order}});
            while (q.next()) {
                // The stored value is a date with time; it is brought back to a plain day so that
                // it matches the keys saveAccepted collected.
                const std::pair<qint64, QDate> key{q.value(0).toLongLong(), DateOfValue(q.value(1))};
                if (lines.count(key))
                    refuse(key.first, key.second,
                           QStringLiteral("по заявкам распределено %1 больше подтвержденного %2")
                               .arg(Fixed4::fromUnits(q.value(2).toLongLong()).toString(),
                                    Fixed4::fromUnits(q.value(3).toLongLong()).toString()));
            }
        }
    }

    // Later calls of returnToOrdered do nothing after this, so it must follow all returns of the
    // save.
    void endWaiting()
    {
        m_db.exec(QStringLiteral("UPDATE SCM_supplier_order SET suo_waiting = :n WHERE suo_id = :s"), {{"n", false}, {"s", m_order}});
        m_waiting = false;
    }

private:
    // The statements a save runs once a line or link, prepared once.
    enum Statement { InsertLink, DeleteOrdered, InsertLine, StatementCount };
    // The text is used only at a statement's first call; later calls bind new values to the
    // prepared query. Each Statement must therefore always come with the same SQL, and different
    // SQL needs an enumerator of its own.
    void run(Statement statement, const char *sql, const Params &params)
    {
        std::optional<mrl::db::Query> &q = m_statements[statement];
        if (!q)
            q.emplace(m_db, QString::fromLatin1(sql));
        q->bindAll(params);
        q->exec();
    }

    // Throws a check violation as if the database had found it. The constraint field holds the
    // line's key and nativeCode marks it as this check, so a receiver can get product and date
    // back through ParseConfirmationCheckKey.
    [[noreturn]] void refuse(qint64 product, const QDate &date, const QString &what)
    {
        const QString article =
            m_db.scalar(QStringLiteral("SELECT pr_articul FROM CRM_PRODUCT WHERE pr_id = :p"), {{"p", product}}).toString().trimmed();
        SqlError::Details d;
        d.table = QStringLiteral("SCM_SO_ACCEPTED");
        d.constraint = ConfirmationCheckKey(product, date);
        d.nativeCode = QLatin1String(kConfirmationCheckCode);
        d.message = QStringLiteral("Товар %1 на %2: %3").arg(article.isEmpty() ? QString::number(product) : article, dayText(date), what);
        throw SqlError(SqlError::Kind::CheckViolation, d.message, d);
    }

    // Reports a second line for the same product and day as a breach of the table's primary key,
    // whether found by the lookup here or, with known set, by the engine. Receivers thus handle
    // one kind of error. Without known it returns quietly when the day is free.
    void refuseRepeated(qint64 product, const QDate &date, bool known = false)
    {
        if (known
            || m_db.scalar(QStringLiteral("SELECT 1 FROM scm_so_accepted WHERE soa_suo_id = :s AND soa_pr_id = :p AND soa_deliverydate = :d"),
                           {{"s", m_order}, {"p", product}, {"d", dayOf(date)}})
                   .isValid()) {
            SqlError::Details d;
            d.table = QStringLiteral("SCM_SO_ACCEPTED");
            d.constraint = QStringLiteral("PK_scm_so_accepted");
            d.message = QStringLiteral("Товар с такой датой заказа уже существует");
            throw SqlError(SqlError::Kind::UniqueKey, d.message, d);
        }
    }

    // A line counts as shipped as soon as either invoice table has a row for it. The caller's
    // message goes into the details, while the exception's own text stays the same; deleteLine
    // passes no message.
    void refuseShipped(qint64 product, const QDate &date, const QString &message)
    {
        const Params key{{"s", m_order}, {"p", product}, {"d", dayOf(date)}};
        if (m_db.scalar(QStringLiteral("SELECT 1 FROM scm_order_invoice WHERE sdi_suo_id = :s AND sdi_pr_id = :p"
                                       " AND sdi_soa_deliverydate = :d"),
                        key)
                .isValid()
            || m_db.scalar(QStringLiteral("SELECT 1 FROM scm_offer_invoice WHERE soi_suo_id = :s AND soi_pr_id = :p"
                                          " AND soi_soa_deliverydate = :d"),
                           key)
                   .isValid()) {
            // As the shipments' reference to the line would refuse it.
            SqlError::Details d;
            d.table = QStringLiteral("SCM_ORDER_INVOICE");
            d.message = message;
            throw SqlError(SqlError::Kind::ForeignKey, QStringLiteral("the line is shipped"), d);
        }
    }

    Database &m_db;
    qint64 m_order;
    // False until lock() has read it, so a return made before lock() would be dropped.
    bool m_waiting = false;
    // The requests' ordered rows the save takes from, by (request,
    // product): (order, quantity), this order's first.
    std::map<std::pair<qint64, qint64>, std::vector<std::pair<qint64, qint64>>> m_ordered;
    std::optional<mrl::db::Query> m_statements[StatementCount];
};

// Reads and checks all lines and links first, so a bad value is refused before any row is locked
// or changed. Then it locks, gives back, writes the lines, takes and checks. Moving a share of 4
// from one day to another, as a removed and a new link, works only in this order: while the order
// waits, the 4 must be back in the ordered rows before they are taken again.
ProcResult saveAccepted(ProcContext &c)
{
    Database &db = c.db();
    const qint64 order = c.param(QStringLiteral("suo_id")).toLongLong();
    std::vector<TLine> lines;
    for (const QVariant &v : c.param(QStringLiteral("lines")).toList()) {
        const QVariantMap m = v.toMap();
        TLine l{actionOf(m), m.value(QStringLiteral("pr_id")).toLongLong(), {}, {},
                unitsOfValue(m.value(QStringLiteral("amount")), "amount"), unitsOfValue(m.value(QStringLiteral("sum")), "sum"),
                unitsOfValue(m.value(QStringLiteral("sum_valut")), "sum_valut")};
        // Each action needs only the dates it uses: a removal is found by old_date, a new line has
        // no earlier one.
        if (l.action != Action::Delete)
            l.date = dateOfValue(m.value(QStringLiteral("date")), "date");
        if (l.action != Action::Insert)
            l.oldDate = dateOfValue(m.value(QStringLiteral("old_date")), "old_date");
        // A removal's amount is not looked at; what goes back is read from the stored shares.
        if (l.action != Action::Delete && l.amount <= 0)
            throw mrl::Error(QStringLiteral("Неверное значение amount (%1)").arg(Fixed4::fromUnits(l.amount).toString()));
        lines.push_back(l);
    }
    std::vector<TLinkChange> links;
    for (const QVariant &v : c.param(QStringLiteral("links")).toList()) {
        const QVariantMap m = v.toMap();
        // Unlike a line, a link must bring its date for each action, a removal included.
        TLinkChange k{actionOf(m),
                      m.value(QStringLiteral("pr_id")).toLongLong(),
                      m.value(QStringLiteral("bof_id")).toLongLong(),
                      m.value(QStringLiteral("old_bof_id")).toLongLong(),
                      dateOfValue(m.value(QStringLiteral("date")), "date"),
                      {},
                      unitsOfValue(m.value(QStringLiteral("amount")), "amount")};
        if (k.action != Action::Insert)
            k.oldDate = dateOfValue(m.value(QStringLiteral("old_date")), "old_date");
        // A removal may leave bof_id out; the pair loaded for locking then names the request that
        // really gets the quantity back.
        if (k.action == Action::Delete)
            k.offer = k.oldOffer;
        if (k.action != Action::Delete && k.amount <= 0)
            throw mrl::Error(QStringLiteral("Неверное значение amount (%1)").arg(Fixed4::fromUnits(k.amount).toString()));
        links.push_back(k);
    }

    TConfirmation conf(db, order);
    conf.lock();
    // Both the old and the new request of a changed link are collected, because one gets quantity
    // back and the other gives it.
    std::set<std::pair<qint64, qint64>> offers; // the requests' ordered rows touched
    for (const TLinkChange &k : links) {
        offers.insert({k.offer, k.product});
        if (k.oldOffer > 0)
            offers.insert({k.oldOffer, k.product});
    }
    // Deleting a line also returns shares the call does not list. Their requests are looked up
    // now, over all dates of the product, so their rows are loaded together with the rest.
    for (const TLine &l : lines)
        if (l.action == Action::Delete) {
            mrl::db::Query q(db);
            q.exec(QStringLiteral("SELECT DISTINCT boa_bof_id FROM scm_bo_accepted WHERE boa_suo_id = :s AND boa_pr_id = :p"),
                   {{"s", order}, {"p", l.product}});
            while (q.next())
                offers.insert({q.value(0).toLongLong(), l.product});
        }
    conf.lockOrdered(offers);

    std::map<qint64, QDate> products;             // each written product at a date of its lines
    std::set<std::pair<qint64, QDate>> linesTouched; // lines whose links may have grown
    // Given back first: removed links and lowered ones, at the stored date.
    std::map<size_t, qint64> stored; // a link's stored quantity, by its index
    // First pass, run while the links still stand under their old dates. A raised or unchanged
    // link is only measured here.
    for (size_t i = 0; i < links.size(); ++i) {
        const TLinkChange &k = links[i];
        if (k.action == Action::Insert)
            continue;
        const qint64 before = conf.linkAmount(k.product, k.oldOffer, k.oldDate);
        // Kept by index because the last pass needs the earlier quantity, when the link may
        // already stand under another date.
        stored[i] = before;
        if (k.action == Action::Delete || k.offer != k.oldOffer) {
            conf.deleteLink(k.product, k.oldOffer, k.oldDate);
            // A link handed to another request returns its full stored quantity; the last pass
            // takes the new quantity from the new request.
            conf.returnToOrdered(k.oldOffer, k.product, before);
        } else if (k.amount < before) {
            // Going from 5 to 3 stores 3 and gives back 2. The last pass then leaves the link
            // alone, as 3 is below the stored 5.
            conf.setLink(k.product, k.offer, k.oldDate, k.amount);
            conf.returnToOrdered(k.offer, k.product, before - k.amount);
        }
    }
    // The lines.
    for (const TLine &l : lines) {
        switch (l.action) {
        case Action::Delete:
            conf.deleteLine(l.product, l.oldDate);
            break;
        case Action::Insert:
            conf.insertLine(l);
            break;
        case Action::Update:
            // The move comes first because updateLine looks for the line under the new date; the
            // shares move along with it.
            if (l.date != l.oldDate)
                conf.changeLineDate(l.product, l.date, l.oldDate);
            conf.updateLine(l);
            break;
        }
        // A removed line cannot exceed a limit, so only inserted and updated ones are noted for
        // the check.
        if (l.action != Action::Delete) {
            products[l.product] = l.date;
            linesTouched.insert({l.product, l.date});
        }
    }
    // Then taken: new links and raised ones, at the line's date now.
    for (size_t i = 0; i < links.size(); ++i) {
        const TLinkChange &k = links[i];
        if (k.action == Action::Delete)
            continue;
        // Noted for lowered links too, so their line is checked even when the line itself was not
        // in the call.
        linesTouched.insert({k.product, k.date});
        if (k.action == Action::Insert || k.offer != k.oldOffer) {
            conf.takeFromOrdered(k.offer, k.product, k.amount, k.date);
            conf.insertLink(k.product, k.offer, k.date, k.amount);
        } else if (k.amount >= stored[i]) {
            // Only the increase is taken: from 5 to 8 takes 3. At an equal quantity the take is 0
            // and the same value is written again.
            conf.takeFromOrdered(k.offer, k.product, k.amount - stored[i], k.date);
            conf.setLink(k.product, k.offer, k.date, k.amount);
        }
    }
    // Comes after all writes, so totals may pass a limit in between, for example while one date is
    // raised before another is lowered.
    conf.check(products, linesTouched);
    if (c.param(QStringLiteral("close")).toBool())
        conf.endWaiting();
    return {};
}

// Removes all confirmations of an order at once. Unlike the removal of a single line, rows in the
// two invoice tables do not stop it but are deleted too; rows in SCM_TOMOVE do stop it.
ProcResult removeAccepted(ProcContext &c)
{
    Database &db = c.db();
    // The right is checked before the order is locked or read.
    if (!ConnectionCrmUserHolds(db, orderitem::DeleteConfirmed))
        throw mrl::Error(QStringLiteral("У Вас нет доступа к выбранной операции"));
    const qint64 order = c.param(QStringLiteral("suo_id")).toLongLong();
    TConfirmation conf(db, order);
    conf.lock();
    // Thrown as a foreign key error, the same kind refuseShipped uses, with the reason in the
    // details.
    if (db.scalar(QStringLiteral("SELECT 1 FROM SCM_TOMOVE WHERE soi_suo_id = :s"), {{"s", order}}).isValid()) {
        SqlError::Details d;
        d.table = QStringLiteral("SCM_TOMOVE");
        d.message = QStringLiteral("Товар доставлен. Существуют приходные накладные\r\nУдаление заказа невозможно");
        throw SqlError(SqlError::Kind::ForeignKey, d.message, d);
    }
    // Collected before the deletes, which would take the figures away. For an order that no longer
    // waits the list stays empty, and so do the locks and returns built on it.
    std::vector<std::tuple<qint64, qint64, qint64>> given; // request, product, quantity
    if (conf.waiting()) {
        mrl::db::Query q(db);
        q.exec(QStringLiteral("SELECT boa_bof_id, boa_pr_id, SUM(boa_amount) FROM scm_bo_accepted WHERE boa_suo_id = :s"
                              " GROUP BY boa_bof_id, boa_pr_id ORDER BY boa_bof_id, boa_pr_id"),
               {{"s", order}});
        while (q.next())
            given.emplace_back(q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong());
    }
    std::set<std::pair<qint64, qint64>> offers;
    for (const auto &[offer, product, amount] : given)
        offers.insert({offer, product});
    conf.lockOrdered(offers);
    // Invoice rows and shares name the confirmed lines, so they are deleted first and the lines
    // themselves at the very end.
    for (const char *table : {"DELETE FROM scm_offer_invoice WHERE soi_suo_id = :s", "DELETE FROM scm_order_invoice WHERE sdi_suo_id = :s",
                              "DELETE FROM scm_bo_accepted WHERE boa_suo_id = :s"})
        db.exec(QString::fromLatin1(table), {{"s", order}});
    for (const auto &[offer, product, amount] : given)
        conf.returnToOrdered(offer, product, amount);
    db.exec(QStringLiteral("DELETE FROM scm_so_accepted WHERE soa_suo_id = :s"), {{"s", order}});
    return {};
}

} // namespace

void RegisterConfirmationProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("SCM_ACCEPTED_SAVE"), &saveAccepted);
    registry.registerProcedure(QStringLiteral("SCM_ACCEPT_REMOVE"), &removeAccepted);
}

} // namespace srv
