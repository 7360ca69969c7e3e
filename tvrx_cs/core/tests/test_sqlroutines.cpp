/*
 * Checks the SQL condition builder, the query and schema helpers, the field set-up routines, the
 * grouping and the table copy by running them and looking at what comes back. Suites built on
 * EngineTest get an open connection from db(), create a small table in SetUp or fill a data set,
 * and compare generated text, bound parameters and the rows a real select returns. PooledTest also
 * sets up the connection pool, which the routines taking no database argument need. Plain TEST
 * cases work on in-memory objects or on a scratch SQLite database. Results are mostly compared as
 * sorted, joined text, so row order matters only where a test walks a data set.
 */
#include "tvrx_cs/core/model/SqlQueries.h"
#include "tvrx_cs/core/MenuFilterAction.h"
#include "tvrx_cs/core/model/MenuFilterItems.h"
#include "tvrx_cs/core/model/SchemaInfo.h"
#include "tvrx_cs/core/model/FieldSetup.h"
#include "tvrx_cs/core/model/LocalTableCopy.h"
#include "tvrx_cs/core/model/TempTableGrouping.h"

#include "client/DBPool.h"
#include "client/SqlCondition.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"
#include "platform/db/testing/TestDatabases.h"

#include <QAction>
#include <QDate>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tvrx;
using mrl::data::DataSet;
using mrl::data::FieldType;
using mrl::db::Database;
using mrl::db::Query;

namespace {

// Failed comparisons of std::string print as readable text in gtest, which is why QString values
// go through here before EXPECT_EQ.
std::string sqlStd(const QString &text)
{
    return text.toStdString();
}

// A list as one readable text for comparisons.
std::string j(const QStringList &list)
{
    return list.join(QStringLiteral(" | ")).toStdString();
}

// The values of the first column of a select, NULL as "<null>", sorted.
QStringList column(Database db, const QString &sql, const QVariantMap &params = {})
{
    // Only column 0 is read, so tests that need several columns concatenate them in the select.
    // The sort goes by character code: digits come before "<null>", then capitals, then small
    // letters, and expected lists must be written in that order.
    Query q(db, sql);
    q.bindAll(params);
    q.exec();
    QStringList out;
    while (q.next())
        out << (q.isNull(0) ? QStringLiteral("<null>") : q.value(0).toString());
    out.sort();
    return out;
}


// A connection pool over the test's connection, as after login.
class PooledTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        // The base class goes first because db() is used below. A skip in the base SetUp ends only
        // that function, so each derived SetUp has to ask IsSkipped() itself before touching the
        // connection.
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        // Sharing the fixture's connection lets pooled routines see the tables a test creates
        // through db().
        InitDatabasePool(2, db());
    }
    void TearDown() override
    {
        // The pool goes before the base class tears down the connection it was built on. gtest
        // calls TearDown after a skipped SetUp too, so this also runs when no pool was set up.
        FreeDatabasePool();
        EngineTest::TearDown();
    }
};

// ---- Reference-book filters as conditions -------------------------------------

class MenuFilterTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        // One column serves every filter item: the tests pass N_USER as the column whatever the
        // item is about, so one set of rows covers them all.
        db().exec(QStringLiteral("CREATE TABLE ORG (N_USER VARCHAR(20))"));
        // The codes come in pairs that tell a literal from a wildcard: an unescaped 50% would also
        // match 50x, and an unescaped a_b would also match axb. O'Brien would break a statement
        // that had the value pasted into its text.
        for (const char *code : {"ABC01", "ABX", "O'Brien", "50%", "50x", "a_b", "axb"})
            db().exec(QStringLiteral("INSERT INTO ORG (N_USER) VALUES (:c)"),
                      {{QStringLiteral("c"), QString::fromUtf8(code)}});
        // In SQL a comparison with NULL is neither true nor false, and NOT leaves it so. This row
        // shows whether a negated filter still returns rows without a value.
        db().exec(QStringLiteral("INSERT INTO ORG (N_USER) VALUES (NULL)"));
    }
};

