/*
 * Finds whose birthday falls on or just after a given day, and opens one user's notebook as an
 * editable data set. LoadBirthdays reads the stored birth dates, sorts them into kinds through
 * BirthdayOf and hands out ids only; the two Sql functions then turn such id lists into statements
 * that show the rows. The birthday code gets its day from the caller, whereas a new note reads the
 * clock itself.
 */
#include "crm/activities/model/Reminders.h"

#include "platform/data/Field.h"
#include "platform/db/Query.h"

#include <QStringList>

namespace crm {

std::optional<int> BirthdayOffset(const QVariant &birth, const QDate &today)
{
    if (birth.isNull() || !birth.isValid())
        return std::nullopt;
    const QDate b = birth.toDate();
    if (!b.isValid() || !today.isValid())
        return std::nullopt;
    // The birth year plays no part. Someone born on 29 February 2000 has no such date in 2026 and
    // moves to 28 February: seen on 27 February that is 59 - 58 = 1, while in 2028 the 29th
    // stands.
    QDate anniversary(today.year(), b.month(), b.day());
    if (!anniversary.isValid() && b.month() == 2 && b.day() == 29)
        anniversary = QDate(today.year(), 2, 28);
    if (!anniversary.isValid())
        return std::nullopt;
    return anniversary.dayOfYear() - today.dayOfYear();
}

TBirthday BirthdayOf(const QVariant &birth, const QDate &today)
{
    const std::optional<int> d = BirthdayOffset(birth, today);
    if (!d)
        return TBirthday::None;
    if (*d == 0)
        return TBirthday::Today;
    // An anniversary already past gives a negative offset and counts as None: 1 January seen on 30
    // December 2026 is 1 - 364 = -363.
    return *d > 0 && *d <= 2 ? TBirthday::Soon : TBirthday::None;
}

TBirthdays LoadBirthdays(mrl::db::Database db, int userId, const QDate &today)
{
    TBirthdays b;
    mrl::db::Query users(db, QStringLiteral("SELECT US_ID, US_NAME, US_DATEBRD FROM CRM_USERS WHERE US_DATEBRD IS NOT NULL ORDER BY US_NAME, US_ID"));
    users.exec();
    while (users.next()) {
        const int id = users.value(0).toInt();
        const TBirthday kind = BirthdayOf(users.value(2), today);
        // Tested first, so the user's own id never reaches the staff lists. ownName is filled
        // whatever the day, but stays empty when the user has no birth date, because the query
        // leaves such rows out.
        if (id == userId) {
            b.ownToday = kind == TBirthday::Today;
            b.ownName = users.value(1).toString();
        } else if (kind == TBirthday::Today) {
            b.staffToday << id;
        } else if (kind == TBirthday::Soon) {
            b.staffSoon << id;
        }
    }
    // The ids are collected in this order, so the client lists run by name.
    mrl::db::Query people(db, QStringLiteral("SELECT CP_ID, CP_DATEBRD FROM CRM_CONTACT_PEOPLE WHERE CP_DATEBRD IS NOT NULL"
                                             " ORDER BY CP_NAME, CP_ID"));
    people.exec();
    while (people.next()) {
        const TBirthday kind = BirthdayOf(people.value(1), today);
        if (kind == TBirthday::Today)
            b.clientsToday << people.value(0).toInt();
        else if (kind == TBirthday::Soon)
            b.clientsSoon << people.value(0).toInt();
    }
    return b;
}

namespace {

// The ids are whole numbers read from the database, listed as such.
QString idList(const QList<int> &ids)
{
    // The leading NULL keeps the statement valid for an empty list: IN (NULL) matches no row,
    // while IN () is a syntax error in many engines. Ids 3 and 8 give "NULL,3,8".
    QStringList parts{QStringLiteral("NULL")};
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

} // namespace

QString BirthdayStaffSql(const QList<int> &ids)
{
    return QStringLiteral("SELECT US_NAME, US_DEP, US_POSITION, US_PHONEINSIDE, US_DATEBRD, US_ID FROM CRM_USERS WHERE US_ID IN (%1)"
                          " ORDER BY US_NAME, US_ID")
        .arg(idList(ids));
}

QString BirthdayClientsSql(const QList<int> &ids)
{
    return QStringLiteral("SELECT CP_PL_N_USER, CP_NAME, CP_NAME1, CP_NAME2, CP_POSITION, CP_DEP, CP_PHONE, CP_EMAIL, CP_DESCR,"
                          " CP_DATEBRD, CP_DATE, CP_ID FROM CRM_CONTACT_PEOPLE WHERE CP_ID IN (%1) ORDER BY CP_NAME, CP_ID")
        .arg(idList(ids));
}

TSchedulerQuery::TSchedulerQuery(mrl::db::Database db, int userId, QObject *parent)
    : SqlDataSet(db, QStringLiteral("SELECT SH_DATE, SH_NOTE, SH_ID, SH_US_ID FROM CRM_SCHEDULER WHERE SH_US_ID = :me"), parent),
      m_user(userId)
{
    // SH_ID finds the row to update; the three columns after it are the ones written back.
    setUpdateTable(QStringLiteral("CRM_SCHEDULER"), {QStringLiteral("SH_ID")},
                   {QStringLiteral("SH_DATE"), QStringLiteral("SH_NOTE"), QStringLiteral("SH_US_ID")});
    setParam(QStringLiteral("me"), userId);
    // SH_US_ID must be the same user as the :me parameter, or the new note would be missing after
    // the next Reopen.
    hooks.onNewRecord = [this](mrl::data::DataSet &) {
        fieldByName(QStringLiteral("SH_DATE")).setValue(QDateTime::currentDateTime());
        fieldByName(QStringLiteral("SH_US_ID")).setValue(m_user);
        fieldByName(QStringLiteral("SH_NOTE")).setValue(QString());
    };
    hooks.afterOpen = [](mrl::data::DataSet &d) {
        // Midnight shown with its time too: the date is edited in the date and time mask.
        d.fieldByName(QStringLiteral("SH_DATE")).setDisplayLabel(QStringLiteral("Дата"));
        d.fieldByName(QStringLiteral("SH_DATE")).setDisplayFormat(QStringLiteral("dd.mm.yyyy hh:nn:ss"));
        d.fieldByName(QStringLiteral("SH_NOTE")).setDisplayLabel(QStringLiteral("Описание"));
        // Its 500 characters as wide would put the title out of sight.
        d.fieldByName(QStringLiteral("SH_NOTE")).setDisplayWidth(60);
        // Both columns have to stay in the set, one as the update key and the other as a written
        // value, so they are only hidden from view.
        for (const char *hidden : {"SH_ID", "SH_US_ID"}) {
            mrl::data::Field &f = d.fieldByName(QLatin1String(hidden));
            f.setVisible(false);
            f.setTag(-1);
        }
    };
}

void TSchedulerQuery::Reopen()
{
    // Closing first makes open run the statement again, with the :me value set in the constructor.
    close();
    open();
}

} // namespace crm
