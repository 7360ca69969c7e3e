/*
 * Checks the cursor override that a command scope sets while a TCursorThread exists. The shape is
 * read from the application's override cursor, so no window has to be under the mouse.
 */
#include "platform/ui/BusyCursor.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

using namespace mrl::ui;

namespace {

// The shape shown now; ArrowCursor when no override is set.
Qt::CursorShape busyCursorShape()
{
    const QCursor *c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}

TEST(BusyCursor, HourglassWhileACommandRunsNormalInItsDialogAndAfterIt)
{
    TCursorThread service;
    EXPECT_EQ(busyCursorShape(), Qt::ArrowCursor);
    // Starts as the wait cursor, so the check below fails if the timer never ran.
    Qt::CursorShape inDialog = Qt::WaitCursor;
    {
        TBusyCommand command;
        EXPECT_EQ(busyCursorShape(), Qt::WaitCursor);
        {
            TBusyCommand nested;
        }
        EXPECT_EQ(busyCursorShape(), Qt::WaitCursor) << "the outer command still runs";

        QDialog question;
        // Fires inside the event loop of exec(), the only place where the shape during the dialog
        // can be read; reject() then ends that loop.
        QTimer::singleShot(50, &question, [&] {
            inDialog = busyCursorShape();
            question.reject();
        });
        question.exec();
        EXPECT_EQ(inDialog, Qt::ArrowCursor);
        EXPECT_EQ(busyCursorShape(), Qt::WaitCursor) << "the command goes on after its dialog";
    }
    EXPECT_EQ(busyCursorShape(), Qt::ArrowCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "no override left behind";
}

TEST(BusyCursor, AnIdleMomentShowsTheNormalCursorAndAScopeWithoutServiceDoesNothing)
{
    {
        TBusyCommand alone;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    TCursorThread service;
    TBusyCommand command;
    // The command scope is still open here, yet the idle mark alone brings the normal cursor back.
    MarkInterfaceIdle();
    EXPECT_EQ(busyCursorShape(), Qt::ArrowCursor);
}

} // namespace
