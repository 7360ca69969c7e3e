// Printing from the entry window as the program does it, on the demo
// company: the page's built-in form reaches the preview with the document.

#include "tvrx_cs/ProgramWindows.h"
#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/EntryServices.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/tests/ProgramSessionTest.h"

#include "platform/print/Report.h"
#include "platform/print/ReportPrinter.h"
#include "testing/PdfProbe.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace tvrx::test {
namespace {

// Captures what printing would preview: the handler set in SetUp exports each report to a PDF in a
// temporary folder and keeps its laid-out text. The test opens the entry window, enters one
// article, prints the current page through the entry services and then looks for that article's
// name and price in the captured text.
class EntryPrintProgramTest : public ProgramSessionTest {
protected:
    void SetUp() override
    {
        ProgramSessionTest::SetUp();
        // The base SetUp may skip or fail the test, and a return there does not stop this method
        // by itself.
        if (IsSkipped() || HasFatalFailure())
            return;
        mrl::print::reportPrinter().setPreviewHandler([this](mrl::print::Report &report) {
            const QString pdf = m_dir.filePath(QStringLiteral("preview%1.pdf").arg(++m_previews));
            mrl::print::exportPdf(report, pdf);
            m_texts << QString::fromUtf8(marel::testing::PdfLayoutText(pdf));
        });
    }
    void TearDown() override
    {
        // The handler holds this fixture's pointer while the printer outlives it, so it must go
        // before the fixture does.
        mrl::print::reportPrinter().setPreviewHandler({});
        ProgramSessionTest::TearDown();
    }

    QTemporaryDir m_dir;
    int m_previews = 0;
    QStringList m_texts;
};

TEST_P(EntryPrintProgramTest, ThePagePrintsItsBuiltInForm)
{
    RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {0}});
    TForm201 *entry = DocEntryInstance();
    ASSERT_NE(entry, nullptr);
    entry->ActivateRequested();
    const QString article = db().scalar("SELECT MIN(COD_ARTIC) FROM SCL_ARTC").toString();
    const QString name = db().scalar("SELECT NAME_ARTIC FROM SCL_ARTC WHERE COD_ARTIC = :a", {{"a", article}}).toString();
    entry->articleInput()->setText(article);
    QTest::keyClick(entry->articleInput(), Qt::Key_Return);
    entry->entry().header(entry->entry().currentPage()).number = QStringLiteral("4321");
    // Drops messages from opening and filling the page, so the check below sees those of printing
    // alone.
    messages.clear();
    EntryServices().printing->PrintDocument(entry->entry(), entry->entry().currentPage(), true);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    // Must be fatal, since m_texts[0] is read next.
    ASSERT_EQ(m_texts.size(), 1);
    EXPECT_TRUE(m_texts[0].contains(name.left(12))) << m_texts[0].toStdString();
    const double price = db().scalar("SELECT MIN(CENA_ARTIC) FROM SCL_ARTC WHERE COD_ARTIC = :a", {{"a", article}}).toDouble();
    // Two decimals with a point: 12.5 is sought as 12.50.
    EXPECT_TRUE(m_texts[0].contains(QString::number(price, 'f', 2))) << price << "\n" << m_texts[0].toStdString();
}

MAREL_DB_ENGINES(EntryPrintProgramTest);

} // namespace
} // namespace tvrx::test
