/*
 * Shows the user which contacts, events, notes and tasks have come due, and lets them act on a
 * row. TAlarmClock hooks its check into the alerter; a check builds the window on first use, has
 * Refresh reopen the four lists, and shows the window modally when something is due. The toolbar
 * actions work on the current row of the current page. Jumping, editing and moving to history take
 * a hold on the alerter first, so checks requested meanwhile wait until the action is over. The
 * date range is read from the session store in the window's constructor and written back in
 * done().
 */
#include "crm/activities/AlarmWindow.h"

#include "crm/activities/TaskWindows.h"
#include "crm/records/ContactEditor.h"
#include "crm/records/RegisterTools.h"
#include "crm/records/model/StageRecords.h"
#include "crm/shell/model/CrmPickers.h"

#include "client/IniStorage.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WidgetServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace crm {

namespace {

// Indexed by the same page number as m_grids and m_queries->Page(), so this order has to stay in
// step with the kAlarm... constants.
const char *const kPageCaptions[] = {"Контакты", "События", "Блокнот", "Задачи"};

} // namespace

// Builds the toolbar first and the pages second, then fills in the stored range. The data sets are
// not opened or bound to the grids here; that happens in Refresh.
TfBudulnik::TfBudulnik(TCrmSession &session, TAlerter &alerter, QWidget *parent)
    : QDialog(parent), m_session(session), m_alerter(alerter)
{
    setObjectName(QStringLiteral("TfBudulnik"));
    setWindowTitle(QStringLiteral("Будильник"));
    const TContactDefaults defaults = TContactDefaults::Load(session.Db(), session.Store());
    m_queries = std::make_unique<TAlarmQueries>(session.Otbors(), session.Db(), session.Rights(), defaults, defaults.priority);
    // The due contacts are never added to here.
    m_queries->Contacts().OnNewRecord = [](TContactQuery &) {};

    auto *layout = new QVBoxLayout(this);
    m_tools = new QToolBar(this);
    layout->addWidget(m_tools);
    m_tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto icon = [this](QStyle::StandardPixmap picture) { return mrl::ui::StandardIcon(this, picture); };
    m_tools->addAction(icon(QStyle::SP_ArrowForward), QStringLiteral("Переход"), this, &TfBudulnik::Jump)
        ->setToolTip(QStringLiteral("Перейти к организации"));
    m_tools->addAction(icon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Правка"), this, &TfBudulnik::EditCurrent);
    m_tools->addAction(icon(QStyle::SP_FileDialogBack), QStringLiteral("В историю"), this, &TfBudulnik::MoveToHistory)
        ->setToolTip(QStringLiteral("Перенести контакт в историю"));
    // The page index is read at the click, so the export takes the grid that is showing then.
    m_tools->addAction(icon(QStyle::SP_FileIcon), QStringLiteral("В Excel"), this, [this] { exportGrid(m_grids[m_pages->currentIndex()]); });
    m_tools->addAction(icon(QStyle::SP_DialogCloseButton), QStringLiteral("Выход"), this, &QDialog::reject);
    m_tools->addSeparator();
    m_closeOnJump = new QCheckBox(QStringLiteral("Закрывать окно будильника при переходе"), m_tools);
    m_closeOnJump->setChecked(true);
    m_tools->addWidget(m_closeOnJump);

    m_pages = new QTabWidget(this);
    layout->addWidget(m_pages, 1);
    // The range editors exist only on the contacts page, yet Range() and done() read them
    // whichever page is current, so that page must always be built.
    for (int page = 0; page < 4; ++page) {
        auto *w = new QWidget(m_pages);
        auto *box = new QVBoxLayout(w);
        box->setContentsMargins(2, 2, 2, 2);
        if (page == kAlarmContacts) {
            auto *top = new QHBoxLayout;
            m_start = new QDateEdit(w);
            m_end = new QDateEdit(w);
            for (QDateEdit *d : {m_start, m_end}) {
                d->setCalendarPopup(true);
                d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            }
            m_byDate = new QCheckBox(QStringLiteral("Отобрать по дате"), w);
            top->addWidget(m_start);
            top->addWidget(m_end);
            top->addWidget(m_byDate);
            top->addStretch();
            box->addLayout(top);
        }
        m_grids[page] = new mrl::ui::DataGrid(w);
        m_grids[page]->setObjectName(QStringLiteral("gPage%1").arg(page));
        m_grids[page]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        if (page != kAlarmTasks)
            m_grids[page]->setSelectionBehavior(QAbstractItemView::SelectRows);
        box->addWidget(m_grids[page], 1);
        m_pages->addTab(w, TabIcon(false), QString::fromUtf8(kPageCaptions[page]));
    }
    // EditCurrent treats every page other than contacts as the tasks page, so only these two grids
    // open the editor on a double click.
    for (int page : {kAlarmContacts, kAlarmTasks})
        connect(m_grids[page], &QAbstractItemView::doubleClicked, this, &TfBudulnik::EditCurrent);
    // Connected after the pages are added, because adding the first tab to a QTabWidget already
    // emits currentChanged.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { updateTools(); });

    // The stored range; only a click on the box checks again.
    const TAlarmRange range = LoadAlarmRange(session.Store());
    m_start->setDate(range.start);
    m_end->setDate(range.end);
    m_byDate->setChecked(range.on);
    connect(m_byDate, &QCheckBox::clicked, this, [this] { m_alerter.CheckAlarms(); });
    resize(900, 480);
}

TfBudulnik::~TfBudulnik() = default;

QIcon TfBudulnik::TabIcon(bool due) const
{
    return mrl::ui::StandardIcon(this, due ? QStyle::SP_MessageBoxWarning : QStyle::SP_DialogApplyButton);
}

// Finds a button by its visible text. updateTools uses the result without a null test, so a
// caption changed in the constructor must be changed there too.
QAction *TfBudulnik::Action(const char *caption) const
{
    for (QAction *a : m_tools->actions())
        if (a->text() == QString::fromUtf8(caption))
            return a;
    return nullptr;
}

TAlarmRange TfBudulnik::Range() const
{
    return {m_byDate->isChecked(), m_start->date(), m_end->date()};
}

// Reopens the queries and rebinds the grids in every case. When nothing is due it returns false
// and leaves the tab icons, the current page and the buttons as they were.
bool TfBudulnik::Refresh()
{
    const TAlarmQueries::TDue due = m_queries->Open(m_alerter.DueMoment(), Range(), m_alerter.OnlyMine());
    for (int page = 0; page < 4; ++page)
        m_grids[page]->setDataSet(&m_queries->Page(page));
    // The organisation's name and phones first among the contact's columns.
    if (auto *header = m_grids[kAlarmContacts]->horizontalHeader())
        for (int to = 0; const char *name : {"NAME_USER", "TEL1_USER", "TEL2_USER"}) {
            for (int column = 0; column < header->count(); ++column)
                if (const mrl::data::Field *f = m_grids[kAlarmContacts]->fieldAt(column); f && f->name() == QLatin1String(name)) {
                    // moveSection works on visual positions while the loop counts logical columns,
                    // hence the conversion. It also keeps repeated refreshes right after columns
                    // have moved.
                    header->moveSection(header->visualIndex(column), to++);
                    break;
                }
        }
    if (!due.Any())
        return false;
    for (int page = 0; page < 4; ++page)
        m_pages->setTabIcon(page, TabIcon(!due.empty[page]));
    m_pages->setCurrentIndex(due.Selected());
    // Called directly because setCurrentIndex emits no signal when the chosen page is already the
    // current one.
    updateTools();
    return true;
}

void TfBudulnik::updateTools()
{
    const TAlarmTools t = AlarmToolsOf(m_pages->currentIndex());
    Action("Переход")->setEnabled(t.jump);
    Action("Переход")->setToolTip(t.jumpHint);
    Action("Правка")->setEnabled(t.edit);
    Action("В историю")->setEnabled(t.toHistory);
}

// Works for contacts and events only. An event row holds just its stage, so the contract is looked
// up from that stage before navigating.
void TfBudulnik::Jump()
{
    const int page = m_pages->currentIndex();
    mrl::data::SqlDataSet &rows = m_queries->Page(page);
    if ((page != kAlarmContacts && page != kAlarmEvents) || !rows.isActive() || rows.isEmpty())
        return;
    TAlerter::THold hold(m_alerter);
    guarded([&] {
        if (page == kAlarmContacts) {
            GoToOrganiz(rows.fieldByName(QStringLiteral("CN_PL_N_USER")).asString(), 3, rows.fieldByName(QStringLiteral("CN_ID")).asInteger());
        } else {
            const int stage = rows.fieldByName(QStringLiteral("EV_ST_ID")).asInteger();
            m_session.GoToContractStage({ContractOfStage(m_session.Db(), stage), stage, 1, rows.fieldByName(QStringLiteral("EV_ID")).asInteger()});
        }
    });
    if (m_closeOnJump->isChecked())
        hide();
}

void TfBudulnik::EditCurrent()
{
    const int page = m_pages->currentIndex();
    TAlerter::THold hold(m_alerter);
    guarded([&] {
        if (page == kAlarmContacts) {
            TQueryContacts &contacts = m_queries->Contacts();
            if (!contacts.isActive() || contacts.isEmpty())
                return;
            const bool own = contacts.fieldByName(QStringLiteral("CN_CREATE_US_ID")).asInteger() == m_session.UserId();
            TfContactsEdit::EditPlannedContact(m_session, contacts, own || m_session.Rights().HasRight(7), this);
        } else {
            TQueryTasks &tasks = m_queries->Tasks();
            if (!tasks.isActive() || tasks.isEmpty())
                return;
            EditTask(m_session, tasks, true, this);
        }
    });
    // One check follows when the hold ends.
    m_alerter.CheckAlarms();
}

// Asks for confirmation, moves the contact, reopens the lists, then optionally edits the follow-up
// and closes the stage. Declining the first question changes nothing and requests no check.
void TfBudulnik::MoveToHistory()
{
    TQueryContacts &contacts = m_queries->Contacts();
    if (m_pages->currentIndex() != kAlarmContacts || !contacts.isActive() || contacts.isEmpty())
        return;
    TAlerter::THold hold(m_alerter);
    // Read now, like CN_ST_ID below, because reopening the queries later replaces the current row.
    const bool final = contacts.fieldByName(QStringLiteral("CN_FIN")).asBoolean();
    if (tvrx::MessageDlg(QStringLiteral("Вы желаете перенести контакт в историю?"), tvrx::TMsgKind::Confirmation,
                         QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const int stage = contacts.fieldByName(QStringLiteral("CN_ST_ID")).asInteger();
    const tvrx::TIniStorage options(m_session.Store(), QStringLiteral("TfOrganiz"));
    const bool followUp = options.ReadBool(QStringLiteral("nInsertContactAfterHistory"), false);
    const bool stageDone = options.ReadBool(QStringLiteral("nUpdateStageVip"), false);
    guarded([&] {
        // The follow-up is a reminder of its own, without the description.
        const int next = MoveContactToHistory(contacts, {followUp, QString(), true, 0});
        // The hold delays the regular check, so the lists are reopened here to be current while
        // the next dialogs are up.
        m_queries->Open(m_alerter.DueMoment(), Range(), m_alerter.OnlyMine());
        // A positive result is the id of the new follow-up. It is opened through a query of its
        // own, since it need not be among the due contacts.
        if (next > 0) {
            TQueryContacts one(m_session.Db(), m_session.Rights(), TContactDefaults::Load(m_session.Db(), m_session.Store()),
                               SingleContactSql(next));
            one.open();
            TfContactsEdit::EditPlannedContact(m_session, one, true, this);
        }
        // The conditions run left to right, so the question appears only if the option is on, the
        // contact was marked CN_FIN and it has a stage. With CN_ST_ID 0 nothing is asked.
        if (stageDone && final && stage > 0
            && tvrx::MessageDlg(QStringLiteral("Вы уверены, что желаете сделать этап контакта Выполненным?"), tvrx::TMsgKind::Confirmation,
                                QMessageBox::Ok | QMessageBox::No)
                   == QMessageBox::Ok)
            MarkStageDone(m_session.Db(), m_session.Rights(), stage);
    });
    m_alerter.CheckAlarms();
}

// QDialog's accept, reject and close button all end up here, which makes it the one place to save
// the range.
void TfBudulnik::done(int result)
{
    SaveAlarmRange(m_session.Store(), Range());
    QDialog::done(result);
}

// The callback captures this, so the clock must stay at its address while the alerter can still
// call it.
TAlarmClock::TAlarmClock(TCrmSession &session, QWidget *mainWindow) : m_session(session), m_main(mainWindow)
{
    m_alerter.OnCheck = [this] { check(); };
}

TAlarmClock::~TAlarmClock() = default;

void TAlarmClock::ApplySettings()
{
    m_alerter.Apply(TAlarmSettings::Load(m_session.Store()));
}

// Runs on the alerter's callback. An mrl::Error, for example from a failing query, is shown to the
// user and goes no further.
void TAlarmClock::check()
{
    try {
        // Created once and kept, so later checks reuse its pages and range. The window holds a
        // reference to the alerter, which must outlive it.
        if (!m_window)
            m_window = std::make_unique<TfBudulnik>(m_session, m_alerter, m_main);
        if (!m_window->Refresh())
            return;
        QApplication::alert(m_main ? m_main : m_window.get());
        if (m_main && m_main->isMinimized())
            m_main->showNormal();
        // Ticks meanwhile refresh the pages in place.
        if (!m_window->isVisible())
            tvrx::ExecModal(*m_window);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
}

} // namespace crm
