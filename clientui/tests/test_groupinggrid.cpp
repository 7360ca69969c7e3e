/*
 * Groups a small sales data set by two fields in a grid, then checks what the grouping model
 * shows, what the footer paints, how the arrow keys move and what the spreadsheet export writes.
 * Every test starts from four rows grouped by ORG and then KIND, which leaves NUM and SUMMA as the
 * data columns. Exports go to an .xls file in the test's folder, are read back through a Python
 * script and are compared as one string per row. The last test hands both kinds of export file to
 * LibreOffice and compares the CSV it returns.
 */
#include "platform/data/DataSetModel.h"
#include "platform/office/BiffBook.h"
#include "platform/office/testing/OutsideReader.h"
#include "clientui/GroupingGrid.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "ExportFixtures.h"

using namespace tvrx;
using namespace tvrx::exporttest;

namespace {

class GroupingGridTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        // The sums behind the expectations: Альфа/опт 100 + 40 = 140 and Альфа/розн 10, so Альфа
        // has 150; Бета/розн has 50.5; all rows together 200.5. The Альфа/опт rows are not
        // adjacent, so grouping has to gather them.
        fill(sales,
             {{"ORG", FieldType::String, 20}, {"KIND", FieldType::String, 10}, {"NUM", FieldType::Integer},
              {"SUMMA", FieldType::Float}},
             {{"Альфа", "опт", 5, 100.0}, {"Бета", "розн", 2, 50.5}, {"Альфа", "розн", 1, 10.0},
              {"Альфа", "опт", 3, 40.0}});
        label(sales, {{"ORG", "Организация"}, {"KIND", "Вид"}, {"NUM", "Кол-во"}, {"SUMMA", "Сумма"}});
        grid.setSource(ExportSource(sales));
        GridGroupingModel &m = *grid.groupingModel();
        // The sum carries a format with two decimals, so 150 shows as 150.00. The count belongs to
        // NUM, the first remaining column, where a group row shows its own name; in the texts
        // below it appears only in group footers.
        m.addGroupSummary({"SUMMA", SummaryKind::Sum, "#,##0.00"});
        m.addGroupSummary({"NUM", SummaryKind::Count, "0"});
        m.setGroupFields({"ORG", "KIND"});
    }

    // The sheet as xlrd reads it, a line per row: "text:xf", "#number:xf",
    // "_:xf" for an empty cell, cells joined by "|".
    QStringList sheet(TdxDBGridExportAsVisible &writer)
    {
        // Every call writes to the same path, so the strings returned describe the latest export
        // only.
        writer.FileName = dir.filePath("grid.xls");
        writer.HeaderLines = {"Продажи"};
        writer.Execute();
        const QJsonObject out = mrl::officetest::runPython(mrl::officetest::ReadXlsScript, {writer.FileName}).object();
        QMap<int, QMap<int, QString>> rows;
        // A cell arrives as row, column, type, value and format index; type 1 is a text and 2 a
        // number. An empty text therefore gives ":23", while a blank cell gives "_:23".
        for (const QJsonValue &v : out["cells"].toArray()) {
            const QJsonArray c = v.toArray();
            const int type = c[2].toInt();
            const QString xf = ":" + QString::number(c[4].toInt());
            rows[c[0].toInt()][c[1].toInt()] = type == 1   ? c[3].toString() + xf
                                               : type == 2 ? "#" + QString::number(c[3].toDouble()) + xf
                                                           : "_" + xf;
        }
        QStringList lines;
        for (auto r = rows.begin(); r != rows.end(); ++r) {
            QStringList cells;
            // Counts through to the last used column instead of walking the stored keys, so a
            // column without a cell becomes an empty piece and the cells after it keep their
            // place.
            for (int c = 0; c <= r->lastKey(); ++c)
                cells << r->value(c);
            lines << cells.join('|');
        }
        return lines;
    }

    // Declared before the grid, so it is destroyed after it and outlives the grid that shows it.
    DataSet sales;
    TdxDBGridEx grid;
};

