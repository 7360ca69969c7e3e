// Copies by field name: what matches is taken, what does not stays as it
// was, and a target's own computed or read-only fields are never written.

#include "platform/base/Errors.h"
#include "platform/data/DataCopy.h"
#include "platform/data/RowSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace mrl::data;

namespace {

// Gives each test a table T holding the single row (1, "один"), on the engine the test runs with.
class DataCopyTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it must be checked here
        // before the database is used.
        if (IsSkipped())
            return;
        db().exec("CREATE TABLE T (ID " + db().dialect().columnType("int") + ", NAME "
                  + db().dialect().columnType("varchar(20)") + ")");
        db().exec("INSERT INTO T (ID, NAME) VALUES (1, :n)", {{"n", QStringLiteral("один")}});
    }
};

TEST_P(DataCopyTest, ParametersTakeOnlyWhatTheSourceNames)
{
    DataSet head;
    // Lower case on purpose: the field must still reach the parameter :ID.
    head.addField("id", FieldType::Integer);
    head.open();
    head.append();
    head.fieldByName("id").setValue(1);
    head.post();

    mrl::db::Query fromFields(db(), "SELECT NAME FROM T WHERE ID = :ID AND NAME <> :NAME");
    // The source has no NAME field, so this value must survive the copy. As it differs from
    // "один", the select still finds its row.
    fromFields.bind("NAME", QStringLiteral("никто"));
    SetParamsFromFields(head, fromFields);
    EXPECT_EQ(fromFields.boundValue("ID"), QVariant(1));
    EXPECT_EQ(fromFields.boundValue("NAME"), QVariant(QStringLiteral("никто")));
    fromFields.exec();
    ASSERT_TRUE(fromFields.next());

    // The alias hides NAME from the source, so that parameter must stay without a value, not
    // become null.
    mrl::db::Query row(db(), "SELECT ID, NAME AS OTHER FROM T");
    row.exec();
    ASSERT_TRUE(row.next());
    mrl::db::Query fromRow(db(), "SELECT :ID, :NAME");
    SetParamsFromRecordset(row, fromRow);
    EXPECT_EQ(fromRow.boundValue("ID")->toInt(), 1);
    EXPECT_FALSE(fromRow.boundValue("NAME").has_value());
}

TEST_P(DataCopyTest, RowsCopyByNameIntoTheTargetsWritableFields)
{
    RowSet target;
    target.create({{"ID", FieldType::Integer}, {"NAME", FieldType::String, 20}, {"NOTE", FieldType::String, 20}});

    // An empty source must add no row to the target.
    DataSet empty;
    empty.addField("ID", FieldType::Integer);
    empty.open();
    CopyAllRecords(empty, target);
    EXPECT_EQ(target.recordCount(), 0);

    // The source offers its own value 5 under the name of the target's hidden read-only field; the
    // copy must not take it.
    mrl::db::Query q(db(), "SELECT ID, NAME, 5 AS " + RowSet::RowIdField + " FROM T");
    q.exec();
    ASSERT_TRUE(q.next());
    InsertFromRecordset(q, target);

    RowSet source;
    q.exec();
    source.fill(q);
    CopyAllRecords(source, target);
    // One row came from InsertFromRecordset and one from CopyAllRecords.
    ASSERT_EQ(target.recordCount(), 2);
    QList<qint64> ids;
    for (target.first(); !target.eof(); target.next()) {
        EXPECT_EQ(target.fieldByName("ID").asInteger(), 1);
        EXPECT_EQ(target.fieldByName("NAME").asString(), "один");
        EXPECT_TRUE(target.fieldByName("NOTE").isNull());
        ids << target.fieldByName(RowSet::RowIdField).asInt64();
    }
    EXPECT_NE(ids.at(0), ids.at(1)) << "each copy is a row of its own";
    EXPECT_NE(ids.at(0), 5);
}

MAREL_DB_ENGINES(DataCopyTest);

} // namespace