// Each case switches on one menu item, checks the text and the single bound parameter, then runs
// the select. The first case sets both the exact and the prefix flag and expects equality, so
// exact wins. Item names are matched without regard to case, as n38 shows.
TEST_P(MenuFilterTest, TestsAreBoundAndMatchTheRightRows)
{
    // A new case needs its rows in the order column() sorts them, and a fragment of text that is
    // the same on each engine the suite runs on.
    struct Case {
        const char *what;
        const char *item;
        // The lambdas in the table capture nothing, so they convert to this plain function
        // pointer.
        void (*set)(TOtborValues &);
        const char *inText;   // appears in the condition's text
        const char *param;     // the parameter and its bound value
        const char *bound;
        QStringList rows;
    } cases[] = {
        {"exact", "N38", [](TOtborValues &v) { v.OrgCode = "ABX"; v.OrgExact = true; v.OrgPrefix = true; },
         "COALESCE(O.N_USER, '') = :sl_org", "sl_org", "ABX", {"ABX"}},
        {"prefix of three letters", "n38", [](TOtborValues &v) { v.OrgCode = "ABC"; v.OrgPrefix = true; },
         "substr(", "sl_org", "ABC", {"ABC01"}},
        {"contains with a quote", "N38", [](TOtborValues &v) { v.OrgCode = "O'Brien"; },
         "ESCAPE", "sl_org", "%O'Brien%", {"O'Brien"}},
        {"contains: % is no wildcard", "N38", [](TOtborValues &v) { v.OrgCode = "50%"; },
         "ESCAPE", "sl_org", "%50!%%", {"50%"}},
        {"contains: _ is no wildcard", "N38", [](TOtborValues &v) { v.OrgCode = "a_b"; },
         "ESCAPE", "sl_org", "%a!_b%", {"a_b"}},
        {"contains ignores letter case", "N38", [](TOtborValues &v) { v.OrgCode = "abx"; },
         "ESCAPE", "sl_org", "%abx%", {"ABX"}},
        {"negated contains keeps NULL rows", "Nvidoper",
         [](TOtborValues &v) { v.OpKind = "AB"; v.OpKindExcept = true; },
         "\r\n and NOT (", "sl_vidoper", "%AB%", {"50%", "50x", "<null>", "O'Brien", "a_b", "axb"}},
        {"negated prefix", "N39",
         [](TOtborValues &v) { v.Contract = "50"; v.ContractPrefix = true; v.ContractExcept = true; },
         "NOT (", "sl_contr", "50", {"<null>", "ABC01", "ABX", "O'Brien", "a_b", "axb"}},
        {"organisation type is always exact", "NTipOrg", [](TOtborValues &v) { v.OrgType = "axb"; },
         " = :SelTypeOrg", "SelTypeOrg", "axb", {"axb"}},
        {"information source", "N41", [](TOtborValues &v) { v.InfoSource = "Bri"; },
         "ESCAPE", "SL_INF", "%Bri%", {"O'Brien"}},
        {"a typed quote is any one character", "N41", [](TOtborValues &v) { v.InfoSource = "a\"b"; },
         "ESCAPE", "SL_INF", "%a_b%", {"a_b", "axb"}},
        {"beside a quote the value's own _ and % match only themselves", "N41",
         [](TOtborValues &v) { v.InfoSource = "\"_b"; }, "ESCAPE", "SL_INF", "%_!_b%", {"a_b"}},
        {"a quote and a literal %", "N41", [](TOtborValues &v) { v.InfoSource = "5\"%"; },
         "ESCAPE", "SL_INF", "%5_!%%", {"50%"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TOtborValues values;
        // The values start from a fresh object for each case, so flags set by one case cannot leak
        // into the next.
        c.set(values);
        SqlCondition where;
        AddMenuFilterCondition({QString::fromUtf8(c.item), true}, values, where, QStringLiteral("O.N_USER"));
        QVariantMap params;
        const QString clause = where.andClause(db().dialect(), params);
        // The clause brings its own line break and "and", so it can be appended directly after a
        // WHERE that already has a condition, such as the 1 = 1 used below.
        EXPECT_TRUE(clause.startsWith(QStringLiteral("\r\n and "))) << sqlStd(clause);
        EXPECT_TRUE(clause.contains(QString::fromUtf8(c.inText))) << sqlStd(clause);
        // This has to be an ASSERT: firstKey() and first() below must not be called on an empty
        // map.
        ASSERT_EQ(params.size(), 1) << sqlStd(clause);
        EXPECT_EQ(sqlStd(params.firstKey()), c.param);
        // The bound value carries the pattern. For the typed text 50% it is %50!%%: the outer
        // signs are wildcards, while the one after the escape mark ! matches only itself.
        EXPECT_EQ(sqlStd(params.first().toString()), c.bound);
        // The value itself never reaches the text.
        const QString value = params.first().toString().remove(QLatin1Char('%')).remove(QLatin1Char('!'));
        // Wildcards and escape marks are stripped first, because the search is for the typed part:
        // %50!%% is reduced to 50, which must not occur in the clause.
        EXPECT_FALSE(clause.contains(value)) << sqlStd(clause);
        // The clause is executed with the parameters it filled in, so a condition that looks right
        // but selects the wrong rows still fails. The alias O matches the column name given to the
        // builder.
        EXPECT_EQ(j(column(db(), QStringLiteral("SELECT O.N_USER FROM ORG O WHERE 1 = 1") + clause, params)),
                  j(c.rows));
    }
}

TEST_P(MenuFilterTest, UncheckedItemsAddNothingAndOtherItemsAreRefused)
{
    TOtborValues values;
    values.OrgCode = QStringLiteral("ABX");
    SqlCondition where;
    // The value is filled in but the item is unchecked, so the check mark alone decides whether a
    // condition is added.
    AddMenuFilterCondition({QStringLiteral("N38"), false}, values, where, QStringLiteral("N_USER"));
    EXPECT_TRUE(where.isEmpty());
    QVariantMap params;
    // An empty condition renders as empty text rather than a dangling "and", so callers may append
    // it without asking first.
    EXPECT_TRUE(where.andClause(db().dialect(), params).isEmpty());

    // An unknown item is reported in two ways: the lookup returns an object with Valid false,
    // while adding a checked one throws. Ignoring it would leave the select unfiltered without
    // notice.
    EXPECT_FALSE(TOtborMenuParams(QStringLiteral("N40"), values).Valid);
    EXPECT_THROW(AddMenuFilterCondition({QStringLiteral("N40"), true}, values, where, QStringLiteral("N_USER")),
                 mrl::InternalError);

    QAction action;
    // The object name is the key that ties a menu action to its filter, so renaming an action in a
    // form changes which filter it stands for.
    action.setObjectName(QStringLiteral("NTipOrg"));
    // An action counts as checked only if it is checkable.
    action.setCheckable(true);
    action.setChecked(true);
    const TMenuFilterItem item = MenuFilterItem(&action);
    EXPECT_EQ(sqlStd(item.Name), "NTipOrg");
    EXPECT_TRUE(item.Checked);
}

TEST_P(MenuFilterTest, GroupsNamesAndLists)
{
    // Two tests asking for one name, and a name the query already uses.
    SqlCondition where = SqlCondition::anyOf(
        {SqlCondition::equals(QStringLiteral("N_USER"), QStringLiteral("ABX"), QStringLiteral("p")),
         SqlCondition::in(QStringLiteral("N_USER"), {QStringLiteral("50%"), QStringLiteral("a_b")},
                          QStringLiteral("p"))});
    where.add(SqlCondition::negate(
        SqlCondition::equals(QStringLiteral("N_USER"), QStringLiteral("a_b"), QStringLiteral("P"))));
    where.add(SqlCondition());                          // no condition: left out
    where.add(SqlCondition::negate(SqlCondition()));    // still none
    // The map already holds p, as if the surrounding query used it. New names must avoid the ones
    // in the map as well as each other.
    QVariantMap params{{QStringLiteral("p"), QStringLiteral("unused")}};
    const QString text = where.render(db().dialect(), params);
    // One seeded name plus four new ones: equals takes p_2, the two list entries take p_3 and p_4,
    // and the negated test takes P_5. The capital P also gets a number, so names that differ only
    // in case count as the same.
    EXPECT_EQ(params.size(), 5) << sqlStd(text);
    for (const char *name : {"p_2", "p_3", "p_4", "P_5"})
        EXPECT_TRUE(text.contains(QLatin1Char(':') + QLatin1String(name))) << name << " in " << sqlStd(text);
    // The OR group needs its parentheses because an AND NOT follows it; without them the negation
    // would bind to the last alternative only.
    EXPECT_TRUE(text.startsWith(QLatin1Char('('))) << sqlStd(text);
    // The seeded p has no placeholder in this text, so it is removed before the rest are bound.
    params.remove(QStringLiteral("p"));
    // The group admits ABX, 50% and a_b, and the negated test then takes a_b out again. The two
    // empty conditions leave no trace.
    EXPECT_EQ(j(column(db(), QStringLiteral("SELECT N_USER FROM ORG WHERE ") + text, params)),
              j(QStringList({"50%", "ABX"})));

    // An OR appended to a WHERE clause keeps its own parentheses.
    QVariantMap more;
    const SqlCondition either = SqlCondition::anyOf(
        {SqlCondition::equals(QStringLiteral("N_USER"), QStringLiteral("ABX")),
         SqlCondition::equals(QStringLiteral("N_USER"), QStringLiteral("axb"))});
    const QString clause = either.andClause(db().dialect(), more);
    // AND binds tighter than OR. Without parentheses, 1 = 0 and ABX or axb would still return the
    // axb row, so an empty result proves the grouping.
    EXPECT_TRUE(column(db(), QStringLiteral("SELECT N_USER FROM ORG WHERE 1 = 0") + clause, more).isEmpty())
        << sqlStd(clause);

    // An empty list matches nothing, and its negation everything.
    QVariantMap none;
    // A plain IN () is a syntax error on some engines, so the empty list needs a rendering of its
    // own.
    const SqlCondition nothing = SqlCondition::in(QStringLiteral("N_USER"), {});
    const QString select = QStringLiteral("SELECT N_USER FROM ORG WHERE ");
    EXPECT_TRUE(column(db(), select + nothing.render(db().dialect(), none)).isEmpty());
    // Eight is the seven codes plus the NULL row, so the negation of an empty list does not lose
    // rows without a value either.
    EXPECT_EQ(column(db(), select + SqlCondition::negate(nothing).render(db().dialect(), none)).size(), 8);

    // The parameter name becomes part of the SQL text after the colon, so a name with a space is
    // refused when the condition is built.
    EXPECT_THROW(SqlCondition::equals(QStringLiteral("N_USER"), 1, QStringLiteral("bad name")), mrl::InternalError);
}

// TEST_P bodies do not run until their suite is instantiated, which is done here by fixture name.
// A new fixture with TEST_P tests needs such a line of its own.
MAREL_DB_ENGINES(MenuFilterTest);

TEST(MenuFilters, DescriptionLines)
{
    TOtborValues v;
    v.BankCity = QStringLiteral("Тула");
    v.BankCityExact = true;
    // The %s is there to show that typed text is copied as it stands and not taken for a format
    // placeholder.
    v.OrgCode = QStringLiteral("A%s1");
    v.OrgName = QStringLiteral("ООО \"Ромашка\"");
    v.OrgPrefix = true;
    v.OrgFullOnly = true;
    // The value belongs to nvidoper, which is listed unchecked below, so it must be absent from
    // the result.
    v.OpKind = QStringLiteral("not shown");
    const QString text = DescribeMenuFilters(
        v, {{QStringLiteral("N38"), true}, {QStringLiteral("NGorodBank"), true}, {QStringLiteral("nvidoper"), false}},
        QStringLiteral("Период: 01.01.2024 - 31.01.2024"));
    // The bank city comes before the organisation although N38 is listed first, so the output
    // order does not follow the input. Each line ends in CR LF, a tab parts the title from the
    // values, and flags appear as 1 or 0. The comparison covers the whole text, so any change of
    // label or spacing fails here.
    EXPECT_EQ(sqlStd(text), sqlStd(QStringLiteral("Период: 01.01.2024 - 31.01.2024\r\n"
                                        "Город бюанка (NGorodBank)\tselgorbank=Тула;accurancesel_gorbank=1\r\n"
                                        "организации (n38)\tsl_org=A%s1,Sl_Completeorg=ООО \"Ромашка\","
                                        "AccuranceSel_Org=0,AccuranceSel_Orgn=1,Shortfullsel_Org=0, "
                                        "Onlyfullsel_Org=1\r\n")));
}

// ---- Queries and parameter lists ---------------------------------------------

class QueryRoutinesTest : public PooledTest {
protected:
    void SetUp() override
    {
        PooledTest::SetUp();
        if (IsSkipped())
            return;
        // The declared width of NAME matters: SchemaQuestions expects to read 40 back from the
        // schema.
        db().exec(QStringLiteral("CREATE TABLE T (A INTEGER, B INTEGER, C INTEGER, NAME VARCHAR(40))"));
    }
};

TEST_P(QueryRoutinesTest, ParametersAreSetFromTheEnd)
{
    Query q(db(), QStringLiteral("INSERT INTO T (A, B, C) VALUES (:a, :b, :c)"));
    q.bind(QStringLiteral("a"), 1);
    // Two values for three parameters are aligned to the right: b becomes 20 and c becomes 30,
    // while a keeps the 1 bound by name.
    AssignParamsFromArray({20, 30}, q); // the first parameter keeps its value
    q.exec();
    // An invalid QVariant still takes up a position, so b is overwritten with NULL instead of
    // keeping 20.
    AssignParamsFromArray({QVariant(), 5}, q); // an empty value is NULL
    q.exec();
    // Nothing is rebound, so the next exec repeats the previous row. That is why 1/null/5 is
    // expected twice.
    AssignParamsFromArray({}, q); // nothing
    q.exec();
    // Concatenating NULL makes the whole text NULL, hence the COALESCE around B, the one column
    // that is left empty.
    EXPECT_EQ(j(column(db(), QStringLiteral("SELECT A || '/' || COALESCE(CAST(B AS VARCHAR(10)), 'null')"
                                            " || '/' || C FROM T"))),
              j(QStringList({"1/20/30", "1/null/5", "1/null/5"})));
    // With more values than parameters there is nothing to align the extra one with, so the call
    // throws instead of dropping it.
    EXPECT_THROW(AssignParamsFromArray({1, 2, 3, 4}, q), mrl::InternalError);

    QVariantList list;
    VarArrayAppend(list, 7);
    // The pair goes in as a single nested list, so the outer list has two elements and not three.
    VarArrayAppendPair(list, QStringLiteral("N"), 8);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(1).toList(), QVariantList({QStringLiteral("N"), 8}));
}

TEST_P(QueryRoutinesTest, InsertWritesOnlyGivenValues)
{
    Query q(db());
    // A has no value and must be missing from both the column list and the VALUES list, which
    // leaves the table to supply it. The two lists have to skip the same positions or values would
    // land in the wrong columns.
    ExecInsert(QStringLiteral("T"), q, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
               {QVariant(), 2, 3});
    EXPECT_TRUE(q.sql().contains(QStringLiteral("( \"") )) << sqlStd(q.sql());
    EXPECT_TRUE(q.sql().contains(QStringLiteral(" , \""))) << sqlStd(q.sql());
    EXPECT_TRUE(q.sql().contains(QStringLiteral("values ( :B , :C) "))) << sqlStd(q.sql());
    // The search ignores case because the quoted name may be written in the engine's own letter
    // case.
    EXPECT_FALSE(q.sql().contains(QStringLiteral("\"A\""), Qt::CaseInsensitive)) << sqlStd(q.sql());
    EXPECT_EQ(j(column(db(), QStringLiteral("SELECT COALESCE(CAST(A AS VARCHAR(10)), 'null')"
                                            " || '/' || B || '/' || C FROM T"))),
              j(QStringList({"null/2/3"})));

    // Names from outside are checked against the schema first.
    EXPECT_THROW(ExecInsert(QStringLiteral("T"), q, {QStringLiteral("A; DROP TABLE T")}, {1}), mrl::InternalError);
    // A well-formed name that the table lacks is refused as well, and so is an unknown table.
    EXPECT_THROW(ExecInsert(QStringLiteral("T"), q, {QStringLiteral("NOPE")}, {1}), mrl::Error);
    EXPECT_THROW(ExecInsert(QStringLiteral("NOTABLE"), q, {QStringLiteral("A")}, {1}), mrl::Error);
    // With every value empty no column would be left to insert, and that is an error, not an empty
    // row.
    EXPECT_THROW(ExecInsert(QStringLiteral("T"), q, {QStringLiteral("A")}, {QVariant()}), mrl::InternalError);
    // The count is still one, so none of the refused calls wrote anything and the table is still
    // there.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
}

TEST_P(QueryRoutinesTest, PooledQueriesAndFirstInteger)
{
    ExecSQLText(QStringLiteral("INSERT INTO T (A, NAME) VALUES (1, 'x')"));
    RunSQLText(QStringLiteral("INSERT INTO T (A, NAME) VALUES (2, 'y')"));
    // Values are given by position and the query comes back prepared but not run, so the caller
    // has to call exec() before next().
    auto q = NewQueryWithParams(QStringLiteral("SELECT COUNT(*) FROM T WHERE A >= :a"), {2});
    q->exec();
    ASSERT_TRUE(q->next());
    EXPECT_EQ(q->value(0).toInt(), 1);

    auto on = NewQueryOn(db().name(), QStringLiteral("SELECT 1"));
    EXPECT_EQ(on->database(), db());
    EXPECT_THROW(NewQueryOn(QStringLiteral("NoSuchConnection"), QStringLiteral("SELECT 1")), mrl::InternalError);

    // The call puts its own SQL into the query it is given, replacing the earlier statement. Here
    // the sum is 1 + 2 = 3.
    EXPECT_EQ(QueryFirstInteger(*q, {1}, QStringLiteral("SELECT SUM(A) FROM T WHERE A >= :a")), 3);
    // No row and a NULL both give 0, so a caller cannot tell them from a stored zero.
    EXPECT_EQ(QueryFirstInteger(*q, {9}, QStringLiteral("SELECT A FROM T WHERE A >= :a")), 0);   // no row
    EXPECT_EQ(QueryFirstInteger(*q, {}, QStringLiteral("SELECT B FROM T WHERE A = 1")), 0);       // NULL

    // The statement last put into q has no parameters, so the search finds nothing and returns
    // empty text.
    EXPECT_EQ(sqlStd(FindParamByName(q->parameterNames(), QStringLiteral("X"))), "");
    q->prepare(QStringLiteral("SELECT A FROM T WHERE A = :OrgCode OR B = :Sum"));
    // The search ignores case but returns the spelling used in the query, which is the one to bind
    // with.
    EXPECT_EQ(sqlStd(FindParamByName(q->parameterNames(), QStringLiteral("orgcode"))), "OrgCode");
    QString found;
    // The same search with the outcome as the return value and the found name in the second
    // argument.
    EXPECT_TRUE(FindParamRef(q->parameterNames(), found, QStringLiteral("SUM")));
    EXPECT_EQ(sqlStd(found), "Sum");
    EXPECT_EQ(sqlStd(FindQueryParam(*q, QStringLiteral("SUM"))), "Sum");
    // Only whole names match; the start of Sum is not enough.
    EXPECT_EQ(sqlStd(FindQueryParam(*q, QStringLiteral("Su"))), "");
}

TEST_P(QueryRoutinesTest, ParametersAreCopiedBetweenDataSets)
{
    mrl::data::SqlDataSet source(db(), QStringLiteral("SELECT A FROM T WHERE A = :a OR B = :b"));
    source.setParam(QStringLiteral("a"), 1);
    source.setParam(QStringLiteral("b"), 2);
    mrl::data::SqlDataSet target(db(), QStringLiteral("SELECT A FROM T WHERE B = :B OR C = :c"));
    // The target decides what is copied: B is filled from b, c stays unset as the source has no
    // such parameter, and a is not added to a target that never mentions it.
    CopyQueryParams(source, target);
    EXPECT_EQ(target.param(QStringLiteral("B")).toInt(), 2);
    EXPECT_FALSE(target.param(QStringLiteral("c")).isValid());
    EXPECT_FALSE(target.param(QStringLiteral("a")).isValid());

    // Between queries: what the source has bound, by name, letter case aside.
    mrl::db::Query from(db(), QStringLiteral("SELECT A FROM T WHERE A = :a OR B = :b"));
    from.bind(QStringLiteral("b"), 2);
    mrl::db::Query to(db(), QStringLiteral("SELECT A FROM T WHERE B = :B OR A = :a"));
    to.bind(QStringLiteral("a"), 7);
    CopyQueryParams(from, to);
    EXPECT_EQ(to.boundValue(QStringLiteral("b")), QVariant(2));
    EXPECT_EQ(to.boundValue(QStringLiteral("A")), QVariant(7));   // unbound in the source: left as it was
}

TEST_P(QueryRoutinesTest, SchemaQuestions)
{
    EXPECT_EQ(GetColumnMaxLength(QStringLiteral("t"), QStringLiteral("name")), 40);
    // Zero stands for no length: a column without a text width and an unknown table both give it,
    // so it does not prove that the column exists.
    EXPECT_EQ(GetColumnMaxLength(QStringLiteral("T"), QStringLiteral("A")), 0);
    EXPECT_EQ(GetColumnMaxLength(QStringLiteral("NOTABLE"), QStringLiteral("A")), 0);
    EXPECT_TRUE(ColumnExists(QStringLiteral("T"), QStringLiteral("b")));
    EXPECT_FALSE(ColumnExists(QStringLiteral("T"), QStringLiteral("D")));
    EXPECT_TRUE(TableExists(QStringLiteral("t")));
    EXPECT_FALSE(TableExistsInCurrentDb(QStringLiteral("NOTABLE")));

    QString current = db().catalogue().currentDatabase();
    // For SQLite the name is cut down to the file name without directory and last extension, which
    // is the form the lookup is asked with below.
    if (!isPostgres())
        current = QFileInfo(current).completeBaseName();
    // An empty database name means the connection's own database. The next two checks show that a
    // schema after the dot and the letter case of the name make no difference.
    EXPECT_TRUE(TableExistsIn(db().name(), QString(), QStringLiteral("T")));
    EXPECT_TRUE(TableExistsIn(db().name(), current + QStringLiteral(".dbo"), QStringLiteral("T")));
    EXPECT_TRUE(TableExistsIn(db().name(), current.toUpper(), QStringLiteral("T")));
    EXPECT_FALSE(TableExistsIn(db().name(), QStringLiteral("otherdb"), QStringLiteral("T")));
    EXPECT_FALSE(TableExistsIn(db().name(), current, QStringLiteral("NOTABLE")));
    // An unknown connection name answers false here, whereas NewQueryOn throws for the same name.
    EXPECT_FALSE(TableExistsIn(QStringLiteral("NoSuchConnection"), QString(), QStringLiteral("T")));

    EXPECT_EQ(GetDbUserName(), db().catalogue().currentUser());
    // The test server's login is a superuser; SQLite has no server roles.
    EXPECT_EQ(IsSysAdmin(), isPostgres());

    // The field starts at size 10, shorter than the column, so the later 40 can only have come
    // from the schema.
    DataSet ds;
    ds.addField(QStringLiteral("NAME"), FieldType::String, 10);
    ds.addField(QStringLiteral("A"), FieldType::Integer);
    // A has no text length, so the result is 0, just as GetColumnMaxLength reports for it.
    EXPECT_EQ(ApplyColumnLength(ds, QStringLiteral("T"), QStringLiteral("A")), 0);
    EXPECT_EQ(ApplyColumnLength(ds, QStringLiteral("T"), QStringLiteral("name")), 40);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("NAME")).size(), 40);
}

