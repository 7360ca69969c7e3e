/*
 * Shows a list of reminders with the responses to the current one, and serves as the dialog for
 * entering or correcting a reminder. TFormInpRmnd owns two datasets and a separate list window,
 * m_list; Run() shows that list, and EditReminder() shows the dialog itself. m_state holds
 * article, marked articles, mode and archive flag, and the query is built from it whenever the
 * reminders dataset opens, so a change of mode needs a reopen to take effect. Changes go through
 * the dataset's post hooks to save(), which throws if no row was affected. ShowRemindersEditor()
 * is the way in and checks access first.
 */
#include "tvrx_cs/catalogue/RemindersForm.h"

#include "tvrx_cs/catalogue/ExpiryRowDelegate.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "clientui/MessageDlg.h"

#include "platform/base/Errors.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QCursor>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Lives for the whole run and is passed to DeniedWithMessage each time the editor is asked for.
TCanAccess g_inpRmnd;

// Cuts a value down to its day: a date with the time 14:30 becomes the date alone. Null or invalid
// input gives an empty QVariant, so a missing date stays missing.
QVariant dayOf(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    return v.typeId() == QMetaType::QDateTime ? QVariant(v.toDateTime().date()) : QVariant(v.toDate());
}

} // namespace

TFormInpRmnd::TFormInpRmnd(mrl::db::Database db, const QString &article, const QStringList &marked, QWidget *parent)
    : QDialog(parent), m_db(std::move(db)), m_today(QDate::currentDate()),
      m_reminders(std::make_unique<mrl::data::SqlDataSet>()), m_responses(std::make_unique<mrl::data::SqlDataSet>())
{
    setObjectName(QStringLiteral("FormInpRmnd"));
    setWindowTitle(QStringLiteral("Ввод напоминания"));
    auto *form = new QFormLayout;
    m_topic = new QLineEdit(this);
    m_topic->setObjectName(QStringLiteral("EditTopic"));
    m_topic->setMaxLength(255);
    form->addRow(QStringLiteral("Тема"), m_topic);
    auto *days = new QHBoxLayout;
    m_first = new QDateEdit(this);
    m_last = new QDateEdit(this);
    for (QDateEdit *d : {m_first, m_last}) {
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
        days->addWidget(d);
    }
    m_first->setObjectName(QStringLiteral("DateFirst"));
    m_last->setObjectName(QStringLiteral("DateLast"));
    form->addRow(QStringLiteral("Срок действия"), days);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    m_state.article = article.trimmed();
    m_state.marked = marked;
    // Marked articles take priority at the start, even when a single article was given too. The
    // archive flag starts on for a single article and off for marked ones.
    m_state.mode = marked.isEmpty() ? RmndMode::Article : RmndMode::Marked;
    m_state.archive = m_state.mode == RmndMode::Article;
    // Asked once; the answer decides both whether the list has a detail part and whether
    // openResponses() does anything.
    m_withResponses = ReminderResponsesExist(m_db);

    using T = mrl::data::FieldType;
    mrl::data::SqlDataSet &r = *m_reminders;
    r.setObjectName(QStringLiteral("QueryRmnd"));
    r.setDatabase(m_db);
    const struct {
        const char *name;
        T type;
        int size;
        const char *label;
        bool visible;
    } fields[] = {
        {"ID", T::Integer, 0, "ID", false},          {"ARTIC", T::String, 20, "Арт.", false},
        {"F_DATE", T::Date, 0, "Дата начала", true}, {"L_DATE", T::Date, 0, "Дата конца", true},
        {"RM_TEXT", T::String, 255, "Тема", true},   {"SCL_IDS", T::String, 8000, "Склады", true},
    };
    for (const auto &f : fields) {
        mrl::data::Field &field = r.addField(QString::fromLatin1(f.name), f.type, f.size);
        field.setDisplayLabel(QString::fromUtf8(f.label));
        field.setVisible(f.visible);
        // The topic gets 30 characters on screen for its 255. The warehouse list, 8000 long, gets
        // 10 like the rest.
        field.setDisplayWidth(f.size == 255 ? 30 : 10);
    }
    r.setKeyFields({QStringLiteral("ID")});
    auto poster = std::make_shared<mrl::data::PostHooks>();
    // The three hooks share one function; save() tells them apart by u.kind().
    poster->onInsert = poster->onModify = poster->onDelete = [this](mrl::data::RowUpdate &u) { save(u); };
    r.setPostStrategy(poster);
    // Runs at each opening, so the statement follows the current mode, filter and sort order of
    // the list. It reads m_list, which is created further down, so the dataset must not be opened
    // before that.
    r.hooks.beforeOpen = [this](mrl::data::DataSet &) {
        const TAnySprScheme &scheme = m_list->Scheme();
        const RmndStatement st = BuildReminderQuery(m_db.dialect(), m_state, m_today, scheme.WhereText,
                                                    scheme.WhereParams, CheckedSortText(scheme.SortText, *m_reminders));
        m_reminders->setSql(st.sql);
        // Statements for different modes need not have the same parameters, so those of the
        // previous one are dropped first.
        m_reminders->clearParams();
        for (auto it = st.params.cbegin(); it != st.params.cend(); ++it)
            m_reminders->setParam(it.key(), it.value());
    };
    r.hooks.beforeDelete = [this](mrl::data::DataSet &ds) {
        // A row without an ID can be deleted in Merged mode alone; elsewhere there is nothing to
        // find it by. Abort stops the deletion without an error message, as it does when the user
        // answers No.
        if (ds.fieldByName(QStringLiteral("ID")).isNull() && m_state.mode != RmndMode::Merged)
            throw mrl::Abort();
        if (MessageDlg(QStringLiteral("Удалить напоминание?"), TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) !=
            QMessageBox::Yes)
            throw mrl::Abort();
    };
    // Both hooks are needed: the responses must follow a fresh opening as well as a move to
    // another row.
    r.hooks.afterOpen = [this](mrl::data::DataSet &) { openResponses(); };
    r.hooks.afterScroll = [this](mrl::data::DataSet &) { openResponses(); };

    mrl::data::SqlDataSet &c = *m_responses;
    c.setObjectName(QStringLiteral("QueryRmComm"));
    c.setDatabase(m_db);
    const struct {
        const char *name;
        T type;
        int size;
        const char *label;
    } responseFields[] = {{"ID_RMND", T::Integer, 0, "ID"},
                          {"C_DATE", T::DateTime, 0, "Дата"},
                          {"C_WHO", T::String, 30, "Менеджер"},
                          {"COMM_TEXT", T::String, 255, "Текст"},
                          {"C_ORG", T::String, 8, "Орг."}};
    for (const auto &f : responseFields) {
        mrl::data::Field &field = c.addField(QString::fromLatin1(f.name), f.type, f.size);
        field.setDisplayLabel(QString::fromUtf8(f.label));
        // The reminder's ID is the one integer field here and stays hidden.
        field.setVisible(f.type != T::Integer);
        // As the reminder's topic: a text of 255 would hide the counterparty column.
        if (f.size == 255)
            field.setDisplayWidth(30);
    }
    c.setReadOnly(true);

    // The list is a child of parent and not of this dialog, so the destructor has to delete it.
    m_list = new TstRmndFrm(parent);
    m_list->setObjectName(QStringLiteral("stRmndFrm"));
    m_list->Editor = this;
    m_list->ModalMode = true;
    m_list->SectionName = QStringLiteral("RMND0");
    m_list->SetMasterDataSet(m_reminders.get());
    // Reminders change through "Новый" and "Корр" only.
    m_list->DBGrid1()->setReadOnly(true);
    if (m_withResponses) {
        m_list->SetDetailDataSet(m_responses.get());
        m_list->GroupBox1()->setTitle(QStringLiteral(" Отзывы "));
    } else {
        m_list->GroupBox1()->hide();
    }
    m_list->ButtonSet()->hide();
    for (const char *name : {"N4", "N5"})
        m_list->Item(QString::fromLatin1(name))->setVisible(false);
    m_list->PanelButEdit()->show();
    m_list->ButtonDel()->hide();
    m_list->Item(QStringLiteral("N10"))->setVisible(true);
    m_list->Item(QStringLiteral("N11"))->setVisible(true);
    // Wraps the handlers: an Abort ends quietly and an mrl::Error is shown, so neither escapes
    // into Qt's event loop. It captures nothing and is copied into each lambda, which outlives the
    // constructor.
    auto guarded = [](const std::function<void()> &run) {
        try {
            run();
        } catch (const mrl::Abort &) {
        } catch (const mrl::Error &e) {
            ShowError(e.message());
        }
    };
    m_list->ReplaceClick(m_list->ButtonAdd(), [this, guarded] { guarded([this] { EditReminder(true); }); });
    QAction *add = m_list->Item(QStringLiteral("N10"));
    // Drops the handlers the action already has; otherwise they would run along with
    // EditReminder().
    disconnect(add, &QAction::triggered, nullptr, nullptr);
    connect(add, &QAction::triggered, this, [this, guarded] { guarded([this] { EditReminder(true); }); });
    QPushButton *correct = m_list->ButtonS(1);
    correct->setText(QStringLiteral("Корр"));
    correct->show();
    m_list->ReplaceClick(correct, [this, guarded] { guarded([this] { EditReminder(false); }); });
    QPushButton *goods = m_list->ButtonS(2);
    goods->setText(QStringLiteral("Товары"));
    goods->show();

    m_modeMenu = new QMenu(m_list);
    m_modeMenu->setObjectName(QStringLiteral("PopupMenuMode"));
    // Numbers from 0 up are cast to RmndMode in ChooseMode(), so they must match its values. -1 is
    // not a mode: it toggles the archive flag.
    const struct {
        int mode;
        QString caption;
    } items[] = {{0, QStringLiteral("Арт.") + m_state.article},
                 {1, QStringLiteral("Отмеченные")},
                 {2, QStringLiteral("Все")},
                 {3, QStringLiteral("Все разные")},
                 {-1, QStringLiteral("Архив")}};
    for (const auto &i : items) {
        QAction *a = m_modeMenu->addAction(i.caption);
        a->setData(i.mode);
        a->setCheckable(true);
        const int mode = i.mode;
        connect(a, &QAction::triggered, this, [this, guarded, mode] { guarded([this, mode] { ChooseMode(mode); }); });
    }
    // The marks are set anew each time the menu opens, because a checkable action flips on every
    // click: choosing the current mode again would leave it unchecked. The article mode needs an
    // article and the marked mode a non-empty list.
    connect(m_modeMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction *a : m_modeMenu->actions()) {
            const int mode = a->data().toInt();
            a->setChecked(mode < 0 ? m_state.archive : int(m_state.mode) == mode);
            a->setEnabled(mode == 0 ? !m_state.article.isEmpty() : mode == 1 ? !m_state.marked.isEmpty() : true);
        }
    });
    m_list->ReplaceClick(goods, [this] { m_modeMenu->popup(QCursor::pos()); });
    // m_today is fixed when the dialog is built, so row states, the query and the default dates of
    // a new reminder share one day even if the list stays open past midnight.
    const QDate today = m_today;
    TExpiryRowDelegate::Install(m_list->DBGrid1(), [this, today](int row) {
        const mrl::data::Field *f = m_reminders->findField(QStringLiteral("L_DATE"));
        if (!f || row < 0 || row >= m_reminders->rowCount())
            return ExpiryState::None;
        // rowView reads the row being painted without moving the dataset off its current record. A
        // row out of range or a missing field gives no state.
        return ReminderExpiryOf(m_reminders->rowView(row).value(*f), today);
    });
    m_list->setWindowTitle(ReminderListCaption(m_state));
}

