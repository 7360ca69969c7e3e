/*
 * Runs SqlDataSet against real database engines, from opening a select to posting edits back. A
 * test opens a set, changes it through its fields, and then looks at the table with a separate
 * statement, so that what the set shows and what is stored are checked apart. A second connection
 * plays another user whose changes arrive between open and post. Writing needs a post strategy,
 * either the generated statements of setUpdateTable or hooks of the caller. Every test starts from
 * the tables and three goods that SetUp creates.
 */
#include "platform/base/Errors.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"
#include "platform/db/testing/TestDatabases.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace mrl::data;
using mrl::db::SqlError;

namespace {

// Gives each test the tables GRP and GOODS with known rows, built through the dialect so that the
// column types suit the engine under test.
class SqlDataSetTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the statements below would run with no usable database.
        if (IsSkipped())
            return;
        const mrl::db::Dialect &d = db().dialect();
        db().exec("CREATE TABLE GRP (ID " + d.columnType("int") + " PRIMARY KEY, TITLE "
                  + d.columnType("varchar(20)") + ")");
        // The engine generates GOODS.ID, and the rows below are inserted one by one, so Молоко,
        // Батон and Сыр get 1, 2 and 3. The tests refer to them by these numbers. NAME is the one
        // column that must not be null, which the failing posts rely on.
        db().exec("CREATE TABLE GOODS (ID " + d.identityColumn() + ", NAME " + d.columnType("varchar(40)")
                  + " NOT NULL, PRICE " + d.columnType("float") + ", DATE_IN " + d.columnType("date")
                  + ", STAMP " + d.columnType("datetime") + ", ACTIVE " + d.columnType("bit")
                  + ", GROUP_ID " + d.columnType("int") + ")");
        db().exec("INSERT INTO GRP (ID, TITLE) VALUES (1, :a)", {{"a", "Молочные"}});
        db().exec("INSERT INTO GRP (ID, TITLE) VALUES (2, :a)", {{"a", "Хлеб"}});
        const struct {
            const char *name;
            double price;
            QDate date;
            bool active;
            int group;
        } rows[] = {
            {"Молоко", 55.5, QDate(2024, 1, 10), true, 1},
            {"Батон", 30, QDate(2024, 2, 1), true, 2},
            {"Сыр", 420, QDate(2023, 12, 31), false, 1},
        };
        // STAMP gets 250 milliseconds, so a read that drops fractions of a second is noticed.
        for (const auto &r : rows)
            db().exec("INSERT INTO GOODS (NAME, PRICE, DATE_IN, STAMP, ACTIVE, GROUP_ID)"
                      " VALUES (:n, :p, :d, :s, :a, :g)",
                      {{"n", r.name}, {"p", r.price}, {"d", r.date},
                       {"s", QDateTime(r.date, QTime(9, 30, 15, 250))}, {"a", r.active}, {"g", r.group}});
    }

    // Builds the editable set most tests start from, still closed so that parameters can be set.
    // The order by ID puts row 1 first, which the tests expect after open.
    std::unique_ptr<SqlDataSet> goods(const QString &where = {})
    {
        auto ds = std::make_unique<SqlDataSet>(
            db(), "SELECT ID, NAME, PRICE, DATE_IN, STAMP, ACTIVE, GROUP_ID FROM GOODS " + where + " ORDER BY ID");
        ds->setUpdateTable("GOODS", {"ID"});
        return ds;
    }
    QVariant column(const char *column, int id)
    {
        // A column name cannot be bound as a parameter, so it goes into the text, while the ID is
        // bound. The value comes from the table and not from the set. A null column gives a null
        // value, a missing row an invalid one.
        return db().scalar(QString("SELECT %1 FROM GOODS WHERE ID = :id").arg(column), {{"id", id}});
    }
};

