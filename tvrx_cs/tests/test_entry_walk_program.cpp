// Every button and menu command of the entry window, on each page, as the
// program has them with all its windows registered, on the demo company:
// none answers that the function is not available, and none is left
// waiting (the session closes every dialog and popup it opens).

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/DocumentEntryExports.h"
#include "tvrx_cs/documents/model/EntryServices.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/tests/ProgramSessionTest.h"

#include "clientui/WindowFactory.h"
#include "platform/print/Report.h"
#include "platform/print/ReportPrinter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace tvrx::test {
namespace {

class EntryWalkProgramTest : public ProgramSessionTest {
protected:
    void SetUp() override
    {
        ProgramSessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Previews and files go nowhere; popups that run their own loop are closed.
        mrl::print::reportPrinter().setPreviewHandler([](mrl::print::Report &) {});
        m_keptChooser = EntryFileChooser();
        EntryFileChooser() = [](const TFileQuestion &) { return QString(); };
        // A dialog that closes only with OK (the counterparty's debt) and
        // outlasts the session's closing gets its OK.
        QObject::connect(&m_popupCloser, &QTimer::timeout, [this] {
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal == m_lastModal)
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->accept();
            m_lastModal = modal;
        });
        m_popupCloser.start(50);
    }
    void TearDown() override
    {
        m_popupCloser.stop();
        if (!IsSkipped()) {
            mrl::print::reportPrinter().setPreviewHandler({});
            EntryFileChooser() = m_keptChooser;
        }
        ProgramSessionTest::TearDown();
    }

    // The page shown with a line of goods in it.
    void preparePage(TForm201 &entry, int page)
    {
        if (entry.entry().currentPage() != page)
            entry.notebook()->setCurrentIndex(page);
        if (entry.entry().noteEditorOpen)
            entry.NoteOk();
        if (entry.entry().doc.isEmpty(page)) {
            entry.articleInput()->setText(m_article);
            QTest::keyClick(entry.articleInput(), Qt::Key_Return);
        }
        // What a command opened beside the entry window goes again.
        for (QMdiSubWindow *w : form().mdiArea()->subWindowList())
            if (w != &entry)
                w->close();
        QApplication::processEvents();
        messages.clear();
    }
    // Runs one command; its name goes into Unavailable when it answered so.
    void run(const QString &page, const QString &name, const std::function<void()> &command)
    {
        messages.clear();
        command();
        QApplication::processEvents();
        ++m_ran;
        for (const QString &text : {FunctionNotAvailableText(), QString::fromUtf8(kNotAvailableYetText)})
            if (messages.contains(text)) {
                m_unavailable << page + ": " + name;
                break;
            }
    }

    QString m_article;
    QStringList m_unavailable;
    int m_ran = 0;

private:
    QTimer m_popupCloser;
    QPointer<QWidget> m_lastModal;
    std::function<QString(const TFileQuestion &)> m_keptChooser;
};

TEST_P(EntryWalkProgramTest, EveryButtonAndMenuCommandOfEveryPageAnswers)
{
    m_article = db().scalar("SELECT MIN(COD_ARTIC) FROM SCL_ARTC WHERE KON_KOLCH > 0").toString();
    ASSERT_FALSE(m_article.isEmpty());
    RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {0}});
    QPointer<TForm201> entry = DocEntryInstance();
    ASSERT_FALSE(entry.isNull());
    entry->ActivateRequested();
    // A menu popped up by the window gives the item being walked, if it holds it.
    QString pick;
    entry->popupChooser = [&pick](QMenu &menu) -> QAction * {
        QAction *a = pick.isEmpty() ? nullptr : menu.findChild<QAction *>(pick);
        return a && a->isEnabled() && a->isVisible() ? a : nullptr;
    };
    // Leaving the window is walked by the register and main-menu tests.
    const QStringList leaving{"BitBtnExit", "NExit", "N5"};
    for (int page = 0; page < DocPageCount; ++page) {
        const QString pageName = entry->notebook()->tabText(page);
        SCOPED_TRACE(pageName.toStdString());
        preparePage(*entry, page);
        ASSERT_EQ(entry->entry().currentPage(), page);

        // The buttons, options aside.
        QStringList buttons;
        for (QAbstractButton *b : entry->findChildren<QAbstractButton *>())
            if (!b->objectName().isEmpty() && !qobject_cast<QRadioButton *>(b) && !qobject_cast<QCheckBox *>(b) &&
                !qobject_cast<QTabBar *>(b->parentWidget()) && !leaving.contains(b->objectName()))
                buttons << b->objectName();
        buttons.removeDuplicates();
        for (const QString &name : buttons) {
            ASSERT_FALSE(entry.isNull()) << "the window went away before " << name.toStdString();
            preparePage(*entry, page);
            QAbstractButton *b = entry->findChild<QAbstractButton *>(name);
            if (!b || !b->isVisibleTo(entry) || !b->isEnabled())
                continue;
            run(pageName, name + " (" + b->text() + ")", [b] { b->click(); });
        }

        // The menu items, each through the command that pops its menu up.
        struct Opener {
            QMenu *menu;
            std::function<void()> popup; // empty: the item runs by itself
        };
        TForm201 *w = entry;
        QList<Opener> menus{{entry->contextMenu(), [w] { w->PopupMenu2Popup(); }},
                            {entry->pricesMenu(), [w] { w->PopupMenuPricesPopup(); }},
                            {entry->newGoodsMenu(), [w] { w->PopupMenuNewTovPopup(false); }}};
        for (QMenu *menu : entry->findChildren<QMenu *>())
            if (menu != entry->contextMenu() && menu != entry->pricesMenu() && menu != entry->newGoodsMenu())
                menus.append(Opener{menu, {}});
        for (const Opener &opener : menus) {
            QStringList items;
            for (QAction *a : opener.menu->actions())
                if (!a->isSeparator() && !a->menu() && !a->objectName().isEmpty() && !leaving.contains(a->objectName()))
                    items << a->objectName();
            for (const QString &name : items) {
                ASSERT_FALSE(entry.isNull()) << "the window went away before " << name.toStdString();
                preparePage(*entry, page);
                QAction *a = opener.menu->findChild<QAction *>(name);
                if (!a)
                    continue;
                const QString caption = name + " (" + a->text().remove(u'&') + ")";
                if (opener.popup) {
                    pick = name;
                    run(pageName, caption, opener.popup);
                    pick.clear();
                } else if (a->isEnabled()) {
                    run(pageName, caption, [a] { a->trigger(); });
                }
            }
        }
    }
    RecordProperty("commands", m_ran);
    EXPECT_GT(m_ran, 100);
    EXPECT_TRUE(m_unavailable.isEmpty()) << m_unavailable.join(", ").toStdString();
}

MAREL_DB_ENGINES(EntryWalkProgramTest);

} // namespace
} // namespace tvrx::test
