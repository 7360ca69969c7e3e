#pragma once
// Goods reminders (SCL_RMND) and the responses to them (SCL_RM_COMM),
// without windows: whether the tables exist, the list's statements by mode,
// the writes (each one transaction, a merged group of mode 3 as a whole),
// the copy to the marked articles and the highlight of ending reminders.

#include "tvrx_cs/catalogue/model/Certificates.h"

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace mrl::db {
class Dialect;
}

namespace tvrx {

// Whether SCL_RMND (SCL_RM_COMM) is a table or view of Db's database; the
// answer is kept until the server or database changes.
bool ScladRmndExists(mrl::db::Database db);
bool ReminderResponsesExist(mrl::db::Database db);

// Rights checks are off for the login: the owner or an administrator.
bool IsFullAccessUser(mrl::db::Database db);

// "Закончилось действие напоминаний для арт. " and the articles of the
// reminders whose last day was yesterday, cut to 255 characters; empty
// when there are none.
QString EndedRemindersWarning(mrl::db::Database db, const QDate &today);

enum class RmndMode { Article = 0, Marked = 1, All = 2, Merged = 3 };

struct RmndListState {
    RmndMode mode = RmndMode::Article;
    bool archive = true; // ended reminders shown too
    QString article;
    QStringList marked;
};
// "Напоминания арт.A", "... отмеченных товаров", "... всех товаров",
// "... всех товаров (разные)", with " (акт.)" when the archive is off.
QString ReminderListCaption(const RmndListState &state);

struct RmndStatement {
    QString sql;
    mrl::db::Params params;
};
// The list: WhereText/WhereParams the list window's user filter, Sort its
// checked sort (F_DATE descending without one).
RmndStatement BuildReminderQuery(const mrl::db::Dialect &dialect, const RmndListState &state, const QDate &today,
                                 const QString &whereText, const mrl::db::Params &whereParams, const QString &sort);

// One reminder as the list row holds it.
struct ReminderRow {
    QVariant id; // null for a merged row
    QString article;
    QVariant firstDay, lastDay; // dates or null
    QString text;
    QString warehouses;
};
// The responses of a reminder, or of every reminder of a merged group,
// newest first.
RmndStatement BuildResponsesQuery(const ReminderRow &row, bool merged);

// Writes; each is one transaction and gives the rows it changed.
// Insert sets Row.id.
int InsertReminder(mrl::db::Database db, ReminderRow &row);
// Old: the row as stored; in a merged group every reminder like Old.
int UpdateReminder(mrl::db::Database db, const ReminderRow &old, const ReminderRow &now, bool merged);
// The responses first, then the reminder (the group).
int DeleteReminder(mrl::db::Database db, const ReminderRow &row, bool merged);
// One reminder like Row for each distinct marked article of the catalogue
// other than Row's own.
int CopyReminderToArticles(mrl::db::Database db, const ReminderRow &row, const QStringList &marked);

// Ending: the last day is today; Ended: it has passed.
ExpiryState ReminderExpiryOf(const QVariant &lastDay, const QDate &today);

} // namespace tvrx
