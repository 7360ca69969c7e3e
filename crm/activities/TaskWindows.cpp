/*
 * Edits CRM tasks: a dialog for one task and a register window listing them. TfTasks puts the
 * shared TQueryTasks on a record and calls EditTask, which runs TfTaskEdit on that same row.
 * Choices from the reference books go into the row at once, whereas texts, dates and check marks
 * stay in the controls until takeControls copies them. Assignees and files are held beside the row
 * and handed over by SetEditorChanges just before the post. Saving or cancelling ends the edit of
 * the row, and the register then redraws itself.
 */
#include "crm/activities/TaskWindows.h"

#include "crm/records/AttachListEdit.h"
#include "crm/records/ContactPersonEditor.h"
#include "crm/records/RegisterTools.h"
#include "crm/records/model/ContactRecords.h"
#include "crm/shell/model/CrmPickers.h"

#include "client/IniStorage.h"
#include "clientui/MessageDlg.h"
#include "clientui/StaffWindow.h"
#include "clientui/ToolbarLook.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WidgetServices.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace crm {

namespace {

// The moment a date picker showed when the editor opened.
constexpr char kShownAtOpening[] = "shownAtOpening";

QLineEdit *readOnlyEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    return e;
}

QDateTimeEdit *dateTimeEdit(QWidget *parent)
{
    auto *e = new QDateTimeEdit(parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    return e;
}

// A row's value as the dialog shows it; a missing field is empty.
QVariant value(mrl::data::DataSet &rows, const char *name)
{
    const mrl::data::Field *f = rows.findField(QLatin1String(name));
    return f ? f->value() : QVariant();
}

// Writes only a value that differs, so a field set to what it already holds is not written again.
// TfTaskEdit::reject depends on this, as it asks the row whether it was modified. A column missing
// from the set is skipped.
void setValue(mrl::data::DataSet &rows, const char *name, const QVariant &v)
{
    if (mrl::data::Field *f = rows.findField(QLatin1String(name)); f && f->value() != v)
        f->setValue(v);
}

} // namespace

// An accepted window with no code counts as no choice, so callers can rely on a non-empty code
// after true.
bool TGetN_User::Execute(TCrmSession &session, QString &code, QString &name, QWidget *parent)
{
    return OrganizChosen(session, code, name, parent) && !code.isEmpty();
}

