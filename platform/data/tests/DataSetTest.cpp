/*
 * Checks DataSet from its state machine to its storage: opening, moving, editing, posting, hooks,
 * calculated fields, filter, sort, bookmarks, locating, master and detail, and change notices.
 * Most tests read the same change twice, through the data set's fields and in the MemoryProvider
 * behind it, because an edit lives in a buffer until a post stores it. Leaving a changed record
 * posts it, so navigation can raise the errors of a post and then must leave cursor, state and
 * typed values alone. recNo counts from 1, while rowValue, setCurrentRow and the row signals count
 * from 0. The last part loads thousands of rows to cross the edges of the storage blocks.
 */
#include "Fixtures.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/MemoryProvider.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace mrl::data;
using mrl::data::testing::attach;
using mrl::data::testing::CountingProvider;
using mrl::data::testing::goodsTable;

namespace {

// Keeps the table beside the data set so that a test can tell a posted value from one that is only
// typed. The helpers read the current record, pending edits included, and so depend on where the
// cursor stands.
class GoodsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table = goodsTable();
        attach(ds, table);
        ds.open();
    }
    int id() const { return ds.fieldByName("ID").asInteger(); }
    QString name() const { return ds.fieldByName("NAME").asString(); }

    std::shared_ptr<MemoryProvider> table;
    DataSet ds;
};

// --- state machine ----------------------------------------------------------

enum Start { FromInactive, FromBrowse, FromEdit, FromInsert };

// Brings a data set into the wanted start state. Edit and Insert also set a field, because leaving
// an untouched new record drops it, while leaving a changed one posts it; the counts of 6 in the
// table of operations depend on that. The inactive start is opened and closed again, so its fields
// already exist.
void enter(DataSet &ds, Start start)
{
    ds.open();
    if (start == FromInactive)
        ds.close();
    if (start == FromEdit) {
        ds.edit();
        ds.fieldByName("NAME").setValue("изменено");
    }
    if (start == FromInsert) {
        ds.insert();
        ds.fieldByName("NAME").setValue("новый");
    }
}

// One row of the state table. Both arrays are indexed by Start, so their entries stand in the
// order Inactive, Browse, Edit, Insert.
struct Operation {
    const char *name;
    std::function<void(DataSet &)> run;
    // Per start state: the state afterwards (nullopt: the operation raises)
    // and the record count afterwards.
    std::optional<DataSetState> after[4];
    // Not read where the operation raises; there the count must equal the one taken before the
    // call.
    int count[4];
};

TEST(DataSetStates, EveryOperationInEveryState)
{
    using S = DataSetState;
    const std::optional<S> raises;
    // recordCount leaves out a record still being inserted. Starting from Insert, next posts the
    // changed record and gives 6, cancel gives 5, and append gives 6 because the first new record
    // is posted while the second is not counted yet. Delete from Insert only takes back the new
    // record, so the five stored rows remain.
    const Operation ops[] = {
        {"open", [](DataSet &d) { d.open(); }, {S::Browse, S::Browse, S::Edit, S::Insert}, {5, 5, 5, 5}},
        {"close", [](DataSet &d) { d.close(); }, {S::Inactive, S::Inactive, S::Inactive, S::Inactive}, {0, 0, 0, 0}},
        {"next", [](DataSet &d) { d.next(); }, {raises, S::Browse, S::Browse, S::Browse}, {0, 5, 5, 6}},
        {"append", [](DataSet &d) { d.append(); }, {raises, S::Insert, S::Insert, S::Insert}, {0, 5, 5, 6}},
        {"edit", [](DataSet &d) { d.edit(); }, {raises, S::Edit, S::Edit, S::Insert}, {0, 5, 5, 5}},
        {"post", [](DataSet &d) { d.post(); }, {raises, raises, S::Browse, S::Browse}, {0, 5, 5, 6}},
        {"cancel", [](DataSet &d) { d.cancel(); }, {S::Inactive, S::Browse, S::Browse, S::Browse}, {0, 5, 5, 5}},
        {"delete", [](DataSet &d) { d.deleteRecord(); }, {raises, S::Browse, S::Browse, S::Browse}, {0, 4, 4, 5}},
        {"refresh", [](DataSet &d) { d.refresh(); }, {raises, S::Browse, S::Browse, S::Browse}, {0, 5, 5, 6}},
        {"locate", [](DataSet &d) { d.locate("ID", 3); }, {raises, S::Browse, S::Browse, S::Browse}, {0, 5, 5, 6}},
    };
    const char *starts[] = {"Inactive", "Browse", "Edit", "Insert"};
    for (const Operation &op : ops) {
        for (int s = FromInactive; s <= FromInsert; ++s) {
            SCOPED_TRACE(std::string(op.name) + " from " + starts[s]);
            // A fresh data set and table for each pair of operation and state, so that no deletion
            // or post of one case shifts the counts of the next.
            DataSet ds;
            auto table = goodsTable();
            attach(ds, table);
            enter(ds, Start(s));
            const DataSetState before = ds.state();
            const int countBefore = ds.recordCount();
            // An operation that raises must also change nothing: the state and the count are
            // compared with those taken just before it.
            if (!op.after[s]) {
                EXPECT_THROW(op.run(ds), mrl::Error);
                EXPECT_EQ(ds.state(), before);
                EXPECT_EQ(ds.recordCount(), countBefore);
                continue;
            }
            op.run(ds);
            EXPECT_EQ(ds.state(), *op.after[s]);
            EXPECT_EQ(ds.recordCount(), op.count[s]);
        }
    }
}

TEST_F(GoodsTest, ReadOnlyRefusesChanges)
{
    // The switch is set on an open data set. The three refusals must come before anything moves,
    // which the state and the count below confirm.
    ds.setReadOnly(true);
    EXPECT_THROW(ds.edit(), mrl::Error);
    EXPECT_THROW(ds.append(), mrl::Error);
    EXPECT_THROW(ds.deleteRecord(), mrl::Error);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.recordCount(), 5);
}

TEST_F(GoodsTest, EditOnEmptyStartsInsertAndUntouchedInsertIsDropped)
{
    DataSet empty;
    empty.addField("NAME", FieldType::String, 20);
    empty.open();
    // There is no record to edit, so edit starts a new one instead of raising.
    empty.edit();
    EXPECT_EQ(empty.state(), DataSetState::Insert);

    // A new record nobody changed is dropped when the cursor moves on.
    ds.insert();
    // No field was set since the insert, so moving on discards the record instead of posting it.
    // The count of the table shows that nothing was stored; had a field been set, there would be
    // six rows.
    ds.next();
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_EQ(table->rowCount(), 5);
}

TEST_F(GoodsTest, FieldsAccessByNameAndIndexWithoutRegardToCase)
{
    // The addresses are compared: both ways of access must give the same Field object, not two
    // equal ones.
    EXPECT_EQ(&ds.fieldByName("name"), &ds.field(1));
    // The two lookups differ on an unknown name: findField answers with a null pointer,
    // fieldByName raises.
    EXPECT_EQ(ds.findField("Нет такого"), nullptr);
    EXPECT_THROW(ds.fieldByName("Нет такого"), mrl::Error);
    EXPECT_EQ(ds.fieldByName("price").type(), FieldType::Float);
    EXPECT_DOUBLE_EQ(ds.fieldByName("PRICE").asFloat(), 55.5);
    EXPECT_EQ(ds.fieldByName("DATE_IN").asDate(), QDate(2024, 1, 10));
    EXPECT_EQ(ds.fieldByName("DATE_IN").asString(), "10.01.2024");
    EXPECT_TRUE(ds.fieldByName("ACTIVE").asBoolean());
    ds.setRecNo(4);
    EXPECT_TRUE(ds.fieldByName("PRICE").isNull());
    // A null number reads as 0.0, the same as a stored zero, so only isNull tells them apart.
    EXPECT_EQ(ds.fieldByName("PRICE").asFloat(), 0.0);
    EXPECT_EQ(ds.fieldByName("ID").index(), 0);
    EXPECT_TRUE(ds.fieldByName("ID").isKey());
}

// Walks that total many rows read numbers and compare texts in place; they
// must see exactly what rowValue shows, the edit buffer included.
TEST_F(GoodsTest, InPlaceReadsAgreeWithRowValue)
{
    // A slot is the field's place in the stored row. It lets these calls read any row without
    // moving the cursor.
    const int price = ds.fieldByName("PRICE").slot(), qty = ds.fieldByName("QTY").slot(),
              active = ds.fieldByName("ACTIVE").slot(), date = ds.fieldByName("DATE_IN").slot(),
              nameSlot = ds.fieldByName("NAME").slot(), idSlot = ds.fieldByName("ID").slot();
    ds.setRecNo(2);
    // The edit stays unposted for the checks below: record 2, row 1, has 31.25 in the buffer over
    // the stored 30, and the reads in place must give the buffer's value for that row only.
    ds.edit();
    ds.fieldByName("PRICE").setValue(31.25);
    ds.fieldByName("NAME").setValue("Батон");
    for (int row = 0; row < ds.rowCount(); ++row) {
        SCOPED_TRACE(row);
        // Text and dates are among the slots on purpose. A name is no number, and QVariant turns
        // it into 0, as it does a null; rowNumber must agree with that.
        for (int slot : {price, qty, active, date, idSlot, nameSlot})
            EXPECT_EQ(ds.rowNumber(row, slot), ds.rowValue(row, slot).toDouble()) << slot;
        for (const QString &text : {QString(), QStringLiteral("Батон"), QStringLiteral("хлеб"), QStringLiteral("Сыр")})
            EXPECT_EQ(ds.rowTextEquals(row, nameSlot, text), ds.rowValue(row, nameSlot).toString() == text);
        // A null price becomes an empty string through QVariant, so comparing a null cell with an
        // empty text must say yes.
        EXPECT_EQ(ds.rowTextEquals(row, price, QString()), ds.rowValue(row, price).toString().isEmpty());
    }
    EXPECT_EQ(ds.rowNumber(1, price), 31.25);
    EXPECT_TRUE(ds.rowTextEquals(1, nameSlot, QStringLiteral("Батон")));
    // The search of a column finds what a walk with rowTextEquals finds,
    // from every row on: stored rows, the edit buffer, a row being inserted.
    auto searchesAgree = [&](const char *state) {
        // The start row runs up to rowCount() itself, one past the last row, where the search must
        // answer -1. PRICE is searched by text as well: "55.5" has to match a cell that stores a
        // number.
        for (int slot : {nameSlot, price})
            for (const QString &text : {QString(), QStringLiteral("Батон"), QStringLiteral("хлеб"), QStringLiteral("Сыр"),
                                        QStringLiteral("55.5")})
                for (int from = 0; from <= ds.rowCount(); ++from) {
                    int walked = -1;
                    for (int row = from; row < ds.rowCount() && walked < 0; ++row)
                        if (ds.rowTextEquals(row, slot, text))
                            walked = row;
                    EXPECT_EQ(ds.findRowText(slot, text, from), walked) << state << " " << text.toStdString() << " " << from;
                }
    };
    searchesAgree("edited");
    ds.cancel();
    EXPECT_TRUE(ds.rowTextEquals(1, nameSlot, QStringLiteral("хлеб")));
    searchesAgree("stored");
    ds.setRecNo(3);
    ds.insert();
    // The new record stands at row 2 and pushes the stored row of the same name to row 3. A search
    // from 0 must stop at 2, one from 3 must still find the stored row.
    ds.fieldByName("NAME").setValue("Сыр");
    searchesAgree("inserted");
    ds.cancel();
}

