/*
 * Shows the user's personal notes in an editable grid and, separately, the birthday reminders. The
 * notes window edits straight in its TSchedulerQuery, so a changed note stays pending in the data
 * set until it is posted or cancelled; leaving the grid and closing the window both go through
 * confirmPending for that. The reminders load their data first, then show up to two modal dialogs
 * in turn: a greeting and a window of lists. The lists are built by birthdayGroup, which opens a
 * query through listGrid for each list that has entries.
 */
#include "crm/activities/ReminderWindows.h"

#include "crm/records/RegisterTools.h"
#include "clientui/HelpTopics.h"

#include "client/CrmRoutines.h"
#include "clientui/DataSetRoutines.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskEditDelegate.h"
#include "platform/ui/WidgetServices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <tuple>

namespace crm {

// The query object is made here for the session's user and owned by the window; the grid gets only
// a plain pointer to it.
TfScheduler::TfScheduler(TCrmSession &session, QWidget *parent)
    : QWidget(parent), m_session(session), m_notes(std::make_unique<TSchedulerQuery>(session.Db(), session.UserId()))
{
    setObjectName(QStringLiteral("TfScheduler"));
    setWindowTitle(QStringLiteral("Блокнот (Личные записи)"));
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QToolBar(this);
    layout->addWidget(tools);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto icon = [this](QStyle::StandardPixmap picture) { return mrl::ui::StandardIcon(this, picture); };
    tools->addAction(icon(QStyle::SP_FileDialogNewFolder), QStringLiteral("Добавить"), this, &TfScheduler::AddNote)
        ->setToolTip(QStringLiteral("Добавить запись"));
    // Puts the current note into edit state; on an empty set there is no record to edit, so the
    // press does nothing.
    tools->addAction(icon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Правка"), this, [this] {
        guarded([this] {
            if (!m_notes->isEmpty())
                m_notes->edit();
        });
    })->setToolTip(QStringLiteral("Коррекция"));
    tools->addAction(icon(QStyle::SP_TrashIcon), QStringLiteral("Удалить"), this, &TfScheduler::DeleteNote)
        ->setToolTip(QStringLiteral("Удалить запись"));
    tvrx::AddHelpAction(tools, this, 6060, icon(QStyle::SP_DialogHelpButton));
    tools->addAction(icon(QStyle::SP_DialogCloseButton), QStringLiteral("Выход"), this, [this] { mrl::ui::CloseOwnFrame(this); });
    m_grid = new mrl::ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(m_grid, 1);
    // Opened before the grid takes the set and before the SH_DATE column is looked up, since both
    // work from the fields of the query. Without that column the mask is simply not installed.
    guarded([this] { m_notes->open(); });
    m_grid->setDataSet(m_notes.get());
    // An edit that fails inside the grid is reported by signal and not through guarded, so it
    // needs its own message.
    connect(m_grid, &mrl::ui::DataGrid::editFailed, this, [](const QString &message) { tvrx::ShowError(message); });
    // The date is typed into the program's date and time mask.
    if (const int column = m_grid->dataModel()->columnOf(m_notes->findField(QStringLiteral("SH_DATE"))); column >= 0)
        m_grid->setItemDelegateForColumn(
            column, new mrl::ui::MaskEditDelegate(tvrx::GetDateEditMask() + u' ' + tvrx::GetTimeEditMask() + QStringLiteral(";_"), m_grid));
    // Leaving the grid with a note in edit asks about it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Moves between the grid and its own children, such as a cell editor, do not count as
        // leaving. A null new widget does, which is what Qt passes when the application loses the
        // focus.
        if (old && (old == m_grid || m_grid->isAncestorOf(old)) && !(now && (now == m_grid || m_grid->isAncestorOf(now))))
            confirmPending();
    });
}

TfScheduler::~TfScheduler() = default;

bool TfScheduler::confirmPending()
{
    bool ok = false;
    guarded([&] {
        tvrx::ConfirmPostOrCancel(*m_notes, QStringLiteral("Сохранить изменения?"));
        // Reached only when ConfirmPostOrCancel returns normally. If posting throws, ok stays
        // false, and closeEvent uses that to keep the window open.
        ok = true;
    });
    return ok;
}

