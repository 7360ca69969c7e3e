/*
 * Wraps the attachment list in a dialog that can post the changes itself. Save() sends the list
 * and the removed ids in one call and reloads, which also clears the changed flag. The exits
 * differ in how they treat pending changes: SaveAndClose stores them, CloseWithoutSaving forgets
 * them, and reject() asks first.
 */
#include "crm/records/AttachWindow.h"

#include "crm/records/AttachListEdit.h"

#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace crm {

TfAttach::TfAttach(mrl::db::Database db, const TAttachKind &kind, int masterId, bool canEdit, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_kind(kind), m_master(masterId)
{
    setWindowTitle(QStringLiteral("Прикреплённые файлы"));
    auto *layout = new QVBoxLayout(this);
    // Built from m_db, since the constructor's db parameter has already been moved from.
    m_files = new TAttachListEdit(m_db, m_kind, this);
    m_files->MayChange = [canEdit] { return canEdit; };
    m_files->NotStoredText = QStringLiteral("Файл ещё не был сохранён в базе.");
    m_files->List->setObjectName(QStringLiteral("lv1"));
    layout->addWidget(m_files, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bOk"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Не сохранять"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bCancel"));
    connect(ok, &QPushButton::clicked, this, &TfAttach::SaveAndClose);
    connect(cancel, &QPushButton::clicked, this, &TfAttach::CloseWithoutSaving);
    layout->addWidget(buttons);
    m_files->Load(m_master);
    resize(460, 300);
}

bool TfAttach::Save()
{
    // Without changes there is nothing to post, and true lets the caller close the window.
    if (!m_files->Changed())
        return true;
    try {
        SaveRecordAttachments(m_db, m_kind, m_master, m_files->Files(), m_files->Removed());
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return false;
    }
    // What was stored is read back with its ids.
    m_files->Load(m_master);
    return true;
}

void TfAttach::SaveAndClose()
{
    if (Save())
        accept();
}

void TfAttach::CloseWithoutSaving()
{
    // Goes to QDialog::reject() directly, because this class's own reject() is the one that asks
    // about changes.
    m_files->Forget();
    QDialog::reject();
}

// Escape and the window's close button arrive here too. A save that the server refuses returns
// early, so the window stays open with the changes still listed.
void TfAttach::reject()
{
    if (m_files->Changed()
        && tvrx::MessageDlg(QStringLiteral("Сохранить изменения?"), tvrx::TMsgKind::Confirmation, QMessageBox::No | QMessageBox::Ok)
               == QMessageBox::Ok) {
        if (!Save())
            return;
    }
    QDialog::reject();
}

void ShowAttachments(mrl::db::Database db, const TAttachKind &kind, int masterId, bool canEdit, QWidget *parent)
{
    TfAttach window(std::move(db), kind, masterId, canEdit, parent);
    tvrx::ExecModal(window);
}

} // namespace crm