// A provider whose columns change between opens: the names of the old
// columns are gone, the new ones found whatever their case. Latin-1 names
// are found by their text wherever they are read from: a buffer written
// over in place names another field.
TEST(DataSetFields, NamesFollowTheColumnsOfEachOpen)
{
    auto first = std::make_shared<MemoryProvider>(QList<ColumnInfo>{{"ID", FieldType::Integer}, {"OLD_NAME", FieldType::String, 10}});
    first->addRow({1, "a"});
    auto second = std::make_shared<MemoryProvider>(QList<ColumnInfo>{{"ID", FieldType::Integer}, {"New_Name", FieldType::String, 10}});
    second->addRow({2, "b"});
    DataSet ds;
    ds.setProvider(first);
    ds.open();
    EXPECT_NE(ds.findField("old_name"), nullptr);
    char buffer[] = "OLD_NAME";
    // The view keeps only the address and the length of the buffer. Writing over the buffer
    // changes the name being asked for while the address stays the same, so a lookup that
    // remembered fields by address alone would answer with the old one.
    const QLatin1StringView name(buffer);
    ASSERT_EQ(ds.findField(name), ds.findField(QStringLiteral("OLD_NAME")));
    // All names written here have eight characters, the length the view was made with, and the
    // terminating zero is left in place.
    std::copy_n("NEW_NAME", 8, buffer);
    EXPECT_EQ(ds.findField(name), nullptr);
    std::copy_n("old_name", 8, buffer);
    EXPECT_EQ(ds.findField(name), ds.findField(QStringLiteral("OLD_NAME")));
    ds.close();
    ds.setProvider(second);
    ds.open();
    EXPECT_EQ(ds.findField("OLD_NAME"), nullptr);
    EXPECT_EQ(ds.findField(name), nullptr);
    // The column is called New_Name, yet it is found in capitals and in small letters, now that
    // the second provider's columns have replaced the first's.
    ASSERT_NE(ds.findField("NEW_NAME"), nullptr);
    EXPECT_EQ(ds.fieldByName("new_name").asString(), "b");
    EXPECT_EQ(ds.fieldByName("id").asInteger(), 2);
    std::copy_n("new_name", 8, buffer);
    EXPECT_EQ(ds.findField(name), ds.findField(QStringLiteral("NEW_NAME")));
    ds.close();
    // The same view found a field two lines earlier. Once the fields are cleared it must find
    // none, so no remembered answer may outlive them.
    ds.clearFields();
    EXPECT_EQ(ds.findField(name), nullptr);
}

// The search of a column for a code among codes of the same length that
// share their first or their last characters.
TEST(DataSetFields, ASearchFindsTheWholeCodeOnly)
{
    DataSet ds;
    ds.addField("CODE", FieldType::String, 10);
    ds.open();
    // The rows are 0: A1, 1: B1, 2: A2, 3: AB1, 4: empty, 5: B2. Codes share their first letter,
    // their last digit or, as with B1 and AB1, a whole tail.
    for (const char *code : {"A1", "B1", "A2", "AB1", "", "B2"}) {
        ds.append();
        ds.fieldByName("CODE").setValue(QString::fromLatin1(code));
        ds.post();
    }
    const int slot = ds.fieldByName("CODE").slot();
    // B1 searched from row 2 gives -1: AB1 at row 3 ends in it but is another code. "1" ends three
    // of the codes and equals none.
    const struct {
        const char *code;
        int from, found;
    } cases[] = {{"B1", 0, 1}, {"A2", 0, 2}, {"B2", 0, 5}, {"C1", 0, -1}, {"1", 0, -1}, {"A1", 1, -1}, {"B1", 2, -1}, {"AB1", 0, 3}};
    for (const auto &c : cases)
        EXPECT_EQ(ds.findRowText(slot, QString::fromLatin1(c.code), c.from), c.found) << c.code << " from " << c.from;
}

// An indexed field's search finds what a walk of the rows finds after every
// kind of change: codes posted, typed and not posted, undone, lines inserted
// before others, deleted, reordered, filtered, a code many rows share, a
// null, a reload and a reopen (the index made again), the index dropped.
TEST_F(GoodsTest, AnIndexedSearchFollowsEveryChangeOfTheRows)
{
    Field &nameField = ds.fieldByName("NAME");
    // Turned on before the first step, so the index has to be kept up through all the changes and
    // not merely built once at the end.
    nameField.setIndexed(true);
    const int slot = nameField.slot();
    // Leaves the record in Edit. A step that wants the value stored calls post itself; one that
    // leaves it pending lets the next step cancel or post it.
    auto setName = [&](int row, const QVariant &value) {
        ds.setCurrentRow(row);
        ds.edit();
        nameField.setValue(value);
    };
    // The steps build on one another: each works on the rows the one before has left, and some
    // start with an edit still open. Their order cannot be changed freely.
    const struct {
        const char *what;
        std::function<void()> change;
    } steps[] = {
        {"as loaded", [] {}},
        {"a code posted over another", [&] { setName(1, "Сыр"); ds.post(); }},
        {"a code typed, not posted", [&] { setName(0, "хлеб"); }},
        {"the typing undone", [&] { ds.cancel(); }},
        {"a line inserted before others", [&] {
             // The new line goes in at row 1, so the rows behind it shift by one, and positions
             // known to the index must shift with them.
             ds.setCurrentRow(1);
             ds.insert();
             ds.fieldByName("ID").setValue(6);
             nameField.setValue("Молоко");
             ds.post();
         }},
        {"a line being inserted", [&] {
             // Not posted here: the search has to find the new record at row 0 while it exists
             // only in the edit buffer. The next step cancels it.
             ds.first();
             ds.insert();
             nameField.setValue("Масло");
         }},
        {"the insert undone", [&] { ds.cancel(); }},
        {"a line deleted", [&] { ds.setCurrentRow(0); ds.deleteRecord(); }},
        {"sorted", [&] { ds.setSort({{"NAME", true}}); }},
        {"a code posted while sorted", [&] { setName(2, "Хлебцы"); ds.post(); }},
        {"filtered", [&] {
             // A null price reads as 0 and fails the test, so rows without a price leave the view
             // along with the cheap ones.
             ds.setFilter([](const RowView &r) { return r.value("PRICE").toDouble() > 50; });
             ds.setFiltered(true);
         }},
        {"the filter and the order off", [&] { ds.setFiltered(false); ds.setSort({}); }},
        {"a code many rows share", [&] {
             // Seven more rows with one and the same name, so the search must give the first at or
             // after the start row, not just some match.
             for (int id = 10; id < 17; ++id) {
                 ds.append();
                 ds.fieldByName("ID").setValue(id);
                 nameField.setValue("Сыр");
                 ds.post();
             }
         }},
        {"one of them typed over", [&] { setName(ds.rowCount() - 2, "Нет"); }},
        {"a null code", [&] { ds.post(); setName(3, QVariant()); ds.post(); }},
        {"reloaded", [&] { ds.refresh(); }},
        {"a code posted after the reload", [&] { setName(4, "Молоко"); ds.post(); }},
        {"reopened", [&] { ds.close(); ds.open(); }},
        {"the index dropped", [&] { nameField.setIndexed(false); setName(0, "Нет"); ds.post(); }},
    };
    // The small-letter "сыр" is no name in the rows and checks that the search minds case. The
    // empty text matches both null and empty names.
    const QString texts[] = {QString(), "Молоко", "хлеб", "Сыр", "Масло", "Хлебцы", "Нет", "сыр"};
    for (const auto &step : steps) {
        step.change();
        for (const QString &text : texts)
            for (int from = 0; from <= ds.rowCount(); ++from) {
                int walked = -1;
                for (int row = from; row < ds.rowCount() && walked < 0; ++row)
                    if (ds.rowTextEquals(row, slot, text))
                        walked = row;
                // An assertion that ends the test, since the following steps would only repeat the
                // first disagreement. The walk row by row is the measure; the search must match it
                // from all start rows.
                ASSERT_EQ(ds.findRowText(slot, text, from), walked)
                    << step.what << ": " << text.toStdString() << " from " << from;
            }
    }
}

