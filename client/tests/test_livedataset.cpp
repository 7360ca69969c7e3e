#include "client/LiveDataSet.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"
#include "platform/db/testing/TestDatabases.h"

#include <gtest/gtest.h>

using namespace tvrx;
using mrl::data::DataSetState;
using mrl::data::UpdateKind;
using mrl::db::Database;

namespace {

class LiveDataSetTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        db().exec("CREATE TABLE LIVE_T (ID INTEGER PRIMARY KEY, NAME VARCHAR(20) NOT NULL)");
        db().exec("INSERT INTO LIVE_T (ID, NAME) VALUES (1, :n)", {{"n", QStringLiteral("Молоко")}});
        ds = std::make_unique<TLiveDataSet>(db(), "SELECT ID, NAME FROM LIVE_T ORDER BY ID");
        ds->SetUpdateSql(UpdateKind::Modify, "UPDATE LIVE_T SET NAME = :NAME WHERE ID = :OLD_ID");
        ds->SetUpdateSql(UpdateKind::Insert, "INSERT INTO LIVE_T (ID, NAME) VALUES (:ID, :NAME)");
        ds->SetUpdateSql(UpdateKind::Delete, "DELETE FROM LIVE_T WHERE ID = :OLD_ID");
        ds->open();
    }
    void TearDown() override
    {
        ds.reset();
        EngineTest::TearDown();
    }
    // What another session sees: only committed rows.
    QStringList committed()
    {
        QStringList names;
        mrl::db::Query q(otherConnection(), "SELECT NAME FROM LIVE_T ORDER BY ID");
        q.exec();
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
    void insert(int id, const QVariant &name)
    {
        ds->append();
        ds->fieldByName("ID").setValue(id);
        ds->fieldByName("NAME").setValue(name);
        ds->post();
    }

    std::unique_ptr<TLiveDataSet> ds;
};

TEST_P(LiveDataSetTest, EachPostAndDeleteIsCommittedAtOnce)
{
    insert(2, QStringLiteral("Хлеб"));
    ds->first();
    ds->edit();
    ds->fieldByName("NAME").setValue(QStringLiteral("Кефир"));
    ds->post();
    EXPECT_EQ(committed(), QStringList({"Кефир", "Хлеб"}));
    ds->deleteRecord();
    EXPECT_EQ(committed(), QStringList({"Хлеб"}));
    EXPECT_FALSE(db().inTransaction());
}

TEST_P(LiveDataSetTest, AFailingStatementRollsBackItsOwnTransactionAndKeepsTheRow)
{
    EXPECT_THROW(insert(1, QStringLiteral("Дубль")), mrl::db::SqlError);
    EXPECT_EQ(ds->state(), DataSetState::Insert);
    EXPECT_EQ(ds->fieldByName("NAME").asString(), "Дубль");
    EXPECT_FALSE(db().inTransaction());
    ds->cancel();
    EXPECT_EQ(committed(), QStringList({"Молоко"}));
}

TEST_P(LiveDataSetTest, InsideTheCallersTransactionTheCallerDecides)
{
    db().begin(mrl::db::TxMode::Write);
    insert(2, QStringLiteral("Хлеб"));
    EXPECT_TRUE(db().inTransaction());
    EXPECT_EQ(db().transactionDepth(), 1);
    db().rollback();
    EXPECT_EQ(committed(), QStringList({"Молоко"}));

    db().begin(mrl::db::TxMode::Write);
    insert(3, QStringLiteral("Сыр"));
    db().commit();
    EXPECT_EQ(committed(), QStringList({"Молоко", "Сыр"}));
}

TEST_P(LiveDataSetTest, BeforeApplySqlCanChangeParametersOrSkipTheStatement)
{
    ds->OnBeforeApplySql = [](TLiveDataSet &, UpdateKind kind, bool &apply, mrl::db::Query &q) {
        if (kind == UpdateKind::Delete)
            apply = false;
        else
            q.bind("NAME", q.boundValue("NAME")->toString().toUpper());
    };
    insert(2, QStringLiteral("Хлеб"));
    ds->deleteRecord();
    EXPECT_EQ(ds->recordCount(), 1);
    EXPECT_EQ(committed(), QStringList({"Молоко", "ХЛЕБ"}));
}

TEST_P(LiveDataSetTest, CachedModeKeepsChangesUntilApplied)
{
    EXPECT_THROW(ds->SetCachedMode(true), mrl::InternalError);
    ds->close();
    ds->SetCachedMode(true);
    ds->open();
    insert(2, QStringLiteral("Хлеб"));
    insert(3, QStringLiteral("Сыр"));
    EXPECT_EQ(committed(), QStringList({"Молоко"}));
    EXPECT_EQ(ds->PendingUpdates(), 2);
    ds->ApplyUpdates();
    EXPECT_EQ(ds->PendingUpdates(), 0);
    EXPECT_EQ(committed(), QStringList({"Молоко", "Хлеб", "Сыр"}));
}

TEST_P(LiveDataSetTest, AKindWithoutStatementIsRefused)
{
    ds->SetUpdateSql(UpdateKind::Delete, QString());
    EXPECT_THROW(ds->deleteRecord(), mrl::InternalError);
    EXPECT_EQ(committed(), QStringList({"Молоко"}));
}

MAREL_DB_ENGINES(LiveDataSetTest);

} // namespace
