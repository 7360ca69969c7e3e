/*
 * Writes .xls and .xlsx books, a bare compound file and DOS text, and checks them from outside
 * this library. xlrd and openpyxl report the books back as JSON through runPython, while record
 * layouts and the text export are compared as bytes. Cell coordinates are zero-based in the
 * writers, so row 1, column 1 is the cell B2 in openpyxl's answer. Each output is closed or saved
 * before it is read, and impossible cells or folders have to end in mrl::Error.
 */
#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/office/BiffBook.h"
#include "platform/office/TabText.h"
#include "platform/office/XlsxBook.h"
#include "platform/office/testing/OutsideReader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mrl::office;
using namespace mrl::officetest;

namespace {

// Gives an empty array both for an empty file and for one that can't be opened.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets a fresh temporary folder, removed when the fixture goes.
class OfficeTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// xlrd reads every kind of cell record back with its value and format.
TEST_F(OfficeTest, BiffCellsReadBackByXlrd)
{
    BiffBook book(QStringLiteral("Отчет"));
    const int bold = book.addFormat({.bold = true, .grey = true});
    // The first format added takes the first index after the built-in ones; the same index has to
    // come back from xlrd below.
    EXPECT_EQ(bold, BiffBook::FirstFreeFormat);
    book.label(0, 0, 0, QStringLiteral("Остатки на складе «Главный»"));
    book.label(1, 3, bold, QString(300, QChar(u'Ж'))); // cut to the record's 255 bytes
    book.blank(2, 0, bold);
    book.number(2, 1, 0, -1234.5);
    book.integer(2, 2, 0, 5);
    book.integer(2, 3, 0, -7);
    book.integer(2, 4, 0, qint64(1) << 40); // beyond the 30 bits: a number record
    book.setColumnWidth(1, 20);
    const QString file = path("cells.xls");
    book.save(file);

    const QJsonObject out = runPython(ReadXlsScript, {file}).object();
    EXPECT_EQ(out["encoding"].toString(), "cp1251");
    EXPECT_EQ(out["sheet"].toString(), "Отчет");
    const QJsonArray cells = out["cells"].toArray();
    // One entry for each call above, in writing order, which here is also row and column order.
    ASSERT_EQ(cells.size(), 7);
    // The checks use element 2 as xlrd's cell type, 3 as the value, 4 as the format index, 5 as
    // bold and 6 as the fill pattern.
    auto cell = [&](int i) { return cells[i].toArray(); };
    EXPECT_EQ(cell(0)[3].toString(), "Остатки на складе «Главный»");
    // Cyrillic takes one byte a letter in cp1251, so 255 bytes keep 255 of the 300 letters.
    EXPECT_EQ(cell(1)[3].toString(), QString(255, QChar(u'Ж')));
    EXPECT_EQ(cell(1)[4].toInt(), bold);
    EXPECT_EQ(cell(1)[5].toInt(), 1);  // bold font
    EXPECT_EQ(cell(1)[6].toInt(), 1);  // solid fill
    EXPECT_EQ(cell(2)[2].toInt(), 6);  // blank
    EXPECT_EQ(cell(3)[3].toDouble(), -1234.5);
    EXPECT_EQ(cell(4)[3].toDouble(), 5);
    EXPECT_EQ(cell(5)[3].toDouble(), -7);
    EXPECT_EQ(cell(6)[3].toDouble(), double(qint64(1) << 40));
}

// The integer record carries value * 4 + 2: 5 is stored as 22.
TEST_F(OfficeTest, IntegerRecordLayout)
{
    BiffBook book;
    book.integer(3, 2, 29, 5);
    const QByteArray bytes = book.fileBytes();
    // The arguments can be seen in the record as little-endian pairs: row 3, column 2, format 29
    // (0x1D). The length 14 is given because the zero bytes would otherwise end the string.
    const QByteArray record("\x7E\x02\x0A\x00\x03\x00\x02\x00\x1D\x00\x16\x00\x00\x00", 14);
    EXPECT_TRUE(bytes.contains(record));
    // The body is 11 bytes: row, column, format 22 and the character count at two bytes each, then
    // three letters in cp1251.
    const QByteArray label("\x04\x02\x0B\x00\x00\x00\x00\x00\x16\x00\x03\x00\xC0\xE1\xE2", 15);
    BiffBook text;
    text.label(0, 0, 22, QStringLiteral("Абв"));
    EXPECT_TRUE(text.fileBytes().contains(label));
}

TEST_F(OfficeTest, CellsOutsideTheSheetAreRefused)
{
    BiffBook book;
    // Rows and columns count from zero, so MaxRows and MaxColumns are themselves the first indexes
    // refused.
    EXPECT_THROW(book.label(BiffBook::MaxRows, 0, 0, "x"), mrl::Error);
    EXPECT_THROW(book.blank(0, BiffBook::MaxColumns, 0), mrl::Error);
    EXPECT_THROW(book.save(path("no/such/folder/a.xls")), mrl::Error);
}

// Streams beyond what the header's own FAT list can address need the
// extension sectors; the stream must come back byte for byte.
TEST_F(OfficeTest, LargeCompoundFileReadsBack)
{
    // The header lists 109 FAT sectors of 128 entries, which covers 109 * 128 * 512 = 7143424
    // bytes; this stream has 9437307. The odd 123 bytes leave the last sector part full, so
    // padding returned as data would show in the size.
    QByteArray stream(9 * 1024 * 1024 + 123, '\0');
    // The pattern differs between neighbouring sectors, so a chain followed in the wrong order
    // changes the MD5.
    for (qsizetype i = 0; i < stream.size(); ++i)
        stream[i] = char((i * 7919) >> 5);
    const QString file = path("big.bin");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(compoundFile(QStringLiteral("Book"), stream));
    f.close();
    // xlrd's own messages go to /dev/null, as standard output has to hold nothing but the JSON.
    const QString script = QStringLiteral(R"(
import hashlib, json, sys
from xlrd import compdoc
cd = compdoc.CompDoc(open(sys.argv[1], "rb").read(), logfile=open("/dev/null", "w"))
data = cd.get_named_stream("Book")
print(json.dumps({"size": len(data), "md5": hashlib.md5(data).hexdigest()}))
)");
    const QJsonObject out = runPython(script, {file}).object();
    EXPECT_EQ(out["size"].toInt(), stream.size());
    EXPECT_EQ(out["md5"].toString(),
              QString::fromLatin1(QCryptographicHash::hash(stream, QCryptographicHash::Md5).toHex()));
}

TEST_F(OfficeTest, XlsxStylesReadBackByOpenpyxl)
{
    const QString file = path("styles.xlsx");
    XlsxBook book(file);
    book.setTitle(QStringLiteral("Реестр накладных"));
    const int caption = book.style({.bold = true, .align = HAlign::Right, .border = true});
    const int text = book.style({.text = true, .grey = true});
    // An equal description returns the existing style rather than adding another.
    EXPECT_EQ(book.style({.bold = true, .align = HAlign::Right, .border = true}), caption);
    book.setColumnWidth(1, 25);
    book.writeText(0, 1, QStringLiteral("Сумма"), caption);
    // The text style has to keep the leading zeros, which a number cell would lose.
    book.writeText(1, 1, QStringLiteral("00123"), text);
    book.writeNumber(2, 1, 42.25);
    book.writeBlank(3, 1, caption);
    // First row, first column, last row, last column, all inclusive: 0, 0, 2, 3 becomes A1:D3.
    book.setAutoFilter(0, 0, 2, 3);
    book.close();

    const QJsonObject out = runPython(ReadXlsxScript, {file}).object();
    EXPECT_EQ(out["#title"].toString(), "Реестр накладных");
    EXPECT_EQ(out["#filter"].toString(), "A1:D3");
    // The stored width includes padding and so comes back a little above the 25 asked for.
    EXPECT_NEAR(out["#width:B"].toDouble(), 25.7, 0.8);
    const QJsonObject b1 = out["B1"].toObject();
    EXPECT_EQ(b1["v"].toString(), "Сумма");
    EXPECT_TRUE(b1["b"].toBool());
    EXPECT_TRUE(b1["border"].toBool());
    EXPECT_EQ(b1["h"].toString(), "right");
    const QJsonObject b2 = out["B2"].toObject();
    EXPECT_EQ(b2["v"].toString(), "00123");
    EXPECT_EQ(b2["f"].toString(), "@");
    EXPECT_EQ(b2["fill"].toString(), "C0C0C0");
    EXPECT_EQ(out["B3"].toObject()["v"].toDouble(), 42.25);
    EXPECT_TRUE(out["B4"].toObject()["border"].toBool());
    EXPECT_TRUE(out["B4"].toObject()["v"].isNull());
}

TEST_F(OfficeTest, XlsxOversizeAndUnwritableAreErrors)
{
    // The missing folder goes unnoticed until close(), which is where the last check expects the
    // error.
    XlsxBook book(path("no/such/folder/a.xlsx"));
    book.writeText(0, 0, "x");
    try {
        // An .xlsx sheet has 16384 columns, so 16383 is the last valid index.
        book.writeNumber(0, 16384, 1);
        ADD_FAILURE() << "a cell beyond the sheet was accepted";
    } catch (const mrl::InternalError &) {
        ADD_FAILURE() << "a table too large is not a slip of the code";
    } catch (const mrl::Error &) {
    }
    EXPECT_THROW(book.close(), mrl::Error);
}

TEST_F(OfficeTest, OemTextCreatesAndAppends)
{
    const QString file = path("export.txt");
    {
        OemTextFile out(file, OemTextFile::Create);
        out.writeFields({QStringLiteral("Код"), QStringLiteral("Наименование"), QStringLiteral("Ёлка €")});
        out.close();
    }
    {
        OemTextFile out(file, OemTextFile::Append);
        out.writeLine(QStringLiteral("второй"));
        out.close();
    }
    const QByteArray bytes = readAll(file);
    // cp866 has no euro sign, so it turns into a question mark. Fields are parted by tabs, and
    // both ways of writing end the line with CR LF.
    EXPECT_EQ(bytes, mrl::codepage::toCp866(QStringLiteral("Код\tНаименование\tЁлка ?\r\nвторой\r\n")));
    {
        // Create empties an existing file even when nothing is written afterwards.
        OemTextFile out(file, OemTextFile::Create); // replaces
        out.close();
    }
    EXPECT_TRUE(readAll(file).isEmpty());
    EXPECT_THROW(OemTextFile(path("no/such/folder/x.txt"), OemTextFile::Append), mrl::Error);
}

} // namespace