// Fields filled in a batch are told once; whatever else the data set tells
// meanwhile comes after the change told before it, and the handlers run as
// they always do.
TEST_F(GoodsTest, ABatchOfFieldChangesIsToldOnce)
{
    // The log keeps the kind of notice and its first row, in the order they come, so a case checks
    // the sequence as well as the number.
    QStringList told;
    // The connections hang on this object. It is destroyed before the log and before the fixture's
    // data set, so a notice sent while the data set is torn down cannot reach a lambda whose log
    // is gone.
    QObject context;
    auto record = [&](const char *what) {
        return [&told, what](int first, int) { told << QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(first); };
    };
    QObject::connect(&ds, &DataSet::rowsChanged, &context, record("changed"));
    QObject::connect(&ds, &DataSet::rowsInserted, &context, record("inserted"));
    QObject::connect(&ds, &DataSet::rowsRemoved, &context, record("removed"));
    QObject::connect(&ds, &DataSet::reset, &context, [&] { told << QStringLiteral("reset"); });
    int handled = 0;
    // Counts the calls of the field's own handler. A batch holds back notices to the outside, not
    // handlers, so one assignment to QTY must count 1 with or without a batch.
    ds.fieldByName("QTY").setOnChange([&](Field &) { ++handled; });
    // Three assignments to one row: without a batch they give three notices, with one a single
    // notice. The record is left in Edit.
    auto fill = [&](int row) {
        ds.setCurrentRow(row);
        ds.edit();
        ds.fieldByName("NAME").setValue("а");
        ds.fieldByName("PRICE").setValue(1.5);
        ds.fieldByName("QTY").setValue(2);
    };
    const struct {
        const char *what;
        std::function<void()> batch;
        QStringList told;
        int handled;
    } cases[] = {
        {"fields set", [&] { fill(1); }, {"changed 1"}, 1},
        {"fields set and posted", [&] { fill(1); ds.post(); }, {"changed 1"}, 1},
        {"fields set, then another row's", [&] { fill(1); ds.post(); fill(3); }, {"changed 1", "changed 3"}, 2},
        {"fields set, then a row appended", [&] {
             // The append first posts row 2, whose change must be told before the insertion. The
             // new record takes row 5 behind the five existing ones, and its ID gives the last
             // notice.
             fill(2);
             ds.append();
             ds.fieldByName("ID").setValue(9);
         },
         {"changed 2", "inserted 5", "changed 5"}, 1},
        {"fields set, then the row deleted", [&] { fill(0); ds.deleteRecord(); }, {"changed 0", "removed 0"}, 1},
        {"fields set with the controls off", [&] {
             // The controls are enabled again at the end of this lambda, while the batch is still
             // open. The one reset covers the change of row 1, which is then not told again.
             mrl::data::DisabledControls off(ds);
             fill(1);
         },
         {"reset"}, 1},
        {"fields set, then the data set closed", [&] { fill(1); ds.close(); }, {"reset"}, 1},
    };
    for (const auto &c : cases) {
        // Reopening loads the rows from the table, but what earlier cases posted or deleted stays
        // there. The case that expects the appended row at 5 must therefore run before the one
        // that deletes a row.
        ds.close();
        ds.open();
        // Closing and opening send notices of their own, which do not belong to the case.
        told.clear();
        handled = 0;
        {
            // The batch sends what it still holds when it is destroyed, so the log may be compared
            // only after this block ends.
            mrl::data::ChangeBatch batch(ds);
            c.batch();
        }
        EXPECT_EQ(told, c.told) << c.what;
        EXPECT_EQ(handled, c.handled) << c.what;
        // Some cases end with the edit still open. It is cancelled so that it does not reach the
        // table before the next case; after the case that closed the data set there is nothing to
        // cancel.
        if (ds.isEditing())
            ds.cancel();
    }
    ds.close();
    ds.open();
    // Without a batch each field is told.
    told.clear();
    fill(1);
    EXPECT_EQ(told, QStringList({"changed 1", "changed 1", "changed 1"}));
}

// --- post and cancel --------------------------------------------------------

TEST_F(GoodsTest, CancelRestoresAndPostStores)
{
    ds.setRecNo(2);
    ds.edit();
    ds.fieldByName("NAME").setValue("Батон");
    // A text is taken by a number field and converted; below, the whole number 32 is taken the
    // same way.
    ds.fieldByName("PRICE").setValue("31.5");
    EXPECT_TRUE(ds.isModified());
    EXPECT_EQ(name(), "Батон");
    ds.cancel();
    EXPECT_EQ(name(), "хлеб");
    EXPECT_DOUBLE_EQ(ds.fieldByName("PRICE").asFloat(), 30.0);
    // The table is read directly: the typed values must not have reached it before a post.
    EXPECT_EQ(table->value(1, "NAME").toString(), "хлеб");

    ds.edit();
    ds.fieldByName("PRICE").setValue(32);
    ds.post();
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_DOUBLE_EQ(ds.fieldByName("PRICE").asFloat(), 32.0);
    EXPECT_DOUBLE_EQ(table->value(1, "PRICE").toDouble(), 32.0);

    // A cancelled insert leaves the cursor where it was.
    ds.setRecNo(3);
    // The new record takes place 3 and the old third record moves behind it, so recNo does not
    // change although the record does.
    ds.insert();
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_TRUE(ds.fieldByName("NAME").isNull());
    ds.fieldByName("NAME").setValue("Творог");
    // The typed name goes with the record, and place 3 shows ID 3 again.
    ds.cancel();
    EXPECT_EQ(id(), 3);
    EXPECT_EQ(ds.recordCount(), 5);

    // A posted insert stays where it was entered.
    ds.insert();
    ds.fieldByName("ID").setValue(6);
    ds.fieldByName("NAME").setValue("Творог");
    ds.post();
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(id(), 6);
    EXPECT_EQ(ds.recordCount(), 6);
    EXPECT_EQ(table->rowCount(), 6);
}

TEST_F(GoodsTest, ValueConversionErrorsKeepTheRecord)
{
    ds.edit();
    // The three refused values are a word for a number, a date that does not exist and a number
    // past the 32-bit range. Each raises while the value is being set, not at the post, and leaves
    // the field as it was.
    EXPECT_THROW(ds.fieldByName("PRICE").setValue("дорого"), mrl::Error);
    EXPECT_THROW(ds.fieldByName("DATE_IN").setValue("31.02.2024"), mrl::Error);
    EXPECT_THROW(ds.fieldByName("ID").setValue(5e12), mrl::Error);
    EXPECT_DOUBLE_EQ(ds.fieldByName("PRICE").asFloat(), 55.5);
    // An empty text clears a date field; it is not treated as a date that cannot be read.
    ds.fieldByName("DATE_IN").setValue("");
    EXPECT_TRUE(ds.fieldByName("DATE_IN").isNull());
    // The two-digit year 24 is read as 2024.
    ds.fieldByName("DATE_IN").setValue("05.03.24");
    EXPECT_EQ(ds.fieldByName("DATE_IN").asDate(), QDate(2024, 3, 5));
    ds.fieldByName("NAME").setReadOnly(true);
    EXPECT_THROW(ds.fieldByName("NAME").setValue("x"), mrl::Error);
    ds.cancel();
    EXPECT_THROW(ds.fieldByName("PRICE").setValue(1), mrl::Error); // not editing
}

TEST_F(GoodsTest, RequiredFieldStopsThePost)
{
    ds.fieldByName("NAME").setRequired(true);
    ds.fieldByName("NAME").setDisplayLabel("Наименование");
    ds.append();
    ds.fieldByName("ID").setValue(9);
    // Caught by hand because the text matters: the message has to name the field by its display
    // label, not by its column name.
    try {
        ds.post();
        FAIL() << "post without a required value";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Поле «Наименование» должно иметь значение");
    }
    // The failed post leaves the new record open with its ID, so the user can add the name and
    // post again.
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 9);
}

TEST_F(GoodsTest, FailingPostKeepsTheUserValues)
{
    bool refuse = true;
    auto hooks = std::make_shared<PostHooks>();
    std::vector<std::pair<QVariant, QVariant>> seen;
    // The hook runs for each attempt and notes the old and the new name before it may refuse, so
    // refused posts are counted too.
    hooks->onModify = [&](RowUpdate &u) {
        seen.emplace_back(u.oldValue("NAME"), u.newValue("NAME"));
        if (refuse)
            throw mrl::Error("Склад закрыт");
    };
    ds.setPostStrategy(hooks);
    ds.setRecNo(3);
    ds.edit();
    ds.fieldByName("NAME").setValue("Сыр твёрдый");
    EXPECT_THROW(ds.post(), mrl::Error);
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(name(), "Сыр твёрдый");
    // Moving away posts first, so it fails the same way and stays.
    EXPECT_THROW(ds.next(), mrl::Error);
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(name(), "Сыр твёрдый");

    refuse = false;
    ds.post();
    EXPECT_EQ(name(), "Сыр твёрдый");
    // Three attempts: the refused post, the refused move and the accepted post. The old name is
    // still "Сыр" in the last one, since neither refusal has altered the stored values.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.back().first.toString(), "Сыр");
    EXPECT_EQ(seen.back().second.toString(), "Сыр твёрдый");
}

TEST_F(GoodsTest, PostStrategyMayFillGeneratedValues)
{
    auto hooks = std::make_shared<PostHooks>();
    hooks->onInsert = [](RowUpdate &u) {
        // A record being inserted has no old values, so they read as null rather than as the
        // values of some other row.
        EXPECT_TRUE(u.oldValue("ID").isNull());
        EXPECT_TRUE(u.isChanged(u.dataSet().fieldByName("NAME")));
        // A value set here goes into the stored row and back into the record: ID reads 100 right
        // after the post, with no reload.
        u.setNewValue("ID", 100);
    };
    ds.setPostStrategy(hooks);
    ds.append();
    ds.fieldByName("NAME").setValue("Кефир");
    ds.post();
    EXPECT_EQ(id(), 100);
    EXPECT_EQ(ds.recNo(), 6);
}

// --- hooks ----------------------------------------------------------------------

TEST(DataSetHooks, OrderOfTheEvents)
{
    DataSet ds;
    attach(ds, goodsTable());
    std::vector<std::string> log;
    // Makes a hook that writes its own name to the log; the reference to the log is good for as
    // long as the test runs.
    auto note = [&log](const char *what) { return [&log, what](DataSet &) { log.push_back(what); }; };
    ds.hooks.beforeOpen = note("beforeOpen");
    ds.hooks.afterOpen = note("afterOpen");
    ds.hooks.beforeInsert = note("beforeInsert");
    ds.hooks.afterInsert = note("afterInsert");
    ds.hooks.beforeEdit = note("beforeEdit");
    ds.hooks.beforePost = note("beforePost");
    ds.hooks.afterPost = note("afterPost");
    ds.hooks.beforeDelete = note("beforeDelete");
    ds.hooks.afterDelete = note("afterDelete");
    ds.hooks.beforeScroll = note("beforeScroll");
    ds.hooks.afterScroll = note("afterScroll");
    ds.hooks.onNewRecord = note("onNewRecord");

    using V = std::vector<std::string>;
    ds.open();
    // Opening puts the cursor on the first record without leaving another one, so there is an
    // afterScroll with no beforeScroll.
    EXPECT_EQ(log, (V{"beforeOpen", "afterOpen", "afterScroll"}));
    log.clear();
    ds.insert();
    // The new record is announced in two steps: onNewRecord runs while it is being set up,
    // afterInsert once it is there, and afterScroll comes last.
    EXPECT_EQ(log, (V{"beforeInsert", "beforeScroll", "onNewRecord", "afterInsert", "afterScroll"}));
    log.clear();
    ds.fieldByName("ID").setValue(7);
    ds.post();
    // The posted record stays where it was entered, so the cursor does not move and no scroll hook
    // runs.
    EXPECT_EQ(log, (V{"beforePost", "afterPost"}));
    log.clear();
    ds.edit();
    ds.fieldByName("NAME").setValue("x");
    ds.next(); // posts, then moves
    EXPECT_EQ(log, (V{"beforeEdit", "beforePost", "afterPost", "beforeScroll", "afterScroll"}));
    log.clear();
    ds.deleteRecord();
    // A deletion puts the cursor on another record, so the scroll hooks run around afterDelete.
    EXPECT_EQ(log, (V{"beforeDelete", "beforeScroll", "afterDelete", "afterScroll"}));
    log.clear();
    ds.first();
    ds.first(); // already there: nothing moves
    EXPECT_EQ(log, (V{"beforeScroll", "afterScroll"}));
}

