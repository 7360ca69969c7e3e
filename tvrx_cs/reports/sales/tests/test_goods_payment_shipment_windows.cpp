// The goods reports by payment and shipment on the demo company of 17
// December 2026, offscreen: each window lists groups and articles whose
// totals agree with the demo's own lines and payments, prints (golden read
// back from the PDF) and exports; the windows keep their switches, and a
// database error leaves the rows on screen.

#include "tvrx_cs/reports/sales/GoodsPaymentShipmentWindows.h"
#include "tvrx_cs/reports/tests/ReportWindowsFixture.h"

#include "platform/db/Db.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

namespace tvrx::test {

namespace {

// The value of Field in the row whose "Имя товара" is Tovar.
double payShipCell(mrl::data::DataSet &t, const QString &tovar, const char *field)
{
    // Moves the table's cursor and leaves it on the row found, so callers must not count on the
    // current row afterwards.
    for (t.first(); !t.eof(); t.next())
        if (t.fieldByName(QStringLiteral("Tovar")).asString() == tovar)
            return t.fieldByName(QLatin1String(field)).asFloat();
    ADD_FAILURE() << "no row " << tovar.toStdString();
    return 0;
}

// Lists the column in row order, group headers and totals included, and leaves the cursor past the
// last row.
QStringList payShipColumn(mrl::data::DataSet &t, const char *field)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << t.fieldByName(QLatin1String(field)).asString();
    return out;
}

} // namespace

// Counts the expected totals with its own SQL over the demo tables, then opens the three windows
// in turn and compares their grand total rows with them.
TEST_P(ReportWindowsTest, GoodsByPaymentAndShipmentAgreeWithTheDemoLinesAndPayments)
{
    const QString grand = QStringLiteral("ИТОГО ПО ВСЕМ ТОВАРАМ");
    // Whole days: a line stored with its date alone sorts before midnight
    // of that date as text on SQLite.
    const QVariantMap period{{"a", QDate(2026, 12, 1)}, {"b", QDate(2026, 12, 18)}};
    const mrl::db::Dialect &d = db().dialect();
    // Five columns together tie a payment line to its shipment line. PARTIA and SROK are compared
    // null-safe, since a plain = on two NULLs is not true in SQL and would drop such lines.
    const QString match = QStringLiteral("m.UNICUM_NUM = p.UNICUM_NUM AND m.ID_SCLAD = p.ID_SCLAD AND m.NAME_PREDM = p.NAME_PREDM AND ")
        + d.nullSafeEquals("m.PARTIA", "p.PARTIA") + " AND " + d.nullSafeEquals("m.SROK", "p.SROK");
    // The end date is exclusive: with b on 18 December a line of 17 December at 15:00 counts and
    // one of 18 December at 00:00 does not.
    auto sum = [this, &period](const QString &sql) { return db().scalar(sql, period).toDouble(); };
    const double shippedQty = sum("SELECT SUM(KOLC_PREDM) FROM SCL_MOVE WHERE TYPDOCM_PR = 'Р' AND DATE_PREDM >= :a AND DATE_PREDM < :b");
    const double shippedRub = sum("SELECT SUM(SUM_PREDM) FROM SCL_MOVE WHERE TYPDOCM_PR = 'Р' AND DATE_PREDM >= :a AND DATE_PREDM < :b");
    // EXISTS and not a join, so a payment line counts once however many shipment lines match it: 3
    // pieces matched by two lines stay 3, not 6. Both the payment and the shipment must fall in
    // the period.
    const double paidQty = sum("SELECT SUM(p.KOLC_PREDM) FROM SCL_PMOV p JOIN SCL_PLAT t ON t.UNICUM_PLT = p.UNICUM_PLT"
                               " WHERE t.DATE_P_POR >= :a AND t.DATE_P_POR < :b AND EXISTS (SELECT 1 FROM SCL_MOVE m WHERE "
                               + match + " AND m.TYPDOCM_PR = 'Р' AND m.DATE_PREDM >= :a AND m.DATE_PREDM < :b)");
    // Here only the payment's date is bounded; the goods may have been shipped before the period.
    const double paidRub = sum("SELECT SUM(p.SUM_PREDM) FROM SCL_PMOV p JOIN SCL_PLAT t ON t.UNICUM_PLT = p.UNICUM_PLT"
                               " WHERE p.TYPDOCM_PR = 'Р' AND t.DATE_P_POR >= :a AND t.DATE_P_POR < :b");
    // Two parts that do not overlap: payment lines joined to their shipment lines, and shipment
    // lines with no payment line at all, whose SUM_OPL counts by the invoice's OPLTDATE.
    const double paidByDates =
        sum("SELECT SUM(p.SUM_PREDM) FROM SCL_PMOV p JOIN SCL_PLAT t ON t.UNICUM_PLT = p.UNICUM_PLT JOIN SCL_MOVE m ON " + match
            + " WHERE m.TYPDOCM_PR = 'Р' AND t.DATE_P_POR >= :a AND t.DATE_P_POR < :b")
        + sum("SELECT SUM(m.SUM_OPL) FROM SCL_MOVE m JOIN SCL_NAKL n ON n.UNICUM_NUM = m.UNICUM_NUM"
              " WHERE m.TYPDOCM_PR = 'Р' AND m.KOLC_PREDM <> 0 AND n.OPLTDATE >= :a AND n.OPLTDATE < :b"
              " AND NOT EXISTS (SELECT 1 FROM SCL_PMOV p WHERE " + match + ")");
    // With a zero here an empty report could agree with the queries.
    ASSERT_GT(shippedQty, 0);
    ASSERT_GT(paidQty, 0);

    auto shipped = open<TOtc_oplotgrtovar>();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    mrl::data::DataSet &s = shipped->table();
    // The panel names the current row's goods.
    const auto *current = shipped->findChild<QLabel *>(QStringLiteral("DBText1"));
    ASSERT_NE(current, nullptr);
    // Read before payShipColumn() walks the cursor away, as the label follows the current row.
    EXPECT_TRUE(current->text().startsWith(QStringLiteral("Гр."))) << current->text().toStdString();
    EXPECT_TRUE(payShipColumn(s, "Tovar").first().startsWith(QStringLiteral("Гр.")));
    EXPECT_NEAR(payShipCell(s, grand, "kol"), shippedQty, 1e-6);
    EXPECT_NEAR(payShipCell(s, grand, "kolopl"), paidQty, 1e-6);
    EXPECT_NEAR(payShipCell(s, grand, "kolnopl"), shippedQty - paidQty, 1e-6);
    if (marel::testing::MissingPopplerTool().isEmpty()) {
        EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("goods_payment_shipment"), QStringLiteral("shipped.txt"),
                                                  printed(*shipped)));
    }

    auto balance = open<TOtc_opltovardat2>();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    mrl::data::DataSet &b = balance->table();
    EXPECT_NEAR(payShipCell(b, grand, "sumrub"), shippedRub, 1e-6);
    EXPECT_NEAR(payShipCell(b, grand, "SumRubOpl"), paidRub, 1e-6);
    // A row follows the grand total here, so that total is looked up by name and not taken from
    // the end.
    EXPECT_EQ(payShipColumn(b, "Tovar").last(), QStringLiteral("НЕТОВАРНЫЕ ОСТАТКИ"));
    shot(*balance, "goods-payment-shipment");
    if (marel::testing::MissingPopplerTool().isEmpty()) {
        EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("goods_payment_shipment"), QStringLiteral("balance.txt"),
                                                  printed(*balance)));
    }

    auto byDates = open<TOtc_opltovardat>();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    EXPECT_TRUE(byDates->windowTitle().startsWith(QStringLiteral("Отчет об оплате реализованных товаров по диапазону оплаты")))
        << byDates->windowTitle().toStdString();
    EXPECT_NEAR(payShipCell(byDates->table(), grand, "Sum_opl"), paidByDates, 1e-6);
    expectGoldenAndWorkbook(*byDates, "goods_payment_shipment");
}

