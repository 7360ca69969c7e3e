// The demo's stored reports run as a user runs them: the stock report's
// dialog picks a group in its grid, the reports are laid out, printed to
// PDF (golden text) and exported; the spreadsheet and CSV hold what the
// demo tables hold. Damaged streams are refused naming the report, and the
// report menus of a window keep their own items.

#include "clientui/ReportDialogs.h"
#include "tvrx_cs/printforms/catalogue/ReportForm.h"
#include "tvrx_cs/printforms/catalogue/StoredReports.h"
#include "tvrx_cs/printforms/catalogue/model/DemoStoredReports.h"

#include "clientui/MessageDlg.h"
#include "clientui/ReportMenu.h"
#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/ReportData.h"
#include "platform/office/testing/OutsideReader.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"
#include "platform/print/StoredReport.h"
#include "platform/ui/DataGrid.h"
#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/PrintTexts.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QMenu>
#include <QStringDecoder>
#include <QTemporaryDir>

namespace tvrx {
namespace {

namespace pr = mrl::print;

// Each action becomes one string, so a whole menu compares with a list: a separator gives "-", an
// enabled item its text, and a disabled one its text followed by "(off)".
QStringList reportMenuTexts(const QMenu &menu)
{
    // Only the top level is listed. What a submenu holds has to be reached through its action.
    QStringList list;
    for (const QAction *a : menu.actions())
        list << (a->isSeparator() ? QStringLiteral("-") : a->text()) + (a->isEnabled() ? "" : "(off)");
    return list;
}

// The fixture for tests that need a database. SetUp installs hooks that belong to the whole
// process, so whatever is added there needs its counterpart in TearDown, or it reaches the next
// test.
class StoredReportRunTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // When the base class has skipped the test, none of the hooks below is installed and the
        // demo tables are not filled.
        if (IsSkipped())
            return;
        mrl::db::Database d = db();
        // The demo company is filled as of the same day that prepared() gives the report as its
        // present moment, so the golden texts do not depend on the day of the run.
        srv::FillDemoCompany(d, QDate(2026, 12, 17));
        FillDemoStoredReports(d);
        InstallPrintTextHooks();
        InstallPrintFormDatabases();
        // The stored reports name their database 'MarelMain' in DatabaseName. This mapping leads
        // that name to the connection of the running test.
        mrl::db::ReportData::mapDatabaseName(QStringLiteral("MarelMain"), db().name());
        ASSERT_TRUE(dir.isValid());
        // Message boxes are answered with OK and their texts kept, so a test never waits for a
        // user. TearDown then expects the list to be empty.
        previousResponder = SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            SetMessageResponder(previousResponder);
            // A message nobody expected fails the test here, with all the texts joined in the
            // output.
            EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
            SetDialogPageRunner({});
            pr::SetElementTextHooks({}, {});
            mrl::db::ReportData::clearDatabaseNames();
            // A connection may be open under the test database's name with ".report" added. It is
            // removed before the base class takes down its own part. The found handle is const, so
            // remove() is called on a copy.
            const mrl::db::Database ro = mrl::db::Database::find(db().name() + QStringLiteral(".report"));
            if (!ro.isNull())
                mrl::db::Database(ro).remove();
        }
        CompanyDbTest::TearDown();
    }

    // Loads report Id as the owner sees it and prepares it at a fixed moment.
    std::unique_ptr<TFReportForm> prepared(int id, const TParamArray &params = {})
    {
        // The order matters: Load brings the report in, the parameters go in next, and Prepare
        // runs the dialogs and needs the parameters by then. A test whose report has a dialog must
        // set its page runner before calling this.
        auto form = std::make_unique<TFReportForm>(SessionReportSetup());
        form->Load(TReportCatalogue(db(), {}, true).ReadReport(id));
        for (const TParamRec &p : params)
            form->Params().SetParam(p.name, p.value);
        // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot stand in
        // a function that returns the form.
        EXPECT_TRUE(form->Prepare());
        // The moment is set before the caller lays out or exports, so that whatever prints the
        // current date or time prints the same one in every run.
        form->Report().setNow(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        return form;
    }

    // The dialog's grid moved to the row of Group, then OK.
    void chooseGroup(const QString &group)
    {
        // The runner stands in for the user and stays installed until another replaces it or
        // TearDown clears it. It therefore keeps its own copy of the group name. Returning true
        // means OK and false means Cancel.
        SetDialogPageRunner([group](QDialog &dialog, TfrxDialogPage &) {
            auto *grid = dialog.findChild<mrl::ui::DataGrid *>(QStringLiteral("DBGrid1"));
            EXPECT_NE(grid, nullptr);
            // A missing grid ends as Cancel, so Prepare returns false and the test fails there as
            // well, instead of following a null pointer.
            if (!grid)
                return false;
            mrl::data::DataSet *rows = grid->dataSet();
            // The first column holds the group name. If no row matches, the current row stays
            // where it was and the dialog is still accepted, so the test's own checks must notice
            // the wrong group.
            for (int r = 0; r < rows->recordCount(); ++r)
                if (grid->model()->index(r, 0).data().toString() == group)
                    grid->setCurrentIndex(grid->model()->index(r, 0));
            return true;
        });
    }

    // Picks the group with the most goods rows. With groups of 5, 5 and 3 rows it takes, of the
    // two with 5, the one whose name sorts first, so repeated calls agree and the test has more
    // than a token row to look at.
    QString stockGroup()
    {
        return db().scalar("SELECT NGROUP_TVR FROM SCL_ARTC GROUP BY NGROUP_TVR ORDER BY COUNT(*) DESC, NGROUP_TVR").toString();
    }

    // Receives the PDF and export files of one test; the directory and its contents go away with
    // the fixture.
    QTemporaryDir dir;
    QStringList messages;
    // The responder that was active before the test, put back by TearDown.
    TMessageResponder previousResponder;
};

