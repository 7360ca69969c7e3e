// The reminders document entry shows for an article: by warehouse item, by
// period, and silenced per counterparty once answered; a plain warning when
// the database keeps no answers.

#include "tvrx_cs/dialogs/model/ArticleReminders.h"

#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using tvrx::ActiveArticleReminders;

// Fills the reminder table of a company database and reads it back in two ways: shown() asks which
// reminders are active, ui() plays the user for the dialogs.
class ArticleRemindersTest : public marel::testing::CompanyDbTest {
protected:
    // The period is given in days from today, so the tests hold on whatever date they run. Both
    // ends are stored at midnight, which makes the last day a case of its own: with until = 0 the
    // stored end has already passed by the clock, yet the reminder must still be shown.
    void addReminder(const char *article, const char *text, int from, int until, const char *warehouses)
    {
        const QDate today = QDate::currentDate();
        db().exec("INSERT INTO SCL_RMND (ARTIC, RM_TEXT, F_DATE, L_DATE, SCL_IDS) VALUES (:a, :t, :f, :l, :w)",
                  {{"a", QString::fromUtf8(article)},
                   {"t", QString::fromUtf8(text)},
                   {"f", QDateTime(today.addDays(from), QTime(0, 0))},
                   {"l", QDateTime(today.addDays(until), QTime(0, 0))},
                   {"w", QString::fromUtf8(warehouses)}});
    }
    // Joins the texts in the order they were returned, so the expectations fix the order as well
    // as the choice.
    QString shown(const char *org, const char *article, int warehouse)
    {
        QStringList texts;
        for (const tvrx::TArticleReminder &r : ActiveArticleReminders(db(), QString::fromUtf8(org), QString::fromUtf8(article), warehouse))
            texts << r.text;
        return texts.join(QStringLiteral(" / "));
    }
    // Answers every dialog with Comment (none: Cancel), counts the warnings.
    tvrx::TReminderUi ui(const QString &comment, QStringList &asked, QStringList &warned)
    {
        tvrx::TReminderUi u;
        // A null comment stands for Cancel; an empty but non-null one would count as an answer.
        // The lists are captured by reference and must outlive the returned object.
        u.askComment = [&asked, comment](const QString &article, const QString &text, QString &typed) {
            asked << article + u':' + text;
            typed = comment;
            return !comment.isNull();
        };
        u.warn = [&warned](const QString &text) { warned << text; };
        return u;
    }
};

// Warehouse 2 must not be found inside "12", blanks around an item must not hide it, and of the
// periods those ending yesterday or starting tomorrow stay out.
TEST_P(ArticleRemindersTest, ShownByWarehouseItemAndPeriod)
{
    addReminder("A1", "Склады 1 и 12", -1, 1, "1,12");
    addReminder("A1", "Склад 2 с пробелами", -1, 1, " 2 , 30");
    addReminder("A1", "Кончилось вчера", -5, -1, "1,2,12");
    addReminder("A1", "Начнется завтра", 1, 5, "1,2,12");
    addReminder("A1", "Последний день", -5, 0, "12");
    addReminder("B1", "Другой товар", -1, 1, "1,2,12");
    const struct {
        int warehouse;
        const char *texts;
    } cases[] = {{1, "Склады 1 и 12"},
                 {2, "Склад 2 с пробелами"},
                 {12, "Склады 1 и 12 / Последний день"},
                 {3, ""},
                 {30, "Склад 2 с пробелами"}};
    for (const auto &c : cases)
        EXPECT_EQ(shown("", "A1", c.warehouse), c.texts) << c.warehouse;
}

TEST_P(ArticleRemindersTest, AnAnswerSilencesItForThatCounterpartyOnly)
{
    addReminder("A1", "Акция", -1, 3, "1");
    addReminder("A2", "Акция", -1, 3, "1"); // the same reminder on another article
    QStringList asked, warned;
    // Cancel comes first: the reminder must still be open for the second call, which then stores
    // the answer.
    tvrx::ShowArticleReminders(db(), QStringLiteral("ОРГ_А"), QStringLiteral("A1"), 1, ui(QString(), asked, warned));
    EXPECT_EQ(asked, QStringList{"A1:Акция"});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_RM_COMM").toInt(), 0) << "Cancel stores nothing";
    tvrx::ShowArticleReminders(db(), QStringLiteral("ОРГ_А"), QStringLiteral("A1"), 1,
                               ui(QStringLiteral("Клиент O'Brien взял 60 уп."), asked, warned));
    // The apostrophe in the comment has to arrive in the table unchanged.
    EXPECT_EQ(rowsOf("SELECT COMM_TEXT, C_ORG FROM SCL_RM_COMM"), "Клиент O'Brien взял 60 уп. ОРГ_А");
    EXPECT_FALSE(db().scalar("SELECT C_WHO FROM SCL_RM_COMM").toString().isEmpty());
    EXPECT_EQ(shown("ОРГ_А", "A1", 1), "");
    EXPECT_EQ(shown("ОРГ_А", "A2", 1), "") << "an answer covers the like reminders";
    EXPECT_EQ(shown("ОРГ_Б", "A1", 1), "Акция");
    // Without a counterparty there is no answer to match, so the reminder goes on being shown.
    EXPECT_EQ(shown("", "A1", 1), "Акция");
    EXPECT_TRUE(warned.isEmpty());
}

// With nowhere to store an answer the user is not asked for one: the same text arrives as a
// warning, at its full 255 characters.
TEST_P(ArticleRemindersTest, WithoutTheAnswersTableAWarning)
{
    db().exec("DROP TABLE SCL_RM_COMM");
    addReminder("A1", QByteArray(255, 'x').constData(), -1, 3, "1");
    QStringList asked, warned;
    tvrx::ShowArticleReminders(db(), QStringLiteral("ОРГ_А"), QStringLiteral("A1"), 1, ui(QStringLiteral("ответ"), asked, warned));
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_EQ(warned.size(), 1);
    EXPECT_EQ(warned[0].size(), 255);
    // Nothing at all for an empty article.
    tvrx::ShowArticleReminders(db(), QStringLiteral("ОРГ_А"), QString(), 1, ui(QStringLiteral("ответ"), asked, warned));
    // The count is still the one from the call before, so the empty article added no warning.
    EXPECT_EQ(warned.size(), 1);
}

// The number is compared with whole list items: "21" does not hold 2 and "12" does not hold 1. An
// empty item is not warehouse 0, and it does not end the search, so "1,,2" still holds 2.
TEST(WarehouseListHolds, WholeItems)
{
    const struct {
        const char *list;
        int warehouse;
        bool holds;
    } cases[] = {{"1,12", 12, true}, {"1,12", 1, true}, {"1,12", 2, false}, {"12", 1, false},
                 {" 3 , 4", 4, true}, {"", 0, false},   {"1,,2", 2, true},  {"21", 2, false}};
    for (const auto &c : cases)
        EXPECT_EQ(tvrx::WarehouseListHolds(QString::fromLatin1(c.list), c.warehouse), c.holds) << c.list << " " << c.warehouse;
}

// The TEST_P bodies above run through this instantiation, once per database engine; the plain TEST
// needs no database.
MAREL_DB_ENGINES(ArticleRemindersTest);

} // namespace
