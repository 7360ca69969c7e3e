/*
 * Checks how TSaveConfig keeps named values per section, in ini files of the client folder or in
 * rows of the table SCL_CONFIG, along with the helpers for string lists and form controls. The
 * destination picks the file, or in the table the common row as against the login's own. Ini tests
 * write through one object and read back through another or through a plain IniFile. Table tests
 * often close a scope before looking at the rows, because the destructor writes pending changes.
 * The fixtures replace the global client folder and put it back, so the tests must not depend on
 * each other's settings.
 */
#include "client/SaveConfig.h"

#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"
#include "platform/db/testing/TestDatabases.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QSpinBox>
#include <QTime>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tvrx;
using mrl::db::ConnectionParams;
using mrl::db::Database;
using mrl::db::Engine;

namespace {

using mrl::dbtest::uniqueSuffix;

// Every test gets an empty client folder of its own inside the sandbox.
class ClientFolderTest : public ::testing::Test {
protected:
    // The former folder is noted before anything can fail, and m_folder is set last. If mkpath
    // fails, the assertion leaves SetUp early, TearDown still runs, and the empty m_folder tells
    // it that there is nothing to remove.
    void SetUp() override
    {
        m_savedFolder = Config().clientFolder;
        const QString folder = qEnvironmentVariable("MAREL_TEST_SANDBOX") + "/client-" + uniqueSuffix();
        ASSERT_TRUE(QDir().mkpath(folder));
        Config().clientFolder = folder;
        m_folder = folder;
    }
    void TearDown() override
    {
        // Only ever remove what SetUp made: a test may clear the folder, and
        // QDir("") is the current folder.
        if (!m_folder.isEmpty())
            QDir(m_folder).removeRecursively();
        Config().clientFolder = m_savedFolder;
    }
    // Reads the folder from Config at the moment of the call, so the path follows a test that
    // changes the setting.
    static QString clientFile(const QString &name) { return Config().clientFolder + "/" + name; }

private:
    QString m_savedFolder;
    QString m_folder;
};

// --- ini storage ---------------------------------------------------------------

using IniSectionTest = ClientFolderTest;

TEST_F(IniSectionTest, DestinationChoosesTheFileOfTheClientFolder)
{
    struct Case {
        quint8 destination;
        const char *file;
    } cases[] = {{DestWorkstation, "variraze.ini"}, {DestShared, "allsclad.ini"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        {
            // The block ends this object before the file is opened again below, so the checks see
            // what reached the disk and not the writer's memory.
            TSaveConfig cfg = TSaveConfig::Create(c.destination, "VALUTA");
            cfg.WriteString("KURS", "92.5");
            EXPECT_EQ(cfg.fileName(), clientFile(c.file));
        }
        mrl::IniFile file(clientFile(c.file));
        EXPECT_EQ(file.readString("VALUTA", "KURS"), "92.5");
        // Section and key were written in capitals and are asked for in small letters: lookup
        // ignores case in both.
        EXPECT_EQ(TSaveConfig::Create(c.destination, "valuta").ReadString("kurs", "-"), "92.5");
    }
    // Another file of the client folder, the separator written the old way.
    TSaveConfig::CreateInFile(DestShared, "PRINT", "\\print.ini").WriteInteger("COPIES", 2);
    EXPECT_EQ(mrl::IniFile(clientFile("print.ini")).readInteger("PRINT", "COPIES", 0), 2);
}

TEST_F(IniSectionTest, UnknownClientFolderNeverMeansTheFileSystemRoot)
{
    // Joining an empty folder and "/variraze.ini" would give a path in the root of the file
    // system. The test leaves open which folder is used instead, and asks only that the file name
    // stays and the path is not that one.
    Config().clientFolder.clear();
    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, "VALUTA");
    EXPECT_NE(cfg.fileName(), "/variraze.ini");
    EXPECT_TRUE(cfg.fileName().endsWith("/variraze.ini"));
}

// An ini file tells an empty value from an absent key: after the second write the read gives ""
// and not the default. Table storage differs, since there an empty write removes the key.
TEST_F(IniSectionTest, EmptyWriteKeepsTheKeyWithAnEmptyValue)
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, "FORM");
    cfg.WriteString("NAME", "x");
    cfg.WriteString("NAME", "");
    EXPECT_EQ(cfg.ReadString("NAME", "default"), "");
    QStringList keys;
    cfg.ReadSectionKeys(keys);
    EXPECT_EQ(keys, QStringList{"NAME"});
}

