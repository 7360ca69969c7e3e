/*
 * Checks which procedures the main data module calls, on which connection and with which
 * parameters, and how the client's special tables keep their fields, rows and indexes. For the
 * module, a recording library is installed for the whole process and answers in place of real
 * procedures, while a scratch SQLite database supplies the main and the pooled connection. The
 * library and the module made by GetDataModuleMain outlive a single test, so the fixture puts the
 * one back and frees the other. The table tests need no connection: they define fields, open the
 * table and look into its cursor.
 */
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "client/SpecialTables.h"

#include "platform/base/Errors.h"
#include "platform/data/MemoryProvider.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/testing/TestDatabases.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHash>

#include <memory>
#include <vector>

using namespace tvrx;
using mrl::data::FieldType;
using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

namespace {

// A procedure library that records every call and answers what a test sets.
class FakeLibrary final : public mrl::db::ProcedureLibrary {
public:
    struct Call {
        QString name;
        QString connection;
        mrl::db::Params params;
    };

    // The function captures this and find hands out its address, so the library must stay where it
    // is for as long as it is installed.
    FakeLibrary()
    {
        m_fn = [this](ProcContext &c) {
            calls.push_back({c.name(), c.db().name(), c.params()});
            // Answers are looked up by the upper-case name: dbo.B_LoginToUser finds the key
            // DBO.B_LOGINTOUSER. A procedure without an answer gets an empty ProcResult, so a test
            // sets only what it reads.
            auto it = answers.constFind(c.name().toUpper());
            return it == answers.constEnd() ? ProcResult{} : it.value();
        };
    }
    // Resolves every name to the one recording function, so a wrong procedure name shows up in a
    // test's comparison and not as a procedure that was not found.
    const mrl::db::ProcedureFn *find(const QString &) const override { return &m_fn; }

    int count(const QString &name) const
    {
        int n = 0;
        for (const Call &c : calls)
            n += c.name.compare(name, Qt::CaseInsensitive) == 0;
        return n;
    }

    std::vector<Call> calls;
    QHash<QString, ProcResult> answers; // by upper-case name as called

private:
    mrl::db::ProcedureFn m_fn;
};

class DataModuleMainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_main = std::make_unique<mrl::dbtest::ScratchDatabase>(mrl::db::Engine::SQLite);
        m_pooled = m_main->connect();
        // The installed library is process-wide: without the former pointer TearDown could not put
        // it back, and later tests would call into a destroyed fixture.
        m_previous = mrl::db::installedProcedureLibrary();
        mrl::db::installProcedureLibrary(&m_library);
        module.SetMainDatabase([this] { return m_main->db(); });
        module.SetPooledDatabase([this] { return m_pooled; });
    }
    void TearDown() override
    {
        mrl::db::installProcedureLibrary(m_previous);
        // Frees the process-wide module that a test may have made, since the next test expects
        // DataModuleMain() to be null at its start.
        FreeDataModuleMain();
    }

    FakeLibrary m_library;
    std::unique_ptr<mrl::dbtest::ScratchDatabase> m_main;
    Database m_pooled;
    const mrl::db::ProcedureLibrary *m_previous = nullptr;
    // Declared last and so destroyed first, while the connections that its two functions return
    // still exist.
    TDataModuleMain module;
};

// Two calls of GetDataModuleMain give one module but two warehouse checks, so the check belongs to
// the call and not to the creation.
TEST_F(DataModuleMainTest, GetDataModuleMainCreatesOnceAndChecksEveryCall)
{
    // The process-wide module finds the main connection by its name.
    Database main = m_main->db().clone(TDataModuleMain::MainDatabaseName);
    // The clone carries the name the process-wide module looks for; the fixture's own module is
    // given its connection by a function instead and needs no such name.
    main.open();
    ASSERT_EQ(DataModuleMain(), nullptr);

    EXPECT_TRUE(GetDataModuleMain());
    TDataModuleMain *first = DataModuleMain();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(GetDataModuleMain());
    EXPECT_EQ(DataModuleMain(), first);

    ASSERT_EQ(m_library.calls.size(), 2u);
    for (const FakeLibrary::Call &c : m_library.calls) {
        EXPECT_EQ(c.name, "dbo.B_CHECK_SCLAD");
        EXPECT_EQ(c.connection, TDataModuleMain::MainDatabaseName);
        EXPECT_EQ(c.params.value("NAME_SCLAD").toString(), QStringLiteral("ВАШ СКЛАД"));
        EXPECT_EQ(c.params.value("BNEW"), QVariant(false));
    }
    // The module goes before the connection it found by name is removed.
    FreeDataModuleMain();
    main.remove();
}

