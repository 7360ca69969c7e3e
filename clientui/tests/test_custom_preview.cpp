/*
 * Drives the report preview window on real widgets: its buttons are clicked, then its page label,
 * its view, its size and the PDF files it prints are checked. The report comes from fillReport,
 * whose rows and width decide the page count. Preview and print setup both act on the printer that
 * reportPrinter() returns, which outlives any one test, so a setting made in one step is seen by
 * the next print and TearDown has to put it back. Modal windows are answered from a zero timer
 * inside their event loop, or by a runner and a responder that stand in for the user.
 */
#include "clientui/CustomPreviewForm.h"

#include "clientui/MessageDlg.h"
#include "clientui/PreviewForm.h"
#include "clientui/ReportPageView.h"
#include "platform/print/PreviewPages.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryProvider.h"
#include "platform/print/ReportPrinter.h"
#include "platform/print/TableReport.h"
#include "platform/print/tests/PdfText.h"

#include <QApplication>
#include <QScrollBar>
#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPrinter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tvrx;
using mrl::print::reportPrinter;
using mrl::print::ReportPrinter;
using mrl::print::TableReport;

namespace {

// A goods list of Rows records; three wide columns beside the code print
// every page row on three pages.
void fillReport(TableReport &report, int rows, bool wide)
{
    // Given in pixels, the font is not scaled by a device's resolution as a point size would be.
    // The page counts the tests expect depend on the size of the text.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    report.globalFont = report.pageHeaderFont = report.columnHeaderFont = report.detailFont = font;
    report.setTitle(QStringLiteral("Остатки товаров на складе"));
    report.setPageWord(QStringLiteral("Стр"));
    report.setHeaderLines({QStringLiteral("ООО «Ромашка», склад «Главный»")});
    report.setFooterLines({QStringLiteral("Итого позиций: %1").arg(rows)});
    // Wide gives column widths of 6 + 3 * 70 = 216, too much for one page across. Otherwise the 0
    // loses to each minimum below and the sum is 6 + 28 + 10 + 10 = 54.
    const int width = wide ? 70 : 0;
    report.setColumns({{QStringLiteral("Код"), 6, Qt::AlignLeft},
                       {QStringLiteral("Наименование"), std::max(width, 28), Qt::AlignLeft},
                       {QStringLiteral("Количество"), std::max(width, 10), Qt::AlignRight},
                       {QStringLiteral("Цена, руб."), std::max(width, 10), Qt::AlignRight}});
    // Static, so the cell function below can use the list without capturing it, however long the
    // report holds that function.
    static const QStringList names{QStringLiteral("Молоко 3,2% 1 л"), QStringLiteral("Хлеб «Бородинский»"),
                                   QStringLiteral("Сыр «Российский» весовой"), QStringLiteral("Масло сливочное 82%"),
                                   QStringLiteral("Чай чёрный листовой")};
    // Each cell is worked out from its indexes, so any row count gives the same data on every run.
    // Row 7 reads 1008, names[7 % 5 = 2], 49 % 40 + 1 = 10 and 35.5 + 85.75 = 121.25.
    report.setRows(rows, [](int row, int column) {
        switch (column) {
        case 0: return QStringLiteral("%1").arg(1001 + row);
        case 1: return names[row % names.size()];
        case 2: return QString::number((row * 7) % 40 + 1);
        default: return QString::number(35.5 + row * 12.25, 'f', 2);
        }
    });
}

// The preview window on the offscreen platform.
class PreviewWindowTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, which leaves the test body early. The empty functions matter
    // most: several tests install lambdas that refer to their own locals, and those must not be
    // called once the test has returned.
    void TearDown() override
    {
        reportPrinter().setPageRange(0, 0);
        reportPrinter().setCopies(1);
        reportPrinter().setPrintAllowed(true);
        reportPrinter().setPreviewHandler({});
        reportPrinter().setNoPrinterHandler({});
        reportPrinter().setOutputFile({});
        mrl::print::setInstalledPrinters({});
        SetMessageResponder({});
        SetModalRunner({});
    }
    static QString label(const TCustomPreviewForm &form) { return form.PageLabel->text(); }
    // Showing and resizing only queue part of the work. Handling the events here lets the view
    // settle at its size before a test reads labels or scroll bars.
    static void showAt(TCustomPreviewForm &form, int width, int height)
    {
        form.resize(width, height);
        form.show();
        QApplication::processEvents();
    }
    // In the order first, previous, next, last: {false, false, true, true} is the first page of
    // several, and four times false is a report of one page.
    static std::vector<bool> pageButtons(const TCustomPreviewForm &form)
    {
        return {form.FirstBtn->isEnabled(), form.PrevBtn->isEnabled(), form.NextBtn->isEnabled(),
                form.LastBtn->isEnabled()};
    }
};

