// The grid's column list, the parameters a window hands a report, the
// binding of a data set's markers and the report functions.

#include "client/report/GridColumns.h"
#include "tvrx_cs/printforms/catalogue/model/ReportFunctions.h"
#include "tvrx_cs/printforms/catalogue/model/ReportParams.h"
#include "client/report/ReportSql.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// Whole lists are compared, so the number and order of columns count as well as their fields. An
// entry ends at ';', its name at ':', its width at the first comma, and the rest is the title.
TEST(GridColumnList, EntriesFieldsWidthsAndTitles)
{
    struct Case {
        const char *text;
        QList<TGridColumnSpec> expected;
    };
    // "A;;B" yields three columns but "A;" yields one: an empty entry between separators is kept,
    // while a trailing separator adds none. A width that is not a positive number, such as "x" or
    // "-3", reads as 0.
    const Case cases[] = {
        {"NAME:20,Наименование;PRICE:10", {{"NAME", 20, "Наименование"}, {"PRICE", 10, ""}}},
        {"NAME", {{"NAME", 0, ""}}},
        {"NAME:,Итог", {{"NAME", 0, "Итог"}}},
        {"", {}},
        {"A;", {{"A", 0, ""}}},
        {"A;;B", {{"A", 0, ""}, {"", 0, ""}, {"B", 0, ""}}},
        {"A:x,T;B:-3;C:0", {{"A", 0, "T"}, {"B", 0, ""}, {"C", 0, ""}}},
        {"A:5,Цена, руб.", {{"A", 5, "Цена, руб."}}}, // the title is the rest after the first comma
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseGridColumns(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(ReportParamsList, PairsAreCheckedAndTheLaterValueWins)
{
    EXPECT_TRUE(MakeReportParams({}).isEmpty());
    // Ten list entries make five pairs. The repeated name stays as two records here; 16 replaces
    // 15 only when SetParam applies them in order below.
    const TParamArray p = MakeReportParams({"РеестрУник", 15, QStringLiteral("СправОргКод"), QChar(u'Ф'), "X", 1.5,
                                            "РеестрУник", 16, "Д", QDate(2026, 1, 2)});
    ASSERT_EQ(p.size(), 5);
    EXPECT_EQ(p[1].value, QVariant(QStringLiteral("Ф"))); // a character becomes a one-letter text

    const TNamedParamPtr list = NewNamedParam();
    TNamedParam &values = *list;
    // The defaults go in first so that the window's values can replace them; "РеестрЗакл" is not
    // among the pairs and keeps its -1.
    SetWindowParamDefaults(values);
    EXPECT_EQ(values.GetParam("РеестрЗакл"), -1);
    for (const TParamRec &r : p)
        values.SetParam(r.name, r.value);
    EXPECT_EQ(values.GetParam("РеестрУник"), 16);
    // Three of the five records, "РеестрУник" twice and "СправОргКод" once, replace values the
    // defaults already hold. The other two add entries, so 18 becomes 20.
    EXPECT_EQ(values.Items().size(), 18 + 2); // defaults once each, the new "X" and "Д" appended

    struct Bad {
        QVariantList pairs;
        const char *message;
    };
    // The number in the second message counts pairs from 0: the name 7 is the third list entry,
    // which starts pair 1. A bad value is reported by its parameter's name.
    const Bad bad[] = {
        {{"A", 1, "B"}, "Размер массива параметров должен быть четным"},
        {{"A", 1, 7, 2}, "Неподдерживаемый тип имени параметра 1"},
        {{"A", QVariant::fromValue(static_cast<void *>(nullptr))}, "Неподдерживаемый тип значения параметра A"},
    };
    for (const Bad &b : bad) {
        try {
            MakeReportParams(b.pairs);
            ADD_FAILURE() << b.message;
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(b.message));
        }
    }
}

TEST(ReportParamsList, NamesMatchExactlyAndAMissingOneIsNamed)
{
    const TNamedParamPtr list = NewNamedParam();
    TNamedParam &values = *list;
    values.SetParam("ДАТА_НАЧАЛА", QDate(2026, 1, 1));
    try {
        // The same letters in lower case must not find the entry set above, and the message
        // repeats the name as it was asked for.
        values.GetParam("дата_начала");
        FAIL();
    } catch (const mrl::Error &e) {
        // the sixth letter is the Latin "e"
        EXPECT_EQ(e.message(), QString::fromUtf8("Парам\x65тр дата_начала не найден"));
    }
}

TEST(ReportSqlBinding, MarkersBecomeBoundValuesNeverText)
{
    const TNamedParamPtr list = NewNamedParam();
    TNamedParam &values = *list;
    values.SetParam("РеестрУник", 15);
    values.SetParam("ВводУникСписок", QStringLiteral("12, 15,"));
    values.SetParam("СправТовОтметка", QStringLiteral("\"A1\",\"B' OR 1=1\""));
    values.SetParam("Пусто", QString());
    // GetParam throws on an unknown name, so the index is checked first. The binder can then tell
    // a parameter that is not set from one that is set but holds nothing, such as "Пусто".
    const ReportValueLookup lookup = [&values](const QString &name) -> std::optional<QVariant> {
        if (values.IndexOfName(name) < 0)
            return std::nullopt;
        return values.GetParam(name);
    };
    struct Case {
        const char *sql;
        const char *bound;
        mrl::db::Params params;
    };
    // Each replaced marker takes the next number, so a name used twice becomes :p1 and :p2 and is
    // bound twice. Inside IN the text is split into one value per item: "12, 15," gives 12 and 15,
    // and the trailing comma adds no third. A list without items becomes NULL, which matches no
    // row. Markers in quoted literals and the "::int" cast stay as they are.
    const Case cases[] = {
        {"select * from T where U = :РеестрУник", "select * from T where U = :p1", {{"p1", 15}}},
        {"select * from T where U in (:ВводУникСписок)", "select * from T where U in (:p1, :p2)", {{"p1", 12LL}, {"p2", 15LL}}},
        {"select * from T where C IN ( :СправТовОтметка )", "select * from T where C IN ( :p1, :p2)",
         {{"p1", "A1"}, {"p2", "B' OR 1=1"}}},
        {"select * from T where C in (:Пусто)", "select * from T where C in (NULL)", {}},
        {"select ':РеестрУник', x::int from T where a = :РеестрУник", "select ':РеестрУник', x::int from T where a = :p1",
         {{"p1", 15}}},
        {"select * from T where a = :РеестрУник or b = :РеестрУник", "select * from T where a = :p1 or b = :p2",
         {{"p1", 15}, {"p2", 15}}},
    };
    for (const Case &c : cases) {
        const TReportSql r = BindReportSql(QString::fromUtf8(c.sql), lookup);
        EXPECT_EQ(r.sql, QString::fromUtf8(c.bound)) << c.sql;
        EXPECT_EQ(r.params, c.params) << c.sql;
    }
    try {
        BindReportSql("select * from T where a = :Нет", lookup);
        FAIL();
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Не задан параметр отчета \"Нет\""));
    }
}