TFormInpRmnd::~TFormInpRmnd()
{
    if (m_list) {
        // The list lets go of both datasets before it is deleted; the datasets themselves are
        // freed after this body, as members.
        m_list->SetMasterDataSet(nullptr);
        m_list->SetDetailDataSet(nullptr);
        delete m_list;
    }
}

void TFormInpRmnd::openResponses()
{
    if (!m_withResponses)
        return;
    // Closed before the checks, so an early return leaves no responses of the previous row on
    // screen.
    m_responses->close();
    // append() also moves the current row and can lead here while the new reminder is still being
    // entered; there is nothing to look up for it yet.
    if (!m_reminders->isActive() || m_reminders->isEmpty() || m_reminders->isEditing())
        return;
    ReminderRow row;
    row.id = m_reminders->fieldByName(QStringLiteral("ID")).value();
    row.firstDay = m_reminders->fieldByName(QStringLiteral("F_DATE")).value();
    row.lastDay = m_reminders->fieldByName(QStringLiteral("L_DATE")).value();
    row.text = m_reminders->fieldByName(QStringLiteral("RM_TEXT")).asString();
    row.warehouses = m_reminders->fieldByName(QStringLiteral("SCL_IDS")).asString();
    // Dates, text and warehouses go along with the ID because a merged row may have none.
    const RmndStatement st = BuildResponsesQuery(row, m_state.mode == RmndMode::Merged);
    m_responses->setSql(st.sql);
    m_responses->clearParams();
    for (auto it = st.params.cbegin(); it != st.params.cend(); ++it)
        m_responses->setParam(it.key(), it.value());
    m_responses->open();
}

