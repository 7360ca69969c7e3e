/*
 * Reads dates, date-times and texts that arrive as QVariant, and gives them back as Qt dates or as
 * values ready for a column. DateOfValue does the basic reading and answers an invalid date for
 * what it can't read. OptionalDateOfValue puts a stricter test of a text's form in front of it and
 * throws instead. OptionalDateColumn lets that refusal through, and DateTimeOfValue falls back on
 * DateOfValue when none of its own formats fits.
 */
#include "server/ParamDates.h"

#include "platform/base/Errors.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>

namespace srv {

namespace {

// "yyyy-mm-dd" at the start of Text, as SQLite gives back a date it
// computed (MAX of a date column): read at once, as the reports read it
// row after row. Invalid when the text has another form.
QDate leadingIsoDate(const QString &text)
{
    // The length is tested first, so that indexes 4, 7 and up to 9 exist below. Text after the
    // tenth character is ignored.
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return {};
    int parts[3] = {};
    const int from[3] = {0, 5, 8}, to[3] = {4, 7, 10};
    for (int p = 0; p < 3; ++p)
        for (int i = from[p]; i < to[p]; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return {};
            parts[p] = parts[p] * 10 + (c - u'0');
        }
    // Digits alone don't make a date: "2024-02-30" gives an invalid QDate here, and DateOfValue
    // goes on to its other forms.
    return QDate(parts[0], parts[1], parts[2]);
}

} // namespace

QDate DateOfValue(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (const QDate iso = leadingIsoDate(s); iso.isValid())
            return iso;
        const QDate dmy = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
        return dmy.isValid() ? dmy : QDate::fromString(s.left(10), Qt::ISODate);
    }
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QDate OptionalDateOfValue(const QVariant &value, const QString &message)
{
    if (!value.isValid() || value.isNull() || value.toString().trimmed().isEmpty())
        return {};
    // A text only in the two forms exactly (Qt's own ISO reading takes any separator).
    static const QRegularExpression forms(QStringLiteral("^(\\d\\d\\.\\d\\d\\.\\d{4}|\\d{4}-\\d\\d-\\d\\d([ T].*)?)$"));
    const bool text = value.typeId() == QMetaType::QString;
    // A text of another form becomes an invalid date without being read, so it meets the same
    // throw as an impossible one: "31.02.2024" passes the pattern and fails in DateOfValue.
    const QDate date = text && !forms.match(value.toString().trimmed()).hasMatch() ? QDate() : DateOfValue(value);
    if (!date.isValid())
        throw mrl::Error(message + QStringLiteral(" «%1»").arg(value.toString()));
    return date;
}

QDateTime DateTimeOfValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    for (const char *format : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss",
                               "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss"}) {
        // The format must fit the whole text, hence separate entries with and without seconds or
        // milliseconds.
        const QDateTime at = QDateTime::fromString(text, QString::fromLatin1(format));
        if (at.isValid())
            return at;
    }
    const QDate day = DateOfValue(text);
    return day.isValid() ? day.startOfDay() : QDateTime();
}

QVariant OptionalDateColumn(const QVariant &value, const QString &message)
{
    const QDate d = OptionalDateOfValue(value, message);
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}

QVariant OptionalTextColumn(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace srv
