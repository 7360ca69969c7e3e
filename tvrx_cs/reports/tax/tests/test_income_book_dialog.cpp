// The income and expense book's dialog offscreen over the hand-worked year:
// the storno box follows the 6 % box, "Формировать" fills both pages with
// the chosen book, a missing date range is refused with its message, and
// both pages print as their goldens.

#include "tvrx_cs/reports/tax/IncomeBookDialog.h"

#include "tvrx_cs/reports/model/tests/IncomeBookFixture.h"

#include "client/ConfigType.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "testing/CompanyDb.h"
#include "testing/Golden.h"
#include "testing/QStringPrinter.h"
#include "testing/PdfProbe.h"

#include "platform/data/DataSet.h"
#include "platform/print/ReportPrinter.h"
#include "platform/ui/DataGrid.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace tvrx;

namespace {

// Opens the dialog over a prepared year of entries. The dialog asks for its inputs through a
// callback that reads menu and values from the fixture, so a test can change them between two
// builds.
class IncomeBookDialogTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        tvrx::testing::FillIncomeBookYear(db());
        values.DateFrom = QDate(2026, 1, 1);
        values.DateTo = QDate(2026, 12, 31);
        // Saved before the folder is replaced, so that TearDown can put it back.
        m_saved = Config().clientFolder;
        Config().clientFolder = m_dir.path() + QLatin1Char('/');
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return QMessageBox::Ok;
        });
        // Created last, after the data, the folder and the responder it may need are in place.
        dialog = std::make_unique<TFormSetOtchet>(
            db(), [this] { return tvrx::testing::IncomeBookTestInputs(db(), menu, values); });
    }
    void TearDown() override
    {
        // The dialog goes first, while the database and the fixture members its callback refers to
        // still exist.
        dialog.reset();
        SetMessageResponder({});
        // After a skipped set-up m_saved is still null, and the folder, which was not replaced, is
        // left alone.
        if (!m_saved.isNull())
            Config().clientFolder = m_saved;
        CompanyDbTest::TearDown();
    }

    // A wrong name gives null, which the callers dereference, so names must match the dialog's
    // object names.
    QCheckBox *box(const char *name) const { return dialog->findChild<QCheckBox *>(QString::fromLatin1(name)); }
    // Clicks the real button, so the test takes the same path as a user.
    void build() const { dialog->findChild<QPushButton *>(QStringLiteral("ButFormirovat"))->click(); }

    // The page's grid printed to PDF and read back.
    QByteArray printed(const char *gridName, const QString &header) const
    {
        // The folder and the PDF vanish on return, after the text has been read out of it.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
        QPrinter &printer = mrl::print::reportPrinter().printer();
        // The report printer is shared. A file name ending in .pdf makes Qt write a PDF instead of
        // printing.
        printer.setOutputFileName(pdf);
        RunGridPrintAction(GridPrintPrint, dialog->findChild<mrl::ui::DataGrid *>(QString::fromLatin1(gridName)),
                           QString(), QStringLiteral(" "), {header});
        // An empty name ends the redirection, so a later print does not go to a file in a deleted
        // folder.
        printer.setOutputFileName(QString());
        return marel::testing::PdfLayoutText(pdf);
    }

    TFilterMenuState menu;
    TOtborValues values;
    QStringList messages;
    std::unique_ptr<TFormSetOtchet> dialog;

private:
    QTemporaryDir m_dir;
    QString m_saved;
};

