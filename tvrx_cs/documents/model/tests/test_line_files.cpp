// The line exports (bar-coded text, the terminal file, the dBASE table)
// and the import of lines from files, on both engines: the files are read
// by outside readers (dbfread, python3-dbf) and the dBASE file comes back
// in through the import.

#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/GoodsDocument.h"
#include "tvrx_cs/documents/model/LineExports.h"
#include "tvrx_cs/documents/model/LineImport.h"
#include "tvrx_cs/documents/model/tests/LineFixture.h"

#include "platform/base/Errors.h"
#include "platform/office/testing/OutsideDbf.h"
#include "testing/Golden.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

using mrl::data::DataSet;

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// The ASSERT ends only this helper, not the test that called it: after a failed write the test
// goes on. The old content is cut off first, so a shorter text leaves no tail of a longer one, and
// the file is closed on return, before any import or export opens it.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Windows-1251 holds one character per byte, so lengths counted on the decoded text are also the
// widths in the file.
QString cp1251(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1251");
    return decoder.decode(bytes);
}

// Fixture for the file tests: a line engine wired to the document and database of LineDbTest,
// three goods with their bar codes, and a temporary folder. The hooks capture the fixture and read
// its members when called, so a test may change chosen, denied or specials after SetUp.
class LineFilesTest : public tvrx::testing::LineDbTest {
protected:
    void SetUp() override
    {
        LineDbTest::SetUp();
        // A skip in the base SetUp only returns from that function. Without this test the code
        // below would go on to use a database that may not be there.
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        // Made here and not in the constructor, because db() is ready only after the base SetUp.
        engine = std::make_unique<TDocLineEngine>(entry, db());
        engine->setDenied([this](const QString &code) { return denied.contains(code); });
        engine->lines.hooks.specials = [this](const QString &key) { return specials.value(key); };
        // Takes a copy of the hook set just above, so this line must stay after it. Copied
        // earlier, pricing would get the hook's previous value.
        engine->pricing.specials = engine->lines.hooks.specials;
        // Hands the stock part a null source of reservations. The cast makes the interface pointer
        // the return type of the lambda.
        engine->stock.reservations = [] { return static_cast<IGetTvrOstatok *>(nullptr); };
        engine->lines.hooks.chosenWarehouses = [this] { return chosen; };
        engine->Bind();
        adder = &engine->lines;
        // One warehouse is chosen, which the imports of text files need.
        // ABadFileLeavesThePageAsItWas adds a second one to see them refuse.
        chosen = {QString::number(w)};
        // The third argument is the catalogue price, which priced() shows when a file brings none.
        // The last two put 100 in stock, well above the quantities imported here, so the stock
        // question stays out of tests that are not about it.
        addGoods("A1", "Сахар-песок", 89.9, 100, 100);
        addGoods("B2", "Ручка «Гелевая»", 25, 100, 100);
        addGoods("C3", "Услуга доставки", 300, 100, 100);
        // The last argument but one is the kind of code, and kind 0 is the one exported. A1 has
        // one code of each kind, so an export that ignored the kind could give the wrong one.
        code("A1", {}, {}, 0, "4600000000011");
        code("A1", {}, {}, 1, "2000000000015"); // another kind: never exported
        // B2 has a code for one lot and a general one without batch or expiry. The two differ, so
        // a test can tell which of them was found.
        code("B2", "L1", QDate(2027, 1, 31), 0, "4600000000028");
        code("B2", {}, {}, 0, "4600000000035");
        code("D4", "", {}, 0, "4600000000042"); // an empty batch stored as ''
    }

    // Writes a bar code straight into the table. An empty QVariant is stored as NULL and an empty
    // string as '', a difference the D4 row depends on. The last argument is the quantity in one
    // package: with 6, a scanned quantity of 2 becomes 12 on the line.
    void code(const QString &art, const QVariant &batch, const QVariant &expiry, int kind, const QString &barcode,
              double kolc = 1)
    {
        db().exec("INSERT INTO SCL_CODE (ARTIC, PARTIA, SROK, BAR_KIND, BARCODE, KOLC) VALUES (:a, :p, :d, :k, :b, :q)",
                  {{"a", art}, {"p", batch}, {"d", expiry}, {"k", kind}, {"b", barcode}, {"q", kolc}});
    }

    // A line written straight into the page (no goods lookup).
    void line(const QString &art, const QString &name, double qty, const QString &batch = {}, QDate expiry = {},
              const QString &preOO = {})
    {
        DataSet &t = table();
        t.append();
        WriteLineField(t, "NAME_PREDM", art);
        WriteLineField(t, "nametovar", name);
        WriteLineField(t, "KOLC_PREDM", qty);
        // An empty batch goes in as null, not as an empty string, and the expiry and PRE_OO below
        // likewise. The line then looks like one whose lot was never filled in.
        WriteLineField(t, "PARTIA", batch.isEmpty() ? QVariant() : QVariant(batch));
        WriteLineField(t, "SROK_GODN", expiry.isValid() ? QVariant(expiry) : QVariant());
        WriteLineField(t, "PRE_OO", preOO.isEmpty() ? QVariant() : QVariant(preOO));
        WriteLineField(t, "ID_SCLAD", w);
        t.post();
    }

    // "article quantity price" of each line of the current page.
    QString priced()
    {
        // Walks the page by moving its current row and leaves it on the last one, so a caller that
        // edits or reads afterwards must set the row again. An empty page gives an empty string.
        // Whole numbers print without decimals: 3.0 comes out as 3.
        DataSet &t = table();
        QStringList out;
        for (int row = 0; row < t.rowCount(); ++row) {
            t.setCurrentRow(row);
            out << QStringLiteral("%1 %2 %3")
                       .arg(LineFieldText(t, "NAME_PREDM"))
                       .arg(LineFieldNumber(t, "KOLC_PREDM"))
                       .arg(LineFieldNumber(t, "Cena_PREDM"));
        }
        return out.join(QStringLiteral(" | "));
    }

    // Makes a fresh import at each call, so settings and bad rows don't pass from one case to the
    // next. The hook captures the fixture and not the local import, so it stays valid in the
    // returned object, and it reads badFile when the import asks.
    TDocLineImport importer()
    {
        TDocLineImport import(entry, *engine, db());
        import.hooks.chooseBadRowsFile = [this](const QString &) { return badFile; };
        return import;
    }

    // Stays null when the test is skipped.
    std::unique_ptr<TDocLineEngine> engine;
    // The warehouses chosen at login, as the engine's hook reports them at each call.
    QStringList chosen;
    // Every file of a test is made in here, and the folder goes with the fixture.
    QTemporaryDir dir;
    // The answer to the question where to save the rows not transferred. It is empty until a test
    // sets it.
    QString badFile;
};

// Looks lots up directly through LotBarcode, without a page, against the codes SetUp stored.
TEST_P(LineFilesTest, LotBarcodeMatchesAMissingBatchOrExpiryOnlyByAMissingOne)
{
    if (IsSkipped())
        return;
    struct Case {
        const char *what, *article, *batch;
        QDate expiry;
        bool useArtBarCod;
        const char *barcode;
    };
    // An expiry has to match to the day: B2 L1 of 31 January finds its code, 1 February finds
    // nothing. Without useArtBarCod a lot that has no code gets an empty string even though B2 has
    // a general one. With it the general code ...0035 steps in, but only after the lot's own has
    // been looked for. C3 has no codes, so the flag changes nothing there.
    const Case cases[] = {
        {"no batch, no expiry", "A1", "", {}, false, "4600000000011"},
        {"the no-batch mark", "A1", "\u00a0", {}, false, "4600000000011"},
        {"an empty batch stored as ''", "D4", "", {}, false, "4600000000042"},
        {"the lot's own code", "B2", "L1", QDate(2027, 1, 31), false, "4600000000028"},
        {"the batch without its expiry", "B2", "L1", {}, false, ""},
        {"another expiry", "B2", "L1", QDate(2027, 2, 1), false, ""},
        {"a lot without a code", "B2", "L2", {}, false, ""},
        {"a lot without a code, the general one", "B2", "L2", QDate(2027, 3, 1), true, "4600000000035"},
        {"the lot's own code before the general one", "B2", "L1", QDate(2027, 1, 31), true, "4600000000028"},
        {"goods without codes", "C3", "", {}, true, ""},
    };
    for (const Case &c : cases) {
        mrl::db::Database conn = db();
        EXPECT_EQ(LotBarcode(conn, c.article, QString::fromUtf8(c.batch), c.expiry, c.useArtBarCod),
                  QString::fromLatin1(c.barcode))
            << c.what;
    }
}

