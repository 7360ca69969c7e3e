/*
 * Runs one prepared INSERT three times, the parent first, because the gr_id returned for it
 * becomes gr_parent_id of the two subgroups.
 */
#include "server/goods/DemoGroupBook.h"

#include "platform/db/Db.h"

namespace srv {

void FillDemoGroupBook(mrl::db::Database &db)
{
    mrl::db::Query q(db, QStringLiteral("INSERT INTO msc_groupTvr (gr_parent_id, gr_descr, gr_code, gr_active)"
                                        " VALUES (:p, :d, :c, :a)"));
    q.returnId(QStringLiteral("gr_id"));
    // An empty QVariant as parent is stored as NULL and makes a top-level group. All four values
    // are bound anew, so nothing carries over from the call before.
    const auto add = [&q](const QVariant &parent, const QString &name, const QString &code) {
        q.bind(QStringLiteral("p"), parent);
        q.bind(QStringLiteral("d"), name);
        q.bind(QStringLiteral("c"), code);
        q.bind(QStringLiteral("a"), true);
        q.exec();
        return q.lastInsertId();
    };
    const QVariant locked = add(QVariant(), QStringLiteral("Служебные (заблокированы)"), QStringLiteral("*99"));
    add(locked, QStringLiteral("Тара и упаковка"), QStringLiteral("01"));
    add(locked, QStringLiteral("Списание"), QStringLiteral("02"));
}

} // namespace srv