MAREL_DB_ENGINES(QueryRoutinesTest);

TEST(SqlRoutines, DatabasePrefix)
{
    struct Case {
        const char *name;
        const char *prefix;
    } cases[] = {
        {"", ""}, {"   ", ""}, {"MAREL", "MAREL."}, {"MAREL.dbo", "MAREL."}, {"MAREL.dbo.x", "MAREL."},
    };
    // The part before the first dot is kept and one dot added, so MAREL.dbo.x gives MAREL. with
    // the rest dropped. A blank name gives no prefix at all, since a lone dot would spoil the
    // table name that follows.
    for (const Case &c : cases)
        EXPECT_EQ(sqlStd(DatabasePrefix(QString::fromUtf8(c.name))), c.prefix) << c.name;
}

// ---- Field set-ups -----------------------------------------------------------

TEST(SqlRoutines, TypeTexts)
{
    DataSet ds;
    ds.addField(QStringLiteral("S"), FieldType::String, 20);
    ds.addField(QStringLiteral("I"), FieldType::Integer);
    ds.addField(QStringLiteral("L"), FieldType::Int64);
    ds.addField(QStringLiteral("F"), FieldType::Float);
    ds.addField(QStringLiteral("B"), FieldType::Bool);
    ds.addField(QStringLiteral("D"), FieldType::DateTime);
    ds.addField(QStringLiteral("M"), FieldType::Memo);
    // A string field reports one more than its size, 20 becoming 21, and Int64 has no name of its
    // own, which leaves empty brackets.
    struct Case {
        const char *field;
        const char *text;
    } cases[] = {
        {"S", "(ftString (21))"}, {"I", "(ftInteger)"}, {"L", "()"},        {"F", "(ftFloat)"},
        {"B", "(ftBoolean)"},     {"D", "(ftDateTime)"}, {"M", "(ftMemo)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sqlStd(FieldTypeText(ds.fieldByName(QLatin1String(c.field)))), c.text) << c.field;

    EXPECT_EQ(sqlStd(ParamTypeName(QVariant(QDate(2024, 1, 1)))), "ftDate");
    EXPECT_EQ(sqlStd(ParamTypeName(QVariant(QStringLiteral("x")))), "ftString");
    // A variant without a value has no type to go by, so it gets a name of its own rather than
    // empty text.
    EXPECT_EQ(sqlStd(ParamTypeName(QVariant())), "ftUnknown");
    EXPECT_EQ(sqlStd(PlatformTypeName(18)), "ftFmtMemo");
    // Codes 19 and 23 have no name and give empty text. The gaps must stay in place, or the names
    // after them would shift to the wrong codes.
    EXPECT_EQ(sqlStd(PlatformTypeName(19)), "");
    EXPECT_EQ(sqlStd(PlatformTypeName(20)), "ftDBaseOle");
    EXPECT_EQ(sqlStd(PlatformTypeName(22)), "ftCursor");
    EXPECT_EQ(sqlStd(PlatformTypeName(23)), "");
}

TEST(SqlRoutines, FieldInfosShowAndTag)
{
    DataSet ds;
    for (const char *name : {"A", "B", "C", "D"})
        ds.addField(QLatin1String(name), FieldType::String, 10);
    // D carries the keep mark from the start, so the checks further down can show that neither
    // routine overwrites it.
    ds.fieldByName(QStringLiteral("D")).setTag(KeepFieldTag);
    // Names are matched without regard to case, and one that the data set lacks is skipped without
    // an error.
    SetFieldsTag(ds, 5, {QStringLiteral("a"), QStringLiteral("NOPE")});
    EXPECT_EQ(ds.fieldByName(QStringLiteral("A")).tag(), 5);

    // B is listed twice and the first entry wins, with its label and width 7. The entry for X has
    // no field and is passed over, while A is not listed and becomes hidden.
    ApplyFieldInfos(ds, {{QStringLiteral("Код"), QStringLiteral("b"), 7},
                         {QStringLiteral("Второй"), QStringLiteral("B"), 9},
                         {QStringLiteral("Без поля"), QStringLiteral("X"), 3}});
    EXPECT_FALSE(ds.fieldByName(QStringLiteral("A")).isVisible());
    // The hidden mark replaces the 5 set above, so an ordinary tag does not survive being hidden.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("A")).tag(), HiddenFieldTag);
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("B")).isVisible());
    EXPECT_EQ(sqlStd(ds.fieldByName(QStringLiteral("B")).displayLabel()), sqlStd(QStringLiteral("Код")));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("B")).displayWidth(), 7);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("D")).tag(), KeepFieldTag);

    // The second call starts from the state the first one left: B was visible and has to go, and C
    // has to appear.
    ShowOnlyFields(ds, {{QStringLiteral("Третий"), QStringLiteral("C"), 4},
                        {QStringLiteral("Четвёртый"), QStringLiteral("D"), 5},
                        {QStringLiteral("Нет"), QStringLiteral("X"), 1}});
    EXPECT_FALSE(ds.fieldByName(QStringLiteral("B")).isVisible());
    EXPECT_EQ(ds.fieldByName(QStringLiteral("B")).tag(), HiddenFieldTag);
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("C")).isVisible());
    // Showing a field sets its tag to 0, so no hidden mark is left on a visible field.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("C")).tag(), 0);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("C")).displayWidth(), 4);
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("D")).isVisible());
    EXPECT_EQ(ds.fieldByName(QStringLiteral("D")).tag(), KeepFieldTag);

    ds.addField(QStringLiteral("FLAG"), FieldType::Bool);
    // Only the Boolean field receives the two texts; the string field A is checked to have stayed
    // without a format.
    SetBooleanDisplayValues(ds);
    EXPECT_EQ(sqlStd(ds.fieldByName(QStringLiteral("FLAG")).displayFormat()), sqlStd(QStringLiteral("Да;Нет")));
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("A")).displayFormat().isEmpty());
}

