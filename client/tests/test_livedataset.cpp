/*
 * Runs edits through a TLiveDataSet on a small table and checks what is committed, when, and by
 * whom. The data set writes with one statement per kind of change: on its own it commits each post
 * or delete at once, inside the caller's transaction it leaves the outcome to the caller, and in
 * cached mode it waits for ApplyUpdates. Results are read back over a second connection, so a
 * change that is still uncommitted shows up as missing. The last test converts a plain query owned
 * by a window into a live data set.
 */
#include "client/LiveDataSet.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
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
        // A skip raised in the base SetUp returns only from that function, so it has to be checked
        // here before the database is used.
        if (IsSkipped())
            return;
        db().exec("CREATE TABLE LIVE_T (ID INTEGER PRIMARY KEY, NAME VARCHAR(20) NOT NULL)");
        db().exec("INSERT INTO LIVE_T (ID, NAME) VALUES (1, :n)", {{"n", QStringLiteral("Молоко")}});
        ds = std::make_unique<TLiveDataSet>(db(), "SELECT ID, NAME FROM LIVE_T ORDER BY ID");
        // :NAME takes the edited value, while :OLD_ID is the key as it stood before the edit, so
        // the statement finds the stored row.
        ds->SetUpdateSql(UpdateKind::Modify, "UPDATE LIVE_T SET NAME = :NAME WHERE ID = :OLD_ID");
        ds->SetUpdateSql(UpdateKind::Insert, "INSERT INTO LIVE_T (ID, NAME) VALUES (:ID, :NAME)");
        ds->SetUpdateSql(UpdateKind::Delete, "DELETE FROM LIVE_T WHERE ID = :OLD_ID");
        ds->open();
    }
    void TearDown() override
    {
        // The data set works on the fixture's connection and must go before the base class takes
        // that down. On a skipped test ds is null and the reset does nothing.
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
    // An exception from post passes straight through and leaves the new row open, which the test
    // of a failing statement depends on.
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
    // The current row is still ID 1, renamed to "Кефир", so only "Хлеб" remains.
    ds->deleteRecord();
    EXPECT_EQ(committed(), QStringList({"Хлеб"}));
    EXPECT_FALSE(db().inTransaction());
}

TEST_P(LiveDataSetTest, AFailingStatementRollsBackItsOwnTransactionAndKeepsTheRow)
{
    // ID 1 is already taken, so the primary key refuses the row. The data set stays in Insert with
    // the typed name, and the row could be corrected and posted again; cancel is what drops it.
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
    // Depth 1 shows that the post opened no nested level inside the caller's transaction.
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
    // The hook runs before each statement with the parameters already bound, so it can read a
    // value and bind another in its place. Clearing apply skips the statement only.
    ds->OnBeforeApplySql = [](TLiveDataSet &, UpdateKind kind, bool &apply, mrl::db::Query &q) {
        if (kind == UpdateKind::Delete)
            apply = false;
        else
            q.bind("NAME", q.boundValue("NAME")->toString().toUpper());
    };
    insert(2, QStringLiteral("Хлеб"));
    ds->deleteRecord();
    // The skipped delete still takes the row out of the data set, leaving one there, while the
    // table keeps both.
    EXPECT_EQ(ds->recordCount(), 1);
    EXPECT_EQ(committed(), QStringList({"Молоко", "ХЛЕБ"}));
}

TEST_P(LiveDataSetTest, CachedModeKeepsChangesUntilApplied)
{
    // The mode can be changed only while the data set is closed.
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
    // An empty text takes the statement for this kind away again.
    ds->SetUpdateSql(UpdateKind::Delete, QString());
    EXPECT_THROW(ds->deleteRecord(), mrl::InternalError);
    EXPECT_EQ(committed(), QStringList({"Молоко"}));
}

// A query made with its window becomes a live data set that its window
// finds under the same name and that writes each post at once.
TEST_P(LiveDataSetTest, AConvertedQueryKeepsItsPlaceFieldsAndMaster)
{
    QObject window;
    mrl::data::DataSet master;
    master.addField("MASTER_ID", mrl::data::FieldType::Integer);
    auto *query = new mrl::data::SqlDataSet(db(), "SELECT ID, NAME FROM LIVE_T WHERE ID >= :MASTER_ID ORDER BY ID",
                                            &window);
    query->setObjectName("Q_List");
    // The fields are added as NAME, ID, the reverse of the SELECT. Finding NAME at index 0
    // afterwards shows that the definitions were carried over and not rebuilt from the query.
    query->addField("NAME", mrl::data::FieldType::String, 20).setDisplayLabel("Название");
    mrl::data::Field &id = query->addField("ID", mrl::data::FieldType::Integer);
    id.setVisible(false);
    id.setTag(mrl::data::FieldTag::Quantity);
    query->setMaster(&master, {"MASTER_ID"});

    // The conversion takes the pointer by reference and redirects it to the new object. Code after
    // it must use handle or live, not query or the id reference.
    mrl::data::SqlDataSet *handle = query;
    TLiveDataSet *live = ConvertToLiveDataSet(handle);
    EXPECT_EQ(handle, live);
    EXPECT_EQ(window.findChild<TLiveDataSet *>("Q_List"), live);
    // One child means that the old query no longer hangs on the window; the master has no parent
    // and is not counted.
    EXPECT_EQ(window.findChildren<mrl::data::DataSet *>().size(), 1);
    ASSERT_EQ(live->fieldCount(), 2);
    EXPECT_EQ(live->field(0).displayLabel(), "Название");
    EXPECT_FALSE(live->field(1).isVisible());
    EXPECT_EQ(live->field(1).tag(), mrl::data::FieldTag::Quantity);
    EXPECT_EQ(live->master(), &master);

    live->SetUpdateSql(UpdateKind::Modify, "UPDATE LIVE_T SET NAME = :NAME WHERE ID = :OLD_ID");
    // The master's current row supplies :MASTER_ID, so it is posted before the live set opens.
    // With 1, the condition ID >= 1 selects the single stored row.
    master.open();
    master.append();
    master.fieldByName("MASTER_ID").setValue(1);
    master.post();
    live->open();
    ASSERT_EQ(live->recordCount(), 1);
    live->edit();
    live->fieldByName("NAME").setValue(QStringLiteral("Сливки"));
    live->post();
    EXPECT_EQ(committed(), QStringList({"Сливки"}));

    // An open query is refused: its rows and state cannot move.
    auto *open = new mrl::data::SqlDataSet(db(), "SELECT ID FROM LIVE_T", &window);
    open->open();
    mrl::data::SqlDataSet *openHandle = open;
    EXPECT_THROW(ConvertToLiveDataSet(openHandle), mrl::InternalError);
    EXPECT_EQ(openHandle, open);
}

MAREL_DB_ENGINES(LiveDataSetTest);

} // namespace
