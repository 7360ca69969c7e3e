/*
 * Tests filling a spreadsheet template and saving it as an .xlsx book. Before each test the
 * fixture turns the text form in kSource into a template file in a fresh temporary folder. The
 * tests write cells, copy rows and save through XlsxTemplate, then check the saved file by opening
 * it again, with XlsxTemplate itself and with other readers. The last two tests feed in broken
 * templates and faulty form text and check the error messages.
 */
#include "platform/base/Errors.h"
#include "platform/office/SheetReader.h"
#include "platform/office/TemplateSource.h"
#include "platform/office/XlsxPackage.h"
#include "platform/office/XlsxTemplate.h"
#include "platform/office/ZipFolder.h"
#include "platform/office/testing/OutsideReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace mrl::office;

namespace {

// A form's head, a header row, a line row with a merge and a formula, a
// totals row summing the lines, a footer and a second sheet.
const char *kSource = R"(
font Arial 8
width A:A 6
width B:D 12
height 1:8 14
A1:D1 b c | Акт № ___
A2 | Поклажедатель:
B2:D2 under wrap |
A4 b box c | №
B4 b box c | Наименование
C4 b box c | Кол-во
D4 b box c | Сумма
height 5 18.5
A5 box |
B5:C5 box |
D5 box num | 0
A6 b | Итого
D6 b num | =SUM(D5:D5)
A7 | Сдал
A8 | =A6
break 7
sheet Второй
A1 | второй лист
)";

// Gives each test its own folder and template, so tests may save under the same names. The folder
// goes with the fixture object and takes the saved books with it.
class XlsxTemplateTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString templatePath;
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        templatePath = dir.filePath(QStringLiteral("forma.xlt"));
        WriteTemplateSource(QString::fromUtf8(kSource), templatePath);
    }
    QString file(const QString &name) const { return dir.filePath(name); }

    // The fixture's parts as Change leaves them (false drops a part), into Target.
    void rewritePackage(const QString &target, const std::function<bool(const QString &, QByteArray &)> &change) const
    {
        // Hands each part to the callback, which may edit the bytes in place before they are
        // zipped again in the same order. ASSERT_EQ returns from the function it stands in, which
        // is why this one returns void and fills a file.
        XlsxPackage pkg;
        ASSERT_EQ(pkg.open(templatePath), XlsxPackage::Opened::Ok);
        QList<std::pair<QString, QByteArray>> parts;
        for (const QString &name : pkg.names()) {
            QByteArray bytes;
            ASSERT_EQ(pkg.read(name, bytes), XlsxPackage::Read::Ok);
            if (change(name, bytes))
                parts.append({name, bytes});
        }
        ZipPackage(target, parts);
    }
};

