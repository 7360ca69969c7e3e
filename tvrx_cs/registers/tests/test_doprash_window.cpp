// The additional-expense window offscreen: the invoices tied to the
// current document, following it, one window at a time.

#include "tvrx_cs/registers/DopRashWindow.h"

#include "clientui/MessageDlg.h"
#include "platform/data/SqlDataSet.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QStatusBar>

namespace {

// Runs the additional-expense window against a company database seeded with four documents and
// checks which invoices it lists. The window learns the current document through a callback, and
// Follow() makes it look again after the test has changed the number. SetUp swaps the message box
// for a recorder so that a test can assert silence. TearDown closes the window and removes the
// recorder before the base fixture is torn down.
class DopRashWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp only ends that function, so without this
        // check the inserts below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        // 1 a receipt with two expense invoices (2, 3), 4 a receipt without.
        for (int id = 1; id <= 4; ++id)
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, TYPE_DOC, DATE_P_POR, SUM_POR, CREATEDATE)"
                      " VALUES (:u, :u, 'П', :d, :s, :c)",
                      {{"u", id}, {"d", QDateTime(QDate(2026, 3, id), QTime(0, 0))}, {"s", 100.0 * id},
                       {"c", QDateTime(QDate(2026, 3, 1), QTime(10, id, 0))}});
        // Links are keyed by creation time, not by number. The minute equals the id, so document 1
        // (10:01) is joined to 2 (10:02) and 3 (10:03).
        for (int dst : {2, 3})
            db().exec("INSERT INTO SCL_LINK (LK_SRC_CREATEDATE, LK_DST_CREATEDATE) SELECT S.CREATEDATE, D.CREATEDATE"
                      " FROM SCL_NAKL S, SCL_NAKL D WHERE S.UNICUM_NUM = 1 AND D.UNICUM_NUM = :d",
                      {{"d", dst}});
    }
    void TearDown() override
    {
        tvrx::CloseDopRashWindow();
        // No event loop runs here, so a pending deferred delete has to be delivered by hand, while
        // the database still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tvrx::SetMessageResponder({});
        CompanyDbTest::TearDown();
    }
    QString listed(tvrx::TFrmDopRash &w)
    {
        QStringList ids;
        mrl::data::SqlDataSet &d = w.data();
        for (d.first(); !d.eof(); d.next())
            ids << d.fieldByName("UNICUM_NUM").value().toString();
        // Puts the cursor back on the first row after the walk.
        d.first();
        return ids.join(' ');
    }

    QStringList messages;
};

TEST_P(DopRashWindowTest, ListsTheInvoicesOfTheCurrentDocumentInOneWindow)
{
    int current = 1;
    QWidget owner;
    QPointer<tvrx::TFrmDopRash> w = tvrx::ShowDopRashWindow(&owner, db(), [&] { return current; });
    ASSERT_TRUE(w);
    bool gone = false;
    w->onDestroyed = [&] { gone = true; };
    EXPECT_EQ(listed(*w), "2 3");
    EXPECT_TRUE(w->editAction()->isEnabled());
    EXPECT_EQ(w->statusBar()->currentMessage(), "unicum_num -1");
    // Asked again, the same window.
    EXPECT_EQ(tvrx::ShowDopRashWindow(&owner, db(), [] { return 4; }), w.data());
    // The register moves to a document without invoices.
    current = 4;
    w->Follow();
    EXPECT_EQ(listed(*w), "");
    EXPECT_FALSE(w->editAction()->isEnabled());
    EXPECT_EQ(w->statusBar()->currentMessage(), "unicum_num -4");
    // An expense invoice has none of its own.
    current = 2;
    // Document 2 is only the target of a link, never the source, so its list is empty.
    w->Follow();
    EXPECT_EQ(listed(*w), "");
    tvrx::CloseDopRashWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone);
    EXPECT_EQ(tvrx::DopRashWindow(), nullptr);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

MAREL_DB_ENGINES(DopRashWindowTest);

} // namespace
