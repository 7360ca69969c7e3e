// The delivery tariffs window and the cost dialog as a user works them on
// the demo's zones: the caption follows the page, a zone added through its
// editor after a refused empty name, the overview's filter, a delete asked
// first, and the cost dialog's refusals, its price and "Отмена".

#include "crm/activities/DeliveryWindows.h"

#include "clientui/MessageDlg.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/DemoCrm.h"
#include "server/crm/DemoDelivery.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include "crm/shell/tests/CrmWindowTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace crm {
namespace {

class DeliveryWindowsTest : public testing::CrmWindowTest {
protected:
    void SetUp() override
    {
        CrmWindowTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        addCrmUsers();
        srv::FillDemoDelivery(db());
        openSession("CRM_delivery");
        catchDialogs();
        catchMessages();
    }
    static int visibleRows(QTreeWidget *g)
    {
        int n = 0;
        for (int i = 0; i < g->topLevelItemCount(); ++i)
            n += g->topLevelItem(i)->isHidden() ? 0 : 1;
        return n;
    }

};

TEST_P(DeliveryWindowsTest, TariffsWindowPagesEditorsAndFilter)
{
    TDeliveryF w(*session);
    ASSERT_TRUE(w.Usable());
    EXPECT_EQ(w.windowTitle(), "Параметры тарифов доставки < Сводная таблица тарифов >");
    EXPECT_EQ(w.Grid(TDeliveryF::TariffsPage)->topLevelItemCount(), 6);
    w.Pages()->setCurrentIndex(TDeliveryF::ZonesPage);
    EXPECT_EQ(w.windowTitle(), "Параметры тарифов доставки < Зоны >");

    // An empty name is refused inside the editor, which stays; then saved.
    int round = 0;
    onModal = [&](QDialog &d) {
        auto &e = dynamic_cast<TDeliveryEditF &>(d);
        e.Edit(0)->setText("4");
        e.Edit(1)->setText(round++ == 0 ? "" : "Юг");
        if (e.Save())
            return int(QDialog::Accepted);
        e.Edit(1)->setText("Юг");
        return e.Save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    w.Add(TDeliveryF::ZonesPage);
    EXPECT_EQ(dialogs, QStringList{"Создание новой зоны"});
    EXPECT_EQ(told, QStringList{"Поле \"Название зоны\" не может быть пустым!\r\n Необходимо ввести значение."});
    EXPECT_EQ(rowsOf("SELECT N, Name FROM CRM_Delivery_Zone WHERE Name = 'Юг'"), "4 Юг");
    EXPECT_EQ(w.Grid(TDeliveryF::ZonesPage)->topLevelItemCount(), 4);

    // The filter: a zone, then a zone and a lower mass bound.
    w.FilterOn()->setChecked(true);
    w.FilterZone()->setCurrentIndex(w.FilterZone()->findText("Центр"));
    w.ApplyFilter();
    EXPECT_EQ(visibleRows(w.Grid(TDeliveryF::TariffsPage)), 2);
    w.FilterMass()->setCurrentIndex(w.FilterMass()->findText("10.0"));
    w.ApplyFilter();
    EXPECT_EQ(visibleRows(w.Grid(TDeliveryF::TariffsPage)), 1);
    w.FilterOn()->setChecked(false);
    w.ApplyFilter();
    EXPECT_EQ(visibleRows(w.Grid(TDeliveryF::TariffsPage)), 6);

    // A zone with subjects and tariffs is kept; Cancel deletes nothing.
    told.clear();
    w.Grid(TDeliveryF::ZonesPage)->setCurrentItem(w.Grid(TDeliveryF::ZonesPage)->topLevelItem(0));
    answer = QMessageBox::Cancel;
    w.DeleteCurrent(TDeliveryF::ZonesPage);
    answer = QMessageBox::Ok;
    w.DeleteCurrent(TDeliveryF::ZonesPage);
    EXPECT_EQ(told, (QStringList{"Удалить запись?", "Удалить запись?",
                                 "Ошибка удаления.\r\nЕсть информация зависящая от данной записи."}));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_Delivery_Zone"), "4");
}

TEST_P(DeliveryWindowsTest, CostDialog)
{
    TDeliveryCostF cost(*session);
    cost.SetWeight(7.2);
    EXPECT_FALSE(cost.Calculate());
    EXPECT_EQ(told, QStringList{"Не выбран \"Субъект назначения\"."});
    // "Расcчитать и применить" after a refusal leaves the dialog open.
    cost.show();
    cost.ApplyButton()->click();
    EXPECT_TRUE(cost.isVisible());

    cost.Subjects()->setCurrentIndex(cost.Subjects()->findText("Тверская область"));
    EXPECT_EQ(cost.CenterCity()->text(), "Тверь");
    cost.Express()->setChecked(true);
    cost.Discount()->setText("10");
    cost.CashPayment = true;
    ASSERT_TRUE(cost.Calculate());
    // Zone "Центр", 0–10 kg: 450 + 35 × 8, express ×2, 10 % off, cash.
    EXPECT_NEAR(cost.Cost, (450 + 35 * 8) * 2 * 0.9 * 1.03, 1e-9);
    EXPECT_FALSE(cost.CostField()->text().isEmpty());

    told.clear();
    cost.Discount()->setText("101");
    EXPECT_EQ(told, QStringList{"Скидка не может быть больше 100%."});
    EXPECT_EQ(cost.Discount()->text(), "");
    cost.ApplyButton()->click();
    EXPECT_FALSE(cost.isVisible());
    EXPECT_EQ(cost.result(), int(QDialog::Accepted));
    EXPECT_NEAR(cost.Cost, (450 + 35 * 8) * 2 * 1.03, 1e-9);
}

MAREL_DB_ENGINES(DeliveryWindowsTest);

} // namespace
} // namespace crm
