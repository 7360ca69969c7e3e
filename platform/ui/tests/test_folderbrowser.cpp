/*
 * Checks a modal folder dialog by answering it from within its own event loop. BrowseForFolder
 * does not return until the dialog closes, so folderBrowserAnswer must be called before it: its
 * zero timer fires while the dialog is up, notes the title and folder, then accepts or rejects.
 * One call answers one dialog.
 */
#include "platform/ui/FolderBrowser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace mrl::ui;

namespace {

struct FolderBrowserAnswer {
    QString title;
    QString shownFolder;
};

// Answers the next folder dialog: picks Pick (empty: cancels) and notes what
// the dialog showed.
void folderBrowserAnswer(FolderBrowserAnswer &seen, const QString &pick)
{
    // The timer fires after this function has returned, so pick is copied, while seen is held by
    // reference and must outlive the dialog.
    QTimer::singleShot(0, [&seen, pick] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen.title = dialog->windowTitle();
        seen.shownFolder = dialog->directory().absolutePath();
        if (pick.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->setDirectory(pick);
        dialog->selectFile(pick);
        // accept is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

TEST(BrowseForFolder, OkGivesTheFolderWithASlashCancelKeepsTheOldValue)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("start/inner"));
    const QString start = QDir(root.path()).filePath("start");
    const QString inner = QDir(start).filePath("inner");

    FolderBrowserAnswer seen;
    QString dir = "unchanged";
    folderBrowserAnswer(seen, QString());
    EXPECT_FALSE(BrowseForFolder(start + "/", dir, "Выбор папки"));
    EXPECT_EQ(dir, "unchanged");
    EXPECT_EQ(seen.title, "Выбор папки");
    EXPECT_EQ(seen.shownFolder, start); // the trailing slash dropped

    folderBrowserAnswer(seen, inner);
    EXPECT_TRUE(BrowseForFolder(start, dir, "Выбор папки"));
    EXPECT_EQ(dir, inner + "/");
}

TEST(BrowseForFolder, FolderWithSlashAddsOneSlashOnly)
{
    // An empty path stays empty, since a slash added to it would name the root.
    const QList<std::pair<QString, QString>> cases = {
        {"/srv/data", "/srv/data/"}, {"/srv/data/", "/srv/data/"}, {"/", "/"}, {"", ""}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(FolderWithSlash(in), out) << in.toStdString();
}

} // namespace
