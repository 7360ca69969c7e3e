/*
 * Runs the printed VAT books, their export and the window's commands against a small fixed month
 * of invoices. vatFixtureBook builds the book with its total rows, TSaleBookQR or TBuyBookQR lays
 * it out, and the tests read back page texts, PDF text or a workbook. The report's totals are
 * filled by a layout or an export, so they are read only after one. Dialogs, input boxes,
 * messages, rights and the preview are replaced by process-wide handlers, and each test puts the
 * former ones back. OwnFirm() is process-wide as well, and the tests that need it set it first.
 */
#include "tvrx_cs/reports/vatprint/FrmUstPrnBook.h"
#include "tvrx_cs/reports/vatprint/VatBookActions.h"
#include "tvrx_cs/reports/vatprint/VatBookReport.h"
#include "tvrx_cs/reports/vatprint/tests/VatBookPdfCheck.h"

#include "client/SaveConfig.h"
#include "clientui/CustomPreviewForm.h"
#include "clientui/GridColumns.h"
#include "clientui/GridExport.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/OwnFirm.h"
#include "tvrx_cs/printforms/PrintForms.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/office/testing/OutsideReader.h"
#include "platform/print/FormDocument.h"
#include "platform/print/ReportPrinter.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

using mrl::print::PrintEvent;

// Reports built directly are given this firm. The print and export commands take no firm argument,
// so their tests copy the same values into OwnFirm().
const TVatFirm VatReportFirm{QStringLiteral("ООО \"Марель\""), QStringLiteral("7701234567"),
                             QStringLiteral("770101001")};

// One invoice in compact form. The texts are UTF-8 and are converted by vatEntry; amounts names
// only the columns that differ from zero. An initializer_list does not own its elements, so these
// lines belong in a constant like VatFixture, whose lifetime covers them, and not in something
// copied and kept.
struct VatFixtureLine {
    int day;
    const char *number, *organisation, *inn, *kpp, *customs;
    double sum;
    std::initializer_list<std::pair<int, double>> amounts;
};

// A month of a small firm: every rate, an exempt and a 0 % sale, a number
// of 16 characters, a buyer whose name starts like a total, and a row whose
// VAT is 40 % of its base (printed as the grid has it).
const VatFixtureLine VatFixture[] = {
    {5, "1", "ООО \"Альфа\"", "7701000001", "770101001", "", 1180, {{VbBez18, 1000}, {VbNds18, 180}}},
    {12, "2", "Всего-Сервис", "7702000002", "770201001", "", 1100, {{VbBez10, 1000}, {VbNds10, 100}}},
    {20, "ч/о 3", "ИП Петров", "500100000003", "", "", 140, {{VbBez20, 100}, {VbNds20, 40}}},
    {25, "1234567890123456", "ЗАО \"Гамма\"", "7704000004", "770401001", "Китай 10130010/010206/0001234", 500,
     {{VbNoNds, 500}}},
    {30, "5", "ООО \"Дельта\"", "7705000005", "770501001", "", 300.5, {{VbNds0, 300.5}}},
};

// Turns a fixture line into a book row; its kind stays at the default, an entry.
TVatBookRow vatEntry(const VatFixtureLine &f, int serial)
{
    TVatBookRow row;
    row.invoiceDate = QDate(2006, 1, f.day);
    row.invoiceNumber = QString::fromUtf8(f.number);
    row.organisation = QString::fromUtf8(f.organisation);
    row.inn = QString::fromUtf8(f.inn);
    row.kpp = QString::fromUtf8(f.kpp);
    row.customs = QString::fromUtf8(f.customs);
    // The three dates lie 3, 1 and 2 days after the invoice, so no two date columns match and a
    // swapped pair would show in the golden. The invoice of 30 January is paid on 2 February,
    // across the month's end.
    row.paymentDate = row.invoiceDate.addDays(3);
    row.receivedDate = row.invoiceDate.addDays(1);
    row.postedDate = row.invoiceDate.addDays(2);
    row.sum = f.sum;
    for (const auto &[column, value] : f.amounts)
        row.amounts[column] = value;
    row.serial = serial;
    return row;
}

