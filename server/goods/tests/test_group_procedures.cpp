// The group procedures over one small catalogue: the tree rows by
// warehouses and sums (letter-case variants of a group merged, empty levels,
// goods without stock), the extra price of a group by the coefficient rule,
// and the rename and price commands, which either change the whole group
// or nothing.

#include "server/ProcedureRegistry.h"
#include "server/goods/GroupProcedures.h"
#include "server/security/UserIdentity.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <functional>

using mrl::db::Database;
using mrl::db::Params;

namespace {

// Each test gets seven goods in three warehouses. The codes sort in a fixed order and the
// quantities are distinct enough to show which goods a row has summed. Expected strings in all the
// tests depend on these numbers, so changing a good here changes them too.
class GroupProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it has to be
        // checked here before the database is touched.
        if (IsSkipped())
            return;
        srv::installProcedures();
        w1 = insertWarehouse("Основной");
        w2 = insertWarehouse("Оптовый");
        w3 = insertWarehouse("Розница");
        db().exec("INSERT INTO TIP_TOVR (SIGNIFIC, SHOW_OSTATOK) VALUES ('Услуга', :no)", {{"no", false}});
        // code, warehouse, group path, fact, free, package
        addArticle("A1", w1, {"Чай", "Зелёный"}, 10, 8, 0);
        // The three tea goods spell their first level differently (A3 also with trailing blanks)
        // and must still form one group. A2 alone has a package size, 2, which the package case
        // divides by.
        addArticle("A2", w1, {"ЧАЙ", "Чёрный"}, 5, 5, 2);
        addArticle("A3", w2, {"чай  ", "Зелёный"}, 4, 1, 0);
        addArticle("B1", w1, {"Кофе"}, 3, 3, 0);
        // The empty second level lies under a named third one and has to survive as a gap in the
        // path: "Кофе//Молотый".
        addArticle("B2", w2, {"Кофе", "", "Молотый"}, 2, 2, 0);
        addArticle("C1", w3, {}, 7, 7, 0);
        addArticle("S1", w1, {"Кофе"}, 100, 100, 0);
        // S1 belongs to the type whose SHOW_OSTATOK is false, so its 100 pieces must stay out of
        // the sums: "Кофе" in the first warehouse shows 3, not 103.
        db().exec("UPDATE SCL_ARTC SET TIP_TOVR = 'Услуга' WHERE COD_ARTIC = 'S1'");
    }

    void addArticle(const QString &code, int sclad, const QStringList &path, double fact, double free, double pack)
    {
        Params p{{"c", code}, {"w", sclad}, {"f", fact}, {"r", free}, {"p", pack}, {"unfixed", false}};
        // All six level parameters are bound whatever the path's length, since the INSERT names
        // each of them. Levels past the end get a null QString, while an "" inside the path stays
        // an empty, non-null string.
        for (int i = 0; i < 6; ++i)
            p.insert(QString("g%1").arg(i + 1), i < path.size() ? path[i] : QString());
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NGROUP_TVR, NGROUP_TV2, NGROUP_TV3,"
                  " NGROUP_TV4, NGROUP_TV5, NGROUP_TV6, KON_KOLCH, REZ_KOLCH, EDN_V_UPAK, CENA_ARTIC, FIX_NACEN)"
                  " VALUES (:c, :w, :c, :g1, :g2, :g3, :g4, :g5, :g6, :f, :r, :p, 100, :unfixed)",
                  p);
    }

    mrl::db::ProcResult call(const QString &name, const Params &params)
    {
        return mrl::db::callProcedure(db(), name, params);
    }

    // The tree rows as "path fact free" lines, the path's levels joined by "/".
    QString tree(const Params &params)
    {
        const mrl::db::ResultTable t = call("I_GET_GROUPS_TVR_INFO", params).resultSet();
        QStringList lines;
        for (int r = 0; r < t.rowCount(); ++r) {
            QStringList names;
            for (int level = 1; level <= 6; ++level)
                names << t.value(r, srv::GroupColumn(level)).toString();
            // Only trailing empty levels are cut, so a gap in the middle keeps its slash. Goods
            // without a group lose all six names and their row starts with the separating blank,
            // as in " 7 7".
            while (!names.isEmpty() && names.last().isEmpty())
                names.removeLast();
            lines << QString("%1 %2 %3")
                         .arg(names.join('/'))
                         .arg(t.value(r, "COLUMN7").toDouble())
                         .arg(t.value(r, "COLUMN8").toDouble());
        }
        return lines.join(" | ");
    }

    // Builds the form in which the procedures take several warehouses, with a comma before,
    // between and after the ids: 2 and 3 give ",2,3,".
    QString list(std::initializer_list<int> ids)
    {
        QString s = ",";
        for (int id : ids)
            s += QString::number(id) + ",";
        return s;
    }

    // An update of SCL_ARTC (or insert into SCL_PRIC) for Code fails: the
    // procedure stops half-way.
    void failWritesOf(const char *table, const char *event, const QString &code)
    {
        // PostgreSQL needs a function behind the trigger, while SQLite takes the body inline. The
        // code is written into the text because CREATE TRIGGER takes no bound values. Both objects
        // have fixed names, so a second call on the same database fails. On SQLite, ABORT undoes
        // just the failing statement; undoing the earlier ones is left to the procedure under
        // test.
        if (isPostgres()) {
            db().exec("CREATE FUNCTION mrl_test_stop() RETURNS trigger LANGUAGE plpgsql AS"
                      " 'BEGIN RAISE EXCEPTION ''stopped''; END'");
            db().exec(QString("CREATE TRIGGER mrl_test_stop BEFORE %1 ON %2 FOR EACH ROW WHEN (NEW.cod_artic = '%3')"
                              " EXECUTE FUNCTION mrl_test_stop()")
                          .arg(event, table, code));
        } else {
            db().exec(QString("CREATE TRIGGER mrl_test_stop BEFORE %1 ON %2 FOR EACH ROW WHEN NEW.COD_ARTIC = '%3'"
                              " BEGIN SELECT RAISE(ABORT, 'stopped'); END")
                          .arg(event, table, code));
        }
    }

    // Snapshot of the columns that the rename and price commands write, ordered by code so that
    // two snapshots can be compared as strings.
    QString goods() { return rowsOf("SELECT COD_ARTIC, NGROUP_TVR, CENA_ARTIC, CENA_BZNAL, NAL_PROD FROM SCL_ARTC ORDER BY COD_ARTIC"); }

    int w1 = 0, w2 = 0, w3 = 0;
};

