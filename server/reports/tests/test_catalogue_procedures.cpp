// The catalogue editor's writes: what each command leaves in FR_*, the
// refusals that leave everything as it was, whole-or-nothing subtree
// deletes and copies, ids that are never handed out twice, and the denials.

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>
#include <QUuid>

#include <mutex>
#include <thread>

namespace {

using mrl::db::callProcedure;

// Fixture for the tests below. They change the catalogue through the registered procedures and
// then compare the tables as text, using the helpers here to build trees, take snapshots and
// provoke failures.
class CatalogueProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be checked again
        // before the database is touched.
        if (IsSkipped())
            return;
        srv::installProcedures();
        // Three call places; the tests build menus in 10 and copy into 20.
        for (const auto &[id, name] : {std::pair{1, "Мои отчеты"}, std::pair{10, "Реестр"}, std::pair{20, "Касса"}})
            db().exec("INSERT INTO FR_CALLPLACE (IDPLACE, NMPLACE) VALUES (:i, :n)", {{"i", id}, {"n", QString::fromUtf8(name)}});
    }

    // Runs a procedure on the given connection, or on the fixture's own when none is passed, and
    // returns its "id" output. A NULL id reads as 0.
    int call(const char *name, const mrl::db::Params &params, mrl::db::Database conn = {})
    {
        return callProcedure(conn.isNull() ? db() : conn, QString::fromLatin1(name), params).output("id").toInt();
    }
    // The refusal text of a call, empty when it went through.
    QString refusal(const char *name, const mrl::db::Params &params, mrl::db::Database conn = {})
    {
        // Only mrl::Error counts as a refusal; an exception of another type escapes and fails the
        // test.
        try {
            call(name, params, conn);
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return {};
    }
    // Nodes are created under a default name, so naming one takes a second command. A null parent
    // puts the folder under the root.
    int folder(const QVariant &parent, const QString &name)
    {
        const int id = call("MRL_FR_NODE_NEW", {{"parent", parent}, {"type", 0}});
        call("MRL_FR_RENAME", {{"kind", "node"}, {"id", id}, {"name", name}});
        return id;
    }
    int report(int folder, const QString &name)
    {
        // As with folders, the report is created first and then renamed; both commands must
        // succeed for the helper to return.
        const int id = call("MRL_FR_REPORT_NEW", {{"folder", folder}});
        call("MRL_FR_RENAME", {{"kind", "report"}, {"id", id}, {"name", name}});
        return id;
    }
    // Type and name are again set in two steps. The separator flag is false, so the item can take
    // children.
    int submenu(int place, const QVariant &parent, const QString &name)
    {
        const int id = call("MRL_FR_MENU_NEW", {{"place", place}, {"parent", parent}, {"separator", false}});
        call("MRL_FR_RENAME", {{"kind", "item"}, {"id", id}, {"name", name}});
        return id;
    }
    // Inserts the group directly, not through a procedure, and reads its generated id back by
    // code; a code should therefore be used once per test.
    int addGroup(const QString &code)
    {
        db().exec("INSERT INTO SEC_GROUP (COD_GROUP, NAME_GRP) VALUES (:g, :g)", {{"g", code}});
        return db().scalar("SELECT GROUP_ID FROM SEC_GROUP WHERE COD_GROUP = :g", {{"g", code}}).toInt();
    }
    // The menu of Place as "name parent-name order report", in the order made.
    QString menuOf(int place)
    {
        // "^" stands for an item at the top level and 0 for an item without a report. Rows are
        // sorted by id, not by NUMORD, so a move changes the numbers shown but not the position of
        // a row in the text.
        return rowsOf("SELECT M.NMITEM, COALESCE(U.NMITEM, '^'), M.NUMORD, COALESCE(M.IDREPORT, 0) FROM FR_MENU M"
                      " LEFT JOIN FR_MENU U ON U.IDITEM = M.IDUPITEM WHERE M.IDPLACE = :p"
                      " ORDER BY M.IDITEM",
                      {{"p", place}});
    }
    QString everything()
    {
        // A snapshot of the four catalogue tables, each in a fixed order, so two equal strings
        // mean equal rows in the columns listed. NULL parents show as -1.
        return rowsOf("SELECT IDNODE, NMNODE, COALESCE(IDUPNODE, -1) FROM FR_REPTREE ORDER BY 1") + " # "
               + rowsOf("SELECT IDREPORT, NMREPORT, IDNODE FROM FR_REPORTS ORDER BY 1") + " # "
               + rowsOf("SELECT IDITEM, NMITEM, IDPLACE, COALESCE(IDUPITEM, -1), NUMORD FROM FR_MENU ORDER BY 1")
               + " # " + rowsOf("SELECT IDITEM, GROUP_ID FROM FR_DENIED ORDER BY 1, 2");
    }
    // Makes every write of Table whose Column equals Value fail, so a
    // procedure stops half-way.
    void failWritesOf(const char *table, const char *event, const char *column, int value)
    {
        // A delete trigger sees only the OLD row, insert and update triggers have NEW.
        const QString row = QString(event) == "DELETE" ? "OLD" : "NEW";
        // A fresh name per call lets one test set several triggers; earlier ones stay active.
        const QString trigger = QString("mrl_test_stop%1").arg(++m_triggers);
        if (isPostgres()) {
            // PostgreSQL needs a trigger function. OR REPLACE allows a second call in the same
            // test, and the quotes are doubled because the body is itself a quoted string.
            db().exec("CREATE OR REPLACE FUNCTION mrl_test_stop() RETURNS trigger LANGUAGE plpgsql AS"
                      " 'BEGIN RAISE EXCEPTION ''stopped''; END'");
            // The first arg call fills %1 to %5 together, the second puts the number into %6.
            db().exec(QString("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW WHEN (%4.%5 = %6)"
                              " EXECUTE FUNCTION mrl_test_stop()")
                          .arg(trigger, event, table, row, column)
                          .arg(value));
        } else {
            // SQLite takes the body inline. ABORT undoes only the failing statement, so whatever
            // the procedure wrote before it must be rolled back by the procedure.
            db().exec(QString("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW WHEN %4.%5 = %6"
                              " BEGIN SELECT RAISE(ABORT, 'stopped'); END")
                          .arg(trigger, event, table, row, column)
                          .arg(value));
        }
    }
    // Sql's rows as the engine's own shell prints them (sqlite3, psql).
    QString outsideRows(const QString &sql) { return marel::testing::OutsideRows(params(), sql); }
    // Numbers the triggers made by failWritesOf.
    int m_triggers = 0;
};