// The row must already be in the state meant for it: Insert for a new task, otherwise the current
// record is corrected. The state is read once here and decides the title and which controls are
// open.
TfTaskEdit::TfTaskEdit(TCrmSession &session, TQueryTasks &rows, bool mayCorrect, QWidget *parent)
    : QDialog(parent), m_session(session), m_rows(rows), m_mayCorrect(mayCorrect)
{
    setObjectName(QStringLiteral("TfTaskEdit"));
    const bool inserting = rows.state() == mrl::data::DataSetState::Insert;
    setWindowTitle(inserting ? QStringLiteral("Добавление новой задачи") : QStringLiteral("Коррекция задачи"));
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    layout->addWidget(tabs, 1);
    auto *main = new QWidget(tabs);
    tabs->addTab(main, QStringLiteral("Основные"));
    auto *form = new QFormLayout(main);

    // Builds a read-only line with a "..." button and stores the line in the member passed by
    // reference. The references captured are used only while the constructor runs; the action is
    // moved into the connection and stays with the button.
    const auto withButton = [&](QLineEdit *&edit, const char *hint, std::function<void()> action) {
        auto *row = new QHBoxLayout;
        edit = readOnlyEdit(main);
        row->addWidget(edit, 1);
        auto *b = new QPushButton(QStringLiteral("..."), main);
        b->setToolTip(QString::fromUtf8(hint));
        connect(b, &QPushButton::clicked, this, std::move(action));
        row->addWidget(b);
        return std::pair{row, b};
    };
    // Only the layout is needed here. The organisation row further down keeps its button too, in
    // order to disable it for a stored task.
    form->addRow(QStringLiteral("Приоритет"), withButton(ePriority, "Выбор приоритета из справочника", [this] { ChooseFromBook(TCrmPick::Priority); }).first);
    form->addRow(QStringLiteral("Тип задачи"), withButton(eType, "Выбор типа задачи из справочника", [this] { ChooseFromBook(TCrmPick::TaskType); }).first);
    mDescr = new QPlainTextEdit(main);
    mDescr->setMaximumHeight(70);
    form->addRow(QStringLiteral("Описание"), mDescr);
    mResult = new QPlainTextEdit(main);
    mResult->setMaximumHeight(50);
    form->addRow(QStringLiteral("Результат"), mResult);

    auto *users = new QHBoxLayout;
    lbUsers = new QListWidget(main);
    lbUsers->setMaximumHeight(70);
    users->addWidget(lbUsers, 1);
    auto *userButtons = new QVBoxLayout;
    auto *bAddUser = new QPushButton(QStringLiteral("Прикрепить сотрудника"), main);
    auto *bRemoveUser = new QPushButton(QStringLiteral("Открепить сотрудника"), main);
    userButtons->addWidget(bAddUser);
    userButtons->addWidget(bRemoveUser);
    users->addLayout(userButtons);
    form->addRow(QStringLiteral("Для кого"), users);
    // The right to correct is checked before the staff window opens, so the user is not led
    // through a choice that would then be refused.
    connect(bAddUser, &QPushButton::clicked, this, [this] {
        if (!checkEditAllowed())
            return;
        QString id, name;
        if (tvrx::SelectUserName(m_rows.Database(), m_rows.Rights(), m_session.Store(), id, name))
            AddAssignee({name, id.toInt()});
    });
    connect(bRemoveUser, &QPushButton::clicked, this, [this] {
        if (checkEditAllowed())
            RemoveAssignee(lbUsers->currentRow());
    });

    dBegin = dateTimeEdit(main);
    dEnd = dateTimeEdit(main);
    form->addRow(QStringLiteral("Дата начала"), dBegin);
    form->addRow(QStringLiteral("Дата окончания"), dEnd);
    auto *alert = new QHBoxLayout;
    cbAlert = new QCheckBox(QStringLiteral("Напомнить"), main);
    dAlert = dateTimeEdit(main);
    alert->addWidget(cbAlert);
    alert->addWidget(dAlert, 1);
    form->addRow(alert);
    cbDone = new QCheckBox(QStringLiteral("Задача выполненна"), main);
    form->addRow(cbDone);

    // The button is kept in bOrg because it is disabled together with the person fields when the
    // task is not new.
    auto [orgRow, bOrg] = withButton(eOrg, "Выбор организации", [this] { ChooseOrganization(); });
    form->addRow(QStringLiteral("Организация"), orgRow);
    auto *person = new QHBoxLayout;
    eCpName = readOnlyEdit(main);
    eCpName1 = readOnlyEdit(main);
    eCpName2 = readOnlyEdit(main);
    eCpPhone = readOnlyEdit(main);
    for (auto [caption, edit] : {std::pair{"Фамилия", eCpName}, {"Имя", eCpName1}, {"Отчество", eCpName2}, {"Телефон", eCpPhone}}) {
        person->addWidget(new QLabel(QString::fromUtf8(caption), main));
        person->addWidget(edit, 1);
    }
    auto *bPerson = new QPushButton(QStringLiteral("..."), main);
    bPerson->setToolTip(QStringLiteral("Выбор контактного лица"));
    connect(bPerson, &QPushButton::clicked, this, [this] { ChooseContactPerson(); });
    person->addWidget(bPerson);
    form->addRow(QStringLiteral("Конт. лицо"), person);

    // The kind is dereferenced at once, so this key has to be known to FindAttachKind.
    const TAttachKind &kind = *FindAttachKind(QStringLiteral("CRM_TASK_FILES"));
    m_files = new TAttachListEdit(rows.Database(), kind, main);
    m_files->setMaximumHeight(110);
    // Holds its own copy of the flag, so it does not depend on the constructor's argument after
    // the constructor ends.
    m_files->MayChange = [mayCorrect] { return mayCorrect; };
    form->addRow(QStringLiteral("Файлы"), m_files);

    auto *extra = new QWidget(tabs);
    tabs->addTab(extra, QStringLiteral("Дополнительные"));
    auto *extraForm = new QVBoxLayout(extra);
    lInfo = new QLabel(extra);
    lInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    extraForm->addWidget(lInfo);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    auto *bSave = new QPushButton(QStringLiteral("Сохранить"), this);
    bSave->setDefault(true);
    auto *bCancel = new QPushButton(QStringLiteral("Не сохранять"), this);
    bottom->addWidget(bSave);
    bottom->addWidget(bCancel);
    layout->addLayout(bottom);
    // Accepts only after a successful save. When saving fails, the dialog stays open with the
    // input as it was typed.
    connect(bSave, &QPushButton::clicked, this, [this] {
        if (SaveChanges())
            accept();
    });
    // Calls QDialog::reject directly to pass by the reject of this class, which would ask about
    // saving. Here the user has already said no.
    connect(bCancel, &QPushButton::clicked, this, [this] {
        m_rows.cancel();
        QDialog::reject();
    });

    // A stored task keeps its assignee, period and organisation.
    if (!inserting)
        for (QWidget *w : std::initializer_list<QWidget *>{lbUsers, bAddUser, bRemoveUser, dBegin, dEnd, bOrg, bPerson, eOrg, eCpName,
                                                            eCpName1, eCpName2, eCpPhone})
            w->setEnabled(false);

    // A task not yet stored has no positive number; it starts without assignees and files, and its
    // number stays blank in the info text.
    const int id = value(rows, "TSK_ID").toInt();
    if (id > 0) {
        m_assignees = LoadTaskAssignees(rows.Database(), id);
        m_files->Load(id);
    }
    // From here on row i of lbUsers shows m_assignees[i]. AddAssignee and RemoveAssignee keep the
    // two in step, and removing by row number depends on it.
    for (const TTaskAssignee &a : m_assignees)
        lbUsers->addItem(a.name);
    mDescr->setPlainText(value(rows, "TSK_DESCR").toString());
    mResult->setPlainText(value(rows, "TSK_RESULT").toString());
    dBegin->setDateTime(value(rows, "TSK_DATE_BEGIN").toDateTime());
    dEnd->setDateTime(value(rows, "TSK_DATE_END").toDateTime());
    dAlert->setDateTime(value(rows, "TSK_DATE_ALERT").toDateTime());
    // Takes what the picker shows, not what the row holds. The two can differ: an invalid date is
    // ignored by setDateTime, so a task without an end date still shows some moment. Comparing
    // with that moment later tells whether the user changed it.
    for (QDateTimeEdit *picker : {dBegin, dEnd, dAlert})
        picker->setProperty(kShownAtOpening, picker->dateTime());
    cbAlert->setChecked(value(rows, "TSK_ALERT").toBool());
    cbDone->setChecked(value(rows, "TSK_HISTORY").toBool());
    // Must come after the editors exist, as it fills the read-only lines from the row.
    showJoined();
    // All five texts go through one arg call, so a user name that itself contains "%2" is not
    // replaced a second time.
    lInfo->setText(QStringLiteral("Кто создал: %1\nКто корректировал: %2\nДата создания: %3\nДата коррекции: %4\nИдент: %5")
                       .arg(value(rows, "TSK_CREATE_USER").toString(), value(rows, "TSK_CORR_USER").toString(),
                            value(rows, "TSK_DATE_CREATE").toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                            value(rows, "TSK_DATE_CORR").toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                            id > 0 ? QString::number(id) : QString()));
    resize(720, 640);
}

