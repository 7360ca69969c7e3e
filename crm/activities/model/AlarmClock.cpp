/*
 * Times the reminder checks and rebuilds the lists of due records. The timer calls
 * TAlerter::CheckAlarms, which runs the OnCheck callback or, while a THold is alive, leaves the
 * check owed until the last hold is released. TAlarmQueries::Open does the reading: for each list
 * it joins a fixed condition with the access restrictions kept in m_vars, binds the values,
 * reopens the data set and reports which lists came out empty. The free functions tell which
 * commands a page offers, find the contract of a stage, and load and save the contact date range.
 */
#include "crm/activities/model/AlarmClock.h"

#include "crm/records/model/ContactRegisters.h"
#include "crm/shell/model/CrmFilterVars.h"
#include "crm/shell/model/CrmFilterWhere.h"
#include "client/IniStorage.h"
#include "platform/data/Field.h"

namespace crm {

TAlerter::TAlerter(QObject *parent) : QObject(parent)
{
    // Five minutes hold until Apply brings another interval. Setting the interval does not start
    // the timer, so nothing ticks before SetEnabled(true).
    m_timer.setInterval(5 * 60000);
    connect(&m_timer, &QTimer::timeout, this, [this] { CheckAlarms(); });
}

TAlerter::~TAlerter() = default;

// The switch is applied last, so it acts on the new interval. SetEnabled(true) also restarts the
// countdown of a timer that is already running.
void TAlerter::Apply(const TAlarmSettings &s)
{
    SetIntervalMinutes(s.interval);
    SetLookAheadHours(s.ahead);
    SetOnlyMine(s.onlyMine);
    SetEnabled(s.on);
}

void TAlerter::SetEnabled(bool on)
{
    m_on = on;
    // A QTimer with interval 0 fires on every pass of the event loop, so a zero interval has to
    // keep it stopped. m_on still remembers the wish, and a later nonzero interval starts the
    // ticks.
    if (on && m_timer.interval() > 0)
        m_timer.start();
    else
        m_timer.stop();
}

void TAlerter::SetIntervalMinutes(int minutes)
{
    const int ms = std::max(0, minutes) * 60000;
    // Nothing is touched when the interval is the same and the timer already runs, or is already
    // stopped at 0, so a running countdown goes on. A stopped timer with an unchanged nonzero
    // interval passes through to SetEnabled(m_on).
    if (ms == m_timer.interval() && (ms == 0) == !m_timer.isActive())
        return;
    m_timer.setInterval(ms);
    SetEnabled(m_on);
}

void TAlerter::CheckAlarms()
{
    // A tick under an open editor would reopen the rows it edits.
    if (m_holds > 0) {
        m_owed = true;
        return;
    }
    // Cleared before OnCheck runs, so a tick that arrives under a hold taken inside the callback
    // is noted afresh and not wiped afterwards.
    m_owed = false;
    if (OnCheck)
        OnCheck();
}

void TAlerter::release()
{
    // Holds nest, and only the outermost one lets the check out. m_owed is a flag and not a
    // counter, so three ticks put off still give one check.
    if (--m_holds == 0 && m_owed)
        CheckAlarms();
}

int TAlarmQueries::TDue::Selected() const
{
    // The order differs from the page numbers: with tasks (3) and events (1) both due, tasks are
    // selected. When all four are empty the answer is contacts.
    for (int page : {kAlarmContacts, kAlarmTasks, kAlarmEvents, kAlarmNotes})
        if (!empty[page])
            return page;
    return kAlarmContacts;
}

TAlarmQueries::TAlarmQueries(TCrmOtbors &otbors, mrl::db::Database db, const tvrx::TSecurityRights &rights,
                             const TContactDefaults &defaults, const QString &defaultPriority)
    : m_db(db), m_user(rights.UserId()), m_vars(std::make_unique<tvrx::TVarList>()),
      m_contacts(std::make_unique<TQueryContacts>(db, rights, defaults, TContactRegister::SelectText(false))),
      m_events(std::make_unique<mrl::data::SqlDataSet>(db, QString())),
      m_notes(std::make_unique<mrl::data::SqlDataSet>(db, QString())),
      m_tasks(std::make_unique<TQueryTasks>(db, rights, defaultPriority, TQueryTasks::FromText()))
{
    // Only the access restrictions narrow the alarm's lists.
    for (const char *name : {"SecUser", "SecMyOrg"})
        if (auto v = otbors.Shared(name))
            m_vars->Add(v);
    // Hides the fields of a list except the named ones, again on each open. The pairs are copied
    // into a vector because the hook outlives this constructor, while the array behind an
    // initializer_list does not.
    const auto label = [](mrl::data::SqlDataSet &ds, std::initializer_list<std::pair<const char *, const char *>> shown) {
        ds.hooks.afterOpen = [shown = std::vector(shown)](mrl::data::DataSet &d) {
            for (int i = 0; i < d.fieldCount(); ++i) {
                mrl::data::Field &f = d.field(i);
                f.setVisible(false);
                for (const auto &[name, caption] : shown)
                    if (f.name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                        f.setVisible(true);
                        f.setDisplayLabel(QString::fromUtf8(caption));
                    }
            }
        };
    };
    label(*m_events, {{"EV_DATE", "Дата"}, {"EV_DESCR", "Описание"}});
    label(*m_notes, {{"SH_DATE", "Дата"}, {"SH_NOTE", "Описание"}});
}

TAlarmQueries::~TAlarmQueries() = default;

mrl::data::SqlDataSet &TAlarmQueries::Page(int page)
{
    switch (page) {
    case kAlarmEvents: return *m_events;
    case kAlarmNotes: return *m_notes;
    case kAlarmTasks: return *m_tasks;
    default: return *m_contacts;
    }
}

TAlarmQueries::TDue TAlarmQueries::Open(const QDateTime &due, const TAlarmRange &range, bool onlyMine)
{
    const auto open = [&](mrl::data::SqlDataSet &ds, QString select, TOtborTables tables, QString fixed, const QString &order,
                          QVariantMap params) {
        ds.close();
        TOtborParams filter;
        QString where;
        GetOtborWhere(*m_vars, tables, where, filter, m_db.dialect());
        AppendCondition(fixed, where);
        const QString sql = select + GetOtborTables(tables) + QStringLiteral("\r\nWHERE ") + fixed + QStringLiteral("\r\nORDER BY ") + order;
        ds.setSql(sql);
        // Drops the values of the previous check, such as pDateStart and pDatEnd of a range that
        // has since been switched off.
        ds.clearParams();
        params.insert(QStringLiteral("pDate"), due);
        params.insert(QStringLiteral("me"), m_user);
        params.insert(QStringLiteral("on"), true);
        // Added after the fixed parameters, so a filter value of the same name would replace one
        // of them; the names pDate, me and on must stay free.
        for (auto it = filter.values.cbegin(); it != filter.values.cend(); ++it)
            params.insert(it.key(), it.value());
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            ds.setParam(it.key(), it.value());
        ds.open();
        return sql;
    };
    // A template for the owner condition: each list that uses it puts in its own user column.
    // Without onlyMine it is empty and adds nothing.
    const QString mine = onlyMine ? QStringLiteral(" AND %1 = :me") : QString();

    QString contacts = QStringLiteral("CN_HISTORY = :off AND CN_ALERT = :on AND CN_DATE < :pDate");
    QVariantMap contactParams{{QStringLiteral("off"), false}};
    if (range.on) {
        // Whole days: the start's 00:00 up to the end's last moment.
        contacts += QStringLiteral(" AND CN_DATE >= :pDateStart AND CN_DATE < :pDatEnd");
        contactParams.insert(QStringLiteral("pDateStart"), QDateTime(range.start, QTime(0, 0)));
        // The end is exclusive: a range ending on 10 March gives CN_DATE < 11 March 00:00. The
        // range only narrows the list, since CN_DATE < :pDate still applies.
        contactParams.insert(QStringLiteral("pDatEnd"), QDateTime(range.end.addDays(1), QTime(0, 0)));
    }
    contacts += mine.arg(QStringLiteral("CN_CREATE_US_ID"));
    m_contactSql = open(*m_contacts, TContactRegister::SelectText(false),
                        TablesOf({CrmTable::Partner, CrmTable::Contacts, CrmTable::Dogovors, CrmTable::Stage}), contacts,
                        QStringLiteral("CN_DATE, CN_ID"), contactParams);

    open(*m_events,
         QStringLiteral("SELECT DISTINCT EV_DATE, EV_DESCR, EV_CREATE_US_ID, EV_CORR_US_ID, EV_DATE_CREATE, EV_DATE_CORR, EV_ALERT,"
                        " EV_ST_ID, EV_ID FROM CRM_EVENTS"),
         TablesOf({CrmTable::Events}), QStringLiteral("EV_ALERT = :on AND EV_DATE < :pDate") + mine.arg(QStringLiteral("EV_CREATE_US_ID")),
         QStringLiteral("EV_DATE, EV_ID"), {});

    // The notebook is always the user's own; no filter concerns it.
    open(*m_notes, QStringLiteral("SELECT SH_DATE, SH_NOTE, SH_ID FROM CRM_SCHEDULER"), TOtborTables(0),
         QStringLiteral("SH_DATE < :pDate AND SH_US_ID = :me"), QStringLiteral("SH_DATE, SH_ID"), {});

    // A done task stays due while its reminder is on.
    open(*m_tasks, TQueryTasks::FromText(), TablesOf({CrmTable::Partner, CrmTable::Tasks}),
         QStringLiteral("TSK_ALERT = :on AND TSK_DATE_ALERT < :pDate") + mine.arg(QStringLiteral("TSK_FOR_US_ID")),
         QStringLiteral("TSK_ID"), {});

    TDue d;
    // The index must follow TAlarmPage, because Selected looks the flags up by those values.
    for (int page = 0; page < 4; ++page)
        d.empty[page] = Page(page).isEmpty();
    return d;
}

TAlarmTools AlarmToolsOf(int page)
{
    switch (page) {
    // The values stand in the order jump, jumpHint, edit, toHistory. The notebook and an unknown
    // page get the default, with no command on.
    case kAlarmContacts: return {true, QStringLiteral("Перейти к организации"), true, true};
    case kAlarmEvents: return {true, QStringLiteral("Перейти к событию"), false, false};
    case kAlarmTasks: return {false, {}, true, false};
    default: return {};
    }
}

int ContractOfStage(mrl::db::Database db, int stageId)
{
    // The join also gives 0 for a stage whose contract row is gone, not just for a missing stage.
    return db.scalar(QStringLiteral("SELECT DG_ID FROM CRM_DOGOVORS, CRM_STAGE WHERE ST_DG_ID = DG_ID AND ST_ID = :st"),
                     {{"st", stageId}})
        .toInt();
}

TAlarmRange LoadAlarmRange(tvrx::TValueStore &store, const QDate &today)
{
    const tvrx::TIniStorage ini(store, QStringLiteral("TfBudilnic"));
    TAlarmRange r;
    r.start = ini.ReadDate(QStringLiteral("dStart"), today);
    r.end = ini.ReadDate(QStringLiteral("dEnd"), today);
    // The default passed to ReadDate covers a missing entry; this covers a stored one that was
    // read as an invalid date.
    for (QDate *d : {&r.start, &r.end})
        if (!d->isValid())
            *d = today;
    r.on = ini.ReadBool(QStringLiteral("dActive"), false);
    return r;
}

void SaveAlarmRange(tvrx::TValueStore &store, const TAlarmRange &range)
{
    tvrx::TIniStorage ini(store, QStringLiteral("TfBudilnic"));
    ini.WriteDate(QStringLiteral("dStart"), range.start);
    ini.WriteDate(QStringLiteral("dEnd"), range.end);
    ini.WriteBool(QStringLiteral("dActive"), range.on);
}

} // namespace crm
