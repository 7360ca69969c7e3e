// Schemes of the generic reference-book window: the saved texts, the
// condition with bound values, the checked sort and the hint.

#include "tvrx_cs/catalogue/model/BooksAnySprScheme.h"

#include "platform/base/Errors.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Db.h"
#include "platform/db/testing/TestDatabases.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

using tvrx::TAnySprScheme;
using tvrx::TFilterRow;

// Checks how a scheme of filter rows, free condition and sort is stored, turned into a condition
// and applied to a data set. The text and settings tests work on memory alone, with a map standing
// for the settings store. The database tests apply a scheme to an open set of fields, run the
// composed select and compare the ids found. Applying has to come before composing, since it fills
// the condition and the bound values that the select uses. Refused schemes must leave the earlier
// condition in place.
const QChar Nbsp(0x00A0);

// Keeps settings in memory under "section/key", so a test can seed exactly the stored values it
// needs and afterwards list which keys were written.
class MapStore : public tvrx::ISchemeStore {
public:
    QString read(const QString &section, const QString &key, const QString &defaultValue) const override
    {
        return values.value(section + "/" + key, defaultValue);
    }
    void write(const QString &section, const QString &key, const QString &value) override
    {
        values.insert(section + "/" + key, value);
    }
    QMap<QString, QString> values;
};

TEST(BooksSchemeText, FilterRowsSurviveTheirSavedText)
{
    const QList<TFilterRow> rows{{"NAME", " LIKE ", "%мыло%", true, {}}, {"PRICE", ">=", "10.5", false, {}},
                                 {"NOTE", "=", "a \"b\" c", true, {}}};
    const QString text = tvrx::FilterRowsText(rows);
    // The 19 characters are the name (4), the sign with its spaces (6), the value (6) and three
    // separators. The spaces around LIKE belong to the sign and must survive saving.
    EXPECT_EQ(text.left(19), QString("NAME") + Nbsp + " LIKE " + Nbsp + "%мыло%" + Nbsp);
    // Four separators for each of the three rows. A non-breaking space serves because ordinary
    // spaces and quotes occur inside the values.
    EXPECT_EQ(text.count(Nbsp), 12);
    EXPECT_EQ(tvrx::ParseFilterRows(text), rows);
    EXPECT_TRUE(tvrx::FilterRowsText({}).isEmpty());
    EXPECT_TRUE(tvrx::ParseFilterRows("  ").isEmpty());
}

TEST(BooksSchemeText, IncompleteActiveRowsAreSwitchedOffWithTheirWarning)
{
    struct Case {
        TFilterRow row;
        const char *warning;
    };
    const Case cases[] = {
        {{"", "=", "1", true, {}}, "Не задано поле"},
        {{"A", " ", "1", true, {}}, "Не задан знак"},
        {{"A", "=", "  ", true, {}}, "Не задано значение"},
        {{"A", "=", "", false, {}}, ""},
        {{"A", "=", "1", true, {}}, ""},
    };
    // The case is copied because CheckFilterRow changes the row it is given.
    for (Case c : cases) {
        const bool wasActive = c.row.active;
        EXPECT_EQ(tvrx::CheckFilterRow(c.row), QString::fromUtf8(c.warning));
        // A row stays active only if it was active and drew no warning. The fourth case has no
        // value but is already off, so it draws none.
        EXPECT_EQ(c.row.active, wasActive && !*c.warning) << c.warning;
    }
}

TEST(BooksSchemeSettings, SchemeOutsideOneToFiveOpensSchemeOne)
{
    mrl::data::DataSet master;
    // Both sides of the range 1 to 5 are tried, along with text that is not a number.
    for (const char *stored : {"0", "6", "-1", "x"}) {
        MapStore store;
        store.values["STOrgNakl/Scheme"] = stored;
        store.values["STOrgNakl/Scheme2"] = "Мои";
        store.values["STOrgNakl1/SortF"] = "NAME";
        TAnySprScheme s;
        s.Setup(store, "STOrgNakl", master);
        EXPECT_EQ(s.SchemeNo, 1) << stored;
        // The section of a scheme is the base name followed by its number, so the sort is read
        // from STOrgNakl1. A scheme without a stored name gets the default one, as the two name
        // checks below show.
        EXPECT_EQ(s.SectionName, "STOrgNakl1");
        EXPECT_EQ(s.SortText, "NAME");
        EXPECT_EQ(s.Names[0], "Схема 1");
        EXPECT_EQ(s.Names[1], "Мои");
    }
}

