/*
 * Checks the table model that puts a DataSet before a Qt view: which fields become columns, what
 * the roles return, how an edit travels through the data set to the stored table, and which
 * signals follow a row change. The fixture opens a data set on the five-row goods table and hangs
 * the model on it, with Qt's model tester in fatal mode, so a breach of the model contract stops
 * the run where it happens. Tests change one end, model or data set, and read the other. Model
 * rows count from 0 and recNo from 1: recNo 2 is model row 1.
 */
#include "Fixtures.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace mrl::data;
using mrl::data::testing::attach;
using mrl::data::testing::goodsTable;

namespace {

// The order of the members matters: they are destroyed backwards, so the tester goes before the
// model it watches, and the model before the data set it was given as a plain pointer.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table = goodsTable();
        attach(ds, table);
        ds.open();
        model = std::make_unique<DataSetModel>(&ds);
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    // The column is looked up by field at each call, so the helper still works after fields are
    // hidden or moved. A null value comes out as an empty string, the same as an empty text.
    QString text(int row, const char *field) const
    {
        const int column = model->columnOf(ds.findField(field));
        return model->index(row, column).data(Qt::DisplayRole).toString();
    }

    std::shared_ptr<MemoryProvider> table;
    DataSet ds;
    std::unique_ptr<DataSetModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(ModelTest, ColumnsAreTheVisibleFields)
{
    EXPECT_EQ(model->rowCount(), 5);
    EXPECT_EQ(model->columnCount(), 6);
    ds.fieldByName("ID").setVisible(false);
    ds.fieldByName("NAME").setDisplayLabel("Наименование");
    // The hidden ID takes no column: with DATE_IN moved to the front, NAME comes right after it
    // among the visible fields and lands in column 1.
    ds.fieldByName("DATE_IN").setIndex(0);
    ASSERT_EQ(model->columnCount(), 5);
    EXPECT_EQ(model->fieldAt(0), ds.findField("DATE_IN"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Наименование");
    EXPECT_EQ(model->columnOf(ds.findField("ID")), -1);
}

TEST_F(ModelTest, DisplayTextsEditValuesAndCheckBoxes)
{
    ds.fieldByName("PRICE").setDisplayFormat("#,##0.00");
    EXPECT_EQ(text(2, "PRICE"), "420.00");
    // Row 3 has a null price. It shows nothing, not 0.00, even with a number format set.
    EXPECT_EQ(text(3, "PRICE"), "");
    EXPECT_EQ(text(0, "DATE_IN"), "10.01.2024");
    EXPECT_EQ(text(1, "NAME"), "хлеб");
    EXPECT_EQ(text(0, "ACTIVE"), ""); // a check box, no text

    const int active = model->columnOf(ds.findField("ACTIVE"));
    const int price = model->columnOf(ds.findField("PRICE"));
    EXPECT_EQ(model->index(0, active).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(model->index(2, active).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_TRUE(model->flags(model->index(0, active)) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(model->index(2, price).data(Qt::EditRole), QVariant(420.0));
    EXPECT_EQ(model->index(2, price).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_TRUE(model->flags(model->index(0, price)) & Qt::ItemIsEditable);
    // The price cell was editable just above; the flags must follow the data set's read-only
    // switch at once, without a reset of the model.
    ds.setReadOnly(true);
    EXPECT_FALSE(model->flags(model->index(0, price)) & Qt::ItemIsEditable);
}

// A quantity shown in packs: the text handlers stand between the grid and
// the stored value, in both directions.
TEST_F(ModelTest, TextHandlersShowAndTakeTheirOwnTexts)
{
    mrl::data::Field &qty = ds.fieldByName("QTY");
    qty.setOnGetText([](const mrl::data::Field &, const QVariant &v, bool display) {
        if (v.isNull())
            return QString();
        // The stored quantity of row 1 is 20, so the grid shows 20 / 2 = 10 with the unit, while
        // the editor gets the bare 10 that the set handler can turn back into a number.
        return display ? QStringLiteral("%1 уп.").arg(v.toDouble() / 2) : QString::number(v.toDouble() / 2);
    });
    qty.setOnSetText([](mrl::data::Field &f, const QString &t) { f.setValue(t.toDouble() * 2); });
    const int column = model->columnOf(&qty);
    EXPECT_EQ(text(1, "QTY"), "10 уп.");
    EXPECT_EQ(model->index(1, column).data(Qt::EditRole).toString(), "10");
    ASSERT_TRUE(model->setData(model->index(1, column), "4"));
    EXPECT_EQ(table->value(1, "QTY").toDouble(), 8.0);
    // Code that stores a value directly passes the handler by.
    ds.edit();
    qty.setValue(3.0);
    ds.post();
    EXPECT_EQ(table->value(1, "QTY").toDouble(), 3.0);
    EXPECT_EQ(text(3, "PRICE"), "") << "fields without handlers keep their forms";
}

TEST_F(ModelTest, SetDataPostsThroughTheDataSet)
{
    const int name = model->columnOf(ds.findField("NAME"));
    const int active = model->columnOf(ds.findField("ACTIVE"));
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    // Row 3 is not current here. The model first moves the data set to it, which is why recNo is 4
    // afterwards, then edits and posts in the same call.
    ASSERT_TRUE(model->setData(model->index(3, name), "Масло сливочное"));
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_EQ(table->value(3, "NAME").toString(), "Масло сливочное");
    EXPECT_GE(changed.count(), 1);
    ASSERT_TRUE(model->setData(model->index(0, active), int(Qt::Unchecked), Qt::CheckStateRole));
    EXPECT_FALSE(table->value(0, "ACTIVE").toBool());

    // A refused post: false, a message, and the user's value kept in Edit.
    auto refusing = std::make_shared<PostHooks>();
    refusing->onModify = [](RowUpdate &) { throw mrl::Error("Документ проведён"); };
    ds.setPostStrategy(refusing);
    QSignalSpy failed(model.get(), &DataSetModel::editFailed);
    EXPECT_FALSE(model->setData(model->index(1, name), "Батон"));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), "Документ проведён");
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(text(1, "NAME"), "Батон");

    // Moving away fails too; the grid is told where the data set stayed.
    QSignalSpy current(model.get(), &DataSetModel::currentRowChanged);
    // Leaving the row would post the pending value, and the strategy still refuses. The cursor
    // stays on recNo 2, so the view, which has already moved its selection, must be sent back to
    // row 1.
    model->setCurrentRow(4);
    EXPECT_EQ(ds.recNo(), 2);
    ASSERT_GE(current.count(), 1);
    EXPECT_EQ(current.last().at(0).toInt(), 1);
    ds.cancel();
    EXPECT_EQ(text(1, "NAME"), "хлеб");
    // Only a role meant for editing may write; the display role is refused even with a text value.
    EXPECT_FALSE(model->setData(model->index(1, name), "x", Qt::DisplayRole));
}

TEST_F(ModelTest, RowEditsWaitForTheRowWhenPostOnEditIsOff)
{
    model->setPostOnEdit(false);
    const int name = model->columnOf(ds.findField("NAME"));
    const int price = model->columnOf(ds.findField("PRICE"));
    ASSERT_TRUE(model->setData(model->index(2, name), "Сыр голландский"));
    ASSERT_TRUE(model->setData(model->index(2, price), "450"));
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    // Both edits sit in the data set's edit buffer, so the table still holds the old name.
    EXPECT_EQ(table->value(2, "NAME").toString(), "Сыр");
    model->setCurrentRow(0); // leaving the row posts it
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(table->value(2, "NAME").toString(), "Сыр голландский");
    EXPECT_DOUBLE_EQ(table->value(2, "PRICE").toDouble(), 450.0);
}

TEST_F(ModelTest, FineGrainedSignalsForRowChanges)
{
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy current(model.get(), &DataSetModel::currentRowChanged);

    ds.setRecNo(2);
    // The new record is put before record 2 and takes model row 1. The second argument of
    // rowsInserted is the first new row.
    ds.insert();
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 1);
    EXPECT_EQ(model->rowCount(), 6);
    EXPECT_EQ(current.last().at(0).toInt(), 1);
    ds.fieldByName("NAME").setValue("Новый");
    EXPECT_EQ(text(1, "NAME"), "Новый");
    ds.cancel();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(model->rowCount(), 5);
    EXPECT_EQ(text(1, "NAME"), "хлеб");

    ds.last();
    EXPECT_EQ(current.last().at(0).toInt(), 4);
    // The cursor stood on the last row, 4. With that row gone it falls back to the new last one,
    // 3.
    ds.deleteRecord();
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(current.last().at(0).toInt(), 3);

    // A posted row the filter drops leaves the model.
    ds.setFilter([](const RowView &r) { return r.value("ACTIVE").toBool(); });
    ds.setFiltered(true);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model->rowCount(), 3);
    ds.first();
    ds.edit();
    ds.fieldByName("ACTIVE").setValue(false);
    ds.post();
    // Three removals by now: the cancelled insert, the deleted record and this post. The filter
    // took rows away by a reset, which is not counted here.
    EXPECT_EQ(removed.count(), 3);
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(inserted.count(), 1);
}

TEST_F(ModelTest, DisabledControlsGiveOneResetAtTheEnd)
{
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    ds.disableControls();
    for (int i = 0; i < 3; ++i)
        ds.deleteRecord();
    // Until the end the model keeps its rows; those the data set no longer
    // has read as empty.
    EXPECT_EQ(model->rowCount(), 5);
    // The model still claims five rows while the data set has two, so index 4 is valid for the
    // view but has no record behind it.
    EXPECT_FALSE(model->index(4, 0).data().isValid());
    for (int i = 0; i < 3; ++i) {
        ds.append();
        ds.fieldByName("ID").setValue(100 + i);
        ds.post();
    }
    ds.enableControls();
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model->rowCount(), 5);
    // Two old rows are left and three were appended with the IDs 100, 101 and 102, so the last of
    // the five is 102.
    EXPECT_EQ(model->index(4, 0).data().toString(), "102");
}

TEST_F(ModelTest, ReopenAndNewColumnsReset)
{
    QSignalSpy resets(model.get(), &QAbstractItemModel::modelReset);
    ds.close();
    EXPECT_EQ(model->rowCount(), 0);
    // Closing takes the rows but keeps the fields, so the columns stay until an open brings
    // others.
    EXPECT_EQ(model->columnCount(), 6);
    ds.setProvider(std::make_shared<MemoryProvider>(QList<ColumnInfo>{{"CODE", FieldType::String, 5}}));
    ds.setPostStrategy(nullptr);
    ds.open();
    EXPECT_EQ(model->columnCount(), 1);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_GE(resets.count(), 2);
}

TEST(ModelLifetime, DataSetDestroyedFirst)
{
    auto ds = std::make_unique<DataSet>();
    attach(*ds, goodsTable());
    ds->open();
    DataSetModel model(ds.get());
    EXPECT_EQ(model.rowCount(), 5);
    // The model outlives its data set here and must turn into an empty, refusing model instead of
    // following the dead pointer.
    ds.reset();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_FALSE(model.setData(model.index(0, 0), 1));
}

} // namespace
