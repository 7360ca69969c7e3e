// The goods grid's own row colours before the user's rules: marks, goods
// without stock, zero, low and negative balances, selected or not.

#include "tvrx_cs/catalogue/GoodsRowColours.h"

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// The fields of a row stand in this order: selected, marked, keeps stock, balance, minimum shown,
// minimum, right denied. The cases fix which rule wins: a marked row and one without stock stay
// navy and white even at a balance of -3, so both are decided before red for negative is
// considered.
TEST(GoodsRowColours, FollowMarksStockAndBalance)
{
    // Selection is not always a plain swap: a plain row goes from black on white to white on navy,
    // while the teal and red rows exchange text and background.
    const QColor navy(0, 0, 128), teal(0, 128, 128), red(255, 0, 0), white(Qt::white), black(Qt::black);
    struct Case {
        const char *what;
        TGoodsRowState row;
        QColor text, background;
    } cases[] = {
        {"plain", {false, false, true, 5, false, 0, false}, black, white},
        {"plain selected", {true, false, true, 5, false, 0, false}, white, navy},
        {"marked", {false, true, true, -3, false, 0, false}, white, navy},
        {"marked selected", {true, true, true, -3, false, 0, false}, navy, white},
        {"keeps no stock", {false, false, false, -3, false, 0, false}, navy, white},
        {"keeps no stock selected", {true, false, false, 5, false, 0, false}, white, navy},
        {"zero balance", {false, false, true, 0, false, 0, false}, teal, white},
        {"zero balance selected", {true, false, true, 0, false, 0, false}, white, teal},
        {"negative", {false, false, true, -1, false, 0, false}, red, white},
        {"negative selected", {true, false, true, -1, false, 0, false}, white, red},
        {"at the minimum, right denied", {false, false, true, 4, true, 4, true}, teal, white},
        {"at the minimum, right allowed", {false, false, true, 4, true, 4, false}, black, white},
        {"minimum hidden", {false, false, true, 4, false, 4, true}, black, white},
        {"above the minimum", {false, false, true, 5, true, 4, true}, black, white},
    };
    // The trace names the failing case, as one table serves the whole test.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TGoodsCellColours got = GoodsCellColours(c.row);
        EXPECT_EQ(got.text, c.text);
        EXPECT_EQ(got.background, c.background);
    }
}

// An end date equal to today already counts as ended, tomorrow's does not. An invalid colour means
// nothing stands out, which is also the answer for an empty value. On navy the warning turns
// yellow, where maroon would be hard to read.
TEST(GoodsRowColours, AnEndedCertificateStandsOutInItsCell)
{
    const QDate today(2026, 3, 10);
    const QColor maroon(128, 0, 0), navy(0, 0, 128);
    EXPECT_EQ(CertificateEndColour(today, today, Qt::white), maroon);
    EXPECT_EQ(CertificateEndColour(today.addDays(-40), today, navy), QColor(Qt::yellow));
    EXPECT_FALSE(CertificateEndColour(today.addDays(1), today, Qt::white).isValid());
    EXPECT_FALSE(CertificateEndColour(QVariant(), today, Qt::white).isValid());
}

} // namespace
} // namespace tvrx
