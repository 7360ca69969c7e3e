// The catalogue updated from a file: how the file is read (encodings,
// header, comments, cells of several lines), a spreadsheet's CSV saved by
// LibreOffice in both encodings, the ".bad" file loaded back, and a
// database error that leaves nothing applied.

#include "tvrx_cs/catalogue/model/CatalogueFileUpdate.h"

#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/office/testing/OutsideReader.h"
#include "testing/BuildTree.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using tvrx::TCatalogueFile;

// A file that cannot be opened reads as an empty array, so a missing file and an empty one look
// the same to the caller.
QByteArray catalogueFileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held. The ASSERT needs a void function and ends only this helper, not
// the calling test. The file is closed when the helper returns, so the loader then sees all the
// bytes.
void writeCatalogueBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// "line:text" of every record, joined by " | ".
QString recordsOf(const TCatalogueFile &file)
{
    QStringList out;
    for (const auto &r : file.records)
        out << QString::number(r.line) + QLatin1Char(':') + r.text;
    return out.join(QStringLiteral(" | "));
}

TEST(CatalogueFileRead, EncodingHeaderCommentsAndRecords)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("goods.csv"));
    const struct {
        QByteArray bytes;
        const char *records;
        bool utf8, bom;
    } cases[] = {
        {mrl::codepage::toCp1251(QStringLiteral("ARTICUL;NAME\r\nA1;Гвоздь\r\n//Нет цены\r\nA2;Болт\r\n")),
         "2:A1;Гвоздь | 4:A2;Болт", false, false},
        {QStringLiteral("\"ARTICUL\";\"NAME\"\nA1;\"Две\nстроки\"\n\nA2;x").toUtf8(), "2:A1;\"Две\nстроки\" | 5:A2;x", true,
         false},
        {QByteArray("\xEF\xBB\xBF") + QStringLiteral("A1;Гвоздь\n").toUtf8(), "1:A1;Гвоздь", true, true},
        // Only the first line can be the header; a stray quote opens no field.
        {QByteArray("A1;5\" pipe\nARTICUL;x\n"), "1:A1;5\" pipe | 2:ARTICUL;x", false, false},
        {QByteArray("ARTICUL;NAME;UNIT\r\n"), "", false, false},
    };
    for (const auto &c : cases) {
        writeCatalogueBytes(path, c.bytes);
        const TCatalogueFile file = tvrx::LoadCatalogueFile(path);
        EXPECT_EQ(recordsOf(file), QString::fromUtf8(c.records)) << c.bytes.toStdString();
        EXPECT_EQ(file.utf8, c.utf8) << c.bytes.toStdString();
        EXPECT_EQ(file.bom, c.bom) << c.bytes.toStdString();
        // Holds for the header-only case too: a file without records is not "empty", while the
        // zero-byte file below is.
        EXPECT_FALSE(file.isEmpty());
    }

    writeCatalogueBytes(path, {});
    EXPECT_TRUE(tvrx::LoadCatalogueFile(path).isEmpty());
    // The explicit length of 8 keeps the NUL byte inside the array; without it the literal would
    // end at "x" and the refusal would not be tested.
    writeCatalogueBytes(path, QByteArray("A1;x\0;y\n", 8));
    EXPECT_THROW(tvrx::LoadCatalogueFile(path), mrl::Error);
    EXPECT_THROW(tvrx::LoadCatalogueFile(dir.filePath(QStringLiteral("none.csv"))), mrl::Error);
    EXPECT_THROW(tvrx::LoadCatalogueFile(dir.path()), mrl::Error);
    // The extension is replaced in the file name alone: the dot in the folder "b.c" is left as it
    // is, and a name without an extension gets ".bad" appended.
    EXPECT_EQ(tvrx::CatalogueBadFilePath(QStringLiteral("/a/b.c/goods.csv")), QStringLiteral("/a/b.c/goods.bad"));
    EXPECT_EQ(tvrx::CatalogueBadFilePath(QStringLiteral("/a/goods")), QStringLiteral("/a/goods.bad"));
}

