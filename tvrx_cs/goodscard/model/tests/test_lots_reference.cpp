// The lots list, its movement sums and totals, the note and the removal of
// empty lots, on both engines.

#include "tvrx_cs/goodscard/model/LotsReference.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <functional>

namespace tvrx {
namespace {

// Tests the lots list, its filters and caption, the movement sums and totals, the removal of empty
// lots and the editing of a lot's note. The fixture stores six lots in two warehouses, with bar
// codes, and adds movement lines when a test asks for them. Filters travel in a TLotsQueryInput
// that is given to the list, the totals and the search for empty lots alike, and the lots found
// then go to the removal as keys. A lot is known by article, warehouse, lot name and expiry, of
// which the last two may be null, so many cases turn on null matching null.
const QDate kMay(2026, 5, 1);
const QDate kOld(2025, 1, 1);

// The rows are picked so that filters can tell them apart: one article with an apostrophe and no
// goods type, one lot name with a plus, one unnamed lot without expiry, and the same article and
// lot in both warehouses.
class LotsReferenceTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        w1 = insertWarehouse("Основной");
        w2 = insertWarehouse("Второй");
        article("A1", w1, "Напитки", "Лотос", QStringLiteral("Еда"), 2);
        article("B'1", w1, "Напитки", "Нева", QVariant(), 0);
        article("C1", w1, "Посуда", "Лотос", QStringLiteral("Быт"), 0);
        article("A1", w2, "Напитки", "Лотос", QStringLiteral("Еда"), 2);
        // Five lots lie in the first warehouse, with stocks 5, 0, 3, 0 and 0, and one in the
        // second with 2. The removal and totals tests count on these figures.
        lot("A1", w1, "L1", kMay, 5, 0, 100, 60);
        lot("A1", w1, "L2", QVariant(), 0, 0, 10, 5);
        lot("A1", w1, QVariant(), QVariant(), 3, 3, 20, 10);
        lot("B'1", w1, "L1", kOld, 0, 0, 50, 40);
        lot("C1", w1, "P+SHOP", QDate(2026, 1, 1), 0, 0, 7, 5);
        lot("A1", w2, "L1", kMay, 2, 0, 100, 60);
        code("A1", "L1", kMay, "111");
        code("A1", "L1", kMay, "112");
        code("A1", QVariant(), QVariant(), "113");
        code("A1", "L1", QVariant(), "114");
        // The document header that the movement lines refer to; move() writes each of its lines
        // under number 1.
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, ID_SCLAD) VALUES (1, 'П', :d, :s)",
                  {{"d", QDate(2026, 2, 1)}, {"s", w1}});
    }

    void article(const char *code, int sclad, const char *group, const char *supplier, const QVariant &type,
                 double currencyPrice)
    {
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NGROUP_TVR, DOP2_ARTIC, TIP_TOVR, CENA_VALT,"
                  " EDN_V_UPAK) VALUES (:c, :w, :n, :g, :s, :t, :v, 1)",
                  {{"c", QString::fromUtf8(code)}, {"w", sclad}, {"n", QStringLiteral("Товар ") + QString::fromUtf8(code)},
                   {"g", QString::fromUtf8(group)}, {"s", QString::fromUtf8(supplier)},
                   {"t", type}, {"v", currencyPrice}});
    }

    void lot(const char *code, int sclad, const QVariant &batch, const QVariant &expiry, double stock, double opening,
             double retail, double accounting)
    {
        // N10 holds the retail price and N3 the accounting price. N4, the accounting price in
        // currency, is fixed at 1, so the currency total equals the stock.
        db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, OSTATOK_NEWPERIOD, N10, N3, N4)"
                  " VALUES (:a, :w, :p, :s, :o, :n, :r, :u, 1)",
                  {{"a", QString::fromUtf8(code)}, {"w", sclad}, {"p", batch}, {"s", expiry}, {"o", stock},
                   {"n", opening}, {"r", retail}, {"u", accounting}});
    }

    void code(const char *article, const QVariant &batch, const QVariant &expiry, const char *barcode)
    {
        db().exec("INSERT INTO SCL_CODE (ARTIC, PARTIA, SROK, BAR_KIND, BARCODE, CODE) VALUES (:a, :p, :s, 0, :b, 1)",
                  {{"a", QString::fromUtf8(article)}, {"p", batch}, {"s", expiry}, {"b", QString::fromUtf8(barcode)}});
    }

    // Movement kinds are told apart by letter: "П" for incoming, "Р" for sold and "С" for bills,
    // which reserve stock when counted is true.
    struct Line {
        const char *kind;
        int sclad;
        const char *article;
        QVariant batch, expiry;
        double qty, paidQty, paid, accounting;
        bool counted = true;
        double ball4 = 0;
    };
    void move(const Line &l)
    {
        // The same amounts go into the rouble and the currency columns, so both sums of a lot must
        // agree. The counter gives each line its own number within the one document.
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM,"
                  " KOLC_OPL, SUM_OPL, SUMVAL_OPL, SUM_UCHET, SUM_UCVAL, STND_UCHET, PARTIA, SROK, BALL4)"
                  " VALUES (1, :n, :a, :s, :k, :d, :q, :kq, :sp, :sp, :u, :u, :st, :p, :e, :b4)",
                  {{"n", ++lines}, {"a", QString::fromUtf8(l.article)}, {"s", l.sclad}, {"k", QString::fromUtf8(l.kind)},
                   {"d", QDate(2026, 2, 1)}, {"q", l.qty}, {"kq", l.paidQty}, {"sp", l.paid}, {"u", l.accounting},
                   {"st", l.counted}, {"p", l.batch}, {"e", l.expiry}, {"b4", l.ball4}});
    }
    // Besides ordinary lines this has near misses that a grouped query could wrongly take in: a
    // bill that isn't counted, a line without quantity, and a sale of the same lot name with no
    // expiry.
    void moves()
    {
        move({"П", w1, "A1", "L1", kMay, 10, 4, 400, 0, true, 3});
        move({"Р", w1, "A1", "L1", kMay, 4, 2, 0, 240, true, 1});
        move({"Р", w2, "A1", "L1", kMay, 1, 1, 0, 100});
        move({"С", w1, "A1", "L1", kMay, 2, 1, 0, 0, true});
        move({"С", w1, "A1", "L1", kMay, 7, 7, 0, 0, false});
        move({"Р", w1, "A1", "L1", kMay, 0, 5, 0, 999});          // no quantity: left out
        move({"Р", w1, "A1", "L1", QVariant(), 3, 3, 0, 30});      // another expiry
        move({"Р", w1, "A1", QVariant(), QVariant(), 2, 2, 0, 20}); // the lot without a name
        move({"Р", w1, "B'1", "L1", kOld, 1, 0, 0, 50});
    }

    QStringList listed(const TLotsQueryInput &in)
    {
        mrl::db::Params params;
        mrl::db::Query q(db());
        q.exec(LotsListSql(db().dialect(), in, params), params);
        QStringList rows;
        // A null lot or bar code turns into an empty part, so the unnamed lot reads as "A1/1//113"
        // when the warehouse id is 1.
        while (q.next())
            rows << QStringLiteral("%1/%2/%3/%4").arg(q.value("ARTICUL").toString(), q.value("ID_SCLAD").toString(),
                                                      q.value("PARTIA").toString(), q.value("BARCODE").toString());
        return rows;
    }

    QStringList zeroLots(const TLotsQueryInput &in)
    {
        QStringList keys;
        for (const TLotKey &k : ShownZeroLots(db(), in))
            keys << k.article + QLatin1Char('/') + k.lot.toString();
        // Sorted so that the comparisons don't depend on the order in which the query gives the
        // lots.
        keys.sort();
        return keys;
    }

    QString lotsLeft() { return rowsOf("SELECT ARTICUL, ID_SCLAD, PARTIA FROM SCL_SROK ORDER BY ARTICUL, ID_SCLAD, PARTIA"); }

    int w1 = 0, w2 = 0, lines = 0;
};

