// Line columns: the default arrangement of the entry and payment line
// tables, the columns the rights hide (kept out of output even when a saved
// layout shows them), and user sorts checked against the table.

#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/GoodsDocument.h"
#include "tvrx_cs/documents/model/LineColumns.h"

#include "platform/data/Field.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using namespace tvrx;
using mrl::data::DataSet;

// Tests the column rules on line tables built by DefineLineFields, with no database behind them.
// Arranging sets each field's visibility, position and chooser tag, rights then hide some fields,
// and OutputLineFields filters once more for output. Rights and warnings go through handlers set
// for the whole program, which the fixture replaces before each test and puts back afterwards.
QStringList shownLineColumns(const DataSet &t)
{
    QStringList names;
    for (const mrl::data::Field *f : t.fields())
        if (f->isVisible())
            names << f->name().toUpper();
    return names;
}

class LineColumnsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler looks up denied at each question, so a test can fill the set after SetUp. It
        // captures the fixture, so TearDown has to replace it before the fixture is destroyed.
        SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
        // Records the text and answers with the first button, so a refused sort can be checked
        // without a dialog.
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            warnings << p.text;
            return p.buttons.first();
        });
    }
    void TearDown() override
    {
        SetEntryPromptHandler(previous);
        SetRightsQuestion([](const QString &) { return true; });
    }

    QSet<QString> denied;
    QStringList warnings;
    TPromptHandler previous;
};

TEST_F(LineColumnsTest, DefaultArrangementOfTheEntryTables)
{
    struct Case {
        const char *what;
        bool mfb5;
        QStringList selectable, notSelectable;
    };
    const Case cases[] = {
        {"document", false, {"PARTIA", "SROK_GODN"}, {"BALL5", "BALLS5"}},
        {"document with Mfb5", true, {"PARTIA", "SROK_GODN", "BALL5", "BALLS5"}, {}},
    };
    // A new table for each case, since arranging changes the fields themselves and tags cleared by
    // one case would hide a fault in the next.
    for (const Case &c : cases) {
        DataSet t;
        DefineLineFields(t);
        // The design keeps these out of the column chooser until arranged.
        for (const char *n : {"PARTIA", "SROK_GODN", "BALL5", "BALLS5"})
            t.fieldByName(QLatin1String(n)).setTag(mrl::data::FieldTag::Hidden);
        t.open();
        ArrangeLineFields(t, false, c.mfb5);
        EXPECT_EQ(shownLineColumns(t), (QStringList{"NUM_PREDM", "NAMETOVAR", "KOLC_PREDM", "CENA_PREDM", "SUM_PREDM"}))
            << c.what;
        EXPECT_EQ(t.fieldByName("nametovar").displayWidth(), 35) << c.what;
        // Positions count hidden fields as well: NAME_PREDM has index 1 although it is not among
        // the shown columns.
        EXPECT_EQ(t.fieldByName("NAME_PREDM").index(), 1) << c.what;
        EXPECT_EQ(t.fieldByName("NAL_PR_VAL").index(), 39) << c.what;
        EXPECT_EQ(t.fieldByName("NDS_TORGN").index(), 40) << c.what;
        EXPECT_EQ(t.fieldByName("COUNTRY").index(), 89) << c.what;
        for (const QString &n : c.selectable)
            EXPECT_EQ(t.fieldByName(n).tag(), 0) << c.what << " " << n.toStdString();
        for (const QString &n : c.notSelectable)
            EXPECT_EQ(t.fieldByName(n).tag(), mrl::data::FieldTag::Hidden) << c.what << " " << n.toStdString();
        for (const mrl::data::Field *f : t.fields())
            EXPECT_FALSE(f->originTable().isEmpty()) << c.what << " " << f->name().toStdString();
    }
}

TEST_F(LineColumnsTest, RightsHiddenColumnsStayOutOfOutput)
{
    denied = {"ShowUchPrices", "ShowBalls2"};
    DataSet t;
    DefineLineFields(t);
    t.open();
    // Starts from nothing shown, so the six fields below are the only candidates for output and
    // the final list can be compared exactly.
    for (mrl::data::Field *f : t.fields())
        f->setVisible(false);
    for (const char *n : {"NUM_PREDM", "UCH_CENA", "UCH_VALT", "TNP_VAL", "BALLS1", "BALLS2"})
        t.fieldByName(QLatin1String(n)).setVisible(true);
    HideRightsColumns(t);
    for (const char *n : {"UCH_CENA", "UCH_VALT", "TNP_VAL", "BALLS2"}) {
        // A denied column is both hidden and tagged, which also keeps it out of the column
        // chooser. BALLS1 is not in this list and has to survive.
        EXPECT_FALSE(t.fieldByName(QLatin1String(n)).isVisible()) << n;
        EXPECT_EQ(t.fieldByName(QLatin1String(n)).tag(), mrl::data::FieldTag::Hidden) << n;
    }
    // A saved layout may show a column again: output still leaves it out.
    t.fieldByName("UCH_CENA").setVisible(true);
    QStringList out;
    for (const mrl::data::Field *f : OutputLineFields(t))
        out << f->name();
    EXPECT_EQ(out.join(','), "NUM_PREDM,BALLS1");

    denied.clear();
    SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
    // With nothing denied, the same visible column goes into output. The earlier omission thus
    // came from the rights and not from the field itself.
    EXPECT_TRUE(OutputLineFields(t).contains(&t.fieldByName("UCH_CENA")));
}

TEST_F(LineColumnsTest, UserSortChecksItsFields)
{
    DataSet t;
    DefineLineFields(t);
    t.open();
    // Entered in neither article nor quantity order, so each sort gives its own sequence: by
    // falling quantity 3, 2, 1 it is A, C, B.
    for (const auto &[art, q] : {std::pair{"B", 1.0}, std::pair{"A", 3.0}, std::pair{"C", 2.0}}) {
        t.append();
        t.fieldByName("NAME_PREDM").setValue(QString::fromLatin1(art));
        t.fieldByName("KOLC_PREDM").setValue(q);
        t.post();
    }
    const auto order = [&] {
        QString s;
        for (t.first(); !t.eof(); t.next())
            s += t.fieldByName("NAME_PREDM").asString();
        return s;
    };
    EXPECT_TRUE(ApplyUserLineSort(t, "kolc_predm desc"));
    EXPECT_EQ(order(), "ACB");

    // An unknown field after a valid one, extra text after a semicolon and an unknown direction
    // word. One bad part refuses the whole sort, so the valid KOLC_PREDM in the first text is not
    // applied alone.
    const char *bad[] = {"KOLC_PREDM, NO_SUCH_FIELD", "NAME_PREDM; DROP TABLE SCL_MOVE", "NAME_PREDM DOWN"};
    for (const char *text : bad) {
        warnings.clear();
        EXPECT_FALSE(ApplyUserLineSort(t, QString::fromLatin1(text))) << text;
        ASSERT_EQ(warnings.size(), 1) << text;
        EXPECT_TRUE(warnings[0].startsWith("Поле сортировки")) << warnings[0].toStdString();
        // Compared with the order from the last accepted sort: a refusal must neither clear it nor
        // fall back to the order of entry.
        EXPECT_EQ(order(), "ACB") << "the order stays: " << text;
    }
    EXPECT_TRUE(ApplyUserLineSort(t, "NAME_PREDM"));
    EXPECT_EQ(order(), "ABC");
}

} // namespace