TEST_P(GroupProceduresTest, TreeRowsByWarehousesAndSums)
{
    // An empty QVariant in "one" or "several" passes a null parameter, which leaves that way of
    // choosing warehouses unused; with both empty, goods of all three warehouses appear.
    struct Case {
        const char *what;
        QVariant one;
        QVariant several;
        int needSum;
        QString rows;
    };
    // The merged tea row is 10+4 and 8+1, giving "14 9". Its spelling comes from the goods in the
    // chosen warehouses: "Чай" where A1 takes part, "чай" where A3 stands alone. In packages A2
    // gives 5/2 = 2.5, and goods with package size 0 count as 0 instead of dividing by zero.
    const Case cases[] = {
        {"all warehouses, both sums", {}, {}, 3,
         " 7 7 | Кофе 3 3 | Кофе//Молотый 2 2 | Чай/Зелёный 14 9 | ЧАЙ/Чёрный 5 5"},
        {"one warehouse", w1, {}, 1, "Кофе 3 3 | Чай/Зелёный 10 8 | ЧАЙ/Чёрный 5 5"},
        {"a list", {}, list({w2, w3}), 2, " 7 7 | Кофе//Молотый 2 2 | чай/Зелёный 4 1"},
        {"no sums", {}, list({w1}), 0, "Кофе 0 0 | Чай/Зелёный 0 0 | ЧАЙ/Чёрный 0 0"},
        {"no sums, all warehouses", {}, {}, 0,
         " 0 0 | Кофе 0 0 | Кофе//Молотый 0 0 | Чай/Зелёный 0 0 | ЧАЙ/Чёрный 0 0"},
        {"no sums, one warehouse", w2, {}, 0, "Кофе//Молотый 0 0 | чай/Зелёный 0 0"},
        {"in packages", w1, {}, 9, "Кофе 0 0 | Чай/Зелёный 0 0 | ЧАЙ/Чёрный 2.5 2.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tree({{"@S_ID", c.one}, {"@str_id", c.several}, {"@need_sum", c.needSum}}), c.rows);
    }
}

// Without sums the tree reads the distinct paths alone: they must be the
// groups the tree with sums makes, for every warehouse choice, as the
// catalogue grows (paths repeated by many goods, six levels, a level left
// empty under a named one, an article on two warehouses in two groups,
// goods without stock) and when it is empty.
TEST_P(GroupProceduresTest, TreeWithoutSumsHasTheGroupsOfTheTreeWithSums)
{
    // Cuts the last two blank-separated fields, the quantities, from each row: "Чай/Зелёный 14 9"
    // becomes "Чай/Зелёный". Counting from the end keeps blanks inside a group name intact.
    const auto paths = [&](const Params &where, int needSum) {
        Params p = where;
        p.insert("@need_sum", needSum);
        QStringList rows = tree(p).split(" | ");
        for (QString &r : rows)
            r = r.section(' ', 0, -3);
        return rows.join(" | ");
    };
    // The steps build on each other: each adds to what the earlier ones left, the first checks the
    // fixture's catalogue as it is, and the deletion has to stay last because the loop expects an
    // empty tree after the final step.
    const std::function<void()> steps[] = {
        [] {},
        [&] {
            // Thirty more goods in two spellings of a group that already exists, split between two
            // warehouses; they must add no new path.
            for (int i = 0; i < 30; ++i)
                addArticle(QString("R%1").arg(i), i % 2 ? w1 : w2, {"Чай", i % 3 ? "Зелёный" : "ЗЕЛЁНЫЙ"}, i, i, 0);
        },
        [&] {
            const QStringList six{"Техника", "Кухня", "Мелкая", "Напитки", "Чайники", "Электрические"};
            // Path lengths run from 1 to 6 twice. The first warehouse gets the lengths 1 and 4,
            // the third gets 2, 3, 5 and 6, so the warehouse choices see different depths of the
            // same branch.
            for (int i = 0; i < 12; ++i)
                addArticle(QString("K%1").arg(i), i % 3 ? w3 : w1, six.mid(0, 1 + i % 6), 1, 1, 0);
        },
        [&] { addArticle("N1", w1, {"Кофе", QString(), "Зерно"}, 1, 1, 0); },
        [&] {
            // The same code in two warehouses with paths of different depth: each warehouse must
            // show its own group.
            addArticle("D1", w1, {"Посуда"}, 2, 2, 0);
            addArticle("D1", w3, {"Посуда", "Чашки"}, 3, 3, 0);
        },
        [&] { addArticle("Z1", w2, {"Склад", "Пусто"}, 0, 0, 0); },
        [&] { db().exec("DELETE FROM SCL_ARTC"); },
    };
    const Params choices[] = {{}, {{"@S_ID", w1}}, {{"@str_id", list({w2, w3})}}};
    int step = 0;
    for (const auto &addRows : steps) {
        addRows();
        for (const Params &where : choices) {
            SCOPED_TRACE(testing::Message() << "step " << step << ", " << where.keys().join(',').toStdString());
            const QString withSums = paths(where, 1);
            EXPECT_EQ(paths(where, 0), withSums);
            if (step == int(std::size(steps)) - 1) {
                EXPECT_EQ(withSums, "");
            }
        }
        ++step;
    }
    // On SQLite the company's group index lets the paths be read by
    // stepping from one to the next (SeekGT) instead of over every goods row.
    if (!isPostgres()) {
        bool stepsOver = false;
        // EXPLAIN lists the opcodes SQLite would run without running them, so it does not matter
        // that the last step emptied the table. The "+ 0" keeps SQLite from using an index on the
        // warehouse column, which leaves the group index for the DISTINCT.
        mrl::db::Query q(db(), "EXPLAIN SELECT DISTINCT NGROUP_TVR, NGROUP_TV2, NGROUP_TV3, NGROUP_TV4, NGROUP_TV5,"
                               " NGROUP_TV6 FROM SCL_ARTC a WHERE a.ID_SCLAD + 0 IN (1, 2)");
        q.exec();
        while (q.next())
            stepsOver |= q.value("opcode").toString() == "SeekGT";
        EXPECT_TRUE(stepsOver);
    }
}

TEST_P(GroupProceduresTest, WarehouseListMustHoldIds)
{
    // Text that is not a list of ids must end in an error, not become part of the query.
    EXPECT_THROW(tree({{"@str_id", "select I from #g_s"}, {"@need_sum", 1}}), mrl::Error);
    // A list far longer than 255 characters is bound as it is.
    QString many = ",";
    for (int id = 1000; id < 1300; ++id)
        many += QString::number(id) + ",";
    // The one warehouse that has goods comes last, after 300 ids of five characters each with the
    // comma. If the list were cut anywhere, this id would be lost and the tree would come back
    // empty.
    many += QString::number(w2) + ",";
    ASSERT_GT(many.size(), 255);
    EXPECT_EQ(tree({{"@str_id", many}, {"@need_sum", 1}}), "Кофе//Молотый 2 2 | чай/Зелёный 4 1");
}

TEST_P(GroupProceduresTest, GroupPriceFollowsTheCoefficientRule)
{
    // A2 is priced in currency, so the coefficient must work on CENA_VALT and fill VALT_PRICE:
    // 3.34 * 1.5 = 5.01, with RUB_PRICE left at 0.
    db().exec("UPDATE SCL_ARTC SET PRIZN_VALT = :yes, CENA_VALT = 3.34 WHERE COD_ARTIC = 'A2'", {{"yes", true}});
    // A1 already has this price twice, once for no user and once for ORG1. The command names an
    // empty user, so it must overwrite the first row and leave the second at 60.
    db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, NAME_PRICE, N_USER, CONTRACT, COEF_PRICE, RUB_PRICE, VALT_PRICE)"
              " VALUES ('A1', :w, 'Опт', '', '', 0, 50, 0), ('A1', :w, 'Опт', 'ORG1', '', 0, 60, 0)",
              {{"w", w1}});
    const Params group{{"@str_id", list({w1, w2})}, {"@ngroup_tvr", "чай"}, {"@name_price", "Опт"},
                       {"@n_user", ""},             {"@contract", ""},    {"@coef_price", 1.5},
                       {"@rub_price", QVariant()},  {"@valt_price", QVariant()}};
    // Three goods are priced: A1 has its row updated, A2 and A3 get new ones. For the rouble goods
    // the price is 100 * 1.5 = 150.
    EXPECT_EQ(call("I_GROUP_PRICE", group).returnValue, 3);
    const QString prices = "SELECT COD_ARTIC, N_USER, COEF_PRICE, RUB_PRICE, VALT_PRICE FROM SCL_PRIC"
                           " ORDER BY COD_ARTIC, N_USER";
    EXPECT_EQ(rowsOf(prices), "A1  1.5 150 0 | A1 ORG1 0 60 0 | A2  1.5 0 5.01 | A3  1.5 150 0");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM PRIZ_PRC WHERE SIGNIFIC = 'Опт'"), "1");

    // A fixed price for one warehouse's subgroup.
    Params fixed = group;
    // The list is set to null so that the single warehouse decides. With the second level given as
    // well, just A1 is left: A2 is in another subgroup and A3 in another warehouse. Coefficient 0
    // lets the given 70 through as the price.
    fixed.insert("@str_id", QVariant());
    fixed.insert("@S_ID", w1);
    fixed.insert("@ngroup_tv2", "ЗЕЛЁНЫЙ");
    fixed.insert("@coef_price", 0);
    fixed.insert("@rub_price", 70);
    EXPECT_EQ(call("I_GROUP_PRICE", fixed).returnValue, 1);
    EXPECT_EQ(rowsOf(prices), "A1  0 70 0 | A1 ORG1 0 60 0 | A2  1.5 0 5.01 | A3  1.5 150 0");
}

