// Chain-article lists as the window works them: spreadsheets of other
// programs imported whole or not at all, the list's posts written at once
// with their keys, and the links of an article.

#include "tvrx_cs/goodscard/model/ChainArticles.h"

#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include "platform/base/Errors.h"
#include "platform/office/testing/OutsideReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using tvrx::TChainArticleLists;

// Row 7 of the bad file has a price that is no number.
const QString kChainFilesScript = QStringLiteral(R"(
import sys, openpyxl, xlwt
head = ["Артикул", "Наименование", "Цена", "Фасовка", "Штрих-код", "Доп1", "Доп2", "Доп3", "Доп4", "Доп5", "Доп6", "Доп7"]
rows = [
    ["М-01", "Молоко «Весёлый молочник» 3,2% 1 л", 89.9, 12, "4601234567890", None, "полка 3"],
    [1002, "Кефир 1%", "54,50", "6"],
    ["СЫР-7", "Сыр \"Российский\" вес.", 650, 0.5, 4607000000001, None, None, None, None, None, None, "примечание"],
    ["Ё-4", "Ёлочные игрушки", None, None],
]
def save(name, data):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append(head)
    for r in data:
        ws.append(r)
    wb.save(sys.argv[1] + name + ".xlsx")
    book = xlwt.Workbook(encoding="utf-8")
    sh = book.add_sheet("Лист1")
    for i, r in enumerate([head] + data):
        for j, v in enumerate(r):
            if v is not None:
                sh.write(i, j, v)
    book.save(sys.argv[1] + name + ".xls")
save("good", rows)
save("bad", rows + [["Х-6", "Хлеб", 30], ["Б-7", "Батон", "тридцать"], ["В-8", "Вода", 20]])
print("{}")
)");

// Checks that lists of a trading network's articles are imported from spreadsheets, edited in a
// dataset and linked to the company's own goods. The import tests write real workbooks into a
// temporary folder with Python, and in one case LibreOffice, and read the resulting table back as
// one string. The last test follows a single article through its life: added, linked, renamed,
// unlinked and deleted, each step relying on the one before. SetUp provides two counterparties, so
// that imports into one can be seen to leave the other alone, and one warehouse with article A1.
class ChainArticlesModelTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or a fatal failure in the base class only returns from its own SetUp, so without
        // this check the lines below would go on without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        for (const char *code : {"СЕТЬ", "ПОСТ"})
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :n)",
                      {{"c", QString::fromUtf8(code)}, {"n", QStringLiteral("ООО ") + QString::fromUtf8(code)}});
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES ('Основной')");
        // The warehouse just inserted has the highest id, which the links need later.
        sclad = db().scalar("SELECT MAX(ID_SCLAD) FROM SCLAD_R").toInt();
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC) VALUES ('A1', :s, 'Чай')", {{"s", sclad}});
    }
    // The list of one counterparty in order of insertion, with fields joined by spaces and rows by
    // " | ". Empty fields still leave their space, which explains the runs of blanks in the
    // expected strings.
    QString list(const char *code = "СЕТЬ")
    {
        return rowsOf("SELECT EXT_ART, EXT_NAME, EXT_PRICE, EXT_FAS, EXT_CODE, EXT_ADD2, EXT_ADD7 FROM SCL_EXT_ARTIC"
                      " WHERE N_USER = :c ORDER BY ID_EXT",
                      {{"c", QString::fromUtf8(code)}});
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // Converts a workbook to .xls through LibreOffice, giving it a profile inside the temporary
    // folder. The result is the path of the new file, and it is empty when none was made.
    QString officeCopy(const QString &source, const QString &folder)
    {
        return mrl::officetest::officeConvert(source, QStringLiteral("xls"), path(folder), path(QStringLiteral("profile")));
    }
    // Deleted with its contents when the fixture is destroyed, so files do not pass from one test
    // to another.
    QTemporaryDir dir;
    int sclad = 0;
};

