// Accounting entries from the registers of the whole program, on the demo
// company and its accounting plan: the items are there, ask, and say how
// many entries they made.

#include "tvrx_cs/ProgramWindows.h"
#include "tvrx_cs/exchange/BuhExportWindow.h"
#include "tvrx_cs/registers/DocRegisterWindow.h"
#include "tvrx_cs/registers/PaymentRegisterWindow.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/tests/ProgramSessionTest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>

namespace tvrx::test {
namespace {

// Triggers the entry commands of the document and payment registers and compares the number
// announced in the messages with the rows in STD_BMP1. A second test walks through the export
// window's pages in a small main window and measures its buttons and check boxes. The session and
// main window come from the base fixture, and the recorded messages are cleared before each
// command whose count is read.
class EntriesProgramTest : public ProgramSessionTest {
protected:

    // The count of "Подготовлено бухгалтерских операций для передачи: N".
    int prepared() const
    {
        // Anchored at both ends, so only a message that is exactly this sentence counts, and the
        // digits are the one captured group.
        static const QRegularExpression said(QStringLiteral("^Подготовлено бухгалтерских операций для передачи: (\\d+)$"));
        for (const QString &m : messages)
            if (const QRegularExpressionMatch match = said.match(m); match.hasMatch())
                return match.captured(1).toInt();
        // No such message gives -1, which differs from an announced count of 0.
        return -1;
    }
};

TEST_P(EntriesProgramTest, BothRegistersMakeEntries)
{
    auto *documents = qobject_cast<TForm100 *>(m_form->ShowChildForm(QStringLiteral("TForm100")));
    ASSERT_NE(documents, nullptr);
    QAction *all = documents->findChild<QAction *>(QStringLiteral("nallbuh"));
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(all->isVisible());
    messages.clear();
    answer = QMessageBox::Yes;
    all->trigger();
    EXPECT_TRUE(messages.value(0).startsWith("Вы хотите передать бухгалтерские операции для\r       отобранных складских"))
        << messages.join(" | ").toStdString();
    const int made = prepared();
    EXPECT_GT(made, 0) << messages.join(" | ").toStdString();
    // The query counts the whole table, so the equality also needs the queue to be empty before
    // the command.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM STD_BMP1").toInt(), made);

    auto *payments = qobject_cast<TForm101 *>(m_form->ShowChildForm(QStringLiteral("TForm101")));
    ASSERT_NE(payments, nullptr);
    QAction *one = payments->findChild<QAction *>(QStringLiteral("nbuh"));
    ASSERT_NE(one, nullptr);
    // prepared() returns the first match, so an old message would give the documents' count again.
    // The answer is still Yes from above.
    messages.clear();
    one->trigger();
    EXPECT_EQ(prepared(), 1) << messages.join(" | ").toStdString();
    // The payment's entry joins those of the documents: with 5 made before, the table must now
    // hold 6.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM STD_BMP1").toInt(), made + 1);
}

// In a main window of its default size the export window lies within the
// workspace on every page, its buttons whole and its check boxes unsqueezed.
TEST_P(EntriesProgramTest, TheExportWindowFitsASmallMainWindow)
{
    m_form->resize(1066, 666);
    // The window must be shown, as a hidden widget has an empty visible region and every button
    // would fail.
    m_form->show();
    auto *window = qobject_cast<TBuhExport *>(m_form->ShowChildForm(QStringLiteral("TBuhExport")));
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    const QRect workspace = m_form->mdiArea()->viewport()->rect();
    const auto fits = [&](const QWidget *page, const std::string &where) {
        EXPECT_TRUE(workspace.contains(window->geometry()))
            << where << ": " << window->width() << "x" << window->height() << " in " << workspace.width() << "x"
            << workspace.height();
        for (const QPushButton *button : page->findChildren<QPushButton *>())
            if (button->isVisibleTo(window)) {
                // The visible region is clipped by the parents: a button 80 wide with 10 cut off
                // at the edge reports 70 and fails.
                EXPECT_EQ(button->visibleRegion().boundingRect().size(), button->size())
                    << where << ": " << button->text().toStdString();
            }
        for (const QCheckBox *box : page->findChildren<QCheckBox *>())
            if (box->isVisibleTo(window)) {
                // Layouts short of room can press a box below the height its text needs, even
                // while it lies wholly inside the page.
                EXPECT_GE(box->height(), box->minimumSizeHint().height()) << where << ": " << box->text().toStdString();
            }
    };
    QTemporaryDir folder;
    window->folderEdit()->setText(folder.path());
    for (int page : {TBuhExport::PageGeneral, TBuhExport::PageEntries, TBuhExport::PageTemplates, TBuhExport::PageEdit}) {
        // A refused change ends the test here, since the measurements would otherwise be of a page
        // that is not current.
        ASSERT_TRUE(window->ChangePage(page)) << messages.join(" | ").toStdString();
        QApplication::processEvents();
        fits(window->pages()->widget(page), std::to_string(page));
    }
    // The template's own pages: the documents' check boxes are the widest.
    auto *editPages = window->pages()->widget(TBuhExport::PageEdit)->findChild<QTabWidget *>();
    ASSERT_NE(editPages, nullptr);
    // This relies on PageEdit being the last page of the loop above and so still current. Each
    // inner page is brought to the front before it is measured, because widgets on the other tabs
    // are hidden and would be passed over.
    for (int inner = 0; inner < editPages->count(); ++inner) {
        editPages->setCurrentIndex(inner);
        QApplication::processEvents();
        fits(editPages->widget(inner), editPages->tabText(inner).toStdString());
    }
}

MAREL_DB_ENGINES(EntriesProgramTest);

} // namespace
} // namespace tvrx::test