TEST(SqlRoutines, SortColumnToggles)
{
    DataSet ds;
    ds.addField(QStringLiteral("A"), FieldType::String, 10);
    ds.addCalculatedField(QStringLiteral("CALC"), FieldType::String, 10);
    ds.addField(QStringLiteral("B"), FieldType::Integer);
    const auto &b = ds.fieldByName(QStringLiteral("B"));
    const auto &a = ds.fieldByName(QStringLiteral("A"));
    EXPECT_EQ(DataFieldIndex(a), 0);
    EXPECT_EQ(DataFieldIndex(b), 1); // the calculated field before it does not count

    // Sort columns count from 1, as in ORDER BY, so 0 means that nothing is sorted yet. B has data
    // index 1 and therefore becomes column 2.
    int column = 0;
    bool desc = false;
    QString suffix;
    ToggleSortOrder(b, column, desc, suffix);
    EXPECT_EQ(column, 2);
    EXPECT_FALSE(desc);
    EXPECT_EQ(sqlStd(suffix), "");
    // The same column again flips the direction, and the suffix is rewritten to match, so it can
    // be appended straight after the column number.
    ToggleSortOrder(b, column, desc, suffix);
    EXPECT_TRUE(desc);
    EXPECT_EQ(sqlStd(suffix), " desc ");
    ToggleSortOrder(b, column, desc, suffix);
    EXPECT_FALSE(desc);
    // The direction is set by hand because the third call has just turned it off; otherwise
    // keeping it and resetting it would look the same.
    desc = true;
    ToggleSortOrder(a, column, desc, suffix); // another column keeps the direction
    EXPECT_EQ(column, 1);
    EXPECT_TRUE(desc);
    EXPECT_EQ(sqlStd(suffix), " desc ");
}