TEST_P(SqlDataSetTest, OpensWithTypedFieldsAndParameters)
{
    auto ds = goods("WHERE PRICE >= :min");
    // Prices 55.5 and 420 pass the limit of 50 and 30 does not, which leaves rows 1 and 3.
    ds->setParam("min", 50);
    ds->open();
    ASSERT_EQ(ds->recordCount(), 2);
    EXPECT_EQ(ds->fieldByName("ID").type(), FieldType::Integer);
    EXPECT_TRUE(ds->fieldByName("ID").isKey());
    EXPECT_EQ(ds->fieldByName("NAME").type(), FieldType::String);
    EXPECT_EQ(ds->fieldByName("NAME").size(), 40);
    EXPECT_EQ(ds->fieldByName("PRICE").type(), FieldType::Float);
    EXPECT_EQ(ds->fieldByName("DATE_IN").type(), FieldType::Date);
    EXPECT_EQ(ds->fieldByName("STAMP").type(), FieldType::DateTime);
    EXPECT_EQ(ds->fieldByName("ACTIVE").type(), FieldType::Bool);
    EXPECT_EQ(ds->fieldByName("NAME").asString(), "Молоко");
    EXPECT_EQ(ds->fieldByName("DATE_IN").value(), QVariant(QDate(2024, 1, 10)));
    EXPECT_EQ(ds->fieldByName("STAMP").value(), QVariant(QDateTime(QDate(2024, 1, 10), QTime(9, 30, 15, 250))));
    // Comparing QVariants converts between number types, so only the type id shows that the value
    // is held as an int.
    EXPECT_EQ(ds->fieldByName("ID").value().typeId(), QMetaType::Int);

    ds->next();
    EXPECT_EQ(ds->fieldByName("NAME").asString(), "Сыр");
    EXPECT_FALSE(ds->fieldByName("ACTIVE").asBoolean());

    // The new value takes effect with the next open: from 0 on, all three rows come back.
    ds->close();
    ds->setParam("MIN", 0); // parameter names compare without regard to case
    ds->open();
    EXPECT_EQ(ds->recordCount(), 3);

    DataSetModel model(ds.get());
    // The tester checks the model's own consistency and aborts the run on a violation. It has to
    // be created before the model is used.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Row and column count from zero here: row 2 is Сыр and column 3 is DATE_IN.
    EXPECT_EQ(model.index(2, 3).data().toString(), "31.12.2023");
    EXPECT_EQ(model.index(0, 2).data().toString(), "55.5");

    // A select the engine refuses reports the engine's classified error.
    SqlDataSet bad(db(), "SELECT NOPE FROM GOODS");
    EXPECT_THROW(bad.open(), SqlError);
    EXPECT_FALSE(bad.isActive());
    // A parameter without a value is a mistake of the program, so it raises InternalError and not
    // the engine's SqlError.
    SqlDataSet unbound(db(), "SELECT ID FROM GOODS WHERE ID = :id");
    EXPECT_THROW(unbound.open(), mrl::InternalError);
}

// The texts cover the cases where lengths in characters, UTF-16 units and bytes differ.
TEST_P(SqlDataSetTest, TextOfEveryWidthComesBackAsItWentIn)
{
    db().exec("CREATE TABLE NOTES (ID " + db().dialect().columnType("int") + ", BODY "
              + db().dialect().columnType("text") + ")");
    // The empty text must stay distinct from null. The third text holds a character outside the
    // basic plane, which takes two QChars. The last one has 5000 letters of two bytes each in
    // UTF-8, so 10000 bytes have to arrive whole.
    const QString texts[] = {QStringLiteral(""), QStringLiteral("Сыр «Российский» №1"),
                             QStringLiteral("x\u00e9\u20ac\U0001F9C0 ok"), QString(5000, QChar(0x0436))};
    int id = 0;
    for (const QString &t : texts)
        db().exec("INSERT INTO NOTES (ID, BODY) VALUES (:id, :b)", {{"id", ++id}, {"b", t}});
    // The loop has used IDs 1 to 4, so this null becomes row 5 and is read last.
    db().exec("INSERT INTO NOTES (ID, BODY) VALUES (:id, NULL)", {{"id", ++id}});
    SqlDataSet notes(db(), "SELECT ID, BODY FROM NOTES ORDER BY ID");
    notes.open();
    EXPECT_EQ(notes.fieldByName("BODY").type(), FieldType::Memo);
    for (const QString &t : texts) {
        EXPECT_EQ(notes.fieldByName("BODY").asString(), t);
        EXPECT_FALSE(notes.fieldByName("BODY").isNull());
        notes.next();
    }
    EXPECT_TRUE(notes.fieldByName("BODY").isNull());
    if (!isPostgres()) {
        // Bytes that are not UTF-8 read as replacement characters, not as a failure.
        db().exec("UPDATE NOTES SET BODY = CAST(X'41C328E282' AS TEXT) WHERE ID = 1");
        notes.refresh();
        // The loop above moved the cursor to the last row, and the changed text is in row 1.
        notes.first();
        EXPECT_EQ(notes.fieldByName("BODY").asString(), QStringLiteral("A\uFFFD(\uFFFD\uFFFD"));
    }
}

