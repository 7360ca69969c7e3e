/*
 * Checks how the sales to one buyer are laid out in period columns per article, and how a column
 * leads back to the invoices behind it. The fixture writes the same four sales for every database
 * test, and history() turns the labels and quantities read back into one line of text, so a case
 * is compared as a whole. The invoice test passes the history it has read, with the same settings
 * and the same today, on to the query builder. The last test needs no database and takes the
 * settings to text and back.
 */
#include "tvrx_cs/catalogue/model/SalesColumns.h"
#include "tvrx_cs/catalogue/model/tests/GoodsFixture.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace tvrx;
using goodstest::insertInto;

namespace {

// Given as the current day to every call that needs one; open ranges end here.
const QDate kToday(2026, 3, 20);

// Sales to ГАСТРОНМ: 15.01 A1 3; 02.02 A1 2 and A2 5; 05.03 A1 1; a sale of
// A1 to another buyer on 10.02.
class SalesColumnsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base class only leaves the base SetUp(), so it must be checked before the
        // database is used.
        if (IsSkipped())
            return;
        ids = goodstest::fillGoodsFixture(db());
        int doc = 0;
        auto sale = [&](const char *org, const QDate &date, QList<std::pair<const char *, double>> lines) {
            ++doc;
            insertInto(db(), "SCL_NAKL", {{"UNICUM_NUM", doc}, {"TYPE_DOC", QStringLiteral("Р")},
                                          {"BRIEFORG", QString::fromUtf8(org)}, {"DATE_P_POR", date.startOfDay()},
                                          {"CREATEDATE", date.startOfDay()}});
            for (const auto &[article, qty] : lines)
                insertInto(db(), "SCL_MOVE", {{"UNICUM_NUM", doc}, {"NAME_PREDM", QString::fromLatin1(article)},
                                              {"ID_SCLAD", ids.main}, {"TYPDOCM_PR", QStringLiteral("Р")},
                                              {"ORG_PREDM", QString::fromUtf8(org)}, {"KOLC_PREDM", qty},
                                              {"DATE_PREDM", QDateTime(date, QTime(11, 30))}});
        };
        sale("ГАСТРОНМ", {2026, 1, 15}, {{"A1", 3}});
        sale("ГАСТРОНМ", {2026, 2, 2}, {{"A1", 2}, {"A2", 5}});
        sale("ДРУГОЙ", {2026, 2, 10}, {{"A1", 7}});
        sale("ГАСТРОНМ", {2026, 3, 5}, {{"A1", 1}});
    }

    // An invalid closed date, the default, means that no closed period limits the sales.
    QString history(const SalesSettings &s, const QDate &closed = {})
    {
        const SalesHistory h = ReadSalesHistory(db(), QStringLiteral("ГАСТРОНМ"), s, kToday.startOfDay(), closed);
        QStringList out;
        for (const SalesColumn &c : h.columns)
            out << c.label;
        // The articles are fixed, so one without sales still prints, as "A1=". The average has a
        // label but no stored quantity, hence one value fewer than labels.
        for (const char *article : {"A1", "A2"}) {
            QStringList values;
            for (double v : h.sold.value(QString::fromLatin1(article)))
                values << QString::number(v);
            out << QString::fromLatin1(article) + "=" + values.join(' ');
        }
        return out.join('|');
    }

    goodstest::GoodsFixtureIds ids;
};

// Grouping is 0 for years, 1 for months, 2 for weeks and 3 for single sales. Selection is 0 for
// nothing, 1 for the date range and 2 for the last sales, of which last gives the number.
SalesSettings settings(int grouping, int selection, int last = 1, QDate from = {2026, 1, 10}, QDate to = kToday)
{
    SalesSettings s;
    s.from = from;
    s.to = to;
    s.grouping = grouping;
    s.selection = selection;
    s.lastSales = last;
    return s;
}

