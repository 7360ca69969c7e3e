// Pictures of the sales-hall window and the driver's properties for the
// README: made only when MAREL_SCREENSHOT_DIR names a folder.
#include "tvrx_cs/ecr/EditDriverProps.h"
#include "tvrx_cs/ecr/SalesHallWindow.h"

#include "drivers/cashlink/CashlinkRegistration.h"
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

class SalesHallScreenshots : public marel::testing::CompanyDbTest {};

TEST_P(SalesHallScreenshots, WindowAndDriverProperties)
{
    const QString folder = qEnvironmentVariable("MAREL_SCREENSHOT_DIR");
    if (folder.isEmpty() || engine() != mrl::db::Engine::SQLite)
        GTEST_SKIP() << "MAREL_SCREENSHOT_DIR is not set";
    srv::installProcedures();
    TOflClassRegistry registry;
    cashlink::RegisterClasses(&registry);
    RegisterHostDriverPage(registry);
    const int main = insertWarehouse(QStringLiteral("Основной склад"));
    const int second = insertWarehouse(QStringLiteral("Склад №2"));
    {
        TTorgzalDM dm(db(), registry, OfflineMachineName());
        TSalesHallRow katran = dm.NewHall();
        katran.description = QStringLiteral("Катран 6 обмен через файл");
        dm.SetDriver(katran, QStringLiteral("Катран 6 обмен через файл"));
        katran.type = 1;
        dm.SaveHall(katran);
        QList<int> lists;
        for (const auto &[number, name, sclad] : {std::tuple{1, "Продукты", main}, std::tuple{2, "Хозтовары", second}}) {
            TProductsListRow list{0, katran.id, number, QString::fromUtf8(name)};
            dm.SaveList(katran, list, dm.ListProps(katran, -1));
            dm.SaveWarehouse(katran.id, list.id, 0, sclad);
            lists.append(list.id);
        }
        for (int code : {1, 2}) {
            TCashRegisterRow reg{0, katran.id, code, QStringLiteral("Касса %1").arg(code), lists[code - 1]};
            dm.SaveRegister(katran, reg, dm.RegisterProps(katran, -1));
        }
        dm.ReleaseDevice(true);
        TSalesHallRow terminal = dm.NewHall();
        terminal.description = QStringLiteral("Терминал сбора данных v1");
        dm.SetDriver(terminal, QStringLiteral("Терминал сбора данных v1"));
        dm.SaveHall(terminal);
    }
    TSALEHALL w(db(), registry);
    w.show();
    w.Tree()->expandAll();
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(w.grab().save(QDir(folder).filePath(QStringLiteral("sales-halls.png"))));
    const TModalRunner previous = SetModalRunner([&](QDialog &d) {
        d.show();
        auto &dlg = static_cast<TEditDriverPropsDlg &>(d);
        dlg.Tabs()->setCurrentIndex(1);
        EXPECT_TRUE(d.grab().save(QDir(folder).filePath(QStringLiteral("driver-properties.png"))));
        return int(QDialog::Rejected);
    });
    w.DriverProperties();
    SetModalRunner(previous);
}

MAREL_DB_ENGINES(SalesHallScreenshots);

} // namespace