// The same four rows written by three programs must give the same list, although the programs
// store numbers and text differently.
TEST_P(ChainArticlesModelTest, SpreadsheetsOfOtherProgramsImportAlike)
{
    // The script joins this argument and the file name directly, so the trailing slash is needed.
    mrl::officetest::runPython(kChainFilesScript, {dir.path() + u'/'});
    QList<std::pair<const char *, QString>> files = {{"openpyxl .xlsx", path(QStringLiteral("good.xlsx"))},
                                                     {"xlwt .xls", path(QStringLiteral("good.xls"))},
                                                     {"LibreOffice .xls", officeCopy(path(QStringLiteral("good.xlsx")), "lo")}};
    // Shows the conversions: the numeric code 1002 becomes text without decimals, the text "54,50"
    // becomes the number 54.5, the numeric barcode keeps all its digits, and a missing price or
    // packing becomes 0. Values in the seventh and twelfth columns land in EXT_ADD2 and EXT_ADD7.
    const QString expected = QStringLiteral("М-01 Молоко «Весёлый молочник» 3,2% 1 л 89.9 12 4601234567890 полка 3  | "
                                            "1002 Кефир 1% 54.5 6    | "
                                            "СЫР-7 Сыр \"Российский\" вес. 650 0.5 4607000000001  примечание | "
                                            "Ё-4 Ёлочные игрушки 0 0   ");
    for (const auto &[producer, file] : files) {
        SCOPED_TRACE(producer);
        ASSERT_FALSE(file.isEmpty()) << "LibreOffice made no file";
        // Empties the list for the next file; otherwise its rows would meet those of the previous
        // one and not count as added.
        db().exec("DELETE FROM SCL_EXT_ARTIC");
        const tvrx::TChainImportResult r = tvrx::ImportChainArticleFile(db(), QStringLiteral("СЕТЬ"), file, false);
        EXPECT_EQ(r.rows, 4);
        EXPECT_EQ(r.added, 4);
        EXPECT_EQ(list(), expected);
        // Again, replacing: everything replaced, nothing new.
        const tvrx::TChainImportResult again = tvrx::ImportChainArticleFile(db(), QStringLiteral("СЕТЬ"), file, true);
        // The rows are recognized by their article codes, so importing the same file again
        // replaces four and adds none.
        EXPECT_EQ(again.replaced, 4);
        EXPECT_EQ(again.added, 0);
        EXPECT_EQ(tvrx::ChainImportReport(again),
                  "Данные успешно приняты\nНовых товаров: 0, заменено: 4, оставлено без изменений: 0");
    }
    // The counterparty that was not named in the import has received nothing.
    EXPECT_EQ(list("ПОСТ"), "");
}