// Walks through the creating and renaming commands and checks the rows they leave, partly through
// the database's own shell.
TEST_P(CatalogueProceduresTest, CommandsLeaveTheirRows)
{
    const int top = call("MRL_FR_NODE_NEW", {{"parent", QVariant()}, {"type", 0}});
    EXPECT_EQ(rowsOf("SELECT NMNODE, COALESCE(IDUPNODE, -1), IDTYPE FROM FR_REPTREE"), "Новый узел -1 0")
        << "a folder under the root has a NULL parent";
    // A node of another type under the first folder, to show that both the parent and the type are
    // stored as passed.
    const int typed = call("MRL_FR_NODE_NEW", {{"parent", top}, {"type", 2}});
    EXPECT_EQ(rowsOf("SELECT IDUPNODE, IDTYPE FROM FR_REPTREE WHERE IDNODE = :i", {{"i", typed}}),
              QString("%1 2").arg(top));

    // Names are stored as typed, quotes and wildcards included.
    const QStringList names{"O'Brien \"%_\"", "Отчёт 100%", "a';DROP TABLE FR_MENU;--"};
    QStringList stored;
    // The expected lines are built with chained arg calls, so a test name must not contain a
    // percent sign followed by a digit: the next call would fill it in.
    for (const QString &name : names)
        stored << QString("%1|%2|%3").arg(report(top, name)).arg(name).arg(top);
    // The shell reads over a connection of its own, so this also shows that the commands were
    // committed and that the names were not altered on the way in.
    EXPECT_EQ(outsideRows("SELECT IDREPORT, NMREPORT, IDNODE FROM FR_REPORTS ORDER BY IDREPORT"), stored.join('\n'));
    EXPECT_EQ(outsideRows("SELECT IDNODE, NMNODE, COALESCE(IDUPNODE, -1), IDTYPE FROM FR_REPTREE ORDER BY IDNODE"),
              QString("%1|Новый узел|-1|0\n%2|Новый узел|%1|2").arg(top).arg(typed));
    // One character past the limit of 100.
    EXPECT_EQ(refusal("MRL_FR_RENAME", {{"kind", "report"}, {"id", 1}, {"name", QString(101, u'Я')}}),
              "Наименование длиннее 100 символов");

    // A menu item renamed "-" is no separator; a separator keeps its name.
    const int sub = submenu(10, QVariant(), "-");
    // A real separator next to the item above, so the two can be told apart in the checks that
    // follow.
    const int separator = call("MRL_FR_MENU_NEW", {{"place", 10}, {"parent", QVariant()}, {"separator", true}});
    EXPECT_EQ(refusal("MRL_FR_RENAME", {{"kind", "item"}, {"id", separator}, {"name", "Итоги"}}),
              "Разделитель нельзя переименовать");
    // The submenu typed as "-" was stored as "_", which leaves "-" to separators alone. Order
    // numbers are given in the order of creation.
    EXPECT_EQ(menuOf(10), "_ ^ 1 0 | - ^ 2 0");
    EXPECT_EQ(outsideRows("SELECT NMITEM, IDPLACE, COALESCE(IDUPITEM, -1), NUMORD FROM FR_MENU ORDER BY IDITEM"),
              "_|10|-1|1\n-|10|-1|2");
    for (const int into : {separator})
        EXPECT_EQ(refusal("MRL_FR_MENU_NEW", {{"place", 10}, {"parent", into}, {"separator", false}}),
                  "Пункт меню можно перенести только в подменю");
    // Report 1 is the first one made in this test; the item is then found again through its report
    // id.
    call("MRL_FR_MENU_ADD_REPORT", {{"place", 10}, {"parent", sub}, {"report", 1}});
    const int item = db().scalar("SELECT IDITEM FROM FR_MENU WHERE IDREPORT = 1").toInt();
    EXPECT_EQ(refusal("MRL_FR_MENU_NEW", {{"place", 10}, {"parent", item}, {"separator", false}}),
              "Пункт меню можно перенести только в подменю")
        << "a report item gets no children";
}