// The entries, then the total rows as the book appends them.
TVatBook vatFixtureBook(TVatBookKind kind, int copies = 1)
{
    TVatBook book;
    book.kind = kind;
    int serial = 0;
    // The serial runs on through the copies: 20 copies of the five lines give 1 to 100.
    for (int c = 0; c < copies; ++c)
        for (const VatFixtureLine &f : VatFixture)
            book.rows << vatEntry(f, ++serial);
    TVatBookTotals totals;
    for (const TVatBookRow &r : std::as_const(book.rows)) {
        totals.sum += r.sum;
        // The book's own totals leave out the 0 % column, though the sum above includes that sale:
        // 1180 + 1100 + 140 + 500 + 300.5 = 3220.5. The print does total that column, so there the
        // two differ.
        for (int i = 0; i < VbAmountCount; ++i)
            if (i != VbNds0)
                totals.amounts[i] += r.amounts[i];
    }
    // One variable serves both total rows, so the advance row repeats the figures of the first. A
    // print that counted either of them would show at least double the sum.
    TVatBookRow total;
    total.kind = TVatBookRowKind::Total;
    total.organisation = QStringLiteral("ВСЕГО");
    total.sum = totals.sum;
    total.amounts = totals.amounts;
    book.rows << total;
    total.kind = TVatBookRowKind::AdvanceTotal;
    total.organisation = QStringLiteral("Всего авансов");
    book.rows << total;
    book.totals = totals;
    return book;
}

// The texts a layout put on each page.
QList<QStringList> vatPageTexts(mrl::print::BandReport &report)
{
    // Reads what the latest layout left in the report, so layout() or an export must come first.
    // Empty texts are dropped, and each entry is the whole text of one item, which lets the tests
    // look for exact matches.
    QList<QStringList> pages;
    for (const mrl::print::LaidPage &page : report.pages()) {
        QStringList texts;
        for (const mrl::print::PageItem &item : page.items)
            if (item.kind == mrl::print::PageItem::Text && !item.text.isEmpty())
                texts << item.text;
        pages << texts;
    }
    return pages;
}

class VatBookReportTest : public ::testing::Test {
protected:
    // Runs before each test body, so the element classes are registered before any report is built
    // from its template.
    void SetUp() override { mrl::print::RegisterElementClasses(); }
    // Every test gets its own fixture object and with it a new folder, removed at the end, so file
    // names may repeat between tests.
    QTemporaryDir m_dir;
};