// Writes the same three lines in both layouts: mode 1 is the order, mode 0 the goods list. The
// order is compared as a whole with a stored file, the list by its widths and one row.
TEST_P(LineFilesTest, TerminalOrderFileByteForByte)
{
    if (IsSkipped())
        return;
    line("A1", "Сахар-песок", 12);
    line("B2", "Ручка «Гелевая»", 2.5, "L1", QDate(2027, 1, 31), "7");
    line("C3", "Услуга доставки", 1, {}, {}, "1234567890");
    const QString path = dir.filePath("ORDER.txt");
    // The flag goes both ways. Going in, it allows rows without a bar code to be written; coming
    // out, it tells whether any were.
    bool withoutBarcode = true;
    EXPECT_TRUE(ExportLinesToTerminal(path, table(), 1, withoutBarcode, db(), false));
    EXPECT_TRUE(withoutBarcode); // C3 has no code
    // A1 is found by its general code and B2 by its lot, so C3 alone raises the question. No
    // answer is queued here, and the export goes on as after a Yes.
    EXPECT_EQ(asked, QStringList{"Арт.C3: Отсутствует штрих-код. Продолжать экспорт?"});
    // Compares raw bytes, so the widths, the code page and the line ends are all fixed by the
    // stored file.
    EXPECT_TRUE(marel::testing::MatchesGolden("casio930", "ORDER.txt", fileBytes(path)));
    // As a goods list: the price with mark-up and the line's goods name.
    asked.clear();
    const QString list = dir.filePath("LIST.txt");
    EXPECT_TRUE(ExportLinesToTerminal(list, table(), 0, withoutBarcode, db(), false));
    const QStringList rows = cp1251(fileBytes(list)).split(QStringLiteral("\r\n"));
    // Three rows make four parts, because the text after the last line end is an empty one. A
    // missing final line end would give three.
    ASSERT_EQ(rows.size(), 4);
    // The bar code in 13, the price in 11 and the name in 48, with a comma between them: 74
    // characters. "Ручка «Гелевая»" has 15, so 33 blanks stand before it.
    EXPECT_EQ(rows[1].size(), 13 + 1 + 11 + 1 + 48);
    EXPECT_TRUE(rows[1].endsWith(QStringLiteral(",") + QStringLiteral("Ручка «Гелевая»").rightJustified(48))) << rows[1].toStdString();
    // The line carries batch L1 and its expiry, so the lot's own code is expected and not the
    // general ...0035.
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("4600000000028,"))) << rows[1].toStdString();
}

