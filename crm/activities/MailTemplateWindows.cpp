/*
 * Shows the mail templates a user may see, edits one at a time with its attached files, and picks
 * placeholders to drop into the subject or body. The list window loads the rows in
 * RefreshTemplates, which fills the tree and an in-memory data set from the same m_rows in the
 * same order, so one row number addresses all three. Editing passes a copy of the row to a modal
 * dialog, which holds changes in its widgets and in m_edit until Save writes them. After an
 * accepted edit or a deletion the list is read again from the database rather than patched. The
 * placeholder picker returns plain text, empty when nothing was picked.
 */
#include "crm/activities/MailTemplateWindows.h"

#include "crm/records/ContactEditor.h"
#include "clientui/HelpTopics.h"
#include "crm/records/RegisterTools.h"
#include "crm/records/model/AttachEdit.h"

#include "client/CrmRoutines.h"
#include "client/IniStorage.h"
#include "clientui/ExcelExport.h"
#include "clientui/FieldSearch.h"
#include "clientui/MessageDlg.h"
#include "clientui/ToolbarLook.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryProvider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace crm {

namespace {

const QString kFilesTable = QStringLiteral("CRM_MAIL_TEMPLATE_FILES");
// The constructor reads the tool bar's look from this section and the destructor writes it there;
// renaming it would lose the looks users have already kept.
const QString kWindowSection = QStringLiteral("TfMailTemplate");

// Loading a template's files, saving one to disk and opening one all go through this lookup, so
// they agree on the table. It relies on FindAttachKind knowing kFilesTable, as the result is
// dereferenced directly.
const TAttachKind &filesKind()
{
    return *FindAttachKind(kFilesTable);
}

} // namespace

TfMailTemplate::TfMailTemplate(TCrmSession &session, QWidget *parent) : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("fMailTemplate"));
    setWindowTitle(QStringLiteral("Настройка шаблонов писем"));
    // The window frees itself when closed, so it must be created with new and no pointer to it may
    // be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    m_list = new QTreeWidget;
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Группа"), QStringLiteral("Описание письма"), QStringLiteral("Тема")});
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { guarded([this] { EditCurrent(); }); });

    auto *editMenu = new QMenu(this);
    editMenu->addAction(QStringLiteral("Добавить"), QKeySequence(Qt::Key_Insert), this, [this] { guarded([this] { AddTemplate(); }); });
    editMenu->addAction(QStringLiteral("Коррекция "), QKeySequence(Qt::Key_F4), this, [this] { guarded([this] { EditCurrent(); }); });
    editMenu->addAction(QStringLiteral("Удаление"), QKeySequence(Qt::CTRL | Qt::Key_Delete), this,
                        [this] { guarded([this] { DeleteCurrent(); }); });
    // The actions are added to the window as well, because a menu that is not open cannot catch
    // Insert, F4 or Ctrl+Delete for it. The narrower context below then limits the keys to the
    // time the focus is inside this window, so other windows can use the same keys.
    addActions(editMenu->actions());
    for (QAction *a : editMenu->actions())
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_toolbar = new QToolBar;
    const auto icon = [this](QStyle::StandardPixmap picture) { return style()->standardIcon(picture); };
    const auto dropDown = [&](const QString &caption, QStyle::StandardPixmap picture, QMenu *menu) {
        QAction *a = m_toolbar->addAction(icon(picture), caption);
        a->setMenu(menu);
        // Without InstantPopup a click would trigger the action itself, which does nothing here,
        // and the menu would need the small arrow or a long press.
        if (auto *button = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(a)))
            button->setPopupMode(QToolButton::InstantPopup);
        return menu;
    };
    dropDown(QStringLiteral("Правка"), QStyle::SP_FileDialogDetailedView, editMenu);
    QMenu *find = dropDown(QStringLiteral("Найти"), QStyle::SP_FileDialogContentsView, new QMenu(this));
    // Filled at each opening and not once, because RefreshTemplates replaces m_set and fields
    // taken from an earlier set would be gone.
    connect(find, &QMenu::aboutToShow, this, [this, find] {
        tvrx::FillFieldSearchPopup(*find, *m_set, [this](mrl::data::Field &f) { FindIn(f.name()); });
    });
    QMenu *setup = dropDown(QStringLiteral("Настройка"), QStyle::SP_FileDialogListView, new QMenu(this));
    // The look kept at the last closing is restored; 3 is used while nothing has been stored yet.
    tvrx::AddToolbarLookItems(setup, m_toolbar,
                              tvrx::TIniStorage(m_session.Store(), kWindowSection).ReadInteger(QStringLiteral("CheckMenuItem"), 3));
    m_toolbar->addAction(icon(QStyle::SP_FileIcon), QStringLiteral("Печатать"), this, [this] { guarded([this] { PrintList(); }); });
    tvrx::AddHelpAction(m_toolbar, this, 3040, icon(QStyle::SP_DialogHelpButton));
    m_toolbar->addAction(icon(QStyle::SP_DialogCloseButton), QStringLiteral("Выход"), this, [this] { close(); });
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The tree reports the point in the coordinates of its viewport, not of the whole widget, so
    // the mapping goes through the viewport; otherwise the menu would be off by the header's
    // height.
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this, editMenu](const QPoint &at) { editMenu->exec(m_list->viewport()->mapToGlobal(at)); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_list, 1);
    resize(640, 400);
    // Comes last, as it needs m_list to exist; it also creates m_set, which the search and the
    // printing read.
    guarded([this] { RefreshTemplates(); });
}

