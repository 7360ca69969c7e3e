/*
 * Follows a grid from the screen to paper: TPreviewForm turns a table view or a data set into a
 * TableReport, which is exported to PDF and read back as text, page by page. Other tests cover the
 * settings kept in variraze.ini, the setup dialog, the print menu, spreadsheet export, error
 * messages and the number of copies. Calls that open a dialog or menu block, so onceShown must be
 * armed before them. The report printer, GridPrintMethod and the message responder are shared by
 * the whole process and are put back after use, while services set through GridPrintServices last
 * only as long as the test's session.
 */
#include "clientui/GridExport.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "clientui/PreviewForm.h"
#include "clientui/SetupPrnGrid.h"
#include "client/ClientSession.h"

#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryProvider.h"
#include "platform/db/testing/TestDatabases.h"
#include "platform/print/ReportPrinter.h"
#include "platform/print/TableReport.h"
#include "platform/print/tests/PdfText.h"
#include "client/ConfigType.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tvrx;
using mrl::data::ColumnInfo;
using mrl::data::DataSet;
using mrl::data::DataSetModel;
using mrl::data::FieldType;
using mrl::data::MemoryProvider;
using mrl::print::PageSetup;
using mrl::print::TableReport;
using mrl::printtest::pdfPages;

namespace {

// A goods list in a grid, an empty client folder for the settings, and a
// session of its own (so no grid print services) for every test.
class GridPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = qEnvironmentVariable("MAREL_TEST_SANDBOX") + "/print-" + mrl::dbtest::uniqueSuffix();
        ASSERT_TRUE(QDir().mkpath(m_folder));
        Config().clientFolder = m_folder;

        // The zero quantity and zero price in the first row are there for the test of how zeros
        // print.
        m_table = std::make_shared<MemoryProvider>(QList<ColumnInfo>{
            {"CODE", FieldType::String, 10},
            {"NAME", FieldType::String, 40},
            {"QTY", FieldType::Integer},
            {"PRICE", FieldType::Currency},
        });
        m_table->addRow({"А-1", "Молоко", 0, 0.0});
        m_table->addRow({"Б-2", "Хлеб ржаной", 12, 31.5});
        m_table->addRow({"В-3", "Сыр", 3, 420.0});
        m_ds.setProvider(m_table);
        m_ds.open();
        const char *labels[][2] = {{"CODE", "Код"}, {"NAME", "Наименование"}, {"QTY", "Кол-во"}, {"PRICE", "Цена"}};
        // The captions are what the reports print as column headings, so tests search the PDF text
        // for them and not for the field names.
        for (const auto &l : labels)
            m_ds.fieldByName(l[0]).setDisplayLabel(QString::fromUtf8(l[1]));
        m_model = std::make_unique<DataSetModel>(&m_ds);
        m_grid.setModel(m_model.get());

        m_savedMethod = GridPrintMethod;
        // Instead of opening a preview window, the title and page count are recorded in previews.
        // A report that is not a TableReport makes the reference cast throw.
        mrl::print::reportPrinter().setPreviewHandler([this](mrl::print::Report &report) {
            auto &table = dynamic_cast<TableReport &>(report);
            previews.push_back({table.title(), report.layoutOnPage()});
        });
    }
    void TearDown() override
    {
        // The handler captures this test object, so it must be gone from the shared printer before
        // the object is destroyed.
        mrl::print::reportPrinter().setPreviewHandler({});
        GridPrintMethod = m_savedMethod;
        if (!m_folder.isEmpty())
            QDir(m_folder).removeRecursively();
    }

    QString file(const QString &name) const { return m_folder + "/" + name; }
    QString variraze(const QString &section, const QString &key) const
    {
        return mrl::IniFile(file("variraze.ini")).readString(section, key, "<none>");
    }

    struct Preview {
        QString title;
        int pages;
    };
    std::vector<Preview> previews;

    // Declared from the data outwards: destruction runs backwards, so the view goes before its
    // model and the model before the data set it points to.
    std::shared_ptr<MemoryProvider> m_table;
    DataSet m_ds;
    std::unique_ptr<DataSetModel> m_model;
    QTableView m_grid;

