#pragma once
// The alarm clock ("Будильник"): a timer on the user-interface thread whose
// ticks, and checks on demand, rebuild four lists of what has fallen due
// (planned contacts, stage events, notebook records, tasks); the window
// shows them when any is not empty.
//
//   TAlerter alerter;  alerter.Apply(TAlarmSettings::Load(store));
//   alerter.OnCheck = [&] { ... queries.Open(alerter.DueMoment(now), range, alerter.OnlyMine()) ... };
//   { TAlerter::THold hold(alerter); editor.exec(); }   // a tick meanwhile waits; one check follows

#include "crm/activities/model/TaskRecords.h"
#include "crm/records/model/ContactRecords.h"
#include "crm/shell/model/CrmSettings.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace tvrx {
class TVarList;
}

namespace crm {

class TCrmOtbors;

class TAlerter : public QObject {
public:
    explicit TAlerter(QObject *parent = nullptr);
    ~TAlerter() override;

    void Apply(const TAlarmSettings &s);
    void SetEnabled(bool on);
    // Minutes x 60000 ms; 0 stops the ticks (the menu command still checks).
    void SetIntervalMinutes(int minutes);
    void SetLookAheadHours(int hours) { m_ahead = hours; }
    void SetOnlyMine(bool on) { m_onlyMine = on; }
    bool OnlyMine() const { return m_onlyMine; }
    int LookAheadHours() const { return m_ahead; }
    bool Ticking() const { return m_timer.isActive(); }
    int IntervalMs() const { return m_timer.interval(); }

    // A record is due when its moment is before Now plus the look-ahead.
    QDateTime DueMoment(const QDateTime &now = QDateTime::currentDateTime()) const { return now.addSecs(3600LL * m_ahead); }

    // The check: the timer's tick, the menu, "Отобрать по дате". While an
    // action of the alarm window holds the ticks it only notes that one is
    // owed, and runs once when the last hold ends.
    void CheckAlarms();
    std::function<void()> OnCheck;

    class THold {
    public:
        explicit THold(TAlerter &a) : m_a(a) { ++m_a.m_holds; }
        ~THold() { m_a.release(); }
        THold(const THold &) = delete;
        THold &operator=(const THold &) = delete;

    private:
        TAlerter &m_a;
    };
    bool Held() const { return m_holds > 0; }

private:
    void release();
    QTimer m_timer;
    bool m_on = false;
    bool m_onlyMine = true;
    int m_ahead = 0;
    int m_holds = 0;
    bool m_owed = false;
};

// The contact range of "Отобрать по дате": whole days, Start's first
// second to End's last.
struct TAlarmRange {
    bool on = false;
    QDate start, end;
};

enum TAlarmPage { kAlarmContacts = 0, kAlarmEvents = 1, kAlarmNotes = 2, kAlarmTasks = 3 };

// The four lists of the alarm window, each built anew on every check with
// bound parameters, limited to the user with OnlyMine (the notebook is
// always his own) and narrowed by the access restrictions of the shell.
class TAlarmQueries {
public:
    TAlarmQueries(TCrmOtbors &otbors, mrl::db::Database db, const tvrx::TSecurityRights &rights, const TContactDefaults &defaults,
                  const QString &defaultPriority);
    ~TAlarmQueries();

    TQueryContacts &Contacts() { return *m_contacts; }
    mrl::data::SqlDataSet &Events() { return *m_events; }
    mrl::data::SqlDataSet &Notes() { return *m_notes; }
    TQueryTasks &Tasks() { return *m_tasks; }
    mrl::data::SqlDataSet &Page(int page);

    struct TDue {
        bool empty[4] = {true, true, true, true}; // by TAlarmPage
        bool Any() const { return !empty[0] || !empty[1] || !empty[2] || !empty[3]; }
        // The page to select: the first not empty of contacts, tasks, events, notebook.
        int Selected() const;
    };
    TDue Open(const QDateTime &due, const TAlarmRange &range, bool onlyMine);
    const QString &ContactSql() const { return m_contactSql; }

private:
    mrl::db::Database m_db;
    int m_user;
    std::unique_ptr<tvrx::TVarList> m_vars;
    std::unique_ptr<TQueryContacts> m_contacts;
    std::unique_ptr<mrl::data::SqlDataSet> m_events, m_notes;
    std::unique_ptr<TQueryTasks> m_tasks;
    QString m_contactSql;
};

// The toolbar of a page: "Переход" with its hint, "Правка", "В историю".
struct TAlarmTools {
    bool jump = false;
    QString jumpHint;
    bool edit = false;
    bool toHistory = false;
};
TAlarmTools AlarmToolsOf(int page);

// "Переход" on an event: the contract of its stage (0 when gone).
int ContractOfStage(mrl::db::Database db, int stageId);

// The window's stored range of section "TfBudilnic": dStart, dEnd, dActive;
// a date that is no date is today.
TAlarmRange LoadAlarmRange(tvrx::TValueStore &store, const QDate &today = QDate::currentDate());
void SaveAlarmRange(tvrx::TValueStore &store, const TAlarmRange &range);

} // namespace crm
