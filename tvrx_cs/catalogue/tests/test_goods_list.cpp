#include "tvrx_cs/catalogue/GoodsFilterDialog.h"
#include "tvrx_cs/catalogue/GoodsList.h"
#include "tvrx_cs/catalogue/IOtbor.h"
#include "tvrx_cs/catalogue/model/tests/GoodsFixture.h"
#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "clientui/MessageDlg.h"

#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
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
        SetMessageResponder({});
        CompanyDbTest::TearDown();
    }

    TClientSession session;
    TCurrentSessionScope currentSession{session};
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

// The card commands hand the card the row's article in their mode and
// find the saved article again.
TEST_P(GoodsListWindowTest, CardCommandsOpenTheCardInTheirModes)
{
    TForm202 form(db());
    form.show();
    form.command("NCorr")->trigger();
    ASSERT_EQ(messages, QStringList{"Эта функция программы пока недоступна"});

    QStringList opened;
    SetGoodsCardOpener([&](int mode, QString &code, int &warehouse, QWidget *) {
        opened << QStringLiteral("%1 %2").arg(mode).arg(code);
        warehouse = ids.main;
        return false;
    });
    const QString current = form.table().dataSet().fieldByName("COD_ARTIC").asString();
    for (const char *command : {"NView", "NNew", "NCorr", "NCopy"})
        form.command(command)->trigger();
    SetGoodsCardOpener({});
    EXPECT_EQ(opened, QStringList({"0 " + current, "2 ", "1 " + current, "3 " + current}));
}

TEST_P(GoodsListWindowTest, UserFilterIsSetUpInTheSchemeDialogWithItsValuesAsValues)
{
    TForm202 form(db());
    form.show();
    auto &ds = form.table().dataSet();
    struct Case {
        const char *field, *sign, *value;
        QStringList goods;
    } cases[] = {
        {"NAME_ARTIC", " LIKE ", "%'синяя'%", {"C1"}},
        {"CENA_ARTIC", ">", "40", {"A1", "A1", "B1"}},
        {"CENA_ARTIC", ">", "1) or (1=1", {}}, // not a number: nothing, never everything
    };
    bool offersSort = true;
    const TModalRunner previous = SetModalRunner([](QDialog &) { return int(QDialog::Rejected); });
    for (const Case &c : cases) {
        SetModalRunner([&](QDialog &d) {
            auto &f = static_cast<TIOtborFrm &>(d);
            offersSort = !f.ComboBoxSort()->isHidden();
            while (f.RowCount() > 0)
                f.DeleteRow(0);
            f.AddRow();
            f.SetRow(0, c.field, c.sign, c.value, true);
            f.Memo1()->setText("Мой отбор");
            return int(QDialog::Accepted);
        });
        QString name;
        ASSERT_TRUE(form.ConfigureUserFilter(2, name)) << c.value;
        EXPECT_EQ(name, "Мой отбор");
        EXPECT_EQ(form.state().userFilters[1].loadState, 1);
        EXPECT_FALSE(offersSort);
        form.state().filter.CurSTDopFilt = 2;
        form.BuildGoodsQuery();
        ASSERT_TRUE(ds.isActive()) << messages.join("|").toStdString();
        QStringList got;
        for (int r = 0; r < ds.rowCount(); ++r)
            got << ds.rowView(r).value("COD_ARTIC").toString();
        got.sort();
        EXPECT_EQ(got, c.goods) << c.value << " " << form.state().userFilters[1].condition.toStdString();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();

    // Choosing a filter without a condition opens its editor at once; a
    // cancelled editor leaves it chosen and empty.
    int asked = 0;
    SetModalRunner([&](QDialog &) {
        ++asked;
        return int(QDialog::Rejected);
    });
    TFormOtborST dialog(form.state().filter, form.state().userFilters);
    dialog.ConfigureUserFilter = [&](int index, QString &n) { return form.ConfigureUserFilter(index, n); };
    dialog.UserFilterIsEmpty = [&](int index) {
        return form.state().userFilters[std::size_t(index - 1)].condition.trimmed().isEmpty();
    };
    dialog.UserFilterList()->setCurrentIndex(2);
    emit dialog.UserFilterList()->activated(2);
    EXPECT_EQ(asked, 0) << "filter 2 has its condition";
    dialog.UserFilterList()->setCurrentIndex(3);
    emit dialog.UserFilterList()->activated(3);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dialog.UserFilterList()->currentIndex(), 3);
    EXPECT_TRUE(form.state().userFilters[2].condition.isEmpty());
    EXPECT_EQ(dialog.UserFilterList()->itemText(2), "Мой отбор");
    SetModalRunner(previous);
}

MAREL_DB_ENGINES(GoodsListWindowTest);

} // namespace