private:
    TClientSession m_session;
    TCurrentSessionScope m_currentSession{m_session};
    QString m_folder;
    int m_savedMethod = 0;
};

// Runs Step on the first modal dialog or popup menu once the event loop
// shows it.
template <class T>
void onceShown(std::function<void(T &)> step)
{
    // A zero timer fires only when an event loop runs, which here is the loop of the dialog or
    // menu opened next. It fires once, so every blocking call needs its own onceShown. A popup is
    // looked for first, since an open menu is not the active modal widget.
    QTimer::singleShot(0, [step] {
        QWidget *w = QApplication::activePopupWidget();
        if (!w)
            w = QApplication::activeModalWidget();
        // A window of another type is closed without running the step, so the blocking call
        // returns and the test fails on its expectations instead of hanging.
        if (T *target = qobject_cast<T *>(w))
            step(*target);
        else if (w)
            w->close();
    });
}

TEST_F(GridPrintTest, GridReportPrintsVisibleColumnsInHeaderOrder)
{
    m_grid.setColumnHidden(1, true);             // NAME
    // The header now reads PRICE, CODE, hidden NAME, QTY, while the model's column numbers stay
    // the same; the report has to follow the header.
    m_grid.horizontalHeader()->moveSection(3, 0); // PRICE first
    TPreviewForm form;
    // Constructing a form is enough to make it the current one.
    EXPECT_EQ(TPreviewForm::Current(), &form);
    form.SetGrid(&m_grid);
    form.SetTitle("Остатки товаров");
    form.SetHeaderLines({"Склад: Главный"});
    mrl::print::exportPdf(form.PrintGridReport(), file("grid.pdf"));

    const QStringList pages = pdfPages(file("grid.pdf"));
    ASSERT_EQ(pages.size(), 1);
    const QString &text = pages[0];
    EXPECT_TRUE(text.contains("Остатки товаров"));
    EXPECT_TRUE(text.contains("Склад: Главный"));
    EXPECT_TRUE(text.contains("Стр 1"));
    // Neither the caption nor the values of the hidden column may appear.
    EXPECT_FALSE(text.contains("Наименование"));
    EXPECT_FALSE(text.contains("Молоко"));
    const qsizetype price = text.indexOf("Цена"), code = text.indexOf("Код"), qty = text.indexOf("Кол-во");
    // A missing caption gives -1, so the check on price together with the two comparisons also
    // proves that all three were found.
    EXPECT_TRUE(price >= 0 && price < code && code < qty) << text.toStdString();
    // An integer 0 prints empty, a money 0.00 as it is.
    const QString first = text.split('\n').filter("А-1").value(0);
    EXPECT_TRUE(first.contains("0.00")) << first.toStdString();
    // With NAME hidden and the quantity 0 left blank, the row consists of the price and the code
    // alone.
    EXPECT_EQ(first.simplified(), "0.00 А-1") << first.toStdString();
    EXPECT_TRUE(text.contains("420.00"));
}

TEST_F(GridPrintTest, WideGridPrintsInSlicesRepeatingTheFirstColumn)
{
    // Starts at 1 so that CODE keeps its width of 10. Each other column is 60 wide, and the page
    // takes CODE and just one of them.
    for (int i = 1; i < m_ds.fieldCount(); ++i)
        m_ds.field(i).setDisplayWidth(60);
    TPreviewForm form;
    form.SetGrid(&m_grid);
    form.SetTitle("Широкая таблица");
    mrl::print::exportPdf(form.PrintGridReport(), file("wide.pdf"));

    const QStringList pages = pdfPages(file("wide.pdf"));
    // Three slices of three short rows give one page each: code with name, code with quantity,
    // code with price.
    ASSERT_EQ(pages.size(), 3);
    const char *own[] = {"Наименование", "Кол-во", "Цена"};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Стр %1").arg(p + 1)));
        EXPECT_TRUE(pages[p].contains("Код"));
        for (const char *code : {"А-1", "Б-2", "В-3"})
            EXPECT_TRUE(pages[p].contains(QString::fromUtf8(code)));
        // Each caption has to be on its own page and absent from the other two, so a column
        // printed twice fails as well as one left out.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(pages[p].contains(QString::fromUtf8(own[c])), c == p) << own[c];
    }
}

