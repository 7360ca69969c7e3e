#include "tvrx_cs/documents/model/IniCache.h"
#include "tvrx_cs/documents/model/Rounding.h"
#include "tvrx_cs/core/model/NumberFormats.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>

using namespace tvrx;

namespace {

struct RoundCase {
    int n;
    long double x;
    long double expected;
};

class RoundDecimalsTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundDecimalsTest, RoundsAsTheProgramDoes)
{
    const RoundCase &c = GetParam();
    const long double r = RoundDecimals(c.n, c.x);
    EXPECT_EQ(double(r), double(c.expected)) << "n=" << c.n << " x=" << double(c.x);
    EXPECT_FALSE(std::signbit(double(r)) && r == 0) << "zero comes back as +0";
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, RoundDecimalsTest,
    ::testing::Values(
        // Halves away from zero, never to even, although the nearest double of 2.675 lies below it.
        RoundCase{2, 2.675L, 2.68L}, RoundCase{2, -2.675L, -2.68L}, RoundCase{2, 0.125L, 0.13L},
        RoundCase{2, -0.125L, -0.13L}, RoundCase{0, 2.5L, 3}, RoundCase{0, -0.5L, -1}, RoundCase{0, 3.5L, 4},
        // The tolerance of one thousandth of the last decimal, both sides of it.
        RoundCase{2, 0.1249995L, 0.13L}, RoundCase{2, 0.124991L, 0.13L}, RoundCase{2, 0.12489L, 0.12L}, RoundCase{2, 0.1248L, 0.12L},
        RoundCase{0, 0.4989L, 0}, RoundCase{0, 0.4991L, 1}, RoundCase{0, -0.4991L, -1}, RoundCase{2, 0.004L, 0},
        RoundCase{2, -0.004L, 0}, RoundCase{3, 0, 0},
        // A negative number of decimals rounds to whole numbers.
        RoundCase{-1, 17.6L, 18}, RoundCase{-3, 17.4L, 17},
        // Below 2^31 - 1 scaled the integers keep the tolerance; above it the
        // decimal conversion rounds the value as it is.
        RoundCase{2, 20000000.004995L, 20000000.01L}, RoundCase{2, 30000000.004995L, 30000000.0L},
        RoundCase{2, 30000000.004L, 30000000.0L}, RoundCase{2, 21474836.464995L, 21474836.47L},
        RoundCase{2, 21474836.474995L, 21474836.47L}, RoundCase{0, 2147483646.2L, 2147483646},
        RoundCase{0, 2147483647.7L, 2147483648.0L},
        // Ten decimals and more always take the decimal conversion: no tolerance.
        RoundCase{9, 1.0000000004991L, 1.000000001L}, RoundCase{10, 1.00000000004991L, 1.0L},
        RoundCase{11, 0.123456789012345L, 0.12345678901L},
        // Up to 1e14 the value is rounded, from 1e14 on it is left alone.
        RoundCase{0, 99999999999999.4L, 99999999999999.0L}, RoundCase{2, 1e14L + 0.4L, 1e14L + 0.4L},
        RoundCase{2, 2e14L + 0.123L, 2e14L + 0.123L}, RoundCase{12, -2e14L - 0.5L, -2e14L - 0.5L}));

TEST(RoundViaBcdTest, KeepsValuesThatHaveTheirDecimals)
{
    for (long double x : {0.1L, 12.34L, -7.5L, 99999999999.99L})
        EXPECT_EQ(double(RoundViaBcd(2, x)), double(x));
    EXPECT_EQ(double(RoundViaBcd(1, 0.26L)), 0.3);
}

class NumberTextTest : public ::testing::Test {
protected:
    void SetUp() override { SetDecimalsSettings({2, 3, 2, false}); }
    TClientSession session;
    TCurrentSessionScope scope{session};
};

TEST_F(NumberTextTest, MasksAndCleanTexts)
{
    EXPECT_EQ(MakeNumEditMask(10, 2), "9999999.99;1; ");
    EXPECT_EQ(MakeNumEditMask(6, 0), "999999;1; ");
    EXPECT_EQ(MakeNumEditMask(6, -1), "999999;1; ");
    EXPECT_EQ(MakeQtyEditMask(8), "9999.999;1; ");
    EXPECT_EQ(CleanNumberText("      12._"), "12");
    EXPECT_EQ(CleanNumberText("1 234.50"), "1234.50");
    EXPECT_EQ(CleanNumberText("1.5."), "1.5.") << "only a point at the end goes";
    EXPECT_EQ(ShortYearDate("17.12.2026"), "17.12.26");
}

