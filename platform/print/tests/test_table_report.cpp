#include "platform/print/Report.h"
#include "platform/print/ReportPrinter.h"
#include "platform/print/TableReport.h"
#include "platform/print/tests/PdfText.h"

#include "platform/base/Errors.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mrl::print;
using mrl::printtest::pdfPages;

namespace {

std::vector<std::vector<int>> columnsOf(const std::vector<Slice> &slices)
{
    std::vector<std::vector<int>> result;
    for (const Slice &slice : slices) {
        result.emplace_back();
        for (const SliceColumn &c : slice)
            result.back().push_back(c.column);
    }
    return result;
}

TEST(LayoutSlices, CutsTablesIntoSlicesThatRepeatTheFirstColumn)
{
    struct Case {
        const char *name;
        std::vector<double> widths;
        double limit;
        bool lines;
        std::vector<std::vector<int>> expected;
    };
    const Case cases[] = {
        {"fits", {50, 50, 50}, 500, true, {{0, 1, 2}}},
        {"three slices", {100, 300, 300, 300, 300, 300, 300}, 792, true, {{0, 1, 2}, {0, 3, 4}, {0, 5, 6}}},
        {"the rules take room", {100, 100, 100, 100}, 440, true, {{0, 1, 2}, {0, 3}}},
        {"no rules", {100, 100, 100, 100}, 440, false, {{0, 1, 2, 3}}},
        {"no columns", {}, 500, true, {{}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(columnsOf(layoutSlices(c.widths, c.limit, c.lines)), c.expected) << c.name;
}

TEST(LayoutSlices, ColumnsWiderThanThePageAreCut)
{
    // A first column wider than the page is the whole table.
    EXPECT_EQ(layoutSlices({1000, 50}, 500, true), (std::vector<Slice>{{{0, 490}}}));
    // A later one takes what the first column leaves, and the next slice
    // starts after it.
    EXPECT_EQ(layoutSlices({100, 1000, 50}, 500, true),
              (std::vector<Slice>{{{0, 100}, {1, 379}}, {{0, 100}, {2, 50}}}));
    // Nothing left beside the first column: cut to nothing, not below.
    const std::vector<Slice> crowded = layoutSlices({480, 80, 10}, 500, true);
    ASSERT_EQ(crowded.size(), 2u);
    EXPECT_EQ(crowded[0][1].width, 0);
    EXPECT_EQ(columnsOf(crowded).back(), (std::vector<int>{0, 2}));
}

QFont testFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    return font;
}

// A list of Rows records with a narrow code column and six wide ones: on
// A4 portrait two wide columns fit beside the code, so it prints in three
// slices. Cells read "R<row>C<column>".
void fillWideTable(TableReport &report, int rows)
{
    report.globalFont = report.pageHeaderFont = report.columnHeaderFont = report.detailFont = testFont();
    std::vector<TableColumn> columns{{QStringLiteral("Код"), 10, Qt::AlignLeft}};
    for (int i = 1; i <= 6; ++i)
        columns.push_back({QStringLiteral("Колонка%1").arg(i), 30, Qt::AlignRight});
    report.setColumns(columns);
    report.setRows(rows, [](int row, int column) { return QStringLiteral("R%1C%2").arg(row).arg(column); });
    report.setTitle(QStringLiteral("Остатки товаров"));
    report.setPageWord(QStringLiteral("Стр"));
}

bool hasCell(const QString &page, int row, int column)
{
    return page.contains(QRegularExpression(QStringLiteral("\\bR%1C%2\\b").arg(row).arg(column)));
}

class TableReportPdf : public ::testing::Test {
protected:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

TEST_F(TableReportPdf, ThreeSlicesRepeatTheRecordsAndTheFirstColumn)
{
    TableReport report;
    fillWideTable(report, 80);
    report.setHeaderLines({QStringLiteral("Шапка отчета"), QStringLiteral("Склад: Главный")});
    report.setFooterLines({QStringLiteral("Итого строк: 80")});
    exportPdf(report, path("wide.pdf"));

    ASSERT_EQ(report.slices().size(), 3u);
    const QStringList pages = pdfPages(path("wide.pdf"));
    ASSERT_EQ(pages.size(), report.pageCount());
    ASSERT_EQ(pages.size(), 6) << "80 records take two page rows";
    const int secondRow = report.pages()[3].firstRow;
    ASSERT_GT(secondRow, 0);

    for (int p = 0; p < 6; ++p) {
        const QString &text = pages[p];
        const int slice = p % 3;
        const int first = p < 3 ? 0 : secondRow;
        SCOPED_TRACE(p + 1);
        EXPECT_TRUE(text.contains(QStringLiteral("Остатки товаров")));
        EXPECT_TRUE(text.contains(QStringLiteral("Стр %1").arg(p + 1)));
        EXPECT_TRUE(text.contains(QStringLiteral("Код")));
        // The page row's records, each with the first column and the
        // slice's own columns only.
        EXPECT_TRUE(hasCell(text, first, 0));
        EXPECT_TRUE(hasCell(text, first, 2 * slice + 1));
        EXPECT_TRUE(hasCell(text, first, 2 * slice + 2));
        for (int other = 1; other <= 6; ++other) {
            if (other != 2 * slice + 1 && other != 2 * slice + 2) {
                EXPECT_FALSE(hasCell(text, first, other)) << other;
            }
        }
        EXPECT_EQ(hasCell(text, secondRow - 1, 0), p < 3);
        EXPECT_EQ(hasCell(text, 79, 0), p >= 3);
        // The header block on the slices of the first page row, the footer
        // block on those of the last.
        EXPECT_EQ(text.contains(QStringLiteral("Шапка отчета")), p < 3);
        EXPECT_EQ(text.contains(QStringLiteral("Склад: Главный")), p < 3);
        EXPECT_EQ(text.contains(QStringLiteral("Итого строк: 80")), p >= 3);
    }
}

TEST_F(TableReportPdf, NarrowTablePrintsFooterAfterTheLastRecord)
{
    TableReport report;
    report.globalFont = report.pageHeaderFont = report.columnHeaderFont = report.detailFont = testFont();
    report.setColumns({{QStringLiteral("Наименование"), 20, Qt::AlignLeft}, {QStringLiteral("Цена"), 8, Qt::AlignRight}});
    report.setRows(150, [](int row, int column) { return QStringLiteral("R%1C%2").arg(row).arg(column); });
    report.setTitle(QStringLiteral("Прайс-лист"));
    report.setPageWord(QStringLiteral("Лист"));
    report.setFooterLines({QStringLiteral("Подпись ____")});
    exportPdf(report, path("narrow.pdf"));

    const QStringList pages = pdfPages(path("narrow.pdf"));
    ASSERT_EQ(pages.size(), report.pageCount());
    ASSERT_GE(pages.size(), 3);
    for (int p = 0; p < pages.size(); ++p) {
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Прайс-лист"))) << p;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Лист %1").arg(p + 1))) << p;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Наименование"))) << p;
        EXPECT_EQ(pages[p].contains(QStringLiteral("Подпись")), p + 1 == pages.size()) << p;
    }
    const QString &last = pages.last();
    EXPECT_GT(last.indexOf(QStringLiteral("Подпись")), last.indexOf(QStringLiteral("R149C1")));
}

TEST_F(TableReportPdf, EmptyTablePrintsItsBands)
{
    TableReport report;
    fillWideTable(report, 0);
    report.setColumns({});
    report.setFooterLines({QStringLiteral("Конец")});
    exportPdf(report, path("empty.pdf"));
    const QStringList pages = pdfPages(path("empty.pdf"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Остатки товаров")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Конец")));
}