// Checks the dialog and its effect together: the title and visible columns the user sees, the rows
// printed for the chosen group, and what Cancel does.
TEST_P(StoredReportRunTest, TheStockReportsDialogPicksTheGroupItsGridShows)
{
    const QString group = stockGroup();
    QStringList shown;
    // This runner is called inside prepared(1), while the locals it refers to are alive. It is
    // replaced by the Cancel runner further down.
    SetDialogPageRunner([&shown, group](QDialog &dialog, TfrxDialogPage &page) {
        EXPECT_EQ(dialog.windowTitle(), page.Caption);
        auto *grid = dialog.findChild<mrl::ui::DataGrid *>(QStringLiteral("DBGrid1"));
        EXPECT_NE(grid, nullptr);
        if (!grid)
            return false;
        // the column list: two columns with their titles, in order
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                shown << grid->model()->headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 0).data().toString() == group)
                grid->setCurrentIndex(grid->model()->index(r, 0));
        return true;
    });
    auto form = prepared(1);
    EXPECT_EQ(form->ReportPageCount(), 1);
    EXPECT_EQ(form->DialogPageCount(), 1);
    // Hidden columns were passed over above, so this compares exactly the titles on screen, in
    // their order.
    EXPECT_EQ(shown, (QStringList{"Группа товаров", "Товаров"}));
    // The expected codes come straight from the table and not through the report, so an error in
    // the report's own query cannot hide itself.
    const QStringList codes = [&] {
        QStringList list;
        mrl::db::Query q(db(), "SELECT COD_ARTIC FROM SCL_ARTC WHERE NGROUP_TVR = :g");
        q.bind("g", group);
        q.exec();
        while (q.next())
            list << q.value(0).toString().trimmed();
        return list;
    }();
    // With no codes the count below would compare 0 with 0 and prove nothing.
    ASSERT_FALSE(codes.isEmpty());
    TReportTable table;
    // Both the layout and the reading of its texts happen inside WithReportHooks; the table is a
    // plain copy that can be used afterwards.
    form->WithReportHooks([&] {
        form->Report().layoutOnPage();
        table = ReportTextTable(form->Report());
    });
    // Titles, headings and totals do not count, as their first cell is no goods code. For a group
    // of 7 goods the count must be exactly 7: a lost row gives 6, a row printed twice gives 8.
    int detail = 0;
    for (const QStringList &row : table.rows)
        if (codes.contains(row.value(0)))
            ++detail;
    EXPECT_EQ(detail, codes.size()) << "every goods row of the group, and only those";

    // Cancel leaves the report unbuilt.
    SetDialogPageRunner([](QDialog &, TfrxDialogPage &) { return false; });
    // A form of its own is built here because prepared() expects Prepare to succeed, and here it
    // must return false.
    TFReportForm cancelled(SessionReportSetup());
    cancelled.Load(TReportCatalogue(db(), {}, true).ReadReport(1));
    EXPECT_FALSE(cancelled.Prepare());
}

// Takes each demo report the whole way from the stored row to a PDF, and compares the text read
// back from that PDF with a golden file.
TEST_P(StoredReportRunTest, EachDemoReportPrintsItsGoldenText)
{
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    // Set before the loop, because preparing report 1 shows its dialog and the golden text belongs
    // to this group.
    chooseGroup(stockGroup());
    // MIN gives one definite document and one definite partner, so the parameters do not depend on
    // the order in which the engine returns rows.
    const int document = db().scalar("SELECT MIN(UNICUM_NUM) FROM SCL_NAKL WHERE SUM_POR > 0").toInt();
    const QString partner = db().scalar("SELECT MIN(N_USER) FROM _PARTNER").toString().trimmed();
    // The golden name serves three times: as the trace on failure, as the name of the PDF, and as
    // the golden file to compare with.
    struct Case {
        int id;
        const char *golden;
        TParamArray params;
    };
    // Reports 4 and 5 take their subject from a parameter that is handed in here; the first three
    // are run without any.
    const Case cases[] = {
        {1, "stored_stock_by_groups", {}},
        {2, "stored_partner_list", {}},
        {3, "stored_account_prices", {}},
        {4, "stored_register_document", MakeReportParams({"РеестрУник", document})},
        {5, "stored_partner_card", MakeReportParams({"СправОргКод", partner})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.golden);
        auto form = prepared(c.id, c.params);
        const QString pdf = dir.filePath(QString::fromLatin1(c.golden) + ".pdf");
        form->Export(TReportExport::Pdf, pdf);
        EXPECT_TRUE(marel::testing::PdfPageIsA4(pdf, false));
        EXPECT_TRUE(marel::testing::MatchesGolden(QString::fromLatin1(c.golden), "report.txt",
                                                  marel::testing::PdfLayoutText(pdf)));
    }
}