// Starts each test with one warehouse and one article, A1 at price 5, so that a file naming A1
// exercises an update and other codes an insert. The tests write a file into `dir`, run it through
// apply() and compare goods() with the expected text.
class CatalogueFileUpdateTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A fatal failure in the base SetUp does not stop this function by itself, and the inserts
        // below need a working database.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        sclad = insertWarehouse(QStringLiteral("Основной"));
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, EDIN_IZMER, CENA_ARTIC, NDS_ARTIC)"
                  " VALUES ('A1', :w, 'Гвоздь', 'шт', 5, 20)",
                  {{"w", sclad}});
    }

    // Gives the goods as one string, columns parted by a space and rows by " | ", in article
    // order. An empty last column leaves a trailing space, as in the expected text for C1.
    QString goods()
    {
        return rowsOf("SELECT COD_ARTIC, NAME_ARTIC, EDIN_IZMER, CENA_ARTIC, NDS_ARTIC, NGROUP_TVR FROM SCL_ARTC"
                      " ORDER BY COD_ARTIC");
    }

    // Loads and applies in one step, for the fixture's warehouse. The ".bad" file of rejected
    // records lands beside `path`.
    tvrx::TCatalogueFileResult apply(const QString &path)
    {
        return tvrx::ApplyCatalogueFile(db(), tvrx::LoadCatalogueFile(path), sclad);
    }

    QTemporaryDir dir;
    int sclad = 0;
};