TEST_P(GroupProceduresTest, RenameTakesCaseVariantsAndDiscountScales)
{
    // The scale is stored as "ЧАЙ" but asked for as "Чай", so both the check and the rename must
    // compare without regard to case.
    for (const char *group : {"ЧАЙ", "Кофе"})
        db().exec("INSERT INTO SCL_SKID (SALER, POSTAV, NGROUP, NGROUP2, NGROUP3, NGROUP4, NGROUP5, NGROUP6, SUMMA)"
                  " VALUES ('S', 'P', :g, '', '', '', '', '', 0)",
                  {{"g", group}});
    const Params key{{"@ngroup_tvr", "Чай"}};
    EXPECT_EQ(call("I_GROUP_HAS_DISCOUNTS", key).returnValue, 1);
    Params rename = key;
    rename.insert("@new_name", "Чай \"Лотос\" 100%");
    rename.insert("@nal_prod", "5");
    rename.insert("@discounts", 1);
    // The result counts goods, not the discount scale that was renamed with them.
    EXPECT_EQ(call("I_GROUP_RENAME", rename).returnValue, 3);
    EXPECT_EQ(goods(), "A1 Чай \"Лотос\" 100% 100 0 5 | A2 Чай \"Лотос\" 100% 100 0 5 | A3 Чай \"Лотос\" 100% 100 0 5"
                       " | B1 Кофе 100 0 0 | B2 Кофе 100 0 0 | C1  100 0 0 | S1 Кофе 100 0 0");
    EXPECT_EQ(rowsOf("SELECT NGROUP FROM SCL_SKID ORDER BY NGROUP"), "Кофе | Чай \"Лотос\" 100%");

    // The quotes and "%" are plain letters of the name: only that group matches.
    db().exec("UPDATE SCL_ARTC SET NGROUP_TVR = 'Чай \"Лотос\" 1000' WHERE COD_ARTIC = 'A3'");
    // Read as a LIKE pattern, "100%" would also match A3's "1000" and the result would be 3. The
    // key is in lower case, so ignoring case must still work for a name with quotes and a percent
    // sign.
    EXPECT_EQ(call("I_GROUP_RENAME", {{"@ngroup_tvr", "чай \"лотос\" 100%"}, {"@new_name", "Чай"}}).returnValue, 2);
    EXPECT_EQ(rowsOf("SELECT NGROUP_TVR FROM SCL_ARTC WHERE COD_ARTIC LIKE 'A%' ORDER BY COD_ARTIC"),
              "Чай | Чай | Чай \"Лотос\" 1000");
}

