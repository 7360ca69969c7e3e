// "Экспорт в бухгалтерию" from the main menu of a session on the demo
// company: Alt+B opens the window once, the page "Готово для бухгалтерии"
// lists the waiting entries, and the export writes the table and empties
// the queue.

#include "tvrx_cs/ProgramWindows.h"
#include "tvrx_cs/exchange/BuhExportWindow.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/tests/DemoSessionTest.h"

#include "client/SaveConfig.h"
#include "platform/data/SqlDataSet.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tvrx::test {
namespace {

// Queues three accounting entries in STD_BMP1, opens the export window through its menu item and
// exports them to a temporary folder. The queue is then checked both through the window's data set
// and by a direct query. The fixture starts a session on a real main window, and the menu item's
// check mark is followed from opening to closing.
class BuhExportMenuTest : public DemoSessionTest {
protected:
    void SetUp() override
    {
        DemoSessionTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested here
        // before a session is started. TearDown still runs after a skip, hence its test of m_form.
        if (IsSkipped())
            return;
        RegisterProgramWindows();
        m_form = std::make_unique<TForm512>();
        ASSERT_TRUE(startSession(*m_form)) << messages.join(" | ").toStdString();
        m_form->menuItem("NAutoSave")->setChecked(false);
    }
    void TearDown() override
    {
        if (m_form)
            CloseAllChildWindows(*m_form);
        // Without the reset the main window would outlive the base TearDown, since members are
        // destroyed only with the fixture object.
        m_form.reset();
        DemoSessionTest::TearDown();
    }
    std::unique_ptr<TForm512> m_form;
    QTemporaryDir m_export;
};

TEST_P(BuhExportMenuTest, AltBOpensTheWindowWhoseExportEmptiesTheQueue)
{
    QAction *item = m_form->menuItem("nexport");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Alt+B")));
    EXPECT_TRUE(item->isVisible());
    // The counts 3 and 0 below are of the whole queue, so it must start empty.
    db().exec("DELETE FROM STD_BMP1");
    // The three arrays are read by the same index: i = 1 gives "НДС с реализации", debit 90.3,
    // credit 68 and the sum 180.
    const char *names[] = {"Реализация товаров", "НДС с реализации", "Себестоимость реализации"};
    const char *debits[] = {"62", "90.3", "90.2"};
    const char *credits[] = {"90.1", "68", "41"};
    // As the demo plan makes them for the sale of invoice 12.
    for (int i = 0; i < 3; ++i)
        db().exec("INSERT INTO STD_BMP1 (NAMEBMP, SUMBMP, DEBBMP, CREDBMP, ORGBMP, NUM_DOCUM, DATE_DOCUM, TYPE_DOCUM,"
                  " NAME_SCLAD) VALUES (:n, :s, :d, :c, 'ПОКУП', 12, :dt, 'Р', '1')",
                  {{"n", QString::fromUtf8(names[i])}, {"s", i == 0 ? 1180.0 : i == 1 ? 180.0 : 800.0},
                   {"d", QString::fromLatin1(debits[i])}, {"c", QString::fromLatin1(credits[i])},
                   {"dt", QDate(2026, 12, 18).startOfDay()}});
    item->trigger();
    item->trigger(); // a second time brings the same window up
    QApplication::processEvents();
    int windows = 0;
    TBuhExport *w = nullptr;
    for (QMdiSubWindow *sub : m_form->mdiArea()->subWindowList())
        if (auto *e = qobject_cast<TBuhExport *>(sub)) {
            ++windows;
            w = e;
        }
    ASSERT_EQ(windows, 1);
    EXPECT_TRUE(item->isChecked());
    w->folderEdit()->setText(m_export.path());
    w->pages()->setCurrentIndex(TBuhExport::PageEntries);
    ASSERT_EQ(w->pages()->currentIndex(), TBuhExport::PageEntries) << messages.join(" | ").toStdString();
    EXPECT_EQ(w->entries()->recordCount(), 3);
    // A picture is saved only when the variable names a file; otherwise the window keeps its size.
    if (const QByteArray shot = qgetenv("MAREL_BUH_EXPORT_SHOT"); !shot.isEmpty()) {
        m_form->resize(1500, 900);
        w->showMaximized();
        QApplication::processEvents();
        m_form->grab().save(QString::fromLocal8Bit(shot));
    }
    // Set before the export, so that the reply is ready for a question asked during it.
    answer = QMessageBox::Yes;
    w->ExportEntries();
    EXPECT_TRUE(QFile::exists(m_export.filePath("bmptrans.dbf"))) << messages.join(" | ").toStdString();
    EXPECT_EQ(w->entries()->recordCount(), 0);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM STD_BMP1"), "0");
    w->close();
    // Delivers pending deferred deletions at once, before the check mark is read. The window
    // pointer must not be used after this.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(item->isChecked());
}

MAREL_DB_ENGINES(BuhExportMenuTest);

} // namespace
} // namespace tvrx::test
