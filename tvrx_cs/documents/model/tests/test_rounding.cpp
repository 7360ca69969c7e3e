/*
 * The cases pin exact results for rounding, number texts, field formats, the document flag mask
 * and the repair of loaded lines whose sums or taxes disagree with the stored ones. Rounding and
 * mask cases are plain value tables, while the text tests first install fixed decimals settings.
 * The repair tests build a line in memory, hand a stored amount and a recompute callback to the
 * repair function, and read the price, rate and warnings back. The prompt handler and the decimals
 * settings outlive a single test, so the fixtures set them anew before each test that relies on
 * them.
 */
#include "tvrx_cs/documents/model/EntryPrompts.h"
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
    // Both sides are narrowed to double and then compared exactly, so surplus long double digits
    // left by scaling do not count, while a wrong last decimal does.
    EXPECT_EQ(double(r), double(c.expected)) << "n=" << c.n << " x=" << double(c.x);
    // The comparison above treats -0 and +0 as equal, so the sign bit needs its own test; -0.004
    // at two decimals is a case that could come back as -0.
    EXPECT_FALSE(std::signbit(double(r)) && r == 0) << "zero comes back as +0";
}

// The tolerance works on the scaled value: 0.124991 at two decimals is 12.4991, within 0.001 of
// 12.5, and gives 0.13, while 0.12489 is 12.489 and gives 0.12. The size limit applies to the
// scaled value too: 20000000.004995 becomes 2000000000.4995, below 2^31 - 1, and rounds up;
// 30000000.004995 becomes 3000000000.4995, above it, and rounds down.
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
    // These inputs have two decimals at most, so the way through decimal digits must give back the
    // very same double, even for 0.1, which binary cannot hold exactly.
    for (long double x : {0.1L, 12.34L, -7.5L, 99999999999.99L})
        EXPECT_EQ(double(RoundViaBcd(2, x)), double(x));
    EXPECT_EQ(double(RoundViaBcd(1, 0.26L)), 0.3);
}

class NumberTextTest : public ::testing::Test {
protected:
    // The settings are installed before each test because FormatsFollowTheSettings switches the
    // last one on; without this the results would depend on the order of the tests.
    void SetUp() override { SetDecimalsSettings({2, 3, 2, false}); }
    TClientSession session;
    // The scope refers to the session, so it is declared after it: members are destroyed in
    // reverse order, and the scope ends while the session still exists.
    TCurrentSessionScope scope{session};
};

TEST_F(NumberTextTest, MasksAndCleanTexts)
{
    // The width counts the point: 10 places with 2 decimals leave 7 digits before it, 7 + 1 + 2 =
    // 10.
    EXPECT_EQ(MakeNumEditMask(10, 2), "9999999.99;1; ");
    EXPECT_EQ(MakeNumEditMask(6, 0), "999999;1; ");
    // A negative number of decimals gives the same mask as zero, without a point.
    EXPECT_EQ(MakeNumEditMask(6, -1), "999999;1; ");
    // No decimals are passed here; the three come from the settings of SetUp, which leaves 8 - 1 -
    // 3 = 4 digits before the point.
    EXPECT_EQ(MakeQtyEditMask(8), "9999.999;1; ");
    // The blanks and the underscore of an unfilled mask go first, and then the point that is left
    // at the end goes too.
    EXPECT_EQ(CleanNumberText("      12._"), "12");
    EXPECT_EQ(CleanNumberText("1 234.50"), "1234.50");
    EXPECT_EQ(CleanNumberText("1.5."), "1.5.") << "only a point at the end goes";
    EXPECT_EQ(ShortYearDate("17.12.2026"), "17.12.26");
}

TEST_F(NumberTextTest, FormatsFollowTheSettings)
{
    EXPECT_EQ(MakeFloatFormat(0), "0");
    EXPECT_EQ(MakeFloatFormat(2), "0.00");
    // A value this close to zero counts as zero and gives an empty text instead of "0.00".
    EXPECT_EQ(FloatToStrOrEmpty(5e-13), "");
    EXPECT_EQ(FloatToStrOrEmpty(-0.5), "-0.50");
    // The text keeps its six characters: 12.500 has its closing zeros replaced by blanks, not cut
    // off, so columns stay aligned.
    EXPECT_EQ(FloatToStrBlankZeros(6, 3, 12.5), "12.5  ");
    EXPECT_EQ(FloatToStrBlankZeros(6, 3, 12.0), "12.   ");
    EXPECT_EQ(FloatToStrBlankZeros(6, 3, 12.25), "12.25 ");
    EXPECT_EQ(FloatToStrBlankZeros(6, 3, 10.0), "10.   ") << "zeros before the point stay";
    // The last setting puts the thousands separator into the format, seen as the leading comma
    // below.
    SetDecimalsSettings({2, 3, 2, true});
    EXPECT_EQ(MakeFloatFormat(3), ",0.000");
}

