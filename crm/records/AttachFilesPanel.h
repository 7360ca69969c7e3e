#pragma once
// The attachment list of a record's editor ("Описание", "Имя файла") with
// its four buttons: add a file, remove one, save a stored one to disk and
// open it (for editing when the user may correct the record, else for
// viewing). The editor hands the list, the removed ids and the changed
// flag to its record's next post.

#include "crm/records/model/Attachments.h"

#include <QWidget>

#include <functional>

class QTreeWidget;

namespace crm {

class TAttachFilesPanel : public QWidget {
    Q_OBJECT

public:
    TAttachFilesPanel(mrl::db::Database db, const TAttachKind &kind, QWidget *parent = nullptr);
    // The stored attachments of the record (none for a new one).
    void Load(int masterId);
    void SetEditAllowed(bool allowed) { m_editAllowed = allowed; }
    QList<TRecAttachFiles> Items() const;
    const QList<int> &Removed() const { return m_removed; }
    bool Changed() const { return m_changed; }
    void ClearChanged() { m_changed = false; }
    QTreeWidget *List() const { return m_list; }

    void AddFile(const QString &path, const QString &descr);
    void RemoveCurrent();
    void SaveCurrent();
    void OpenCurrent();

private:
    bool checkEditAllowed() const;
    int currentStoredId() const;
    mrl::db::Database m_db;
    const TAttachKind &m_kind;
    QTreeWidget *m_list;
    QList<int> m_removed;
    bool m_changed = false;
    bool m_editAllowed = true;
};

} // namespace crm