// The set is opened before the other connection writes, so it still holds the price 55.5. An
// update that sent every column would put 55.5 back over the 60.
TEST_P(SqlDataSetTest, EditSendsOnlyTheChangedColumns)
{
    auto ds = goods();
    ds->open();
    // Someone else changes the price meanwhile; our name change leaves it.
    otherConnection().exec("UPDATE GOODS SET PRICE = 60 WHERE ID = 1");
    ds->edit();
    ds->fieldByName("NAME").setValue("Молоко 'Домик' 3,2%");
    ds->post();
    EXPECT_EQ(column("NAME", 1).toString(), "Молоко 'Домик' 3,2%");
    EXPECT_DOUBLE_EQ(column("PRICE", 1).toDouble(), 60.0);
    // An unchanged post sends nothing and succeeds.
    ds->edit();
    ds->post();
    // Reads the rows again, which brings the other connection's price into the set.
    ds->refresh();
    EXPECT_DOUBLE_EQ(ds->fieldByName("PRICE").asFloat(), 60.0);
}

TEST_P(SqlDataSetTest, ExactNumbersGoThroughBigintUnchanged)
{
    const mrl::db::Dialect &d = db().dialect();
    db().exec("CREATE TABLE LINES (ID " + d.columnType("int") + " PRIMARY KEY, QTY " + d.columnType("bigint") + ")");
    // The largest value a double would round: it must come back to the unit.
    db().exec("INSERT INTO LINES (ID, QTY) VALUES (1, 25000), (2, 9223372036854775807), (3, NULL)");
    SqlDataSet ds(db(), "SELECT ID, QTY FROM LINES ORDER BY ID");
    // The fields are declared before open because a bigint column would otherwise become an Int64
    // field. With Fixed4 the stored 25000 reads as 2.5.
    ds.addField("ID", FieldType::Integer).setKey(true);
    Field &qty = ds.addField("QTY", FieldType::Fixed4);
    ds.setUpdateTable("LINES", {"ID"});
    ds.open();
    EXPECT_EQ(qty.asString(), "2.5");
    ds.next();
    // The largest 64-bit integer has no exact double, so a detour through floating point would
    // change it.
    EXPECT_EQ(qty.asFixed4(), mrl::Fixed4::fromUnits(std::numeric_limits<qint64>::max()));
    ds.next();
    EXPECT_TRUE(qty.isNull());
    ds.edit();
    // 0.00015 is 1.5 units, and the tie goes to the even unit, so the table receives 2.
    qty.setText("0,00015");
    ds.post();
    EXPECT_EQ(db().scalar("SELECT QTY FROM LINES WHERE ID = 3").toLongLong(), 2);
    // The post touched row 3 only. After a fresh read, row 2 must still have its value to the last
    // unit.
    ds.refresh();
    ds.locate("ID", 2);
    EXPECT_EQ(qty.asFixed4().units(), std::numeric_limits<qint64>::max());
}

