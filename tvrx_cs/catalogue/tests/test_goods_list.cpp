#include "tvrx_cs/catalogue/GoodsList.h"
#include "tvrx_cs/catalogue/model/tests/GoodsFixture.h"
#include "tvrx_cs/core/ConfigType.h"
#include "tvrx_cs/core/MessageDlg.h"

#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTest>

using namespace tvrx;

namespace {

struct RecordingCaller : IGoodsTaker {
    QStringList taken;
    int closed = 0;
    void AddContentsByNumber(const mrl::data::DataSet &goods) override
    {
        if (GoodsTake().TakeMode.startsWith("ALL"))
            taken << GoodsTake().TakeMode + " " + QString::number(goods.rowCount());
        else
            taken << goods.fieldByName("COD_ARTIC").asString() + " " + QString::number(GoodsTake().TakeQuantity);
    }
    void GoodsListClosed() override { ++closed; }
};

class GoodsListWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        ids = goodstest::fillGoodsFixture(db());
        Config().warehouseIds = {QString::number(ids.main), QString::number(ids.shop)};
        Config().allWarehouses = false;
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        SetGoodsTaker(&caller);
    }
    void TearDown() override
    {
        SetGoodsTaker(nullptr);
        SetMessageResponder({});
        GoodsRequest() = {};
        Config().warehouseIds.clear();
        CompanyDbTest::TearDown();
    }

    goodstest::GoodsFixtureIds ids;
    RecordingCaller caller;
    QStringList messages;
};

TEST_P(GoodsListWindowTest, OpensSearchesMarksAndTakesGoods)
{
    GoodsRequest() = {1, 0, {}};
    auto *form = new TForm202(db());
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    EXPECT_EQ(GoodsListInstance(), form);
    auto &ds = form->table().dataSet();
    ASSERT_TRUE(ds.isActive());
    EXPECT_EQ(ds.rowCount(), 6);
    EXPECT_EQ(form->windowTitle(), "Товары");
    EXPECT_TRUE(form->command("NTake")->isEnabled());

    // The search line finds by a part of the name.
    auto *search = form->findChild<QLineEdit *>("EditSearch");
    ASSERT_NE(search, nullptr);
    search->setText("каранд");
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(ds.fieldByName("COD_ARTIC").asString(), "C2");

    form->command("NMark")->trigger();
    form->command("NMarkAll")->trigger();
    EXPECT_EQ(form->marks().text(), "\"C2\",\"A1\",\"A2\",\"B1\",\"C1\",");
    form->command("NUnmarkAll")->trigger();
    EXPECT_EQ(form->marks().text(), "");

    // Enter on the grid takes the goods, the take-all every row.
    QTest::keyClick(form->grid(), Qt::Key_Return);
    form->command("NTakeAll")->trigger();
    EXPECT_EQ(caller.taken, (QStringList{"C2 0", "ALL 6"}));

    // A filter narrows the list and names itself in the caption.
    form->state().filter.OtborFact = 0;
    form->state().filter.OtborZnak = 0;
    form->state().filter.OtborUsl = false;
    form->BuildGoodsQuery();
    EXPECT_EQ(ds.rowCount(), 4);
    EXPECT_EQ(form->windowTitle(), "Товары,Факт.ост.>0");

    // A user filter the engine refuses: a message, an empty list that still works.
    form->state().filter.CurSTDopFilt = 1;
    form->state().userFilters[0] = {"Старый", "NO_SUCH > 1", {}, {}, false, 0};
    form->BuildGoodsQuery();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("«Старый»"));
    EXPECT_FALSE(ds.isActive());
    form->state().filter.clear();
    form->BuildGoodsQuery();
    EXPECT_EQ(ds.rowCount(), 6);

    form->close();
    EXPECT_EQ(caller.closed, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(GoodsListInstance(), nullptr);
}

TEST_P(GoodsListWindowTest, RegisterModeTakesNothing)
{
    TForm202 form(db());
    form.show();
    EXPECT_FALSE(form.command("NTake")->isEnabled());
    QTest::keyClick(form.grid(), Qt::Key_Return);
    form.TakeGoods(true);
    EXPECT_TRUE(caller.taken.isEmpty());
    EXPECT_EQ(form.printFooter(), "Наименований: 6, Факт.ост.: 118, Своб.ост.: 106");
}

MAREL_DB_ENGINES(GoodsListWindowTest);

} // namespace
