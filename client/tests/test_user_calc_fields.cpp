// User calculated fields: how formulas are normalised, SQL formulas through
// the read-only gate (a formula that writes, holds ";" or runs too long is
// refused and the database stays as it was), expression formulas with the
// record's fields and "Поле", and the registry of data sets.

#include "client/UserCalcFields.h"
#include "client/UserViewSupport.h"

#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/ReportData.h"
#include "testing/CompanyDb.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// Pins formula normalisation with literal pairs, then drives user calculated fields through real
// data sets on a company database. Definitions go into scl_ConfigCalc by define(), become fields
// when a data set is attached under the same code, and are read back row by row with valueAt().
// The fixture swaps two process-wide settings, the notice sink and the report time limit, and puts
// both back. Notices arrive through the event loop, so a test has to process events before it can
// judge what was shown.
TEST(UserCalcFormulas, AreNormalisedBeforeTheyRun)
{
    // The pairs show that a blank goes in where a parameter's name meets another character, as
    // ":A+1" becomes ":A +1", but not at the end of the text or where a blank or line break
    // already follows. The backslash in '?\?' keeps the compiler from reading the two question
    // marks and the quote as a trigraph.
    struct Case {
        const char *written, *run;
    } cases[] = {
        {"  select :A+1  ", "select :A +1"},
        {"select @ID_SCLAD", "select :ID_SCLAD"},
        {"select @ID_SCLAD, '?\?'", "select :ID_SCLAD , '@'"},
        {"select x from t where a=@A)", "select x from t where a=:A )"},
        {"select ':A+1'", "select ':A+1'"},            // inside quotes
        {"select :A\n+1", "select :A\n+1"},            // before a line break
        {"select :A_1 + :B", "select :A_1 + :B"},
        {"=KOL*2+@X", "=KOL*2+:X"},                    // expressions are not padded
    };
    // The written formula is printed on failure, since the loop would otherwise not tell which
    // pair broke.
    for (const Case &c : cases)
        EXPECT_EQ(NormaliseUserFormula(QString::fromUtf8(c.written)), QString::fromUtf8(c.run)) << c.written;
    // The other tests get field names from this function, so this is the one place where the
    // literal spelling is pinned.
    EXPECT_EQ(UserCalcFieldName(7), "fcalc257");
}

class UserCalcTest : public marel::testing::CompanyDbTest {
protected:
    // The base comes first because the warehouse is inserted through its database; after a skip
    // nothing more is set up.
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        // The setter hands back the previous sink, kept for TearDown. The lambda captures the
        // fixture, so it must not stay installed once the fixture is gone.
        m_sink = SetUserViewNoticeSink([this](const QString &message) { shown << message; });
        m_limit = mrl::db::ReportData::timeLimit();
        warehouse = insertWarehouse(QStringLiteral("Главный"));
    }
    void TearDown() override
    {
        mrl::db::ReportData::setTimeLimit(m_limit);
        SetUserViewNoticeSink(m_sink);
        CompanyDbTest::TearDown();
    }

    // Stores one definition and returns its id as the highest cc_id, which holds because nothing
    // else inserts between the two statements. The id then leads to the field through
    // UserCalcFieldName.
    int define(const QString &code, const QString &label, const QString &type, const QString &formula)
    {
        mrl::db::Query q(db());
        q.exec("INSERT INTO scl_ConfigCalc (cc_ReestrType, cc_DisplayLabel, cc_TypeField, cc_SizeField, "
               "cc_DisplaySize, cc_Formula) VALUES (:c, :l, :t, 0, 10, :f)",
               {{"c", code}, {"l", label}, {"t", type}, {"f", formula}});
        q.exec("SELECT MAX(cc_id) FROM scl_ConfigCalc");
        return q.scalar().toInt();
    }

    // A data set of KOL and ID_SCLAD with the user fields of Code shown.
    void open(mrl::data::DataSet &ds, const QString &code, const QList<QPair<double, int>> &rows)
    {
        // Formulas can reach this field in two ways: as KOL by name, and through
        // Поле('Количество') by this label.
        ds.addField("KOL", mrl::data::FieldType::Float).setDisplayLabel("Количество");
        ds.addField("ID_SCLAD", mrl::data::FieldType::Integer);
        InitUserCalcFields(db(), code, ds);
        // User fields start hidden, and hidden ones are not computed, so without this the tests
        // would read nothing.
        for (mrl::data::Field *f : ds.fields())
            f->setVisible(true);
        // SCLAD_R is the name that %tablename% stands for in the formulas. The hook is in place
        // before the rows are added.
        ds.hooks.onLazyCalcFields = [](mrl::data::DataSet &d) { CalcUserFields("SCLAD_R", d, true); };
        ds.open();
        for (const auto &r : rows) {
            ds.append();
            ds.fieldByName("KOL").setValue(r.first);
            ds.fieldByName("ID_SCLAD").setValue(r.second);
            ds.post();
        }
        EndUserCalcReads(ds);
    }

    // Moves the data set to the row and leaves it there, because value() reads the current record.
    QVariant valueAt(mrl::data::DataSet &ds, int row, int id)
    {
        ds.setCurrentRow(row);
        return ds.fieldByName(UserCalcFieldName(id)).value();
    }

    QStringList shown;
    // Id of the one warehouse the fixture inserts; warehouse + 1 therefore serves as an id that
    // matches no row.
    int warehouse = 0;

