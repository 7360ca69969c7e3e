#pragma once
// An editor's "Прикреплённые файлы": the record's stored attachments with
// the files added and the ones removed, kept until the record's own save
// hands them to its procedure; "Сохранить файл на диск" and "Открыть" on
// a stored one.
//
//   auto *files = new TAttachListEdit(db, *FindAttachKind("CRM_STAGE_FILES"), this);
//   files->Load(stageId);
//   files->MayChange = [this] { return mayCorrect; };
//   if (files->Changed()) stage.SetAttachChanges(files->Files(), files->Removed(), true);

#include "crm/records/model/Attachments.h"

#include <QWidget>

#include <functional>

class QTreeWidget;

namespace crm {

class TAttachListEdit : public QWidget {
    Q_OBJECT

public:
    TAttachListEdit(mrl::db::Database db, const TAttachKind &kind, QWidget *parent = nullptr);

    // The stored attachments of record MasterId.
    void Load(int masterId);
    // Whether the user may add or remove (none: he may); opening is then
    // for viewing only.
    std::function<bool()> MayChange;
    // A new file described by Descr; the selected entry removed (one added
    // here just leaves the list).
    void Add(const QString &path, const QString &descr);
    void RemoveSelected();
    // "Сохранить файл на диск" and "Открыть" of the selected stored entry;
    // on one not stored yet NotStoredText is shown (empty: nothing happens).
    void SaveSelected();
    void OpenSelected();
    QString NotStoredText;

    const QList<TRecAttachFiles> &Files() const { return m_files; }
    const QList<int> &Removed() const { return m_removed; }
    bool Changed() const { return m_changed; }
    // After the save (or when it is dropped): nothing pending.
    void Forget();
    QTreeWidget *List = nullptr;

private:
    bool mayChange() const;
    int selected() const;
    // The selected entry's stored id; 0 for none or one not stored yet.
    int selectedStored() const;
    void choose();
    void show();
    mrl::db::Database m_db;
    const TAttachKind &m_kind;
    QList<TRecAttachFiles> m_files;
    QList<int> m_removed;
    bool m_changed = false;
};

} // namespace crm
