/*
 * Fills a demo database with tasks, a note, birthdays and reminders placed around the given day.
 * The times are counted from that day's midnight, so the same call gives due, overdue and coming
 * entries whatever the date. The rows hang on contacts, people and stages that must already be
 * there; where a contact or stage is lacking, its step is skipped. It all happens in one
 * transaction, committed at the end.
 */
#include "server/crm/DemoActivities.h"

#include "platform/db/Query.h"

#include <QDateTime>

namespace srv {

void FillDemoCrmActivities(mrl::db::Database db, const DemoCrmUsers &users, const QDate &today)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    const QString org = db.scalar(QStringLiteral("SELECT MIN(CP_PL_N_USER) FROM CRM_CONTACT_PEOPLE")).toString();
    const QDateTime midnight(today, QTime(0, 0));
    // Three days back at nine in the morning: for 10 March this is 7 March, 09:00. The tasks and
    // the stage event share it as their creation and correction time.
    const QDateTime created = midnight.addDays(-3).addSecs(9 * 3600);
    // The reminder time is also the task's beginning, and the end follows two days later. A done
    // task gets a result text and the history flag but keeps TSK_ALERT on. With no contact person
    // in the database the organisation is stored as NULL, not as an empty code.
    const auto task = [&](int forUser, int creator, const char *descr, const QDateTime &alertAt, bool done, const char *type) {
        db.exec(QStringLiteral("INSERT INTO CRM_TASKS (TSK_PL_N_USER, TSK_PR_VALUE, TSK_TT_VALUE, TSK_FOR_US_ID, TSK_CREATE_US_ID,"
                               " TSK_CORR_US_ID, TSK_DATE_CREATE, TSK_DATE_CORR, TSK_DESCR, TSK_RESULT, TSK_DATE_BEGIN, TSK_DATE_END,"
                               " TSK_ALERT, TSK_HISTORY, TSK_DATE_ALERT) VALUES (:o, :pr, :tt, :f, :c, :c, :at, :at, :d, :r, :b, :e, :a, :h, :al)"),
                {{"o", org.isEmpty() ? QVariant() : QVariant(org)}, {"pr", QStringLiteral("ВЫСОКИЙ")}, {"tt", QString::fromUtf8(type)},
                 {"f", forUser}, {"c", creator}, {"at", created}, {"d", QString::fromUtf8(descr)},
                 {"r", done ? QStringLiteral("Выслано, ждём ответа") : QString()}, {"b", alertAt}, {"e", alertAt.addDays(2)},
                 {"a", true}, {"h", done}, {"al", alertAt}});
    };
    // The users' first tasks, made before the books were, take the books' values.
    db.exec(QStringLiteral("UPDATE CRM_TASKS SET TSK_PR_VALUE = :pr WHERE TSK_PR_VALUE IS NULL"), {{"pr", QStringLiteral("СРЕДНИЙ")}});
    db.exec(QStringLiteral("UPDATE CRM_TASKS SET TSK_TT_VALUE = :tt WHERE TSK_TT_VALUE IS NULL"), {{"tt", QStringLiteral("ПОЗВОНИТЬ")}});
    task(users.admin, users.admin, "Позвонить по оплате счёта", midnight, false, "ПОЗВОНИТЬ");
    task(users.admin, users.admin, "Отправить коммерческое предложение", midnight.addDays(-1), true, "ОТПРАВИТЬ КП");
    task(users.admin, users.seller, "Подготовить договор на следующий год", midnight.addDays(1).addSecs(10 * 3600), false, "ПОЗВОНИТЬ");
    // One row for each user, both due at eight today and both created by the administrator.
    for (const int user : {users.admin, users.seller})
        task(user, users.admin, "Провести инвентаризацию образцов", midnight.addSecs(8 * 3600), false, "ПОЗВОНИТЬ");

    db.exec(QStringLiteral("INSERT INTO CRM_SCHEDULER (SH_US_ID, SH_DATE, SH_NOTE) VALUES (:u, :d, :n)"),
            {{"u", users.admin}, {"d", midnight}, {"n", QStringLiteral("Заказать визитки для отдела продаж")}});

    // Birthdays: the seller's tomorrow, the first contact person's today.
    db.exec(QStringLiteral("UPDATE CRM_USERS SET US_DATEBRD = :b WHERE US_ID = :u"), {{"b", today.addDays(1).addYears(-31)}, {"u", users.seller}});
    // With no contact people the inner MIN is NULL and no row matches. On 29 February the date
    // falls back to the 28th when the year 45 years earlier is no leap year.
    db.exec(QStringLiteral("UPDATE CRM_CONTACT_PEOPLE SET CP_DATEBRD = :b WHERE CP_ID = (SELECT MIN(CP_ID) FROM CRM_CONTACT_PEOPLE)"),
            {{"b", today.addYears(-45)}});

    // A planned contact of the administrator fallen due as the day began
    // (at any hour the demo is opened it is due).
    const QVariant contact = db.scalar(QStringLiteral("SELECT MIN(CN_ID) FROM CRM_CONTACTS WHERE CN_HISTORY = :h AND CN_CREATE_US_ID = :u"),
                                       {{"h", false}, {"u", users.admin}});
    // MIN over no rows gives NULL, so without an open contact created by the administrator there
    // is nothing to move.
    if (!contact.isNull())
        db.exec(QStringLiteral("UPDATE CRM_CONTACTS SET CN_ALERT = :a, CN_DATE = :d WHERE CN_ID = :id"),
                {{"a", true}, {"d", midnight}, {"id", contact}});
    // And an event of a demo stage.
    const QVariant stage = db.scalar(QStringLiteral("SELECT MIN(ST_ID) FROM CRM_STAGE"));
    // The event is set for yesterday at 15:00, so it is already past at any hour of the demo day.
    if (!stage.isNull())
        db.exec(QStringLiteral("INSERT INTO CRM_EVENTS (EV_ST_ID, EV_DESCR, EV_DATE, EV_ALERT, EV_CREATE_US_ID, EV_CORR_US_ID,"
                               " EV_DATE_CREATE, EV_DATE_CORR) VALUES (:s, :d, :at, :a, :u, :u, :c, :c)"),
                {{"s", stage}, {"d", QStringLiteral("Согласовать график отгрузок")}, {"at", midnight.addDays(-1).addSecs(15 * 3600)},
                 {"a", true}, {"u", users.admin}, {"c", created}});
    tx.commit();
}

} // namespace srv
