// What a caller keeps for one transaction: seen by every call inside it
// (nested ones too), never by the next transaction, and never kept outside
// one, whether the transaction committed or rolled back.

#include "platform/db/Database.h"
#include "platform/db/testing/TestDatabases.h"

#include <gtest/gtest.h>

using namespace mrl::db;

namespace {

class TransactionValuesTest : public mrl::dbtest::EngineTest {};

TEST_P(TransactionValuesTest, KeptForOneTransactionOnly)
{
    db().setTransactionValue("k", 1);
    EXPECT_FALSE(db().transactionValue("k").isValid());
    for (bool commit : {true, false}) {
        {
            Transaction tx(db(), TxMode::Write);
            EXPECT_FALSE(db().transactionValue("k").isValid());
            db().setTransactionValue("k", 2);
            {
                Transaction inner(db(), TxMode::Write);
                EXPECT_EQ(db().transactionValue("k").toInt(), 2);
                inner.commit();
            }
            if (commit)
                tx.commit();
        }
        EXPECT_FALSE(db().transactionValue("k").isValid());
        Transaction next(db(), TxMode::Read);
        EXPECT_FALSE(db().transactionValue("k").isValid()) << commit;
        next.commit();
    }
}

MAREL_DB_ENGINES(TransactionValuesTest);

} // namespace
