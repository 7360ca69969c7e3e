// The production reports on both engines over a table made by assemblies,
// worked by hand: a component beyond its norm, one outside the kits, one
// missing, two kits of the one table adding to its norm, an assembly before
// the period, the goods-group filter, and the materials inside the goods
// that came and went, with and without the date filter and the operation kind.

#include "tvrx_cs/reports/model/ProductionReports.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"
#include "tvrx_cs/reports/model/tests/ReportTestSession.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

struct ProductionTestLine {
    const char *code;
    const char *kind;
    double qty;
    bool returned = false;
};

class ProductionReportsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        w = insertWarehouse(QStringLiteral("Цех"));
        other = insertWarehouse(QStringLiteral("Другой"));
        const struct {
            const char *code, *group;
            double cost, opening;
        } articles[] = {
            {"СТОЛ", "Мебель", 7000, 5}, {"ТАБУРЕТ", "Прочее", 500, 0}, {"ЩИТ", "Заготовки", 900, 3},
            {"ГВОЗДЬ", "Материалы", 1, 100}, {"ЛАК", "Материалы", 250, 6}, {"КЛЕЙ", "Материалы", 220, 4},
        };
        for (const auto &a : articles)
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NGROUP_TVR, UCHET_CENA, NACH_KOLCH)"
                      " VALUES (:c, :w, :n, :g, :u, :o)",
                      {{"c", QString::fromUtf8(a.code)}, {"w", w}, {"n", QString::fromUtf8(a.code).toLower()},
                       {"g", QString::fromUtf8(a.group)}, {"u", a.cost}, {"o", a.opening}});
        kit("Стол", {{"СТОЛ", 1}, {"ЩИТ", -2}, {"ГВОЗДЬ", -8}});
        kit("Стол лаком", {{"СТОЛ", 1}, {"ЛАК", -0.5}, {"ГВОЗДЬ", -2}});
        kit("Табурет", {{"ТАБУРЕТ", 1}, {"КЛЕЙ", -0.1}});
        // Before the period: a table made and two sold. In it: two tables,
        // one with two nails too many and glue, neither with varnish; a
        // stool; a table sold and one returned by an incoming line.
        document("Б", QDate(2026, 11, 20), {{"СТОЛ", "П", 1}, {"ЩИТ", "Р", 2}});
        document("Р", QDate(2026, 11, 25), {{"СТОЛ", "Р", 2}}, "ПРОДАЖА");
        document("Б", QDate(2026, 12, 3), {{"СТОЛ", "П", 1}, {"ЩИТ", "Р", 2}, {"ГВОЗДЬ", "Р", 12}, {"КЛЕЙ", "Р", 0.2}});
        document("Б", QDate(2026, 12, 10), {{"СТОЛ", "П", 1}, {"ЩИТ", "Р", 2}, {"ГВОЗДЬ", "Р", 10}});
        document("Б", QDate(2026, 12, 11), {{"ТАБУРЕТ", "П", 4}, {"КЛЕЙ", "Р", 0.4}});
        document("Р", QDate(2026, 12, 12), {{"СТОЛ", "Р", 1}}, "ПРОДАЖА");
        document("П", QDate(2026, 12, 14), {{"СТОЛ", "П", 1, true}});
        // A receipt of tables is no production.
        document("П", QDate(2026, 12, 15), {{"СТОЛ", "П", 3}});
    }

    void kit(const char *name, std::initializer_list<std::pair<const char *, double>> rows)
    {
        for (const auto &[code, qty] : rows)
            db().exec("INSERT INTO SCL_CMPL (NAMECOMPL, ID_SCLAD, ARTICTOVAR, KOLCHTOVAR) VALUES (:k, :w, :a, :q)",
                      {{"k", QString::fromUtf8(name)}, {"w", w}, {"a", QString::fromUtf8(code)}, {"q", qty}});
    }

    void document(const char *kind, const QDate &day, std::initializer_list<ProductionTestLine> lines, const char *op = nullptr)
    {
        ++lastId;
        const QDateTime at(day, QTime(12, 0));
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, ID_SCLAD, VID_DOC)"
                  " VALUES (:id, :id, :d, :k, :w, :op)",
                  {{"id", lastId}, {"d", at}, {"k", QString::fromUtf8(kind)}, {"w", w},
                   {"op", op ? QVariant(QString::fromUtf8(op)) : QVariant()}});
        int no = 0;
        for (const ProductionTestLine &l : lines) {
            const double cost = db().scalar("SELECT UCHET_CENA FROM SCL_ARTC WHERE COD_ARTIC = :c", {{"c", QString::fromUtf8(l.code)}})
                                    .toDouble();
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM,"
                      " SUM_PREDM, SUM_UCHET, VOZVRAT_PR, VID_DOC) VALUES (:id, :no, :c, :w, :k, :d, :q, :s, :u, :r, :op)",
                      {{"id", lastId}, {"no", ++no}, {"c", QString::fromUtf8(l.code)}, {"w", w},
                       {"k", QString::fromUtf8(l.kind)}, {"d", at}, {"q", l.qty}, {"s", l.qty * cost * 1.1},
                       {"u", l.qty * cost}, {"r", l.returned}, {"op", op ? QVariant(QString::fromUtf8(op)) : QVariant()}});
        }
    }

    TJournalFilterInputs inputs(bool dated)
    {
        menu.SetEnabled(QStringLiteral("N66"), dated);
        values.DateFrom = QDate(2026, 12, 1);
        values.DateTo = QDate(2026, 12, 15);
        return tvrx::testing::ReportTestInputs(db(), menu, values, false, {QString::number(w)});
    }

    static QStringList components(const TProducedGood &g)
    {
        QStringList out;
        const auto n = [](const QVariant &v) { return v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble()); };
        for (const TProductionComponent &c : g.components)
            out << QStringLiteral("%1 %2/%3 %4").arg(c.code, n(c.kolvo), n(c.norm), n(c.otkl));
        return out;
    }

    TFilterMenuState menu;
    TOtborValues values;
    int w = 0, other = 0, lastId = 0;
};

