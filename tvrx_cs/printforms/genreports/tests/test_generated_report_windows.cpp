// The chooser of generated reports and the OLAP report editor, offscreen:
// what "Добав" stores, what "Выполнить" answers, and which page the editor
// may move to with a good, empty, failing or writing SQL text.

#include "tvrx_cs/printforms/genreports/GeneratedReportWindows.h"

#include "client/LocalTables.h"
#include "clientui/MessageDlg.h"
#include "platform/db/ReportData.h"
#include "server/DemoCompany.h"
#include "tvrx_cs/printforms/tests/CubeReportGateFixture.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// Messages and prompts answered without a screen, and kept.
class GenReportsResponders {
public:
    // Each setter returns the responder it replaces, kept here so that the destructor can put it
    // back. The new ones capture this object, so they must not stay installed after it is gone.
    GenReportsResponders()
    {
        m_messages = SetMessageResponder([this](const TMessageRequest &r) {
            shown << r.text;
            return answer;
        });
        m_inputs = SetInputResponder([this](const QString &, const QString &, QString &value) {
            // Every input prompt is accepted with this text, which is how added reports get their
            // description.
            value = description;
            return true;
        });
    }
    ~GenReportsResponders()
    {
        SetMessageResponder(m_messages);
        SetInputResponder(m_inputs);
    }
    // Texts are kept in the order shown. The two answers below are read at each call, so a test
    // may change them midway.
    QStringList shown;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    QString description = QStringLiteral("Платежи");

private:
    TMessageResponder m_messages;
    TInputResponder m_inputs;
};

// One file lies in the reports folder and one outside it. The first is listed by its bare name,
// the second by its whole path.
TEST(GeneratedReportChooser, AddStoresAReportsFolderFileByNameAndOkAnswersItsFile)
{
    QTemporaryDir dir;
    const QString reports = dir.filePath("reports"), other = dir.filePath("other");
    ASSERT_TRUE(QDir().mkpath(reports) && QDir().mkpath(other));
    GenReportsResponders responders;
    TChooseRSReport dialog(OpenLocalDatabase(dir.path(), QStringLiteral("GenReportsChooser")), reports,
                           {true, true, true});
    dialog.SelectTab(OlapReportsTab);
    for (const QString &file : {reports + "/Платежи по месяцам.cbf", other + "/Налоги.cbf"}) {
        // Replaces the file dialog for this pass, so AddClick takes the file without a screen.
        dialog.chooseFile = [file](QWidget *) { return file; };
        dialog.AddClick();
    }
    QTableWidget *grid = dialog.Grid();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 1)->text(), "Платежи по месяцам.cbf");
    EXPECT_EQ(grid->item(1, 1)->text(), other + "/Налоги.cbf");
    // Column 0 is the description given by the input responder, column 1 the stored path.
    EXPECT_EQ(grid->item(0, 0)->text(), "Платежи");

    grid->setCurrentCell(0, 0);
    dialog.OkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The list has only the bare name; OK joins it with the reports folder again.
    EXPECT_EQ(dialog.ChosenPath(), reports + "/Платежи по месяцам.cbf");

    // Another tab shows only its own rows.
    dialog.SelectTab(FormReportsTab);
    EXPECT_EQ(grid->rowCount(), 0);

    // Edited in place: kept in the list; a path it cannot keep whole is refused and the cell put back.
    dialog.SelectTab(OlapReportsTab);
    ASSERT_EQ(grid->rowCount(), 2);
    grid->item(1, 0)->setText("Налоги по кварталам");
    // A second connection to the same folder reads the row, which proves that the edit reached the
    // table and not just the grid.
    EXPECT_EQ(TGeneratedReportList(OpenLocalDatabase(dir.path(), QStringLiteral("GenReportsCheck"))).Rows(OlapReportsTab)[1].description,
              "Налоги по кварталам");
    // 200 characters exceed the limit of 144 named in the message, so the former path must come
    // back into the cell.
    grid->item(1, 1)->setText(QString(200, QLatin1Char('a')));
    ASSERT_FALSE(responders.shown.isEmpty());
    EXPECT_TRUE(responders.shown.last().startsWith("Путь к файлу отчета длиннее 144 символов"));
    EXPECT_EQ(grid->item(1, 1)->text(), other + "/Налоги.cbf");

    // Deleting asks first; "No" keeps the row.
    grid->setCurrentCell(1, 0);
    responders.answer = QMessageBox::No;
    dialog.DelClick();
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(responders.shown.last(), "Удалить отчет?");
    // The same row is still current, so the second DelClick asks about it again and this time
    // removes it.
    responders.answer = QMessageBox::Ok;
    dialog.DelClick();
    EXPECT_EQ(grid->rowCount(), 1);
}

