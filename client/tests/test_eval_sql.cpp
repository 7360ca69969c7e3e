// SQL() in expressions, on both engines: the first value of a query with
// its kind, and every text that would write refused with the rows unchanged.

#include "client/EvalSql.h"
#include "client/Evaluator.h"
#include "platform/db/Dialect.h"
#include "platform/db/ReportData.h"
#include "platform/db/testing/TestDatabases.h"

#include <gtest/gtest.h>

using namespace mrl::eval;

namespace {

// Runs each test on a fresh PAYS table with one row. MARELMAIN is mapped to the test's own
// database, and TearDown undoes the mapping and the hooks, which outlive the fixture.
class EvalSqlTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so this one has to
        // stop by itself before it uses db().
        if (IsSkipped())
            return;
        const mrl::db::Dialect &d = db().dialect();
        db().exec("CREATE TABLE PAYS (ID " + d.columnType("int") + " PRIMARY KEY, BIG " + d.columnType("bigint")
                  + ", SUMMA " + d.columnType("numeric(19,4)") + ", NAME " + d.columnType("varchar(40)") + ", DAT "
                  + d.columnType("datetime") + ")");
        // 9007199254740993 is 2^53 + 1, a value a double can't hold; the test takes 2^53 away from
        // it and must get 1.
        db().exec(QStringLiteral("INSERT INTO PAYS VALUES (1, 9007199254740993, 1234.5, 'Оплата', :d)"),
                  {{"d", QDate(2009, 12, 31)}});
        mrl::db::ReportData::mapDatabaseName(QStringLiteral("MARELMAIN"), db().name());
        // Copied before InstallEvalSql, so that TearDown puts back the hooks as they were without
        // it.
        m_hooks = ProgramEvalHooks();
        InstallEvalSql();
    }
    void TearDown() override
    {
        SetProgramEvalHooks(m_hooks);
        mrl::db::ReportData::clearDatabaseNames();
        // A connection named after the test's own with ".report" added may be there or not, hence
        // the null check. It goes before the base class tears down the database it belongs to.
        const mrl::db::Database ro = mrl::db::Database::find(db().name() + QStringLiteral(".report"));
        if (!ro.isNull())
            mrl::db::Database(ro).remove();
        EngineTest::TearDown();
    }
    int rows() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM PAYS")).toInt(); }

    EvalHooks m_hooks;
};

TEST_P(EvalSqlTest, GivesTheFirstValueWithItsKind)
{
    // No row (ID = 2) and a NULL both give ekNone, whose text is "ошибка", and neither raises an
    // error. The lower-case sql shows that the function is found in either case.
    const struct {
        const char *expression;
        TEvalKind kind;
        const char *text;
    } cases[] = {
        {"SQL('SELECT ID FROM PAYS')", ekNumber, "1.00"},
        {"sql('SELECT BIG - 9007199254740992 FROM PAYS')", ekNumber, "1.00"},
        {"SQL('SELECT SUMMA FROM PAYS') * 2", ekNumber, "2469.00"},
        {"SQL('SELECT SUM(SUMMA) FROM PAYS')", ekNumber, "1234.50"},
        {"SQL('SELECT NAME FROM PAYS')", ekString, "Оплата"},
        {"SQL('SELECT DAT FROM PAYS')", ekDate, "31.12.2009"},
        {"SQL('SELECT NAME FROM PAYS WHERE ID = 2')", ekNone, "ошибка"},
        {"SQL('SELECT NULL FROM PAYS')", ekNone, "ошибка"},
    };
    for (const auto &c : cases) {
        const TEvalValue v = EvaluateExpression(QString::fromUtf8(c.expression));
        EXPECT_EQ(v.kind, c.kind) << c.expression;
        EXPECT_EQ(GetEvalString(v), QString::fromUtf8(c.text)) << c.expression;
    }
    try {
        EvaluateExpression(QStringLiteral("SQL(1)"));
        ADD_FAILURE();
    } catch (const CSyntaxError &e) {
        EXPECT_EQ(e.code(), 12);
    }
}

TEST_P(EvalSqlTest, RefusesEveryTextThatWrites)
{
    // Two of these would pass a check of the first word: one starts with SELECT and deletes after
    // the semicolon, the other hides the DELETE inside WITH.
    QStringList writers = {
        QStringLiteral("DELETE FROM PAYS"),
        QStringLiteral("SELECT 1; DELETE FROM PAYS"),
        QStringLiteral("UPDATE PAYS SET NAME = 'x'"),
        QStringLiteral("WITH d AS (DELETE FROM PAYS RETURNING ID) SELECT COUNT(*) FROM d"),
    };
    if (isPostgres())
        writers << QStringLiteral("SELECT ID FROM PAYS FOR UPDATE"); // a row lock writes
    for (const QString &sql : writers) {
        try {
            // The query goes in double quotes because the UPDATE has single quotes of its own.
            EvaluateExpression(QStringLiteral("SQL(\"%1\")").arg(sql));
            ADD_FAILURE() << sql.toStdString() << " ran";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Запрос шаблона"))) << e.message().toStdString();
        }
    }
    // An error alone would not prove that nothing ran: the count shows a DELETE that got through,
    // the name an UPDATE.
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT NAME FROM PAYS")).toString(), QStringLiteral("Оплата"));
}

MAREL_DB_ENGINES(EvalSqlTest);

} // namespace