TEST_F(VatBookReportTest, BothBooksPrintOnA4LandscapeAsTheGoldens)
{
    // The golden comparison needs the PDF's text, which the Poppler tools extract; without them
    // the test is skipped rather than failed.
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    TVatBookSettings settings;
    settings.nameBuh = QStringLiteral("Иванова А. П.");
    // One book has the date filter on and the other off, so the goldens cover both wordings of the
    // period.
    const struct {
        TVatBookKind kind;
        const char *golden;
        TVatBookPeriod period;
    } cases[] = {
        {TVatBookKind::SalesByShipment, "vat_sales_book", VatBookPeriod(true, QDate(2006, 1, 1), QDate(2006, 1, 31))},
        {TVatBookKind::Purchase, "vat_purchase_book", VatBookPeriod(false, {}, {})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        TVatBook book = vatFixtureBook(c.kind);
        // Copied before the numbering and the print, to show afterwards that neither removed a
        // row.
        const QList<TVatBookRow> before = book.rows;
        // Only the purchase book has numbered rows; the sales book goes to the print as built.
        if (book.isPurchase())
            NumberVatBookRows(book.rows, 1);
        std::unique_ptr<TVatBookQR> print;
        if (book.isPurchase())
            print = std::make_unique<TBuyBookQR>(book, settings, VatReportFirm, c.period);
        else
            print = std::make_unique<TSaleBookQR>(book, settings, VatReportFirm, c.period);
        // Must come before the totals are read: exporting lays the report out, and that is what
        // fills them.
        vatprint_testing::ExpectVatBookPdf(*print, m_dir.path(), QString::fromUtf8(c.golden), QStringLiteral("book.txt"));
        // the report totals are the book's, 0 % included, the odd 20 % row as it stands
        const TVatPrintTotals &t = print->totals();
        EXPECT_DOUBLE_EQ(t.values[VpSum], book.totals.sum);
        EXPECT_DOUBLE_EQ(t.values[VpSum], 3220.5);
        EXPECT_DOUBLE_EQ(t.values[VpBez20], 100);
        EXPECT_DOUBLE_EQ(t.values[VpNds20], 40);
        EXPECT_DOUBLE_EQ(t.values[VpBez10], book.totals.amounts[VbBez10]);
        EXPECT_DOUBLE_EQ(t.values[VpNds18], book.totals.amounts[VbNds18]);
        EXPECT_DOUBLE_EQ(t.values[VpNoNds], book.totals.amounts[VbNoNds]);
        // Compared with a plain figure, because book.totals holds 0 in this column.
        EXPECT_DOUBLE_EQ(t.values[VpNds0], 300.5);
        // nothing of the book was taken out: its total rows are still last
        ASSERT_EQ(book.rows.size(), before.size());
        EXPECT_EQ(book.rows.at(book.rows.size() - 2).organisation, QStringLiteral("ВСЕГО"));
        EXPECT_EQ(book.rows.last().organisation, QStringLiteral("Всего авансов"));
    }
}

TEST_F(VatBookReportTest, PagesCountFromTheFirstPageNumberAndEachLayoutCountsAfresh)
{
    TVatBook book = vatFixtureBook(TVatBookKind::Purchase, 20); // 100 entries: several pages
    // The printed page number is firstPage plus the page's index: the first page says "стр. 5" and
    // the third "стр. 7".
    book.firstPage = 5;
    TBuyBookQR print(book, TVatBookSettings{}, VatReportFirm, VatBookPeriod(false, {}, {}));
    mrl::print::BandReport &report = print.report();
    const mrl::print::PageSetup page{QPageSize::A4, QPageLayout::Landscape, {}};
    const int pages = report.layout(page.printableSize());
    // Three pages at least, so that the page numbers and the carrying of totals are tried over
    // more than one page break.
    ASSERT_GE(pages, 3);
    const QList<QStringList> texts = vatPageTexts(report);
    for (int i = 0; i < pages; ++i)
        EXPECT_TRUE(texts[i].contains(QStringLiteral("стр. %1").arg(5 + i))) << i;
    const TVatPrintTotals first = print.totals();
    EXPECT_DOUBLE_EQ(first.values[VpSum], 20 * 3220.5);
    // a preview laid out again and a print from it give the same totals
    EXPECT_EQ(report.layout(page.printableSize()), pages);
    // A layout must start its totals from zero. If it went on from the previous one, the second
    // would end at 128820 instead of 64410.
    EXPECT_EQ(print.totals().values, first.values);
    EXPECT_EQ(vatPageTexts(report), texts);
    // total rows never print as lines; the summary's "Всего" is the only one
    int totalsPrinted = 0;
    // count() compares whole texts with their letter case, so neither the summary's "Всего" nor
    // the buyer "Всего-Сервис" is counted here.
    for (const QStringList &p : texts)
        totalsPrinted += int(p.count(QStringLiteral("ВСЕГО")) + p.count(QStringLiteral("Всего авансов")));
    EXPECT_EQ(totalsPrinted, 0);
    EXPECT_TRUE(texts.last().contains(QStringLiteral("Всего")));
}

TEST_F(VatBookReportTest, DailyTotalsPrintDayByDayWithoutCounting)
{
    TVatBook book = vatFixtureBook(TVatBookKind::SalesByShipment);
    TVatBookRow daily;
    daily.kind = TVatBookRowKind::Total;
    daily.organisation = QStringLiteral("Всего 12.01.2006");
    daily.sum = 2280;
    // Placed after the entries of 5 and 12 January, whose sums 1180 and 1100 make its 2280.
    book.rows.insert(2, daily);
    const mrl::print::PageSetup page{QPageSize::A4, QPageLayout::Landscape, {}};
    for (bool dayByDay : {false, true}) {
        TVatBookSettings settings;
        settings.DayByDay = dayByDay;
        TSaleBookQR print(book, settings, VatReportFirm, VatBookPeriod(false, {}, {}));
        print.report().layout(page.printableSize());
        const QStringList texts = vatPageTexts(print.report()).value(0);
        EXPECT_EQ(texts.contains(QStringLiteral("Всего 12.01.2006")), dayByDay);
        // The closing total follows the same rule as the daily one: both are rows of kind Total
        // and print only day by day.
        EXPECT_EQ(texts.contains(QStringLiteral("ВСЕГО")), dayByDay);
        EXPECT_TRUE(texts.contains(QStringLiteral("Всего-Сервис")));
        // The daily 2280 and the closing rows are printed but not added, so the total stays the
        // sum of the five entries in both modes.
        EXPECT_DOUBLE_EQ(print.totals().values[VpSum], 3220.5) << dayByDay;
    }
}

TEST_F(VatBookReportTest, ABookWithoutEntriesPrintsItsHeadAndEmptyTotals)
{
    TVatBook book;
    book.kind = TVatBookKind::Purchase;
    TVatBookRow total;
    total.kind = TVatBookRowKind::Total;
    total.organisation = QStringLiteral("ВСЕГО");
    // The list is not empty, but it holds no entry. The report must still print one page with its
    // title and summary, and the total row must not pass for a line.
    book.rows << total;
    TBuyBookQR print(book, TVatBookSettings{}, VatReportFirm, VatBookPeriod(false, {}, {}));
    const mrl::print::PageSetup page{QPageSize::A4, QPageLayout::Landscape, {}};
    EXPECT_EQ(print.report().layout(page.printableSize()), 1);
    const QStringList texts = vatPageTexts(print.report()).value(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("КНИГА ПОКУПОК")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Всего")));
    EXPECT_FALSE(texts.contains(QStringLiteral("ВСЕГО")));
    // With no entry counted, the totals equal those of a newly made object.
    EXPECT_EQ(print.totals().values, TVatPrintTotals{}.values);
}

TEST_F(VatBookReportTest, DetailFontsFollowTheRow)
{
    TVatBook book = vatFixtureBook(TVatBookKind::SalesByShipment);
    TSaleBookQR print(book, TVatBookSettings{}, VatReportFirm, VatBookPeriod(false, {}, {}));
    const mrl::print::PageSetup page{QPageSize::A4, QPageLayout::Landscape, {}};
    print.report().layout(page.printableSize());
    QHash<QString, int> sizeOf;
    // Keyed by text, so when a text occurs twice the later size wins; the two looked up below are
    // each found once among the fixture's numbers. pixelSize() is -1 for a font set in points,
    // hence the fall back to the point size.
    for (const mrl::print::PageItem &item : print.report().pages().value(0).items)
        if (item.kind == mrl::print::PageItem::Text)
            sizeOf.insert(item.text, item.font.pixelSize() > 0 ? item.font.pixelSize() : qRound(item.font.pointSizeF()));
    // 16 characters print smaller than one, in the template's units
    ASSERT_TRUE(sizeOf.contains(QStringLiteral("1234567890123456")));
    ASSERT_TRUE(sizeOf.contains(QStringLiteral("ч/о 3")));
    // For the sales book 16 characters give size 4 and 5 characters size 7. The layout may scale
    // both, so only their order is compared.
    EXPECT_LT(sizeOf[QStringLiteral("1234567890123456")], sizeOf[QStringLiteral("ч/о 3")]);
}

TEST_F(VatBookReportTest, ThePrintCommandPreviewsTheBookAndPrintsTwiceAlike)
{
    // PrintVatBook gets no firm, so the name, number and code expected in the text below have to
    // be in place before the call.
    OwnFirm().Name_User = VatReportFirm.name;
    OwnFirm().PST_B_USER = VatReportFirm.inn;
    OwnFirm().KPP = VatReportFirm.kpp;
    TVatBook book = vatFixtureBook(TVatBookKind::SalesByShipment);
    mrl::print::ReportPrinter &printer = mrl::print::reportPrinter();
    // The printer is shared by the whole process; its handler is kept here and put back as soon as
    // the command returns.
    const auto previous = printer.previewHandler();
    QList<QByteArray> printed;
    // Called from within PrintVatBook with the finished report. The report is used only inside the
    // handler; what outlives it is the extracted text.
    printer.setPreviewHandler([&](mrl::print::Report &report) {
        // The same report is exported twice, as when a user prints again from an open preview.
        // Totals or page numbers carried over would make the second copy differ.
        for (int i = 0; i < 2; ++i) {
            const QString pdf = m_dir.filePath(QStringLiteral("copy%1.pdf").arg(i));
            mrl::print::exportPdf(report, pdf);
            printed << marel::testing::PdfLayoutText(pdf);
        }
        // Only when the variable names a file is a real preview window opened and its picture
        // saved there.
        if (const QByteArray shot = qgetenv("MAREL_VATBOOK_PREVIEW_SHOT"); !shot.isEmpty()) {
            TCustomPreviewForm form(report);
            form.resize(1500, 950);
            form.show();
            form.ZoomClick(TCustomPreviewForm::ZoomPageTag);
            QApplication::processEvents();
            form.grab().save(QString::fromLocal8Bit(shot));
        }
    });
    TVatBookSettings settings;
    settings.orgName = QStringLiteral("<<ОРГАНИЗАЦИЯ>>");
    PrintVatBook(book, settings, VatBookPeriod(false, {}, {}));
    printer.setPreviewHandler(previous);
    ASSERT_EQ(printed.size(), 2);
    if (marel::testing::MissingPopplerTool().isEmpty()) {
        EXPECT_EQ(printed[0], printed[1]);
        const QString text = QString::fromUtf8(printed[0]);
        EXPECT_TRUE(text.contains(QStringLiteral("ООО \"Марель\""))) << text.toStdString();
        // The layout text may stretch the two spaces between number and code, so any run of spaces
        // is accepted.
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("7701234567 +770101001"))));
        EXPECT_TRUE(text.contains(QStringLiteral("начала учета")));
        EXPECT_TRUE(text.contains(QStringLiteral("3,220.50")) || text.contains(QStringLiteral("3220.50")))
            << text.toStdString();
    }
}

