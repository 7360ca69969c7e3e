// Pictures of the sales-hall window and the driver's properties for the
// README: made only when MAREL_SCREENSHOT_DIR names a folder.
#include "tvrx_cs/ecr/EditDriverProps.h"
#include "tvrx_cs/ecr/SalesHallWindow.h"

#include "drivers/cashlink/CashlinkRegistration.h"
#include "drivers/cashlink/datascan/DataScan.h"
#include "tvrx_cs/ecr/model/OfflineEngine.h"

#include "clientui/MessageDlg.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"

#include <QDir>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

// Saves pictures of the sales-hall window and of the driver properties dialog as PNG files, on
// SQLite alone and only when the environment names a target folder. Each test first stores its
// halls through a data module that is gone before the window opens, so the window shows what the
// database holds. A replacement modal runner then shows the dialog, grabs it and returns Rejected
// instead of waiting for a user. It has to be in place before DriverProperties is called and is
// put back afterwards.
class SalesHallScreenshots : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        folder = qEnvironmentVariable("MAREL_SCREENSHOT_DIR");
        // Checked before the base SetUp, so an ordinary run skips without preparing a database.
        if (folder.isEmpty() || engine() != mrl::db::Engine::SQLite)
            GTEST_SKIP() << "MAREL_SCREENSHOT_DIR is not set";
        CompanyDbTest::SetUp();
        // A skip or fatal failure in the base SetUp leaves only that function, so it has to be
        // asked for here.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        // Drivers are chosen by name further down, so the registry is filled before any test body
        // runs.
        cashlink::RegisterClasses(&registry);
        RegisterHostDriverPage(registry);
    }

    QString folder;
    TOflClassRegistry registry;
};

TEST_P(SalesHallScreenshots, WindowAndDriverProperties)
{
    const int main = insertWarehouse(QStringLiteral("Основной склад"));
    const int second = insertWarehouse(QStringLiteral("Склад №2"));
    {
        TTorgzalDM dm(db(), registry, OfflineMachineName());
        TSalesHallRow katran = dm.NewHall();
        katran.description = QStringLiteral("Катран 6 обмен через файл");
        dm.SetDriver(katran, QStringLiteral("Катран 6 обмен через файл"));
        // Set after the driver, because changing the driver resets the type.
        katran.type = 1;
        dm.SaveHall(katran);
        QList<int> lists;
        for (const auto &[number, name, sclad] : {std::tuple{1, "Продукты", main}, std::tuple{2, "Хозтовары", second}}) {
            // The row starts with id 0 and gets its own from SaveList, so the warehouse link and
            // the registers can only follow it.
            TProductsListRow list{0, katran.id, number, QString::fromUtf8(name)};
            dm.SaveList(katran, list, dm.ListProps(katran, -1));
            dm.SaveWarehouse(katran.id, list.id, 0, sclad);
            lists.append(list.id);
        }
        for (int code : {1, 2}) {
            // Codes start at 1 and the list at 0: register 1 gets lists[0], register 2 gets
            // lists[1].
            TCashRegisterRow reg{0, katran.id, code, QStringLiteral("Касса %1").arg(code), lists[code - 1]};
            dm.SaveRegister(katran, reg, dm.RegisterProps(katran, -1));
        }
        // The first hall's device is let go before a hall with another driver is made.
        dm.ReleaseDevice(true);
        TSalesHallRow terminal = dm.NewHall();
        terminal.description = QStringLiteral("Терминал сбора данных v1");
        dm.SetDriver(terminal, QStringLiteral("Терминал сбора данных v1"));
        dm.SaveHall(terminal);
    }
    TSALEHALL w(db(), registry);
    w.show();
    // Collapsed branches would leave lists and registers out of the picture.
    w.Tree()->expandAll();
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(w.grab().save(QDir(folder).filePath(QStringLiteral("sales-halls.png"))));
    // The cast is unchecked and relies on DriverProperties opening this dialog class. Tab 1 is the
    // second page.
    const TModalRunner previous = SetModalRunner([&](QDialog &d) {
        d.show();
        auto &dlg = static_cast<TEditDriverPropsDlg &>(d);
        dlg.Tabs()->setCurrentIndex(1);
        EXPECT_TRUE(d.grab().save(QDir(folder).filePath(QStringLiteral("driver-properties.png"))));
        return int(QDialog::Rejected);
    });
    w.DriverProperties();
    // The runner refers to locals of this test and must not outlive it.
    SetModalRunner(previous);
}

TEST_P(SalesHallScreenshots, DataScanFolderPage)
{
    {
        TTorgzalDM dm(db(), registry, OfflineMachineName());
        TSalesHallRow hall = dm.NewHall();
        hall.description = QStringLiteral("Касса POS \"Аккорд\"");
        dm.SetDriver(hall, QStringLiteral("POS \"Аккорд\""));
        dm.SaveHall(hall);
        cashlink::TDataScanProps props;
        props.SetDir(QStringLiteral("akkord"));
        // The settings are written straight into the hall's row, which needs the id that SaveHall
        // gave, and before the window is built.
        db().exec("UPDATE SCL_KLIST SET DEVICE_DATA_STREAM = :b WHERE KTRN_ID = :k", {{"b", props.Save()}, {"k", hall.id}});
    }
    TSALEHALL w(db(), registry);
    w.show();
    ASSERT_TRUE(QDir().mkpath(folder));
    const TModalRunner previous = SetModalRunner([&](QDialog &d) {
        d.show();
        auto &dlg = static_cast<TEditDriverPropsDlg &>(d);
        // The page is found by its title, so its position may change. If no title matches, the
        // current tab stays and the check after the loop fails.
        for (int i = 0; i < dlg.Tabs()->count(); ++i)
            if (dlg.Tabs()->tabText(i) == QStringLiteral("Папка с данными"))
                dlg.Tabs()->setCurrentIndex(i);
        EXPECT_EQ(dlg.Tabs()->tabText(dlg.Tabs()->currentIndex()), QStringLiteral("Папка с данными"));
        EXPECT_TRUE(d.grab().save(QDir(folder).filePath(QStringLiteral("datascan-folder-page.png"))));
        return int(QDialog::Rejected);
    });
    w.DriverProperties();
    SetModalRunner(previous);
}

// TEST_P bodies run only when instantiated. Engines other than SQLite are skipped in SetUp.
MAREL_DB_ENGINES(SalesHallScreenshots);

} // namespace
