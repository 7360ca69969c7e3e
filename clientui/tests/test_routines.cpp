// The window routines: grid titles and the date text that beeps.

#include "clientui/MarelApplication.h"
#include "clientui/MessageDlg.h"
#include "clientui/Routines.h"
#include "platform/base/Errors.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

using namespace tvrx;

// Checks helpers that need no database: date text, hit testing on a grid, the button Enter presses
// in a message box, and the wrapper around event handlers. The wrapper's test swaps the shared
// message responder for a recorder and puts the previous one back.
TEST(RoutinesDates, DateTextIsEmptyForAnInvalidDate)
{
    EXPECT_EQ(FormatDateText(QDate(2024, 3, 5)), "05.03.2024");
    EXPECT_EQ(FormatDateText(QDate()), "");
}

TEST(RoutinesGrid, TitleRowAndRowsOutsideTheDataAreTitles)
{
    QStandardItemModel model(3, 2);
    QTableView grid;
    grid.setModel(&model);
    grid.resize(300, 300);
    grid.show();
    // Measured after show, when the headers have been laid out.
    const int headerHeight = grid.horizontalHeader()->height();
    const int x = grid.verticalHeader()->width() + 5;
    EXPECT_TRUE(IsGridTitleAt(&grid, QPoint(x, headerHeight / 2)));
    EXPECT_FALSE(IsGridTitleAt(&grid, QPoint(x, headerHeight + grid.rowHeight(0) / 2 + grid.frameWidth())));
    // Near the bottom of the 300 pixel high grid, below its three rows.
    EXPECT_TRUE(IsGridTitleAt(&grid, QPoint(x, 290)));
}

TEST(MessageDlg, EnterAnswersThePlainConsentNeverForAll)
{
    using B = QMessageBox;
    // With only YesToAll and Cancel there is no plain consent, so Enter gets no button at all.
    const struct {
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton enter;
    } cases[] = {
        {B::YesToAll | B::Ok, B::Ok},
        {B::Yes | B::YesToAll | B::Cancel, B::Yes},
        {B::Ok | B::Cancel, B::Ok},
        {B::Yes | B::No, B::Yes},
        {B::Abort | B::Retry | B::Ignore, B::Retry},
        {B::YesToAll | B::Cancel, B::NoButton},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DefaultMessageButton(c.buttons), c.enter) << int(c.buttons);
}

// An error out of an event handler is shown and the run goes on.
TEST(MarelApplication, AnErrorOfAnEventHandlerIsShownNotFatal)
{
    QStringList shown;
    const TMessageResponder previous = SetMessageResponder([&shown](const TMessageRequest &r) {
        shown << r.text;
        return QMessageBox::Ok;
    });
    // A handler's own result is passed on, while a caught exception counts as handled and gives
    // true. Abort ends the handler without a message.
    const struct {
        std::function<bool()> handler;
        const char *message; // null: nothing shown
        bool result;
    } cases[] = {
        {[] { return false; }, nullptr, false},
        {[]() -> bool { throw mrl::Error(QStringLiteral("Неверное имя пользователя или пароль.")); },
         "Неверное имя пользователя или пароль.", true},
        {[]() -> bool { throw mrl::Abort(); }, nullptr, true},
        {[]() -> bool { throw std::runtime_error("disk full"); }, "disk full", true},
    };
    for (const auto &c : cases) {
        shown.clear();
        EXPECT_EQ(RunEventHandler(c.handler), c.result);
        EXPECT_EQ(shown, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
    // The recorder refers to the local list shown, so it must not stay installed after this test.
    SetMessageResponder(previous);
}