TEST(DataSetHooks, ErrorInBeforeHookCancelsAndLeavesTheDataSetAsItWas)
{
    struct Case {
        const char *name;
        // A pointer to a member of Hooks lets one loop put the raising hook into whichever place
        // the case names.
        DataSet::Hook DataSet::Hooks::*hook;
        std::function<void(DataSet &)> prepare;
        std::function<void(DataSet &)> run;
    };
    auto nothing = [](DataSet &) {};
    auto editName = [](DataSet &d) {
        d.edit();
        d.fieldByName("NAME").setValue("изменено");
    };
    // The move is tested with last, starting from record 2, so there is surely somewhere to go and
    // beforeScroll runs.
    const Case cases[] = {
        {"beforeOpen", &DataSet::Hooks::beforeOpen, [](DataSet &d) { d.close(); }, [](DataSet &d) { d.open(); }},
        {"beforeInsert", &DataSet::Hooks::beforeInsert, nothing, [](DataSet &d) { d.insert(); }},
        {"beforeEdit", &DataSet::Hooks::beforeEdit, nothing, [](DataSet &d) { d.edit(); }},
        {"beforePost", &DataSet::Hooks::beforePost, editName, [](DataSet &d) { d.post(); }},
        {"beforeDelete", &DataSet::Hooks::beforeDelete, nothing, [](DataSet &d) { d.deleteRecord(); }},
        {"beforeScroll", &DataSet::Hooks::beforeScroll, nothing, [](DataSet &d) { d.last(); }},
        {"onNewRecord", &DataSet::Hooks::onNewRecord, nothing, [](DataSet &d) { d.append(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DataSet ds;
        auto table = goodsTable();
        attach(ds, table);
        ds.open();
        ds.setRecNo(2);
        // Runs before the raising hook is installed and before the values are noted, so only the
        // tested operation can raise, and the noted state includes the pending edit of beforePost.
        c.prepare(ds);
        const DataSetState state = ds.state();
        const int recNo = ds.recNo();
        const int count = ds.recordCount();
        // For beforeOpen the data set is closed at this point and has no current record to read,
        // hence the check.
        const QString value = ds.isActive() ? ds.fieldByName("NAME").asString() : QString();
        ds.hooks.*c.hook = [](DataSet &) { throw mrl::Error("нельзя"); };
        EXPECT_THROW(c.run(ds), mrl::Error);
        EXPECT_EQ(ds.state(), state);
        EXPECT_EQ(ds.recNo(), recNo);
        EXPECT_EQ(ds.recordCount(), count);
        // Nothing may have reached the table either; the refused insertions and the refused
        // deletion would show as 6 or 4.
        EXPECT_EQ(table->rowCount(), 5);
        if (ds.isActive()) {
            EXPECT_EQ(ds.fieldByName("NAME").asString(), value);
        }
    }
}

// The new-line handler of a goods document refuses a line it cannot fill:
// the new record goes, the rows stay as they were, the error goes on.
TEST(DataSetHooks, RaisingAfterInsertDropsTheNewRecord)
{
    for (bool append : {false, true}) {
        SCOPED_TRACE(append ? "append" : "insert");
        DataSet ds;
        auto table = goodsTable();
        attach(ds, table);
        ds.open();
        ds.setRecNo(3);
        int inserted = 0;
        // Sets a field before it raises, which makes the new record a changed one. A changed
        // record is posted when it is left, so the failed insert must drop it explicitly and not
        // merely move away.
        ds.hooks.afterInsert = [&inserted](DataSet &d) {
            ++inserted;
            d.fieldByName("NAME").setValue("не найден");
            throw mrl::Error("Товар не найден");
        };
        EXPECT_THROW(append ? ds.append() : ds.insert(), mrl::Error);
        EXPECT_EQ(inserted, 1);
        EXPECT_EQ(ds.state(), DataSetState::Browse);
        EXPECT_EQ(ds.recordCount(), 5);
        // The cursor returns to the record it came from in both variants, though append had taken
        // it to the end.
        EXPECT_EQ(ds.recNo(), 3);
        EXPECT_EQ(table->rowCount(), 5);
        // A handler that cancels by itself is not cancelled twice.
        ds.hooks.afterInsert = [](DataSet &d) {
            // The handler has already brought the data set back to Browse when the error arrives,
            // so there is no new record left to drop. Abort must still reach the caller.
            d.cancel();
            throw mrl::Abort();
        };
        EXPECT_THROW(ds.append(), mrl::Abort);
        EXPECT_EQ(ds.recordCount(), 5);
    }
}

// ID, PRICE and QTY of the goods table and the calculated TOTAL.
void addTotalFields(DataSet &ds)
{
    attach(ds, goodsTable());
    // Fields have to be added while the data set is closed. With fields of its own it shows just
    // these, not all the columns of the table.
    ds.addField("ID", FieldType::Integer);
    ds.addField("PRICE", FieldType::Float);
    ds.addField("QTY", FieldType::Float);
    ds.addCalculatedField("TOTAL", FieldType::Currency);
}

TEST(DataSetHooks, CalculatedFieldsFollowTheRecord)
{
    DataSet ds;
    addTotalFields(ds);
    int calls = 0;
    // Runs once for each row at the load and again when the edited record changes. Only inside
    // this hook may a calculated field be set; the same assignment outside raises, as checked
    // below.
    ds.hooks.onCalcFields = [&calls](DataSet &d) {
        ++calls;
        d.fieldByName("TOTAL").setValue(d.fieldByName("PRICE").asFloat() * d.fieldByName("QTY").asFloat());
    };
    ds.open();
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(ds.fieldCount(), 4); // the persistent fields only
    // 55.5 * 10 = 555 for the first record. With QTY changed to 2 it becomes 111 at once, before
    // any post.
    EXPECT_DOUBLE_EQ(ds.fieldByName("TOTAL").asFloat(), 555.0);
    ds.edit();
    ds.fieldByName("QTY").setValue(2);
    EXPECT_DOUBLE_EQ(ds.fieldByName("TOTAL").asFloat(), 111.0);
    EXPECT_THROW(ds.fieldByName("TOTAL").setValue(1), mrl::Error);
    ds.post();
    EXPECT_DOUBLE_EQ(ds.fieldByName("TOTAL").asFloat(), 111.0);
    ds.last();
    EXPECT_DOUBLE_EQ(ds.fieldByName("TOTAL").asFloat(), 99.9);
}

// The load's calculation reads a row's cells as the hook asks for them: each
// read is of that row (a NULL after a value stays NULL), a calculated field
// reads empty until set, then what was set.
TEST(DataSetHooks, LoadCalculationReadsTheRowItCalculates)
{
    DataSet ds;
    addTotalFields(ds);
    ds.addField("NAME", FieldType::String, 40);
    ds.addField("DATE_IN", FieldType::Date);
    ds.addCalculatedField("NOTE", FieldType::String, 80);
    QStringList seen;
    ds.hooks.onCalcFields = [&seen](DataSet &d) {
        const int id = d.fieldByName("ID").asInteger();
        // Both calculated fields must be null when the hook starts for a row, which shows that
        // nothing set for the previous row is carried over.
        const bool emptyBefore = d.fieldByName("NOTE").value().isNull() && d.fieldByName("TOTAL").value().isNull();
        // Odd rows read the price before the date, even ones after it.
        QString price, day;
        // The order of reading is switched from row to row, so a value kept from the row before,
        // or from the cell read before, would show up in the note.
        if (id % 2) {
            price = d.fieldByName("PRICE").value().toString();
            day = d.fieldByName("DATE_IN").value().toDate().toString(Qt::ISODate);
        } else {
            day = d.fieldByName("DATE_IN").value().toDate().toString(Qt::ISODate);
            price = d.fieldByName("PRICE").value().toString();
        }
        // PRICE and QTY are read as numbers after PRICE has been read as a value; both ways must
        // give the same cell. The total is read back below, after it is set here.
        d.fieldByName("TOTAL").setValue(d.fieldByName("PRICE").asFloat() * d.fieldByName("QTY").asFloat());
        d.fieldByName("NOTE").setValue(d.fieldByName("NAME").asString() + u'|' + price + u'|' + day + u'|'
                                       + QString::number(d.fieldByName("TOTAL").asFloat()));
        seen << QStringLiteral("%1 %2").arg(id).arg(emptyBefore);
    };
    ds.open();
    EXPECT_EQ(seen, QStringList({"1 1", "2 1", "3 1", "4 1", "5 1"}));
    const struct {
        // The row without price and date gives "Масло|||0": two empty texts, and a total of 0
        // because null numbers read as 0.
        int row;
        const char *note;
    } expected[] = {
        {0, "Молоко|55.5|2024-01-10|555"},
        {2, "Сыр|420|2023-12-31|1050"},
        {3, "Масло|||0"},
        {4, "Хлебцы|99.9|2024-03-05|99.9"},
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.row);
        EXPECT_EQ(ds.rowValue(e.row, ds.fieldByName("NOTE").slot()).toString(), QString::fromUtf8(e.note));
    }
    ds.last();
    EXPECT_DOUBLE_EQ(ds.fieldByName("TOTAL").asFloat(), 99.9);
    // The stored cells are what the provider gave, untouched by the reads.
    EXPECT_TRUE(ds.rowValue(3, ds.fieldByName("PRICE").slot()).isNull());
    EXPECT_EQ(ds.rowValue(1, ds.fieldByName("NAME").slot()).toString(), QStringLiteral("хлеб"));
}

TEST(DataSetHooks, LazyFieldsAreComputedOnTheFirstReadOfARowOnly)
{
    DataSet ds;
    addTotalFields(ds);
    // A lazy field is filled by its own hook, when its value is asked for, and not during the
    // load.
    ds.addCalculatedField("LAZY", FieldType::Currency).setLazy(true);
    QList<int> lazyRows;
    ds.hooks.onCalcFields = [](DataSet &d) {
        d.fieldByName("TOTAL").setValue(d.fieldByName("PRICE").asFloat() * d.fieldByName("QTY").asFloat());
    };
    // Notes the row it is called for, so the log shows how often and for which rows the
    // calculation runs.
    ds.hooks.onLazyCalcFields = [&lazyRows](DataSet &d) {
        lazyRows << d.fieldByName("ID").asInteger();
        // the eager fields are there already
        d.fieldByName("LAZY").setValue(d.fieldByName("TOTAL").asFloat() * 2);
    };
    ds.open();
    EXPECT_TRUE(lazyRows.isEmpty()); // nothing at the load
    const int lazy = ds.fieldByName("LAZY").slot();
    // TOTAL is 99.9 in row 4, so LAZY is 199.8. The second read must return the kept value without
    // calling the hook.
    EXPECT_DOUBLE_EQ(ds.rowValue(4, lazy).toDouble(), 199.8);
    EXPECT_DOUBLE_EQ(ds.rowValue(4, lazy).toDouble(), 199.8);
    EXPECT_DOUBLE_EQ(ds.rowView(0).value(ds.fieldByName("LAZY")).toDouble(), 1110.0);
    EXPECT_DOUBLE_EQ(ds.fieldByName("LAZY").asFloat(), 1110.0); // the current record, row 0
    // Two calls for four reads: one for row 4 and one for row 0. The row view and the current
    // record share what was computed for row 0.
    EXPECT_EQ(lazyRows.size(), 2);
    // A post computes the edited record's lazy fields at once.
    ds.edit();
    ds.fieldByName("QTY").setValue(2);
    ds.post();
    // 55.5 * 2 = 111 for TOTAL, doubled to 222. The 1110 computed before the edit must not be
    // returned.
    EXPECT_DOUBLE_EQ(ds.fieldByName("LAZY").asFloat(), 222.0);
    // A reload forgets what was computed.
    ds.refresh();
    // Emptied after the refresh, so only a calculation caused by the read below counts.
    lazyRows.clear();
    ds.rowValue(4, lazy);
    EXPECT_EQ(lazyRows.size(), 1);
}

TEST(DataSetHooks, FailingCalculationAfterAPostDoesNotPostTwice)
{
    DataSet ds;
    auto table = goodsTable();
    attach(ds, table);
    ds.addField("ID", FieldType::Integer);
    ds.addField("NAME", FieldType::String, 40);
    ds.addCalculatedField("CODE", FieldType::String, 50);
    bool fail = false;
    // Raises only for a record in Insert, so the five loaded rows calculate without trouble and
    // only the new one fails.
    ds.hooks.onCalcFields = [&fail](DataSet &d) {
        if (fail && d.state() == DataSetState::Insert)
            throw mrl::Error("сбой расчёта");
        d.fieldByName("CODE").setValue(d.fieldByName("NAME").asString().toUpper());
    };
    ds.open();
    ds.append();
    ds.fieldByName("ID").setValue(6);
    ds.fieldByName("NAME").setValue("Кефир");
    // Turned on only now: the calculation also runs when a field changes, so earlier the
    // assignments themselves would have raised instead of the post.
    fail = true;
    EXPECT_THROW(ds.post(), mrl::Error);
    EXPECT_EQ(ds.state(), DataSetState::Browse); // stored once, not left for a second post
    // The row had reached the table before the calculation failed. If the data set stayed in
    // Insert, a second post would store the record again and give 7.
    EXPECT_EQ(table->rowCount(), 6);
    EXPECT_EQ(ds.recordCount(), 6);
}

TEST(DataSetHooks, PersistentFieldWithoutColumnFailsTheOpen)
{
    DataSet ds;
    attach(ds, goodsTable());
    ds.addField("ID", FieldType::Integer);
    // The goods table has no such column. A field that is not calculated needs one, and the open
    // fails instead of showing it empty.
    ds.addField("WEIGHT", FieldType::Float);
    EXPECT_THROW(ds.open(), mrl::Error);
    EXPECT_FALSE(ds.isActive());
}

TEST_F(GoodsTest, FieldChangeHandlersMayChangeEachOther)
{
    Field &price = ds.fieldByName("PRICE");
    Field &qty = ds.fieldByName("QTY");
    // PRICE -> QTY (keeps the amount 100), QTY -> PRICE: a cycle.
    int priceCalls = 0;
    int qtyCalls = 0;
    // The zero check keeps the handler from dividing by zero when the price is cleared or set to
    // 0.
    price.setOnChange([&](Field &f) {
        ++priceCalls;
        if (f.asFloat() != 0)
            qty.setValue(100 / f.asFloat());
    });
    qty.setOnChange([&](Field &f) {
        ++qtyCalls;
        if (f.asFloat() != 0)
            price.setValue(100 / f.asFloat());
    });
    QSignalSpy changed(&ds, &DataSet::rowsChanged);
    ds.edit();
    // PRICE 25 sets QTY to 100 / 25 = 4, whose handler sets PRICE to 25 again. The price handler
    // is still running and is not entered a second time, which ends the cycle: one call of each.
    price.setValue(25);
    EXPECT_EQ(priceCalls, 1);
    EXPECT_EQ(qtyCalls, 1);
    EXPECT_DOUBLE_EQ(price.asFloat(), 25.0);
    EXPECT_DOUBLE_EQ(qty.asFloat(), 4.0);
    EXPECT_EQ(changed.count(), 1); // one notice for the whole chain

    // The same from the other side: QTY 5 gives PRICE 20, whose handler sets QTY to 5 once more
    // without waking the handler of QTY.
    qty.setValue(5);
    EXPECT_EQ(qtyCalls, 2);
    EXPECT_EQ(priceCalls, 2);
    EXPECT_DOUBLE_EQ(price.asFloat(), 20.0);

    // A handler that raises leaves the guard clear for the next change.
    price.setOnChange([](Field &) { throw mrl::Error("нет"); });
    EXPECT_THROW(price.setValue(1), mrl::Error);
    // The second raise is the point. If the handler were still marked as running after the first
    // error, it would be skipped here and nothing would raise.
    EXPECT_THROW(price.setValue(2), mrl::Error);
}

// --- filter, bookmarks, locate, sort -------------------------------------------

TEST_F(GoodsTest, BookmarksSurviveFilterAndSortAndDieWithTheRow)
{
    ds.setRecNo(3);
    const Bookmark cheese = ds.bookmark();
    ds.setFilter([](const RowView &r) { return r.value("ACTIVE").toBool(); });
    ds.setFiltered(true);
    EXPECT_EQ(ds.recordCount(), 3);
    // A bookmark belongs to the row, not to its place. A hidden row still exists, so the mark
    // stays valid although the cursor cannot go there.
    EXPECT_TRUE(ds.bookmarkValid(cheese));
    EXPECT_FALSE(ds.gotoBookmark(cheese)); // hidden by the filter
    EXPECT_FALSE(ds.locate("NAME", "Сыр"));

    ds.setFiltered(false);
    ds.setSort({{"NAME", true}});
    ds.first();
    // Descending by bare character codes, "хлеб" with its small letter would come first. "Хлебцы"
    // leads, so letter case does not decide here: it is the longer of two names that begin alike.
    EXPECT_EQ(name(), "Хлебцы");
    ASSERT_TRUE(ds.gotoBookmark(cheese));
    EXPECT_EQ(id(), 3);

    ds.deleteRecord();
    // With the row deleted, the mark must not pass to the record that took its place.
    EXPECT_FALSE(ds.bookmarkValid(cheese));
    EXPECT_FALSE(ds.gotoBookmark(cheese));
    EXPECT_EQ(ds.recordCount(), 4);
}

TEST_F(GoodsTest, FilterKeepsTheCurrentRowWhenVisible)
{
    ds.setRecNo(5);
    // Matches "хлеб" and "Хлебцы". The cursor stood on the latter, which stays visible, so it
    // remains current though it is now the second of two.
    ds.setFilter([](const RowView &r) { return r.value("NAME").toString().contains("леб", Qt::CaseInsensitive); });
    ds.setFiltered(true);
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(id(), 5);
    // A posted record the filter no longer accepts leaves the rows.
    ds.edit();
    ds.fieldByName("NAME").setValue("Сухари");
    ds.post();
    EXPECT_EQ(ds.recordCount(), 1);
    // The posted record no longer fits and disappears, so the cursor goes to the one that is left,
    // ID 2.
    EXPECT_EQ(id(), 2);
    // A raising filter leaves the previous rows.
    ds.setFiltered(false);
    // Setting a filter while filtering is off does not run it, so the error appears only when it
    // is turned on.
    ds.setFilter([](const RowView &) -> bool { throw mrl::Error("сбой фильтра"); });
    EXPECT_THROW(ds.setFiltered(true), mrl::Error);
    // The switch itself must go back as well; otherwise the data set would claim to be filtered
    // while showing all the rows.
    EXPECT_FALSE(ds.isFiltered());
    EXPECT_EQ(ds.recordCount(), 5);
}

TEST_F(GoodsTest, Locate)
{
    struct Case {
        // One name or several parted by semicolons. With several, the values come as a list in the
        // same order, and all of them have to match in one row.
        const char *fields;
        QVariant values;
        LocateOptions options;
        int expectedId; // 0: not found
    };
    const Case cases[] = {
        {"NAME", "Сыр", {}, 3},
        {"name", "сыр", {}, 0},
        {"NAME", "сыр", LocateOption::CaseInsensitive, 3},
        {"NAME", "Хлеб", LocateOption::PartialKey, 5},
        {"NAME", "хлеб", LocateOption::PartialKey | LocateOption::CaseInsensitive, 2},
        {"NAME", "Хлеб", LocateOption::CaseInsensitive, 2},
        {"PRICE", QVariant(), {}, 4},
        {"PRICE", "420", {}, 3},
        {"ACTIVE;DATE_IN", QVariantList{false, QDate(2024, 3, 5)}, {}, 5},
        {"ACTIVE;DATE_IN", QVariantList{true, QDate(2024, 3, 5)}, {}, 0},
        {"ID", 4LL, {}, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fields) + " = " + c.values.toString().toStdString());
        // Each case starts from record 1, so a search that finds nothing can be seen to leave the
        // cursor there.
        ds.setRecNo(1);
        // "Хлеб" as a partial key minds case, passes over the small-lettered "хлеб" and finds ID
        // 5; with case ignored as well, the earlier ID 2 matches first. A null value finds the row
        // without a price, and the text "420" finds the number.
        const bool found = ds.locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.expectedId != 0);
        EXPECT_EQ(id(), c.expectedId ? c.expectedId : 1); // not found: stays
    }
    // A wrong field name and a wrong number of values are different errors: two names with a
    // single value raise an InternalError.
    EXPECT_THROW(ds.locate("NOPE", 1), mrl::Error);
    EXPECT_THROW(ds.locate("ID;NAME", 1), mrl::InternalError);
}

