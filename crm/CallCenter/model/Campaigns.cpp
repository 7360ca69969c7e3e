/*
 * Selects the organisations for a mass call and lists or corrects the notes of contacts. The
 * selection grows one statement from the ticked options: each adds a column, a left join, a
 * condition and its parameters, and the conditions are joined by OR. The result columns are then
 * read back by position, so the reading order has to repeat the building order. The note functions
 * share a period with both ends included, so a note listed for a period can be corrected with the
 * same bounds.
 */
#include "crm/CallCenter/model/Campaigns.h"

#include "server/partners/PartnerDebt.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/DayRange.h"
#include "platform/db/Dialect.h"

namespace crm {

// Now comes from the caller and fixes every date limit of the statement, so one call judges all
// rows by the same moment.
QList<TCampaignOrganization> ReadCampaignOrganizations(mrl::db::Database db, const TCampaignOptions &o, const QDateTime &now)
{
    if (!o.debt && !o.noContact && !o.planned)
        throw mrl::Error(QStringLiteral("Не указаны параметры выбора организаций."));
    QString columns = QStringLiteral("SELECT P.N_USER, coalesce(P.NAME_USER, '') AS FullName, coalesce(P.TEL1_USER, '') AS tel1,"
                                     " coalesce(P.TEL2_USER, '') AS tel2");
    QString from = QStringLiteral(" FROM _PARTNER P");
    QStringList conditions;
    QVariantMap params;
    // A ticked box without its number passes the check above but adds no condition. If nothing
    // else is ticked, the statement gets no WHERE and returns every organisation.
    const bool debt = o.debt && !o.minDebt.isEmpty();
    const bool noContact = o.noContact && !o.days.isEmpty();
    if (debt) {
        columns += QStringLiteral(", D.DEBT AS fdolg");
        // All option joins are left joins: with OR between the conditions, an inner join would
        // drop organisations that qualify only by another option.
        from += QStringLiteral(" LEFT JOIN ") + srv::PartnerDebtsTable(now.date().addDays(1), params) + QStringLiteral(" D ON D.DEBT_ORG = P.N_USER");
        conditions << QStringLiteral("D.DEBT >= :min_debt");
        params.insert(QStringLiteral("min_debt"), o.minDebt.toLongLong());
    }
    if (noContact) {
        columns += QStringLiteral(", A.LastDate");
        // The limit applies to the latest history contact. With days 30 and now 31 May 12:00, an
        // organisation last contacted on 20 April is kept, and one contacted on both 20 April and
        // 10 May is not. One without any history contact has no row here, so this option does not
        // choose it.
        from += QStringLiteral(" LEFT JOIN (SELECT CN_PL_N_USER AS ORG, max(CN_DATE) AS LastDate FROM CRM_CONTACTS"
                               " WHERE CN_HISTORY = :history GROUP BY CN_PL_N_USER HAVING max(CN_DATE) <= :before) A ON A.ORG = P.N_USER");
        conditions << QStringLiteral("A.LastDate IS NOT NULL");
        params.insert(QStringLiteral("history"), true);
        params.insert(QStringLiteral("before"), now.addDays(-o.days.toLongLong()));
    }
    if (o.planned) {
        columns += QStringLiteral(", B.FirstPlanContact");
        if (o.plannedToday) {
            // One row per contact of the day.
            from += QStringLiteral(" LEFT JOIN (SELECT CN_PL_N_USER AS ORG, CN_DATE AS FirstPlanContact FROM CRM_CONTACTS"
                                   " WHERE CN_HISTORY = :planned AND CN_DATE >= :day AND CN_DATE < :next_day) B ON B.ORG = P.N_USER");
            // The day runs from its start up to, but not including, the start of the next, so a
            // contact planned for 23:59 today counts and one at the next midnight does not.
            params.insert(QStringLiteral("day"), mrl::db::StartOfDay(now.date()));
            params.insert(QStringLiteral("next_day"), mrl::db::StartOfDay(now.date().addDays(1)));
        } else {
            from += QStringLiteral(" LEFT JOIN (SELECT CN_PL_N_USER AS ORG, min(CN_DATE) AS FirstPlanContact FROM CRM_CONTACTS"
                                   " WHERE CN_HISTORY = :planned GROUP BY CN_PL_N_USER) B ON B.ORG = P.N_USER");
        }
        conditions << QStringLiteral("B.FirstPlanContact IS NOT NULL");
        params.insert(QStringLiteral("planned"), false);
    }
    QString sql = columns + from;
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" OR "));
    sql += QStringLiteral(" ORDER BY P.N_USER");
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    QList<TCampaignOrganization> rows;
    while (q.next()) {
        TCampaignOrganization r;
        r.code = q.value(0).toString();
        r.name = q.value(1).toString();
        r.tel1 = q.value(2).toString();
        r.tel2 = q.value(3).toString();
        // The first four columns are fixed; the optional ones follow in the order debt, last
        // contact, planned contact. With only the planned option on, FirstPlanContact is column 4;
        // with all three it is column 6.
        int i = 4;
        if (debt)
            r.debt = q.value(i++).toDouble();
        if (noContact) {
            r.lastDate = q.value(i++);
            // The row may have been chosen by another condition, so the date can be null; inDays
            // then stays an invalid QVariant rather than 0.
            if (!r.lastDate.isNull())
                r.inDays = int(r.lastDate.toDateTime().daysTo(now));
        }
        if (o.planned)
            r.firstPlanned = q.value(i++);
        rows << r;
    }
    return rows;
}