// A spreadsheet of five goods, two of them wrong, saved as ";" CSV by LibreOffice.
TEST_P(CatalogueFileUpdateTest, SpreadsheetCsvInBothEncodings)
{
    const QString office = mrl::officetest::officeProgram();
    // A missing outside program skips the test instead of failing it.
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "python3 is not installed";
    const QString xlsx = dir.filePath(QStringLiteral("goods.xlsx"));
    QProcess py;
    // The target path is passed as an argument, so the script needs no quoting of it. Exit code 3
    // is kept for a missing openpyxl, to part that skip from a real failure. The sheet mixes
    // awkward but valid cells (a separator, quotes and a line break inside a cell, a price typed
    // as text) with a row lacking its article and one whose price is a word.
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys
try:
    import openpyxl
except ImportError:
    sys.exit(3)
wb = openpyxl.Workbook()
ws = wb.active
ws.append(["ARTICUL", "NAME", "UNIT", "PRICE", "NDS", "GROUP", "OKDP"])
ws.append(["A1", "Гвоздь 100 мм", "кг", 12.5, 20, "Крепёж", None])
ws.append(["B8", 'Болт; М8 "оцинк."', "шт", "1 234,50", 20, "Крепёж", "2594"])
ws.append(["C1", "Шуруп\nсаморез", "шт", 0.75, 10, None, None])
ws.append([None, "Без артикула", "шт", 1, 20, None, None])
ws.append(["D4", "Дюбель", "шт", "дорого", 20, None, None])
wb.save(sys.argv[1])
)"), xlsx});
    ASSERT_TRUE(py.waitForFinished(60000));
    if (py.exitCode() == 3)
        GTEST_SKIP() << "python3-openpyxl is not installed";
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();

    // The passes differ in quoting as well as in encoding, so the loader meets both fully quoted
    // and sparingly quoted cells.
    const struct {
        const char *name;
        int charset; // LibreOffice's: 34 Windows-1251, 76 UTF-8
        const char *quoteAll;
    } encodings[] = {{"cp1251", 34, "true"}, {"utf8", 76, "false"}};
    for (const auto &e : encodings) {
        SCOPED_TRACE(e.name);
        const QString out = dir.filePath(QString::fromLatin1(e.name));
        QProcess p;
        // A user profile inside the temporary folder keeps the conversion apart from the user's
        // settings and from a LibreOffice that is already running.
        p.start(office, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                         QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                         QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,%1,1,,1049,%2,true,false")
                             .arg(e.charset)
                             .arg(QLatin1String(e.quoteAll)),
                         QStringLiteral("--outdir"), out, xlsx});
        ASSERT_TRUE(p.waitForFinished(120000)) << "soffice did not finish";
        const QString csv = out + QStringLiteral("/goods.csv");
        ASSERT_TRUE(QFile::exists(csv)) << p.readAllStandardError().toStdString();
        // A line typed in by hand, with a field missing.
        QFile hand(csv);
        // Appended in the file's own encoding, since one file is read with one encoding. The line
        // has six fields, the last of them empty, where seven are needed.
        ASSERT_TRUE(hand.open(QIODevice::Append));
        hand.write(e.charset == 34 ? mrl::codepage::toCp1251(QStringLiteral("E5;Шайба;шт;1;20;\n"))
                                   : QStringLiteral("E5;Шайба;шт;1;20;\n").toUtf8());
        // Flushes the line to disk before apply() reads the file.
        hand.close();

        const tvrx::TCatalogueFileResult r = apply(csv);
        // Applied are A1, B8 and C1; rejected are the row without an article, the price in words
        // and the short line added by hand.
        EXPECT_EQ(r.applied, 3);
        EXPECT_EQ(r.rejected, 3);
        // A1 is updated from its starting values, and the text "1 234,50" has become the number
        // 1234.5.
        EXPECT_EQ(goods(), QStringLiteral("A1 Гвоздь 100 мм кг 12.5 20 Крепёж | B8 Болт; М8 \"оцинк.\" шт 1234.5 20 Крепёж"
                                          " | C1 Шуруп\nсаморез шт 0.75 10 "));
        ASSERT_EQ(r.badFile, out + QStringLiteral("/goods.bad"));
        const QByteArray bytes = catalogueFileBytes(r.badFile);
        const QString bad = e.charset == 34 ? mrl::codepage::fromCp1251(bytes) : QString::fromUtf8(bytes);
        // The source's encoding.
        EXPECT_EQ(bytes, e.charset == 34 ? mrl::codepage::toCp1251(bad) : bad.toUtf8());
        // The text is Cyrillic, so its bytes differ between the two encodings; this makes sure the
        // comparison above can tell them apart.
        EXPECT_EQ(e.charset == 34, bytes != bad.toUtf8());
        const QStringList lines = bad.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Three rejected records, each a reason line followed by the record itself: reasons stand
        // at 0, 2 and 4, records at 1, 3 and 5.
        ASSERT_EQ(lines.size(), 6) << bad.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("//Не указан артикул"));
        EXPECT_TRUE(lines[1].startsWith(QLatin1Char(';')) && lines[1].contains(QStringLiteral("Без артикула")))
            << lines[1].toStdString();
        EXPECT_EQ(lines[2], QStringLiteral("//Цена «дорого» — не число"));
        EXPECT_TRUE(lines[4].startsWith(QStringLiteral("//Полей в строке 6, а нужно 7"))) << lines[4].toStdString();

        // Corrected, the ".bad" loads as it is: its reasons are comments.
        QString fixed = bad;
        // Multiline mode lets ^ match at each line's start, so the record with the empty article
        // gets the code F6.
        fixed.replace(QRegularExpression(QStringLiteral("^;"), QRegularExpression::MultilineOption), QStringLiteral("F6;"));
        fixed.replace(QStringLiteral("дорого"), QStringLiteral("3,5"));
        // One more separator supplies the missing seventh field.
        fixed.replace(QStringLiteral("E5;Шайба;шт;1;20;"), QStringLiteral("E5;Шайба;шт;1;20;;"));
        // The ".bad" file itself is now the source, in the encoding it was written in.
        writeCatalogueBytes(r.badFile, e.charset == 34 ? mrl::codepage::toCp1251(fixed) : fixed.toUtf8());
        const tvrx::TCatalogueFileResult again = apply(r.badFile);
        EXPECT_EQ(again.applied, 3);
        EXPECT_EQ(again.rejected, 0);
        EXPECT_EQ(rowsOf("SELECT COD_ARTIC, CENA_ARTIC FROM SCL_ARTC WHERE COD_ARTIC IN ('D4', 'E5', 'F6') ORDER BY 1"),
                  QStringLiteral("D4 3.5 | E5 1 | F6 1"));
        // Brings the goods back to A1 alone, so the second encoding again makes one update and two
        // inserts. A1 keeps the values of the first pass.
        db().exec("DELETE FROM SCL_ARTC WHERE COD_ARTIC <> 'A1'");
    }
}

