#pragma once
// Backup and restore from the administrator's window: the two dialogs over
// the server job's backup and restore jobs, the list of a file's sets, the
// wait window that runs a job while it repaints, and the browser of the
// server's folders where the files are.

#include "Schema/BackupRestore.h"
#include "Schema/FileSystem.h"

#include <QDialog>

#include <memory>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace admin {

// --- the server file browser -------------------------------------------------------

class TFileSystemBrowser : public QDialog {
public:
    explicit TFileSystemBrowser(schema::TFileSystem &fs, QWidget *parent = nullptr);
    // Opens the tree down to Path (a folder or a file in it) as far as the
    // server has it, the deepest node found chosen.
    void OpenAt(const QString &path);
    QTreeWidget *TreeView1;
    QLineEdit *Path;

private:
    void expand(QTreeWidgetItem *node);
    void selected(QTreeWidgetItem *node);
    schema::TFileSystem &m_fs;
};

class TFileSystemBrowseDlg {
public:
    explicit TFileSystemBrowseDlg(QString title = QString()) : m_title(std::move(title)) {}
    // Start: the path the tree opens at (the one in the dialog's field).
    bool Execute(const QString &start = QString());
    QString ChosenPath() const { return m_path; }
    // Owned from now on; the previous one goes.
    void SetFileSystem(std::unique_ptr<schema::TFileSystem> fs) { m_fs = std::move(fs); }

private:
    QString m_title;
    std::unique_ptr<schema::TFileSystem> m_fs;
    QString m_path;
};

// A "/" path of the node: a drive's path ("/" for the root), a folder's,
// or a file's in its folder.
QString FileSystemNodePath(const QTreeWidgetItem *node);

// --- the job in the wait window ----------------------------------------------------------

class TFrmWait : public QDialog, public schema::IBRCallback {
public:
    explicit TFrmWait(schema::TBackupRestore &job, QWidget *parent = nullptr);
    QLabel *Label1;
    QProgressBar *ProgressBar;
    bool running() const { return m_running; }

    void Complete(const QString &) override {}
    void Progress(const QString &message, int percent) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    friend bool RunInWaitWindow(schema::TBackupRestore &job);
    void run();
    schema::TBackupRestore &m_job;
    bool m_started = false;
    bool m_running = false;
    bool m_done = false;
    std::exception_ptr m_failure;
};

// Runs the job's Execute in the wait window: true when it ended without
// error; its error is raised after the window has closed.
bool RunInWaitWindow(schema::TBackupRestore &job);

// --- the sets of a file --------------------------------------------------------------------

// Six columns, a row per set of the job's file in position order.
void FillBackupContents(QTreeWidget *list, schema::TBackupRestore &job);

class Tfrmbk : public QDialog {
public:
    explicit Tfrmbk(QWidget *parent = nullptr);
    QLabel *dbname;
    QLineEdit *namebk;
    QLineEdit *descr;
    QLineEdit *FileBk;
    QButtonGroup *rgoptions; // 0 append, 1 overwrite
    QString backupFile; // the result
    void BtnAddClick();
    void BtnContClick();
    void OKBtnClick();

private:
    friend void SetupBackupDialog(Tfrmbk &, const QString &, const QString &, std::unique_ptr<schema::TFileSystem>,
                                  std::shared_ptr<schema::TBackup>, const QString &);
    QString m_database;
    std::shared_ptr<schema::TBackup> m_job;
    TFileSystemBrowseDlg m_browser{QStringLiteral("Выбор файла для архивации")};
};

void SetupBackupDialog(Tfrmbk &dialog, const QString &database, const QString &setName,
                       std::unique_ptr<schema::TFileSystem> fs, std::shared_ptr<schema::TBackup> job,
                       const QString &lastFile);

class Tfrmrst : public QDialog {
public:
    explicit Tfrmrst(QWidget *parent = nullptr);
    QComboBox *CBdbname;
    QLineEdit *Archive;
    QTreeWidget *lbRestoreView;
    QButtonGroup *RGOpt; // 0 the same structure, 1 a changed one
    QString database;
    void BitBtn3Click();
    void OKBtnClick();

private:
    friend void SetupRestoreDialog(Tfrmrst &, const QString &, const QString &, std::unique_ptr<schema::TFileSystem>,
                                   std::shared_ptr<schema::TRestore>, const QStringList &);
    std::shared_ptr<schema::TRestore> m_job;
    TFileSystemBrowseDlg m_browser{QStringLiteral("Выбор файла для восстановления")};
};

void SetupRestoreDialog(Tfrmrst &dialog, const QString &database, const QString &file,
                        std::unique_ptr<schema::TFileSystem> fs, std::shared_ptr<schema::TRestore> job,
                        const QStringList &databases);

} // namespace admin