// A bar code joins a lot when both lot name and expiry agree, with null equal to null. A lot
// therefore takes one row per matching code, and one row with an empty code if none match.
TEST_P(LotsReferenceTest, ListsALotOncePerBarCodeRowMatchingItsLotAndExpiry)
{
    TLotsQueryInput in;
    in.allWarehouses = false;
    in.warehouses = {w1};
    // A1/L1 dated: 111 and 112 (not 114, whose expiry is null); the unnamed
    // lot with a null expiry: 113; lots without codes once, empty.
    QStringList rows = listed(in);
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"A1/" + QString::number(w1) + "//113", "A1/" + QString::number(w1) + "/L1/111",
                                       "A1/" + QString::number(w1) + "/L1/112", "A1/" + QString::number(w1) + "/L2/",
                                       "B'1/" + QString::number(w1) + "/L1/", "C1/" + QString::number(w1) + "/P+SHOP/"}));
}

TEST_P(LotsReferenceTest, FiltersPickTheirLots)
{
    // Each case changes a fresh input limited to the first warehouse, so no filter leaks into the
    // next case.
    struct Case {
        const char *what;
        std::function<void(TLotsQueryInput &)> set;
        QStringList lots; // article/lot of every lot listed, sorted, once each
    };
    const Case cases[] = {
        {"group", [](TLotsQueryInput &in) { in.filter.groups[0] = QStringLiteral("Посуда "); }, {"C1/P+SHOP"}},
        {"supplier contains, any case",
         [](TLotsQueryInput &in) { in.supplierOn = true; in.filter.supplier = QStringLiteral("нев"); }, {"B'1/L1"}},
        {"supplier exact",
         [](TLotsQueryInput &in) {
             // An exact supplier must match in full: "Лот" is just the beginning of "Лотос", so
             // the list stays empty.
             in.supplierOn = true;
             in.filter.supplier = QStringLiteral("Лот");
             in.filter.supplierExact = true;
         },
         {}},
        {"an apostrophe in the article, as typed",
         [](TLotsQueryInput &in) { in.articleOn = true; in.filter.article = QStringLiteral("B'1                 "); },
         {"B'1/L1"}},
        {"article partly",
         [](TLotsQueryInput &in) {
             in.articleOn = true;
             in.filter.article = QStringLiteral("'");
             in.filter.articleExact = false;
         },
         {"B'1/L1"}},
        {"goods type except keeps goods without a type",
         [](TLotsQueryInput &in) {
             // B'1 has a null goods type. A plain SQL "<>" yields null for it and would drop the
             // row, so the exception has to let nulls through explicitly.
             in.goodsTypeOn = true;
             in.filter.goodsType = QStringLiteral("Еда");
             in.filter.goodsTypeExact = true;
             in.filter.goodsTypeExcept = true;
         },
         {"B'1/L1", "C1/P+SHOP"}},
        {"lot contains a plus",
         [](TLotsQueryInput &in) { in.lotOn = true; in.filter.lot = QStringLiteral("+"); }, {"C1/P+SHOP"}},
        {"supplier's lot",
         [](TLotsQueryInput &in) { in.supplierLotOn = true; in.filter.supplierLot = QStringLiteral("L2"); }, {"A1/L2"}},
        {"supplier's lot ignored by a window of a group",
         [](TLotsQueryInput &in) {
             // The two conditions exclude each other, since L2 isn't in this group. Getting C1's
             // lot back shows that the lot filter was left out and not merely combined.
             in.supplierLotOn = true;
             in.filter.supplierLot = QStringLiteral("L2");
             in.openedForGroup = true;
             in.filter.groups[0] = QStringLiteral("Посуда");
         },
         {"C1/P+SHOP"}},
        {"expiry range, inclusive",
         [](TLotsQueryInput &in) {
             // Both limits fall exactly on stored dates, 1 January for C1 and 1 May for A1/L1.
             // Lots with a null expiry are outside any such range.
             in.expiryOn = true;
             in.filter.expiryFrom = QDate(2026, 1, 1);
             in.filter.expiryTo = kMay;
         },
         {"A1/L1", "C1/P+SHOP"}},
        {"stock range",
         [](TLotsQueryInput &in) {
             in.stockOn = true;
             in.filter.stockFrom = 3;
             in.filter.stockTo = 5;
         },
         {"A1/", "A1/L1"}},
        {"retail price range",
         [](TLotsQueryInput &in) {
             // The limits equal the prices of L2 (10) and the unnamed lot (20), so both ends are
             // inclusive; the lots at 7, 50 and 100 stay out.
             in.priceOn = true;
             in.priceFrom = 10;
             in.priceTo = 20;
         },
         {"A1/", "A1/L2"}},
    };
    for (const Case &c : cases) {
        TLotsQueryInput in;
        in.allWarehouses = false;
        in.warehouses = {w1};
        c.set(in);
        QStringList lots;
        for (const QString &row : listed(in)) {
            // Parts 0 and 2 are the article and the lot. Leaving out the bar code folds the two
            // rows of A1/L1 into one key.
            const QStringList parts = row.split(QLatin1Char('/'));
            const QString key = parts[0] + QLatin1Char('/') + parts[2];
            if (!lots.contains(key))
                lots << key;
        }
        lots.sort();
        EXPECT_EQ(lots, c.lots) << c.what;
    }
}

