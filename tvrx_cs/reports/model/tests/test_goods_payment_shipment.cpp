// The goods reports by payment and shipment on both engines, over one small
// company of March 2026: an invoice line paid by two payment lines, one in
// the period and one after it; a payment line with a NULL lot against a line
// with a lot (no match) and one with the same NULL lot and expiry (a match);
// an article with 0 units per pack and one without the value; a line of
// quantity 0 with a payment; a line paid by its paid mark only; a payment
// ahead of its shipment; a customer's return; a contract "K-1" and a blank
// contract; and the same company without a date filter.

#include "tvrx_cs/reports/model/GoodsPaymentShipment.h"

#include "tvrx_cs/reports/model/tests/ReportTestSession.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tvrx;

namespace {

QVariant payShipDay(int month, int day)
{
    return QDateTime(QDate(2026, month, day), QTime(12, 0));
}

class GoodsPaymentShipmentTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        w = insertWarehouse(QStringLiteral("Склад 1"));
        const struct {
            const char *code, *name, *group;
            QVariant perPack, litres;
        } goods[] = {{"A1", "Сок", "Напитки", 6, 1.5}, {"A2", "Вода", "Напитки", 0, 0.5}, {"B1", "Хлеб", "Хлеб", {}, {}}};
        for (const auto &g : goods)
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NGROUP_TVR, EDN_V_UPAK, BALL1)"
                      " VALUES (:c, :w, :n, :g, :u, :b)",
                      {{"c", QString::fromUtf8(g.code)}, {"w", w}, {"n", QString::fromUtf8(g.name)},
                       {"g", QString::fromUtf8(g.group)}, {"u", g.perPack}, {"b", g.litres}});
        const struct {
            int id;
            const char *kind;
            QVariant date, paidMark;
            bool returned;
        } docs[] = {{1, "Р", payShipDay(3, 10), {}, false}, {2, "Р", payShipDay(3, 20), {}, false},
                    {3, "Р", payShipDay(2, 20), {}, false}, {4, "П", payShipDay(3, 25), {}, true},
                    {5, "Р", payShipDay(3, 5), payShipDay(3, 6), false}, {6, "Р", payShipDay(3, 28), {}, false},
                    {7, "Р", payShipDay(3, 12), {}, false}};
        for (const auto &d : docs)
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, OPLTDATE, ID_SCLAD, VOZVRAT_PR)"
                      " VALUES (:id, :k, :d, :o, :w, :r)",
                      {{"id", d.id}, {"k", QString::fromUtf8(d.kind)}, {"d", d.date}, {"o", d.paidMark}, {"w", w},
                       {"r", d.returned}});
        const QVariant none;
        const QVariant expiry = QDateTime(QDate(2026, 12, 31), QTime(0, 0));
        const struct {
            int doc;
            const char *code;
            double qty, sum, val;
            QVariant litres, lot, srok, contract;
            double uchet, ucval, price, valPrice, paidQty, paidSum, paidVal;
        } lines[] = {
            {1, "A1", 12, 1200, 12, 18, "L1", none, "K-1", 960, 9.6, 100, 1, 0, 0, 0},
            {2, "A2", 10, 100, 1, 5, none, expiry, "", 80, 0.8, 10, 0.1, 0, 0, 0},
            {2, "B1", 5, 50, 0.5, none, "L2", none, "", 40, 0.4, 10, 0.1, 0, 0, 0},
            {3, "A1", 3, 300, 3, 4.5, "L1", none, none, 240, 2.4, 100, 1, 0, 0, 0},
            {4, "A1", 1, 100, 1, 1.5, "L1", none, none, 80, 0.8, 100, 1, 0, 0, 0},
            {5, "B1", 2, 20, 0.2, none, none, none, none, 16, 0.16, 10, 0.1, 2, 20, 0.2},
            {6, "A2", 0, 0, 0, none, "Z", none, none, 0, 0, 0, 0, 0, 0, 0},
            {7, "B1", 1, 10, 0.1, none, "L7", none, none, 8, 0.08, 10, 0.1, 0, 0, 0},
        };
        int no = 0;
        for (const auto &l : lines) {
            const bool incoming = l.doc == 4;
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                      " KOLC_PREDM, SUM_PREDM, SUM_VALUT, BALL1, PARTIA, SROK, CONTRACT_N, VOZVRAT_PR, SUM_UCHET, SUM_UCVAL,"
                      " CENA_PREDM, VALUT_CENA, KOLC_OPL, SUM_OPL, SUMVAL_OPL)"
                      " SELECT :doc, :no, :c, :w, n.TYPE_DOC, n.DATE_P_POR, :q, :s, :v, :b, :lot, :srok, :k, :r, :u, :uv,"
                      " :p, :vp, :kq, :ks, :kv FROM SCL_NAKL n WHERE n.UNICUM_NUM = :doc",
                      {{"doc", l.doc}, {"no", ++no}, {"c", QString::fromUtf8(l.code)}, {"w", w}, {"q", l.qty},
                       {"s", l.sum}, {"v", l.val}, {"b", l.litres}, {"lot", l.lot}, {"srok", l.srok}, {"k", l.contract},
                       {"r", incoming}, {"u", l.uchet}, {"uv", l.ucval}, {"p", l.price}, {"vp", l.valPrice},
                       {"kq", l.paidQty}, {"ks", l.paidSum}, {"kv", l.paidVal}});
        }
        const struct {
            int id;
            QVariant date;
            double noGoods, noGoodsVal;
            QVariant contract;
        } payments[] = {{1, payShipDay(3, 15), 7, 0.07, none}, {2, payShipDay(4, 5), 3, 0.03, "K-1"},
                        {3, payShipDay(2, 25), 0, 0, none}};
        for (const auto &p : payments)
            db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, DATE_P_POR, TYPE_POR, SUM_POR, NOTOVAROST, NOTOVARVAL,"
                      " CONTR_POR, ID_SCLAD) VALUES (:id, :id, :d, :t, 0, :o, :ov, :k, :w)",
                      {{"id", p.id}, {"d", p.date}, {"t", true}, {"o", p.noGoods}, {"ov", p.noGoodsVal},
                       {"k", p.contract}, {"w", w}});
        const struct {
            int plat, doc;
            const char *code;
            QVariant lot, srok;
            double qty, sum, val;
        } paid[] = {
            {1, 1, "A1", "L1", none, 6, 600, 6},
            {2, 1, "A1", "L1", none, 4, 400, 4},   // after the period
            {1, 2, "A2", none, expiry, 10, 100, 1}, // NULL lot on both sides
            {1, 2, "B1", none, none, 5, 50, 0.5},   // NULL against the line's "L2"
            {1, 6, "A2", "Z", none, 0, 5, 0.05},    // pays a line of quantity 0
            {3, 7, "B1", "L7", none, 1, 10, 0.1},   // ahead of the shipment
        };
        for (const auto &p : paid)
            db().exec("INSERT INTO SCL_PMOV (UNICUM_PLT, UNICUM_NUM, NAME_PREDM, ID_SCLAD, KOLC_PREDM, SUM_PREDM, SUM_VALUT,"
                      " PARTIA, SROK, TYPDOCM_PR, VOZVRAT_PR) VALUES (:p, :d, :c, :w, :q, :s, :v, :lot, :srok, 'Р', :r)",
                      {{"p", p.plat}, {"d", p.doc}, {"c", QString::fromUtf8(p.code)}, {"w", w}, {"q", p.qty},
                       {"s", p.sum}, {"v", p.val}, {"lot", p.lot}, {"srok", p.srok}, {"r", false}});
    }

    TJournalFilterInputs inputs(bool dated)
    {
        menu.SetEnabled(QStringLiteral("N66"), dated);
        values.DateFrom = QDate(2026, 3, 1);
        values.DateTo = QDate(2026, 3, 31);
        return tvrx::testing::ReportTestInputs(db(), menu, values);
    }

    int w = 0;
    TFilterMenuState menu;
    TOtborValues values;
};