// The grid of a book as the window shows it: a few of its columns.
std::unique_ptr<mrl::data::DataSet> vatGridRows(const TVatBook &book)
{
    // The fields are defined before open(), and the rows are appended after it.
    auto rows = std::make_unique<mrl::data::DataSet>();
    rows->addField(QStringLiteral("N_SF_POR"), mrl::data::FieldType::String, 13).setDisplayLabel(QStringLiteral("Номер с-ф"));
    rows->addField(QStringLiteral("ORGANIZNKL"), mrl::data::FieldType::String, 70)
        .setDisplayLabel(QStringLiteral("Наименование покупателя"));
    rows->addField(QStringLiteral("SUM_POR"), mrl::data::FieldType::Float).setDisplayLabel(QStringLiteral("Всего"));
    rows->addField(QStringLiteral("NDS20"), mrl::data::FieldType::Float).setDisplayLabel(QStringLiteral("НДС 20%"));
    rows->open();
    // Total rows go in like the others, as the grid shows them too; this is what the export test
    // counts on.
    for (const TVatBookRow &r : book.rows) {
        rows->append();
        rows->fieldByName(QStringLiteral("N_SF_POR")).setValue(r.invoiceNumber);
        rows->fieldByName(QStringLiteral("ORGANIZNKL")).setValue(r.organisation);
        rows->fieldByName(QStringLiteral("SUM_POR")).setValue(r.sum);
        rows->fieldByName(QStringLiteral("NDS20")).setValue(r.amounts[VbNds20]);
        rows->post();
    }
    // Appending leaves the cursor on the last row, so it is moved back to the start for whoever
    // reads the set next.
    rows->first();
    return rows;
}

