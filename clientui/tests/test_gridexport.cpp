/*
 * Runs the exports of a data set or grid and reads the resulting files back. Data flows from the
 * fixture's sets or a view through ExportSource into a writer, and the tests then read the text
 * files as bytes and the workbooks through Python scripts that return JSON, so a writer is not
 * checked by its own code. Besides the content, the tests cover file names, the catalogue line of
 * a text export, the right to export and the opening of the finished file. Settings such as the
 * report folder and the ini values steer which path an export takes.
 */
#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/MemoryProvider.h"
#include "platform/office/testing/OutsideReader.h"
#include "client/ConfigType.h"
#include "clientui/ExcelExport.h"
#include "clientui/GridExport.h"
#include "clientui/GroupingGrid.h"
#include "platform/ui/DataGrid.h"
#include "client/RunFormats.h"
#include "client/SaveConfig.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ExportFixtures.h"

using namespace tvrx;
using namespace tvrx::exporttest;
using mrl::data::DataSet;
using mrl::officetest::ReadXlsxScript;
using mrl::officetest::runPython;

namespace {

// --- names ---------------------------------------------------------------------

TEST(ExportNames, FileNamesKeepTheExtensionAfterTheLastDot)
{
    // Characters that a file name cannot hold each become one underscore, and a stamp of 14 digits
    // goes in before the last dot. With ".xls" nothing stands before that dot, so the stamp comes
    // without a leading underscore.
    const struct {
        const char *name;
        const char *pattern;
    } cases[] = {
        {"Отчёт: 1/2.xls", "^Отчёт_ 1_2_\\d{14}\\.xls$"},
        {"a.b.txt", "^a\\.b_\\d{14}\\.txt$"},
        {"без точки", "^без точки_\\d{14}$"},
        {".xls", "^\\d{14}\\.xls$"},
        {"<a>|\"b\"?*\\c", "^_a___b____c_\\d{14}$"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.pattern)).match(MakeExportFileName(QString::fromUtf8(c.name))).hasMatch())
            << c.name << " -> " << MakeExportFileName(QString::fromUtf8(c.name)).toStdString();
}

TEST(ExportNames, ReportFolderAndCellNames)
{
    // Config() is shared by the whole process, so the folder is saved here and put back after the
    // loop.
    const QString saved = Config().reportFolder;
    const struct {
        // A slash is added only where one is needed: an empty folder, one that already ends in a
        // slash and a bare drive "C:" are joined to the name as they stand.
        const char *folder, *expected;
    } folders[] = {{"", "r.xls"}, {"/srv/rep", "/srv/rep/r.xls"}, {"/srv/rep/", "/srv/rep/r.xls"}, {"C:", "C:r.xls"}};
    for (const auto &f : folders) {
        Config().reportFolder = f.folder;
        EXPECT_EQ(ReportFilePath("r.xls"), f.expected) << f.folder;
    }
    Config().reportFolder = saved;

    // Column letters count in base 26 without a zero, which makes multiples of 26 the edge cases:
    // 52 is 1*26 + 26, hence AZ and not "B" with something after it, and 702 is 26*26 + 26, hence
    // ZZ.
    const struct {
        int column, row;
        const char *name;
    } cells[] = {{1, 5, "A5"}, {26, 1, "Z1"}, {27, 3, "AA3"}, {52, 1, "AZ1"}, {53, 2, "BA2"}, {702, 1, "ZZ1"}};
    for (const auto &c : cells)
        EXPECT_EQ(ExcelCellName(c.column, c.row), c.name);
}

// The name is taken from the first source that has one: the title passed in, the window title of
// the owner, the object name of the data set, the object name of the owner.
TEST(ExportNames, BaseNameFromTitleFormOrDataSet)
{
    QWidget form;
    form.setWindowTitle("Реестр счетов");
    // Declared after its owner, so it is destroyed first. In the opposite order the owner would
    // try to delete an object that lives on the stack.
    DataSet owned(&form);
    owned.setObjectName("qSchet");
    EXPECT_EQ(ExportBaseName(owned, ""), "Реестр счетов");
    EXPECT_EQ(ExportBaseName(owned, "Итоги"), "Итоги");
    QObject module;
    module.setObjectName("DataModule");
    DataSet named(&module);
    named.setObjectName("qGoods");
    EXPECT_EQ(ExportBaseName(named, ""), "qGoods");
    DataSet anonymous(&module);
    EXPECT_EQ(ExportBaseName(anonymous, ""), "DataModule");
}