// One report page of a stored report's text source: a title, a detail of
// Field over Source (a query of Sql) and a page footer with its number.
QString storedReportPageSource(const QString &name, const QString &title, const QString &field, const QString &sql,
                               const QString &pageText)
{
    // The name prefixes every object, so two pages can share one form: "Group" gives GroupReport,
    // GroupQuery and GroupSource. All five values are put in by one call of arg, so a percent sign
    // inside a value is not taken for a placeholder. They land inside quoted strings, where an
    // apostrophe would have to be doubled. The caller writes the enclosing object and its closing
    // end.
    return QStringLiteral(R"(  object %1Report: TQuickReport
    DataSource = %1Source
    PaperSize = A4
    LeftOffsetMM = 15
    TopOffsetMM = 10
    RightOffsetMM = 10
    BottomOffsetMM = 10
  end
  object %1Title: TQRBand
    Width = 690
    Height = 24
    BandType = rbTitle
    object %1TitleText: TProgLabel
      Width = 690
      Height = 17
      Caption = '%2'
    end
  end
  object %1Detail: TQRBand
    Width = 690
    Height = 20
    BandType = rbDetail
    object %1Name: TQRDBText
      Width = 400
      Height = 17
      DataSource = %1Source
      DataField = '%3'
    end
  end
  object %1Foot: TQRBand
    Width = 690
    Height = 24
    BandType = rbPageFooter
    object %1Page: TQRSysData
      Left = 500
      Width = 190
      Height = 17
      Data = qrsPageNumber
      Text = '%5'
    end
  end
  object %1Query: TQuery
    DatabaseName = 'MarelMain'
    SQL.Strings = (
      '%4')
  end
  object %1Source: TDataSource
    DataSet = %1Query
  end
)")
        .arg(name, title, field, sql, pageText);
}

// The texts of each laid-out page, top to bottom.
QList<QStringList> storedReportPageTexts(const pr::BandReport &report)
{
    // Pointers are collected instead of copies. They point into the report's own pages and are
    // used only while those pages stay unchanged.
    QList<QStringList> pages;
    for (const pr::LaidPage &page : report.pages()) {
        QList<const pr::PageItem *> items;
        for (const pr::PageItem &item : page.items)
            if (item.kind == pr::PageItem::Text)
                items.append(&item);
        // Only the top edge is compared. A stable sort keeps texts of equal height in layout
        // order: tops of 40, 10 and 40 come out as the 10, then the two 40s as they were laid out.
        std::stable_sort(items.begin(), items.end(), [](const pr::PageItem *a, const pr::PageItem *b) {
            return a->rect.top() < b->rect.top();
        });
        QStringList texts;
        for (const pr::PageItem *item : items)
            texts << item->text.trimmed();
        pages << texts;
    }
    return pages;
}