// A row as "Товар|Артикул|v1 v2 ...", figures rounded to 4 places, "-" for an empty cell.
QString payShipLine(const TPayShipRow &r)
{
    QStringList cells;
    for (const QVariant &v : r.values)
        cells << (v.isNull() ? QStringLiteral("-") : QString::number(std::round(v.toDouble() * 10000) / 10000, 'g', 10));
    return r.tovar + QLatin1Char('|') + r.articul + QLatin1Char('|') + cells.join(QLatin1Char(' '));
}

QStringList payShipLines(const QList<TPayShipRow> &rows)
{
    QStringList out;
    for (const TPayShipRow &r : rows)
        out << payShipLine(r);
    return out;
}

TEST_P(GoodsPaymentShipmentTest, ShippedAndPaidCountEachLineOnceAndEachPaymentOfThePeriod)
{
    // Сок: 12 shipped, 6 of it paid in March (the 4 paid in April are not);
    // Вода: 0 units per pack gives packs as quantity, the NULL lots match;
    // Хлеб: the payment with a NULL lot pays no line with "L2", and the
    // February payment lies outside the period.
    EXPECT_EQ(payShipLines(LoadShippedAndPaidGoods(db(), inputs(true), {})),
              (QStringList{"Гр.Напитки||",
                           "Сок|A1|12 2 18 12 6 1 9 6 6 1 9 6",
                           "Вода|A2|10 10 5 1 10 10 5 1.05 0 0 0 -0.05",
                           "НАПИТКИ|ИТОГО|22 12 23 13 16 11 14 7.05 6 1 9 5.95",
                           " ||",
                           "Гр.Хлеб||",
                           "Хлеб|B1|8 8 0 0.8 0 0 0 0 8 8 0 0.8",
                           "ХЛЕБ|ИТОГО|8 8 0 0.8 0 0 0 0 8 8 0 0.8",
                           " ||",
                           "ИТОГО ПО ВСЕМ ТОВАРАМ|ИТОГО|30 20 23 13.8 16 11 14 7.05 14 9 9 6.75"}));
}