// With no library installed the procedure call itself fails, and CheckWarehouse has to let that
// InternalError out to its caller. TearDown installs the former library whatever the test left
// behind.
TEST_F(DataModuleMainTest, CheckWarehouseFailurePropagates)
{
    mrl::db::installProcedureLibrary(nullptr);
    EXPECT_THROW(module.CheckWarehouse(), mrl::InternalError);
}

TEST_F(DataModuleMainTest, ProceduresGoToTheirConnectionsWithTheirParameters)
{
    // One call of the module and what the library must have recorded for it; onMain tells the main
    // connection from the pooled one.
    struct Case {
        const char *procedure;
        std::function<void()> run;
        bool onMain;
        mrl::db::Params params;
    };
    // Only B_CHECK_SCLAD and B_ROZN go to the main connection, the other six to the pooled one.
    // Parameter names are compared as spelt, so GROUP and group in the first two rows are not
    // interchangeable.
    const std::vector<Case> cases = {
        {"dbo.B_PARENT", [&] { module.SpSecur("F12", "KASSA"); }, false, {{"cod", "F12"}, {"group", "KASSA"}}},
        {"dbo.B_SEC_GROUP", [&] { module.SpAllMenu("KASSA"); }, false, {{"GROUP", "KASSA"}}},
        {"dbo.B_ALL_CALC_ARTIC", [&] { module.SpRecalcArt("1,3"); }, false, {{"SID_SCLAD", "1,3"}}},
        {"dbo.B_RECALC_PARTIA", [&] { module.SpRecalPartia("2"); }, false, {{"SID_SCLAD", "2"}}},
        {"dbo.B_CHECK_SCLAD", [&] { module.StoredProcCheck("Склад", true); }, true,
         {{"NAME_SCLAD", QStringLiteral("Склад")}, {"BNEW", true}}},
        {"dbo.B_LoginToUser", [&] { module.SpLoginToUser("ivanov"); }, false, {{"Loginname", "ivanov"}}},
        {"dbo.A_UPDATE_STAT", [&] { module.SpUpdate(); }, false, {}},
        {"dbo.B_ROZN", [&] { module.SpRozn("4,5"); }, true, {{"sID_SCLAD", "4,5"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.procedure);
        // Emptied for each case, so that the single call asserted below is the one this case made.
        m_library.calls.clear();
        c.run();
        ASSERT_EQ(m_library.calls.size(), 1u);
        const FakeLibrary::Call &call = m_library.calls.front();
        EXPECT_EQ(call.name, c.procedure);
        EXPECT_EQ(call.connection, c.onMain ? m_main->db().name() : m_pooled.name());
        // The whole set is compared: a surplus parameter fails as well as a missing one, and
        // A_UPDATE_STAT must get none at all.
        EXPECT_EQ(call.params, c.params);
    }
}

// Covers the three ways a result comes back: output parameters fill the login user, the rows of a
// result set become the menu list, and the return value is the answer of SpSecur.
TEST_F(DataModuleMainTest, ReadsResultsOfProcedures)
{
    ProcResult login;
    login.setOutput("USERNAME", "Иванов");
    login.setOutput("UId", 5);
    login.setOutput("SUId", 7);
    login.setOutput("GROUP", "KASSA");
    m_library.answers.insert("DBO.B_LOGINTOUSER", login);
    ProcResult menu;
    // One result set with a single column and two rows, which SpAllMenu must flatten to F1, F2.
    menu.resultSets.push_back({{"item"}, {{"F1"}, {"F2"}}});
    m_library.answers.insert("DBO.B_SEC_GROUP", menu);
    ProcResult denied;
    denied.returnValue = 1;
    m_library.answers.insert("DBO.B_PARENT", denied);

    const TLoginUser user = module.SpLoginToUser("ivanov");
    EXPECT_EQ(user.userName, QStringLiteral("Иванов"));
    EXPECT_EQ(user.uid, 5);
    EXPECT_EQ(user.suid, 7);
    EXPECT_EQ(user.group, "KASSA");
    EXPECT_EQ(module.SpAllMenu("KASSA"), QStringList({"F1", "F2"}));
    EXPECT_EQ(module.SpSecur("F1", "KASSA"), 1);
}

// The hook stands in for the question dialog and keeps its text. A no returns false before any
// procedure is called; a yes runs B_ROZN once with the warehouse list unchanged.
TEST_F(DataModuleMainTest, RestoreRetailPricesRunsOnlyOnYes)
{
    QString asked;
    bool answer = false;
    module.SetQuestionHook([&](const QString &text) {
        asked = text;
        return answer;
    });

    EXPECT_FALSE(module.RestoreRetailPrices("1,3"));
    EXPECT_EQ(asked, QStringLiteral("Восстановить розничные цены партий из приходных накладных для склада/складов 1,3"));
    EXPECT_TRUE(m_library.calls.empty());

    answer = true;
    EXPECT_TRUE(module.RestoreRetailPrices("1,3"));
    ASSERT_EQ(m_library.calls.size(), 1u);
    EXPECT_EQ(m_library.calls.front().name, "dbo.B_ROZN");
    EXPECT_EQ(m_library.calls.front().params.value("sID_SCLAD").toString(), "1,3");
    // A null override cursor shows that whatever cursor was set for the run has been taken back.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The procedure fails after the yes, so the error must reach the caller and the cursor must still
// be restored on the way out; otherwise the whole application would keep the override.
TEST_F(DataModuleMainTest, RestoreRetailPricesRestoresCursorOnFailure)
{
    module.SetQuestionHook([](const QString &) { return true; });
    mrl::db::installProcedureLibrary(nullptr);
    EXPECT_THROW(module.RestoreRetailPrices("1"), mrl::InternalError);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The parameter is bound by name, 1 + 2 = 3, and a second call returns the same query object, so
// callers share one query and each new exec replaces the last result.
TEST_F(DataModuleMainTest, QueryTmpIsAScratchQueryOnTheMainConnection)
{
    mrl::db::Query &q = module.QueryTmp();
    EXPECT_EQ(q.database(), m_main->db());
    q.exec("SELECT 1 + :a AS X", {{"a", 2}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("X").toInt(), 3);
    EXPECT_EQ(&module.QueryTmp(), &q);

    // Another main connection (a new login) gets a query of its own.
    mrl::dbtest::ScratchDatabase other(mrl::db::Engine::SQLite);
    module.SetMainDatabase([&] { return other.db(); });
    EXPECT_EQ(module.QueryTmp().database(), other.db());
}

// Uses no fixture, because a default Database stands here for a main connection that does not
// exist.
TEST(DataModuleMainNoConnection, MainConnectionMissingIsAnError)
{
    TDataModuleMain module;
    module.SetMainDatabase([] { return Database(); });
    EXPECT_THROW(module.QueryTmp(), mrl::Error);
}

// --- special tables -------------------------------------------------------

QStringList columnNames(const QList<mrl::data::ColumnInfo> &columns)
{
    QStringList names;
    for (const auto &c : columns)
        names.append(c.name);
    return names;
}

// The calculated field C belongs to the data set but gets no column in the cursor: with B = 1.5 it
// reads 3.0, while the stored row is just x and 1.5.
TEST(SpecialTables, InMemoryTableHasColumnsOfPersistentDataFieldsOnly)
{
    TInMemoryTable t;
    t.SetTableName("Lines");
    t.addField("A", FieldType::String, 20);
    t.addField("B", FieldType::Float);
    t.addCalculatedField("C", FieldType::Float);
    t.hooks.onCalcFields = [](mrl::data::DataSet &ds) {
        ds.fieldByName("C").setValue(ds.fieldByName("B").asFloat() * 2);
    };
    t.open();

    ASSERT_NE(t.Cursor(), nullptr);
    EXPECT_EQ(columnNames(t.Cursor()->columns()), QStringList({"A", "B"}));
    EXPECT_EQ(t.FieldDefs().at(0).type, FieldType::String);
    EXPECT_EQ(t.FieldDefs().at(0).size, 20);
    EXPECT_EQ(t.FieldDefs().at(1).type, FieldType::Float);
    EXPECT_TRUE(t.canModify());

    t.append();
    t.fieldByName("A").setValue("x");
    t.fieldByName("B").setValue(1.5);
    t.post();
    EXPECT_DOUBLE_EQ(t.fieldByName("C").asFloat(), 3.0);
    ASSERT_EQ(t.Cursor()->rowCount(), 1);
    EXPECT_EQ(t.Cursor()->row(0), QVariantList({"x", 1.5}));

    // A refresh keeps the rows; a new open makes the table anew.
    t.refresh();
    EXPECT_EQ(t.recordCount(), 1);
    // An edit after the refresh must still reach the same stored row, so the refresh has not cut
    // the data set off from its cursor.
    t.edit();
    t.fieldByName("B").setValue(2.0);
    t.post();
    EXPECT_EQ(t.Cursor()->row(0), QVariantList({"x", 2.0}));
    t.close();
    t.open();
    EXPECT_EQ(t.recordCount(), 0);
}

// A table with a required field and two indexes. The calculated CALC is defined between ID and
// NAME on purpose of position: it takes no stored column, which leaves ARTICLE as the third.
class TempTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.SetTableName("Tmp");
        t.addField("ID", FieldType::Integer);
        t.addCalculatedField("CALC", FieldType::String, 10);
        t.addField("NAME", FieldType::String, 30);
        t.addField("ARTICLE", FieldType::String, 20).setRequired(true);
        // The label is what the error for an empty required field shows to the user in place of
        // ARTICLE.
        t.fieldByName("ARTICLE").setDisplayLabel(QStringLiteral("Артикул"));
        t.AddIndexDef("PK", "ID", TTempTable::Primary);
        t.AddIndexDef("BYNAME", "NAME;ARTICLE", TTempTable::CaseInsensitive);
        t.open();
    }
    TTempTable t;
};

// Field numbers of the checks count from 1 and skip calculated fields, so ARTICLE is number 3 in
// the check but index 2 in FieldDefs.
TEST_F(TempTableTest, RequiredFieldAtPositionThreeGetsOneCheck)
{
    ASSERT_EQ(t.ValidityChecks().size(), 1);
    EXPECT_EQ(t.ValidityChecks().front().fieldNumber, 3);
    EXPECT_EQ(t.FieldDefs().at(2).name, "ARTICLE");
    EXPECT_EQ(t.IndexDefs().size(), 2);
    EXPECT_EQ(t.IndexDefs().at(1).fields, QStringList({"NAME", "ARTICLE"}));
    EXPECT_TRUE(t.Cursor()->columns().at(0).key);
    // The same form of call is accepted before the open, as IndexOnMissingFieldFailsTheOpen shows;
    // on the open table it raises an error.
    EXPECT_THROW(t.AddIndexDef("X", "NAME"), mrl::Error);
}

// A null and a text of blanks alone both count as empty for a required field.
TEST_F(TempTableTest, PostWithRequiredFieldEmptyNamesTheField)
{
    for (const QVariant &value : {QVariant(), QVariant(QString("  "))}) {
        SCOPED_TRACE(value.toString().toStdString());
        t.append();
        t.fieldByName("ID").setValue(1);
        t.fieldByName("ARTICLE").setValue(value);
        try {
            t.post();
            FAIL() << "posted without the article";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Поле «Артикул» должно иметь значение"));
        }
        // The record stays in the edit buffer with the user's values.
        EXPECT_TRUE(t.isEditing());
        // Leaves the edit state, so that the next value starts from a new record and none of the
        // refused ones is stored.
        t.cancel();
    }
    EXPECT_EQ(t.Cursor()->rowCount(), 0);

    t.append();
    t.fieldByName("ID").setValue(1);
    t.fieldByName("ARTICLE").setValue("A-1");
    t.post();
    EXPECT_EQ(t.Cursor()->rowCount(), 1);
}

// AddIndexDef takes a field name it does not check; the open finds it missing, raises the error
// and leaves the table inactive.
TEST(SpecialTables, IndexOnMissingFieldFailsTheOpen)
{
    TTempTable t;
    t.SetTableName("Tmp");
    t.addField("ID", FieldType::Integer);
    t.AddIndexDef("BAD", "NOPE");
    EXPECT_THROW(t.open(), mrl::Error);
    EXPECT_FALSE(t.isActive());
}

} // namespace