// One form with two report pages must print both, in the order they stand in the form, in the
// preview's layout and in the PDF alike.
TEST_P(StoredReportRunTest, EveryReportPagePrintsInOrder)
{
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    // the warehouses, then the goods groups
    const QString source =
        QStringLiteral("object TIDesignForm\n  Caption = 'Склады и группы'\n")
        + storedReportPageSource("Warehouse", "Перечень складов", "NAME_SCLAD",
                                 "select NAME_SCLAD from SCLAD_R order by NAME_SCLAD", "Страница ")
        + storedReportPageSource("Group", "Перечень групп товаров", "NGROUP_TVR",
                                 "select distinct NGROUP_TVR from SCL_ARTC order by NGROUP_TVR", "Лист ")
        + QStringLiteral("end\n");
    // formFromText takes bytes, so the source with its Russian texts is first converted to code
    // page 1251. Sources in plain ASCII, as in the stream tests below, are passed as they are.
    const QByteArray blob = pr::writeStoredReport(pr::formFromText(mrl::codepage::toCp1251(source)));
    // The report goes through the real table, so prepared(9) reads it by way of the catalogue just
    // like a demo report.
    db().exec("INSERT INTO FR_REPORTS (IDREPORT, NMREPORT, IDNODE, REPDATA) VALUES (9, 'Склады и группы', 1, :d)",
              {{"d", blob}});
    // Reads the first column of a query as trimmed strings, giving an expectation that does not
    // pass through the report.
    const auto column = [this](const char *sql) {
        QStringList list;
        mrl::db::Query q(db(), QString::fromUtf8(sql));
        q.exec();
        while (q.next())
            list << q.value(0).toString().trimmed();
        return list;
    };
    const QStringList warehouses = column("SELECT NAME_SCLAD FROM SCLAD_R ORDER BY NAME_SCLAD");
    const QStringList groups = column("SELECT DISTINCT NGROUP_TVR FROM SCL_ARTC ORDER BY NGROUP_TVR");
    // A list of one row would be equal in any order, so at least two are required of both.
    ASSERT_GE(warehouses.size(), 2);
    ASSERT_GE(groups.size(), 2);
    // The page number is added to the footer's text and runs on through the whole print: the
    // second report page ends with 2, not with 1. This also expects each list to fit on one sheet.
    const QStringList first = QStringList{"Перечень складов"} + warehouses + QStringList{"Страница 1"};
    const QStringList second = QStringList{"Перечень групп товаров"} + groups + QStringList{"Лист 2"};

    auto form = prepared(9);
    EXPECT_EQ(form->ReportPageCount(), 2);
    // the preview's pages
    form->WithReportHooks([&] { form->Report().layoutOnPage(); });
    // Title, rows and footer are compared as whole lists, so an extra text on a page fails as much
    // as a missing one.
    EXPECT_EQ(storedReportPageTexts(form->Report()), (QList<QStringList>{first, second}));

    // the PDF: a page each, in order
    const QString pdf = dir.filePath("two.pdf");
    form->Export(TReportExport::Pdf, pdf);
    // The text of the PDF has a form feed between pages. Whatever is blank after the last page's
    // text is no page and is dropped, before the count is checked.
    QStringList pdfPages = QString::fromUtf8(marel::testing::PdfLayoutText(pdf)).split(u'\f', Qt::SkipEmptyParts);
    while (!pdfPages.isEmpty() && pdfPages.last().trimmed().isEmpty())
        pdfPages.removeLast();
    ASSERT_EQ(pdfPages.size(), 2);
    // Blank lines and indents only reflect the spacing on the sheet, so the lines are compared
    // trimmed and without the empty ones. The expected lists are the same ones the layout was held
    // against.
    for (int k = 0; k < 2; ++k) {
        QStringList lines;
        for (const QString &line : pdfPages[k].split(u'\n'))
            if (!line.trimmed().isEmpty())
                lines << line.trimmed();
        EXPECT_EQ(lines, k == 0 ? first : second) << "page " << k + 1;
    }
}

