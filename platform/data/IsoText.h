#pragma once
// Reading the engines' text forms of dates without building strings first;
// shared by the direct readers of SQLite and PostgreSQL. Internal to
// platform/data.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>

namespace mrl::data::iso {

// N decimal digits at P; -1 when any is not a digit.
inline int digits(const char *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// "yyyy-MM-dd" at the start of the text (what follows is the caller's).
inline QDate isoDate(const char *p, int n)
{
    if (n < 10 || p[4] != '-' || p[7] != '-')
        return QDate();
    const int y = digits(p, 4), m = digits(p + 5, 2), d = digits(p + 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return QDate();
    return QDate(y, m, d);
}

// Making a local date-time costs a time-zone lookup each time; accounting
// data repeats its stamps (documents of one day carry one date), so the
// stamps of one read are kept by value.
class DateTimes {
public:
    QDateTime get(const QDate &date, int h, int mi, int s, int ms)
    {
        const qint64 key = date.toJulianDay() * 86400000LL + ((h * 60 + mi) * 60 + s) * 1000LL + ms;
        const auto it = m_known.constFind(key);
        if (it != m_known.constEnd())
            return *it;
        const QDateTime dt(date, QTime(h, mi, s, ms));
        if (m_known.size() >= 8192)
            m_known.clear();
        m_known.insert(key, dt);
        return dt;
    }

private:
    QHash<qint64, QDateTime> m_known;
};

} // namespace mrl::data::iso
