#pragma once
// The golden cases' fixtures: testing/golden/<case>/fixture.sql, one
// statement a line, "--" lines and blank ones skipped; and a company
// database test with one of them loaded and a set of program-wide filters.

#include "orders/otbor/model/GlobalOtbors.h"

#include "testing/CompanyDb.h"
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

class ReportFixtureTest : public marel::testing::CompanyDbTest {
protected:
    explicit ReportFixtureTest(QString caseName) : m_case(std::move(caseName)) {}
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (!IsSkipped())
            LoadReportFixture(db(), m_case);
    }
    TGlobalOtbors otbors{{}, [](const QString &) { return QString(); }};

private:
    QString m_case;
};

} // namespace orders::testing
