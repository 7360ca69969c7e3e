/*
 * Shows a record's attachments in a tree and collects additions and removals in memory for the
 * owner to post. Load fills m_files from storage; Add and RemoveSelected then change m_files,
 * m_removed and m_changed and call show() to rebuild the tree. Row order in the tree equals index
 * order in m_files, which selected() relies on. Saving to disk and opening go through
 * selectedStored(), since both need an id the database already knows.
 */
#include "crm/records/AttachListEdit.h"

#include "crm/records/ContactEditor.h"
#include "crm/records/RegisterTools.h"
#include "crm/records/model/AttachEdit.h"

#include "clientui/MessageDlg.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace crm {

namespace {
const QString kNoCorrection = QStringLiteral("Вам запрещена коррекция записей других пользователей.");
}

// The kind is kept by reference, so it must outlive the widget.
TAttachListEdit::TAttachListEdit(mrl::db::Database db, const TAttachKind &kind, QWidget *parent)
    : QWidget(parent), m_db(std::move(db)), m_kind(kind)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QHBoxLayout;
    tools->addWidget(new QLabel(QStringLiteral("Прикреплённые файлы"), this));
    const struct {
        const char *text, *hint;
        void (TAttachListEdit::*action)();
    } buttons[] = {
        {"+", "Добавить прикрепленный файл", &TAttachListEdit::choose},
        {"-", "Удалить прикреплённый файл", &TAttachListEdit::RemoveSelected},
        {"Сохранить", "Сохранить файл на диск", &TAttachListEdit::SaveSelected},
        {"Открыть", "Открыть", &TAttachListEdit::OpenSelected},
    };
    for (const auto &b : buttons) {
        auto *button = new QToolButton(this);
        button->setText(QString::fromUtf8(b.text));
        button->setToolTip(QString::fromUtf8(b.hint));
        connect(button, &QToolButton::clicked, this, b.action);
        tools->addWidget(button);
    }
    tools->addStretch();
    layout->addLayout(tools);
    List = new QTreeWidget(this);
    List->setObjectName(QStringLiteral("lvFiles"));
    List->setHeaderLabels({QStringLiteral("Описание"), QStringLiteral("Имя файла")});
    List->setColumnWidth(0, 230);
    List->setColumnWidth(1, 150);
    List->setRootIsDecorated(false);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(List);
}

void TAttachListEdit::Load(int masterId)
{
    // Cleared first, so that a load that fails cannot leave another record's files in m_files.
    m_files.clear();
    guarded([&] { m_files = LoadAttachList(m_db, m_kind, masterId); });
    Forget();
    show();
}

bool TAttachListEdit::mayChange() const
{
    const bool may = !MayChange || MayChange();
    if (!may)
        tvrx::ShowInfo(kNoCorrection);
    return may;
}

int TAttachListEdit::selected() const
{
    // With no current item the index is -1, which the range check passes on as "nothing selected".
    const int at = List->indexOfTopLevelItem(List->currentItem());
    return at >= 0 && at < m_files.size() ? at : -1;
}

// Hides QWidget::show inside this class: it rebuilds the rows and does not touch visibility.
// Clearing the tree also drops the current item, so nothing stays selected after an addition or
// removal.
void TAttachListEdit::show()
{
    List->clear();
    for (const TRecAttachFiles &f : m_files)
        new QTreeWidgetItem(List, {f.Descr, f.FileName});
}

// Only the pending marks go; m_files keeps its entries until the next Load.
void TAttachListEdit::Forget()
{
    m_removed.clear();
    m_changed = false;
}

void TAttachListEdit::Add(const QString &path, const QString &descr)
{
    if (!mayChange())
        return;
    m_files << NewAttachRecord(path, descr);
    m_changed = true;
    show();
}

void TAttachListEdit::choose()
{
    // Asked before the dialogs, so a user without the right is not led through them only to be
    // refused by Add.
    if (!mayChange())
        return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Выберите прикрепляемый файл"));
    if (path.isEmpty())
        return;
    bool ok = false;
    const QString descr = QInputDialog::getText(this, QStringLiteral("Введите описание"), QString(), QLineEdit::Normal, QString(), &ok);
    if (ok)
        guarded([&] { Add(path, descr); });
}

void TAttachListEdit::RemoveSelected()
{
    if (!mayChange())
        return;
    const int at = selected();
    if (at < 0)
        return;
    // Removing an entry with id 7 puts 7 into m_removed; one added since the load has no stored id
    // and only leaves m_files.
    if (m_files[at].Id > 0)
        m_removed << m_files[at].Id;
    m_files.removeAt(at);
    m_changed = true;
    show();
}

int TAttachListEdit::selectedStored() const
{
    const int at = selected();
    if (at < 0)
        return 0;
    if (m_files[at].Id <= 0) {
        if (!NotStoredText.isEmpty())
            tvrx::ShowInfo(NotStoredText);
        return 0;
    }
    return m_files[at].Id;
}

void TAttachListEdit::SaveSelected()
{
    if (const int id = selectedStored(); id > 0)
        SaveAttachToFile(this, m_db, m_kind, id, m_files[selected()].FileName);
}

void TAttachListEdit::OpenSelected()
{
    // Asks MayChange directly and not through mayChange(), because a refusal here does not stop
    // the action: it changes the notice and opens the file for viewing.
    const bool may = !MayChange || MayChange();
    if (!may)
        ShowReadOnlyAttachNotice();
    if (const int id = selectedStored(); id > 0)
        OpenAttachment(m_kind, id, may);
}

} // namespace crm
