// A key of the main menu that the window being worked in has a command of
// its own under: Shift+F8 is "&Организации" of the menu, "&Текущий долг
// партнера" of the goods documents' entry and "Справочник кодов &валют" of
// the payment window. The window's command answers while the focus is in
// it, the menu's item everywhere else. A command of a window and the item of
// its own menu under one key run once.

#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"
#include "testing/QStringPrinter.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/tests/ProgramSessionTest.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace tvrx::test {
namespace {

class WindowKeysProgramTest : public ProgramSessionTest {
protected:
    bool organisationsOpen() const
    {
        for (TMarelChild *child : form().childWindows())
            if (WindowClassName(child) == QLatin1String("TOrganization"))
                return true;
        return false;
    }
    // Key pressed where the focus is; the class of the dialog it brings up,
    // closed with OK, or the name of the menu it pops up, if any.
    QString press(QKeyCombination key)
    {
        QString dialog;
        QTimer spy;
        const auto sweep = [&dialog] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *shown = qobject_cast<QDialog *>(w); shown && shown->isVisible()) {
                    dialog = QString::fromLatin1(shown->metaObject()->className());
                    shown->accept(); // the debt closes with OK only
                } else if (auto *menu = qobject_cast<QMenu *>(w); menu && menu->isVisible()) {
                    dialog = menu->objectName();
                    menu->close();
                }
            }
        };
        QObject::connect(&spy, &QTimer::timeout, sweep);
        spy.start(5);
        const TModalRunner before = SetModalRunner([&dialog](QDialog &shown) {
            dialog = QString::fromLatin1(shown.metaObject()->className());
            return int(QDialog::Rejected);
        });
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : static_cast<QWidget *>(&form()), key.key(), key.keyboardModifiers());
        QApplication::processEvents();
        sweep();
        SetModalRunner(before);
        return dialog;
    }
};

TEST_P(WindowKeysProgramTest, TheWindowInWorkTakesItsOwnKeyAndTheMenuHasItElsewhere)
{
    const struct {
        const char *what;
        const char *item; // of the main menu that opens the window, "" none
        QKeyCombination key;
        const char *dialog; // or menu that the key brings up
        bool organisations;
    } cases[] = {
        {"no window open", "", Qt::SHIFT | Qt::Key_F8, "", true},
        {"the goods documents' entry", "N7", Qt::SHIFT | Qt::Key_F8, "tvrx::TFormDolgPart", false},
        // its "Справочник кодов &валют"
        {"the payment window", "N11", Qt::SHIFT | Qt::Key_F8, "tvrx::TFormCodValut", false},
        {"the document register, without a command of that key", "N14", Qt::SHIFT | Qt::Key_F8, "", true},
        // "Склады" of the menu, "Ко&тировки валют" of the payment window
        {"no window open, Ctrl+F8", "", Qt::CTRL | Qt::Key_F8, "tvrx::TFormSclad", false},
        {"the payment window, Ctrl+F8", "N11", Qt::CTRL | Qt::Key_F8, "PopupMenuCurs", false},
        // "&Моя организация", a command of its own and an item of its menu
        {"the payment window, Alt+F9", "N11", Qt::ALT | Qt::Key_F9, "tvrx::TFormGetSclad", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CloseAllChildWindows(form());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (*c.item)
            form().menuItem(QLatin1String(c.item))->trigger();
        // A dialog a window asks at its opening takes the activation away.
        form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
        if (*c.item) {
            QMdiSubWindow *child = form().findChild<QMdiArea *>()->activeSubWindow();
            ASSERT_NE(child, nullptr) << messages.join(" | ").toStdString();
            child->widget()->setFocus();
        } else {
            form().setFocus();
        }
        messages.clear();
        const QString dialog = press(c.key);
        EXPECT_EQ(dialog, QLatin1String(c.dialog));
        EXPECT_EQ(organisationsOpen(), c.organisations) << messages.join(" | ").toStdString();
    }
}

MAREL_DB_ENGINES(WindowKeysProgramTest);

} // namespace
} // namespace tvrx::test