TEST(BooksSchemeSettings, EachSaveCommandWritesOnlyItsPart)
{
    struct Case {
        int tag;
        QStringList keys;
    };
    // Tag 2 stores the conditions, 3 the sort, 0 everything including the scheme number and the
    // five names, and 1 nothing. The shared keys go to section S, the scheme's own to S3.
    const Case cases[] = {
        {1, {}},
        {2, {"S3/DopFilt", "S3/DopFiltAct", "S3/Filt"}},
        {3, {"S3/SortF"}},
        {0, {"S/Scheme", "S/Scheme1", "S/Scheme2", "S/Scheme3", "S/Scheme4", "S/Scheme5", "S3/DopFilt",
             "S3/DopFiltAct", "S3/Filt", "S3/SortF"}},
    };
    for (const Case &c : cases) {
        TAnySprScheme s;
        s.SchemeNo = 3;
        s.SectionName = "S3";
        s.SortText = "NAME DESC";
        // The free condition is blank but switched on, which is the state the check at the end of
        // the loop needs.
        s.ExtraFilter = "   ";
        s.ExtraFilterOn = true;
        MapStore store;
        s.Save(store, c.tag);
        QStringList keys = store.values.keys();
        keys.sort();
        QStringList expected = c.keys;
        expected.sort();
        EXPECT_EQ(keys, expected) << c.tag;
        if (store.values.contains("S3/DopFiltAct")) {
            EXPECT_EQ(store.values["S3/DopFiltAct"], "0") << "a blank free condition is never stored as active";
        }
    }
}

class BooksSchemeDbTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        // The rows cover the awkward values: a name in capitals, one with both kinds of quotes, a
        // NULL name in row 4 and a NULL date in row 3.
        db().exec("CREATE TABLE T_BOOK (ID int NOT NULL PRIMARY KEY, NAME varchar(40), PRICE float, D_IN date)");
        const struct {
            int id;
            const char *name;
            QVariant price;
            QVariant date;
        } rows[] = {
            {1, "Мыло детское", 12.5, QDate(2024, 1, 10)},
            {2, "O'Neil \"Sport\"", 3.0, QDate(2024, 3, 1)},
            {3, "МЫЛО хозяйственное", 7.0, QVariant()},
            {4, nullptr, 100.0, QDate(2024, 2, 1)},
        };
        for (const auto &r : rows)
            db().exec("INSERT INTO T_BOOK (ID, NAME, PRICE, D_IN) VALUES (:id, :n, :p, :d)",
                      {{"id", r.id}, {"n", r.name ? QVariant(QString::fromUtf8(r.name)) : QVariant()},
                       {"p", r.price}, {"d", r.date}});
        // The condition that is never true brings the fields without any rows. Only the fields are
        // needed here, to hang the captions on that the hint later shows.
        master = std::make_unique<mrl::data::SqlDataSet>(db(), "SELECT * FROM T_BOOK WHERE 1=0");
        master->open();
        master->fieldByName("NAME").setDisplayLabel("Наименование");
        master->fieldByName("PRICE").setDisplayLabel("Цена");
        master->close();
    }

    // The ids the master shows with the scheme applied.
    QList<int> idsWith(TAnySprScheme &s)
    {
        // Builds the condition and its parameters from the rows, checked against the fields of the
        // master. The select composed below depends on both.
        s.ApplyScheme("Схема 1", *master, db().dialect());
        master->close();
        master->setSql(tvrx::ComposeSchemeSelect("SELECT * FROM T_BOOK t WHERE 0=0", s, *master, "ID"));
        // One master serves all cases of a test, so parameters left from the case before must go
        // before the new ones are set.
        master->clearParams();
        for (auto it = s.WhereParams.constBegin(); it != s.WhereParams.constEnd(); ++it)
            master->setParam(it.key(), it.value());
        master->open();
        QList<int> ids;
        for (master->first(); !master->eof(); master->next())
            ids << master->fieldByName("ID").asInteger();
        return ids;
    }

    // The same with the condition's values written into its text.
    QList<int> idsWithLiteral(const TAnySprScheme &s)
    {
        // Gives the same condition as text without parameters. Running it proves that quoting and
        // number or date formatting agree with the bound form.
        const QString where = s.LiteralWhereText(*master, db().dialect());
        mrl::data::SqlDataSet plain(db(), "SELECT * FROM T_BOOK t WHERE 0=0"
                                              + (where.isEmpty() ? QString() : " AND " + where) + " ORDER BY ID");
        plain.open();
        QList<int> ids;
        for (plain.first(); !plain.eof(); plain.next())
            ids << plain.fieldByName("ID").asInteger();
        return ids;
    }

    std::unique_ptr<mrl::data::SqlDataSet> master;
};