// A file that cannot be read in full must leave the existing list exactly as it was, and the
// message has to name the file and, for a bad value, its row and article.
TEST_P(ChainArticlesModelTest, BadFilesImportNothing)
{
    mrl::officetest::runPython(kChainFilesScript, {dir.path() + u'/'});
    // Fills the list first: with an empty one, a failed import that had deleted the old rows would
    // go unnoticed.
    tvrx::ImportChainArticleFile(db(), QStringLiteral("СЕТЬ"), path(QStringLiteral("good.xls")), false);
    const QString before = list();
    // Plain text under an .xls name: the file is judged by its contents, not its extension.
    QFile text(path(QStringLiteral("list.xls")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Артикул;Цена\n");
    text.close();
    mrl::officetest::runPython(QStringLiteral("import sys, openpyxl\nopenpyxl.Workbook().save(sys.argv[1])\nprint('{}')"),
                               {path(QStringLiteral("empty.xlsx"))});
    // The row number is that of the sheet, heading included: heading 1, four good rows 2 to 5,
    // "Х-6" in row 6 and the bad "Б-7" in row 7. Good rows stand on both sides of the bad one, so
    // a partial import would show.
    const struct {
        const char *file;
        const char *message;
    } cases[] = {
        {"bad.xlsx", "Файл \"bad.xlsx\"\nСтрока 7: цена товара \"Б-7\" не число: \"тридцать\"\nДанные не приняты"},
        {"bad.xls", "Файл \"bad.xls\"\nСтрока 7: цена товара \"Б-7\" не число: \"тридцать\"\nДанные не приняты"},
        {"list.xls", "Файл \"list.xls\" не является книгой Excel (.xls, .xlsx)"},
        {"empty.xlsx", "Первый лист файла \"empty.xlsx\" пуст"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        try {
            // Replacing is allowed here, so the list is protected by the refusal alone and not by
            // the option.
            tvrx::ImportChainArticleFile(db(), QStringLiteral("СЕТЬ"), path(QString::fromUtf8(c.file)), true);
            // Reached only if nothing was thrown. It records the failure and lets the loop
            // continue with the next file.
            ADD_FAILURE() << "imported";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(list(), before);
    }
}

TEST_P(ChainArticlesModelTest, ListPostsAtOnceAndLinksFollowTheArticle)
{
    // Runs a call and returns the message it was refused with, or "(done)" if it went through, so
    // that refusals can be compared as plain text.
    auto refusal = [](const std::function<void()> &call) {
        try {
            call();
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return QStringLiteral("(done)");
    };
    TChainArticleLists lists(db());
    lists.openCounterparties();
    // The register has two counterparties, but neither has any articles yet, and only those with a
    // list are shown.
    EXPECT_TRUE(lists.counterparties().isEmpty());
    // A counterparty from the register has a list to fill, kept locally.
    lists.addCounterparty(QStringLiteral("СЕТЬ"), QStringLiteral("ООО СЕТЬ"));
    EXPECT_EQ(lists.currentCode(), "СЕТЬ");
    lists.openArticles();
    // A reference to the dataset owned by the lists object, used until the end of the test; it is
    // not a snapshot.
    mrl::data::SqlDataSet &a = lists.articles();
    EXPECT_EQ(a.fieldByName(QStringLiteral("EXT_FAS")).displayLabel(), "Фасовка");
    EXPECT_FALSE(a.fieldByName(QStringLiteral("EXT_CODE")).isVisible());
    a.append();
    a.fieldByName(QStringLiteral("EXT_ART")).setValue(QStringLiteral("N-1"));
    a.fieldByName(QStringLiteral("EXT_NAME")).setValue(QStringLiteral("Новый"));
    // Writes to the table at once, with no separate step to apply changes.
    a.post();
    // Its key is known at once, so it can be chosen.
    const qint64 id = a.fieldByName(QStringLiteral("ID_EXT")).value().toLongLong();
    EXPECT_EQ(db().scalar("SELECT ID_EXT FROM SCL_EXT_ARTIC WHERE EXT_ART = 'N-1'").toLongLong(), id);
    EXPECT_FALSE(a.fieldByName(QStringLiteral("US_CREATE")).asString().isEmpty());
    EXPECT_EQ(list(), "N-1 Новый 0 0   ");
    a.append();
    a.fieldByName(QStringLiteral("EXT_ART")).setValue(QStringLiteral("N-1"));
    a.fieldByName(QStringLiteral("EXT_NAME")).setValue(QStringLiteral("Второй"));
    // The duplicate code is refused at post, and the row remains in editing until it is cancelled
    // below.
    EXPECT_EQ(refusal([&] { a.post(); }), "Товар с артикулом \"N-1\" уже есть");
    a.cancel();

    tvrx::TArtExtDataModule links(db());
    // A link needs an article on our side, so adding one before open is refused.
    EXPECT_EQ(refusal([&] { links.addLink(id); }), "Сначала выберите товар");
    links.open(QStringLiteral("A1"), sclad);
    links.addLink(id);
    ASSERT_EQ(links.links().recordCount(), 1);
    EXPECT_EQ(links.links().fieldByName(QStringLiteral("NAME_USER")).asString(), "ООО СЕТЬ");
    EXPECT_EQ(links.links().fieldByName(QStringLiteral("EXT_NAME")).displayLabel(), "Наименование");
    EXPECT_FALSE(links.links().fieldByName(QStringLiteral("EXT_CODE")).isVisible());
    EXPECT_EQ(refusal([&] { links.addLink(id); }), "Товар уже связан с выбранным товаром торговой сети");
    EXPECT_EQ(links.links().recordCount(), 1);

    // Brings the dataset to the linked row, because deleteRecord acts on the current one.
    a.locate(QStringLiteral("ID_EXT"), id);
    EXPECT_EQ(refusal([&] { a.deleteRecord(); }),
              "Товар с артикулом \"N-1\" связан с нашим товаром (товарами). Удаление невозможно");
    // The refused deletion must leave the row in the dataset too, not just in the table.
    EXPECT_EQ(a.recordCount(), 1);
    a.edit();
    a.fieldByName(QStringLiteral("EXT_NAME")).setValue(QStringLiteral("Новое имя"));
    a.fieldByName(QStringLiteral("EXT_PRICE")).setValue(12.5);
    a.post();
    // The links were read before the renaming, so they are opened again to show the new name.
    links.open(QStringLiteral("A1"), sclad);
    EXPECT_EQ(links.links().fieldByName(QStringLiteral("EXT_NAME")).asString(), "Новое имя");
    // With the link gone, nothing prevents the deletion that was refused above.
    links.removeCurrent();
    EXPECT_TRUE(links.links().isEmpty());
    a.deleteRecord();
    EXPECT_EQ(list(), "");
    lists.openCounterparties();
    // Once its last article is deleted, the counterparty drops out of the list on the next
    // opening.
    EXPECT_TRUE(lists.counterparties().isEmpty());
}

MAREL_DB_ENGINES(ChainArticlesModelTest);

} // namespace
