/*
 * Checks the choice of sort order and columns, and the rights that guard the column setup and the
 * designer. The outcome of a choice reaches the caller in two ways: as a return code, 1 for a
 * confirmed order and 2 for a locked setup, and through process-wide state read with
 * SortFieldIndexes, SortDescending and ColumnsLocked. The right check and the message sink are
 * process-wide too, so a test that replaces them puts the previous ones back before it ends.
 */
#include "clientui/GridColumns.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <gtest/gtest.h>

using namespace tvrx;
using mrl::data::DataSet;
using mrl::data::FieldType;

namespace {

TEST(ChooseSortOrder, ConfirmedOrderComesBackAndFillsTheFirstNinePlaces)
{
    DataSet ds;
    for (int i = 0; i < 12; ++i)
        ds.addField(QStringLiteral("F%1").arg(i), FieldType::String, 5);
    QString order = "F3,F1 DESC";
    QString name = "По цене";
    EXPECT_EQ(ChooseSortOrder(ds, order, name, false), 1);
    EXPECT_EQ(order, "F3,F1 DESC");
    EXPECT_EQ(name, "По цене");
    // Places hold field numbers counted from 1, so F3 gives 4 and F1 gives 2. The third place,
    // which the order leaves free, holds 1.
    EXPECT_EQ(SortFieldIndexes()[0], 4);
    EXPECT_EQ(SortFieldIndexes()[1], 2);
    EXPECT_EQ(SortFieldIndexes()[2], 1);
    EXPECT_TRUE(SortDescending()[1]);
    EXPECT_FALSE(SortDescending()[0]);

    QStringList all;
    for (int i = 11; i >= 0; --i)
        all << QStringLiteral("F%1").arg(i) + (i % 2 ? " DESC" : "");
    order = all.join(',');
    EXPECT_EQ(ChooseSortOrder(ds, order, name, false), 1);
    EXPECT_EQ(order, all.join(','));
    // The order runs from F11 down to F0, so place 8 holds F3 (11 - 8), and odd fields are
    // descending. The arrays end at nine places, but the order string keeps all twelve.
    EXPECT_EQ(SortFieldIndexes()[8], 4); // F3
    EXPECT_TRUE(SortDescending()[8]);

    QString bad = "F1,NOSUCH";
    EXPECT_THROW(ChooseSortOrder(ds, bad, name, false), mrl::Error);
    // An unknown field throws before the caller's string is changed.
    EXPECT_EQ(bad, "F1,NOSUCH");
}

TEST(ChooseDataSetColumns, LockIsDecidedOnceAndWarnsEveryTime)
{
    int asked = 0;
    const TFunctionRightCheck previous = SetFunctionRightCheck([&](const QString &function) {
        ++asked;
        return function != "SetColumns";
    });
    QStringList warnings;
    const TColumnsMessageSink previousSink = SetColumnsMessageSink([&](const QString &t) { warnings << t; });
    // The decision is cached process-wide, so it must be reset here, or an answer kept from
    // earlier code would leave the right unasked.
    ColumnsLocked() = TColumnsLock::Undecided;

    DataSet ds;
    ds.addField("A", FieldType::String, 5);
    EXPECT_EQ(ChooseDataSetColumns(ds), 2);
    EXPECT_EQ(ChooseDataSetColumns(ds), 2);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(warnings, QStringList(2, "Настройка колонок запрещена администратором"));
    QString order = "A", name;
    EXPECT_EQ(ChooseSortOrder(ds, order, name, true), 2);

    // Both callbacks capture locals of this test by reference and must be replaced before those
    // locals die. Resetting the lock keeps the refusal from reaching later tests.
    ColumnsLocked() = TColumnsLock::Undecided;
    SetColumnsMessageSink(previousSink);
    SetFunctionRightCheck(previous);
}

// The right is needed only for switching the designer on; switching it off passes even for a user
// without it.
TEST(CheckDesignerRight, RefusesSwitchingOnOnlyWithoutTheRight)
{
    for (bool allowed : {true, false}) {
        const TFunctionRightCheck previous =
            SetFunctionRightCheck([allowed](const QString &f) { return f != "use_designer" || allowed; });
        if (allowed)
            EXPECT_NO_THROW(CheckDesignerRight(true));
        else
            EXPECT_THROW(CheckDesignerRight(true), mrl::Abort);
        EXPECT_NO_THROW(CheckDesignerRight(false));
        SetFunctionRightCheck(previous);
    }
}

} // namespace
