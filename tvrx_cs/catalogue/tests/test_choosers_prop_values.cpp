// The property value chooser: the column of the value type, each value once,
// and the chosen one as the program writes dates and numbers.

#include "tvrx_cs/catalogue/GetPost.h"

#include "clientui/MessageDlg.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"
#include "testing/CompanyDb.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

// Three articles hold values of one property in four typed columns, with repeats and nulls among
// them. The modal runner stands in for the user: it counts the rows offered, moves to the last one
// and answers by `accept`.
class PropValueChooserTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        db().exec("INSERT INTO ArtcPropTypes (CODE, Description, ValueType) VALUES (1, 'Разное', 'C')");
        const QString value = "INSERT INTO ArtcPropValues (COD_ARTIC, PropCode, ValueChar, ValueInt, ValueFloat, ValueDate)"
                              " VALUES (:a, 1, :c, :i, :f, :d)";
        db().exec(value, {{"a", "A1"}, {"c", "синий"}, {"i", 12}, {"f", 2.5}, {"d", QDate(2026, 3, 5).startOfDay()}});
        db().exec(value, {{"a", "A2"}, {"c", "белый"}, {"i", 12}, {"f", 0.75}, {"d", QDate(2025, 1, 9).startOfDay()}});
        // Repeats the text of A1 and leaves number and date null. Each column thus holds two
        // different values: the integers 12, 12, 3 give 3 and 12, and the nulls must not add a
        // row.
        db().exec(value, {{"a", "A3"}, {"c", "синий"}, {"i", 3}, {"f", QVariant()}, {"d", QVariant()}});
        m_runner = SetModalRunner([this](QDialog &dialog) {
            mrl::data::DataSet *ds = static_cast<TFormGetPost &>(dialog).DBGrid1()->dataSet();
            offered = ds->rowCount();
            // The list is sorted, so the last row holds the greatest value. For integers that is
            // 12 after 3; sorted as text, 3 would come last.
            ds->setCurrentRow(ds->rowCount() - 1);
            return int(accept ? QDialog::Accepted : QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        // Puts back the runner found in SetUp, since the one set there points to this fixture.
        SetModalRunner(m_runner);
        CompanyDbTest::TearDown();
    }

    int offered = 0;
    bool accept = true;

private:
    TModalRunner m_runner;
};

TEST_P(PropValueChooserTest, TheTypeNamesTheColumn)
{
    struct Case {
        const char *type;
        int offered;
        const char *last; // the last value offered, as handed back
    } cases[] = {
        {"C", 2, "синий"}, {"I", 2, "12"}, {"F", 2, "2.5"}, {"D", 2, "05.03.2026"},
        {"X", 2, "синий"}, {"", 2, "синий"}, // any other type: the text column
    };
    for (const Case &c : cases) {
        // A value no article has, so a chooser that left its argument alone would show up in the
        // comparison.
        QString value = "прежнее";
        EXPECT_TRUE(ChoosePropValue(1, QString::fromLatin1(c.type), value, nullptr, db())) << c.type;
        EXPECT_EQ(offered, c.offered) << c.type;
        EXPECT_EQ(value, QString::fromUtf8(c.last)) << c.type;
    }
    // Cancel does not keep the old value: the string comes back empty, so a caller must look at
    // the result before using it.
    accept = false;
    QString value = "прежнее";
    EXPECT_FALSE(ChoosePropValue(1, "C", value, nullptr, db()));
    EXPECT_EQ(value, QString()) << "cancelled: no value";
}

MAREL_DB_ENGINES(PropValueChooserTest);

} // namespace