TEST_P(GoodsPaymentShipmentTest, WithoutADateFilterEveryLineAndPaymentCounts)
{
    const QStringList rows = payShipLines(LoadShippedAndPaidGoods(db(), inputs(false), {.tovarHidden = true}));
    ASSERT_EQ(rows.size(), 10);
    EXPECT_EQ(rows[0], "Гр.Напитки|Гр.Напитки|");
    EXPECT_EQ(rows[1], "Сок|A1|15 2.5 22.5 15 10 1.6667 15 10 5 0.8333 7.5 5");
    EXPECT_EQ(rows[6], "Хлеб|B1|8 8 0 0.8 1 1 0 0.1 7 7 0 0.7");
}

TEST_P(GoodsPaymentShipmentTest, TheFiguresAgreeWithTheLinesAndPaymentsThemselves)
{
    // Shipped straight from the lines and paid straight from the payment
    // lines of March that match a line by lot and expiry, NULL equal to NULL.
    const mrl::db::Dialect &d = db().dialect();
    const QVariantMap period{{"a", payShipDay(3, 1)}, {"b", QDateTime(QDate(2026, 4, 1), QTime(0, 0))}};
    const double shipped = db().scalar(QStringLiteral("SELECT SUM(KOLC_PREDM) FROM SCL_MOVE WHERE TYPDOCM_PR = 'Р'"
                                                      " AND DATE_PREDM >= :a AND DATE_PREDM < :b"),
                                       period).toDouble();
    const double paid = db().scalar(QStringLiteral("SELECT SUM(p.KOLC_PREDM) FROM SCL_PMOV p JOIN SCL_PLAT t ON t.UNICUM_PLT = p.UNICUM_PLT"
                                                   " WHERE t.DATE_P_POR >= :a AND t.DATE_P_POR < :b AND EXISTS (SELECT 1 FROM SCL_MOVE m"
                                                   " WHERE m.UNICUM_NUM = p.UNICUM_NUM AND m.NAME_PREDM = p.NAME_PREDM AND m.TYPDOCM_PR = 'Р'"
                                                   " AND m.DATE_PREDM >= :a AND m.DATE_PREDM < :b AND ")
                                        + d.nullSafeEquals("m.PARTIA", "p.PARTIA") + " AND " + d.nullSafeEquals("m.SROK", "p.SROK")
                                        + ")",
                                    period).toDouble();
    const TPayShipRow grand = LoadShippedAndPaidGoods(db(), inputs(true), {}).last();
    EXPECT_DOUBLE_EQ(grand.values[0].toDouble(), shipped);
    EXPECT_DOUBLE_EQ(grand.values[4].toDouble(), paid);
    EXPECT_DOUBLE_EQ(grand.values[8].toDouble(), shipped - paid);
}