// Tables of a few columns a little too wide for a portrait page print on
// the page turned, so that every page holds whole rows; a table too wide for
// either keeps its slices.
TEST_F(GridPrintTest, RowsThatFitOnlyAcrossATurnedPagePrintOnIt)
{
    struct Case {
        const char *name;
        std::vector<std::pair<const char *, int>> columns; // caption, display width
        QPageLayout::Orientation orientation;
        std::size_t slices;
    };
    // The display widths add up to 40, 115 and 190. The first fits upright, the second only on the
    // turned page, and the third on neither, so it stays upright and is cut into three slices of
    // the first column plus one 60-wide column.
    const Case cases[] = {
        {"narrow", {{"Код", 10}, {"Наименование", 20}, {"Цена", 10}}, QPageLayout::Portrait, 1},
        {"ABC analysis", {{"№", 10}, {"Артик", 35}, {"Название", 45}, {"Сумма", 15}, {"%", 10}}, QPageLayout::Landscape, 1},
        {"wide", {{"Код", 10}, {"А", 60}, {"Б", 60}, {"В", 60}}, QPageLayout::Portrait, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<ColumnInfo> info;
        QVariantList row;
        for (std::size_t i = 0; i < c.columns.size(); ++i) {
            // The size of 60 is only a starting value; the width under test is set on the opened
            // field below.
            info.append({QStringLiteral("F%1").arg(i), FieldType::String, 60});
            row.append(QStringLiteral("т%1").arg(i));
        }
        auto table = std::make_shared<MemoryProvider>(info);
        table->addRow(row);
        DataSet ds;
        ds.setProvider(table);
        ds.open();
        for (std::size_t i = 0; i < c.columns.size(); ++i) {
            ds.field(int(i)).setDisplayLabel(QString::fromUtf8(c.columns[i].first));
            ds.field(int(i)).setDisplayWidth(c.columns[i].second);
        }
        TPreviewForm form;
        // The form also takes a data set directly, with no table view involved.
        form.SetDataSet(&ds);
        form.SetTitle("Таблица");
        TableReport &report = form.PrintGridReport();
        // Orientation is already settled by PrintGridReport, whereas the slices are read after the
        // export, which has to lay the report out.
        EXPECT_EQ(report.pageSetup().orientation, c.orientation);
        mrl::print::exportPdf(report, file("turned.pdf"));
        ASSERT_EQ(report.slices().size(), c.slices);
        // The sliced case ends here, because the remaining checks expect all columns on one page.
        if (c.slices != 1)
            continue;
        // The one page holds every caption, none of them cut.
        EXPECT_EQ(report.slices()[0].size(), c.columns.size());
        const QStringList pages = pdfPages(file("turned.pdf"));
        ASSERT_EQ(pages.size(), 1);
        for (const auto &column : c.columns)
            EXPECT_TRUE(pages[0].contains(QString::fromUtf8(column.first))) << column.first;
    }
}

TEST_F(GridPrintTest, PrintSettingsAreSavedAndReadBack)
{
    // Stands in for the application's page settings, so a left margin of 7 in a form shows that
    // this service was asked.
    GridPrintServices().applyReportPageSettings = [](PageSetup &setup) { setup.marginsMm.setLeft(7); };
    {
        // Nothing stored yet: the form's own look.
        TPreviewForm form;
        form.LoadPrintSettings("PRN_GOODS");
        EXPECT_EQ(form.GlobalFont(), TReportFont{});
        EXPECT_EQ(form.DetailFont().name, "TimesET");
        EXPECT_EQ(form.DetailFont().height, -13);
        EXPECT_TRUE(form.VerticalLines());
        EXPECT_FALSE(form.HorizontalLines());
        // With no stored margin the service's value of 7 is used.
        EXPECT_EQ(form.LeftMargin(), 7);

        form.SetGlobalFont({"DejaVu Sans", -16, 204});
        form.SetColumnHeaderFont({"DejaVu Serif", -11, 0});
        form.SetVerticalLines(false);
        form.SetHorizontalLines(true);
        form.SetLeftMargin(12);
        // The 9 is set to show that it is not kept: it reaches neither key in the file, and the
        // form loaded below has a top margin of 0.
        form.SetTopMargin(9);
        form.SavePrintSettings();
    }
    // The left margin is kept under TOPMARGIN, LEFTMARGIN is always 0.
    EXPECT_EQ(variraze("PRN_GOODS", "TOPMARGIN"), "12");
    EXPECT_EQ(variraze("PRN_GOODS", "LEFTMARGIN"), "0");
    EXPECT_EQ(variraze("PRN_GOODS", "GFHFONTTYPENAME"), "DejaVu Sans");
    EXPECT_EQ(variraze("PRN_GOODS", "GFHFONTTYPESIZE"), "-16");
    EXPECT_EQ(variraze("PRN_GOODS", "SFFONTCHARSET"), "0");
    EXPECT_EQ(variraze("PRN_GOODS", "VERTLINE"), "0");

    TPreviewForm again;
    again.LoadPrintSettings("PRN_GOODS");
    EXPECT_EQ(again.GlobalFont(), (TReportFont{"DejaVu Sans", -16, 204}));
    EXPECT_EQ(again.ColumnHeaderFont(), (TReportFont{"DejaVu Serif", -11, 0}));
    // This font was never changed, so saving and loading must bring back the default and not one
    // of its neighbours' fonts.
    EXPECT_EQ(again.PageHeaderFont(), TReportFont{});
    EXPECT_FALSE(again.VerticalLines());
    EXPECT_TRUE(again.HorizontalLines());
    EXPECT_EQ(again.LeftMargin(), 12);
    EXPECT_EQ(again.TopMargin(), 0);
    // The stored 12 wins over the 7 that the service would put into the page setup.
    EXPECT_EQ(again.PrintGridReport().pageSetup().marginsMm.left(), 12);
}

TEST_F(GridPrintTest, BadOrMissingSettingsKeepTheDefaults)
{
    {
        // The inner block ends the life of this file object before the form loads the same file.
        mrl::IniFile ini(file("variraze.ini"));
        ini.writeString("PRN_BAD", "TFFONTCHARSET", "999");
        ini.writeString("PRN_BAD", "TFFONTTYPESIZE", "крупный");
        ini.writeString("PRN_BAD", "TOPMARGIN", "");
    }
    TPreviewForm form;
    form.LoadPrintSettings("PRN_BAD");
    // An out-of-range character set and a size that is not a number are dropped. The result is
    // compared with the plain default font, not with the TimesET at -13 checked where nothing is
    // stored.
    EXPECT_EQ(form.DetailFont(), TReportFont{});
    // The left margin is read from TOPMARGIN, so the blank value there comes out as 0; no page
    // settings service is installed in this test to supply another.
    EXPECT_EQ(form.LeftMargin(), 0);

    // No section: nothing is read or written.
    TPreviewForm none;
    none.LoadPrintSettings("");
    none.SetLeftMargin(5);
    // The margin was changed just before, so there is something that a wrongly performed save
    // would write.
    none.SavePrintSettings();
    EXPECT_EQ(variraze("", "TOPMARGIN"), "<none>");
    // Loading wrote nothing back.
    EXPECT_EQ(variraze("PRN_BAD", "VERTLINE"), "<none>");
}

TEST_F(GridPrintTest, SetupDialogButtonDecidesTheAction)
{
    struct Case {
        const char *name;
        QPushButton *TSetupPrnGrid::*button; // null: the dialog is cancelled
        int action;
        bool saved;
    };
    // Save stores the settings but asks for no printing; preview and print use them for this form
    // without storing them; cancel does neither.
    const Case cases[] = {
        {"save", &TSetupPrnGrid::SaveButton, GridPrintNone, true},
        {"preview", &TSetupPrnGrid::PreviewButton, GridPrintPreview, false},
        {"print", &TSetupPrnGrid::PrintButton, GridPrintPrint, false},
        {"cancel", &TSetupPrnGrid::CancelButton, GridPrintNone, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A section for each case keeps what "save" writes from being loaded by the cases after
        // it.
        const QString section = QStringLiteral("PRN_%1").arg(c.name);
        TPreviewForm form;
        form.LoadPrintSettings(section);
        // Armed before RunGridPrintSetup, which blocks until the button is clicked. The first two
        // checks confirm that the dialog opens with the form's current settings.
        onceShown<TSetupPrnGrid>([&c](TSetupPrnGrid &dialog) {
            EXPECT_TRUE(dialog.VertLine->isChecked());
            EXPECT_EQ(dialog.TopEdit->value(), 0);
            dialog.LeftEdit->setValue(12);
            dialog.TopEdit->setValue(7);
            dialog.HorLine->setChecked(true);
            (dialog.*c.button)->click();
        });
        EXPECT_EQ(RunGridPrintSetup(form), c.action);
        const bool accepted = c.button != &TSetupPrnGrid::CancelButton;
        // 12 was typed into the dialog and must reach the form for every button but cancel, which
        // leaves the initial 0.
        EXPECT_EQ(form.LeftMargin(), accepted ? 12 : 0);
        EXPECT_EQ(form.HorizontalLines(), accepted);
        EXPECT_EQ(variraze(section, "TOPMARGIN"), c.saved ? "12" : "<none>");
        // The 7 typed as the top margin is not stored; LEFTMARGIN gets 0 even when the settings
        // are saved.
        EXPECT_EQ(variraze(section, "LEFTMARGIN"), c.saved ? "0" : "<none>");
    }
}

TEST_F(GridPrintTest, MenuChoiceRunsTheAction)
{
    onceShown<QMenu>([](QMenu &menu) {
        QStringList captions;
        // Hidden actions and separators are left out, so the list is what a user could choose.
        for (QAction *a : menu.actions())
            if (a->isVisible() && !a->isSeparator())
                captions << a->text();
        // Exports are not installed here, so they are not offered.
        EXPECT_EQ(captions, (QStringList{"Просмотр", "Печать", "Настройка параметров печати"}));
        // Triggering an action from code does not dismiss the popup, so close() is needed to end
        // the menu's loop and let PrintDBGridByMenu return.
        menu.actions().first()->trigger();
        menu.close();
    });
    PrintDBGridByMenu(&m_grid, "", "Реестр", {}, {"Итого"});
    EXPECT_EQ(ChosenGridPrintAction(), GridPrintPreview);
    // One preview reached the recording handler; the assertion also guards the access to
    // previews[0].
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].title, "Реестр");
    // The form made for the preview no longer exists once the call has returned.
    EXPECT_EQ(TPreviewForm::Current(), nullptr);

    // A dismissed menu does nothing.
    onceShown<QMenu>([](QMenu &menu) { menu.close(); });
    PrintDBGrid(&m_grid, "", "Реестр");
    // The preview chosen by the previous call must not linger as the current choice.
    EXPECT_EQ(ChosenGridPrintAction(), GridPrintNone);
    EXPECT_EQ(previews.size(), 1u);
}

