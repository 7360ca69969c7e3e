// Column layouts in "columns.ini": a round trip that another reader
// (Python's configparser, cp1251) sees line for line, and lines that do not
// parse skipped while the rest still apply.

#include "client/ColumnsIni.h"

#include "client/IniStorage.h"
#include "platform/base/CodePage.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryProvider.h"
#include "testing/QStringPrinter.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

using mrl::data::FieldType;

// Points the settings folder at a fresh temporary directory for every test and unsets the variable
// afterwards, so a later test does not inherit a path that no longer exists.
class ColumnsIni : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MAREL_APPDATA_DIR", home.path().toLocal8Bit());
        table = std::make_shared<mrl::data::MemoryProvider>(QList<mrl::data::ColumnInfo>{
            {"BOF_ID", FieldType::Integer, 0, "T", "BOF_ID", true},
            {"NAME_USER", FieldType::String, 40, "T", "NAME_USER"},
            {"BOF_SUM", FieldType::Float, 0, "T", "BOF_SUM"},
            {"SECRET", FieldType::String, 10, "T", "SECRET"},
        });
        // The provider is shared, not owned by the data set alone: the round-trip test opens a
        // second data set over the same table.
        ds.setProvider(table);
        ds.open();
        // SECRET stays in the data but is tagged hidden, so a layout must neither store it nor
        // change it.
        ds.fieldByName("SECRET").setTag(mrl::data::FieldTag::Hidden);
    }
    void TearDown() override { qunsetenv("MAREL_APPDATA_DIR"); }
    QTemporaryDir home;
    std::shared_ptr<mrl::data::MemoryProvider> table;
    mrl::data::DataSet ds;
};

// Changes caption, order, visibility and width on one data set, stores them, and expects a second
// data set over the same table to take them over from the file.
TEST_F(ColumnsIni, ALayoutIsStoredLineForLineAndRestored)
{
    ds.fieldByName("NAME_USER").setDisplayLabel("Для кого");
    ds.fieldByName("BOF_SUM").setDisplayLabel("Сумма, руб.");
    // Moving the sum to index 0 makes the order BOF_SUM, BOF_ID, NAME_USER, which is the order the
    // stored lines must have.
    ds.fieldByName("BOF_SUM").setIndex(0);
    ds.fieldByName("BOF_ID").setVisible(false);
    ds.fieldByName("NAME_USER").setDisplayWidth(25);
    {
        // This list ends with the block, so the checks below rest on the file and not on a list
        // still in memory.
        TDSColList list(ds);
        StoreColumnsLayout(list, "TfBofHeadersBofHeaders");
    }

    QProcess python;
    // The parser's defaults would hide differences: optionxform=str keeps the case of keys,
    // interpolation=None leaves percent signs alone, and the single delimiter stops a colon in a
    // caption from splitting the line.
    python.start("python3", {"-c",
                             "import configparser,sys\n"
                             "c=configparser.ConfigParser(interpolation=None,delimiters=('=',))\n"
                             "c.optionxform=str\n"
                             "c.read(sys.argv[1],encoding='cp1251')\n"
                             "s=c['TfBofHeadersBofHeaders']\n"
                             "sys.stdout.buffer.write('|'.join(k+'='+v for k,v in s.items()).encode('utf-8'))\n",
                             GetUserSettingsFile("columns.ini")});
    ASSERT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // These two widths were never set, so they are read from the data set instead of being written
    // into the expected text.
    const int sumWidth = ds.fieldByName("BOF_SUM").displayWidth(), idWidth = ds.fieldByName("BOF_ID").displayWidth();
    // A line holds caption, visible flag and width, parted by tabs: NAME_USER with width 25 gives
    // "Для кого", 1, 25. SECRET must not appear.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()),
              QStringLiteral("BOF_SUM=Сумма, руб.\t1\t%1|BOF_ID=BOF_ID\t0\t%2|NAME_USER=Для кого\t1\t25")
                  .arg(sumWidth)
                  .arg(idWidth));

    mrl::data::DataSet fresh;
    fresh.setProvider(table);
    fresh.open();
    TDSColList list(fresh);
    // The section was stored as "TfBofHeadersBofHeaders"; finding it in lower case shows that the
    // lookup ignores case.
    RestoreColumnsLayout(list, "tfbofheadersbofheaders");
    EXPECT_EQ(fresh.fieldByName("BOF_SUM").index(), 0);
    EXPECT_EQ(fresh.fieldByName("BOF_SUM").displayLabel(), "Сумма, руб.");
    EXPECT_FALSE(fresh.fieldByName("BOF_ID").isVisible());
    EXPECT_EQ(fresh.fieldByName("NAME_USER").displayWidth(), 25);
}

TEST_F(ColumnsIni, LinesThatDoNotParseAreSkippedAndTheRestApplied)
{
    QFile f(GetUserSettingsFile("columns.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first line has no tabs, the second has 10 where the flag must be 0 or 1, and the fifth
    // has a word for the width. The last two repeat columns that had a bad line earlier.
    f.write(mrl::codepage::toCp1251(QStringLiteral("[TfOrdersSuOrders]\r\n"
                                                   "BOF_ID=Без табуляции\r\n"
                                                   "BOF_SUM=Сумма\t10\t30\r\n"
                                                   "SECRET=Тайна\t1\t10\r\n"
                                                   "NAME_USER=Поставщик\t1\tширокий\r\n"
                                                   "BOF_ID=Номер\t0\t8\r\n"
                                                   "NAME_USER=Кому\t1\t33\r\n")));
    f.close();

    TDSColList list(ds);
    RestoreColumnsLayout(list, "TfOrdersSuOrders");
    // Of seven lines, four parse or not by their own text alone: a bad BOF_ID or NAME_USER line
    // does not block the good one after it. The items keep the order of the file.
    ASSERT_EQ(list.Items.size(), 3u);
    EXPECT_EQ(list.Items[0], (TColInfo{"SECRET", "Тайна", true, 10}));
    EXPECT_EQ(list.Items[1], (TColInfo{"BOF_ID", "Номер", false, 8}));
    EXPECT_EQ(list.Items[2], (TColInfo{"NAME_USER", "Кому", true, 33}));
    EXPECT_EQ(ds.fieldByName("SECRET").displayLabel(), "SECRET") << "a hidden field is not a column";
    EXPECT_FALSE(ds.fieldByName("BOF_ID").isVisible());
    EXPECT_EQ(ds.fieldByName("NAME_USER").displayLabel(), "Кому");
    // The one line for BOF_SUM was skipped, so the field keeps its name as the caption.
    EXPECT_EQ(ds.fieldByName("BOF_SUM").displayLabel(), "BOF_SUM");
}

} // namespace
} // namespace tvrx
