// The numbering flags of N_5 through the dialog and back, and the rows a
// change writes.

#include "tvrx_cs/shell/model/NumberingFlags.h"

#include <gtest/gtest.h>

namespace tvrx::test {
namespace {

TEST(NumberingFlags, DialogValuesRoundTripAndTheListShowsThem)
{
    struct Case {
        TNumberingFlags flags;
        int value;
        const char *letters; // of the value as stored
        bool byOrganisation;
    } cases[] = {
        {{}, 0, "", false},
        {{.incoming = true, .outgoing = true, .byOrganisation = true, .common = true}, 1920, "", false},
        {{.incoming = true, .bills = true, .assembly = true}, 11, "ПСБ", false},
        {{.outgoing = true, .byOrganisation = true}, 20, "Р", true},
        {{.incoming = true, .outgoing = true, .bills = true, .assembly = true, .byOrganisation = true}, 31, "ПРСБ", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(EncodeNumberingFlags(c.flags), c.value);
        EXPECT_EQ(DecodeNumberingFlags(c.value), c.flags);
        // The counter flag and any higher bit do not change what the dialog shows.
        EXPECT_EQ(DecodeNumberingFlags(c.value | NumberingByCounter | 4096), c.flags);
        EXPECT_EQ(NonAccountedLetters(c.value), QString::fromUtf8(c.letters));
        EXPECT_EQ(SeparateByOrganisation(c.value), c.byOrganisation);
        EXPECT_FALSE(NumbersByCounter(c.value));
        EXPECT_TRUE(NumbersByCounter(c.value | NumberingByCounter));
    }
}

TEST(NumberingFlags, RewritingKeepsTheCounterFlagOfEveryRow)
{
    const QList<TNumberingRow> rows{
        {1, 3 | NumberingByCounter, true}, // marked, numbered by counter
        {2, 1920, false},                  // still numbered in common
        {3, 8, false},                     // neither: untouched by separate numbering
        {4, 16 | NumberingByCounter | 4096, false},
    };
    struct Case {
        int value;
        QList<TNumberingWrite> writes;
    } cases[] = {
        // Separate numbering: the marked rows and those still in common.
        {4, {{1, 4 | NumberingByCounter}, {2, 4}}},
        // Common numbering: every row, its own five flags kept under the common ones.
        {1920, {{1, 3 + 1920 + NumberingByCounter}, {2, 1920}, {3, 8 + 1920}, {4, 16 + 1920 + NumberingByCounter + 4096}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlanNumberingWrites(rows, c.value), c.writes) << c.value;
}

} // namespace
} // namespace tvrx::test