// ID is never assigned here: the engine generates it during the insert, and the post brings it
// back into the field.
TEST_P(SqlDataSetTest, InsertTakesTheGeneratedIdAndDeleteRemoves)
{
    auto ds = goods();
    ds->open();
    ds->append();
    ds->fieldByName("NAME").setValue("Кефир");
    ds->fieldByName("DATE_IN").setValue(QDate(2024, 4, 1));
    ds->post();
    const int id = ds->fieldByName("ID").asInteger();
    // The fixture's rows have taken 1 to 3.
    EXPECT_GT(id, 3);
    EXPECT_EQ(column("NAME", id).toString(), "Кефир");
    EXPECT_EQ(column("DATE_IN", id), QVariant(QDate(2024, 4, 1)));
    // A field that was left alone in the new row ends up as null in the table.
    EXPECT_TRUE(column("PRICE", id).isNull());

    ds->first();
    ds->deleteRecord();
    // Three rows plus the new one minus the deleted one.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GOODS").toInt(), 3);
    EXPECT_FALSE(column("ID", 1).isValid()); // no such row any more
    // The cursor moves on to the row that followed the deleted one.
    EXPECT_EQ(ds->fieldByName("ID").asInteger(), 2);
}

TEST_P(SqlDataSetTest, FailingPostKeepsTheUserValues)
{
    auto ds = goods();
    ds->open();
    ds->edit();
    ds->fieldByName("PRICE").setValue(57);
    ds->fieldByName("NAME").clear(); // NOT NULL in the table
    try {
        ds->post();
        // FAIL leaves the test at once, so the checks below do not run on a post that went
        // through.
        FAIL() << "a NULL name was accepted";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.kind(), SqlError::Kind::RequiredValue);
    }
    // The refused statement wrote nothing, so the table still has 55.5, while the set stays in
    // edit with the 57. Correcting the name is then enough to post both.
    EXPECT_EQ(ds->state(), DataSetState::Edit);
    EXPECT_DOUBLE_EQ(ds->fieldByName("PRICE").asFloat(), 57.0);
    EXPECT_DOUBLE_EQ(column("PRICE", 1).toDouble(), 55.5);
    ds->fieldByName("NAME").setValue("Молоко");
    ds->post();
    EXPECT_DOUBLE_EQ(column("PRICE", 1).toDouble(), 57.0);

    // The row went away under us: the post says so and keeps the values.
    ds->next();
    // An UPDATE that matches no row is no error for the engine, so the post itself has to notice
    // that nothing was changed.
    otherConnection().exec("DELETE FROM GOODS WHERE ID = 2");
    ds->edit();
    ds->fieldByName("PRICE").setValue(33);
    EXPECT_THROW(ds->post(), mrl::Error);
    EXPECT_EQ(ds->state(), DataSetState::Edit);
    EXPECT_DOUBLE_EQ(ds->fieldByName("PRICE").asFloat(), 33.0);
    // A failing insert stays an insert.
    ds->cancel();
    ds->append();
    ds->fieldByName("PRICE").setValue(1);
    // NAME was not filled in, so the engine refuses the row. The state stays Insert and ID stays
    // null, and the user can go on from there.
    EXPECT_THROW(ds->post(), SqlError);
    EXPECT_EQ(ds->state(), DataSetState::Insert);
    EXPECT_TRUE(ds->fieldByName("ID").isNull());
}

TEST_P(SqlDataSetTest, WithoutAPostStrategyTheSelectIsReadOnly)
{
    // No update table and no strategy are given, so edit and delete are refused at the call,
    // before a value can be typed.
    SqlDataSet ds(db(), "SELECT ID, NAME FROM GOODS");
    ds.open();
    EXPECT_FALSE(ds.canModify());
    EXPECT_THROW(ds.edit(), mrl::Error);
    EXPECT_THROW(ds.deleteRecord(), mrl::Error);

    // A strategy of the caller's own (a procedure call, here a statement).
    auto hooks = std::make_shared<PostHooks>();
    // The hook captures its own copy of the connection object, so it does not depend on this local
    // variable. The lambda is mutable because a captured copy would otherwise be const.
    mrl::db::Database conn = db();
    hooks->onModify = [conn](RowUpdate &u) mutable {
        // The row is addressed by the old ID, the value it has in the table, even if the edit were
        // to change the key.
        conn.exec("UPDATE GOODS SET NAME = :n WHERE ID = :id",
                  {{"n", u.newValue("NAME")}, {"id", u.oldValue("ID")}});
    };
    ds.setPostStrategy(hooks);
    EXPECT_TRUE(ds.canModify());
    ds.edit();
    ds.fieldByName("NAME").setValue("Молоко топлёное");
    ds.post();
    EXPECT_EQ(column("NAME", ds.fieldByName("ID").asInteger()).toString(), "Молоко топлёное");
}