TEST_F(GoodsTest, SortOrdersNullsFirstAndKeepsLoadOrderOfEquals)
{
    ds.setSort({{"PRICE", false}});
    std::vector<int> ids;
    for (ds.first(); !ds.eof(); ds.next())
        ids.push_back(id());
    // Prices in order: null for ID 4, then 30, 55.5, 99.9 and 420.
    EXPECT_EQ(ids, (std::vector<int>{4, 2, 1, 5, 3}));

    ds.setSort({{"ACTIVE", true}, {"DATE_IN", false}});
    ids.clear();
    for (ds.first(); !ds.eof(); ds.next())
        ids.push_back(id());
    // Active rows come first because true sorts above false when descending. Among them ID 4 leads
    // with its null date; of the other two, ID 3 of 31.12.2023 comes before ID 5 of 05.03.2024.
    EXPECT_EQ(ids, (std::vector<int>{4, 1, 2, 3, 5}));
    EXPECT_THROW(ds.setSort({{"NOPE", false}}), mrl::Error);
}

TEST_F(GoodsTest, NavigationFlags)
{
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    int seen = 0;
    // Reaching the last record does not set eof; only trying to go past it does. The loop
    // therefore sees all five records and ends with the cursor still on the fifth.
    while (!ds.eof()) {
        ++seen;
        ds.next();
    }
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(ds.recNo(), 5);
    // Gives the distance really covered: from record 5 there are four steps to the first, not ten,
    // and the attempt to go further sets bof.
    EXPECT_EQ(ds.moveBy(-10), -4);
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.moveBy(2), 2);
    EXPECT_FALSE(ds.bof());
    EXPECT_EQ(ds.recNo(), 3);
    ds.last();
    // Unlike arriving by next, last sets eof at once.
    EXPECT_TRUE(ds.eof());

    DataSet empty;
    empty.addField("A", FieldType::Integer);
    empty.open();
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.bof() && empty.eof());
    // Moving in an empty data set is allowed and does nothing, with recNo 0 for no record;
    // deleting there raises.
    empty.next();
    EXPECT_EQ(empty.recNo(), 0);
    EXPECT_THROW(empty.deleteRecord(), mrl::Error);
}