TEST(GeneratedReportChooser, ARowWithoutAPathClosesWithCancelAndRightsDisableButtons)
{
    QTemporaryDir dir;
    mrl::db::Database local = OpenLocalDatabase(dir.path(), QStringLiteral("GenReportsRights"));
    TGeneratedReportList(local).Add(OlapReportsTab, "x", "a.cbf");
    // Makes a row that is listed but has no file to answer with.
    local.exec("UPDATE REP_TBL SET PATH = NULL");
    GenReportsResponders responders;
    TChooseRSReport dialog(local, dir.path(), {true, false, false});
    dialog.SelectTab(OlapReportsTab);
    dialog.Grid()->setCurrentCell(0, 0);
    dialog.OkClick();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.ChosenPath().isEmpty());

    EXPECT_FALSE(dialog.Button(2)->isEnabled()); // "Добав"
    EXPECT_FALSE(dialog.Button(3)->isEnabled()); // "Удал"
    EXPECT_FALSE(dialog.Button(6)->isEnabled()); // "Разработка"
    EXPECT_EQ(dialog.Grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Called directly, past the disabled button: the handler checks the right itself and answers
    // with a message.
    dialog.EditClick();
    EXPECT_EQ(responders.shown.value(0), "Вам запрещено редактирование отчетов");

    // Same list, but with the last right granted: on tab 3 editing gives a hint and opens no
    // editor.
    TChooseRSReport designer(local, dir.path(), {true, false, true});
    designer.SelectTab(3);
    designer.EditClick();
    EXPECT_EQ(responders.shown.value(1), GeneratedReportEditHint());

    // A listed file that does not exist: the editor opens empty, the chooser closes.
    local.exec("UPDATE REP_TBL SET PATH = 'absent.cbf'");
    designer.SelectTab(OlapReportsTab);
    designer.Grid()->setCurrentCell(0, 0);
    designer.EditClick();
    EXPECT_EQ(designer.result(), QDialog::Rejected);
    TvRptEditor *editor = nullptr;
    // EditClick hands back no pointer, so the editor is looked up among the top-level windows.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<TvRptEditor *>(w))
            editor = e;
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->SqlCommand()->toPlainText().isEmpty());
    EXPECT_EQ(editor->windowTitle(), "Создание OLAP отчета (Новый)");
    // Still the two messages from above: the absent file was passed over without a third.
    EXPECT_EQ(responders.shown.size(), 2);
    // The editor sets WA_DeleteOnClose, so closing it also frees it.
    editor->close();
}

// Adds nothing to the fixture; it gives the editor's tests a suite name of their own.
class GeneratedReportEditorTest : public CubeReportGateFixture {};

TEST_P(GeneratedReportEditorTest, TheReportPageOpensOnlyOnAReadingSelect)
{
    GenReportsResponders responders;
    TvRptEditor editor;
    EXPECT_EQ(editor.windowTitle(), "Создание OLAP отчета (Новый)");
    editor.ReportNameEdit()->setText("Платежи");
    EXPECT_EQ(editor.windowTitle(), "Создание OLAP отчета (Платежи)");

    const struct {
        const char *sql;
        bool opens;
        // Null means that some message must appear but its wording is not compared.
        const char *message;
    } cases[] = {
        {"   ", false, "Необходимо написать SQL выражение"},
        {"select * from NO_SUCH_TABLE", false, nullptr},
        {"DELETE FROM SCL_PLAT", false, nullptr},
        {"select 1; delete from SCL_PLAT", false, nullptr},
        {"select MY_ORG, SUM_POR from SCL_PLAT order by MY_ORG", true, nullptr},
    };
    // The one readable query stands last, so the report page is still open for the grid check
    // after the loop.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        responders.shown.clear();
        // Each case starts on the first page; ChangePage would answer true without running the SQL
        // if page 1 were showing.
        editor.ChangePage(0);
        editor.SqlCommand()->setPlainText(c.sql);
        EXPECT_EQ(editor.ChangePage(1), c.opens);
        EXPECT_EQ(editor.Pages()->currentIndex(), c.opens ? 1 : 0);
        // A refusal must show a message, and a success must show none.
        EXPECT_EQ(responders.shown.isEmpty(), c.opens);
        if (c.message) {
            EXPECT_EQ(responders.shown.value(0), c.message);
        }
        // The table keeps its two rows through every case, so neither the plain DELETE nor the one
        // behind "select 1;" was carried out.
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_PLAT"), "2");
    }
    // The cast succeeds only for the plain grid, the page used while no factory is installed.
    auto *grid = qobject_cast<QTableWidget *>(editor.ReportPage()->widget());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 2);
}