TEST(ReportFunctionsOfReports, NamesInAnyCaseParameterNamesExactly)
{
    const TNamedParamPtr list = NewNamedParam();
    TNamedParam &values = *list;
    values.SetParam("РеестрУник", 7);
    values.SetParam("День", QDate(2008, 3, 5));
    mrl::eval::EvalHooks hooks = mrl::eval::ProgramEvalHooks();
    // The program's own resolver is handed over as the fallback, which is how UPCASE in the last
    // check is still found.
    hooks.functionResolver = ReportFunctionResolver(values, hooks.functionResolver);
    mrl::eval::EvalHookScope scope(hooks);
    using mrl::eval::EvaluateExpression;
    EXPECT_EQ(double(EvaluateExpression("params('РеестрУник') + PARAMS('РеестрУник')").number), 14.0);
    EXPECT_EQ(EvaluateExpression("NumSpell(1234.5)").text, QString::fromUtf8("Одна тысяча двести тридцать четыре рубля 50 копеек"));
    EXPECT_EQ(double(EvaluateExpression("FROUND(2.345, 2)").number), 2.35);
    EXPECT_EQ(EvaluateExpression("getfreedatabase()").text, "MarelMain");
    EXPECT_EQ(EvaluateExpression("RusDate(Params('День'))").text, QString::fromUtf8("5 марта 2008 г."));
    EXPECT_THROW(EvaluateExpression("Params('реестрУник')"), mrl::Error);
    // a name the report does not know goes on to the evaluator's table
    EXPECT_EQ(EvaluateExpression("UPCASE('аб')").text, QString::fromUtf8("АБ"));
}

} // namespace
} // namespace tvrx
