// The warehouse procedures called directly: the list a user may see, and
// the deletion of a warehouse with its rows.

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <ostream>

using mrl::db::Params;
using mrl::db::ProcResult;

namespace {

// Two groups and three warehouses, two of them in the first group, with helpers that add
// documents, payments and user rows. Tests may rely on the ids being set once SetUp has run.
class WarehouseProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        // Groups come first because each warehouse row stores the id of its group.
        shops = addGroup("Магазины");
        stores = addGroup("Склады");
        wholesale = addWarehouse("Опт", shops);
        central = addWarehouse("Основной", stores);
        retail = addWarehouse("Розница", shops);
    }

    // The id is read back by name, so a test must not add two groups under the same name; the same
    // holds for warehouses below.
    int addGroup(const QString &name)
    {
        db().exec("INSERT INTO ScladGroup (grpDescr) VALUES (:d)", {{"d", name}});
        return db().scalar("SELECT grpID FROM ScladGroup WHERE grpDescr = :d", {{"d", name}}).toInt();
    }

    int addWarehouse(const QString &name, int group)
    {
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, ptrScladGroup) VALUES (:name, :g)", {{"name", name}, {"g", group}});
        return db().scalar("SELECT ID_SCLAD FROM SCLAD_R WHERE NAME_SCLAD = :name", {{"name", name}}).toInt();
    }

    // The names B_VIEW_SCLAD_GRP1 lists, in its order; Count gets @COUNT_ID.
    QStringList visibleNames(const Params &params, int &count)
    {
        const ProcResult r = mrl::db::callProcedure(db(), "B_VIEW_SCLAD_GRP1", params);
        count = r.output(QStringLiteral("COUNT_ID")).toInt();
        QStringList names;
        const mrl::db::ResultTable &rows = r.resultSet();
        for (int i = 0; i < rows.rowCount(); ++i)
            names << rows.value(i, QStringLiteral("NAME_SCLAD")).toString();
        return names;
    }

    // The table name is put into the text because a bound parameter can stand only for a value;
    // the table must have an ID_SCLAD column.
    int countOf(const QString &table, int warehouse)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_SCLAD = :w").arg(table), {{"w", warehouse}}).toInt();
    }

public:
    // One goods document (SCL_NAKL + a line per warehouse of SCL_MOVE).
    void addGoodsDocument(int number, std::initializer_list<int> warehouses)
    {
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, TYPE_DOC, ID_SCLAD) VALUES (:u, :n, :t, :w)",
                  {{"u", number}, {"n", number}, {"t", QStringLiteral("Р")}, {"w", *warehouses.begin()}});
        int line = 0;
        for (int w : warehouses)
            db().exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NAME_PREDM, ID_SCLAD) VALUES (:r, :u, :a, :w)",
                      {{"r", number * 100 + ++line}, {"u", number}, {"a", QStringLiteral("A1")}, {"w", w}});
    }

    // One payment (SCL_PLAT + a line per warehouse of SCL_PMOV).
    void addPayment(int number, std::initializer_list<int> warehouses)
    {
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, ID_SCLAD) VALUES (:u, :w)", {{"u", number}, {"w", *warehouses.begin()}});
        int line = 0;
        for (int w : warehouses)
            db().exec("INSERT INTO SCL_PMOV (RECNO, UNICUM_PLT, ID_SCLAD, STND_UCHET) VALUES (:r, :u, :w, :s)",
                      {{"r", number * 100 + ++line}, {"u", number}, {"w", w}, {"s", true}});
    }

protected:
    // Adds one permitted warehouse for the user. Further calls widen the user's list instead of
    // replacing it.
    void allowOnly(int user, int warehouse)
    {
        db().exec("INSERT INTO SEC_SCLAD (ptrUSER_ID, ptrID_SCLAD) VALUES (:u, :w)", {{"u", user}, {"w", warehouse}});
    }

    int shops = 0, stores = 0;
    int wholesale = 0, central = 0, retail = 0;
};