// Checks how a folder tree turns into menu items: the nesting, the order within a level and the
// renaming of "-".
TEST_P(CatalogueProceduresTest, AFolderDraggedIntoAMenuBecomesNestedSubmenus)
{
    // Names are deliberately created out of order, Остатки before Движение and Б before А, so that
    // sorting by id would give a different menu from sorting by name.
    const int root = folder(QVariant(), "Склад");
    report(root, "Остатки");
    report(root, "Движение");
    const int b = folder(root, "Б");
    const int a = folder(root, "А");
    report(a, "-");
    report(b, "Цены");
    // An existing entry holds number 1, so the dropped folder has to be appended as number 2.
    submenu(10, QVariant(), "Прежнее");
    // Reports and subfolders of one folder share a single numbering: two reports take 1 and 2, the
    // subfolders 3 and 4. Each subfolder is filled before the next is made, which shows in the
    // ids.
    call("MRL_FR_MENU_ADD_FOLDER", {{"place", 10}, {"parent", QVariant()}, {"folder", root}});
    // Reports by name, then subfolders by name; "-" becomes "_".
    EXPECT_EQ(menuOf(10), QString("Прежнее ^ 1 0 | Склад ^ 2 0 | Движение Склад 1 %1 | Остатки Склад 2 %2 | А Склад 3 0"
                                  " | _ А 1 %3 | Б Склад 4 0 | Цены Б 1 %4")
                              .arg(db().scalar("SELECT IDREPORT FROM FR_REPORTS WHERE NMREPORT = 'Движение'").toInt())
                              .arg(db().scalar("SELECT IDREPORT FROM FR_REPORTS WHERE NMREPORT = 'Остатки'").toInt())
                              .arg(db().scalar("SELECT IDREPORT FROM FR_REPORTS WHERE NMREPORT = '-'").toInt())
                              .arg(db().scalar("SELECT IDREPORT FROM FR_REPORTS WHERE NMREPORT = 'Цены'").toInt()));
}