TEST_P(SqlDataSetTest, GeneratedStatementsStayInsideTheUpdateTable)
{
    // The select joins two tables, but the generated update may write only the columns that belong
    // to GOODS.
    SqlDataSet ds(db(), "SELECT G.ID, G.NAME, R.TITLE FROM GOODS G LEFT JOIN GRP R ON R.ID = G.GROUP_ID ORDER BY G.ID");
    ds.setUpdateTable("GOODS", {"ID"});
    ds.open();
    ds.edit();
    ds.fieldByName("NAME").setValue("Молоко 2,5%");
    ds.fieldByName("TITLE").setValue("не из этой таблицы");
    ds.post(); // TITLE is not a column of GOODS and is left out
    EXPECT_EQ(column("NAME", 1).toString(), "Молоко 2,5%");
    EXPECT_EQ(db().scalar("SELECT TITLE FROM GRP WHERE ID = 1").toString(), "Молочные");

    // The table name becomes part of the statement text, so anything that is not a plain name is
    // refused when it is set.
    EXPECT_THROW(ds.setUpdateTable("GOODS; DROP TABLE GRP", {"ID"}), mrl::InternalError);
    // Without key columns an update would have no condition to pick its row.
    EXPECT_THROW(SqlUpdater(db(), "GOODS", {}), mrl::InternalError);

    // The name is well formed, so it is accepted here. That the table does not exist shows only at
    // the post, which fails and leaves the set in edit.
    ds.setUpdateTable("NO_SUCH_TABLE", {"ID"});
    ds.edit();
    ds.fieldByName("NAME").setValue("x");
    EXPECT_THROW(ds.post(), mrl::Error);
    EXPECT_EQ(ds.state(), DataSetState::Edit);

    // Fields named for writing must be columns of the table.
    ds.cancel();
    // The last list names the columns to write. A foreign column that is named explicitly raises
    // an error, whereas TITLE was quietly left out above when the updater chose the columns
    // itself.
    ds.setPostStrategy(std::make_shared<SqlUpdater>(db(), "GOODS", QStringList{"ID"}, QStringList{"TITLE"}));
    ds.edit();
    ds.fieldByName("TITLE").setValue("y");
    EXPECT_THROW(ds.post(), mrl::InternalError);
}

TEST_P(SqlDataSetTest, DetailFollowsTheMasterAndRefreshKeepsTheRow)
{
    SqlDataSet groups(db(), "SELECT ID, TITLE FROM GRP ORDER BY ID");
    SqlDataSet items(db(), "SELECT ID, NAME FROM GOODS WHERE GROUP_ID = :GRP ORDER BY NAME");
    // There is no update table to take the key from, so it is given here. The refresh below needs
    // it to find the current row again.
    items.setKeyFields({"ID"});
    // The master's ID feeds the parameter GRP. Group 1 has two goods, and moving to group 2
    // reloads the detail with Батон alone, without a call on items.
    items.setMaster(&groups, {"ID"}, {"GRP"});
    groups.open();
    items.open();
    EXPECT_EQ(items.recordCount(), 2);
    groups.next();
    ASSERT_EQ(items.recordCount(), 1);
    EXPECT_EQ(items.fieldByName("NAME").asString(), "Батон");

    groups.first();
    items.last();
    EXPECT_EQ(items.fieldByName("NAME").asString(), "Сыр");
    // A new row sorts before the current one; refresh follows the key.
    otherConnection().exec("INSERT INTO GOODS (NAME, GROUP_ID) VALUES (:n, 1)", {{"n", "Кефир"}});
    // By name the rows are now Кефир, Молоко, Сыр. The record number of Сыр goes from 2 to 3, so
    // staying on the old number would land on Молоко.
    items.refresh();
    EXPECT_EQ(items.recordCount(), 3);
    EXPECT_EQ(items.fieldByName("NAME").asString(), "Сыр");
    EXPECT_EQ(items.recNo(), 3);
}

