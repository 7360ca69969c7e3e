// The intake dialog as the user meets it: "Начать" without a warehouse
// says so and stays, the question answered No writes nothing, Yes takes the
// goods and reports the counts; the switches come back next time.

#include "orders/catalog/WarehouseIntakeWindow.h"

#include "client/IniStorage.h"
#include "clientui/MessageDlg.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QCheckBox>
#include <QListWidget>

#include <gtest/gtest.h>

namespace orders {
namespace {

// Plays the intake dialog by calling Start and RunImport directly, while a message responder
// collects the box texts and answers them. Start only checks the choice and sets the dialog's
// result; RunImport counts the goods, asks, and writes after a Yes. The same value store serves
// both dialogs, which is how the switches come back.
class WarehouseIntakeWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        srv::installProcedures();
        const int main = insertWarehouse("Главный");
        insertWarehouse("Второй");
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NGROUP_TVR, CENA_ARTIC) VALUES"
                  " ('А-1', :w, 'Свеча', 'Авто', 10), ('Б-2', :w, 'Фильтр', 'Авто', 20)",
                  {{"w", main}});
    }
};

TEST_P(WarehouseIntakeWindowTest, StartNeedsAWarehouseAndTheRunAsksBeforeWriting)
{
    tvrx::TValueStore store(QStringLiteral("mc.ini"));
    QStringList boxes;
    QMessageBox::StandardButton answer = QMessageBox::No;
    const auto previous = tvrx::SetMessageResponder([&](const tvrx::TMessageRequest &r) {
        boxes << r.text;
        // The answer is captured by reference, so changing it later changes the reply; boxes other
        // than questions get Ok.
        return r.kind == tvrx::TMsgKind::Confirmation ? answer : QMessageBox::Ok;
    });
    {
        TfImportFromSCLARTC dialog(db(), store);
        EXPECT_EQ(dialog.Warehouses().count(), 2);
        // "Второй" sorts before "Главный", so item 1 is the warehouse that holds both articles.
        EXPECT_EQ(dialog.Warehouses().item(0)->text(), "Второй") << "ordered by name";
        dialog.Start();
        EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
        EXPECT_EQ(boxes, QStringList{"Не выбран(ы) склад(ы)"});

        dialog.Warehouses().item(1)->setSelected(true);
        // Starts as true so that the check below shows the call really set it to false, one of two
        // being chosen.
        bool all = true;
        EXPECT_EQ(dialog.ChosenWarehouses(&all).size(), 1);
        EXPECT_FALSE(all);
        dialog.Start();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        dialog.OneTransaction().setChecked(true);
        boxes.clear();
        dialog.RunImport();
        EXPECT_EQ(boxes, QStringList{"Подготовленно к импорту товаров : 2\n\rПродолжить?"});
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_PRODUCT"), "0");

        answer = QMessageBox::Yes;
        boxes.clear();
        dialog.RunImport();
        // Box 0 is the question and box 1 the report; value(1) gives an empty string if no report
        // came.
        EXPECT_EQ(boxes.value(1), "Всего обработанно товаров : 2\n\rИз них добавленно : 2\n\rИзменено : 0");
        EXPECT_EQ(rowsOf("SELECT pr_articul FROM CRM_PRODUCT ORDER BY pr_articul"), "А-1 | Б-2");
    }
    tvrx::SetMessageResponder(previous);
    TfImportFromSCLARTC again(db(), store);
    EXPECT_TRUE(again.OneTransaction().isChecked());
    EXPECT_FALSE(again.AddSupplier().isChecked());
}

MAREL_DB_ENGINES(WarehouseIntakeWindowTest);

} // namespace
} // namespace orders