TEST_P(GeneratedReportEditorTest, AFileWhoseSqlFailsFallsBackToTheFirstPage)
{
    GenReportsResponders responders;
    QTemporaryDir dir;
    // This file reads well; only its SQL fails. That separates it from the damaged file further
    // down.
    TCubeReportInit bad;
    bad.CommandText = {"select * from NO_SUCH_TABLE"};
    bad.ReportName = "Сломанный";
    bad.SliceData = "<slice/>";
    bad.SaveToFile(dir.filePath("bad.cbf"));

    TvRptEditor editor;
    editor.SqlCommand()->setPlainText("select SUM_POR from SCL_PLAT");
    // The report page must be showing before the file is opened, because only then does OpenReport
    // run the SQL at once.
    ASSERT_TRUE(editor.ChangePage(1));
    editor.OpenReport(dir.filePath("bad.cbf"));
    EXPECT_EQ(editor.Pages()->currentIndex(), 0);
    // Text and name are those of the new file although its rows could not be read; just the page
    // falls back.
    EXPECT_EQ(editor.SqlCommand()->toPlainText(), "select * from NO_SUCH_TABLE");
    EXPECT_EQ(editor.windowTitle(), "Создание OLAP отчета (Сломанный)");
    EXPECT_EQ(responders.shown.size(), 1);

    // A damaged file names itself and changes nothing.
    QFile cut(dir.filePath("cut.cbf"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // The first 40 bytes alone do not load, and the error comes before the editor's report is
    // replaced.
    cut.write(bad.ToBytes().left(40));
    cut.close();
    editor.OpenReport(cut.fileName());
    EXPECT_TRUE(responders.shown.last().contains("cut.cbf"));
    EXPECT_EQ(editor.Report().ReportName, "Сломанный");

    // Saved and read back: what the editor held.
    editor.SqlCommand()->setPlainText("select MY_ORG\nfrom SCL_PLAT");
    editor.SaveReport(dir.filePath("again.cbf"));
    const TCubeReportInit again = TCubeReportInit::LoadFromFile(dir.filePath("again.cbf"));
    // Each line of the memo becomes one entry of the command.
    EXPECT_EQ(again.CommandText, QStringList({"select MY_ORG", "from SCL_PLAT"}));
    // The layout of the broken file survives: the first page is showing, so SaveReport does not
    // ask the report page, which still has the empty layout of the first query.
    EXPECT_EQ(again.SliceData, "<slice/>");
    editor.NewReport();
    EXPECT_TRUE(editor.SqlCommand()->toPlainText().isEmpty());
    EXPECT_EQ(editor.windowTitle(), "Создание OLAP отчета (Новый)");
}

TEST_P(GeneratedReportEditorTest, TheDemoReportFileRunsOnTheDemoCompany)
{
    const TCubeReportInit demo = TCubeReportInit::LoadFromFile(QString::fromUtf8(GENREPORTS_DEMO_CBF));
    EXPECT_EQ(demo.ReportName, "Платежи по месяцам");
    EXPECT_TRUE(demo.SliceData.contains("#Month_DATE_P_POR"));
    mrl::db::Database d = db();
    // A fixed date keeps the demo payments the same on every run.
    srv::FillDemoCompany(d, QDate(2026, 12, 17));
    const mrl::db::ResultTable rows = OpenCubeReportData(demo);
    // PostgreSQL gives unquoted names in lower case; the cube finds fields without regard to case.
    EXPECT_EQ(rows.fields.join(',').toUpper(), "DATE_P_POR,MY_ORG,VID_DOC,PRIHOD,RASHOD");
    // The two own firms' payments of the two years before.
    EXPECT_GE(rows.rowCount(), 32);
    double in = 0;
    for (int r = 0; r < rows.rowCount(); ++r)
        in += rows.value(r, "PRIHOD").toDouble();
    // The report's income is checked against a direct sum of the incoming payments that name an
    // own firm, within half of the second decimal.
    EXPECT_NEAR(in, db().scalar("SELECT SUM(SUM_POR) FROM SCL_PLAT WHERE TYPE_POR = :t AND MY_ORG <> ''", {{"t", true}})
                        .toDouble(),
                0.005);
}

MAREL_DB_ENGINES(GeneratedReportEditorTest);

} // namespace
} // namespace tvrx