TEST_F(XlsxTemplateTest, LineRowsRepeatWithFormatsMergesHeightsFormulasAndBreaks)
{
    XlsxTemplate t(templatePath);
    ASSERT_EQ(t.sheetCount(), 2);
    EXPECT_EQ(t.sheetName(2), QStringLiteral("Второй"));
    EXPECT_EQ(t.text(1, 1), QStringLiteral("Акт № ___"));
    // D5 is the number cell of the line row. Its format index is kept to compare after saving, so
    // the test also requires that a save does not renumber formats.
    const int lineFormat = t.cellFormat(5, 4);
    ASSERT_GE(lineFormat, 0);

    // Three lines as the forms write them: a written line's row is copied
    // in above it, and the next line overwrites the row moved down.
    t.setText(2, 2, QStringLiteral("ООО \"Ромашка\" & К°"));
    // Two copies are made for three lines, none after the last, so no spare row is left above the
    // totals. The totals row goes from 6 to 8, the footer from 7 to 9 and the =A6 row from 8 to
    // 10.
    for (int i = 0; i < 3; ++i) {
        const int row = 5 + i;
        t.setNumber(row, 1, i + 1);
        t.setText(row, 2, QStringLiteral("Товар %1").arg(i + 1));
        t.setNumber(row, 4, 10.5 * (i + 1));
        if (i < 2)
            t.insertRowCopy(row, row);
    }
    // Set after the copying, so it stays at row 6, while the form's own break at 7 has moved down
    // to 9.
    t.addRowBreak(6);
    const QString out = t.saveUnique(dir.path(), QStringLiteral("Акт № 7"));
    EXPECT_EQ(out, file(QStringLiteral("Акт № 7.xlsx")));

    XlsxTemplate back(out);
    for (int row = 5; row <= 7; ++row) {
        EXPECT_EQ(back.cellFormat(row, 4), lineFormat) << row;
        EXPECT_EQ(back.rowHeight(row), 18.5) << row;
    }
    // Row 8 is the form's row 6 and brings its own height along, so 18.5 must not spread to it.
    EXPECT_EQ(back.rowHeight(8), 14);
    EXPECT_EQ(back.text(8, 1), QStringLiteral("Итого"));
    // References move as inserting rows moves them in the spreadsheet.
    EXPECT_EQ(back.text(8, 4), QStringLiteral("=SUM(D7:D7)"));
    // The form's A8 moved to A10, and its =A6 now names A8, where the totals caption went.
    EXPECT_EQ(back.text(10, 1), QStringLiteral("=A8"));
    EXPECT_EQ(back.text(2, 2), QStringLiteral("ООО \"Ромашка\" & К°"));
    // The merge B5:C5 lies in the copied row and must exist once for each line, while the merges
    // above that row keep their place.
    const QList<CellRange> merges = back.merges();
    for (int row = 5; row <= 7; ++row)
        EXPECT_TRUE(merges.contains(CellRange{row, 2, row, 3})) << row;
    EXPECT_TRUE(merges.contains(CellRange{1, 1, 1, 4}));
    EXPECT_TRUE(merges.contains(CellRange{2, 2, 2, 4}));
    EXPECT_EQ(back.rowBreaks(), (QList<int>{6, 9}));
    back.selectSheet(2);
    EXPECT_EQ(back.text(1, 1), QStringLiteral("второй лист"));

    // The system's own reader sees the values where they were written.
    const SheetTable read = XlsxReader::readFirstSheet(out);
    // SheetTable counts rows and columns from zero and XlsxTemplate from one: text(4, 1) is cell
    // B5, and value(6, 3) is D7, the third line's 10.5 * 3.
    EXPECT_EQ(read.text(4, 1), QStringLiteral("Товар 1"));
    EXPECT_EQ(read.text(6, 1), QStringLiteral("Товар 3"));
    EXPECT_EQ(read.value(6, 3).toDouble(), 31.5);
    EXPECT_EQ(XlsxReader::readSheet(out, 1).text(0, 0), QStringLiteral("второй лист"));

    if (mrl::officetest::hasOpenpyxl()) {
        const QJsonObject cells = mrl::officetest::runPython(mrl::officetest::ReadXlsxScript, {out}).object();
        EXPECT_EQ(cells[QStringLiteral("B7")].toObject()[QStringLiteral("v")].toString(), QStringLiteral("Товар 3"));
        EXPECT_TRUE(cells[QStringLiteral("D7")].toObject()[QStringLiteral("border")].toBool());
    }
}

TEST_F(XlsxTemplateTest, LibreOfficeOpensTheFilledBook)
{
    if (mrl::officetest::officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    XlsxTemplate t(templatePath);
    t.setText(5, 2, QStringLiteral("Сахар"));
    t.setNumber(5, 4, 12.25);
    // The filled row moves down to 6 and the total's range moves with it to D6:D6. The total is
    // therefore 12.25 and not twice that, although the copy in row 5 repeats the number.
    t.insertRowCopy(5, 5);
    t.setRowFont(9, true, QStringLiteral("Times New Roman"));
    const QString out = t.saveUnique(dir.path(), QStringLiteral("book"));
    const QString csv = mrl::officetest::officeConvert(out, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), dir.path(), dir.filePath(QStringLiteral("profile")));
    ASSERT_FALSE(csv.isEmpty());
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Сахар"))) << text.toStdString();
    // The moved totals formula was computed on opening.
    EXPECT_TRUE(text.contains(QStringLiteral("Итого,,,12.25"))) << text.toStdString();
}

TEST_F(XlsxTemplateTest, RowFontGetsAFormatOfItsOwn)
{
    XlsxTemplate t(templatePath);
    const int before = t.cellFormat(7, 1);
    // The form has nothing in B7, so this adds a cell to the row. The checks below cover both it
    // and the existing A7.
    t.setText(7, 2, QStringLiteral("Добавочный лист № 1"));
    t.setRowFont(7, true, QStringLiteral("Times New Roman"));
    const int after = t.cellFormat(7, 2);
    EXPECT_GE(after, 0);
    EXPECT_NE(t.cellFormat(7, 1), before);
    const QString out = file(QStringLiteral("font.xlsx"));
    t.saveAs(out);
    // A format index alone does not tell the font, so the name is looked up in the raw styles
    // part.
    XlsxPackage pkg;
    ASSERT_EQ(pkg.open(out), XlsxPackage::Opened::Ok);
    QByteArray styles;
    ASSERT_EQ(pkg.read(QStringLiteral("xl/styles.xml"), styles), XlsxPackage::Read::Ok);
    EXPECT_TRUE(styles.contains("<name val=\"Times New Roman\"/>"));
    EXPECT_EQ(XlsxTemplate(out).cellFormat(7, 2), after);
}

