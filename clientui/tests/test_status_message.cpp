// The status window of long operations: the percentage beside its bar.

#include "clientui/StatusMessage.h"

#include <QLabel>
#include <QProgressBar>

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

} // namespace