// Runs a table of forbidden commands against one prepared catalogue, then a few permitted ones.
TEST_P(CatalogueProceduresTest, RefusalsChangeNothing)
{
    // Three nested folders with the report in the deepest one: Середина cannot be deleted because
    // of its subfolder, Низ because of its report.
    const int top = folder(QVariant(), "Верх");
    const int mid = folder(top, "Середина");
    const int low = folder(mid, "Низ");
    const int rep = report(low, "Отчет");
    const int empty = folder(QVariant(), "Пустая");
    const int sub = submenu(10, QVariant(), "Меню");
    const int inner = submenu(10, sub, "Вложенное");
    // Placing the report in the menu is what makes its deletion refusable.
    call("MRL_FR_MENU_ADD_REPORT", {{"place", 10}, {"parent", inner}, {"report", rep}});
    // Taken after the setup and never refreshed, so a change left by one case shows up in that
    // case and in all that follow.
    const QString before = everything();
    const struct {
        const char *procedure;
        mrl::db::Params params;
        const char *text;
    } cases[] = {
        {"MRL_FR_NODE_MOVE", {{"id", mid}, {"target", mid}}, "Узел нельзя перенести в самого себя или во вложенный в него узел"},
        {"MRL_FR_NODE_MOVE", {{"id", mid}, {"target", low}}, "Узел нельзя перенести в самого себя или во вложенный в него узел"},
        {"MRL_FR_NODE_MOVE", {{"id", mid}, {"target", top}}, "Узел уже находится в этом узле"},
        {"MRL_FR_NODE_MOVE", {{"id", top}, {"target", QVariant()}}, "Узел уже находится в этом узле"},
        {"MRL_FR_NODE_DELETE", {{"id", mid}}, "Невозможно удалить узел, в котором есть вложенные узлы"},
        {"MRL_FR_NODE_DELETE", {{"id", low}}, "Невозможно удалить узел, в котором есть отчеты"},
        {"MRL_FR_NODE_DELETE", {{"id", 999}}, "Указан код несуществующего узла"},
        {"MRL_FR_REPORT_DELETE", {{"id", rep}}, "Невозможно удалить отчет, который используется в меню"},
        {"MRL_FR_REPORT_MOVE", {{"id", rep}, {"folder", low}}, "Отчет уже находится в этом узле"},
        {"MRL_FR_REPORT_MOVE", {{"id", rep}, {"folder", 0}}, "Отчет можно перенести только в папку"},
        {"MRL_FR_REPORT_SET_DATA", {{"id", 999}, {"data", QByteArray("x")}}, "Указан код несуществующего отчета"},
        {"MRL_FR_MENU_MOVE", {{"id", sub}, {"target", inner}}, "Пункт меню нельзя перенести в самого себя или в его подменю"},
        {"MRL_FR_MENU_MOVE", {{"id", sub}, {"target", sub}}, "Пункт меню нельзя перенести в самого себя или в его подменю"},
        {"MRL_FR_MENU_MOVE", {{"id", inner}, {"target", sub}}, "Пункт меню уже находится в этом подменю"},
        {"MRL_FR_MENU_DELETE", {{"id", sub}, {"subtree", false}}, "Невозможно удалить подменю, в котором есть пункты меню"},
        {"MRL_FR_MENU_COPY", {{"source", 10}, {"place", 10}}, "Нельзя скопировать меню из текущего места вызова"},
        {"MRL_FR_MENU_ADD_REPORT", {{"place", 10}, {"parent", QVariant()}, {"report", 999}}, "Указан код несуществующего отчета"},
    };
    for (const auto &c : cases) {
        // Adds the procedure's name to a failure message, since all cases share the same two
        // checks.
        SCOPED_TRACE(c.procedure);
        EXPECT_EQ(refusal(c.procedure, c.params), QString::fromUtf8(c.text));
        EXPECT_EQ(everything(), before);
    }
    // What is allowed goes through: the empty folder, the report moved up.
    call("MRL_FR_NODE_DELETE", {{"id", empty}});
    // Moves the report from Низ up to Верх, past Середина.
    call("MRL_FR_REPORT_MOVE", {{"id", rep}, {"folder", top}});
    call("MRL_FR_NODE_MOVE", {{"id", low}, {"target", QVariant()}});
    // Пустая is gone, Низ hangs under the root, and Середина has stayed where it was.
    EXPECT_EQ(rowsOf("SELECT NMNODE, COALESCE(IDUPNODE, -1) FROM FR_REPTREE ORDER BY IDNODE"),
              QString("Верх -1 | Середина %1 | Низ -1").arg(top));
}

