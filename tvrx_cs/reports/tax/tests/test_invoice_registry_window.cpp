// The invoice registry window offscreen over the demo shipment: the states
// and the load button's state follow the current invoice, closing asks
// first and shows at once, a refusal of crmPRODtoARTC is shown and opens no
// receipt, and a load opens the receipt page with the rest quantities.

#include "tvrx_cs/reports/tax/InvoiceRegistryWindow.h"

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/ModuleServices.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "server/ProcedureRegistry.h"
#include "server/orders/DemoInvoiceRegistry.h"
#include "testing/CompanyDb.h"
#include "tvrx_cs/core/model/DataModuleMain.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/testing/ProcedureOverlay.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridSearch.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSplitter>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace tvrx;

namespace {

// Fills a warehouse with the demo shipment and opens the registry over it. Messages are recorded
// and answered by the fixture, so no question waits for a user.
class InvoiceRegistryWindowTest : public marel::testing::CompanyDbTest {
    // A session of its own: the layout store is chosen once per session.
    TClientSession m_session;
    // Declared after m_session because it refers to it; members are destroyed in reverse order, so
    // the scope ends before the session does.
    TCurrentSessionScope m_currentSession{m_session};

protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            // Confirmations get Yes, so closing and loading go ahead; other messages just get Ok.
            return r.kind == TMsgKind::Confirmation ? QMessageBox::Yes : QMessageBox::Ok;
        });
        InstallModuleServices({});
        db().exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')");
        mrl::db::Database company = db();
        // The samples are created first, as the inner call is evaluated before the outer one that
        // takes its result. Both use warehouse 1, inserted above.
        srv::FillDemoShipment(company, 1, QDate(2026, 12, 19), srv::FillDemoShipmentSamples(company, 1));
        InitDatabasePool(2, db());
        m_main = mrl::db::Database::open(params(), TDataModuleMain::MainDatabaseName);
        // The old values are kept for TearDown, and the client folder becomes a temporary one.
        m_allWarehouses = std::exchange(Config().allWarehouses, true);
        m_clientFolder = std::exchange(Config().clientFolder, m_folder.path());
        // Grid layouts per login, in the company database.
        TSaveConfig::Create(DestWorkstation, QStringLiteral("tblcfg")).WriteBool(QStringLiteral("usesqltable"), true);
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            // A load leaves its receipt window open. It must go before the database pool is freed;
            // with no window this deletes null, which does nothing.
            delete DocEntryInstance();
            Config().allWarehouses = m_allWarehouses;
            Config().clientFolder = m_clientFolder;
            FreeDatabasePool();
            m_main.remove();
            SetMessageResponder({});
            ReleaseModuleServices();
        }
        CompanyDbTest::TearDown();
    }
    // Makes the invoice current, as the buttons act on the current one. Callers assert the result,
    // so a missing invoice stops the test before it acts on another.
    static bool goTo(TInvoiceReestrForm &w, const char *unic)
    {
        return w.invoices().locate(QStringLiteral("sde_unic"), QString::fromLatin1(unic));
    }

    QStringList messages;

private:
    QTemporaryDir m_folder;
    QString m_clientFolder;
    mrl::db::Database m_main;
    bool m_allWarehouses = false;
};

// Closes GT-101 and checks the change in three places: the shown state, the load button and the
// database. It then filters by invoices in work.
TEST_P(InvoiceRegistryWindowTest, StatesClosingAndTheLoadButtonFollowTheCurrentInvoice)
{
    TInvoiceReestrForm w;
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Реестр инвойсов"));
    ASSERT_EQ(w.invoices().recordCount(), 2) << "the loaded invoice needs a receipt, which this company lacks";
    ASSERT_TRUE(goTo(w, "GT-101"));
    EXPECT_EQ(w.invoices().fieldByName("STR_STATE").asString(), "В работе");
    EXPECT_TRUE(w.loadButton()->isEnabled());
    EXPECT_EQ(w.goods().recordCount(), 5);

    w.NCloseInvClick();
    // The whole list is compared, so the question must be the only message shown.
    EXPECT_EQ(messages, QStringList{"Закрыть инвойс для оприходования ?"});
    EXPECT_EQ(w.invoices().fieldByName("STR_STATE").asString(), "ЗАКРЫТ");
    EXPECT_FALSE(w.loadButton()->isEnabled());
    // Read with a query of its own, so the flag is known to be stored and not merely shown in the
    // list.
    EXPECT_TRUE(db().scalar("SELECT sde_complited FROM scm_delivery WHERE sde_unic = 'GT-101'").toBool());

    w.ownFilter().state = InvStateInWork;
    w.BuildFilterSQL();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Реестр инвойсов (В работе)"));
    // GT-101 was the only listed invoice in work, so once it is closed the filter finds none.
    EXPECT_EQ(w.invoices().recordCount(), 0);
}