TEST_F(VatBookReportTest, TheExportWritesHeaderRowsAndTotalsWithTheRight)
{
    OwnFirm().Name_User = VatReportFirm.name;
    OwnFirm().PST_B_USER = VatReportFirm.inn;
    OwnFirm().KPP = VatReportFirm.kpp;
    const TVatBook book = vatFixtureBook(TVatBookKind::SalesByShipment);
    // The model holds a plain pointer to these rows. Being declared earlier, they are destroyed
    // after it.
    auto rows = vatGridRows(book);
    QTableView grid;
    mrl::data::DataSetModel model(rows.get());
    grid.setModel(&model);
    const QString file = m_dir.filePath(QStringLiteral("book.xlsx"));
    QStringList titles;
    const TGridPrintServices kept = GridPrintServices();
    // Takes the place of the service that opens a spreadsheet: it writes the same title, header
    // and rows to a known file and notes that it was called.
    GridPrintServices().exportDataSetToExcel = [&](const QString &title, const QStringList &header,
                                                   mrl::data::DataSet &dataSet) {
        titles << title;
        WriteDataSetWorkbook(file, title, header, ExportSource(dataSet), false);
    };
    const int method = GridPrintMethod;
    GridPrintMethod = 1; // straight to the spreadsheet
    bool allowed = false;
    // Refuses only "ExpExcel" while allowed is false. The flag is captured by reference, so
    // changing it below changes the answer without a new handler.
    const TFunctionRightCheck rights = SetFunctionRightCheck([&](const QString &f) {
        return allowed || f != QStringLiteral("ExpExcel");
    });
    const TVatBookPeriod period = VatBookPeriod(true, QDate(2006, 1, 1), QDate(2006, 1, 31));
    // A refused export returns false and never reaches the service, so no title has been noted.
    EXPECT_FALSE(ExportVatBook(&grid, false, TVatBookSettings{}, period));
    EXPECT_TRUE(titles.isEmpty());
    allowed = true;
    EXPECT_TRUE(ExportVatBook(&grid, false, TVatBookSettings{}, period));
    // Put back before the first ASSERT: a failing ASSERT leaves the test at once, and later tests
    // would then run with this one's handlers.
    SetFunctionRightCheck(rights);
    GridPrintMethod = method;
    GridPrintServices() = kept;
    ASSERT_EQ(titles.size(), 1);
    // The workbook is read by openpyxl, a library other than the one that wrote it, and comes back
    // as an array of rows of cell values.
    const QJsonArray cells = mrl::officetest::runPython(QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([[c.value for c in r] for r in ws.iter_rows()], ensure_ascii=False, default=str))
)"),
                                                        {file})
                                 .array();
    QStringList firstCells;
    for (const QJsonValue &r : cells)
        firstCells << r.toArray().at(0).toString();
    const QStringList header = VatBookExportHeader(false, TVatBookSettings{}, VatReportFirm, period);
    ASSERT_GE(firstCells.size(), header.size());
    EXPECT_EQ(firstCells.mid(0, header.size()), header);
    // The caption row is found by its first label, so the test does not depend on what stands
    // between the header and the captions.
    const int captions = int(firstCells.indexOf(QStringLiteral("Номер с-ф")));
    ASSERT_GT(captions, 0);
    // Everything below the captions is a book row: five entries and two totals.
    ASSERT_EQ(cells.size() - captions - 1, book.rows.size());
    // The last row is the advance total, so the one before it is "ВСЕГО".
    const QJsonArray total = cells.at(cells.size() - 2).toArray();
    EXPECT_EQ(total.at(1).toString(), QStringLiteral("ВСЕГО"));
    const QJsonValue sum = total.at(2);
    // The cell may come back as a number or as text with thousands commas; both are brought to a
    // number first.
    EXPECT_NEAR(sum.isDouble() ? sum.toDouble() : sum.toString().remove(u',').toDouble(), 3220.5, 0.001);
    // The first entry is at captions + 1, so this is the second, the buyer whose name must not be
    // taken for a total.
    EXPECT_EQ(cells.at(captions + 2).toArray().at(1).toString(), QStringLiteral("Всего-Сервис"));
}