TEST_P(WarehouseProceduresTest, TheListFollowsTheUsersRowsAndTheGroups)
{
    // Only user 5 gets rows in SEC_SCLAD; user 7 has none and so stands for a user without limits.
    constexpr int Restricted = 5, Free = 7;
    allowOnly(Restricted, central);
    allowOnly(Restricted, retail);
    // An invalid groups value means that the parameter is not passed. Groups are given as ids
    // joined by commas, and they narrow the user's own list: user 5 may see Основной and Розница,
    // the first group holds Опт and Розница, so only Розница is left.
    struct Case {
        const char *what;
        QVariant user;
        QVariant groups;
        QStringList names;
    } cases[] = {
        {"the connection's user without rows sees all", QVariant(), QVariant(), {"Опт", "Основной", "Розница"}},
        {"a user without rows sees all", Free, QVariant(), {"Опт", "Основной", "Розница"}},
        {"a user with rows sees only those", Restricted, QVariant(), {"Основной", "Розница"}},
        {"one group", Free, QString::number(shops), {"Опт", "Розница"}},
        {"two groups", Free, QString("%1,%2").arg(shops).arg(stores), {"Опт", "Основной", "Розница"}},
        {"a group and the user's rows", Restricted, QString::number(shops), {"Розница"}},
        {"a group without warehouses", Free, QString::number(shops + stores + 10), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Params p{{"USERId", c.user}};
        if (c.groups.isValid())
            p.insert("sptrGROUP", c.groups);
        int count = -1;
        EXPECT_EQ(visibleNames(p, count), c.names);
        // The count output must agree with the rows returned, also for the empty list, where it is
        // 0.
        EXPECT_EQ(count, c.names.size());
    }
}

TEST_P(WarehouseProceduresTest, TheListGivesGroupNameAndId)
{
    const ProcResult r = mrl::db::callProcedure(db(), "B_VIEW_SCLAD_GRP1", {{"USERId", QVariant()}});
    const mrl::db::ResultTable &rows = r.resultSet();
    // The checks below read row 1, so a shorter result has to end the test here.
    ASSERT_EQ(rows.rowCount(), 3);
    // Row 1 is Основной because the list comes back as Опт, Основной, Розница; it is also the only
    // warehouse in the second group, so a mixed-up group id would show.
    EXPECT_EQ(rows.value(1, QStringLiteral("ptrScladGroup")).toInt(), stores);
    EXPECT_EQ(rows.value(1, QStringLiteral("NAME_SCLAD")).toString(), "Основной");
    EXPECT_EQ(rows.value(1, QStringLiteral("ID_SCLAD")).toInt(), central);
}

TEST_P(WarehouseProceduresTest, DeletingAWarehouseTakesItsRowsAndLeavesTheOthers)
{
    // Each document and payment touches one warehouse only; one shared by two would make the
    // deletion be refused. The rows of the central warehouse are there to show that the deletion
    // stops at its own.
    addGoodsDocument(1, {retail});
    addGoodsDocument(2, {central});
    addPayment(3, {retail});
    addPayment(4, {central});
    allowOnly(5, retail);
    allowOnly(5, central);

    mrl::db::callProcedure(db(), "B_DELETE_SCLAD", {{"ID_SCLAD", retail}});

    // An invalid value here means that the query found no row, so the warehouse itself is gone.
    EXPECT_FALSE(db().scalar("SELECT NAME_SCLAD FROM SCLAD_R WHERE ID_SCLAD = :w", {{"w", retail}}).isValid());
    for (const char *table : {"SCL_NAKL", "SCL_MOVE", "SCL_PLAT", "SCL_PMOV"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(countOf(table, retail), 0);
        EXPECT_EQ(countOf(table, central), 1);
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SEC_SCLAD WHERE ptrID_SCLAD = :w", {{"w", retail}}).toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SEC_SCLAD WHERE ptrID_SCLAD = :w", {{"w", central}}).toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCLAD_R").toInt(), 2);
}

// Runs the same refusal for goods documents and for payments; the member pointer picks which kind
// of row ties the two warehouses together.
TEST_P(WarehouseProceduresTest, AWarehouseSharingADocumentOrAPaymentStays)
{
    struct Case {
        const char *what;
        void (WarehouseProceduresTest::*add)(int, std::initializer_list<int>);
    } cases[] = {
        {"a goods document", &WarehouseProceduresTest::addGoodsDocument},
        {"a payment", &WarehouseProceduresTest::addPayment},
    };
    int number = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ++number;
        (this->*c.add)(number, {central, wholesale});
        // A try block is used because the text of the error is checked too, with the warehouse id
        // in it; a call that returns normally is reported as a failure.
        try {
            mrl::db::callProcedure(db(), "B_DELETE_SCLAD", {{"ID_SCLAD", central}});
            ADD_FAILURE() << "deleted";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(),
                      QString("Склад N%1 нельзя удалить: в нем есть товары многоскладских документов").arg(central));
        }
        // The refusal must leave everything in place, the warehouse as well as its lines.
        EXPECT_TRUE(db().scalar("SELECT NAME_SCLAD FROM SCLAD_R WHERE ID_SCLAD = :w", {{"w", central}}).isValid());
        // Each round fills just one of the two tables, so the sum covers both cases with one
        // check.
        EXPECT_GT(countOf(QStringLiteral("SCL_MOVE"), central) + countOf(QStringLiteral("SCL_PMOV"), central), 0);
        // Without this clearing, the goods document of the first round would still block the
        // deletion in the second, and the payment would not be tested on its own.
        db().exec("DELETE FROM SCL_MOVE");
        db().exec("DELETE FROM SCL_NAKL");
        db().exec("DELETE FROM SCL_PMOV");
        db().exec("DELETE FROM SCL_PLAT");
    }
}

TEST_P(WarehouseProceduresTest, AnUnknownWarehouseIsRefused)
{
    // The sum of the three ids plus 100 is larger than any one of them, so it names no existing
    // warehouse.
    const int missing = central + retail + wholesale + 100;
    try {
        mrl::db::callProcedure(db(), "B_DELETE_SCLAD", {{"ID_SCLAD", missing}});
        ADD_FAILURE() << "no error";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QString("Склад N%1 не найден").arg(missing));
    }
    // A refused deletion must not remove some other warehouse: all three are still there.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCLAD_R").toInt(), 3);
}

} // namespace

MAREL_DB_ENGINES(WarehouseProceduresTest);