TEST_F(IniSectionTest, EraseAndListSections)
{
    TSaveConfig::Create(DestShared, "A").WriteBool("X", true);
    TSaveConfig::Create(DestShared, "B").WriteBool("Y", false);
    TSaveConfig a = TSaveConfig::Create(DestShared, "A");
    QStringList list;
    a.ReadSections(list);
    EXPECT_EQ(list, (QStringList{"A", "B"}));
    // The list is replaced and not appended to: the names A and B left by the call before are
    // gone. The true value is stored as 1, hence "X=1".
    a.ReadSectionValues(list);
    EXPECT_EQ(list, QStringList{"X=1"});
    a.EraseSection();
    a.ReadSections(list);
    EXPECT_EQ(list, QStringList{"B"});
}

// The limit counts QString characters, not bytes: 40 Cyrillic letters become 32, though each takes
// two bytes in UTF-8. Writer and reader cut alike, so the full 40-letter name still finds the
// value it saved.
TEST_F(IniSectionTest, OlderSectionCutsItsNameTo32Characters)
{
    const QString longName = QString(40, u'Ж');
    TSaveConfig_0 old(DestWorkstation, longName);
    EXPECT_EQ(old.Section(), QString(32, u'Ж'));
    old.WriteFloat("SUM", 12.25);
    EXPECT_DOUBLE_EQ(mrl::IniFile(clientFile("variraze.ini")).readFloat(QString(32, u'Ж'), "SUM", 0), 12.25);
    EXPECT_DOUBLE_EQ(TSaveConfig_0(DestWorkstation, longName).ReadFloat("SUM", 0), 12.25);
}

// --- list keys ----------------------------------------------------------------

using IniListTest = ClientFolderTest;

// The index is padded on the left with blanks to three places, so 5 gives two blanks and 123 none.
// The blanks are part of the key, and changing the width would orphan the lists already stored.
TEST_F(IniListTest, KeyIsNameHyphenAndIndexInThreeCharacters)
{
    EXPECT_EQ(FormatListItemKey("Hist", 5), "Hist-  5");
    EXPECT_EQ(FormatListItemKey("Hist", 30), "Hist- 30");
    EXPECT_EQ(FormatListItemKey("Hist", 123), "Hist-123");
}

TEST_F(IniListTest, WritesAtMost31ItemsAndReadsThemBack)
{
    QStringList items;
    // Forty items go in, but only indexes 0 to 30 get a key, so the reader returns the first 31
    // and the rest are dropped without an error.
    for (int i = 0; i < 40; ++i)
        items << QString("item %1").arg(i);
    WriteIniStringList("Hist", items);
    mrl::IniFile file(clientFile("variraze.ini"));
    EXPECT_EQ(file.readString("Hist", "Hist- 30"), "item 30");
    EXPECT_FALSE(file.valueExists("Hist", "Hist- 31"));
    QStringList read;
    ReadIniStringList("Hist", read);
    EXPECT_EQ(read, items.mid(0, MaxIniListItems));
}

TEST_F(IniListTest, BlankItemsAndFormerItemsKeepTheirKeys)
{
    WriteIniStringList("Hist", {"a", "b", "c", "d"});
    // The second write replaces indexes 0 and 1, skips the blank item at 2 and never reaches 3, so
    // "c" and "d" survive from the first. Writing a shorter list therefore does not shorten the
    // stored one.
    WriteIniStringList("Hist", {"A", "B", "   "});
    QStringList read;
    ReadIniStringList("Hist", read);
    EXPECT_EQ(read, (QStringList{"A", "B", "c", "d"}));
    // Items are written untrimmed (the ini file drops outer blanks on reading).
    WriteIniStringList("Hist", {" x"});
    EXPECT_EQ(mrl::IniFile(clientFile("variraze.ini")).value("Hist", "Hist-  0"), "x");
}

