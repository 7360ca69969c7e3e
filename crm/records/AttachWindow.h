#pragma once
// "Прикреплённые файлы" of one record on their own (the history, planned
// contacts and contracts pages' "Вложения"): the record's files, added,
// removed, saved to disk and opened; "Сохранить" hands the changes to the
// server, "Не сохранять" drops them, and closing with changes asks
// "Сохранить изменения?".
//
//   ShowAttachments(db, *FindAttachKind("CRM_CONTACT_FILES"), contactId, mayCorrect, this);

#include "crm/records/model/Attachments.h"

#include <QDialog>

namespace crm {

class TAttachListEdit;

class TfAttach : public QDialog {
    Q_OBJECT

public:
    TfAttach(mrl::db::Database db, const TAttachKind &kind, int masterId, bool canEdit, QWidget *parent = nullptr);
    TAttachListEdit *Files() const { return m_files; }
    // The changes stored (nothing pending after); false when the server
    // refused them (its message shown), the list kept as it was.
    bool Save();
    // "Сохранить": stored, the window closes.
    void SaveAndClose();
    // "Не сохранять": the changes dropped, the window closes.
    void CloseWithoutSaving();
    void reject() override;

private:
    mrl::db::Database m_db;
    const TAttachKind &m_kind;
    int m_master;
    TAttachListEdit *m_files = nullptr;
};

// The window shown modally.
void ShowAttachments(mrl::db::Database db, const TAttachKind &kind, int masterId, bool canEdit, QWidget *parent);

} // namespace crm