TEST_F(NumberTextTest, LineFormatsNeedTheirFields)
{
    QTemporaryDir dir;
    // The folder is changed before the caches are reset, so that what is read afterwards comes
    // from the empty folder and not from an earlier test.
    Config().clientFolder = dir.path();
    ResetDocumentCaches();
    mrl::data::DataSet table;
    for (const char *name : {"CENA_PREDM", "CENA_NACEN", "SUM_NO_TAX", "NALOGMONEY", "SUM_PREDM", "CENA_PREDM_FAS",
                             "NALOG1_SUM", "NALOG2_SUM", "UCH_CENA", "NAL_PR_RUB", "CENA_VALUT", "CENA_NACEN_VALT",
                             "SUMVAL_NO_TAX", "NALOGVALUT", "SUMVALTOVAR", "CENA_VALUT_FAS", "NALOG1_VAL",
                             "NALOG2_VAL", "UCH_VALT", "NAL_PR_VAL", "TREB_PREDM", "KOLC_PREDM", "FACTOSTATOK",
                             "SVOBOSTATOK", "KOLC_PREDM_FAS", "MIN_PARTIA"})
        table.addField(QString::fromLatin1(name), mrl::data::FieldType::Float);
    // The 3 goes to the rouble fields and the 4 to the currency fields; the sales tax fields add
    // two to each, which gives 5 and 6 decimals.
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
    // Each yes/no argument sets exactly one bit of its pair: paid 0 or 1, return 2 or 3, accounted
    // 4 or 5, cash 6 or 7, roubles 8 or 9. The kind letter adds bit 20, 21 or 22, and "Б" or an
    // empty kind adds none.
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

namespace {

// A loaded line that computes its sums and taxes as the line steps do:
// sums from price and quantity, taxes added (positive rates) or included.
class LoadRepairTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *name : {"CENA_PREDM", "CENA_VALUT", "KOLC_PREDM", "SUM_NO_TAX", "SUMVAL_NO_TAX",
                                 "NALOGMONEY", "NALOGVALUT", "NALOG1_PROC", "NALOG2_PROC"})
            lines.addField(QString::fromLatin1(name), mrl::data::FieldType::Float);
        lines.addField("primaryNal1", mrl::data::FieldType::Bool);
        lines.addField("primaryNal2", mrl::data::FieldType::Bool);
        lines.open();
        // The handler captures the fixture, so TearDown has to put the previous one back before
        // the fixture is gone.
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            warnings << p.text;
            return answer;
        });
    }
    void TearDown() override { SetEntryPromptHandler(previous); }
    // Appends a line that agrees with itself and leaves it current; a test creates the
    // disagreement by passing a different stored amount to the check.
    void line(double price, double qty, double r1 = 0)
    {
        lines.append();
        set("CENA_PREDM", price);
        set("KOLC_PREDM", qty);
        set("NALOG1_PROC", r1);
        set("NALOG2_PROC", 0);
        recompute();
    }
    void set(const char *name, QVariant v) { lines.fieldByName(name).setValue(v); }
    double get(const char *name) const { return lines.fieldByName(name).asFloat(); }
    // Stands in for the line steps: the repair functions change a price or a rate and call this to
    // see which sums and taxes result.
    void recompute()
    {
        const long double net = RoundDecimals(2, get("CENA_PREDM") * get("KOLC_PREDM"));
        set("SUM_NO_TAX", double(net));
        const long double r = get("NALOG1_PROC") + get("NALOG2_PROC");
        // An added tax is a share of the net sum, an included one is taken out of it: a net of 100
        // gives 18.00 at rate 18, and 100 * 18 / 118 = 15.25 at rate -18. A zero rate takes the
        // second branch and gives zero.
        const long double tax = r > 0 ? net * r / 100 : net * -r / (100 - r);
        set("NALOGMONEY", double(RoundDecimals(2, tax)));
        set("NALOGVALUT", 0.0);
    }
    // The check gets the address of warn, so an answer given in one check still holds in the next
    // one, as a load with many lines needs.
    TSumCheck sumCheck(double stored, double tax = 0)
    {
        return TSumCheck{lines, false, 2, false, stored, 0, tax, &warn, [this] { recompute(); }};
    }
    // Forced by default, so that a line which already has a tax is repaired too; one test clears
    // that flag.
    TTaxCheck taxCheck(double storedTax, double storedSum, long double pageRate)
    {
        return TTaxCheck{lines, true, storedTax, 0, storedSum, 0, 0, 0, pageRate, 0, 2, 2, &warn,
                         [this] { recompute(); }};
    }

    mrl::data::DataSet lines;
    QStringList warnings;
    int answer = AnswerOk;
    bool warn = true;
    TPromptHandler previous;
};