TEST_F(PreviewWindowTest, PagesThroughTheReport)
{
    TableReport report;
    fillReport(report, 5, true);
    TCustomPreviewForm form(report);
    showAt(form, 900, 700);

    // Fatal on purpose, since each label below is written for three pages. Five rows fit the
    // height of one page, so the three come from the width alone.
    ASSERT_EQ(form.PageCount(), 3);
    EXPECT_EQ(label(form), "Стр 1 из 3");
    EXPECT_EQ(pageButtons(form), (std::vector<bool>{false, false, true, true}));
    EXPECT_TRUE(form.Zoom100->isChecked());

    // The button is a pointer to member, so the table names buttons without a form and the loop
    // binds them to this one. The steps run in order, each starting from the page the last one
    // left.
    struct Step {
        QToolButton *TCustomPreviewForm::*button;
        const char *label;
        std::vector<bool> enabled;
    };
    // The second click on NextBtn comes on the last page. The button is disabled there and click()
    // does nothing on a disabled button, so page 3 has to stay.
    const Step steps[] = {
        {&TCustomPreviewForm::NextBtn, "Стр 2 из 3", {true, true, true, true}},
        {&TCustomPreviewForm::LastBtn, "Стр 3 из 3", {true, true, false, false}},
        {&TCustomPreviewForm::NextBtn, "Стр 3 из 3", {true, true, false, false}},
        {&TCustomPreviewForm::PrevBtn, "Стр 2 из 3", {true, true, true, true}},
        {&TCustomPreviewForm::FirstBtn, "Стр 1 из 3", {false, false, true, true}},
    };
    for (const Step &step : steps) {
        (form.*step.button)->click();
        EXPECT_EQ(label(form), step.label);
        EXPECT_EQ(pageButtons(form), step.enabled) << step.label;
        // The second word of the label is the page number, "2" in "Стр 2 из 3". The view must
        // stand on the page that the label names.
        EXPECT_EQ(form.QRPreview->currentPage(), QString(step.label).section(' ', 1, 1).toInt());
    }

    // One zoom button is down; the page-width mode survives a resize.
    form.ZoomFit->click();
    EXPECT_FALSE(form.Zoom100->isChecked());
    EXPECT_EQ(form.QRPreview->zoomMode(), TReportPageView::FitToWidth);
    form.resize(600, 500);
    QApplication::processEvents();
    EXPECT_EQ(form.QRPreview->zoomMode(), TReportPageView::FitToWidth);
    form.ZoomPage->click();
    EXPECT_EQ(form.QRPreview->zoomMode(), TReportPageView::FitInView);
}

// At 100 % the preview opens on the top of the page, not on its middle.
TEST_F(PreviewWindowTest, OpensOnTheTopOfThePage)
{
    TableReport report;
    // Twenty narrow rows still make one page, so the scroll range measured below is that page's
    // own height and not a step to another page.
    fillReport(report, 20, false);
    TCustomPreviewForm form(report);
    showAt(form, 700, 400);
    QScrollBar *v = form.QRPreview->verticalScrollBar();
    ASSERT_EQ(form.PageCount(), 1);
    ASSERT_GT(v->maximum(), 400); // the page is much taller than the view
    // Centred, the view would stand halfway down.
    EXPECT_LT(v->value(), v->maximum() / 4);
}

