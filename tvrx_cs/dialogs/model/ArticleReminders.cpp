/*
 * Finds the reminders in force for an article, shows them through the caller's TReminderUi and
 * stores the answers. ShowArticleReminders drives the rest: it checks the reminder table, takes
 * the list from ActiveArticleReminders and passes confirmed comments to StoreReminderComment. A
 * stored answer feeds back into the next search, where its organisation no longer gets that
 * reminder.
 */
#include "tvrx_cs/dialogs/model/ArticleReminders.h"

#include "tvrx_cs/catalogue/model/Reminders.h"
#include "tvrx_cs/documents/model/DocDates.h"

#include "platform/db/Logins.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QStringList>

namespace tvrx {

// Both sides are compared as text, so "1, 12" matches 12 after trimming, while "012" does not. An
// empty list splits into one empty item and matches no warehouse.
bool WarehouseListHolds(const QString &list, int warehouse)
{
    const QString wanted = QString::number(warehouse);
    for (const QString &item : list.split(QLatin1Char(',')))
        if (item.trimmed() == wanted)
            return true;
    return false;
}

QList<TArticleReminder> ActiveArticleReminders(mrl::db::Database db, const QString &org, const QString &article,
                                               int warehouse)
{
    const QDate today = GetSQLServerDate(db).date();
    // The bounds are whole days: a reminder starting today at 14:00 is below tomorrow and counts,
    // and one whose last day is stored as today's midnight still counts today.
    mrl::db::Params p{{"a", article.trimmed()}, {"today", today}, {"tomorrow", today.addDays(1)}};
    QString sql = QStringLiteral("SELECT r.ID, r.RM_TEXT, r.SCL_IDS FROM SCL_RMND r WHERE r.ARTIC = :a"
                                 " AND r.F_DATE < :tomorrow AND r.L_DATE >= :today");
    // The clause names the answers table and :org, so it is added only when that table exists, and
    // the parameter goes in together with it.
    if (!org.trimmed().isEmpty() && ReminderResponsesExist(db)) {
        sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM SCL_RM_COMM c JOIN SCL_RMND o ON o.ID = c.ID_RMND"
                              " WHERE c.C_ORG = :org AND o.RM_TEXT = r.RM_TEXT AND o.F_DATE = r.F_DATE"
                              " AND o.L_DATE = r.L_DATE)");
        p.insert(QStringLiteral("org"), org.trimmed());
    }
    mrl::db::Query q(db, sql + QStringLiteral(" ORDER BY r.ID"));
    q.bindAll(p);
    q.exec();
    QList<TArticleReminder> found;
    // The warehouse list is a text of ids: compared item by item, not by pattern.
    while (q.next())
        if (WarehouseListHolds(q.value(2).toString(), warehouse))
            found.push_back({q.value(0).toLongLong(), q.value(1).toString()});
    return found;
}

void StoreReminderComment(mrl::db::Database db, qint64 reminder, const QString &comment, const QString &org)
{
    db.exec(QStringLiteral("INSERT INTO SCL_RM_COMM (ID_RMND, COMM_TEXT, C_DATE, C_WHO, C_ORG)"
                           " VALUES (:id, :text, :when, :who, :org)"),
            {{"id", reminder},
             {"text", comment.left(255)},
             {"when", GetSQLServerDate(db)},
             {"who", mrl::db::LoginCatalogue(db).currentUser().left(30)},
             {"org", org.trimmed().left(8)}});
}

void ShowArticleReminders(mrl::db::Database db, const QString &org, const QString &article, int warehouse,
                          const TReminderUi &ui)
{
    if (article.trimmed().isEmpty() || !ScladRmndExists(db))
        return;
    const bool answers = ReminderResponsesExist(db);
    for (const TArticleReminder &r : ActiveArticleReminders(db, org, article, warehouse)) {
        // A cancelled dialog stores nothing, so the reminder stays active for the next call.
        if (answers) {
            QString comment;
            if (ui.askComment && ui.askComment(article.trimmed(), r.text, comment))
                StoreReminderComment(db, r.id, comment, org);
        } else if (ui.warn) {
            ui.warn(r.text.left(255));
        }
    }
}

} // namespace tvrx