private:
    TUserViewNoticeSink m_sink;
    int m_limit = 0;
};

TEST_P(UserCalcTest, SqlAndExpressionFormulasComputeShownFields)
{
    const int name = define("СТ", "Склад", "ftString", "select NAME_SCLAD from %tablename% where ID_SCLAD = @ID_SCLAD");
    // A query without rows must give null quietly, not an error notice.
    const int none = define("СТ", "Нет строк", "ftString", "select NAME_SCLAD from SCLAD_R where ID_SCLAD = -1");
    const int twice = define("СТ", "Вдвое", "ftFloat", "=KOL * 2");
    const int round = define("СТ", "Целое", "ftInteger", "=KOL");
    // Names another user field by its label, so the result of the SQL formula has to be available
    // to the expression.
    const int byLabel = define("СТ", "Имя", "ftString", "=Поле('Склад')");
    const int plain = define("СТ", "Десятикратно", "ftFloat", "=Поле('Количество') * 10");
    const int blank = define("СТ", "Пусто", "ftFloat", "=  ");
    const int other = define("Н", "Другое окно", "ftFloat", "=1");
    mrl::data::DataSet ds;
    // Both amounts lie on a half to expose the rounding rule: 2.5 gives 2 and 3.5 gives 4. For the
    // second row 3.5 * 2 is 7.0 and 3.5 * 10 is 35.0.
    open(ds, "СТ", {{2.5, warehouse}, {3.5, warehouse + 1}});
    EXPECT_EQ(ds.findField(UserCalcFieldName(other)), nullptr);
    EXPECT_EQ(valueAt(ds, 0, name).toString(), "Главный");
    EXPECT_TRUE(valueAt(ds, 1, name).isNull()); // no such warehouse
    EXPECT_TRUE(valueAt(ds, 0, none).isNull());
    EXPECT_DOUBLE_EQ(valueAt(ds, 1, twice).toDouble(), 7.0);
    EXPECT_EQ(valueAt(ds, 0, round).toInt(), 2); // halves to the even neighbour
    EXPECT_EQ(valueAt(ds, 1, round).toInt(), 4);
    EXPECT_EQ(valueAt(ds, 0, byLabel).toString(), "Главный");
    EXPECT_DOUBLE_EQ(valueAt(ds, 1, plain).toDouble(), 35.0);
    EXPECT_TRUE(valueAt(ds, 0, blank).isNull());
    // A pending notice would still be in the event queue; without this the check below would pass
    // even after a failure.
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
    // A second registration creates nothing more.
    const int fields = ds.fieldCount();
    ds.close();
    InitUserCalcFields(db(), "СТ", ds);
    EXPECT_EQ(ds.fieldCount(), fields);
}

