#pragma once

// Golden files of printed forms, exports and reports: testing/golden/<case>/
// holds the input of a case and the output expected of it.
//
//   const QByteArray expected = ReadGolden("casio930", "GOODS.txt");
//   EXPECT_TRUE(MatchesGolden("casio930", "GOODS.txt", writtenBytes));
//
// With MAREL_UPDATE_GOLDEN=1 in the environment MatchesGolden writes the
// bytes as the new expected file and passes, so a deliberate change of a
// format is one run and a diff to review. MAREL_GOLDEN_DIR names another
// folder of cases instead of the source tree's.

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace marel::testing {

QString GoldenPath(const QString &caseName, const QString &fileName);

// The file's bytes; a missing or unreadable file fails the test and gives
// an empty array.
QByteArray ReadGolden(const QString &caseName, const QString &fileName);

// Compares byte for byte; a failure names the first line that differs and
// shows both versions of it.
::testing::AssertionResult MatchesGolden(const QString &caseName, const QString &fileName, const QByteArray &actual);

} // namespace marel::testing
