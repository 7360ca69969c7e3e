// stockmini's warehouses: the service items a choice adds (only the missing
// ones), a new warehouse marked alone among namesakes and never left half
// made, renaming and deleting by id, the only warehouse kept.

#include "stockmini/model/Warehouses.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

namespace {

using namespace stockmini;

// Runs the warehouse functions on an empty company database with the server procedures installed,
// and reads SCLAD_R and SCL_ARTC directly to see what each call left there.
class WarehousesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp does not end this override, so it has to return by
        // itself before touching the database.
        if (IsSkipped())
            return;
        srv::installProcedures();
    }

    // One warehouse's articles in code order; a warehouse with none gives an empty string.
    QString items(int warehouse)
    {
        return rowsOf("SELECT COD_ARTIC, NAME_ARTIC, NGROUP_TVR, TIP_TOVR FROM SCL_ARTC WHERE ID_SCLAD = :s"
                      " ORDER BY COD_ARTIC",
                      {{"s", warehouse}});
    }
};

TEST_P(WarehousesTest, AChoiceAddsOnlyTheMissingServiceItems)
{
    const int w = CreateWarehouse(db(), "Склад ответственного хранения");
    const int other = CreateWarehouse(db(), "Второй");
    EXPECT_EQ(EnsureServiceItems(db(), w).size(), 6);
    EXPECT_EQ(items(w), "ВОЗВРАТ_ТОВАРА Возврат товара Услуги УСЛУГА | ЕДИНХРАНЕНИЯ Хранение Хранение ХРАНЕНИЕ"
                        " | ОБМОТКА Обмотка стрейтч-пленкой Услуги УСЛУГА | ПРИЕМ_ТОВАРА Прием товара Услуги УСЛУГА"
                        " | СР_ПЕРЕСТ Перестановка Услуги УСЛУГА | СР_СЕПАР Сепарация товара Услуги УСЛУГА");
    // The result lists the codes added by this very call, so a second call gives an empty list.
    EXPECT_TRUE(EnsureServiceItems(db(), w).isEmpty());
    EXPECT_EQ(items(other), "");

    db().exec("DELETE FROM SCL_ARTC WHERE ID_SCLAD = :s AND COD_ARTIC IN ('ОБМОТКА', 'СР_СЕПАР')", {{"s", w}});
    EXPECT_EQ(EnsureServiceItems(db(), w), QStringList({"ОБМОТКА", "СР_СЕПАР"}));
    EXPECT_TRUE(IsCustodyServiceItem(" ЕДИНХРАНЕНИЯ"));
    EXPECT_FALSE(IsCustodyServiceItem("ЯЩИК"));
}

TEST_P(WarehousesTest, ANewWarehouseIsMarkedAloneAmongNamesakes)
{
    // The namesake holds 9 in N_5 and must keep it: the new row is told apart by its id, as the
    // name would match both.
    db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, N_5) VALUES ('Склад ''Север''', 9)");
    const int id = CreateWarehouse(db(), "Склад 'Север'");
    EXPECT_EQ(rowsOf("SELECT NAME_SCLAD, N_5 FROM SCLAD_R ORDER BY ID_SCLAD"), "Склад 'Север' 9 | Склад 'Север' 2");
    EXPECT_EQ(ListWarehouses(db()).value(1).id, id);
    const int unnamed = CreateWarehouse(db(), "");
    EXPECT_EQ(rowsOf("SELECT NAME_SCLAD FROM SCLAD_R WHERE ID_SCLAD = :s", {{"s", unnamed}}), "");

    RenameWarehouse(db(), id, "Юг");
    EXPECT_EQ(rowsOf("SELECT NAME_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD"), "Склад 'Север' | Юг | ");
}

TEST_P(WarehousesTest, ALoginRefusedTheMarkLeavesNoWarehouse)
{
    if (!isPostgres())
        GTEST_SKIP() << "logins' column grants are the server's";
    installLogins();
    const QString clerk = addLogin("clerk", "pc-1");
    mrl::db::Database plain = connectAs(clerk, "pc-1");
    // The row is inserted and then marked with N_5; when the login is refused the mark, the count
    // below shows that the insert is gone too.
    EXPECT_THROW(CreateWarehouse(plain, "Чужой"), mrl::Error);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCLAD_R"), "0");
}

TEST_P(WarehousesTest, TheOnlyWarehouseIsKept)
{
    const int first = CreateWarehouse(db(), "Первый");
    // Caught by hand, since the message shown to the user is compared as well as the type.
    try {
        DeleteWarehouse(db(), first);
        ADD_FAILURE() << "the only warehouse deleted";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Нельзя удалить единственный склад!");
    }
    const int second = CreateWarehouse(db(), "Второй");
    // The second warehouse gets its six articles first, so that the delete has something to clear.
    EnsureServiceItems(db(), second);
    DeleteWarehouse(db(), second);
    EXPECT_EQ(rowsOf("SELECT NAME_SCLAD FROM SCLAD_R"), "Первый");
    EXPECT_EQ(items(second), "");
}

MAREL_DB_ENGINES(WarehousesTest);

} // namespace
