// Document dates: control terms over working days and holidays, the days
// box, the keyboard layout fix checked against the system's own layout
// files, the server's date, the closed period and its confirmation.

#include "tvrx_cs/core/model/ClosedPeriod.h"
#include "tvrx_cs/core/model/TvrxSession.h"
#include "tvrx_cs/documents/model/DocDates.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "server/ProcedureRegistry.h"

#include "testing/CompanyDb.h"

#include <xkbcommon/xkbcommon.h>

#include <gtest/gtest.h>

#include <QSet>

using namespace tvrx;

namespace {

// Records prompt texts and answers from a queue; with the queue empty it presses the first button.
// The replaced handler is kept for TearDown.
class DatePromptsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return answers.isEmpty() ? p.buttons.first() : answers.takeFirst();
        });
    }
    void TearDown() override { SetEntryPromptHandler(previous); }
    QStringList asked;
    QList<int> answers;
    TPromptHandler previous;
};

TEST_F(DatePromptsTest, WorkingDayTermsOfMay2004)
{
    // A holiday falling on a weekend pushes the term one working day further. Five days from
    // Friday 30 April would end on 7 May; 1 May moves that to Monday 10 and 9 May to Tuesday 11.
    // Zero and negative terms return the start date silently. 10000 days is the last accepted
    // length; 10001 gives a message and the start date.
    const struct {
        const char *what;
        int days;
        bool working;
        QDate from, to;
    } cases[] = {
        {"from Thursday over the May holidays", 5, true, QDate(2004, 4, 29), QDate(2004, 5, 7)},
        {"from Friday: 1 and 9 May on weekends add two", 5, true, QDate(2004, 4, 30), QDate(2004, 5, 11)},
        {"calendar days", 5, false, QDate(2004, 4, 30), QDate(2004, 5, 5)},
        {"one working day over a weekend", 1, true, QDate(2004, 5, 14), QDate(2004, 5, 17)},
        {"a holiday on a weekend adds two", 1, true, QDate(2004, 6, 11), QDate(2004, 6, 15)},
        {"a holiday on a weekday", 1, true, QDate(2004, 3, 5), QDate(2004, 3, 9)},
        {"no days", 0, true, QDate(2004, 5, 1), QDate(2004, 5, 1)},
        {"negative days", -3, true, QDate(2004, 5, 1), QDate(2004, 5, 1)},
        {"the longest term", 10000, false, QDate(2004, 1, 1), QDate(2004, 1, 1).addDays(10000)},
        {"too long a term is refused", 10001, false, QDate(2004, 1, 1), QDate(2004, 1, 1)},
    };
    for (const auto &c : cases) {
        // Cleared per case, so after the loop the list holds only the last one's prompts. The
        // refused term has to stay last for the check below.
        asked.clear();
        EXPECT_EQ(AddDaysSkipHolidays(c.days, c.working, c.from), c.to) << c.what;
        EXPECT_EQ(!asked.isEmpty(), c.days > 10000) << c.what;
    }
    EXPECT_EQ(asked, QStringList{QStringLiteral("Контрольный срок превышает разумные пределы! Расчет отменен")});
}

