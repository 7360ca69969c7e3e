// The export's removal of the entries it wrote: exactly the listed ones go,
// and a list naming an entry that is gone removes nothing.

#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"

#include <gtest/gtest.h>

namespace srv {
namespace {

class EntryQueueTest : public marel::testing::CompanyDbTest {
protected:
    QList<int> addEntries(int count)
    {
        QList<int> recNos;
        for (int i = 1; i <= count; ++i) {
            db().exec("INSERT INTO STD_BMP1 (NAMEBMP, SUMBMP, DEBBMP, CREDBMP) VALUES (:n, :s, '62', '90.1')",
                      {{"n", QStringLiteral("Операция %1").arg(i)}, {"s", 10.0 * i}});
            recNos.append(db().scalar("SELECT MAX(RecNo) FROM STD_BMP1").toInt());
        }
        return recNos;
    }
    QString names() { return rowsOf("SELECT NAMEBMP FROM STD_BMP1 ORDER BY RecNo"); }
};

TEST_P(EntryQueueTest, RemovesExactlyTheListedEntries)
{
    installProcedures();
    const QList<int> r = addEntries(4);
    const mrl::db::ProcResult res = mrl::db::callProcedure(
        db(), "MRL_BMP_REMOVE", {{"RECNOS", QStringLiteral("%1, %2,%1").arg(r[2]).arg(r[0])}});
    EXPECT_EQ(res.output("REMOVED").toInt(), 2);
    EXPECT_EQ(names(), QStringLiteral("Операция 2 | Операция 4"));

    // A list longer than one statement takes: every listed one goes, the last kept.
    mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
    const QList<int> many = addEntries(2103);
    tx.commit();
    QStringList listed;
    for (int i = 0; i + 1 < many.size(); ++i)
        listed << QString::number(many[i]);
    EXPECT_EQ(mrl::db::callProcedure(db(), "MRL_BMP_REMOVE", {{"RECNOS", listed.join(',')}}).output("REMOVED").toInt(), 2102);
    EXPECT_EQ(names(), QStringLiteral("Операция 2 | Операция 4 | Операция 2103"));

    // The whole queue listed: it is left empty, and the next entry takes a
    // number none of the removed ones had.
    const qint64 last = db().scalar("SELECT MAX(RecNo) FROM STD_BMP1").toLongLong();
    const QString all = rowsOf("SELECT RecNo FROM STD_BMP1 ORDER BY RecNo").replace(" | ", ",");
    EXPECT_EQ(mrl::db::callProcedure(db(), "MRL_BMP_REMOVE", {{"RECNOS", all}}).output("REMOVED").toInt(), 3);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM STD_BMP1").toInt(), 0);
    // So does a whole queue of numbers without gaps.
    const QList<int> run = addEntries(3);
    EXPECT_GT(run.front(), last);
    EXPECT_EQ(mrl::db::callProcedure(db(), "MRL_BMP_REMOVE", {{"RECNOS", QStringLiteral("%1,%2,%3").arg(run[0]).arg(run[1]).arg(run[2])}})
                  .output("REMOVED").toInt(), 3);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM STD_BMP1").toInt(), 0);
}

TEST_P(EntryQueueTest, AGoneOrBadEntryRemovesNothing)
{
    installProcedures();
    const QList<int> r = addEntries(3);
    const struct {
        QString recNos;
        const char *says;
    } cases[] = {
        {QStringLiteral("%1,%2").arg(r[0]).arg(r[2] + 100), "уже передана"},
        // As many as the queue holds, one of them not in it.
        {QStringLiteral("%1,%2,%3").arg(r[0]).arg(r[1]).arg(r[2] + 100), "уже передана"},
        {QStringLiteral("%1,%2,%3").arg(r[1]).arg(r[2]).arg(r[2] + 1), "уже передана"},
        {QStringLiteral("%1,x").arg(r[0]), "Неверный номер операции «x»"},
        {QStringLiteral("%1,-2").arg(r[1]), "Неверный номер операции «-2»"},
    };
    for (const auto &c : cases) {
        try {
            mrl::db::callProcedure(db(), "MRL_BMP_REMOVE", {{"RECNOS", c.recNos}});
            ADD_FAILURE() << c.says;
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.what();
        }
        EXPECT_EQ(names(), QStringLiteral("Операция 1 | Операция 2 | Операция 3")) << c.says;
    }
}

MAREL_DB_ENGINES(EntryQueueTest);

} // namespace
} // namespace srv