TEST_F(VatBookReportTest, PrintSettingsAreKeptOnOkOnly)
{
    TVatBookSettings settings;
    // Cancel comes first, while the section still has no such keys. After OK they would exist, and
    // the "-" expected for Cancel could not be read.
    for (bool ok : {false, true}) {
        // Replaces showing the dialog. The fields are edited in both rounds, so only the returned
        // result decides whether the edits are kept.
        const TModalRunner kept = SetModalRunner([&](QDialog &dialog) {
            auto &form = static_cast<TFrmUstPrnBook &>(dialog);
            EXPECT_EQ(form.EditInnKpp->text(), QStringLiteral("<<ИНН>>  <<КПП>>"));
            form.EditOrg->setText(QStringLiteral("ООО \"Марель\", <<ИНН>>"));
            form.EditBuh->setText(QStringLiteral("Иванова"));
            return ok ? QDialog::Accepted : QDialog::Rejected;
        });
        TSaveConfig section = TSaveConfig::Create(DestWorkstation, QStringLiteral("OtgrB"));
        EXPECT_EQ(EditVatBookPrintSettings(settings, section), ok);
        SetModalRunner(kept);
        // Opened anew after the call, so the values read are those written out and not ones
        // remembered by the first object.
        const TSaveConfig written = TSaveConfig::Create(DestWorkstation, QStringLiteral("OtgrB"));
        EXPECT_EQ(settings.orgName, ok ? QStringLiteral("ООО \"Марель\", <<ИНН>>") : QStringLiteral("<<ОРГАНИЗАЦИЯ>>"));
        EXPECT_EQ(written.ReadString(QStringLiteral("orgName"), QStringLiteral("-")),
                  ok ? QStringLiteral("ООО \"Марель\", <<ИНН>>") : QStringLiteral("-"));
        EXPECT_EQ(written.ReadString(QStringLiteral("nameBuh"), QStringLiteral("-")),
                  ok ? QStringLiteral("Иванова") : QStringLiteral("-"));
    }
}

