/*
 * Checks a field that keeps exact decimals as a whole number of ten-thousandths. The first test
 * feeds single values to convert and storageValue, the second takes table rows through reading,
 * display, editing and posting. What is stored stays an integer throughout, and only the text
 * forms show a decimal point.
 */
#include "Fixtures.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"

#include <gtest/gtest.h>

namespace {

using namespace mrl::data;

TEST(Fixed4Field, StoresUnitsFromEveryEdge)
{
    DataSet ds;
    Field &qty = ds.addField("QTY", FieldType::Fixed4);
    struct Case { QVariant in; QVariant units; };
    // Integers count as units already, so 7 stays 7, while texts and floating values are scaled by
    // 10000. Ties go to the even unit: 0.00015 is 1.5 units and gives 2, 0.00005 is 0.5 and gives
    // 0.
    const Case cases[] = {
        {QVariant(qlonglong(125000)), QVariant(qlonglong(125000))}, // a BIGINT column as it is
        {QVariant(int(7)), QVariant(qlonglong(7))},
        {QVariant("12,5"), QVariant(qlonglong(125000))},             // typed text straight to units
        {QVariant("0.00015"), QVariant(qlonglong(2))},
        {QVariant("0.00005"), QVariant(qlonglong(0))},
        {QVariant(92.6237), QVariant(qlonglong(926237))},            // a rate of a float column
        {QVariant(""), QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.toString().toStdString());
        EXPECT_EQ(qty.convert(c.in), c.units);
        // Unlike convert, which turns an empty text into null, storageValue hands it back as it
        // came.
        EXPECT_EQ(storageValue(FieldType::Fixed4, QVariant(c.in)), c.in.toString().isEmpty() ? c.in : c.units);
    }
    // An exponent, trailing words, a number beyond 64 bits and a boolean are refused, not rounded
    // or cut.
    for (const QVariant &bad : {QVariant("1e5"), QVariant("12,5 кг"), QVariant(1e300), QVariant(true)}) {
        SCOPED_TRACE(bad.toString().toStdString());
        EXPECT_THROW(qty.convert(bad), mrl::Error);
    }
    // A read value that is no number is kept, not lost.
    EXPECT_EQ(storageValue(FieldType::Fixed4, QVariant("x1")), QVariant("x1"));
}

TEST(Fixed4Field, ReadsEditsAndShowsRowsOfATable)
{
    auto table = std::make_shared<MemoryProvider>(QList<ColumnInfo>{
        {"ID", FieldType::Integer, 0, "LINES", "ID", true},
        {"QTY", FieldType::Fixed4},
    });
    table->addRow({1, qlonglong(25000)});
    table->addRow({2, qlonglong(-1)});
    table->addRow({3, QVariant()});
    DataSet ds;
    mrl::data::testing::attach(ds, table);
    ds.open();
    Field &qty = *ds.findField("QTY");
    ASSERT_EQ(qty.type(), FieldType::Fixed4);
    EXPECT_EQ(qty.asFixed4(), *mrl::Fixed4::parse(u"2.5"));
    EXPECT_DOUBLE_EQ(qty.asFloat(), 2.5);
    EXPECT_EQ(qty.asString(), "2.5");
    qty.setDisplayFormat("0.00");
    EXPECT_EQ(qty.displayText(), "2.50");
    ds.next();
    EXPECT_EQ(qty.asString(), "-0.0001");
    EXPECT_EQ(qty.displayText(), "0.00"); // no sign on what shows as zero
    ds.next();
    EXPECT_TRUE(qty.asFixed4().isZero());

    ds.first();
    ds.edit();
    qty.setText("3,33335"); // a tie at the fifth decimal: to the even unit
    ds.post();
    EXPECT_EQ(qty.value(), QVariant(qlonglong(33334)));
    ds.edit();
    // 3.3334 * 3 = 10.0002 exactly, with no binary rounding in between.
    qty.setAsFixed4(qty.asFixed4() * *mrl::Fixed4::parse(u"3"));
    ds.post();
    EXPECT_EQ(qty.asString(), "10.0002");
    EXPECT_TRUE(isNumericType(qty.type()));
}

} // namespace
