/*
 * Writes data sets, grid views and plain tables to real workbooks and reads them back with
 * openpyxl in a Python process, so that the writer is not judged by code of its own. The script
 * kReadCells turns the first sheet into JSON, and cellOf picks a cell from it by the sheet's own
 * numbering. Layout, column names and progress are tested on WriteExcelSheet directly. The status
 * window, the report folder and the opening of the finished document are tested through
 * ExportQueryToExcel and ExportTableWidgetToExcel, with a hook in place of the real opening.
 */
#include "clientui/ExcelExport.h"
#include "platform/data/DataSetModel.h"
#include "platform/office/testing/OutsideReader.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QProgressDialog>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "ExportFixtures.h"

using namespace tvrx;
using namespace tvrx::exporttest;
using mrl::officetest::runPython;

namespace {

// Every row of the first sheet as [[value, number format, bold], ...] (dates
// as ISO text), the set column widths by letter and the sheet's size.
const QString kReadCells = QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
rows = [[[c.value.isoformat() if hasattr(c.value, "isoformat") else c.value, c.number_format, bool(c.font.b)]
         for c in r] for r in ws.iter_rows()]
widths = {k: d.width for k, d in ws.column_dimensions.items() if d.width}
print(json.dumps({"rows": rows, "widths": widths, "max_row": ws.max_row, "max_column": ws.max_column},
                 ensure_ascii=False))
)");

// Two clients serve the tests: the first has a value in every field, the second only its code, so
// that each kind of field is also met as Null.
class ExcelExportTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        fill(clients,
             {{"CODE", FieldType::String, 10}, {"NAME", FieldType::String, 40}, {"DEBT", FieldType::Float},
              {"CNT", FieldType::Integer}, {"SINCE", FieldType::Date}, {"CALLED", FieldType::DateTime},
              {"VIP", FieldType::Bool}, {"NOTE", FieldType::String, 10}},
             {{"00123", "ООО «Альфа»", 1234.5, 7, QDate(2024, 1, 31), QDateTime(QDate(2024, 2, 1), QTime(9, 5)), true,
               "скрыто"},
              {"Б2", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}});
        label(clients, {{"CODE", "Кратко"}, {"NAME", "Имя"}, {"DEBT", "Долг"}, {"CNT", "Контактов"},
                        {"SINCE", "С"}, {"CALLED", "Звонок"}, {"VIP", "VIP"}});
        // The expected cells of DEBT are "General" all the same: the display format of a number
        // must not reach the workbook, and the value stays the number 1234.5.
        clients.fieldByName("DEBT").setDisplayFormat("#,##0.00");
        // A hidden field with a value in it, so that an export which ignored visibility would show
        // one column too many.
        clients.fieldByName("NOTE").setVisible(false);
    }

    QJsonObject read(const QString &path) { return runPython(kReadCells, {path}).object(); }

    DataSet clients;
};

// Row and column count from 1 as in the sheet, while the JSON arrays count from 0. The result is
// the triple of value, number format and bold.
QJsonArray cellOf(const QJsonObject &sheet, int row, int column)
{
    return sheet["rows"].toArray()[row - 1].toArray()[column - 1].toArray();
}

