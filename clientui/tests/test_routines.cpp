// The window routines: grid titles and the date text that beeps.

#include "clientui/MessageDlg.h"
#include "clientui/Routines.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

using namespace tvrx;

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
    const int headerHeight = grid.horizontalHeader()->height();
    const int x = grid.verticalHeader()->width() + 5;
    EXPECT_TRUE(IsGridTitleAt(&grid, QPoint(x, headerHeight / 2)));
    EXPECT_FALSE(IsGridTitleAt(&grid, QPoint(x, headerHeight + grid.rowHeight(0) / 2 + grid.frameWidth())));
    EXPECT_TRUE(IsGridTitleAt(&grid, QPoint(x, 290)));
}

TEST(MessageDlg, EnterAnswersThePlainConsentNeverForAll)
{
    using B = QMessageBox;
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
