/*
 * Saves, deletes and sets the arrival of transports, keeping two records in step: the links in
 * scm_routedelivery and the current transport held on the invoice itself in sde_srt_id. An invoice
 * may be linked to several transports but has one current one, so dropping a link can mean
 * choosing another. The procedures take their locks before writing, and bad input ends the call
 * with an mrl::Error.
 */
#include "server/orders/RouteProcedures.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/orders/StationProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Logins.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QList>

#include <algorithm>

namespace srv {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

namespace {

// Existence check and row lock in one query: the dialect's suffix makes the select hold the row
// until the transaction ends. An id of 0 or of a deleted transport ends in the error.
void lockRoute(Database &db, qint64 route)
{
    if (!db.scalar(QStringLiteral("SELECT srt_id FROM scm_route WHERE srt_id = :r") + db.dialect().forUpdate(), {{"r", route}})
             .isValid())
        throw mrl::Error(QStringLiteral("Транспорт %1 не найден").arg(route));
}

void lockInvoices(Database &db, QList<qint64> invoices)
{
    // Ascending order lets two calls that share invoices wait for each other instead of
    // deadlocking. Sorting also brings duplicates together, which std::unique needs: 7, 3, 7
    // becomes 3, 7.
    std::sort(invoices.begin(), invoices.end());
    invoices.erase(std::unique(invoices.begin(), invoices.end()), invoices.end());
    for (const qint64 invoice : invoices)
        if (!db.scalar(QStringLiteral("SELECT sde_id FROM scm_delivery WHERE sde_id = :i") + db.dialect().forUpdate(),
                       {{"i", invoice}})
                 .isValid())
            throw mrl::Error(QStringLiteral("Инвойс %1 не найден").arg(invoice));
}

// The invoice's current transport once Route no longer carries it: its
// latest other transport, or none.
void forgetRoute(Database &db, qint64 invoice, qint64 route)
{
    // MAX over no rows still returns a row holding NULL, which here means that the invoice has no
    // other transport.
    const QVariant other = db.scalar(QStringLiteral("SELECT MAX(srd_srt_id) FROM scm_routedelivery WHERE srd_sde_id = :i"
                                                    " AND srd_srt_id <> :r"),
                                     {{"i", invoice}, {"r", route}});
    // The condition on sde_srt_id spares an invoice whose current transport is a different one.
    // With links to 4, 9 and 12, losing 12 turns a current 12 into 9, while a current 4 stays.
    db.exec(QStringLiteral("UPDATE scm_delivery SET sde_srt_id = :o WHERE sde_id = :i AND sde_srt_id = :r"),
            {{"o", other.isNull() ? QVariant() : other}, {"i", invoice}, {"r", route}});
}

QVariant routeText(const ProcContext &c, const char *name)
{
    return OptionalTextColumn(c.param(QLatin1String(name)));
}

// An empty date is not refused here; saveRoute does that itself for the departure date, the one it
// requires.
QVariant routeDate(const ProcContext &c, const char *name)
{
    return OptionalDateColumn(c.param(QLatin1String(name)), QStringLiteral("Неверное значение даты"));
}

// With units the text must be a whole number of ten-thousandths, so "125000" means 12.5 and "12.5"
// is refused; without units "12.5" is read as a decimal. Empty text gives 0 for units and
// otherwise an invalid value, which keeps "not given" apart from a weight of 0.
QVariant numberParam(const ProcContext &c, const char *name, bool units)
{
    const QString text = c.param(QLatin1String(name)).toString().trimmed();
    if (text.isEmpty())
        return units ? QVariant(qlonglong(0)) : QVariant();
    bool ok = false;
    if (units) {
        const qlonglong n = text.toLongLong(&ok);
        if (ok && n >= 0)
            return n;
    } else {
        const double n = text.toDouble(&ok);
        if (ok && n >= 0)
            return n;
    }
    // Reached from both branches, for text that is no number and for negative values alike.
    throw mrl::Error(QStringLiteral("Неверное значение %1 (%2)").arg(QLatin1String(name), text));
}

qint64 carrierOf(Database &db, const ProcContext &c)
{
    const qint64 given = c.param(QStringLiteral("transporter")).toLongLong();
    // A positive partner id takes precedence, and n_user is then ignored. Such a partner is
    // checked for existence, not for its organisation type.
    if (given > 0) {
        if (!db.scalar(QStringLiteral("SELECT par_id FROM scm_partner WHERE par_id = :p"), {{"p", given}}).isValid())
            throw mrl::Error(QStringLiteral("Перевозчик %1 не найден").arg(given));
        return given;
    }
    const QString code = c.param(QStringLiteral("n_user")).toString().trimmed();
    if (code.isEmpty())
        throw mrl::Error(QStringLiteral("Поле «Перевозчик» должно иметь значение"));
    // An unknown code yields an empty type and so fails with the same message as an organisation
    // of another type. The check comes before ScmPartnerOfCode, since that call may create a
    // partner row.
    const QVariant type = db.scalar(QStringLiteral("SELECT MY_ORGANIZ FROM _PARTNER WHERE N_USER = :c"), {{"c", code}});
    if (type.toString().trimmed() != QStringLiteral("Ъ"))
        throw mrl::Error(QStringLiteral("Организация %1 не является перевозчиком").arg(code));
    return ScmPartnerOfCode(db, code);
}

// One requested change to a transport's invoices. An invalid warehouse stands for none and is
// written as NULL.
struct TRouteInvoice {
    qint64 invoice = 0, parcel = 0;
    QVariant warehouse;
    QString state;
};

// Converts the whole list before saveRoute writes anything, so a malformed row stops the call
// early. A missing list gives no rows, and the transport is then saved without touching its links.
QList<TRouteInvoice> invoicesOf(const ProcContext &c)
{
    QList<TRouteInvoice> rows;
    for (const QVariant &item : c.param(QStringLiteral("invoices")).toList()) {
        const QVariantMap m = item.toMap();
        TRouteInvoice r;
        r.invoice = m.value(QStringLiteral("sde_id")).toLongLong();
        r.parcel = m.value(QStringLiteral("swb_id")).toLongLong();
        const qint64 warehouse = m.value(QStringLiteral("id_sclad")).toLongLong();
        r.warehouse = warehouse > 0 ? QVariant(warehouse) : QVariant();
        r.state = m.value(QStringLiteral("state")).toString().trimmed().toLower();
        // State is compared after trimming and lowercasing, so " New " passes as "new"; an unknown
        // state is refused, not skipped.
        if (r.invoice <= 0 || (r.state != QLatin1String("new") && r.state != QLatin1String("modified")
                               && r.state != QLatin1String("deleted")))
            throw mrl::Error(QStringLiteral("Неверная строка инвойса транспорта (%1, %2)")
                                 .arg(m.value(QStringLiteral("sde_id")).toString(), r.state));
        rows << r;
    }
    return rows;
}

ProcResult saveRoute(ProcContext &c)
{
    Database &db = c.db();
    qint64 route = c.param(QStringLiteral("srt_id")).toLongLong();
    // A missing or negative id counts as new, just like 0.
    const bool isNew = route <= 0;
    if (!isNew)
        lockRoute(db, route);
    const QList<TRouteInvoice> invoices = invoicesOf(c);
    QList<qint64> ids;
    for (const TRouteInvoice &r : invoices)
        ids << r.invoice;
    lockInvoices(db, ids);

    // A new transport writes its columns whatever the flag says. For a stored one, just the exact
    // text "0" skips them; a missing flag means they are written.
    if (isNew || c.param(QStringLiteral("header")).toString() != QLatin1String("0")) {
        const QVariant departure = routeDate(c, "srt_departure_date");
        if (!departure.isValid())
            throw mrl::Error(QStringLiteral("Неверное значение даты"));
        Params p{{"unic", routeText(c, "srt_unic")},
                 {"kind", routeText(c, "srt_transport")},
                 {"carrier", carrierOf(db, c)},
                 {"agent", routeText(c, "srt_agent")},
                 {"from", routeText(c, "srt_departure")},
                 {"to", routeText(c, "srt_arrival")},
                 {"sent", departure},
                 {"plan", routeDate(c, "srt_plan_arrival_date")},
                 {"cost", numberParam(c, "srt_sum", true)},
                 {"valut", c.param(QStringLiteral("srt_currency")).toString().trimmed()},
                 {"weight", numberParam(c, "srt_weightb", false)}};
        // The user is bound for the insert alone: the update has no such column, so editing a
        // transport leaves its recorded creator in place.
        if (isNew) {
            p.insert(QStringLiteral("user"), db.scalar(QStringLiteral("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l"),
                                                       {{"l", mrl::db::LoginCatalogue(db).currentUser()}}));
            mrl::db::Query ins(db, QStringLiteral("INSERT INTO scm_route (srt_unic, srt_transport, srt_transporter, srt_agent,"
                                                  " srt_departure, srt_arrival, srt_departure_date, srt_plan_arrival_date,"
                                                  " srt_sum, srt_currency, srt_weightb, srt_user_id) VALUES (:unic, :kind,"
                                                  " :carrier, :agent, :from, :to, :sent, :plan, :cost, :valut, :weight, :user)"));
            // The returned id column has to be named before the statement runs. From here on route
            // holds the new id, which the link rows below need.
            ins.returnId(QStringLiteral("srt_id"));
            ins.bindAll(p);
            ins.exec();
            route = ins.lastInsertId().toLongLong();
        } else {
            p.insert(QStringLiteral("r"), route);
            db.exec(QStringLiteral("UPDATE scm_route SET srt_unic = :unic, srt_transport = :kind, srt_transporter = :carrier,"
                                   " srt_agent = :agent, srt_departure = :from, srt_arrival = :to, srt_departure_date = :sent,"
                                   " srt_plan_arrival_date = :plan, srt_sum = :cost, srt_currency = :valut,"
                                   " srt_weightb = :weight WHERE srt_id = :r"),
                    p);
        }
    }

    for (const TRouteInvoice &r : invoices) {
        const Params key{{"i", r.invoice}, {"p", r.parcel}, {"r", route}};
        // Removal skips the parcel check below, so a link can still be dropped by its stored
        // parcel after the invoice has moved to another one.
        if (r.state == QLatin1String("deleted")) {
            db.exec(QStringLiteral("DELETE FROM scm_routedelivery WHERE srd_sde_id = :i AND srd_swb_id = :p AND srd_srt_id = :r"), key);
            forgetRoute(db, r.invoice, route);
            continue;
        }
        // The invoice's row is already locked, so the parcel read here cannot change before the
        // link is written. If invoice 15 lies in parcel 3, a row naming parcel 2 is refused.
        const QVariant parcel = db.scalar(QStringLiteral("SELECT sde_swb_id FROM scm_delivery WHERE sde_id = :i"), {{"i", r.invoice}});
        if (parcel.toLongLong() != r.parcel)
            throw mrl::Error(QStringLiteral("Инвойс %1 не принадлежит посылке %2").arg(r.invoice).arg(r.parcel));
        // A link that already exists is not inserted twice, but the invoice is still updated, so
        // sending the same "new" row again gives the same result.
        if (r.state == QLatin1String("new")) {
            if (!db.scalar(QStringLiteral("SELECT srd_sde_id FROM scm_routedelivery WHERE srd_sde_id = :i AND srd_swb_id = :p"
                                          " AND srd_srt_id = :r"),
                           key)
                     .isValid())
                db.exec(QStringLiteral("INSERT INTO scm_routedelivery (srd_sde_id, srd_swb_id, srd_srt_id) VALUES (:i, :p, :r)"), key);
            db.exec(QStringLiteral("UPDATE scm_delivery SET sde_id_sclad = :s, sde_srt_id = :r WHERE sde_id = :i"),
                    {{"s", r.warehouse}, {"r", route}, {"i", r.invoice}});
        } else {
            // The current transport is left alone, because the invoice may by now be travelling on
            // a different one.
            db.exec(QStringLiteral("UPDATE scm_delivery SET sde_id_sclad = :s WHERE sde_id = :i"),
                    {{"s", r.warehouse}, {"i", r.invoice}});
        }
    }
    ProcResult result;
    result.setOutput(QStringLiteral("srt_id"), route);
    return result;
}

ProcResult deleteRoute(ProcContext &c)
{
    Database &db = c.db();
    const qint64 route = c.param(QStringLiteral("srt_id")).toLongLong();
    lockRoute(db, route);
    QList<qint64> invoices;
    {
        mrl::db::Query q(db);
        // The second select catches invoices that name this transport as current without having a
        // link row. UNION drops repeats, so an invoice found both ways is handled once.
        q.exec(QStringLiteral("SELECT srd_sde_id FROM scm_routedelivery WHERE srd_srt_id = :r UNION"
                              " SELECT sde_id FROM scm_delivery WHERE sde_srt_id = :r"),
               {{"r", route}});
        while (q.next())
            invoices << q.value(0).toLongLong();
    }
    lockInvoices(db, invoices);
    // Links go first, then the invoices' references, and the transport's own row last, when
    // neither table points to it any more.
    db.exec(QStringLiteral("DELETE FROM scm_routedelivery WHERE srd_srt_id = :r"), {{"r", route}});
    for (const qint64 invoice : invoices)
        forgetRoute(db, invoice, route);
    db.exec(QStringLiteral("DELETE FROM scm_route WHERE srt_id = :r"), {{"r", route}});
    return {};
}

ProcResult setRouteArrival(ProcContext &c)
{
    Database &db = c.db();
    const qint64 route = c.param(QStringLiteral("srt_id")).toLongLong();
    lockRoute(db, route);
    // The lock comes before the date is parsed, so a deleted transport is reported even when the
    // date is bad too. An empty date clears the stored arrival.
    db.exec(QStringLiteral("UPDATE scm_route SET srt_arrival_date = :d WHERE srt_id = :r"),
            {{"d", routeDate(c, "srt_arrival_date")}, {"r", route}});
    return {};
}

} // namespace

void RegisterRouteProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("scm_save_route"), &saveRoute);
    registry.registerProcedure(QStringLiteral("scm_delete_route"), &deleteRoute);
    registry.registerProcedure(QStringLiteral("scm_set_route_arrival"), &setRouteArrival);
}

} // namespace srv