// Reading does not stop at an empty value or a missing index: key 0 is empty, 1 and 2 are absent,
// and 3 is still found. The result is closed up, so "three" lands at position 0, and what the list
// held before is dropped.
TEST_F(IniListTest, EmptyValuesAreSkippedOnReading)
{
    mrl::IniFile file(clientFile("variraze.ini"));
    file.writeString("Hist", "Hist-  0", "");
    file.writeString("Hist", "Hist-  3", "three");
    QStringList read{"stale"};
    ReadIniStringList("Hist", read);
    EXPECT_EQ(read, QStringList{"three"});
}

// --- controls -----------------------------------------------------------------

using ControlsTest = ClientFolderTest;

TEST_F(ControlsTest, NestedWidgetsAreSavedAndLoadedByName)
{
    QWidget form;
    auto *panel = new QFrame(&form);
    // The edit sits two frames deep, so it is found only if the walk goes down through unnamed
    // containers.
    auto *inner = new QFrame(panel);
    auto *edit = new QLineEdit(inner);
    edit->setObjectName("EditName");
    auto *combo = new QComboBox(panel);
    combo->setObjectName("ComboKind");
    combo->addItems({"a", "b", "c"});
    auto *never = new QComboBox(panel);
    never->setObjectName("ComboNever");
    never->addItems({"x", "y"});
    auto *check = new QCheckBox(&form);
    check->setObjectName("CheckAll");
    auto *unnamed = new QLineEdit(&form);
    auto *spin = new QSpinBox(&form);
    spin->setObjectName("SpinCount");

    edit->setText(QString::fromUtf8("Склад №1"));
    combo->setCurrentIndex(2);
    check->setChecked(true);
    unnamed->setText("lost");
    // Combo boxes are left out on purpose here: ComboKind is saved by its own call and ComboNever
    // not at all, which sets up the load of a control without a stored value.
    const TControlClasses classes{&QLineEdit::staticMetaObject, &QCheckBox::staticMetaObject};
    {
        TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, "FORM1");
        cfg.SaveControls(&form, classes);
        cfg.SaveControl(combo); // one control of a class not in the list
    }
    QStringList keys;
    TSaveConfig::Create(DestWorkstation, "FORM1").ReadSectionKeys(keys);
    // Neither the unnamed edit nor the spin box's own inner line edit.
    EXPECT_EQ(keys, (QStringList{"EditName", "CheckAll", "ComboKind"}));

    edit->clear();
    combo->setCurrentIndex(0);
    // Moved to a real line first, so that the -1 expected after loading can only come from
    // LoadControls.
    never->setCurrentIndex(1);
    check->setChecked(false);
    TSaveConfig::Create(DestWorkstation, "FORM1")
        .LoadControls(&form, {&QLineEdit::staticMetaObject, &QComboBox::staticMetaObject,
                              &QCheckBox::staticMetaObject});
    EXPECT_EQ(edit->text(), QString::fromUtf8("Склад №1"));
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(never->currentIndex(), -1); // never saved: no selection
    EXPECT_TRUE(check->isChecked());
}

// The class list is a filter by inheritance, not by exact type. With QCheckBox alone the line edit
// is passed over; with QWidget both are taken. The second save goes into the same section, where
// Check1 keeps its place ahead of Edit1.
TEST_F(ControlsTest, ListedClassesDecideWhatIsHandled)
{
    QWidget form;
    auto *edit = new QLineEdit(&form);
    edit->setObjectName("Edit1");
    auto *check = new QCheckBox(&form);
    check->setObjectName("Check1");
    check->setChecked(true);
    edit->setText("t");
    TSaveConfig cfg = TSaveConfig::Create(DestShared, "F");
    cfg.SaveControls(&form, {&QCheckBox::staticMetaObject});
    QStringList keys;
    cfg.ReadSectionKeys(keys);
    EXPECT_EQ(keys, QStringList{"Check1"});
    // A base class in the list takes its descendants.
    cfg.SaveControls(&form, {&QWidget::staticMetaObject});
    cfg.ReadSectionKeys(keys);
    EXPECT_EQ(keys, (QStringList{"Check1", "Edit1"}));
}

