// The field search dialog of the customer-relations registers: the kinds
// by the field, the direction, what a miss leaves current and the box
// "Закрыть, если найдено" kept in the value store.

#include "clientui/FieldSearch.h"

#include "clientui/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryProvider.h"
#include "testing/QStringPrinter.h"

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

class FieldSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        using mrl::data::FieldType;
        // NAME occurs twice with the beginning "ИВАН", in rows 0 and 2, with another name between
        // them. DATA is a Blob, a kind the search has to refuse.
        auto t = std::make_shared<mrl::data::MemoryProvider>(QList<mrl::data::ColumnInfo>{
            {"ID", FieldType::Integer, 0, "T", "ID", true},
            {"NAME", FieldType::String, 20, "T", "NAME"},
            {"DAY", FieldType::Date, 0, "T", "DAY"},
            {"DATA", FieldType::Blob, 0, "T", "DATA"},
        });
        t->addRow({1, "ИВАНОВ", QDate(2004, 12, 31), QVariant()});
        t->addRow({2, "ПЕТРОВ", QDate(2005, 1, 1), QVariant()});
        t->addRow({3, "ИВАНЕНКО", QDate(2004, 12, 31), QVariant()});
        ds.setProvider(t);
        ds.setPostStrategy(t);
        ds.open();
        store = std::make_unique<TValueStore>(dir.path() + QStringLiteral("/mc.ini"));
        // Message boxes are answered at once and their texts kept in told, so no test waits for a
        // user.
        previous = SetMessageResponder([this](const TMessageRequest &r) {
            told << r.text;
            return QMessageBox::Ok;
        });
    }
    // The responder holds this fixture's address and must be gone before the fixture is.
    void TearDown() override { SetMessageResponder(previous); }
    QTemporaryDir dir;
    mrl::data::DataSet ds;
    std::unique_ptr<TValueStore> store;
    TMessageResponder previous;
    QStringList told;
};

TEST_F(FieldSearchTest, NextAfterTheLastMatchSaysSoAndStaysOnIt)
{
    TfFind find(*store, ds.fieldByName("NAME"), ds);
    int closed = 0;
    // The dialog closes itself through reject even after a hit, so counting this signal tells
    // whether it closed.
    QObject::connect(&find, &QDialog::rejected, [&] { ++closed; });
    EXPECT_FALSE(find.gbHow->isHidden()) << "a text may be searched by inclusion";
    find.cbWithExit->setChecked(false);
    find.eSearch->setText("ИВАН");
    EXPECT_TRUE(find.Find(false));
    EXPECT_EQ(ds.currentRow(), 0);
    EXPECT_EQ(find.lResult->text(), "ИВАНОВ");
    // True goes on from the current record, false begins a new search. From row 0 the next match
    // is row 2, past "ПЕТРОВ".
    EXPECT_TRUE(find.Find(true));
    EXPECT_EQ(ds.currentRow(), 2);
    // The search does not wrap round to row 0: the miss is reported and the last hit stays
    // current.
    EXPECT_FALSE(find.Find(true));
    EXPECT_EQ(find.lResult->text(), "Не найдено");
    EXPECT_EQ(ds.currentRow(), 2);
    find.SetBackward(true);
    EXPECT_TRUE(find.Find(true));
    EXPECT_EQ(ds.currentRow(), 0);
    EXPECT_EQ(closed, 0) << "unticked: the dialog stays open";
    find.cbWithExit->setChecked(true);
    // The box is read at each search, so ticking it on the open dialog is enough for the next hit
    // to close it.
    EXPECT_TRUE(find.Find(false));
    EXPECT_EQ(closed, 1);
}

TEST_F(FieldSearchTest, ADateFieldWantsADateAndTheBoxSurvivesTheNextStart)
{
    {
        TfFind find(*store, ds.fieldByName("DAY"), ds);
        EXPECT_TRUE(find.gbHow->isHidden());
        EXPECT_TRUE(find.cbWithExit->isChecked()) << "ticked by default";
        // There is no 13th month, so the text is no date; the user is told so and the search
        // counts as a miss.
        find.eSearch->setText("31.13.2004");
        EXPECT_FALSE(find.Find(false));
        EXPECT_EQ(told, QStringList{"Необходимо ввести дату."});
        EXPECT_EQ(find.gbFound->title(), "Не найдено");
        find.eSearch->setText("01.01.2005");
        EXPECT_TRUE(find.Find(false));
        EXPECT_EQ(ds.currentRow(), 1);
        // Changed just before the dialog goes out of scope; the next one built on the same store
        // must find the box unticked.
        find.cbWithExit->setChecked(false);
    }
    TfFind again(*store, ds.fieldByName("DAY"), ds);
    EXPECT_FALSE(again.cbWithExit->isChecked());
    // Emptied so that the comparison below sees only the refusal of the Blob field.
    told.clear();
    EXPECT_FALSE(ShowFieldSearch(*store, ds.fieldByName("DATA"), ds, true));
    EXPECT_EQ(told, QStringList{"Не могу определить тип поля <DATA>."});
}

} // namespace
} // namespace tvrx
