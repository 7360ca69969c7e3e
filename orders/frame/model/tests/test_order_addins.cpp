// MarelOrder's program actions, both engines, with the example add-ins in
// an add-in folder of the test's: the lookup of the bound module as a table
// (bound, missing, failing, a library missing or writable by others), the
// register's documents handed over in its order, the order print, the
// parcels, and a simple module that leaves its transaction open.

#include "orders/frame/model/OrderAddIns.h"
#include "orders/frame/model/tests/ExampleAddInFolder.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/ProcedureClient.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QFile>

#include <memory>

#include <gtest/gtest.h>

namespace orders {
namespace {

using tvrx::ToQUuid;

// The text is handed to the call and compared with the error it raises, so one constant serves
// both sides.
const QString kMissingOrder = QStringLiteral("Не зарегистрировано действие для обработки заказа");

class OrderAddInsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp() leaves that function alone and not this one, so
        // without this check the lines below would run with no database to work on.
        if (IsSkipped())
            return;
        // The procedures must be installed first, because the orders below are made through
        // SCM_ORDER_SAVE.
        srv::installProcedures();
        addIns = std::make_unique<testing::TExampleAddInFolder>();
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Болт')");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('П1', 'Альфа')");
        // Each call passes id 0 and gets the new order's id back. The tests refer to these ids by
        // position, not by an assumed number.
        for (int i = 0; i < 3; ++i)
            orders << mrl::db::callProcedure(db(), "SCM_ORDER_SAVE", {{"id", 0}, {"n_user", "П1"}, {"date", "01.12.2026"}})
                          .output("id")
                          .toLongLong();
    }
    void TearDown() override
    {
        // The folder goes before the database is torn down. After a skipped SetUp() the pointer is
        // still null, and resetting it does nothing.
        addIns.reset();
        CompanyDbTest::TearDown();
    }
    tvrx::TAddInCollectionItem module(const QByteArray &data, const MrlGuid &type, const QString &library = {})
    {
        return addIns->Module(data, type, library);
    }
    // Counts the marker rows that an example module writes, which shows whether its work was kept
    // or rolled back.
    int noted(const char *name)
    {
        return db().scalar("SELECT COUNT(*) FROM scm_parametrs WHERE INSIDE_NAME_NASTR = :n", {{"n", QString::fromUtf8(name)}})
            .toInt();
    }
    std::unique_ptr<testing::TExampleAddInFolder> addIns;
    QList<qint64> orders;
};