TEST_P(ReportWindowsTest, GoodsByPaymentWindowsKeepTheirSwitchesAndTheirRowsOnAnError)
{
    {
        auto w = open<TOtc_opltovardat>();
        w->prepaymentItem()->setChecked(true);
        w->BuildReport();
        EXPECT_TRUE(w->windowTitle().contains(QStringLiteral(" и предоплате"))) << w->windowTitle().toStdString();
        w->close();
    }
    // The first window is gone with its scope, so the tick can only come from what was saved.
    EXPECT_TRUE(open<TOtc_opltovardat>()->prepaymentItem()->isChecked());

    {
        auto w = open<TOtc_opltovardat2>();
        const int rows = w->table().rowCount();
        // Unchanged row counts below would prove nothing on an empty table.
        ASSERT_GT(rows, 1);
        // A contract nobody has leaves everything; the text is kept.
        w->contractEdit()->setText(QStringLiteral("НЕТ ТАКОГО'%_"));
        // The quote, % and _ in the text would upset a statement that pasted it in or matched it
        // as a pattern.
        w->BuildReport();
        EXPECT_EQ(w->table().rowCount(), rows);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
        // A failing statement shows its error and the rows stay.
        db().exec(QStringLiteral("ALTER TABLE SCL_PMOV RENAME TO SCL_PMOV_AWAY"));
        w->BuildReport();
        // The table gets its name back before the checks, so that whatever they find, later
        // queries work again.
        db().exec(QStringLiteral("ALTER TABLE SCL_PMOV_AWAY RENAME TO SCL_PMOV"));
        EXPECT_EQ(messages.size(), 1);
        EXPECT_EQ(w->table().rowCount(), rows);
    }
    EXPECT_EQ(open<TOtc_opltovardat2>()->contractEdit()->text(), QStringLiteral("НЕТ ТАКОГО'%_"));

    // With "Имя товара" hidden the group headers show in "Артикул".
    auto w = open<TOtc_oplotgrtovar>();
    // Hidden on the table itself; the next build has to notice it and move the header text.
    w->table().fieldByName(QStringLiteral("Tovar")).setVisible(false);
    w->BuildReport();
    const QStringList codes = payShipColumn(w->table(), "Articul");
    ASSERT_FALSE(codes.isEmpty());
    EXPECT_TRUE(codes.first().startsWith(QStringLiteral("Гр."))) << codes.first().toStdString();
}

} // namespace tvrx::test