// The tool bar is still alive here: child widgets are deleted by the QWidget destructor, which
// runs after this body.
TfMailTemplate::~TfMailTemplate()
{
    tvrx::TIniStorage(m_session.Store(), kWindowSection).WriteInteger(QStringLiteral("CheckMenuItem"), tvrx::ToolbarLookNumber(m_toolbar));
}

// Reloads the rows and keeps the current template by its id, not by its position, since rows may
// have come, gone or moved. Tree, m_rows and m_set must be filled together and in one order:
// EditCurrent, DeleteCurrent and FindIn carry a row number from one to another. Sorting the tree
// alone would make them act on the wrong template.
void TfMailTemplate::RefreshTemplates()
{
    // Read before the clear, which destroys the current item; 0 stands for no current row.
    const int was = m_list->currentItem() ? m_list->currentItem()->data(0, Qt::UserRole).toInt() : 0;
    m_list->clear();
    m_rows = VisibleMailTemplates(m_session.Db(), m_session.UserId());
    using mrl::data::FieldType;
    auto provider = std::make_shared<mrl::data::MemoryProvider>(QList<mrl::data::ColumnInfo>{
        {QStringLiteral("MT_GROUP"), FieldType::String, 60},
        {QStringLiteral("MT_DESCR"), FieldType::String, 255},
        {QStringLiteral("MT_SUBJ"), FieldType::String, 255},
        {QStringLiteral("MT_BODY"), FieldType::Memo, 0},
        {QStringLiteral("MT_ID"), FieldType::Integer, 0},
        {QStringLiteral("MT_PRIVATE"), FieldType::Integer, 0}});
    for (const TMailTemplate &t : m_rows) {
        auto *item = new QTreeWidgetItem(m_list, {t.group, t.descr, t.subject});
        item->setData(0, Qt::UserRole, t.id);
        // The first row becomes current at once and gives way if the former one turns up. With ids
        // 5, 8, 9 and 8 current before, 5 is taken, then 8, and 9 changes nothing; had 8 been
        // deleted, 5 would stay.
        if (t.id == was || !m_list->currentItem())
            m_list->setCurrentItem(item);
        // The values follow the order of the columns declared above. An owner of 0 goes in as
        // null, so only private templates carry a value in MT_PRIVATE.
        provider->addRow({t.group, t.descr, t.subject, t.body, t.id, t.owner ? QVariant(t.owner) : QVariant()});
    }
    m_list->header()->resizeSections(QHeaderView::ResizeToContents);
    // A new set each time, so labels and visibility have to be set again below, and a reference
    // got from Rows() before a refresh must not be kept.
    m_set = std::make_unique<mrl::data::DataSet>();
    m_set->setProvider(provider);
    m_set->open();
    // The grid's columns and labels; the body, the id and the private mark stay out of sight.
    for (const auto &[name, label] : {std::pair{"MT_GROUP", "Группа"}, {"MT_DESCR", "Описание письма"}, {"MT_SUBJ", "Тема"}})
        m_set->fieldByName(QLatin1String(name)).setDisplayLabel(QString::fromUtf8(label));
    for (const char *hidden : {"MT_BODY", "MT_ID", "MT_PRIVATE"})
        m_set->fieldByName(QLatin1String(hidden)).setVisible(false);
}