TEST_F(VatBookReportTest, NumberingThroughTheInputBoxesShowsABadNumber)
{
    TVatBook book = vatFixtureBook(TVatBookKind::Purchase);
    // The first answer is for the pages and the second for the rows. "1,5" is not whole, so the
    // row numbering fails.
    QStringList answers{QStringLiteral("2"), QStringLiteral("1,5")};
    const TInputResponder input = SetInputResponder([&](const QString &, const QString &, QString &value) {
        value = answers.takeFirst();
        return true;
    });
    QStringList shown;
    const TMessageResponder messages = SetMessageResponder([&](const TMessageRequest &r) {
        shown << r.text;
        return QMessageBox::Ok;
    });
    EXPECT_FALSE(AskVatBookNumbering(book));
    // The error ends as a message and a false result; it does not leave AskVatBookNumbering as an
    // exception.
    EXPECT_EQ(shown, QStringList{QStringLiteral("Недопустимое значение")});
    // The page number is applied before the rows are asked about, so it stays at 2 although the
    // numbering as a whole failed.
    EXPECT_EQ(book.firstPage, 2);
    answers = {QStringLiteral("2"), QStringLiteral("7")};
    EXPECT_TRUE(AskVatBookNumbering(book));
    EXPECT_EQ(book.rows[0].nnpp, 7);
    // The last row is a total and gets 0 instead of the next number.
    EXPECT_EQ(book.rows.last().nnpp, 0);
    SetInputResponder(input);
    SetMessageResponder(messages);
}