void TFormInpRmnd::reopen()
{
    m_list->setWindowTitle(ReminderListCaption(m_state));
    m_list->Refresh();
}

void TFormInpRmnd::Run()
{
    m_list->Setup();
    // Set again after Setup(), so the title shown is the one for the current mode.
    m_list->setWindowTitle(ReminderListCaption(m_state));
    ExecModal(*m_list);
    // A reminder whose save was refused is still in edit when the list closes; this tries once
    // more to write it.
    if (m_reminders->isActive() && m_reminders->isEditing())
        m_reminders->post();
}

void TFormInpRmnd::ChooseMode(int mode)
{
    if (mode < 0) {
        m_state.archive = !m_state.archive;
    } else {
        m_state.mode = RmndMode(mode);
        // The article mode turns the archive on, the last two modes turn it off, and mode 1 leaves
        // it as it is. Going from 0 to 1 thus keeps the archive on, going on to 2 switches it off,
        // and -1 can then bring it back.
        if (mode == 0)
            m_state.archive = true;
        else if (mode >= 2)
            m_state.archive = false;
    }
    reopen();
}

// With old set it gives the row as it was read, which save() uses to find the reminder; otherwise
// the values to write.
ReminderRow TFormInpRmnd::rowOf(const mrl::data::RowUpdate &u, bool old) const
{
    auto value = [&](const char *name) {
        return old ? u.oldValue(QString::fromLatin1(name)) : u.newValue(QString::fromLatin1(name));
    };
    // Both dates pass through dayOf(), so a time part never reaches the statements.
    ReminderRow r;
    r.id = value("ID");
    r.article = value("ARTIC").toString();
    r.firstDay = dayOf(value("F_DATE"));
    r.lastDay = dayOf(value("L_DATE"));
    r.text = value("RM_TEXT").toString();
    r.warehouses = value("SCL_IDS").toString();
    return r;
}

