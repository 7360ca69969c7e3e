// Goods without movement and the poultry farm's balance on both engines:
// a line of any kind in the period keeps an article off the idle list, the
// supplier filter narrows it, the poultry parts keep the before-the-period
// and the period documents apart, and the totals close each sub-group and
// group in order.

#include "tvrx_cs/reports/model/IdleGoods.h"
#include "tvrx_cs/reports/model/tests/ReportTestSession.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/db/Db.h"
#include "platform/db/Query.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace tvrx;

namespace {

// Fixture with two warehouses and seven documents, all posted in the first. The articles cover the
// ways to be idle or not: moved in the period, billed only, moved after it, never moved.
// slowMoving() and poultry() run the two reports over the same data and turn the result into
// something that can be compared.
class IdleGoodsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        w1 = insertWarehouse(QStringLiteral("Основной"));
        w2 = insertWarehouse(QStringLiteral("Второй"));
        values.DateFrom = QDate(2026, 3, 1);
        values.DateTo = QDate(2026, 3, 31);
        // Here 1 and 2 stand for the first and the second warehouse and are replaced by the real
        // ids on insert. Article A exists in both, so a report that matches lines by article
        // alone, without the warehouse, would go wrong.
        const struct {
            const char *code, *group, *sub, *supplier;
            int warehouse;
            QVariant pack;
            double price, start;
        } goods[] = {
            {"A", "Куры", "Бройлер", "ООО Ромашка", 1, 2.0, 100, 10},
            {"B", "Куры", "Бройлер", "50%_скидка", 1, 1.5, 60, 0},
            {"C", "Куры", "Несушка", "Лютик", 1, 3.0, 90, 4},
            {"D", "Утки", "", "Лютик", 1, QVariant(), 50, 7},   // no package weight
            {"E", "Утки", "", "Лютик", 1, 0.0, 50, 7},          // a zero one
            {"A", "Куры", "Бройлер", "Лютик", 2, 2.0, 100, 0},
        };
        for (const auto &g : goods)
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, NAME_ARTIC, NGROUP_TVR, NGROUP_TV2, DOP2_ARTIC, ID_SCLAD,"
                      " EDN_V_UPAK, UCHET_CENA, NACH_KOLCH) VALUES (:c, :c, :g, :s, :sup, :w, :pack, :price, :start)",
                      {{"c", QString::fromUtf8(g.code)}, {"g", QString::fromUtf8(g.group)}, {"s", QString::fromUtf8(g.sub)},
                       {"sup", QString::fromUtf8(g.supplier)}, {"w", g.warehouse == 1 ? w1 : w2}, {"pack", g.pack},
                       {"price", g.price}, {"start", g.start}});
        // Before the period: A in 5, out 3. In it: A in 4, out 6, returned 1;
        // B a bill line only; C nothing; after the period: C in 100.
        addDoc(1, "П", QDate(2026, 2, 10), {{"A", 5, false}});
        // Documents 1 and 2 lie before March and bring A from 10 to 10 + 5 - 3 = 12. Documents 3
        // and 4 fall on the first and last day, so both edges of the period are tested.
        addDoc(2, "Р", QDate(2026, 2, 20), {{"A", 3, false}});
        addDoc(3, "П", QDate(2026, 3, 1), {{"A", 4, false}});
        addDoc(4, "Р", QDate(2026, 3, 31), {{"A", 6, false}});
        // A receipt whose line has the return flag set. It must be counted as a return and not as
        // a receipt.
        addDoc(5, "П", QDate(2026, 3, 15), {{"A", 1, true}});
        // A bill is enough to keep B off the idle list, yet it must not change B's stock in the
        // poultry balance.
        addDoc(6, "С", QDate(2026, 3, 10), {{"B", 100, false}});
        addDoc(7, "П", QDate(2026, 4, 1), {{"C", 100, false}});
    }

    struct Line {
        const char *article;
        double qty;
        bool returned;
    };
    // Posts one document with its lines in the first warehouse. All header flags are false, the
    // return flag too; returned goes only to the line. The line names its article through
    // NAME_PREDM alone, which matches because SetUp stores the code as the name as well.
    void addDoc(int id, const char *kind, QDate date, std::initializer_list<Line> lines)
    {
        // Noon, so the document of 31 March falls inside the period only if its last day counts
        // whole.
        const QDateTime at(date, QTime(12, 0));
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, TYPE_DOC, DATE_P_POR, SUM_POR, ORGANIZNKL, STND_UCHET,"
                  " NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA, ID_SCLAD)"
                  " VALUES (:id, :id, :k, :d, 0, 'Покупатель', :f, :f, :f, :f, :f, :f, :f, :w)",
                  {{"id", id}, {"k", QString::fromUtf8(kind)}, {"d", at}, {"f", false}, {"w", w1}});
        // recno runs on through all documents, so no two lines share a RECNO.
        for (const Line &l : lines)
            db().exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM,"
                      " VOZVRAT_PR, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, OTMETKA)"
                      " VALUES (:r, :id, :a, :w, :k, :d, :q, :ret, :f, :f, :f, :f, :f)",
                      {{"r", ++recno}, {"id", id}, {"a", QString::fromUtf8(l.article)}, {"w", w1},
                       {"k", QString::fromUtf8(kind)}, {"d", at}, {"q", l.qty}, {"ret", l.returned}, {"f", false}});
    }

    TDocFilterInputs inputs()
    {
        TDocFilterInputs in;
        tvrx::testing::FillReportTestSession(in, db(), menu, values);
        return in;
    }

    // Runs the idle goods query and gives each row as "article/warehouse supplier", in the order
    // the query returned them, so the sorting is checked together with the content.
    QStringList slowMoving(const TDocFilterInputs &in, const TSlowMovingOrder &order = {})
    {
        const TReportSql q = BuildSlowMovingSql(in, order);
        mrl::db::Query r = RunReportSql(db(), q);
        QStringList out;
        while (r.next())
            out << QStringLiteral("%1/%2 %3").arg(r.value("COD_ARTIC").toString(), r.value("NAME_SCLAD").toString(),
                                                 r.value("DOP2_ARTIC").toString());
        return out;
    }

    // Passes each row of the query through MakePoultryRow, which works out the closing stock,
    // kilograms, price and sums. The last four arguments are opening, receipts, issues and
    // returns, in that order; swapped ones would still compile.
    QList<TPoultryRow> poultry(const TDocFilterInputs &in)
    {
        mrl::db::Query r = RunReportSql(db(), BuildPoultryFarmSql(in));
        QList<TPoultryRow> rows;
        while (r.next())
            rows << MakePoultryRow(r.value("ID_SCLAD"), r.value("COD_ARTIC").toString(), r.value("NGROUP_TVR").toString(),
                                   r.value("NGROUP_TV2").toString(), r.value("EDN_V_UPAK").toDouble(),
                                   r.value("UCHET_CENA").toDouble(), r.value("N_KOLC").toDouble(),
                                   r.value("P_KOLC").toDouble(), r.value("R_KOLC").toDouble(), r.value("V_KOLC").toDouble());
        return rows;
    }

    int w1 = 0, w2 = 0, recno = 0;
    TFilterMenuState menu;
    TOtborValues values;
};