// Follows three items through stepping, moving into a submenu and moving back.
TEST_P(CatalogueProceduresTest, MovesExchangeOrderNumbersAndAppendToTheTarget)
{
    const int a = submenu(10, QVariant(), "А");
    const int b = submenu(10, QVariant(), "Б");
    const int c = submenu(10, QVariant(), "В");
    // The step returns the id of the neighbour it changed places with: В goes from 3 to 2 and Б
    // from 2 to 3.
    EXPECT_EQ(call("MRL_FR_MENU_STEP", {{"id", c}, {"up", true}}), b);
    EXPECT_EQ(menuOf(10), "А ^ 1 0 | Б ^ 3 0 | В ^ 2 0");
    // With nothing to exchange with, the step returns 0 and leaves the order alone.
    EXPECT_EQ(call("MRL_FR_MENU_STEP", {{"id", b}, {"up", false}}), 0) << "the last goes no further down";
    EXPECT_EQ(call("MRL_FR_MENU_STEP", {{"id", a}, {"up", true}}), 0);
    // Gives the target a child numbered 1, so the item moved in next must become 2.
    submenu(10, a, "А1");
    call("MRL_FR_MENU_MOVE", {{"id", c}, {"target", a}});
    EXPECT_EQ(menuOf(10), "А ^ 1 0 | Б ^ 3 0 | В А 2 0 | А1 А 1 0");
    // Back at the top level В is appended after Б, which holds 3, and gets 4; its former number 2
    // stays unused.
    call("MRL_FR_MENU_MOVE", {{"id", c}, {"target", QVariant()}});
    EXPECT_EQ(menuOf(10), "А ^ 1 0 | Б ^ 3 0 | В ^ 4 0 | А1 А 1 0");
}

// Copies a nested menu into a place that already has an entry, then deletes the source and looks
// at what is left on both sides.
TEST_P(CatalogueProceduresTest, ACopyIsAppendedWithItsDenialsAndDeletesTakeTheirSubtree)
{
    const int sellers = addGroup("sellers");
    const int rep = report(folder(QVariant(), "Папка"), "Отчет");
    const int sub = submenu(10, QVariant(), "Документы");
    const int inner = submenu(10, sub, "Печать");
    const int item = call("MRL_FR_MENU_ADD_REPORT", {{"place", 10}, {"parent", inner}, {"report", rep}});
    // A separator beside the inner submenu checks that items without a report or children are
    // copied too.
    call("MRL_FR_MENU_NEW", {{"place", 10}, {"parent", sub}, {"separator", true}});
    // One denial on the deepest item and one on the top submenu, so the copy has to carry them
    // over at both depths.
    db().exec("INSERT INTO FR_DENIED (IDITEM, GROUP_ID) VALUES (:i, :g)", {{"i", item}, {"g", sellers}});
    db().exec("INSERT INTO FR_DENIED (IDITEM, GROUP_ID) VALUES (:i, :g)", {{"i", sub}, {"g", sellers}});
    submenu(20, QVariant(), "Своё");

    // Four items: the two submenus, the report item and the separator.
    EXPECT_EQ(callProcedure(db(), "MRL_FR_MENU_COPY", {{"source", 10}, {"place", 20}}).output("copied").toInt(), 4);
    // Rows come in id order, which shows that the copy works level by level: the separator gets
    // its id before the report inside Печать. Only the top item is renumbered, to 2 after Своё;
    // the nested ones keep their numbers.
    EXPECT_EQ(menuOf(20), QString("Своё ^ 1 0 | Документы ^ 2 0 | Печать Документы 1 0 | - Документы 2 0 | Отчет Печать 1 %1")
                              .arg(rep));
    EXPECT_EQ(rowsOf("SELECT M.NMITEM FROM FR_DENIED D JOIN FR_MENU M ON M.IDITEM = D.IDITEM WHERE M.IDPLACE = 20"
                     " ORDER BY 1"),
              "Документы | Отчет");

    // The source's subtree goes whole, with its denials; the copy stays.
    call("MRL_FR_MENU_DELETE", {{"id", sub}, {"subtree", true}});
    EXPECT_EQ(menuOf(10), "");
    // Four denials existed after the copy; the two of the source went with its items.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM FR_DENIED"), "2");
    // The place's own entry plus the four copied ones.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM FR_MENU WHERE IDPLACE = 20"), "5");

    // The deleted last id is not handed out again.
    const int last = db().scalar("SELECT MAX(IDITEM) FROM FR_MENU").toInt();
    // Removing the highest id is the telling case: numbering by the current maximum plus one would
    // hand it out again.
    call("MRL_FR_MENU_DELETE", {{"id", last}, {"subtree", true}});
    EXPECT_GT(submenu(10, QVariant(), "Новое"), last);
}