// m refers to the live model while the data set changes, so the later expectations show that
// updates arrive without a call to rebuild().
TEST_F(GroupingGridTest, GroupRowsLookLikeDataRows)
{
    const GridGroupingModel &m = *grid.groupingModel();
    ASSERT_EQ(m.groupCount(), 2);
    ASSERT_EQ(m.columnCount(), 2); // the grouped fields left the columns
    const QModelIndex alpha = m.index(0, 0);
    EXPECT_EQ(alpha.data().toString(), "Альфа");
    EXPECT_EQ(m.index(0, 1).data().toString(), "150.00");
    EXPECT_EQ(m.index(1, 1).data().toString(), "50.50");
    EXPECT_EQ(m.rowCount(alpha), 2);
    const QModelIndex wholesale = m.index(0, 0, alpha);
    EXPECT_EQ(wholesale.data().toString(), "опт");
    // Detail rows keep the data set's order inside their group: NUM 5 came first and NUM 3 second,
    // so row 1 is the one with 40. The summary's format does not apply to them.
    EXPECT_EQ(m.index(1, 1, wholesale).data().toString(), "40");
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Сумма");

    // New rows of the data set regroup the grid.
    sales.append();
    sales.fieldByName("ORG").setValue("Альфа");
    sales.fieldByName("KIND").setValue("бонус");
    sales.fieldByName("SUMMA").setValue(1.0);
    sales.post();
    // There are still two top groups: the new row joins Альфа and raises its sum from 150 to 151.
    // Its KIND opens a subgroup that sorts before опт and so takes index 0.
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.index(0, 1).data().toString(), "151.00");
    EXPECT_EQ(m.index(0, 0, m.index(0, 0)).data().toString(), "бонус");

    // A changed amount, and a summary added while the groups are shown,
    // count at once.
    sales.setCurrentRow(0);
    sales.edit();
    sales.fieldByName("SUMMA").setValue(200.0);
    sales.post();
    EXPECT_EQ(m.index(0, 1).data().toString(), "251.00");
    // The later summary on SUMMA takes the cell over from the sum: the largest of 200, 10, 40 and
    // 1 is 200, shown in the format "0".
    grid.groupingModel()->addGroupSummary({"SUMMA", SummaryKind::Max, "0"});
    EXPECT_EQ(m.index(0, 1).data().toString(), "200");
    sales.close();
    EXPECT_EQ(m.rowCount(), 0);
}