// Tries the import in a separate Python process. The answer is also false when Python cannot be
// started or does not finish in 30 seconds, since waitForFinished then returns false and the exit
// code is not consulted. A failed import ends with a nonzero exit code.
bool StoredReportHasOpenpyxl()
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The two files are read back by tools outside the program, so an error shared by its writer and
// reader cannot go unnoticed.
TEST_P(StoredReportRunTest, SpreadsheetAndCsvHoldWhatTheTablesHold)
{
    if (!StoredReportHasOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    const QString group = stockGroup();
    chooseGroup(group);
    // One prepared report serves both exports, so both are held against the same rows.
    auto form = prepared(1);
    const QString xlsx = dir.filePath("stock.xlsx");
    const QString csv = dir.filePath("stock.csv");
    form->Export(TReportExport::Xlsx, xlsx);
    form->Export(TReportExport::Csv, csv);

    // independent SQL: code, name, stock of the group's goods, warehouse by warehouse
    QStringList expected;
    // The sort order is part of the expectation, because the lists are compared position by
    // position: by warehouse name, then goods name, then code.
    mrl::db::Query q(db(), "SELECT a.COD_ARTIC, a.NAME_ARTIC, a.KON_KOLCH FROM SCL_ARTC a"
                           " JOIN SCLAD_R s ON s.ID_SCLAD = a.ID_SCLAD WHERE a.NGROUP_TVR = :g"
                           " ORDER BY s.NAME_SCLAD, a.NAME_ARTIC, a.COD_ARTIC");
    q.bind("g", group);
    q.exec();
    // Each goods row becomes "code|name|stock". The number is written with at most six significant
    // digits, as "%g" does in the script, so a stock of 12.50 reads 12.5 on both sides.
    while (q.next())
        expected << QStringLiteral("%1|%2|%3").arg(q.value(0).toString().trimmed(), q.value(1).toString().trimmed())
                        .arg(q.value(2).toDouble());
    ASSERT_FALSE(expected.isEmpty());

    // rows whose fourth cell is a number are the goods rows
    const QString script = QStringLiteral(R"(
import csv, json, sys, openpyxl
def rows_of(cells):
    out = []
    for r in cells:
        r = list(r) + [None] * 5
        if isinstance(r[3], (int, float)) and not isinstance(r[3], bool) and r[0]:
            out.append("%s|%s|%s" % (r[0], r[1], ("%g" % r[3])))
    return out
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
book = rows_of([c.value for c in row] for row in ws.iter_rows())
def num(t):
    try:
        return float(t.replace(",", ""))
    except ValueError:
        return None
with open(sys.argv[2], encoding="utf-8-sig", newline="") as f:
    text = rows_of([c if i != 3 else num(c) for i, c in enumerate(r)] for r in csv.reader(f, delimiter=";"))
print(json.dumps([book, text], ensure_ascii=False))
)");
    // The script pads each row with None, so that the fourth cell exists even in a short row. It
    // excludes bool, which Python counts as an int, and rows with an empty first cell. In the CSV
    // it drops the byte order mark and takes commas out of the fourth cell, so "1,250.5" becomes
    // 1250.5; text that is no number becomes None and its row is left out.
    const QJsonArray both = mrl::officetest::runPython(script, {xlsx, csv}).array();
    ASSERT_EQ(both.size(), 2);
    // Index 0 is the workbook and index 1 the CSV, in the order in which the script prints them.
    for (int k = 0; k < 2; ++k) {
        QStringList got;
        for (const auto &v : both.at(k).toArray())
            got << v.toString();
        EXPECT_EQ(got, expected) << (k == 0 ? "xlsx" : "csv");
    }
}

// Goes through the program's own list of exports, so a format added to that list is tried here
// without a change to the test.
TEST_P(StoredReportRunTest, OtherExportsWriteTheirFiles)
{
    chooseGroup(stockGroup());
    auto form = prepared(1);
    for (const TReportExportInfo &info : ReportExports()) {
        SCOPED_TRACE(info.extension.toStdString());
        const QString path = dir.filePath("out." + info.extension);
        // Export returns the files it wrote. There may be several for one format, so each is
        // checked, and an empty list stops the test.
        const QStringList files = form->Export(info.kind, path);
        ASSERT_FALSE(files.isEmpty());
        for (const QString &f : files)
            EXPECT_GT(QFileInfo(f).size(), 0) << f.toStdString();
    }
    // the dot-matrix text: IBM866, a form feed after each page
    QFile text(dir.filePath("out.prn"));
    // This file was written by the loop above; if no export in the list had the extension "prn",
    // opening it would fail here.
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QByteArray bytes = text.readAll();
    // The form feeds are counted in the raw bytes, before decoding, and must equal the number of
    // laid-out pages.
    EXPECT_EQ(bytes.count('\f'), form->Report().pageCount());
    QStringDecoder ibm866("IBM866");
    // The Russian words appear only if the bytes really are in IBM866; in another Cyrillic code
    // page they would decode to different letters.
    EXPECT_TRUE(QString(ibm866.decode(bytes)).contains(QStringLiteral("Всего по группе")));
}

// The session's way: the main connection by its name, the rights of its
// login checked again when a report runs, the window's parameters handed in.
TEST_P(StoredReportRunTest, APlaceMenuRunsItsReportWithTheWindowsParameters)
{
    // The logins must exist before the seller is added and before the second part of the test
    // connects as that seller.
    installLogins();
    const QString password = QStringLiteral("Пароль-1");
    const QString seller = addLogin("seller", password);
    const QString role = addRole("sellers", {seller});
    db().exec("INSERT INTO SEC_GROUP (COD_GROUP, NAME_GRP) VALUES (:g, :g)", {{"g", role}});
    // FR_DENIED names a menu item and not a report. Denying item 4 to the group is what makes
    // RunReportById(3) refuse the seller further down.
    db().exec("INSERT INTO FR_DENIED (GROUP_ID, IDITEM) SELECT GROUP_ID, 4 FROM SEC_GROUP WHERE COD_GROUP = :g",
              {{"g", role}});
    const int document = db().scalar("SELECT MIN(UNICUM_NUM) FROM SCL_NAKL WHERE SUM_POR > 0").toInt();
    QList<QVariant> ran;
    // Takes the place of the report's normal output and notes the document parameter, so the test
    // sees both that a report came out and what it was given.
    SetStoredReportOutput([&ran](TFReportForm &form) { ran << form.Params().GetParam("РеестрУник"); });
    // Holds a connection under the fixed name MARELMAIN for the length of a block. The destructor
    // removes it, so the owner's session is gone before the seller's is opened under the same
    // name.
    struct SessionMain {
        explicit SessionMain(const mrl::db::ConnectionParams &p) : db(mrl::db::Database::open(p, "MARELMAIN")) {}
        ~SessionMain() { db.remove(); }
        mrl::db::Database db;
    };
    {
        // The first session has the rights of the owner, to whom nothing is denied.
        SessionMain main(params());
        mrl::db::ReportData::mapDatabaseName(QStringLiteral("MarelMain"), db().name());
        QMenu menu;
        // The parameters are given as a function and not as a list. It holds its own copy of the
        // document number.
        BuildPlaceReportMenu(&menu, 10, [document] { return MakeReportParams({"РеестрУник", document}); });
        ASSERT_EQ(reportMenuTexts(menu), QStringList{"Накладная из реестра"});
        menu.actions().at(0)->trigger();
        // The number arrived through the menu, the parameter function and the form, which is the
        // whole path from a window to its report.
        EXPECT_EQ(ran, QList<QVariant>{document});
        // a report of dialog pages only shows its dialogs and previews nothing
        const QByteArray dialogOnly = pr::writeStoredReport(pr::formFromText(
            "object TIDesignForm\n  object DialogPage1: TfrxDialogPage\n    Caption = 'D'\n  end\nend\n"));
        db().exec("INSERT INTO FR_REPORTS (IDREPORT, NMREPORT, IDNODE, REPDATA) VALUES (9, 'D', 1, :d)", {{"d", dialogOnly}});
        db().exec("INSERT INTO FR_MENU (IDITEM, NMITEM, IDREPORT, IDPLACE, NUMORD) VALUES (9, 'D', 9, 1, 9)");
        int dialogs = 0;
        // The runner counts its calls and accepts at the same time: the counter is above zero
        // after the increment, so the result is true.
        SetDialogPageRunner([&dialogs](QDialog &, TfrxDialogPage &) { return ++dialogs > 0; });
        RunReportById(9);
        EXPECT_EQ(dialogs, 1);
        // Still 1 from the menu run above, so the dialog-only report did not reach the output
        // hook.
        EXPECT_EQ(ran.size(), 1);
        // A number that no report has must end in an error with this exact text; coming back
        // normally is the failure.
        try {
            RunReportById(99);
            ADD_FAILURE();
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8("Указан код несуществующего отчета. Обратитесь к адинистратору."));
        }
    }
    {
        // The second session logs in as the seller, whose group was denied an item above.
        SessionMain main(paramsAs(seller, password));
        mrl::db::ReportData::mapDatabaseName(QStringLiteral("MarelMain"), db().name());
        try {
            RunReportById(3); // denied to the seller's group: not offered, not run
            ADD_FAILURE();
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8("Отчет \"Учетные цены товаров\" Вам не разрешен"));
        }
    }
    // TearDown does not reset this hook, and it refers to the local list, so it is cleared before
    // that list goes away.
    SetStoredReportOutput({});
}

