// The six report windows over a small warehouse and CRM fixture
// (testing/golden/crm_reports/fixture.json): every grouping, currency and
// ordering of the case table (cases.json) gives the rows that expected.py
// computes from the fixture by what the reports mean; the filters' places
// each bind their own parameters; the contact counts equal PostgreSQL's own
// GROUP BY ROLLUP; a failed build leaves the next one working.

#include "crm/reports/model/CrmReports.h"
#include "crm/reports/model/tests/CrmReportFixture.h"

#include "platform/db/Dialect.h"
#include "server/DemoCompany.h"
#include "server/crm/DemoContacts.h"
#include "server/crm/DemoCrm.h"
#include "server/crm/DemoCrmReports.h"
#include "platform/db/SqlError.h"
#include "testing/CompanyDb.h"
#include "testing/Golden.h"
#include "testing/QStringPrinter.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace crm {
namespace {

using Kind = TCrmReport::Kind;

// The figure columns, shown with two decimals.
QStringList figuresOf(Kind kind)
{
    // A kind left to default has no figure columns, so rowsText writes its cells as plain text.
    switch (kind) {
    case Kind::Sales: return {"Dohod", "Cost", "Level_Cost", "Marga", "RentabVal"};
    case Kind::GoodsPaid: return {"Reserv_kolc", "Reserv", "Sales_kolc", "Sales", "Pay_kolc", "Pay"};
    case Kind::MarkUps:
        return {"Reserv_kolc", "Reserv", "Sales_kolc", "Sales", "Cost", "Marga", "Nacenka", "Skidka", "Sales_R", "Take_Marga",
                "NotTake_Marga"};
    case Kind::PlanFact:
        return {"Reserv", "Sales", "Level_Sales", "Pay_Sklad", "Pay_CRM_plan", "Pay_CRM_fact", "Pay_Itog_fact", "Level_Pay"};
    default: return {};
    }
}

// The rows as expected.py writes them: cells by tabs, one row a line.
QString rowsText(TCrmReport &report)
{
    const QStringList figures = figuresOf(report.kind());
    mrl::data::DataSet &rows = report.Rows();
    QString out;
    for (rows.first(); !rows.eof(); rows.next()) {
        QStringList cells;
        for (int i = 0; i < rows.fieldCount(); ++i) {
            const mrl::data::Field &f = rows.field(i);
            // cn_date is left out of the text, so an expected file must not hold a cell for it.
            if (f.name().compare(QLatin1String("cn_date"), Qt::CaseInsensitive) == 0)
                continue;
            const QVariant v = f.value();
            // A null gives an empty cell and so stays apart from a figure of 0.00.
            if (v.isNull()) {
                cells << QString();
            } else if (figures.contains(f.name(), Qt::CaseInsensitive)) {
                const double d = v.toDouble();
                // A value that rounds to zero is written as plain 0, since -0.004 would otherwise
                // print as -0.00 and differ from an expected 0.00.
                cells << QString::number(std::abs(d) < 0.005 ? 0.0 : d, 'f', 2);
            } else {
                cells << v.toString();
            }
        }
        out += cells.join(u'\t') + u'\n';
    }
    return out;
}

// Finds the kind by building a throwaway report of each one in turn; the window class is read
// without a connected database. An unknown name is recorded as a failure, and the run goes on with
// Sales.
Kind kindOfWindow(const QString &window)
{
    for (int k = 0; k < TCrmReport::kKindCount; ++k) {
        TCrmOtbors otbors;
        if (TCrmReport(Kind(k), otbors, mrl::db::Database()).WindowClass() == window)
            return Kind(k);
    }
    ADD_FAILURE() << "no window " << window.toStdString();
    return Kind::Sales;
}

class CrmReportTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The base prepares the company database first, because the fixture is inserted through
        // db().
        CompanyDbTest::SetUp();
        LoadCrmReportFixture(db());
    }

    // Sets a report up from one case of cases.json. A list or box the case does not name becomes 0
    // or unticked, so a case needs to name just what differs from that.
    static void apply(TCrmReport &report, const QJsonObject &c)
    {
        // The grouping last: it settles the ordering list.
        for (const TReportList &l : report.Lists())
            if (l.name != QLatin1String("rGroupBy"))
                report.SetList(l.name, c.value(l.name).toInt(0));
        // A grouping without an ordering sets rOrderBy back to 0, so an index set after it would
        // survive where the window allows none.
        report.SetList(QStringLiteral("rGroupBy"), c.value(QLatin1String("rGroupBy")).toInt(0));
        for (const TReportBox &b : report.Boxes())
            report.SetBox(b.name, c.value(b.name).toBool(false));
    }
};

