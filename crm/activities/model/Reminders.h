#pragma once
// The user's calendar: the notebook "Блокнот" (his own dated notes, which
// the alarm clock announces when their moment has come) and the birthdays
// of colleagues and client contact persons.
//
//   TBirthdays b = LoadBirthdays(db, session.UserId(), QDate::currentDate());
//   if (b.ownToday) greet(b.ownName);  if (b.Any()) show(b);

#include "platform/data/SqlDataSet.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace crm {

// Days from today to this year's anniversary of Birth, both taken as days
// of the current year: 1 January is never "soon" on 30 December. A birthday
// on 29 February counts on 28 February in other years. None for a value
// that is no date.
std::optional<int> BirthdayOffset(const QVariant &birth, const QDate &today);
enum class TBirthday { None, Soon, Today };
// Today at 0 days, soon at one or two days ahead.
TBirthday BirthdayOf(const QVariant &birth, const QDate &today);

struct TBirthdays {
    QList<int> staffToday, staffSoon;     // US_ID, the user himself left out
    QList<int> clientsToday, clientsSoon; // CP_ID of every organisation
    bool ownToday = false;
    QString ownName; // US_NAME
    bool Any() const { return !staffToday.isEmpty() || !staffSoon.isEmpty() || !clientsToday.isEmpty() || !clientsSoon.isEmpty(); }
};
TBirthdays LoadBirthdays(mrl::db::Database db, int userId, const QDate &today);
// The rows of those ids: users with their name, department and birth date,
// contact persons with the reminder's columns; none for an empty list.
QString BirthdayStaffSql(const QList<int> &ids);
QString BirthdayClientsSql(const QList<int> &ids);

// The notebook of one user: a plain updatable set over CRM_SCHEDULER; a new
// note is dated now on the workstation's clock.
class TSchedulerQuery : public mrl::data::SqlDataSet {
public:
    TSchedulerQuery(mrl::db::Database db, int userId, QObject *parent = nullptr);
    void Reopen();

private:
    int m_user;
};

} // namespace crm