TEST_P(GroupProceduresTest, CommandFailingHalfWayChangesNothing)
{
    // The scale of "Чай" renamed to "Кофе" collides with the scale of "Кофе"
    // after the goods were renamed.
    for (const char *group : {"Чай", "Кофе"})
        db().exec("INSERT INTO SCL_SKID (SALER, POSTAV, NGROUP, NGROUP2, NGROUP3, NGROUP4, NGROUP5, NGROUP6, SUMMA)"
                  " VALUES ('S', 'P', :g, '', '', '', '', '', 0)",
                  {{"g", group}});
    // Taken after the scales are inserted and before the first command; both failing commands are
    // compared with this same state.
    const QString before = goods();
    const QString scales = "SELECT NGROUP FROM SCL_SKID ORDER BY NGROUP";
    const QString scalesBefore = rowsOf(scales);
    EXPECT_ANY_THROW(call("I_GROUP_RENAME", {{"@ngroup_tvr", "Чай"}, {"@new_name", "Кофе"}, {"@discounts", 1}}));
    EXPECT_EQ(goods(), before);
    EXPECT_EQ(rowsOf(scales), scalesBefore);

    // The trigger is set after the rename check, because it would stop that rename at A3 too and
    // the collision of the scales would no longer be what is tested. Without a rollback A1 or A2
    // could be left at 200.
    failWritesOf("SCL_ARTC", "UPDATE", "A3");
    EXPECT_ANY_THROW(call("I_GROUP_CORR_PRICES", {{"@ngroup_tvr", "Чай"}, {"@coef", 2}}));
    EXPECT_EQ(goods(), before);
}

