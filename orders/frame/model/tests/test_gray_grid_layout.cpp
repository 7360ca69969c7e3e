// The grey grids' stored layouts: records in both number forms, cut records
// keeping what came before, groups, buffers, and the keyed file scrambled or
// plain.

#include "orders/frame/model/GrayGridLayout.h"

#include "testing/Golden.h"
#include "testing/QStringPrinter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orders {
namespace {

// The eleven fields are, in order, caption, field name, width, visibility, font name, font size,
// font colour, charset, alignment, style and display format. Each record starts with a bar and
// each field stands in quotes.
const QString kName = QStringLiteral(
    R"(|"Наименование","NAME_USER","240","1","MS Sans Serif","8","$80000008","204","1","0","")");

TEST(GrayGridLayout, ColumnRecordsReadUntilTheFirstFault)
{
    // Later checks pick cases 1 and 5 by index, so a new case belongs at the end of the list. Two
    // of the faulty texts have a good record after the bad one and still give one column: reading
    // stops at the fault and does not look for the next bar. The short record among them has eight
    // fields, one fewer than the nine that suffice.
    const struct {
        const char *what;
        QString text;
        int columns;
        const char *first = "Наименование";
    } cases[] = {
        {"eleven fields", kName, 1},
        {"nine fields: plain, no format", QStringLiteral(R"(|"Код","PAR_ID","60","0","Arial","10","-2147483640","$000000CC","3")"), 1, "Код"},
        {"a record cut inside a quote", kName + QStringLiteral(R"(|"Код","PAR_ID","60)"), 1},
        {"a record cut before Alignment", kName + QStringLiteral(R"(|"Код","PAR_ID","60","1","Arial","10","0","204")") + kName, 1},
        {"a number that does not read", kName + QStringLiteral(R"(|"Код","PAR_ID","6x0","1","Arial","10","0","204","1")") + kName, 1},
        {"a check-mark column with a format",
         kName + QStringLiteral(R"(|"Сумма","SUM","80","1","Arial","8","0","1","3","1","0.00")"), 2},
        {"empty", QString(), 0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = ReadColumnsValue(c.text);
        // An assertion that stops the test, because the next check reads the first element.
        ASSERT_EQ(int(read.size()), c.columns);
        if (c.first) {
            EXPECT_EQ(read[0].Caption, c.first);
        }
    }

    const auto name = ReadColumnsValue(kName).at(0);
    // The colour "$80000008" is taken as a signed 32-bit number: 2147483656 minus 4294967296 is
    // -2147483640.
    EXPECT_EQ(name, (PColumnInfo{"Наименование", "NAME_USER", 240, true, "MS Sans Serif", 8, -2147483640, 204, 1, 0, ""}));
    const auto nine = ReadColumnsValue(cases[1].text).at(0);
    // The nine-field record writes the same colour as the decimal "-2147483640" and its charset as
    // "$000000CC", which is 204. Either field may come in either form.
    EXPECT_EQ(nine.FontColor, name.FontColor) << "both forms of one colour";
    EXPECT_EQ(nine.Charset, 204);
    EXPECT_FALSE(nine.Visible);
    // Fields ten and eleven are absent from this record, so the style falls back to 0 and the
    // format to an empty string.
    EXPECT_EQ(nine.Style, 0);
    EXPECT_EQ(nine.DisplayFormat, QString());
    const auto check = ReadColumnsValue(cases[5].text).at(1);
    EXPECT_EQ(check.Style, 1);
    EXPECT_EQ(check.DisplayFormat, "0.00");
}

TEST(GrayGridLayout, TheGridsOwnFormReadsBackAndStopsAtTheLastDescription)
{
    // Three columns more than the limit go in, and exactly the limit must come back after writing
    // and reading.
    std::vector<PColumnInfo> columns(kMaxLayoutColumns + 3, ReadColumnsValue(kName).at(0));
    columns[1].Caption = QStringLiteral("Дата, год");
    columns[1].FontColor = 255;
    columns[1].Visible = false;
    const QString text = WriteColumnsValue(columns);
    // The writer must reproduce kName exactly: all eleven fields, the colour in hexadecimal with
    // eight digits and the other numbers in decimal.
    EXPECT_TRUE(text.startsWith(kName)) << text.left(120).toStdString();
    // The comma inside the caption does not split the field, since the quotes bound it. Colour 255
    // is padded to "$000000FF".
    EXPECT_TRUE(text.contains(QStringLiteral(R"(|"Дата, год","NAME_USER","240","0","MS Sans Serif","8","$000000FF","204")")));
    const auto read = ReadColumnsValue(text);
    ASSERT_EQ(int(read.size()), kMaxLayoutColumns);
    EXPECT_EQ(read[1], columns[1]);
    // Brackets mark the sections of a buffer and quotes bound the fields of a record, so a caption
    // holding either could not be read back. Commas are harmless.
    EXPECT_FALSE(IsStorableCaption(QStringLiteral("Цена [руб]")));
    EXPECT_FALSE(IsStorableCaption(QStringLiteral("\"Цена\"")));
    EXPECT_TRUE(IsStorableCaption(QStringLiteral("Цена, руб.")));
}

TEST(GrayGridLayout, GroupsSortsTokensAndBuffers)
{
    // The character with code 6 follows the group's name and each member, and a bar closes the
    // group. An empty group therefore has just the one separator before its bar.
    const QChar six(6);
    const QString groups = QStringLiteral("Деньги") + six + "BOF_SUM" + six + "bof_sum_valut" + six + u'|'
                           + QStringLiteral("Пустая") + six + u'|';
    const auto read = ReadGroupsValue(groups);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].Name, "Деньги");
    EXPECT_EQ(read[0].Access, 1);
    EXPECT_TRUE(read[0].Holds("bof_sum"));
    EXPECT_TRUE(read[0].Holds("BOF_SUM_VALUT"));
    // Members match as whole names: "bof" is merely the start of both members and is not held.
    EXPECT_FALSE(read[0].Holds("bof"));
    // The member text keeps its separators, so for a group without members it is one separator and
    // not an empty string.
    EXPECT_EQ(read[1].Members, QString(six));
    EXPECT_EQ(WriteGroupsValue(read), groups);
    // The marker that stands for a missing value reads as no groups, so the result of a failed
    // lookup can be passed in as it is.
    EXPECT_TRUE(ReadGroupsValue(kNoToken).empty());

    const struct {
        const char *text;
        const char *field;
        bool descending;
    } sorts[] = {{"NAME_USER;-", "NAME_USER", true}, {"PAR_ID;+", "PAR_ID", false}, {"", "", false},
                 {"Error!!!^^", "", false}};
    for (const auto &s : sorts) {
        SCOPED_TRACE(s.text);
        const TGridSort sort = ReadSortValue(s.text);
        EXPECT_EQ(sort.field, s.field);
        EXPECT_EQ(sort.descending, s.descending);
    }
    EXPECT_EQ(WriteSortValue({"PAR_ID", true}), "PAR_ID;-");

    // An empty piece between two separators is a token, as in "a;;b", but nothing after the last
    // separator is one: "a;b;" has no token 2. An index out of range and an empty text give the
    // error text instead of an exception.
    const struct {
        const char *text;
        int index;
        const char *token;
    } tokens[] = {{"a;b;c", 0, "a"}, {"a;b;c", 2, "c"}, {"abc", 0, "abc"}, {"a;b;", 2, "Error!!!^^"},
                  {"a;b", 2, "Error!!!^^"}, {"", 0, "Error!!!^^"}, {"a;b", -1, "Error!!!^^"}, {"a;;b", 1, ""}};
    for (const auto &t : tokens)
        EXPECT_EQ(GetToken(t.text, t.index, u';'), t.token) << t.text << " " << t.index;
    // Spaces and line breaks are dropped, even inside the key, and letters go to upper case,
    // Cyrillic included.
    EXPECT_EQ(NormalizeKey(" Ab\r\n вг "), "ABВГ");

    // A section runs from its bracketed name to the next one or to the end of the text. Section
    // names are found in any letter case.
    const QString buffer = QStringLiteral("[Columns]") + kName + "[grp]" + groups + "[Sort]NAME_USER;-";
    EXPECT_EQ(BufferValue(buffer, "columns"), kName);
    EXPECT_EQ(BufferValue(buffer, "Grp"), groups);
    EXPECT_EQ(BufferValue(buffer, "SORT"), "NAME_USER;-");
    // A section that is not there gives no value at all, which a caller can tell from a section
    // that is present but empty.
    EXPECT_EQ(BufferValue(kName, "Sort"), std::nullopt);
}

TEST(GrayGridLayout, TheKeyedFileScrambledAndPlain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("MarelSCM/MarelOrder.scn");
    EXPECT_EQ(SaveScnValue(path, "x", "y", true), -1) << "a missing file is not created by the program-wide store";
    {
        // Opening for creation has to make the MarelSCM folder too, as the temporary directory
        // starts empty. The block ends this object's life before the file is read back below.
        TINIFile created(true, path, true);
        ASSERT_TRUE(created.active());
        const QString title = QStringLiteral("MarelOrder");
        EXPECT_TRUE(created.savevalue(ScnKey(title, "fContragents", "grid"), kName));
        EXPECT_TRUE(created.savevalue(ScnKey(title, "fContragents", "grid", "_Sort"), "NAME_USER;+"));
        EXPECT_TRUE(created.savevalue(ScnKey(title, "fContragents", "grid", "_Grp"), ""));
        // This key differs from the "_Sort" above in letter case alone, so it replaces that value;
        // the later read under "_Sort" gives "PAR_ID;-".
        EXPECT_TRUE(created.savevalue(ScnKey(title, "fContragents", "grid", "_sort"), "PAR_ID;-"));
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray stored = f.readAll();
    f.close();
    EXPECT_TRUE(marel::testing::MatchesGolden("orders_scn", "MarelOrder.scn", stored));

    QString value;
    // The scrambled file is opened as plain. That is no error on opening: the keys are simply not
    // found.
    TINIFile plain(false, path, false);
    EXPECT_FALSE(plain.getvalue("MarelOrder_fContragents_grid", value));
    EXPECT_EQ(plain.status(), TINIFile::KeyNotFound);

    EXPECT_EQ(ReadScnValue(path, "marelorder_fcontragents_grid", true), kName);
    EXPECT_EQ(ReadScnValue(path, "MarelOrder_fContragents_grid_Sort", true), "PAR_ID;-");
    // A stored empty value reads back as empty, while an absent key and an absent file both give
    // kNoToken.
    EXPECT_EQ(ReadScnValue(path, "MarelOrder_fContragents_grid_Grp", true), "");
    EXPECT_EQ(ReadScnValue(path, "MarelOrder_other_grid", true), kNoToken);
    EXPECT_EQ(ReadScnValue(dir.filePath("none.scn"), "x", true), kNoToken);

    TINIFile missing(false, dir.filePath("none.scn"));
    EXPECT_EQ(missing.status(), TINIFile::Missing);
    EXPECT_FALSE(missing.savevalue("x", "y"));
    // The refused write changes the status from Missing to NotOpen, so the reason for a failed
    // opening has to be read before anything else is tried.
    EXPECT_EQ(missing.status(), TINIFile::NotOpen);
    EXPECT_TRUE(ScnFilePath("MarelOrder").endsWith("/MarelSCM/MarelOrder.scn"));
}

} // namespace
} // namespace orders