TEST(DocDates, DaysBetweenCountWorkingDays)
{
    // The first day counts, the last does not. From Friday 7 May to Tuesday 11 May that is 1 for
    // Friday, 0 for Saturday, -1 for the holiday on Sunday and 1 for Monday, in total 1. Backwards
    // the result is the plain calendar difference, -4, even when working days are asked for.
    const struct {
        const char *what;
        bool working;
        QDate from, to;
        int days;
    } cases[] = {
        {"Friday to Tuesday: Sunday 9 May counts -1", true, QDate(2004, 5, 7), QDate(2004, 5, 11), 1},
        {"the same in calendar days", false, QDate(2004, 5, 7), QDate(2004, 5, 11), 4},
        {"a plain working week", true, QDate(2004, 5, 17), QDate(2004, 5, 24), 5},
        {"backwards", true, QDate(2004, 5, 11), QDate(2004, 5, 7), -4},
        {"same day", true, QDate(2004, 5, 11), QDate(2004, 5, 11), 0},
        {"a weekday holiday counts 0", true, QDate(2004, 3, 8), QDate(2004, 3, 9), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WorkDaysBetween(c.working, c.from, c.to), c.days) << c.what;
    // 4 November counts as a holiday even for a date in 2004, 7 November does not, and an invalid
    // date gives false.
    EXPECT_TRUE(IsHoliday(QDate(2004, 11, 4)));
    EXPECT_FALSE(IsHoliday(QDate(2004, 11, 7)));
    EXPECT_FALSE(IsHoliday(QDate()));
}

TEST_F(DatePromptsTest, DaysBoxGivesCalendarDays)
{
    // Spaces around the number are ignored, and the term runs in calendar days: 5 from 30 April is
    // 5 May, where working days would give 11 May.
    EXPECT_EQ(ControlTermFromDays(QDate(2004, 4, 30), QStringLiteral(" 5 ")), QDate(2004, 5, 5));
    // A blank box means no term and is not an error, so no message may follow.
    EXPECT_FALSE(ControlTermFromDays(QDate(2004, 4, 30), QStringLiteral("   ")).has_value());
    EXPECT_TRUE(asked.isEmpty());
    // A suffix, a fraction and a word are all refused whole; no leading digits are used, and each
    // brings exactly one message.
    for (const char *bad : {"5д", "1.5", "пять"}) {
        asked.clear();
        EXPECT_FALSE(ControlTermFromDays(QDate(2004, 4, 30), QString::fromUtf8(bad)).has_value()) << bad;
        EXPECT_EQ(asked.size(), 1) << bad;
    }
}

// The characters of every key on the first two levels of a layout, by key.
QHash<xkb_keycode_t, QList<QChar>> layoutKeys(const char *layout)
{
    // Stays empty when the context or the keymap cannot be created, which the caller takes as a
    // reason to skip.
    QHash<xkb_keycode_t, QList<QChar>> keys;
    xkb_context *ctx = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!ctx)
        return keys;
    const xkb_rule_names names{"evdev", "pc105", layout, "", ""};
    xkb_keymap *map = xkb_keymap_new_from_names(ctx, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (map) {
        for (xkb_keycode_t k = xkb_keymap_min_keycode(map); k <= xkb_keymap_max_keycode(map); ++k)
            for (xkb_level_index_t level = 0; level < 2; ++level) {
                // The symbols belong to the keymap and must not be freed; they are read before it
                // is released.
                const xkb_keysym_t *syms = nullptr;
                const int n = xkb_keymap_key_get_syms_by_level(map, k, 0, level, &syms);
                const uint32_t u = n == 1 ? xkb_keysym_to_utf32(syms[0]) : 0;
                // A key without a single symbol, or with one outside 16 bits, still adds a null
                // character, so the list index remains the level.
                keys[k] << (u && u < 0x10000 ? QChar(char16_t(u)) : QChar());
            }
        xkb_keymap_unref(map);
    }
    xkb_context_unref(ctx);
    return keys;
}

TEST(DocDates, KeyboardLayoutFixMatchesTheSystemLayouts)
{
    // Both layouts are keyed by the same physical key codes, so one key and level can be compared
    // across them.
    const auto ru = layoutKeys("ru"), us = layoutKeys("us");
    if (ru.isEmpty() || us.isEmpty())
        GTEST_SKIP() << "no xkb layout files";
    int checked = 0;
    QSet<QChar> seen;
    for (auto it = ru.cbegin(); it != ru.cend(); ++it)
        for (int level = 0; level < it.value().size(); ++level) {
            const QChar r = it.value().at(level);
            // The numero sign is not of the Cyrillic script and needs its own test, or it would be
            // passed over.
            const bool cyrillic = r.script() == QChar::Script_Cyrillic || r == QChar(0x2116);
            if (!cyrillic)
                continue;
            const QChar expected = us.value(it.key()).value(level);
            EXPECT_EQ(FixKeyboardLayout(QString(r)), QString(expected)) << QString(r).toStdString();
            // A set counts a character once even if several keys produce it: 33 letters in two
            // cases and the sign make 67.
            seen.insert(r);
            ++checked;
        }
    // The 33 letters in both cases and the numero sign.
    EXPECT_EQ(seen.size(), 67);
    EXPECT_TRUE(seen.contains(QChar(0x2116)));
    // Latin letters, digits, spaces and the hyphen pass through; Ё becomes ~, ж becomes ; and №
    // becomes #.
    EXPECT_EQ(FixKeyboardLayout(QStringLiteral("SN-12 Ёж №5 x")), QStringLiteral("SN-12 ~; #5 x"));
}

// Sets up a session and three warehouses, with prompts answered from a queue. By position in ids:
// closed to 31.03.2026, closed to 30.06.2026, and one dated 30.09.2026 whose flag C_1 is 0.
class ClosedPeriodDbTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return answers.isEmpty() ? p.buttons.first() : answers.takeFirst();
        });
        scope = std::make_unique<TTvrxSessionScope>(session);
        for (const auto &w : {std::pair{"Основной", QDate(2026, 3, 31)}, std::pair{"Дальний", QDate(2026, 6, 30)}})
            db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, D_1, C_1) VALUES (:n, :d, '1')",
                      {{"n", QString::fromUtf8(w.first)}, {"d", w.second}});
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD, D_1, C_1) VALUES ('Открытый', :d, '0')", {{"d", QDate(2026, 9, 30)}});
        // Keys are read back by name in a fixed order, because the tests address the warehouses as
        // ids[0] to ids[2].
        for (const char *name : {"Основной", "Дальний", "Открытый"})
            ids << db().scalar("SELECT ID_SCLAD FROM SCLAD_R WHERE NAME_SCLAD = :n", {{"n", QString::fromUtf8(name)}})
                       .toInt();
    }
    void TearDown() override
    {
        SetEntryPromptHandler(previous);
        // The session scope ends before the base class takes the database down, in the reverse
        // order of SetUp.
        scope.reset();
        CompanyDbTest::TearDown();
    }
    TTvrxSession session;
    std::unique_ptr<TTvrxSessionScope> scope;
    QList<int> ids;
    QStringList asked;
    QList<int> answers;
    TPromptHandler previous;
};

