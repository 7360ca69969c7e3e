/*
 * Pins down how values turn into text and back. The DisplayFormat tests call the format functions
 * directly with a pattern and a value, and the FieldDisplay test goes through fields, where the
 * type supplies a text when no display format is set. Parsing reports bad input with an empty
 * optional, while a field's convert throws.
 */
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/DisplayFormat.h"

#include <gtest/gtest.h>

using namespace mrl::data;

namespace {

TEST(DisplayFormat, Numbers)
{
    struct Case {
        const char *pattern;
        double value;
        const char *text;
    };
    // Sections are split by semicolons: the first is for positive values, the second for negative
    // ones, the third for zero. A quoted empty section shows nothing, whereas a section left empty
    // falls back to the first, so -1 in "0.00;;'ноль'" gives -1.00. A 0 always prints a digit and
    // a # only a significant one, hence .5 for "#.##" and an empty text for "#" at zero.
    const Case cases[] = {
        {"#,##0.00", 1234.5, "1,234.50"},
        {"#,##0.00", 1.005, "1.01"},       // decimal rounding, not binary
        {"0.00", 999.995, "1000.00"},
        {"#,##0.000", 0.0005, "0.001"},
        {"0", -2.5, "-3"},                  // halves away from zero
        {"0.00", -0.004, "0.00"},           // no sign on a rounded zero
        {"0.###", 2.5, "2.5"},
        {"0.###", 2.0, "2"},
        {"#.##", 0.5, ".5"},
        {"#", 0, ""},
        {"000", 5, "005"},
        {"#,##0", 1234567.89, "1,234,568"},
        {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
        {"0.00;-0.00;''", 0, ""},
        {"0.00;;'ноль'", 0, "ноль"},
        {"0.00;;'ноль'", -1, "-1.00"},      // an empty section falls back to the first
        {"#,##0.00 'р.'", 12, "12.00 р."},
        {"", 0.1 + 0.2, "0.3"},
        {"", 1e20, "1e+20"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(format::formatFloat(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.text))
            << c.pattern << " " << c.value;
}

TEST(DisplayFormat, Dates)
{
    // Day, month, minute and second have one digit, so padded and unpadded patterns give different
    // texts.
    const QDateTime dt(QDate(2024, 3, 5), QTime(15, 7, 3));
    struct Case {
        const char *pattern;
        const char *text;
    };
    // The month name depends on its neighbours: alone with the year it is "март", after a day
    // number it becomes "марта". The slash comes out as a dot, the date separator.
    const Case cases[] = {
        {"dd.mm.yyyy", "05.03.2024"},
        {"d/m/yy", "5.3.24"},
        {"dd.mm.yyyy hh:nn", "05.03.2024 15:07"},
        {"hh:mm:ss", "15:07:03"}, // minutes right after an hour
        {"h:nn am/pm", "3:07 pm"},
        {"mmmm yyyy", "март 2024"},
        {"d mmmm yyyy", "5 марта 2024"},
        {"'Дата: 'dd.mm.yyyy", "Дата: 05.03.2024"},
        {"dddddd", "5 марта 2024 г."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(format::formatDateTime(QString::fromUtf8(c.pattern), dt), QString::fromUtf8(c.text))
            << c.pattern;
    // A time of exactly midnight is left out of the text.
    EXPECT_EQ(format::dateTimeText(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "05.03.2024");
    EXPECT_EQ(format::dateTimeText(dt), "05.03.2024 15:07:03");
}

TEST(DisplayFormat, Parsing)
{
    EXPECT_EQ(format::parseNumber(" 1,234.5 "), 1234.5);
    EXPECT_EQ(format::parseNumber("-0.25"), -0.25);
    EXPECT_FALSE(format::parseNumber("12,5").has_value()); // "," groups thousands here
    EXPECT_FALSE(format::parseNumber("abc").has_value());
    // A space between digit groups is skipped, as people type it.
    EXPECT_EQ(format::parseInteger("1 000"), 1000);
    EXPECT_EQ(format::parseDate("31.12.2024"), QDate(2024, 12, 31));
    EXPECT_EQ(format::parseDate("1.2.2024"), QDate(2024, 2, 1));
    EXPECT_EQ(format::parseDate("31.12.99"), QDate(1999, 12, 31));
    EXPECT_EQ(format::parseDate("2024-12-31"), QDate(2024, 12, 31));
    // A day that does not exist gives no value and does not roll over into March.
    EXPECT_FALSE(format::parseDate("30.02.2024").has_value());
    EXPECT_EQ(format::parseDateTime("2024-12-31 10:20:30"), QDateTime(QDate(2024, 12, 31), QTime(10, 20, 30)));
    EXPECT_EQ(format::parseDateTime("31.12.2024 10:20"), QDateTime(QDate(2024, 12, 31), QTime(10, 20)));
    // A date without a time means midnight, which matches dateTimeText leaving midnight out.
    EXPECT_EQ(format::parseDateTime("31.12.2024"), QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
}

TEST(FieldDisplay, TextsByTypeAndFormat)
{
    DataSet ds;
    Field &money = ds.addField("SUMMA", FieldType::Currency);
    Field &qty = ds.addField("QTY", FieldType::Float);
    Field &flag = ds.addField("FLAG", FieldType::Bool);
    Field &day = ds.addField("DAY", FieldType::Date);
    Field &count = ds.addField("CNT", FieldType::Integer);
    // No display format is set yet, so the type decides: currency gets thousands groups and two
    // decimals, a float only the digits it needs.
    EXPECT_EQ(money.formatValue(1234.5), "1,234.50");
    EXPECT_EQ(qty.formatValue(2.25), "2.25");
    qty.setDisplayFormat("0.000");
    EXPECT_EQ(qty.formatValue(2.25), "2.250");
    EXPECT_EQ(qty.toString(2.25), "2.25"); // asString ignores the display format
    EXPECT_EQ(flag.formatValue(true), "True");
    // For a boolean the first section is the text for true and the second for false.
    flag.setDisplayFormat("Да;Нет");
    EXPECT_EQ(flag.formatValue(false), "Нет");
    EXPECT_EQ(flag.convert("да"), QVariant(true));
    EXPECT_EQ(day.formatValue(QDate(2024, 1, 2)), "02.01.2024");
    day.setDisplayFormat("mmmm yyyy");
    EXPECT_EQ(day.formatValue(QDate(2024, 1, 2)), "январь 2024");
    count.setDisplayFormat("#,##0");
    EXPECT_EQ(count.formatValue(12345), "12,345");
    EXPECT_EQ(count.formatValue(QVariant()), "");
    // Values a database gave in another type still convert.
    EXPECT_EQ(storageValue(FieldType::Date, QVariant("2024-05-06")), QVariant(QDate(2024, 5, 6)));
    EXPECT_EQ(storageValue(FieldType::Bool, QVariant(1)), QVariant(true));
    EXPECT_EQ(storageValue(FieldType::Integer, QVariant("x1")), QVariant("x1")); // kept, not lost
    // Typed input is refused where a value read from a database, as in the line before, is kept
    // unchanged.
    EXPECT_THROW(count.convert("x1"), mrl::Error);
}

} // namespace