// --- text export -------------------------------------------------------------------

// The lines of a text export, read in the code page its byte order mark
// declares (UTF-8); empty without the mark.
QStringList tabExportLines(const QString &path)
{
    const QByteArray bytes = readBytes(path);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << path.toStdString();
    // EXPECT does not stop the function, so a file without the mark has to be turned away here.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return {};
    // The three bytes of the mark are cut off, or they would stick to the first line. As the file
    // ends with a line break, the split leaves one empty piece at the end.
    return QString::fromUtf8(bytes.mid(3)).split("\r\n");
}

TEST_F(ExportTest, TabFileHasHeaderTitleCaptionsAndPlainValues)
{
    const QString file = dir.filePath("goods.txt");
    // Quotes and dashes that the OEM code page lacks come back as written.
    ExportDataSetToTabFile(file, ExportSource(goods), {"ООО «Ромашка» – склад №1", "за май"}, "Остатки «Ёлка»");
    const QStringList lines = tabExportLines(file);
    // Two header lines and the title, one line of captions, three records, and the empty piece
    // after the last line break.
    ASSERT_EQ(lines.size(), 3 + 1 + 3 + 1) << lines.join('|').toStdString();
    EXPECT_EQ(lines[0], "ООО «Ромашка» – склад №1");
    EXPECT_EQ(lines[1], "за май");
    EXPECT_EQ(lines[2], "Остатки «Ёлка»");
    EXPECT_EQ(lines[3], "Код\tНаименование\tЦена\tКол-во\tДата");
    // Plain values: no thousands separator of the display format; null empty.
    EXPECT_EQ(lines[4], "1\tСыр \"Российский\"\t1234.5\t3\t10.01.2024");
    // A text of digits keeps its leading zeros, and the three null fields still get their tabs, so
    // the columns stay aligned.
    EXPECT_EQ(lines[5], "2\t00123\t\t\t");
    EXPECT_EQ(lines[6], "3\tМасло\t0.25\t-2\t31.12.2023");
    EXPECT_EQ(lines[7], "");

    // Each export adds a catalogue line: file, title, today.
    ExportDataSetToTabFile(dir.filePath("again.txt"), ExportSource(goods), {}, "Второй");
    const QStringList catalogue = mrl::codepage::fromCp866(readBytes(catalogueFile())).split("\r\n");
    ASSERT_EQ(catalogue.size(), 3);
    // The comparison stops before the opening quote of «Ёлка», because the catalogue is kept in
    // code page 866, which has no such character.
    EXPECT_TRUE(catalogue[0].startsWith(file + "\tОстатки ")) << catalogue[0].toStdString();
    EXPECT_TRUE(catalogue[0].endsWith("\t" + FormatDate(QDate::currentDate())));
    EXPECT_TRUE(catalogue[1].startsWith(dir.filePath("again.txt") + "\tВторой\t"));
}