TEST_P(ClosedPeriodDbTest, ClosedDateOfTheChosenWarehouses)
{
    // Builds the rights check: every code is allowed except the denied ones, so each case names
    // only the right it takes away.
    const auto allowedExcept = [](QSet<QString> denied) {
        return [denied](const QString &code) { return !denied.contains(code); };
    };
    // An empty warehouse list means all of them, and the latest date wins: 30.06 of the two
    // chosen. Over all it is 30.09, which comes from the warehouse with flag 0, so the flag does
    // not matter here.
    const struct {
        const char *what;
        QSet<QString> denied;
        QStringList warehouses;
        QDate date;
    } cases[] = {
        {"all rights: no closed period", {}, {}, QDate()},
        {"closing denied: the latest date of all", {"CORR_CLOSE"}, {}, QDate(2026, 9, 30)},
        {"the chosen warehouses", {"CORR_CLOSE"}, {QString::number(ids[0])}, QDate(2026, 3, 31)},
        {"accounted ones closed", {"CORRDEL_CLOSE_UCH"}, {QString::number(ids[0]), QString::number(ids[1])},
         QDate(2026, 6, 30)},
    };
    for (const auto &c : cases) {
        const TClosedPeriod p = GetClosedPeriodDate(db(), {allowedExcept(c.denied), c.warehouses});
        EXPECT_EQ(p.date, c.date) << c.what;
    }
    // With this right denied the date is 30.09.2026. A January document is refused with both flags
    // false and allowed with both true; 1 October lies after the period and passes either way as
    // far as the date goes.
    const TClosedPeriod bills = GetClosedPeriodDate(db(), {allowedExcept({"CORR_CLOSE_NOTSCHET"}), {}});
    EXPECT_TRUE(bills.refuses(QDate(2026, 1, 1), false, false));
    EXPECT_FALSE(bills.refuses(QDate(2026, 1, 1), true, true));
    EXPECT_FALSE(bills.refuses(QDate(2026, 10, 1), false, false));
    // The login's preset date comes first.
    ClosedPeriodDate() = QDate(2025, 12, 31);
    EXPECT_EQ(GetClosedPeriodDate(db(), {allowedExcept({"CORR_CLOSE"}), {}}).date, QDate(2025, 12, 31));
}

