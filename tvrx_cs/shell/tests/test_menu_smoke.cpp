// Every command of the main menu, chosen once in a running session on a
// company database, comes back without crashing or hanging the program:
// questions are answered "no", dialogs are cancelled, and whatever a
// command cannot do yet is a message, not a fault.

#include "DemoSessionTest.h"

#include "tvrx_cs/shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace tvrx::test {
namespace {

class MenuSmokeTest : public DemoSessionTest {};

TEST_P(MenuSmokeTest, EveryCommandComesBack)
{
    // First every question is declined, then every one accepted (the
    // recounts and the deletion of unused goods then really run).
    for (const QMessageBox::StandardButton button : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(button == QMessageBox::Yes ? "yes to every question" : "no to every question");
        answer = button;
        messages.clear();
        TForm512 form;
        ASSERT_TRUE(startSession(form)) << messages.join(" | ").toStdString();
        form.menuItem("NAutoSave")->setChecked(false);

        QList<QAction *> commands;
        for (QMenu *menu : form.MainMenu1()->findChildren<QMenu *>())
            for (QAction *action : menu->actions())
                if (!action->isSeparator() && !action->menu() && !action->objectName().isEmpty())
                    commands << action;
        ASSERT_GT(commands.size(), 100);
        for (QAction *action : commands) {
            if (action->objectName() == "Menu1001")
                continue; // leaving the program is the closing tests' work
            SCOPED_TRACE(action->objectName().toStdString());
            if (!action->isEnabled())
                continue;
            action->trigger();
            QApplication::processEvents();
            for (QMdiSubWindow *sub : form.mdiArea()->subWindowList())
                sub->close();
            QApplication::processEvents();
        }
        EXPECT_TRUE(form.isVisible());
        for (const QString &text : messages) {
            const QString shown = text.left(60);
            EXPECT_FALSE(shown.contains("Ошибка") || shown.contains("error", Qt::CaseInsensitive)) << shown.toStdString();
        }
    }
}

MAREL_DB_ENGINES(MenuSmokeTest);

} // namespace
} // namespace tvrx::test
