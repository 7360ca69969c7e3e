#pragma once
// Reading the engines' text forms of dates without building strings first;
// shared by the PostgreSQL engine and the data sets' direct readers of SQLite
// and PostgreSQL. Internal to the platform layers.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTime>

namespace mrl::db::detail::iso {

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

// The day of a stamp as SQLite keeps it, "yyyy-MM-dd" or "yyyy-MM-dd( |T)HH:mm[:ss[.f...]]"
// without a zone; invalid for anything else, a time out of range among it.
inline QDate stampDay(const char *p, int n)
{
    const QDate date = isoDate(p, n);
    if (!date.isValid() || n == 10)
        return date;
    if (n < 16 || (p[10] != ' ' && p[10] != 'T') || p[13] != ':')
        return QDate();
    const int h = digits(p + 11, 2), mi = digits(p + 14, 2);
    int s = 0;
    if (n > 16) {
        if (n < 19 || p[16] != ':' || (s = digits(p + 17, 2)) < 0)
            return QDate();
        if (n > 19) {
            if (p[19] != '.' || n == 20)
                return QDate();
            for (int i = 20; i < n; ++i)
                if (p[i] < '0' || p[i] > '9')
                    return QDate();
        }
    }
    return h >= 0 && mi >= 0 && QTime::isValid(h, mi, s) ? date : QDate();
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

// PostgreSQL's form of a time of day: "HH:mm:ss" with up to six digits of
// fractions, cut to milliseconds; invalid for anything else.
inline QTime serverTime(const char *p, int n)
{
    if (n < 8 || p[2] != ':' || p[5] != ':')
        return QTime();
    const int h = digits(p, 2), mi = digits(p + 3, 2), s = digits(p + 6, 2);
    int ms = 0;
    if (n > 8) {
        if (p[8] != '.' || n == 9 || n > 15)
            return QTime();
        const int fraction = n - 9;
        ms = digits(p + 9, fraction < 3 ? fraction : 3);
        if (fraction > 3 && digits(p + 12, fraction - 3) < 0)
            return QTime();
        for (int k = fraction; k < 3; ++k)
            ms *= 10;
    }
    if (h < 0 || mi < 0 || s < 0 || ms < 0 || !QTime::isValid(h, mi, s, ms))
        return QTime();
    return QTime(h, mi, s, ms);
}

// PostgreSQL's form of a time stamp without zone: "yyyy-MM-dd HH:mm:ss"
// with up to six digits of fractions (cut to milliseconds). Anything else
// ("infinity", "... BC", a zone) is not read here: invalid.
inline QDateTime serverDateTime(const char *p, int n, DateTimes &cache)
{
    const QDate date = isoDate(p, n);
    if (!date.isValid() || n < 19 || p[10] != ' ')
        return QDateTime();
    const QTime t = serverTime(p + 11, n - 11);
    if (!t.isValid())
        return QDateTime();
    return cache.get(date, t.hour(), t.minute(), t.second(), t.msec());
}

} // namespace mrl::db::detail::iso
