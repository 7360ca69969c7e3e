// The goods types and their value lists as MarelOrder keeps them: a type
// goods still name stays, a deleted or renamed type takes its values with
// it, each list holds its own values, and the list names come from
// allsclad.ini.

#include "orders/catalog/model/PropertyDirectories.h"

#include "client/SaveConfig.h"
#include "platform/data/Field.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

// Checks the goods types, their value lists and the equivalence groups by editing through datasets
// and then reading the tables by SQL. CS_VALUES is tied to a type by the SIGNIFIC text and to a
// list by its number, so a renamed type has to carry its values along. In the type book locate()
// comes before each edit or delete, because both act on the current row.
class PropertyDirectoriesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        db().exec("INSERT INTO TIP_TOVR (SIGNIFIC, TIP_TOVAR, CHECK_SAVE, SHOW_OSTATOK) VALUES"
                  " ('ОБУВЬ', 'Обувь', :t, :t), ('ТКАНЬ', 'Ткань', :t, :f)", {{"t", true}, {"f", false}});
        // List 2 exists under both types, so a filter by number alone would give "42" and "150 см"
        // together.
        db().exec("INSERT INTO CS_VALUES (CS_TIP_TOVR, CS_N_FIELD, CS_VALUE) VALUES"
                  " ('ОБУВЬ', 1, 'Чёрный'), ('ОБУВЬ', 2, '42'), ('ТКАНЬ', 2, '150 см')");
    }
    static QStringList values(TAdditionalValues &list)
    {
        QStringList out;
        mrl::data::DataSet &ds = list.List();
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldByName("CS_VALUE").asString();
        return out;
    }
    // Moves the type book to Type.
    static void locate(tvrx::TSpravBook &book, const QString &type) { ASSERT_TRUE(book.locateValue(type)) << qPrintable(type); }
};

TEST_P(PropertyDirectoriesTest, EachListHoldsTheValuesOfItsTypeAndNumberAlone)
{
    {
        TAdditionalValues sizes(db(), "ОБУВЬ", 2, "Размер");
        EXPECT_EQ(values(sizes), QStringList{"42"});
        EXPECT_EQ(sizes.List().fieldByName("CS_VALUE").displayLabel(), "Размер");
        EXPECT_FALSE(sizes.List().fieldByName("CS_TIP_TOVR").isVisible());
        // Only the value is set here; the list itself fills in type ОБУВЬ and number 2, as the
        // query below shows.
        sizes.List().append();
        sizes.List().fieldByName("CS_VALUE").setValue("43");
        sizes.List().post();
    }
    EXPECT_EQ(rowsOf("SELECT CS_TIP_TOVR, CS_N_FIELD, CS_VALUE FROM CS_VALUES ORDER BY CS_ID"),
              "ОБУВЬ 1 Чёрный | ОБУВЬ 2 42 | ТКАНЬ 2 150 см | ОБУВЬ 2 43");
    TAdditionalValues otherType(db(), "ТКАНЬ", 2);
    TAdditionalValues otherList(db(), "ОБУВЬ", 1);
    // Opened after the first list object is gone, so the added "43" has to come from the database.
    TAdditionalValues again(db(), "ОБУВЬ", 2);
    EXPECT_EQ(values(otherType), QStringList{"150 см"});
    EXPECT_EQ(values(otherList), QStringList{"Чёрный"});
    EXPECT_EQ(values(again), (QStringList{"42", "43"}));
}

TEST_P(PropertyDirectoriesTest, ATypeGoodsStillNameIsNeitherDeletedNorRenamed)
{
    struct Case {
        const char *what;
        const char *naming; // the statement that makes goods name ОБУВЬ
    };
    const Case cases[] = {
        {"a catalogue product", "INSERT INTO CRM_PRODUCT (pr_articul, pr_name, PR_TIP_TOVR) VALUES ('Б-1', 'Ботинки', 'ОБУВЬ')"},
        {"a warehouse article", "UPDATE SCL_ARTC SET TIP_TOVR = 'ОБУВЬ' WHERE COD_ARTIC = 'К-1'"},
    };
    const int warehouse = insertWarehouse("Главный");
    // The article starts as ТКАНЬ, so in the first case the product alone holds ОБУВЬ, and in the
    // second the article alone does.
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR) VALUES ('К-1', :w, 'Кеды', 'ТКАНЬ')", {{"w", warehouse}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db().exec(c.naming);
        tvrx::TSpravBook book(db(), ProductPurposesDefinition());
        book.open();
        locate(book, "ОБУВЬ");
        try {
            book.dataSet().deleteRecord();
            // ADD_FAILURE records the failure without leaving the test, so the rename is still
            // tried.
            ADD_FAILURE() << "deleted";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), "Значение удалить нельзя! Есть зависимые записи!");
        }
        // The row is found again after the refused delete, so that the rename is surely tried on
        // ОБУВЬ.
        locate(book, "ОБУВЬ");
        book.dataSet().edit();
        book.dataSet().fieldByName("SIGNIFIC").setValue("ОБУВЬ-2");
        EXPECT_THROW(book.dataSet().post(), mrl::Error);
        // Drops the edit whose post was refused, leaving the dataset with no pending change.
        book.dataSet().cancel();
        EXPECT_EQ(rowsOf("SELECT SIGNIFIC FROM TIP_TOVR ORDER BY SIGNIFIC"), "ОБУВЬ | ТКАНЬ");
        // The two values are 'Чёрный' and '42'; neither the refused delete nor the refused rename
        // may touch them.
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CS_VALUES WHERE CS_TIP_TOVR = 'ОБУВЬ'"), "2");
        // Both ways of naming the type are undone, so the next case proves its own refusal and not
        // the one before it.
        db().exec("DELETE FROM CRM_PRODUCT");
        db().exec("UPDATE SCL_ARTC SET TIP_TOVR = 'ТКАНЬ'");
    }
}

