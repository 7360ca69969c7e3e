// The sales-hall window's writes: rows as stored, a hall deleted with all
// it holds in one step, ids never handed out again, refusals that leave
// everything as it was, and the right "TZDMEDIT" checked by the server.
#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using mrl::db::callProcedure;

// The helpers run the hall procedures and hand back ids, refusal texts or a text snapshot, so a
// test reads as a list of calls and comparisons. A test starts with the procedures installed and
// two warehouses, and makes its own halls.
class SalesHallProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        // A skip raised in the base SetUp ends only that function, so it is asked about here
        // before the database is used.
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        sclad1 = insertWarehouse(QStringLiteral("Склад 1"));
        sclad2 = insertWarehouse(QStringLiteral("Склад 2"));
    }
    // Runs on the fixture's own connection unless another is given, and returns the output "id" as
    // a number. Errors pass on to the caller.
    int call(const char *name, const mrl::db::Params &params, mrl::db::Database conn = {})
    {
        return callProcedure(conn.isNull() ? db() : conn, QString::fromLatin1(name), params).output("id").toInt();
    }
    // An empty text means the call went through, so comparing with an expected message also
    // catches a write that was let in. Only mrl::Error is turned into text.
    QString refusal(const char *name, const mrl::db::Params &params, mrl::db::Database conn = {})
    {
        try {
            call(name, params, conn);
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return {};
    }
    // A null id asks for a new hall. Section 1 is the lowest accepted one; tests tell halls apart
    // by name and returned id.
    int hall(const QString &name, mrl::db::Database conn = {})
    {
        return call("MRL_KTRN_HALL_SAVE",
                    {{"id", QVariant()}, {"machine", "kassa-1"}, {"description", name}, {"secdef", 1}, {"type", 0},
                     {"guid", "{21E7AF6A-2A92-11D3-AC6C-96DED3C8686A}"}, {"stream", QByteArray("x")}},
                    conn);
    }
    int list(int hallId, int number)
    {
        return call("MRL_KTRN_LIST_SAVE",
                    {{"id", QVariant()}, {"hall", hallId}, {"number", number}, {"description", "Список"}});
    }
    // The list is a QVariant so that a register can be stored with none: pass null for that.
    int ecr(int hallId, int code, const QVariant &products)
    {
        return call("MRL_KTRN_ECR_SAVE", {{"id", QVariant()}, {"hall", hallId}, {"code", code},
                                          {"description", "Касса"}, {"products", products}});
    }
    // Rows are ordered by id, so equal contents give equal text before and after a call. Only the
    // columns selected here are compared.
    QString everything()
    {
        return rowsOf("SELECT KTRN_ID, KTRN_DESCRIPTION, KTRN_SECDEF, KTRN_TYPE FROM SCL_KLIST ORDER BY KTRN_ID")
               + " / " + rowsOf("SELECT ID_ECRD, KTRN_ID, PR_NUM FROM SCL_KPROD ORDER BY ID_ECRD") + " / "
               + rowsOf("SELECT ID_ECRD, KTRN_ID, ECR_CODE, ECR_PRODUCTS FROM SCL_ECRD ORDER BY ID_ECRD") + " / "
               + rowsOf("SELECT KTRN_ID, ID_ECRD, ID_SCLAD FROM SCL_ESCL ORDER BY ID_ECRD, ID_SCLAD");
    }
    // Ids of the two warehouses, set by SetUp for each test.
    int sclad1 = 0;
    int sclad2 = 0;
};