// The key is the data set's object name followed directly by the field name, as in "Query" +
// "PRICE" = "QueryPRICE". TFloatFieldClass in the list takes the Float and the Currency field
// alike, while the String field NAME is left out.
TEST_F(ControlsTest, FloatFieldsOfADataSetAreKeyedByDataSetAndFieldName)
{
    QWidget form;
    auto *query = new mrl::data::DataSet(&form);
    query->setObjectName("Query");
    mrl::data::Field &price = query->addField("PRICE", mrl::data::FieldType::Float);
    mrl::data::Field &sum = query->addField("SUMMA", mrl::data::FieldType::Currency);
    query->addField("NAME", mrl::data::FieldType::String, 20);
    query->open();
    // The appended record gives the fields a place to hold the values set below.
    query->append();
    price.setValue(12.5);
    sum.setValue(3.25);

    const TControlClasses classes{&TFloatFieldClass::staticMetaObject};
    TSaveConfig::Create(DestWorkstation, "FORM2").SaveControls(&form, classes);
    QStringList values;
    TSaveConfig::Create(DestWorkstation, "FORM2").ReadSectionValues(values);
    EXPECT_EQ(values, (QStringList{"QueryPRICE=12.5", "QuerySUMMA=3.25"}));

    // One field is set to zero and the other to null, so loading has to replace both an ordinary
    // value and a missing one.
    price.setValue(0.0);
    sum.setValue(QVariant());
    TSaveConfig::Create(DestWorkstation, "FORM2").LoadControls(&form, classes);
    EXPECT_DOUBLE_EQ(price.asFloat(), 12.5);
    EXPECT_DOUBLE_EQ(sum.asFloat(), 3.25);

    // Not listed: the fields stay out.
    TSaveConfig::Create(DestWorkstation, "FORM3").SaveControls(&form, {&QLineEdit::staticMetaObject});
    EXPECT_FALSE(mrl::IniFile(clientFile("variraze.ini")).sectionExists("FORM3"));
}

// --- table storage --------------------------------------------------------------

// SCL_CONFIG on both engines. No schema creates the table yet, so the
// fixture makes it with plain portable DDL.
class TableSectionTest : public mrl::dbtest::EngineTest {
protected:
    // The base class may skip the test, and then nothing here may be touched: m_db stays null,
    // which TearDown reads as a sign that no folder was saved. The table is made before the pool
    // gets the database. The client folder is only named, not created, so a test that writes ini
    // files must make it first.
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        m_savedFolder = Config().clientFolder;
        Config().clientFolder = qEnvironmentVariable("MAREL_TEST_SANDBOX") + "/client-" + uniqueSuffix();
        m_db = db();
        createTable();
        InitDatabasePool(2, m_db);
    }

    // The pool and the extra logins are released before m_db and the base fixture let go of the
    // database. After a skipped SetUp m_savedFolder is empty, and restoring it would wipe the real
    // setting.
    void TearDown() override
    {
        FreeDatabasePool();
        for (Database &other : m_logins)
            other.remove();
        m_logins.clear();
        if (!m_db.isNull())
            Config().clientFolder = m_savedFolder;
        m_db = Database();
        EngineTest::TearDown();
    }

    void createTable()
    {
        // There is no unique key on CF_DESCR, so one section name may have a common row and a row
        // for each login. CF_USERNAME has to allow NULL, since that is what marks the common row.
        m_db.exec("CREATE TABLE SCL_CONFIG (CF_TYPE INT NOT NULL, CF_DESCR VARCHAR(100) NOT NULL,"
                  " CF_UST TEXT, CF_USERNAME VARCHAR(128))");
    }

    // A connection of another login (SQLite leaves the login to the
    // program's own rights layer, so a test may name any).
    Database connectAs(const QString &user)
    {
        ConnectionParams p = params();
        p.user = user;
        Database other = Database::open(p, "scl_test_" + uniqueSuffix());
        // Kept in the list so that TearDown can remove the connection even if the test stops at a
        // failed assertion.
        m_logins << other;
        return other;
    }

    void insertRow(const QString &section, const QString &text, const QString &user)
    {
        m_db.exec("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME)"
                  " VALUES (1, :descr, :ust, :user)",
                  {{"descr", section}, {"ust", text}, {"user", user}});
    }
    // A row the whole database shares: it names no login.
    void insertShared(const QString &section, const QString &text)
    {
        m_db.exec("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, :descr, :ust, NULL)",
                  {{"descr", section}, {"ust", text}});
    }
    // Gives each row as "login:text", so a common row starts with the bare colon, as in ":A=1".
    // COALESCE turns the NULL login into an empty string for sorting; without it SQLite would put
    // that row first and PostgreSQL last.
    QStringList rowsOf(const QString &section)
    {
        QStringList texts;
        mrl::db::Query q(m_db, "SELECT CF_UST, CF_USERNAME FROM SCL_CONFIG WHERE CF_DESCR = :d"
                               " ORDER BY COALESCE(CF_USERNAME, '')");
        q.bind("d", section);
        q.exec();
        while (q.next())
            texts << q.value(1).toString() + ":" + q.value(0).toString();
        return texts;
    }
    int rowCount()
    {
        return m_db.scalar("SELECT COUNT(*) FROM SCL_CONFIG").toInt();
    }
    QString login() const { return params().user; }

    Database m_db;

