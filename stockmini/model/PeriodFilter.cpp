/*
 * Keeps one PeriodFilter consistent while the user picks a year, quarter, month, day or range, and
 * carries it between runs through an ini section. The Set functions and ClearPeriod go through
 * startPeriod, which replaces the whole period but leaves the organisation alone. SaveFilter
 * writes the kind as separate flags with the two dates, without the quarter and month numbers or
 * the wording. RestoreFilter works those out again from the start date, reading each key through
 * Reader, which turns an unreadable value into a default and a message.
 */
#include "stockmini/model/PeriodFilter.h"
#include "stockmini/model/CommonRoutines.h"

#include "platform/base/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace stockmini {

namespace {

const QString Section = QStringLiteral("Otbor");

// Zeroes quarter and month so that a number from an earlier choice can't outlive it. SetQuarter
// and SetMonth therefore store their number after this call, not before.
void startPeriod(PeriodFilter &f, PeriodKind kind, const QDate &from, const QDate &to, const QString &text)
{
    f.kind = kind;
    f.quarter = 0;
    f.month = 0;
    f.from = from;
    f.to = to;
    f.text = text;
}

// One key of [Otbor] read with its check.
class Reader {
public:
    Reader(const QString &path, QStringList *messages) : m_ini(path), m_messages(messages) {}

