/*
 * Shows a record's attached files and collects the user's additions and removals, without writing
 * those to the database itself. The list widget is the only store of the rows: the hidden data of
 * column 0 holds the stored id, or -1 for a file not yet saved, and that of column 1 the path a
 * new file comes from. Load() fills the list and forgets earlier edits; adding and removing then
 * change the rows and the change flag, and ids of removed stored files are gathered apart. Items()
 * turns the rows back into records. Saving to disk and opening work at once, on stored files only.
 */
#include "crm/records/AttachFilesPanel.h"

#include "crm/records/ContactEditor.h"
#include "crm/records/model/AttachEdit.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace crm {

namespace {

const QString kNoCorrection = QStringLiteral("Вам запрещена коррекция записей других пользователей.");

} // namespace

TAttachFilesPanel::TAttachFilesPanel(mrl::db::Database db, const TAttachKind &kind, QWidget *parent)
    : QWidget(parent), m_db(db), m_kind(kind)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QTreeWidget(this);
    m_list->setHeaderLabels({QStringLiteral("Описание"), QStringLiteral("Имя файла")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setColumnWidth(0, 230);
    m_list->setColumnWidth(1, 150);
    layout->addWidget(m_list, 1);
    auto *buttons = new QVBoxLayout;
    // The action is moved into the connection, so it outlives this helper. The panel is the
    // connection's context, so no click reaches it once the panel is gone.
    const auto button = [&](const char *caption, const char *hint, std::function<void()> action) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setToolTip(QString::fromUtf8(hint));
        connect(b, &QPushButton::clicked, this, std::move(action));
        buttons->addWidget(b);
    };
    button("Добавить", "Добавить прикрепленный файл", [this] {
        // Asked before the dialogs, so that a user without the right doesn't choose a file for
        // nothing. AddFile() does not ask again.
        if (!checkEditAllowed())
            return;
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Выберите прикрепляемый файл"));
        if (path.isEmpty())
            return;
        // Tells a cancelled dialog from an empty description, since both return an empty string.
        // An empty description that was confirmed is accepted.
        bool ok = false;
        const QString descr = QInputDialog::getText(this, QStringLiteral("Введите описание"), QString(), QLineEdit::Normal, QString(), &ok);
        if (ok)
            AddFile(path, descr);
    });
    button("Удалить", "Удалить прикреплённый файл", [this] { RemoveCurrent(); });
    button("Сохранить", "Сохранить файл на диск", [this] { SaveCurrent(); });
    button("Открыть", "Открыть", [this] { OpenCurrent(); });
    buttons->addStretch();
    layout->addLayout(buttons);
}

void TAttachFilesPanel::Load(int masterId)
{
    // The reset comes before the check of the id, so a record without one (0 or less) shows an
    // empty list, and removals noted for the previous record can't be applied to this one.
    m_list->clear();
    m_removed.clear();
    m_changed = false;
    if (masterId <= 0)
        return;
    for (const TRecAttachFiles &r : LoadAttachList(m_db, m_kind, masterId)) {
        auto *item = new QTreeWidgetItem(m_list, {r.Descr, r.FileName});
        item->setData(0, Qt::UserRole, r.Id);
    }
}

QList<TRecAttachFiles> TAttachFilesPanel::Items() const
{
    QList<TRecAttachFiles> items;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_list->topLevelItem(i);
        TRecAttachFiles r;
        r.Id = item->data(0, Qt::UserRole).toInt();
        r.Descr = item->text(0);
        r.FileName = item->text(1);
        r.SourcePath = item->data(1, Qt::UserRole).toString();
        // A row loaded with id 17 gives Id 17, an empty SourcePath and IsNew false; one just added
        // gives Id -1, its path and IsNew true.
        r.IsNew = r.Id == -1;
        items << r;
    }
    return items;
}

// Not a silent query: a refusal also shows the message, so call it only when the user has asked
// for a change.
bool TAttachFilesPanel::checkEditAllowed() const
{
    if (!m_editAllowed)
        tvrx::ShowInfo(kNoCorrection);
    return m_editAllowed;
}

void TAttachFilesPanel::AddFile(const QString &path, const QString &descr)
{
    try {
        // Made before the row: if it throws, the list and the change flag stay as they were and
        // the user sees the reason.
        const TRecAttachFiles r = NewAttachRecord(path, descr);
        auto *item = new QTreeWidgetItem(m_list, {r.Descr, r.FileName});
        item->setData(0, Qt::UserRole, -1);
        item->setData(1, Qt::UserRole, r.SourcePath);
        m_changed = true;
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
    }
}

void TAttachFilesPanel::RemoveCurrent()
{
    if (!checkEditAllowed())
        return;
    if (QTreeWidgetItem *item = m_list->currentItem()) {
        // A file that was never saved has nothing to remove in the database, so only real ids are
        // noted. The id must be read before the row is deleted.
        if (item->data(0, Qt::UserRole).toInt() != -1)
            m_removed << item->data(0, Qt::UserRole).toInt();
        // Deleting the item also takes it out of the list widget.
        delete item;
        m_changed = true;
    }
}

// Returns 0 when there is nothing to work on: silently without a current row, with a message for a
// file not yet saved. Callers go on only with a positive id.
int TAttachFilesPanel::currentStoredId() const
{
    const QTreeWidgetItem *item = m_list->currentItem();
    if (!item)
        return 0;
    const int id = item->data(0, Qt::UserRole).toInt();
    if (id == -1) {
        tvrx::ShowInfo(QStringLiteral("Файл ещё не был сохранён в базе."));
        return 0;
    }
    return id;
}

void TAttachFilesPanel::SaveCurrent()
{
    // A positive id means there is a current row, so currentItem() can be used without a check.
    // The edit right is not needed to save a copy.
    if (const int id = currentStoredId(); id > 0)
        SaveAttachToFile(this, m_db, m_kind, id, m_list->currentItem()->text(1));
}

void TAttachFilesPanel::OpenCurrent()
{
    // Only a notice, unlike in RemoveCurrent(): the method goes on and opens the file for reading.
    if (!m_editAllowed)
        tvrx::ShowInfo(kNoCorrection + QStringLiteral("\n\rПоэтому вложение будет открыто только на просмотр."));
    const int id = currentStoredId();
    if (id <= 0)
        return;
    TAttachTableCRM *table = AttachEditTable();
    // Without the table neither way of opening is possible, so this check stands before the choice
    // between them.
    if (!table)
        return tvrx::ShowInfo(QStringLiteral("Вложения открываются только на просмотр: папка вложений недоступна."));
    try {
        if (m_editAllowed)
            table->EditAttachment(AttachLocator(m_kind, id));
        else
            table->OpenReadOnly(m_kind, id);
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
    }
}

} // namespace crm