TEST_P(LotsReferenceTest, TheCaptionNamesEveryFilter)
{
    TLotsQueryInput in;
    // Surrounding blanks in the group and trailing ones in the article are to be trimmed in the
    // caption.
    in.filter.groups[0] = QStringLiteral(" Напитки ");
    in.supplierOn = true;
    in.filter.supplier = QStringLiteral("Лотос");
    in.filter.supplierExact = true;
    in.articleOn = true;
    in.filter.article = QStringLiteral("A1   ");
    in.goodsTypeOn = true;
    in.filter.goodsType = QStringLiteral("Еда");
    in.filter.goodsTypeExcept = true;
    in.expiryOn = true;
    in.filter.expiryFrom = QDate(2026, 1, 2);
    in.filter.expiryTo = QDate(2026, 3, 4);
    // The flags count from 0 and the caption from 1, so index 1 reads as field 2. It is named
    // although its text is empty.
    in.extraOn[1] = true;
    EXPECT_EQ(LotsCaption(in), QStringLiteral("Партии товаров,гр=\"Напитки\",постав.=\"Лотос\",артикул=\"A1\",Доп.поле 2,"
                                              " назначение товара кроме\"Еда\",02.01.2026<=СрокГодн<=04.03.2026"));
}

// The sums of one lot as the lot's own query gives them.
TLotMovement perLotSums(mrl::db::Database db, const TLotKey &k)
{
    // An independent reckoning of one lot, done line by line in C++, against which the grouped
    // query is checked. A null lot name becomes an empty string on both sides of the comparison,
    // so the unnamed lot finds its lines. Lines with zero quantity are excluded, which also keeps
    // the divisions by qty below from dividing by zero.
    mrl::db::Query q(db);
    q.exec("SELECT TYPDOCM_PR, ID_SCLAD, STND_UCHET, KOLC_PREDM, KOLC_OPL, SUM_OPL, SUMVAL_OPL, SUM_UCHET, SUM_UCVAL,"
           " BALL1, BALL2, BALL3, BALL4, SROK FROM SCL_MOVE WHERE NAME_PREDM = :a AND COALESCE(PARTIA, '') = :p"
           " AND KOLC_PREDM <> 0",
           {{"a", k.article}, {"p", k.lot.toString()}});
    TLotMovement m;
    while (q.next()) {
        // Expiries are compared as days, so a date and a midnight timestamp agree. This leaves out
        // the sale of L1 that has no expiry.
        if (LotDay(q.value("SROK")) != LotDay(k.expiry))
            continue;
        const QString kind = q.value("TYPDOCM_PR").toString();
        // Balls and reserves belong to the lot's own warehouse, while paid receipts and sales are
        // summed over all warehouses. Two lots that differ only in warehouse therefore share the
        // latter.
        const bool here = q.value("ID_SCLAD").toInt() == k.warehouse;
        const double qty = q.value("KOLC_PREDM").toDouble(), paid = q.value("KOLC_OPL").toDouble();
        for (int b = 0; b < 4; ++b) {
            // The index relies on BALL1 being the tenth column of the SELECT above; inserting a
            // column before it would shift the balls.
            const double ball = q.value(9 + b).toDouble();
            if (here && kind == QStringLiteral("П"))
                m.balls[b] += ball;
            if (here && kind == QStringLiteral("Р"))
                m.balls[b] -= ball;
        }
        if (kind == QStringLiteral("П")) {
            m.paidIncomingQty += paid;
            m.paidIncoming += q.value("SUM_OPL").toDouble();
            m.paidIncomingCur += q.value("SUMVAL_OPL").toDouble();
        } else if (kind == QStringLiteral("Р")) {
            m.soldQty += paid;
            // The accounting sum covers the whole line, so just the paid share counts: of 240 for
            // 4 pieces with 2 paid, 120.
            m.sold += q.value("SUM_UCHET").toDouble() * paid / qty;
            m.soldCur += q.value("SUM_UCVAL").toDouble() * paid / qty;
        } else if (kind == QStringLiteral("С") && here && q.value("STND_UCHET").toBool()) {
            m.reserve += qty;
            m.paidReserve += paid;
        }
    }
    return m;
}