// A set opened again with other values, as a detail pane for each current
// row, is prepared once a session (PostgreSQL); after its table changed it
// reads the new columns, inside a transaction too.
TEST_P(SqlDataSetTest, AReopenedSetIsPreparedOnceAndFollowsAChangedTable)
{
    SqlDataSet ds(db(), "SELECT * FROM GRP WHERE ID = :id");
    // ID 1 comes twice with another value in between, so a result left over from an earlier open
    // would show.
    for (const auto &[id, title] : {std::pair{1, "Молочные"}, std::pair{2, "Хлеб"}, std::pair{1, "Молочные"}}) {
        ds.close();
        ds.setParam("id", id);
        ds.open();
        ASSERT_EQ(ds.recordCount(), 1);
        EXPECT_EQ(ds.fieldByName("TITLE").asString(), QString::fromUtf8(title));
    }
    if (isPostgres()) {
        // The view pg_prepared_statements lists the statements of the current session. A count of
        // 1 means that the three opens shared one statement, whose text has $1 in place of the
        // named parameter.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement = :t",
                              {{"t", "SELECT * FROM GRP WHERE ID = $1"}})
                      .toInt(),
                  1);
    }
    db().exec("ALTER TABLE GRP ADD COLUMN CODE " + db().dialect().columnType("int"));
    db().exec("UPDATE GRP SET CODE = ID * 10");
    // PostgreSQL refuses to run a prepared statement whose result columns have changed, and an
    // error inside a transaction makes all later statements in it fail. The transaction pass comes
    // first so that it meets the statement prepared before the ALTER.
    for (const bool inTransaction : {true, false}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "outside one");
        std::optional<mrl::db::Transaction> tx;
        if (inTransaction)
            tx.emplace(db());
        ds.close();
        ds.setParam("id", 2);
        ds.open();
        // SELECT * now yields ID, TITLE and CODE, so the fields are built anew at open. For ID 2
        // the code is 2 * 10 = 20.
        ASSERT_EQ(ds.fields().size(), 3);
        EXPECT_EQ(ds.fieldByName("CODE").value().toInt(), 20);
    }
}

