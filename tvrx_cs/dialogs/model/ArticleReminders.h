#pragma once
// The reminders of an article that document entry shows when goods are
// added: those in force today for the warehouse, without the ones the
// document's counterparty has answered, and the answer that silences one.

#include "platform/db/Database.h"

#include <QList>
#include <QString>

#include <functional>

namespace tvrx {

struct TArticleReminder {
    qint64 id = 0;
    QString text;
};

// Whether the comma list of warehouse ids holds Warehouse as a whole item
// ("1,12" holds 12 and 1, not 2).
bool WarehouseListHolds(const QString &list, int warehouse);

// The reminders of Article whose period holds the server's date and whose
// warehouse list holds Warehouse, in their order; with an Org, those left
// out that Org has answered (on any reminder of the same text and period).
QList<TArticleReminder> ActiveArticleReminders(mrl::db::Database db, const QString &org, const QString &article,
                                               int warehouse);

// One answer of Org to the reminder, stamped with the server's time and the
// database user.
void StoreReminderComment(mrl::db::Database db, qint64 reminder, const QString &comment, const QString &org);

// What showing needs of the windows: the comment dialog (false: cancelled)
// and the plain warning.
struct TReminderUi {
    std::function<bool(const QString &article, const QString &text, QString &comment)> askComment;
    std::function<void(const QString &text)> warn;
};

// Shows each active reminder: with the comments table the dialog, whose
// answer is stored; without it a warning of at most 255 characters.
// Nothing for an empty article or when there are no reminders.
void ShowArticleReminders(mrl::db::Database db, const QString &org, const QString &article, int warehouse,
                          const TReminderUi &ui);

} // namespace tvrx