// Reads everything back from the row and not from the picker's answer, so the lines show what the
// row really holds, also when writing to it failed.
void TfTaskEdit::showJoined()
{
    ePriority->setText(value(m_rows, "TSK_PR_VALUE").toString());
    eType->setText(value(m_rows, "TSK_TT_VALUE").toString());
    eOrg->setText(value(m_rows, "NAME_USER").toString());
    eCpName->setText(value(m_rows, "CP_NAME").toString());
    eCpName1->setText(value(m_rows, "CP_NAME1").toString());
    eCpName2->setText(value(m_rows, "CP_NAME2").toString());
    eCpPhone->setText(value(m_rows, "CP_PHONE").toString());
}

// Shows the refusal itself, so callers just stop on false without a message of their own.
bool TfTaskEdit::checkEditAllowed() const
{
    if (!m_mayCorrect)
        tvrx::ShowInfo(QStringLiteral("Вам запрещена коррекция записей других пользователей."));
    return m_mayCorrect;
}

// When AddTaskAssignee takes the user, one item is appended to match. When it returns false, no
// item is added and the change flag is left alone; the texts are rewritten from m_assignees in
// case a name there is now different.
void TfTaskEdit::AddAssignee(const TTaskAssignee &user)
{
    if (AddTaskAssignee(m_assignees, user)) {
        lbUsers->addItem(user.name);
        m_assigneesChanged = true;
    } else {
        for (int i = 0; i < m_assignees.size(); ++i)
            lbUsers->item(i)->setText(m_assignees[i].name);
    }
}

