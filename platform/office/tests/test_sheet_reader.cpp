/*
 * Feeds ReadFirstSheet and SheetRowStream with workbooks from openpyxl, xlwt, LibreOffice and the
 * library's own XlsxBook, and with files damaged on purpose. The expected cells state both text
 * and type, because a number and the same digits kept as text must stay apart. The whole read
 * serves as the measure for the stream: streamedRows and tableRows bring both to the same lines of
 * text, and refusals have to carry the same message. Rows and columns count from zero throughout,
 * and only the first sheet may be seen.
 */
#include "platform/base/Errors.h"
#include "platform/office/BiffBook.h"
#include "platform/office/SheetReader.h"
#include "platform/office/XlsxBook.h"
#include "platform/office/testing/OutsideReader.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mrl::office;

namespace {

// The same sheet written by openpyxl (.xlsx) and xlwt (.xls): Cyrillic,
// empty cells inside a row, numbers kept as text, whole and fractional
// numbers, a long bar code; a second sheet that must not be read.
const QString kWriteBooksScript = QStringLiteral(R"(
import sys, openpyxl, xlwt
rows = [
    ["Артикул", "Наименование", "Цена", "Фасовка", "Штрих-код"],
    ["А-001", "Молоко «Весёлый молочник» 3,2%", 89.9, 12, "4601234567890"],
    ["1002", None, "12,50", "6", None],
    [1003, "Сыр \"Российский\"", 250, 0.5, 4607000000001],
    [None, None, None, None, None],
    ["Ё-5", "ёлка", -1.25, None, "x"],
]
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Товары"
for r in rows:
    ws.append(r)
wb.create_sheet("Второй").append(["не читать"])
wb.save(sys.argv[1] + ".xlsx")
book = xlwt.Workbook(encoding="utf-8")
sh = book.add_sheet("Товары")
for i, r in enumerate(rows):
    for j, v in enumerate(r):
        if v is not None:
            sh.write(i, j, v)
book.add_sheet("Второй").write(0, 0, "не читать")
book.save(sys.argv[1] + ".xls")
print("{}")
)");

// What every reader must give: the text of each cell, and whether it is a
// number cell (N) or a text cell (T); "" for an empty cell.
struct ExpectedCell {
    // Zero-based, so row 1 is the first line under the headings.
    int row, column;
    const char *text;
    // A space marks an empty cell, for which isEmpty() is checked instead of the type.
    char kind;
};
// Look-alikes are deliberate: "1002" and "12,50" were written as strings and stay text, while 1003
// is a number. The two bar codes differ in the same way, and the numeric one must keep its 13
// digits without an exponent. Row 4 is blank but still counts towards the six rows.
const ExpectedCell kExpected[] = {
    {0, 0, "Артикул", 'T'},
    {1, 0, "А-001", 'T'},
    {1, 1, "Молоко «Весёлый молочник» 3,2%", 'T'},
    {1, 2, "89.9", 'N'},
    {1, 3, "12", 'N'},
    {1, 4, "4601234567890", 'T'},
    {2, 0, "1002", 'T'},
    {2, 1, "", ' '},
    {2, 2, "12,50", 'T'},
    {2, 3, "6", 'T'},
    {2, 4, "", ' '},
    {3, 0, "1003", 'N'},
    {3, 1, "Сыр \"Российский\"", 'T'},
    {3, 3, "0.5", 'N'},
    {3, 4, "4607000000001", 'N'},
    {4, 0, "", ' '},
    {5, 0, "Ё-5", 'T'},
    {5, 2, "-1.25", 'N'},
    {5, 3, "", ' '},
};

// Each test has its own temporary folder, so the same book names can be used again in several
// tests.
class SheetReaderTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    // Returns void because the ASSERT macros need it. A failed ASSERT leaves only this helper, not
    // the calling test. The file is flushed and closed when f goes out of scope, before the test
    // reads it.
    void writeBytes(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The result goes to a subfolder of its own. Converting book.xlsx to .xls beside the originals
    // could otherwise replace the book.xls that xlwt wrote.
    QString convert(const QString &source, const QString &format, const QString &folder) const
    {
        return mrl::officetest::officeConvert(source, format, path(folder), path(QStringLiteral("profile")));
    }
    QTemporaryDir dir;
};

TEST_F(SheetReaderTest, FilesOfOtherProgramsReadAlike)
{
    // The script takes a path without extension and adds .xlsx and .xls itself.
    mrl::officetest::runPython(kWriteBooksScript, {path(QStringLiteral("book"))});
    QList<std::pair<QString, QString>> files = {{QStringLiteral("openpyxl .xlsx"), path(QStringLiteral("book.xlsx"))},
                                                {QStringLiteral("xlwt .xls"), path(QStringLiteral("book.xls"))}};
    const QString office = mrl::officetest::officeProgram();
    if (!office.isEmpty()) {
        // Each format is converted from the other one, so LibreOffice has truly to write it anew.
        files.append({QStringLiteral("LibreOffice .xls"),
                      convert(path(QStringLiteral("book.xlsx")), QStringLiteral("xls"), QStringLiteral("lo-xls"))});
        files.append({QStringLiteral("LibreOffice .xlsx"),
                      convert(path(QStringLiteral("book.xls")), QStringLiteral("xlsx"), QStringLiteral("lo-xlsx"))});
    } else {
        // Counts as a failure but doesn't stop the test: the two books already listed are still
        // checked.
        ADD_FAILURE() << "LibreOffice (soffice) is not installed";
    }
    for (const auto &[producer, file] : files) {
        SCOPED_TRACE(producer.toStdString());
        // An empty path means that the conversion gave no file; the test stops here rather than
        // blame the reader.
        ASSERT_FALSE(file.isEmpty());
        const SheetTable t = ReadFirstSheet(file);
        EXPECT_EQ(t.rowCount(), 6);
        for (const ExpectedCell &e : kExpected) {
            SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(e.row).arg(e.column).toStdString());
            // Compared as UTF-8 std::string, so that gtest prints the Cyrillic legibly on a
            // mismatch.
            EXPECT_EQ(t.text(e.row, e.column).toStdString(), e.text);
            const QVariant v = t.value(e.row, e.column);
            // Text alone can't tell the types apart: "6" in row 2 and a number 6 would look the
            // same.
            if (e.kind == 'N')
                EXPECT_EQ(v.typeId(), QMetaType::Double);
            else if (e.kind == 'T')
                EXPECT_EQ(v.typeId(), QMetaType::QString);
            else
                EXPECT_TRUE(t.isEmpty(e.row, e.column));
        }
        // Asking beyond the last column or row gives a null value, not an error.
        EXPECT_TRUE(t.value(0, 40).isNull());
        EXPECT_TRUE(t.value(99, 0).isNull());
    }
}

