// The lots directory: a lot with two bar codes listed twice, the bar-code
// filters, layout rows becoming columns only for the list's fields, and the
// export file byte for byte (cp1251, tabs, CR LF), refused whole for a name
// outside cp1251 or a folder it cannot write, the old file kept.

#include "stockmini/model/LotsDirectory.h"
#include "stockmini/model/tests/CustodyDb.h"

#include "server/documents/DemoCustody.h"

#include "platform/base/Errors.h"
#include "platform/base/CodePage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace stockmini;

class LotsDirectoryTest : public stockmini::testing::CustodyDbTest {
protected:
    void SetUp() override
    {
        CustodyDbTest::SetUp();
        if (IsSkipped())
            return;
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR, CENA_ARTIC) VALUES"
                  " ('A1', :w, 'Ящик', 'ТОВАР', 12.5), ('B2', :w, 'Мешок', 'ТОВАР', 3)",
                  {{"w", w}});
        // B2's lot gets no bar code, and D1#9 lies in the other warehouse, so it must be missing
        // from every list below.
        db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK) VALUES"
                  " ('A1', :w, 'D1#1', :d, 5), ('B2', :w, 'D1#2', :d, 7), ('A1', :o, 'D1#9', :d, 1)",
                  {{"w", w}, {"o", other}, {"d", QDate(2026, 3, 1)}});
        db().exec("INSERT INTO SCL_CODE (ARTIC, PARTIA, BARCODE) VALUES ('A1', 'D1#1', '4600000000011'),"
                  " ('A1', 'D1#1', '4600000000028')");
    }
    // Finds both columns by name, so the list may order its fields freely, but it has to contain
    // the two. A lot without a bar code is written with "-", which keeps a NULL apart from an
    // empty code.
    static QStringList lots(const LotsList &l)
    {
        QStringList out;
        const qsizetype lot = l.fields.indexOf("PARTIA"), code = l.fields.indexOf("BARCODE");
        for (const QVariantList &r : l.rows)
            out << r[lot].toString() + "/" + (r[code].isNull() ? QStringLiteral("-") : r[code].toString());
        return out;
    }
    // "(none)" tells a file that cannot be opened from one that is there but empty.
    static QByteArray file(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }
};

TEST_P(LotsDirectoryTest, TheListByBarcodeAndItsColumns)
{
    const struct {
        BarcodeFilter filter;
        QStringList expected;
    } cases[] = {
        {BarcodeFilter::All, {"D1#1/4600000000011", "D1#1/4600000000028", "D1#2/-"}},
        {BarcodeFilter::WithBarcode, {"D1#1/4600000000011", "D1#1/4600000000028"}},
        {BarcodeFilter::WithoutBarcode, {"D1#2/-"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lots(ReadLots(db(), w, c.filter)), c.expected);

    // A user without layout rows gets no columns at all, not a default set.
    EXPECT_TRUE(LotLayoutColumns(db(), "kladov").isEmpty());
    // One row for each rule: a field name in small letters, a hidden column, a name the list does
    // not have, and a row of another user. The first two are also stored against their display
    // order.
    db().exec("INSERT INTO scl_tabscl (username, tablename, fieldname, displaywidth, display_index, visible, dislaylabel)"
              " VALUES ('kladov', 'tablepart', 'BARCODE', 20, 2, :y, 'Штрихкод'),"
              " ('kladov', 'tablepart', 'partia', 10, 1, :y, 'Партия'),"
              " ('kladov', 'tablepart', 'OSTATOK', 10, 3, :n, 'Остаток'),"
              " ('kladov', 'tablepart', 'DROP TABLE', 10, 4, :y, 'Чужое'),"
              " ('other', 'tablepart', 'SROK', 10, 1, :y, 'Дата')",
              {{"y", true}, {"n", false}});
    QStringList columns;
    for (const LayoutColumn &c : LotLayoutColumns(db(), "kladov"))
        columns << QStringLiteral("%1 %2 %3").arg(c.field, c.title).arg(c.width);
    // The order follows display_index, so PARTIA comes before BARCODE. The field name is brought
    // to capitals, and the stored width is multiplied by 6: 10 gives 60 and 20 gives 120.
    EXPECT_EQ(columns, QStringList({"PARTIA Партия 60", "BARCODE Штрихкод 120"}));
}

// The demo login's layout names only fields the list has (a misspelt one
// would silently lose its column); written twice it stays one row a field.
TEST_P(LotsDirectoryTest, TheDemoLayoutShowsEachOfItsColumns)
{
    mrl::db::Database database = db();
    for (int pass = 0; pass < 2; ++pass)
        srv::FillDemoLotLayout(database, "demo");
    QStringList fields;
    for (const LayoutColumn &c : LotLayoutColumns(db(), "demo"))
        fields << c.field;
    EXPECT_EQ(fields, QStringList({"ARTICUL", "NAME_ARTIC", "PARTIA", "SROK", "OSTATOK", "BARCODE", "CENA_ARTIC"}));
    // Seven rows for the seven columns above: each stored row became a column, and the second pass
    // added none.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scl_tabscl WHERE username = 'demo'"), "7");
}

TEST_P(LotsDirectoryTest, TheExportFileAndItsRefusals)
{
    QTemporaryDir dir;
    // Out and DATA do not exist in the fresh folder, so the export has to create both.
    const QString path = dir.filePath("Out/DATA/Sprav.txt");
    ExportLots(ReadLots(db(), w, BarcodeFilter::All), path);
    // A line is bar code, name and price. The lot is not written, so A1's two lines differ in the
    // bar code alone. B2 has no code and its line begins with the tab, which keeps the number of
    // fields the same.
    EXPECT_EQ(file(path), mrl::codepage::toCp1251("4600000000011\tЯщик\t12.5\r\n4600000000028\tЯщик\t12.5\r\n"
                                                  "\tМешок\t3\r\n"));
    // The shorter list must replace the file whole, with nothing of the three lines left behind.
    // This content is also what the refusals below have to preserve.
    ExportLots(ReadLots(db(), w, BarcodeFilter::WithoutBarcode), path);
    EXPECT_EQ(file(path), mrl::codepage::toCp1251("\tМешок\t3\r\n"));

    // The character 中 has no place in cp1251, so the name cannot be written without loss.
    db().exec("UPDATE SCL_ARTC SET NAME_ARTIC = 'Ящик 中' WHERE COD_ARTIC = 'A1'");
    try {
        ExportLots(ReadLots(db(), w, BarcodeFilter::All), path);
        ADD_FAILURE() << "exported";
    } catch (const mrl::Error &e) {
        // The message begins with the lot, which lets the user find the article whose name has to
        // be corrected.
        EXPECT_TRUE(e.message().startsWith("Партия «D1#1»")) << e.message().toStdString();
    }
    // A write straight into the target would have emptied or cut the file by the time the name
    // failed.
    EXPECT_EQ(file(path), mrl::codepage::toCp1251("\tМешок\t3\r\n"));

    // A folder in place of the file's own folder: nothing can be written.
    QFile(dir.filePath("blocked")).open(QIODevice::WriteOnly);
    // "blocked" exists as a plain file, so no folder of that name can be made to hold the export.
    EXPECT_THROW(ExportLots(ReadLots(db(), w, BarcodeFilter::WithoutBarcode), dir.filePath("blocked/Sprav.txt")),
                 mrl::Error);
    EXPECT_EQ(file(path), mrl::codepage::toCp1251("\tМешок\t3\r\n"));
}

MAREL_DB_ENGINES(LotsDirectoryTest);

} // namespace