    // An absent or blank key gives the default silently; bad() is reached just for text that is
    // neither an integer nor true/false. A nonzero integer counts as true, so "-1" and "1" read
    // alike.
    bool flag(const QString &key, bool defaultValue)
    {
        const QString v = text(key);
        if (v.isEmpty())
            return defaultValue;
        bool ok = false;
        const int n = v.toInt(&ok);
        if (ok)
            return n != 0;
        if (v.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (v.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
            return false;
        return bad(key, defaultValue);
    }

    int number(const QString &key, int defaultValue)
    {
        const QString v = text(key);
        if (v.isEmpty())
            return defaultValue;
        bool ok = false;
        const int n = v.toInt(&ok);
        return ok ? n : bad(key, defaultValue);
    }

    QDate date(const QString &prefix)
    {
        // Each part has its own default, so a date with no keys at all becomes 1.12.1899. Parts
        // that are numbers but form no date, such as 31.2.2004, give that same day and one message
        // under the day key. The result is a valid date either way, and RestoreFilter relies on
        // this when it uses the month as an index.
        const int y = number(prefix + QStringLiteral(":Год"), 1899);
        const int m = number(prefix + QStringLiteral(":Месяц"), 12);
        const int d = number(prefix + QStringLiteral(":День"), 1);
        const QDate date(y, m, d);
        return date.isValid() ? date : bad(prefix + QStringLiteral(":День"), QDate(1899, 12, 1));
    }

    QString text(const QString &key) { return m_ini.readString(Section, key).trimmed(); }

private:
    template <class T>
    T bad(const QString &key, T defaultValue)
    {
        if (m_messages)
            *m_messages << QStringLiteral("Файл %1: неверное значение ключа «%2» секции [%3], взято значение по умолчанию.")
                               .arg(m_ini.fileName(), key, Section);
        return defaultValue;
    }

    mrl::IniFile m_ini;
    QStringList *m_messages;
};

} // namespace

const QStringList &MonthItems()
{
    static const QStringList months{QStringLiteral("Январь"),   QStringLiteral("Февраль"), QStringLiteral("Март"),
                                    QStringLiteral("Апрель"),   QStringLiteral("Май"),     QStringLiteral("Июнь"),
                                    QStringLiteral("Июль"),     QStringLiteral("Август"),  QStringLiteral("Сентябрь"),
                                    QStringLiteral("Октябрь"),  QStringLiteral("Ноябрь"),  QStringLiteral("Декабрь")};
    return months;
}

// Taking the year from the current period lets a user pick a year first and then a quarter or
// month inside it: after SetYear with 2003, SetMonth stays in 2003 whatever today is.
int FilterYear(const PeriodFilter &f, const QDate &today)
{
    return f.from.isValid() ? f.from.year() : today.year();
}

void SetYear(PeriodFilter &f, int year)
{
    startPeriod(f, PeriodKind::Year, QDate(year, 1, 1), QDate(year, 12, 31), QString::number(year) + QStringLiteral(" год."));
}

void SetQuarter(PeriodFilter &f, int quarter, const QDate &today)
{
    // Read before startPeriod, which overwrites the start date the year comes from. For quarter 2
    // of 2004 the first month is 2 * 3 - 2 = 4, so the period runs from 1 April to 30 June.
    const int year = FilterYear(f, today);
    const QDate from(year, quarter * 3 - 2, 1);
    startPeriod(f, PeriodKind::Quarter, from, from.addMonths(3).addDays(-1),
                QStringLiteral("%1-й квартал %2 год.").arg(quarter).arg(year));
    f.quarter = quarter;
}

void SetMonth(PeriodFilter &f, int month, const QDate &today)
{
    const int year = FilterYear(f, today);
    const QDate from(year, month, 1);
    // Stepping a month on and a day back finds the month's length without a table: 1.2.2004 goes
    // to 1.3.2004 and then to 29.2.2004.
    startPeriod(f, PeriodKind::Month, from, from.addMonths(1).addDays(-1),
                MonthItems().value(month - 1) + u' ' + QString::number(year) + QStringLiteral(" год."));
    f.month = month;
}

void SetToday(PeriodFilter &f, const QDate &today)
{
    startPeriod(f, PeriodKind::Today, today, today, DateText(today) + QStringLiteral(" год."));
}

void SetRange(PeriodFilter &f, const QDate &from, const QDate &to)
{
    // The letter c is the Latin one, as the caption has always shown it.
    startPeriod(f, PeriodKind::Range, from, to, QStringLiteral("c ") + DateText(from) + QStringLiteral(" по ") + DateText(to));
}

void ClearPeriod(PeriodFilter &f)
{
    startPeriod(f, PeriodKind::None, QDate(), QDate(), QString());
}

QString MainCaption(const PeriodFilter &f)
{
    QString caption = QStringLiteral("Склад ответственного хранения");
    if (!f.text.isEmpty())
        caption += QStringLiteral(", ") + f.text;
    if (!f.organisation.isEmpty())
        caption += QStringLiteral(", ") + f.organisation;
    return caption;
}

void SaveFilter(const QString &iniPath, const PeriodFilter &f)
{
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    mrl::IniFile ini(iniPath);
    ini.writeBool(Section, QStringLiteral("Отбор по дате"), f.hasPeriod());
    // Stands for an absent date, as the keys hold plain numbers. RestoreFilter doesn't take it for
    // a period, because it returns before reading the dates when "Отбор по дате" is off.
    const QDate none(1899, 12, 30);
    for (const auto &[prefix, date] : {std::pair{QStringLiteral("Начало"), f.from}, std::pair{QStringLiteral("Конец"), f.to}}) {
        const QDate d = date.isValid() ? date : none;
        ini.writeInteger(Section, prefix + QStringLiteral(":Год"), d.year());
        ini.writeInteger(Section, prefix + QStringLiteral(":Месяц"), d.month());
        ini.writeInteger(Section, prefix + QStringLiteral(":День"), d.day());
    }
    // At most one of these five flags is true. For PeriodKind::Other all five are false while
    // "Отбор по дате" is true, and RestoreFilter turns that combination back into Other.
    ini.writeBool(Section, QStringLiteral("Отбор за год"), f.kind == PeriodKind::Year);
    ini.writeBool(Section, QStringLiteral("Квартал"), f.kind == PeriodKind::Quarter);
    ini.writeBool(Section, QStringLiteral("Месяц"), f.kind == PeriodKind::Month);
    ini.writeBool(Section, QStringLiteral("Произвольный диапазон"), f.kind == PeriodKind::Range);
    ini.writeBool(Section, QStringLiteral("Сегодняшний день"), f.kind == PeriodKind::Today);
    ini.writeString(Section, QStringLiteral("otborg"), f.organisation);
}

PeriodFilter RestoreFilter(const QString &iniPath, const QDate &today, QStringList *messages)
{
    Reader r(iniPath, messages);
    PeriodFilter f;
    f.organisation = r.text(QStringLiteral("otborg"));
    if (!r.flag(QStringLiteral("Отбор по дате"), false))
        return f;
    f.from = r.date(QStringLiteral("Начало"));
    f.to = r.date(QStringLiteral("Конец"));
    static const char *const monthWords[] = {"январь ", "февраль ", "март ", "апрель ", "май ", "июнь ",
                                             "июль ", "август ", "сентябрь ", "октябрь ", "ноябрь ", "декабрь "};
    f.kind = PeriodKind::Other; // "Диапазон дат" ticked whatever the item keys say
    bool any = false;
    // In this order, a later wording replacing an earlier one.
    if (r.flag(QStringLiteral("Отбор за год"), false)) {
        f.kind = PeriodKind::Year;
        f.text = QString::number(f.from.year()) + QStringLiteral(" год.");
        any = true;
    }
    if (r.flag(QStringLiteral("Квартал"), false)) {
        f.kind = PeriodKind::Quarter;
        any = true;
        // The quarter's number isn't stored, so it is derived from the starting month: April gives
        // (4 - 1) / 3 + 1 = 2. A start in a month that opens no quarter, such as May, leaves
        // quarter at 0 and the wording as it was.
        if ((f.from.month() - 1) % 3 == 0) {
            f.quarter = (f.from.month() - 1) / 3 + 1;
            f.text = QStringLiteral("%1 квартал %2 года.").arg(f.quarter).arg(f.from.year());
        }
    }
    if (r.flag(QStringLiteral("Месяц"), false)) {
        f.kind = PeriodKind::Month;
        f.month = f.from.month();
        f.text = QString::fromUtf8(monthWords[f.month - 1]) + QString::number(f.from.year()) + QStringLiteral(" года.");
        any = true;
    }
    if (r.flag(QStringLiteral("Произвольный диапазон"), false)) {
        f.kind = PeriodKind::Range;
        f.text = QStringLiteral("c ") + DateText(f.from) + QStringLiteral(" по ") + DateText(f.to);
        any = true;
    }
    if (r.flag(QStringLiteral("Сегодняшний день"), false)) {
        f.kind = PeriodKind::Today;
        f.text = DateText(today) + QStringLiteral(" год.");
        any = true;
    }
    if (!any)
        f.text.clear();
    return f;
}

} // namespace stockmini