// Compares every stored lot with the per-lot reckoning, then checks two lots against numbers
// worked out by hand, so that a mistake common to both ways of summing would still show.
TEST_P(LotsReferenceTest, GroupedMovementSumsEqualThoseOfEachLot)
{
    moves();
    TLotsQueryInput in;
    const QHash<QString, TLotMovement> sums = LotMovementSums(db(), in);
    int lotsWithLines = 0;
    QList<TLotKey> every;
    mrl::db::Query all(db(), "SELECT ARTICUL, ID_SCLAD, PARTIA, SROK FROM SCL_SROK");
    all.exec();
    while (all.next())
        every.append({all.value(0).toString(), all.value(1).toInt(), all.value(2), all.value(3)});
    ASSERT_EQ(every.size(), 6);
    for (const TLotKey &k : every) {
        const TLotMovement want = perLotSums(db(), k);
        // A lot without movement has no entry, and the lookup gives default sums; these must equal
        // the zeros that the per-lot reckoning gives for it.
        const TLotMovement got = sums.value(LotKeyText(k.article, k.warehouse, k.lot, k.expiry));
        const QString what = k.article + QLatin1Char('/') + QString::number(k.warehouse) + QLatin1Char('/') + k.lot.toString();
        for (int b = 0; b < 4; ++b)
            EXPECT_DOUBLE_EQ(got.balls[b], want.balls[b]) << what.toStdString() << " ball" << b + 1;
        EXPECT_DOUBLE_EQ(got.paidIncomingQty, want.paidIncomingQty) << what.toStdString();
        EXPECT_DOUBLE_EQ(got.paidIncoming, want.paidIncoming) << what.toStdString();
        EXPECT_DOUBLE_EQ(got.soldQty, want.soldQty) << what.toStdString();
        EXPECT_DOUBLE_EQ(got.sold, want.sold) << what.toStdString();
        EXPECT_DOUBLE_EQ(got.reserve, want.reserve) << what.toStdString();
        EXPECT_DOUBLE_EQ(got.paidReserve, want.paidReserve) << what.toStdString();
        EXPECT_DOUBLE_EQ(got.paidIncomingCur, want.paidIncomingCur) << what.toStdString();
        EXPECT_DOUBLE_EQ(got.soldCur, want.soldCur) << what.toStdString();
        // Counts real entries, because a result with missing keys could otherwise pass on defaults
        // wherever zeros are expected.
        if (sums.contains(LotKeyText(k.article, k.warehouse, k.lot, k.expiry)))
            ++lotsWithLines;
    }
    EXPECT_EQ(lotsWithLines, 4); // A1/L1 in both warehouses, the unnamed A1 lot, B'1/L1
    // The dated A1/L1 of the first warehouse, worked out by hand.
    const TLotMovement a = sums.value(LotKeyText("A1", w1, "L1", QDateTime(kMay, QTime(0, 0))));
    EXPECT_DOUBLE_EQ(a.balls[3], 2);    // 3 in, 1 out, here only
    EXPECT_DOUBLE_EQ(a.soldQty, 3);     // 2 here and 1 in the second warehouse
    EXPECT_DOUBLE_EQ(a.sold, 220);      // 240 * 2 / 4 + 100 * 1 / 1
    EXPECT_DOUBLE_EQ(a.reserve, 2);     // the counted bill only
    // Three sold against four received and paid for gives -1: the result may be negative and isn't
    // cut off at zero.
    EXPECT_DOUBLE_EQ(a.unpaidSoldQty(), -1);
    // The key is built from a plain date here and from a midnight timestamp above; both must lead
    // to the entry of the same day.
    const TLotMovement second = sums.value(LotKeyText("A1", w2, "L1", kMay));
    EXPECT_DOUBLE_EQ(second.balls[3], 0);
    // The same 220 as in the first warehouse, since sales are summed across warehouses, while the
    // balls above are 0 because the receipt lies elsewhere.
    EXPECT_DOUBLE_EQ(second.sold, 220);
}