TEST_F(XlsxTemplateTest, SavingNeverReplacesAnotherFile)
{
    const QString mine = file(QStringLiteral("МХ-1 № 5.xlsx"));
    {
        QFile other(mine);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("чужая книга");
    }
    XlsxTemplate t(templatePath);
    // The plain name is taken, so numbering starts at (2). The second save must step over the
    // first one as well, though both come from the same object.
    const QString first = t.saveUnique(dir.path(), QStringLiteral("МХ-1 № 5"));
    const QString second = t.saveUnique(dir.path(), QStringLiteral("МХ-1 № 5"));
    EXPECT_EQ(first, file(QStringLiteral("МХ-1 № 5 (2).xlsx")));
    EXPECT_EQ(second, file(QStringLiteral("МХ-1 № 5 (3).xlsx")));
    QFile other(mine);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("чужая книга"));
    // A name with a path in it stays inside the folder.
    EXPECT_EQ(t.saveUnique(dir.path(), QStringLiteral("../x/y")), file(QStringLiteral("_x_y.xlsx")));
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
}

TEST_F(XlsxTemplateTest, BadTemplatesNameTheFileAndTheReason)
{
    const QString notZip = file(QStringLiteral("text.xlt"));
    {
        QFile f(notZip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("это не книга");
    }
    const QString noWorkbook = file(QStringLiteral("empty.xlt"));
    // A readable archive without a workbook, so the refusal has to come from the missing part and
    // not from the zip format.
    ZipPackage(noWorkbook, {{QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>")}});
    // The fixture with its first sheet's XML cut in the middle, and without
    // its second sheet's part.
    const QString damaged = file(QStringLiteral("damaged.xlt"));
    // The cut falls two bytes after the 10 characters searched for, so the XML breaks off inside
    // the start tag of row 5.
    rewritePackage(damaged, [](const QString &name, QByteArray &bytes) {
        if (name == QLatin1String("xl/worksheets/sheet1.xml"))
            bytes = bytes.left(bytes.indexOf("<row r=\"5\"") + 12);
        return true;
    });
    const QString missingSheet = file(QStringLiteral("nosheet.xlt"));
    rewritePackage(missingSheet,
                   [](const QString &name, QByteArray &) { return name != QLatin1String("xl/worksheets/sheet2.xml"); });
    // The last case opens the good fixture with a limit of 2048 bytes, so the template must stay
    // larger than that; 2048 / 1024 gives the 2 in the expected text.
    struct Case {
        QString path;
        qint64 limit;
        const char *reason;
    } cases[] = {
        {file(QStringLiteral("absent.xlt")), XlsxTemplate::kDefaultMaxBytes, "файл не найден"},
        {notZip, XlsxTemplate::kDefaultMaxBytes, "не является книгой .xlsx"},
        {noWorkbook, XlsxTemplate::kDefaultMaxBytes, "нет части xl/workbook.xml"},
        {damaged, XlsxTemplate::kDefaultMaxBytes, "лист \"Лист1\" (xl/worksheets/sheet1.xml) повреждён"},
        {missingSheet, XlsxTemplate::kDefaultMaxBytes, "нет листа \"Второй\""},
        {templatePath, 2048, "файл больше 2 КБ"},
    };
    for (const Case &c : cases) {
        try {
            XlsxTemplate t(c.path, c.limit);
            ADD_FAILURE() << "opened " << c.path.toStdString();
        } catch (const mrl::Error &e) {
            // Each message has to hold three things: the fixed opening, the path in the platform's
            // own notation and the reason.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error.\n"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(c.path))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
        }
    }
}

TEST_F(XlsxTemplateTest, TemplateSourceFaultsNameTheLine)
{
    // A good first line goes before each faulty one, so the reported line number has to be 2.
    for (const char *bad : {"width A-S 4", "Z0 | x", "B2 fat | x", "D5 num | десять", "height 3"}) {
        try {
            WriteTemplateSource(QStringLiteral("A1 | ok\n") + QString::fromUtf8(bad), file(QStringLiteral("bad.xlt")));
            ADD_FAILURE() << bad;
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("строка 2"))) << e.message().toStdString();
        }
        // A fault must leave no file. The cases share one name, so a leftover would also show in
        // the cases after it.
        EXPECT_FALSE(QFile::exists(file(QStringLiteral("bad.xlt")))) << bad;
    }
}

} // namespace
