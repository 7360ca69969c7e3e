// The parameter dialogs' lists and the conversion of a typed value by the
// parameter's data type.

#include "tvrx_cs/printforms/inspector/model/DesignerParams.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

namespace tvrx {
namespace {

TEST(DesignerParamLists, PositionsAndTypesConvertBothWaysAndOutsideGivesNone)
{
    // The loop below covers these eleven positions; a type added to the list fails here until the
    // test is extended.
    ASSERT_EQ(FieldTypeCaptions().size(), 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(FieldTypeIndex(FieldTypeFromIndex(i)), i);
        // The identifier must lead back to the same type, so two types cannot share one.
        EXPECT_EQ(FieldTypeOfIdent(FieldTypeIdent(FieldTypeFromIndex(i))), FieldTypeFromIndex(i));
    }
    EXPECT_EQ(FieldTypeCaptions().at(FieldTypeIndex(FieldType::SmallInt)), "SmallInt");
    // -1 is what a Qt combo reports with nothing selected, and 11 is one past the last position;
    // both give Unknown rather than a neighbouring type.
    EXPECT_EQ(FieldTypeFromIndex(-1), FieldType::Unknown);
    EXPECT_EQ(FieldTypeFromIndex(11), FieldType::Unknown);
    EXPECT_EQ(FieldTypeIndex(FieldType::Unknown), -1);
    // An identifier outside the list gives Unknown too, without an exception.
    EXPECT_EQ(FieldTypeOfIdent("ftBlob"), FieldType::Unknown);

    EXPECT_EQ(ParamKindCaptions(), QStringList({"Input", "Input/Output", "Output", "Result"}));
    // Position 1 is "Input/Output", so captions and kinds must keep the same order.
    EXPECT_EQ(ParamTypeFromIndex(1), ParamKind::InputOutput);
    EXPECT_EQ(ParamKindCaptions().at(ParamTypeIndex(ParamKind::InputOutput)), "Input/Output");
    EXPECT_EQ(ParamKindOfIdent(ParamKindIdent(ParamKind::InputOutput)), ParamKind::InputOutput);
    EXPECT_EQ(ParamTypeFromIndex(4), ParamKind::Unknown);
    EXPECT_EQ(ParamTypeIndex(ParamKind::Unknown), -1);
}

TEST(DesignerParamValues, TextConvertsByTheParameterType)
{
    struct Case {
        FieldType type;
        QString text;
        QVariant expected;
    };
    // The three integer types all store a qlonglong. Currency and BCD round to four decimals, so
    // 1.23456789 becomes 1.2346 and -0.00004 becomes 0, while Float keeps all its digits. A string
    // keeps its outer blanks, dates are read day first, and a time may leave out its seconds.
    const Case cases[] = {
        {FieldType::String, " a b ", QString(" a b ")},
        {FieldType::Integer, "12", qlonglong(12)},
        {FieldType::SmallInt, "-3", qlonglong(-3)},
        {FieldType::Word, "7", qlonglong(7)},
        {FieldType::Float, "1.23456789", 1.23456789},
        {FieldType::Currency, "1.23456789", 1.2346},
        {FieldType::BCD, "-0.00004", 0.0},
        {FieldType::Date, "05.03.2024", QDate(2024, 3, 5)},
        {FieldType::DateTime, "05.03.2024 10:20:30", QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30))},
        {FieldType::Time, "10:20", QTime(10, 20)},
        {FieldType::Boolean, "true", true},
        {FieldType::Boolean, "FALSE", false},
        {FieldType::Boolean, "1", true},
    };
    for (const Case &c : cases) {
        TFormParam p{"P", c.type};
        StoreParamValue(p, c.text);
        EXPECT_EQ(p.value, c.expected) << FieldTypeIdent(c.type).toStdString() << " " << c.text.toStdString();
    }
}

TEST(DesignerParamValues, ATextThatDoesNotConvertKeepsTheOldValueAndSaysWhy)
{
    // Each text is close to a valid one: 1.5 is not cut to 1, a decimal comma is not accepted,
    // February has no day 31, and hour 25 is out of range. The last case starts with a null value,
    // which must stay null.
    const struct {
        FieldType type;
        QString text;
        QVariant before;
    } cases[] = {
        {FieldType::Boolean, "abc", true},
        {FieldType::Integer, "1.5", qlonglong(4)},
        {FieldType::Float, "1,5", 2.0},
        {FieldType::Date, "31.02.2024", QDate(2024, 1, 1)},
        {FieldType::Time, "25:00", QVariant()},
    };
    for (const auto &c : cases) {
        TFormParam p{"ID", c.type, ParamKind::Input, c.before};
        try {
            StoreParamValue(p, c.text);
            // Without this line a text that converts would skip the checks in the catch block, and
            // only the value comparison could notice.
            ADD_FAILURE() << c.text.toStdString() << " converted";
        } catch (const mrl::Error &e) {
            // The message has to name the parameter in quotes and repeat the typed text.
            EXPECT_TRUE(QString(e.what()).contains("\"ID\"")) << e.what();
            EXPECT_TRUE(QString(e.what()).contains(c.text)) << e.what();
        }
        // Stands after the try block, so the old value is compared whichever way the call ended.
        EXPECT_EQ(p.value, c.before);
    }
}

TEST(DesignerParamValues, AnEmptyTextChangesNothingAndTheShownTextReadsBack)
{
    TFormParam p{"D", FieldType::Date, ParamKind::Input, QDate(2024, 3, 5)};
    StoreParamValue(p, "");
    EXPECT_EQ(p.value, QDate(2024, 3, 5));
    EXPECT_EQ(ParamValueText(p), "05.03.2024");
    TFormParam copy = p;
    // The value is emptied first, so equality with p shows that the displayed text alone restores
    // it.
    copy.value = {};
    StoreParamValue(copy, ParamValueText(p));
    EXPECT_EQ(copy, p);

    // a type outside the list shows no value and may not be kept
    TFormParam none{"X", FieldType::Unknown, ParamKind::Input, 5};
    EXPECT_EQ(ParamValueText(none), "");
    EXPECT_THROW(CheckParamType(none), mrl::Error);
    EXPECT_NO_THROW(CheckParamType(p));
}

} // namespace
} // namespace tvrx