// The header's own bytes of a BIFF8 workbook stream with the RC4 record
// that a password gives it.
QByteArray passwordBiffStream()
{
    QByteArray s;
    // A BIFF record is a two-byte number, a two-byte body length and the body, low bytes first.
    // The 54-byte body below, for one, gets the length bytes 36 00.
    auto record = [&s](quint16 op, const QByteArray &body) {
        s.append(char(op & 0xff)).append(char(op >> 8));
        s.append(char(body.size() & 0xff)).append(char(body.size() >> 8));
        s.append(body);
    };
    record(0x0809, QByteArray("\x00\x06\x05\x00\xAF\x18\xCD\x07\xC9\x00\x01\x00\x06\x04\x00\x00", 16));
    // The 48 bytes after the first six are filler and match no password. The presence of the
    // record has to be enough for the file to be reported as protected.
    record(0x002F, QByteArray("\x01\x00\x01\x00\x01\x00", 6) + QByteArray(48, '\x5A'));
    record(0x000A, QByteArray());
    return s;
}

TEST_F(SheetReaderTest, BadFilesAreNamed)
{
    // Both good books are made first, since the cut files are taken from their bytes.
    mrl::officetest::runPython(kWriteBooksScript, {path(QStringLiteral("good"))});
    QFile good(path(QStringLiteral("good.xlsx")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray xlsx = good.readAll();
    QFile goodXls(path(QStringLiteral("good.xls")));
    ASSERT_TRUE(goodXls.open(QIODevice::ReadOnly));
    const QByteArray xls = goodXls.readAll();

    writeBytes(QStringLiteral("text.xls"), "Артикул;Цена\nA1;10\n");
    // A zip archive keeps its directory at the end, so the first half begins properly but can't be
    // listed.
    writeBytes(QStringLiteral("cut.xlsx"), xlsx.left(xlsx.size() / 2));
    // 700 bytes keep the 512-byte compound header and lose nearly all the rest. The file is still
    // recognised as a workbook container and is called damaged, not foreign.
    writeBytes(QStringLiteral("cut.xls"), xls.left(700));
    // A password turns an .xlsx into a compound file holding this stream, so it is no longer a zip
    // and must not be taken for a damaged one.
    writeBytes(QStringLiteral("locked.xlsx"), compoundFile(QStringLiteral("EncryptedPackage"), QByteArray(4096, '\x11')));
    writeBytes(QStringLiteral("locked.xls"), compoundFile(QStringLiteral("Workbook"), passwordBiffStream()));
    // A well-formed compound file without a workbook stream, as other programs make too; it is
    // refused as not being an Excel book.
    writeBytes(QStringLiteral("other.xls"), compoundFile(QStringLiteral("Пусто"), QByteArray(600, '\0')));
    writeBytes(QStringLiteral("empty.xls"), QByteArray());

    const struct {
        // missing.xlsx is the one name in the table that was never written.
        const char *file;
        const char *says;
    } cases[] = {
        {"text.xls", "не является книгой Excel"},
        {"empty.xls", "не является книгой Excel"},
        {"other.xls", "не является книгой Excel"},
        {"cut.xlsx", "поврежден"},
        {"cut.xls", "поврежден"},
        {"locked.xlsx", "защищен паролем"},
        {"locked.xls", "защищен паролем"},
        {"missing.xlsx", "не найден"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        try {
            ReadFirstSheet(path(QString::fromLatin1(c.file)));
            ADD_FAILURE() << "read without an error";
        } catch (const mrl::Error &e) {
            // The message has to name the file as well as the reason, so the user knows which one
            // was refused.
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.file))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.message().toStdString();
        }
    }
}

TEST_F(SheetReaderTest, EmptyFirstSheetHasNoRows)
{
    // openpyxl starts a book with one empty sheet, and the script fills only the second. A reader
    // that went on to the first sheet with data would find a row here.
    mrl::officetest::runPython(QStringLiteral(R"(
import sys, openpyxl, xlwt
wb = openpyxl.Workbook()
wb.create_sheet("Второй").append(["есть"])
wb.save(sys.argv[1] + ".xlsx")
book = xlwt.Workbook(encoding="utf-8")
book.add_sheet("Пустой")
book.add_sheet("Второй").write(0, 0, "есть")
book.save(sys.argv[1] + ".xls")
print("{}")
)"),
                               {path(QStringLiteral("empty"))});
    for (const char *file : {"empty.xlsx", "empty.xls"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(ReadFirstSheet(path(QString::fromLatin1(file))).rowCount(), 0);
    }
}

// What our own writer makes reads back, in either of its memory modes.
TEST_F(SheetReaderTest, OwnXlsxReadsBack)
{
    for (bool rowByRow : {false, true}) {
        SCOPED_TRACE(rowByRow);
        const QString file = path(rowByRow ? QStringLiteral("rows.xlsx") : QStringLiteral("book.xlsx"));
        {
            // The inner scope ends the writer's life before the file is opened for reading.
            XlsxBook book(file, rowByRow);
            book.writeText(0, 0, "Артикул");
            book.writeNumber(0, 2, 12.5);
            // Row 1 is left out on purpose: the count below must be 3, the last used index plus
            // one, and the gap must read as empty.
            book.writeText(2, 1, QStringLiteral("Ёлка «зимняя»"));
            book.close();
        }
        const SheetTable t = ReadFirstSheet(file);
        ASSERT_EQ(t.rowCount(), 3);
        EXPECT_EQ(t.text(0, 0).toStdString(), "Артикул");
        EXPECT_EQ(t.value(0, 2).toDouble(), 12.5);
        EXPECT_TRUE(t.isEmpty(1, 0));
        EXPECT_EQ(t.text(2, 1).toStdString(), "Ёлка «зимняя»");
    }
}

TEST(SheetNumberText, ShortestForm)
{
    // 0.1 + 0.2 is 0.30000000000000004 and has to show as 0.3, so the text isn't meant to restore
    // every bit. A 13-digit bar code stays in full, whereas 1e20 takes an exponent.
    const std::pair<double, const char *> cases[] = {
        {0, "0"}, {12, "12"}, {-7, "-7"}, {89.9, "89.9"}, {0.1 + 0.2, "0.3"}, {4607000000001.0, "4607000000001"}, {1e20, "1e+20"}};
    for (const auto &[value, text] : cases)
        EXPECT_EQ(SheetNumberText(value).toStdString(), text) << value;
}

} // namespace

namespace {

// Every row a stream gives, joined as SheetTable::text shows the cells.
QStringList streamedRows(const QString &file)
{
    QStringList rows;
    SheetRowStream stream(file);
    std::vector<QVariant> cells;
    // next() fills in the row's own index and its cells and returns false at the end. The index
    // may jump, since rows without cells are passed over.
    for (int row = 0; stream.next(row, cells);) {
        QStringList texts;
        // A null cell still adds an empty text, which keeps the later columns in place:
        // "3.75|||Товар" has two empty cells between its values.
        for (const QVariant &v : cells)
            texts << (v.isNull() ? QString() : v.typeId() == QMetaType::Double ? SheetNumberText(v.toDouble()) : v.toString());
        rows << QStringLiteral("%1: %2").arg(row).arg(texts.join(u'|'));
    }
    return rows;
}

// The whole read in the same form as streamedRows, so that two string lists can be compared
// directly.
QStringList tableRows(const SheetTable &t)
{
    QStringList rows;
    for (int r = 0; r < t.rowCount(); ++r) {
        const auto &cells = t.rows[std::size_t(r)];
        // The table keeps blank rows to hold the numbering, but the stream doesn't give them, so
        // they are left out here. The index printed with each row still shows the gap.
        if (std::none_of(cells.begin(), cells.end(), [](const QVariant &v) { return !v.isNull(); }))
            continue;
        QStringList texts;
        // Runs over the cells this row holds, so the two reads must also agree on how wide each
        // row is.
        for (int c = 0; c < int(cells.size()); ++c)
            texts << t.text(r, c);
        rows << QStringLiteral("%1: %2").arg(r).arg(texts.join(u'|'));
    }
    return rows;
}

TEST_F(SheetReaderTest, AStreamGivesTheRowsTheWholeReadGives)
{
    // Many rows (the sheet part is inflated a piece at a time), shared and
    // inline strings, gaps between rows and cells.
    mrl::officetest::runPython(QStringLiteral(R"(
import sys, openpyxl
wb = openpyxl.Workbook(); ws = wb.active
for i in range(1, 6001):
    if i % 97 == 0:
        continue
    ws.cell(row=i, column=1, value='АРТ-%05d' % i)
    ws.cell(row=i, column=2, value=i * 1.25)
    if i % 3 == 0:
        ws.cell(row=i, column=5, value='Товар «%d» & <ко>' % i)
wb.save(sys.argv[1] + '.xlsx')
print('{}')
)"),
                               {path(QStringLiteral("many"))});
    mrl::officetest::runPython(kWriteBooksScript, {path(QStringLiteral("book"))});
    for (const char *name : {"many.xlsx", "book.xlsx", "book.xls"}) {
        SCOPED_TRACE(name);
        const QString file = path(QString::fromLatin1(name));
        const QStringList whole = tableRows(ReadFirstSheet(file));
        EXPECT_EQ(streamedRows(file), whole);
        if (QLatin1String(name) == QLatin1String("many.xlsx")) {
            // Each 97th row was left out of the 6000: 6000 / 97 is 61 in whole numbers, which
            // leaves 5939.
            EXPECT_EQ(whole.size(), 6000 - 6000 / 97);
            // Index 2 is the sheet's row 3: 3 * 1.25 gives 3.75, and because 3 divides by 3 the
            // fifth column is filled, with its & and angle brackets unescaped.
            EXPECT_EQ(whole.value(2).toStdString(), "2: АРТ-00003|3.75|||Товар «3» & <ко>");
        }
    }
    // What the whole read refuses, the stream refuses alike.
    writeBytes(QStringLiteral("text.xlsx"), "not a workbook at all");
    // It starts with the signature of a zip entry and goes on with junk, so it gets past a check
    // of the first bytes and fails only when the archive is opened.
    writeBytes(QStringLiteral("cut.xlsx"), QByteArray("PK\x03\x04", 4) + QByteArray(100, 'x'));
    for (const char *name : {"text.xlsx", "cut.xlsx", "missing.xlsx"}) {
        SCOPED_TRACE(name);
        QString whole, streamed;
        try {
            ReadFirstSheet(path(QString::fromLatin1(name)));
        } catch (const mrl::Error &e) {
            whole = e.message();
        }
        try {
            // Creating the stream has to be enough to throw; no row is asked for.
            SheetRowStream stream(path(QString::fromLatin1(name)));
        } catch (const mrl::Error &e) {
            streamed = e.message();
        }
        // Without this check two reads that both succeeded would leave two empty messages and pass
        // as equal.
        EXPECT_FALSE(whole.isEmpty());
        EXPECT_EQ(streamed, whole);
    }
}

TEST_F(SheetReaderTest, CellValuesAsTheSheetSpellsThem)
{
    // The sheet's own XML for one cell (openpyxl writes the book, its cell
    // replaced): character references as some writers spell every letter,
    // numbers with blanks, signs and exponents, and what no reader takes.
    const struct {
        // Put into the sheet as it stands, so it has to be a whole c element for A1.
        const char *cell;
        const char *text; // nullptr: the book is damaged
        // Looked at only when the book reads. A space expects a null value, as for a number cell
        // holding nothing but blanks.
        char kind;
    } cases[] = {
        {R"(<c r="A1" t="inlineStr"><is><t>&#1058;&#1086;&#1074;&#1072;&#1088; 5</t></is></c>)", "Товар 5", 'T'},
        {R"(<c r="A1" t="inlineStr"><is><t>&#x41f;&#X;</t></is></c>)", nullptr, ' '},
        {R"(<c r="A1" t="inlineStr"><is><t>&#x41F;&amp;&#x1F600;&lt;&quot;&apos;&gt;</t></is></c>)", "П&😀<\"'>", 'T'},
        {R"(<c r="A1" t="inlineStr"><is><t>&#1114112;</t></is></c>)", nullptr, ' '},
        {R"(<c r="A1" t="inlineStr"><is><t>&#12a;</t></is></c>)", nullptr, ' '},
        {R"(<c r="A1" t="inlineStr"><is><t>&nbsp;</t></is></c>)", nullptr, ' '},
        {R"(<c r="A1" t="str"><v>&#49;&#50;</v></c>)", "12", 'T'},
        {R"(<c r="A1" t="n"><v> 12.5 </v></c>)", "12.5", 'N'},
        {R"(<c r="A1"><v>-0.25</v></c>)", "-0.25", 'N'},
        {R"(<c r="A1"><v>1.5E3</v></c>)", "1500", 'N'},
        {R"(<c r="A1"><v>+7</v></c>)", "7", 'N'},
        {R"(<c r="A1"><v>&#49;&#46;&#53;</v></c>)", "1.5", 'N'},
        {R"(<c r="A1"><v>2.00015</v></c>)", "2.00015", 'N'},
        {R"(<c r="A1"><v>   </v></c>)", "", ' '},
        {R"(<c r="A1"><v>1,5</v></c>)", nullptr, ' '},
        {R"(<c r="A1"><v>1e</v></c>)", nullptr, ' '},
    };
    // Swaps the A1 element in the sheet's XML and packs the archive again. writestr works out new
    // sizes and checksums, so the cell is the only thing a reader can object to. The 4 added to
    // stop is the length of the closing tag.
    const QString script = QStringLiteral(R"(
import sys, zipfile, openpyxl
wb = openpyxl.Workbook(write_only=True); ws = wb.create_sheet()
ws.append(['CELL', 'B'])
wb.save(sys.argv[1] + '.tmp')
with zipfile.ZipFile(sys.argv[1] + '.tmp') as src, zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as out:
    for item in src.infolist():
        data = src.read(item.filename)
        if item.filename.startswith('xl/worksheets/'):
            text = data.decode('utf-8')
            start = text.index('<c r="A1"'); stop = text.index('</c>', start) + 4
            data = (text[:start] + sys.argv[2] + text[stop:]).encode('utf-8')
        out.writestr(item, data)
print('{}')
)");
    int n = 0;
    // The refused cases sit just past what is valid: 1114112 is 0x110000, one above the last
    // Unicode code point, "&#X;" has no digits, "1e" lacks its exponent and "1,5" uses a comma.
    // "1.5E3" is accepted and shows as 1500.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cell);
        // A new name for each case, cell1.xlsx onwards, so no case reads the book of another.
        const QString file = path(QStringLiteral("cell%1.xlsx").arg(++n));
        mrl::officetest::runPython(script, {file, QString::fromUtf8(c.cell)});
        try {
            const SheetTable t = ReadFirstSheet(file);
            // Getting this far with a null text means that a damaged cell was accepted; the
            // message shows what it was read as.
            ASSERT_TRUE(c.text) << "read as " << t.text(0, 0).toStdString();
            EXPECT_EQ(t.text(0, 0).toStdString(), c.text);
            // The untouched neighbour B1 shows that parsing went on properly after the replaced
            // cell.
            EXPECT_EQ(t.text(0, 1).toStdString(), "B");
            const QVariant v = t.value(0, 0);
            if (c.kind == 'N')
                EXPECT_EQ(v.typeId(), QMetaType::Double);
            else if (c.kind == 'T')
                EXPECT_EQ(v.typeId(), QMetaType::QString);
            else
                EXPECT_TRUE(v.isNull());
            // The stream must take the same view of the odd spelling as the whole read.
            EXPECT_EQ(streamedRows(file), tableRows(t));
        } catch (const mrl::Error &e) {
            // An error is right only for the cases without an expected text, and it has to call
            // the book damaged.
            EXPECT_FALSE(c.text) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("поврежден"))) << e.message().toStdString();
        }
    }
}

} // namespace