TEST_P(GoodsPaymentShipmentTest, TheBalanceShowsPaidUnpaidReturnsAndTheNonGoodsPart)
{
    // Unpaid up to the end: Сок 15 shipped to March less 6 paid; Хлеб 8 less
    // 5 in March and 1 ahead of it. Unpaid and unreturned: shipped less the
    // return less the money received.
    EXPECT_EQ(payShipLines(LoadShipmentPaymentBalance(db(), inputs(true), std::nullopt, {})),
              (QStringList{"Гр.Напитки||",
                           "Сок|A1|12 2 18 12 6 1 9 6 9 1.5 13.5 9 1200 600 900 100 800",
                           "Вода|A2|10 10 5 1 10 10 5 1.05 0 0 0 -0.05 100 105 -5 0 -5",
                           "НАПИТКИ|ИТОГО|22 12 23 13 16 11 14 7.05 9 1.5 13.5 8.95 1300 705 895 100 795",
                           " ||",
                           "Гр.Хлеб||",
                           "Хлеб|B1|8 8 0 0.8 5 5 0 0.5 2 2 0 0.2 80 50 20 0 20",
                           "ХЛЕБ|ИТОГО|8 8 0 0.8 5 5 0 0.5 2 2 0 0.2 80 50 20 0 20",
                           " ||",
                           "ИТОГО ПО ВСЕМ ТОВАРАМ|ИТОГО|30 20 23 13.8 21 16 14 7.55 11 3.5 13.5 9.15 1380 755 915 100 815",
                           "НЕТОВАРНЫЕ ОСТАТКИ|ИТОГО|0 0 0 0 0 0 0 0.07 0 0 0 0 0 7 - - -"}));
}

TEST_P(GoodsPaymentShipmentTest, TheBalanceLeavesOutOneContract)
{
    const struct {
        const char *contract;
        const char *bread, *juice;
    } cases[] = {
        // "K-1" typed in another case and with blanks: the invoice of Сок goes,
        // and its April payment; the March one has no contract and stays.
        {" k-1 ", "Хлеб|B1|8 8 0 0.8 5 5 0 0.5 2 2 0 0.2 80 50 20 0 20",
         "Сок|A1|0 0 0 0 6 1 9 6 -3 -0.5 -4.5 -3 0 600 -300 100 -400"},
        // Only blanks: the blank contract goes (the second invoice's lines),
        // lines without a contract stay.
        {"   ", "Хлеб|B1|3 3 0 0.3 5 5 0 0.5 -3 -3 0 -0.3 30 50 -30 0 -30",
         "Сок|A1|12 2 18 12 6 1 9 6 9 1.5 13.5 9 1200 600 900 100 800"},
    };
    for (const auto &c : cases) {
        const QStringList rows =
            payShipLines(LoadShipmentPaymentBalance(db(), inputs(true), QString::fromUtf8(c.contract), {}));
        EXPECT_TRUE(rows.contains(QString::fromUtf8(c.bread))) << c.contract << "\n" << rows.join('\n').toStdString();
        EXPECT_TRUE(rows.contains(QString::fromUtf8(c.juice))) << c.contract << "\n" << rows.join('\n').toStdString();
    }
}

