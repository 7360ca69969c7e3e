// stockmini's small directories: rows written, changed and deleted by key
// (the short name of a unit, the ID of a driver or direction), emptied fields
// stored as NULL, refusals storing nothing, and a deleted unit leaving the
// articles' names.

#include "stockmini/model/Books.h"
#include "stockmini/model/tests/CustodyDb.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

namespace {

using namespace stockmini;

class BooksTest : public stockmini::testing::CustodyDbTest {
protected:
    // Gives the whole book as one text, fields joined by "," and rows by " | ". An empty last
    // field shows as a trailing comma, as in "кг,Килограмм,".
    QString rows(const BookSpec &spec)
    {
        QStringList out;
        for (const BookRow &r : ReadBook(db(), spec))
            out << r.values.join(u',');
        return out.join(QStringLiteral(" | "));
    }
};

TEST_P(BooksTest, RowsAreWrittenChangedAndDeletedByKey)
{
    // The lists below are compared whole, so units already in the database would spoil them.
    db().exec("DELETE FROM EDIN_IZM");
    const struct {
        const BookSpec &spec;
        QStringList first, second, changed;
        const char *afterChange;
        const char *table;
    } cases[] = {
        {UnitsBook(), {"шт", "Штука", "796"}, {" кг ", "Килограмм", ""}, {"т", "Тонна", "168"},
         "кг,Килограмм, | т,Тонна,168", "EDIN_IZM"},
        {DriversBook(), {"Петров П.П.", "КАМАЗ", "А123ВС77", "", ""}, {"Иванов И.И.", "", "", "", ""},
         {"Петров П.П.", "КАМАЗ", "А123ВС77", "СЗАП", "АВ1234 77"},
         "Петров П.П.,КАМАЗ,А123ВС77,СЗАП,АВ1234 77 | Иванов И.И.,,,,", "BIL_VOD"},
        {DirectionsBook(), {"Москва"}, {"Тверь"}, {"Москва - Тверь"}, "Москва - Тверь | Тверь", "BIL_NAPR"},
    };
    // Each book goes through the same steps: two inserts, a change of the first row, a refused
    // change and a delete. The unit " кг " also shows that the short name is stored trimmed.
    for (const auto &c : cases) {
        const QString first = SaveBookRow(db(), c.spec, {}, c.first);
        const QString second = SaveBookRow(db(), c.spec, {}, c.second);
        EXPECT_FALSE(first.isEmpty());
        EXPECT_NE(first, second);
        // The blank fields are NULL, not empty texts.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ''")
                                  .arg(c.table, QLatin1String(c.spec.columns.last().field)))
                      .toInt(),
                  0)
            << c.table;
        // A generated key survives the change, while a unit is keyed by its short name: changing
        // "шт" to "т" makes "т" the key from then on.
        EXPECT_EQ(SaveBookRow(db(), c.spec, first, c.changed), c.spec.generatedKey ? first : c.changed[0]);
        QStringList listed;
        for (const BookRow &r : ReadBook(db(), c.spec))
            listed << r.values.join(u',');
        // Both sides are sorted, so the order in which ReadBook lists the rows is not tested here.
        listed.sort();
        QStringList expected = QString::fromUtf8(c.afterChange).split(QStringLiteral(" | "));
        expected.sort();
        EXPECT_EQ(listed, expected) << c.table;

        // A key that no row has must be refused; it must not turn into an insert.
        EXPECT_THROW(SaveBookRow(db(), c.spec, c.spec.generatedKey ? QStringLiteral("999999") : QStringLiteral("нет"),
                                 c.changed),
                     mrl::Error)
            << c.table;
        // Deletes by the key the row has now. The second row stays, which for the units is "кг",
        // used again below.
        DeleteBookRow(db(), c.spec, c.spec.generatedKey ? first : c.changed[0]);
        EXPECT_EQ(ReadBook(db(), c.spec).size(), 1) << c.table;
    }
    // A unit needs its short name, and one short name is one unit.
    EXPECT_THROW(SaveBookRow(db(), UnitsBook(), {}, {" ", "Штука", "796"}), mrl::Error);
    // Accepts any exception type, because only the refusal of the duplicate matters, not who
    // raises it.
    EXPECT_ANY_THROW(SaveBookRow(db(), UnitsBook(), {}, {"кг", "Кило", "166"}));
    EXPECT_EQ(rows(UnitsBook()), "кг,Килограмм,");

    // The article refers to its unit by the short name, so the test can see whether the delete
    // touches it.
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR, EDIN_IZMER) VALUES ('A1', :w, 'Ящик',"
              " 'ТОВАР', 'кг')",
              {{"w", w}});
    DeleteBookRow(db(), UnitsBook(), "кг");
    EXPECT_EQ(rows(UnitsBook()), "");
    EXPECT_EQ(rowsOf("SELECT EDIN_IZMER FROM SCL_ARTC WHERE COD_ARTIC = 'A1'"), "кг");
}

MAREL_DB_ENGINES(BooksTest);

} // namespace