TEST_F(GoodsTest, RefreshFindsTheCurrentRowByItsKey)
{
    ds.setRecNo(3);
    // Added to the table behind the data set's back, so it is not seen until the refresh.
    table->addRow({0, "Первый", 1.0});
    // Without the sort the new row comes last; with it, first.
    ds.setSort({{"ID", false}});
    ds.locate("ID", 3);
    EXPECT_EQ(ds.recNo(), 3);
    ds.refresh();
    EXPECT_EQ(ds.recordCount(), 6);
    EXPECT_EQ(id(), 3);
    // ID 0 sorts before the others and pushes ID 3 from place 3 to 4. Going back to the old place
    // would have put the cursor on ID 2.
    EXPECT_EQ(ds.recNo(), 4);
}

// --- master–detail ----------------------------------------------------------------

class MasterDetailTest : public ::testing::Test {
protected:
    // Three documents and their lines: two for document 1, one for document 2 and none for
    // document 3, so that moving along the master gives a full, a short and an empty detail.
    void SetUp() override
    {
        docs = std::make_shared<MemoryProvider>(QList<ColumnInfo>{
            {"ID", FieldType::Integer, 0, {}, {}, true}, {"NUM", FieldType::String, 10}});
        docs->addRow({1, "A-1"});
        docs->addRow({2, "A-2"});
        docs->addRow({3, "A-3"});
        lines = std::make_shared<MemoryProvider>(QList<ColumnInfo>{
            {"LINE_ID", FieldType::Integer, 0, {}, {}, true},
            {"DOC_ID", FieldType::Integer},
            {"GOODS", FieldType::String, 20}});
        lines->addRow({10, 1, "Молоко"});
        lines->addRow({11, 1, "Хлеб"});
        lines->addRow({20, 2, "Сыр"});
        counting = std::make_shared<CountingProvider>(lines);
        attach(master, docs);
        // The detail loads through the counting provider but posts straight to the table of lines.
        // Thus a load leaves its count and its parameters behind, and posted lines can still be
        // read in the table.
        detail.setProvider(counting);
        detail.setPostStrategy(lines);
        // The master's ID is handed to the detail's load as the parameter DOC_ID.
        detail.setMaster(&master, {"ID"}, {"DOC_ID"});
        // The master is opened first, so that the detail's first load already has a document to
        // ask for.
        master.open();
        detail.open();
    }
    // Walks the detail and leaves its cursor at the end, so a test that edits a line afterwards
    // has to place the cursor itself. An edit still pending would be posted by the walk.
    QStringList detailGoods()
    {
        QStringList out;
        for (detail.first(); !detail.eof(); detail.next())
            out << detail.fieldByName("GOODS").asString();
        return out;
    }

    std::shared_ptr<MemoryProvider> docs, lines;
    std::shared_ptr<CountingProvider> counting;
    DataSet master, detail;
};

TEST_F(MasterDetailTest, DetailFollowsTheMaster)
{
    EXPECT_EQ(detailGoods(), (QStringList{"Молоко", "Хлеб"}));
    EXPECT_EQ(counting->lastParams.value("DOC_ID").toInt(), 1);
    master.next();
    EXPECT_EQ(detailGoods(), QStringList{"Сыр"});
    master.next();
    EXPECT_TRUE(detail.isEmpty());
    // Noted after the moves, so the comparisons below count only what the edit, the new record,
    // the cancel and the refresh cause.
    const int loads = counting->loads;
    master.edit();
    master.fieldByName("NUM").setValue("B-3");
    master.post(); // the key did not change: no reload
    EXPECT_EQ(counting->loads, loads);
    master.append(); // a new master has no key yet
    EXPECT_TRUE(detail.isEmpty());
    master.cancel();
    EXPECT_EQ(master.fieldByName("ID").asInteger(), 3);
    master.refresh(); // always reloads
    // Append, cancel and refresh account for the three loads; the post above added none. The
    // refresh loads the lines again even though the document is the same.
    EXPECT_EQ(counting->loads, loads + 3);
}

TEST_F(MasterDetailTest, DisabledMasterControlsDebounceTheDetail)
{
    const int loads = counting->loads;
    master.disableControls();
    master.next();
    master.next();
    master.prior();
    EXPECT_EQ(counting->loads, loads);
    master.enableControls();
    // The cursor went from document 1 to 3 and back to 2. Only the document where it came to rest
    // is loaded, in one load, when the controls come back.
    EXPECT_EQ(counting->loads, loads + 1);
    EXPECT_EQ(detailGoods(), QStringList{"Сыр"});
}

TEST_F(MasterDetailTest, PendingDetailEditIsPostedBeforeTheMasterMoves)
{
    detail.first();
    detail.edit();
    detail.fieldByName("GOODS").setValue("Молоко 3,2%");
    // The pending line must be stored before the master leaves document 1, because the detail then
    // loads the lines of document 2 and its buffer would be lost.
    master.next();
    EXPECT_EQ(lines->value(0, "GOODS").toString(), "Молоко 3,2%");
    EXPECT_EQ(detailGoods(), QStringList{"Сыр"});

    // A detail post that fails keeps the master where it is.
    auto refusing = std::make_shared<PostHooks>();
    refusing->onModify = [](RowUpdate &) { throw mrl::Error("отказ"); };
    // Replaces only the way of posting; the lines are still loaded as before.
    detail.setPostStrategy(refusing);
    detail.edit();
    detail.fieldByName("GOODS").setValue("Сыр плавленый");
    EXPECT_THROW(master.next(), mrl::Error);
    // The detail's post is tried before the master's cursor moves. Otherwise the master would
    // stand on document 3 with an unsaved line of document 2 open.
    EXPECT_EQ(master.fieldByName("ID").asInteger(), 2);
    EXPECT_EQ(detail.state(), DataSetState::Edit);
    EXPECT_EQ(detail.fieldByName("GOODS").asString(), "Сыр плавленый");
}

// --- controls ---------------------------------------------------------------------

TEST_F(GoodsTest, DisableControlsIsCountedAndTellsOnce)
{
    QSignalSpy resets(&ds, &DataSet::reset);
    QSignalSpy inserted(&ds, &DataSet::rowsInserted);
    QSignalSpy changed(&ds, &DataSet::rowsChanged);
    QSignalSpy current(&ds, &DataSet::currentRowChanged);
    QSignalSpy states(&ds, &DataSet::stateChanged);

    ds.disableControls();
    // The calls nest: two disables need two enables, and the first enable below must not let a
    // single notice out.
    ds.disableControls();
    EXPECT_TRUE(ds.controlsDisabled());
    ds.append();
    ds.fieldByName("ID").setValue(8);
    ds.post();
    ds.first();
    ds.edit();
    ds.fieldByName("NAME").setValue("x");
    ds.post();
    ds.enableControls();
    EXPECT_TRUE(ds.controlsDisabled());
    // The append, the edit and both posts happened in between, so a zero sum over all five signals
    // shows that they were really held back.
    EXPECT_EQ(resets.count() + inserted.count() + changed.count() + current.count() + states.count(), 0);
    ds.enableControls();
    EXPECT_FALSE(ds.controlsDisabled());
    // One reset stands for everything that changed; the single insertions and changes are not told
    // afterwards.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(states.count(), 0); // Browse before and after

    // Only moving while disabled: no reset, one current-row notice.
    resets.clear();
    current.clear();
    ds.disableControls();
    ds.next();
    ds.next();
    ds.enableControls();
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(current.count(), 1);
    // Two steps from the first record lead to row 2. Only the final place is told, and no reset
    // comes, since no row has changed.
    EXPECT_EQ(current.at(0).at(0).toInt(), 2);
}