TEST_P(InvoiceRegistryWindowTest, ARefusedProductOpensNoReceiptAndALoadOpensTheReceiptPage)
{
    TInvoiceReestrForm w;
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(goTo(w, "GT-101"));
    {
        // The block limits the replacement: at its end the overlay is destroyed, and the second
        // load meets the real procedure.
        mrl::dbtest::ProcedureOverlay refusing;
        const mrl::db::InProcessProcedures inProcess; // the refusing procedure lives in this process only
        // The refusal is an ordinary result set with an ERR_TEXT row, not an exception; turning it
        // into an error is up to the caller under test.
        refusing.add("crmPRODtoARTC", [](mrl::db::ProcContext &) {
            mrl::db::ProcResult r;
            mrl::db::ResultTable t;
            t.fields << QStringLiteral("ERR_TEXT");
            t.rows.push_back({QStringLiteral("Склад 1 недоступен")});
            r.resultSets.push_back(std::move(t));
            return r;
        });
        EXPECT_THROW(w.LoadButtonClick(), mrl::Error);
        EXPECT_EQ(DocEntryInstance(), nullptr);
    }
    // Drops what the refused attempt recorded, so value(0) below is the first message of the
    // second load.
    messages.clear();
    w.LoadButtonClick();
    EXPECT_EQ(messages.value(0), "Загрузить инвойс в приходную накладную ?");
    TForm201 *entry = DocEntryInstance();
    // Stops here if no window was opened, as the lines below dereference it.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->entry().currentPage(), PageIncoming);
    const mrl::data::DataSet &lines = entry->entry().doc.lines(PageIncoming);
    QStringList got;
    for (int r = 0; r < lines.rowCount(); ++r)
        got << lines.rowView(r).value("NAME_PREDM").toString().trimmed() + u' '
                   + QString::number(lines.rowView(r).value("KOLC_PREDM").toDouble());
    // Sorted because the order of the lines is not under test, only their names and quantities.
    got.sort();
    // Five lines for the invoice's five goods rows. GT-LAMP 4 appears twice, which shows that
    // equal rows are not added up into one of 8.
    EXPECT_EQ(got, (QStringList{"GT-CABLE 50", "GT-FAN 3", "GT-LAMP 2", "GT-LAMP 4", "GT-LAMP 4"}))
        << "every row its own line, the same article too";
}

// Checks both directions: settings stored beforehand shape the caption and the list of a new
// window, and changed filters are written back by WriteOptions.
TEST_P(InvoiceRegistryWindowTest, TheSettingsBringBackTheStateAndTheNumberFilters)
{
    {
        // Written before the window is constructed, which is when they are read: the caption is
        // checked without the window being shown.
        TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QStringLiteral("InvoiceReestrForm"));
        cfg.WriteBool("FilterStateAll", true);
        cfg.WriteBool("FilterStateAvail", true); // read after "Все": it wins
        cfg.WriteBool("FilterNumInv", true);
        cfg.WriteString("FilterNumInvValue", "GT-1%");
        cfg.WriteBool("FilterNumTrans", true); // an empty value stays off
    }
    TInvoiceReestrForm w;
    // The transport filter is missing from the caption, because its flag was stored without a
    // value.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Реестр инвойсов (В работе,№ посылки GT-1%)"));
    EXPECT_EQ(w.invoices().recordCount(), 1);
    w.ownFilter().state = InvStateClosed;
    // Clearing the pattern is what switches the number filter off; its stored flag must then be
    // false.
    w.ownFilter().invoicePattern.clear();
    w.WriteOptions();
    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QStringLiteral("InvoiceReestrForm"));
    // Each default is the opposite of the expected value, so a key that was never written fails
    // the check.
    EXPECT_FALSE(cfg.ReadBool("FilterStateAvail", true));
    EXPECT_TRUE(cfg.ReadBool("FilterStateClosed", false));
    EXPECT_FALSE(cfg.ReadBool("FilterNumInv", true));
    EXPECT_FALSE(cfg.ReadBool("FilterNumTrans", true));
}

