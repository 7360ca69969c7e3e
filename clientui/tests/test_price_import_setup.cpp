// "Настройка импорта прайсов" and "Настройка колонок в прайсе": the layout
// takes each value name once and each column number once, the supplier and
// module chosen go into the import, and "Сохранить" stores what the list
// shows.

#include "clientui/PriceImportSetup.h"

#include "clientui/tests/CatalogTestBase.h"
#include "client/AddInTypes.h"
#include "testing/QStringPrinter.h"

#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// Drives the layout editor and the list window from code, with no user at the screen. The editor
// works on a TFPPrice that the test owns, so the effect of each mapping change is read from that
// struct. The list window is compared with what LoadPriceImports reads back from the database.
// Refusals are looked up in the messages list inherited from the base class.
class PriceImportSetupTest : public CatalogTestBase {};

// Returns the rows in display order, so that tests can find a name by its text while row numbers
// shift as names are taken and given back.
QStringList texts(const QListWidget *list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->item(i)->text();
    return t;
}

TEST_P(PriceImportSetupTest, TheLayoutTakesEachNameAndEachColumnOnce)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('ХИМБЫТ', 'Химбыт', 'Т'), ('ПОКУП', 'Покупатель', '')");
    // Both readers share one library, so only the init data ("utf-8" or "cp1251") tells them
    // apart.
    const QList<TAddInCollectionItem> readers{
        TAddInCollectionItem::Create("cp1251", QUuid(), "Прайс-лист CSV (Windows-1251)", "libcsvprice.so"),
        TAddInCollectionItem::Create("utf-8", QUuid(), "Прайс-лист CSV (UTF-8)", "libcsvprice.so")};
    // The library name is in capitals here and in small letters in the readers, so finding the
    // module must ignore case.
    TFPPrice price{"ХИМБЫТ", "LIBCSVPRICE.SO", "utf-8", "", "a.csv", {{0, "ЦЕНА"}}};
    TedPriceMappings editor(db(), price, readers);
    EXPECT_EQ(editor.Suppliers()->count(), 1); // suppliers only
    EXPECT_EQ(editor.Suppliers()->currentText(), "Химбыт");
    EXPECT_EQ(editor.Programs()->currentText(), "Прайс-лист CSV (UTF-8)");
    EXPECT_FALSE(texts(editor.FreeNames()).contains("ЦЕНА"));
    EXPECT_EQ(editor.FreeNames()->count(), 15);

    editor.FreeNames()->setCurrentRow(texts(editor.FreeNames()).indexOf("АРТИКУЛ_ПОСТАВЩИКА"));
    editor.Column()->setValue(0);
    editor.AddMapping(); // column 0 is taken by the price
    EXPECT_EQ(messages, QStringList{"Колонка с таким номером уже существует"});
    editor.Column()->setValue(3);
    editor.FreeNames()->setCurrentRow(texts(editor.FreeNames()).indexOf("АРТИКУЛ_ПОСТАВЩИКА"));
    editor.AddMapping();
    // Column 3 is accepted while 1 and 2 are free: numbers must be unique but need not be
    // consecutive.
    EXPECT_EQ(price.columns, (QList<QPair<int, QString>>{{0, "ЦЕНА"}, {3, "АРТИКУЛ_ПОСТАВЩИКА"}}));
    EXPECT_FALSE(texts(editor.FreeNames()).contains("АРТИКУЛ_ПОСТАВЩИКА"));
    editor.Layout()->setCurrentCell(0, 0);
    editor.RemoveMapping();
    EXPECT_TRUE(texts(editor.FreeNames()).contains("ЦЕНА"));
    EXPECT_EQ(price.columns, (QList<QPair<int, QString>>{{3, "АРТИКУЛ_ПОСТАВЩИКА"}}));

    // Choosing a module writes both its init data and its title to the price, whose title was
    // empty at the start.
    editor.Programs()->setCurrentIndex(0);
    EXPECT_EQ(price.initData, "cp1251");
    EXPECT_EQ(price.prgName, "Прайс-лист CSV (Windows-1251)");

    // A module no longer configured shows none.
    TFPPrice gone{"ХИМБЫТ", "libold.so", "x", "Старый", "b.csv", {}};
    TedPriceMappings old(db(), gone, readers);
    EXPECT_EQ(old.Programs()->currentIndex(), -1);
}

TEST_P(PriceImportSetupTest, SaveStoresWhatTheListShows)
{
    TvwPriceImports window(db(), {}, TAddInFolders(), nullptr);
    EXPECT_EQ(window.List()->rowCount(), 0);
    // Accepts the dialog that Add opens, so a new entry stands at index 0.
    SetModalRunner([](QDialog &) { return int(QDialog::Accepted); });
    window.Add();
    window.Prices()[0] = {"ХИМБЫТ", "libcsvprice.so", "utf-8", "Прайс-лист CSV (UTF-8)", "химбыт.csv", {{0, "ЦЕНА"}}};
    window.Refill();
    EXPECT_EQ(window.List()->item(0, 0)->text(), "химбыт.csv");
    EXPECT_TRUE(LoadPriceImports(db()).isEmpty()); // nothing before "Сохранить"
    window.Save();
    EXPECT_EQ(LoadPriceImports(db()), window.Prices());
    window.Remove();
    EXPECT_EQ(window.List()->rowCount(), 0);
    // Remove changes only the list shown; the stored import stays, because Save is not called
    // again.
    EXPECT_EQ(LoadPriceImports(db()).size(), 1);
}

MAREL_DB_ENGINES(PriceImportSetupTest);

} // namespace
} // namespace tvrx