// A long report keeps only the pages near the one shown, and the page the
// view jumps to is painted.
TEST_F(PreviewWindowTest, LongReportKeepsOnlyPagesNearTheShownOne)
{
    TableReport report;
    fillReport(report, 5000, false);
    TCustomPreviewForm form(report);
    showAt(form, 900, 700);
    const int count = form.PageCount();
    // Well above the 32 pages that may be kept, or that limit would prove nothing. The exact count
    // hangs on the font's metrics, so the labels below are built from count.
    ASSERT_GT(count, 64);
    // Counts the dark pixels, grey below 64 of 255, in a picture of what the view shows now. A
    // page left blank gives next to none, a painted page of text far more than the 1000 asked for.
    auto inkInView = [&form] {
        const QImage shot = form.QRPreview->viewport()->grab().toImage();
        int ink = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                ink += qGray(shot.pixel(x, y)) < 64;
        return ink;
    };
    EXPECT_GT(inkInView(), 1000);
    // From the first page to the far end, one page back, then the whole way to the start, so both
    // long jumps and a step to a neighbour have to paint their page and stay within the limit.
    for (QToolButton *button : {form.LastBtn, form.PrevBtn, form.FirstBtn}) {
        button->click();
        QApplication::processEvents();
        EXPECT_GT(inkInView(), 1000) << label(form).toStdString();
        EXPECT_LE(form.QRPreview->pages().keptPages(), 32);
    }
    EXPECT_EQ(label(form), QStringLiteral("Стр 1 из %1").arg(count));
    // No events are handled between the two clicks, so PrevBtn has to count from the page just
    // asked for, even if that one was never painted.
    form.LastBtn->click();
    form.PrevBtn->click();
    QApplication::processEvents();
    EXPECT_EQ(label(form), QStringLiteral("Стр %1 из %2").arg(count - 1).arg(count));
    // The counting pass keeps the first and the last pages: no layout more.
    EXPECT_EQ(form.QRPreview->pages().layouts(), 1);
    // A page in the middle takes one.
    form.QRPreview->setCurrentPage(count / 2);
    // With more than 64 pages and at most 32 kept, the middle lies in neither kept end. Showing it
    // therefore costs the second layout, and the pages kept must still not pass the limit.
    QApplication::processEvents();
    EXPECT_GT(inkInView(), 1000);
    EXPECT_EQ(form.QRPreview->pages().layouts(), 2);
    EXPECT_LE(form.QRPreview->pages().keptPages(), 32);
}