// ---- Grouping through a temporary table ----------------------------------------

class GroupingTest : public mrl::dbtest::EngineTest {
protected:
    // Rows: organisation, article, name, debt, overpayment, debt and
    // overpayment in units, document date.
    struct Row {
        // Plain test data in the order of the comment above; fill() turns each entry into one
        // record.
        const char *org;
        int article;
        double debt, over, debtUnits, overUnits;
        QDate date;
    };

    // Builds the field list, opens the set and then appends the rows. Passing false for
    // withArticle leaves out Cod_Artic, a field the grouping cannot do without.
    static void fill(DataSet &ds, const QList<Row> &rows, bool withArticle = true)
    {
        ds.addField(QStringLiteral("Org_Indic"), FieldType::String, 10);
        if (withArticle)
            ds.addField(QStringLiteral("Cod_Artic"), FieldType::Integer);
        ds.addField(QStringLiteral("name_artic"), FieldType::String, 30);
        ds.addField(QStringLiteral("KonDolg"), FieldType::Float);
        ds.addField(QStringLiteral("KonPereplata"), FieldType::Float);
        ds.addField(QStringLiteral("KonDolgEdin"), FieldType::Float);
        ds.addField(QStringLiteral("KonPereplataEdin"), FieldType::Float);
        ds.addField(QStringLiteral("DateDoc"), FieldType::Date);
        // The fields are defined before the set is opened, and rows can only be appended once it
        // is open.
        ds.open();
        for (const Row &r : rows) {
            ds.append();
            ds.fieldByName(QStringLiteral("Org_Indic")).setValue(QString::fromUtf8(r.org));
            if (withArticle)
                ds.fieldByName(QStringLiteral("Cod_Artic")).setValue(r.article);
            // The name is derived from the article number, so rows of one article share it and
            // cannot split a group.
            ds.fieldByName(QStringLiteral("name_artic")).setValue(QStringLiteral("Товар %1").arg(r.article));
            ds.fieldByName(QStringLiteral("KonDolg")).setValue(r.debt);
            ds.fieldByName(QStringLiteral("KonPereplata")).setValue(r.over);
            ds.fieldByName(QStringLiteral("KonDolgEdin")).setValue(r.debtUnits);
            ds.fieldByName(QStringLiteral("KonPereplataEdin")).setValue(r.overUnits);
            ds.fieldByName(QStringLiteral("DateDoc")).setValue(r.date);
            ds.post();
        }
    }
};

