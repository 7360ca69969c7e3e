// A date picker or calendar bound to a date field: what it shows, what it
// writes (nothing when left unchanged), Esc, a refused value and the link's
// life with its control.

#include "platform/ui/DBTimePicker.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryProvider.h"
#include "platform/ui/tests/Fixtures.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QPointer>
#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace mrl::ui;

namespace {

class DBTimePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        using mrl::data::FieldType;
        auto t = std::make_shared<mrl::data::MemoryProvider>(QList<mrl::data::ColumnInfo>{
            {"ID", FieldType::Integer, 0, "T", "ID", true},
            {"DAY", FieldType::DateTime, 0, "T", "DAY"},
        });
        // Row 0 holds a NULL and row 1 a date with a time of day. Both tests go to row 1 for a
        // stored value, and the time part shows whether a write or a cancel keeps it.
        t->addRow({1, QVariant()});
        t->addRow({2, QDateTime(QDate(2026, 3, 31), QTime(10, 15))});
        fixtures::openOver(ds, t);
    }
    QVariant day() const { return ds.fieldByName("DAY").value(); }
    mrl::data::DataSet ds;
};

TEST_F(DBTimePickerTest, AnUnchangedPickerWritesNothingAndAChangedOneItsValue)
{
    QDateTimeEdit picker;
    auto *link = new TDBTimePickerLink(&picker);
    link->SetDataField(&ds, "DAY");
    // A NULL: the picker blank, and leaving it writes nothing.
    EXPECT_EQ(picker.dateTime(), picker.minimumDateTime());
    // True means that nothing was refused, not that something was written: here the data set does
    // not even enter Edit.
    EXPECT_TRUE(link->UpdateRecord());
    EXPECT_FALSE(ds.isEditing());
    EXPECT_TRUE(day().isNull());

    ds.setCurrentRow(1);
    EXPECT_EQ(picker.dateTime(), QDateTime(QDate(2026, 3, 31), QTime(10, 15)));
    picker.setDateTime(QDateTime(QDate(2026, 4, 1), QTime(9, 0)));
    EXPECT_TRUE(ds.isEditing()) << "a pick puts the data set into Edit";
    EXPECT_TRUE(link->UpdateRecord());
    EXPECT_EQ(day().toDateTime(), QDateTime(QDate(2026, 4, 1), QTime(9, 0)));
    ds.post();

    // Esc shows the stored value again and forgets the pick.
    picker.setDateTime(QDateTime(QDate(2020, 1, 1), QTime()));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&picker, &esc);
    EXPECT_EQ(picker.dateTime(), QDateTime(QDate(2026, 4, 1), QTime(9, 0)));
    EXPECT_FALSE(link->Modified());
}

TEST_F(DBTimePickerTest, ARefusedValueStaysUnwrittenAndTheLinkGoesWithItsControl)
{
    // The field refuses a value by throwing from its change handler: 1999 is below 2000 and
    // throws.
    ds.fieldByName("DAY").setOnChange([](mrl::data::Field &f) {
        if (f.value().toDate().year() < 2000)
            throw mrl::Error(QStringLiteral("Слишком ранняя дата"));
    });
    // Declared outside the block so that it can still be asked once the calendar is gone; a
    // QPointer turns null when its object is destroyed.
    QPointer<TDBTimePickerLink> link;
    {
        QCalendarWidget calendar;
        link = new TDBTimePickerLink(&calendar);
        QStringList refused;
        QObject::connect(link, &TDBTimePickerLink::editFailed, [&](const QString &m) { refused << m; });
        link->SetDataField(&ds, "DAY");
        ds.setCurrentRow(1);
        EXPECT_EQ(calendar.selectedDate(), QDate(2026, 3, 31));
        calendar.setSelectedDate(QDate(1999, 5, 5));
        // Selecting a date from code does not emit clicked, so the test emits it in place of the
        // mouse.
        emit calendar.clicked(QDate(1999, 5, 5));
        // The exception does not leave UpdateRecord: it becomes a false result, and its text
        // arrives once through editFailed.
        EXPECT_FALSE(link->UpdateRecord());
        EXPECT_EQ(refused, QStringList{"Слишком ранняя дата"});
        EXPECT_TRUE(link->Modified()) << "the pick waits in the control";
        ds.cancel();
        EXPECT_EQ(day().toDateTime(), QDateTime(QDate(2026, 3, 31), QTime(10, 15)));
    }
    EXPECT_TRUE(link.isNull());
}

} // namespace