// Exports from m_set and not from the tree, so the workbook holds the rows as of the last
// RefreshTemplates.
QString TfMailTemplate::PrintList()
{
    return tvrx::ExportQueryToExcel(*m_set, {}, this);
}

void TfMailTemplate::FindIn(const QString &field)
{
    if (m_set->isEmpty())
        return;
    // From the row shown; the row found is shown.
    if (m_list->currentItem())
        m_set->setCurrentRow(m_list->indexOfTopLevelItem(m_list->currentItem()));
    // The search moves the current row of m_set; the callback carries that number back to the
    // tree, where the same index is the same template.
    tvrx::ShowFieldSearch(m_session.Store(), m_set->fieldByName(field), *m_set, true,
                          [this] { m_list->setCurrentItem(m_list->topLevelItem(m_set->currentRow())); });
}

// An empty edit record opens the same dialog as a correction does, with no files and blank fields.
void TfMailTemplate::AddTemplate()
{
    edit({});
}

void TfMailTemplate::EditCurrent()
{
    const int row = m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
    if (row < 0)
        return;
    // The dialog gets a copy, so m_rows stays as loaded whatever is typed. The private flag is
    // derived from the owner: any owner other than 0 ticks the box. The list of files is read only
    // now, for this one template.
    TMailTemplateEdit e;
    e.row = m_rows[row];
    e.isPrivate = e.row.owner != 0;
    e.files = LoadAttachList(m_session.Db(), filesKind(), e.row.id);
    edit(e);
}

void TfMailTemplate::edit(TMailTemplateEdit edit)
{
    TfMailTemplateEdit dialog(m_session, std::move(edit), this);
    if (tvrx::ExecModal(dialog) != QDialog::Accepted)
        return;
    RefreshTemplates();
    // The refresh keeps the row that was current before, which after adding is not the new one, so
    // the stored id is looked up and selected. If the saved template is not among the visible
    // ones, the selection made by the refresh stands.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->data(0, Qt::UserRole).toInt() == dialog.SavedId())
            m_list->setCurrentItem(m_list->topLevelItem(i));
}

void TfMailTemplate::DeleteCurrent()
{
    const int row = m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
    if (row < 0)
        return;
    if (tvrx::MessageDlg(QStringLiteral("Удалить запись?"), tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No)
        != QMessageBox::Ok)
        return;
    // The deleted id is not found again by the refresh, so the first remaining row becomes
    // current.
    DeleteMailTemplate(m_session.Db(), m_rows[row].id, m_session.UserId());
    RefreshTemplates();
}