TEST_P(GroupingTest, DebtAndOverpaymentAreNetted)
{
    DataSet ds;
    fill(ds, {
                 {"B", 2, 30, 40, 5, 1, QDate(2024, 3, 1)},
                 {"A", 1, 60, 30, 1, 2, QDate(2024, 1, 5)},
                 {"A", 1, 40, 0, 0, 0, QDate(2024, 2, 7)},
                 {"B", 2, 0, 60, 0, 0, QDate(2024, 1, 1)},
                 {"C", 3, 50, 50, 3, 3, QDate(2024, 4, 4)},
             });
    // The set is passed in with its detail rows and comes back holding one row per organisation
    // and article.
    GroupDataSetByOrgArticle(db().name(), ds);

    // The sums are taken first and only their difference is kept, on the larger side. For A that
    // is 60 + 40 against 30, giving a debt of 70. Money and units are netted separately: B ends
    // with an overpayment of 70 but a debt of 4 units.
    struct Expected {
        const char *org;
        double debt, over, debtUnits, overUnits;
        QDate date;
    } expected[] = {
        {"A", 70, 0, 0, 1, QDate(2024, 2, 7)}, // 100 / 30
        {"B", 0, 70, 4, 0, QDate(2024, 3, 1)}, // 30 / 100
        {"C", 0, 0, 0, 0, QDate(2024, 4, 4)},  // 50 / 50
    };
    // C nets to zero on both sides and still counts, so a settled group is not dropped.
    ASSERT_EQ(ds.recordCount(), 3);
    // The rows are read in order from here on. B was appended first yet A is expected first, so
    // the result has to come back sorted by organisation.
    ds.first();
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.org);
        EXPECT_EQ(sqlStd(ds.fieldByName(QStringLiteral("Org_Indic")).asString()), e.org);
        EXPECT_DOUBLE_EQ(ds.fieldByName(QStringLiteral("KonDolg")).asFloat(), e.debt);
        EXPECT_DOUBLE_EQ(ds.fieldByName(QStringLiteral("KonPereplata")).asFloat(), e.over);
        EXPECT_DOUBLE_EQ(ds.fieldByName(QStringLiteral("KonDolgEdin")).asFloat(), e.debtUnits);
        EXPECT_DOUBLE_EQ(ds.fieldByName(QStringLiteral("KonPereplataEdin")).asFloat(), e.overUnits);
        // The group takes the latest of its dates, wherever that row stood: for B it is the first
        // one appended.
        EXPECT_EQ(ds.fieldByName(QStringLiteral("DateDoc")).asDate(), e.date);
        ds.next();
    }
}

