// Debts to suppliers for sold goods on both engines: a supplier named in
// two letter cases by its articles, with lots and a bill; one owed for sold
// goods; one with stock and no debts; one with debts and no goods; one all
// zero; documents without a warehouse under each setting.

#include "tvrx_cs/reports/model/SupplierDebts.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace tvrx;

namespace {

// Checks LoadSupplierDebts, which sets the booked value of a supplier's stock against the unpaid
// sum of its receipts. SetUp fills the company database with goods, documents and one payment,
// inputs() points the filter at the fixture's own menu and values, and the tests change those
// before loading. The free functions turn result rows into text or find one row by name. The
// expected sums rest on the whole data set, so a new document or article can move several of them.
class SupplierDebtsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        w1 = insertWarehouse(QStringLiteral("Склад 1"));
        w2 = insertWarehouse(QStringLiteral("Склад 2"));
        // Documents carry the partner code (М1) and articles the name (Мельница); these rows tie
        // the two together.
        for (const char *p : {"М1|Мельница", "З1|Завод", "Д1|Долги"}) {
            const QStringList f = QString::fromUtf8(p).split(QLatin1Char('|'));
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES (:c, :n, 'Т')", {{"c", f[0]}, {"n", f[1]}});
        }
        // Opening quantity times price is the starting value: C1 1 * 10 = 10, F1 1 * 7 = 7, and E1
        // 0 * 4 = 0, which keeps Пустой out of the result.
        const struct {
            const char *code, *supplier;
            double opening, price;
        } goods[] = {{"A1", "Мельница", 10, 5}, {"B1", "мельница", 2, 3}, {"C1", "Завод", 1, 10},
                     {"E1", "Пустой", 0, 4},    {"F1", "Склад", 1, 7}};
        for (const auto &g : goods)
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, DOP2_ARTIC, NACH_KOLCH, UCHET_0_C)"
                      " VALUES (:c, :w, :n, :s, :o, :p)",
                      {{"c", QString::fromUtf8(g.code)}, {"w", w1}, {"n", QString::fromUtf8(g.code)},
                       {"s", QString::fromUtf8(g.supplier)}, {"o", g.opening}, {"p", g.price}});
        // Four of A1's ten at the start are a lot booked at 6.
        db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK_NEWPERIOD, N5) VALUES ('A1', :w, 'L', :d, 4, 6)",
                  {{"w", w1}, {"d", QDateTime(QDate(2026, 1, 1), QTime(0, 0))}});
        // C1's lines are booked at 0, so Завод's stock stays at 10 whichever of its receipts
        // count. An invalid warehouse marks a document without one.
        const struct {
            int id;
            const char *kind, *org;
            QVariant warehouse;
            double sum;
            const char *article;
            QList<int> lineWarehouses;
            double booked;
        } docs[] = {{1, "П", "М1", w1, 300, "A1", {w1}, 100},
                    {2, "Р", "К", w1, 90, "A1", {w1}, 40},
                    {3, "С", "М1", w1, 999, "A1", {w1}, 1000}, // a bill: neither stock nor debt
                    {4, "П", "З1", w1, 50, "C1", {w1}, 0},
                    {5, "П", "З1", w2, 500, "C1", {w2}, 0},
                    {6, "П", "З1", QVariant(), 70, "C1", {w1, w2}, 0},
                    {7, "П", "З1", QVariant(), 30, "C1", {w1}, 0},
                    {8, "П", "Д1", w1, 25, "X", {}, 0}};
        int line = 0;
        for (const auto &d : docs) {
            // The id doubles as the day of February, so it has to stay within 1 to 28.
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, DATE_P_POR, SUM_POR, ID_SCLAD)"
                      " VALUES (:id, :k, :o, :d, :s, :w)",
                      {{"id", d.id}, {"k", QString::fromUtf8(d.kind)}, {"o", QString::fromUtf8(d.org)},
                       {"d", QDateTime(QDate(2026, 2, d.id), QTime(9, 0))}, {"s", d.sum},
                       {"w", d.warehouse.isValid() ? d.warehouse : QVariant(0)}});
            // The insert wrote 0; documents 6 and 7 need a NULL warehouse.
            if (!d.warehouse.isValid())
                db().exec("UPDATE SCL_NAKL SET ID_SCLAD = NULL WHERE UNICUM_NUM = :id", {{"id", d.id}});
            for (int w : d.lineWarehouses)
                db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, SUM_UCHET)"
                          " VALUES (:id, :no, :a, :w, :k, :u)",
                          {{"id", d.id}, {"no", ++line}, {"a", QString::fromUtf8(d.article)}, {"w", w},
                           {"k", QString::fromUtf8(d.kind)}, {"u", d.booked}});
        }
        // Takes 200 off the 300 received from Мельница and leaves a debt of 100.
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, DATE_P_POR, TYPE_POR, ORG_PREDM, SUM_POR, ID_SCLAD)"
                  " VALUES (1, :d, :t, 'М1', 200, :w)",
                  {{"d", QDateTime(QDate(2026, 3, 1), QTime(9, 0))}, {"t", false}, {"w", w1}});
    }

    // Carries pointers to the fixture's menu and values, so a later change to them reaches inputs
    // already made.
    TJournalFilterInputs inputs(bool all)
    {
        TJournalFilterInputs in;
        in.dialect = &db().dialect();
        in.menu = &menu;
        in.values = &values;
        // With true the id list below does not narrow the debt: document 5 in Склад 2 is part of
        // Завод's 650.
        in.allWarehouses = all;
        in.warehouseIds = {QString::number(w1)};
        return in;
    }

    TFilterMenuState menu;
    TOtborValues values;
    int w1 = 0, w2 = 0;
};