TEST_P(ClosedPeriodDbTest, ChangeInTheClosedPeriodIsConfirmed)
{
    // Here the flag does matter: the open warehouse raises no question although its date is later.
    // The period includes 31.03, so 1 April is free. A list with the same closed warehouse twice
    // still leads to one question.
    const struct {
        const char *what;
        bool special;
        QList<int> warehouses;
        QDate date;
        int answer;
        bool hit, declined;
    } cases[] = {
        {"not in the special mode", false, {ids[0]}, QDate(2026, 1, 1), AnswerOk, false, false},
        {"open warehouse", true, {ids[2]}, QDate(2026, 1, 1), AnswerOk, false, false},
        {"after the closing date", true, {ids[0]}, QDate(2026, 4, 1), AnswerOk, false, false},
        {"closed, user goes on", true, {ids[2], ids[0], ids[0]}, QDate(2026, 1, 1), AnswerOk, true, false},
        {"closed, user declines", true, {ids[1]}, QDate(2026, 5, 1), AnswerNo, true, true},
    };
    for (const auto &c : cases) {
        asked.clear();
        // Assigned afresh, since a case without a question leaves its answer unused in the queue.
        answers = {c.answer};
        bool hit = false;
        // The result is true when the user declines, while hit reports that a closed period was
        // met whatever the answer.
        EXPECT_EQ(ConfirmClosedPeriodChange(db(), c.warehouses, c.date, c.special, &hit), c.declined) << c.what;
        EXPECT_EQ(hit, c.hit) << c.what;
        EXPECT_EQ(asked.size(), c.hit ? 1 : 0) << c.what;
    }
}

TEST_P(ClosedPeriodDbTest, ServerDateIsTheDatabaseClock)
{
    const QDateTime t = GetSQLServerDate(db());
    ASSERT_TRUE(t.isValid());
    // One day of difference is allowed, as the server may run in another time zone or midnight may
    // pass between the two readings.
    EXPECT_LE(std::abs(t.date().daysTo(QDate::currentDate())), 1);
}

TEST_P(ClosedPeriodDbTest, TaxInvoiceNumbersFromTheServerCounter)
{
    // The counter is reached through server procedures, which must be registered before the first
    // number is requested.
    srv::installProcedures();
    TNsfEdit edit;
    GetNewNsfNumber(db(), edit, 0, ids[0], {}, QStringLiteral("Наша фирма"));
    const int first = edit.text.toInt();
    EXPECT_GT(first, 0);
    EXPECT_TRUE(edit.modified);
    // Every request uses up a number, even for the same edit, so the second is one higher.
    GetNewNsfNumber(db(), edit, 0, ids[0], {}, QStringLiteral("Наша фирма"));
    EXPECT_EQ(edit.text.toInt(), first + 1);

    // A typed number above the counter raises it; an unchanged edit asks nothing.
    edit.text = QString::number(first + 50) + QStringLiteral("/А");
    // The edit is still marked as modified by the request above, so the check acts on it. The
    // digits before /А count, first + 50, and the next number is therefore first + 51. Afterwards
    // the mark is cleared.
    CheckNsfNumber(db(), edit, ids[0], {}, QStringLiteral("Наша фирма"));
    EXPECT_FALSE(edit.modified);
    GetNewNsfNumber(db(), edit, 0, ids[0], {}, QStringLiteral("Наша фирма"));
    EXPECT_EQ(edit.text.toInt(), first + 51);

    // With 3 as the third argument no number is issued: the call returns -1 and empties the text
    // left from before.
    EXPECT_EQ(GetNewNsfNumber(db(), edit, 3, ids[0], {}, {}), -1);
    EXPECT_TRUE(edit.text.isEmpty());
}

// Runs the four database tests above once for every engine in the list.
MAREL_DB_ENGINES(ClosedPeriodDbTest);

} // namespace