TEST_P(IdleGoodsTest, ArticlesWithoutLinesInTheAdmittedDocuments)
{
    // A moved in the period; B has a bill line in it; the line of A in the
    // first warehouse does not move the second's A.
    EXPECT_EQ(slowMoving(inputs()), (QStringList{"A/Второй Лютик", "C/Основной Лютик", "D/Основной Лютик",
                                                 "E/Основной Лютик"}));
    // A is the only idle article of the second warehouse, so one row alone can come first when
    // that warehouse leads.
    EXPECT_EQ(slowMoving(inputs(), {QStringLiteral("ID_SCLAD"), true}).first(), QStringLiteral("A/Второй Лютик"));
    TDocFilterInputs only1 = inputs();
    only1.allWarehouses = false;
    only1.warehouseIds = {QString::number(w1)};
    EXPECT_EQ(slowMoving(only1), (QStringList{"C/Основной Лютик", "D/Основной Лютик", "E/Основной Лютик"}));

    // Without the date filter every line counts: C's receipt after the period too.
    menu.SetEnabled(QStringLiteral("N66"), false);
    // only1 was made before the date filter was switched off and still follows the change, as the
    // menu is read when the query is built. C drops out because its receipt of 1 April now counts.
    EXPECT_EQ(slowMoving(only1), (QStringList{"D/Основной Лютик", "E/Основной Лютик"}));
}

