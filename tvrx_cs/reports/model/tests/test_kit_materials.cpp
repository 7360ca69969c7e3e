// Remainders of components on both engines, worked by hand on a small
// catalogue: a table with a board of two levels (the table made of shields,
// the shield made of planks and nails), a paint in no kit, a subtraction
// group, the sections of the sub-group mode, and a kit with two products.

#include "tvrx_cs/reports/model/KitMaterials.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

class KitMaterialsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        db().exec("INSERT INTO ScladGroup (grpDescr) VALUES ('Вычитаемые')");
        group = db().scalar("SELECT grpID FROM ScladGroup").toInt();
        w1 = insertWarehouse(QStringLiteral("Цех"));
        w2 = insertWarehouse(QStringLiteral("Филиал"));
        db().exec("UPDATE SCLAD_R SET ptrScladGroup = :g WHERE ID_SCLAD = :w", {{"g", group}, {"w", w2}});
        const struct {
            const char *code, *group, *subgroup;
            double stock1, stock2;
        } articles[] = {
            {"СТОЛ", "Готовая", "", 2, 1},        {"ЩИТ", "Полуфабрикаты", "", 3, 0},
            {"ДОСКА", "Материалы", "Дерево", 10, 2}, {"ГВОЗДЬ", "Материалы", "Металл", 100, 0},
            {"КРАСКА", "Материалы", "Металл", 5, 8},
        };
        for (const auto &a : articles)
            for (const auto &[w, stock] : {std::pair{w1, a.stock1}, std::pair{w2, a.stock2}})
                db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NGROUP_TVR, NGROUP_TV2, KON_KOLCH)"
                          " VALUES (:c, :w, :n, :g, :s, :k)",
                          {{"c", QString::fromUtf8(a.code)}, {"w", w}, {"n", QString::fromUtf8(a.code).toLower()},
                           {"g", QString::fromUtf8(a.group)}, {"s", QString::fromUtf8(a.subgroup)}, {"k", stock}});
        // A table takes two shields and eight nails; a shield three planks and four nails.
        for (int w : {w1, w2}) {
            kit(w, "Стол", {{"СТОЛ", 1}, {"ЩИТ", -2}, {"ГВОЗДЬ", -8}});
            kit(w, "Щит", {{"ЩИТ", 1}, {"ДОСКА", -3}, {"ГВОЗДЬ", -4}});
        }
    }

    void kit(int w, const char *name, std::initializer_list<std::pair<const char *, double>> rows)
    {
        for (const auto &[code, qty] : rows)
            db().exec("INSERT INTO SCL_CMPL (NAMECOMPL, ID_SCLAD, ARTICTOVAR, KOLCHTOVAR) VALUES (:k, :w, :a, :q)",
                      {{"k", QString::fromUtf8(name)}, {"w", w}, {"a", QString::fromUtf8(code)}, {"q", qty}});
    }

    TKitMaterialsOptions options(bool all, int subtract = 0, bool bySubgroup = false) const
    {
        TKitMaterialsOptions o;
        o.finished = QStringLiteral(" Готовая ");
        o.semiFinished = QStringLiteral("Полуфабрикаты");
        o.materials = QStringLiteral("Материалы");
        o.allWarehouses = all;
        o.warehouses = {w1};
        o.subtractGroup = subtract;
        o.bySubgroup = bySubgroup;
        return o;
    }

    static QStringList lines(const TKitMaterials &r)
    {
        QStringList out;
        for (const TKitMaterialsRow &row : r.rows)
            out << (row.qty.isNull() ? row.name : QStringLiteral("%1 %2").arg(row.code).arg(row.qty.toDouble()));
        return out;
    }

    int group = 0, w1 = 0, w2 = 0;
};

