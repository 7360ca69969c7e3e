#pragma once
// The golden cases' fixtures: testing/golden/<case>/fixture.sql, one
// statement a line, "--" lines and blank ones skipped.

#include "testing/Golden.h"

#include "platform/db/Database.h"

namespace orders::testing {

inline void LoadReportFixture(mrl::db::Database db, const QString &caseName)
{
    const QString text = QString::fromUtf8(marel::testing::ReadGolden(caseName, QStringLiteral("fixture.sql")));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString statement = line.trimmed();
        if (!statement.isEmpty() && !statement.startsWith(QLatin1String("--")))
            db.exec(statement);
    }
}

} // namespace orders::testing