TEST_F(TableReportPdf, UnwritableFileIsAnError)
{
    TableReport report;
    fillWideTable(report, 1);
    EXPECT_THROW(exportPdf(report, path("no/such/folder/x.pdf")), mrl::Error);
}

TEST_F(TableReportPdf, ReportPrinterPrintsTheRangeCopiesTimes)
{
    TableReport report;
    fillWideTable(report, 5); // three slice pages
    ReportPrinter printer;
    printer.printer().setOutputFormat(QPrinter::PdfFormat);
    printer.printer().setOutputFileName(path("range.pdf"));
    printer.setPageRange(2, 3);
    printer.setCopies(2);
    printer.print(report);
    EXPECT_FALSE(printer.isPrinting());

    const QStringList pages = pdfPages(path("range.pdf"));
    ASSERT_EQ(pages.size(), 4);
    const int expected[] = {2, 3, 2, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Стр %1").arg(expected[i]))) << i;
}

// A workstation without printers prints to the PDF file the no-printer
// handler names, for that print only; a file chosen for printing is used
// without asking.
TEST_F(TableReportPdf, WithoutPrintersThePrintGoesToTheFileTheHandlerNames)
{
    setInstalledPrinters([] { return QStringList(); });
    struct Restore {
        ~Restore() { setInstalledPrinters({}); }
    } restore;
    TableReport report;
    fillWideTable(report, 1);
    ReportPrinter printer;
    QStringList answers;
    int asked = 0;
    printer.setNoPrinterHandler([&] {
        ++asked;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    });
    const QString outputFile = path("chosen.pdf");

    struct Case {
        const char *what;
        QString answer;
        QString outputFile;
        int asked;
        QString written;
    };
    const Case cases[] = {
        {"declined", {}, {}, 1, {}},
        {"to the file named", path("first.pdf"), {}, 1, path("first.pdf")},
        {"asked again", path("second.pdf"), {}, 1, path("second.pdf")},
        {"printing to a file", {}, outputFile, 0, outputFile},
    };
    for (const Case &c : cases) {
        asked = 0;
        answers = c.answer.isEmpty() ? QStringList() : QStringList{c.answer};
        printer.setOutputFile(c.outputFile);
        if (c.written.isEmpty()) {
            EXPECT_THROW(printer.print(report), mrl::Abort) << c.what;
        } else {
            printer.print(report);
            const QStringList pages = pdfPages(c.written);
            ASSERT_EQ(pages.size(), 3) << c.what;
            EXPECT_TRUE(pages[0].contains(QStringLiteral("Остатки товаров"))) << c.what;
        }
        EXPECT_EQ(asked, c.asked) << c.what;
        EXPECT_EQ(printer.outputFile(), c.outputFile) << c.what;
        EXPECT_FALSE(printer.isPrinting()) << c.what;
    }

    // Back to the printer, which is not there.
    printer.setOutputFile({});
    EXPECT_TRUE(printer.printer().outputFileName().isEmpty());
    printer.setNoPrinterHandler({});
    try {
        printer.print(report);
        ADD_FAILURE() << "printed without a printer";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(kNoPrinterText));
    }
    printer.setOutputFile(path("no/such/folder/x.pdf"));
    EXPECT_THROW(printer.print(report), mrl::Error);
}

} // namespace