TEST_P(GoodsPaymentShipmentTest, WithoutADateFilterTheBalanceIsShippedLessPaid)
{
    // The period and the span up to its end are the same: unpaid = shipped - paid.
    const QList<TPayShipRow> rows = LoadShipmentPaymentBalance(db(), inputs(false), std::nullopt, {});
    for (const TPayShipRow &r : rows) {
        if (r.kind != TPayShipRowKind::Goods)
            continue;
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(r.values[8 + c].toDouble(), r.values[c].toDouble() - r.values[4 + c].toDouble(), 1e-9) << payShipLine(r).toStdString();
        EXPECT_NEAR(r.values[14].toDouble(), r.values[12].toDouble() - r.values[13].toDouble(), 1e-9);
    }
    // Every payment's part tied to no goods.
    EXPECT_EQ(payShipLine(rows.last()), "НЕТОВАРНЫЕ ОСТАТКИ|ИТОГО|0 0 0 0 0 0 0 0.1 0 0 0 0 0 10 - - -");
}

TEST_P(GoodsPaymentShipmentTest, PaidGoodsByPaymentDates)
{
    const struct {
        bool dated, prepayment;
        QStringList rows;
    } cases[] = {
        // Хлеб by its paid mark; Вода's line of quantity 0 adds its payment
        // but no book value; prices from the article's first row.
        {true, false, {"Гр.Напитки||", "Сок|A1|600 480 6 4.8 6 100 80 1 0.8", "Вода|A2|105 80 1.05 0.8 10 5 8 0.05 0.08",
                       "Итого гр.НАПИТКИ|ИТОГО|705 560 7.05 5.6 16 - - - -", " ||", "Гр.Хлеб||",
                       "Хлеб|B1|20 16 0.2 0.16 2 10 8 0.1 0.08", "Итого гр.ХЛЕБ|ИТОГО|20 16 0.2 0.16 2 - - - -", " ||",
                       "ИТОГО ПО ВСЕМ ТОВАРАМ|ИТОГО|725 576 7.25 5.76 18 - - - -"}},
        // The February payment for a March shipment joins.
        {true, true, {"Гр.Напитки||", "Сок|A1|600 480 6 4.8 6 100 80 1 0.8", "Вода|A2|105 80 1.05 0.8 10 5 8 0.05 0.08",
                      "Итого гр.НАПИТКИ|ИТОГО|705 560 7.05 5.6 16 - - - -", " ||", "Гр.Хлеб||",
                      "Хлеб|B1|30 24 0.3 0.24 3 10 8 0.1 0.08", "Итого гр.ХЛЕБ|ИТОГО|30 24 0.3 0.24 3 - - - -", " ||",
                      "ИТОГО ПО ВСЕМ ТОВАРАМ|ИТОГО|735 584 7.35 5.84 19 - - - -"}},
        // Every payment, with or without the prepayment switch.
        {false, true, {"Гр.Напитки||", "Сок|A1|1000 800 10 8 10 100 80 1 0.8", "Вода|A2|105 80 1.05 0.8 10 5 8 0.05 0.08",
                       "Итого гр.НАПИТКИ|ИТОГО|1105 880 11.05 8.8 20 - - - -", " ||", "Гр.Хлеб||",
                       "Хлеб|B1|30 24 0.3 0.24 3 10 8 0.1 0.08", "Итого гр.ХЛЕБ|ИТОГО|30 24 0.3 0.24 3 - - - -", " ||",
                       "ИТОГО ПО ВСЕМ ТОВАРАМ|ИТОГО|1135 904 11.35 9.04 23 - - - -"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(payShipLines(LoadPaidGoodsByDates(db(), inputs(c.dated), c.prepayment, {})), c.rows)
            << c.dated << c.prepayment;
    EXPECT_EQ(payShipLines(LoadPaidGoodsByDates(db(), inputs(false), false, {})), cases[2].rows);
}

TEST_P(GoodsPaymentShipmentTest, ALoginKeptToAccountedSalesSeesOnlyThem)
{
    db().exec("UPDATE SCL_MOVE SET STND_UCHET = CASE WHEN UNICUM_NUM = 5 THEN :y ELSE :n END", {{"y", true}, {"n", false}});
    TJournalFilterInputs in = inputs(true);
    in.allowed = [](const QString &f) { return f != QStringLiteral("N86_only_uch_rsh"); };
    const QStringList paid = payShipLines(LoadPaidGoodsByDates(db(), in, false, {}));
    EXPECT_EQ(paid, (QStringList{"Гр.Хлеб||", "Хлеб|B1|20 16 0.2 0.16 2 10 8 0.1 0.08",
                                 "Итого гр.ХЛЕБ|ИТОГО|20 16 0.2 0.16 2 - - - -", " ||",
                                 "ИТОГО ПО ВСЕМ ТОВАРАМ|ИТОГО|20 16 0.2 0.16 2 - - - -"}));
    const QStringList shipped = payShipLines(LoadShippedAndPaidGoods(db(), in, {}));
    EXPECT_EQ(shipped.last(), "ИТОГО ПО ВСЕМ ТОВАРАМ|ИТОГО|2 2 0 0.2 0 0 0 0 2 2 0 0.2");
}

TEST_P(GoodsPaymentShipmentTest, FilterTextsAreBoundAndAnEmptyResultSaysSo)
{
    // Quotes, % and _ in the goods filters are values, not SQL.
    for (const char *text : {"O'Brien", "100%", "a_b", "\"; DROP TABLE SCL_MOVE; --"}) {
        values.GoodsGroup = QString::fromUtf8(text);
        values.Article = QString::fromUtf8(text);
        menu.SetChecked(QStringLiteral("N44"), true);
        menu.SetChecked(QStringLiteral("N43"), true);
        const TJournalFilterInputs in = inputs(true);
        for (const QList<TPayShipRow> &rows : {LoadShippedAndPaidGoods(db(), in, {}), LoadPaidGoodsByDates(db(), in, true, {}),
                                               LoadShipmentPaymentBalance(db(), in, QString::fromUtf8(text), {})})
            EXPECT_EQ(payShipLines(rows), QStringList{"Отсутствуют товары||"}) << text;
    }
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_MOVE")).toInt() > 0);
}

TEST(PaidGoodsCaption, NamesThePeriodAndTheGoodsFilter)
{
    TFilterMenuState menu;
    TOtborValues v;
    v.Article = QStringLiteral("A1");
    v.ArticlePrefix = true;
    v.GoodsGroup = QStringLiteral("Напитки");
    v.GoodsGroupExact = true;
    menu.SetEnabled(QStringLiteral("N66"), true);
    menu.SetChecked(QStringLiteral("N43"), true);
    menu.SetChecked(QStringLiteral("N44"), true);
    EXPECT_EQ(PaidGoodsCaption(menu, v, true, QStringLiteral(" с 01.03.2026 по 31.03.2026")),
              QStringLiteral("Отчет об оплате реализованных товаров по диапазону оплаты и предоплате,"
                             " с 01.03.2026 по 31.03.2026 арт.=нач\"A1\" гр.=\"Напитки\""));
    menu.SetEnabled(QStringLiteral("N66"), false);
    menu.SetChecked(QStringLiteral("N43"), false);
    menu.SetChecked(QStringLiteral("N44"), false);
    EXPECT_EQ(PaidGoodsCaption(menu, v, false, QStringLiteral("x")),
              QStringLiteral("Отчет об оплате реализованных товаров по диапазону оплаты"));
}

MAREL_DB_ENGINES(GoodsPaymentShipmentTest);

} // namespace