void TfTaskEdit::RemoveAssignee(int row)
{
    // The list reports row -1 when nothing is selected, which ends here without a change.
    if (row < 0 || row >= m_assignees.size())
        return;
    m_assignees.removeAt(row);
    // takeItem gives up ownership of the item, so it has to be deleted here. After removing row 1
    // of 0, 1, 2, the old row 2 is row 1 both in the widget and in m_assignees.
    delete lbUsers->takeItem(row);
    m_assigneesChanged = true;
}

void TfTaskEdit::ChooseFromBook(TCrmPick which)
{
    QString chosen;
    // A cancelled or empty choice leaves the row as it is, so this way cannot clear a priority or
    // type.
    if (!PickFromBook(which, m_session, chosen, this) || chosen.isEmpty())
        return;
    guarded([&] {
        // Fields can be written only in an editing state. A row already in Edit or Insert is left
        // in it, so changes made earlier in the dialog stay together.
        if (m_rows.state() == mrl::data::DataSetState::Browse)
            m_rows.edit();
        // Any book other than Priority is written to the task type, so a further button with
        // another kind would need its own branch here.
        setValue(m_rows, which == TCrmPick::Priority ? "TSK_PR_VALUE" : "TSK_TT_VALUE", chosen);
    });
    showJoined();
}

void TfTaskEdit::ChooseOrganization()
{
    QString code, name;
    if (!m_organizations.Execute(m_session, code, name, this))
        return;
    // The comparison with the stored code must run before that code is overwritten. It ignores
    // case: choosing "ab1" while "AB1" is stored keeps the contact person, and choosing "ab2"
    // clears the person's number, names and phone.
    guarded([&] {
        if (m_rows.state() == mrl::data::DataSetState::Browse)
            m_rows.edit();
        // Another organisation's person cannot stay.
        if (code.compare(value(m_rows, "TSK_PL_N_USER").toString(), Qt::CaseInsensitive) != 0)
            for (const char *column : {"TSK_CP_ID", "CP_NAME", "CP_NAME1", "CP_NAME2", "CP_PHONE"})
                setValue(m_rows, column, QVariant());
        setValue(m_rows, "TSK_PL_N_USER", code);
        // The name is written beside the code because showJoined displays it from the row.
        setValue(m_rows, "NAME_USER", name);
    });
    showJoined();
}

void TfTaskEdit::ChooseContactPerson()
{
    if (!checkEditAllowed())
        return;
    const QString code = value(m_rows, "TSK_PL_N_USER").toString();
    // Persons are offered for one organisation, so its code is needed first.
    if (code.isEmpty())
        return tvrx::ShowInfo(QStringLiteral("Не выбранна организация"));
    TChosenContactPerson p;
    if (!SelectContactPersonOfOrg(m_rows.Database(), code, p, this))
        return;
    guarded([&] {
        if (m_rows.state() == mrl::data::DataSetState::Browse)
            m_rows.edit();
        // The number links the person to the task; the names and the phone are set along with it
        // so that the lines show the new person before anything is posted.
        setValue(m_rows, "TSK_CP_ID", p.id);
        setValue(m_rows, "CP_NAME", p.name);
        setValue(m_rows, "CP_NAME1", p.name1);
        setValue(m_rows, "CP_NAME2", p.name2);
        setValue(m_rows, "CP_PHONE", p.phone);
    });
    showJoined();
}