TEST_F(ExportTest, FieldsWithAGetTextHandlerExportTheTextTheGridShows)
{
    // Prices a user may not see are hidden through their get-text handler:
    // neither export may write the stored value.
    for (const char *name : {"PRICE", "QTY"})
        goods.fieldByName(name).setOnGetText([](const mrl::data::Field &, const QVariant &, bool) { return QString(); });
    // This handler decides by the value: it shows dates of 2024 and hides others, so the same
    // column has a filled cell in the first record and an empty one in the third.
    goods.fieldByName("DATE_IN").setOnGetText([](const mrl::data::Field &, const QVariant &v, bool) {
        return v.toDate().year() == 2024 ? v.toDate().toString("dd.MM.yyyy") : QString();
    });
    const QString text = dir.filePath("hidden.txt");
    ExportDataSetToTabFile(text, ExportSource(goods), {}, "Остатки");
    const QStringList lines = tabExportLines(text);
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[2], "1\tСыр \"Российский\"\t\t\t10.01.2024");
    EXPECT_EQ(lines[4], "3\tМасло\t\t\t");

    // Workbooks are written either with all cells as text or with typed numbers and dates. The
    // hiding must hold in both, since the typed path could otherwise take the stored value.
    for (const bool numberFormat : {false, true}) {
        SCOPED_TRACE(numberFormat);
        const QString book = dir.filePath(QString("hidden%1.xlsx").arg(numberFormat));
        WriteDataSetWorkbook(book, "Остатки", {}, ExportSource(goods), numberFormat);
        const QJsonObject x = runPython(ReadXlsxScript, {book}).object();
        for (const char *cell : {"C2", "D2", "C4", "D4", "E4"})
            EXPECT_TRUE(x[cell].toObject()["v"].toVariant().toString().isEmpty()) << cell;
        EXPECT_EQ(x["B2"].toObject()["v"].toString(), "Сыр \"Российский\"");
        // A date the grid shows is a date cell; one it hides stays empty.
        EXPECT_EQ(x["E2"].toObject()["v"].toString(), numberFormat ? "10.01.2024" : "2024-01-10 00:00:00");
    }
}

TEST_F(ExportTest, ARepeatedExportOverALongerFileLeavesNoOldTail)
{
    const QString file = dir.filePath("shorter.txt");
    {
        // The inner scope closes the old file before the export opens the same path.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4096, 'x'));
    }
    ExportDataSetToTabFile(file, ExportSource(goods), {}, "Остатки");
    const QByteArray bytes = readBytes(file);
    // The old content is longer than the new export, and no exported text contains a Latin x, so a
    // single one left would mean that the file was overwritten without being cut.
    EXPECT_FALSE(bytes.contains('x'));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
}

TEST_F(ExportTest, GridColumnsInTheUsersOrder)
{
    mrl::data::DataSetModel model(&goods);
    QTableView grid;
    grid.setModel(&model);
    grid.horizontalHeader()->moveSection(2, 0); // Цена first
    // moveSection counts places as shown, but setColumnHidden takes the model's column. Column 1
    // is therefore still Наименование, although Код now stands in the second place.
    grid.setColumnHidden(1, true);              // no Наименование
    const QString file = dir.filePath("grid.txt");
    ExportDataSetToTabFile(file, ExportSource(&grid), {}, "Т");
    const QStringList lines = tabExportLines(file);
    EXPECT_EQ(lines[1], "Цена\tКод\tКол-во\tДата");
    EXPECT_EQ(lines[2], "1234.5\t1\t3\t10.01.2024");

    QTableView plain;
    // A view without a data set model behind it offers no fields to export, so the source refuses
    // it on construction.
    EXPECT_THROW(ExportSource{&plain}, mrl::InternalError);
}

