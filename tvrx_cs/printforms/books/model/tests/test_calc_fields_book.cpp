// The calculated register fields on both engines: each insert's own key,
// and "Проверить" running formulas only through the read-only gate.

#include "tvrx_cs/printforms/books/model/CalcFieldsBook.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using tvrx::TCalcField;
using tvrx::TCalcFieldsBook;

// Needs no database: these are free functions over fixed texts and defaults, so the case is a
// plain TEST and runs once instead of per engine.
TEST(CalcFieldsTexts, NameTextAndRegisterTypes)
{
    EXPECT_EQ(tvrx::CalcFieldNameText(0), "Поле не сохранено");
    // The key is put straight after the fixed prefix fcalc25, so key 17 reads fcalc2517. Id 0
    // means a field with no row yet and gets a sentence instead of a name.
    EXPECT_EQ(tvrx::CalcFieldNameText(17), "Имя поля: fcalc2517");
    ASSERT_EQ(tvrx::CalcRegisterTypes().size(), 10);
    // Each pair holds the caption first and the register code second. The order counts as well:
    // the editor selects a type by its index in this list.
    EXPECT_EQ(tvrx::CalcRegisterTypes().front().second, "Н");
    EXPECT_EQ(tvrx::CalcRegisterTypes().back().first, "окна ввода складских документов");
    const TCalcField f = tvrx::NewCalcField("СТ");
    EXPECT_EQ(f.fieldType, "ftFloat");
    EXPECT_EQ(f.displaySize, 10);
}

class CalcFieldsBookTest : public marel::testing::CompanyDbTest {
protected:
    // Sets the two texts only; the register "Н", the field type and the width stay as NewCalcField
    // gives them.
    TCalcField field(const QString &label, const QString &formula)
    {
        TCalcField f = tvrx::NewCalcField("Н");
        f.label = label;
        f.formula = formula;
        return f;
    }
};

TEST_P(CalcFieldsBookTest, ConcurrentInsertsEachGetTheirOwnKey)
{
    constexpr int perWriter = 15;
    // Both connections are made before the threads start, and each writer builds its book on its
    // own one, so the writers share no connection.
    mrl::db::Database connections[] = {otherConnection(), otherConnection()};
    // Each thread appends to its own list, so no lock is needed. The lists are read only after
    // both joins.
    QList<int> ids[2];
    std::thread writers[2];
    // The index is captured by value because the loop changes it while the first thread may
    // already be running.
    for (int w = 0; w < 2; ++w)
        writers[w] = std::thread([&, w] {
            TCalcFieldsBook book(connections[w]);
            for (int i = 0; i < perWriter; ++i)
                ids[w] << book.Insert(field(QStringLiteral("w%1-%2").arg(w).arg(i), "=1"));
        });
    for (std::thread &t : writers)
        t.join();
    QSet<int> distinct;
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < perWriter; ++i) {
            // Distinct keys alone would not reveal a swap. If writer 0 were given the key of a row
            // of writer 1, the set would still hold 30 ids, but the label read back would begin
            // with "w1-".
            distinct.insert(ids[w][i]);
            EXPECT_EQ(rowsOf("SELECT cc_DisplayLabel FROM scl_configCalc WHERE cc_id = :id", {{"id", ids[w][i]}}),
                      QStringLiteral("w%1-%2").arg(w).arg(i));
        }
    EXPECT_EQ(distinct.size(), 2 * perWriter);
}

TEST_P(CalcFieldsBookTest, RowsAreWrittenAsEditedAndTooLongCaptionsRefused)
{
    TCalcFieldsBook book(db());
    TCalcField f = field("Строк", "select 1");
    // The key returned by the insert goes into the same struct, because Update and Remove below
    // find the row by it.
    f.id = book.Insert(f);
    f.label = "Строк в документе";
    f.displaySize = 6;
    book.Update(f);
    const QList<TCalcField> rows = book.Fields("Н");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, f.id);
    EXPECT_EQ(rows[0].label, "Строк в документе");
    EXPECT_EQ(rows[0].displaySize, 6);
    EXPECT_TRUE(book.Fields("СТ").isEmpty());
    // The refused update must leave the stored row alone, so the label is read again and has to be
    // the one from before.
    f.label = QString(51, u'ы');
    EXPECT_THROW(book.Update(f), mrl::Error);
    EXPECT_EQ(book.Fields("Н")[0].label, "Строк в документе");
    book.Remove(f.id);
    EXPECT_TRUE(book.Fields("Н").isEmpty());
}

TEST_P(CalcFieldsBookTest, CheckRunsOnlyReadingFormulas)
{
    TCalcFieldsBook book(db());
    book.Insert(field("Строк", "select 1"));
    // An empty result from Check means that the formula ran; any refusal or failure comes back as
    // text, not as an exception.
    struct Case {
        const char *what;
        const char *formula;
        bool runs;
    } cases[] = {
        {"a select with the row's keys", "select count(*) from scl_configCalc where cc_id = @unicum_num"
                                         " or cc_id = @UNICUM_PLT or cc_id = @Recno",
         true},
        {"another name is NULL", "select count(*) from scl_configCalc where cc_ReestrType = @VID_DOC", true},
        {"an expression", "=SUM_POR * 20 / 120", true},
        {"an expression on the row's key", "=unicum_num + 1", true},
        {"a delete", "DELETE FROM scl_configCalc", false},
        {"a select then a delete", "SELECT 1; DELETE FROM scl_configCalc", false},
        {"an update in a select's clothes", "select 1 from scl_configCalc where 1 = 0 union all select 1; update"
                                            " scl_configCalc set cc_DisplayLabel = 'x'",
         false},
        {"a table that is not there", "select * from NO_SUCH_TABLE", false},
        {"a broken expression", "=SUM_POR * (", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString result = book.Check(c.formula);
        if (c.runs)
            EXPECT_EQ(result, "") << result.toStdString();
        else
            EXPECT_TRUE(result.startsWith("Ошибка: ")) << result.toStdString();
    }
    // The one row inserted above is the bait: a delete that got through would empty the table, and
    // the update would turn the label into "x".
    EXPECT_EQ(rowsOf("SELECT cc_DisplayLabel FROM scl_configCalc"), "Строк");
}

MAREL_DB_ENGINES(CalcFieldsBookTest);

} // namespace
