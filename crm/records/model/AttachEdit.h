#pragma once
// Editing an attachment in the desktop's program: a working copy in the
// user's own folder, a lock row in CRM_ATTACH_EDIT that keeps every other
// user to read-only copies, and the write-back of each saved change.
//
//   TAttachTableCRM table(db, userId, QSysInfo::machineHostName(), GetFilesDir());
//   table.OpenFile = [](const QString &path) { QDesktopServices::openUrl(...); };
//   table.EditAttachment(AttachLocator(*FindAttachKind("CRM_CONTACT_FILES"), id));
//   ... table.SavePending() on every change of the folder or a copy ...
//   table.FinishAll();                                    // at exit
//
// A copy has changed when its bytes' hash differs from that of the bytes
// last read from or written to the database (file times on Linux tell
// nothing: a rename-save makes a new file). The lock row keeps that hash.

#include "crm/records/model/Attachments.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>

class QFileSystemWatcher;

namespace crm {

// Which attachment is opened and the record it belongs to.
struct TRecSendAttach {
    QString TableName, FieldIdName, FieldCorrUserName, FieldCorrDateName;
    QString FileTableName, FileFieldIdName, FileFieldIdValue, FileFieldMasterName, FileFieldName, FileFieldFileName;
};
TRecSendAttach AttachLocator(const TAttachKind &kind, int attachmentId);

// Files the desktop would run rather than open (.desktop, scripts, programs).
bool IsRunnableFile(const QString &fileName);

class TAttachTableCRM {
public:
    // An empty computer name raises "Ошибка создания!!!".
    TAttachTableCRM(mrl::db::Database db, int userId, const QString &computerName, const QString &folder);

    // The desktop's opener (tests put a fake editor here).
    std::function<void(const QString &path)> OpenFile;
    // A question with OK / No and an information message of the user's.
    std::function<bool(const QString &question)> Confirm;
    std::function<void(const QString &message)> Inform;

    // Opens the attachment for editing, or read-only while another user
    // holds it; gives the copy's path (empty when nothing was opened).
    QString EditAttachment(const TRecSendAttach &r);
    // A read-only copy that is never written back.
    QString OpenReadOnly(const TAttachKind &kind, int attachmentId);

    // Writes back every changed copy of this user on this computer and drops
    // the rows of copies that are gone.
    void SavePending();
    // At start: offers each changed copy a killed run left, then removes it.
    void RecoverLeftovers();
    // At exit: writes back, then removes each copy and its row, except a copy
    // its editor still holds (LibreOffice's lock file beside it).
    void FinishAll();

    const QString &Folder() const { return m_folder; }
    // The copies this user has open for editing on this computer.
    QStringList CopyPaths();

private:
    struct LockRow;
    QList<LockRow> lockRows();
    void deleteRow(int id);
    // The copy's bytes and their hash; true when they differ from the stored.
    bool changed(const LockRow &row, QByteArray &bytes, QString &hash);
    void saveBack(const LockRow &row, const QByteArray &bytes, const QString &hash);
    QString writeCopy(const TAttachKind &kind, int attachmentId, QByteArray *bytes, bool readOnly);
    void open(const QString &path);
    void inform(const QString &message) const;

    mrl::db::Database m_db;
    QString m_user;
    QString m_computer;
    QString m_folder;
    QSet<QString> m_warned; // copies whose read failed, told once
};

// Runs the table's write-back on each change of the folder or of a copy, and
// on a timer for the changes a watcher misses; an error is reported as
// "Ошибка сохранения прикреплённых файлов\n\r" + its text.
class TAttachSaveManager : public QObject {
    Q_OBJECT

public:
    TAttachSaveManager(TAttachTableCRM &table, std::function<void(const QString &)> report, QObject *parent = nullptr);
    ~TAttachSaveManager() override;
    // RecoverLeftovers, then watching.
    void Start();
    // The pass after a change: SavePending, the copies watched again.
    void Changed();

private:
    void rewatch();
    TAttachTableCRM &m_table;
    std::function<void(const QString &)> m_report;
    QFileSystemWatcher *m_watcher;
    QTimer m_timer;
    bool m_busy = false;
};

} // namespace crm
