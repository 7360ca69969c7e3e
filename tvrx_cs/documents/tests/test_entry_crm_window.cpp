// The entry window's CRM contract row on the demo company: the invoice's
// stored contract shows when it is loaded, another contract is attached
// and written after the save, and a detached one is removed; the goods menu
// offers the CRM goods.

#include "EntryWindowFixture.h"

#include "tvrx_cs/documents/model/EntryRights.h"

#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"

#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>

using namespace tvrx;

namespace {

// Takes one demo invoice through the life of its contract link and compares the window's visible
// fields with the link table after each step. Attaching and detaching change the window;
// StoreCrmLink then brings the table into line, and the test calls it directly instead of saving
// the document. The contract dialog is answered by a modal runner that the test installs and
// TearDown removes.
class EntryCrmWindowTest : public tvrx::testing::EntryWindowTest {
protected:
    void SetUp() override
    {
        if (!startEntry(QStringLiteral("c"), QMessageBox::Yes))
            return;
        srv::installProcedures();
        SetRightsQuestion([](const QString &) { return true; });
        mrl::db::Database company = db();
        srv::FillDemoCompany(company, QDate::currentDate());
    }
    void TearDown() override
    {
        SetModalRunner({});
        EntryWindowTest::TearDown();
    }
    // Edits of the same name may exist more than once in the window, so only those visible within
    // the form count. A visible but empty row gives "//", while a hidden row would give an empty
    // string.
    QString shown(TForm201 &form)
    {
        QStringList texts;
        for (const char *name : {"editDG_NUMBER", "editDG_DOPNUMBER", "editST_NUMBER"}) {
            const auto edits = form.findChildren<QLineEdit *>(QLatin1String(name));
            for (QLineEdit *e : edits)
                if (e->isVisibleTo(&form))
                    texts << e->text();
        }
        return texts.join('/');
    }
};

TEST_P(EntryCrmWindowTest, TheInvoicesContractIsShownAttachedAndDetached)
{
    const int invoice = db().scalar("SELECT N.UNICUM_NUM FROM SCL_NAKL N JOIN CRM_DOGOVOR_SCLDOC L ON L.DS_CREATEDATE = N.CREATEDATE"
                                    " AND L.DS_FAMILY = N.FAMILY AND L.DS_TYPE = 1 WHERE N.TYPE_DOC = :r",
                                    {{"r", QStringLiteral("Р")}})
                            .toInt();
    // A query without a row turns into 0, which stops the test before it loads anything.
    ASSERT_GT(invoice, 0);
    TForm201 *form = openEntryPage(PageOutgoing);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->newGoodsMenu()->findChild<QAction *>("NCRM"));
    form->entry().doc.state(PageOutgoing).DocId = invoice;
    ASSERT_TRUE(form->LoadDocument(invoice, false, false)) << messages.join('\n').toStdString();
    form->ShowLoadedPage(PageOutgoing);
    EXPECT_EQ(shown(*form), "101//1");

    // The second contract, which has one stage.
    SetModalRunner([](QDialog &dialog) {
        // Rows count from 0, so row 1 is the second contract.
        dialog.findChild<mrl::ui::DataGrid *>("DBGrid1")->dataSet()->setCurrentRow(1);
        return int(QDialog::Accepted);
    });
    form->AttachCrmContract();
    EXPECT_EQ(shown(*form), "102/А/1");
    // Attaching leaves the page unsaved, as the link has still to be written.
    EXPECT_FALSE(form->entry().doc.state(PageOutgoing).Saved);
    mrl::db::Database company = db();
    form->StoreCrmLink(company, PageOutgoing, invoice);
    const QString link = "SELECT L.DS_DG_NUMBER, L.DS_DG_DOPNUMBER FROM CRM_DOGOVOR_SCLDOC L JOIN SCL_NAKL N"
                         " ON L.DS_CREATEDATE = N.CREATEDATE AND L.DS_FAMILY = N.FAMILY WHERE L.DS_TYPE = 1 AND N.UNICUM_NUM = :u";
    EXPECT_EQ(rowsOf(link, {{"u", invoice}}), "102 А");

    answers = {QMessageBox::Ok};
    form->DetachCrmContract();
    EXPECT_EQ(shown(*form), "//");
    form->StoreCrmLink(company, PageOutgoing, invoice);
    // The inner join yields no row once the link is gone, hence the empty text.
    EXPECT_EQ(rowsOf(link, {{"u", invoice}}), "");
    // Nothing pending, nothing written.
    form->StoreCrmLink(company, PageOutgoing, invoice);
    EXPECT_EQ(rowsOf(link, {{"u", invoice}}), "");
}

MAREL_DB_ENGINES(EntryCrmWindowTest);

} // namespace