// The window the actions answer: its grid, its export button and the slot
// that shows the rows again.
class VatActionOwner : public QWidget {
    Q_OBJECT
public:
    // The grid and the button are children of this widget, which deletes them. The actions are
    // handed the widget alone, so all they use has to be reachable from it.
    QTableView *grid = new QTableView(this);
    QPushButton *excel = new QPushButton(this);
    int refreshed = 0;
    VatActionOwner() { excel->setObjectName(QStringLiteral("BitBtn2")); }
public slots:
    // Counts the calls, so the test can tell one refresh from two.
    void refreshRows() { ++refreshed; }
};

TEST_F(VatBookReportTest, TheWindowsButtonsGetTheirAnswers)
{
    TVatBook book = vatFixtureBook(TVatBookKind::Purchase);
    TVatBookSettings settings;
    auto rows = vatGridRows(book);
    VatActionOwner owner;
    mrl::data::DataSetModel model(rows.get());
    owner.grid->setModel(&model);
    QStringList shown; // a failing action shows its error, never waits here
    const TMessageResponder messages = SetMessageResponder([&](const TMessageRequest &r) {
        shown << r.text;
        return QMessageBox::Ok;
    });
    // "Установки печати" writes the book's own section
    const TModalRunner kept = SetModalRunner([](QDialog &dialog) {
        static_cast<TFrmUstPrnBook &>(dialog).EditIP->setText(QStringLiteral("Петров П. П."));
        return int(QDialog::Accepted);
    });
    // The purchase book keeps its settings in section "BuyB" and the sales book in "OtgrB", so the
    // section follows from the book passed in.
    PrintSettingsVatBookAction(&owner, book, settings);
    SetModalRunner(kept);
    EXPECT_EQ(settings.nameIP, QStringLiteral("Петров П. П."));
    EXPECT_EQ(TSaveConfig::Create(DestWorkstation, QStringLiteral("BuyB")).ReadString(QStringLiteral("nameIP"), {}),
              QStringLiteral("Петров П. П."));
    // a refused export disables its button
    const TFunctionRightCheck rights = SetFunctionRightCheck([](const QString &) { return false; });
    ExportVatBookAction(&owner, book, settings);
    SetFunctionRightCheck(rights);
    EXPECT_FALSE(owner.excel->isEnabled());
    // numbering shows the rows again once their numbers changed
    QStringList answers{QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("4")};
    const TInputResponder input = SetInputResponder([&](const QString &, const QString &, QString &value) {
        value = answers.takeFirst();
        return true;
    });
    NumberVatBookAction(&owner, book, settings);
    NumberVatBookAction(&owner, book, settings); // the same numbers again
    SetInputResponder(input);
    // The first run changes the rows to start at 4 and refreshes the window; the second gives the
    // same numbers and must not refresh it again.
    EXPECT_EQ(owner.refreshed, 1);
    EXPECT_EQ(book.rows[0].nnpp, 4);
    SetMessageResponder(messages);
    // The message handler answers every error with OK, so an action could fail unseen; the list of
    // texts has to be empty.
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
}

TEST_F(VatBookReportTest, TheBuiltInTemplatesAreWrittenBackAsRead)
{
    for (const char *name : {"TSaleBookQR", "TBuyBookQR"}) {
        bool binary = false;
        // The flag reports the format found, and the document is loaded and saved in that same
        // binary form.
        const QByteArray bytes = mrl::print::ReadTemplateResource(QString::fromLatin1(name), &binary);
        ASSERT_TRUE(binary) << name;
        auto doc = mrl::print::LoadRunDocument(bytes, binary, QString::fromLatin1(name));
        // Compared byte for byte, so a property that the loader dropped, reordered or changed
        // would show. The name is passed in capitals when saving, unlike when reading.
        EXPECT_EQ(doc->save(true, QByteArray(name).toUpper()), bytes) << name;
        EXPECT_EQ(doc->FindReport()->Orientation, QStringLiteral("poLandscape")) << name;
    }
}

} // namespace
} // namespace tvrx

#include "test_vat_book_report.moc"