TEST_P(BooksSchemeDbTest, FilterRowsBindTheirValuesByTheFieldsType)
{
    struct Case {
        QList<TFilterRow> rows;
        QList<int> ids;
    };
    // NULLs count as not matching: NOT LIKE keeps row 4, which has no name, and the date before
    // February keeps row 3, which has none. An active row with an empty value is left out, so all
    // four ids return. The text 01.02.2024 is the first of February; read month first, it would
    // let row 1 into the >= case.
    const Case cases[] = {
        {{}, {1, 2, 3, 4}},
        {{{"NAME", " LIKE ", "%мыло%", true, {}}}, {1, 3}},
        {{{"NAME", " NOT LIKE ", "%мыло%", true, {}}}, {2, 4}},
        {{{"NAME", "=", "O'Neil \"Sport\"", true, {}}}, {2}},
        {{{"NAME", "=", "", true, {}}}, {1, 2, 3, 4}},
        {{{"NAME", "<>", "x", false, {}}}, {1, 2, 3, 4}},
        {{{"PRICE", ">", "7", true, {}}}, {1, 4}},
        {{{"PRICE", "<=", "7,0", true, {}}}, {2, 3}},
        // A value that is not a number finds nothing, never everything.
        {{{"PRICE", ">", "1) or (1=1", true, {}}}, {}},
        {{{"ID", "=", "1 OR 1=1", true, {}}}, {}},
        {{{"D_IN", ">=", "01.02.2024", true, {}}}, {2, 4}},
        {{{"D_IN", "<", "01.02.2024", true, {}}}, {1, 3}},
        {{{"PRICE", ">", "5", true, {}}, {"NAME", " LIKE ", "%мыло%", true, {}}}, {1, 3}},
    };
    for (const Case &c : cases) {
        TAnySprScheme s;
        s.Rows = c.rows;
        EXPECT_EQ(idsWith(s), c.ids) << tvrx::FilterRowsText(c.rows).toStdString();
        // Runs after idsWith, so the literal text is taken from a scheme that has already been
        // applied.
        EXPECT_EQ(idsWithLiteral(s), c.ids) << "literal: " << s.LiteralWhereText(*master, db().dialect()).toStdString();
    }
}

