// The task procedures write all assignee rows of one post with their file
// copies in one transaction, check the directories before writing, and let
// only the login's own CRM user delete the tasks he created.

#include "server/ProcedureRegistry.h"
#include "server/crm/CrmSecurity.h"
#include "server/crm/DemoCrm.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDateTime>
#include <QHash>

#include <gtest/gtest.h>

namespace {

// The fixture prepares three logins, each with a CRM user, and the directory rows that task()
// refers to. Tests write through a person's own connection and read the result back through the
// fixture's.
class TaskProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // Without this check the setup would go on after the base class had skipped or failed.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        installLogins();
        srv::EnsureCrmDirectories(db());
        // These three rows are the priority, task type and organisation task() sends. The priority
        // СРОЧНО is not added, and a refusal case below relies on that.
        db().exec("INSERT INTO CRM_SPR_PRIOR (PR_VALUE) VALUES ('ВЫСОКИЙ')");
        db().exec("INSERT INTO CRM_SPR_TYPE_TASK (TT_VALUE) VALUES ('ПОЗВОНИТЬ')");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ТСК', 'ООО Задача')");
        for (const char *base : {"author", "other", "third"}) {
            const QString login = addLogin(QString::fromLatin1(base), QStringLiteral("pw"));
            logins.insert(QString::fromLatin1(base), login);
            db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_NAME, US_ACTIVE) VALUES (:l, :l, :a)", {{"l", login}, {"a", true}});
            ids.insert(QString::fromLatin1(base),
                       db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l", {{"l", login}}).toInt());
        }
    }
    // True for PostgreSQL with no procedure server configured; the tests here then skip, since
    // they write under plain logins.
    bool needsServer() const { return isPostgres() && params().procedureServer.isEmpty(); }
    mrl::db::Database as(const char *base) { return connectAs(logins.value(QString::fromLatin1(base)), QStringLiteral("pw")); }
    // A complete, acceptable new task apart from the two arguments, so a refusal can be traced to
    // what the test changed. The assignees are one comma-separated string of user ids, such as
    // "1,2,3".
    mrl::db::Params task(const QString &forUsers, const QString &priority = QStringLiteral("ВЫСОКИЙ")) const
    {
        const QDateTime at(QDate(2026, 5, 4), QTime(9, 0));
        // Id 0 asks for a new task. The first file name carries a full Windows path and the second
        // none, which lets the test see that the folder part is dropped.
        return {{"@TSK_ID", 0},         {"@FOR_US_IDS", forUsers},  {"@TSK_PL_N_USER", "ТСК"}, {"@TSK_CP_ID", QVariant()},
                {"@TSK_PR_VALUE", priority}, {"@TSK_TT_VALUE", "ПОЗВОНИТЬ"}, {"@TSK_DESCR", "Сверить остатки"},
                {"@TSK_RESULT", ""},    {"@TSK_DATE_BEGIN", at},    {"@TSK_DATE_END", at.addDays(1)}, {"@TSK_ALERT", true},
                {"@TSK_HISTORY", false}, {"@TSK_DATE_ALERT", at},   {"@FILE_COUNT", 2},
                {"@FILE1_DESCR", "Счёт"}, {"@FILE1_NAME", "C:\\docs\\счёт.pdf"}, {"@FILE1_CONTENT", QByteArray("%PDF")},
                {"@FILE2_DESCR", "Акт"}, {"@FILE2_NAME", "акт.txt"},     {"@FILE2_CONTENT", QByteArray("акт")}};
    }
    // Returns the error message, or an empty string on success. The result is copied out on
    // success alone, so after a refusal it must not be read as the answer to that call.
    static QString call(mrl::db::Database conn, const char *procedure, const mrl::db::Params &p, mrl::db::ProcResult *out = nullptr)
    {
        try {
            const mrl::db::ProcResult r = mrl::db::callProcedure(conn, QString::fromLatin1(procedure), p);
            if (out)
                *out = r;
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return {};
    }
    // One group per task in order of id: assignee, creator, description, priority and number of
    // files. A task by user 1 for user 2 reads "2 1 Сверить остатки ВЫСОКИЙ 2".
    QString tasks()
    {
        return rowsOf("SELECT TSK_FOR_US_ID, TSK_CREATE_US_ID, TSK_DESCR, TSK_PR_VALUE,"
                      " (SELECT COUNT(*) FROM CRM_TASK_FILES WHERE TF_TSK_ID = TSK_ID) FROM CRM_TASKS ORDER BY TSK_ID");
    }
    QString id(const char *base) const { return QString::number(ids.value(QString::fromLatin1(base))); }
    QHash<QString, QString> logins;
    QHash<QString, int> ids;
};