// Runs three combinations of the boxes and checks the row count, the third row and the summary.
// Storno alone gives the 13 rows of the ordinary book, as in the next test, where no box is
// touched; under the 6 % book it changes 9 rows to 10.
TEST_P(IncomeBookDialogTest, TheBoxesChooseTheBookAndThePagesShowIt)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Формирование  отчета"));
    EXPECT_FALSE(box("CheckBox6ProcStorn")->isEnabled());
    // Without "6 % отчет" the storno box does not count.
    box("CheckBox6ProcStorn")->setEnabled(true);
    // Ticked by code, since the box starts disabled. Switching the 6 % box on and off again must
    // then leave it disabled.
    box("CheckBox6ProcStorn")->setChecked(true);
    box("CheckBox6proc")->setChecked(true);
    box("CheckBox6proc")->setChecked(false);
    EXPECT_FALSE(box("CheckBox6ProcStorn")->isEnabled());
    const struct {
        bool six, storno;
        int rows;
        const char *row3;
    } cases[] = {{false, true, 13, "РК № 3 от 15.04.2026"},
                 {true, false, 9, "ПБ №  4 от 20.05.2026"},
                 {true, true, 10, "ПБ №  4 от 20.05.2026"}};
    for (const auto &c : cases) {
        // The row count differs in each case, so it is enough to name the failing one.
        SCOPED_TRACE(c.rows);
        // The 6 % box is set first because its change decides whether the storno box is enabled;
        // setChecked works on a disabled box too.
        box("CheckBox6proc")->setChecked(c.six);
        box("CheckBox6ProcStorn")->setChecked(c.storno);
        EXPECT_EQ(box("CheckBox6ProcStorn")->isEnabled(), c.six);
        build();
        mrl::data::DataSet &t = dialog->bookTable();
        // ASSERT stops here, since moving to the third record makes no sense in a book of the
        // wrong length.
        ASSERT_EQ(t.recordCount(), c.rows);
        t.setRecNo(3);
        EXPECT_EQ(t.fieldByName(QStringLiteral("NomCol")).value().toInt(), 3);
        EXPECT_EQ(t.fieldByName(QStringLiteral("datnompervdoc")).value().toString(), QString::fromUtf8(c.row3));
        EXPECT_EQ(dialog->summaryTable().recordCount(), 4);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// The first build provides something to lose. The second, without the date filter, must give
// exactly one message and leave the 13 rows in place.
TEST_P(IncomeBookDialogTest, WithoutADateRangeItSaysSoAndKeepsTheBookShown)
{
    build();
    ASSERT_EQ(dialog->bookTable().recordCount(), 13);
    menu.SetEnabled(QStringLiteral("N66"), false);
    build();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Не сделан отбор по дате")});
    EXPECT_EQ(dialog->bookTable().recordCount(), 13);
}

TEST_P(IncomeBookDialogTest, SumsGroupThousandsOnlyWhenTheSettingsAskForIt)
{
    // The settings are shared and TearDown does not restore them, so this copy is put back at the
    // end of the test.
    const TDecimalsSettings decimals = DecimalsSettings();
    // The cases cover both pages, a negative number and two decimals. 512.25 stays the same with
    // grouping on, as it has no thousands to separate.
    const struct {
        bool grouped;
        bool summary;
        const char *column;
        double value;
        const char *shown;
    } cases[] = {
        {false, false, "doxall", 1736.1, "1736.10"},   {false, false, "rasxucht", -1234567.5, "-1234567.50"},
        {false, true, "fourcvart", 1736.1, "1736.10"}, {true, false, "doxucht", 1736.1, "1,736.10"},
        {true, true, "firstcvart", 1736.1, "1,736.10"}, {true, false, "rasxall", 512.25, "512.25"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.column) + (c.grouped ? " grouped" : ""));
        // Each case starts from the saved settings, so only the grouping flag differs between
        // them.
        TDecimalsSettings d = decimals;
        d.razdtriad = c.grouped;
        SetDecimalsSettings(d);
        // The setting is changed before the build, so the fields checked are those of a book made
        // under it.
        build();
        mrl::data::DataSet &t = c.summary ? dialog->summaryTable() : dialog->bookTable();
        // formatValue formats the number it is given, so the check does not depend on the sums in
        // the book.
        EXPECT_EQ(t.fieldByName(QString::fromLatin1(c.column)).formatValue(c.value), QString::fromLatin1(c.shown));
    }
    // Reached even after a failed case, because EXPECT, unlike ASSERT, does not leave the test.
    SetDecimalsSettings(decimals);
}

TEST_P(IncomeBookDialogTest, BothPagesPrintAsTheirGoldens)
{
    // The PDF is read back with Poppler's tools; a machine without them skips the test instead of
    // failing it.
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    build();
    EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("kudir"), QStringLiteral("book.txt"),
                                              printed("DBGridShowOtchet", QStringLiteral("Отчет"))));
    EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("kudir"), QStringLiteral("summary.txt"),
                                              printed("DBGridSvodTable", QStringLiteral("Сводный отчет"))));
}

MAREL_DB_ENGINES(IncomeBookDialogTest);

} // namespace