// A filter set in the window must arrive as a parameter and give a value to the marker in the SQL.
// With the filter switched off, the marker has no value and the report must not run.
TEST_P(StoredReportRunTest, TheGlobalFilterReachesADataSetsMarker)
{
    const QString article = db().scalar("SELECT MIN(COD_ARTIC) FROM SCL_ARTC").toString().trimmed();
    const QByteArray text = mrl::codepage::toCp1251(QStringLiteral(R"(object TIDesignForm
  object DialogPage1: TfrxDialogPage
    Caption = 'D'
  end
  object GoodsQuery: TQuery
    DatabaseName = 'MarelMain'
    SQL.Strings = (
      'select distinct COD_ARTIC from SCL_ARTC where COD_ARTIC = :ОТБТВР')
  end
end
)"));
    const QByteArray blob = pr::writeStoredReport(pr::formFromText(text));
    SetDialogPageRunner([](QDialog &, TfrxDialogPage &) { return true; });
    // Describes one state of the filter and what the query then returns.
    struct Case {
        const char *what;
        bool goodsSwitch;
        bool allWarehouses;
        QStringList rows; // empty: the marker has no value
    };
    // The two rows differ in the warehouse choice as well, so the limited and the unlimited case
    // are both covered: the first has warehouses 1 and 3, the second all.
    const Case cases[] = {
        {"the goods switch on", true, false, {article}},
        {"the goods switch off", false, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TFilterMenuState menu;
        menu.SetChecked(QStringLiteral("N43"), c.goodsSwitch);
        TOtborValues values;
        // The article is filled in for both cases, so it is the menu switch alone that decides
        // whether the marker gets a value.
        values.Article = article;
        TRegisterFilterSession filter;
        filter.menu = &menu;
        filter.values = &values;
        filter.allWarehouses = c.allWarehouses;
        // These are also given when all warehouses are chosen. The parameters must then be absent
        // in spite of them.
        filter.warehouseIds = {QStringLiteral("1"), QStringLiteral("3")};
        TFReportForm form(SessionReportSetup(filter));
        form.Load({1, QStringLiteral("Отбор"), blob, true});
        // The filter's parameters are already there after Load, before any dialog or query has
        // run.
        EXPECT_EQ(form.Params().GetParam("ОТБТВР_ВКЛ").toBool(), c.goodsSwitch);
        EXPECT_EQ(form.Params().IndexOfName("ОТБСКЛАД_КОЛ") >= 0, !c.allWarehouses);
        // Two identifiers, "1" and "3", become the text "1,3" and the count 2.
        if (!c.allWarehouses) {
            EXPECT_EQ(form.Params().GetParam("ОТБСКЛАД").toString(), QStringLiteral("1,3"));
            EXPECT_EQ(form.Params().GetParam("ОТБСКЛАД_КОЛ").toInt(), 2);
        }
        if (c.rows.isEmpty()) {
            // The error has to name the marker, so that a user can tell which filter is missing.
            try {
                form.Prepare();
                ADD_FAILURE() << "a marker without a value ran";
            } catch (const mrl::Error &e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("ОТБТВР"))) << e.message().toStdString();
            }
            continue;
        }
        ASSERT_TRUE(form.Prepare());
        // The query belongs to the form's document, so its rows are read while the form is alive
        // and after Prepare has opened them.
        auto *query = qobject_cast<pr::TQuery *>(form.Document().findElement(QStringLiteral("GoodsQuery")));
        ASSERT_NE(query, nullptr);
        ASSERT_NE(query->rows(), nullptr);
        QStringList got;
        for (query->rows()->first(); !query->rows()->eof(); query->rows()->next())
            got << query->rows()->field(0).value().toString().trimmed();
        EXPECT_EQ(got, c.rows);
    }
}