TEST_F(NumberTextTest, FormatsFollowTheSettings)
{
    EXPECT_EQ(MakeFloatFormat(0), "0");
    EXPECT_EQ(MakeFloatFormat(2), "0.00");
    EXPECT_EQ(FloatToStrOrEmpty(5e-13), "");
    EXPECT_EQ(FloatToStrOrEmpty(-0.5), "-0.50");
    EXPECT_EQ(FloatToStrBlankZeros(6, 3, 12.5), "12.5  ");
    EXPECT_EQ(FloatToStrBlankZeros(6, 3, 12.0), "12.   ");
    EXPECT_EQ(FloatToStrBlankZeros(6, 3, 12.25), "12.25 ");
    EXPECT_EQ(FloatToStrBlankZeros(6, 3, 10.0), "10.   ") << "zeros before the point stay";
    SetDecimalsSettings({2, 3, 2, true});
    EXPECT_EQ(MakeFloatFormat(3), ",0.000");
}

TEST_F(NumberTextTest, LineFormatsNeedTheirFields)
{
    QTemporaryDir dir;
    Config().clientFolder = dir.path();
    ResetDocumentCaches();
    mrl::data::DataSet table;
    for (const char *name : {"CENA_PREDM", "CENA_NACEN", "SUM_NO_TAX", "NALOGMONEY", "SUM_PREDM", "CENA_PREDM_FAS",
                             "NALOG1_SUM", "NALOG2_SUM", "UCH_CENA", "NAL_PR_RUB", "CENA_VALUT", "CENA_NACEN_VALT",
                             "SUMVAL_NO_TAX", "NALOGVALUT", "SUMVALTOVAR", "CENA_VALUT_FAS", "NALOG1_VAL",
                             "NALOG2_VAL", "UCH_VALT", "NAL_PR_VAL", "TREB_PREDM", "KOLC_PREDM", "FACTOSTATOK",
                             "SVOBOSTATOK", "KOLC_PREDM_FAS", "MIN_PARTIA"})
        table.addField(QString::fromLatin1(name), mrl::data::FieldType::Float);
    SetLineFloatFormats(table, true, 3, 4);
    EXPECT_EQ(table.fieldByName("SUM_PREDM").displayFormat(), "0.000");
    EXPECT_EQ(table.fieldByName("NALOGVALUT").displayFormat(), "0.0000");
    EXPECT_EQ(table.fieldByName("KOLC_PREDM").displayFormat(), "0.000");
    EXPECT_EQ(table.fieldByName("NAL_PR_RUB").displayFormat(), "0.00000") << "sales tax two decimals more";
    EXPECT_EQ(table.fieldByName("NAL_PR_VAL").displayFormat(), "0.000000");
    // A goods-document table has twenty rouble fields: this one lacks CENA_ROZN.
    EXPECT_THROW(SetLineFloatFormats(table, false, 2, 2), mrl::Error);
}

struct MaskCase {
    const char *type;
    bool paid, isReturn, accounted, cash, roubles;
    qint32 expected;
};

TEST(DocFlagsMaskTest, PairsOfBitsAndKindLetters)
{
    const MaskCase cases[] = {
        {"Р", false, false, true, true, true, (1 << 1) | (1 << 3) | (1 << 4) | (1 << 6) | (1 << 8) | (1 << 21)},
        {"С", true, true, false, false, false, (1 << 0) | (1 << 2) | (1 << 5) | (1 << 7) | (1 << 9) | (1 << 22)},
        {"П", true, false, true, false, true, (1 << 0) | (1 << 3) | (1 << 4) | (1 << 7) | (1 << 8) | (1 << 20)},
        {"Б", false, false, false, false, false, (1 << 1) | (1 << 3) | (1 << 5) | (1 << 7) | (1 << 9)},
        {"", false, false, false, false, false, (1 << 1) | (1 << 3) | (1 << 5) | (1 << 7) | (1 << 9)},
    };
    for (const MaskCase &c : cases)
        EXPECT_EQ(DocFlagsMask(QString::fromUtf8(c.type), c.paid, c.isReturn, c.accounted, c.cash, c.roubles),
                  c.expected)
            << c.type;
}

} // namespace