TEST_P(LotsReferenceTest, TotalsFollowTheFiltersButThePrice)
{
    TLotsQueryInput in;
    in.allWarehouses = false;
    in.warehouses = {w1};
    in.priceOn = true;
    in.priceFrom = 1000; // lists nothing, totals everything
    const TLotTotals t = LotTotals(db(), in);
    // Lots are counted, not list rows: A1/L1 has two bar codes but adds 1 to the count and its
    // stock of 5 once.
    EXPECT_EQ(t.count, 5);
    EXPECT_DOUBLE_EQ(t.stock, 8);
    EXPECT_DOUBLE_EQ(t.retail, 5 * 100 + 3 * 20);
    EXPECT_DOUBLE_EQ(t.accounting, 5 * 60 + 3 * 10);
    // The retail currency price comes from the goods card, 2 for A1. B'1 and C1 have 0 there, and
    // no stock either.
    EXPECT_DOUBLE_EQ(t.retailCur, 8 * 2);
    EXPECT_DOUBLE_EQ(t.accountingCur, 8);
    EXPECT_TRUE(listed(in).isEmpty());
    // A window of a group still totals by the supplier's lot.
    in.priceOn = false;
    // The list ignores the supplier's lot in such a window but the totals don't, so the count
    // falls to L2 alone.
    in.openedForGroup = true;
    in.supplierLotOn = true;
    in.filter.supplierLot = QStringLiteral("L2");
    EXPECT_EQ(LotTotals(db(), in).count, 1);
}