TEST(DataSetMemory, InMemoryTableWithoutProvider)
{
    DataSet ds;
    ds.addField("CODE", FieldType::String, 10);
    ds.addField("SUMMA", FieldType::Currency);
    ds.open();
    ds.append();
    ds.fieldByName("CODE").setValue("A");
    // With no provider the fields alone define the table, yet values are converted the same way:
    // the text becomes the amount 12.5.
    ds.fieldByName("SUMMA").setValue("12.5");
    ds.post();
    ds.append();
    ds.fieldByName("CODE").setValue("B");
    ds.post();
    EXPECT_EQ(ds.recordCount(), 2);
    ds.first();
    EXPECT_DOUBLE_EQ(ds.fieldByName("SUMMA").asFloat(), 12.5);
    // An open data set refuses new fields, because its rows are already laid out for the existing
    // ones.
    EXPECT_THROW(ds.addField("X", FieldType::Integer), mrl::InternalError);
    // Closing an in-memory table empties it.
    ds.close();
    ds.open();
    EXPECT_TRUE(ds.isEmpty());
}

TEST(DataSetMemory, ManyRowsCrossStorageBlocks)
{
    DataSet ds;
    ds.addField("N", FieldType::Integer);
    ds.open();
    for (int i = 0; i < 2500; ++i) {
        ds.append();
        ds.fieldByName("N").setValue(i);
        ds.post();
    }
    // Record 1025 is row 1024, whose value equals its row number; a slip by one at a storage edge
    // would give a neighbour's value.
    ds.setRecNo(1025);
    EXPECT_EQ(ds.fieldByName("N").asInteger(), 1024);
    ds.setSort({{"N", true}});
    ds.first();
    EXPECT_EQ(ds.fieldByName("N").asInteger(), 2499);
    ds.last();
    EXPECT_EQ(ds.fieldByName("N").asInteger(), 0);
}

// A load past the first storage block: the rows that set a column keep their
// values and the rows that leave it (every row of a calculated column no
// hook fills) read null, on both sides of each block's edge.
TEST(DataSetMemory, UnsetValuesStayNullAcrossStorageBlocks)
{
    auto table = std::make_shared<MemoryProvider>(QList<ColumnInfo>{{"N", FieldType::Integer},
                                                                    {"F", FieldType::Float},
                                                                    {"S", FieldType::String, 10},
                                                                    {"D", FieldType::Date},
                                                                    {"B", FieldType::Bool}});
    const int rows = 20000;
    const QDate day(2026, 12, 31);
    // Odd rows hand over N only, and the values missing from the short list must read as nulls.
    // Row 8192 gets F 2048.0 and S "8192", row 8193 nothing but its number.
    for (int i = 0; i < rows; ++i)
        table->addRow(i % 2 ? QVariantList{i} : QVariantList{i, i / 4.0, QString::number(i), day, false});
    DataSet ds;
    ds.addField("N", FieldType::Integer);
    ds.addField("F", FieldType::Float);
    ds.addField("S", FieldType::String, 10);
    ds.addField("D", FieldType::Date);
    ds.addField("B", FieldType::Bool);
    // Lazy and without any hook, so there is no one to fill it. Reading it must give null, not a
    // failure or some leftover value.
    ds.addCalculatedField("C", FieldType::Currency).setLazy(true);
    ds.setProvider(table);
    ds.open();
    ASSERT_EQ(ds.recordCount(), rows);
    // Both sides of 8192 and 16384, together with the first and the last rows.
    for (const int row : {0, 1, 8190, 8191, 8192, 8193, 16383, 16384, rows - 2, rows - 1}) {
        SCOPED_TRACE(row);
        ds.setRecNo(row + 1);
        EXPECT_EQ(ds.fieldByName("N").asInteger(), row);
        EXPECT_TRUE(ds.fieldByName("C").isNull());
        for (const char *name : {"F", "S", "D", "B"})
            EXPECT_EQ(ds.fieldByName(name).isNull(), row % 2 == 1) << name;
        if (row % 2 == 0) {
            EXPECT_DOUBLE_EQ(ds.fieldByName("F").asFloat(), row / 4.0);
            EXPECT_EQ(ds.fieldByName("S").asString(), QString::number(row));
            EXPECT_EQ(ds.fieldByName("D").value(), QVariant(day));
            // False is stored here on purpose: it must come back as a value of its own and not be
            // taken for a missing one.
            EXPECT_EQ(ds.fieldByName("B").value(), QVariant(false));
        }
    }
    // Sorted and searched, the rows that never stored a value are nulls
    // still: first in the order, then the stored values in theirs.
    ds.setSort({{"F", false}});
    // Half of the 20000 rows have no F. Record 10000 is the last of the nulls, and 10001 is the
    // row with 0.0, so a null is told from a zero in the order too.
    ds.setRecNo(rows / 2);
    EXPECT_TRUE(ds.fieldByName("F").isNull());
    ds.setRecNo(rows / 2 + 1);
    EXPECT_DOUBLE_EQ(ds.fieldByName("F").asFloat(), 0.0);
    ds.last();
    // The last even row, 19998, has the largest value, 4999.5.
    EXPECT_DOUBLE_EQ(ds.fieldByName("F").asFloat(), (rows - 2) / 4.0);
    EXPECT_TRUE(ds.locate("S", QString::number(rows - 2)));
    EXPECT_EQ(ds.fieldByName("N").asInteger(), rows - 2);
    // Row 19999 is odd and has no text, so its number cannot be found in S.
    EXPECT_FALSE(ds.locate("S", QString::number(rows - 1)));
}

// A column whose first value comes late (in a load past several storage
// blocks, or typed after it) holds that value and leaves every row before
// and after it null, for every kind of storage; a descending sort by it puts
// its values before the nulls.
TEST(DataSetMemory, AColumnsFirstValueMayComeLateInTheRows)
{
    const QList<ColumnInfo> columns{{"N", FieldType::Integer},  {"I", FieldType::Integer}, {"F", FieldType::Float},
                                    {"S", FieldType::String, 10}, {"D", FieldType::Date},  {"T", FieldType::DateTime},
                                    {"X", FieldType::Blob},       {"E", FieldType::DateTime}};
    auto table = std::make_shared<MemoryProvider>(columns);
    // E stays without a value in the whole load. The other columns except N get theirs only in row
    // 17000, after more than two stretches of 8192 rows have gone by empty.
    const int rows = 20000;
    const int late = 17000; // the only row of the load that sets I, F, S, D, T and X
    const QDate day(2026, 12, 31);
    const QDateTime stamp(day, QTime(23, 59, 59));
    for (int i = 0; i < rows; ++i)
        table->addRow(i == late ? QVariantList{i, -i, i / 4.0, "поздно", day, stamp, QByteArray("x")} : QVariantList{i});
    DataSet ds;
    // The fields copy the columns' names, types and sizes, so no conversion stands between the
    // table and what is read.
    for (const ColumnInfo &c : columns)
        ds.addField(c.name, c.type, c.size);
    ds.setProvider(table);
    ds.open();
    ASSERT_EQ(ds.recordCount(), rows);
    const QStringList lateColumns = {"I", "F", "S", "D", "T", "X"};
    // The neighbours of the late row are read as well as the storage edges: a column that starts
    // late must not spread its value to the rows around it.
    for (const int row : {0, 8191, 8192, late - 1, late, late + 1, rows - 1}) {
        SCOPED_TRACE(row);
        ds.setRecNo(row + 1);
        for (const QString &name : lateColumns)
            EXPECT_EQ(ds.fieldByName(name).isNull(), row != late) << qPrintable(name);
    }
    ds.setRecNo(late + 1);
    EXPECT_EQ(ds.fieldByName("I").asInteger(), -late);
    EXPECT_EQ(ds.fieldByName("S").asString(), "поздно");
    EXPECT_EQ(ds.fieldByName("T").value(), QVariant(stamp));
    EXPECT_EQ(ds.fieldByName("X").value(), QVariant(QByteArray("x")));

    // Cleared after the load, in columns with and without values.
    ds.setRecNo(9001);
    ds.edit();
    for (const char *name : {"T", "X", "E"})
        ds.fieldByName(name).clear();
    ds.post();
    for (const char *name : {"T", "X", "E"})
        EXPECT_TRUE(ds.fieldByName(name).isNull()) << name;
    ds.setRecNo(late + 1);
    EXPECT_TRUE(ds.fieldByName("E").isNull());
    ds.setRecNo(3);
    ds.edit();
    ds.fieldByName("F").setValue(0.5);
    ds.post();
    // Two values remain in F, 17000 / 4 = 4250 and the 0.5 just typed into row 2, so the
    // descending order is 17000, then 2, then the nulls.
    ds.setSort({{"F", true}});
    ds.first();
    EXPECT_EQ(ds.fieldByName("N").asInteger(), late);
    ds.next();
    EXPECT_EQ(ds.fieldByName("N").asInteger(), 2);
    ds.next();
    EXPECT_TRUE(ds.fieldByName("F").isNull());
}