TEST_P(GroupingTest, TheTemporaryTableGoesAlsoOnError)
{
    DataSet broken; // no Cod_Artic: the grouping itself fails
    fill(broken, {{"A", 1, 1, 0, 0, 0, QDate(2024, 1, 1)}}, false);
    // The exception has to reach the caller as the database error it is, after the temporary table
    // has been removed.
    EXPECT_THROW(GroupDataSetByOrgArticle(db().name(), broken), mrl::db::SqlError);

    DataSet ds; // the same name can be created again at once
    fill(ds, {{"A", 1, 1, 0, 0, 0, QDate(2024, 1, 1)}, {"A", 1, 2, 0, 0, 0, QDate(2024, 1, 2)}});
    // This would fail on an existing table if the call before had left its own behind. The two
    // debts add up to 1 + 2 = 3.
    GroupDataSetByOrgArticle(db().name(), ds);
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_DOUBLE_EQ(ds.fieldByName(QStringLiteral("KonDolg")).asFloat(), 3);

    DataSet flags; // a field without a column type
    flags.addField(QStringLiteral("Org_Indic"), FieldType::String, 10);
    flags.addField(QStringLiteral("Flag"), FieldType::Bool);
    flags.open();
    EXPECT_THROW(GroupDataSetByOrgArticle(db().name(), flags), mrl::Error);
}

