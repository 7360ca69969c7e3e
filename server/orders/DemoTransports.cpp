/*
 * Sets up the lists a transport is chosen from and then saves one transport through the same
 * procedure calls a program would make. The transport needs a parcel with at least two invoices,
 * and that parcel also decides which supplier gets the departure stations. The carrier is added
 * when missing, before the route that names it is saved. The deliveries must therefore be filled
 * in before this runs.
 */
#include "server/orders/DemoTransports.h"

#include "server/DemoRows.h"

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace srv {

namespace {

// One code for the lookup, the new _PARTNER row and the route's n_user, which have to agree.
const char *const kCarrier = "ТРАНСЭКС";

} // namespace

qint64 FillDemoTransports(mrl::db::Database db, const QDate &today)
{
    for (const char *kind : {"Авиа", "Вагон", "Контейнер", "Фура"})
        InsertDemoRow(db, QStringLiteral("scm_transportinfo"), {{"tri_description", QString::fromUtf8(kind)}});
    for (const char *agent : {"Петров", "ТрансЛогистик"})
        InsertDemoRow(db, QStringLiteral("scm_agentinfo"), {{"agi_description", QString::fromUtf8(agent)}});
    const struct {
        const char *name, *region;
        qint64 tax; // ten-thousandths
    } stations[] = {{"Шанхай", "Китай", 15000000}, {"Гуанчжоу", "Китай", 12000000},
                    {"Владивосток", "Россия", 8000000}, {"Москва-Товарная", "Россия", 0}};
    // Ids in the order of the stations array; the departures below take the first two by index, so
    // Шанхай and Гуанчжоу must stay in front.
    QList<qint64> ids;
    for (const auto &s : stations)
        ids << InsertDemoRow(db, QStringLiteral("scm_station"),
                             {{"sta_name", QString::fromUtf8(s.name)}, {"sta_region", QString::fromUtf8(s.region)}, {"sta_tax", s.tax}},
                             QStringLiteral("sta_id"))
                   .toLongLong();

    // MIN over no rows yields NULL, which reads as 0 and leads to the early return. The lists
    // inserted above stay in place in that case.
    const qint64 parcel = db.scalar(QStringLiteral("SELECT MIN(sde_swb_id) FROM scm_delivery WHERE sde_swb_id IN"
                                                   " (SELECT sde_swb_id FROM scm_delivery GROUP BY sde_swb_id HAVING COUNT(*) >= 2)"))
                              .toLongLong();
    if (parcel <= 0)
        return 0;
    // The parcel's supplier ships from Shanghai and Canton.
    const QString supplier = db.scalar(QStringLiteral("SELECT MIN(p.par_nuser) FROM scm_delivery d JOIN scm_partner p"
                                                      " ON p.par_id = d.sde_supplier WHERE d.sde_swb_id = :w"),
                                       {{"w", parcel}})
                                 .toString();
    for (int s : {0, 1})
        mrl::db::callProcedure(db, QStringLiteral("scm_add_departure"), {{"n_user", supplier}, {"sta_id", ids[s]}});

    // Added only when the code is unknown, so an existing carrier keeps its data.
    if (!db.scalar(QStringLiteral("SELECT N_USER FROM _PARTNER WHERE N_USER = :c"), {{"c", QString::fromUtf8(kCarrier)}}).isValid())
        InsertDemoRow(db, QStringLiteral("_PARTNER"),
                      {{"N_USER", QString::fromUtf8(kCarrier)}, {"NAME_USER", QStringLiteral("ООО \"ТрансЭкспедиция\"")},
                       {"MY_ORGANIZ", QStringLiteral("Ъ")}});
    // At most two invoices, lowest sde_id first, each with its own warehouse value from the
    // delivery. A parcel with five invoices still gives a route over two.
    QVariantList invoices;
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT sde_id, sde_id_sclad FROM scm_delivery WHERE sde_swb_id = :w ORDER BY sde_id"), {{"w", parcel}});
    while (q.next() && invoices.size() < 2)
        invoices << QVariantMap{{"sde_id", q.value(0)}, {"swb_id", parcel}, {"id_sclad", q.value(1)}, {"state", "new"}};
    const QString day = QStringLiteral("dd.MM.yyyy");
    // Transport kind, agent and stations are passed by their text, so these strings have to match
    // the rows inserted above. The dates are relative to today: for the 20th of a month the route
    // leaves on the 5th and is planned to arrive on the 25th.
    return mrl::db::callProcedure(db, QStringLiteral("scm_save_route"),
                                  {{"srt_id", 0},
                                   {"srt_unic", QStringLiteral("ТР-0001")},
                                   {"srt_transport", QStringLiteral("Контейнер")},
                                   {"srt_agent", QStringLiteral("ТрансЛогистик")},
                                   {"srt_departure", QStringLiteral("Шанхай")},
                                   {"srt_arrival", QStringLiteral("Москва-Товарная")},
                                   {"srt_departure_date", today.addDays(-15).toString(day)},
                                   {"srt_plan_arrival_date", today.addDays(5).toString(day)},
                                   {"srt_sum", "250000000"},
                                   {"srt_currency", QStringLiteral("USD")},
                                   {"n_user", QString::fromUtf8(kCarrier)},
                                   {"invoices", invoices}})
        .output(QStringLiteral("srt_id"))
        .toLongLong();
}

} // namespace srv