// Copies the controls into the row. Texts are cut before they are compared: of 1200 characters
// typed as a description the first 1000 are kept, and the result is cut at 255. It may run more
// than once for one dialog, since setValue skips values that are already there.
void TfTaskEdit::takeControls()
{
    if (m_rows.state() == mrl::data::DataSetState::Browse)
        m_rows.edit();
    // An empty text is what a stored NULL shows: no change.
    for (auto [name, text] : {std::pair{"TSK_DESCR", mDescr->toPlainText().left(1000)}, {"TSK_RESULT", mResult->toPlainText().left(255)}})
        if (value(m_rows, name).toString() != text)
            setValue(m_rows, name, text);
    // A picker the user left alone leaves its moment as stored: its
    // fraction of a second, or no moment at all.
    for (auto [name, picker] : {std::pair{"TSK_DATE_BEGIN", dBegin}, {"TSK_DATE_END", dEnd}, {"TSK_DATE_ALERT", dAlert}})
        if (picker->dateTime() != picker->property(kShownAtOpening).toDateTime())
            setValue(m_rows, name, picker->dateTime());
    setValue(m_rows, "TSK_ALERT", cbAlert->isChecked());
    setValue(m_rows, "TSK_HISTORY", cbDone->isChecked());
}

// Any failure leaves saved false and the dialog open, so the user can correct the input and try
// again.
bool TfTaskEdit::SaveChanges()
{
    bool saved = false;
    guarded([&] {
        takeControls();
        // Has to precede post, because the assignees and files are not fields of the row and would
        // otherwise be missing from what is posted.
        m_rows.SetEditorChanges(m_assignees, m_files->Files(), m_files->Removed(), m_files->Changed(), m_assigneesChanged);
        m_rows.post();
        // The marks are cleared only after the post went through. If it throws, they stay set, and
        // the next attempt passes the same changes again.
        m_assigneesChanged = false;
        m_files->Forget();
        saved = true;
    });
    return saved;
}

void TfTaskEdit::reject()
{
    // Closing otherwise: the changes are asked about, the texts and dates
    // typed so far among them.
    guarded([this] { takeControls(); });
    // Evaluated after takeControls, which brings typed texts and dates into the row; before it,
    // isModified would not know of them. A new task counts as changed even if nothing was entered.
    const bool changed = m_assigneesChanged || m_files->Changed() || m_rows.isModified()
                         || m_rows.state() == mrl::data::DataSetState::Insert;
    if (changed && tvrx::MessageDlg(QStringLiteral("Сохранить изменения?"), tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No)
                       == QMessageBox::Ok) {
        // If the save fails, the dialog is neither accepted nor rejected and stays open, instead
        // of dropping the input the user asked to keep.
        if (SaveChanges())
            accept();
        return;
    }
    // Reached when nothing was changed or the user answered no. The row has to leave the edit
    // state that takeControls may have started.
    m_rows.cancel();
    QDialog::reject();
}

// Returns whether the caller must rebuild the list, not whether the task was saved. A new task
// that gave three inserted numbers returns true; one that gave a single number, a correction and a
// cancelled dialog return false.
bool EditTask(TCrmSession &session, TQueryTasks &rows, bool mayCorrect, QWidget *parent)
{
    // Noted before the dialog runs, because posting or cancelling ends the Insert state.
    const bool inserting = rows.state() == mrl::data::DataSetState::Insert;
    TfTaskEdit editor(session, rows, mayCorrect, parent);
    const bool saved = tvrx::ExecModal(editor) == QDialog::Accepted;
    return saved && inserting && rows.InsertedIds().size() > 1;
}

