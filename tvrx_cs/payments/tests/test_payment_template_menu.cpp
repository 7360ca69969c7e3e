// The main window's payment template items: "Добавить пункты ввода новых
// докум" puts one item per payment template after "Расходный ба&нковский
// документ", and a rebuild replaces them, the fixed items kept.

#include "tvrx_cs/documents/DocTemplateMenuItems.h"
#include "tvrx_cs/documents/model/tests/TemplateRows.h"
#include "tvrx_cs/payments/PaymentTemplateMenu.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"
#include "testing/CompanyDb.h"
#include "tvrx_cs/core/model/TvrxSession.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

using namespace tvrx;

namespace {

// Each test gets a main window built over the test database, with message boxes answered by a
// responder. TearDown undoes SetUp in reverse, and it must also cope with a skipped test, where
// form is still null.
class PaymentTemplateMenuTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp only leaves that function, so without this check the window
        // would be built with no database behind it.
        if (IsSkipped())
            return;
        // Collects the texts instead of opening a box that would block the run. The lambda holds
        // this, so TearDown replaces it before the fixture goes.
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        InitDatabasePool(1, db());
        Config().warehouseIds = {"1"};
        RegisterDocTemplateMenus();
        RegisterPaymentTemplateMenu();
        form = std::make_unique<TForm512>();
        InstallMainMenuCommands(*form);
    }
    void TearDown() override
    {
        // The window goes first, while the pool and the database it was built over still exist.
        form.reset();
        FreeDatabasePool();
        SetMessageResponder({});
        CompanyDbTest::TearDown();
    }
    // The id is looked up by name, so names must differ within a test.
    int addPayment(int kind, const QString &name)
    {
        db().exec("INSERT INTO Gus_templ (gs_type, gs_descr, EditOsnov) VALUES (:k, :n, 'аренда')", {{"k", kind}, {"n", name}});
        return db().scalar("SELECT gs_id FROM Gus_templ WHERE gs_descr = :n", {{"n", name}}).toInt();
    }
    // Name=tag of the items from the assembly item on.
    QStringList entryItems() const
    {
        QStringList out;
        // Latches at N120: that item and the ones after it are listed in menu order, whatever
        // their names.
        bool from = false;
        for (const QAction *a : form->menu("N4")->actions()) {
            from = from || a->objectName() == QLatin1String("N120");
            if (from)
                out << a->objectName() + "=" + a->data().toString();
        }
        return out;
    }

    TTvrxSession session;
    TTvrxSessionScope scope{session};
    std::unique_ptr<TForm512> form;
    QStringList messages;
};

TEST_P(PaymentTemplateMenuTest, TheItemsFollowTheBankPaymentItemInNameOrder)
{
    // The two kinds differ, 3 and 0, yet both tags below are the id plus 3, so the offset is not
    // the kind. A template with id 1 gets tag 4, just above the fixed tags 0 to 3.
    const int rent = addPayment(3, "Аренда");
    const int cash = addPayment(0, "Выручка");
    const int doc = tvrx::testing::AddDocTemplate(db(), 0, {{"tm_AllSclads", true}, {"tm_Visible", true}}, "Розница");
    const QString docItem = "nNewdoc" + QString::number(doc) + "=" + QString::number(doc + 4);
    const QString rentItem = "nNewdocplt" + QString::number(rent) + "=" + QString::number(rent + 3);
    const QString cashItem = "nNewdocplt" + QString::number(cash) + "=" + QString::number(cash + 3);
    const QStringList fixed{"N11=0", "N12=1", "N102=2", "N115=3"};
    form->menuItem("NTmpUse")->trigger();
    EXPECT_EQ(entryItems(), (QStringList{"N120=3", docItem} + fixed + QStringList{rentItem, cashItem}));
    const QAction *item = form->menuItem("nNewdocplt" + QString::number(rent));
    EXPECT_EQ(item->text(), "Аренда");
    EXPECT_EQ(PaymentTemplateOfItem(item), rent);
    EXPECT_EQ(PaymentKindOfItem(item), 3);
    // N115 is a fixed item with tag 3; it must give -1 rather than a template id worked out from
    // that tag.
    EXPECT_EQ(PaymentTemplateOfItem(form->menuItem("N115")), -1);

    // Saving a template in payment entry rebuilds them alone.
    db().exec("DELETE FROM Gus_templ WHERE gs_id = :id", {{"id", cash}});
    RunMenuOperation("FillPaymentTemplateMenu", {});
    EXPECT_EQ(entryItems(), (QStringList{"N120=3", docItem} + fixed + QStringList{rentItem}));
    // A full rebuild right after the partial one must give the same list, with no item doubled.
    form->menuItem("NTmpUse")->trigger();
    EXPECT_EQ(entryItems(), (QStringList{"N120=3", docItem} + fixed + QStringList{rentItem}));

    // With the table gone the rebuild still drops the old payment items, keeps the others and
    // shows no message.
    db().exec("DROP TABLE Gus_templ");
    form->menuItem("NTmpUse")->trigger();
    EXPECT_EQ(entryItems(), (QStringList{"N120=3", docItem} + fixed));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

MAREL_DB_ENGINES(PaymentTemplateMenuTest);

} // namespace
