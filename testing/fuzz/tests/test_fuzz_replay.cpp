// Every input kept for the fuzz targets (their seeds and each input that
// ever made one fail) goes through its target again.

#include "testing/fuzz/FuzzTargets.h"
#include "testing/BuildTree.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <ostream>

namespace marel::fuzz {

// Runs one test per entry of kFuzzTargets: it walks the folder named after the target, passes each
// file's bytes to the target's function and reports an exception under the file's path, then goes
// on with the next file. PrintTo stands in the namespace of FuzzTarget so that googletest finds it
// and shows the name.
void PrintTo(const FuzzTarget &target, std::ostream *os) { *os << target.name; }

namespace {

class FuzzReplay : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzReplay, EveryKeptInputPasses)
{
    const QString folder = marel::testing::BuildTreePath(QStringLiteral(MAREL_FUZZ_INPUTS)) + QLatin1Char('/') + QLatin1String(GetParam().name);
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    int inputs = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        try {
            GetParam().run(bytes);
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
        }
        ++inputs;
    }
    // Without this, a wrong or empty folder would pass with nothing replayed.
    EXPECT_GT(inputs, 0) << "no inputs in " << folder.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kFuzzTargets),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace marel::fuzz