// Moving through the grid must run the script's OnClick, with the data set already on the new row,
// and a double click must run OnDblClick and close the dialog.
TEST_P(StoredReportRunTest, TheDialogGridsRowChangeCallsTheScript)
{
    // The script leaves its results in report parameters, where the test can read them after the
    // dialog has closed. Doubled apostrophes stand for single ones inside the form's quoted
    // strings.
    const QByteArray text = mrl::codepage::toCp1251(QStringLiteral(R"(object TIDesignForm
  object DialogPage1: TfrxDialogPage
    Caption = 'D'
    object DBGrid1: TfrxDBGridControl
      Width = 300
      Height = 200
      DataSet = GroupsQuery
      AutoOpenDataSet = True
    end
  end
  object Report: TQRScripter
    ScriptLanguage = 'JScript'
    Lines.Strings = (
      'var clicks = 0;'
      'DBGrid1.OnClick = function (Sender) {'
      '  clicks = clicks + 1;'
      '  Set(''Группа'', GroupsQuery.Fields.Item(''NGROUP_TVR'').Value);'
      '};'
      'DBGrid1.OnDblClick = function (Sender) { Set(''Щелчков'', clicks); };')
  end
  object GroupsQuery: TQuery
    DatabaseName = 'MarelMain'
    SQL.Strings = (
      'select NGROUP_TVR from SCL_ARTC group by NGROUP_TVR order by NGROUP_TVR')
  end
end
)"));
    // The same query as in the form, so that row 2 of the grid and entry 2 of this list are the
    // same group.
    const QStringList groups = [&] {
        QStringList list;
        mrl::db::Query q(db(), "SELECT NGROUP_TVR FROM SCL_ARTC GROUP BY NGROUP_TVR ORDER BY NGROUP_TVR");
        q.exec();
        while (q.next())
            list << q.value(0).toString();
        return list;
    }();
    // The user's steps go as far as row index 2, which needs three groups.
    ASSERT_GE(groups.size(), 3);
    // the user steps down two rows, then double-clicks
    SetDialogPageRunner([](QDialog &dialog, TfrxDialogPage &) {
        auto *grid = dialog.findChild<mrl::ui::DataGrid *>(QStringLiteral("DBGrid1"));
        EXPECT_NE(grid, nullptr);
        if (!grid)
            return false;
        // Two separate moves, because each change of the current row has to call the script once
        // more.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        grid->setCurrentIndex(grid->model()->index(2, 0));
        emit grid->doubleClicked(grid->model()->index(2, 0));
        // The double click itself must have accepted the dialog. If it did not, this returns
        // false, Prepare reports a cancel and the test stops at the assertion below.
        return dialog.result() == QDialog::Accepted;
    });
    TFReportForm form(SessionReportSetup());
    form.Load({1, QStringLiteral("Группы"), pr::writeStoredReport(pr::formFromText(text)), true});
    ASSERT_TRUE(form.Prepare());
    // The last move decides: the group of row 2 has overwritten that of row 1.
    EXPECT_EQ(form.Params().GetParam("Группа").toString(), groups.at(2));
    // A lower bound, so a further row change, for instance while the dialog opens, does not
    // matter.
    EXPECT_GE(form.Params().GetParam("Щелчков").toInt(), 2);
}

// The parameterised tests above need this instantiation to run at all. The plain tests below work
// without the fixture and its database.
MAREL_DB_ENGINES(StoredReportRunTest);

TEST(StoredReportStream, BadBlobsAreRefusedNamingTheReport)
{
    const pr::FormObject root = pr::formFromText("object TIDesignForm\n  Caption = 'x'\nend\n");
    const QByteArray good = pr::writeStoredReport(root);
    QByteArray otherVersion = good;
    // The stream opens with the six letters MRLREP, so index 6 is the version byte. The expected
    // message repeats the 9 written here.
    otherVersion[6] = 9;
    // One changed byte anywhere in the stream no longer matches the check sum.
    QByteArray changed = good;
    // Flipping one bit makes sure the byte differs from what it was, whatever its value.
    changed[changed.size() - 3] = char(changed.at(changed.size() - 3) ^ 0x20);
    struct Case {
        const char *what;
        QByteArray blob;
        const char *message;
    };
    // Each kind of damage has its own wording, compared in full, because it tells the user whether
    // to save the report again, create it anew or restore it from a copy.
    const Case cases[] = {
        {"empty", QByteArray(), "Отчет \"Р\" пуст: его нужно сохранить заново"},
        {"foreign XML", "<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport Version=\"4.7.34\"/>",
         "Отчет \"Р\" сохранен в формате другого генератора отчетов (.fr3) и не может быть выполнен: его нужно создать "
         "заново"},
        {"not ours", "PK\x03\x04 something else", "Отчет \"Р\" поврежден: это не отчет программы"},
        {"wrong version", otherVersion, "Отчет \"Р\" сохранен версией 9 формата, программа читает версию 2"},
        {"changed byte", changed,
         "Отчет \"Р\" поврежден: его контрольная сумма не сходится, отчет нужно восстановить из копии или сохранить "
         "заново"},
    };
    // Load itself must refuse; Prepare is never reached. Every case has a new form, so nothing is
    // left over from the one before.
    for (const Case &c : cases) {
        TFReportForm form(SessionReportSetup());
        try {
            form.Load({1, QStringLiteral("Р"), c.blob, true});
            ADD_FAILURE() << c.what;
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.what;
        }
    }
    // a stream cut short is damaged, whatever the cut
    for (qsizetype cut : {qsizetype(9), good.size() / 2, good.size() - 1}) {
        TFReportForm form(SessionReportSetup());
        try {
            form.Load({1, QStringLiteral("Р"), good.left(cut), true});
            ADD_FAILURE() << cut;
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("Отчет \"Р\" поврежден: "))) << e.message().toStdString();
        }
    }
}

