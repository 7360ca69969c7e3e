// The CRM contract dictionaries on both engines: only the two fixed tables,
// typed values normalised, repeats and values in use refused with the
// dictionary's messages.

#include "tvrx_cs/printforms/books/model/CrmDictionaryBook.h"

#include "tvrx_cs/printforms/books/model/tests/BooksFixture.h"

#include <gtest/gtest.h>

namespace {

using tvrx::TCrmDictionaryBook;
using tvrx::TCrmDictRow;

TEST(CrmDictionary, OnlyTheTwoPairsAndTypedValuesNormalised)
{
    // The lookup ignores case but compares the whole name, so a known table name with a statement
    // appended yields the empty prefix, just like a foreign table.
    EXPECT_EQ(tvrx::CrmDictionaryPrefix("CRM_SPR_STATUS_DOGOVORA"), "SD");
    EXPECT_EQ(tvrx::CrmDictionaryPrefix("crm_spr_type_dogovora"), "TD");
    EXPECT_EQ(tvrx::CrmDictionaryPrefix("SCL_ARTC"), "");
    EXPECT_EQ(tvrx::CrmDictionaryPrefix("CRM_SPR_TYPE_DOGOVORA; DROP TABLE X"), "");
    // Quotes are dropped, letters are raised to capitals, and the space between the words stays.
    EXPECT_EQ(tvrx::NormaliseCrmValue("\"ооо\" \"ромашка\""), "ООО РОМАШКА");

    // The third value holds "ДЕЙСТВ" in its middle, which is what tells a search from the start of
    // a value from a search anywhere in it.
    const QList<TCrmDictRow> rows = {{"ДЕЙСТВУЕТ", "", 1}, {"ЗАКРЫТ", "", 2}, {"НЕ ДЕЙСТВУЕТ", "", 3}};
    // The expected row is an index, with -1 for no match. "кры" occurs only inside "ЗАКРЫТ", so it
    // is found only with everywhere set; an empty text matches nothing even then.
    struct Case {
        const char *text;
        bool everywhere;
        int row;
    } cases[] = {{"дей", false, 0}, {"ДЕЙСТВ", true, 0}, {"кры", false, -1}, {"кры", true, 1}, {"", true, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(tvrx::FindCrmRow(rows, c.text, c.everywhere), c.row) << c.text;
    // The last argument is the row to start from. Row 0 matches too, but starting at 1 passes it
    // and lands on row 2.
    EXPECT_EQ(tvrx::FindCrmRow(rows, "действ", true, 1), 2);
}

class CrmDictionaryBookTest : public tvrx::testing::BooksDbTest {};

TEST_P(CrmDictionaryBookTest, RepeatsAndValuesInUseAreRefusedWithTheirTexts)
{
    for (const char *table : {"CRM_SPR_STATUS_DOGOVORA", "CRM_SPR_TYPE_DOGOVORA"}) {
        SCOPED_TRACE(table);
        // The third argument answers whether the user may edit; here the answer is yes, so that
        // only the rules on values can refuse.
        TCrmDictionaryBook book(db(), table, [] { return true; });
        book.Insert({"ДЕЙСТВУЕТ", "", 1});
        book.Insert({"ЗАКРЫТ", "", 2});
        EXPECT_EQ(failure([&] { book.Insert({"ДЕЙСТВУЕТ", "", 3}); }),
                  "Уже существует такое имя:ДЕЙСТВУЕТ в справочнике, измените имя!");
        // A row is addressed by its old value, so a rename onto a value held by another row is a
        // repeat just as an insert is.
        EXPECT_EQ(failure([&] { book.Update("ЗАКРЫТ", {"ДЕЙСТВУЕТ", "", 2}); }),
                  "Уже существует такое имя:ДЕЙСТВУЕТ в справочнике, измените имя!");
        EXPECT_EQ(failure([&] { book.Insert({QString(41, u'Ж'), "", 3}); }), "Поле \"Значение\" длиннее 40 символов");
        book.Update("ЗАКРЫТ", {"РАСТОРГНУТ", "по соглашению", 5});
        QStringList values;
        for (const TCrmDictRow &r : book.Rows())
            values << QStringLiteral("%1 %2 %3").arg(r.value, r.descr).arg(r.order);
        // Sorted here so that the check does not depend on the order in which Rows returns them.
        values.sort();
        // The two spaces after "ДЕЙСТВУЕТ" surround its empty description.
        EXPECT_EQ(values, (QStringList{"ДЕЙСТВУЕТ  1", "РАСТОРГНУТ по соглашению 5"}));
    }
    // A contract uses one status and one type: neither can go.
    db().exec("INSERT INTO CRM_DOGOVORS (DG_NUMBER, DG_TD_VALUE, DG_SD_VALUE) VALUES ('1', 'ДЕЙСТВУЕТ', 'ДЕЙСТВУЕТ')");
    for (const char *table : {"CRM_SPR_STATUS_DOGOVORA", "CRM_SPR_TYPE_DOGOVORA"}) {
        TCrmDictionaryBook book(db(), table, [] { return true; });
        EXPECT_EQ(failure([&] { book.Remove("ДЕЙСТВУЕТ"); }), "Значение удалить нельзя! Есть зависимые записи!");
        EXPECT_EQ(book.Rows().size(), 2);
        // The contract holds only "ДЕЙСТВУЕТ", so the other value can still be removed, and the
        // count drops from 2 to 1.
        book.Remove("РАСТОРГНУТ");
        EXPECT_EQ(book.Rows().size(), 1);
    }
}

TEST_P(CrmDictionaryBookTest, WithoutTheRightAndForOtherTablesNothingIsWritten)
{
    // The table name is checked in the constructor, so no book can exist for a table outside the
    // two.
    EXPECT_EQ(failure([&] { TCrmDictionaryBook(db(), "SCL_ARTC"); }), "Неизвестный справочник SCL_ARTC");
    TCrmDictionaryBook book(db(), "CRM_SPR_STATUS_DOGOVORA", [] { return false; });
    EXPECT_FALSE(book.mayEdit());
    EXPECT_EQ(failure([&] { book.Insert({"НОВЫЙ", "", 1}); }), "Правка справочника Вам запрещена");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_SPR_STATUS_DOGOVORA"), "0");
}

MAREL_DB_ENGINES(CrmDictionaryBookTest);

} // namespace