QList<TContactNote> ReadContactNotes(mrl::db::Database db, const QDateTime &from, const QDateTime &to)
{
    mrl::db::Query q(db, QStringLiteral("SELECT CN_NOTE, count(*) FROM CRM_CONTACTS WHERE CN_DATE >= :from AND CN_DATE <= :to"
                                        " AND CN_NOTE IS NOT NULL AND CN_NOTE <> '' GROUP BY CN_NOTE ORDER BY CN_NOTE"));
    q.bindAll({{"from", from}, {"to", to}});
    q.exec();
    QList<TContactNote> notes;
    while (q.next())
        notes.append({q.value(0).toString(), q.value(1).toInt()});
    return notes;
}

// Finding, checking and changing happen in one write transaction, and the commit is reached only
// when exactly one contact was changed.
bool SaveContactNote(mrl::db::Database db, const tvrx::TSecurityRights &rights, const QString &oldNote, const QString &newNote,
                     const QDateTime &from, const QDateTime &to, const QDateTime &now)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // The dialect's clause for locking selected rows is appended, so that the contact found is
    // meant to stay as read until the update.
    mrl::db::Query q(db, QStringLiteral("SELECT CN_ID, CN_CREATE_US_ID FROM CRM_CONTACTS WHERE CN_NOTE = :note"
                                        " AND CN_DATE >= :from AND CN_DATE <= :to")
                             + db.dialect().forUpdate());
    q.bindAll({{"note", oldNote}, {"from", from}, {"to", to}});
    q.exec();
    QList<std::pair<int, int>> found;
    while (q.next())
        found.append({q.value(0).toInt(), q.value(1).toInt()});
    // The note text is the only key the caller has. With two contacts sharing it there is no
    // telling which is meant, so both 0 and 2 matches end with false.
    if (found.size() != 1)
        return false;
    // Needs the creator's id read above and comes before the update, so a refusal leaves by
    // exception with nothing written.
    rights.CheckEditOwnRecord(found[0].second);
    // The old note is compared again in the WHERE, so a contact whose note no longer matches gives
    // 0 changed rows and false instead of being overwritten.
    const int changed = db.exec(QStringLiteral("UPDATE CRM_CONTACTS SET CN_NOTE = :note, CN_CORR_US_ID = :user, CN_DATE_CORR = :now"
                                               " WHERE CN_ID = :id AND CN_NOTE = :old"),
                                {{"note", newNote}, {"user", rights.UserId()}, {"now", now}, {"id", found[0].first}, {"old", oldNote}});
    if (changed != 1)
        return false;
    tx.commit();
    return true;
}

} // namespace crm
