// The movement report from the journal offscreen: the item opens the setup
// dialog, OK fills tab 8, the journal's refresh rebuilds it without the
// dialog, and a cancelled dialog leaves the journal as it was.

#include "tvrx_cs/reports/movement/MoveReportDialog.h"
#include "tvrx_cs/registers/MovementJournal.h"
#include "tvrx_cs/registers/model/tests/JournalFixture.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/ModuleServices.h"
#include "client/SaveConfig.h"
#include "clientui/GridExport.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/office/testing/OutsideReader.h"
#include "platform/print/ReportPrinter.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"
#include "server/DemoCompany.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPrinter>
#include <QJsonArray>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

using namespace tvrx;

namespace {

// The fixture holds the state the form reads through the callbacks built in open(). They capture
// the fixture itself, so a test may change menu, values or allWarehouses after opening the form
// and the next rebuild sees it. The form must not outlive the fixture; the tests keep it in a
// local unique_ptr, which is gone before TearDown runs.
class MoveReportWindowTest : public tvrx::testing::JournalDbTest {
protected:
    void SetUp() override
    {
        JournalDbTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so it has to be asked for
        // here before the database is used.
        if (IsSkipped())
            return;
        // Message boxes are recorded and answered with OK instead of being shown, so a test that
        // expects none checks that the list is empty.
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        InstallModuleServices({});
        // The previous folder is kept for TearDown, because the configuration is shared by the
        // whole process.
        m_clientFolder = std::exchange(Config().clientFolder, m_folder.path());
        InitDatabasePool(2, db());
        TSaveConfig::Create(DestWorkstation, QStringLiteral("tblcfg")).WriteBool(QStringLiteral("usesqltable"), true);
        RegisterMovementReport();
        // A click on a dialog box toggles it, so the tests need a known starting state. Options
        // left in these sections could turn a click meant to tick into one that unticks.
        for (const char *s : {MoveReportLastSection, MoveReportSavedSection})
            TSaveConfig::Create(DestWorkstation, QLatin1String(s)).EraseSection();
    }
    void TearDown() override
    {
        UnregisterJournalView(QStringLiteral("N64"));
        // The responder captures this fixture, so it has to be replaced before the object is
        // destroyed.
        SetMessageResponder({});
        ReleaseModuleServices();
        FreeDatabasePool();
        Config().clientFolder = m_clientFolder;
        JournalDbTest::TearDown();
    }
    std::unique_ptr<TForm102> open()
    {
        TForm102::Services s;
        s.db = db();
        // The inputs are put together anew on each call, so the current value of allWarehouses
        // counts. With it set, the fixture's list of single warehouses is emptied.
        s.inputs = [this] {
            TJournalFilterInputs in = journalInputs();
            in.allWarehouses = allWarehouses;
            if (allWarehouses)
                in.warehouseIds.clear();
            return in;
        };
        // The reference return types are spelled out because a lambda without them deduces a
        // return by value, and later changes to the fixture's menu or values would not reach the
        // form.
        s.filterMenu = [this]() -> IFilterMenu & { return menu; };
        s.filterValues = [this]() -> TOtborValues & { return values; };
        s.allowed = [](const QString &) { return true; };
        s.showUchPrices = [] { return true; };
        s.showBalls = [](int) { return true; };
        auto form = std::make_unique<TForm102>(s);
        form->show();
        QApplication::processEvents();
        return form;
    }
    // Answers the next setup dialog by its button; counts the dialogs seen.
    void answerDialog(const char *button, const std::function<void(TSetMoveOtchet &)> &set = {})
    {
        // Call this before the action that opens the dialog: trigger() does not return while the
        // modal dialog is up, and the zero timer fires inside the dialog's own event loop. Any
        // event processing in between would use the answer up too early. The callback is captured
        // by copy, since the argument may be a temporary that is gone by then.
        QTimer::singleShot(0, [this, button, set] {
            auto *dialog = qobject_cast<TSetMoveOtchet *>(QApplication::activeModalWidget());
            // With no setup dialog in front the counter stays as it is, so the test's check of
            // dialogs shows that none came.
            if (!dialog)
                return;
            ++dialogs;
            if (set)
                set(*dialog);
            // The options are set before this click, because it closes the dialog and lets the
            // blocked caller go on.
            dialog->findChild<QPushButton *>(QLatin1String(button))->click();
        });
    }
    QStringList messages;
    // Grows only in answerDialog, once for each setup dialog answered.
    int dialogs = 0;
    bool allWarehouses = false;
    QTemporaryDir m_folder; // the grid layouts' local tables
    QString m_clientFolder;
};

TEST_P(MoveReportWindowTest, TheJournalItemBuildsTabEightAndTheRefreshRebuildsIt)
{
    auto form = open();
    answerDialog("CancelBtn");
    form->menuItem(QStringLiteral("N64"))->trigger();
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(form->menuItem(QStringLiteral("N64"))->isChecked());
    EXPECT_EQ(MoveReportTable(*form), nullptr);

    // The sections were erased in SetUp, so this click ticks the box; its effect is checked below
    // by the visible Prih_Sum column, while group_name, whose box is not touched, stays hidden.
    answerDialog("OKBtn", [](TSetMoveOtchet &d) { d.flagBox(QStringLiteral("Nsum"))->click(); });
    form->menuItem(QStringLiteral("N64"))->trigger();
    EXPECT_EQ(dialogs, 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_NE(MoveReportTable(*form), nullptr);
    EXPECT_EQ(form->grid()->dataSet(), MoveReportTable(*form));
    EXPECT_TRUE(form->menuItem(QStringLiteral("N64"))->isChecked());
    EXPECT_EQ(form->tabs()->currentIndex(), 8);
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Отчет о товар.-матер.цен.")));
    // The row count under the wide filter is the baseline for the narrower one below.
    const int rows = MoveReportTable(*form)->recordCount();
    EXPECT_GT(rows, 3);
    // The ticked option was stored and shows its column.
    EXPECT_TRUE(MoveReportTable(*form)->fieldByName(QStringLiteral("Prih_Sum")).isVisible());
    EXPECT_FALSE(MoveReportTable(*form)->fieldByName(QStringLiteral("group_name")).isVisible());

    // A refresh under a narrower filter: no dialog, fewer rows.
    menu.SetChecked(QStringLiteral("N43"), true);
    values.Article = QStringLiteral("X100");
    values.ArticleExact = true;
    // No answer is queued here, so the rebuild has to take the options from the earlier OK; a
    // setup dialog would stay open and hold up the test.
    ASSERT_TRUE(form->ReopenJournal(255));
    EXPECT_EQ(dialogs, 2);
    EXPECT_LT(MoveReportTable(*form)->recordCount(), rows);
    EXPECT_TRUE(MoveReportTable(*form)->fieldByName(QStringLiteral("Prih_Sum")).isVisible());

    // "Отмена" of the progress box: an empty table, and the caption says so.
    QTimer::singleShot(0, [] {
        // The progress box is found by its visible button among all top-level windows, while the
        // rebuild below processes events. The visibility test keeps a hidden button of the same
        // name from being pressed.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *stop = w->findChild<QPushButton *>(QStringLiteral("BitBtn1")); stop && stop->isVisible())
                stop->click();
    });
    // Stopping counts as a failed reopen, yet the table stays in place with no rows, and no
    // message box is raised.
    EXPECT_FALSE(form->ReopenJournal(255));
    EXPECT_EQ(MoveReportTable(*form)->recordCount(), 0);
    EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("прервано")));
    EXPECT_TRUE(messages.isEmpty());
}