// Months follow the calendar: 2 February is in the second month though the range starts on 10
// January. Weeks count from the first of the last two sales and ignore the range: 2 February to 20
// March makes seven, with 5 March in the fifth. A closed period empties January but keeps its
// column. The 7 sold to the other buyer never appear.
TEST_P(SalesColumnsTest, PeriodsOfTheSales)
{
    struct Case {
        const char *what;
        SalesSettings s;
        QDate closed;
        const char *expected;
    } cases[] = {
        {"by months in the range", settings(1, 1), {}, "Месяц 1|Месяц 2|Месяц 3|Среднее|A1=3 2 1|A2=0 5 0"},
        {"nothing chosen", settings(1, 0), {}, "A1=|A2="},
        {"the last two sales one by one", settings(3, 2, 2), {}, "Продажа 1|Продажа 2|Среднее|A1=2 1|A2=5 0"},
        {"by years", settings(0, 1), {}, "Год 2026|Среднее|A1=6|A2=5"},
        {"by weeks from the first of the last sales", settings(2, 2, 2, {2025, 1, 1}, {2025, 2, 1}), {},
         "Неделя 1|Неделя 2|Неделя 3|Неделя 4|Неделя 5|Неделя 6|Неделя 7|Среднее|A1=2 0 0 0 1 0 0|A2=5 0 0 0 0 0 0"},
        {"a sale before the closed period stays out", settings(1, 1), {2026, 2, 1},
         "Месяц 1|Месяц 2|Месяц 3|Среднее|A1=0 2 1|A2=0 5 0"},
        {"the range's end leaves later sales out", settings(1, 1, 1, {2026, 1, 10}, {2026, 2, 28}), {},
         "Месяц 1|Месяц 2|Среднее|A1=3 2|A2=0 5"},
        {"an open end runs to today", settings(1, 1, 1, {2026, 1, 10}, {}), {},
         "Месяц 1|Месяц 2|Месяц 3|Среднее|A1=3 2 1|A2=0 5 0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(history(c.s, c.closed), QString::fromUtf8(c.expected)) << c.what;
}

TEST_P(SalesColumnsTest, QuantitiesInPackagesAndNoSales)
{
    SalesSettings s = settings(0, 1);
    // Quantities are converted per article: A1 sold 6 at 4 to a package gives 1.5, and A2 sold 5
    // at 4 packages each gives 20.
    s.packages = true;
    EXPECT_EQ(history(s), "Год 2026|Среднее|A1=1.5|A2=20") << "A1: 4 in a package; A2: 4 packages in one";
    // The last sale was on 5 March, so nothing is left, and even the average column is gone.
    s.from = QDate(2026, 3, 10);
    EXPECT_EQ(history(s), "A1=|A2=") << "no sales in the range";
}

TEST_P(SalesColumnsTest, InvoicesBehindAColumn)
{
    struct Case {
        const char *what;
        SalesSettings s;
        int column;
        const char *caption;
        QStringList invoices; // dates
    } cases[] = {
        {"the second month", settings(1, 1), 2, "Месяц 2. Накладные", {"2026-02-02"}},
        {"the first month from the range's start", settings(1, 1), 1, "Месяц 1. Накладные", {"2026-01-15"}},
        {"per sale: from the first of the last sales on", settings(3, 2, 2), 1, "Накладные", {"2026-02-02", "2026-03-05"}},
    };
    for (const Case &c : cases) {
        const SalesHistory h = ReadSalesHistory(db(), QStringLiteral("ГАСТРОНМ"), c.s, kToday.startOfDay());
        // The builder takes the column as a negative number below -1000, so column 1 is passed as
        // -1001 and column 2 as -1002.
        const SalesInvoicesQuery q =
            BuildSalesInvoicesQuery(c.s, h, -1000 - c.column, QStringLiteral("ГАСТРОНМ"), kToday.startOfDay());
        EXPECT_EQ(q.caption, QString::fromUtf8(c.caption)) << c.what;
        mrl::db::Query r(db());
        // The order is appended to the built text, so the statement must end without one and must
        // call the invoice table n.
        r.exec(q.sql + " ORDER BY n.DATE_P_POR", q.params);
        QStringList dates;
        while (r.next())
            dates << r.value(1).toDateTime().date().toString(Qt::ISODate);
        EXPECT_EQ(dates, c.invoices) << c.what;
    }
}

MAREL_DB_ENGINES(SalesColumnsTest);

TEST(SalesSettingsText, ReadsBackWhatItWrites)
{
    SalesSettings s = DefaultSalesSettings(kToday);
    // An open end is written as Date2=0 and must come back as an invalid date, not as day 0.
    s.to = {};
    s.grouping = 2;
    s.selection = 2;
    s.lastSales = 10;
    s.packages = true;
    const QString text = SalesSettingsText(s);
    // Date1 shows the default start, 100 days before today, as s.from was not touched.
    EXPECT_EQ(text, QStringLiteral("Date1=%1,Date2=0,GrpMode=2,OtbMode=2,NumSales=10,ShowFas=1")
                        .arg(SalesDayNumber(kToday.addDays(-100))));
    const SalesSettings back = ParseSalesSettings(text, kToday);
    EXPECT_EQ(back.from, s.from);
    EXPECT_FALSE(back.to.isValid());
    EXPECT_EQ(back.grouping, 2);
    EXPECT_EQ(back.lastSales, 10);
    EXPECT_TRUE(back.packages);
    EXPECT_EQ(SalesDayNumber(QDate(1900, 1, 1)), 2);
    // An empty start would fall back to the default but is raised to the closed date. An
    // unreadable grouping becomes 1, and a selection out of range becomes 0.
    const SalesSettings raised = ParseSalesSettings("Date1=,GrpMode=x,OtbMode=7", kToday, kToday.addDays(-5));
    EXPECT_EQ(raised.from, kToday.addDays(-5)) << "not before the closed period";
    EXPECT_EQ(raised.grouping, 1);
    EXPECT_EQ(raised.selection, 0);
}

} // namespace
