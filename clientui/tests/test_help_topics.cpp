#include "clientui/HelpTopics.h"
#include "clientui/MessageDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace tvrx;

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html></html>");
}

TEST(HelpTopicsTest, TopicPageThenContentsThenTheFileItself)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    touch(d + "/help/crm/4010.html");
    const struct {
        const char *installed; // besides help/crm/4010.html
        int context;
        const char *expected; // relative to the folder; empty: none
    } cases[] = {
        {nullptr, 4010, "help/crm/4010.html"},
        {nullptr, 6040, ""},                       // no page, no contents, no file
        {"help/crm/index.html", 6040, "help/crm/index.html"},
        {"help/crm/index.html", 0, "help/crm/index.html"}, // 0 is the contents, never "0.html"
        {"crm.hlp", 0, "help/crm/index.html"},
    };
    for (const auto &c : cases) {
        if (c.installed)
            touch(d + "/" + c.installed);
        const QString expected = *c.expected ? QDir(d).filePath(c.expected) : QString();
        EXPECT_EQ(HelpTopicPath(d, "crm.hlp", c.context), expected) << c.context << " " << (c.installed ? c.installed : "");
    }
    QFile::remove(d + "/help/crm/index.html");
    EXPECT_EQ(HelpTopicPath(d, "crm.hlp", 12), QDir(d).filePath("crm.hlp"));
    EXPECT_EQ(HelpTopicPath(d, "", 4010), QString());
    // A folder of that name is no help file.
    QDir(d).mkpath("tvrx.hlp");
    EXPECT_EQ(HelpTopicPath(d, "tvrx.hlp", 0), QString());
}

TEST(HelpTopicsTest, TheKeyAndTheCallOpenTheTopicOrTellItIsMissing)
{
    QTemporaryDir dir;
    qputenv("MAREL_PROGRAM_DIR", dir.path().toUtf8());
    touch(dir.path() + "/help/crm/6010.html");
    SetHelpFile("crm.hlp");
    QList<QUrl> opened;
    const THelpOpener previousOpener = SetHelpOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    QStringList messages;
    const TMessageResponder previous = SetMessageResponder([&](const TMessageRequest &r) {
        messages << r.text;
        return QMessageBox::Ok;
    });

    QWidget window;
    auto *field = new QLineEdit(&window);
    int context = 6010;
    InstallHelpKey(&window, [&] { return context; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), QDir(dir.path()).filePath("help/crm/6010.html"));
    // The topic is asked for at the key: the window's state may have moved it.
    context = 6020;
    QTest::keyClick(field, Qt::Key_F1);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(messages, QStringList{"Файл помощи crm.hlp не найден"});

    // A viewer that cannot open it is told, not taken for success.
    SetHelpOpener([](const QUrl &) { return false; });
    messages.clear();
    ShowHelpContext(6010);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Не удалось открыть файл помощи ")) << messages[0].toStdString();

    // A program naming none has one after its own name.
    SetHelpFile({});
    EXPECT_EQ(HelpFile(), QCoreApplication::applicationName() + ".hlp");

    SetMessageResponder(previous);
    SetHelpOpener(previousOpener);
    qunsetenv("MAREL_PROGRAM_DIR");
}

} // namespace