TEST_P(CrmReportTest, EveryCaseShowsTheRowsComputedFromTheFixture)
{
    const QJsonObject cases = CrmReportGoldenJson("cases.json");
    // One entry per kind is demanded, so a window missing from cases.json cannot go by unnoticed.
    ASSERT_EQ(cases.size(), TCrmReport::kKindCount);
    for (auto w = cases.begin(); w != cases.end(); ++w) {
        for (const QJsonValue &c : w.value().toArray()) {
            const QString name = c.toObject().value(QLatin1String("case")).toString();
            SCOPED_TRACE((w.key() + u'/' + name).toStdString());
            // New filters for every case keep one case from affecting the next; declared before
            // the report, they also outlive it.
            TCrmOtbors otbors;
            TCrmReport report(kindOfWindow(w.key()), otbors, db());
            apply(report, c.toObject());
            report.Build();
            EXPECT_EQ(rowsText(report),
                      QString::fromUtf8(marel::testing::ReadGolden(QStringLiteral("crm_reports/") + w.key(), name + QStringLiteral(".txt"))));
        }
    }
}

TEST_P(CrmReportTest, FiltersAddTheirTablesAndBindParametersOfTheirOwnAtEveryPlace)
{
    TCrmOtbors otbors;
    TCrmReport sales(Kind::Sales, otbors, db());
    TOtborParams none;
    const QString plain = sales.Statement(none);
    EXPECT_TRUE(none.values.isEmpty());
    EXPECT_FALSE(plain.contains(QLatin1String(":p")));
    EXPECT_FALSE(plain.contains(QLatin1String("CRM_MANAGERS")));

    // The managers are joined by the filter alone: Петров manages Альфа only.
    int rebuilt = 0;
    // Adding the flag counts finished rebuilds: the call before the build passes false and adds 0.
    sales.OnFilterChange = [&](bool built) { rebuilt += built; };
    // The value goes in while the filter is still inactive; the count of 1 below shows that the
    // two steps led to a single build.
    otbors.As<TVarUser>("ManUS")->SetValue(2);
    otbors.As<TVarUser>("ManUS")->SetActive(true);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_TRUE(sales.Rows().isActive());
    TOtborParams params;
    const QString filtered = sales.Statement(params);
    EXPECT_EQ(filtered.count(QLatin1String(",CRM_MANAGERS")), 3); // contracts, organisations, total
    // Three places, three names: no place shares a parameter with another.
    EXPECT_EQ(params.names, (QStringList{"p0", "p1", "p2"}));
    // The text ends with a line feed, so the empty piece after it has to be dropped from the
    // count.
    EXPECT_EQ(rowsText(sales).split(u'\n', Qt::SkipEmptyParts).size(), 4);
    EXPECT_FALSE(rowsText(sales).contains(QStringLiteral("Бета")));

    // The contact counts follow the organisation's name at each level.
    TCrmReport counts(Kind::ContactCounts, otbors, db());
    // The manager filter is still active in the shared set, yet a single parameter is bound
    // further down, the one of this name.
    otbors.As<TVarStringCompare>("OrgNU")->SetValue(QStringLiteral("Бета"));
    otbors.As<TVarStringCompare>("OrgNU")->SetActive(true);
    counts.Build();
    // The total of 2 is one contact of Иванов and one of Петров; the deeper rows count the same
    // contacts again, so the column adds up to more than its total.
    EXPECT_EQ(rowsText(counts), "Всего \t2\n    Иванов\t1\n          Бета\t1\n          Бета\t1\n    Петров\t1\n          Бета\t1\n"
                                "                  Звонок\t1\n");
    TOtborParams countParams;
    counts.Statement(countParams);
    EXPECT_EQ(countParams.names.size(), 1); // one filter under every level of the rollup
}

TEST_P(CrmReportTest, AFailedBuildLeavesTheRowsClosedAndTheNextRefreshWorks)
{
    TCrmOtbors otbors;
    TCrmReport report(Kind::GoodsPaid, otbors, db());
    report.Build();
    const QString before = rowsText(report);
    ASSERT_FALSE(before.isEmpty());
    // Renaming the table makes the statement fail while its rows are kept for the second half of
    // the test.
    db().exec("ALTER TABLE CRM_TVR RENAME TO CRM_TVR_AWAY");
    EXPECT_THROW(report.Refresh(), mrl::db::SqlError);
    // Refresh closes before it builds, so a failure cannot leave the old rows on show.
    EXPECT_FALSE(report.Rows().isActive());
    db().exec("ALTER TABLE CRM_TVR_AWAY RENAME TO CRM_TVR");
    report.Refresh();
    EXPECT_EQ(rowsText(report), before);
}

