// The colours of the register's cells: bills highlighted by their
// additional information, marked rows, kinds, and the date cells of unpaid
// documents whose control date has passed.

#include "tvrx_cs/registers/model/DocRegister.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// A fixed moment handed to the colour function, so that "passed" and "not yet" depend on the
// offsets in the table and not on the day the test runs.
const QDateTime Now(QDate(2026, 12, 10), QTime(12, 0));

// The defaults describe a row with nothing special: paid, control date five days ahead, no
// additional information, not marked. Such a row gets its colours from its kind alone, and each
// case changes just what it is about.
TRegisterListRow row(const char *kind, bool paid = true, const QDateTime &control = Now.addDays(5),
                     const char *info = "", bool marked = false)
{
    TRegisterListRow r;
    r.kind = QString::fromUtf8(kind);
    r.paid = paid;
    r.controlDate = control;
    r.extraInfo = QString::fromUtf8(info);
    r.marked = marked;
    return r;
}

// The cases fix which rule wins when several apply to one cell. Colours are 0xRRGGBB, the font
// first and then the background.
TEST(RegisterColours, CellsByRowAndSwitches)
{
    TRowHighlight plain;
    TRowHighlight bills = plain;
    bills.billInfo = true;
    TRowHighlight unpaid = plain;
    unpaid.unpaidDates = true;
    TRowHighlight noMissing = plain;
    // Highlighting of missing control dates is on by default, so this set turns it off. An unpaid
    // row without a control date is red with plain and keeps its kind's colours with this one.
    noMissing.missingControl = false;
    TRowHighlight points = plain;
    points.deliveryPoints = true;
    // With both switches on, a delivery point of an outgoing invoice loses its pale yellow and
    // stays on white with a black font.
    TRowHighlight pointsAndBills = points;
    pointsAndBills.billInfo = true;
    // Selecting a cell moves the kind's colour to the background under a white font, so maroon on
    // white becomes white on maroon. Date cells have their own pairs: red turns purple and teal
    // turns olive. A marked row stays aqua even where a delivery point would be yellow, and a
    // marked bill is not coloured by its information.
    const struct {
        const char *what;
        TRegisterListRow row;
        const char *column;
        bool selected;
        TRowHighlight h;
        quint32 font, background;
        // Defaults to false, so the cases that do not concern delivery points leave it out.
        bool deliveryMark = false;
    } cases[] = {
        {"delivery point: pale yellow", row("П"), "ORGANIZNKL", false, points, 0, 0xFFFFCC, true},
        {"delivery point selected: green", row("П"), "ORGANIZNKL", true, points, 0, 0x008000, true},
        {"delivery point, switch off", row("П"), "ORGANIZNKL", false, plain, 0x800000, 0xFFFFFF, true},
        {"no point marked", row("П"), "ORGANIZNKL", false, points, 0x800000, 0xFFFFFF, false},
        {"delivery point under the bill highlight", row("Р"), "ORGANIZNKL", false, pointsAndBills, 0, 0xFFFFFF, true},
        {"delivery point, marked row", row("Р", true, Now.addDays(5), "", true), "ORGANIZNKL", false, points, 0,
         0x00FFFF, true},
        {"delivery point: date cells keep theirs", row("Р", false, Now.addDays(-1)), "DATE_P_POR", false, points,
         0xFFFFFF, 0xFF0000, true},
        {"incoming maroon", row("П"), "ORGANIZNKL", false, plain, 0x800000, 0xFFFFFF},
        {"outgoing black", row("Р"), "ORGANIZNKL", false, plain, 0x000000, 0xFFFFFF},
        {"bill navy", row("С"), "ORGANIZNKL", false, plain, 0x000080, 0xFFFFFF},
        {"assembly olive", row("Б"), "ORGANIZNKL", false, plain, 0x808000, 0xFFFFFF},
        {"selected: the kind behind", row("П"), "ORGANIZNKL", true, plain, 0xFFFFFF, 0x800000},
        {"marked on aqua", row("Р", true, Now.addDays(5), "", true), "SUM_POR", false, plain, 0, 0x00FFFF},
        {"bill by a digit: 6 blue", row("С", true, Now.addDays(5), " 6 срочно"), "SUM_POR", false, bills, 0, 0x0000FF},
        {"bill by a letter: yellow", row("С", true, Now.addDays(5), "срочно"), "SUM_POR", false, bills, 0, 0xFFFF00},
        {"bill highlight off", row("С", true, Now.addDays(5), "6"), "SUM_POR", false, plain, 0x000080, 0xFFFFFF},
        {"marked bill not highlighted", row("С", true, Now.addDays(5), "6", true), "SUM_POR", false, bills, 0x000080,
         0x00FFFF},
        {"passed control date, unpaid", row("Р", false, Now.addDays(-1)), "DATE_P_POR", false, plain, 0xFFFFFF,
         0xFF0000},
        {"the same selected: purple", row("Р", false, Now.addDays(-1)), "OPLTPLUS", true, plain, 0xFFFFFF, 0x800080},
        {"passed whatever NNeOPL says", row("Р", false, Now.addDays(-1)), "CONTRLDATE", false, unpaid, 0xFFFFFF,
         0xFF0000},
        {"other columns keep the kind", row("Р", false, Now.addDays(-1)), "ORGANIZNKL", false, plain, 0, 0xFFFFFF},
        {"paid: no red", row("Р", true, Now.addDays(-1)), "DATE_P_POR", false, plain, 0, 0xFFFFFF},
        {"no control date counts as passed", row("Р", false, QDateTime()), "DATE_P_POR", false, plain, 0xFFFFFF,
         0xFF0000},
        {"unless missing dates are not highlighted", row("Р", false, QDateTime()), "DATE_P_POR", false, noMissing, 0,
         0xFFFFFF},
        {"unpaid on teal", row("Р", false, Now.addDays(3)), "DATE_P_POR", false, unpaid, 0xFFFFFF, 0x008080},
        {"unpaid selected: olive", row("Р", false, Now.addDays(3)), "DATE_P_POR", true, unpaid, 0xFFFFFF, 0x808000},
    };
    for (const auto &c : cases) {
        // The column name matters as much as the row: an unpaid row past its control date is red
        // in DATE_P_POR and keeps the plain colours of its kind in ORGANIZNKL.
        const TCellColours got =
            RegisterCellColours(c.row, QString::fromLatin1(c.column), c.selected, c.h, Now, c.deliveryMark);
        EXPECT_EQ(got.font, c.font) << c.what;
        EXPECT_EQ(got.background, c.background) << c.what;
    }
}

// The first character that is not blank decides: " 9x" gives the colour of 9 and the rest is
// ignored, while "А1" starts with a letter and gives nothing.
TEST(RegisterColours, DigitTexts)
{
    quint32 colour = 1;
    EXPECT_FALSE(ColorFromDigitText(QStringLiteral("А1"), colour));
    EXPECT_FALSE(ColorFromDigitText(QStringLiteral("  "), colour));
    // Text without a leading digit leaves the caller's colour untouched, so the starting value 1
    // must still be there after both refusals.
    EXPECT_EQ(colour, 1u);
    const std::pair<const char *, quint32> digits[] = {{"0", 0xFFFF00}, {"1", 0xFFFF00}, {"2", 0x000080},
                                                       {"3", 0x00FF00}, {"5", 0xC0C0C0}, {" 9x", 0x00FFFF}};
    for (const auto &[text, expected] : digits) {
        // A fatal check, because after a refusal the variable would still hold the colour of the
        // previous digit.
        ASSERT_TRUE(ColorFromDigitText(QLatin1String(text), colour)) << text;
        EXPECT_EQ(colour, expected) << text;
    }
}

} // namespace
