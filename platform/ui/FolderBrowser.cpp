/*
 * Asks for a folder with a modal Qt dialog; both the start folder and the answer go through small
 * helpers that settle the trailing slash.
 */
#include "platform/ui/FolderBrowser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMainWindow>

namespace mrl::ui {

namespace {

QWidget *folderBrowserOwner()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    // With no active window, the first top-level main window becomes the owner; without one the
    // dialog has no parent.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w))
            return w;
    return nullptr;
}

QString folderBrowserStart(QString initialDir)
{
    // "/data//" becomes "/data", while the size check keeps the root "/" whole.
    while (initialDir.size() > 1 && initialDir.endsWith(QLatin1Char('/')))
        initialDir.chop(1);
    return initialDir;
}

} // namespace

QString FolderWithSlash(const QString &folder)
{
    // An empty folder stays empty; with a slash added it would name the root.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

bool BrowseForFolder(const QString &initialDir, QString &dir, const QString &title)
{
    // Qt's own dialog, not the desktop's: the same on every desktop and
    // reachable from the window tests.
    QFileDialog dialog(folderBrowserOwner(), title, folderBrowserStart(initialDir));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    // cleanPath drops a trailing slash except at the root, so "/a/../b" is stored as "/b/" and "/"
    // stays "/".
    dir = FolderWithSlash(QDir::cleanPath(chosen.first()));
    return true;
}

} // namespace mrl::ui