TEST_F(PreviewWindowTest, OnePageAndPrintAllowed)
{
    TableReport report;
    fillReport(report, 3, false);
    // Set before the form is built, so both print buttons have to come up disabled. The single
    // page is first and last at once, which turns off all four page buttons as well.
    reportPrinter().setPrintAllowed(false);
    TCustomPreviewForm form(report);
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(label(form), "Стр 1 из 1");
    EXPECT_EQ(pageButtons(form), (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(form.PrintBtn->isEnabled());
    EXPECT_FALSE(form.PrintSetupBtn->isEnabled());
}

TEST_F(PreviewWindowTest, PrintSetupSetsTheRangeAndCopiesOfTheNextPrint)
{
    // Follows the settings round: PreparePrintDialog copies them from the printer into the dialog
    // record, ApplyPrintDialog writes the user's choice back, and the print button then uses the
    // printer. The form gets only the report, so the range and copies can reach it in no other
    // way.
    QTemporaryDir dir;
    TableReport report;
    fillReport(report, 5, true);
    ReportPrinter &printer = reportPrinter();
    printer.setCopies(1);
    const QString printerName = printer.printer().printerName();

    TCustomPrintDialog dialog;
    // The last argument is the report's page count. With no range set it becomes both the upper
    // page offered and the highest one allowed.
    TCustomPreviewForm::PreparePrintDialog(dialog, printer, 3);
    EXPECT_EQ(dialog.PrintRange, TCustomPrintDialog::AllPages);
    EXPECT_EQ(dialog.FromPage, 1);
    EXPECT_EQ(dialog.ToPage, 3);
    EXPECT_EQ(dialog.MaxPage, 3);
    EXPECT_EQ(dialog.Copies, 1);
    // The user asks for pages 2 to 3, twice.
    dialog.PrintRange = TCustomPrintDialog::PageNums;
    dialog.FromPage = 2;
    dialog.ToPage = 3;
    dialog.Copies = 2;
    TCustomPreviewForm::ApplyPrintDialog(dialog, printer);
    // Applying a range and copies must leave the printer selection as it was.
    EXPECT_EQ(printer.printer().printerName(), printerName);

    printer.printer().setOutputFormat(QPrinter::PdfFormat);
    printer.printer().setOutputFileName(dir.filePath("range.pdf"));
    TCustomPreviewForm form(report);
    // click() returns when the print is done, so the file can be read at once. The window need not
    // be shown for that.
    form.PrintBtn->click();
    EXPECT_TRUE(form.PrintBtn->isEnabled());
    const QStringList pages = mrl::printtest::pdfPages(dir.filePath("range.pdf"));
    ASSERT_EQ(pages.size(), 4);
    // Two pages printed twice make four, and the copies come as whole sets: 2, 3, 2, 3 and not 2,
    // 2, 3, 3.
    const int expected[] = {2, 3, 2, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Стр %1").arg(expected[i]))) << i;

    // The next setup starts from that range; all pages clear it.
    TCustomPrintDialog again;
    TCustomPreviewForm::PreparePrintDialog(again, printer, 3);
    EXPECT_EQ(again.PrintRange, TCustomPrintDialog::PageNums);
    EXPECT_EQ(again.FromPage, 2);
    EXPECT_EQ(again.ToPage, 3);
    EXPECT_EQ(again.Copies, 2);
    // FromPage and ToPage still hold 2 and 3 here. The chosen mode alone has to decide that the
    // printer's range is dropped.
    again.PrintRange = TCustomPrintDialog::AllPages;
    TCustomPreviewForm::ApplyPrintDialog(again, printer);
    EXPECT_FALSE(printer.hasPageRange());
}

TEST_F(PreviewWindowTest, InstalledPreviewOpensMaximisedAndCloses)
{
    TableReport report;
    fillReport(report, 3, false);
    InstallCustomPreview();
    bool seen = false;
    // Queued before preview(), which blocks until the window closes: the timer fires inside the
    // modal loop and its click on SpeedButton10 ends that loop. If no preview window is active the
    // lambda gives up, seen stays false and the last check fails.
    QTimer::singleShot(0, [&seen] {
        auto *form = qobject_cast<TCustomPreviewForm *>(QApplication::activeModalWidget());
        if (!form)
            return;
        seen = true;
        EXPECT_EQ(form->windowTitle(), "Просмотр отчета");
        EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
        form->SpeedButton10->click();
    });
    reportPrinter().preview(report);
    EXPECT_TRUE(seen);
}

// Where the window system leaves it unmaximised, the preview has the size
// a new window of the program opens at: whole, within the main window's
// document area, and never below the usual size.
TEST_F(PreviewWindowTest, UnmaximisedThePreviewOpensWholeWithinTheProgramsArea)
{
    // ShowCustomPreview is given only the report, not this window. The window is shown and its
    // events handled first, so that its document area has a real size to be found and measured.
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    const struct {
        const char *name;
        QSize mainSize;
    } cases[] = {{"wide", {1500, 950}}, {"narrow", {900, 600}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        main.resize(c.mainSize);
        main.show();
        QApplication::processEvents();
        TableReport report;
        fillReport(report, 3, true);
        QSize normal, hint, least;
        // The sizes must be read while the window is open, as it is gone when ShowCustomPreview
        // returns. normalGeometry() is the size outside the maximised state, so it can be asked
        // for even if the window did open maximised.
        QTimer::singleShot(0, [&] {
            auto *form = qobject_cast<TCustomPreviewForm *>(QApplication::activeModalWidget());
            if (!form)
                return;
            normal = form->normalGeometry().size();
            hint = form->sizeHint();
            least = form->minimumSizeHint();
            form->SpeedButton10->click();
        });
        ShowCustomPreview(report);
        const QSize room = area->viewport()->size();
        // The preview is as wide as it would like to be unless the area is narrower: a hint of
        // 1100 in a room of 880 asks for at least 880.
        EXPECT_GE(normal.width(), std::min(hint.width(), room.width())) << normal.width();
        EXPECT_GE(normal.height(), 420) << normal.height();
        EXPECT_GE(normal.width(), 760);
        // Narrower than its tool bar it cannot be.
        EXPECT_LE(normal.width(), std::max({room.width(), 760, least.width()}));
        // The area is the upper limit, but the usual height and the least height the layout allows
        // both go before it. A room 380 high still permits 420.
        EXPECT_LE(normal.height(), std::max({room.height(), 420, least.height()}));
    }
}

// No printer on the workstation: "Печать" says so and prints to the PDF
// file the user picks, or nothing when the user declines.
TEST_F(PreviewWindowTest, WithoutPrintersPrintOffersAPdfFile)
{
    QTemporaryDir dir;
    // The function takes the place of the system's printer list, so the test runs the same on a
    // machine that has printers.
    mrl::print::setInstalledPrinters([] { return QStringList(); });
    InstallCustomPreview();
    QStringList questions;
    // The responder holds this by reference, so changing it before the second click changes the
    // reply without installing anything again.
    QMessageBox::StandardButton answer = QMessageBox::No;
    SetMessageResponder([&](const TMessageRequest &r) {
        questions << r.text;
        return answer;
    });
    QStringList dialogs;
    // Takes the place of running the dialog: the title is noted, a file dialog gets its file and
    // is accepted, and any other dialog counts as cancelled.
    SetModalRunner([&](QDialog &d) {
        dialogs << d.windowTitle();
        auto *files = qobject_cast<QFileDialog *>(&d);
        if (!files)
            return int(QDialog::Rejected);
        files->selectFile(dir.filePath("Остатки.pdf"));
        return int(QDialog::Accepted);
    });
    TableReport report;
    fillReport(report, 3, false);
    TCustomPreviewForm form(report);
    const QString question = QStringLiteral("Не найдено ни одного установленного принтера.\n\nПечатать в файл PDF?");

    // Declined, the print must leave no trace: no file dialog, nothing in the directory, and the
    // button enabled for another try.
    form.PrintBtn->click();
    EXPECT_EQ(questions, QStringList{question});
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(form.PrintBtn->isEnabled());

    answer = QMessageBox::Yes;
    form.PrintBtn->click();
    EXPECT_EQ(dialogs, QStringList{"Печать в файл PDF"});
    const QStringList pages = mrl::printtest::pdfPages(dir.filePath("Остатки.pdf"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Остатки товаров на складе")));
    // The name of the second row, so the PDF holds the records and not just the title.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Хлеб «Бородинский»")));
    // The file was for that print: the next one asks again.
    EXPECT_TRUE(reportPrinter().outputFile().isEmpty());
}

// "Печать в файл (PDF)" chosen in the print setup is the output of the
// preview's next prints, with no printer and no question; choosing a printer
// again ends it, and so does closing the preview.
TEST_F(PreviewWindowTest, PrintSetupCarriesThePdfFileBack)
{
    QTemporaryDir dir;
    mrl::print::setInstalledPrinters([] { return QStringList(); });
    // A file chosen in the setup replaces the question, so being asked at all is the failure.
    reportPrinter().setNoPrinterHandler([] {
        ADD_FAILURE() << "asked for a file while printing to one";
        return QString();
    });
    // Both this and the list below are shared with the runner by reference. An empty name stands
    // for the user going back to a printer.
    QString chosen = dir.filePath("setup.pdf");
    QStringList offered;
    SetModalRunner([&](QDialog &d) {
        auto *print = qobject_cast<QPrintDialog *>(&d);
        if (!print)
            return int(QDialog::Rejected);
        // What the dialog shows, not only what its printer holds.
        const auto *file = print->findChild<QLineEdit *>(QStringLiteral("filename"));
        // Taken down before the choice is made, so offered holds what each setup started with.
        // Without that line edit an empty string is noted.
        offered << (file ? file->text() : QString());
        print->printer()->setOutputFormat(chosen.isEmpty() ? QPrinter::NativeFormat : QPrinter::PdfFormat);
        print->printer()->setOutputFileName(chosen);
        return int(QDialog::Accepted);
    });
    TableReport report;
    fillReport(report, 5, true);
    TCustomPreviewForm form(report);

    form.PrintSetupBtn->click();
    EXPECT_EQ(reportPrinter().outputFile(), chosen);
    form.PrintBtn->click();
    const QStringList pages = mrl::printtest::pdfPages(chosen);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Стр 3")));

    // The next setup starts on that file; the printer chosen again ends it.
    TCustomPrintDialog dialog;
    TCustomPreviewForm::PreparePrintDialog(dialog, reportPrinter(), 3);
    EXPECT_TRUE(dialog.PrintToFile);
    EXPECT_EQ(dialog.FileName, chosen);
    chosen.clear();
    form.PrintSetupBtn->click();
    // One entry for each click on PrintSetupBtn. The dialog filled by hand above never went
    // through the runner and adds none.
    ASSERT_EQ(offered.size(), 2);
    EXPECT_NE(offered[0], dir.filePath("setup.pdf"));
    EXPECT_EQ(offered[1], dir.filePath("setup.pdf"));
    EXPECT_TRUE(reportPrinter().outputFile().isEmpty());
    // The file has to go from the underlying QPrinter as well as from the report printer, since
    // both hold an output name.
    EXPECT_TRUE(reportPrinter().printer().outputFileName().isEmpty());

    // The file is for the prints of that preview: the next report's print
    // must not overwrite it unasked.
    chosen = dir.filePath("other.pdf");
    {
        // The block ends this preview while the test goes on. It was never shown, so its
        // destruction alone has to clear the file; the older form is still alive at that point.
        TCustomPreviewForm other(report);
        other.PrintSetupBtn->click();
        EXPECT_EQ(reportPrinter().outputFile(), chosen);
    }
    EXPECT_TRUE(reportPrinter().outputFile().isEmpty());
}

// Writes the picture of the documentation, a small goods grid as the grid
// print menu previews it: run with --gtest_also_run_disabled_tests and
// MAREL_PREVIEW_PNG set to its path.
TEST_F(PreviewWindowTest, DISABLED_WritesPreviewPicture)
{
    using mrl::data::FieldType;
    const QString path = qEnvironmentVariable("MAREL_PREVIEW_PNG");
    ASSERT_FALSE(path.isEmpty());
    // The order of the columns binds the rest: addRow gives its values in it and the display
    // labels are set by the same index.
    auto goods = std::make_shared<mrl::data::MemoryProvider>(QList<mrl::data::ColumnInfo>{
        {"CODE", FieldType::String, 6}, {"NAME", FieldType::String, 30},
        {"QTY", FieldType::Float}, {"PRICE", FieldType::Currency}});
    const char *names[] = {"Молоко 3,2% 1 л", "Хлеб «Бородинский»", "Сыр «Российский» весовой",
                           "Масло сливочное 82%", "Чай чёрный листовой", "Сахар-песок 1 кг"};
    // Row 7 reads 1008, names[7 % 6 = 1], 9 + 0.5 = 9.5 and 121.25. The odd rows get the half, so
    // the quantity column shows fractions too.
    for (int i = 0; i < 18; ++i)
        goods->addRow({QString::number(1001 + i), QString::fromUtf8(names[i % 6]), (i * 7) % 40 + 0.5 * (i % 2),
                       35.5 + i * 12.25});
    mrl::data::DataSet dataSet;
    dataSet.setProvider(goods);
    dataSet.open();
    const char *labels[] = {"Код", "Наименование", "Количество", "Цена, руб."};
    for (int i = 0; i < 4; ++i)
        dataSet.field(i).setDisplayLabel(QString::fromUtf8(labels[i]));
    mrl::data::DataSetModel model(&dataSet);
    QTableView grid;
    grid.setModel(&model);

    // Used only to turn the grid into a report and never shown. Declared before the preview, it
    // also outlives the form built on its report.
    TPreviewForm source;
    source.SetGrid(&grid);
    source.SetTitle(QStringLiteral("Остатки товаров на складе"));
    source.SetHeaderLines({QStringLiteral("ООО «Ромашка», склад «Главный»")});
    // The 18 is typed in and has to follow the number of rows added above.
    source.SetFooterLines({QStringLiteral("Итого позиций: 18")});
    source.SetHorizontalLines(true);
    TCustomPreviewForm form(source.PrintGridReport());
    form.resize(1000, 760);
    form.show();
    QApplication::processEvents();
    // Fitting needs the width of the view as shown, so it comes after the events of show(). The
    // second round lets the new zoom be laid out before the picture is taken.
    form.ZoomFit->click();
    QApplication::processEvents();
    ASSERT_TRUE(form.grab().save(path));
}

} // namespace
