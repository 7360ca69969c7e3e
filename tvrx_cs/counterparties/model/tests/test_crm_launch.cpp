// "Открыть CRM": the program gets its parameters without the password, and
// the password on its standard input.

#include "tvrx_cs/counterparties/model/CrmLaunch.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace tvrx;

namespace {

// Runs OpenCrm against a shell script that takes the CRM program's place and writes down its
// arguments, the first line of its input and its working folder, then compares those records with
// what was passed in. The script ends by writing to a fifo, so the records are not read before
// they are complete. The second test covers the messages returned when the program is missing or
// can't be run; an empty string means it was started.
TEST(CrmLaunch, ThePasswordGoesThroughStandardInputNotTheCommandLine)
{
    QTemporaryDir dir;
    const QString done = dir.filePath(QStringLiteral("done"));
    // The fifo must exist before the script runs, or its last echo would create a plain file and
    // nothing would make the test wait.
    ASSERT_EQ(::mkfifo(QFile::encodeName(done).constData(), 0600), 0);
    // A stand-in for MarelCRM: its parameters, its input and its folder.
    const QString program = dir.filePath(QStringLiteral("Marel CRM.sh"));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > args.txt\nhead -n 1 > input.txt\npwd > folder.txt\necho ok > done\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The blanks, the semicolon and the $( ) would come back changed if a shell ever interpreted
    // the password.
    const TCrmLogin login{QStringLiteral("db.firm.local"), QStringLiteral("firm"), QStringLiteral("ivanov"),
                          QStringLiteral("Секрет; $(rm -rf ~) 1")};
    ASSERT_EQ(OpenCrm(program, login, 4, QStringLiteral("О'НИЛ")), QString());
    QFile finished(done); // opening the fifo waits for the program's last line
    ASSERT_TRUE(finished.open(QIODevice::ReadOnly));
    EXPECT_EQ(finished.readAll().trimmed(), "ok");

    auto read = [&](const char *name) {
        QFile f(dir.filePath(QLatin1String(name)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    EXPECT_EQ(read("args.txt"), QStringLiteral("db.firm.local\nfirm\nivanov\n4\nО'НИЛ\n-\n"));
    EXPECT_FALSE(read("args.txt").contains(QStringLiteral("Секрет")));
    EXPECT_EQ(read("input.txt"), login.password + QLatin1Char('\n'));
    // The canonical path is compared, as the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(read("folder.txt").trimmed(), QFileInfo(dir.path()).canonicalFilePath());
}

TEST(CrmLaunch, AMissingProgramIsNamed)
{
    QTemporaryDir dir;
    const TCrmLogin login{QStringLiteral("s"), QStringLiteral("d"), QStringLiteral("u"), QStringLiteral("p")};
    EXPECT_EQ(OpenCrm(QString(), login, 0, QStringLiteral("А")), QStringLiteral("Программа CRM не найдена"));
    EXPECT_EQ(OpenCrm(dir.filePath(QStringLiteral("MarelCRM")), login, 0, QStringLiteral("А")),
              QStringLiteral("Программа CRM не найдена"));
    // There but not a program.
    QFile text(dir.filePath(QStringLiteral("MarelCRM")));
    // Created without the right to execute, so the path that was "not found" above now gives the
    // other message.
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a program");
    text.close();
    EXPECT_EQ(OpenCrm(text.fileName(), login, 0, QStringLiteral("А")),
              QStringLiteral("Ошибка выполнения программы CRM. Обратитесь к разработчику."));
}

} // namespace
