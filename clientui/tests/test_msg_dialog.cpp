// The message box at the mouse pointer stays inside the screen's work area.

#include "clientui/MsgDialog.h"

#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace tvrx {
namespace {

TEST(MsgDialog, TheBoxIsCentredOnThePointerAndKeptInsideTheWorkArea)
{
    const QRect work(0, 30, 1000, 700); // a panel above
    const QSize box(200, 100);
    const struct {
        QPoint pointer;
        QPoint topLeft;
    } cases[] = {
        {{500, 400}, {400, 350}}, // room all round
        {{10, 40}, {0, 30}},      // the top left corner
        {{995, 725}, {800, 630}}, // the bottom right corner
        {{2500, 400}, {800, 350}}, // a pointer on another screen to the right
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlaceNearPoint(box, c.pointer, work), QRect(c.topLeft, box)) << c.pointer.x() << "," << c.pointer.y();
    // Larger than the area: its top left corner stays visible.
    EXPECT_EQ(PlaceNearPoint(QSize(1200, 900), {500, 400}, work).topLeft(), QPoint(0, 30));
}

TEST(MsgDialog, AResponderAnswersItAsItAnswersMessageDlg)
{
    QStringList asked;
    const TMessageResponder previous = SetMessageResponder([&](const TMessageRequest &r) {
        asked << r.text;
        EXPECT_EQ(r.kind, TMsgKind::Confirmation);
        return QMessageBox::No;
    });
    EXPECT_EQ(ShowMsgDialog("Удалить?", TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No), QMessageBox::No);
    EXPECT_EQ(asked, QStringList{"Удалить?"});
    SetMessageResponder(previous);
}

} // namespace
} // namespace tvrx