// The fast read of each engine against the values written and against the
// general query layer: types, values and nulls must all come back the same.
TEST_P(SqlDataSetTest, EveryTypeComesBackAsWrittenAndAsTheQueryLayerReadsIt)
{
    // One column for each kind of type, so that every conversion of the fast read is exercised.
    const mrl::db::Dialect &d = db().dialect();
    db().exec("CREATE TABLE ALLTYPES (ID " + d.columnType("int") + " PRIMARY KEY, NAME "
              + d.columnType("varchar(40)") + ", NOTE " + d.columnType("text") + ", QTY " + d.columnType("smallint")
              + ", BIG " + d.columnType("bigint") + ", PRICE " + d.columnType("float") + ", ACTIVE "
              + d.columnType("bit") + ", DATE_IN " + d.columnType("date") + ", STAMP " + d.columnType("datetime")
              + ", DATA " + d.columnType("image") + ")");
    // Row 1 has the largest bigint, a leap day and 7 milliseconds, which must not turn into 70 or
    // 700. Row 2 has the smallest bigint and smallint and an empty text and blob, which must not
    // become null. Row 3 is null except for its key. The blob gives its length because a zero byte
    // at the start would otherwise end it.
    const QList<QVariant> rows[] = {
        {1, "Сыр «Российский» 'О''Нил' \"50%\"", "Строка 1\nстрока 2 — ёЁ", 7,
         qlonglong(std::numeric_limits<qint64>::max()), 1234.5678,
         true, QDate(2024, 2, 29), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 7)), QByteArray("\0\x01\xffА", 5)},
        {2, "", "", -32768, qlonglong(std::numeric_limits<qint64>::min()), -0.1, false, QDate(1900, 1, 1),
         QDateTime(QDate(1999, 12, 31), QTime(0, 0, 0, 999)), QByteArray("")},
        {3, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    };
    // The names, the cells of each row, the expected types and the columns of the select share one
    // order, since a single index c addresses all of them. A new column has to go into the same
    // place in each.
    const QStringList names{"ID", "NAME", "NOTE", "QTY", "BIG", "PRICE", "ACTIVE", "DATE_IN", "STAMP", "DATA"};
    for (const QList<QVariant> &row : rows) {
        QVariantMap p;
        for (int c = 0; c < names.size(); ++c)
            p.insert(names[c], row[c]);
        db().exec("INSERT INTO ALLTYPES (ID, NAME, NOTE, QTY, BIG, PRICE, ACTIVE, DATE_IN, STAMP, DATA)"
                  " VALUES (:ID, :NAME, :NOTE, :QTY, :BIG, :PRICE, :ACTIVE, :DATE_IN, :STAMP, :DATA)",
                  p);
    }
    const FieldType types[] = {FieldType::Integer, FieldType::String, FieldType::Memo,  FieldType::Integer,
                               FieldType::Int64,   FieldType::Float,  FieldType::Bool,  FieldType::Date,
                               FieldType::DateTime, FieldType::Blob};
    const QString select = "SELECT " + names.join(", ") + " FROM ALLTYPES WHERE ID >= :from ORDER BY ID";

    // Outside and inside a transaction (where the read must not disturb it).
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "on its own");
        // The optional lets one body run with and without a transaction, which then lasts until
        // the end of the pass.
        std::optional<mrl::db::Transaction> tx;
        if (inTransaction)
            tx.emplace(db());
        SqlDataSet ds(db(), select);
        ds.setParam("from", 1);
        ds.open();
        ASSERT_EQ(ds.recordCount(), 3);
        for (int c = 0; c < names.size(); ++c) {
            EXPECT_EQ(ds.fieldByName(names[c]).type(), types[c]) << names[c].toStdString();
        }
        EXPECT_EQ(ds.fieldByName("NAME").size(), 40);

        // The same select through the general layer serves as a second reference beside the
        // written values.
        mrl::db::Query q(db(), select);
        q.bind("from", 1);
        q.exec();
        for (int r = 0; r < 3; ++r) {
            ASSERT_TRUE(q.next());
            // Record numbers count from 1, the rows array from 0.
            ds.setRecNo(r + 1);
            for (int c = 0; c < names.size(); ++c) {
                SCOPED_TRACE(QString("row %1, %2").arg(r + 1).arg(names[c]).toStdString());
                const Field &f = ds.fieldByName(names[c]);
                const QVariant &written = rows[r][c];
                EXPECT_EQ(f.isNull(), written.isNull());
                if (!written.isNull()) {
                    // Numbers are compared by value, because a written int and the field's value
                    // may be held in different integer types. The other types must match as they
                    // are.
                    if (types[c] == FieldType::Float)
                        EXPECT_DOUBLE_EQ(f.value().toDouble(), written.toDouble());
                    else if (types[c] == FieldType::Integer || types[c] == FieldType::Int64)
                        EXPECT_EQ(f.value().toLongLong(), written.toLongLong());
                    else
                        EXPECT_EQ(f.value(), written);
                }
                // The query may return a type of the driver's own, so storageValue brings it to
                // the field's type before comparing. A null needs no conversion and is compared as
                // it is.
                QVariant general = q.value(c);
                if (!general.isNull())
                    general = storageValue(types[c], std::move(general));
                EXPECT_EQ(f.value(), general);
            }
        }
        // This comes last in the pass because PostgreSQL accepts nothing but a rollback after a
        // failed statement in a transaction.
        if (inTransaction) {
            // A select the server refuses raises its own classified error.
            SqlDataSet bad(db(), "SELECT NO_SUCH_COLUMN FROM ALLTYPES");
            try {
                bad.open();
                ADD_FAILURE() << "the select ran";
            } catch (const SqlError &e) {
                EXPECT_EQ(e.kind(), SqlError::Kind::UnknownObject) << e.what();
            }
            tx->rollback();
        }
    }
}

// TEST_P bodies run only once their suite is instantiated with parameters, here the database
// engines.
MAREL_DB_ENGINES(SqlDataSetTest);

} // namespace