// A dash for null keeps the separator row apart from a row of zeros, which prints 0.00.
QString supplierNumber(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble(), 'f', 2);
}

QStringList supplierLines(const QList<TSupplierDebtRow> &rows)
{
    QStringList out;
    for (const TSupplierDebtRow &r : rows)
        out << QStringList{r.supplier, supplierNumber(r.stock), supplierNumber(r.debt), supplierNumber(r.owedForSold),
                           supplierNumber(r.overpaid)}
                   .join(QLatin1Char('|'));
    return out;
}

// The pointer leads into the caller's list and is valid only while that list lives unchanged; null
// when the name is not there.
const TSupplierDebtRow *supplierRow(const QList<TSupplierDebtRow> &rows, const QString &name)
{
    for (const TSupplierDebtRow &r : rows)
        if (r.supplier == name)
            return &r;
    return nullptr;
}

// Stock less debt goes to one of the last two columns by its sign: 10 - 650 = -640 is owed for
// sold goods, 120 - 100 = 20 is overpaid. The total debt of 750 is 650 + 100, without the 25 of
// Долги.
TEST_P(SupplierDebtsTest, ComparesEachSuppliersStockWithItsDebt)
{
    // Мельница: A1 (10 - 4) * 5 + 4 * 6 + 100 - 40 = 114 and B1 2 * 3 in
    // the other letter case: 120 against 300 received less 200 paid.
    // Завод: 10 against 650. Склад: stock only. Долги has no goods and
    // Пустой is zero throughout.
    EXPECT_EQ(supplierLines(LoadSupplierDebts(db(), inputs(true), 1)),
              (QStringList{"Завод|10.00|650.00|-640.00|0.00", "Мельница|120.00|100.00|0.00|20.00",
                           "Склад|7.00|0.00|0.00|7.00", QString(50, QLatin1Char('_')) + "|-|-|-|-",
                           "Итого по всем поставщикам|137.00|750.00|-640.00|27.00"}));
}

TEST_P(SupplierDebtsTest, DocumentsWithoutAWarehouseFollowTheSetting)
{
    // Only Склад 1 is chosen, where document 4 gives 50. Setting 0 adds nothing; 2 adds both
    // documents without a warehouse, 50 + 70 + 30 = 150; 1 adds document 7 but not 6, which also
    // has a line in Склад 2: 50 + 30 = 80.
    const struct {
        int manyDoc;
        double debt;
    } cases[] = {{0, 50}, {2, 150}, {1, 80}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.manyDoc);
        const QList<TSupplierDebtRow> rows = LoadSupplierDebts(db(), inputs(false), c.manyDoc);
        const TSupplierDebtRow *r = supplierRow(rows, QStringLiteral("Завод"));
        ASSERT_TRUE(r);
        EXPECT_DOUBLE_EQ(r->debt.toDouble(), c.debt);
    }
}

TEST_P(SupplierDebtsTest, TheSupplierFilterIsBoundAndIgnoresLetterCase)
{
    menu.SetChecked(QStringLiteral("NPostav"), true);
    // Without exact, part of a name is enough. The last text must be taken as plain characters:
    // its percent sign as a wildcard would match every supplier.
    const struct {
        const char *text;
        bool exact;
        QStringList suppliers;
    } cases[] = {{"МЕЛЬН", false, {"Мельница"}},
                 {"мельница", true, {"Мельница"}},
                 {"%'_\"", false, {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        values.Supplier = QString::fromUtf8(c.text);
        values.SupplierExact = c.exact;
        QList<TSupplierDebtRow> rows = LoadSupplierDebts(db(), inputs(true), 1);
        // The separator and the total come even when no supplier matches, so the loop stops two
        // rows short and the last case compares an empty list.
        ASSERT_GE(rows.size(), 2);
        QStringList names;
        for (qsizetype i = 0; i + 2 < rows.size(); ++i)
            names << rows[i].supplier;
        EXPECT_EQ(names, c.suppliers);
    }
}

MAREL_DB_ENGINES(SupplierDebtsTest);

} // namespace
