/*
 * Tests ReadGolden and MatchesGolden on a temporary folder of expected files instead of the real
 * ones. SetUp points MAREL_GOLDEN_DIR at that folder and writes one expected file, and TearDown
 * removes the variables again. The tests cover the comparison with its failure text and the
 * rewriting that MAREL_UPDATE_GOLDEN turns on.
 */
#include "testing/Golden.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace marel::testing;

namespace {

// A folder of cases of its own, with one expected file.
class GoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("MAREL_GOLDEN_DIR", m_dir.path().toUtf8());
        // A value inherited from the caller's environment would turn comparisons into rewrites,
        // and the tests that expect a mismatch would fail.
        qunsetenv("MAREL_UPDATE_GOLDEN");
        QDir(m_dir.path()).mkpath(QStringLiteral("report"));
        write(QStringLiteral("report/out.txt"), "first\nsecond\nthird\n");
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so whatever is left set would reach the
        // tests that run after this one.
        qunsetenv("MAREL_GOLDEN_DIR");
        qunsetenv("MAREL_UPDATE_GOLDEN");
    }
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(QDir(m_dir.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString &name)
    {
        QFile f(QDir(m_dir.path()).filePath(name));
        // The marker keeps a file that cannot be opened apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir m_dir;
};

TEST_F(GoldenTest, ComparesAndNamesTheFirstLineThatDiffers)
{
    EXPECT_EQ(ReadGolden("report", "out.txt"), "first\nsecond\nthird\n");
    EXPECT_TRUE(MatchesGolden("report", "out.txt", "first\nsecond\nthird\n"));

    struct Case {
        const char *actual;
        const char *message; // part of the failure text
    };
    const Case cases[] = {
        {"first\nsecund\nthird\n", "line 2"},
        {"first\nsecond\nthird", "line 3"},           // the last line break missing
        {"first\nsecond\nthird\nfourth\n", "line 4"}, // more than expected
        {"", "line 1"},
    };
    for (const Case &c : cases) {
        const ::testing::AssertionResult r = MatchesGolden("report", "out.txt", c.actual);
        EXPECT_FALSE(r) << c.actual;
        EXPECT_NE(std::string(r.message()).find(c.message), std::string::npos) << r.message();
    }
    const ::testing::AssertionResult r = MatchesGolden("report", "out.txt", "first\nsecund\nthird\n");
    EXPECT_NE(std::string(r.message()).find("expected: second"), std::string::npos) << r.message();
    EXPECT_NE(std::string(r.message()).find("actual:   secund"), std::string::npos) << r.message();
    // An expected file that does not exist is a mismatch, not a pass.
    EXPECT_FALSE(MatchesGolden("report", "none.txt", "x"));
}

TEST_F(GoldenTest, RewritesTheExpectedFileOnlyOnRequest)
{
    // Without the variable a mismatch must leave the expected file as it was.
    EXPECT_FALSE(MatchesGolden("report", "out.txt", "changed\n"));
    EXPECT_EQ(read("report/out.txt"), "first\nsecond\nthird\n");

    qputenv("MAREL_UPDATE_GOLDEN", "1");
    EXPECT_TRUE(MatchesGolden("report", "out.txt", "changed\n"));
    // The folder "newcase" does not exist yet: an update has to create it along with the file.
    EXPECT_TRUE(MatchesGolden("newcase", "new.txt", "made\n"));
    qunsetenv("MAREL_UPDATE_GOLDEN");
    EXPECT_EQ(read("report/out.txt"), "changed\n");
    EXPECT_EQ(read("newcase/new.txt"), "made\n");
    // With updating off again, this passes only by comparing with the rewritten file.
    EXPECT_TRUE(MatchesGolden("report", "out.txt", "changed\n"));
}

} // namespace