TEST_P(CatalogueFileUpdateTest, ADatabaseErrorAtLine500LeavesNothing)
{
    const QString path = dir.filePath(QStringLiteral("goods.csv"));
    const QString badPath = dir.filePath(QStringLiteral("goods.bad"));
    // An older ".bad" file is in place beforehand, to show that a failed run leaves it untouched
    // and a finished one replaces it.
    writeCatalogueBytes(badPath, "//an older run\r\nA1;x\r\n");
    QByteArray text = "ARTICUL;NAME;UNIT;PRICE;NDS;GROUP;OKDP\r\nA1;Переименован;;;;;\r\nbad line\r\n";
    for (int i = 4; i <= 600; ++i)
        text += mrl::codepage::toCp1251(QStringLiteral("N%1;Товар %1;шт;%1;20;;\r\n").arg(i));
    writeCatalogueBytes(path, text);

    const QString before = goods();
    // The article of line 500 meets a real database error, wherever the
    // procedures run.
    injectWriteFailure("catalogue_fail", "INSERT", "SCL_ARTC", "NEW.COD_ARTIC = 'N500'");
    try {
        apply(path);
        ADD_FAILURE() << "no error";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Ошибка в строке 500 файла"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Справочник не изменен"))) << e.message().toStdString();
    }
    EXPECT_EQ(goods(), before);
    // goods() does not look at ds_artc, so rows left behind there need a check of their own.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM ds_artc"), QStringLiteral("0"));
    EXPECT_EQ(catalogueFileBytes(badPath), QByteArray("//an older run\r\nA1;x\r\n"));

    // The same file without the error: one rejection, the older ".bad" replaced.
    removeWriteFailure("catalogue_fail", "SCL_ARTC");
    const tvrx::TCatalogueFileResult r = apply(path);
    // 600 lines less the header and the malformed line: A1 plus the 597 articles N4 to N600.
    EXPECT_EQ(r.applied, 598);
    EXPECT_EQ(r.rejected, 1);
    // "bad line" holds no separator and so counts as one field. It is written back with the
    // source's CRLF.
    EXPECT_TRUE(catalogueFileBytes(badPath).startsWith(mrl::codepage::toCp1251(QStringLiteral("//Полей в строке 1"))));
    EXPECT_TRUE(catalogueFileBytes(badPath).endsWith("\r\nbad line\r\n"));
}

// Has no goods of its own, because the test fills the whole demo company.
class CatalogueDemoFileTest : public marel::testing::CompanyDbTest {
protected:
    QTemporaryDir dir;
};

// The demo's catalogue file on the demo company: its two wrong lines, and
// nothing yet of the products the customer-relations catalogue offers.
TEST_P(CatalogueDemoFileTest, TwoLinesOfTheDemoFileAreWrong)
{
    srv::installProcedures();
    mrl::db::Database database = db();
    srv::FillDemoCompany(database, QDate(2024, 3, 15));
    const QString path = dir.filePath(QStringLiteral("catalogue.csv"));
    // Works on a copy, because the ".bad" file is written beside its source and would otherwise
    // land in the demo folder.
    ASSERT_TRUE(QFile::copy(marel::testing::BuildTreePath(QStringLiteral("../demo/catalogue.csv")), path));
    // The file is applied to the warehouse that holds D000001; MIN settles on one should several
    // hold it.
    const int main = db().scalar("SELECT MIN(ID_SCLAD) FROM SCL_ARTC WHERE COD_ARTIC = 'D000001'").toInt();
    // Counted before the file is applied, on the freshly filled company.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_ARTC A JOIN CRM_PRODUCT P ON P.pr_articul = A.COD_ARTIC"
                     " WHERE P.pr_articul LIKE 'K2%'"),
              QStringLiteral("0"));
    const tvrx::TCatalogueFileResult r = tvrx::ApplyCatalogueFile(db(), tvrx::LoadCatalogueFile(path), main);
    EXPECT_EQ(r.applied, 8);
    EXPECT_EQ(r.rejected, 2);
    const QStringList bad = mrl::codepage::fromCp1251(catalogueFileBytes(r.badFile)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Two rejected records, each with its reason line before it.
    ASSERT_EQ(bad.size(), 4);
    EXPECT_TRUE(bad[0].startsWith(QStringLiteral("//Полей в строке 6"))) << bad[0].toStdString();
    EXPECT_EQ(bad[2], QStringLiteral("//Цена «договорная» — не число"));
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, CENA_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :w AND COD_ARTIC IN ('D000001', 'K100007')"
                     " ORDER BY 1",
                     {{"w", main}}),
              QStringLiteral("D000001 27.5 | K100007 1234"));
}

MAREL_DB_ENGINES(CatalogueFileUpdateTest);
MAREL_DB_ENGINES(CatalogueDemoFileTest);

} // namespace