TfTasks::TfTasks(TCrmSession &session, bool onlyMine, QWidget *parent)
    : QWidget(parent), m_session(session),
      m_register(std::make_unique<TTaskRegister>(session.Otbors(), session.Db(), session.Rights(),
                                                 TContactDefaults::Load(session.Db(), session.Store()).priority))
{
    setObjectName(QStringLiteral("TfTasks"));
    setWindowTitle(QStringLiteral("Задачи"));
    // Set before StartRegister at the end, so that the restriction is in place when the register
    // starts.
    m_register->SetOnlyMine(onlyMine);
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QToolBar(this);
    layout->addWidget(tools);
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_grid, 1);
    layout->addWidget(statusBar(this, m_sortLabel, m_countLabel));

    // "Правка" runs the correction; its menu, the grid's context menu and
    // the keys share the three items.
    auto *editMenu = new QMenu(this);
    editMenu->addAction(QStringLiteral("Добавить"), QKeySequence(Qt::Key_Insert), this, &TfTasks::AddTask);
    editMenu->addAction(QStringLiteral("Коррекция "), QKeySequence(Qt::Key_F4), this, &TfTasks::EditCurrent);
    editMenu->addAction(QStringLiteral("Удаление"), QKeySequence(Qt::CTRL | Qt::Key_Delete), this, &TfTasks::DeleteCurrent);
    // Limits the keys to this window and its children, so Insert or F4 pressed elsewhere in the
    // program does not act on the tasks.
    for (QAction *a : editMenu->actions())
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut works through the widget its action belongs to; being in the menu alone would tie
    // the keys to the menu and not to this window.
    addActions(editMenu->actions());
    const auto icon = [this](QStyle::StandardPixmap picture) { return mrl::ui::StandardIcon(this, picture); };
    QAction *edit = tools->addAction(icon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Правка"), this, &TfTasks::EditCurrent);
    edit->setToolTip(QStringLiteral("Коррекция"));
    edit->setMenu(editMenu);
    // Splits the button: a click on it runs the correction, and the arrow beside it opens the
    // menu.
    if (auto *button = qobject_cast<QToolButton *>(tools->widgetForAction(edit)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    addRegisterTools(tools, session, m_grid, m_register->Rows(), QStringLiteral("Передать список задач в Excel"),
                     [this] { exportGrid(m_grid); });
    QAction *refreshItem = new QAction(icon(QStyle::SP_BrowserReload), QStringLiteral("Обновить"), tools);
    // refresh stands outside the guarded call, so title, sorting and count are brought up to date
    // even if the rebuild failed.
    connect(refreshItem, &QAction::triggered, this, [this] {
        guarded([this] { m_register->Rebuild(); });
        refresh();
    });
    // The buttons made by addRegisterTools are recognised by their captions, so a caption changed
    // there must be changed here too. The loop walks the list as it was at the start, and the
    // refresh button inserted on the way is not visited. Actions without a tool button, such as
    // separators, are skipped.
    for (QAction *a : tools->actions()) {
        auto *button = qobject_cast<QToolButton *>(tools->widgetForAction(a));
        if (!button || a == edit)
            continue;
        if (button->text() == QStringLiteral("Найти")) {
            button->setIcon(icon(QStyle::SP_FileDialogContentsView));
        } else if (button->text() == QStringLiteral("Настройка")) {
            button->setIcon(icon(QStyle::SP_FileDialogListView));
            // The looks first, the column chooser last, as the menu always had them.
            QMenu *setup = button->menu();
            // Taken before the look items are added, so it holds just the earlier entries;
            // removing and adding them again moves them behind the new ones in their old order.
            const QList<QAction *> columns = setup->actions();
            tvrx::AddToolbarLookItems(setup, tools,
                                      tvrx::TIniStorage(session.Store(), TTaskRegister::SectionName())
                                          .ReadInteger(QStringLiteral("CheckMenuItem"), 3));
            for (QAction *c : columns) {
                setup->removeAction(c);
                setup->addAction(c);
            }
        } else if (button->text() == QStringLiteral("Печатать")) {
            button->setIcon(icon(QStyle::SP_FileIcon));
            // This is where the refresh button enters the toolbar, directly before "Печатать".
            tools->insertAction(a, refreshItem);
        }
    }
    tools->addAction(icon(QStyle::SP_DialogCloseButton), QStringLiteral("Выход"), this, [this] { mrl::ui::CloseOwnFrame(this); });
    // Kept for the destructor, which reads the chosen look from the toolbar.
    m_tools = tools;

    m_sortItem = new QAction(QStringLiteral("Упорядочить по полю"), this);
    connect(m_sortItem, &QAction::triggered, this, &TfTasks::SortBySelectedColumn);
    m_grid->addContextMenuHook([this, editMenu](mrl::ui::DataGrid &grid, QMenu &menu) {
        const mrl::data::Field *f = grid.selectedField();
        // No selected field also counts as sortable, because SortBySelectedColumn then falls back
        // to the task's number.
        const bool sortable = !f || TTaskRegister::CanSortBy(f->name());
        m_sortItem->setText(!f ? QStringLiteral("Упорядочить по полю")
                            : sortable ? QStringLiteral("Упорядочить по полю '") + f->displayLabel() + u'\''
                                       : QStringLiteral("Упорядочить по этому полю нельзя"));
        m_sortItem->setEnabled(sortable);
        // Null for an empty menu; Qt then appends the items, and no separator is needed. Otherwise
        // the order is the sort item, the three edit items, a separator and the entries the menu
        // already had.
        QAction *first = menu.actions().value(0);
        menu.insertAction(first, m_sortItem);
        menu.insertActions(first, editMenu->actions());
        if (first)
            menu.insertSeparator(first);
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TfTasks::EditCurrent);
    // Comes last, since refresh, passed in here, uses the grid and both labels.
    StartRegister(session, *m_register, m_register->Rows(), m_grid, TTaskRegister::SectionName(), QStringLiteral("QT"),
                  [this] { refresh(); });
}

// Runs while the toolbar, the grid and the register still exist: members and child widgets are
// destroyed only after this body.
TfTasks::~TfTasks()
{
    // Stored under the same section and key that the constructor reads, so the look returns with
    // the next window.
    tvrx::TIniStorage(m_session.Store(), TTaskRegister::SectionName())
        .WriteInteger(QStringLiteral("CheckMenuItem"), tvrx::ToolbarLookNumber(m_tools));
    StopRegister(m_session, *m_register, m_register->Rows(), m_grid, TTaskRegister::SectionName(), QStringLiteral("QT"));
}

// Brings the window in line with the register after a change. It also copes with a query that is
// not open, for which the count shown is 0.
void TfTasks::refresh()
{
    TQueryTasks &rows = m_register->Rows();
    m_grid->setDataSet(&rows);
    setWindowTitle(m_register->Caption().trimmed());
    m_sortLabel->setText(sortText(rows, m_register->SortField(), m_register->Descending()));
    m_countLabel->setText(QStringLiteral("Записей : ") + QString::number(rows.isActive() ? rows.recordCount() : 0));
}

void TfTasks::SortBySelectedColumn()
{
    // A column without a field sorts by the task's number.
    const mrl::data::Field *f = m_grid->selectedField();
    // The window is redrawn only if SortBy reports that it sorted.
    guarded([&] {
        if (m_register->SortBy(f ? f->name() : QStringLiteral("TSK_ID")))
            refresh();
    });
}

void TfTasks::AddTask()
{
    TQueryTasks &rows = m_register->Rows();
    guarded([&] {
        // Puts the row into Insert, from which the editor recognises a new task and leaves
        // assignees, dates and organisation open for input.
        rows.append();
        // The list is rebuilt only when the save gave more than one task; for a single one the
        // refresh below is enough.
        if (EditTask(m_session, rows, true, this))
            m_register->Rebuild();
    });
    refresh();
}

void TfTasks::EditCurrent()
{
    TQueryTasks &rows = m_register->Rows();
    if (!rows.isActive() || rows.isEmpty())
        return;
    // The result is ignored because EditTask returns true only for new tasks. The row is not put
    // into edit here; the editor does that when something is to be written.
    guarded([&] { EditTask(m_session, rows, true, this); });
    refresh();
}

void TfTasks::DeleteCurrent()
{
    TQueryTasks &rows = m_register->Rows();
    // Stops before the question when there is no task to delete.
    if (!rows.isActive() || rows.isEmpty())
        return;
    if (tvrx::MessageDlg(QStringLiteral("Удалить задачу?"), tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No)
        != QMessageBox::Ok)
        return;
    // A failed deletion still leads to the refresh below, so the count is taken from the rows as
    // they are then.
    guarded([&] { rows.deleteRecord(); });
    refresh();
}

} // namespace crm
