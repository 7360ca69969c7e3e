// "Передача  данных на удаленные склады" on the demo company: the menu item
// opens the transfer window, and "Передать" writes the packet of the chosen
// documents into the export folder and its archive.

#include "tvrx_cs/ProgramWindows.h"
#include "tvrx_cs/exchange/TransferWindow.h"
#include "tvrx_cs/exchange/model/TransferData.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/tests/ProgramSessionTest.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "clientui/WindowFactory.h"
#include "platform/office/ZipFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>

namespace tvrx::test {
namespace {

class TransferProgramTest : public ProgramSessionTest {
protected:
    void TearDown() override
    {
        answer = QMessageBox::Yes;
        ProgramSessionTest::TearDown();
    }
    TFrmDTS *openTransferWindow()
    {
        m_form->ShowChildForm(QStringLiteral("TFrmDTS"));
        QApplication::processEvents();
        auto *window = m_form->mdiArea()->activeSubWindow()->findChild<TFrmDTS *>();
        return window ? window : qobject_cast<TFrmDTS *>(m_form->mdiArea()->activeSubWindow());
    }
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
    Config().userName = QStringLiteral("Петрова");
    answer = QMessageBox::Yes;
    EXPECT_TRUE(window->Transfer()) << window->LogLines().join("\n").toStdString();
    EXPECT_TRUE(QFile::exists(out.filePath("EXP_NAKL.DBF")));
    EXPECT_TRUE(QFile::exists(out.filePath("logDts.txt")));
    // The log's head: the server and database, the user, the boxes ticked.
    const QString head = window->LogLines().join("\n");
    EXPECT_TRUE(head.contains(QStringLiteral("База %1 , Склад").arg(Config().databaseName))) << head.toStdString();
    EXPECT_TRUE(head.contains(QStringLiteral("пользователь  - Петрова"))) << head.toStdString();
    const qsizetype ticked = head.indexOf(QStringLiteral("Отмечены документы и справочники\r\n\t"));
    EXPECT_GT(ticked, 0) << head.toStdString();
    EXPECT_GT(head.indexOf(window->check("SCL_NAKL_P")->text(), ticked), ticked) << head.toStdString();
    EXPECT_FALSE(head.mid(ticked).contains(window->check("CB_Mail")->text())) << "not ticked";
    EXPECT_TRUE(messages.contains("Передача данных закончилась успешно ")) << messages.join(" | ").toStdString();
    const QStringList archives = QDir(out.filePath("Архивы")).entryList({"*.zip"}, QDir::Files);
    ASSERT_EQ(archives.size(), 1);
    EXPECT_TRUE(mrl::office::ZipEntries(out.filePath("Архивы/" + archives[0])).contains("EXP_HEAD.DBF"));
    const QByteArray keep = qgetenv("MAREL_TRANSFER_PACKET");
    if (!keep.isEmpty())
        QFile::copy(out.filePath("Архивы/" + archives[0]), QString::fromLocal8Bit(keep));
    const QByteArray shot = qgetenv("MAREL_TRANSFER_SCREENSHOT");
    if (!shot.isEmpty()) {
        active->showMaximized();
        m_form->resize(1100, 760);
        QApplication::processEvents();
        m_form->grab().save(QString::fromLocal8Bit(shot));
    }
}

// With "Удалять" and a mail server that refuses, the transfer fails and
// nothing is deleted: the packet stays in "Архивы" to be sent again.
TEST_P(TransferProgramTest, ARefusingMailServerDeletesNothing)
{
    TSaveConfig mail = TSaveConfig::Create(DestWorkstation, QStringLiteral("Mail"));
    mail.WriteString(QStringLiteral("SmtpHost"), QStringLiteral("127.0.0.1"));
    mail.WriteString(QStringLiteral("SmtpPort"), QStringLiteral("1"));
    TFrmDTS *window = openTransferWindow();
    ASSERT_NE(window, nullptr);
    QTemporaryDir out;
    window->SetExportFolder(out.path());
    for (const char *name : {"SCL_NAKL_R", "CB_AddOptions", "CB_pack", "CB_Mail"})
        window->check(QString::fromLatin1(name))->setChecked(true);
    window->findChild<QLineEdit *>(QStringLiteral("EMail"))->setText(QStringLiteral("sklad2@vector.ru"));
    window->findChild<QRadioButton *>(QStringLiteral("Rdg_delete"))->setChecked(true); // "Удалять"
    const int before = db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt();
    answer = QMessageBox::Yes;
    EXPECT_FALSE(window->Transfer());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), before);
    EXPECT_TRUE(window->LogLines().join("\n").contains("ошибка при передачи")) << window->LogLines().join("\n").toStdString();
    EXPECT_EQ(QDir(out.filePath("Архивы")).entryList({"*.zip"}, QDir::Files).size(), 1);
}

