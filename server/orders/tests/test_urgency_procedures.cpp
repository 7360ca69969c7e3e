// The urgency types' directory: priorities kept dense from the top, the
// refusals that leave it as it was, and a type in use kept.

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Drives SCM_URGENCY_SAVE and SCM_URGENCY_DELETE by name and, after the calls, compares the whole
// directory as one line of text. save() writes through the procedure, while idOf() and directory()
// read the table with SQL of their own, so a mistake in the procedure can't hide in its own
// answer. Refused calls must throw mrl::Error with an exact message and leave that text as it was.
// One test holds a transaction open while a second connection saves, to show that the renumbering
// of the two doesn't mix.
class UrgencyProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // Procedures are called by name below, so they are registered before a test body runs.
        srv::installProcedures();
    }
    // Id 0 stores a new type, another id edits that one. The priority travels as text because the
    // procedure itself has to parse it, including blanks and wrong input.
    qint64 save(qint64 id, const QString &name, const QString &priority)
    {
        return mrl::db::callProcedure(db(), "SCM_URGENCY_SAVE", {{"id", id}, {"name", name}, {"priority", priority}})
            .output("urgency_id")
            .toLongLong();
    }
    // A name not stored yet comes out as 0, which save() takes as a new type; the first test
    // relies on this to insert and edit with one call.
    qint64 idOf(const QString &name)
    {
        return db().scalar("SELECT Urgency_ID FROM SCM_Library_Urgency WHERE Name = :n", {{"n", name}}).toLongLong();
    }
    QString directory() { return rowsOf("SELECT Name, Priority FROM SCM_Library_Urgency ORDER BY Priority"); }
};

TEST_P(UrgencyProceduresTest, PrioritiesStayDenseFromTheTop)
{
    // The steps build on each other, so their order matters. An empty priority in an empty
    // directory gives 1; " 0 " is trimmed and lands on 1. A number past the end is kept as given:
    // 9 after four types stays 9.
    const struct {
        const char *name;
        const char *priority;
        const char *after;
    } steps[] = {
        {"Срочно", "", "Срочно 1"},
        {"Обычно", "2", "Срочно 1 | Обычно 2"},
        {"Горит", " 0 ", "Горит 1 | Срочно 2 | Обычно 3"},        // first, the others down
        {"Позже", "2", "Горит 1 | Позже 2 | Срочно 3 | Обычно 4"}, // a taken one moves down with those after it
        {"Срочно", "3", "Горит 1 | Позже 2 | Срочно 3 | Обычно 4"}, // its own priority: nothing moves
        {"Когда-нибудь", "9", "Горит 1 | Позже 2 | Срочно 3 | Обычно 4 | Когда-нибудь 9"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        const QString name = QString::fromUtf8(s.name);
        const qint64 id = idOf(name);
        const qint64 saved = save(id, name, QString::fromUtf8(s.priority));
        EXPECT_GT(saved, 0);
        // Only the fifth step finds its name stored, and an edit must return the same id.
        if (id != 0) {
            EXPECT_EQ(saved, id);
        }
        EXPECT_EQ(directory(), QString::fromUtf8(s.after));
    }
}

TEST_P(UrgencyProceduresTest, RefusalsWriteNothing)
{
    save(0, "Срочно", "1");
    save(0, "Обычно", "2");
    const QString before = directory();
    // Id -1 stands for the id of "Обычно", known only at run time: that case renames it to the
    // taken "Срочно". Priority 0 would push the others down, so a partial write would show in the
    // directory.
    const struct {
        qint64 id;
        const char *name;
        const char *priority;
        const char *message;
    } cases[] = {
        {0, "Новый", "x", "Неверно задан приоритет"},
        {0, "Новый", "-1", "Неверно задан приоритет"},
        {0, "Новый", "1,5", "Неверно задан приоритет"},
        {0, "  ", "1", "Не задано название"},
        {0, " Обычно ", "0", "Тип срочности с названием \"Обычно\" \nв справочнике уже существует"},
        {-1, "Срочно", "0", "Тип срочности с названием \"Срочно\" \nв справочнике уже существует"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.priority);
        const qint64 id = c.id < 0 ? idOf("Обычно") : c.id;
        try {
            save(id, QString::fromUtf8(c.name), QString::fromUtf8(c.priority));
            ADD_FAILURE() << "saved";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(directory(), before);
    }
}

TEST_P(UrgencyProceduresTest, TwoWorkstationsTakingOnePriorityBothKeepItDense)
{
    save(0, "Обычно", "1");
    // The first save's transaction is held in this process; the second comes as another workstation's.
    const mrl::db::InProcessProcedures inProcess(db());
    db().begin(mrl::db::TxMode::Write);
    // Uncommitted so far: "Срочно" is 1 and "Обычно" has moved to 2.
    save(0, "Срочно", "1");
    std::atomic<bool> done{false};
    std::thread saving = startConcurrentWork(
        [&](mrl::db::Database &conn) {
            mrl::db::callProcedure(conn, "SCM_URGENCY_SAVE", {{"id", 0}, {"name", "Горит"}, {"priority", "1"}});
        },
        done);
    // Commit comes before join, since the second save may be waiting for this transaction and
    // joining first could then hang. The result shows that it moved both earlier types, not only
    // the one it could see before the commit.
    db().commit();
    saving.join();
    EXPECT_EQ(directory(), "Горит 1 | Срочно 2 | Обычно 3");
}

TEST_P(UrgencyProceduresTest, ATypeADocumentUsesIsKept)
{
    const QDateTime day(QDate(2026, 12, 1), QTime(0, 0));
    const struct {
        const char *document;
        const char *insert;
        const char *message;
    } cases[] = {
        {"a request", "INSERT INTO scm_business_offer (bof_person, bof_date, Urgency_ID) VALUES (1, :d, :u)",
         "В реестре заявок есть документ(ы) с удаляемым типом срочности\nУдаление невозможно."},
        {"a supplier order", "INSERT INTO SCM_supplier_order (suo_supplier, suo_date, Urgency_ID) VALUES (1, :d, :u)",
         "В реестре заказов поставщику есть документ(ы) с удаляемым типом срочности\nУдаление невозможно."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.document);
        // Documents go before the types they refer to, and the first case's request must not be
        // what refuses the second case.
        db().exec("DELETE FROM scm_business_offer");
        db().exec("DELETE FROM SCM_supplier_order");
        db().exec("DELETE FROM SCM_Library_Urgency");
        const qint64 used = save(0, "Срочно", "1");
        const qint64 unused = save(0, "Обычно", "2");
        db().exec(QString::fromUtf8(c.insert), {{"d", day}, {"u", used}});
        try {
            mrl::db::callProcedure(db(), "SCM_URGENCY_DELETE", {{"id", used}});
            ADD_FAILURE() << "deleted";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        // The unused type goes from the same directory, so the refusal depends on use. It was
        // last, so the one left keeps priority 1.
        mrl::db::callProcedure(db(), "SCM_URGENCY_DELETE", {{"id", unused}});
        EXPECT_EQ(directory(), "Срочно 1");
    }
}

MAREL_DB_ENGINES(UrgencyProceduresTest);

} // namespace