TEST(CrmReportSettings, ListsKeepTheirIndexWithinRangeAndTheOrderingFollowsTheGrouping)
{
    TCrmOtbors otbors;
    QTemporaryDir dir;
    tvrx::TValueStore store(dir.filePath("mc.ini"));
    {
        tvrx::TIniStorage ini(store, QStringLiteral("Rep:TRSP"));
        ini.WriteInteger(QStringLiteral("rGB"), 6);
        ini.WriteInteger(QStringLiteral("rOB"), 3);
        ini.WriteInteger(QStringLiteral("rV"), 9); // beyond its list: the first entry
        ini.WriteBool(QStringLiteral("bZakaz"), true);
    }
    TCrmReport goods(Kind::GoodsPaid, otbors, mrl::db::Database());
    // The report has no connection; loading, list changes and saving are all this test asks of it.
    goods.Load(store);
    EXPECT_EQ(goods.List("rGroupBy"), 6);
    EXPECT_EQ(goods.List("rValuta"), 0);
    EXPECT_EQ(goods.List("rOrderBy"), 3); // kept, but not to be chosen
    EXPECT_FALSE(goods.OrderingEnabled());
    EXPECT_TRUE(goods.Box("cbZakaz"));
    goods.SetList("rGroupBy", 1);
    EXPECT_TRUE(goods.OrderingEnabled());
    // Loading kept index 3 under a grouping without an ordering, but a grouping chosen through
    // SetList sets it back to 0.
    goods.SetList("rGroupBy", 3);
    EXPECT_FALSE(goods.OrderingEnabled());
    EXPECT_EQ(goods.List("rOrderBy"), 0);
    goods.Save(store);
    // The default of -1 cannot be mistaken for a stored index.
    EXPECT_EQ(tvrx::TIniStorage(store, QStringLiteral("Rep:TRSP")).ReadInteger(QStringLiteral("rGB"), -1), 3);

    TCrmReport sales(Kind::Sales, otbors, mrl::db::Database());
    EXPECT_FALSE(sales.OrderingEnabled()); // "Предприятию и договору" at first
    sales.SetList("rGroupBy", 2);
    EXPECT_TRUE(sales.OrderingEnabled());
    sales.SetList("rOrderBy", 4);
    sales.SetList("rGroupBy", 0);
    EXPECT_EQ(sales.List("rOrderBy"), 0);
}

MAREL_DB_ENGINES(CrmReportTest);

} // namespace
} // namespace crm

namespace crm {
namespace {

// A class of its own, so that the small fixture is not loaded beside the demo data.
class CrmReportDemoTest : public marel::testing::CompanyDbTest {};

// Every report shows rows on the demo company, in roubles and in currency.
TEST_P(CrmReportDemoTest, EveryReportShowsRowsOnTheDemoCompany)
{
    mrl::db::Database company = db();
    // One date serves every fill, so the data agree even when midnight passes during the test.
    const QDate today = QDate::currentDate();
    srv::FillDemoCompany(company, today);
    // As the demo program goes on.
    const srv::DemoCrmUsers users = srv::FillDemoCrmUsers(db(), QStringLiteral("owner"), QStringLiteral("seller"), today);
    srv::FillDemoCrmOrganizations(db(), users, today);
    srv::FillDemoCrmBooks(db());
    srv::FillDemoCrmContacts(db(), users, today);
    srv::FillDemoCrmReportDocuments(company, today);
    for (int k = 0; k < TCrmReport::kKindCount; ++k)
        for (int currency : {0, 1}) {
            TCrmOtbors otbors;
            TCrmReport report(TCrmReport::Kind(k), otbors, db());
            // The currency pass is for reports whose second list is rValuta; the others are
            // skipped instead of being run twice with equal settings.
            if (currency && report.Lists().size() > 1 && report.Lists().at(1).name == QLatin1String("rValuta"))
                report.SetList(QStringLiteral("rValuta"), 1);
            else if (currency)
                continue;
            report.SetBox(QStringLiteral("cbZakaz"), true);
            report.Build();
            SCOPED_TRACE(report.WindowClass().toStdString() + (currency ? " in currency" : ""));
            // More than the total alone.
            EXPECT_GT(report.Rows().recordCount(), 1) << rowsText(report).toStdString();
        }
}

MAREL_DB_ENGINES(CrmReportDemoTest);

} // namespace
} // namespace crm