// The packet holds what the main window's date filter lets through.
TEST_P(TransferProgramTest, TheMainWindowsDateFilterChoosesTheDocuments)
{
    TFrmDTS *window = openTransferWindow();
    ASSERT_NE(window, nullptr);
    window->check("SCL_NAKL_R")->setChecked(true);
    window->check("CB_AddOptions")->setChecked(false);
    answer = QMessageBox::Yes;
    auto sent = [&](bool dateFilter) {
        QTemporaryDir out;
        window->SetExportFolder(out.path());
        OtborValues().DateFrom = QDate(1990, 1, 1);
        OtborValues().DateTo = QDate(1990, 1, 31);
        m_form->menuItem("N66")->setEnabled(dateFilter);
        EXPECT_TRUE(window->Transfer()) << window->LogLines().join("\n").toStdString();
        return srv::ReadPacketHeader(out.path()).rowsOf("EXP_NAKL");
    };
    EXPECT_GT(sent(false), 0);
    EXPECT_EQ(sent(true), 0);
}

// "Версия 4" sends one warehouse, without EXPAD_R; two warehouses are
// refused and the format goes back to "Клиент-Сервера".
TEST_P(TransferProgramTest, VersionFourTakesOneWarehouse)
{
    TFrmDTS *window = openTransferWindow();
    ASSERT_NE(window, nullptr);
    const QStringList ids = Config().warehouseIds, names = Config().warehouseNames;
    ASSERT_GE(ids.size(), 1);
    window->check("SCL_NAKL_R")->setChecked(true);
    window->check("CB_AddOptions")->setChecked(false);
    auto *version4 = window->findChild<QRadioButton *>(QStringLiteral("Version4"));
    ASSERT_NE(version4, nullptr);
    answer = QMessageBox::Yes;
    QTemporaryDir out;
    window->SetExportFolder(out.path());

    Config().warehouseIds = {ids[0], ids[0]};
    Config().warehouseNames = {names.value(0), names.value(0)};
    version4->setChecked(true);
    messages.clear();
    EXPECT_FALSE(window->Transfer());
    EXPECT_TRUE(messages.contains("Формат для удаленных складов версии 4 не поддерживает передачу из несколькиз складов !"))
        << messages.join(" | ").toStdString();
    EXPECT_FALSE(version4->isChecked());
    EXPECT_FALSE(QFile::exists(out.filePath("EXP_HEAD.DBF")));

    Config().warehouseIds = {ids[0]};
    Config().warehouseNames = {names.value(0)};
    version4->setChecked(true);
    const bool sent = window->Transfer();
    Config().warehouseIds = ids;
    Config().warehouseNames = names;
    EXPECT_TRUE(sent) << window->LogLines().join("\n").toStdString();
    EXPECT_TRUE(QFile::exists(out.filePath("EXP_HEAD.DBF")));
    EXPECT_FALSE(QFile::exists(out.filePath("EXPAD_R.DBF")));
    EXPECT_EQ(srv::ReadPacketHeader(out.path()).warehouses.size(), 1);
}

// In a main window of its default size the window is taller than the
// workspace: its pages scroll, and no check box is squeezed below its height.
TEST_P(TransferProgramTest, NothingIsSqueezedInASmallMainWindow)
{
    m_form->resize(1066, 666);
    m_form->show();
    TFrmDTS *window = openTransferWindow();
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    for (const char *name : {"SCL_NAKL_P", "SCL_NAKL_R", "SCL_NAKL_S", "SCL_NAKL_B", "SCL_PLAT_K", "SCL_PLAT_B", "MAX_DATE", "CB_NUMSCHETPL"}) {
        const QCheckBox *box = window->check(QString::fromLatin1(name));
        EXPECT_GE(box->height(), box->minimumSizeHint().height()) << name;
    }
    for (const QPushButton *button : window->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Передать")) {
            EXPECT_TRUE(button->visibleRegion().boundingRect().size() == button->size());
        }
}

MAREL_DB_ENGINES(TransferProgramTest);

} // namespace
} // namespace tvrx::test