// m_start is copied from m_edit, not from the parameter, which has been moved from by then. This
// depends on m_edit being declared before m_start in the class, as members are initialised in that
// order.
TfMailTemplateEdit::TfMailTemplateEdit(TCrmSession &session, TMailTemplateEdit edit, QWidget *parent)
    : QDialog(parent), m_session(session), m_edit(std::move(edit)), m_start(m_edit)
{
    setObjectName(QStringLiteral("fMailTemplateEdit"));
    setWindowTitle(QStringLiteral("Редактирование шаблона письма"));
    m_group = new QComboBox;
    m_group->setEditable(true);
    m_group->addItems(MailTemplateGroups(session.Db()));
    m_group->setCurrentText(m_edit.row.group);
    m_descr = new QLineEdit(m_edit.row.descr);
    m_subject = new QLineEdit(m_edit.row.subject);
    m_body = new QPlainTextEdit(m_edit.row.body);
    m_private = new QCheckBox(QStringLiteral("Личный шаблон "));
    m_private->setChecked(m_edit.isPrivate);
    m_files = new QTreeWidget;
    m_files->setRootIsDecorated(false);
    m_files->setHeaderLabels({QStringLiteral("Описание"), QStringLiteral("Имя файла")});
    m_files->setMaximumHeight(120);
    for (const TRecAttachFiles &f : m_edit.files) {
        auto *item = new QTreeWidgetItem(m_files, {f.Descr, f.FileName});
        // The item keeps the stored file's id; AddFile puts -1 here instead, and storedFileId
        // tells the two apart.
        item->setData(0, Qt::UserRole, f.Id);
    }

    const auto button = [this](const QString &text, const QString &hint, auto slot) {
        auto *b = new QPushButton(text);
        b->setToolTip(hint);
        // Push buttons in a dialog are auto-default, so a focused one would take Enter over from
        // "Сохранить".
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [slot] { guarded(slot); });
        return b;
    };
    auto *fileButtons = new QHBoxLayout;
    fileButtons->addWidget(button(QStringLiteral("Добавить"), QStringLiteral("Добавить прикрепленный файл"), [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Выберите прикрепляемый файл"));
        if (path.isEmpty())
            return;
        bool ok = false;
        const QString descr = QInputDialog::getText(this, QStringLiteral("Введите описание"), QString(), QLineEdit::Normal,
                                                    QString(), &ok);
        // The flag and not the text decides: an empty description that was confirmed still adds
        // the file, while a cancelled question adds nothing.
        if (ok)
            AddFile(path, descr);
    }));
    fileButtons->addWidget(button(QStringLiteral("Удалить"), QStringLiteral("Удалить прикреплённый файл"), [this] { RemoveCurrentFile(); }));
    fileButtons->addWidget(button(QStringLiteral("На диск"), QStringLiteral("Сохранить файл на диск"), [this] { saveFileToDisk(); }));
    fileButtons->addWidget(button(QStringLiteral("Открыть"), QStringLiteral("Открыть"), [this] { openFile(); }));
    fileButtons->addStretch();
    // The buttons below capture this lambda by value, since it is a local and they are clicked
    // long after the constructor has returned.
    const auto bookmark = [this](bool intoBody) {
        const QString text = SelectMailBookmark(this);
        if (!text.isEmpty())
            InsertBookmark(intoBody, text);
    };
    auto *subjectRow = new QHBoxLayout;
    subjectRow->addWidget(m_subject, 1);
    subjectRow->addWidget(button(QStringLiteral("<<>>"), QStringLiteral("Добавить закладку в тему письма"), [bookmark] { bookmark(false); }));
    auto *bodyLabel = new QHBoxLayout;
    bodyLabel->addWidget(new QLabel(QStringLiteral("Тело письма")));
    bodyLabel->addStretch();
    bodyLabel->addWidget(button(QStringLiteral("<<>>"), QStringLiteral("Добавить закладку в тело письма"), [bookmark] { bookmark(true); }));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Группа писем"), m_group);
    form->addRow(QStringLiteral("Описание"), m_descr);
    form->addRow(QStringLiteral("Тема"), subjectRow);
    form->addRow(QString(), m_private);
    auto *save = new QPushButton(QStringLiteral("Сохранить"));
    save->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отменить"));
    connect(save, &QPushButton::clicked, this, [this] {
        // Accepts only after a successful write; on a refusal the dialog stays open with
        // everything typed.
        if (Save())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(bodyLabel);
    layout->addWidget(m_body, 1);
    layout->addWidget(new QLabel(QStringLiteral("Вложенные файлы")));
    layout->addWidget(m_files);
    layout->addLayout(fileButtons);
    layout->addLayout(buttons);
    resize(600, 520);
}

// Starts from m_edit because the id, the owner, the files and the removed ids have no field of
// their own to read back; the widgets then override the rest.
TMailTemplateEdit TfMailTemplateEdit::Current() const
{
    TMailTemplateEdit e = m_edit;
    e.row.group = m_group->currentText().trimmed();
    e.row.descr = m_descr->text();
    e.row.subject = m_subject->text();
    e.row.body = m_body->toPlainText();
    e.isPrivate = m_private->isChecked();
    return e;
}

// Texts and the private flag are compared with the state at opening, so typing something and
// undoing it counts as no change. Files are judged by the flag alone: adding one and removing it
// again still counts as a change.
bool TfMailTemplateEdit::Changed() const
{
    const TMailTemplateEdit e = Current();
    return e.attachChanged || e.isPrivate != m_start.isPrivate || e.row.group != m_start.row.group || e.row.descr != m_start.row.descr
        || e.row.subject != m_start.row.subject || e.row.body != m_start.row.body;
}

bool TfMailTemplateEdit::Save()
{
    try {
        TMailTemplateEdit e = Current();
        e.row.id = SaveMailTemplate(m_session.Db(), e, m_session.UserId());
        // Reached only when the write did not throw, so a refused save leaves m_edit as it was.
        // From here SavedId gives the id the database returned, which the list window uses to
        // select the row.
        m_edit = e;
        m_edit.attachChanged = false;
        return true;
    } catch (const mrl::Error &e) {
        tvrx::ShowInfo(e.message());
        return false;
    }
}

// Escape and the window's close button arrive here. A "yes" that saves ends in accept, so the list
// window sees Accepted and refreshes; a "yes" whose save is refused returns with the dialog still
// open; a "no" falls through and drops the changes.
void TfMailTemplateEdit::reject()
{
    if (Changed()) {
        if (tvrx::MessageDlg(QStringLiteral("Сохранить изменения?"), tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No)
            == QMessageBox::Ok) {
            if (Save())
                accept();
            return;
        }
    }
    QDialog::reject();
}

void TfMailTemplateEdit::AddFile(const QString &path, const QString &descr)
{
    const TRecAttachFiles r = NewAttachRecord(path, descr);
    // Record and tree item are both appended, so position n in m_files stays position n in
    // m_edit.files; RemoveCurrentFile depends on that. Nothing is written to the database before
    // Save.
    m_edit.files.append(r);
    auto *item = new QTreeWidgetItem(m_files, {r.Descr, r.FileName});
    item->setData(0, Qt::UserRole, -1);
    m_edit.attachChanged = true;
}

void TfMailTemplateEdit::RemoveCurrentFile()
{
    QTreeWidgetItem *item = m_files->currentItem();
    if (!item)
        return;
    // Taken before the item is deleted, as the index is needed for the list of records. Deleting a
    // tree item also takes it out of the tree, so both lists shrink together.
    const int row = m_files->indexOfTopLevelItem(item);
    // The id is noted before removeAt drops the record that holds it; the deletion itself waits
    // for Save.
    m_edit.removed.append(m_edit.files[row].Id);
    m_edit.files.removeAt(row);
    delete item;
    m_edit.attachChanged = true;
}

void TfMailTemplateEdit::InsertBookmark(bool intoBody, const QString &text)
{
    if (!intoBody) {
        m_subject->insert(text);
        return;
    }
    // The caret stays before the inserted name.
    QTextCursor cursor = m_body->textCursor();
    const int at = cursor.position();
    cursor.insertText(text);
    cursor.setPosition(at);
    // textCursor() returns a copy, so the moved position has no effect until it is set back. With
    // the caret at 10, inserting the 8 characters of "<<NAME>>" would leave it at 18; this returns
    // it to 10.
    m_body->setTextCursor(cursor);
}

// Gives the database id of the current file, or 0 when no file is selected or the selected one was
// added in this session. Only the second case shows a message; callers simply stop on 0.
int TfMailTemplateEdit::storedFileId() const
{
    const QTreeWidgetItem *item = m_files->currentItem();
    if (!item)
        return 0;
    const int id = item->data(0, Qt::UserRole).toInt();
    if (id == -1)
        tvrx::ShowInfo(QStringLiteral("Файл ещё не был сохранён в базе."));
    return id == -1 ? 0 : id;
}

void TfMailTemplateEdit::saveFileToDisk()
{
    const int id = storedFileId();
    if (id <= 0)
        return;
    // Column 1 of the tree is the file name, passed on along with the id.
    SaveAttachToFile(this, m_session.Db(), filesKind(), id, m_files->currentItem()->text(1));
}

void TfMailTemplateEdit::openFile()
{
    const int id = storedFileId();
    if (id <= 0)
        return;
    TAttachTableCRM *table = AttachEditTable();
    // Without a table for editing attachments there is nothing to open the file with, so the user
    // is told and the method ends.
    if (!table)
        return tvrx::ShowInfo(QStringLiteral("Вложения открываются только на просмотр: папка вложений недоступна."));
    table->EditAttachment(AttachLocator(filesKind(), id));
}

TfMailTemplateFunction::TfMailTemplateFunction(QList<TFuncRecord> entries, QWidget *parent)
    : QDialog(parent), m_entries(std::move(entries))
{
    setObjectName(QStringLiteral("fMailTemplateFunction"));
    setWindowTitle(QStringLiteral("Выбор закладки"));
    m_types = new QComboBox;
    QStringList types;
    // Each kind is listed once, in the order of first appearance: entries of kinds A, B, A give A,
    // B.
    for (const TFuncRecord &e : m_entries)
        if (!types.contains(e.docType))
            types << e.docType;
    m_types->addItems(types);
    m_names = new QListWidget;
    m_descr = new QPlainTextEdit;
    m_descr->setReadOnly(true);
    m_descr->setMaximumHeight(80);
    // Connected after the kinds were added and the other widgets created, so the first index
    // change cannot call fillNames too early. That is why the constructor calls fillNames itself
    // at the end.
    connect(m_types, &QComboBox::currentIndexChanged, this, [this] { fillNames(); });
    connect(m_names, &QListWidget::currentRowChanged, this, [this] { showDescription(); });
    connect(m_names, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto *choose = new QPushButton(QStringLiteral("Выбрать"));
    choose->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Отменить"));
    connect(choose, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(choose);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Тип документа")));
    layout->addWidget(m_types);
    layout->addWidget(m_names, 1);
    layout->addWidget(new QLabel(QStringLiteral("Описание")));
    layout->addWidget(m_descr);
    layout->addLayout(buttons);
    resize(360, 420);
    fillNames();
}

void TfMailTemplateFunction::fillNames()
{
    m_names->clear();
    for (const TFuncRecord &e : m_entries)
        if (e.docType.compare(m_types->currentText(), Qt::CaseInsensitive) == 0)
            m_names->addItem(e.name);
    if (m_names->count())
        m_names->setCurrentRow(0);
    // Called directly because an empty list selects no row; the description of the former kind
    // would otherwise remain on view.
    showDescription();
}

void TfMailTemplateFunction::showDescription()
{
    m_descr->setPlainText(Description());
}

QString TfMailTemplateFunction::Description() const
{
    const QListWidgetItem *item = m_names->currentItem();
    if (!item)
        return {};
    // A name listed under several kinds: its first entry describes it.
    for (const TFuncRecord &e : m_entries)
        if (e.name.compare(item->text(), Qt::CaseInsensitive) == 0)
            return e.descr;
    return {};
}

// Wraps the current name in the marks of a placeholder: a name City gives "<<City>>". It does not
// look at how the dialog was closed; SelectMailBookmark does that and drops the choice after a
// cancel.
QString TfMailTemplateFunction::Chosen() const
{
    const QListWidgetItem *item = m_names->currentItem();
    return item ? QStringLiteral("<<") + item->text() + QStringLiteral(">>") : QString();
}

QString SelectMailBookmark(QWidget *parent)
{
    // The catalogue is read anew at each call, so changes to it show at the next opening. The file
    // name is appended without a separator, so the folder's path has to end with one.
    TfMailTemplateFunction picker(ReadMailBookmarks(tvrx::GetTemplatesDir() + QStringLiteral("bookmarks.txt")), parent);
    return tvrx::ExecModal(picker) == QDialog::Accepted ? picker.Chosen() : QString();
}

} // namespace crm