// Removal works on the keys that the filtered search returned, so an empty lot outside the filter
// survives. The last argument restricts it to lots without movement lines.
TEST_P(LotsReferenceTest, RemovesOnlyTheEmptyLotsTheListShows)
{
    moves();
    TLotsQueryInput in;
    in.filter.groups[0] = QStringLiteral("Напитки");
    // C1/P+SHOP is empty too but of another group: not shown, not removed.
    EXPECT_EQ(zeroLots(in), (QStringList{"A1/L2", "B'1/L1"}));
    // Without movement only: B'1/L1 has a line and stays.
    EXPECT_EQ(RemoveZeroLots(db(), ShownZeroLots(db(), in), true), 1);
    EXPECT_FALSE(lotsLeft().contains("A1 " + QString::number(w1) + " L2"));
    EXPECT_TRUE(lotsLeft().contains("B'1"));
    EXPECT_TRUE(lotsLeft().contains("C1"));
    // The lots are searched again after the first removal, which leaves B'1/L1 as the one empty
    // lot of the group; with the restriction off, its movement line no longer protects it.
    EXPECT_EQ(RemoveZeroLots(db(), ShownZeroLots(db(), in), false), 1);
    EXPECT_FALSE(lotsLeft().contains("B'1"));
    EXPECT_TRUE(lotsLeft().contains("C1"));
}