private:
    QList<Database> m_logins;
    QString m_savedFolder;
};

TEST_P(TableSectionTest, TypedValuesHaveTheSameTextAsInTheIniFile)
{
    // One lambda over the base class TSectionIni fills both storages, so any difference between
    // the line lists comes from the storage and not from the test. M is a date-time at midnight
    // and DT has a time of day, because both must come back as full date-times.
    auto writeAll = [](TSectionIni &s) {
        s.WriteString("S", QString::fromUtf8("Рубль"));
        s.WriteInteger("I", -42);
        s.WriteBool("B", true);
        s.WriteFloat("F", 1234.5678);
        s.WriteDate("D", QDate(2024, 3, 7));
        s.WriteDateTime("M", QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
        s.WriteDateTime("DT", QDateTime(QDate(2024, 3, 7), QTime(13, 5, 9)));
        s.WriteTime("T", QTime(8, 30, 0));
    };
    QDir().mkpath(Config().clientFolder);
    TSaveConfig ini = TSaveConfig::Create(DestShared, "TYPED");
    writeAll(ini);
    QStringList iniLines;
    ini.ReadSectionValues(iniLines);
    {
        // Leaving the block writes the row; the second table object below then loads it afresh.
        TSaveConfig table = TSaveConfig::CreateStorage(DestShared, StorageTable, "TYPED");
        writeAll(table);
    }
    TSaveConfig table = TSaveConfig::CreateStorage(DestShared, StorageTable, "TYPED");
    EXPECT_EQ(table.CachedLines(), iniLines);
    EXPECT_EQ(table.ReadString("s", ""), QString::fromUtf8("Рубль"));
    EXPECT_EQ(table.ReadInteger("I", 0), -42);
    EXPECT_DOUBLE_EQ(table.ReadFloat("F", 0), 1234.5678);
    EXPECT_EQ(table.ReadDate("D", QDate()), QDate(2024, 3, 7));
    EXPECT_EQ(table.ReadDateTime("M", QDateTime()), QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
    EXPECT_EQ(table.ReadDateTime("DT", QDateTime()), QDateTime(QDate(2024, 3, 7), QTime(13, 5, 9)));
    EXPECT_EQ(table.ReadTime("T", QTime()), QTime(8, 30, 0));
    // Texts that do not convert give the caller's default.
    const QDate fallback(2000, 1, 1);
    // The key S exists but holds a word, and D holds a date that is no number. A failed conversion
    // is treated like an absent key, without an exception.
    EXPECT_EQ(table.ReadDate("S", fallback), fallback);
    EXPECT_EQ(table.ReadInteger("S", 7), 7);
    EXPECT_DOUBLE_EQ(table.ReadFloat("D", -1), -1);
}

// The default counts only when the key is absent. A key that is present is true for 1, even with a
// blank after it, and false for "yes", 0 and 2, although the default passed with those three is
// true.
TEST_P(TableSectionTest, BooleanRulesOfTableStorage)
{
    insertShared("NEW_SECUR", "ONE=1 \r\nYES=yes\r\nZERO=0\r\nTWO=2\r\n");
    const TSaveConfig s = TSaveConfig::CreateStorage(DestShared, StorageTable, "NEW_SECUR");
    struct Case {
        const char *key;
        bool defaultValue;
        bool expected;
    } cases[] = {
        {"ABSENT", true, true}, {"ABSENT", false, false}, {"ONE", false, true},
        {"YES", true, false},   {"ZERO", true, false},    {"TWO", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s.ReadBool(c.key, c.defaultValue), c.expected);
    }
}

// The name stands on a line without an equals sign and "=1" on a line without a name, so no line
// yields the key DOP_RASH_NEW. Both defaults are tried, because a fixed answer would pass one of
// the checks.
TEST_P(TableSectionTest, AnUnreadableCostsRowGivesTheDefaults)
{
    // The DOP_RASH row as some other program left it: no key of its own.
    insertShared("DOP_RASH", "\x01DOP_RASH_NEW\r\n=1\r\n[DOP_RASH]");
    const TSaveConfig s = TSaveConfig::CreateStorage(DestShared, StorageTable, "DOP_RASH");
    EXPECT_TRUE(s.ReadBool("DOP_RASH_NEW", true));
    EXPECT_FALSE(s.ReadBool("DOP_RASH_NEW", false));
}

TEST_P(TableSectionTest, EmptyWriteRemovesTheKey)
{
    insertShared("DOP_RASH", "A=1\r\nB=2\r\n");
    {
        TSaveConfig s = TSaveConfig::CreateStorage(DestShared, StorageTable, "DOP_RASH");
        s.WriteString("A", "");
        // The removal shows in the same object at once, before anything is written; the row itself
        // changes at the end of the block.
        EXPECT_EQ(s.ReadString("A", "default"), "default");
    }
    EXPECT_EQ(rowsOf("DOP_RASH"), QStringList{":B=2\r\n"});
}

// A section name of blanks only turns every way of writing into a no-op: the cached write, Flush,
// the whole-text write and the destructor at the end of the block. The two rows with blank names
// are there to show that they are neither loaded nor changed, and that no third one appears.
TEST_P(TableSectionTest, BlankSectionLoadsAndWritesNothing)
{
    insertRow("", "A=1\r\n", login());
    insertRow(" ", "A=1\r\n", login());
    {
        TSaveConfig s = TSaveConfig::CreateStorage(DestShared, StorageTable, "  ");
        EXPECT_TRUE(s.CachedLines().isEmpty());
        s.WriteString("B", "2");
        s.Flush();
        s.WriteDbText("C=3");
    }
    EXPECT_EQ(rowCount(), 2);
    EXPECT_EQ(rowsOf(" "), QStringList{login() + ":A=1\r\n"});
}

TEST_P(TableSectionTest, OnlyChangesAreWrittenBack)
{
    {
        const TSaveConfig reader = TSaveConfig::CreateStorage(DestShared, StorageTable, "ModifDateReest");
        // Reading a missing key returns the default 3 without storing it, so the destructor finds
        // nothing to write.
        EXPECT_EQ(reader.ReadInteger("DAYS", 3), 3);
    }
    EXPECT_EQ(rowCount(), 0); // nothing changed, nothing inserted
    {
        TSaveConfig s = TSaveConfig::CreateStorage(DestShared, StorageTable, "ModifDateReest");
        s.WriteInteger("DAYS", 5);
    }
    // The common row names no login.
    EXPECT_EQ(rowsOf("ModifDateReest"), QStringList{":DAYS=5\r\n"});
    {
        TSaveConfig s = TSaveConfig::CreateStorage(DestShared, StorageTable, "ModifDateReest");
        // An erase followed by a write in the same object must leave only the later key: DAYS
        // goes, AFTER stays.
        s.EraseSection();
        s.WriteString("AFTER", "x");
    }
    EXPECT_EQ(rowsOf("ModifDateReest"), QStringList{":AFTER=x\r\n"});
    {
        TSaveConfig s = TSaveConfig::CreateStorage(DestShared, StorageTable, "ModifDateReest");
        s.EraseSection();
    }
    // Erasing empties the text but keeps the row, so the result is one entry with nothing after
    // the colon and not an empty list.
    EXPECT_EQ(rowsOf("ModifDateReest"), QStringList{":"});
}

// Saving merges key by key into the row as it stands at that moment, not as it was loaded. With
// the row present, a drops OLD and appends KEY_A, then b changes KEEP in place and appends KEY_B.
// Without a row, a inserts KEY_A and b adds KEY_B and KEEP in the order it wrote them.
TEST_P(TableSectionTest, TwoUsersSavingDifferentKeysKeepBoth)
{
    for (const bool rowExists : {false, true}) {
        SCOPED_TRACE(rowExists ? "row exists" : "no row yet");
        m_db.exec("DELETE FROM SCL_CONFIG");
        if (rowExists)
            insertShared("DOP_RASH", "OLD=1\r\nKEEP=2\r\n");
        Database first = newConnection();
        Database second = newConnection();
        {
            // Both objects are opened before either writes, so b starts from the old state. Locals
            // are destroyed in reverse order, so b's destructor runs before a's, which has nothing
            // left to write after its Flush.
            TSaveConfig a = TSaveConfig::CreateStorage(DestShared, StorageTable, "DOP_RASH", first);
            TSaveConfig b = TSaveConfig::CreateStorage(DestShared, StorageTable, "DOP_RASH", second);
            a.WriteString("KEY_A", "a");
            a.WriteString("OLD", "");
            b.WriteString("KEY_B", "b");
            b.WriteInteger("KEEP", 3);
            a.Flush();
            // b's destructor writes its keys into the row a has just saved.
        }
        const QStringList expected = rowExists ? QStringList{"KEEP=3", "KEY_A=a", "KEY_B=b"}
                                               : QStringList{"KEY_A=a", "KEY_B=b", "KEEP=3"};
        QStringList values;
        TSaveConfig::CreateStorage(DestShared, StorageTable, "DOP_RASH").GetDbSectionValues(values);
        EXPECT_EQ(values, expected);
        // In the case without a row, b saw none when it was opened, yet it has to update the one a
        // inserted and not add a second.
        EXPECT_EQ(rowCount(), 1);
    }
}

TEST_P(TableSectionTest, RereadingKeepsChangesNotYetWritten)
{
    insertShared("DOP_RASH", "A=1\r\n");
    TSaveConfig s = TSaveConfig::CreateStorage(DestShared, StorageTable, "DOP_RASH");
    s.WriteString("B", "2");
    // Changes the row behind the object's back. Rereading takes the new A=5 and C=7 from the table
    // and then lays the pending B=2 on top; that change still waits to be written, so the object
    // stays modified.
    m_db.exec("UPDATE SCL_CONFIG SET CF_UST = :t", {{"t", "A=5\r\nC=7\r\n"}});
    QStringList values;
    s.ReadSectionValues(values);
    EXPECT_EQ(values, (QStringList{"A=5", "C=7", "B=2"}));
    EXPECT_TRUE(s.IsModified());
}

// WriteDbText replaces the text as a whole and does not merge: the first call inserts the row, the
// second updates it, and B is gone. The final line break is added when the text lacks one.
TEST_P(TableSectionTest, WholeTextWriteUpdatesOrInserts)
{
    TSaveConfig s = TSaveConfig::CreateStorage(DestShared, StorageTable, "DOP_RASH");
    s.WriteDbText("A=1\r\nB=2");
    s.WriteDbText("A=3");
    EXPECT_EQ(rowsOf("DOP_RASH"), QStringList{":A=3\r\n"});
    EXPECT_EQ(s.ReadDbText(), "A=3\r\n");
}

TEST_P(TableSectionTest, FailuresReachTheCallerNotTheDestructor)
{
    m_db.exec("DROP TABLE SCL_CONFIG");
    EXPECT_THROW(TSaveConfig::CreateStorage(DestShared, StorageTable, "DOP_RASH"), mrl::db::SqlError);
    createTable();
    // Held by pointer so that the destructor can be run at a chosen line. After the failed Flush
    // the change is still pending, and the destructor must swallow its own error, since an
    // exception leaving it would end the program.
    auto s = std::make_unique<TSaveConfig>(DestShared, "DOP_RASH", SharedIniFileName, StorageTable);
    s->WriteString("A", "1");
    m_db.exec("DROP TABLE SCL_CONFIG");
    EXPECT_THROW(s->Flush(), mrl::db::SqlError);
    EXPECT_TRUE(s->IsModified());
    EXPECT_NO_THROW(s.reset());
}

TEST_P(TableSectionTest, PerUserRowsBelongToTheirLogin)
{
    if (isPostgres())
        GTEST_SKIP() << "logins of the test server are fixed; the rule is the same on both engines";
    Database petrov = connectAs("petrov");
    {
        TSaveConfig own = TSaveConfig::CreateStorage(DestWorkstation, StorageTable, "GRID", m_db);
        own.WriteString("W", "1");
        TSaveConfig other = TSaveConfig::CreateStorage(DestWorkstation, StorageTable, "GRID", petrov);
        other.WriteString("W", "2");
        // This temporary is destroyed at the end of the statement, so its row is written here and
        // not at the end of the block.
        TSaveConfig::CreateStorage(DestWorkstation, StorageTable, "ONLY_PETROV", petrov).WriteString("X", "1");
    }
    QStringList expected{login() + ":W=1\r\n", "petrov:W=2\r\n"};
    // The test's own login depends on the engine's parameters, so its place relative to petrov is
    // not known beforehand; rowsOf sorts by login.
    expected.sort();
    EXPECT_EQ(rowsOf("GRID"), expected);
    EXPECT_EQ(TSaveConfig::CreateStorage(DestWorkstation, StorageTable, "GRID", petrov).ReadString("W", ""), "2");
    // The common row names no login: a login's own row of that name is not
    // it, so no login steers the others' common settings; the list names
    // the login's own rows.
    insertRow("COMMON", "Z=1\r\n", "sidorov");
    // Only sidorov's row exists at this point. A shared read must ignore it and give the default,
    // and once the row without a login is added the same read gives 2.
    EXPECT_EQ(TSaveConfig::CreateStorage(DestShared, StorageTable, "COMMON", petrov).ReadString("Z", ""), "");
    insertShared("COMMON", "Z=2\r\n");
    EXPECT_EQ(TSaveConfig::CreateStorage(DestShared, StorageTable, "COMMON", petrov).ReadString("Z", ""), "2");
    {
        TSaveConfig common = TSaveConfig::CreateStorage(DestShared, StorageTable, "COMMON", petrov);
        common.WriteString("Z", "3");
    }
    EXPECT_EQ(rowsOf("COMMON"), (QStringList{":Z=3\r\n", "sidorov:Z=1\r\n"}));
    QStringList sections;
    TSaveConfig::CreateStorage(DestWorkstation, StorageTable, "GRID", petrov).ReadSections(sections);
    // The listing of a workstation object holds petrov's own two sections; COMMON is missing
    // because its rows have no login or another one.
    EXPECT_EQ(sections, (QStringList{"GRID", "ONLY_PETROV"}));
}

TEST_P(TableSectionTest, ListsTheLoginsSections)
{
    {
        TSaveConfig::CreateStorage(DestShared, StorageTable, "B_SECTION").WriteString("K", "1");
        TSaveConfig::CreateStorage(DestWorkstation, StorageTable, "A_SECTION").WriteString("K", "1");
    }
    insertRow("C_SECTION", "K=1\r\n", "somebody_else");
    QStringList list{"stale"};
    // The object is a shared one, yet the listing goes by login: neither the common row nor the
    // row of somebody_else counts, and the old content of the list is dropped.
    TSaveConfig::CreateStorage(DestShared, StorageTable, "X").ListDbSections(list);
    // B_SECTION is the common row, which names no login.
    EXPECT_EQ(list, QStringList{"A_SECTION"});
}

// TEST_P only defines test patterns; they run for the parameters given by an instantiation such as
// this one.
MAREL_DB_ENGINES(TableSectionTest);

} // namespace
