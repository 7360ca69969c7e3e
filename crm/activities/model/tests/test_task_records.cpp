// The task data set and the register "Задачи": a new task for several
// colleagues is one row each with its own files, the row shown is the last;
// an edit keeps the assignee; only the creator deletes; the register lists
// the user's own tasks, with OnlyMine those set for him, and sorts by a
// column of its statement only.

#include "crm/activities/model/TaskRecords.h"

#include "client/IniStorage.h"
#include "crm/shell/model/CrmFilterVars.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/DemoCrm.h"
#include "crm/shell/model/tests/CrmModelTest.h"
#include "testing/QStringPrinter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace crm {
namespace {

class TaskRecordsTest : public testing::CrmModelTest {
protected:
    void SetUp() override
    {
        CrmModelTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db().exec("INSERT INTO CRM_SPR_PRIOR (PR_VALUE) VALUES ('СРЕДНИЙ')");
        db().exec("INSERT INTO CRM_SPR_TYPE_TASK (TT_VALUE) VALUES ('ПОЗВОНИТЬ')");
        for (const char *login : {"petrov", "ivanova"})
            db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_NAME, US_ACTIVE) VALUES (:l, :l, :a)", {{"l", login}, {"a", true}});
        petrov = db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = 'petrov'").toInt();
        ivanova = db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = 'ivanova'").toInt();
    }
    QString file(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.path() + u'/' + QString::fromUtf8(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QString attempt(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return {};
    }
    // A new task of Descr for Users through the data set, as the editor posts it.
    QString newTask(TQueryTasks &q, const QString &descr, const QList<TTaskAssignee> &users, bool withFile = false)
    {
        q.append();
        q.fieldByName("TSK_TT_VALUE").setValue("ПОЗВОНИТЬ");
        q.fieldByName("TSK_DESCR").setValue(descr);
        q.fieldByName("TSK_PL_N_USER").setValue("A1");
        QList<TRecAttachFiles> files;
        if (withFile)
            files << NewAttachRecord(file("план.txt", "план"), QStringLiteral("План"));
        q.SetEditorChanges(users, files, {}, withFile, true);
        const QString why = attempt([&] { q.post(); });
        if (!why.isEmpty())
            q.cancel();
        return why;
    }
    QString tasks()
    {
        return rowsOf("SELECT TSK_FOR_US_ID, TSK_DESCR, (SELECT COUNT(*) FROM CRM_TASK_FILES WHERE TF_TSK_ID = TSK_ID)"
                      " FROM CRM_TASKS ORDER BY TSK_ID");
    }
    QTemporaryDir dir;
    int petrov = 0, ivanova = 0;
};

TEST_P(TaskRecordsTest, ATaskForSeveralIsOneRowEachAndTheSetShowsTheLast)
{
    TQueryTasks q(db(), rights, QStringLiteral("СРЕДНИЙ"), TQueryTasks::FromText() + " WHERE TSK_ID = -1");
    q.open();
    // Without an assignee nothing is written and the editor keeps the row.
    EXPECT_EQ(newTask(q, "никому", {}), "Не заполненно поле \"Для кого\"");
    EXPECT_EQ(tasks(), "");

    ASSERT_EQ(newTask(q, "Сверка", {{"Петров", petrov}, {"Иванова", ivanova}, {"Я", user}}, true), "");
    EXPECT_EQ(tasks(), QStringLiteral("%1 Сверка 1 | %2 Сверка 1 | %3 Сверка 1").arg(petrov).arg(ivanova).arg(user));
    ASSERT_EQ(q.InsertedIds().size(), 3);
    EXPECT_EQ(q.fieldByName("TSK_ID").asInteger(), q.InsertedIds().last());
    EXPECT_EQ(q.fieldByName("TSK_FOR_US_ID").asInteger(), user);
    // A new task is due at once and carries the directory's default priority.
    EXPECT_EQ(rowsOf("SELECT DISTINCT TSK_PR_VALUE, TSK_ALERT, TSK_HISTORY FROM CRM_TASKS"), "СРЕДНИЙ true false");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_TASKS WHERE TSK_DATE_ALERT < :soon", {{"soon", QDateTime::currentDateTime().addSecs(1)}}), "3");

    // An edit changes that row only; the editor's assignee list is not used.
    q.edit();
    q.fieldByName("TSK_DESCR").setValue("Сверка сделана");
    q.SetEditorChanges({{"Петров", petrov}}, {}, {}, false, true);
    ASSERT_EQ(attempt([&] { q.post(); }), "");
    EXPECT_EQ(tasks(), QStringLiteral("%1 Сверка 1 | %2 Сверка 1 | %3 Сверка сделана 1").arg(petrov).arg(ivanova).arg(user));
    EXPECT_EQ(LoadTaskAssignees(db(), q.fieldByName("TSK_ID").asInteger()).size(), 1);
}

TEST_P(TaskRecordsTest, AnotherUsersTaskIsNotDeletedHereNorByTheServer)
{
    const tvrx::TSecurityRights theirs = tvrx::TSecurityRights::Granted(petrov, {});
    TQueryTasks q(db(), theirs, QStringLiteral("СРЕДНИЙ"), TQueryTasks::FromText() + " WHERE TSK_ID = -1");
    q.open();
    ASSERT_EQ(newTask(q, "Петрова", {{"Я", user}}), "");
    const int id = q.fieldByName("TSK_ID").asInteger();

    TQueryTasks mine(db(), rights, QStringLiteral("СРЕДНИЙ"), TQueryTasks::FromText() + " WHERE TSK_ID = :id");
    mine.setParam("id", id);
    mine.open();
    EXPECT_EQ(attempt([&] { mine.deleteRecord(); }), "Вы не можете удалить запись созданную другим сотрудником.");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_TASKS"), "1");
}

TEST_P(TaskRecordsTest, TheRegisterListsOwnTasksAndSortsByItsColumnsOnly)
{
    TQueryTasks q(db(), rights, QStringLiteral("СРЕДНИЙ"), TQueryTasks::FromText() + " WHERE TSK_ID = -1");
    q.open();
    ASSERT_EQ(newTask(q, "Б для Петрова", {{"Петров", petrov}}), "");
    ASSERT_EQ(newTask(q, "А для себя", {{"Я", user}}), "");
    TQueryTasks theirs(db(), tvrx::TSecurityRights::Granted(petrov, {}), QStringLiteral("СРЕДНИЙ"), TQueryTasks::FromText() + " WHERE TSK_ID = -1");
    theirs.open();
    ASSERT_EQ(newTask(theirs, "В чужая", {{"Иванова", ivanova}}), "");

    TCrmOtbors otbors;
    tvrx::TValueStore store(dir.filePath("mc.ini"));
    const struct {
        const char *stored; // SortField
        bool onlyMine;
        const char *rows;
    } cases[] = {
        {"TSK_DESCR", false, "А для себя | Б для Петрова"},
        {"TSK_DESCR", true, "А для себя"},
        // A stored field the statement lacks (or that would splice text) sorts by TSK_ID.
        {"US_PASSWORD", false, "Б для Петрова | А для себя"},
        {"TSK_ID; DROP TABLE CRM_TASKS", false, "Б для Петрова | А для себя"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        tvrx::TIniStorage(store, TTaskRegister::SectionName()).WriteString("SortField", QString::fromUtf8(c.stored));
        TTaskRegister reg(otbors, db(), rights, QStringLiteral("СРЕДНИЙ"));
        reg.LoadSort(store);
        reg.SetOnlyMine(c.onlyMine);
        reg.Rebuild();
        QStringList rows;
        for (reg.Rows().first(); !reg.Rows().eof(); reg.Rows().next())
            rows << reg.Rows().fieldByName("TSK_DESCR").asString();
        EXPECT_EQ(rows.join(" | "), QString::fromUtf8(c.rows));
    }

    // A filter on the assignee narrows the open register: each change of it
    // rebuilds the rows.
    tvrx::TIniStorage(store, TTaskRegister::SectionName()).WriteString("SortField", "TSK_DESCR");
    TTaskRegister reg(otbors, db(), rights, QStringLiteral("СРЕДНИЙ"));
    reg.LoadSort(store);
    reg.SetOnlyMine(false);
    reg.Rebuild();
    auto *forUser = dynamic_cast<TVarUser *>(otbors.Var("TskUFor"));
    ASSERT_NE(forUser, nullptr);
    forUser->SetValue(petrov);
    forUser->SetActive(true);
    ASSERT_TRUE(reg.Rows().isActive());
    QStringList rows;
    for (reg.Rows().first(); !reg.Rows().eof(); reg.Rows().next())
        rows << reg.Rows().fieldByName("TSK_DESCR").asString();
    EXPECT_EQ(rows.join(" | "), "Б для Петрова");
    EXPECT_EQ(reg.Caption().left(7), "Задачи ");
    EXPECT_GT(reg.Caption().size(), 7);
}

// "Выполнена" reads as a word on both engines, whatever type the engine
// gives the flag back as, in the grid's cells as in the field's text.
TEST_P(TaskRecordsTest, TheDoneFlagReadsYesOrNo)
{
    TQueryTasks q(db(), rights, QStringLiteral("СРЕДНИЙ"), TQueryTasks::FromText() + " WHERE TSK_ID = -1");
    q.open();
    ASSERT_EQ(newTask(q, "Открытая", {{"Я", user}}), "");
    ASSERT_EQ(newTask(q, "Сделанная", {{"Я", user}}), "");
    q.edit();
    q.fieldByName("TSK_HISTORY").setValue(true);
    q.post();

    TQueryTasks read(db(), rights, QStringLiteral("СРЕДНИЙ"), TQueryTasks::FromText() + " ORDER BY TSK_ID");
    read.open();
    mrl::data::DataSetModel model(&read);
    const mrl::data::Field &done = read.fieldByName("TSK_HISTORY");
    EXPECT_EQ(done.displayLabel(), "Выполнена");
    const int column = model.columnOf(&done);
    ASSERT_GE(column, 0);
    QStringList cells, texts;
    for (read.first(); !read.eof(); read.next()) {
        cells << model.data(model.index(read.currentRow(), column), Qt::DisplayRole).toString();
        texts << done.displayText();
    }
    EXPECT_EQ(cells, (QStringList{"Нет", "Да"}));
    EXPECT_EQ(texts, (QStringList{"Нет", "Да"}));
}

MAREL_DB_ENGINES(TaskRecordsTest);

} // namespace
} // namespace crm