MAREL_DB_ENGINES(GroupingTest);

// ---- Copying into a local table ------------------------------------------------

TEST(CopyQueryToTable, DuplicatesAreSkippedAndCountersLeftToTheTable)
{
    // The copy goes into a local table, so one scratch SQLite database serves as both source and
    // target and no engine suite is needed.
    mrl::dbtest::ScratchDatabase scratch(mrl::db::Engine::SQLite);
    Database db = scratch.db();
    // Every source row carries RECNO 7, which makes a copied counter easy to spot in the target.
    db.exec(QStringLiteral("CREATE TABLE SRC (RECNO INTEGER, CODE VARCHAR(10), QTY DOUBLE PRECISION, NOTE TEXT)"));
    db.exec(QStringLiteral("INSERT INTO SRC VALUES (7, 'A', 1.5, 'n1'), (7, 'B', 2, NULL), (7, 'A', 3, NULL),"
                           " (7, 'C', 4, 'n4')"));
    // The UNIQUE on CODE is what turns the second A into a duplicate, and RECNO is numbered by the
    // table itself.
    db.exec(QStringLiteral("CREATE TABLE LOC (RECNO INTEGER PRIMARY KEY AUTOINCREMENT, CODE VARCHAR(10) UNIQUE,"
                           " QTY DOUBLE PRECISION, NOTE TEXT)"));

    // The order decides which duplicate survives: A with 1.5 comes before A with 3, so the first
    // is stored and the later one skipped.
    Query q(db, QStringLiteral("SELECT RECNO, CODE, QTY, NOTE FROM SRC ORDER BY QTY"));
    // The result counts the rows read, including the skipped duplicate: four, although only three
    // are stored.
    EXPECT_EQ(CopyQueryToTable(q, db, QStringLiteral("LOC")), 4);
    // QTY is a floating-point column, so SQLite writes the 2 and the 4 back as 2.0 and 4.0.
    EXPECT_EQ(j(column(db, QStringLiteral("SELECT CODE || ':' || QTY || ':' || COALESCE(NOTE, '-') FROM LOC"))),
              j(QStringList({"A:1.5:n1", "B:2.0:-", "C:4.0:n4"})));
    // Four inserts into a fresh table cannot bring its own counter up to 7, so a 7 here could only
    // have been copied from the source.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM LOC WHERE RECNO = 7")).toInt(), 0);

    Query missing(db, QStringLiteral("SELECT CODE FROM SRC"));
    // A missing target table gives 0 and no exception, so a caller has to look at the count to
    // notice it.
    EXPECT_EQ(CopyQueryToTable(missing, db, QStringLiteral("NOLOC")), 0);

    DataSet memory; // an in-memory table takes what it has fields for
    memory.addField(QStringLiteral("code"), FieldType::String, 10);
    memory.addField(QStringLiteral("QTY"), FieldType::Integer);
    Query all(db, QStringLiteral("SELECT CODE, 'x' AS QTY FROM SRC ORDER BY CODE"));
    // An in-memory set has no unique key, so both A rows are kept. The field named code is filled
    // from CODE, letter case aside.
    EXPECT_EQ(CopyQueryToTable(all, memory), 4);
    ASSERT_EQ(memory.recordCount(), 4);
    memory.first();
    EXPECT_EQ(sqlStd(memory.fieldByName(QStringLiteral("CODE")).asString()), "A");
    EXPECT_TRUE(memory.fieldByName(QStringLiteral("QTY")).isNull()); // "x" is no integer
}

} // namespace