TEST_F(GroupingGridTest, ExportAsDisplayed)
{
    // Two leading columns stand for the two group levels and have blank captions; the data columns
    // follow. The number after each colon is the cell's format index, so a changed numbering of
    // formats changes these strings.
    const QStringList captions = {"Продажи:0", "_:23|_:23|Кол-во:22|Сумма:22"};
    TdxDBGridExportAsVisible all;
    all.SetGrid(&grid);
    // Nothing is expanded at this point, so subgroups and detail rows can appear only through this
    // flag.
    all.ExportCollapsedChildren = true;
    EXPECT_EQ(sheet(all), (captions + QStringList{
                                         "Альфа:23|_:23|_:23|150.00:24",
                                         ":23|опт:23|_:23|140.00:24",
                                         "_:23|_:23|#5:29|#100:30",
                                         "_:23|_:23|#3:29|#40:30",
                                         ":23|розн:23|_:23|10.00:24",
                                         "_:23|_:23|#1:29|#10:30",
                                         "Бета:23|_:23|_:23|50.50:24",
                                         ":23|розн:23|_:23|50.50:24",
                                         "_:23|_:23|#2:29|#50.5:30",
                                     }));

    // Collapsed groups keep their children without the flag.
    TdxDBGridExportAsVisible shown;
    shown.SetGrid(&grid);
    EXPECT_EQ(sheet(shown), (captions + QStringList{"Альфа:23|_:23|_:23|150.00:24", "Бета:23|_:23|_:23|50.50:24"}));

    // Selected rows come with their ancestors, in the order of the tree.
    grid.expandAll();
    const GridGroupingModel &m = *grid.groupingModel();
    const QModelIndex retail = m.index(1, 0, m.index(0, 0));
    grid.selectionModel()->select(m.index(0, 0, retail),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    TdxDBGridExportAsVisible selected;
    selected.SetGrid(&grid);
    // Only the selected row and its two ancestors are written, yet Альфа still shows 150.00: the
    // sums are those of the whole group, not of the exported rows.
    selected.AllRows = false;
    EXPECT_EQ(sheet(selected), (captions + QStringList{"Альфа:23|_:23|_:23|150.00:24", ":23|розн:23|_:23|10.00:24",
                                                      "_:23|_:23|#1:29|#10:30"}));
}

TEST_F(GroupingGridTest, NumbersAndFooters)
{
    GridGroupingModel &m = *grid.groupingModel();
    m.setShowGroupFooters(true);
    m.setShowFooter(true);
    m.setFooterSummary("SUMMA", SummaryKind::Sum);
    grid.expandAll();
    TdxDBGridExportAsVisible writer;
    writer.SetGrid(&grid);
    // Group sums turn from the text 150.00 into the number 150, and the closing footer is the
    // number 200.5, while group footers stay formatted texts. The footer of Альфа/опт has its
    // count of 2 under Кол-во. In the footer of Альфа the count of 3 stands in the second level
    // column and leaves a blank under Кол-во.
    writer.UseNumbers = true;
    // Summaries become numbers; footer texts stay texts. A footer of an
    // outer group moves its first text next to its level.
    EXPECT_EQ(sheet(writer), (QStringList{
                                 "Продажи:0",
                                 "_:23|_:23|Кол-во:22|Сумма:22",
                                 "Альфа:23|_:23|_:23|#150:24",
                                 ":23|опт:23|_:23|#140:24",
                                 "_:23|_:23|#5:29|#100:30",
                                 "_:23|_:23|#3:29|#40:30",
                                 "_:23|_:23|2:27|140.00:27",
                                 ":23|розн:23|_:23|#10:24",
                                 "_:23|_:23|#1:29|#10:30",
                                 "_:23|_:23|1:27|10.00:27",
                                 "_:23|3:27|_:28|150.00:27",
                                 "Бета:23|_:23|_:23|#50.5:24",
                                 ":23|розн:23|_:23|#50.5:24",
                                 "_:23|_:23|#2:29|#50.5:30",
                                 "_:23|_:23|1:27|50.50:27",
                                 "_:23|1:27|_:28|50.50:27",
                                 "_:25|_:25|_:25|#200.5:24",
                             }));
}

// The footer's sums stand on screen under their columns, not only in the export.
TEST_F(GroupingGridTest, TheFooterRowShowsUnderTheRowsWhileTheModelShowsIt)
{
    GridGroupingModel &m = *grid.groupingModel();
    m.setFooterSummary("SUMMA", SummaryKind::Sum);
    grid.resize(500, 300);
    grid.show();
    // Off and then on again, so that a footer once hidden must also come back.
    for (const bool on : {true, false, true}) {
        SCOPED_TRACE(on);
        m.setShowFooter(on);
        m.rebuild();
        QCoreApplication::processEvents();
        QWidget *footer = grid.footer();
        ASSERT_NE(footer, nullptr);
        EXPECT_EQ(footer->isVisible(), on);
        if (!on)
            continue;
        const QRect rows = grid.viewport()->geometry();
        // QRect::bottom() is the last line of pixels inside the viewport, so adding 1 means the
        // footer starts directly below it, without gap or overlap.
        EXPECT_EQ(footer->geometry().top(), rows.bottom() + 1);
        EXPECT_EQ(footer->width(), rows.width());
        EXPECT_GT(footer->height(), 0);
        EXPECT_LE(footer->geometry().bottom(), grid.height());
        // Something is drawn under "Сумма" and nothing under "Кол-во", which has no sum.
        const QImage image = footer->grab().toImage();
        // Tells whether a section holds pixels unlike its background. One pixel is left out on
        // each side: a section at 100 with width 80 is scanned from 101 to 178. The background is
        // sampled at the left edge, halfway down, which relies on nothing being drawn at that
        // spot.
        const auto inked = [&](int column) {
            const int from = grid.header()->sectionViewportPosition(column) + 1;
            const int to = from + grid.header()->sectionSize(column) - 2;
            const QRgb background = image.pixel(from, image.height() / 2);
            for (int x = from; x < to && x < image.width(); ++x)
                for (int y = 2; y < image.height() - 1; ++y)
                    if (image.pixel(x, y) != background)
                        return true;
            return false;
        };
        int sum = -1, count = -1;
        // The conditional picks the variable that is assigned. Whatever is not SUMMA lands in
        // count, which holds only while NUM is the sole other column.
        for (int c = 0; c < int(m.columns().size()); ++c)
            (m.columns()[c].field->name() == "SUMMA" ? sum : count) = c;
        ASSERT_GE(sum, 0);
        ASSERT_GE(count, 0);
        EXPECT_EQ(m.footerText(sum), "200.50");
        EXPECT_TRUE(inked(sum));
        EXPECT_FALSE(inked(count));
    }
}

TEST_F(GroupingGridTest, PlainGridAndDataSetFile)
{
    TdxDBGridExportAsVisible writer;
    writer.SetGrid(ExportSource(goods));
    const QStringList lines = sheet(writer);
    // One title line, one caption line and three rows of goods.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1], "Код:22|Наименование:22|Цена:22|Кол-во:22|Дата:22");
    // Numbers typed, texts as shown, nulls as empty texts.
    EXPECT_EQ(lines[2], "#1:29|Сыр \"Российский\":30|#1234.5:31|#3:32|10.01.2024:33");
    EXPECT_EQ(lines[3], "#2:29|00123:30|:31|:32|:33");

    // Only the selected rows of a table, when asked.
    mrl::data::DataSetModel model(&goods);
    QTableView table;
    table.setModel(&model);
    // Rows count from 0, so this is the third record, the one with code 3.
    table.selectRow(2);
    TdxDBGridExportAsVisible selected;
    selected.SetGrid(ExportSource(&table));
    selected.AllRows = false;
    const QStringList one = sheet(selected);
    ASSERT_EQ(one.size(), 3);
    EXPECT_TRUE(one[2].startsWith("#3:29|Масло:30|")) << one[2].toStdString();

    // The data set's own file in the report folder, opened.
    setIni("ExcelPrint", "InternalPrint", "1");
    // The colon and the slash come out as underscores, the space stays, and fourteen digits are
    // added to the name.
    const QString file = ExportDataSetToExcel("Отчёт: 1/2", {}, ExportSource(goods));
    EXPECT_TRUE(QRegularExpression("/reports/Отчёт_ 1_2_\\d{14}\\.xls$").match(file).hasMatch()) << file.toStdString();
    EXPECT_EQ(opened, QStringList{file});
    EXPECT_TRUE(rightsAsked.isEmpty());
}

TEST_F(GroupingGridTest, ArrowKeysOnGroupRows)
{
    grid.expandAll();
    const GridGroupingModel &m = *grid.groupingModel();
    grid.setCurrentIndex(m.index(0, 0));
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.currentIndex(), m.index(0, 1));
    QTest::keyClick(&grid, Qt::Key_Right); // stays on the last column
    EXPECT_EQ(grid.currentIndex(), m.index(0, 1));
    QTest::keyClick(&grid, Qt::Key_Down); // the next row keeps the column
    EXPECT_EQ(grid.currentIndex().column(), 1);
    EXPECT_EQ(grid.currentIndex().parent(), m.index(0, 0));

    // With this option Left no longer steps through the cells of a group row: from column 1 it
    // closes the group at once.
    grid.setOptions(TdxDBGridEx::NoGroupRowColumnKeys);
    grid.setCurrentIndex(m.index(0, 1));
    QTest::keyClick(&grid, Qt::Key_Left); // the tree's own meaning: collapse
    EXPECT_FALSE(grid.isExpanded(m.index(0, 0)));
}