TEST_F(ExportTest, EveryExportWritesTheTextsTheGridShows)
{
    // A flag shown through its display format, and a level the grid words
    // from its row (an empty word for a level it does not show).
    DataSet staff;
    // The third record holds the edge cases: a null flag and a level for which the hook has no
    // word.
    fill(staff, {{"NAME", FieldType::String, 20}, {"ACTIVE", FieldType::Bool}, {"LEVEL", FieldType::Integer}},
         {{"Иванов", true, 1}, {"Петров", false, 2}, {"Сидоров", QVariant(), 7}});
    label(staff, {{"NAME", "ФИО"}, {"ACTIVE", "Активен"}, {"LEVEL", "Уровень"}});
    staff.fieldByName("ACTIVE").setDisplayFormat("Да;Нет");
    mrl::ui::DataGrid grid;
    grid.setDataSet(&staff);
    // The two empty results differ: nullopt leaves the cell to the grid's own text, while an empty
    // string is itself the text to show. Level 7 must therefore come out blank and not as "7".
    grid.setCellTextHook([](const DataSet &d, int row, const mrl::data::Field &f) -> std::optional<QString> {
        if (f.name() != "LEVEL")
            return std::nullopt;
        const int level = d.rowValue(row, f.slot()).toInt();
        return level == 1 ? QString("старший") : level == 2 ? QString("младший") : QString();
    });
    // Cells are joined by blanks, so the two blanks after Сидоров are its two empty cells and must
    // survive in every case below.
    const QString shown = "Иванов Да старший|Петров Нет младший|Сидоров  ";
    // Confirms first that the grid itself shows these words; without that the comparisons below
    // would rest on a wrong expectation.
    ASSERT_EQ(grid.cellText(grid.model()->index(1, 1)) + grid.cellText(grid.model()->index(1, 2)), "Нетмладший");

    // The rows of each file after its titles, cells joined by blanks.
    const auto xlsxRows = [](const QString &path, int skip) {
        QStringList rows;
        const QJsonArray all = mrl::officetest::readXlsxRows(path);
        for (qsizetype r = skip; r < all.size(); ++r) {
            QStringList cells;
            for (const QJsonValue &v : all[r].toArray())
                cells << v.toVariant().toString();
            rows << cells.join(' ');
        }
        return rows.join('|');
    };
    // Every entry writes the same grid with another writer and brings the result into the form of
    // "shown", so one comparison serves them all. A further writer needs only a further entry.
    const struct {
        const char *writer;
        std::function<QString(const QString &dir)> write;
    } cases[] = {
        {"tab file",
         [&](const QString &d) {
             ExportDataSetToTabFile(d + "/s.txt", ExportSource(&grid), {}, "Сотрудники");
             // Skips the title and the captions and takes the three records, which also leaves out
             // the empty piece at the end.
             return tabExportLines(d + "/s.txt").mid(2, 3).join('|').replace('\t', ' ');
         }},
        {"workbook, numbers as text",
         [&](const QString &d) {
             WriteDataSetWorkbook(d + "/a.xlsx", "Сотрудники", {}, ExportSource(&grid), true);
             return xlsxRows(d + "/a.xlsx", 1);
         }},
        {"workbook, numbers as numbers",
         [&](const QString &d) {
             WriteDataSetWorkbook(d + "/b.xlsx", "Сотрудники", {}, ExportSource(&grid), false);
             return xlsxRows(d + "/b.xlsx", 1);
         }},
        {"CRM sheet, field values",
         [&](const QString &d) {
             // Even the mode that asks for field values must give the grid's words here: "Да" and
             // "старший", not the stored true and 1.
             WriteExcelSheet(d + "/c.xlsx", ExportSource(&grid), {}, ExcelValues::FieldValue);
             return xlsxRows(d + "/c.xlsx", 1);
         }},
        {"CRM sheet, display texts",
         [&](const QString &d) {
             WriteExcelSheet(d + "/e.xlsx", ExportSource(&grid), {}, ExcelValues::DisplayText);
             return xlsxRows(d + "/e.xlsx", 1);
         }},
        {"own .xls",
         [&](const QString &d) {
             ExportDxGridToXls(ExportSource(&grid), d + "/f.xls", {}, false);
             QMap<int, QMap<int, QString>> cells;
             const QJsonObject out = runPython(mrl::officetest::ReadXlsScript, {d + "/f.xls"}).object();
             // Elements 0, 1 and 3 of an entry are the row, the column and the value. Collecting
             // them in a map lets a cell that the reader does not list count as empty when the
             // rows are put together.
             for (const QJsonValue &v : out["cells"].toArray())
                 cells[v.toArray()[0].toInt()][v.toArray()[1].toInt()] = v.toArray()[3].toVariant().toString();
             QStringList rows;
             // Rows count from 0 in this reader and row 0 holds the captions, so the records are
             // rows 1 to 3.
             for (int r = 1; r <= 3; ++r)
                 rows << cells[r].value(0) + ' ' + cells[r].value(1) + ' ' + cells[r].value(2);
             return rows.join('|');
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.writer);
        EXPECT_EQ(c.write(dir.path()), shown);
    }
}

TEST_F(ExportTest, CatalogueFolderIsMadeButNeverOverAFile)
{
    // Neither "new" nor "sub" exists yet, so the export has to create the whole chain of folders
    // before it can write the catalogue.
    setIni("Export", "MSExPath", dir.filePath("new/sub/cat.txt"));
    ExportDataSetToTabFile(dir.filePath("a.txt"), ExportSource(goods), {}, "А");
    EXPECT_TRUE(QFile::exists(dir.filePath("new/sub/cat.txt")));

    // Opening and closing leaves an empty file named "plain". The catalogue path below needs a
    // folder of that name, so it cannot be created, and the call must throw.
    QFile blocker(dir.filePath("plain"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    setIni("Export", "MSExPath", dir.filePath("plain/cat.txt"));
    EXPECT_THROW(AppendExportCatalogLine(dir.filePath("a.txt"), "А"), mrl::Error);
}

// --- workbooks ---------------------------------------------------------------------

// One row of the layout table: where the captions and the first record
// land, and how an integer field is written.
struct LayoutCase {
    QStringList header;
    // When true, every data cell is written as text with the format "@"; when false, numbers and
    // dates keep their types.
    bool numberFormat;
    // Each header line takes one row above the captions, so this is the number of header lines
    // plus one.
    int captionRow;      // 1-based
    bool integerAsText;  // the quantity column
};

TEST_F(ExportTest, WorkbookLayouts)
{
    const LayoutCase cases[] = {
        {{}, true, 1, true},
        {{"Склад №1", "на 01.06.2024"}, true, 3, true},
        {{"Склад №1"}, false, 2, false},
    };
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.captionRow);
        const QString file = dir.filePath(QString("layout%1.xlsx").arg(c.captionRow));
        WriteDataSetWorkbook(file, "Остатки", c.header, ExportSource(goods), c.numberFormat);
        const QJsonObject x = runPython(ReadXlsxScript, {file}).object();
        // Looks up a cell by its name. A cell the reader does not list comes back as an empty
        // object, for which texts read as "" and flags as false.
        auto cell = [&](const char *column, int row) { return x[QString("%1%2").arg(column).arg(row)].toObject(); };
        const int cap = c.captionRow, first = cap + 1;

        EXPECT_EQ(x["#title"].toString(), "Остатки");
        for (int i = 0; i < c.header.size(); ++i) {
            EXPECT_EQ(cell("A", i + 1)["v"].toString(), c.header[i]);
            EXPECT_TRUE(cell("A", i + 1)["b"].toBool());
            // Only the table has borders; the header lines above it are bold but stay outside the
            // frame.
            EXPECT_FALSE(cell("A", i + 1)["border"].toBool());
        }
        // Captions: bold, bordered, aligned like their column.
        EXPECT_EQ(cell("B", cap)["v"].toString(), "Наименование");
        EXPECT_TRUE(cell("B", cap)["b"].toBool());
        EXPECT_TRUE(cell("B", cap)["border"].toBool());
        EXPECT_EQ(cell("C", cap)["h"].toString(), "right");
        EXPECT_EQ(cell("B", cap)["h"].toString(), "left");
        // The filter spans all six fields, the hidden one too.
        EXPECT_EQ(x["#filter"].toString(), QString("A%1:F%2").arg(cap).arg(cap + 3));
        EXPECT_NEAR(x["#width:B"].toDouble(), 30, 1);

        // Texts stay text even when they look like numbers.
        EXPECT_EQ(cell("B", first + 1)["v"].toString(), "00123");
        EXPECT_EQ(cell("B", first + 1)["f"].toString(), "@");
        // The display text goes in, not the stored value.
        const QJsonObject price = cell("C", first);
        if (c.numberFormat) {
            // In text mode the display format decides, with its thousands separator and two
            // decimals; in the other mode the cell holds the plain number 1234.5.
            EXPECT_EQ(price["v"].toString(), "1,234.50");
            EXPECT_EQ(price["f"].toString(), "@");
        } else {
            EXPECT_EQ(price["v"].toDouble(), 1234.5);
            EXPECT_EQ(price["f"].toString(), "General");
        }
        const QJsonObject qty = cell("D", first + 2);
        if (c.integerAsText)
            EXPECT_EQ(qty["v"].toString(), "-2");
        else
            EXPECT_EQ(qty["v"].toDouble(), -2);
        // A date is a date unless every cell is text.
        if (c.numberFormat) {
            EXPECT_EQ(cell("E", first)["v"].toString(), "10.01.2024");
            EXPECT_EQ(cell("E", first)["f"].toString(), "@");
        } else {
            // The reader prints a real date cell with its time part, which tells it apart from a
            // text that merely looks like a date.
            EXPECT_EQ(cell("E", first)["v"].toString(), "2024-01-10 00:00:00");
            EXPECT_EQ(cell("E", first)["f"].toString(), "dd.mm.yyyy");
            EXPECT_EQ(cell("E", first + 2)["v"].toString(), "2023-12-31 00:00:00");
        }
        // A null without text is an empty cell, still inside the borders.
        EXPECT_TRUE(cell("C", first + 1)["v"].isNull());
        // This also proves that the empty cell was written at all, since a missing one would read
        // as having no border.
        EXPECT_TRUE(cell("C", first + 1)["border"].toBool());
        EXPECT_TRUE(cell("E", first + 2)["border"].toBool());
        EXPECT_FALSE(x.contains(QString("A%1").arg(first + 3)));
    }
}

// Every master row is followed by its own block of detail captions and detail rows, and a master
// without details gets no block. The row numbers below depend on that: masters stand in rows 3, 7
// and 8.
TEST_F(ExportTest, MasterDetailBlocks)
{
    const QString file = dir.filePath("md.xlsx");
    WriteMasterDetailWorkbook(file, "Контрагенты", {"Шапка"}, ExportSource(orgs), ExportSource(docs), false);
    const QJsonObject x = runPython(ReadXlsxScript, {file}).object();
    auto cell = [&](const char *name) { return x[name].toObject(); };
    // Row 2: master captions on grey up to the master's field count.
    EXPECT_EQ(cell("A2")["v"].toString(), "Код");
    EXPECT_EQ(cell("A2")["fill"].toString(), "C0C0C0");
    EXPECT_EQ(cell("C2")["fill"].toString(), "C0C0C0"); // the hidden third field's column
    // The master set has three fields, so the grey ends at column C.
    EXPECT_FALSE(x.contains("D2"));
    // Row 3: the first master, its details in rows 4-6 with borders.
    EXPECT_EQ(cell("B3")["v"].toString(), "Альфа");
    EXPECT_EQ(cell("A3")["fill"].toString(), "C0C0C0");
    EXPECT_EQ(cell("A4")["v"].toString(), "Номер");
    EXPECT_TRUE(cell("A4")["border"].toBool());
    EXPECT_TRUE(cell("A4")["b"].toBool());
    EXPECT_EQ(cell("A5")["v"].toString(), "Н-1");
    // The amount arrives as a number, because the details follow the same cell rules as a single
    // table.
    EXPECT_EQ(cell("B6")["v"].toDouble(), 20.5);
    EXPECT_TRUE(cell("B6")["border"].toBool());
    EXPECT_TRUE(cell("A6")["fill"].toString().isEmpty());
    // Row 7: a master without a code keeps its name under its own caption;
    // it has no details, so row 8 is the next master.
    EXPECT_TRUE(cell("A7")["v"].isNull());
    EXPECT_EQ(cell("A7")["fill"].toString(), "C0C0C0");
    EXPECT_EQ(cell("B7")["v"].toString(), "Бета");
    EXPECT_EQ(cell("B8")["v"].toString(), "Гамма");
    EXPECT_EQ(cell("A9")["v"].toString(), "Номер");
    EXPECT_EQ(cell("A10")["v"].toString(), "Г-7");
    EXPECT_FALSE(x.contains("A11"));
    // The export walks through all masters and has to restore the current record, since the same
    // data set may be on view in a window.
    EXPECT_EQ(orgs.recNo(), 1); // back on its record

    // Only the current master with its details.
    orgs.setRecNo(3);
    // The last argument limits the export to the current master. Without header lines everything
    // moves up: captions in row 1, the master in row 2, detail captions in row 3 and its one
    // detail in row 4. The path is the one used above, so the missing A5 also shows that the old
    // workbook was replaced.
    WriteMasterDetailWorkbook(file, "К", {}, ExportSource(orgs), ExportSource(docs), true);
    const QJsonObject one = runPython(ReadXlsxScript, {file}).object();
    EXPECT_EQ(one["B2"].toObject()["v"].toString(), "Гамма");
    EXPECT_EQ(one["A4"].toObject()["v"].toString(), "Г-7");
    EXPECT_FALSE(one.contains("A5"));
    EXPECT_EQ(orgs.recNo(), 3);
}

TEST_F(ExportTest, SpreadsheetBranchesAndOpening)
{
    // The workbook, named after the title in the report folder, opened.
    const QString xlsx = ExportDataSetToExcel("Остатки: май", {}, ExportSource(goods));
    // The colon of the title cannot stand in a file name and becomes an underscore.
    EXPECT_TRUE(QRegularExpression("/reports/Остатки_ май_\\d{14}\\.xlsx$").match(xlsx).hasMatch()) << xlsx.toStdString();
    EXPECT_TRUE(QFile::exists(xlsx));
    EXPECT_EQ(opened, QStringList{xlsx});
    EXPECT_EQ(rightsAsked, QStringList{"EXCEL_ZAGRUZ"});

    // A refused right writes nothing.
    allowed = false;
    // A refused right is reported by an empty path and not by an exception, and nothing new is
    // opened.
    EXPECT_TRUE(ExportDataSetToExcel("Т", {}, ExportSource(goods)).isEmpty());
    EXPECT_EQ(opened.size(), 1);

    // The own file needs no right.
    setIni("ExcelPrint", "InternalPrint", "1");
    const QString xls = ExportDataSetToExcel("", {}, ExportSource(goods));
    EXPECT_TRUE(xls.endsWith(".xls"));
    // Without a title the name falls back to the object name of the data set.
    EXPECT_TRUE(QFileInfo(xls).fileName().startsWith("qGoods_"));
    EXPECT_EQ(opened.last(), xls);
    // Returns to the workbook branch, which the remaining exports of this test are meant to take.
    setIni("ExcelPrint", "InternalPrint", "0");

    // Nothing to export.
    allowed = true;
    // Has a field but no record, which is enough to count as nothing to export.
    DataSet empty;
    empty.addField("A", mrl::data::FieldType::String);
    // A plain try block is used because the message itself is checked, which EXPECT_THROW cannot
    // do.
    try {
        ExportDataSetToExcel("Т", {}, ExportSource(empty));
        ADD_FAILURE() << "no error";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Печатать нечего!");
    }

    // No program for the file: the user is told, the file stays.
    openResult = false;
    // The file is written before it is opened, so a failure to open must not take it away: the
    // user can still find it in the report folder.
    EXPECT_THROW(ExportDataSetToExcel("Т", {}, ExportSource(goods)), mrl::Error);
    EXPECT_TRUE(QFile::exists(opened.last()));

    // A temporary name gets the extension the desktop knows.
    openResult = true;
    const QString tmp = dir.filePath("x.tmp");
    QFile(xls).copy(tmp);
    // The file is renamed and not copied, and the new path is returned. A caller has to go on with
    // that path, because the old name no longer exists.
    EXPECT_EQ(OpenXlsFile(tmp), dir.filePath("x.xls"));
    EXPECT_TRUE(QFile::exists(dir.filePath("x.xls")));
    EXPECT_FALSE(QFile::exists(tmp));
}

TEST_F(ExportTest, MenuEntriesExportTheGrid)
{
    mrl::data::DataSetModel model(&goods);
    QTableView grid;
    grid.setModel(&model);
    QMenu menu;
    QStringList errors;
    AddGridExportActions(
        &menu, &grid, [] { return QString("Из меню"); }, {}, [&](const QString &m) { errors << m; });
    QStringList texts;
    for (QAction *a : menu.actions())
        texts << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(texts, (QStringList{"Сохранить для экспорта в MS Excel", "-", "Просмотр в MS Excel"}));
    // trigger() runs the handler before it returns, so the result can be checked on the next line.
    menu.actions().last()->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(QFileInfo(opened[0]).fileName().startsWith("Из меню_"));
    // Errors reach the handler instead of escaping the event loop.
    openResult = false;
    // The failed opening throws inside the action. The entry must catch it and pass on exactly one
    // message; an exception that left the handler would end this test here.
    menu.actions().last()->trigger();
    EXPECT_EQ(errors.size(), 1);
}

} // namespace