// Reports stored before the check sum (version 1: the header and the stream
// alone) still read.
TEST(StoredReportStream, AReportStoredWithoutACheckSumStillReads)
{
    const pr::FormObject root = pr::formFromText("object TIDesignForm\n  Caption = 'старый'\nend\n");
    // The length 8 is given explicitly because the header ends with a zero byte, at which a plain
    // C string would stop after seven.
    const QByteArray old = QByteArray("MRLREP\x01\x00", 8) + pr::writeFormStream(root);
    // Both forms of storage must give back an equal tree, so the old header and the current one
    // are read alike.
    EXPECT_EQ(pr::readStoredReport(old, QStringLiteral("Р")), root);
    EXPECT_EQ(pr::readStoredReport(pr::writeStoredReport(root), QStringLiteral("Р")), root);
}

TEST(StoredReportStream, ARowWithoutAStreamIsAnEmptyReportWithItsName)
{
    TFReportForm form(SessionReportSetup());
    // The last value says that the row has no stream at all. With true and the same empty bytes,
    // Load refuses the report, as the "empty" case above shows.
    form.Load({7, QStringLiteral("Пустой"), QByteArray(), false});
    EXPECT_EQ(form.ReportPageCount(), 1);
    EXPECT_EQ(form.DialogPageCount(), 0);
    // The form is built from nothing but the row's name, and that name becomes the report's title.
    EXPECT_EQ(form.Document().FindReport()->ReportTitle, QStringLiteral("Пустой"));
}

TEST(ReportMenuBuild, OwnItemsStayWithOneSeparatorBeforeTheReports)
{
    // An entry holds its item number, its text, the report number and its children. The second has
    // report 0 and serves as a submenu for the third.
    const QList<TReportMenuEntry> reports{{1, "Остатки", 5, {}}, {2, "Прочее", 0, {{3, "Цены", 6, {}}}}};
    QMenu popup;
    popup.addAction("Своя команда");
    QList<int> ran;
    const auto run = [&ran](int id) { ran << id; };
    // The second round must replace what the first one added and leave the window's own command
    // alone.
    for (int round = 0; round < 2; ++round) // a rebuild adds no second separator
        BuildReportMenu(&popup, reports, false, run);
    EXPECT_EQ(reportMenuTexts(popup), (QStringList{"Своя команда", "-", "Остатки", "Прочее"}));
    // Position 3 is the submenu, after the own command, the separator and the first report. Its
    // item passes on the report number 6, not its item number 3.
    popup.actions().at(3)->menu()->actions().at(0)->trigger();
    EXPECT_EQ(ran, QList<int>{6});

    QMenu empty;
    // With nothing to offer and the flag false, a disabled line says so.
    BuildReportMenu(&empty, {}, false, run);
    EXPECT_EQ(reportMenuTexts(empty), QStringList{"Отсутствуют доступные отчеты(off)"});
    // With the flag true, the line from the build before is taken away and the menu itself is
    // hidden.
    BuildReportMenu(&empty, {}, true, run);
    EXPECT_TRUE(empty.actions().isEmpty());
    EXPECT_FALSE(empty.menuAction()->isVisible());
    // In a menu with commands of its own, the reports go together with their separator, and only
    // the window's command remains.
    BuildReportMenu(&popup, {}, true, run);
    EXPECT_EQ(reportMenuTexts(popup), QStringList{"Своя команда"});
}

} // namespace
} // namespace tvrx