// Dates are off in every case, so A in the first warehouse, B and C all have movements, and only
// the second A, D and E can be listed. All three are supplied by Лютик.
TEST_P(IdleGoodsTest, TheSupplierFilterTakesTypedTextLiterally)
{
    menu.SetEnabled(QStringLiteral("N66"), false);
    menu.SetChecked(QStringLiteral("NPostav"), true);
    const struct {
        const char *supplier;
        bool exact;
        QStringList rows;
    } cases[] = {
        {"лютик", false, {"A/Второй Лютик", "D/Основной Лютик", "E/Основной Лютик"}},
        {"Лют", true, {}},
        // B moved: its supplier's % and _ are no patterns for any other.
        {"%", false, {}},
        {"O'Brien", false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.supplier);
        values.Supplier = QString::fromUtf8(c.supplier);
        values.SupplierExact = c.exact;
        EXPECT_EQ(slowMoving(inputs()), c.rows);
    }
}

// Checks that lines before the period go into the opening stock and lines inside it into receipts,
// issues and returns. The rows come by warehouse and then by article, so A of the second warehouse
// is last.
TEST_P(IdleGoodsTest, PoultryPartsKeepThePeriodsApart)
{
    const QList<TPoultryRow> rows = poultry(inputs());
    ASSERT_EQ(rows.size(), 4); // D and E have no package weight
    const TPoultryRow &a = rows[0];
    EXPECT_EQ(a.cod_artic, QStringLiteral("A"));
    EXPECT_EQ(a.id_sclad.toInt(), w1);
    // 10 at first + 5 - 3 before the period; the bill line and the receipt
    // after the period count nowhere.
    EXPECT_DOUBLE_EQ(a.kolc[PoStart], 12);
    EXPECT_DOUBLE_EQ(a.kolc[PoIn], 4);
    EXPECT_DOUBLE_EQ(a.kolc[PoOut], 6);
    EXPECT_DOUBLE_EQ(a.kolc[PoReturn], 1);
    // The closing stock is 12 + 4 - 6 + 1 = 11 packages. At 2 kg each that is 22 kg, and at 100 a
    // package 1100, which is 50 a kilogram.
    EXPECT_DOUBLE_EQ(a.kolc[PoEnd], 11);
    EXPECT_DOUBLE_EQ(a.edn[PoEnd], 22);
    EXPECT_DOUBLE_EQ(a.sum[PoEnd], 1100);
    EXPECT_DOUBLE_EQ(a.cena.toDouble(), 50);
    EXPECT_EQ(rows[1].cod_artic, QStringLiteral("B"));
    EXPECT_DOUBLE_EQ(rows[1].kolc[PoIn], 0);
    EXPECT_EQ(rows[2].cod_artic, QStringLiteral("C"));
    EXPECT_DOUBLE_EQ(rows[2].kolc[PoEnd], 4);
    EXPECT_EQ(rows[3].id_sclad.toInt(), w2);

    // Without the date filter nothing lies before the period.
    menu.SetEnabled(QStringLiteral("N66"), false);
    const QList<TPoultryRow> all = poultry(inputs());
    // The opening falls back to the catalogue's 10, and the February lines move into the period: 5
    // + 4 = 9 received, 3 + 6 = 9 issued.
    EXPECT_DOUBLE_EQ(all[0].kolc[PoStart], 10);
    EXPECT_DOUBLE_EQ(all[0].kolc[PoIn], 9);
    EXPECT_DOUBLE_EQ(all[0].kolc[PoOut], 9);
    EXPECT_DOUBLE_EQ(all[2].kolc[PoIn], 100);
    // This flag is kept outside the fixture, so it must be off again once the queries have been
    // built, or it would carry over into later filters.
    EXPECT_FALSE(DocRegisterState().OtborBeforeStart);
}

