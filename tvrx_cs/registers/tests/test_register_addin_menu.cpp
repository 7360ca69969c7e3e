// The "Обработка" button of the registers on the demo company with its
// configured add-ins, offscreen: shown only with the right and the settings
// table, and holding only the add-ins of the
// register's type; the example's processing reports the payments of the
// register it was started from.

#include "tvrx_cs/registers/DocRegisterWindow.h"
#include "tvrx_cs/registers/PaymentRegisterWindow.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/shell/model/AddInHost.h"
#include "tvrx_cs/shell/model/DemoAddIns.h"

#include "client/AddInTypes.h"
#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "platform/data/SqlDataSet.h"
#include "testing/BuildTree.h"
#include "testing/CompanyDb.h"

#include "platform/db/Db.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>

using namespace tvrx;

namespace {

// These tests open the real register windows on a filled demo company, press the add-in button's
// menu items and check what the add-ins report or change. The fixture fills the database, stores
// the add-in settings, registers the add-in types and the connection pool, and only then does a
// test build a form, because the button and its menu are judged right after the form is shown.
// Message boxes and modal dialogs are answered by installed callbacks, so a triggered item runs to
// its end without a user. The filter state, the messages and the session live in the fixture and
// are shared by the forms and callbacks.
class RegisterAddInMenuWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base set-up only returns from that function, so the check must be repeated
        // here before the demo company is filled.
        if (IsSkipped())
            return;
        mrl::db::Database d = db();
        srv::FillDemoCompany(d);
        ConfigureDemoAddIns(d);
        RegisterProgramAddInTypes();
        InitDatabasePool(2, db());
        RegisterProgramAddInsManager();
        menu.SetEnabled(QStringLiteral("N66"), false); // every date
        // Takes the place of the message box: the text is kept for the test and the answer is Ok,
        // so a triggered add-in does not wait for a click.
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        // Settings left in the workstation ini by an earlier run could otherwise change how the
        // register opens.
        QFile::remove(TDestIni(DestWorkstation, WorkstationIniFileName).fileName());
    }
    void TearDown() override
    {
        // The responder captures the fixture, so it is dropped before the fixture goes away.
        SetMessageResponder({});
        FreeDatabasePool();
        CompanyDbTest::TearDown();
    }

    // The folder is the test program's, shared by the tests that run at
    // once: it is only ever added to (its absence is the model's test).
    void installExample()
    {
        ASSERT_TRUE(marel::testing::InstallBuiltFile(QStringLiteral(EXAMPLE_ADDIN), ProgramAddInFolder() + kDemoAddInLibrary));
    }

    // Opens the payment register with every right granted except, when right is false,
    // DO_VBSCRIPT, so a hidden button can be put down to that one right.
    std::unique_ptr<TForm101> payments(bool right)
    {
        auto form = std::make_unique<TForm101>(
            db(),
            [this] {
                TPaymentFilterInputs in;
                // The inputs point into the fixture's own filter state, so the form must not
                // outlive the test that made it.
                in.dialect = &db().dialect();
                in.menu = &menu;
                in.values = &values;
                in.allWarehouses = true;
                return in;
            },
            [right](const QString &code) { return right || code != QLatin1String("DO_VBSCRIPT"); });
        form->show();
        QApplication::processEvents();
        return form;
    }

    // The goods register under the same filter, with every right granted: a missing button there
    // cannot come from a refused right.
    std::unique_ptr<TForm100> documents()
    {
        auto form = std::make_unique<TForm100>(
            db(),
            [this] {
                TDocFilterInputs in;
                in.dialect = &db().dialect();
                in.menu = &menu;
                in.values = &values;
                in.allWarehouses = true;
                return in;
            },
            [](const QString &) { return true; });
        form->show();
        QApplication::processEvents();
        return form;
    }

    // Looks the button up by its object name and gives null when there is none, so callers assert
    // before using it.
    static QPushButton *button(QWidget &form) { return form.findChild<QPushButton *>(QStringLiteral("BtnScript")); }

    TClientSession session;
    // Must stay below session: members are built in order of declaration and destroyed in reverse,
    // so the scope ends while the session it refers to still exists.
    TCurrentSessionScope currentSession{session};
    TFilterMenuState menu;
    TOtborValues values;
    QStringList messages;
};

TEST_P(RegisterAddInMenuWindowTest, TheButtonFollowsTheRightAndTheSettingsTable)
{
    installExample();
    const struct {
        bool right, shown;
    } cases[] = {{true, true}, {false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "right " << c.right);
        const auto form = payments(c.right);
        QPushButton *b = button(*form);
        ASSERT_NE(b, nullptr);
        // A widget counts as visible only when its window is shown too, which is why payments()
        // shows the form before returning it.
        EXPECT_EQ(b->isVisible(), c.shown);
        if (c.shown) {
            // The size is asserted first, as indexing an empty list below would abort the run.
            ASSERT_EQ(b->menu()->actions().size(), 1);
            EXPECT_EQ(b->menu()->actions()[0]->text(), "#Пример: итоги платежей отбора");
        }
    }
    // Without the settings table there is nothing configured to offer.
    db().exec(QStringLiteral("DROP TABLE SCL_CONFIG"));
    // The right is granted here, so only the dropped table can hide the button. A new form is
    // opened because the earlier ones were built while the table existed.
    EXPECT_FALSE(button(*payments(true))->isVisible());
}