TEST_P(BooksSchemeDbTest, FreeConditionSortAndHint)
{
    TAnySprScheme s;
    EXPECT_EQ(idsWith(s), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(s.Hint, "Схема 1\nОтбор: нет\nСортировка: нет");

    s.Rows = {{"PRICE", ">", "5", true, "Цена"}};
    // Price above 5 leaves rows 1, 3 and 4; this condition then drops row 4 for its NULL name.
    s.ExtraFilter = "NAME IS NOT NULL";
    s.ExtraFilterOn = true;
    s.SortText = "PRICE DESC";
    EXPECT_EQ(idsWith(s), (QList<int>{1, 3}));
    // The row supplies its own caption for the hint. A sort with a direction is not translated
    // into a caption and is only called complex.
    EXPECT_EQ(s.Hint, "Схема 1\nОтбор: Цена>5\nNAME IS NOT NULL\nСортировка: сложная");

    s.ExtraFilterOn = false;
    // The table prefix is accepted in the sort and dropped for the caption. It works in the select
    // because idsWith names the table t.
    s.SortText = "t.PRICE";
    EXPECT_EQ(idsWith(s), (QList<int>{3, 1, 4}));
    EXPECT_EQ(s.Hint, "Схема 1\nОтбор: Цена>5\nСортировка: Цена");
    s.SortText = "NAME";
    // Only the hint is wanted here, so the scheme is applied without running the select. The first
    // line of the hint is the name passed in.
    s.ApplyScheme("Схема 2", *master, db().dialect());
    EXPECT_EQ(s.Hint, "Схема 2\nОтбор: Цена>5\nСортировка: Наименование");
}

TEST_P(BooksSchemeDbTest, RefusedSchemesKeepThePreviousCondition)
{
    TAnySprScheme s;
    s.Rows = {{"PRICE", ">", "5", true, {}}};
    EXPECT_EQ(idsWith(s), (QList<int>{1, 3, 4}));
    const QString before = s.WhereText;

    // One case for each way in: a sign outside the known ones, a missing field in a row, extra SQL
    // in the sort, a missing sort field, and a second statement in the free condition.
    const struct {
        QList<TFilterRow> rows;
        const char *sort;
        const char *extra;
    } refused[] = {
        {{{"PRICE", "> 0 OR 1=1 --", "5", true, {}}}, "", ""},
        {{{"NO_FIELD", "=", "5", true, {}}}, "", ""},
        {{}, "NAME; DROP TABLE T_BOOK", ""},
        {{}, "GONE DESC", ""},
        {{}, "", "1=1; DELETE FROM T_BOOK"},
    };
    for (const auto &r : refused) {
        // The copy starts with the condition already built for price above 5. If it is still there
        // after the throw, ApplyScheme did its checks before changing it.
        TAnySprScheme bad = s;
        bad.Rows = r.rows;
        bad.SortText = r.sort;
        bad.ExtraFilter = r.extra;
        bad.ExtraFilterOn = *r.extra != 0;
        EXPECT_THROW(bad.ApplyScheme("x", *master, db().dialect()), mrl::Error) << r.sort << r.extra;
        EXPECT_EQ(bad.WhereText, before);
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM T_BOOK").toInt(), 4);
}

TEST_P(BooksSchemeDbTest, AStoredRowOnAMissingFieldIsReported)
{
    MapStore store;
    // With no scheme number stored, scheme 1 is opened, so the rows have to lie in section B1 for
    // Setup to find them.
    store.values["B1/Filt"] = tvrx::FilterRowsText({{"GONE", "=", "1", true, {}}});
    TAnySprScheme s;
    master->open();
    try {
        s.Setup(store, "B", *master);
        FAIL() << "a row on a missing field was loaded";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Поле \"GONE\" не найдено");
    }
}

TEST_P(BooksSchemeDbTest, ReadOnlyRunRefusesWritesAndLeavesTheConnectionWritable)
{
    EXPECT_THROW(mrl::db::runReadOnly(db(), [this] { db().exec("DELETE FROM T_BOOK"); }), mrl::db::SqlError);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM T_BOOK").toInt(), 4);
    int seen = 0;
    mrl::db::runReadOnly(db(), [&] { seen = db().scalar("SELECT COUNT(*) FROM T_BOOK").toInt(); });
    EXPECT_EQ(seen, 4);
    // The earlier runs, one of them ended by an exception, must both have lifted the read-only
    // state, or this delete would fail.
    db().exec("DELETE FROM T_BOOK WHERE ID = 4");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM T_BOOK").toInt(), 3);
}

MAREL_DB_ENGINES(BooksSchemeDbTest);

} // namespace