TEST_P(ProductionReportsTest, DeviationsFromTheNormPerComponent)
{
    // Two tables: norm 4 shields and 8 + 2 nails and half a litre of varnish per table.
    const QList<TProducedGood> dated = LoadProduction(db(), inputs(true));
    ASSERT_EQ(dated.size(), 2);
    const TProducedGood &table = dated[0];
    EXPECT_EQ(table.code, QStringLiteral("СТОЛ"));
    EXPECT_DOUBLE_EQ(table.kolvo, 2);
    EXPECT_DOUBLE_EQ(table.sumu, 14000);
    EXPECT_DOUBLE_EQ(table.avrSum.toDouble(), 7700);
    // Glue is in no kit of the table: all of it deviates; the varnish missing
    // deviates by its accounting price times the norm; nails two beyond it.
    EXPECT_EQ(components(table), QStringList({"ГВОЗДЬ 22/20 2", "КЛЕЙ 0.2/- 44", "ЛАК -/1 -250", "ЩИТ 4/4 0"}));
    EXPECT_DOUBLE_EQ(table.deviation, -204);
    EXPECT_EQ(dated[1].code, QStringLiteral("ТАБУРЕТ"));
    EXPECT_EQ(components(dated[1]), QStringList({"КЛЕЙ 0.4/0.4 0"}));

    // No date filter: the November table too.
    const QList<TProducedGood> all = LoadProduction(db(), inputs(false));
    ASSERT_EQ(all.size(), 2);
    EXPECT_DOUBLE_EQ(all[0].kolvo, 3);
    EXPECT_EQ(components(all[0]), QStringList({"ГВОЗДЬ 22/30 -8", "КЛЕЙ 0.2/- 44", "ЛАК -/1.5 -375", "ЩИТ 6/6 0"}));
    EXPECT_DOUBLE_EQ(all[0].deviation, -339);

    // The group filter keeps the furniture, its components whatever their group.
    TJournalFilterInputs in = inputs(true);
    menu.SetChecked(QStringLiteral("Npgr"), true);
    values.GroupLevel = GroupPathLevel;
    values.GroupList[0] = QStringLiteral("Мебель");
    const QList<TProducedGood> furniture = LoadProduction(db(), in);
    ASSERT_EQ(furniture.size(), 1);
    EXPECT_EQ(components(furniture[0]), components(table));

    // Another warehouse chosen: nothing made there.
    EXPECT_TRUE(LoadProduction(db(), tvrx::testing::ReportTestInputs(db(), menu, values, false, {QString::number(other)})).isEmpty());
}

TEST_P(ProductionReportsTest, MaterialsInsideTheFinishedGoodsThatCameAndWent)
{
    const auto rows = [this](const TJournalFilterInputs &in) {
        QStringList out;
        for (const TMaterialMovement &m : LoadMaterialMovement(db(), in))
            out << QStringLiteral("%1 %2 %3 %4 %5").arg(m.code).arg(m.totalBefore).arg(m.income).arg(m.outcome).arg(m.total);
        return out;
    };
    // Tables: 5 at the start + 1 made - 2 sold before; 2 made and 3 received
    // in the period, 1 sold and 1 returned by an incoming line (counted out). Per table 2
    // shields, 8 + 2 nails, half a litre of varnish; per stool 0.1 kg glue.
    const struct {
        const char *name;
        bool dated;
        bool saleKind;
        QStringList expected;
    } cases[] = {
        {"the period", true, false, {"ГВОЗДЬ 40 50 20 70", "КЛЕЙ 0 0.4 0 0.4", "ЛАК 2 2.5 1 3.5", "ЩИТ 8 10 4 14"}},
        {"no date filter", false, false, {"ГВОЗДЬ 50 60 40 70", "КЛЕЙ 0 0.4 0 0.4", "ЛАК 2.5 3 2 3.5", "ЩИТ 10 12 8 14"}},
        {"sales only", true, true, {"ГВОЗДЬ 30 0 10 20", "КЛЕЙ 0 0 0 0", "ЛАК 1.5 0 0.5 1", "ЩИТ 6 0 2 4"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TJournalFilterInputs in = inputs(c.dated);
        menu.SetChecked(QStringLiteral("Nvidoper"), c.saleKind);
        values.OpKind = QStringLiteral("ПРОДАЖА");
        values.OpKindExact = true;
        EXPECT_EQ(rows(in), c.expected);
    }
}

MAREL_DB_ENGINES(ProductionReportsTest);

} // namespace