TEST_P(TaskProceduresTest, ThreeAssigneesGiveThreeRowsEachWithItsFilesAndABadOneLeavesNone)
{
    if (needsServer())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    mrl::db::Database author = as("author");
    // The third assignee is no user: the two rows before it go back too,
    // and so does the organisation's link row.
    const QString missing = QString::number(ids.value("third") + 100);
    // With ids 1, 2 and 3 the list sent is "1,2,103". The bad id stands last so that the good ones
    // come before it and a partial write would show.
    EXPECT_EQ(call(author, "CRM_TASK_SAVE", task(id("author") + "," + id("other") + "," + missing)),
              "Поле < Для кого > должно содержать значение существующее в справочнике.");
    EXPECT_EQ(tasks(), "");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_TASK_FILES"), "0");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_PARTNER_LINKS WHERE PL_N_USER = 'ТСК'"), "0");

    mrl::db::ProcResult r;
    // The same task with a real third user goes through, so the refusal above was due to the
    // missing id alone.
    ASSERT_EQ(call(author, "CRM_TASK_SAVE", task(id("author") + "," + id("other") + "," + id("third")), &r), "");
    const QString a = id("author");
    // The creator is the author in all three rows, and each row counts two files of its own: the
    // copies are not shared between assignees.
    EXPECT_EQ(tasks(), QStringLiteral("%1 %1 Сверить остатки ВЫСОКИЙ 2 | %2 %1 Сверить остатки ВЫСОКИЙ 2 | %3 %1 Сверить остатки ВЫСОКИЙ 2")
                           .arg(a, id("other"), id("third")));
    // The data set is left on the last row; the files are stored under their bare names.
    EXPECT_EQ(r.output("TSK_FOR_US_ID").toString(), id("third"));
    EXPECT_EQ(r.output("TSK_IDS").toString().split(',').size(), 3);
    // DISTINCT folds the six file rows into two names; "C:\docs\счёт.pdf" has become "счёт.pdf".
    EXPECT_EQ(rowsOf("SELECT DISTINCT TF_FILENAME FROM CRM_TASK_FILES ORDER BY TF_FILENAME"), "акт.txt | счёт.pdf");
    // Three tasks for one organisation share a single link row.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_PARTNER_LINKS WHERE PL_N_USER = 'ТСК'"), "1");

    // An edit changes that one row; its assignee and creator stay whatever is sent.
    mrl::db::Params edit = task(id("other"));
    // The result stands on the third user's row, so that is the one edited. The parameters still
    // name other as assignee, and below also as creator; neither may reach the row.
    edit.insert("@TSK_ID", r.output("TSK_ID"));
    edit.insert("@TSK_DESCR", "Перезвонить");
    // A count of 0 adds no files and removes none: the edited row must still show 2, although the
    // file parameters are still in the set.
    edit.insert("@FILE_COUNT", 0);
    edit.insert("@TSK_CREATE_US_ID", ids.value("other"));
    ASSERT_EQ(call(as("other"), "CRM_TASK_SAVE", edit), "");
    EXPECT_EQ(tasks(), QStringLiteral("%1 %1 Сверить остатки ВЫСОКИЙ 2 | %2 %1 Сверить остатки ВЫСОКИЙ 2 | %3 %1 Перезвонить ВЫСОКИЙ 2")
                           .arg(a, id("other"), id("third")));
    // The user who made the edit is recorded apart from the creator, which stays the author.
    EXPECT_EQ(rowsOf("SELECT TSK_CORR_US_ID FROM CRM_TASKS WHERE TSK_ID = :id", {{"id", r.output("TSK_ID")}}), id("other"));
}

TEST_P(TaskProceduresTest, ARefusedTaskWritesNothing)
{
    if (needsServer())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    // Each case spoils one value of a good task. In the last one the list starts with a valid id,
    // so the message must name the bad element, x, and the valid one must get no row either.
    const struct {
        const char *what;
        mrl::db::Params params;
        const char *message;
    } cases[] = {
        {"no assignee", task(""), "Не заполненно поле \"Для кого\""},
        {"a priority the book lacks", task(id("other"), "СРОЧНО"),
         "Поле < Приоритет > должно содержать значение существующее в справочнике."},
        {"no priority", task(id("other"), ""), "Поле < Приоритет > должно быть не пустым."},
        {"an assignee that is no number", task(id("other") + ",x"), "Неверный сотрудник задачи: x."},
    };
    // The cases share one database, so the tables must be empty again after each for the next
    // check to mean anything.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(call(as("author"), "CRM_TASK_SAVE", c.params), QString::fromUtf8(c.message));
        EXPECT_EQ(tasks(), "");
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_TASK_FILES"), "0");
    }
}

TEST_P(TaskProceduresTest, OnlyTheCreatorDeletesAndOnlyHisOneRow)
{
    if (needsServer())
        GTEST_SKIP() << "a plain login writes through the procedure server";
    mrl::db::ProcResult r;
    ASSERT_EQ(call(as("author"), "CRM_TASK_SAVE", task(id("author") + "," + id("other")), &r), "");
    // The ids come in the order of the assignees: rows[0] is the author's own task and rows[1] is
    // other's.
    const QStringList rows = r.output("TSK_IDS").toString().split(',');
    // A fatal check, because rows[1] is read below and would be out of range in a shorter list.
    ASSERT_EQ(rows.size(), 2);
    const QString before = tasks();
    // The assignee himself is refused, whatever creator he names.
    EXPECT_EQ(call(as("other"), "CRM_TASK_DELETE", {{"@TSK_ID", rows[1]}, {"@US_ID", ids.value("author")}}),
              "Вы не можете удалить запись созданную другим сотрудником.");
    EXPECT_EQ(tasks(), before);
    // The creator may delete a task assigned to someone else; being the assignee, as other was
    // above, does not count.
    EXPECT_EQ(call(as("author"), "CRM_TASK_DELETE", {{"@TSK_ID", rows[1]}}), "");
    EXPECT_EQ(tasks(), QStringLiteral("%1 %1 Сверить остатки ВЫСОКИЙ 2").arg(id("author")));
    // Two assignees with two files each made four file rows. The deleted task takes its own two
    // along, and the other task of the same post keeps its two.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_TASK_FILES"), "2");
}

MAREL_DB_ENGINES(TaskProceduresTest);

} // namespace