// A window's grids attached together: each gets its own code's fields, in
// the order they were made, computed under its own table name.
TEST_P(UserCalcTest, GridsAttachedTogetherGetTheirOwnFields)
{
    // The definitions are interleaved, and code Н is also the beginning of НТ, so the test fails
    // if codes are matched by prefix or the order of creation is lost.
    const int second = define("Н", "Второе", "ftFloat", "=KOL * 3");
    const int first = define("НТ", "Склад", "ftString", "select NAME_SCLAD from %tablename% where ID_SCLAD = @ID_SCLAD");
    const int third = define("Н", "Третье", "ftFloat", "=KOL + 1");
    define("СТ", "Чужое", "ftFloat", "=1");
    mrl::data::DataSet heads, lines, empty;
    for (mrl::data::DataSet *ds : {&heads, &lines, &empty}) {
        ds->addField("KOL", mrl::data::FieldType::Float);
        ds->addField("ID_SCLAD", mrl::data::FieldType::Integer);
    }
    // No calculation hook is set by hand here; the values read below show that attaching installs
    // it. Code Ч has no definitions, so its empty table-name function does no harm and the set
    // keeps its two fields.
    AttachUserCalcFields(db(), {{"Н", &heads, [] { return QStringLiteral("SCL_NAKL"); }},
                                {"НТ", &lines, [] { return QStringLiteral("SCLAD_R"); }},
                                {"Ч", &empty, {}}});
    QStringList made;
    for (const mrl::data::Field *f : heads.fields())
        made << f->name();
    EXPECT_EQ(made, QStringList({"KOL", "ID_SCLAD", UserCalcFieldName(second), UserCalcFieldName(third)}));
    ASSERT_EQ(lines.fieldCount(), 3);
    EXPECT_NE(lines.findField(UserCalcFieldName(first)), nullptr);
    EXPECT_EQ(empty.fieldCount(), 2);
    for (mrl::data::DataSet *ds : {&heads, &lines}) {
        for (mrl::data::Field *f : ds->fields())
            f->setVisible(true);
        ds->open();
        ds->append();
        ds->fieldByName("KOL").setValue(2.0);
        ds->fieldByName("ID_SCLAD").setValue(warehouse);
        ds->post();
        EndUserCalcReads(*ds);
    }
    // With KOL at 2.0 the formulas give 2 * 3 = 6 and 2 + 1 = 3.
    EXPECT_DOUBLE_EQ(valueAt(heads, 0, second).toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(valueAt(heads, 0, third).toDouble(), 3.0);
    EXPECT_EQ(valueAt(lines, 0, first).toString(), "Главный");
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
}

TEST_P(UserCalcTest, FormulasThatWriteHoldSemicolonsOrRunTooLongAreRefused)
{
    // Low enough to stop the recursive count to a hundred million in the list below; TearDown
    // restores the old limit.
    mrl::db::ReportData::setTimeLimit(300);
    // The fourth entry has a semicolon inside quotes as well as a bare one before a write. The
    // last is an expression with an unknown field, which must end in the same kind of notice as
    // the SQL ones.
    const char *formulas[] = {
        "update SCLAD_R set NAME_SCLAD = 'Испорчен'",
        "delete from SCLAD_R",
        "select 1; delete from SCLAD_R",
        "select NAME_SCLAD from SCLAD_R where NAME_SCLAD <> ';' ; update SCLAD_R set NAME_SCLAD = 'x'",
        "with recursive r(n) as (select 1 union all select n + 1 from r where n < 100000000) "
        "select count(*) from r",
        "=NO_SUCH_FIELD + 1",
    };
    for (const char *formula : formulas) {
        SCOPED_TRACE(formula);
        shown.clear();
        const int id = define("Ж", "Поле", "ftString", QString::fromUtf8(formula));
        const int sound = define("Ж", "Исправное", "ftString", "select NAME_SCLAD from SCLAD_R where ID_SCLAD = @ID_SCLAD");
        mrl::data::DataSet ds;
        open(ds, "Ж", {{1, warehouse}, {2, warehouse}, {3, warehouse}});
        for (int row = 0; row < 3; ++row) {
            EXPECT_TRUE(valueAt(ds, row, id).isNull());
            // the other field of the same rows is still computed
            EXPECT_EQ(valueAt(ds, row, sound).toString(), "Главный");
        }
        // The failure has already happened, yet its notice waits for the event loop instead of
        // appearing while values are read.
        EXPECT_TRUE(shown.isEmpty());
        QCoreApplication::processEvents();
        // Three rows fail but one message is shown. An assertion that stops the test is needed, as
        // first() must not be called on an empty list.
        ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
        EXPECT_TRUE(shown.first().startsWith("Ошибка при вычислении поля Поле: ")) << shown.first().toStdString();
        // One unchanged name proves both that no update went through and that no row was deleted.
        EXPECT_EQ(rowsOf("SELECT NAME_SCLAD FROM SCLAD_R"), "Главный");
        // Otherwise the next pass would create the earlier failing fields too, and their notices
        // would spoil the count of one.
        db().exec("DELETE FROM scl_ConfigCalc");
    }
}

TEST_P(UserCalcTest, HiddenFieldsCostNothingAndEntriesAreReused)
{
    const int id = define("П", "Ошибочное", "ftString", "select no_such_column from SCLAD_R");
    {
        mrl::data::DataSet ds;
        ds.addField("KOL", mrl::data::FieldType::Float);
        InitUserCalcFields(db(), "П", ds);
        ASSERT_NE(ds.findField(UserCalcFieldName(id)), nullptr);
        EXPECT_FALSE(ds.findField(UserCalcFieldName(id))->isVisible());
        EXPECT_FALSE(AnyUserCalcFieldShown(ds));
        // The hook is installed as usual, so the silence checked below comes from the field being
        // hidden and not from a missing calculation.
        ds.hooks.onLazyCalcFields = [](mrl::data::DataSet &d) { CalcUserFields("SCL_PLAT", d, true); };
        ds.open();
        ds.append();
        ds.post();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.isEmpty()); // the failing formula was never run
    // The destroyed data set's entry serves the next one.
    mrl::data::DataSet next;
    next.addField("KOL", mrl::data::FieldType::Float);
    InitUserCalcFields(db(), "П", next);
    EXPECT_NE(next.findField(UserCalcFieldName(id)), nullptr);
}

MAREL_DB_ENGINES(UserCalcTest);

} // namespace
} // namespace tvrx