MAREL_DB_ENGINES(IdleGoodsTest);

// A row with nothing but opening stock, so each total can be read from a single figure. Package
// weight and price are fixed, as the totals tests look at neither.
TPoultryRow poultryRow(const char *group, const char *sub, double start)
{
    return MakePoultryRow(1, QStringLiteral("X"), QString::fromUtf8(group), QString::fromUtf8(sub), 2, 10, start, 0, 0, 0);
}

// Shortens a row for comparison: a totals row shows its caption and opening stock, any other is
// just "row", which leaves the position of the totals in plain view.
QString poultryLabel(const TPoultryRow &r)
{
    return r.total ? r.group + r.subgroup + QStringLiteral("=") + QString::number(r.kolc[PoStart]) : QStringLiteral("row");
}

} // namespace

// Totals are inserted among the rows, which the cases give already sorted by group and sub-group.
// The sub-group closes first, then its group, and the grand total comes last.
TEST(PoultryTotals, EachSubGroupAndGroupClosesInOrder)
{
    const struct {
        const char *name;
        QList<TPoultryRow> rows;
        QStringList labels;
    } cases[] = {
        {"empty", {}, {"ИТОГО ПП =0", "ИТОГО ГРУППЫ =0", "ИТОГО =0"}},
        {"two sub-groups, then another group (letter case is no difference)",
         {poultryRow("Куры", "Бройлер", 1), poultryRow("КУРЫ", "Несушка", 2), poultryRow("Куры", "несушка", 4),
          poultryRow("Утки", "", 8)},
         {"row", "ИТОГО пп Бройлер=1", "row", "row", "ИТОГО пп Несушка=6", "ИТОГО ГРУППЫ Куры=7", "row",
          "ИТОГО ПП =8", "ИТОГО ГРУППЫ Утки=8", "ИТОГО =15"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // AddPoultryGroupTotals changes the list it is given, so it works on a copy of the
        // constant case.
        QList<TPoultryRow> rows = c.rows;
        AddPoultryGroupTotals(rows);
        QStringList labels;
        for (const TPoultryRow &r : rows)
            labels << poultryLabel(r);
        EXPECT_EQ(labels, c.labels);
    }
}

TEST(PoultryTotals, KilogramsPricesAndSumsOfARow)
{
    const TPoultryRow r = MakePoultryRow(1, QStringLiteral("X"), {}, {}, 1.5, -30, 2, 4, 3, 1);
    EXPECT_DOUBLE_EQ(r.kolc[PoEnd], 4);
    EXPECT_DOUBLE_EQ(r.edn[PoOut], 4.5);
    EXPECT_DOUBLE_EQ(r.sum[PoIn], 120);
    EXPECT_DOUBLE_EQ(r.sum[PoEnd], 60 + 120 - 90 + 30);
    // The price per kilogram, 30 / 1.5 = 20, is one and the same under each column prefix. Field
    // names are found in any letter case, as "f_cena" below shows.
    EXPECT_EQ(PoultryValue(r, QStringLiteral("n_CENA")), PoultryValue(r, QStringLiteral("f_CENA")));
    EXPECT_DOUBLE_EQ(PoultryValue(r, QStringLiteral("f_cena")).toDouble(), 20);
    EXPECT_DOUBLE_EQ(PoultryValue(r, QStringLiteral("v_EDN")).toDouble(), 1.5);
    EXPECT_EQ(PoultryColumns().size(), 24);
}