TEST_P(OrderAddInsTest, TheBoundModuleOfAnActionRunsAndEveryRefusalSaysWhyAndKeepsNothing)
{
    // A copy of the library that others may change.
    const QString open = addIns->Folder + QStringLiteral("/libopen_addin.so");
    ASSERT_TRUE(QFile::copy(addIns->Folder + QLatin1Char('/') + addIns->Library, open));
    // Write permission for others is the one thing that sets this copy apart from the library that
    // runs. Both steps are asserted, since without the copy its case would be refused merely for a
    // missing file.
    ASSERT_TRUE(QFile::setPermissions(open, QFileDevice::Permissions(0x7777)));
    struct Case {
        const char *name;
        QByteArray data;
        QString library;
        bool bound;
        QString error; // a part of the message; empty: it runs
    } cases[] = {
        {"bound", "walk", {}, true, {}},
        {"nothing bound", "walk", {}, false, kMissingOrder},
        {"the module fails", "fail", {}, true, QStringLiteral("Отказ модуля")},
        {"no such library", "walk", QStringLiteral("libnone.so"), true, QStringLiteral("libnone.so")},
        {"a library others may change", "walk", QStringLiteral("libopen_addin.so"), true, QStringLiteral("libopen_addin.so")},
        {"a module of another kind", "print:x.txt", {}, true, QStringLiteral("не является")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the binding of the previous case has to go; otherwise
        // "nothing bound" would still find the module of the case before it.
        db().exec("DELETE FROM SCL_CONFIG");
        addIns->Told.clear();
        ConfigureOrderAddIn(db(), module(c.data, MRL_TYPE_GENERAL_PROCESSING, c.library),
                            c.bound ? QList<QUuid>{ToQUuid(MRL_ACTION_PROCESS_ORDER)} : QList<QUuid>{});
        QString error;
        try {
            // The current order is orders[1], while the list gives the register's rows as third,
            // first, second. That order is neither sorted nor the order of creation, so any
            // rearranging shows.
            RunDocumentSetAction(db(), MRL_ACTION_PROCESS_ORDER, kMissingOrder,
                                 {{QStringLiteral("Order"), orders[1], QStringLiteral("suo_id"), {orders[2], orders[0], orders[1]}}},
                                 true);
        } catch (const mrl::Error &e) {
            error = e.message();
        }
        if (c.error.isEmpty()) {
            EXPECT_EQ(error, QString());
            // The register's keys in its order, not sorted; the connection handed as "dbConn".
            EXPECT_EQ(addIns->Told, QStringList{QStringLiteral("Order %1: %2 %3 %1; dbConn соединение")
                                            .arg(orders[1])
                                            .arg(orders[2])
                                            .arg(orders[0])});
        } else {
            // A part of the message is enough for most refusals, as the rest may hold paths or
            // system texts. With nothing bound, the caller's text must arrive unchanged.
            EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
            if (c.error == kMissingOrder) {
                EXPECT_EQ(error, kMissingOrder);
            }
        }
        EXPECT_EQ(noted("ПРИМЕР_ОТКАЗ"), 0) << "a failing module keeps nothing of what it wrote";
        // These two checks differ: the first asks about a transaction the connection knows of, the
        // second about one opened behind its back, and false from it means there was nothing to
        // roll back.
        EXPECT_FALSE(db().inTransaction());
        EXPECT_FALSE(db().rollbackForeignTransaction()) << "no transaction of the module's outlives the call";
    }
}

TEST_P(OrderAddInsTest, ASimpleModuleLeavingItsTransactionOpenHasItRolledBack)
{
    ConfigureOrderAddIn(db(), module("open-tx", MRL_TYPE_RUN_MODULES), {ToQUuid(MRL_ACTION_ORDERS_FROM_REQUESTS)});
    // The next line takes the first entry of this list, so the test stops here if the module was
    // not registered.
    ASSERT_EQ(ConfiguredSimpleModules(db()).size(), 1);
    EXPECT_NO_THROW(RunSimpleModule(db(), ConfiguredSimpleModules(db()).first()));
    EXPECT_EQ(noted("ПРИМЕР_ОТКРЫТО"), 0) << "the program's next query sees the state before the module";
    // The same module now runs by way of its action instead of its list entry. Both ways must
    // clean up the transaction, so the count and the rollback are checked again.
    EXPECT_NO_THROW(RunSimpleAction(db(), MRL_ACTION_ORDERS_FROM_REQUESTS, QStringLiteral("нет")));
    EXPECT_EQ(noted("ПРИМЕР_ОТКРЫТО"), 0);
    EXPECT_FALSE(db().rollbackForeignTransaction());
    // The connection writes and commits as before.
    db().exec("INSERT INTO scm_parametrs (NAME_NASTR, INSIDE_NAME_NASTR, VALUE_NASTR, TYPE_NASTR) VALUES ('x', 'ПОСЛЕ', '1', 1)");
    // A leftover transaction could swallow this row or refuse the insert, so finding it shows the
    // connection is usable again.
    EXPECT_EQ(noted("ПОСЛЕ"), 1);
    try {
        RunSimpleAction(db(), MRL_ACTION_PROCESS_ORDER, QStringLiteral("Не зарегистрировано действие для формирования заказов"));
        ADD_FAILURE() << "nothing is bound to it";
    } catch (const mrl::Error &e) {
        // The action is known but has no module, and the caller's own text comes back as the whole
        // message.
        EXPECT_EQ(e.message(), QStringLiteral("Не зарегистрировано действие для формирования заказов"));
    }
}

TEST_P(OrderAddInsTest, TheOrderPrintGetsTheOneOrderAndParcelsTheirNumbers)
{
    const QString file = addIns->FilePath(QStringLiteral("print.txt"));
    // The data names the output file after "print:", which is how the test knows where to look for
    // the result.
    ConfigureOrderAddIn(db(), module("print:" + file.toUtf8(), MRL_TYPE_DOCUMENTS), {ToQUuid(MRL_ACTION_PRINT_SUPPLIER_ORDER)});
    // The second module is added beside the first and does not replace it: both actions are run
    // below.
    ConfigureOrderAddIn(db(), module("walk", MRL_TYPE_WAYBILL_PROCESSING), {ToQUuid(MRL_ACTION_PROCESS_WAYBILL)});
    // The document action takes a single order and no list. The text "нет" would appear as the
    // error only if no module were bound.
    RunDocumentAction(db(), MRL_ACTION_PRINT_SUPPLIER_ORDER, QStringLiteral("нет"), orders[2]);
    QFile printed(file);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(printed.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Заказ поставщику № %1\n").arg(orders[2]))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Поставщик: П1"))) << text.toStdString();
    RunWayBillAction(db(), MRL_ACTION_PROCESS_WAYBILL, QStringLiteral("нет"), {77});
    // value(1) gives an empty string when there are fewer than two entries, so a missing report
    // fails the comparison instead of reading past the end of the list.
    EXPECT_EQ(addIns->Told.value(1), QStringLiteral("Посылки: 77"));
    // Binding is per action: the module bound to the waybill action does not answer for the
    // invoice one, although both go through the same call.
    EXPECT_THROW(RunWayBillAction(db(), MRL_ACTION_PROCESS_INVOICE, QStringLiteral("нет"), {77}), mrl::Error);
}

MAREL_DB_ENGINES(OrderAddInsTest);

} // namespace
} // namespace orders