TEST_P(SalesHallProceduresTest, HallsListsRegistersAndWarehousesAreStoredAndDeletedTogether)
{
    const int a = hall("Зал А");
    const int b = hall("Зал Б");
    EXPECT_GT(b, a);
    EXPECT_EQ(rowsOf("SELECT KTRN_MACHINE_NAME, DEVICE_GUID, KTRN_SECDEF, KTRN_TYPE FROM SCL_KLIST WHERE KTRN_ID = :k",
                     {{"k", a}}),
              "kassa-1 {21E7AF6A-2A92-11D3-AC6C-96DED3C8686A} 1 0");
    // The line ends inside the settings must come back byte for byte, hence the comparison as
    // QByteArray.
    call("MRL_KTRN_HALL_STREAM", {{"id", a}, {"stream", QByteArray("object TKatranFileSettings\r\nend\r\n")}});
    EXPECT_EQ(db().scalar("SELECT DEVICE_DATA_STREAM FROM SCL_KLIST WHERE KTRN_ID = :k", {{"k", a}}).toByteArray(),
              QByteArray("object TKatranFileSettings\r\nend\r\n"));

    const int la = list(a, 1);
    const int lb = list(b, 1);
    // A null "old" adds a warehouse, a set one is replaced: la gets sclad1, then sclad2 in its
    // place, so a single row is left for it.
    call("MRL_KTRN_SCLAD_SAVE", {{"hall", a}, {"list", la}, {"old", QVariant()}, {"sclad", sclad1}});
    call("MRL_KTRN_SCLAD_SAVE", {{"hall", a}, {"list", la}, {"old", sclad1}, {"sclad", sclad2}});
    call("MRL_KTRN_SCLAD_SAVE", {{"hall", b}, {"list", lb}, {"old", QVariant()}, {"sclad", sclad1}});
    const int ea = ecr(a, 1, la);
    const int eb = ecr(b, 1, lb);
    EXPECT_EQ(rowsOf("SELECT ID_SCLAD FROM SCL_ESCL WHERE ID_ECRD = :l", {{"l", la}}), QString::number(sclad2));

    // Deleting a list leaves its register without one.
    const int la2 = list(a, 2);
    // The register is moved to la2 first, so that la2 is in use when it is deleted.
    call("MRL_KTRN_ECR_SAVE", {{"id", ea}, {"hall", a}, {"code", 1}, {"description", "Касса"}, {"products", la2}});
    call("MRL_KTRN_LIST_DELETE", {{"id", la2}});
    EXPECT_EQ(rowsOf("SELECT COALESCE(ECR_PRODUCTS, 0) FROM SCL_ECRD WHERE ID_ECRD = :e", {{"e", ea}}), "0");
    // A register stored without a list, new or changed, keeps none.
    const int none = ecr(a, 2, QVariant());
    // A list of 0 is to end up as NULL, just like the null given for the other register, so both
    // rows are counted.
    call("MRL_KTRN_ECR_SAVE", {{"id", ea}, {"hall", a}, {"code", 1}, {"description", "Касса"}, {"products", 0}});
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ECRD WHERE ID_ECRD IN (:e, :n) AND ECR_PRODUCTS IS NULL",
                     {{"e", ea}, {"n", none}}),
              "2");

    call("MRL_KTRN_HALL_DELETE", {{"id", a}});
    // What stays is hall b alone: its row, list lb with number 1, register 1 using lb, and sclad1
    // in lb. Anything left of hall a would add a row to one of the four parts.
    EXPECT_EQ(everything(), QString("%1 Зал Б 1 0 / %2 %1 1 / %3 %1 1 %2 / %1 %2 %4").arg(b).arg(lb).arg(eb).arg(sclad1));

    // The last hall deleted: its id is not handed out again.
    const int c = hall("Зал В");
    // c is the newest hall, so numbering from the largest id still stored would give it out again
    // and the next id would not be greater.
    call("MRL_KTRN_HALL_DELETE", {{"id", c}});
    EXPECT_GT(hall("Зал Г"), c);
}