TEST_P(GroupProceduresTest, ExtraPriceFailingHalfWayWritesNone)
{
    // No price rows exist beforehand, so the zero counts below show that rows already written for
    // A1 or A2, and the new price name, were taken back with the failed insert.
    failWritesOf("SCL_PRIC", "INSERT", "A3");
    EXPECT_ANY_THROW(call("I_GROUP_PRICE", {{"@ngroup_tvr", "Чай"}, {"@name_price", "Новая"}, {"@rub_price", 10}}));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_PRIC"), "0");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM PRIZ_PRC WHERE SIGNIFIC = 'Новая'"), "0");
}

TEST_P(GroupProceduresTest, PriceCorrectionKeepsFixedMarkupsAndFollowsTheNonCashCoefficient)
{
    // Only A1 gets a non-cash coefficient, a cost price and a currency price, so the dependent
    // columns can be followed on it while A3 shows what happens when they are unset.
    db().exec("UPDATE SCL_ARTC SET COEF_BZNAL = 1.1, UCHET_CENA = 80, CENA_VALT = 3.333 WHERE COD_ARTIC = 'A1'");
    db().exec("UPDATE SCL_ARTC SET FIX_NACEN = :yes WHERE COD_ARTIC = 'A2'", {{"yes", true}});
    const Params key{{"@S_ID", w1}, {"@ngroup_tvr", "чай"}, {"@rub_decimals", 2}, {"@valt_decimals", 2}};
    Params byCoef = key;
    byCoef.insert("@coef", 1.25);
    EXPECT_EQ(call("I_GROUP_CORR_PRICES", byCoef).returnValue, 1);
    const QString a1 = "SELECT CENA_ARTIC, CENA_BZNAL, CENA_VALT, CENA_V_BZN, NDS_ARTIC FROM SCL_ARTC WHERE COD_ARTIC = :c";
    // 100 * 1.25 = 125, and 125 * 1.1 = 137.5. The currency price 3.333 * 1.25 rounds to 4.17, and
    // the non-cash one is taken from that rounded value: 4.17 * 1.1 = 4.587, so 4.59, where the
    // unrounded product would give 4.58. The markup is (125 - 80) / 80 = 56.25 percent.
    EXPECT_EQ(rowsOf(a1, {{"c", "A1"}}), "125 137.5 4.17 4.59 56.25");
    // The fixed markup keeps A2 out of the correction, although it is in the same group and
    // warehouse.
    EXPECT_EQ(rowsOf(a1, {{"c", "A2"}}), "100 0 0 0 0");
    EXPECT_EQ(rowsOf(a1, {{"c", "A3"}}), "100 0 0 0 0"); // another warehouse

    // Fixed values: the ones given only; every reachable warehouse.
    Params fixed = key;
    fixed.insert("@cena_artic", "90");
    // This flag widens the choice beyond the @S_ID still in the key: A3 in the second warehouse is
    // now changed too, and the count is 2 because A2 stays fixed.
    fixed.insert("@reachable", 1);
    EXPECT_EQ(call("I_GROUP_CORR_PRICES", fixed).returnValue, 2);
    // The non-cash price and the markup follow the new price: 90 * 1.1 = 99 and (90 - 80) / 80 =
    // 12.5 percent. The currency prices were not given and keep their values.
    EXPECT_EQ(rowsOf(a1, {{"c", "A1"}}), "90 99 4.17 4.59 12.5");
    EXPECT_EQ(rowsOf(a1, {{"c", "A3"}}), "90 0 0 0 0");
}

