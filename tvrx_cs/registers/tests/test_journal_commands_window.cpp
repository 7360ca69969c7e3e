// The journal's commands offscreen: the mark of a line, the correction of
// its document, ordering by a column, the printed journal and stock card,
// the grouped grid's export, the chart, and the jumps from the rows of the
// report views (a fixture view stands in for the reports).

#include "tvrx_cs/registers/JournalCommands.h"
#include "tvrx_cs/registers/MovementJournal.h"
#include "tvrx_cs/registers/StockCard.h"
#include "tvrx_cs/registers/model/tests/JournalFixture.h"

#include "client/ModuleServices.h"
#include "client/SaveConfig.h"
#include "clientui/GridExport.h"
#include "clientui/GridPrint.h"
#include "clientui/GroupingGrid.h"
#include "clientui/MessageDlg.h"
#include "server/ProcedureRegistry.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"
#include "tvrx_cs/core/model/NumberFormats.h"

#include "platform/data/DataSet.h"
#include "platform/data/SqlDataSet.h"
#include "platform/office/testing/OutsideReader.h"
#include "platform/print/FormDocument.h"
#include "platform/print/ReportPrinter.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QKeyEvent>
#include <QMenu>
#include <QJsonObject>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>

using namespace tvrx;

namespace {

// Opens the journal form on a seeded database and drives its commands through named buttons, menu
// actions and the TJournalCommands object. Work that would leave the form, such as correcting,
// printing, charting or showing a message, goes to callbacks that append to the fixture's lists,
// and the tests compare those lists. The callbacks sit in one shared services record, which SetUp
// copies and TearDown puts back. The form and the test also share the filter menu and values, so a
// filter meant for the first query must be set before open(). The last test needs no form and
// prints a stock card from a data set in memory.
class JournalCommandsWindowTest : public tvrx::testing::JournalDbTest {
protected:
    void SetUp() override
    {
        JournalDbTest::SetUp();
        // The base class can only mark the test as skipped; returning here keeps the rest of the
        // setup from running.
        if (IsSkipped())
            return;
        srv::installProcedures();
        mrl::print::RegisterElementClasses(); // the program does so at start
        for (const char *item : {"N79", "N85", "N91", "N82", "N88"})
            menu.SetChecked(QLatin1String(item), true);
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        InstallModuleServices({});
        // Settings stored by an earlier test must not shape the form that this one opens.
        QFile::remove(TDestIni(DestWorkstation, WorkstationIniFileName).fileName());
        // The copy has to be taken before the assignments below, because s refers to the shared
        // record itself.
        kept = JournalCommandServices();
        TJournalCommandServices &s = JournalCommandServices();
        s.correctDocument = [this](int id) { corrected << id; };
        // The call is flattened into one list: section at 0, title at 1, header lines from 2 on.
        // The print tests index it that way.
        s.printGrid = [this](QTableView *, const QString &section, const QString &title, const QStringList &header) {
            printed << section << title << header;
        };
        s.showGraph = [this](const mrl::data::DataSet &data, const QString &title, const QString &) {
            charted << title << QString::number(data.recordCount());
        };
        // Report rows may carry a name padded with leading spaces, so the name is trimmed before
        // it is compared.
        s.showDebtHistory = [this](const QString &name, const QString &code) { history << name.trimmed() << code; };
    }
    void TearDown() override
    {
        // The callbacks hold a pointer to this fixture and must be out of the shared record before
        // it is destroyed.
        JournalCommandServices() = kept;
        SetMessageResponder({});
        ReleaseModuleServices();
        JournalDbTest::TearDown();
    }

    // Builds and shows a form for which every right is granted except those named in denied. The
    // services are callbacks, so later changes to the fixture's state are seen by a form that is
    // already open.
    std::unique_ptr<TForm102> open(QStringList denied = {})
    {
        TForm102::Services s;
        s.db = db();
        s.inputs = [this] { return journalInputs(); };
        // The menu and the values are handed out by reference: what the form changes the test can
        // read, and the other way round.
        s.filterMenu = [this]() -> IFilterMenu & { return menu; };
        s.filterValues = [this]() -> TOtborValues & { return values; };
        // The list is captured by value because the form goes on asking after open() has returned.
        s.allowed = [denied](const QString &r) { return !denied.contains(r); };
        s.showUchPrices = [] { return true; };
        s.showBalls = [](int) { return true; };
        // Takes the place of the article picker. It always chooses X100, which is why the goods
        // card tab shows that article when a test has set none.
        s.chooseArticle = [this] {
            menu.SetChecked(QStringLiteral("N43"), true);
            values.Article = QStringLiteral("X100");
        };
        auto form = std::make_unique<TForm102>(s);
        form->show();
        // Lets the events posted by show() be handled before a test touches the form.
        QApplication::processEvents();
        return form;
    }