TEST_P(PropertyDirectoriesTest, ADeletedOrRenamedTypeTakesItsValuesAlong)
{
    tvrx::TSpravBook book(db(), ProductPurposesDefinition());
    book.open();
    locate(book, "ТКАНЬ");
    book.dataSet().edit();
    // The code is stored in upper case: "полотно" becomes "ПОЛОТНО", and the values follow the
    // stored form, not the typed one.
    book.dataSet().fieldByName("SIGNIFIC").setValue("полотно");
    book.dataSet().post();
    EXPECT_EQ(rowsOf("SELECT CS_TIP_TOVR, CS_VALUE FROM CS_VALUES ORDER BY CS_ID"), "ОБУВЬ Чёрный | ОБУВЬ 42 | ПОЛОТНО 150 см");
    locate(book, "ОБУВЬ");
    // No goods name ОБУВЬ in this test, so the delete passes and takes both of its values, leaving
    // only "150 см".
    book.dataSet().deleteRecord();
    EXPECT_EQ(rowsOf("SELECT SIGNIFIC FROM TIP_TOVR"), "ПОЛОТНО");
    EXPECT_EQ(rowsOf("SELECT CS_TIP_TOVR, CS_VALUE FROM CS_VALUES"), "ПОЛОТНО 150 см");
}

TEST_P(PropertyDirectoriesTest, WithoutTheValuesTableTypesStillChange)
{
    // With the table gone, a delete that still tried to remove the type's values would fail on the
    // missing table.
    db().exec("DROP TABLE CS_VALUES");
    EXPECT_FALSE(TableExistsInCurrentDb(db(), "CS_VALUES"));
    // The lower-case spelling is found too, so the lookup does not depend on the case of the name.
    EXPECT_TRUE(TableExistsInCurrentDb(db(), "tip_tovr"));
    tvrx::TSpravBook book(db(), ProductPurposesDefinition());
    book.open();
    locate(book, "ОБУВЬ");
    book.dataSet().deleteRecord();
    EXPECT_EQ(rowsOf("SELECT SIGNIFIC FROM TIP_TOVR"), "ТКАНЬ");
}

TEST(PropertyListNames, ComeFromTheSharedIniOrTheirDefaults)
{
    EXPECT_EQ(PropertyListNames(), (QStringList{"Цвет", "Размер", "Объем"}));
    {
        tvrx::TSaveConfig ini = tvrx::TSaveConfig::Create(tvrx::DestShared, "Razmer_Global");
        // The keys count from 0, so "Razmer.1" replaces the second name, "Размер", while the other
        // two keep their defaults. The ini object ends with its block, before the names are read
        // again.
        ini.WriteString("Razmer.1", "Рост");
    }
    EXPECT_EQ(PropertyListNames(), (QStringList{"Цвет", "Рост", "Объем"}));
    EXPECT_EQ(AdditionalDirectoryCaption("ОБУВЬ", "Рост"), "Свойства типа ОБУВЬ справочник Рост");
}

TEST_P(PropertyDirectoriesTest, EquivalenceGroupsAreWrittenByTheListAndNeedAName)
{
    {
        TProductEquivalentsList groups(db());
        EXPECT_FALSE(groups.List().fieldByName("PE_ID").isVisible());
        EXPECT_EQ(groups.List().fieldByName("PE_NAME").displayLabel(), "Название");
        groups.List().append();
        groups.List().fieldByName("PE_NAME").setValue("Фильтры");
        groups.List().post();
        groups.List().append();
        // A single space counts as no name: the post is refused, and after the cancel only
        // "Фильтры" is left in the table.
        groups.List().fieldByName("PE_NAME").setValue(" ");
        EXPECT_THROW(groups.List().post(), mrl::Error);
        groups.List().cancel();
    }
    EXPECT_EQ(rowsOf("SELECT PE_NAME FROM CRM_PRODUCT_EQUIVALENT"), "Фильтры");
}

MAREL_DB_ENGINES(PropertyDirectoriesTest);

} // namespace
} // namespace orders