// Makes a delete and a copy break off in the middle and expects the catalogue to be exactly as
// before.
TEST_P(CatalogueProceduresTest, AFailureHalfWayChangesNothing)
{
    const int sellers = addGroup("sellers");
    // A chain of four levels, so that there are rows both above and below the one that will refuse
    // to go.
    const int sub = submenu(10, QVariant(), "Верх");
    const int mid = submenu(10, sub, "Середина");
    const int low = submenu(10, mid, "Низ");
    submenu(10, low, "Дно");
    db().exec("INSERT INTO FR_DENIED (IDITEM, GROUP_ID) VALUES (:i, :g)", {{"i", low}, {"g", sellers}});
    // Also sets up the copy below: with number 1 taken here, the copied top item becomes number 2
    // and passes the insert trigger.
    submenu(20, QVariant(), "Своё");
    const QString before = everything();

    // Mid lies inside the chain, so whichever end the delete starts from, it has already removed
    // something when it is stopped.
    failWritesOf("FR_MENU", "DELETE", "IDITEM", mid);
    // The type matters: an SqlError comes from the trigger, not from a check made before any
    // write.
    EXPECT_THROW(call("MRL_FR_MENU_DELETE", {{"id", sub}, {"subtree", true}}), mrl::db::SqlError);
    EXPECT_EQ(everything(), before);

    // The first copied row carries number 2 and goes in; the nested one carries number 1 and
    // fails, leaving a partial copy to undo.
    failWritesOf("FR_MENU", "INSERT", "NUMORD", 1);
    EXPECT_THROW(call("MRL_FR_MENU_COPY", {{"source", 10}, {"place", 20}}), mrl::db::SqlError);
    EXPECT_EQ(everything(), before);
}

// Covers setting and lifting a denial, repeating either, and a group that has no role behind it.
TEST_P(CatalogueProceduresTest, DenialsBelongToRolesAndAreWrittenOnce)
{
    installLogins();
    const QString role = addRole("sellers");
    // The group's code is the name returned by addRole, and that match ties the group to the role.
    const int holder = addGroup(role);
    // This group has a row in SEC_GROUP but no role of that name, so the row alone must not be
    // enough.
    const int stranger = addGroup("no_such_role");
    const int sub = submenu(10, QVariant(), "Меню");
    const auto denials = [&] { return rowsOf("SELECT GROUP_ID, IDITEM FROM FR_DENIED"); };

    // Lifting a denial that was never set passes without an error and writes nothing.
    call("MRL_FR_SET_DENIED", {{"item", sub}, {"group", holder}, {"denied", false}});
    EXPECT_EQ(denials(), "") << "allowing without a row";
    // The second round must neither fail nor add a duplicate row.
    for (int i = 0; i < 2; ++i)
        call("MRL_FR_SET_DENIED", {{"item", sub}, {"group", holder}, {"denied", true}});
    EXPECT_EQ(denials(), QString("%1 %2").arg(holder).arg(sub)) << "denying twice";
    EXPECT_EQ(refusal("MRL_FR_SET_DENIED", {{"item", sub}, {"group", stranger}, {"denied", true}}),
              "Указан код несуществующей группы");
    // Lifting removes the row itself; no row is kept to mean "allowed".
    call("MRL_FR_SET_DENIED", {{"item", sub}, {"group", holder}, {"denied", false}});
    EXPECT_EQ(denials(), "");
}