// Rows handed over or copied in are held in their columns' storage types,
// short rows padded with nulls and long ones cut; a field of its column's
// type reads them as they are, a field of another type converts them.
TEST(DataSetMemory, RowsTakeTheirColumnsTypesAndFieldsTheirOwn)
{
    auto table = std::make_shared<MemoryProvider>(QList<ColumnInfo>{
        {"N", FieldType::Integer}, {"S", FieldType::String, 10}, {"F", FieldType::Float}});
    // Wrong types and one value too many, on purpose: a text for the number, a number for the
    // text, and a fourth value where there are three columns.
    const QVariantList kept{QStringLiteral("7"), 3.5, QStringLiteral("2.25"), QStringLiteral("лишнее")};
    table->addRow(kept);
    table->addRow(QVariantList{5});
    table->addRow(QVariantList{QVariant(), 42, 1});
    // The caller's list must be untouched: the table converts and cuts its own copy, even though
    // QVariantList shares its data until written to.
    EXPECT_EQ(kept.size(), 4);
    EXPECT_EQ(kept.at(0).typeId(), QMetaType::QString);
    ASSERT_EQ(table->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(table->row(r).size(), 3);
    // The value is compared together with its type: "7" is held as a 64-bit integer, 3.5 as the
    // text "3.5", and "2.25" as a real number.
    EXPECT_EQ(table->row(0).at(0), QVariant(qlonglong(7)));
    EXPECT_EQ(table->row(0).at(1), QVariant(QStringLiteral("3.5")));
    EXPECT_EQ(table->row(0).at(2), QVariant(2.25));
    EXPECT_TRUE(table->row(1).at(1).isNull());
    EXPECT_TRUE(table->row(1).at(2).isNull());
    EXPECT_EQ(table->row(2).at(1), QVariant(QStringLiteral("42")));
    EXPECT_EQ(table->row(2).at(2), QVariant(1.0));

    DataSet ds;
    ds.addField("N", FieldType::Integer);
    ds.addField("S", FieldType::String, 10);
    // A text field over a column of real numbers, so values are converted on the way to the field,
    // while N and S are read in the types of their columns.
    ds.addField("F", FieldType::String, 10);
    ds.setProvider(table);
    ds.open();
    ds.first();
    EXPECT_EQ(ds.fieldByName("N").asInteger(), 7);
    EXPECT_EQ(ds.fieldByName("S").asString(), "3.5");
    EXPECT_EQ(ds.fieldByName("F").value(), QVariant(QStringLiteral("2.25")));
    ds.next();
    EXPECT_TRUE(ds.fieldByName("F").isNull());
    ds.last();
    EXPECT_TRUE(ds.fieldByName("N").isNull());
    // The stored 1.0 turns into "1", without a decimal part, and the null in the row before stays
    // null instead of becoming an empty text.
    EXPECT_EQ(ds.fieldByName("F").value(), QVariant(QStringLiteral("1")));
}

TEST(DataSetMemory, ColumnsMakeFieldsThatSurviveReopen)
{
    DataSet ds;
    auto table = goodsTable();
    attach(ds, table);
    ds.open();
    EXPECT_EQ(ds.fieldCount(), 6);
    ds.fieldByName("NAME").setDisplayLabel("Товар");
    ds.fieldByName("PRICE").setTag(FieldTag::RoubleSum);
    ds.close();
    ds.open();
    // The columns are the same as before, so the fields made by the first open are kept with their
    // label and tag. A change of columns replaces them, as shown below.
    EXPECT_EQ(ds.fieldByName("NAME").displayLabel(), "Товар");
    EXPECT_EQ(ds.fieldByName("PRICE").tag(), FieldTag::RoubleSum);

    // Other columns: new fields.
    auto other = std::make_shared<MemoryProvider>(QList<ColumnInfo>{{"CODE", FieldType::String, 5}});
    ds.close();
    ds.setProvider(other);
    ds.open();
    EXPECT_EQ(ds.fieldCount(), 1);
    EXPECT_EQ(ds.findField("NAME"), nullptr);
}

} // namespace

namespace {

// Rows a provider stored itself, handed to the data set whole when its
// fields are the columns in their order and types, value by value else.
class StoreProvider : public DataProvider {
public:
    StoreProvider(QList<ColumnInfo> columns, ColumnStore rows) : m_columns(std::move(columns)), m_rows(std::move(rows)) {}
    // Offers the rows whole first and falls back to copying them. The loader has to be bound to
    // the columns before either way is tried.
    void load(const QVariantMap &, RowLoader &loader) override
    {
        const std::vector<int> slotOf = loader.bind(m_columns);
        // A clone is offered because the loader takes it over; the provider needs its own rows
        // again at the next refresh.
        adopted = loader.adoptRows(m_rows.clone());
        if (adopted)
            return;
        // A refusal must leave the loader empty, or the rows copied below would come on top of
        // rows already taken.
        EXPECT_EQ(loader.rows(), 0);
        for (qsizetype r = 0; r < m_rows.rows(); ++r) {
            loader.addRow();
            // A negative slot means that no field shows the column. Null cells are skipped, since
            // a cell not set in the new row stays null.
            for (int c = 0; c < m_rows.columns(); ++c)
                if (slotOf[std::size_t(c)] >= 0 && !m_rows.isNull(r, c))
                    loader.set(slotOf[std::size_t(c)], m_rows.value(r, c));
        }
    }
    // Tells which way the latest load went, so the tests can check the way as well as the values.
    bool adopted = false;

private:
    QList<ColumnInfo> m_columns;
    ColumnStore m_rows;
};

} // namespace

// A store taken whole reads as the same values, nulls and values kept raw
// across the storage blocks, and again after a refresh (the provider keeps
// its rows); fields that differ from the columns in order or type get the
// values one by one.
TEST(DataSetMemory, StoredRowsAreTakenWholeOnlyByFieldsOfTheirColumns)
{
    const QList<ColumnInfo> columns{{"N", FieldType::Integer}, {"S", FieldType::String, 10}, {"F", FieldType::Float},
                                    {"T", FieldType::DateTime}};
    const int rows = 9000;
    const QDateTime stamp(QDate(2026, 12, 31), QTime(23, 59, 58));
    ColumnStore store({FieldType::Integer, FieldType::String, FieldType::Float, FieldType::DateTime});
    for (int i = 0; i < rows; ++i) {
        store.appendRow();
        store.setInteger(i, 0, i);
        // Rows divisible by three keep only N, so nulls and values alternate on both sides of the
        // storage edge.
        if (i % 3 == 0)
            continue; // S, F and T null
        store.setText(i, 1, QString::number(i) + QStringLiteral("ж"));
        store.setReal(i, 2, i / 8.0);
        store.setDateTime(i, 3, QDateTime(stamp));
    }
    // Row 8192 is not divisible by three and held 1024.0. The text is no number, so the column
    // keeps it as it is, at the very start of a new stretch of storage.
    store.set(8192, 2, QVariant(QStringLiteral("не число"))); // kept as it came

    struct Case {
        const char *name;
        // The fields in the order they are added. Order and type decide whether the store can be
        // taken whole.
        std::vector<std::pair<const char *, FieldType>> fields;
        bool whole;
    };
    // Currency in place of Float is enough to refuse the store, although both hold numbers.
    const Case cases[] = {
        {"the columns", {{"N", FieldType::Integer}, {"S", FieldType::String}, {"F", FieldType::Float}, {"T", FieldType::DateTime}}, true},
        {"another order", {{"S", FieldType::String}, {"N", FieldType::Integer}, {"F", FieldType::Float}, {"T", FieldType::DateTime}}, false},
        {"another type", {{"N", FieldType::Integer}, {"S", FieldType::String}, {"F", FieldType::Currency}, {"T", FieldType::DateTime}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A provider with its own clone for each case, so the same source rows serve all three.
        auto provider = std::make_shared<StoreProvider>(columns, store.clone());
        DataSet ds;
        for (const auto &[name, type] : c.fields)
            ds.addField(QLatin1String(name), type, type == FieldType::String ? 10 : 0);
        ds.setProvider(provider);
        ds.open();
        // The second pass repeats the checks after a refresh. It would fail if the first load had
        // emptied the provider's store.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            EXPECT_EQ(provider->adopted, c.whole);
            ASSERT_EQ(ds.recordCount(), rows);
            for (const int row : {0, 1, 2, 8191, 8192, 8193, rows - 1}) {
                SCOPED_TRACE(row);
                ds.setRecNo(row + 1);
                EXPECT_EQ(ds.fieldByName("N").asInteger(), row);
                if (row == 8192) {
                    // The text that is no number must come through both ways, taken whole or
                    // copied, and also into the Currency field of the last case.
                    EXPECT_EQ(ds.fieldByName("F").value(), QVariant(QStringLiteral("не число")));
                } else if (row % 3 == 0) {
                    for (const char *name : {"S", "F", "T"})
                        EXPECT_TRUE(ds.fieldByName(name).isNull()) << name;
                } else {
                    EXPECT_EQ(ds.fieldByName("S").asString(), QString::number(row) + QStringLiteral("ж"));
                    EXPECT_DOUBLE_EQ(ds.fieldByName("F").asFloat(), row / 8.0);
                    EXPECT_EQ(ds.fieldByName("T").value(), QVariant(stamp));
                }
            }
            ds.refresh();
        }
    }
}

// A report's rows handed over in a store: an empty text stays an empty text
// (not a null, not a null string) and a never-written cell stays null,
// whether the table takes the store whole or value by value, the first
// time and after a refresh.
TEST(DataSetMemory, StoredRowsKeepEmptyTextsApartFromNulls)
{
    ColumnStore store({FieldType::String, FieldType::Float});
    // Serves as the source of the store and as the expected result. An invalid QVariant stands for
    // a cell that is not written.
    const QVariant cells[][2] = {
        {QVariant(), QVariant(1.5)},                     // a text never written
        {QVariant(QString()), QVariant()},               // written empty
        {QVariant(QStringLiteral("")), QVariant(0.0)},   // written empty, as a value
        {QVariant(QStringLiteral("Итого")), QVariant(-2.0)},
    };
    for (qsizetype r = 0; r < qsizetype(std::size(cells)); ++r) {
        store.appendRow();
        // The two empty texts are written in different ways, row 1 through setText with an empty
        // argument and row 2 as a QVariant. Both must read back as an empty text.
        if (r == 1)
            store.setText(r, 0, {});
        else if (cells[r][0].isValid())
            store.set(r, 0, QVariant(cells[r][0]));
        if (cells[r][1].isValid())
            store.setReal(r, 1, cells[r][1].toDouble());
    }
    const QList<ColumnInfo> columns{{"S", FieldType::String, 10}, {"F", FieldType::Float}};
    // The order of the fields alone chooses the way: S, F is the order of the columns and allows
    // the store to be taken whole, F, S does not.
    const std::pair<const char *, std::vector<const char *>> layouts[] = {{"whole", {"S", "F"}},
                                                                         {"value by value", {"F", "S"}}};
    for (const auto &[name, fields] : layouts) {
        SCOPED_TRACE(name);
        DataSet ds;
        for (const char *f : fields)
            ds.addField(QLatin1String(f), QLatin1String(f) == QLatin1String("S") ? FieldType::String : FieldType::Float, 10);
        ds.setProvider(std::make_shared<StoredRowsProvider>(columns, store.clone()));
        ds.open();
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_EQ(ds.recordCount(), int(std::size(cells)));
            for (int r = 0; r < int(std::size(cells)); ++r) {
                SCOPED_TRACE(r);
                ds.setRecNo(r + 1);
                const QVariant text = ds.fieldByName("S").value();
                // Validity is what separates the unwritten text of row 0 from the empty ones of
                // rows 1 and 2.
                EXPECT_EQ(text.isValid(), cells[r][0].isValid());
                if (text.isValid()) {
                    EXPECT_EQ(text.typeId(), QMetaType::QString);
                    // Checked on its own because QString compares a null string equal to an empty
                    // one, so the comparison below could not tell them apart.
                    EXPECT_FALSE(text.toString().isNull());
                    EXPECT_EQ(text.toString(), cells[r][0].toString());
                }
                // The same for numbers: row 1 has no value and must differ from the stored 0.0 of
                // row 2.
                EXPECT_EQ(ds.fieldByName("F").value(), cells[r][1]);
            }
            ds.refresh();
        }
    }
}
