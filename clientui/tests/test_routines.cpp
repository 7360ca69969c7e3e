// The window routines: grid titles and the date text that beeps.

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
