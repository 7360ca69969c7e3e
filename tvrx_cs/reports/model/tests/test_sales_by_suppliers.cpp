// Sales split by suppliers on both engines: lot codes with and without
// "=" and "+", two suppliers of one contact type sharing a group, one
// without a contact type, a transfer in lower case, one invoice with lines
// of two groups, and the period's bounds.

#include "tvrx_cs/reports/model/SalesBySuppliers.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// A supplier code starts after the first "=", or at the start of the lot when there is none, and
// ends before the first "+". Without a "+" the code is empty, so "A=S1" yields nothing. In
// "a+b=c+d" the first "+" stands before the "=", which leaves nothing to cut, while "x=y=z+w"
// keeps its second "=" and gives "y=z".
TEST(SupplierCodeOfLot, CutsTheCodeBetweenEqualsAndPlus)
{
    const struct {
        const char *lot, *supplier;
    } cases[] = {{"A=S1+B", "S1"}, {"S1+B", "S1"}, {"S1", ""},    {"=+", ""},
                 {"A=S1", ""},     {"+B", ""},     {"a+b=c+d", ""}, {"x=y=z+w", "y=z"}};
    for (const auto &c : cases)
        EXPECT_EQ(SupplierCodeOfLot(QString::fromUtf8(c.lot)), QString::fromUtf8(c.supplier)) << c.lot;
}

class SalesBySuppliersTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be asked
        // for here before the database is touched.
        if (IsSkipped())
            return;
        const int w = insertWarehouse(QStringLiteral("Склад 1"));
        for (const char *t : {"Оптовик", "Фабрика"})
            db().exec("INSERT INTO TIP_ORG (SIGNIFIC) VALUES (:t)", {{"t", QString::fromUtf8(t)}});
        // S1 and S2 wholesalers, S3 a factory, S4 a type not in the book, S5 none.
        for (const char *p : {"S1|Оптовик", "S2|Оптовик", "S3|Фабрика", "S4|Прочие", "S5|"}) {
            // "S5|" still splits into two parts, since split keeps empty ones by default, so f[1]
            // exists for every entry; the empty type is then stored as NULL.
            const QStringList f = QString::fromUtf8(p).split(QLatin1Char('|'));
            // Code and name get the same text, which is why the captions expected below read "S1"
            // or "S2".
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ, CP_2) VALUES (:c, :c, 'П', :t)",
                      {{"c", f[0]}, {"t", f[1].isEmpty() ? QVariant() : QVariant(f[1])}});
        }
        // The sums are chosen so that a wrongly counted line shows in the result. Invoice 1 gives
        // S1 100 + 10 = 110; its lots "S1" and "=+" carry 1000 and 2000 and name no supplier, so
        // either would stand out in a total.
        const struct {
            int id;
            const char *kind, *vid;
            QDate date;
            int number;
            QList<std::pair<const char *, double>> lines;
        } docs[] = {
            // Listed after the one of an earlier date though saved first.
            {1, "Р", nullptr, QDate(2026, 3, 31), 7, {{"A=S1+B", 100}, {"S1+C", 10}, {"S1", 1000}, {"=+", 2000}, {"L=S3+1", 5}}},
            {2, "Р", "Продажа", QDate(2026, 3, 1), 9, {{"S2+", 20}, {"S5+1", 30}, {"S4+1", 40}}},
            {3, "Р", nullptr, QDate(2026, 3, 10), 3, {{"S5+1", 50}}},       // a row with empty columns
            {4, "Р", nullptr, QDate(2026, 3, 11), 4, {{"S1", 60}, {"", 70}}}, // no supplier: no row
            {5, "Р", "перемещение", QDate(2026, 3, 12), 5, {{"S1+", 80}}},
            {6, "П", nullptr, QDate(2026, 3, 13), 6, {{"S1+", 90}}},
            {7, "Р", nullptr, QDate(2026, 4, 1), 8, {{"S3+", 1}}},
            {8, "Р", nullptr, QDate(2026, 2, 28), 2, {{"S2+", 2}}},
        };
        int line = 0;
        for (const auto &d : docs) {
            // Documents are stamped 18:00, so invoice 1 of 31 March is found only if the period
            // takes in the whole of its last day, not just its midnight.
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, VID_DOC, BRIEFORG, DATE_P_POR, N_PLAT_POR, ID_SCLAD)"
                      " VALUES (:id, :k, :v, 'K', :d, :n, :w)",
                      {{"id", d.id}, {"k", QString::fromUtf8(d.kind)},
                       {"v", d.vid ? QVariant(QString::fromUtf8(d.vid)) : QVariant()},
                       {"d", QDateTime(d.date, QTime(18, 0))}, {"n", d.number}, {"w", w}});
            // Line numbers run on through all documents instead of starting again for each. An
            // empty lot is stored as NULL, as in the second line of invoice 4.
            for (const auto &[lot, sum] : d.lines)
                db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, PARTIA, SUM_PREDM)"
                          " VALUES (:id, :no, 'A', :w, :k, :p, :s)",
                          {{"id", d.id}, {"no", ++line}, {"w", w}, {"k", QString::fromUtf8(d.kind)},
                           {"p", *lot ? QVariant(QString::fromUtf8(lot)) : QVariant()}, {"s", sum}});
        }
    }

    // Loads the report with the date filter N66 on or off. The dates are filled in either way, so
    // load(false) also shows that they have no effect while the filter is off. The inputs hold
    // addresses of the fixture's menu and values, which outlive the call.
    TSupplierSales load(bool dated)
    {
        menu.SetEnabled(QStringLiteral("N66"), dated);
        values.DateFrom = QDate(2026, 3, 1);
        values.DateTo = QDate(2026, 3, 31);
        TJournalFilterInputs in;
        in.dialect = &db().dialect();
        in.menu = &menu;
        in.values = &values;
        in.allWarehouses = true;
        return LoadSalesBySuppliers(db(), in);
    }

    TFilterMenuState menu;
    TOtborValues values;
};

