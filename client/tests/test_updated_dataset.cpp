// The registers' and editors' data set: its rows come from the SQL text or
// from the owner's statement at each open, a refresh is the owner's, and
// only the owner's writer reaches the table.

#include "client/UpdatedDataSet.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace tvrx {
namespace {

class UpdatedDataSetTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        db().exec("CREATE TABLE OFFERS (ID " + db().dialect().columnType("int") + ", NOTE "
                  + db().dialect().columnType("varchar(20)") + ")");
        db().exec("INSERT INTO OFFERS (ID, NOTE) VALUES (1, 'один'), (2, 'два')");
    }
    static QStringList notes(mrl::data::DataSet &ds)
    {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldByName("NOTE").asString();
        return out;
    }
};

TEST_P(UpdatedDataSetTest, EachOpenReadsItsSourceAndARefreshIsTheOwners)
{
    TUpdatedADODataSet ds(db(), "SELECT ID, NOTE FROM OFFERS ORDER BY ID");
    ds.setBatchMode(true);
    ds.open();
    EXPECT_EQ(notes(ds), (QStringList{"один", "два"}));
    ds.first();
    ds.edit();
    ds.fieldByName("NOTE").setValue(QStringLiteral("изменено"));
    ds.post();

    int refreshed = 0;
    ds.OnRefreshProc = [&](TUpdatedADODataSet &) { ++refreshed; };
    ds.Refresh();
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(ds.pendingCount(), 1) << "a refresh leaves the rows to the owner";
    EXPECT_EQ(db().scalar("SELECT NOTE FROM OFFERS WHERE ID = 1").toString(), "один");

    // The owner's statement with the document's key comes first.
    ds.close();
    ds.setParam("id", 2);
    ds.CreateRecordSetProc = [&](const QVariantMap &params) {
        auto q = std::make_unique<mrl::db::Query>(db(), "SELECT ID, NOTE FROM OFFERS WHERE ID = :id");
        q->bind("id", params.value("id"));
        q->exec();
        return q;
    };
    ds.open();
    EXPECT_EQ(notes(ds), QStringList{"два"});
    EXPECT_EQ(ds.pendingCount(), 0);
}

TEST_P(UpdatedDataSetTest, WithoutAConnectionNothingOpens)
{
    TUpdatedADODataSet ds;
    ds.SetSql("SELECT ID FROM OFFERS");
    EXPECT_THROW(ds.open(), mrl::InternalError);
    EXPECT_FALSE(ds.isActive());
}

MAREL_DB_ENGINES(UpdatedDataSetTest);

} // namespace
} // namespace tvrx
