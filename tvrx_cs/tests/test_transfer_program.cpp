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
#include "client/MarelIni.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"
#include "platform/office/ZipFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>

namespace tvrx::test {
namespace {

// Drives the transfer window inside a real main window and then checks what it leaves behind: the
// packet files and their header, the log lines, the archive, the document count and the saved
// settings. A test sets the window's boxes and radio buttons, points it at a temporary folder and
// calls Transfer, whose result tells whether the packet went out. Questions are answered through
// the shared answer value or a responder put in for one call. Config, the date filter values and
// the stored settings are shared with the main window, so they have to be set before the step that
// reads them.
class TransferProgramTest : public ProgramSessionTest {
protected:
    void TearDown() override
    {
        // A test may leave another reply behind; Yes is what lets the windows close.
        answer = QMessageBox::Yes;
        ProgramSessionTest::TearDown();
    }
    TFrmDTS *openTransferWindow()
    {
        m_form->ShowChildForm(QStringLiteral("TFrmDTS"));
        QApplication::processEvents();
        // findChild looks at descendants only, so it misses the case where the active subwindow is
        // itself the transfer window. The cast below covers that case and gives null for a window
        // of another class, which is why callers assert the result.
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
    // Without mail the transfer depends on the folder alone. The unticked box also serves as the
    // counterexample in the log check below.
    window->check("CB_Mail")->setChecked(false);
    // Set before Transfer, because the log written during the run is expected to carry this name.
    Config().userName = QStringLiteral("Петрова");
    answer = QMessageBox::Yes;
    EXPECT_TRUE(window->Transfer()) << window->LogLines().join("\n").toStdString();
    EXPECT_TRUE(QFile::exists(out.filePath("EXP_NAKL.DBF")));
    EXPECT_TRUE(QFile::exists(out.filePath("logDts.txt")));
    // The log's head: the server and database, the user, the boxes ticked.
    const QString head = window->LogLines().join("\n");
    EXPECT_TRUE(head.contains(QStringLiteral("База %1 , Склад").arg(Config().databaseName))) << head.toStdString();
    EXPECT_TRUE(head.contains(QStringLiteral("пользователь  - Петрова"))) << head.toStdString();
    // The position of the heading is the starting point for the next two checks, so a caption that
    // appears earlier in the log cannot satisfy or spoil them. A missing heading gives -1 and
    // fails the check for a position above 0.
    const qsizetype ticked = head.indexOf(QStringLiteral("Отмечены документы и справочники\r\n\t"));
    EXPECT_GT(ticked, 0) << head.toStdString();
    EXPECT_GT(head.indexOf(window->check("SCL_NAKL_P")->text(), ticked), ticked) << head.toStdString();
    EXPECT_FALSE(head.mid(ticked).contains(window->check("CB_Mail")->text())) << "not ticked";
    EXPECT_TRUE(messages.contains("Передача данных закончилась успешно ")) << messages.join(" | ").toStdString();
    const QStringList archives = QDir(out.filePath("Архивы")).entryList({"*.zip"}, QDir::Files);
    // Fatal, because archives[0] is read right after it.
    ASSERT_EQ(archives.size(), 1);
    EXPECT_TRUE(mrl::office::ZipEntries(out.filePath("Архивы/" + archives[0])).contains("EXP_HEAD.DBF"));
    // With the variable set, the archive is copied out before the temporary folder is removed at
    // the end of the test. QFile::copy does not overwrite, so a file already at the target stays
    // as it was.
    const QByteArray keep = qgetenv("MAREL_TRANSFER_PACKET");
    if (!keep.isEmpty())
        QFile::copy(out.filePath("Архивы/" + archives[0]), QString::fromLocal8Bit(keep));
    const QByteArray shot = qgetenv("MAREL_TRANSFER_SCREENSHOT");
    if (!shot.isEmpty()) {
        // The sizes are changed first and the events processed, so that the picture shows the
        // finished layout.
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
    // Points the mail settings at port 1 of this same machine, where no mail server is expected to
    // listen. The connection then fails without the test needing a network.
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
    // Yes agrees to the question about deleting, so an unchanged count comes from the failed mail
    // and not from a declined question.
    answer = QMessageBox::Yes;
    EXPECT_FALSE(window->Transfer());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), before);
    EXPECT_TRUE(window->LogLines().join("\n").contains("ошибка при передачи")) << window->LogLines().join("\n").toStdString();
    // The archive is written even though the transfer as a whole reports failure.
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
    // Each call uses a new folder, so the count from one run cannot leak into the next. The header
    // is read in the return expression, before the folder is removed with the local variable.
    auto sent = [&](bool dateFilter) {
        QTemporaryDir out;
        window->SetExportFolder(out.path());
        // The same range is set in both calls; only the enabled state of N66 differs. The dates
        // alone therefore must not filter anything.
        OtborValues().DateFrom = QDate(1990, 1, 1);
        OtborValues().DateTo = QDate(1990, 1, 31);
        m_form->menuItem("N66")->setEnabled(dateFilter);
        EXPECT_TRUE(window->Transfer()) << window->LogLines().join("\n").toStdString();
        return srv::ReadPacketHeader(out.path()).rowsOf("EXP_NAKL");
    };
    // With the filter off the documents go out whatever their date. With it on, only January 1990
    // passes, and the demo company has no such documents, so the count drops to 0.
    EXPECT_GT(sent(false), 0);
    EXPECT_EQ(sent(true), 0);
}

// "Версия 4" sends one warehouse, without EXPAD_R; two warehouses are
// refused and the format goes back to "Клиент-Сервера".
TEST_P(TransferProgramTest, VersionFourTakesOneWarehouse)
{
    TFrmDTS *window = openTransferWindow();
    ASSERT_NE(window, nullptr);
    // Copies of the shared configuration, put back after the second transfer.
    const QStringList ids = Config().warehouseIds, names = Config().warehouseNames;
    ASSERT_GE(ids.size(), 1);
    window->check("SCL_NAKL_R")->setChecked(true);
    window->check("CB_AddOptions")->setChecked(false);
    auto *version4 = window->findChild<QRadioButton *>(QStringLiteral("Version4"));
    ASSERT_NE(version4, nullptr);
    answer = QMessageBox::Yes;
    QTemporaryDir out;
    window->SetExportFolder(out.path());

    // The first warehouse listed twice makes a list of two without needing a second warehouse in
    // the demo company. The refusal therefore has to go by the number of entries, not by different
    // ids.
    Config().warehouseIds = {ids[0], ids[0]};
    Config().warehouseNames = {names.value(0), names.value(0)};
    version4->setChecked(true);
    messages.clear();
    EXPECT_FALSE(window->Transfer());
    EXPECT_TRUE(messages.contains("Формат для удаленных складов версии 4 не поддерживает передачу из несколькиз складов !"))
        << messages.join(" | ").toStdString();
    // The refusal unticks the format, so it has to be ticked again before the second attempt.
    EXPECT_FALSE(version4->isChecked());
    // Nothing was written by the refused run, so the same folder can serve the next one, and the
    // EXP_HEAD.DBF found later belongs to that run.
    EXPECT_FALSE(QFile::exists(out.filePath("EXP_HEAD.DBF")));

    Config().warehouseIds = {ids[0]};
    Config().warehouseNames = {names.value(0)};
    version4->setChecked(true);
    // The result is held in a variable so that the configuration is restored before anything is
    // judged.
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
    // Sized before the transfer window opens, so that its first layout already has to fit the
    // small workspace.
    m_form->resize(1066, 666);
    m_form->show();
    TFrmDTS *window = openTransferWindow();
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    for (const char *name : {"SCL_NAKL_P", "SCL_NAKL_R", "SCL_NAKL_S", "SCL_NAKL_B", "SCL_PLAT_K", "SCL_PLAT_B", "MAX_DATE", "CB_NUMSCHETPL"}) {
        const QCheckBox *box = window->check(QString::fromLatin1(name));
        // minimumSizeHint is the least height at which the box still shows its caption in full, so
        // a smaller height means that the layout squeezed it.
        EXPECT_GE(box->height(), box->minimumSizeHint().height()) << name;
    }
    for (const QPushButton *button : window->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Передать")) {
            // The visible region is clipped by the parents of the button. If a scroll area or the
            // window's edge cut off 5 pixels, the bounding rectangle would be 5 pixels smaller
            // than the button and the check would fail.
            EXPECT_TRUE(button->visibleRegion().boundingRect().size() == button->size());
        }
}

// "Доп. справочники" with only the bar codes ticked: the documents go with
// their bar codes and without their goods, lots, prices and organisations;
// the choice is kept in the settings and comes back with the window.
TEST_P(TransferProgramTest, OnlyTheChosenBooksGoWithTheDocuments)
{
    TFrmDTS *window = openTransferWindow();
    ASSERT_NE(window, nullptr);
    // A window without a saved choice starts with all five books, so the single one left later can
    // only come from the dialog.
    EXPECT_EQ(window->RefOptions(), RefGoods | RefBarCodes | RefLots | RefPrices | RefPartners);
    QStringList captions;
    // The runner stands in for the dialog's own modal loop, which would otherwise wait for a user.
    // It sets the boxes and returns the result code; a dialog of another class is rejected.
    const TModalRunner previous = SetModalRunner([&](QDialog &d) {
        auto *books = qobject_cast<TFrm_OPtList *>(&d);
        if (!books)
            return int(QDialog::Rejected);
        for (QCheckBox *box : books->findChildren<QCheckBox *>()) {
            captions << box->text();
            // Sets every box, not just the wanted one, so the four books ticked by default are
            // cleared in the same pass.
            box->setChecked(box->objectName() == QLatin1String("SCL_CODE"));
        }
        if (const QByteArray shot = qgetenv("MAREL_TRANSFER_BOOKS_SCREENSHOT"); !shot.isEmpty())
            books->grab().save(QString::fromLocal8Bit(shot));
        return int(QDialog::Accepted);
    });
    window->findChild<QPushButton *>(QStringLiteral("BtnDopSpr"))->click();
    // Put back at once, because the lambda refers to the local captions list and must not outlive
    // this test.
    SetModalRunner(previous);
    EXPECT_EQ(captions, (QStringList{"Справочник товаров", "Справочник партий товаров", "Справочник штрихкодов",
                                     "Справочник дополнительных цен", "Справочник Организаций"}));
    EXPECT_EQ(window->RefOptions(), RefBarCodes);

    QTemporaryDir out;
    window->SetExportFolder(out.path());
    window->check("SCL_NAKL_P")->setChecked(true);
    window->check("SCL_NAKL_R")->setChecked(true);
    window->check("CB_AddOptions")->setChecked(false);
    answer = QMessageBox::Yes;
    ASSERT_TRUE(window->Transfer()) << window->LogLines().join("\n").toStdString();
    const srv::TPacketHeader head = srv::ReadPacketHeader(out.path());
    EXPECT_GT(head.rowsOf("EXP_NAKL"), 0);
    EXPECT_GT(head.rowsOf("EXP_CODE"), 0);
    // The bound accepts a count of zero and a negative one alike.
    for (const char *book : {"EXP_ARTC", "EXP_SROK", "EXP_PRIC", "EXP_PART"})
        EXPECT_LE(head.rowsOf(QString::fromLatin1(book)), 0) << book; // not in the packet

    // Saved on closing, read by the next window.
    CloseAllChildWindows(*m_form);
    // The first window has been closed, so its pointer is not used again and the choice can reach
    // this one only through the settings.
    TFrmDTS *again = openTransferWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->RefOptions(), RefBarCodes);
    // Masked to the five book flags, so that other bits in the request do not affect the
    // comparison.
    EXPECT_EQ(again->Request().refOptions & (RefGoods | RefBarCodes | RefLots | RefPrices | RefPartners), RefBarCodes);
}

// A deleting transfer asks first: No sends the documents and keeps them,
// Cancel sends nothing.
TEST_P(TransferProgramTest, ADeletingTransferAnsweredNoKeepsTheDocuments)
{
    TFrmDTS *window = openTransferWindow();
    ASSERT_NE(window, nullptr);
    window->check("SCL_NAKL_R")->setChecked(true);
    window->check("CB_AddOptions")->setChecked(false);
    auto *deleting = window->findChild<QRadioButton *>(QStringLiteral("Rdg_delete"));
    ASSERT_TRUE(deleting->isEnabled()) << "the demo user may delete what is sent";
    const QString question = QStringLiteral("Должны ли удаляться из Вашего склада передаваемые документы?");
    const int before = db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt();
    // Cancel stops the transfer: no header file, and the delete button stays on. No lets it run:
    // the header file exists and the button is off afterwards. The document count is the same in
    // both rounds.
    for (const QMessageBox::StandardButton reply : {QMessageBox::Cancel, QMessageBox::No}) {
        SCOPED_TRACE(int(reply));
        QTemporaryDir out;
        window->SetExportFolder(out.path());
        deleting->setChecked(true);
        QStringList asked;
        // The shared answer would give one reply to every question. Here only the deletion
        // question gets the tested reply, and any other gets Yes where it is offered and Ok
        // otherwise, so that nothing else stops the transfer.
        const TMessageResponder previous = SetMessageResponder([&](const TMessageRequest &r) {
            asked << r.text;
            if (r.text == question) {
                EXPECT_EQ(r.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
                return reply;
            }
            return r.buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok;
        });
        const bool sent = window->Transfer();
        // Restored before the checks, since the responder refers to the asked list of this round.
        SetMessageResponder(previous);
        EXPECT_EQ(asked.count(question), 1);
        EXPECT_EQ(sent, reply == QMessageBox::No) << window->LogLines().join("\n").toStdString();
        EXPECT_EQ(QFile::exists(out.filePath("EXP_HEAD.DBF")), reply == QMessageBox::No);
        EXPECT_EQ(deleting->isChecked(), reply == QMessageBox::Cancel);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NAKL").toInt(), before);
    }
}

// The last transfer date shows only under a closed period, and then is
// always stored; a saved tick without it stores nothing.
TEST_P(TransferProgramTest, TheLastTransferDateFollowsTheClosedPeriod)
{
    // The tick is saved before any window opens, so the first round shows that a stored true is
    // ignored while no period is closed.
    TSaveConfig::Create(DestWorkstation, QStringLiteral("Transfer")).WriteBool(QStringLiteral("MAX_DATE"), true);
    answer = QMessageBox::Yes; // each window closes
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed);
        // The setting is written before the window is created anew, so each round sees its own
        // value. With false the box is hidden, unticked and enabled; with true it is shown, ticked
        // and locked.
        TMarelIni().writeBool(QStringLiteral("TRANS"), QStringLiteral("ZAKR_PERIOD"), closed);
        CloseAllChildWindows(*m_form);
        TFrmDTS *window = openTransferWindow();
        ASSERT_NE(window, nullptr);
        QCheckBox *lastDate = window->check("MAX_DATE");
        // isVisibleTo tells whether the box would show if its window did, so the state of the main
        // window does not matter.
        EXPECT_EQ(lastDate->isVisibleTo(window), closed);
        EXPECT_EQ(lastDate->isChecked(), closed);
        EXPECT_EQ(lastDate->isEnabled(), !closed);
        // Without the conversion to bool the masked flag would be compared by its bit value
        // instead of as set or clear.
        EXPECT_EQ(bool(window->Request().docOptions & DocLastDate), closed);
    }
}

MAREL_DB_ENGINES(TransferProgramTest);

} // namespace
} // namespace tvrx::test