// Writes each column as "field:caption", with a "*" after a group's total, so that one list
// comparison checks order, captions and totals together.
QStringList supplierSalesHeader(const TSupplierSales &r)
{
    QStringList out;
    for (const TSupplierSalesColumn &c : r.columns)
        out << c.field + QLatin1Char(':') + c.caption + (c.groupTotal ? QStringLiteral("*") : QString());
    return out;
}

// Writes each row as date, number and sums joined by "|". A null sum becomes "-" and stays
// distinct from a real 0.
QStringList supplierSalesLines(const TSupplierSales &r)
{
    QStringList out;
    for (const TSupplierSalesRow &row : r.rows) {
        QStringList cells{row.date.date().toString(Qt::ISODate), QString::number(row.number)};
        for (const QVariant &v : row.sums)
            cells << (v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble()));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Invoice 9 shows only S2's 20, as its lines of S4 and S5 have no column. Invoice 3 has S5 alone
// and still keeps a row, whereas invoice 4, whose lots name no supplier, gets none. The transfer
// (5) and the document of type "П" (6) are left out too.
TEST_P(SalesBySuppliersTest, SplitsEachInvoiceByTheSuppliersOfItsLots)
{
    const TSupplierSales r = load(true);
    // Groups as they first appear by date: S2 opens the wholesalers, S1
    // joins them, S3 the factories; S4 and S5 have no contact type.
    EXPECT_EQ(supplierSalesHeader(r), (QStringList{"F1:S2", "F2:S1", "F3:Оптовик*", "F4:S3", "F5:Фабрика*"}));
    EXPECT_EQ(supplierSalesLines(r), (QStringList{"2026-03-01|9|20|-|20|-|-", "2026-03-10|3|-|-|-|-|-",
                                                  "2026-03-31|7|-|110|110|5|5"}));
}

// Invoices 2 and 8 from outside March join at either end. The columns stay as they were, because
// the February invoice is also S2's and S3 still appears last.
TEST_P(SalesBySuppliersTest, WithoutADateFilterEveryInvoiceCounts)
{
    const TSupplierSales r = load(false);
    EXPECT_EQ(supplierSalesHeader(r), (QStringList{"F1:S2", "F2:S1", "F3:Оптовик*", "F4:S3", "F5:Фабрика*"}));
    EXPECT_EQ(supplierSalesLines(r),
              (QStringList{"2026-02-28|2|2|-|2|-|-", "2026-03-01|9|20|-|20|-|-", "2026-03-10|3|-|-|-|-|-",
                           "2026-03-31|7|-|110|110|5|5", "2026-04-01|8|-|-|-|1|1"}));
}

TEST_P(SalesBySuppliersTest, TheGroupTotalsMatchTheLinesOfTheirSuppliers)
{
    // Sums straight from the lines: the wholesalers' lots of March's sales
    // that are not transfers.
    const double wholesale = db().scalar(QStringLiteral(
        "SELECT SUM(m.SUM_PREDM) FROM SCL_MOVE m JOIN SCL_NAKL n ON n.UNICUM_NUM = m.UNICUM_NUM"
        " WHERE n.TYPE_DOC = 'Р' AND n.UNICUM_NUM <> 5 AND n.DATE_P_POR >= :a AND n.DATE_P_POR < :b"
        " AND (m.PARTIA LIKE '%=S1+%' OR m.PARTIA LIKE 'S1+%' OR m.PARTIA LIKE 'S2+%')"),
        {{"a", QDateTime(QDate(2026, 3, 1), QTime(0, 0))}, {"b", QDateTime(QDate(2026, 4, 1), QTime(0, 0))}}).toDouble();
    double shown = 0;
    for (const TSupplierSalesRow &row : load(true).rows)
        shown += row.sums[2].toDouble();
    EXPECT_DOUBLE_EQ(shown, wholesale);
}

MAREL_DB_ENGINES(SalesBySuppliersTest);

} // namespace