TEST_F(ExcelExportTest, TitlesFollowTheHeadingLinesAndCellsTakeTheirFieldsFormat)
{
    mrl::data::DataSetModel model(&clients);
    QTableView grid;
    grid.setModel(&model);
    // Only the visual order changes here; the model keeps SINCE as column 4. The export of the
    // grid has to follow what the user sees.
    grid.horizontalHeader()->moveSection(4, 0); // "С" first

    struct Expected {
        const char *title;
        QJsonValue value;
        const char *format;
    };
    const struct {
        const char *what;
        QStringList heading;
        ExportSource source;
        ExcelValues values;
        // The lists may stop before the last column, as VIP is not in them; the number of columns
        // is checked separately against the source.
        QList<Expected> columns; // title, first record's value and its format
    } cases[] = {
        {"query, no heading", {}, ExportSource(clients), ExcelValues::DisplayText,
         {{"Кратко", "00123", "@"}, {"Имя", "ООО «Альфа»", "@"}, {"Долг", 1234.5, "General"},
          {"Контактов", 7, "General"}, {"С", "2024-01-31T00:00:00", "dd.mm.yyyy"},
          {"Звонок", "2024-02-01T09:05:00", "dd.mm.yyyy h:mm"}}},
        {"grid, three heading lines", {"Организации группы «Покупатели»", "на 31.01.2024", ""}, ExportSource(&grid),
         ExcelValues::FieldValue,
         {{"С", "2024-01-31T00:00:00", "dd.mm.yyyy"}, {"Кратко", "00123", "@"}, {"Имя", "ООО «Альфа»", "@"},
          {"Долг", 1234.5, "General"}, {"Контактов", 7, "General"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath("sheet.xlsx");
        ASSERT_TRUE(WriteExcelSheet(path, c.source, c.heading, c.values));
        const QJsonObject sheet = read(path);
        // All rows below are counted from here. Without a heading the titles are in row 1 and the
        // records in 2 and 3; with three lines the titles are in row 4 and the records in 5 and 6.
        const int h = int(c.heading.size());
        for (int i = 0; i < h; ++i) {
            // An empty heading line has no text to compare but still takes its row, since h counts
            // it.
            if (!c.heading[i].isEmpty()) {
                EXPECT_EQ(cellOf(sheet, i + 1, 1)[0].toString(), c.heading[i]);
            }
        }
        // The heading lines, one row of titles and two records.
        EXPECT_EQ(sheet["max_row"].toInt(), h + 3);
        EXPECT_EQ(sheet["max_column"].toInt(), c.source.columns().size()) << "the hidden field has no column";
        for (int col = 0; col < c.columns.size(); ++col) {
            const Expected &e = c.columns[col];
            const QJsonArray title = cellOf(sheet, h + 1, col + 1);
            EXPECT_EQ(title[0].toString(), QString::fromUtf8(e.title));
            EXPECT_TRUE(title[2].toBool()) << e.title;
            const QJsonArray first = cellOf(sheet, h + 2, col + 1);
            // Both sides go through QVariant to text, so that one comparison serves numbers, texts
            // and ISO dates alike.
            EXPECT_EQ(first[0].toVariant().toString(), e.value.toVariant().toString()) << e.title;
            EXPECT_EQ(first[1].toString(), QString::fromUtf8(e.format)) << e.title;
        }
        // The second record is Null but for its code: empty, unformatted cells.
        for (int col = 0; col < int(c.source.columns().size()); ++col) {
            const QJsonArray cell = cellOf(sheet, h + 3, col + 1);
            // The code is the only filled cell of this record. It is found by its value because
            // its column differs: the first in the query, the second in the rearranged grid.
            if (cell[0].toString() == "Б2")
                continue;
            EXPECT_TRUE(cell[0].isNull()) << col;
            EXPECT_EQ(cell[1].toString(), "General") << col;
        }
        // Widths from the longest text of each column, the heading lines left out.
        const QJsonObject widths = sheet["widths"].toObject();
        // NAME is the second column of the query but the third of the grid, where the date was
        // moved to the front. ExcelCellName(2, 1) is "B1", and without its last character it
        // leaves the letter "B".
        const int nameColumn = c.values == ExcelValues::DisplayText ? 2 : 3;
        const QString name = ExcelCellName(nameColumn, 1).chopped(1);
        // The name has 11 characters, so the width must be at least 11 and less than 15: wide
        // enough for the text with a small margin.
        EXPECT_GE(widths[name].toDouble(), QString("ООО «Альфа»").size());
        EXPECT_LT(widths[name].toDouble(), QString("ООО «Альфа»").size() + 4);
        // The first heading line has 31 characters and stands in column A; if it counted, the
        // width would go past 20.
        EXPECT_LT(widths["A"].toDouble(), 20) << "the heading lines widened column A";
    }
}

TEST_F(ExcelExportTest, CellNamesAreTheSpreadsheetsOwnAndTheTwentySeventhColumnIsAA)
{
    QStringList ours;
    // 702 is 26 one-letter names plus 26 * 26 two-letter ones, so the loop ends at "ZZ". The row
    // runs through 1 to 5 with the column, and the script uses the same formula.
    for (int c = 1; c <= 702; ++c)
        ours << ExcelCellName(c, c % 5 + 1);
    const QJsonArray theirs = runPython(QStringLiteral(R"(
import json
from openpyxl.utils import get_column_letter
print(json.dumps([get_column_letter(c) + str(c % 5 + 1) for c in range(1, 703)]))
)"),
                                        {})
                                  .array();
    ASSERT_EQ(theirs.size(), ours.size());
    for (int i = 0; i < ours.size(); ++i)
        ASSERT_EQ(ours[i], theirs[i].toString()) << "column " << i + 1;

    QList<ColumnInfo> columns;
    QVariantList row;
    // Each cell holds its own column number, so a value written one column off would be seen in
    // AA2.
    for (int c = 1; c <= 27; ++c) {
        columns.append({QString("F%1").arg(c), FieldType::Integer});
        row.append(c);
    }
    DataSet wide;
    fill(wide, columns, {row});
    const QString path = dir.filePath("wide.xlsx");
    ASSERT_TRUE(WriteExcelSheet(path, ExportSource(wide), {}, ExcelValues::FieldValue));
    const QJsonObject aa = runPython(QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps({"title": ws["AA1"].value, "value": ws["AA2"].value}))
)"),
                                     {path})
                               .object();
    // Without a heading the titles are in row 1 and the only record is in row 2.
    EXPECT_EQ(aa["title"].toString(), "F27");
    EXPECT_EQ(aa["value"].toInt(), 27);
}

TEST_F(ExcelExportTest, ProgressCountsTheRecordsAndAStopLeavesNoFile)
{
    DataSet none;
    fill(none, {{"CODE", FieldType::String, 10}}, {});
    none.fieldByName("CODE").setDisplayLabel("Кратко");
    const struct {
        const char *what;
        DataSet *ds;
        int stopAt; // -1 never
        // The row numbers the callback must get: 0 before the first record, then the count after
        // each one. Two records give 0, 1, 2, and an empty set gives the 0 alone.
        QList<int> seen;
    } cases[] = {
        {"all records", &clients, -1, {0, 1, 2}},
        {"an empty set: the titles only", &none, -1, {0}},
        {"stopped before the first record", &clients, 0, {0}},
        {"stopped after the first record", &clients, 1, {0, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath("progress.xlsx");
        QFile old(path); // an older export of the same name goes either way
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        QList<int> seen;
        // A value no export can report, so the check of the total also proves that the callback
        // was called.
        int total = -1;
        const bool written = WriteExcelSheet(path, ExportSource(*c.ds), {"Отчёт"}, ExcelValues::DisplayText,
                                             [&](int row, int all) {
                                                 seen << row;
                                                 total = all;
                                                 // False from the callback stops the export. With
                                                 // stopAt -1 the row never equals it, and the export
                                                 // runs to the end.
                                                 return row != c.stopAt;
                                             });
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(total, c.ds->rowCount());
        EXPECT_EQ(written, c.stopAt < 0);
        // The file made above is there before the export, so after a stop its absence shows that
        // it was really removed and not just left unwritten.
        EXPECT_EQ(QFile::exists(path), written);
        if (written) {
            // One heading line and the titles come before the records; the empty set still gives a
            // sheet of 2 rows.
            EXPECT_EQ(read(path)["max_row"].toInt(), 2 + c.ds->rowCount());
        }
    }
}

TEST_F(ExcelExportTest, TheStatusWindowsCancelRemovesTheWorkbookAndOpensNothing)
{
    clients.setObjectName("qClients");
    QString label;
    // "Отмена" pressed as soon as the status window shows.
    QTimer::singleShot(0, [&] {
        // The timer is set before the export but fires only when events are processed, which
        // happens inside the call below. The window is looked for among the top-level ones because
        // the export makes it itself and hands out no pointer.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *status = qobject_cast<QProgressDialog *>(w); status && status->isVisible()) {
                label = status->labelText();
                EXPECT_EQ(status->windowTitle(), "Выгрузка таблицы в Excel");
                status->cancel();
            }
    });
    // A cancelled export returns an empty path, and the checks below make sure that neither an
    // opened document nor a partial file is left.
    EXPECT_EQ(ExportQueryToExcel(clients), QString());
    EXPECT_EQ(label, "Всего записей : 2");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(QDir(Config().reportFolder).entryList(QDir::Files).isEmpty());

    // Left alone it writes the workbook in the report folder and opens it.
    const QString path = ExportQueryToExcel(clients, {"Организации"});
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(opened, QStringList{path});
    EXPECT_TRUE(path.startsWith(Config().reportFolder)) << path.toStdString();
    // Row 3: the heading line, the titles, then the first record.
    EXPECT_EQ(cellOf(read(path), 3, 1)[0].toString(), "00123");
}

// A plain table as shown: visible columns in the user's order, sorted rows,
// numbers and dates kept as such, text cells as text (a number in a column
// of texts too).
TEST_F(ExcelExportTest, APlainTableGoesAsShown)
{
    QTableWidget grid(3, 4);
    grid.setHorizontalHeaderLabels({"Код", "Сумма", "Скрыто", "Дата"});
    const QVariantList rows[] = {{"Б2", 10.5, "x", QDate(2026, 12, 31)}, {"А1", QVariant(), "y", QDate(2026, 12, 1)}, {"15", 2, "z", QVariant()}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            const QVariant v = rows[r][c];
            auto *item = new QTableWidgetItem(v.toString());
            // Only numbers and dates get the typed value besides their text. "15" is a text and
            // goes without it, so it must arrive in the workbook as text.
            if (v.metaType().id() != QMetaType::QString && v.isValid())
                item->setData(kCellValueRole, v);
            grid.setItem(r, c, item);
        }
    grid.setColumnHidden(2, true);
    // With the third column hidden and the date moved to the front, the user sees date, code, sum.
    // The export must give these three in this order.
    grid.horizontalHeader()->moveSection(3, 0);
    grid.sortItems(0);
    // A list of this test alone, which hides the fixture's member of the same name; the hook set
    // below fills it.
    QStringList opened;
    const auto previous = SetOpenDocumentHook([&](const QString &p) {
        opened << p;
        return true;
    });
    const QString path = ExportTableWidgetToExcel(&grid, {"Отчет"});
    // Put back before the assertions: a failed ASSERT leaves the test at once, and the hook would
    // keep a reference to the local list.
    SetOpenDocumentHook(previous);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(opened, QStringList{path});
    const QJsonObject sheet = read(path);
    EXPECT_EQ(sheet["max_column"].toInt(), 3);
    EXPECT_EQ(cellOf(sheet, 1, 1)[0].toString(), "Отчет");
    const char *const titles[] = {"Дата", "Код", "Сумма"};
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(cellOf(sheet, 2, c + 1)[0].toString(), titles[c]);
    // Sorted by "Код": "15", "А1", "Б2".
    EXPECT_EQ(cellOf(sheet, 3, 2)[0].toString(), "15");
    // The row of "15" has no date. An empty cell comes back as JSON null, which equals a default
    // QJsonValue.
    EXPECT_EQ(cellOf(sheet, 3, 1)[0], QJsonValue());
    EXPECT_EQ(cellOf(sheet, 4, 1)[0].toString(), "2026-12-01T00:00:00");
    EXPECT_EQ(cellOf(sheet, 5, 3)[0].toDouble(), 10.5);
    // The row of "А1" is the fourth, after the heading, the titles and "15"; its sum was not set.
    EXPECT_EQ(cellOf(sheet, 4, 3)[0], QJsonValue());
}

} // namespace
