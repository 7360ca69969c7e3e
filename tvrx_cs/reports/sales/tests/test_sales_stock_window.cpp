// The sales and stock analysis window on the demo company: it refuses
// without a date filter, then lists the articles with their trading days,
// prints and exports.

#include "tvrx_cs/reports/sales/SalesStockWindow.h"
#include "tvrx_cs/reports/tests/ReportWindowsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabBar>

namespace tvrx::test {

// The same window builds twice here: once unfiltered for the whole demo company, where only ranges
// are checked, and once narrowed to a few articles, where the printout and workbook are compared.
TEST_P(ReportWindowsTest, SalesAndStockRefuseWithoutDatesThenPrintAndExport)
{
    // With this item off the report has no period, and opening the window alone brings the
    // refusal: no build is asked for before the message is checked.
    SessionFilterMenu().SetEnabled(QStringLiteral("N66"), false);
    auto w = open<TAnalizZapas>();
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(SalesStockNoDatesText)});
    EXPECT_EQ(w->table().rowCount(), 0);
    // The refusal has to go, or the check after the next build would still find it.
    messages.clear();
    setPeriod(QDate(2026, 12, 1), QDate(2026, 12, 17));
    w->currencyBox()->setChecked(false);
    w->BuildReport();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    mrl::data::DataSet &t = w->table();
    ASSERT_GT(t.rowCount(), 0);
    int traded = 0;
    for (t.first(); !t.eof(); t.next()) {
        // 1 to 17 December counts both ends, so an article can have traded on 17 days at most.
        const int days = t.fieldByName(QStringLiteral("Dney_torgovli")).asInteger();
        EXPECT_GE(days, 0);
        EXPECT_LE(days, 17);
        // Counts the rows with a quantity, so that a list of nothing but zeros fails below.
        traded += t.fieldByName(QStringLiteral("Pod_kolc")).asFloat() != 0 ? 1 : 0;
    }
    EXPECT_GT(traded, 0);
    // Only the demo's imported goods, so the golden stays short.
    OtborValues().Article = QStringLiteral("ДГ-");
    // The text is matched as a beginning, so ДГ-ЧАЙ passes the filter.
    OtborValues().ArticlePrefix = true;
    SessionFilterMenu().SetChecked(QStringLiteral("N43"), true);
    w->BuildReport();
    ASSERT_GT(t.rowCount(), 0);
    shot(*w, "sales-and-stock");
    expectGoldenAndWorkbook(*w, "sales_stock");
}

} // namespace tvrx::test

namespace tvrx::test {

TEST_P(ReportWindowsTest, StockRequestsAndDeliveriesFromTheirWarehouses)
{
    // A requests and an in-transit warehouse with two bills and two
    // receipts of an imported article the demo sells.
    const int requests = insertWarehouse(QStringLiteral("Склад заявок (тест)"));
    const int transit = insertWarehouse(QStringLiteral("Товары в пути (тест)"));
    // The report should pick 20 December with 4 and 22 December with 12. Taking the earliest line
    // would give 10 December for the deliveries, taking the latest 28 December for the requests,
    // and sums would give 13 and 15, so each wrong choice shows.
    const struct {
        int warehouse;
        const char *kind;
        QDate day;
        double quantity;
    } lines[] = {{requests, "С", QDate(2026, 12, 20), 4}, {requests, "С", QDate(2026, 12, 28), 9},
                 {transit, "П", QDate(2026, 12, 10), 3}, {transit, "П", QDate(2026, 12, 22), 12}};
    int id = 990100;
    for (const auto &l : lines) {
        // Raised before use, so the documents get 990101 to 990104, and each header shares its
        // number with its one goods line.
        ++id;
        const QDateTime when(l.day, QTime(10, 0));
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, DATE_P_POR, ID_SCLAD) VALUES (:id, :k, 'K', :d, :w)",
                  {{"id", id}, {"k", QString::fromUtf8(l.kind)}, {"d", when}, {"w", l.warehouse}});
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ORG_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                  " KOLC_PREDM) VALUES (:id, 1, 'ДГ-ЧАЙ', 'K', :w, :k, :d, :q)",
                  {{"id", id}, {"w", l.warehouse}, {"k", QString::fromUtf8(l.kind)}, {"d", when}, {"q", l.quantity}});
    }
    // The filter is set before the window opens, so its first build already sees it.
    OtborValues().Article = QStringLiteral("ДГ-");
    OtborValues().ArticlePrefix = true;
    SessionFilterMenu().SetChecked(QStringLiteral("N43"), true);
    auto w = open<TAnalizZapas>();
    w->tabs()->setCurrentIndex(1);
    EXPECT_TRUE(w->requestsBox()->isVisibleTo(w.get()));
    w->requestsBox()->setCurrentText(QStringLiteral("Склад заявок (тест)"));
    // Typed with a small letter although the warehouse was added with a capital: the lookup must
    // ignore case.
    w->transitBox()->setCurrentText(QStringLiteral("товары в пути (тест)"));
    w->BuildReport();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Анализ запасов, заявок и поставок"));
    mrl::data::DataSet &t = w->table();
    ASSERT_GT(t.rowCount(), 0);
    // Without this flag the loop would pass when the article is not listed at all.
    bool found = false;
    for (t.first(); !t.eof(); t.next()) {
        if (t.fieldByName(QStringLiteral("articul")).asString() != QStringLiteral("ДГ-ЧАЙ"))
            continue;
        found = true;
        EXPECT_EQ(t.fieldByName(QStringLiteral("datazayvki")).asDate(), QDate(2026, 12, 20));
        EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("Kolzayv")).asFloat(), 4);
        EXPECT_EQ(t.fieldByName(QStringLiteral("datapostav")).asDate(), QDate(2026, 12, 22));
        EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("Kolpostav")).asFloat(), 12);
        EXPECT_GT(t.fieldByName(QStringLiteral("prodday")).asFloat(), 0);
    }
    EXPECT_TRUE(found);
    shot(*w, "stock-requests");
    // Only the printed comparison depends on the Poppler tools; the workbook check below runs
    // without them.
    if (const QString missing = marel::testing::MissingPopplerTool(); missing.isEmpty()) {
        EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("sales_stock"), QStringLiteral("requests.txt"), printed(*w)));
    }
    const QString file = m_folder.filePath(QStringLiteral("requests.xlsx"));
    WriteDataSetWorkbook(file, w->windowTitle(), {}, ExportSource(t), false);
    mrl::officetest::ExpectWorkbookHoldsDataSet(file, t);

    // A name that is not in the list leaves its columns empty.
    w->requestsBox()->setCurrentText(QStringLiteral("Нет такого склада"));
    w->BuildReport();
    for (t.first(); !t.eof(); t.next())
        EXPECT_TRUE(t.fieldByName(QStringLiteral("datazayvki")).isNull());
    // The names come back in the next window.
    w->close();
    // The first window is closed and gone before the second opens, so the name can only come from
    // what was stored. It returns as typed, small letter included.
    w.reset();
    auto again = open<TAnalizZapas>();
    EXPECT_EQ(again->transitBox()->currentText(), QStringLiteral("товары в пути (тест)"));
}

} // namespace tvrx::test