void TFormInpRmnd::save(mrl::data::RowUpdate &u)
{
    const bool merged = m_state.mode == RmndMode::Merged;
    int rows = 0;
    switch (u.kind()) {
    case mrl::data::UpdateKind::Insert: {
        ReminderRow r = rowOf(u, false);
        rows = InsertReminder(m_db, r);
        // InsertReminder puts the new ID into r. Without copying it back the row would keep a null
        // ID, and outside Merged mode it could be neither corrected nor deleted.
        u.setNewValue(QStringLiteral("ID"), r.id);
        break;
    }
    case mrl::data::UpdateKind::Modify:
        // The last argument is true for a merged row without an ID. A row that has one is handled
        // by it, even in Merged mode.
        rows = UpdateReminder(m_db, rowOf(u, true), rowOf(u, false), merged && u.oldValue(QStringLiteral("ID")).isNull());
        break;
    case mrl::data::UpdateKind::Delete:
        rows = DeleteReminder(m_db, rowOf(u, true), merged && u.oldValue(QStringLiteral("ID")).isNull());
        break;
    }
    // No affected row counts as a failure, for instance when the reminder has gone in the
    // meantime. The exception makes the post fail.
    if (rows == 0)
        throw mrl::Error(QStringLiteral("Ошибка сохранения"));
}

