// The window of a scripted print: it is modal, so it must show only while
// the print asks for it and never stand empty over the preview.

#include "tvrx_cs/printforms/PrintProgressWindow.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

TEST(PrintProgressWindowTest, ShowsOnlyWhileThePrintAsks)
{
    TPrintProgressWindow window(QStringLiteral("Остатки"));
    // a short print's preview runs for seconds; QProgressDialog shows
    // itself after four
    QTest::qWait(4500);
    EXPECT_FALSE(window.isVisible()) << "shown before the print asked";

    window.show(QStringLiteral("Печать формы «Остатки»..."));
    EXPECT_TRUE(window.isVisible());
    const QList<QLabel *> labels = window.findChildren<QLabel *>();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.first()->text(), QStringLiteral("Печать формы «Остатки»..."));

    window.hide();
    QTest::qWait(50);
    EXPECT_FALSE(window.isVisible()) << "shown again after the print ended";
}

} // namespace
