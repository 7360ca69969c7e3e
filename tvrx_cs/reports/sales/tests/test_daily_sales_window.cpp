// The average daily sales window on the demo company: it refuses without a
// date filter and without today's USD rate, then lists the articles with
// their days on sale at today's rate, prints and exports.

#include "tvrx_cs/reports/sales/DailySalesWindow.h"
#include "tvrx_cs/reports/model/DailySales.h"
#include "tvrx_cs/reports/tests/ReportWindowsFixture.h"

#include <QLabel>

namespace tvrx::test {

TEST_P(ReportWindowsTest, DailySalesRefuseWithoutDatesOrRateThenPrintAndExport)
{
    SessionFilterMenu().SetEnabled(QStringLiteral("N66"), false);
    auto w = open<TPribylValut>();
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(DailySalesNoDatesText)});
    EXPECT_EQ(w->table().rowCount(), 0);
    messages.clear();
    setPeriod(QDate(2026, 12, 1), QDate(2026, 12, 17));
    // No rate of today: the build stops and says so.
    db().exec("DELETE FROM COTIRVAL WHERE CODVALUT = 'USD' AND DATECOTIR >= :d",
              {{"d", QDate::currentDate().startOfDay()}});
    w->BuildReport();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("USD"))) << messages[0].toStdString();
    EXPECT_EQ(w->table().rowCount(), 0);
    messages.clear();

    db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, 'USD', 90)",
              {{"d", QDate::currentDate().startOfDay()}});
    w->BuildReport();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    mrl::data::DataSet &t = w->table();
    ASSERT_GT(t.rowCount(), 0);
    int sold = 0;
    for (t.first(); !t.eof(); t.next()) {
        const int days = t.fieldByName(QStringLiteral("dayInProd")).asInteger();
        EXPECT_GE(days, 0);
        EXPECT_LE(days, 17);
        EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("KURS_USD")).asFloat(), 90);
        sold += t.fieldByName(QStringLiteral("Prod_day")).asFloat() > 0 ? 1 : 0;
    }
    EXPECT_GT(sold, 0);
    shot(*w, "daily-sales");
    t.first();
    EXPECT_EQ(w->articleLabel()->text(), t.fieldByName(QStringLiteral("Articul")).asString());

    // An article filter that matches nothing gives the one row that says so.
    OtborValues().Article = QStringLiteral("нет такого'%_");
    SessionFilterMenu().SetChecked(QStringLiteral("N43"), true);
    w->BuildReport();
    ASSERT_EQ(t.rowCount(), 1);
    t.first();
    EXPECT_EQ(t.fieldByName(QStringLiteral("Articul")).asString(), QString::fromUtf8(DailySalesNoGoodsText));

    // Only the demo's imported goods, so the golden stays short.
    OtborValues().Article = QStringLiteral("ДГ-");
    OtborValues().ArticlePrefix = true;
    w->BuildReport();
    ASSERT_GT(t.rowCount(), 0);
    expectGoldenAndWorkbook(*w, "daily_sales");

    // A build that fails keeps the report shown.
    messages.clear();
    const int shown = t.rowCount();
    db().exec("DELETE FROM COTIRVAL WHERE CODVALUT = 'USD' AND DATECOTIR >= :d",
              {{"d", QDate::currentDate().startOfDay()}});
    w->BuildReport();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(t.rowCount(), shown);
}

} // namespace tvrx::test