TEST_P(LotsReferenceTest, ALotThatGainedStockStaysAndAFailureRemovesNone)
{
    TLotsQueryInput in;
    in.allWarehouses = false;
    in.warehouses = {w1};
    const QList<TLotKey> shown = ShownZeroLots(db(), in);
    // A1/L2, B'1/L1 and C1/P+SHOP. The list is kept on purpose while the data changes below.
    ASSERT_EQ(shown.size(), 3);
    const QString before = lotsLeft();
    // A login refused the removal it asks for removes none of them.
    for (const bool onlyUnmoved : {false, true}) {
        SCOPED_TRACE(onlyUnmoved);
        // Each mode of removal asks for its own right: DELNOMOVEPART for lots without movement,
        // DELMOVEPART for the others. The login lacks just the one being tested.
        mrl::db::Database clerk = connectDenied(onlyUnmoved ? "DELNOMOVEPART" : "DELMOVEPART");
        try {
            RemoveZeroLots(clerk, shown, onlyUnmoved);
            ADD_FAILURE() << "removed without the right";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Вам не разрешается доступ к данной функции программы!"));
        }
        EXPECT_EQ(lotsLeft(), before);
    }
    // C1's lot gains stock after the list was taken. The removal must look at the stock again and
    // not rely on the keys, so two of the three go.
    db().exec("UPDATE SCL_SROK SET OSTATOK = 1 WHERE ARTICUL = 'C1'");
    EXPECT_EQ(RemoveZeroLots(db(), shown, false), 2);
    EXPECT_TRUE(lotsLeft().contains("C1"));
}

TEST_P(LotsReferenceTest, TheNoteIsSavedOnTheLotsKeyOnly)
{
    // One column holds two texts, the note and then the declaration number, parted by a no-break
    // space. An ordinary space can't part them, because a note may contain spaces.
    const QString nbsp(QChar(0x00A0));
    struct Case {
        const char *pprim;
        const char *typed;
        bool declaration;
        QString want;
    };
    const Case cases[] = {
        {"серт", "10702030", true, QStringLiteral("серт") + nbsp + "10702030"},
        {"", "ГТД", true, nbsp + "ГТД"},
        {"старый\xC2\xA0ГТД-1", "новый", false, QStringLiteral("новый") + nbsp + "ГТД-1"},
        {"старый\xC2\xA0ГТД-1", "ГТД-2", true, QStringLiteral("старый") + nbsp + "ГТД-2"},
        {"старый", "новый", false, QStringLiteral("новый")},
    };
    for (const Case &c : cases) {
        // The flag says which of the two parts the typed text replaces; the other part must come
        // through unchanged. With no declaration stored, a new note is written without a
        // separator.
        const std::optional<QString> got = LotNoteWith(QString::fromUtf8(c.pprim), QString::fromUtf8(c.typed), c.declaration);
        ASSERT_TRUE(got.has_value()) << c.pprim;
        EXPECT_EQ(*got, c.want) << c.pprim;
        // Reads the result back through both accessors: the edited part has to equal what was
        // typed, and the other what the old text gave.
        EXPECT_EQ(LotDeclarationOf(*got) + LotNoteOf(*got),
                  c.declaration ? QString::fromUtf8(c.typed) + LotNoteOf(QString::fromUtf8(c.pprim))
                                : LotDeclarationOf(QString::fromUtf8(c.pprim)) + QString::fromUtf8(c.typed));
    }
    EXPECT_EQ(LotDeclarationOf("без номера"), QString());
    // The joined text may have 254 characters, separator included: 200 + 1 + 53 just fits, and one
    // more gives no value instead of a shortened note.
    EXPECT_TRUE(LotNoteWith(QString(200, u'a'), QString(53, u'b'), true).has_value());
    EXPECT_FALSE(LotNoteWith(QString(200, u'a'), QString(54, u'b'), true).has_value());

    // The unnamed lot without expiry, and a dated one by its day.
    EXPECT_EQ(SaveLotNote(db(), {"A1", w1, QVariant(), QVariant()}, "без партии' "), 1);
    // The key carries a midnight timestamp, yet it must find the lot by its day.
    EXPECT_EQ(SaveLotNote(db(), {"A1", w1, "L1", QDateTime(kMay, QTime(0, 0))}, "май"), 1);
    // A null expiry is a value of the key and not a wildcard, so the dated L1 isn't touched and no
    // row is changed.
    EXPECT_EQ(SaveLotNote(db(), {"A1", w1, "L1", QVariant()}, "нет такой"), 0);
    // Refused, nothing written: a note longer than the column, a login without the right to correct receipts.
    const QString notes = rowsOf("SELECT PPRIM FROM SCL_SROK ORDER BY ARTICUL, ID_SCLAD, COALESCE(PARTIA, '')");
    EXPECT_THROW(SaveLotNote(db(), {"A1", w1, "L1", kMay}, QString(255, u'n')), mrl::Error);
    EXPECT_THROW(SaveLotNote(connectDenied("CORR_PRNAKL"), {"A1", w1, "L1", kMay}, "чужое"), mrl::Error);
    // Ordering by COALESCE keeps the unnamed lot in the same place on both engines, which by
    // default sort nulls at opposite ends.
    EXPECT_EQ(rowsOf("SELECT PPRIM FROM SCL_SROK ORDER BY ARTICUL, ID_SCLAD, COALESCE(PARTIA, '')"), notes);
    // The second warehouse also has A1/L1, and its absence here shows that the warehouse is part
    // of the key. The apostrophe and the trailing blank are kept as typed, and the null lot leaves
    // the double blank.
    EXPECT_EQ(rowsOf("SELECT ID_SCLAD, PARTIA, PPRIM FROM SCL_SROK WHERE ARTICUL = 'A1' AND PPRIM IS NOT NULL"
                     " ORDER BY ID_SCLAD, COALESCE(PARTIA, '')"),
              QString::number(w1) + "  без партии'  | " + QString::number(w1) + " L1 май");
}