TEST_F(GridPrintTest, SpreadsheetMethodSkipsTheMenu)
{
    QStringList exported;
    // Flattens the arguments into one list: the title, the header lines, then the record count.
    // For the grid here that gives "Товары", "Шапка", "3".
    GridPrintServices().exportDataSetToExcel = [&](const QString &title, const QStringList &header, DataSet &ds) {
        exported << title << header << QString::number(ds.recordCount());
    };
    // With this method the export starts directly. No onceShown is armed, so a menu appearing here
    // would block the test.
    GridPrintMethod = 1;
    PrintDBGrid(&m_grid, "", "Товары", {"Шапка"});
    EXPECT_EQ(exported, (QStringList{"Товары", "Шапка", "3"}));

    // Installed exports appear in a grid's own context menu.
    GridPrintServices().exportDataSetToTabFile = [](QFileDialog &, DataSet &, const QStringList &, const QString &) {};
    QMenu context;
    // With both exports installed all five items are offered, compared with the three in the menu
    // test; the two exports come last.
    const QList<QAction *> items = AddGridPrintItems(&context, &m_grid, "", "Товары");
    ASSERT_EQ(items.size(), 5);
    for (QAction *item : items)
        EXPECT_TRUE(item->isVisible()) << item->text().toStdString();
    EXPECT_EQ(items[3]->data().toInt(), GridPrintTabFile);
    EXPECT_EQ(items[4]->data().toInt(), GridPrintExcel);
    items[0]->trigger(); // "Просмотр" runs at once for the grid
    // Exactly one, which also shows that the spreadsheet export above made no preview.
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].title, "Товары");
}

