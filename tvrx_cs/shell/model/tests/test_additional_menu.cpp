// The additional menu: the menu file read as the old program read it, the
// command split into a program and its arguments, and the checks on both.

#include "tvrx_cs/shell/model/AdditionalMenu.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace tvrx::test {
namespace {

class AdditionalMenuTest : public ::testing::Test {
protected:
    // Writing a name again replaces its content, which the loop over the flags relies on.
    QString write(const QString &name, const QByteArray &text, QFileDevice::Permissions extra = {})
    {
        const QString path = m_dir.path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        // Set outright, so the umask of the test run cannot change the outcome: the owner reads
        // and writes, and others get just what extra names.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | extra);
        return path;
    }
    QTemporaryDir m_dir;
};

TEST_F(AdditionalMenuTest, TheFileIsReadUpToTheFirstMissingCaptionWithExactFlags)
{
    // There is no Caption[1], so reading stops there and entry 2 never appears, although it is
    // complete.
    const QString path = write("menu.ini", "[PBMENU]\r\n"
                                           "Caption[0]=Sklad\r\nPath[0]=/opt/marel/sclad -x\r\nWait[0]=yes\r\nWinState[0]=max\r\n"
                                           "Caption[2]=Hidden\r\nPath[2]=/bin/true\r\n");
    const std::vector<TAdditionalMenuEntry> one = ReadAdditionalMenu(path);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].name, "PBMenu0");
    EXPECT_EQ(one[0].caption, "Sklad");
    // "yes" is not "Yes": no waiting; "max" is not converted.
    EXPECT_EQ(one[0].command, "/opt/marel/sclad -x#A1#D1#0m");

    // The first digit is the waiting, the second the window state: Min is 1, Max 2, Normal 0. With
    // nullptr neither line is written, and the result is "10": a missing Wait means waiting,
    // whereas the misspelt "yes" above means none.
    const struct {
        const char *wait, *state, *flags;
    } flags[] = {{"Yes", "Min", "11"}, {nullptr, nullptr, "10"}, {"No", "Max", "02"}, {"Yes", "Normal", "10"}};
    for (const auto &f : flags) {
        QByteArray text = "[PBMENU]\r\nCaption[0]=A\r\nPath[0]=/bin/true\r\n";
        if (f.wait)
            text += QByteArray("Wait[0]=") + f.wait + "\r\nWinState[0]=" + f.state + "\r\n";
        EXPECT_EQ(ReadAdditionalMenu(write("f.ini", text))[0].command, QString("/bin/true#A1#D1#") + f.flags) << f.flags;
    }
    // A path that carries the marker keeps its own flags.
    EXPECT_EQ(ReadAdditionalMenu(write("m.ini", "[PBMENU]\r\nCaption[0]=A\r\nPath[0]=/bin/app#A1#D1#02 -q\r\n"))[0].command,
              "/bin/app#A1#D1#02 -q");
    EXPECT_TRUE(ReadAdditionalMenu(m_dir.path() + "/missing.ini").empty());
}

TEST_F(AdditionalMenuTest, ACommandBecomesAProgramWithItsArgumentsAndTheLoginOnly)
{
    // The two characters after the marker become wait and state, and what follows them becomes
    // arguments. The login always comes last. Quotes hold an argument with spaces together,
    // backslashes turn into slashes, and a command without the marker neither waits nor sets a
    // state other than 0.
    const struct {
        const char *command;
        const char *program;
        QStringList arguments;
        bool wait;
        char state;
    } cases[] = {
        {"/opt/marel/report#A1#D1#10", "/opt/marel/report", {"ivanov"}, true, '0'},
        {"/opt/marel/app#A1#D1#02 -q \"две части\"", "/opt/marel/app", {"-q", "две части", "ivanov"}, false, '2'},
        {"C:\\MAREL\\dts.exe#A1#D1#11", "C:/MAREL/dts.exe", {"ivanov"}, true, '1'},
        {"plain", "plain", {"ivanov"}, false, '0'},
    };
    for (const auto &c : cases) {
        const TAdditionalCommand r = ParseAdditionalCommand(QString::fromUtf8(c.command), "ivanov");
        EXPECT_EQ(r.program, QString::fromUtf8(c.program)) << c.command;
        EXPECT_EQ(r.arguments, c.arguments) << c.command;
        EXPECT_EQ(r.wait, c.wait) << c.command;
        EXPECT_EQ(r.state, QChar(c.state)) << c.command;
    }
    // Refused are the program name ERROR, an empty program and a quote left open. The nullptr ends
    // the loop.
    const char *const bad[] = {"ERROR#A1#D1#10", "#A1#D1#10", "/bin/app \"open", nullptr};
    for (const char *const *b = bad; *b; ++b)
        EXPECT_THROW(ParseAdditionalCommand(QString::fromUtf8(*b), "ivanov"), mrl::Error) << *b;
    // The limit lies at 200 characters before the marker: "/bin/" and 195 letters make exactly 200
    // and pass, one more letter fails.
    EXPECT_NO_THROW(ParseAdditionalCommand("/bin/" + QString(195, u'a') + "#A1#D1#10", "x"));
    EXPECT_THROW(ParseAdditionalCommand("/bin/" + QString(196, u'a') + "#A1#D1#10", "x"), mrl::Error);
}

TEST_F(AdditionalMenuTest, OnlyAFileOfTheUserThatOthersCannotWriteIsTaken)
{
    // Only the owner may write this one; the next two differ from it by permissions alone, so
    // their refusal comes from those.
    const QString good = write("test.ini", "[PBMENU]\r\n");
    write("open.ini", "[PBMENU]\r\n", QFileDevice::WriteOther | QFileDevice::ReadOther);
    write("group.ini", "[PBMENU]\r\n", QFileDevice::WriteGroup);
    EXPECT_EQ(CheckAdditionalMenuFile(good, "/nowhere"), good);
    EXPECT_EQ(CheckAdditionalMenuFile("W:\\test.ini", m_dir.path()), good); // a Windows path: the client folder
    EXPECT_EQ(CheckAdditionalMenuFile("test.ini", m_dir.path()), good);
    // The empty name and "." name no file in the folder and are refused like a missing one.
    for (const char *name : {"open.ini", "group.ini", "missing.ini", "", "."})
        EXPECT_THROW(CheckAdditionalMenuFile(QString::fromUtf8(name), m_dir.path()), mrl::Error) << name;
}

TEST(StartErrorTextTest, CodesGiveTheirTexts)
{
    // 32 is the one code here that means success; a code without a text, such as 7, gives an empty
    // string.
    EXPECT_EQ(StartErrorText(2), "File was not found");
    EXPECT_EQ(StartErrorText(21), "Application requires 32-bit extensions");
    EXPECT_EQ(StartErrorText(32), "No error");
    EXPECT_EQ(StartErrorText(7), "");
}

} // namespace
} // namespace tvrx::test