    TJournalCommands &commands(TForm102 &form) { return *JournalCommandsOf(form); }
    // A failed ASSERT here only leaves this helper; the calling test is marked as failed but goes
    // on. line() turns the fixture's line number into the RECNO of the row.
    void goTo(TForm102 &form, int lineNo) { ASSERT_TRUE(form.lines()->locate(QStringLiteral("RECNO"), line(lineNo))); }
    // Reads the mark from the table, not from the form's data set, so that a test can compare what
    // was stored with what is shown.
    bool markOf(int lineNo)
    {
        return db().scalar("SELECT OTMETKA FROM SCL_MOVE WHERE RECNO = :r", {{"r", line(lineNo)}}).toBool();
    }

    TJournalCommandServices kept;
    QStringList messages, printed, charted, history;
    QList<int> corrected;
};

TEST_P(JournalCommandsWindowTest, MarkingTwiceRestoresTheMark)
{
    auto form = open();
    goTo(*form, 3);
    QPushButton *button = form->findChild<QPushButton *>(QStringLiteral("ButtonOtmet"));
    // The expectations are relative to the mark found at the start, so the test holds whichever
    // value the line was seeded with.
    const bool before = markOf(3);
    button->click();
    EXPECT_EQ(markOf(3), !before);
    // The row shows it and the cursor stays on it.
    EXPECT_EQ(form->lines()->fieldByName(QStringLiteral("RECNO")).value().toInt(), line(3));
    EXPECT_EQ(form->lines()->fieldByName(QStringLiteral("OTMETKA")).value().toBool(), !before);
    // The menu action runs the same command as the button, so this second run has to bring back
    // the first value.
    form->findChild<QAction *>(QStringLiteral("N2"))->trigger();
    EXPECT_EQ(markOf(3), before);
    EXPECT_EQ(form->lines()->fieldByName(QStringLiteral("OTMETKA")).value().toBool(), before);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_P(JournalCommandsWindowTest, AGoneLineKeepsItsMarkAndSaysSo)
{
    auto form = open();
    goTo(*form, 10);
    const bool shown = form->lines()->fieldByName(QStringLiteral("OTMETKA")).value().toBool();
    // The row is deleted behind the open form, whose data set still shows it. Mark() then finds
    // nothing to update and must leave the shown value alone.
    db().exec("DELETE FROM SCL_MOVE WHERE RECNO = :r", {{"r", line(10)}});
    commands(*form).Mark();
    EXPECT_EQ(form->lines()->fieldByName(QStringLiteral("OTMETKA")).value().toBool(), shown);
    // Fatal on purpose, since the next line reads messages[0].
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Отметка не изменена"))) << messages[0].toStdString();
}

TEST_P(JournalCommandsWindowTest, MarkingAnEmptyJournalDoesNothing)
{
    // The filter is set before open() so that the form's very first query comes back empty and
    // there is no current row to mark.
    values.Article = QStringLiteral("NOSUCH");
    values.ArticleExact = true;
    menu.SetChecked(QStringLiteral("N43"), true);
    auto form = open();
    ASSERT_TRUE(form->lines()->isEmpty());
    commands(*form).Mark();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_P(JournalCommandsWindowTest, CorrectionNeedsTheRightOfTheKind)
{
    const struct {
        int line;
        QStringList denied;
        bool corrected;
    } cases[] = {
        {6, {"CORR_SBOR_DAY"}, false}, // "Б"
        {6, {}, true},
        {1, {"CORR_SBOR_DAY"}, true},  // "Р" needs another right
        {1, {"CORR_RASH_DAY"}, false},
    };
    for (const auto &c : cases) {
        // The lists grow across calls, so they are emptied for each case; the form is opened anew
        // because the denied rights are fixed in open().
        messages.clear();
        corrected.clear();
        auto form = open(c.denied);
        goTo(*form, c.line);
        ASSERT_TRUE(commands(*form).documentLines());
        form->findChild<QAction *>(QStringLiteral("NCorDoc"))->trigger();
        // The expected document number is read from the movement row in the table, independently
        // of the document panel.
        const int doc = db().scalar("SELECT UNICUM_NUM FROM SCL_MOVE WHERE RECNO = :r", {{"r", line(c.line)}}).toInt();
        // Exactly one of two outcomes is accepted: the document is handed over without a message,
        // or the refusal appears and nothing is handed over.
        EXPECT_EQ(corrected, c.corrected ? QList<int>{doc} : QList<int>{}) << c.line;
        EXPECT_EQ(messages, c.corrected ? QStringList{}
                                        : QStringList{"Вам не разрешается доступ к данной функции программы!"})
            << c.line;
    }
}

TEST_P(JournalCommandsWindowTest, TheDocumentPanelFollowsTheLineAndItsItem)
{
    // Two different flags give the two payment marks: OPLATA_SCH on document 2 shows as "+",
    // CHAST_OPLT on document 4 as "Ч". Document 1 gets neither here and shows an empty mark.
    db().exec("UPDATE SCL_NAKL SET OPLATA_SCH = :t WHERE UNICUM_NUM = 2", {{"t", true}});
    db().exec("UPDATE SCL_NAKL SET CHAST_OPLT = :t WHERE UNICUM_NUM = 4", {{"t", true}});
    auto form = open();
    // Fetches the data set on every call and keeps no pointer to it, because documentLines()
    // becomes null once the panel is switched off.
    const auto doc = [&](const char *field) {
        return commands(*form).documentLines()->fieldByName(QLatin1String(field)).value().toString();
    };
    const struct {
        int line;
        const char *doc, *paid;
    } cases[] = {{3, "2", "+"}, {6, "4", "Ч"}, {1, "1", ""}};
    for (const auto &c : cases) {
        goTo(*form, c.line);
        ASSERT_TRUE(commands(*form).documentLines());
        EXPECT_EQ(doc("UNICUM_NUM"), QString::fromLatin1(c.doc));
        EXPECT_EQ(doc("opltplus"), QString::fromUtf8(c.paid)) << c.line;
    }
    // The columns carry the register's captions, not the table's names.
    EXPECT_EQ(commands(*form).documentLines()->fieldByName("N_PLAT_POR").displayLabel(), "Номер");
    EXPECT_EQ(commands(*form).documentLines()->fieldByName("DATE_P_POR").displayLabel(), "Дата");
    form->menuItem(QStringLiteral("Nshowdoc"))->trigger(); // off
    EXPECT_FALSE(commands(*form).documentLines());
    EXPECT_FALSE(commands(*form).documentPanel()->isVisibleTo(form.get()));
    // The visibility of the entries is worked out when the popup is prepared, so this call has to
    // come before the check.
    commands(*form).PreparePopup();
    EXPECT_FALSE(form->findChild<QAction *>(QStringLiteral("NCorDoc"))->isVisible());
    // Hiding the entry is not enough: the action triggered directly must not report a document
    // either.
    form->findChild<QAction *>(QStringLiteral("NCorDoc"))->trigger();
    EXPECT_TRUE(corrected.isEmpty());
}

TEST_P(JournalCommandsWindowTest, OrderingByAColumnTogglesItsDirection)
{
    auto form = open();
    mrl::ui::DataGrid *grid = form->grid();
    grid->setFocus();
    // Collects the sums by row index, in the order in which the data set holds them after the
    // query.
    const auto sums = [&] {
        QList<double> out;
        for (int r = 0; r < form->lines()->rowCount(); ++r)
            out << form->lines()->rowView(r).value(QStringLiteral("SUM_PREDM")).toDouble();
        return out;
    };
    // The direction turns only when the same column is chosen again. The steps are SUM_PREDM
    // ascending, SUM_PREDM again descending, then KOLC_OPL, which stays descending.
    grid->setSelectedField(form->lines()->findField(QStringLiteral("SUM_PREDM")));
    commands(*form).PreparePopup();
    QAction *order = form->findChild<QAction *>(QStringLiteral("NORDERBY"));
    EXPECT_TRUE(order->isVisible());
    EXPECT_EQ(order->text(), QStringLiteral("Упорядочить по ") + form->lines()->fieldByName("SUM_PREDM").displayLabel());
    commands(*form).OrderByColumn();
    QList<double> s = sums();
    EXPECT_TRUE(std::is_sorted(s.begin(), s.end())) << ::testing::PrintToString(s);
    EXPECT_FALSE(commands(*form).sortDescending());
    grid->setSelectedField(form->lines()->findField(QStringLiteral("SUM_PREDM")));
    commands(*form).OrderByColumn();
    s = sums();
    EXPECT_TRUE(std::is_sorted(s.rbegin(), s.rend())) << ::testing::PrintToString(s);
    EXPECT_TRUE(commands(*form).sortDescending());
    // Another column keeps the direction.
    grid->setSelectedField(form->lines()->findField(QStringLiteral("KOLC_OPL")));
    // findField gives null when the query has no such column, and the check of a second column is
    // then left out.
    if (form->lines()->findField(QStringLiteral("KOLC_OPL"))) {
        commands(*form).OrderByColumn();
        EXPECT_TRUE(commands(*form).sortDescending());
        QList<double> paid;
        for (int r = 0; r < form->lines()->rowCount(); ++r)
            paid << form->lines()->rowView(r).value(QStringLiteral("KOLC_OPL")).toDouble();
        EXPECT_TRUE(std::is_sorted(paid.rbegin(), paid.rend())) << ::testing::PrintToString(paid);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_P(JournalCommandsWindowTest, ColumnCommandsActOnTheSelectedColumn)
{
    int searched = 0, shownProperties = 0;
    // Counting callbacks replace the dialogs, so the test sees that each command reached its
    // dialog once.
    ColumnSearchDialog() = [&](mrl::ui::DataGrid &) { ++searched; };
    JournalCommandServices().showProperties = [&](const mrl::data::DataSet &) { ++shownProperties; };
    auto form = open();
    mrl::ui::DataGrid *grid = form->grid();
    mrl::data::Field *sum = form->lines()->findField(QStringLiteral("SUM_PREDM"));
    ASSERT_TRUE(sum);
    grid->setSelectedField(sum);
    // The captions and the visibility of the entries depend on the selected column, so the column
    // is selected before the popup is prepared.
    commands(*form).PreparePopup();
    QAction *find = form->findChild<QAction *>(QStringLiteral("NFind"));
    EXPECT_TRUE(find->isVisible());
    EXPECT_EQ(find->text(), QStringLiteral("Найти значение ") + sum->displayLabel());
    find->trigger();
    form->findChild<QAction *>(QStringLiteral("NProp"))->trigger();
    EXPECT_EQ(searched, 1);
    EXPECT_EQ(shownProperties, 1);
    // N65 hides the selected column; the same field object is then asked whether it is still
    // visible.
    form->findChild<QAction *>(QStringLiteral("N65"))->trigger();
    EXPECT_FALSE(sum->isVisible());
    // A calculated column cannot order the query.
    mrl::data::Field *calculated = nullptr;
    // Takes the first calculated field that is visible; the last condition keeps later ones from
    // replacing it.
    for (mrl::data::Field *f : form->lines()->fields())
        if (f->isCalculated() && f->isVisible() && !calculated)
            calculated = f;
    ASSERT_TRUE(calculated);
    grid->setSelectedField(calculated);
    commands(*form).PreparePopup();
    EXPECT_FALSE(form->findChild<QAction *>(QStringLiteral("NORDERBY"))->isVisible()) << calculated->name().toStdString();
    // This hook is not part of the record that TearDown restores, and it refers to a local
    // counter, so it is cleared here.
    ColumnSearchDialog() = {};
}

TEST_P(JournalCommandsWindowTest, ThePrintedJournalCarriesItsHeader)
{
    // The printed text is read back out of the PDF with Poppler's tools, so the test is skipped
    // where they are not installed.
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    auto form = open();
    // The click reaches only the recorder. The header recorded here is passed to the real grid
    // print below, so the golden text covers the command's header together with the grid's output.
    form->findChild<QPushButton *>(QStringLiteral("ButtonPrint"))->click();
    ASSERT_GE(printed.size(), 3);
    EXPECT_EQ(printed[0], QStringLiteral("Print:Journal"));
    EXPECT_EQ(printed[1], form->windowTitle());
    const QStringList header = printed.mid(2);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("journal.pdf"));
    QPrinter &printer = mrl::print::reportPrinter().printer();
    // Given a file name, QPrinter writes to that file instead of a device. The printer is shared,
    // so the name is emptied again right after the print.
    printer.setOutputFileName(pdf);
    RunGridPrintAction(GridPrintPrint, form->grid(), QStringLiteral("Print:Journal"), form->windowTitle(), header);
    printer.setOutputFileName(QString());
    EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("journal_print"), QStringLiteral("lines.txt"),
                                              marel::testing::PdfLayoutText(pdf)));
    // The goods card prints the card's own header through its print menu.
    printed.clear();
    ASSERT_TRUE(form->switchTab(6));
    commands(*form).PrintCurrentForm();
    ASSERT_GE(printed.size(), 3);
    EXPECT_EQ(printed[0], QStringLiteral("Print:ListTovar"));
    // Entries 0 and 1 are the section and the title, so the card's own heading begins at 2.
    EXPECT_EQ(printed.mid(2, 3), (QStringList{"КАРТОЧКА СКЛАДСКОГО УЧЕТА", "Наименование товара: Сыр \"Российский\"",
                                              "Артикул товара: X100"}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_P(JournalCommandsWindowTest, TheStandardCardGetsTheGoodsAndItsBalance)
{
    // The numbers start at -1 so that a callback that never ran cannot pass for one that delivered
    // zero.
    struct Card {
        QString unit, name, code;
        double price = -1, accounting = -1, opening = -1;
        int lines = 0;
    } card;
    JournalCommandServices().openStockCard = [&](mrl::data::DataSet &lines, const QString &unit, const QString &name,
                                                  double price, double accounting, double opening, const QString &code) {
        // The braces follow the order of the struct's fields, unit, name, code and then the
        // numbers, which is not the order of the callback's parameters.
        card = {unit, name, code, price, accounting, opening, lines.recordCount()};
    };
    auto form = open();
    ASSERT_TRUE(form->switchTab(6));
    commands(*form).PrintStockCard();
    EXPECT_EQ(card.name, QStringLiteral("Сыр \"Российский\""));
    EXPECT_EQ(card.unit, QStringLiteral("кг"));
    EXPECT_EQ(card.code, QStringLiteral("X100"));
    EXPECT_DOUBLE_EQ(card.accounting, 50); // the first chosen warehouse's row
    // Warehouses 1 and 2 open with 20 and 5; the lines before the 1st: the
    // issue of 7 on 20.11 in warehouse 1.
    EXPECT_DOUBLE_EQ(card.opening, 25 - 7);
    EXPECT_EQ(card.lines, form->lines()->recordCount());
    // An article the catalogue does not have.
    values.Article = QStringLiteral("NOSUCH");
    commands(*form).PrintStockCard();
    EXPECT_EQ(card.name, QStringLiteral("Товар неизвестен"));
    EXPECT_DOUBLE_EQ(card.opening, 0);
    EXPECT_DOUBLE_EQ(card.price, 0);
}

TEST_P(JournalCommandsWindowTest, TheCardOfTheGoodsCardTabPrintsItsLines)
{
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("card.pdf"));
    mrl::print::ReportPrinter &printer = mrl::print::reportPrinter();
    // The report printer is shared by the whole program, so its handler is kept and put back after
    // the card has been printed.
    const mrl::print::ReportPrinter::PreviewHandler previous = printer.previewHandler();
    // The report is exported inside the handler, in place of a preview window.
    printer.setPreviewHandler([&](mrl::print::Report &report) { mrl::print::exportPdf(report, pdf); });
    auto form = open();
    ASSERT_TRUE(form->switchTab(6));
    form->findChild<QPushButton *>(QStringLiteral("ButtonPrint"))->click(); // the print menu on the card
    ASSERT_TRUE(commands(*form).printMenu()->isVisible());
    // The menu was opened only to show that the button leads to it; the print itself is started by
    // triggering its action.
    commands(*form).printMenu()->hide();
    form->findChild<QAction *>(QStringLiteral("MenuItem1"))->trigger();
    printer.setPreviewHandler(previous);
    EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("stock_card"), QStringLiteral("journal.txt"),
                                              marel::testing::PdfLayoutText(pdf)));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_P(JournalCommandsWindowTest, TheGroupedGridGoesToTheSpreadsheet)
{
    QString written;
    JournalCommandServices().openXls = [&](const QString &file) { written = file; };
    auto form = open();
    // The test builds the grouped grid itself, beside the plain one and under the name
    // GroupedGrid. While it is shown, Print() writes a spreadsheet and the grid print recorder
    // stays empty. The parent widget owns the grid, so nothing here deletes it.
    auto *grouped = new TdxDBGridEx(form->grid()->parentWidget());
    grouped->setObjectName(QStringLiteral("GroupedGrid"));
    grouped->setSource(ExportSource(*form->lines()));
    grouped->groupingModel()->setGroupFields({QStringLiteral("TYPDOCM_PR")});
    grouped->show();
    commands(*form).Print();
    ASSERT_FALSE(written.isEmpty());
    EXPECT_TRUE(printed.isEmpty());
    QProcess probe;
    // The import fails with a non-zero exit code when xlrd is missing. The test is then skipped,
    // after removing the file that Print() has already written.
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import xlrd")});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0) {
        QFile::remove(written);
        GTEST_SKIP() << "python3-xlrd is not installed";
    }
    const QJsonObject out = mrl::officetest::runPython(mrl::officetest::ReadXlsScript, {written}).object();
    QStringList texts;
    // Every cell arrives as an array. Those with 1 in entry 2 give their entry 3 as text, and the
    // values of the grouping field must be among them.
    for (const QJsonValue &v : out[QStringLiteral("cells")].toArray())
        if (v.toArray()[2].toInt() == 1)
            texts << v.toArray()[3].toString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Р"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("П"))) << texts.join('|').toStdString();
    QFile::remove(written);
}

TEST_P(JournalCommandsWindowTest, TheChartClosesTheDocumentPanelMeanwhile)
{
    auto form = open();
    // Starts as true so that the test fails if the chart callback is never called.
    bool panelOpen = true;
    JournalCommandServices().showGraph = [&](const mrl::data::DataSet &data, const QString &title, const QString &) {
        // Samples the panel while the chart is being shown; the checks after the click see it only
        // once it has been opened again.
        panelOpen = commands(*form).documentLines() && commands(*form).documentLines()->isActive();
        charted << title << QString::number(data.recordCount());
    };
    form->findChild<QPushButton *>(QStringLiteral("Ngraph"))->click();
    EXPECT_EQ(charted, (QStringList{form->windowTitle(), QString::number(form->lines()->recordCount())}));
    EXPECT_FALSE(panelOpen);
    ASSERT_TRUE(commands(*form).documentLines());
    EXPECT_TRUE(commands(*form).documentLines()->isActive());
}

// The settlement and movement reports come later: a view of two rows stands in.
TEST_P(JournalCommandsWindowTest, ReportRowsJumpThroughTheRegistrationPoints)
{
    // The view below captures this pointer by value, so the rows live as long as a registration
    // holds the view. The grid itself gets only a plain pointer.
    auto rows = std::make_shared<mrl::data::DataSet>();
    rows->addField(QStringLiteral("Name_artic"), mrl::data::FieldType::String, 200);
    rows->addField(QStringLiteral("Cod_Artic"), mrl::data::FieldType::String, 20);
    rows->open();
    // The first name is 198 spaces plus "!_", which exactly fills the field of 200 characters. The
    // "ИТОГО" row carries the same code as the goods row, so the code alone cannot tell them
    // apart.
    const std::pair<QString, QString> fixture[] = {{QString(198, u' ') + QStringLiteral("!_"), QStringLiteral("AAA")},
                                                   {QStringLiteral("Сыр"), QStringLiteral("X100")},
                                                   {QStringLiteral("ИТОГО"), QStringLiteral("X100")}};
    for (const auto &[name, code] : fixture) {
        rows->append();
        rows->fieldByName(QStringLiteral("Name_artic")).setValue(name);
        rows->fieldByName(QStringLiteral("Cod_Artic")).setValue(code);
        rows->post();
    }
    const TJournalViewBuilder view = [rows](TForm102 &journal, int) {
        journal.grid()->setDataSet(rows.get());
        return true;
    };
    // Both registrations use the same view, so the two report tabs show the same rows and differ
    // in where a row leads.
    RegisterJournalView(QStringLiteral("NorgOtchet"), view);
    RegisterJournalView(QStringLiteral("N64"), view);
    // Declared before the form, so it is destroyed after it, and the registrations are removed
    // even when an ASSERT leaves the test early.
    struct ViewsBack {
        ~ViewsBack()
        {
            UnregisterJournalView(QStringLiteral("NorgOtchet"));
            UnregisterJournalView(QStringLiteral("N64"));
        }
    } viewsBack;
    auto form = open();
    ASSERT_TRUE(form->switchTab(7));
    rows->setRecNo(1);
    form->findChild<QPushButton *>(QStringLiteral("ButtonOtmet"))->click(); // reads "Документ" here
    EXPECT_EQ(history, (QStringList{"!_", "AAA"}));
    // The second row holds goods, not an organisation, so on this tab it brings up a hint and no
    // debt history.
    rows->setRecNo(2);
    commands(*form).OpenRow();
    EXPECT_EQ(messages, QStringList{"Чтобы посмотреть на документы по организации необходимо встать на нужную организацию"});

    ASSERT_TRUE(form->switchTab(8));
    rows->setRecNo(3);
    commands(*form).OpenRow(); // a totals row
    EXPECT_EQ(form->currentTab(), 8);
    rows->setRecNo(2);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers the key at once, so the event may live on the stack and the tab can be
    // checked on the next line. Enter on the goods row must open the goods card for that row's
    // article.
    QCoreApplication::sendEvent(form->grid(), &enter);
    EXPECT_EQ(form->currentTab(), 6);
    EXPECT_EQ(values.Article, QStringLiteral("X100"));
}

// Tests written with TEST_P run only once their suite is instantiated. The plain TEST below needs
// no database and takes no part in this.
MAREL_DB_ENGINES(JournalCommandsWindowTest);

// The stock card as printed: heading, goods and prices, and the running balance.
TEST(StockCardReport, PrintsTheCardWithItsBalances)
{
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    // The number formats are shared settings that affect the printed text. They are fixed for this
    // test and restored at the end.
    const TDecimalsSettings kept = DecimalsSettings();
    SetDecimalsSettings({2, 0, 2, false});
    // An in-memory data set with the journal's column names takes the place of a query.
    mrl::data::DataSet ds;
    ds.addField(QStringLiteral("DATE_PREDM"), mrl::data::FieldType::DateTime);
    ds.addField(QStringLiteral("NUMDOCM_PR"), mrl::data::FieldType::Integer);
    ds.addField(QStringLiteral("NUMDCM_DOP"), mrl::data::FieldType::String, 10);
    ds.addField(QStringLiteral("KOLC_PREDM"), mrl::data::FieldType::Float);
    ds.addField(QStringLiteral("TYPDOCM_PR"), mrl::data::FieldType::String, 1);
    ds.addField(QStringLiteral("ORGANIZNKL"), mrl::data::FieldType::String, 50);
    ds.open();
    // The two lines of the 5th have the same quantity but different kinds, numbers and
    // organisations.
    const struct {
        int day, number;
        const char *kind, *org;
        double qty;
    } lines[] = {{5, 21, "Р", "ООО Ромашка", 4}, {5, 7, "П", "Рога и копыта", 4}, {6, 22, "С", "ООО Ромашка", 9},
                 {11, 23, "Р", "Альфа", 15}};
    for (const auto &l : lines) {
        ds.append();
        ds.fieldByName(QStringLiteral("DATE_PREDM")).setValue(QDateTime(QDate(2024, 3, l.day), QTime(12, 0)));
        ds.fieldByName(QStringLiteral("NUMDOCM_PR")).setValue(l.number);
        ds.fieldByName(QStringLiteral("KOLC_PREDM")).setValue(l.qty);
        ds.fieldByName(QStringLiteral("TYPDOCM_PR")).setValue(QString::fromUtf8(l.kind));
        ds.fieldByName(QStringLiteral("ORGANIZNKL")).setValue(QString::fromUtf8(l.org));
        ds.post();
    }
    TStockCardHead head;
    head.firm = QStringLiteral("ООО Торговый дом");
    head.warehouse = QStringLiteral("Основной склад");
    head.name = QStringLiteral("Чай зелёный");
    head.code = QStringLiteral("A1");
    head.unit = QStringLiteral("кг");
    head.accountingPrice = 40;
    head.price = 55.5;
    // This test does not use the journal fixture, whose SetUp registers the element classes, so it
    // has to do so before building the card.
    mrl::print::RegisterElementClasses();
    // The card is built from the filled data set, which is declared earlier and therefore outlives
    // it.
    TFarmKartUchet card(head, ds, 20);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("card.pdf"));
    mrl::print::exportPdf(card.report(), pdf);
    EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("stock_card"), QStringLiteral("card.txt"),
                                              marel::testing::PdfLayoutText(pdf)));
    SetDecimalsSettings(kept);
}

} // namespace
