/*
 * Runs mrl::IniFile against real files in a temporary folder, comparing the values it answers and,
 * for many writes, the exact bytes left on disk. Tests with prepared content put the bytes down
 * first and build the object afterwards, since it answers from what it has loaded. A write takes
 * in the file's present state before saving, so changes by others survive and an unreadable file
 * refuses the write. Text is Windows-1251 with CR LF unless the file starts with the UTF-8 mark.
 */
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTime>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using mrl::IniFile;

namespace {

// The fixture as another program writes it: Windows-1251 bytes, CR LF, a
// Cyrillic section twice (the first counts), keys with blanks around '='.
const QByteArray FixtureBytes(
    "; \xF1\xEA\xEB\xE0\xE4 \xE8 \xEF\xE0\xF0\xEE\xEB\xE8\x0D\x0A"
    "[\xD1\xEA\xEB\xE0\xE4]\x0D\x0A"
    "\xCD\xE0\xE7\xE2\xE0\xED\xE8\xE5 = \x22\xC3\xEB\xE0\xE2\xED\xFB\xE9 \xF1\xEA\xEB\xE0\xE4\x22\x0D\x0A"
    "  PASSWORD =secret\x0D\x0A"
    "PASSWORD=other\x0D\x0A"
    "SERVER NAME = srv1\x0D\x0A"
    "Hex=0x1F\x0D\x0A"
    "Dec=-42\x0D\x0A"
    "Bad=12abc\x0D\x0A"
    "Flag=1\x0D\x0A"
    "Zero=0\x0D\x0A"
    "Empty=\x0D\x0A"
    "Date=5.3.2024\x0D\x0A"
    "Stamp=05.03.2024 14:07:09\x0D\x0A"
    "Float=12.25\x0D\x0A"
    "\x0D\x0A"
    "[\xF1\xEA\xEB\xE0\xE4]\x0D\x0A"
    "\xCD\xE0\xE7\xE2\xE0\xED\xE8\xE5=\xE2\xF2\xEE\xF0\xEE\xE9\x0D\x0A"
    "[Other]\x0D\x0A"
    "a=1\x0D\x0A");

// GoogleTest builds a new fixture for each test, so each has its own folder, removed with the
// fixture. SetUp only names the file: until a test writes it, m_path points at nothing, and some
// tests depend on that.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.path() + QStringLiteral("/fixture.ini");
    }

    // Replaces the whole content, as WriteOnly truncates. Without a path it writes the fixture's
    // own file.
    void writeBytes(const QByteArray &bytes, const QString &path = QString())
    {
        QFile f(path.isEmpty() ? m_path : path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Gives the raw bytes, so encoding, line ends and blanks are compared exactly. A file that
    // cannot be opened gives an empty array, just as an empty file does.
    QByteArray bytes(const QString &path = QString()) const
    {
        QFile f(path.isEmpty() ? m_path : path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir{mrl::folders::tempFolder() + QStringLiteral("ini-XXXXXX")};
    QString m_path;
};

TEST_F(IniFileTest, ReadsWindows1251NamesAndValuesWithoutRegardToCase)
{
    writeBytes(FixtureBytes);
    const IniFile ini(m_path);
    // The key stands in the file as "Название " with a blank, and its value in double quotes; the
    // read finds the key without the blank and drops the quotes.
    EXPECT_EQ(ini.readString("Склад", "Название"), "Главный склад");
    EXPECT_EQ(ini.readString("СКЛАД", "НАЗВАНИЕ"), "Главный склад");
    EXPECT_EQ(ini.readString("склад", "название"), "Главный склад"); // the first copy counts
    EXPECT_EQ(ini.readString("other", "A"), "1");
    EXPECT_EQ(ini.readString("Склад", "Нет", "по умолчанию"), "по умолчанию");
    // A section that occurs twice is listed once, under the spelling of its first copy.
    EXPECT_EQ(ini.readSections(), (QStringList{"Склад", "Other"}));
}

TEST_F(IniFileTest, KeysKeepTheirTrailingBlanks)
{
    writeBytes(FixtureBytes);
    const IniFile ini(m_path);
    // Both spellings exist: each answers for itself.
    EXPECT_EQ(ini.readString("Склад", "PASSWORD "), "secret");
    // The exact name wins over the one that differs by a trailing blank, although the latter
    // stands earlier in the file.
    EXPECT_EQ(ini.readString("Склад", "PASSWORD"), "other");
    // Only "SERVER NAME " exists: the name without the blank still finds it.
    EXPECT_EQ(ini.readString("Склад", "SERVER NAME"), "srv1");
    // The listing keeps file order and the trailing blanks, so a listed name can be passed back
    // and meets its own line.
    EXPECT_EQ(ini.readSection("Склад").mid(0, 4),
              (QStringList{"Название ", "PASSWORD ", "PASSWORD", "SERVER NAME "}));

    writeBytes("[SERVER]\r\nPASSWORD =x\r\n");
    IniFile only(m_path);
    EXPECT_EQ(only.readString("SERVER", "PASSWORD"), "x");
    // The write finds its line by the same tolerant match as the read. It changes the value in
    // place and leaves the blank before '='; otherwise a second PASSWORD line would appear.
    only.writeString("SERVER", "PASSWORD", "y");
    EXPECT_EQ(bytes(), "[SERVER]\r\nPASSWORD =y\r\n");
}

TEST_F(IniFileTest, OnlyBlanksAndTabsAroundAValueAreDropped)
{
    // Byte 160 of Windows-1251 (U+00A0) separates the parts of saved filter
    // rows and ends the last one: it is part of the value.
    writeBytes("[F]\r\nFilt= ID\xA0<\xA0" "9\xA0" "1\xA0 \t\r\nLead=\xA0x\r\nTab=\tv\t\r\n");
    IniFile ini(m_path);
    const QChar nbsp(0x00A0);
    // The ordinary blanks and the tab at both ends are gone, but the final no-break space stays. A
    // general trim such as QString::trimmed would remove it, because U+00A0 counts as a space
    // there.
    EXPECT_EQ(ini.readString("F", "Filt"), QString("ID") + nbsp + "<" + nbsp + "9" + nbsp + "1" + nbsp);
    EXPECT_EQ(ini.readString("F", "Lead"), QString(nbsp) + "x");
    EXPECT_EQ(ini.readString("F", "Tab"), "v");
    const QString written = QString("a") + nbsp;
    ini.writeString("F", "New", written);
    // A new object loads the file again, so this proves the final no-break space reached the disk
    // and not just the memory of ini.
    EXPECT_EQ(IniFile(m_path).readString("F", "New"), written);
}

TEST_F(IniFileTest, TypedReadsFollowTheProfileRules)
{
    writeBytes(FixtureBytes);
    const IniFile ini(m_path);
    const QString s = "Склад";

    struct IntCase { const char *key; int expected; };
    // 0x1F is read as hexadecimal, 31. A value that is not wholly a number, like 12abc, gives the
    // default instead of its leading 12, and so does an empty one.
    for (const IntCase &c : {IntCase{"Hex", 31}, IntCase{"Dec", -42}, IntCase{"Bad", 7},
                             IntCase{"Empty", 7}, IntCase{"Missing", 7}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.readInteger(s, c.key, 7), c.expected);
    }
    struct BoolCase { const char *key; bool def; bool expected; };
    // A flag is read as a number: non-zero is true, so Hex with 31 counts as set. Where there is
    // no number the default decides.
    for (const BoolCase &c : {BoolCase{"Flag", false, true}, BoolCase{"Hex", false, true},
                              BoolCase{"Zero", true, false}, BoolCase{"Bad", true, true},
                              BoolCase{"Missing", true, true}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.readBool(s, c.key, c.def), c.expected);
    }
    EXPECT_DOUBLE_EQ(ini.readFloat(s, "Float", 0), 12.25);
    EXPECT_DOUBLE_EQ(ini.readFloat(s, "Bad", -1), -1);
    // Day and month may have one digit on reading, though writing pads them to two.
    EXPECT_EQ(ini.readDate(s, "Date", QDate()), QDate(2024, 3, 5));
    EXPECT_EQ(ini.readDate(s, "Bad", QDate(2000, 1, 1)), QDate(2000, 1, 1));
    EXPECT_EQ(ini.readDateTime(s, "Stamp", QDateTime()), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    // A date without a time reads as midnight, the counterpart of midnight being written as a bare
    // date.
    EXPECT_EQ(ini.readDateTime(s, "Date", QDateTime()), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(ini.readTime(s, "Missing", QTime(1, 2)), QTime(1, 2));
}

TEST_F(IniFileTest, TypedWritesUseTheRunsFormats)
{
    IniFile ini(m_path);
    ini.writeInteger("T", "Int", -5);
    ini.writeBool("T", "Yes", true);
    ini.writeBool("T", "No", false);
    // Floats are written with 15 significant digits. That gives fifteen threes here, and turns 0.1
    // + 0.2, which is 0.30000000000000004 as a double, into 0.3.
    ini.writeFloat("T", "Third", 1.0 / 3);
    ini.writeFloat("T", "Sum", 0.1 + 0.2);
    ini.writeDate("T", "Date", QDate(2024, 3, 5));
    // A time of exactly midnight is left out of the text; the next stamp keeps its 09:08:07.
    ini.writeDateTime("T", "Midnight", QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    ini.writeDateTime("T", "Stamp", QDateTime(QDate(2024, 3, 5), QTime(9, 8, 7)));
    ini.writeTime("T", "Time", QTime(9, 8, 7));
    EXPECT_EQ(bytes(), "[T]\r\nInt=-5\r\nYes=1\r\nNo=0\r\nThird=0.333333333333333\r\nSum=0.3\r\n"
                       "Date=05.03.2024\r\nMidnight=05.03.2024\r\nStamp=05.03.2024 09:08:07\r\n"
                       "Time=09:08:07\r\n");
    const IniFile back(m_path);
    EXPECT_EQ(back.readTime("T", "Time", QTime()), QTime(9, 8, 7));
    EXPECT_EQ(back.readDateTime("T", "Stamp", QDateTime()), QDateTime(QDate(2024, 3, 5), QTime(9, 8, 7)));
}

TEST_F(IniFileTest, MissingFileReadsAsEmptyAndIsCreatedByTheFirstWrite)
{
    IniFile ini(m_path);
    EXPECT_EQ(ini.readInteger("S", "K", 3), 3);
    EXPECT_FALSE(ini.sectionExists("S"));
    // Removing from a file that does not exist must neither raise nor create it.
    ini.deleteKey("S", "K");
    ini.eraseSection("S");
    EXPECT_FALSE(QFileInfo::exists(m_path));

    ini.writeString("Раздел", "Ключ", "Значение");
    ASSERT_TRUE(QFileInfo::exists(m_path));
    // The new file gets Windows-1251 bytes without a mark in front, and the section header is
    // added before its first key.
    EXPECT_EQ(bytes(), QByteArray("[\xD0\xE0\xE7\xE4\xE5\xEB]\r\n\xCA\xEB\xFE\xF7="
                                  "\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5\r\n"));
}

TEST_F(IniFileTest, AbsentAndEmptyValuesDiffer)
{
    writeBytes(FixtureBytes);
    const IniFile ini(m_path);
    // The optional is filled with an empty string here, whereas a missing key gives nullopt.
    // Callers that must tell the two apart need value or valueExists.
    EXPECT_EQ(ini.value("Склад", "Empty"), QString());
    EXPECT_TRUE(ini.valueExists("Склад", "Empty"));
    EXPECT_EQ(ini.value("Склад", "Missing"), std::nullopt);
    EXPECT_FALSE(ini.valueExists("Нет", "a"));
    // A key that is present but empty beats the default; the default stands in for an absent key.
    EXPECT_EQ(ini.readString("Склад", "Empty", "def"), "");
}

TEST_F(IniFileTest, WritesKeepEveryOtherLine)
{
    writeBytes(FixtureBytes);
    IniFile ini(m_path);
    // The section and key are matched without regard to case, and the line keeps the file's
    // spelling. The old blank after '=' and the quotes go with the old value.
    ini.writeString("склад", "название", "Северный");
    ini.writeString("Склад", "New", "1");
    ini.writeString("Other", "b", "2");

    QByteArray expected = FixtureBytes;
    expected.replace("= \x22\xC3\xEB\xE0\xE2\xED\xFB\xE9 \xF1\xEA\xEB\xE0\xE4\x22", "=\xD1\xE5\xE2\xE5\xF0\xED\xFB\xE9");
    // A new key goes below the last key of the first matching section, before the blank line that
    // parts it from the next, so the file's layout is kept.
    expected.replace("Float=12.25\r\n", "Float=12.25\r\nNew=1\r\n");
    expected.append("b=2\r\n");
    EXPECT_EQ(bytes(), expected);
}

TEST_F(IniFileTest, AWriteKeepsWhatAnotherProgramWroteMeanwhile)
{
    IniFile first(m_path);
    IniFile second(m_path); // read while the file did not exist
    first.writeString("S", "A", "1");
    // The second object loaded an empty state. Saving from that alone would wipe out A, so the
    // write has to read the file again before it adds B.
    second.writeString("S", "B", "2");
    EXPECT_EQ(second.readString("S", "A"), "1");
    EXPECT_EQ(first.readString("S", "B"), ""); // not re-read yet
    // Another object's write becomes visible to a reader through reload; reads alone do not look
    // at the disk.
    first.reload();
    EXPECT_EQ(first.readString("S", "B"), "2");
}

TEST_F(IniFileTest, Utf8FileStaysUtf8)
{
    writeBytes(QByteArray("\xEF\xBB\xBF[Раздел]\nКлюч=значение\n"));
    IniFile ini(m_path);
    EXPECT_EQ(ini.readString("раздел", "ключ"), "значение");
    ini.writeString("Раздел", "Ещё", "да");
    // The mark and the encoding are kept, but the lines that ended in LF come out with CR LF.
    EXPECT_EQ(bytes(), QByteArray("\xEF\xBB\xBF") + QString("[Раздел]\r\nКлюч=значение\r\nЕщё=да\r\n").toUtf8());
}

TEST_F(IniFileTest, ValuesAndNamesAreChecked)
{
    IniFile ini(m_path);
    ini.writeString("S", "K", "two\r\nlines\nhere");
    // CR LF counts as one break and becomes one blank, not two. A break left in the value would
    // start a new line of the file.
    EXPECT_EQ(ini.readString("S", "K"), "two lines here");
    ini.writeString("S", "Q", "  'quoted'  ");
    // The outer blanks go first and then the pair of single quotes, so such a value does not come
    // back as it was written.
    EXPECT_EQ(ini.readString("S", "Q"), "quoted");

    // These names would be read back as something else: a ']' ends the header early, a '=' ends
    // the key, a leading '[' looks like a section, and a break splits the line.
    for (const auto &[section, key] : {std::pair{"S]", "K"}, std::pair{"S\n", "K"}, std::pair{"S", "K=1"},
                                       std::pair{"S", "K\r"}, std::pair{"S", "[K"}}) {
        SCOPED_TRACE(QString(section + QString("|") + key).toStdString());
        // The refusal is an InternalError; any other exception leaves the test and fails it.
        try {
            ini.writeString(section, key, "v");
            ADD_FAILURE() << "the name was taken";
        } catch (const mrl::InternalError &e) {
            // The message shows the refused name on one line, its breaks escaped.
            EXPECT_FALSE(e.message().contains(u'\n') || e.message().contains(u'\r')) << e.message().toStdString();
        }
    }
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    writeBytes(FixtureBytes);
    IniFile ini(m_path);
    // The exact spelling is deleted and the line with the trailing blank is left alone, which the
    // next two reads confirm.
    ini.deleteKey("Склад", "PASSWORD");
    EXPECT_EQ(ini.readString("Склад", "PASSWORD "), "secret");
    EXPECT_EQ(ini.readString("Склад", "PASSWORD"), "secret"); // now found without its blank
    ini.eraseSection("СКЛАД");
    EXPECT_FALSE(ini.sectionExists("Склад")); // the second copy went too
    // Erasing takes the header, its keys and the blank line after them, while the comment above
    // the section stays.
    EXPECT_EQ(bytes(), QByteArray("; \xF1\xEA\xEB\xE0\xE4 \xE8 \xEF\xE0\xF0\xEE\xEB\xE8\r\n[Other]\r\na=1\r\n"));
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNotOverwritten)
{
    // A folder where the file should be exists but cannot be read as a file.
    ASSERT_TRUE(mrl::folders::ensureFolder(m_dir.path() + "/folder.ini"));
    IniFile folder(m_dir.path() + "/folder.ini");
    EXPECT_THROW(folder.writeString("S", "K", "v"), mrl::Error);
    EXPECT_TRUE(QFileInfo(m_dir.path() + "/folder.ini").isDir());

    // Permission bits do not stop root, so the second half would prove nothing there. The folder
    // check above has already run.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    writeBytes(FixtureBytes);
    // Writing stays permitted and reading does not. An overwrite would thus succeed at the system
    // level, and the refusal has to come from the failed read.
    ASSERT_TRUE(QFile::setPermissions(m_path, QFileDevice::WriteOwner));
    IniFile ini(m_path);
    // The section exists in the file, yet an unreadable file answers as an empty one without
    // raising; it is the write that reports the trouble.
    EXPECT_FALSE(ini.sectionExists("Other"));
    EXPECT_THROW(ini.writeString("Other", "b", "2"), mrl::Error);
    // Reading must be allowed again before bytes() can compare the content.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(bytes(), FixtureBytes);
}

// A pipe nobody writes to would block the start, a device would be read
// without end: both read as empty at once and are not replaced by a write.
TEST_F(IniFileTest, OnlyRegularFilesAreRead)
{
    const QString pipe = m_dir.path() + "/pipe.ini";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = m_dir.path() + "/device.ini";
    ASSERT_TRUE(QFile::link("/dev/zero", device));
    for (const QString &path : {pipe, device}) {
        IniFile ini(path);
        EXPECT_FALSE(ini.sectionExists("S")) << path.toStdString();
        try {
            ini.writeString("S", "K", "v");
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains("это не обычный файл")) << e.message().toStdString();
        }
    }
    // Saving by renaming a new file over the path would leave a regular file here; the pipe and
    // the link must still be what they were.
    EXPECT_FALSE(QFileInfo(pipe).isFile());
    EXPECT_TRUE(QFileInfo(device).isSymLink());
}

TEST_F(IniFileTest, AFailedWriteRaisesTheUsersMessage)
{
    // A regular file stands where the path needs a folder, so creating the folder fails, for root
    // as well.
    writeBytes("x", m_dir.path() + "/plain");
    IniFile ini(m_dir.path() + "/plain/sub.ini"); // its folder cannot exist
    try {
        ini.writeString("S", "K", "v");
        FAIL() << "no error";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().startsWith("Не удалось записать файл настроек")) << e.message().toStdString();
    }
}

TEST_F(IniFileTest, RelativePathsAreFilesOfTheWindowsFolder)
{
    EXPECT_EQ(IniFile("marel.ini").fileName(), mrl::folders::windowsFolder() + "marel.ini");
    // Backslashes in a relative name are turned into slashes, so a Windows-style subfolder works.
    // An absolute path is taken as it is.
    EXPECT_EQ(IniFile("sub\\x.ini").fileName(), mrl::folders::windowsFolder() + "sub/x.ini");
    EXPECT_EQ(IniFile(m_path).fileName(), m_path);
}

// A derived reader that answers one key itself: every typed read and the
// section listing must see it.
class OverridingIni : public IniFile {
public:
    using IniFile::IniFile;
    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = QString()) const override
    {
        return key == "Dec" ? QStringLiteral("99") : IniFile::readString(section, key, defaultValue);
    }
    QStringList written;
    // Records the text before passing it on, so the test sees what the typed writers handed over
    // while the file is still written.
    void writeString(const QString &section, const QString &key, const QString &value) override
    {
        written << key + "=" + value;
        IniFile::writeString(section, key, value);
    }
};

TEST_F(IniFileTest, TypedAccessGoesThroughTheVirtualStringOperations)
{
    writeBytes(FixtureBytes);
    OverridingIni ini(m_path);
    EXPECT_EQ(ini.readInteger("Склад", "Dec", 0), 99);
    EXPECT_TRUE(ini.readSectionValues("Склад").contains("Dec=99"));
    // value reads the stored text directly and does not pass through the overridden readString, so
    // it still shows -42.
    EXPECT_EQ(ini.value("Склад", "Dec"), "-42");
    ini.writeBool("Склад", "Flag", false);
    ini.writeDate("Склад", "Date", QDate(2024, 1, 2));
    // The typed writers turn their value into text first and then call writeString, so an override
    // sees finished strings such as 02.01.2024.
    EXPECT_EQ(ini.written, (QStringList{"Flag=0", "Date=02.01.2024"}));
}

} // namespace