TEST_F(LoadRepairTest, APriceOneUnitOffIsMovedWhenThatMakesTheSumsAgree)
{
    const QString warning = "Расхождение в сумме. Проверьте установку точности";
    line(10.0, 3);
    // 36.00 less the tax of 6.00 is 30.00, which is 10.00 * 3, so nothing has to be moved.
    FixSumRoundingDiff(sumCheck(36.0, 6.0));
    EXPECT_EQ(get("CENA_PREDM"), 10.0) << "the line agrees: stored sum less its tax";
    line(9.99, 1);
    // 9.99 is one hundredth short of the stored 10.00; raising the price by that unit and
    // recomputing makes the sums equal.
    FixSumRoundingDiff(sumCheck(10.0));
    EXPECT_EQ(get("CENA_PREDM"), 10.0);
    EXPECT_EQ(get("SUM_NO_TAX"), 10.0);
    line(-4.01, 1);
    FixSumRoundingDiff(sumCheck(-4.0));
    EXPECT_EQ(get("CENA_PREDM"), -4.0) << "a return's negative sum";
    EXPECT_TRUE(warnings.isEmpty());

    // Three units of 3.33 never make 10.00: the price comes back, a warning.
    line(3.33, 3);
    // The neighbouring price does not help either: 3.34 * 3 = 10.02, so the repair puts 3.33 back
    // and asks.
    answer = AnswerAll;
    FixSumRoundingDiff(sumCheck(10.0));
    EXPECT_EQ(get("CENA_PREDM"), 3.33);
    EXPECT_EQ(warnings, QStringList{warning});
    // All: no more sum warnings in this load.
    line(3.33, 3);
    FixSumRoundingDiff(sumCheck(10.0));
    EXPECT_EQ(warnings.size(), 1);

    // The answer All has cleared the flag, so it must be set again before more warnings can be
    // expected.
    warn = true;
    answer = AnswerOk;
    line(5.0, 2);
    // This check adds the second warning of the list below, though the price is left alone.
    FixSumRoundingDiff(sumCheck(100.005));
    EXPECT_EQ(get("CENA_PREDM"), 5.0) << "a stored sum with more decimals is not repaired";
    set("SUM_NO_TAX", QVariant());
    // With an empty sum on the line there is nothing to compare, which gives a message of its own.
    FixSumRoundingDiff(sumCheck(10.0));
    EXPECT_EQ(warnings, (QStringList{warning, warning, "Проверка точности невозможна"}));
    TSumCheck currency = sumCheck(10.0);
    // The currency check looks at the currency price and sum. The recompute step does not write
    // SUMVAL_NO_TAX, so it stays at 9.00 whatever price is tried, and the warning follows.
    currency.currency = true;
    set("CENA_VALUT", 1.0);
    set("SUMVAL_NO_TAX", 9.0);
    FixSumRoundingDiff(currency);
    EXPECT_EQ(warnings.last(), "Расхождение в валютной сумме. Проверьте установку точности");
}

TEST_F(LoadRepairTest, TaxRatesThatReproduceTheStoredTaxes)
{
    struct Case {
        double storedTax, storedSum;
        long double pageRate;
        double rate;
        bool primary;
    };
    // The cases follow the candidates for a line of 100.00 at rate 18: 20.00 fits the page's 20,
    // 15.25 fits 18 taken as included, 10.00 and 7.77 fit neither and give the rate tax / net *
    // 100. Only the page's rate sets the primary mark.
    const Case cases[] = {
        {20.0, 120.0, 20, 20, true},     // the page's rate
        {15.25, 100.0, 20, -18, false},  // the line's own rate, included
        {10.0, 110.0, 20, 10, false},    // implied, in tens
        {7.77, 107.77, 20, 7.77, false}, // implied, to hundredths
        {18.0, 118.0, 18, 18, false},    // agrees as it is: untouched
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.storedTax);
        line(100.0, 1, 18);
        FixTaxRoundingDiff(taxCheck(c.storedTax, c.storedSum, c.pageRate));
        EXPECT_DOUBLE_EQ(get("NALOG1_PROC"), c.rate);
        EXPECT_EQ(lines.fieldByName("primaryNal1").asBoolean(), c.primary);
        // The rate alone is not enough: the tax recomputed from it must equal the stored one to
        // the hundredth.
        EXPECT_EQ(get("NALOGMONEY"), c.storedTax);
    }
    EXPECT_TRUE(warnings.isEmpty());

    // A line stored with a tax when the check is not forced stays as it is.
    line(100.0, 1, 18);
    TTaxCheck unforced = taxCheck(10.0, 110.0, 20);
    // The stored tax of 10.00 differs from the line's 18.00, so a forced check would have changed
    // the rate to 10.
    unforced.force = false;
    FixTaxRoundingDiff(unforced);
    EXPECT_EQ(get("NALOG1_PROC"), 18.0);
    // No rate gives a tax on a zero sum: the rates come back, a warning.
    line(0.0, 1, 18);
    FixTaxRoundingDiff(taxCheck(5.0, 5.0, 20));
    EXPECT_EQ(get("NALOG1_PROC"), 18.0);
    EXPECT_EQ(warnings, QStringList{"Расхождение в сумме налогов. Проверьте установки точности!"});
}

} // namespace