TEST(LotsReferenceRules, PackRemainderExpiryAndPriceTolerance)
{
    // With a pack size of 0 there is nothing to divide by, and the result is an invalid variant
    // rather than a number.
    EXPECT_FALSE(PackRemainder(5, 0).isValid());
    EXPECT_DOUBLE_EQ(PackRemainder(6, 4).toDouble(), 1.5);
    // A positive pack size divides the stock, 6 / 4 = 1.5, while a negative one multiplies it, 3 *
    // -10 = -30.
    EXPECT_DOUBLE_EQ(PackRemainder(3, -10).toDouble(), -30);
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0));
    EXPECT_TRUE(LotExpiredWithStock(1, QDate(2026, 5, 31), now));
    // Three conditions must hold together: stock on hand, a known expiry, and that expiry in the
    // past. A lot without stock or without a date is never reported.
    EXPECT_FALSE(LotExpiredWithStock(0, QDate(2026, 5, 31), now));
    EXPECT_FALSE(LotExpiredWithStock(1, QVariant(), now));
    EXPECT_FALSE(LotExpiredWithStock(1, QDate(2026, 6, 2), now));
    struct Case {
        double price, typed;
        int digits;
        bool match;
    };
    // A price matches when it is less than one unit of the last digit away, on either side: 0.009
    // passes at two digits and 0.01 doesn't. As doubles, 10.01 - 10 comes out slightly below 0.01,
    // so a bare comparison of the difference would wrongly accept the second case.
    const Case cases[] = {{10.009, 10, 2, true}, {10.01, 10, 2, false}, {9.991, 10, 2, true},
                          {10.9, 10, 0, true},   {11, 10, 0, false},    {10.0009, 10, 3, true}};
    for (const Case &c : cases)
        EXPECT_EQ(LotPriceMatches(c.price, c.typed, c.digits), c.match) << c.price << " " << c.digits;
}

// TEST_P bodies don't run until they are instantiated with parameters; the plain TEST above needs
// no engine.
MAREL_DB_ENGINES(LotsReferenceTest);

} // namespace
} // namespace tvrx