TEST_P(RegisterAddInMenuWindowTest, TheGoodsRegisterOffersNoPaymentAddIn)
{
    installExample();
    const auto form = documents();
    QPushButton *b = button(*form);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(b->menu()->actions().isEmpty());
}

TEST_P(RegisterAddInMenuWindowTest, TheExampleReportsThePaymentsOfTheRegister)
{
    installExample();
    const auto form = payments(true);
    // value(0) gives null for an empty menu, which the assertion below turns into a plain failure.
    QAction *item = button(*form)->menu()->actions().value(0);
    ASSERT_NE(item, nullptr);
    // The expected figures come from the whole payment table; they match the register because the
    // filter has its dates switched off and takes all warehouses.
    const QString count = db().scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_PLAT")).toString();
    const double sum = db().scalar(QStringLiteral("SELECT SUM(SUM_POR) FROM SCL_PLAT")).toDouble();
    item->trigger();
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    const QString prefix = "Платежей в отборе: " + count + ", на сумму ";
    ASSERT_TRUE(messages[0].startsWith(prefix)) << messages[0].toStdString();
    // Cuts the sum out of the message: for "Платежей в отборе: 3, на сумму 150.5" and a second
    // line, dropping the prefix leaves "150.5" and that line, and section keeps what stands before
    // the line break.
    EXPECT_DOUBLE_EQ(messages[0].mid(prefix.size()).section(u'\n', 0, 0).toDouble(), sum);
    EXPECT_TRUE(messages[0].contains("Текущий платеж: ")) << messages[0].toStdString();
}

TEST_P(RegisterAddInMenuWindowTest, ATransferAddInMovesTheDocumentsTheCurrentPaymentPays)
{
    srv::installProcedures();
    installExample();
    // A payment that pays goods documents, and the warehouse they go to.
    const int payment = db().scalar(QStringLiteral("SELECT MIN(UNICUM_PLT) FROM SCL_PMOV WHERE UNICUM_NUM IS NOT NULL")).toInt();
    ASSERT_GT(payment, 0);
    // A payment can have several rows for one document, so documents are counted, not rows.
    const int documents =
        db().scalar(QStringLiteral("SELECT COUNT(DISTINCT UNICUM_NUM) FROM SCL_PMOV WHERE UNICUM_PLT = :p"), {{"p", payment}}).toInt();
    const int target = db().scalar(QStringLiteral("SELECT MAX(ID_SCLAD) FROM SCLAD_R")).toInt();
    Config().warehouseIds = {QString::number(target)};
    Config().warehouseNames = {QStringLiteral("Склад")};
    TAddInCollection configured(AddInTypeRegistry());
    configured.AddIns << TAddInCollectionItem::Create("payment-totals", kPaymentAddInType, "!Перемещение", kDemoAddInLibrary);
    // Saved before the form is opened below, so that its menu offers this add-in as the first
    // item.
    configured.SaveToConfig(ProgramAddInStore(), kAddInConfigDescription);
    const auto form = payments(true);
    // The add-in works on the register's current payment, so the chosen one must be made current
    // before the item is triggered.
    ASSERT_TRUE(form->listData().locate(QStringLiteral("UNICUM_PLT"), payment));
    QAction *item = button(*form)->menu()->actions().value(0);
    ASSERT_NE(item, nullptr);
    const auto transfers = [this] { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_NAKL")).toInt(); };
    const int before = transfers();

    // The warehouse not chosen: nothing is made.
    const TModalRunner previous = SetModalRunner([](QDialog &) { return int(QDialog::Rejected); });
    item->trigger();
    EXPECT_EQ(messages, QStringList{});
    EXPECT_EQ(transfers(), before);

    QString asked;
    // This runner writes into a local variable, so it must be replaced before the test returns.
    SetModalRunner([&asked](QDialog &d) {
        asked = d.windowTitle();
        return int(QDialog::Accepted);
    });
    item->trigger();
    SetModalRunner(previous);
    EXPECT_EQ(asked, "Выберите склад для перемещения");
    // The list was still empty after the cancelled run, so this also proves that the second run
    // gave exactly one message.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Создано перемещений: %1").arg(documents)});
    EXPECT_GT(transfers(), before);
}

MAREL_DB_ENGINES(RegisterAddInMenuWindowTest);

} // namespace