// The tree keeps to the login's warehouses whatever the client names.
TEST_P(GroupProceduresTest, TreeKeepsToTheLoginsWarehouses)
{
    Database connection = db();
    const int user = srv::CurrentUserId(connection);
    ASSERT_GT(user, 0);
    // The other tests have no such row and see every warehouse; one row is enough to narrow the
    // login to the warehouse it names.
    db().exec("INSERT INTO SEC_SCLAD (ptrUSER_ID, ptrID_SCLAD) VALUES (:u, :w)", {{"u", user}, {"w", w3}});
    // Both modes are checked because the tree without sums reads its rows in another way and has
    // to apply the same limit.
    for (int needSum : {1, 0}) {
        SCOPED_TRACE(needSum);
        EXPECT_EQ(tree({{"@need_sum", needSum}}), needSum ? " 7 7" : " 0 0");
        // Naming a warehouse outside the login's own gives an empty tree, not an error.
        EXPECT_EQ(tree({{"@S_ID", w1}, {"@need_sum", needSum}}), "");
    }
}

// The price commands ask the login's own right, not the client's word.
TEST_P(GroupProceduresTest, PriceCommandsRefusedToALoginDeniedTheRight)
{
    installLogins();
    const QString clerk = addLogin(QStringLiteral("clerk"), "pc-1");
    const QString role = addRole(QStringLiteral("clerks"), {clerk});
    db().exec("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF) VALUES ('CorrPriceSpr', '', 'Цены', 1)");
    db().exec("INSERT INTO SEC_GROUP (COD_GROUP, NAME_GRP) VALUES (:g, :g)", {{"g", role}});
    const int group = db().scalar("SELECT GROUP_ID FROM SEC_GROUP WHERE COD_GROUP = :g", {{"g", role}}).toInt();
    // Listing the right for the role's group is what denies it. The group is tied to the login by
    // its code, which equals the role name, and its generated id has to be read back first.
    db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) VALUES ('CorrPriceSpr', :g)", {{"g", group}});
    Database conn = connectAs(clerk, "pc-1");
    const QString before = goods();
    const struct {
        const char *procedure;
        Params params;
    } calls[] = {
        {"I_GROUP_PRICE", {{"@ngroup_tvr", "Чай"}, {"@name_price", "Опт"}, {"@rub_price", 10}}},
        {"I_GROUP_CORR_PRICES", {{"@ngroup_tvr", "Чай"}, {"@coef", 2}}},
    };
    for (const auto &c : calls) {
        SCOPED_TRACE(c.procedure);
        // A try block is used instead of EXPECT_THROW because the text of the refusal is compared
        // as well; an error of another kind, such as a missing table, would carry a different
        // message and fail.
        try {
            mrl::db::callProcedure(conn, c.procedure, c.params);
            ADD_FAILURE() << "ran for a denied login";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), "Изменение цен по группе Вам запрещено");
        }
    }
    // Read through the fixture's own connection, not the clerk's, to show that the refusal came
    // before anything was written.
    EXPECT_EQ(goods(), before);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_PRIC"), "0");
}

// TEST_P bodies run only for the parameters a suite is instantiated with, so this line has to stay
// for the tests above to run at all.
MAREL_DB_ENGINES(GroupProceduresTest);

} // namespace