// What another office program makes of both kinds of export file.
TEST_F(GroupingGridTest, LibreOfficeReadsBothExports)
{
    const QString office = mrl::officetest::officeProgram();
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    WriteDataSetWorkbook(dir.filePath("goods.xlsx"), "Товары", {"Склад №1"}, ExportSource(goods), false);
    grid.groupingModel()->setShowFooter(true);
    grid.groupingModel()->setFooterSummary("SUMMA", SummaryKind::Sum);
    // The grid stays collapsed here, yet the CSV below has to contain detail rows such as 5 and
    // 100.
    ExportDxGridToXls(&grid, dir.filePath("sales.xls"), {"Продажи"}, true);

    const QString csv = dir.filePath("csv");
    QProcess p;
    // A profile folder of its own keeps the run apart from the user's LibreOffice settings and
    // from an instance already open. Both files are converted in one run, each to a CSV under its
    // base name.
    p.start(office, {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless", "--convert-to",
                     "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", csv, dir.filePath("goods.xlsx"),
                     dir.filePath("sales.xls")});
    ASSERT_TRUE(p.waitForFinished(120000)) << "soffice did not finish";
    auto lines = [&](const char *name) {
        std::vector<std::string> out;
        for (const QString &line : QString::fromUtf8(readBytes(csv + "/" + name)).remove('\r').split('\n'))
            out.push_back(line.toStdString());
        return out;
    };
    const std::vector<std::string> goodsCsv = lines("goods.csv");
    ASSERT_GE(goodsCsv.size(), 5) << p.readAllStandardError().toStdString();
    EXPECT_EQ(goodsCsv[0], "Склад №1,,,,");
    EXPECT_EQ(goodsCsv[1], "Код,Наименование,Цена,Кол-во,Дата");
    EXPECT_EQ(goodsCsv[2], "1,\"Сыр \"\"Российский\"\"\",1234.5,3,10.01.2024");
    // 00123 keeps its zeros because it was written as text; nulls come out as empty fields.
    EXPECT_EQ(goodsCsv[3], "2,00123,,,");
    const std::vector<std::string> salesCsv = lines("sales.csv");
    // Title, captions, nine group and detail rows and the footer make twelve lines, and splitting
    // leaves an empty piece after the final newline. Index 11 is therefore the footer.
    ASSERT_GE(salesCsv.size(), 13);
    EXPECT_EQ(salesCsv[0], "Продажи,,,");
    EXPECT_EQ(salesCsv[1], ",,Кол-во,Сумма");
    EXPECT_EQ(salesCsv[2], "Альфа,,,150.00");
    EXPECT_EQ(salesCsv[4], ",,5,100");
    EXPECT_EQ(salesCsv[11], ",,,200.50");
}

} // namespace