// Runs one page of four lines through different answers. C3 and D5 have no code, A1 and B2 have
// one, so two questions is the most a run can ask, and a row with a code stands both before and
// after the gap.
TEST_P(LineFilesTest, MissingBarcodeAnswersDecideWhatIsWritten)
{
    if (IsSkipped())
        return;
    line("A1", "Сахар-песок", 1);
    line("C3", "Услуга доставки", 2);
    // D5 is not among the goods at all. That does no harm, as line() looks nothing up.
    line("D5", "Без кода", 3);
    line("B2", "Ручка", 4);
    struct Case {
        const char *what;
        // Answers given in turn, one for each question.
        QList<int> answers;
        bool withoutBarcode;
        QStringList written; // the bar code of each row written
        int questions;
        // What the in-out flag should hold after the export: true only when a row without a code
        // was written.
        bool missingWritten;
    };
    // "All" answers for D5 too, so one question is enough. Cancel stops at C3: B2 is not written
    // although it has a code, yet the export still returns true and keeps the A1 row. With the
    // flag false both questions are still asked, but a Yes then leaves the row out.
    const Case cases[] = {
        {"Yes to each", {AnswerYes, AnswerYes}, true, {"4600000000011", "", "", "4600000000035"}, 2, true},
        {"All at the first", {AnswerAll}, true, {"4600000000011", "", "", "4600000000035"}, 1, true},
        {"Cancel at the first keeps the rows before", {AnswerCancel}, true, {"4600000000011"}, 1, false},
        {"rows without a code left out", {AnswerYes, AnswerYes}, false, {"4600000000011", "4600000000035"}, 2, false},
    };
    for (const Case &c : cases) {
        asked.clear();
        answers = c.answers;
        const QString path = dir.filePath("rows.txt");
        // Without this the file of the case before could pass for the result of this one.
        QFile::remove(path);
        TBarcodeExport how;
        how.columns = {{"KOLC_PREDM", 0, {}}};
        how.separator = QLatin1Char(';');
        how.barcodeOf = LineBarcodeLookup(db(), false);
        how.askMissing = AskMissingBarcode;
        // A copy, because the export writes its result into it and the table of cases is const.
        bool flag = c.withoutBarcode;
        EXPECT_TRUE(ExportLinesWithBarcodes(path, how, flag, table())) << c.what;
        QStringList codes;
        // Drops the empty part after the last line end. A row without a code is still kept, since
        // it reads ";2" and is not empty; its first section gives the "" that the cases expect.
        for (const QString &row : cp1251(fileBytes(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            codes << row.section(QLatin1Char(';'), 0, 0);
        EXPECT_EQ(codes, c.written) << c.what;
        EXPECT_EQ(asked.size(), c.questions) << c.what;
        EXPECT_EQ(flag, c.missingWritten) << c.what;
    }
    // Rows without an expiry field (not document lines) are never asked about.
    DataSet plain;
    // C3 has no bar code, so the missing question can only come from the missing expiry field. In
    // the cases above the same goods did raise it.
    plain.addField("NAME_PREDM", mrl::data::FieldType::String, 20);
    plain.addField("nametovar", mrl::data::FieldType::String, 200);
    plain.open();
    plain.append();
    plain.fieldByName("NAME_PREDM").setValue("C3");
    plain.fieldByName("nametovar").setValue("Услуга доставки");
    plain.post();
    asked.clear();
    TBarcodeExport how;
    // The column asks for a width of 5 and the name has 15 characters. With barcodeWidth left
    // alone the name is neither cut nor padded.
    how.columns = {{"nametovar", 5, {}}};
    how.separator = QLatin1Char('|');
    how.barcodeOf = LineBarcodeLookup(db(), false);
    how.askMissing = AskMissingBarcode;
    bool flag = true;
    EXPECT_TRUE(ExportLinesWithBarcodes(dir.filePath("plain.txt"), how, flag, plain));
    EXPECT_TRUE(asked.isEmpty());
    // A bar-code width of 0 writes every value at its own length.
    EXPECT_EQ(cp1251(fileBytes(dir.filePath("plain.txt"))), QStringLiteral("|Услуга доставки\r\n"));
}

// Each block puts known bytes at the target path, makes the export fail there and compares the
// bytes afterwards. The export must therefore not touch the target until all rows have been made.
TEST_P(LineFilesTest, AFailingExportLeavesTheOldFileWhole)
{
    if (IsSkipped())
        return;
    line("A1", "Сахар-песок", 1);
    line("B2", "Ручка", 2);
    const QString path = dir.filePath("old.txt");
    const QByteArray old = "the file of yesterday\r\n";
    // The database fails at the second row.
    {
        writeBytes(path, old);
        TBarcodeExport how;
        how.columns = {{"KOLC_PREDM", 9, {}}};
        how.barcodeWidth = 13;
        // Row 0 gets a code and row 1 throws, so the failure comes when one row has already been
        // produced. An export writing straight over the old file would have lost it by then.
        how.barcodeOf = [](const DataSet &, int row) -> QString {
            if (row == 1)
                throw mrl::Error(QStringLiteral("связь с сервером потеряна"));
            return QStringLiteral("4600000000011");
        };
        bool flag = true;
        EXPECT_THROW(ExportLinesWithBarcodes(path, how, flag, table()), mrl::Error);
        EXPECT_EQ(fileBytes(path), old);
    }
    // A dBASE value that does not fit its field, at the second row.
    {
        const QString dbf = dir.filePath("old.dbf");
        writeBytes(dbf, old);
        // Spoils the second row only, so the first one is good when the failure comes. The
        // quantity field is 20 characters wide, and 1e30 needs 31 digits.
        table().setCurrentRow(1);
        table().edit();
        WriteLineField(table(), "KOLC_PREDM", 1e30);
        table().post();
        EXPECT_THROW(ExportLinesToDbf(dbf, table()), mrl::Error);
        EXPECT_EQ(fileBytes(dbf), old);
    }
    // A folder that is not there: an error naming the file, nothing made.
    const QString nowhere = dir.filePath("no/such/folder/lines.txt");
    // The flag has to be a variable, as the export writes to it.
    bool flag = true;
    EXPECT_THROW(ExportLinesToTerminal(nowhere, table(), 1, flag, db(), false), mrl::Error);
    EXPECT_FALSE(QFile::exists(nowhere));
    // An empty page writes nothing: the old file stays.
    entry.doc.lines(PageBill).open();
    const QString untouched = dir.filePath("untouched.dbf");
    writeBytes(untouched, old);
    // An empty page is not an error: the export returns false instead of throwing.
    EXPECT_FALSE(ExportLinesToDbf(untouched, entry.doc.lines(PageBill)));
    EXPECT_EQ(fileBytes(untouched), old);
}

// What dbfread and python3-dbf make of the line file.
TEST_P(LineFilesTest, DbfLineFileReadByOutsideReaders)
{
    if (IsSkipped())
        return;
    line("A1", "Сахар-песок", 12.5, "L-7", QDate(2027, 1, 31));
    // line() leaves its new row current, so this edit continues the A1 line.
    table().edit();
    WriteLineField(table(), "Cena_PREDM", 89.9);
    WriteLineField(table(), "NALOG1_PROC", 20.0);
    // A semicolon, Cyrillic letters and angle quotes have to come through the code page unchanged.
    WriteLineField(table(), "PPRIM", "примечание; с «кавычками»");
    table().post();
    // Has neither batch nor expiry, for the checks on blank fields further down.
    line("C3", "Услуга доставки", 1);
    const QString path = dir.filePath("LINES.DBF");
    ASSERT_TRUE(ExportLinesToDbf(path, table()));

    const QJsonObject read = mrl::officetest::runPython(mrl::officetest::ReadDbfScript, {path}).object();
    EXPECT_EQ(read["version"].toInt(), 3);
    // The code-page mark in the file's header. python3-dbf, which goes by the same mark, names it
    // as 1251 below.
    EXPECT_EQ(read["codepage"].toInt(), 0xC9);
    EXPECT_EQ(read["count"].toInt(), 2);
    const QJsonArray fields = read["fields"].toArray();
    ASSERT_EQ(fields.size(), LineDbfColumns().size());
    // The number is fixed here as well as through LineDbfColumns(), so a column added or dropped
    // by mistake fails the test. One added on purpose has to change this line, the check on
    // python3-dbf and the one on the LibreOffice cells.
    ASSERT_EQ(fields.size(), 45);
    // The place of a column matters as much as its name, because the import can also read a table
    // by position. dBASE names hold at most 10 characters, so the line's NALOG1_PROC is written as
    // NALOG1_PC.
    struct Expected {
        int index;
        const char *name, *type;
        int length;
    };
    for (const Expected &e : {Expected{0, "NAME_PREDM", "C", 20}, Expected{2, "CENA_PREDM", "N", 20},
                              Expected{7, "SROK_GODN", "D", 8}, Expected{10, "NALOG1_PC", "N", 20},
                              Expected{32, "NAMETOVAR", "C", 200}, Expected{44, "S200", "C", 200}}) {
        const QJsonArray f = fields[e.index].toArray();
        EXPECT_EQ(f[0].toString(), QLatin1String(e.name)) << e.index;
        EXPECT_EQ(f[1].toString(), QLatin1String(e.type)) << e.index;
        EXPECT_EQ(f[2].toInt(), e.length) << e.index;
    }
    const QJsonArray rows = read["rows"].toArray();
    ASSERT_EQ(rows.size(), 2);
    const QJsonObject first = rows[0].toObject();
    EXPECT_EQ(first["NAME_PREDM"].toString(), "A1");
    EXPECT_EQ(first["NAMETOVAR"].toString(), "Сахар-песок");
    EXPECT_DOUBLE_EQ(first["KOLC_PREDM"].toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(first["CENA_PREDM"].toDouble(), 89.9);
    EXPECT_DOUBLE_EQ(first["NALOG1_PC"].toDouble(), 20);
    EXPECT_EQ(first["PARTIA"].toString(), "L-7");
    EXPECT_EQ(first["SROK_GODN"].toString(), "2027-01-31");
    EXPECT_EQ(first["PPRIM"].toString(), "примечание; с «кавычками»");
    // A blank date reads as null but a blank text as an empty string, so the file itself can't
    // tell a missing batch from an empty one.
    EXPECT_TRUE(rows[1].toObject()["SROK_GODN"].isNull());
    EXPECT_TRUE(rows[1].toObject()["PARTIA"].toString().isEmpty());

    // A second, independent reader of the same file. The script prints a single JSON object, which
    // is what runPython parses, so anything else printed to its output would break the parsing.
    const QString byDbf = QStringLiteral(R"(
import json, sys, dbf
t = dbf.Table(sys.argv[1])
t.open(mode=dbf.READ_ONLY)
rows = [[str(r["name_predm"]).strip(), str(r["nametovar"]).strip(), float(r["kolc_predm"]), str(r["srok_godn"])]
        for r in t]
print(json.dumps({"codepage": t.codepage.name, "fields": len(t.field_names), "rows": rows}, ensure_ascii=False))
)");
    const QJsonObject other = mrl::officetest::runPython(byDbf, {path}).object();
    EXPECT_EQ(other["fields"].toInt(), 45);
    EXPECT_TRUE(other["codepage"].toString().contains("1251")) << other["codepage"].toString().toStdString();
    const QJsonArray otherRows = other["rows"].toArray();
    ASSERT_EQ(otherRows.size(), 2);
    EXPECT_EQ(otherRows[0].toArray()[0].toString(), "A1");
    EXPECT_EQ(otherRows[0].toArray()[1].toString(), "Сахар-песок");
    EXPECT_DOUBLE_EQ(otherRows[0].toArray()[2].toDouble(), 12.5);
    EXPECT_EQ(otherRows[0].toArray()[3].toString(), "2027-01-31");
}

// Exports the outgoing page, imports the file into the empty bill page and compares the two. It
// then imports the same file three more times onto the lines that are now there.
TEST_P(LineFilesTest, DbfLineFileComesBackThroughTheImport)
{
    if (IsSkipped())
        return;
    // add() goes through the goods lookup, so these lines start with the catalogue's names and
    // prices, unlike those made by line().
    add("A1");
    add("B2");
    DataSet &t = table();
    t.setCurrentRow(0);
    t.edit();
    t.fieldByName("KOLC_PREDM").setValue(3.0);
    // Differs from the catalogue's 89.9, so a 95 on the bill page shows that the price came from
    // the file.
    WriteLineField(t, "Cena_PREDM", 95.0);
    WriteLineField(t, "NALOG1_PROC", 20.0);
    WriteLineField(t, "PPRIM", "первая");
    t.post();
    t.setCurrentRow(1);
    t.edit();
    t.fieldByName("KOLC_PREDM").setValue(2.5);
    t.post();
    // Taken before the page is switched, since priced() reads whichever page is current.
    const QString lines = priced();
    const QString path = dir.filePath("ROUND.DBF");
    ASSERT_TRUE(ExportLinesToDbf(path, t));

    // Into the bill page, empty.
    entry.SelectPage(PageBill);
    TDocLineImport import = importer();
    // A file that was read gives back its path; a refused one gives an empty string.
    EXPECT_EQ(import.ImportFile(LineImportDbf, path), path);
    EXPECT_EQ(priced(), lines);
    EXPECT_EQ(entry.doc.lines(PageOutgoing).rowCount(), 2) << "the page exported stays as it was";
    // table() now means the bill page. The row is set again because priced() left it on the last
    // one.
    DataSet &bill = table();
    bill.setCurrentRow(0);
    EXPECT_DOUBLE_EQ(LineFieldNumber(bill, "NALOG1_PROC"), 20);
    EXPECT_EQ(LineFieldText(bill, "PPRIM"), "первая");
    EXPECT_TRUE(import.badRows().isEmpty());
    // The document has to be left with its totals switched on after an import.
    EXPECT_TRUE(entry.doc.TotalsEnabled);

    // Again: the lines hold the goods; Yes adds the quantities.
    asked.clear();
    answers = {AnswerYes, AnswerYes};
    import.ImportFile(LineImportDbf, path);
    // Each Yes adds the file's quantity to the line: 3 + 3 = 6 and 2.5 + 2.5 = 5. The prices stay.
    EXPECT_EQ(priced(), QStringLiteral("A1 6 95 | B2 5 25"));
    EXPECT_EQ(asked, (QStringList{"Строка 1: Товар A1 уже включен в документ. Изменить количество товара?",
                                  "Строка 2: Товар B2 уже включен в документ. Изменить количество товара?"}));
    // All answers the rest; No ends the import there.
    asked.clear();
    answers = {AnswerAll};
    import.ImportFile(LineImportDbf, path);
    // One All covers both rows: 6 + 3 = 9 and 5 + 2.5 = 7.5.
    EXPECT_EQ(priced(), QStringLiteral("A1 9 95 | B2 7.5 25"));
    EXPECT_EQ(asked.size(), 1);
    answers = {AnswerNo};
    import.ImportFile(LineImportDbf, path);
    EXPECT_EQ(priced(), QStringLiteral("A1 9 95 | B2 7.5 25"));
    // No at the first row leaves both lines alone, and the second row counts as not transferred
    // although nobody was asked about it.
    ASSERT_EQ(import.badRows().size(), 2) << "the row it ended at and those after it";
}

// A table of another writer, the rows not transferred saved apart.
TEST_P(LineFilesTest, RowsNotTransferredAreSavedWithTheirQuantities)
{
    if (IsSkipped())
        return;
    const QString path = dir.filePath("ORDER.DBF");
    // One row for each outcome: a1 is found in spite of its small letter, ZZZ and Q9 are not in
    // the catalogue, E5 exceeds the stock, and B2 is good and follows the failures.
    const QJsonObject spec{{"spec", "NAME_PREDM C(20); KOLC_PREDM N(12,3); CENA_PREDM N(12,2)"},
                           {"codepage", "cp1251"},
                           {"rows", QJsonArray{QJsonArray{"a1", 2, 90}, QJsonArray{"ZZZ", 1, 5},
                                               QJsonArray{"E5", 5, 10}, QJsonArray{"B2", 4, 30},
                                               QJsonArray{"Q9", 7, 1}}}};
    addGoods("E5", "Остаток три", 10, 3, 3); // the stock test refuses the 5
    mrl::officetest::runPython(mrl::officetest::WriteDbfScript,
                               {path, QString::fromUtf8(QJsonDocument(spec).toJson(QJsonDocument::Compact))});
    badFile = dir.filePath("BAD.DBF");
    struct Case {
        const char *what;
        QList<int> answers;
        const char *lines;
        QStringList bad; // article and quantity of each saved row
    };
    // In the first case Yes passes over ZZZ, Cancel refuses the 5 of E5, and Yes passes over Q9.
    // E5 keeps a line with quantity 0, while the saved row has the 5 that was asked for. In the
    // second case No at ZZZ ends the import, so all rows from there on are saved, B2 among them.
    const Case cases[] = {
        {"going on after each", {AnswerYes, AnswerCancel, AnswerYes}, "A1 2 90 | E5 0 10 | B2 4 30", {"ZZZ 1", "E5 5", "Q9 7"}},
        {"ended at the first", {AnswerNo}, "A1 2 90", {"ZZZ 1", "E5 5", "B2 4", "Q9 7"}},
    };
    for (const Case &c : cases) {
        // Closing and opening empties the page, so each case starts without lines.
        entry.doc.lines(PageOutgoing).close();
        entry.doc.lines(PageOutgoing).open();
        asked.clear();
        answers = c.answers;
        // Otherwise the rows saved by the first case could be read as those of the second.
        QFile::remove(badFile);
        TDocLineImport import = importer();
        EXPECT_EQ(import.ImportFile(LineImportDbf, path), path) << c.what;
        EXPECT_EQ(priced(), QLatin1String(c.lines)) << c.what;
        EXPECT_EQ(asked.value(0), "Строка 2: Товар ZZZ не найден в Справочнике товаров! Продолжить?") << c.what;
        const QJsonObject read = mrl::officetest::runPython(mrl::officetest::ReadDbfScript, {badFile}).object();
        QStringList bad;
        for (const QJsonValue &r : read["rows"].toArray())
            bad << r.toObject()["NAME_PREDM"].toString() + QLatin1Char(' ') +
                       QString::number(r.toObject()["KOLC_PREDM"].toDouble());
        EXPECT_EQ(bad, c.bad) << c.what;
        // The saved table has the three fields of the source, not the 45 of a line export.
        EXPECT_EQ(read["fields"].toArray().size(), 3) << c.what;
    }
    // AskDBF on: the missing goods are passed over without a question.
    entry.doc.lines(PageOutgoing).close();
    entry.doc.lines(PageOutgoing).open();
    asked.clear();
    TDocLineImport quiet = importer();
    quiet.settings.askDbf = true;
    // The one answer is for E5. Were ZZZ to raise a question, it would use this answer up, and the
    // list of questions below would differ as well.
    answers = {AnswerCancel};
    quiet.ImportFile(LineImportDbf, path);
    EXPECT_EQ(priced(), "A1 2 90 | E5 0 10 | B2 4 30");
    EXPECT_EQ(asked, QStringList{"Введенное количество (5) превышает фактический остаток (3)!"}) << "the stock test still asks";
}

// Each file here must be refused as a whole: an empty path returned, exactly one message, and the
// page with its A1 line unchanged. This also holds when the fault is in the second row, so the
// rows have to be checked before any of them is put on the page.
TEST_P(LineFilesTest, ABadFileLeavesThePageAsItWas)
{
    if (IsSkipped())
        return;
    add("A1");
    const QString before = priced();
    struct Case {
        const char *what;
        int mode;
        QByteArray bytes; // null: no file
        // The exact message expected. When it is empty, the message has to name the file instead.
        const char *message;
        const char *mentions = ""; // besides the file's name
    };
    const QString emptyDbf = dir.filePath("EMPTY.DBF");
    // A sound table of three rows, then spoilt.
    const auto table = [this](mrl::office::DbfType quantityType, const QStringList &quantities) {
        // The same name is used at every call. That works because the caller gets the bytes and
        // not the path.
        const QString made = dir.filePath("made.dbf");
        {
            // A character field lets a test store quantities that a numeric one can't hold, such
            // as "две" or "1e308". Only the numeric kind has decimals.
            mrl::office::DbfWriter out(made, {{"NAME_PREDM", mrl::office::DbfType::Character, 20},
                                              {"KOLC_PREDM", quantityType, 12, quantityType == mrl::office::DbfType::Numeric ? 3 : 0}});
            for (const QString &q : quantities) {
                out.setText(0, QStringLiteral("A1"));
                if (quantityType == mrl::office::DbfType::Numeric)
                    out.setNumber(1, q.toDouble());
                else
                    out.setText(1, q);
                out.appendRow();
            }
            // The table has to be finished before its bytes are read back below.
            out.close();
        }
        return fileBytes(made);
    };
    const QByteArray sound = table(mrl::office::DbfType::Numeric, {"1", "2", "3"});
    // The copies share their bytes until they are written to, so spoiling them leaves sound intact
    // for the truncated case.
    QByteArray foreignMark = sound, memoField = sound;
    // Byte 29 of a dBASE header is its code-page mark.
    foreignMark[29] = char(0x7B); // a Japanese code page
    // The header takes 32 bytes and each field description another 32, with the type at offset 11.
    // Byte 32 + 32 + 11 = 75 is thus the type of the second field, KOLC_PREDM, which the message
    // has to name.
    memoField[32 + 32 + 11] = 'M';
    mrl::officetest::runPython(mrl::officetest::WriteDbfScript,
                               {emptyDbf, R"j({"spec": "NAME_PREDM C(20); KOLC_PREDM N(12,3)", "codepage": "cp1251", "rows": []})j"});
    // A row takes 1 + 20 + 12 = 33 bytes, so cutting off 10 leaves the third one incomplete. Texts
    // with NUL bytes need their length given, as the literal would otherwise end at the first NUL:
    // 17 + 11 = 28 and 10. The UTF-8 mark is a literal of its own because the "1" after it would
    // be read as part of the last hex escape.
    const Case cases[] = {
        {"text that is no table", LineImportDbf, "NAME;KOLC\r\nA1;2\r\n", ""},
        {"a missing file", LineImportBarcodes, QByteArray(), ""},
        {"an empty text", LineImportTabText, "\r\n", "Файл пуст!"},
        {"a truncated table", LineImportDbf, sound.chopped(10), "", "обрезан"},
        {"a table of a foreign code page", LineImportDbf, foreignMark, "", "кодовая страница"},
        {"a memo field", LineImportDbf, memoField, "", "KOLC_PREDM"},
        {"a quantity that is no number", LineImportDbf, table(mrl::office::DbfType::Character, {"2", "две"}), "",
         "строка 2, поле KOLC_PREDM: не число «две»"},
        {"a quantity no line takes", LineImportDbf, table(mrl::office::DbfType::Character, {"2", "1e308"}), "",
         "строка 2, поле KOLC_PREDM: «1e+308» вне допустимого (количества меньше 1 000 000 000 по модулю)"},
        {"a quantity finer than kept", LineImportDbf, table(mrl::office::DbfType::Character, {"1e-300"}), "",
         "строка 1, поле KOLC_PREDM: «1e-300» не ноль, но меньше 0,0001 по модулю"},
        {"NUL bytes in scanned codes", LineImportBarcodes, QByteArray("4600000000011 2\r\n46000\0\0 1\r\n", 28), "",
         "нулевой байт в строке 2"},
        {"NUL bytes in a tab text", LineImportTabText, QByteArray("1\tA1\t2\t\r\n\0", 10), "", "не является текстовым"},
        {"a broken UTF-8 text after its mark", LineImportTabText, "\xEF\xBB\xBF" "1\tA1\t\xD0\r\n", "", "UTF-8"},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath("bad.file");
        QFile::remove(path);
        // Null and empty differ here: a null array means no file at all, for the missing file
        // case.
        if (!c.bytes.isNull())
            writeBytes(path, c.bytes);
        asked.clear();
        TDocLineImport import = importer();
        EXPECT_TRUE(import.ImportFile(c.mode, path).isEmpty()) << c.what;
        EXPECT_EQ(priced(), before) << c.what;
        // Stops the test before asked[0] is read from an empty list.
        ASSERT_EQ(asked.size(), 1) << c.what;
        if (*c.message)
            EXPECT_EQ(asked[0], QString::fromUtf8(c.message)) << c.what;
        else
            EXPECT_TRUE(asked[0].contains(path)) << c.what << ": " << asked[0].toStdString();
        // An empty text is contained in every string, so cases without mentions pass here.
        EXPECT_TRUE(asked[0].contains(QString::fromUtf8(c.mentions))) << c.what << ": " << asked[0].toStdString();
    }
    asked.clear();
    TDocLineImport import = importer();
    // A correct table without rows is refused as well, with a message that doesn't name the file.
    // It stands apart from the cases because it is already on disk.
    EXPECT_TRUE(import.ImportFile(LineImportDbf, emptyDbf).isEmpty());
    EXPECT_EQ(asked, QStringList{"Файл пуст!"});
    // Text files take every line into one warehouse chosen at login.
    chosen = {QString::number(w), QString::number(insertWarehouse("Второй"))};
    const QString text = dir.filePath("scan.txt");
    writeBytes(text, "4600000000011 2\r\n");
    asked.clear();
    // The file and its code are good, so two chosen warehouses are the only reason left to refuse
    // it.
    EXPECT_TRUE(import.ImportFile(LineImportBarcodes, text).isEmpty());
    EXPECT_EQ(priced(), before);
    EXPECT_EQ(asked.size(), 1);
}

// Imports from data sets in memory, without a file. First come rows that name another warehouse
// than the login's, then a source whose columns are known by position alone.
TEST_P(LineFilesTest, RowsOfAnotherWarehouseAndNamesThatDiffer)
{
    if (IsSkipped())
        return;
    const int w2 = insertWarehouse("Второй");
    // Puts A1 in the second warehouse too, but not B2. That is what makes the second case lose B2.
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, CENA_ARTIC, CHECK_SAVE,"
              " NAL1_ART, NAL2_ART) VALUES ('A1', :w, 'Сахар-песок', 10, 10, 91, :yes, 0, 0)",
              {{"w", w2}, {"yes", true}});
    DataSet rows;
    rows.addField("NAME_PREDM", mrl::data::FieldType::String, 20);
    rows.addField("KOLC_PREDM", mrl::data::FieldType::Float);
    rows.addField("ID_SCLAD", mrl::data::FieldType::Integer);
    rows.open();
    for (const char *art : {"A1", "B2"}) {
        rows.append();
        rows.fieldByName("NAME_PREDM").setValue(art);
        rows.fieldByName("KOLC_PREDM").setValue(2.0);
        rows.fieldByName("ID_SCLAD").setValue(w2);
        rows.post();
    }
    struct Case {
        const char *what;
        QList<int> answers;
        const char *lines; // "article warehouse quantity"
        int questions;
    };
    const QString one = QString::number(w), two = QString::number(w2);
    // One Yes puts the login's warehouse into both rows, so B2 raises no question of its own.
    // After No, A1 is taken from the second warehouse, B2 isn't found there, and the second answer
    // passes over it.
    const Case cases[] = {
        {"the login's warehouse put in", {AnswerYes}, "A1 1 2 | B2 1 2", 1},
        {"the rows' own warehouse kept", {AnswerNo, AnswerYes}, "A1 2 2", 2},
    };
    for (const Case &c : cases) {
        entry.doc.lines(PageOutgoing).close();
        entry.doc.lines(PageOutgoing).open();
        asked.clear();
        answers = c.answers;
        importer().ImportDataSet(rows);
        QStringList got;
        DataSet &t = table();
        for (int row = 0; row < t.rowCount(); ++row) {
            t.setCurrentRow(row);
            const int id = t.fieldByName("ID_SCLAD").asInteger();
            // The ids depend on the database, so they are turned into 1 and 2 for the comparison,
            // and any other id into 0.
            got << QStringLiteral("%1 %2 %3").arg(LineFieldText(t, "NAME_PREDM")).arg(id == w ? 1 : id == w2 ? 2 : 0)
                       .arg(LineFieldNumber(t, "KOLC_PREDM"));
        }
        EXPECT_EQ(got.join(" | "), QLatin1String(c.lines)) << c.what;
        EXPECT_EQ(asked.value(0), "Строка 1: Товар из другого склада! Подставить текущий склад?") << c.what;
        EXPECT_EQ(asked.size(), c.questions) << c.what << ": " << asked.join(" / ").toStdString();
    }

    // A source without names: its column 32 is compared with the goods name.
    entry.doc.lines(PageOutgoing).close();
    entry.doc.lines(PageOutgoing).open();
    add("A1");
    // A quantity of 5 differs from the 1 in the source, so a row wrongly added or written over
    // this line would show.
    table().edit();
    table().fieldByName("KOLC_PREDM").setValue(5.0);
    table().post();
    DataSet positional;
    // Makes 33 columns, F0 to F32, whose names match no line field. They are read by position as
    // in the line export: article at 0, quantity at 1, goods name at 32.
    for (int i = 0; i <= 32; ++i)
        positional.addField(QStringLiteral("F%1").arg(i), i == 1 ? mrl::data::FieldType::Float : mrl::data::FieldType::String, 60);
    positional.open();
    // Column 2, where the export has the price, stays empty, so B2 gets the catalogue's 25.
    for (const char *art : {"A1", "B2"}) {
        positional.append();
        positional.field(0).setValue(art);
        positional.field(1).setValue(1.0);
        positional.field(32).setValue(QStringLiteral("Другое название"));
        positional.post();
    }
    asked.clear();
    // The refused A1 asks twice: No declines the differing name, then Yes goes on to the next row.
    // The third answer takes B2 in spite of its name.
    answers = {AnswerNo, AnswerYes, AnswerYes}; // A1 not taken, go on; B2 taken
    importer().ImportDataSet(positional);
    EXPECT_EQ(priced(), "A1 5 89.9 | B2 1 25") << "the line that was there keeps its goods and quantity";
    EXPECT_EQ(asked.value(0), "Строка 1: Не совпадают названия: Сахар-песок <> Другое название. Включать товар?");
    EXPECT_EQ(asked.value(1), "Строка 1: Товар A1 не найден в Справочнике товаров! Продолжить?");
}

// The quantity is rounded to whole packages of FASOVKA pieces, and a half counts as a full
// package.
TEST_P(LineFilesTest, WholePackagesRoundHalvesUp)
{
    if (IsSkipped())
        return;
    const QString path = dir.filePath("PACKS.DBF");
    {
        mrl::office::DbfWriter out(path, {{"NAME_PREDM", mrl::office::DbfType::Character, 20},
                                          {"KOLC_PREDM", mrl::office::DbfType::Numeric, 12, 3},
                                          {"FASOVKA", mrl::office::DbfType::Numeric, 12, 3}});
        // With 6 in a package, 8 / 6 = 1.33 gives one package or 6, 9 / 6 = 1.5 gives two or 12,
        // and 2 / 6 = 0.33 gives none. C3 still gets its line, with quantity 0.
        for (const auto &[art, qty] : {std::pair{"A1", 8.0}, {"B2", 9.0}, {"C3", 2.0}}) {
            out.setText(0, QString::fromLatin1(art));
            out.setNumber(1, qty);
            out.setNumber(2, 6);
            out.appendRow();
        }
        out.close();
    }
    TDocLineImport import = importer();
    import.settings.wholePacks = true;
    import.ImportFile(LineImportDbf, path);
    EXPECT_EQ(priced(), "A1 6 89.9 | B2 12 25 | C3 0 300");
}

// The file as another office program opens it.
TEST(LineDbfFileTest, LibreOfficeOpensIt)
{
    // Needs no database, so this is a plain test that runs once and not on each engine.
    const QString office = mrl::officetest::officeProgram();
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    QTemporaryDir dir;
    DataSet lines;
    // Gives a bare data set the fields of a document line, which is all the export needs.
    DefineLineFields(lines);
    lines.open();
    lines.append();
    WriteLineField(lines, "NAME_PREDM", "A1");
    WriteLineField(lines, "nametovar", "Сахар-песок");
    WriteLineField(lines, "KOLC_PREDM", 12.5);
    WriteLineField(lines, "SROK_GODN", QDate(2027, 1, 31));
    lines.post();
    const QString path = dir.filePath("lines.dbf");
    ASSERT_TRUE(ExportLinesToDbf(path, lines));
    // LibreOffice gets a profile in the temporary folder, so the run neither depends on the user's
    // own settings nor collides with an office already open.
    QProcess p;
    // Headless, LibreOffice takes the character set from the import filter
    // (34: Windows-1251), as its import dialog offers it, not from the header.
    p.start(office, {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless", "--infilter=dBase:34",
                     "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", dir.filePath("csv"), path});
    // Waits up to two minutes, as a first start also has to create the profile.
    ASSERT_TRUE(p.waitForFinished(120000)) << "soffice did not finish";
    const QStringList csv = QString::fromUtf8(fileBytes(dir.filePath("csv/lines.csv"))).remove('\r').split('\n');
    ASSERT_GE(csv.size(), 2) << p.readAllStandardError().toStdString();
    // LibreOffice shows a dBASE field as name, type, length and decimals in one header cell, so
    // this checks the field descriptions as well.
    EXPECT_TRUE(csv[0].startsWith(R"("NAME_PREDM,C,20","KOLC_PREDM,N,20,6","CENA_PREDM,N,20,6")")) << csv[0].toStdString();
    // A plain split is enough, since no value in this row contains a comma. The header cells do,
    // which is why the header is compared as text.
    const QStringList cells = csv[1].split(',');
    ASSERT_EQ(cells.size(), 45) << csv[1].toStdString();
    EXPECT_EQ(cells[0], "A1");
    EXPECT_DOUBLE_EQ(cells[1].toDouble(), 12.5);
    EXPECT_EQ(cells[7], "01/31/27");
    EXPECT_EQ(cells[32], "Сахар-песок");
}

// Tests only the splitting of one scanned line; no file, page or database takes part.
TEST(ScannedLineTest, CodeAndQuantityByTheSettings)
{
    struct Case {
        const char *line;
        // barIgnoreLast is either an ending to drop, such as ";", or "1" to drop the last
        // character whatever it is. "0" drops nothing.
        const char *ignoreLast, *delim;
        int fixLen;
        const char *code;
        double quantity;
    };
    // Where no quantity can be read it is 1. "штук" and "3x" are no numbers, so the whole line
    // stays the code. A fixed length of 13 needs no delimiter: "46000000000117" splits into the
    // first 13 characters and 7.
    const Case cases[] = {
        {"4600000000011 3", "", " ", 0, "4600000000011", 3},
        {"  4600000000011   2.5  ", "", " ", 0, "4600000000011", 2.5},
        {"4600000000011", "", " ", 0, "4600000000011", 1},
        {"4600000000011 штук", "", " ", 0, "4600000000011 штук", 1},
        {"4600000000011;4", "", ";", 0, "4600000000011", 4},
        {"4600000000011 3;", ";", " ", 0, "4600000000011", 3},
        {"4600000000011 3x", "1", " ", 0, "4600000000011", 3},
        {"4600000000011 3x", "0", " ", 0, "4600000000011 3x", 1},
        {"46000000000117", "", " ", 13, "4600000000011", 7},
        {"4600000000011", "", " ", 13, "4600000000011", 1},
    };
    for (const Case &c : cases) {
        TLineImportSettings s;
        s.barIgnoreLast = QString::fromUtf8(c.ignoreLast);
        s.barDelim = QString::fromUtf8(c.delim);
        s.fixBarLen = c.fixLen;
        const TScannedLine r = SplitScannedLine(QString::fromUtf8(c.line), s);
        EXPECT_EQ(r.code, QString::fromUtf8(c.code)) << c.line;
        EXPECT_DOUBLE_EQ(r.quantity, c.quantity) << c.line;
    }
}

TEST_P(LineFilesTest, TextFilesOfCodesAndQuantities)
{
    if (IsSkipped())
        return;
    code("C3", {}, {}, 0, "4600000000066", 6); // a package of six
    const QString scan = dir.filePath("scan.txt");
    // A1 comes twice, the second time without a quantity, and the third code belongs to nobody.
    writeBytes(scan, "4600000000011 2\r\n4600000000066 2\r\n4600000000099\r\n4600000000011\r\n");
    struct Case {
        const char *what;
        QString path;
        bool subtract;
        const char *lines;
    };
    TDocLineImport import = importer();
    asked.clear();
    EXPECT_EQ(import.ImportFile(LineImportBarcodes, scan), scan);
    // A1 gets 2 + 1 = 3, and C3 two packages of six, 12. The second A1 adds to its line without
    // the question a dBASE import asks, so the unknown code is the only one that asks anything.
    EXPECT_EQ(priced(), "A1 3 89.9 | C3 12 300");
    EXPECT_EQ(asked, (QStringList{"Строка 3: Код не найден: 4600000000099",
                                  "Строка 3: Товар 4600000000099 не найден в Справочнике товаров! Продолжить?"}));
    // Taken away again.
    import.ImportFile(LineImportBarcodes, scan, true);
    // 3 - 2 - 1 = 0 and 12 - 12 = 0. The lines remain at zero and are not deleted.
    EXPECT_EQ(priced(), "A1 0 89.9 | C3 0 300");

    // Tab text: the article in the second field, the quantity in the third
    // when a tab follows it.
    entry.SelectPage(PageBill);
    const QString tabs = dir.filePath("tabs.txt");
    QStringEncoder encoder("windows-1251");
    // No tab follows the 5 of B2, so it isn't taken as a quantity and the line gets 1. The third
    // line has no tab at all and is reported by its number, after which C3 is still read.
    writeBytes(tabs, encoder.encode(QStringLiteral("1\tA1\t4\t\r\n2\tB2\t5\r\nA1 без табуляции\r\n3\tC3\t2.5\tшт\r\n")));
    asked.clear();
    import.ImportFile(LineImportTabText, tabs);
    EXPECT_EQ(priced(), "A1 4 89.9 | B2 1 25 | C3 2.5 300");
    ASSERT_GE(asked.size(), 1);
    EXPECT_EQ(asked[0], "Строка 3: В файле отсутствует символ TAB");
}

// Ten rows from another writer's table, the third and the seventh naming
// goods the catalogue lacks: the page takes the other eight, the rows not
// transferred go to the new file first offered, read back by python3-dbf in
// the source's code page, and the source stays as it was.
class TenRowsTest : public LineFilesTest {
protected:
    // The number in each article is its row, so a mix-up shows in the result. The Cyrillic ones
    // are found only if the right code page is used; Ё lies outside the run of the other letters
    // in both code pages.
    static constexpr const char *kArticles[10] = {"A1", "B2", "НЕТ3", "ЯБЛ4", "E5", "F6", "НЕТ7", "G8", "H9", "ЁЖ10"};

    void SetUp() override
    {
        LineFilesTest::SetUp();
        if (IsSkipped())
            return;
        // A1 and B2 come from the base SetUp; НЕТ3 and НЕТ7 are left out on purpose. The catalogue
        // price is 1, so the prices of 10 n on the page can only come from the file.
        for (const char *art : {"ЯБЛ4", "E5", "F6", "G8", "H9", "ЁЖ10"})
            addGoods(QString::fromUtf8(art), QStringLiteral("Товар ") + QString::fromUtf8(art), 1, 100, 100);
    }

    // Row n: the article, the quantity n and the price 10 n.
    static QJsonArray rows()
    {
        QJsonArray out;
        for (int n = 1; n <= 10; ++n)
            out << QJsonArray{QString::fromUtf8(kArticles[n - 1]), n, 10 * n};
        return out;
    }

    // Imports Source and checks the page, the questions, the saved rows and
    // the source; Codepage is what python3-dbf should name for the saved file.
    void importTenRows(const QString &source, const char *codepage)
    {
        // Names the source in any failure below, since several files go through the same checks.
        SCOPED_TRACE(source.toStdString());
        entry.doc.lines(PageOutgoing).close();
        entry.doc.lines(PageOutgoing).open();
        const QByteArray before = fileBytes(source);
        asked.clear();
        QString proposed;
        // Not made by importer(), because this hook has to take the offered name and keep it for
        // the checks.
        TDocLineImport import(entry, *engine, db());
        import.hooks.chooseBadRowsFile = [&proposed](const QString &p) { return proposed = p; };
        EXPECT_EQ(import.ImportFile(LineImportDbf, source), source);
        EXPECT_EQ(priced(), "A1 1 10 | B2 2 20 | ЯБЛ4 4 40 | E5 5 50 | F6 6 60 | G8 8 80 | H9 9 90 | ЁЖ10 10 100");
        EXPECT_EQ(asked, (QStringList{"Строка 3: Товар НЕТ3 не найден в Справочнике товаров! Продолжить?",
                                      "Строка 7: Товар НЕТ7 не найден в Справочнике товаров! Продолжить?"}));
        EXPECT_EQ(proposed, BadRowsFileName(source));
        // Canonical paths see through links and different spellings, so this compares the files
        // themselves. Both have to exist, as a missing one gives an empty path.
        EXPECT_NE(QFileInfo(proposed).canonicalFilePath(), QFileInfo(source).canonicalFilePath());
        const QJsonObject saved = mrl::officetest::runPython(QStringLiteral(R"(
import json, sys, dbf
t = dbf.Table(sys.argv[1])
t.open(mode=dbf.READ_ONLY)
print(json.dumps({"codepage": t.codepage.name,
                  "rows": [[str(r[0]).strip(), float(r[1]), float(r[2])] for r in t]}, ensure_ascii=False))
)"),
                                                             {proposed})
                                     .object();
        // The whole rows are saved with their quantities and prices, not just the articles, and in
        // the order of the source.
        EXPECT_EQ(saved["rows"].toArray(), (QJsonArray{QJsonArray{"НЕТ3", 3.0, 30.0}, QJsonArray{"НЕТ7", 7.0, 70.0}}));
        EXPECT_TRUE(saved["codepage"].toString().contains(QLatin1String(codepage))) << saved["codepage"].toString().toStdString();
        EXPECT_EQ(fileBytes(source), before);
    }
};

// Python writes the tables in two code pages, with the field names of a line and with strange
// ones, which leaves position as the only guide. After that the source itself is chosen for the
// rows not transferred.
TEST_P(TenRowsTest, TablesOfPython3Dbf)
{
    if (IsSkipped())
        return;
    struct Case {
        const char *file, *spec, *codepage;
    };
    const Case cases[] = {
        {"NAMED866.DBF", "NAME_PREDM C(20); KOLC_PREDM N(12,3); CENA_PREDM N(12,2)", "cp866"},
        {"NAMED1251.DBF", "NAME_PREDM C(20); KOLC_PREDM N(12,3); CENA_PREDM N(12,2)", "cp1251"},
        {"POS866.DBF", "ART C(20); QTY N(12,3); PRICE N(12,2)", "cp866"},
        {"POS1251.DBF", "ART C(20); QTY N(12,3); PRICE N(12,2)", "cp1251"},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        const QJsonObject spec{{"spec", c.spec}, {"codepage", c.codepage}, {"rows", rows()}};
        mrl::officetest::runPython(mrl::officetest::WriteDbfScript,
                                   {path, QString::fromUtf8(QJsonDocument(spec).toJson(QJsonDocument::Compact))});
        // Skips the "cp", as only the digits are looked for in the name python3-dbf gives.
        importTenRows(path, c.codepage + 2);
    }

    // The source itself chosen: rewritten only after Yes to the second question.
    const QString source = dir.filePath("NAMED1251.DBF");
    const QByteArray before = fileBytes(source);
    // No has to come first: Yes rewrites the source, and the second round needs it whole.
    for (int answer : {AnswerNo, AnswerYes}) {
        entry.doc.lines(PageOutgoing).close();
        entry.doc.lines(PageOutgoing).open();
        asked.clear();
        // The first two answers pass over НЕТ3 and НЕТ7, and the third decides whether the source
        // may be written over.
        answers = {AnswerYes, AnswerYes, answer};
        TDocLineImport import(entry, *engine, db());
        import.hooks.chooseBadRowsFile = [&source](const QString &) { return source; };
        import.ImportFile(LineImportDbf, source);
        ASSERT_EQ(asked.size(), 3);
        EXPECT_TRUE(asked[2].contains(source)) << asked[2].toStdString();
        if (answer == AnswerNo) {
            EXPECT_EQ(fileBytes(source), before) << "No keeps the source";
        }
    }
    EXPECT_NE(fileBytes(source), before);
    const QJsonObject read = mrl::officetest::runPython(mrl::officetest::ReadDbfScript, {source}).object();
    QStringList left;
    for (const QJsonValue &r : read["rows"].toArray())
        left << r.toObject()["NAME_PREDM"].toString();
    // After Yes the source holds just the rows that were not transferred; the eight taken are gone
    // from it.
    EXPECT_EQ(left, (QStringList{"НЕТ3", "НЕТ7"}));
}

// LibreOffice writes no code-page mark: the import tells the DOS from the
// Windows code page by the letters it reads.
TEST_P(TenRowsTest, TablesOfLibreOffice)
{
    if (IsSkipped())
        return;
    const QString office = mrl::officetest::officeProgram();
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: no tables of its own to import";
    struct Case {
        const char *name, *header;
        int charset; // LibreOffice's number of the code page
        const char *codepage;
    };
    // Two tables cover both code pages and both ways of finding the columns.
    const Case cases[] = {
        {"named866", R"("NAME_PREDM,C,20","KOLC_PREDM,N,12,3","CENA_PREDM,N,12,2")", 30, "cp866"},
        {"positional1251", R"("ART,C,20","QTY,N,12,3","PRICE,N,12,2")", 34, "cp1251"},
    };
    for (const Case &c : cases) {
        // LibreOffice makes the fields of the table out of header cells such as "QTY,N,12,3", so
        // the types and widths are set here.
        QByteArray csv = QByteArray(c.header) + "\n";
        for (int n = 1; n <= 10; ++n)
            csv += QStringLiteral("\"%1\",%2,%3\n").arg(QString::fromUtf8(kArticles[n - 1])).arg(n).arg(10 * n).toUtf8();
        const QString csvPath = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".csv"));
        writeBytes(csvPath, csv);
        QProcess p;
        p.start(office, {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless",
                         "--infilter=Text - txt - csv (StarCalc):44,34,76,1",
                         QStringLiteral("--convert-to"), QStringLiteral("dbf:dBase:%1").arg(c.charset), "--outdir",
                         dir.filePath("lo"), csvPath});
        ASSERT_TRUE(p.waitForFinished(120000)) << "soffice did not finish";
        const QString path = dir.filePath(QStringLiteral("lo/") + QString::fromLatin1(c.name) + QStringLiteral(".dbf"));
        ASSERT_TRUE(QFile::exists(path)) << p.readAllStandardError().toStdString();
        // The case is only worth something while the mark is absent. With one, the import would no
        // longer have to judge by the letters, so the test stops here.
        ASSERT_EQ(fileBytes(path).at(29), '\0') << "LibreOffice now marks its code page";
        importTenRows(path, c.codepage + 2);
    }
}

// One line of a text file each, with the settings that matter.
TEST_P(LineFilesTest, TextLinesCaseByCase)
{
    if (IsSkipped())
        return;
    // Letters in the code keep it apart from the quantity after it, as in "ABC3" with a fixed
    // length of 3.
    code("C3", {}, {}, 0, "ABC", 6); // a package of six
    addGoods("ЯБЛ", "Яблоки", 50, 100, 100);
    struct Case {
        const char *what;
        int mode;
        QByteArray line;
        int fixBarLen;
        bool askDbf;
        const char *lines;
        QStringList asked;
    };
    const QString notFoundA1 = QStringLiteral("Строка 1: Товар A1 не найден в Справочнике товаров! Продолжить?");
    // Quantities count packages of six: "ABC 3" gives 18 and "ABC" gives 6. askDbf silences the
    // question about missing goods but not the one about a quantity that can't be read. With a
    // single tab the row is turned down although A1 exists. The bytes DF C1 CB are ЯБЛ in
    // Windows-1251 and not valid UTF-8, so the two encodings can be told apart without a mark.
    const Case cases[] = {
        {"a code, a blank and a quantity", LineImportBarcodes, "ABC 3", 0, false, "C3 18 300", {}},
        {"a fixed code length", LineImportBarcodes, "ABC3", 3, false, "C3 18 300", {}},
        {"no quantity: one package", LineImportBarcodes, "ABC", 0, false, "C3 6 300", {}},
        {"a code nobody has", LineImportBarcodes, "XYZ 2", 0, false, "",
         {"Строка 1: Код не найден: XYZ", "Строка 1: Товар XYZ не найден в Справочнике товаров! Продолжить?"}},
        {"no tab after the quantity: one", LineImportTabText, "x\tA1\t5", 0, false, "A1 1 89.9", {}},
        {"a tab after the quantity", LineImportTabText, "x\tA1\t5\t", 0, false, "A1 5 89.9", {}},
        {"further fields", LineImportTabText, "x\tA1\t2.5\tшт\t", 0, false, "A1 2.5 89.9", {}},
        {"a quantity that is no number asks even quietly", LineImportTabText, "x\tA1\tпять\t", 0, true, "",
         {"Строка 1: Сбой при чтении товара A1! Продолжить?"}},
        {"one tab only", LineImportTabText, "x\tA1", 0, false, "", {"Строка 1: В файле отсутствует символ TAB", notFoundA1}},
        {"a missing goods passed over quietly", LineImportTabText, "x\tZZ\t2\t", 0, true, "", {}},
        {"Windows-1251", LineImportTabText, "x\t\xDF\xC1\xCB\t2\t", 0, false, "ЯБЛ 2 50", {}},
        {"UTF-8", LineImportTabText, "x\tЯБЛ\t2\t", 0, false, "ЯБЛ 2 50", {}},
        {"UTF-8 with its mark", LineImportTabText, "\xEF\xBB\xBFx\tЯБЛ\t2\t", 0, false, "ЯБЛ 2 50", {}},
    };
    const QString path = dir.filePath("line.txt");
    for (const Case &c : cases) {
        entry.doc.lines(PageOutgoing).close();
        entry.doc.lines(PageOutgoing).open();
        writeBytes(path, c.line + "\r\n");
        asked.clear();
        TDocLineImport import = importer();
        import.settings.fixBarLen = c.fixBarLen;
        import.settings.askDbf = c.askDbf;
        // The path comes back even when no line was taken: it says that the file was read, not
        // that anything came of it.
        EXPECT_EQ(import.ImportFile(c.mode, path), path) << c.what;
        EXPECT_EQ(priced(), QString::fromUtf8(c.lines)) << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
    }
}

// TEST_P bodies run only through these lines, once for each engine. TenRowsTest needs its own, and
// it runs just the tests written for it, not those of its base class again.
MAREL_DB_ENGINES(LineFilesTest);
MAREL_DB_ENGINES(TenRowsTest);

} // namespace
} // namespace tvrx