// Leaving tab 8 and coming back under the same filter shows the report as it
// was; under another filter the setup dialog comes again.
TEST_P(MoveReportWindowTest, BackOnTabEightTheSameFilterKeepsTheReport)
{
    auto form = open();
    answerDialog("OKBtn");
    form->menuItem(QStringLiteral("N64"))->trigger();
    ASSERT_EQ(dialogs, 1);
    // Kept only to compare addresses: the same pointer after the return to the tab, together with
    // an unchanged dialog count, shows that the report was not set up again.
    mrl::data::DataSet *built = MoveReportTable(*form);
    ASSERT_NE(built, nullptr);
    const QString caption = form->windowTitle();

    ASSERT_TRUE(form->switchTab(0));
    EXPECT_NE(form->grid()->dataSet(), built);
    ASSERT_TRUE(form->switchTab(8));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(MoveReportTable(*form), built);
    EXPECT_EQ(form->grid()->dataSet(), built);
    EXPECT_EQ(form->windowTitle(), caption);
    // isVisibleTo asks whether the panel would show if the form did, so the result does not depend
    // on the form's own visibility.
    EXPECT_FALSE(form->changePanel()->isVisibleTo(form.get()));
    if (QWidget *document = form->findChild<QWidget *>(QStringLiteral("PanelShowDoc"))) {
        EXPECT_FALSE(document->isVisibleTo(form.get()));
    }

    ASSERT_TRUE(form->switchTab(0));
    // The filter changes while another tab is current, so the difference is noticed only on the
    // way back to tab 8.
    menu.SetChecked(QStringLiteral("N43"), true);
    values.Article = QStringLiteral("X100");
    values.ArticleExact = true;
    answerDialog("CancelBtn");
    // Cancelling the dialog makes the tab switch itself fail; the count goes from 1 to 2.
    EXPECT_FALSE(form->switchTab(8));
    EXPECT_EQ(dialogs, 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// The printed report of three option sets, as the journal's print command
// prints its grid.
TEST_P(MoveReportWindowTest, ThePrintedReportOfEachOptionSet)
{
    // The printed text is read back from a PDF with an external tool, so without it there is
    // nothing to compare.
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const struct {
        const char *golden;
        QStringList flags; // clicked in the dialog
        int sort;
    } cases[] = {
        {"movement_report_quantities", {}, 0},
        {"movement_report_supplier", {"Nsum", "CheckBoxVozKol", "CheckBoxVozSum", "NPostavschik"}, 3},
        {"movement_report_batches", {"CheckBoxpart", "Nfas"}, 2},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.golden);
        // Each case starts from erased options. Otherwise Nsum, ticked in the second case, could
        // still be on in the third, which does not click it.
        for (const char *section : {MoveReportLastSection, MoveReportSavedSection})
            TSaveConfig::Create(DestWorkstation, QLatin1String(section)).EraseSection();
        auto form = open();
        answerDialog("OKBtn", [&c](TSetMoveOtchet &d) {
            for (const QString &key : c.flags)
                d.flagBox(key)->click();
            d.choiceBox(QStringLiteral("SortOtchet"))->setCurrentIndex(c.sort);
        });
        form->menuItem(QStringLiteral("N64"))->trigger();
        ASSERT_NE(MoveReportTable(*form), nullptr);
        // Guards against accepting a golden text of a report with hardly any rows.
        ASSERT_GT(MoveReportTable(*form)->recordCount(), 1);
        const QString pdf = dir.filePath(QLatin1String(c.golden) + QStringLiteral(".pdf"));
        QPrinter &printer = mrl::print::reportPrinter().printer();
        printer.setOutputFileName(pdf);
        RunGridPrintAction(GridPrintPrint, form->grid(), QStringLiteral("Print:MoveReport"), form->windowTitle());
        // The printer object is shared, so the file name is cleared again; later printing would
        // otherwise still go to this case's file.
        printer.setOutputFileName(QString());
        EXPECT_TRUE(marel::testing::MatchesGolden(QLatin1String(c.golden), QStringLiteral("report.txt"),
                                                  marel::testing::PdfLayoutText(pdf)));
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

MAREL_DB_ENGINES(MoveReportWindowTest);

// On the demo company, for December: receipts, issues, returns both ways and
// currency figures all show.
TEST_P(MoveReportWindowTest, TheDemoCompanyFillsEveryKindOfColumn)
{
    // The fixture's own rows are removed first, so the figures checked below come from the demo
    // company alone.
    db().exec("DELETE FROM SCL_MOVE");
    db().exec("DELETE FROM SCL_NAKL");
    db().exec("DELETE FROM SCL_ARTC");
    db().exec("DELETE FROM SCL_SROK");
    db().exec("DELETE FROM SCLAD_R");
    db().exec("DELETE FROM _PARTNER");
    mrl::db::Database d = db();
    srv::FillDemoCompany(d, QDate(2026, 12, 17));
    values.DateFrom = QDate(2026, 12, 1);
    values.DateTo = QDate(2026, 12, 17);
    allWarehouses = true;
    menu.SetChecked(QStringLiteral("N44"), true);
    // The goods group is looked up through one demo article, so the test does not depend on the
    // group's number.
    values.GoodsGroup = d.scalar("SELECT NGROUP_TVR FROM SCL_ARTC WHERE COD_ARTIC = :c", {{"c", QStringLiteral("ДМ-ВОДА")}}).toString();
    values.GoodsGroupExact = true;
    auto form = open();
    answerDialog("OKBtn", [](TSetMoveOtchet &dialog) {
        for (const char *key : {"Nsum", "NValsum", "NUchValSum", "CheckBoxVozKol", "CheckBoxVozSum", "NPostavschik", "NEd_izm", "Nfas"})
            dialog.flagBox(QLatin1String(key))->click();
    });
    form->menuItem(QStringLiteral("N64"))->trigger();
    ASSERT_EQ(dialogs, 1);
    mrl::data::DataSet *t = MoveReportTable(*form);
    ASSERT_NE(t, nullptr);
    QHash<QString, double> sums;
    // Only goods lines are added up: rows with an empty code, the "ИТОГО" total and codes starting
    // with an underscore are left out. Absolute values keep opposite signs from cancelling, so 5
    // and -5 give 10 and not 0.
    for (t->first(); !t->eof(); t->next())
        if (const QString code = t->fieldByName(QStringLiteral("Cod_Artic")).asString();
            !code.isEmpty() && code != QStringLiteral("ИТОГО") && !code.startsWith(QLatin1Char('_')))
            for (const char *c : {"Prih_Kolch", "Rash_Kolch", "Prih_Vkol", "Rash_Vkol", "Prih_ValSum", "Rash_ValSum", "Nach_Kolch"})
                sums[QLatin1String(c)] += std::abs(t->fieldByName(QLatin1String(c)).asFloat());
    // Entries appear only when a row passes the filter above. Without this check an empty map
    // would let the next loop succeed having tested nothing.
    ASSERT_EQ(sums.size(), 7);
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        EXPECT_GT(it.value(), 0) << it.key().toStdString();
    // The workbook of the report holds the table's visible columns row by row.
    QProcess probe;
    // The workbook is read back with Python and openpyxl; where either is absent, this part is
    // left out and the test goes on.
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) {
        const QString file = m_folder.filePath(QStringLiteral("report.xlsx"));
        WriteDataSetWorkbook(file, form->windowTitle(), {}, ExportSource(*t), false);
        // The script returns the first sheet as an array of rows, each an array of cell values.
        const QJsonArray cells = mrl::officetest::runPython(QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([[c.value for c in r] for r in ws.iter_rows()], ensure_ascii=False))
)"),
                                                            {file})
                                     .array();
        QStringList visible;
        for (mrl::data::Field *f : t->fields())
            if (f->isVisible())
                visible << f->name();
        // The rows follow the captions' row.
        int row = 0;
        // Searches for the row whose first cell is the caption of the first visible column. With
        // captions at index 2 in a sheet of 12 rows, data starts at 3 and 9 records are expected.
        // If no row matches, the difference becomes -1 and the assertion fails before any cell is
        // read.
        while (row < cells.size() && cells.at(row).toArray().at(0).toString() != t->fieldByName(visible[0]).displayLabel())
            ++row;
        ++row;
        ASSERT_EQ(cells.size() - row, t->recordCount());
        for (t->first(); !t->eof(); t->next(), ++row) {
            const QJsonArray r = cells.at(row).toArray();
            for (int c = 0; c < visible.size(); ++c) {
                const mrl::data::Field &f = t->fieldByName(visible[c]);
                const QJsonValue cell = r.at(c);
                if (f.type() == mrl::data::FieldType::Float) {
                    // A number may arrive as text with a decimal comma: "12,5" becomes 12.5. A
                    // blank cell gives 0, which is also what a null field is compared as.
                    const double theirs = cell.isDouble() ? cell.toDouble() : cell.toString().replace(u',', u'.').toDouble();
                    EXPECT_NEAR(theirs, f.isNull() ? 0.0 : f.asFloat(), 0.005) << visible[c].toStdString() << " row " << row;
                } else {
                    // A blank cell arrives as JSON null, whose string is empty, so it matches an
                    // empty field.
                    EXPECT_EQ(cell.toString().trimmed(), f.asString().trimmed()) << visible[c].toStdString() << " row " << row;
                }
            }
        }
    }
    // An optional picture for viewing by eye: the variable holds the file to save to, and nothing
    // is checked. Events are processed after the resize so that the new layout is in the picture.
    if (const QByteArray shot = qgetenv("MAREL_MOVEREPORT_SHOT"); !shot.isEmpty()) {
        form->resize(1500, 900);
        t->first();
        QApplication::processEvents();
        form->grab().save(QString::fromLocal8Bit(shot));
    }
}

} // namespace