// One window changes the layout and saves it, and a second must show the same. The second part
// drives the search dialog from inside its own modal loop.
TEST_P(InvoiceRegistryWindowTest, LayoutsAndPanelHeightsComeBackAndF7SearchesTheList)
{
    QList<int> left;
    {
        // The first window is gone before the second is created, so what comes back can only come
        // from the saved settings.
        TInvoiceReestrForm w;
        w.show();
        w.setDocumentsShown(true);
        QApplication::processEvents();
        w.panels()->setSizes({300, 140, 110});
        // Read back because the splitter fits the requested sizes to the room it has; the later
        // comparison needs the real ones.
        left = w.panels()->sizes();
        w.invoices().fieldByName("NAME_SCLAD").setVisible(false);
        w.goods().fieldByName("PR_NAME").setDisplayLabel("Товар");
        w.WriteOptions();
    }
    TInvoiceReestrForm w;
    EXPECT_TRUE(w.documents().isActive()) << "the documents panel was left shown: its receipts load with the list";
    w.show();
    QApplication::processEvents();
    EXPECT_FALSE(w.invoices().fieldByName("NAME_SCLAD").isVisible());
    EXPECT_EQ(w.goods().fieldByName("PR_NAME").displayLabel(), "Товар");
    // A column that was not touched must stay visible, so hiding one has not hidden others.
    EXPECT_TRUE(w.invoices().fieldByName("NAME_USER").isVisible());
    const QList<int> sizes = w.panels()->sizes();
    ASSERT_EQ(sizes.size(), 3);
    EXPECT_NEAR(sizes[1], left[1], 6); // the splitter shares out a few pixels anew
    EXPECT_NEAR(sizes[2], left[2], 6);
    // A taller window gives the list the room.
    w.resize(w.width(), w.height() + 200);
    QApplication::processEvents();
    // The lower two panels keep their heights exactly, so the extra 200 pixels go to the list.
    EXPECT_EQ(w.panels()->sizes().mid(1), sizes.mid(1));
    EXPECT_GT(w.panels()->sizes()[0], sizes[0]);

    // F7 on the list: the grid's search dialog, here over "№ инвойса (н)".
    QAction *search = nullptr;
    // Found by object name among the grid's own actions; if it is absent, search stays null and
    // the assert below stops the test.
    for (QAction *a : w.listGrid()->actions())
        if (a->objectName() == "NSearchInv")
            search = a;
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->shortcut(), QKeySequence(Qt::Key_F7));
    // Shown before the dialog opens, as the test then picks this column there by its caption.
    w.invoices().fieldByName("sde_unic").setVisible(true);
    const QString wanted = db().scalar("SELECT MAX(sde_unic) FROM scm_delivery").toString();
    ASSERT_TRUE(goTo(w, "GT-101"));
    bool asked = false;
    // Queued before the trigger, because trigger does not return while the dialog is open; the
    // timer fires inside the dialog's event loop.
    QTimer::singleShot(0, &w, [&] {
        if (auto *form = qobject_cast<mrl::ui::TI_SearchFrm *>(QApplication::activeModalWidget())) {
            // Shows that the dialog really came up: with another window or none active, the flag
            // stays false and the test fails.
            asked = true;
            const int column = form->ComboBoxCol()->findText("№ инвойса (н)");
            form->ComboBoxCol()->setCurrentIndex(column);
            // setCurrentIndex does not emit activated, which Qt sends for a user's choice only, so
            // the test emits it itself.
            emit form->ComboBoxCol()->activated(column);
            form->MaskEdit1()->setText(wanted);
            form->Search();
            // Closes the dialog, which lets the blocked trigger call return.
            form->reject();
        }
    });
    search->trigger();
    EXPECT_TRUE(asked);
    // The search must have moved the list from GT-101, or wherever it stood, to the wanted invoice
    // and left it there after the dialog closed.
    EXPECT_EQ(w.invoices().fieldByName("sde_unic").asString(), wanted);
}

MAREL_DB_ENGINES(InvoiceRegistryWindowTest);

} // namespace