// Connects as a login whose role is barred from the report setup and expects the same refusal from
// two different commands.
TEST_P(CatalogueProceduresTest, ALoginDeniedTheEditorWritesNothing)
{
    installLogins();
    const QString password = QStringLiteral("Пароль-1");
    const QString clerk = addLogin("clerk", password);
    const QString role = addRole("clerks", {clerk});
    // Registers the editor's entry under the code that the SEC_ITEMS row below refers to.
    db().exec("INSERT INTO SECURITY (COD_ID, PARENT_ID, NAME, LEAF) VALUES ('NFastRepSet', '', 'Настройка', 1)");
    const int group = addGroup(role);
    // A row here bars the group from the entry; the clerk falls under it through the role.
    db().exec("INSERT INTO SEC_ITEMS (ptrCOD, ptrGROUP) VALUES ('NFastRepSet', :g)", {{"g", group}});
    // Made over the fixture's own connection, which the denial does not touch. The parent and the
    // id used below therefore exist, and the refusals can only concern the rights.
    const int top = folder(QVariant(), "Папка");
    const QString before = everything();
    // The checks depend on who is connected, so the clerk needs a connection of its own.
    mrl::db::Database conn = connectAs(clerk, password);
    EXPECT_EQ(refusal("MRL_FR_NODE_NEW", {{"parent", top}, {"type", 0}}, conn), "Настройка отчетов Вам запрещена");
    EXPECT_EQ(refusal("MRL_FR_RENAME", {{"kind", "node"}, {"id", top}, {"name", "Моя"}}, conn),
              "Настройка отчетов Вам запрещена");
    // Read back over the fixture's connection, which sees whatever the clerk might have committed.
    EXPECT_EQ(everything(), before);
}

// Eight connections create folders and menu items at the same time, under one parent and in one
// call place, to provoke clashes over ids and order numbers.
TEST_P(CatalogueProceduresTest, EditorsAtOnceGetDistinctIds)
{
    if (!isPostgres())
        GTEST_SKIP() << "one SQLite writer at a time";
    constexpr int editors = 8;
    constexpr int rounds = 50;
    const int top = folder(QVariant(), "Общая");
    // Guards the three lists below, which every thread appends to.
    std::mutex m;
    QStringList failures;
    QList<int> folders, items;
    std::vector<std::thread> threads;
    // The thread number is captured by value because w changes while threads start. The rest is
    // captured by reference, which holds because all threads are joined before those variables go
    // out of scope.
    for (int w = 0; w < editors; ++w)
        threads.emplace_back([&, w] {
            // Declared outside the try block so that the connection is also removed after a
            // failure.
            mrl::db::Database conn;
            try {
                // Every thread opens a separate connection under a unique name.
                conn = mrl::db::Database::open(params(), QStringLiteral("fr%1_").arg(w) + QUuid::createUuid().toString());
                for (int round = 0; round < rounds; ++round) {
                    const int f = callProcedure(conn, "MRL_FR_NODE_NEW", {{"parent", top}, {"type", 0}}).output("id").toInt();
                    const int i = callProcedure(conn, "MRL_FR_MENU_NEW", {{"place", 10}, {"parent", QVariant()}, {"separator", false}})
                                      .output("id")
                                      .toInt();
                    // Taken only after both procedure calls, so the database work of the threads
                    // really overlaps.
                    std::lock_guard lock(m);
                    folders << f;
                    items << i;
                }
            } catch (const std::exception &e) {
                // An exception leaving a thread function would end the whole process, so its text
                // is kept and reported after the join.
                std::lock_guard lock(m);
                failures << QString::fromUtf8(e.what());
            }
            if (!conn.isNull())
                conn.remove();
        });
    // The lists may be read without the lock only once every thread has ended.
    for (auto &t : threads)
        t.join();
    // Stops here on any failure, since the counts below would then fall short for a reason that
    // has nothing to do with ids.
    ASSERT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    // A set drops duplicates, so 8 * 50 = 400 entries remain only if no id was given out twice.
    EXPECT_EQ(QSet<int>(folders.cbegin(), folders.cend()).size(), editors * rounds);
    EXPECT_EQ(QSet<int>(items.cbegin(), items.cend()).size(), editors * rounds);
    // Place 10 was empty at the start, so 400 different numbers mean that no two editors were
    // given the same last position.
    EXPECT_EQ(rowsOf("SELECT COUNT(DISTINCT NUMORD) FROM FR_MENU WHERE IDPLACE = 10"), QString::number(editors * rounds));
}

// Tests written with TEST_P run only once they are instantiated with parameters; here the
// parameter is the database engine.
MAREL_DB_ENGINES(CatalogueProceduresTest);

} // namespace
