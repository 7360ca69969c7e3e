// The "Отбор" filter: the periods of its items at their first and last day,
// the caption, and the state carried to the next run through [Otbor] —
// with the wordings a restart gives and a damaged file's keys defaulted.

#include "stockmini/model/PeriodFilter.h"

#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace stockmini;

// A fixed day in place of the clock, so that the expected years and texts stay the same whenever
// the tests run.
const QDate Today(2026, 12, 30);

// Puts both dates and the text into one string for comparison. An invalid QDate formats as an
// empty string, so a filter without a period reads "- ".
QString period(const PeriodFilter &f)
{
    return f.from.toString("dd.MM.yyyy") + "-" + f.to.toString("dd.MM.yyyy") + " " + f.text;
}

TEST(PeriodFilter, EachItemGivesItsFirstAndLastDay)
{
    // Each case starts from a fresh filter and makes its choices in order. A month or quarter
    // takes the year of the period already chosen: March after 2004 gives 01.03.2004 to
    // 31.03.2004. With no period it takes the year of the day passed in, so the same March gives
    // 2026. February ends on the 29th in 2008 and on the 28th in 2009.
    const struct {
        const char *name;
        std::function<void(PeriodFilter &)> choose;
        // A range is kept exactly as typed: one whose first day is later than its last is neither
        // swapped nor refused.
        const char *expected;
    } cases[] = {
        {"year", [](PeriodFilter &f) { SetYear(f, 2004); }, "01.01.2004-31.12.2004 2004 год."},
        {"February of a leap year", [](PeriodFilter &f) { SetYear(f, 2008); SetMonth(f, 2, Today); },
         "01.02.2008-29.02.2008 Февраль 2008 год."},
        {"February", [](PeriodFilter &f) { SetYear(f, 2009); SetMonth(f, 2, Today); },
         "01.02.2009-28.02.2009 Февраль 2009 год."},
        {"March with no period: this year", [](PeriodFilter &f) { SetMonth(f, 3, Today); },
         "01.03.2026-31.03.2026 Март 2026 год."},
        {"March after the year 2004", [](PeriodFilter &f) { SetYear(f, 2004); SetMonth(f, 3, Today); },
         "01.03.2004-31.03.2004 Март 2004 год."},
        {"quarters", [](PeriodFilter &f) { SetYear(f, 2024); SetQuarter(f, 4, Today); },
         "01.10.2024-31.12.2024 4-й квартал 2024 год."},
        {"second quarter", [](PeriodFilter &f) { SetQuarter(f, 2, Today); },
         "01.04.2026-30.06.2026 2-й квартал 2026 год."},
        {"today, the whole day", [](PeriodFilter &f) { SetToday(f, Today); }, "30.12.2026-30.12.2026 30.12.2026 год."},
        {"a range as typed", [](PeriodFilter &f) { SetRange(f, {2025, 5, 9}, {2025, 1, 2}); },
         "09.05.2025-02.01.2025 c 09.05.2025 по 02.01.2025"},
        {"cleared", [](PeriodFilter &f) { SetMonth(f, 5, Today); ClearPeriod(f); }, "- "},
    };
    for (const auto &c : cases) {
        PeriodFilter f;
        c.choose(f);
        EXPECT_EQ(period(f), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST(PeriodFilter, TheCaptionNamesPeriodAndOrganisation)
{
    PeriodFilter f;
    EXPECT_EQ(MainCaption(f), "Склад ответственного хранения");
    // The filter has no period yet, so the year 2004 comes from the day passed as the third
    // argument.
    SetMonth(f, 1, {2004, 6, 1});
    f.organisation = "AB";
    EXPECT_EQ(MainCaption(f), "Склад ответственного хранения, Январь 2004 год., AB");
    // Clearing the period leaves the organisation chosen, and the caption drops the period
    // together with its comma.
    ClearPeriod(f);
    EXPECT_EQ(MainCaption(f), "Склад ответственного хранения, AB");
}

TEST(PeriodFilter, TheNextRunRestoresItWithItsOwnWordings)
{
    QTemporaryDir dir;
    // All cases write to the same file, so each save has to replace what the one before left
    // there. The last case depends on it most: having no period must overwrite the single day
    // saved just before.
    const QString ini = dir.filePath("pmx_sclad.ini");
    const struct {
        const char *name;
        std::function<void(PeriodFilter &)> choose;
        // The dates come back as saved, but the text is built anew from the kind and the dates:
        // "Март 2004 год." returns as "март 2004 года.", while the texts for a year and for a
        // range are the same both ways.
        const char *restored;
    } cases[] = {
        {"month", [](PeriodFilter &f) { SetYear(f, 2004); SetMonth(f, 3, Today); }, "01.03.2004-31.03.2004 март 2004 года."},
        {"quarter", [](PeriodFilter &f) { SetYear(f, 2004); SetQuarter(f, 1, Today); },
         "01.01.2004-31.03.2004 1 квартал 2004 года."},
        {"year", [](PeriodFilter &f) { SetYear(f, 2004); }, "01.01.2004-31.12.2004 2004 год."},
        {"range", [](PeriodFilter &f) { SetRange(f, {2025, 1, 2}, {2025, 5, 9}); },
         "02.01.2025-09.05.2025 c 02.01.2025 по 09.05.2025"},
        // Another day: the caption shows it, the filter keeps the saved one.
        {"today", [](PeriodFilter &f) { SetToday(f, {2026, 12, 1}); }, "01.12.2026-01.12.2026 30.12.2026 год."},
        {"none", [](PeriodFilter &) {}, "- "},
    };
    for (const auto &c : cases) {
        PeriodFilter f;
        c.choose(f);
        f.organisation = "ABC";
        SaveFilter(ini, f);
        QStringList messages;
        const PeriodFilter back = RestoreFilter(ini, Today, &messages);
        EXPECT_EQ(period(back), QString::fromUtf8(c.restored)) << c.name;
        // The kind has to be stored too, as dates alone cannot tell a month from a range that
        // happens to cover the same days.
        EXPECT_EQ(back.kind, f.kind) << c.name;
        EXPECT_EQ(back.organisation, "ABC") << c.name;
        // A file written by SaveFilter must be read back without a single complaint.
        EXPECT_TRUE(messages.isEmpty()) << c.name;
    }
}

TEST(PeriodFilter, ADamagedFileGivesDefaultsAndNamesItsKeys)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("pmx_sclad.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Three entries are spoiled in different ways: a flag that is a word, a year with a letter in
    // it, and an end date whose parts are numbers but whose month is 13. A line that is not a key
    // at all closes the section.
    f.write(mrl::codepage::toCp1251(QString("[SERVER]\r\nSERVER NAME=db.local\r\n[Otbor]\r\notborg=AB\r\nОтбор по дате=1\r\nМесяц=да\r\n"
                    "Отбор за год=1\r\nНачало:Год=20x4\r\nНачало:Месяц=3\r\nНачало:День=1\r\nКонец:Год=2004\r\n"
                    "Конец:Месяц=13\r\nКонец:День=31\r\n\x01\x02junk\r\n")
                                        ));
    f.close();
    QStringList messages;
    const PeriodFilter back = RestoreFilter(ini, Today, &messages);
    EXPECT_EQ(back.organisation, "AB");
    // The unreadable month flag counts as off, and the year flag, which is intact, decides the
    // kind.
    EXPECT_EQ(back.kind, PeriodKind::Year);
    // Only the unreadable year is defaulted, to 1899; the month 3 and the day 1 from the file are
    // kept.
    EXPECT_EQ(back.from, QDate(1899, 3, 1));
    // 2004, 13 and 31 can each be read, but together they are no date, so the whole end date
    // becomes 1 December 1899. The message for it names the day's key.
    EXPECT_EQ(back.to, QDate(1899, 12, 1));
    ASSERT_EQ(messages.size(), 3) << qPrintable(messages.join("\n"));
    EXPECT_TRUE(messages[0].contains(ini)) << qPrintable(messages[0]);
    // Each key must be named in exactly one message; the order of the messages is left open.
    for (const char *key : {"«Начало:Год»", "«Конец:День»", "«Месяц»"})
        EXPECT_EQ(messages.filter(QString::fromUtf8(key)).size(), 1) << key;

    // A saved filter without its dates: the defaults of 1 December 1899.
    QFile g(ini);
    // Opening for writing only truncates the file, so nothing of the damaged content above
    // remains.
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(mrl::codepage::toCp1251("[Otbor]\r\nОтбор по дате=1\r\n"));
    g.close();
    // The list of messages is optional; a null pointer only means that nobody collects them.
    const PeriodFilter bare = RestoreFilter(ini, Today, nullptr);
    // The date flag is on but no kind is given, so the text stays empty, while the filter still
    // counts as having a period.
    EXPECT_EQ(period(bare), "01.12.1899-01.12.1899 ");
    EXPECT_TRUE(bare.hasPeriod());

    // Saving keeps the file's other sections.
    SaveFilter(ini, PeriodFilter());
    QFile h(ini);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    // A filter without a period is written as an explicit 0, which replaces the 1 left by the text
    // above; otherwise the next run would restore a period again.
    EXPECT_TRUE(mrl::codepage::fromCp1251(h.readAll()).contains("Отбор по дате=0"));
}

} // namespace
