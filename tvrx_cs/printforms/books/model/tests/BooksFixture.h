#pragma once
// A company database for the books' tests, with the message a write fails with.

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <functional>

namespace tvrx::testing {

// A goods group (an empty Parent: the top level); its gr_id.
inline int InsertGoodsGroup(mrl::db::Database db, const QVariant &parent, const QString &name, const QString &code)
{
    mrl::db::Query q(db, QStringLiteral("INSERT INTO msc_groupTvr (gr_parent_id, gr_descr, gr_code, gr_active)"
                                        " VALUES (:p, :d, :c, :a)"));
    q.returnId(QStringLiteral("gr_id"));
    q.bind(QStringLiteral("p"), parent);
    q.bind(QStringLiteral("d"), name);
    q.bind(QStringLiteral("c"), code);
    q.bind(QStringLiteral("a"), true);
    q.exec();
    return q.lastInsertId().toInt();
}

class BooksDbTest : public marel::testing::CompanyDbTest {
protected:
    // The message of the mrl::Error Write raises; "no error" when none.
    static QString failure(const std::function<void()> &write)
    {
        try {
            write();
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return QStringLiteral("no error");
    }
};

} // namespace tvrx::testing
