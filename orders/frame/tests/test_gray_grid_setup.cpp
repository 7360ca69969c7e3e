// A grey grid attached to the user's own settings: the window's default
// layout until he changes it, then his columns and sort after a restart; a
// stored value of another type is reported and the default used.

#include "orders/frame/GrayDBGrid.h"
#include "orders/frame/model/PersonalSettings.h"

#include "clientui/MessageDlg.h"
#include "platform/data/Field.h"
#include "platform/ui/tests/Fixtures.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

// Keeps one data set through a test while grids come and go over it. Destroying a grid and
// attaching another plays a restart, with the settings lying in the database in between.
class GrayGridSetupTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        srv::installProcedures();
        mrl::ui::fixtures::openOver(ds, mrl::ui::fixtures::fiveRows());
    }
    std::unique_ptr<TGrayDBGrid> attach()
    {
        auto grid = std::make_unique<TGrayDBGrid>();
        grid->setObjectName("G_Urgencys");
        grid->KeyField = "ID";
        // The data set goes in before SetupGrayGrid, because the layout is applied to its fields
        // by name.
        grid->setDataSet(&ds);
        SetupGrayGrid(*grid, db(), "Library_Urgencys_G_Urgencys", kDefault);
        return grid;
    }
    // Two adjacent literals form one string with an entry per column, each opened by a bar. An
    // entry starts with the label and the field name and ends with the display format, here empty
    // for NAME and "0." for PRICE.
    const QString kDefault = QStringLiteral(R"(|"Наименование срочности","NAME","183","1","MS Sans Serif","8","$80000008","204","1","0","")"
                                            R"(|"приоритет","PRICE","92","1","MS Sans Serif","8","$80000008","204","3","0","0.")");
    mrl::data::DataSet ds;
};

TEST_P(GrayGridSetupTest, TheUsersLayoutAndSortComeBackAfterARestart)
{
    {
        auto grid = attach();
        EXPECT_EQ(ds.fieldByName("NAME").displayLabel(), "Наименование срочности");
        EXPECT_EQ(ds.fieldByName("PRICE").displayFormat(), "0.");
        EXPECT_EQ(grid->SortBy(), QString());
        grid->TitleClick(ds.fieldByName("PRICE").index());
        // The second click on the same title turns the order round, so the sort is stored as
        // "PRICE;-", the field and a minus for descending.
        grid->TitleClick(ds.fieldByName("PRICE").index());
        ds.fieldByName("NAME").setDisplayLabel("Срочность");
        ds.fieldByName("PRICE").setVisible(false);
    }
    EXPECT_EQ(ReadPersonalText(db(), "Library_Urgencys_G_Urgencys_Sort", {}, {}), "PRICE;-");
    // Labels and visibility live in the fields of ds, which outlives the grid. They are set to
    // other values first; otherwise the checks below would pass without the settings being read.
    ds.fieldByName("NAME").setDisplayLabel("NAME");
    ds.fieldByName("PRICE").setVisible(true);
    auto again = attach();
    EXPECT_EQ(ds.fieldByName("NAME").displayLabel(), "Срочность");
    EXPECT_FALSE(ds.fieldByName("PRICE").isVisible());
    EXPECT_EQ(again->SortBy(), "PRICE");
    EXPECT_TRUE(again->SortDescending());
    // The rows themselves come back in that order, not only the marker.
    ds.setSort({});
    auto third = attach();
    ASSERT_EQ(ds.sort().size(), 1);
    EXPECT_EQ(ds.sort().first().name, "PRICE");
    EXPECT_TRUE(ds.sort().first().descending);
}

TEST_P(GrayGridSetupTest, AStoredValueOfAnotherTypeIsReportedAndTheDefaultUsed)
{
    // Puts a value of another type under the very name attach() reads its layout from.
    SavePersonalParam(db(), "Library_Urgencys_G_Urgencys", "7", 1);
    QStringList boxes;
    const auto previous = tvrx::SetMessageResponder([&](const tvrx::TMessageRequest &r) {
        boxes << r.caption + ": " + r.text;
        return QMessageBox::Ok;
    });
    auto grid = attach();
    // The responder refers to boxes, so it is replaced as soon as attaching is done.
    tvrx::SetMessageResponder(previous);
    EXPECT_EQ(boxes, QStringList{"Чтение параметра: Тип параметра \"Library_Urgencys_G_Urgencys\" не соответствует затребованному"});
    // Two columns and the label "приоритет" both come from kDefault, so the stored 7 had no
    // effect.
    EXPECT_EQ(grid->Columns().size(), 2u);
    EXPECT_EQ(ds.fieldByName("PRICE").displayLabel(), "приоритет");
}

MAREL_DB_ENGINES(GrayGridSetupTest);

} // namespace
} // namespace orders
