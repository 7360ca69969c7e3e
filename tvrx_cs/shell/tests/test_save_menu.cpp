// The switch "***SAVEMENU": the menu-name file and the name=value list.

#include "ShellTestSupport.h"

#include "tvrx_cs/shell/model/MainMenuDefinition.h"
#include "tvrx_cs/shell/model/MenuNames.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace tvrx::test {
namespace {

using SaveMenu = ShellTest;

// An unreadable file and an empty one both come back as an empty array, so a caller has to assert
// that there are bytes before it looks at their content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(SaveMenu, FirstParameterWritesNamesAndCaptionsInWindows1251)
{
    const QString path = MenuNameFilePath();
    removeAtEnd(path);
    // The second parameter shows that only the first place matters for the switch: an ordinary
    // setting may follow it.
    mrl::CommandLine::set({"***SAVEMENU", "SERVER NAME=x"});

    auto form = startedForm();

    const QByteArray bytes = readAll(path);
    ASSERT_FALSE(bytes.isEmpty());
    // "N24=&Товары" in Windows-1251, each line ended by CR LF.
    EXPECT_TRUE(bytes.contains("N24=&\xD2\xEE\xE2\xE0\xF0\xFB\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_FALSE(bytes.contains("\n\n"));

    QStringDecoder decoder("windows-1251");
    QStringList lines = QString(decoder.decode(bytes)).split("\r\n");
    // The text ends with CR LF, so split leaves one empty string after the last line; it goes
    // before the comparison.
    lines.removeLast();
    QStringList expected;
    // The expected lines come from the walk over the form's captions, so the comparison checks the
    // order of the lines as well as their text.
    WalkFormResourceCaptions([&expected](const QString &name, const QString &caption) {
        expected << name + '=' + caption;
    });
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(lines.contains("N131=-"));
    EXPECT_TRUE(lines.contains("SaveItem=Сохранить для экспорта в MS Excel"));
    // The filter looks for the text anywhere in a line, so neither a name nor a caption may hold
    // it.
    EXPECT_FALSE(lines.filter("m_SetupMenu").size());

    // The program starts as usual and asks for the login.
    EXPECT_TRUE(steps().calls.contains("OpenSession"));
    EXPECT_TRUE(form->sessionStarted());
}

TEST_F(SaveMenu, OnlyTheExactSwitchAsFirstParameterCounts)
{
    const QStringList commandLines[] = {
        {},
        {"x=1", "***SAVEMENU"},
        {"***savemenu"},
        {"***SAVEMENU "},
    };
    const QString path = MenuNameFilePath();
    for (const QStringList &params : commandLines) {
        SCOPED_TRACE(params.join(' ').toStdString());
        freshRun();
        removeAtEnd(path);
        mrl::CommandLine::set(params);
        TForm512 form;
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST_F(SaveMenu, WriteFailureIsShownAndStartUpGoesOn)
{
    // A folder where the file should be: it cannot be written.
    makeFolder(MenuNameFilePath());
    mrl::CommandLine::set({"***SAVEMENU"});

    auto form = startedForm();

    // An assertion, because the next line takes the first error and an empty list has none.
    ASSERT_EQ(steps().errors.size(), 1);
    EXPECT_TRUE(steps().errors.first().startsWith("Не удалось записать файл " + MenuNameFilePath()));
    EXPECT_TRUE(form->sessionStarted());
}

TEST(MenuNameList, SetNameValueAddsReplacesAndRemoves)
{
    struct Case {
        QStringList before;
        const char *name;
        const char *value;
        QStringList after;
    };
    // Names compare whole and without regard to case: "n2" replaces "N2=b" in its place and brings
    // its own spelling, while "N1" leaves "N10=a" alone. An empty value removes the entry, or does
    // nothing when there is none.
    const Case cases[] = {
        {{}, "N1", "&Реестры", {"N1=&Реестры"}},
        {{"N1=a", "N2=b"}, "n2", "c", {"N1=a", "n2=c"}},
        {{"N1=a", "N2=b"}, "N1", "", {"N2=b"}},
        {{"N1=a"}, "N3", "", {"N1=a"}},
        {{"N10=a"}, "N1", "b", {"N10=a", "N1=b"}},
    };
    for (const Case &c : cases) {
        QStringList list = c.before;
        SetNameValue(list, c.name, c.value);
        EXPECT_EQ(list, c.after) << c.name << "=" << c.value;
    }
}

} // namespace
} // namespace tvrx::test