TEST_P(KitMaterialsTest, MaterialsCountTheirStockAndWhatTheProductsHoldOnBothLevels)
{
    // Цех: planks 10 own + 3 shields × 3 + 4 shields inside the two tables × 3;
    // nails 100 + 2 tables × 8 + 3 shields × 4 + 4 shields × 4; paint in no kit.
    // Филиал: planks 2 + 2 shields inside its table × 3, nails 8 + 2 × 4, paint 8.
    const struct {
        const char *name;
        bool all;
        bool subtract;
        QStringList expected;
    } cases[] = {
        {"chosen warehouse", false, false, {"ГВОЗДЬ 144", "ДОСКА 31", "КРАСКА 5"}},
        {"every warehouse", true, false, {"ГВОЗДЬ 160", "ДОСКА 39", "КРАСКА 13"}},
        {"less the group", false, true, {"ГВОЗДЬ 128", "ДОСКА 23", "КРАСКА -3"}},
        {"every warehouse less the group", true, true, {"ГВОЗДЬ 144", "ДОСКА 31", "КРАСКА 5"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TKitMaterials r = LoadKitMaterials(db(), options(c.all, c.subtract ? group : 0));
        EXPECT_TRUE(r.multiProductKits.isEmpty());
        EXPECT_EQ(lines(r), c.expected);
    }
    // An empty group has no goods: without finished products the tables hold nothing.
    TKitMaterialsOptions noFinished = options(false);
    noFinished.finished.clear();
    EXPECT_EQ(lines(LoadKitMaterials(db(), noFinished)), QStringList({"ГВОЗДЬ 112", "ДОСКА 19", "КРАСКА 5"}));
}

TEST_P(KitMaterialsTest, SubgroupModeOpensASectionPerSubgroupAndSign)
{
    const TKitMaterials r = LoadKitMaterials(db(), options(false, group, true));
    EXPECT_EQ(lines(r), QStringList({"Подгруппа 1\"Дерево\"", "ДОСКА 23", " ", "Подгруппа -1\"Металл\"", "КРАСКА -3", " ",
                                     "Подгруппа 1\"Металл\"", "ГВОЗДЬ 128"}));
    EXPECT_EQ(r.rows[1].name, QStringLiteral("доска"));
}

TEST_P(KitMaterialsTest, AKitWithTwoProductsStopsTheReportAndIsListed)
{
    const int w3 = insertWarehouse(QStringLiteral("Склад наборов"));
    for (const char *code : {"СТОЛ", "ЩИТ"})
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NGROUP_TVR) SELECT COD_ARTIC, :w3, NAME_ARTIC, NGROUP_TVR"
                  " FROM SCL_ARTC WHERE COD_ARTIC = :c AND ID_SCLAD = :w1",
                  {{"w3", w3}, {"c", QString::fromUtf8(code)}, {"w1", w1}});
    kit(w3, "Набор", {{"СТОЛ", 1}, {"ЩИТ", 1}});
    const TKitMaterials all = LoadKitMaterials(db(), options(true));
    EXPECT_EQ(all.multiProductKits, QStringList{"Набор"});
    EXPECT_TRUE(all.rows.isEmpty());
    // Out of the chosen warehouses the kit does not count, and the run's
    // temporary tables did not stay behind.
    EXPECT_EQ(lines(LoadKitMaterials(db(), options(false))), QStringList({"ГВОЗДЬ 144", "ДОСКА 31", "КРАСКА 5"}));
}

TEST_P(KitMaterialsTest, BadGroupsAreRefusedOrTakenLiterally)
{
    TKitMaterialsOptions o = options(false);
    o.materials = QStringLiteral("   ");
    try {
        LoadKitMaterials(db(), o);
        ADD_FAILURE() << "no materials group accepted";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(KitMaterialsNoGroupText));
    }
    o.materials = QStringLiteral("Мат'ер%_\"");
    EXPECT_TRUE(LoadKitMaterials(db(), o).rows.isEmpty());
}

TEST_P(KitMaterialsTest, WarehouseGroupsStartWithNoGroup)
{
    const QList<TWarehouseGroup> groups = LoadWarehouseGroups(db());
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].id, 0);
    EXPECT_EQ(groups[1].name, QStringLiteral("Вычитаемые"));
}

MAREL_DB_ENGINES(KitMaterialsTest);

} // namespace
