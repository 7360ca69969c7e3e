// The SQL text builder: a tree of fragments written as lines of text and
// bound parameters, and its matches run on both engines.

#include "client/QueryNodes.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <functional>

namespace tvrx {
namespace {

// Builds trees of SQL fragments and checks the command they produce. BuildCommand walks a
// TQueryNodes tree and writes into a TSqlCommandBuilder, which collects lines and bound parameters
// for one dialect. The plain tests compare these exactly and need no database. The parameterised
// ones run the finished text with its parameters and compare the rows, which shows that the
// escaping and date limits mean the same to a real engine.
struct QueryNodesCase {
    const char *name;
    // A tree is held by a unique_ptr, which can't be copied out of a const table, so each row
    // carries a function that builds its tree when the row runs.
    std::function<std::unique_ptr<TQueryNodes>()> build;
    // Fragments are compared one by one, including the blanks: the empty string after a condition
    // is its line end.
    QStringList lines;
    mrl::db::Params params;
};

TEST(QueryNodes, TreesWriteTheirFragmentsInOrder)
{
    const mrl::db::SqliteDialect dialect;
    const QueryNodesCase cases[] = {
        {"only the main table: name, blank, empty alias, blank",
         [] { return std::make_unique<TQueryNodes>("select a from ", "q", "t"); },
         {"select a from ", "t  ", ""},
         {}},
        {"unnamed markers count from p0; a named one keeps its name and advances the count",
         [] {
             auto q = std::make_unique<TQueryNodes>("select a from ", "q", "t");
             TQueryBlockList *c = q->MainTable()->AddCondition();
             c->AddText("a = ");
             c->AddParam(1);
             c->AddText(" or b = ");
             // Uses up number 1 without showing it, so the next unnamed marker is p2 and not p1.
             c->AddParam(2, "named");
             c->AddText(" or c = ");
             c->AddParam(3);
             return q;
         },
         {"select a from ", "t  ", "", " WHERE ", "a = ", ":p0", " or b = ", ":named", " or c = ", ":p2", ""},
         {{"p0", 1}, {"named", 2}, {"p2", 3}}},
        {"conditions of the first table before the second's, joined by AND, each ending its line",
         [] {
             auto q = std::make_unique<TQueryNodes>("select * from ", "q", "t1");
             TTableNode *t2 = q->AddTable("join", "t2", "b", " on b.id = t1.id ");
             // Added before the conditions of t1 but written after them: the WHERE part follows
             // the order of the tables, not of the calls.
             t2->AddCondition()->AddText("b.x = 1");
             q->MainTable()->AddCondition()->AddText("t1.y = 2");
             q->MainTable()->AddCondition()->AddText("t1.z = 3");
             return q;
         },
         {"select * from ", "t1  ", "", "join", "t2 b ", " on b.id = t1.id ", " WHERE ", "t1.y = 2", "", " AND ",
          "t1.z = 3", "", " AND ", "b.x = 1", ""},
         {}},
        {"a table added after a tail text is still written before the WHERE part",
         [] {
             auto q = std::make_unique<TQueryNodes>("select * from ", "q", "t1");
             // The tail is kept apart from the tables and conditions, as SQL wants GROUP BY after
             // WHERE whatever the order of the calls.
             q->AddTailText("group by a");
             q->AddTable("join", "t2", "", " on t2.id = t1.id ");
             q->MainTable()->AddCondition()->AddText("t1.y = 2");
             return q;
         },
         {"select * from ", "t1  ", "", "join", "t2  ", " on t2.id = t1.id ", " WHERE ", "t1.y = 2", "", "group by a"},
         {}},
        {"a sub-query: its own WHERE inside, conditions on it as a table in the outer WHERE",
         [] {
             auto q = std::make_unique<TQueryNodes>("select * from ", "q", "t1");
             auto sub = std::make_unique<TQueryNodes>("select id from ", "s", "t2");
             sub->MainTable()->AddCondition()->AddText("t2.k = 1");
             // The sub-query moves into q, and sub is empty afterwards; the returned pointer is
             // the way to reach it. Conditions on s go to the outer WHERE, those on its main table
             // stay inside the brackets.
             TQueryNodes *s = q->AddSubQuery("join", std::move(sub), " on s.id = t1.id ");
             s->AddCondition()->AddText("s.id > 5");
             return q;
         },
         {"select * from ", "t1  ", "", "join", " ( ", "select id from ", "t2  ", "", " WHERE ", "t2.k = 1", "",
          " ) s ", " on s.id = t1.id ", " WHERE ", "s.id > 5", ""},
         {}},
        {"dates bind as dates; between takes the whole last day",
         [] {
             auto q = std::make_unique<TQueryNodes>("select * from ", "q", "scl_plat");
             // The upper limit is written as "less than the next day": 31 March becomes < 1 April,
             // so a payment at 18:30 on the 31st is still included.
             AddDateCondition(q->MainTable(), "date_p_por", TDateMode::Between, QDate(2025, 1, 1), QDate(2025, 3, 31));
             // A null table is accepted and adds nothing: neither a line nor a parameter of this
             // call is expected.
             AddDateCondition(nullptr, "date_p_por", TDateMode::Before, QDate(2025, 1, 1), {});
             return q;
         },
         {"select * from ", "scl_plat  ", "", " WHERE ", "date_p_por >= ", ":p0", " and date_p_por < ", ":p1", ""},
         {{"p0", QDate(2025, 1, 1)}, {"p1", QDate(2025, 4, 1)}}},
        {"text conditions qualify the field by the alias; a match is escaped and case-free",
         [] {
             auto q = std::make_unique<TQueryNodes>("select * from ", "q", "scl_plat", "p");
             AddTextCondition(q->MainTable(), "MY_ORG", TTextMode::Equal, "ФИРМА");
             // The outer percent signs are the wildcards of Contains. Each %, _ or ! within the
             // text gets a ! in front, so 50%_! is bound as %50!%!_!!%.
             AddTextCondition(q->MainTable(), "CONTR_POR", TTextMode::Contains, "50%_!");
             AddTextCondition(q->MainTable(), "VID_DOC", TTextMode::Prefix, "опт");
             return q;
         },
         {"select * from ", "scl_plat p ", "", " WHERE ", "p.MY_ORG = ", ":p0", "", " AND ",
          "upper(p.CONTR_POR) LIKE upper(:p1) ESCAPE '!'", "", " AND ", "upper(p.VID_DOC) LIKE upper(:p2) ESCAPE '!'",
          ""},
         {{"p0", "ФИРМА"}, {"p1", "%50!%!_!!%"}, {"p2", "опт%"}}},
        {"a filter helper's condition keeps its names; the unnamed count skips a name it took",
         [] {
             auto q = std::make_unique<TQueryNodes>("select * from ", "q", "scl_plat");
             TQueryBlockList *c = q->MainTable()->AddCondition();
             c->AddCondition(SqlCondition::equals("MY_ORG", "A", "p0"));
             c->AddText(" and x = ");
             // The name p0 is already bound to "A", so this marker becomes p1. Reusing p0 would
             // give one name two values, which the builder refuses.
             c->AddParam(7);
             return q;
         },
         {"select * from ", "scl_plat  ", "", " WHERE ", "MY_ORG = :p0", " and x = ", ":p1", ""},
         {{"p0", "A"}, {"p1", 7}}},
    };
    for (const QueryNodesCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TQueryNodes> q = c.build();
        TSqlCommandBuilder builder(dialect);
        q->BuildCommand(builder);
        EXPECT_EQ(builder.Lines(), c.lines);
        EXPECT_EQ(builder.Params(), c.params);
        // Written again into a fresh builder, the same command.
        TSqlCommandBuilder again(dialect);
        // Writing must leave the tree as it was. The markers count from p0 again because the
        // numbering belongs to the builder, not to the tree.
        q->BuildCommand(again);
        EXPECT_EQ(again.Lines(), builder.Lines());
    }
}

// SQLite gets upper() on both sides of LIKE, PostgreSQL gets ILIKE with both sides cast to text.
// Equal binds the text unescaped, since % and _ have no special meaning to the = operator.
TEST(QueryNodes, MatchesAreWrittenByTheDialect)
{
    const mrl::db::SqliteDialect sqlite;
    const mrl::db::PostgresDialect postgres;
    const struct {
        const mrl::db::Dialect *dialect;
        TTextMode mode;
        const char *line;
        const char *pattern;
    } cases[] = {
        {&sqlite, TTextMode::Contains, "upper(n.ORGANIZNKL) LIKE upper(:p0) ESCAPE '!'", "%Ёж!_1!%%"},
        {&postgres, TTextMode::Contains, "CAST(n.ORGANIZNKL AS TEXT) ILIKE CAST(:p0 AS TEXT) ESCAPE '!'", "%Ёж!_1!%%"},
        {&sqlite, TTextMode::Prefix, "upper(n.ORGANIZNKL) LIKE upper(:p0) ESCAPE '!'", "Ёж!_1!%%"},
        {&postgres, TTextMode::Prefix, "CAST(n.ORGANIZNKL AS TEXT) ILIKE CAST(:p0 AS TEXT) ESCAPE '!'", "Ёж!_1!%%"},
        {&postgres, TTextMode::Equal, "n.ORGANIZNKL = ", "Ёж_1%"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        TQueryNodes q("select * from ", "q", "scl_nakl", "n");
        AddTextCondition(q.MainTable(), "ORGANIZNKL", c.mode, QStringLiteral("Ёж_1%"));
        TSqlCommandBuilder b(*c.dialect);
        q.BuildCommand(b);
        EXPECT_EQ(b.Lines().value(4), c.line);
        EXPECT_EQ(b.Params().value("p0").toString(), QString::fromUtf8(c.pattern));
    }
}

// Lookup ignores case and goes by the alias, or by the table name when there is no alias; an
// unknown name gives a null pointer. A qualified name gets the alias as prefix and stays bare
// without one.
TEST(QueryNodes, FindTableAndNames)
{
    TQueryNodes q("select * from ", "q", "_partner");
    TTableNode *nakl = q.AddTable("join", "scl_nakl", "n", " on n.BRIEFORG = n_user ");
    EXPECT_EQ(q.FindTable("_PARTNER"), q.MainTable());
    EXPECT_EQ(q.FindTable("N"), nakl);
    // A table with an alias is found by the alias only.
    EXPECT_EQ(q.FindTable("scl_nakl"), nullptr);
    EXPECT_EQ(TableQualifiedName(*nakl, "ID_SCLAD"), "n.ID_SCLAD");
    EXPECT_EQ(TableQualifiedName(*q.MainTable(), "CP_2"), "CP_2");
}

TEST(QueryNodes, BadParametersAreRefused)
{
    const mrl::db::PostgresDialect dialect;
    {
        TQueryNodes q("select * from ", "q", "t");
        // 31 February is no date, but AddParam takes the text as it is. The refusal comes only
        // from BuildCommand, so that is the call to guard.
        q.MainTable()->AddCondition()->AddParam(QStringLiteral("31.02.2025"), {}, 0, TParamType::Date);
        TSqlCommandBuilder b(dialect);
        EXPECT_THROW(q.BuildCommand(b), mrl::InternalError);
    }
    {
        // One name, two values: the command would bind only one of them.
        TQueryNodes q("select * from ", "q", "t");
        TQueryBlockList *c = q.MainTable()->AddCondition();
        c->AddParam(1, "a");
        // Names are compared without regard to case, so "a" and "A" are the same parameter with
        // the values 1 and 2.
        c->AddParam(2, "A");
        TSqlCommandBuilder b(dialect);
        EXPECT_THROW(q.BuildCommand(b), mrl::InternalError);
    }
}

// The matches as the engines run them.
class QueryNodesDbTest : public marel::testing::CompanyDbTest {};

// Runs the patterns on rows chosen as near misses: 500 beside 50%, axb beside a_b. An unescaped
// wildcard would return the wrong neighbour as well.
TEST_P(QueryNodesDbTest, MatchesAreEscapedAndCaseFree)
{
    // Ids rise in the order of the list, and the queries sort by them, which fixes the order of
    // the expected rows.
    int id = 0;
    for (const char *contract : std::initializer_list<const char *>{"50%", "500", "Договор-Ёж", "ДОГОВОР-ЁЖ-2", "a_b", "axb", "x!y", nullptr}) {
        mrl::db::Params p{{"id", ++id}};
        // A null pointer becomes an empty QVariant, bound as SQL NULL. That row is in no expected
        // result, as NULL matches neither LIKE nor =.
        p.insert("c", contract ? QVariant(QString::fromUtf8(contract)) : QVariant());
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, CONTR_POR) VALUES (:id, :c)", p);
    }
    struct Case {
        TTextMode mode;
        const char *text;
        const char *rows;
    };
    // Prefix "0" finds nothing although 50% and 500 contain a zero, so the match is tied to the
    // start. Equal, unlike the other two modes, respects case: ДОГОВОР-ЁЖ doesn't find Договор-Ёж,
    // and the upper-case row has -2 at its end.
    const Case cases[] = {
        {TTextMode::Contains, "50%", "50%"},
        {TTextMode::Contains, "a_b", "a_b"},
        {TTextMode::Contains, "!", "x!y"},
        {TTextMode::Contains, "договор-ёж", "Договор-Ёж | ДОГОВОР-ЁЖ-2"},
        {TTextMode::Prefix, "дог", "Договор-Ёж | ДОГОВОР-ЁЖ-2"},
        {TTextMode::Prefix, "0", ""},
        {TTextMode::Equal, "500", "500"},
        {TTextMode::Equal, "ДОГОВОР-ЁЖ", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TQueryNodes q("select CONTR_POR from ", "q", "SCL_PLAT");
        AddTextCondition(q.MainTable(), "CONTR_POR", c.mode, QString::fromUtf8(c.text));
        q.AddTailText("order by UNICUM_PLT");
        // The builder must use the dialect of the connection that runs the text, since the two
        // write a match differently.
        TSqlCommandBuilder b(db().dialect());
        q.BuildCommand(b);
        EXPECT_EQ(rowsOf(b.CommandText(), b.Params()), QString::fromUtf8(c.rows));
    }
}

// Stores the same four days twice, as moments and as bare days, because the column may hold either
// and both must fall on the same side of a limit.
TEST_P(QueryNodesDbTest, DateRangesTakeWholeDays)
{
    // Moments, then bare days as the procedures store them.
    const QVariant times[] = {QDateTime(QDate(2024, 12, 31), QTime(23, 59)), QDateTime(QDate(2025, 1, 1), QTime(0, 0)),
                              QDateTime(QDate(2025, 3, 31), QTime(18, 30)), QDateTime(QDate(2025, 4, 1), QTime(0, 0)),
                              QDate(2024, 12, 31),
                              QDate(2025, 1, 1),
                              QDate(2025, 3, 31),
                              QDate(2025, 4, 1)};
    // Numbers the values in array order: 1 to 4 are the moments, 5 to 8 the bare days.
    int id = 0;
    for (const QVariant &t : times)
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, DATE_P_POR) VALUES (:id, :d)", {{"id", ++id}, {"d", t}});
    struct Case {
        TDateMode mode;
        const char *rows;
    };
    // Between takes 1 January at midnight (2, 6) and 31 March, even at 18:30 (3, 7). Before gives
    // 31 December (1, 5), and After begins with 1 April at midnight (4, 8). So each row falls into
    // exactly one mode.
    for (const Case &c : {Case{TDateMode::Between, "2 | 3 | 6 | 7"}, Case{TDateMode::Before, "1 | 5"},
                        Case{TDateMode::After, "4 | 8"}}) {
        TQueryNodes q("select UNICUM_PLT from ", "q", "SCL_PLAT");
        // Both dates are passed in each mode: Before is measured against the first one, After
        // against the second.
        AddDateCondition(q.MainTable(), "DATE_P_POR", c.mode, QDate(2025, 1, 1), QDate(2025, 3, 31));
        q.AddTailText("order by UNICUM_PLT");
        TSqlCommandBuilder b(db().dialect());
        q.BuildCommand(b);
        EXPECT_EQ(rowsOf(b.CommandText(), b.Params()), c.rows) << int(c.mode);
    }
}

// The TEST_P bodies above run only for the engines supplied here; the plain TEST ones don't depend
// on it.
MAREL_DB_ENGINES(QueryNodesDbTest);

} // namespace
} // namespace tvrx