void TFormInpRmnd::EditReminder(bool isNew)
{
    mrl::data::SqlDataSet &r = *m_reminders;
    if (!r.isActive())
        return;
    if (isNew) {
        // Read before append(), which moves to a blank row. An empty article, or one starting with
        // '<', is not a real one to copy, so the article the editor was opened for is used.
        QString article = r.isEmpty() ? QString() : r.fieldByName(QStringLiteral("ARTIC")).asString();
        if (article.isEmpty() || article.startsWith(u'<'))
            article = m_state.article;
        r.append();
        r.fieldByName(QStringLiteral("ARTIC")).setValue(article);
        r.fieldByName(QStringLiteral("F_DATE")).setValue(m_today);
        r.fieldByName(QStringLiteral("L_DATE")).setValue(m_today);
        r.fieldByName(QStringLiteral("SCL_IDS")).setValue(Config().GetWarehouseIdList());
    } else {
        // The same rule as in beforeDelete: without an ID a row can be changed in Merged mode
        // alone.
        if (r.isEmpty() || (r.fieldByName(QStringLiteral("ID")).isNull() && m_state.mode != RmndMode::Merged))
            return;
        r.edit();
    }
    m_topic->setText(r.fieldByName(QStringLiteral("RM_TEXT")).asString());
    const QDate first = r.fieldByName(QStringLiteral("F_DATE")).asDate();
    const QDate last = r.fieldByName(QStringLiteral("L_DATE")).asDate();
    // An empty date is offered as today, and OK then writes it to the row.
    m_first->setDate(first.isValid() ? first : m_today);
    m_last->setDate(last.isValid() ? last : m_today);
    if (ExecModal(*this) != QDialog::Accepted) {
        // Undoes edit() or append(), so a new reminder that was cancelled leaves no blank row
        // behind.
        r.cancel();
        return;
    }
    r.fieldByName(QStringLiteral("RM_TEXT")).setValue(m_topic->text());
    r.fieldByName(QStringLiteral("F_DATE")).setValue(m_first->date());
    r.fieldByName(QStringLiteral("L_DATE")).setValue(m_last->date());
    // A refused save keeps the row in edit with what was typed.
    r.post();
    // Asked after corrections as well as after new reminders, provided there are marked articles.
    if (m_state.marked.isEmpty() ||
        MessageDlg(QStringLiteral("Добавить такое же напоминание для всех отмеченных товаров?"), TMsgKind::Confirmation,
                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    ReminderRow row;
    row.article = r.fieldByName(QStringLiteral("ARTIC")).asString();
    row.firstDay = m_first->date();
    row.lastDay = m_last->date();
    row.text = m_topic->text();
    row.warehouses = r.fieldByName(QStringLiteral("SCL_IDS")).asString();
    // The copies are inserted past the dataset, so the list has to be reopened to show them; with
    // none made it stays as it is.
    if (CopyReminderToArticles(m_db, row, m_state.marked) > 0)
        reopen();
}

void ShowRemindersEditor(const QString &article, const QStringList &marked, QWidget *parent)
{
    mrl::db::Database db = mrl::db::Database::find(GetFreeDatabaseName());
    // Comes ahead of the checks below, so a user with full access sees the warning even when no
    // article was given and the editor does not open.
    if (IsFullAccessUser(db)) {
        const QString warning = EndedRemindersWarning(db, QDate::currentDate());
        if (!warning.isEmpty())
            MessageDlg(warning, TMsgKind::Warning, QMessageBox::Ok);
    }
    // Without an article or the reminders table the function ends without a message; a lack of
    // rights, tested next, is reported.
    if (article.trimmed().isEmpty() || !ScladRmndExists(db))
        return;
    if (DeniedWithMessage(g_inpRmnd, QStringLiteral("InpRmnd")))
        return;
    // The editor can live on the stack because Run() returns only after the modal list is closed.
    TFormInpRmnd editor(db, article, marked, parent);
    editor.Run();
}

} // namespace tvrx
