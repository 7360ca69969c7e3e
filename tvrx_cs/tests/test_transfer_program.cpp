// "Передача  данных на удаленные склады" on the demo company: the menu item
// opens the transfer window, and "Передать" writes the packet of the chosen
// documents into the export folder and its archive.

#include "tvrx_cs/ProgramWindows.h"
#include "tvrx_cs/exchange/TransferWindow.h"
#include "tvrx_cs/exchange/model/TransferData.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/tests/DemoSessionTest.h"

#include "clientui/WindowFactory.h"
#include "platform/office/ZipFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

namespace tvrx::test {
namespace {

class TransferProgramTest : public DemoSessionTest {
protected:
    void SetUp() override
    {
        DemoSessionTest::SetUp();
        if (IsSkipped())
            return;
        RegisterProgramWindows();
        m_form = std::make_unique<TForm512>();
        ASSERT_TRUE(startSession(*m_form)) << messages.join(" | ").toStdString();
    }
    void TearDown() override
    {
        answer = QMessageBox::Yes;
        if (m_form)
            CloseAllChildWindows(*m_form);
        m_form.reset();
        DemoSessionTest::TearDown();
    }
    std::unique_ptr<TForm512> m_form;
};

TEST_P(TransferProgramTest, TheMenuItemOpensTheWindowAndTransferWritesThePacket)
{
    m_form->menuItem("Nchangedata")->trigger();
    QApplication::processEvents();
    QMdiSubWindow *active = m_form->mdiArea()->activeSubWindow();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(WindowClassName(active), "TFrmDTS");
    auto *window = active->findChild<TFrmDTS *>();
    if (!window)
        window = qobject_cast<TFrmDTS *>(active);
    ASSERT_NE(window, nullptr);

    QTemporaryDir out;
    window->SetExportFolder(out.path());
    for (const char *name : {"SCL_NAKL_P", "SCL_NAKL_R", "SCL_NAKL_S", "SCL_NAKL_B", "SCL_PLAT_K", "SCL_PLAT_B", "CB_AddOptions", "CB_pack"})
        window->check(QString::fromLatin1(name))->setChecked(true);
    window->check("CB_Mail")->setChecked(false);
    answer = QMessageBox::Yes;
    EXPECT_TRUE(window->Transfer()) << window->LogLines().join("\n").toStdString();
    EXPECT_TRUE(QFile::exists(out.filePath("EXP_NAKL.DBF")));
    EXPECT_TRUE(QFile::exists(out.filePath("logDts.txt")));
    EXPECT_TRUE(messages.contains("Передача данных закончилась успешно ")) << messages.join(" | ").toStdString();
    const QStringList archives = QDir(out.filePath("Архивы")).entryList({"*.zip"}, QDir::Files);
    ASSERT_EQ(archives.size(), 1);
    EXPECT_TRUE(mrl::office::ZipEntries(out.filePath("Архивы/" + archives[0])).contains("EXP_HEAD.DBF"));
}

MAREL_DB_ENGINES(TransferProgramTest);

} // namespace
} // namespace tvrx::test