// An export that fails, or cannot open what it wrote, tells the user in
// an error message with the single button OK.
TEST_F(GridPrintTest, AFailedExportIsAnErrorMessageWithOk)
{
    std::vector<TMessageRequest> shown;
    // Takes the place of the real message box: each request is recorded and answered with OK. The
    // previous responder is returned and kept for restoring.
    const TMessageResponder saved = SetMessageResponder([&](const TMessageRequest &r) {
        shown.push_back(r);
        return QMessageBox::Ok;
    });
    // A box shown past MessageDlg is closed and counts against the test.
    QList<QMessageBox::StandardButtons> boxes;
    // Declared after boxes, which its handler captures by reference, so the timer is destroyed
    // first. It repeats every 20 ms because a real box would otherwise wait for a click forever.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes << box->standardButtons();
            box->done(QMessageBox::Ok);
        }
    });
    closer.start(20);
    // The export itself does nothing but try to open its result, which leads to the message about
    // a missing program checked below.
    GridPrintServices().exportDataSetToExcel = [](const QString &, const QStringList &, DataSet &) {
        OpenWithDialog(QStringLiteral("/tmp/Товары.xlsx"));
    };
    // RunReporting turns what the action throws into a message and does not pass it on, so all
    // three calls run in sequence.
    RunReporting([&] { RunGridPrintAction(GridPrintExcel, &m_grid, "", "Товары"); });
    RunReporting([] { throw mrl::Error(QStringLiteral("Печатать нечего!")); });
    RunReporting([] { throw mrl::Abort(); }); // the silent cancel shows nothing
    // Put back before the assertions: a failed ASSERT leaves the test at once, and the responder
    // refers to the local list shown.
    SetMessageResponder(saved);
    EXPECT_TRUE(boxes.isEmpty());
    // Three failures but two messages, since Abort is silent.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].text.startsWith("Нет программы для открытия файла")) << shown[0].text.toStdString();
    EXPECT_EQ(shown[1].text, "Печатать нечего!");
    for (const TMessageRequest &r : shown) {
        EXPECT_EQ(r.kind, TMsgKind::Error);
        EXPECT_EQ(r.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
}

TEST_F(GridPrintTest, PrintAsksTheCopiesAndRestoresThem)
{
    mrl::print::ReportPrinter &printer = mrl::print::reportPrinter();
    // Output goes to a PDF file, so the pages that would reach a printer can be counted.
    printer.printer().setOutputFormat(QPrinter::PdfFormat);
    printer.printer().setOutputFileName(file("copies.pdf"));
    // A known starting number, so that the later checks can tell restored from never set.
    printer.setCopies(1);
    int asked = 0;
    GridPrintServices().askPrintCopies = [&] {
        ++asked;
        return 3;
    };
    RunGridPrintAction(GridPrintPrint, &m_grid, "", "Копии");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(printer.copies(), 1);
    // The list fills one page, so three copies make three pages.
    EXPECT_EQ(pdfPages(file("copies.pdf")).size(), 3);

    // Cancelling the question prints nothing.
    QFile::remove(file("copies.pdf"));
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not fit a service returning a number.
    GridPrintServices().askPrintCopies = []() -> int { throw mrl::Abort(); };
    // Abort passes through RunGridPrintAction to the caller; keeping it silent is the job of
    // RunReporting.
    EXPECT_THROW(RunGridPrintAction(GridPrintPrint, &m_grid, "", "Копии"), mrl::Abort);
    EXPECT_FALSE(QFile::exists(file("copies.pdf")));
    // The number of copies must also be unchanged when the question ends in an exception.
    EXPECT_EQ(printer.copies(), 1);
}

} // namespace
