// The status window of long operations: the percentage beside its bar, and
// the stop button an operation asks as it goes (Escape pressing it, the
// window never closing itself).

#include "clientui/StatusMessage.h"

#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

TEST(StatusMessage, PercentageFollowsThePosition)
{
    const struct {
        int position, minimum, maximum;
        const char *text;
    } cases[] = {{50, 0, 200, "25 %"}, {0, 0, 100, " 0 %"}, {199, 0, 200, "99 %"}, {100, 0, 100, "100 %"}, {5, 0, 0, " 0 %"}};
    for (const auto &c : cases)
        EXPECT_EQ(tvrx::StatusPercentText(c.position, c.minimum, c.maximum), c.text) << c.position << "/" << c.maximum;

    tvrx::TStatusMessage status;
    status.SetCaption("Приём данных");
    status.SetStatus("Подготовка ...");
    status.SetMax(200);
    status.SetPosition(50);
    EXPECT_EQ(status.window()->windowTitle(), "Приём данных");
    EXPECT_EQ(status.window()->lStatus->text(), "Подготовка ...");
    EXPECT_EQ(status.window()->LbVal->text(), "25 %");
    EXPECT_EQ(status.GetPosition(), 50);
}

TEST(StatusMessage, TheStopButtonIsSeenByTheOperationAndEscapePressesIt)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "the button");
        tvrx::TStatusMessage status;
        status.ShowStopButton("Прервать импорт");
        status.Show();
        EXPECT_EQ(status.window()->bStop->text(), "Прервать импорт");
        EXPECT_FALSE(status.StopRequested());
        // The user's press waits in the event queue until the operation asks.
        if (escape)
            QTest::keyClick(status.window(), Qt::Key_Escape);
        else
            QMetaObject::invokeMethod(status.window()->bStop, &QPushButton::click, Qt::QueuedConnection);
        QThread::msleep(60); // without taking events: the operation's ask takes them
        EXPECT_TRUE(status.StopRequested());
        EXPECT_TRUE(status.window()->isVisible());
    }
    // Without the button Escape does nothing.
    tvrx::TStatusMessage plain;
    plain.Show();
    QTest::keyClick(plain.window(), Qt::Key_Escape);
    EXPECT_FALSE(plain.StopRequested());
    EXPECT_TRUE(plain.window()->isVisible());
    EXPECT_TRUE(plain.window()->bStop->isHidden());
}

} // namespace