void TfScheduler::AddNote()
{
    // Only starts a new record. It is a pending note like an edited one, so confirmPending asks
    // about it as well.
    guarded([this] { m_notes->append(); });
}

void TfScheduler::DeleteNote()
{
    // Checked before the question, so the user is not asked about deleting a record that does not
    // exist.
    if (!m_notes->isActive() || m_notes->isEmpty())
        return;
    if (tvrx::MessageDlg(QStringLiteral("Удалить запись?"), tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::No)
        != QMessageBox::Ok)
        return;
    guarded([this] { m_notes->deleteRecord(); });
}

void TfScheduler::closeEvent(QCloseEvent *event)
{
    if (!confirmPending()) {
        // An ignored close event leaves the window open with the note still pending, so the text
        // typed is not lost by closing.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

namespace {

// A read-only grid over Sql with its own data set, owned by the dialog.
mrl::ui::DataGrid *listGrid(QDialog *owner, QWidget *parent, mrl::db::Database db, const QString &sql,
                            std::initializer_list<std::pair<const char *, const char *>> captions)
{
    // The data set gets the dialog as its QObject parent and is destroyed with it; no caller has
    // to free it.
    auto *rows = new mrl::data::SqlDataSet(db, sql, owner);
    // Opened first because the loop below walks the fields of the result. An error here passes up
    // to the catch in ShowBirthdayReminders.
    rows->open();
    for (int i = 0; i < rows->fieldCount(); ++i) {
        mrl::data::Field &f = rows->field(i);
        // Fields start hidden, and only those named in the captions come back with a heading. A
        // query column without a caption stays invisible, and a caption whose column is absent has
        // no effect. The captions do not set the column order.
        f.setVisible(false);
        for (const auto &[name, caption] : captions)
            if (f.name() == QLatin1String(name)) {
                f.setVisible(true);
                f.setDisplayLabel(QString::fromUtf8(caption));
            }
    }
    auto *grid = new mrl::ui::DataGrid(parent);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setDataSet(rows);
    return grid;
}

// One side of the window: "Скоро день рождения" above, "Сегодня день
// рождения" below, an empty list hidden; none when both are empty.
QGroupBox *birthdayGroup(QDialog *owner, const QString &title, mrl::db::Database db, const QString &soonSql, bool soon,
                         const QString &todaySql, bool today, std::initializer_list<std::pair<const char *, const char *>> captions)
{
    // The null result is what the caller tests to leave this side out of the splitter.
    if (!soon && !today)
        return nullptr;
    auto *group = new QGroupBox(title, owner);
    auto *box = new QVBoxLayout(group);
    auto *split = new QSplitter(Qt::Vertical, group);
    box->addWidget(split);
    // The order of the two tuples is the order on screen. A list whose flag is false is skipped
    // before its SQL is used, so no query is opened for it.
    for (auto [show, caption, sql] : {std::tuple{soon, "Скоро день рождения", soonSql}, {today, "Сегодня день рождения", todaySql}}) {
        if (!show)
            continue;
        auto *part = new QGroupBox(QString::fromUtf8(caption), split);
        auto *partBox = new QVBoxLayout(part);
        partBox->addWidget(listGrid(owner, part, db, sql, captions));
        split->addWidget(part);
    }
    return group;
}

} // namespace

// The greeting and the lists are independent: a user with a birthday today gets the greeting even
// if there is nobody to list.
void ShowBirthdayReminders(TCrmSession &session, QWidget *parent, const QDate &today)
{
    TBirthdays b;
    try {
        // Everything is loaded before the first dialog, so an error here means that neither the
        // greeting nor the lists appear.
        b = LoadBirthdays(session.Db(), session.UserId(), today);
    } catch (const mrl::Error &e) {
        // The start goes on without the reminders.
        tvrx::ShowError(e.message());
        return;
    }
    if (b.ownToday) {
        QDialog greeting(parent);
        greeting.setObjectName(QStringLiteral("TfReminder"));
        greeting.setWindowTitle(QStringLiteral("Поздравление"));
        // The picture, the words beside it, the button as high as the picture.
        auto *layout = new QHBoxLayout(&greeting);
        auto *image = new QLabel(&greeting);
        image->setObjectName(QStringLiteral("Image1"));
        // One measure for the picture, the height of the button and the height of the dialog, so a
        // change here moves all three together.
        const int side = 64;
        image->setPixmap(mrl::ui::StandardIcon(&greeting, QStyle::SP_MessageBoxInformation).pixmap(side, side));
        image->setFixedSize(side, side);
        layout->addWidget(image, 0, Qt::AlignTop);
        auto *words = new QVBoxLayout;
        words->addWidget(new QLabel(b.ownName + QStringLiteral(","), &greeting));
        words->addWidget(new QLabel(QStringLiteral("Коллектив фирмы МАРЕЛ поздравляет Вас с днём рождения."), &greeting));
        words->addStretch();
        layout->addLayout(words, 1);
        auto *close = new QPushButton(QStringLiteral("Закрыть"), &greeting);
        close->setDefault(true);
        close->setFixedHeight(side);
        QObject::connect(close, &QPushButton::clicked, &greeting, &QDialog::accept);
        layout->addWidget(close, 0, Qt::AlignTop);
        // Leaves the same margin above and below the picture: with a top margin of 9 the height is
        // 2 * 9 + 64 = 82.
        greeting.setFixedHeight(2 * layout->contentsMargins().top() + side);
        tvrx::ExecModal(greeting);
    }
    // Comes after the greeting on purpose of order: returning earlier would drop the greeting when
    // the lists are empty.
    if (!b.Any())
        return;
    // Serves as owner of the data sets made in listGrid, so they last as long as the grids that
    // show them.
    QDialog window(parent);
    window.setObjectName(QStringLiteral("TfReminderNew"));
    window.setWindowTitle(QStringLiteral("Дни рождения"));
    auto *layout = new QVBoxLayout(&window);
    auto *split = new QSplitter(Qt::Horizontal, &window);
    layout->addWidget(split, 1);
    // The list queries are opened inside this block. If one fails, the error is shown and the
    // function ends before the window is, so a half-filled window does not appear.
    try {
        // The same lists of people supply both the SQL and the flags, so an empty list switches
        // its own part off. With colleagues only under "today", the left side has just the lower
        // box.
        if (QGroupBox *staff = birthdayGroup(&window, QStringLiteral(" Сотрудники "), session.Db(), BirthdayStaffSql(b.staffSoon),
                                             !b.staffSoon.isEmpty(), BirthdayStaffSql(b.staffToday), !b.staffToday.isEmpty(),
                                             {{"US_NAME", "Сотрудник"}, {"US_DEP", "Отдел"}, {"US_POSITION", "Должность"},
                                              {"US_PHONEINSIDE", "Телефон"}, {"US_DATEBRD", "Дата рождения"}}))
            split->addWidget(staff);
        if (QGroupBox *clients = birthdayGroup(
                &window, QStringLiteral(" Клиенты "), session.Db(), BirthdayClientsSql(b.clientsSoon), !b.clientsSoon.isEmpty(),
                BirthdayClientsSql(b.clientsToday), !b.clientsToday.isEmpty(),
                {{"CP_PL_N_USER", "Краткое имя орг"}, {"CP_NAME", "Фамилия"}, {"CP_NAME1", "Имя"}, {"CP_NAME2", "Отчество"},
                 {"CP_POSITION", "Должность"}, {"CP_DEP", "Отдел"}, {"CP_PHONE", "Телефон"}, {"CP_EMAIL", "Эл. почта"},
                 {"CP_DESCR", "Описание"}, {"CP_DATEBRD", "Дата рождения"}, {"CP_DATE", "Дата"}}))
            split->addWidget(clients);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return;
    }
    auto *close = new QPushButton(QStringLiteral("Закрыть"), &window);
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, &window, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    window.resize(1000, 420);
    tvrx::ExecModal(window);
}

} // namespace crm
