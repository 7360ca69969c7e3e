// Raw jobs of folder printers: one file per job, bytes as given, in order,
// and the folders a printer name may not reach.

#include "platform/print/raw/RawPrinter.h"

#include "platform/base/Errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace pr = mrl::print;

// The marker text keeps an unreadable file from comparing equal to an empty job.
QByteArray readJob(const QString &folder, const QString &name)
{
    QFile f(QDir(folder).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(RawFolderPrinterTest, EachJobIsAFileOfItsOwnInOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The length is given because a plain C string would end at the NUL.
    const QByteArray head("^XA\r\n\xCC\xA5\x00\r\n", 9); // cp866 bytes and a NUL pass unchanged
    pr::SendRawToPrinter("file:" + dir.path(), head);
    pr::RegisterFolderPrinter("Этикетки (файл)", dir.path());
    // Both printer names lead to one folder, so this job takes the number after the first one's.
    pr::SendRawToPrinter("Этикетки (файл)", "^XZ\r\n");
    const QStringList jobs = pr::FolderPrinterJobs(dir.path());
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_EQ(readJob(dir.path(), jobs[0]), head);
    EXPECT_EQ(readJob(dir.path(), jobs[1]), "^XZ\r\n");
    EXPECT_TRUE(pr::RawPrinterNames().contains("Этикетки (файл)"));
    // The registry outlives the test, so the name has to be removed for later tests.
    pr::ForgetFolderPrinters();
    EXPECT_FALSE(pr::RawPrinterNames().contains("Этикетки (файл)"));
}

TEST(RawFolderPrinterTest, FoldersOutsideThemselvesAreRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir("labels");
    const QString inside = dir.path() + "/labels";
    // One name per check: a ".." segment though the path resolves to an existing folder, a
    // relative path, an empty path and a missing folder.
    for (const QString &printer : {QString("file:" + inside + "/../labels"), QString("file:labels"), QString("file:"),
                                   QString("file:" + inside + "/missing")}) {
        EXPECT_THROW(pr::SendRawToPrinter(printer, "x"), mrl::Error) << qPrintable(printer);
    }
    // The folder is checked before a file is created, so the refusals leave nothing behind.
    EXPECT_TRUE(pr::FolderPrinterJobs(inside).isEmpty());
    EXPECT_TRUE(pr::FolderPrinterJobs(dir.path()).isEmpty());
    EXPECT_THROW(pr::SendRawToPrinter("  ", "x"), mrl::Error);
    // An unknown name is no error here, just no folder.
    EXPECT_EQ(pr::FolderPrinterFolder("Zebra"), QString());
}

} // namespace