TEST_P(SalesHallProceduresTest, BadValuesAreRefusedAndChangeNothing)
{
    const int a = hall("Зал А");
    const int b = hall("Зал Б");
    // lb belongs to hall b: below it serves as a list that exists but is not hall a's.
    const int lb = list(b, 1);
    const int la = list(a, 1);
    call("MRL_KTRN_SCLAD_SAVE", {{"hall", a}, {"list", la}, {"old", QVariant()}, {"sclad", sclad1}});
    const QString before = everything();
    // Section 8 is one past the accepted 1 to 7, 9999 is an id no row has, and sclad1 is already
    // in la. Another hall's list is refused in two ways: as not belonging when a register names
    // it, as not found when a warehouse is added to it.
    struct Case {
        const char *procedure;
        mrl::db::Params params;
        const char *message;
    } cases[] = {
        {"MRL_KTRN_HALL_SAVE", {{"id", a}, {"description", "x"}, {"secdef", 8}}, "Номер секции по умолчанию должен быть от 1 до 7"},
        {"MRL_KTRN_HALL_SAVE", {{"id", 9999}, {"description", "x"}, {"secdef", 1}}, "Торговый зал не найден"},
        {"MRL_KTRN_ECR_SAVE", {{"id", QVariant()}, {"hall", a}, {"code", 1}, {"products", lb}},
         "Справочник товаров кассы не принадлежит ее торговому залу"},
        {"MRL_KTRN_LIST_SAVE", {{"id", QVariant()}, {"hall", 9999}, {"number", 1}}, "Торговый зал не найден"},
        {"MRL_KTRN_SCLAD_SAVE", {{"hall", a}, {"list", la}, {"old", QVariant()}, {"sclad", sclad1}},
         "Этот склад уже есть в справочнике"},
        {"MRL_KTRN_SCLAD_SAVE", {{"hall", a}, {"list", lb}, {"old", QVariant()}, {"sclad", sclad2}},
         "Справочник товаров не найден"},
        {"MRL_KTRN_SCLAD_SAVE", {{"hall", a}, {"list", la}, {"old", QVariant()}, {"sclad", 9999}}, "Склад не найден"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(refusal(c.procedure, c.params), QString::fromUtf8(c.message)) << c.procedure;
        // Compared after each case, so a change left behind is first reported under the procedure
        // that made it.
        EXPECT_EQ(everything(), before) << c.procedure;
    }
}

TEST_P(SalesHallProceduresTest, ALoginDeniedTheHallsWritesNothing)
{
    installLogins();
    const QString password = QStringLiteral("Пароль-1");
    const QString clerk = addLogin("clerk", password);
    const QString role = addRole("clerks", {clerk});
    // SEC_ITEMS joins the right to the clerk's group, and with that row in place the clerk is
    // expected to be refused. GROUP_ID is not given on insert, so it is read back by the role's
    // code.
    db().exec("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF) VALUES ('TZDMEDIT', '', 'Торговые залы', 1)");
    db().exec("INSERT INTO SEC_GROUP (COD_GROUP, NAME_GRP) VALUES (:g, :g)", {{"g", role}});
    const int group = db().scalar("SELECT GROUP_ID FROM SEC_GROUP WHERE COD_GROUP = :g", {{"g", role}}).toInt();
    db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) VALUES ('TZDMEDIT', :g)", {{"g", group}});
    // Made on the fixture's own connection, since the clerk is to be refused these same writes.
    const int a = hall("Зал А");
    const int la = list(a, 1);
    const QString before = everything();
    mrl::db::Database conn = connectAs(clerk, password);
    const QString denied = QStringLiteral("Редактирование торговых залов Вам запрещено");
    // Some calls leave out fields or name rows that are not there: no register exists, and
    // MRL_KTRN_ECR_DELETE gets the list's id. The denial must be the answer all the same.
    const std::pair<const char *, mrl::db::Params> writes[] = {
        {"MRL_KTRN_HALL_SAVE", {{"id", QVariant()}, {"description", "x"}, {"secdef", 1}}},
        {"MRL_KTRN_HALL_STREAM", {{"id", a}, {"stream", QByteArray("y")}}},
        {"MRL_KTRN_HALL_DELETE", {{"id", a}}},
        {"MRL_KTRN_LIST_SAVE", {{"id", QVariant()}, {"hall", a}, {"number", 2}}},
        {"MRL_KTRN_LIST_DELETE", {{"id", la}}},
        {"MRL_KTRN_ECR_SAVE", {{"id", QVariant()}, {"hall", a}, {"code", 1}}},
        {"MRL_KTRN_ECR_DELETE", {{"id", la}}},
        {"MRL_KTRN_SCLAD_SAVE", {{"hall", a}, {"list", la}, {"sclad", sclad1}}},
        {"MRL_KTRN_SCLAD_DELETE", {{"list", la}, {"sclad", sclad1}}},
    };
    for (const auto &[name, params] : writes)
        EXPECT_EQ(refusal(name, params, conn), denied) << name;
    EXPECT_EQ(everything(), before);
}

MAREL_DB_ENGINES(SalesHallProceduresTest);

} // namespace
