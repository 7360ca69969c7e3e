// Printing print forms through the report printer in PDF mode, the path a
// real printer takes: the page settings, the copies dialog, Cancel, and the
// goods document's own data source.

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormFixture.h"
#include "platform/print/ReportPrinter.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/ScladDocument.h"

#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

namespace pr = mrl::print;

const QByteArray printFormText = "object TIDesignForm\n"
                                 "  object QuickReport1: TQuickReport\n"
                                 "    DataSource = DataSource1\n"
                                 "    PaperSize = A5\n"
                                 "    Orientation = poLandscape\n"
                                 "    TopOffsetMM = 77\n"
                                 "  end\n"
                                 "  object Detail: TQRBand\n"
                                 "    Height = 20\n"
                                 "    BandType = rbDetail\n"
                                 "    object N: TQRDBText\n"
                                 "      DataSource = DataSource1\n"
                                 "      DataField = 'NAME'\n"
                                 "    end\n"
                                 "  end\n"
                                 "end\n";

class PrintFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pr::RegisterElementClasses();
        ASSERT_TRUE(m_dir.isValid());
        m_form = m_dir.filePath(QStringLiteral("form.txt"));
        QFile f(m_form);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(printFormText);
        f.close();
        m_pdf = m_dir.filePath(QStringLiteral("out.pdf"));
        QPrinter &printer = pr::reportPrinter().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_pdf);
        pr::reportPrinter().setCopies(1);
        m_saved = tvrx::ProgramSettings();
        tvrx::ProgramSettings().printer = {};
        tvrx::ProgramSettings().common.LeftMargin = 5;
        m_dialogCalls = 0;
        tvrx::SetCopiesDialog([this](int offered) -> std::optional<int> {
            ++m_dialogCalls;
            m_offered = offered;
            return m_answer;
        });
    }
    void TearDown() override
    {
        tvrx::SetCopiesDialog({});
        tvrx::ProgramSettings() = m_saved;
    }

    // What pdfinfo says of the file ("Page size", "Pages"...).
    QString pdfInfo(const char *key) const
    {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {m_pdf});
        if (!p.waitForFinished(30000))
            return {};
        for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
            if (line.startsWith(QLatin1String(key) + u':'))
                return line.mid(qsizetype(std::strlen(key)) + 1).trimmed();
        return {};
    }

    QTemporaryDir m_dir;
    QString m_form, m_pdf;
    tvrx::TProgramSettings m_saved;
    int m_dialogCalls = 0, m_offered = 0;
    std::optional<int> m_answer = 1;
};

TEST_F(PrintFormsTest, SettingsGoOntoThePagePrinted)
{
    struct Case {
        bool portrait;
        int size;
        const char *paper; // as pdfinfo names it
    };
    const Case cases[] = {
        {true, 7, "(A5)"}, // the template's paper
        {true, 4, "(A4)"},
        {false, 0, "(A4)"}, // the PDF printer's default
    };
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        tvrx::ProgramSettings().printer.Printer_Portret = c.portrait;
        tvrx::ProgramSettings().printer.Printer_SIZE = c.size;
        QFile::remove(m_pdf);
        tvrx::PrintFileForm(m_form, false);
        const QString size = pdfInfo("Page size"); // "842 x 595 pts (A4)"
        EXPECT_TRUE(size.endsWith(QString::fromLatin1(c.paper))) << size.toStdString();
        const QStringList wh = size.split(u' ');
        ASSERT_GT(wh.size(), 2);
        EXPECT_GT(wh[0].toDouble(), wh[2].toDouble()) << "landscape stays landscape";
    }
}

TEST_F(PrintFormsTest, CopiesDialogOffersTheSettingAndRemembersTheChoice)
{
    tvrx::ProgramSettings().printer.Copier = 2;
    m_answer = 3;
    tvrx::PrintFileForm(m_form, false);
    EXPECT_EQ(m_offered, 2);
    EXPECT_EQ(tvrx::ProgramSettings().printer.Copier, 3);
    EXPECT_EQ(pr::reportPrinter().copies(), 1); // the printer's count is put back
    if (!pdfInfo("Pages").isEmpty()) {
        EXPECT_EQ(pdfInfo("Pages"), QStringLiteral("3"));
    }
    tvrx::PrintFileForm(m_form, false);
    EXPECT_EQ(m_offered, 3);

    // setting 0: no dialog, the printer's own count
    tvrx::ProgramSettings().printer.Copier = 0;
    m_dialogCalls = 0;
    tvrx::PrintFileForm(m_form, false);
    EXPECT_EQ(m_dialogCalls, 0);
}

TEST_F(PrintFormsTest, CancelPrintsNothingAndKeepsTheCopyCount)
{
    tvrx::ProgramSettings().printer.Copier = 2;
    m_answer = std::nullopt;
    pr::reportPrinter().setCopies(4);
    EXPECT_THROW(tvrx::PrintFileForm(m_form, false), mrl::Abort);
    EXPECT_FALSE(QFile::exists(m_pdf));
    EXPECT_EQ(pr::reportPrinter().copies(), 4);
    EXPECT_EQ(tvrx::ProgramSettings().printer.Copier, 2);
}

TEST_F(PrintFormsTest, GoodsDocumentPrintsItsLinesAndClearsTheCurrentDocument)
{
    pr::FormFixture rows("[Lines]\nNAME:S\nМолоко\nХлеб\n");
    tvrx::TNacladnay doc;
    doc.LinesDataSet = rows.dataSet(QStringLiteral("Lines"));
    QStringList seen;
    pr::reportPrinter().setPreviewHandler([&](pr::Report &report) {
        report.layoutOnPage();
        auto &band = dynamic_cast<pr::BandReport &>(report);
        for (const pr::PageItem &item : band.pages().value(0).items)
            seen.append(item.text);
        EXPECT_EQ(tvrx::CurrentPrintDocument(), &doc);
    });
    tvrx::PrintNacladnay(doc, 5, -1, m_form, true); // Index -1: the file, whatever the kind
    pr::reportPrinter().setPreviewHandler({});
    EXPECT_EQ(seen, QStringList({QStringLiteral("Молоко"), QStringLiteral("Хлеб")}));
    EXPECT_EQ(tvrx::CurrentPrintDocument(), nullptr);
    EXPECT_EQ(tvrx::CurrentPrintDataSet(), nullptr);
}

TEST_F(PrintFormsTest, FailuresAreMessagesAndClearTheCurrentDocument)
{
    tvrx::TNacladnay doc;
    struct Case {
        const char *what;
        std::function<void()> print;
        const char *message;
    };
    const Case cases[] = {
        {"index outside the table", [&] { tvrx::PrintNacladnay(doc, 0, 8, {}, false); },
         "Нет печатной формы 8 для вида документа 0"},
        {"N_CELL1", [&] { tvrx::PrintNacladnay(doc, 0, 7, {}, false); }, "Нет печатной формы 7"},
        {"empty payment entry", [&] { tvrx::PrintNacladnay(doc, 1, 2, {}, false); }, "Нет печатной формы 2"},
        {"resource the program lacks", [&] { tvrx::PrintResourceForm(QStringLiteral("NAKL9"), false); },
         "Нет встроенного шаблона \"NAKL9\""},
        {"missing file", [&] { tvrx::PrintFileForm(m_dir.filePath(QStringLiteral("none.rpt")), false); },
         "none.rpt"},
        {"unwritable PDF", [&] {
             pr::reportPrinter().printer().setOutputFileName(QStringLiteral("/no/such/folder/x.pdf"));
             tvrx::PrintFileForm(m_form, false);
         },
         "Не удалось"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.print();
            ADD_FAILURE() << "printed";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        EXPECT_EQ(tvrx::CurrentPrintDocument(), nullptr);
    }
}

TEST_F(PrintFormsTest, ScladDocumentBindsDataSourceOneAndHidesIt)
{
    pr::FormFixture rows("[Lines]\nNAME:S\nМолоко\n");
    tvrx::CurrentPrintScope scope(nullptr, rows.dataSet(QStringLiteral("Lines")));
    pr::DocumentFactoryScope factory(tvrx::SelectDocumentFactory(true));
    const auto doc = pr::LoadRunDocument(printFormText, false);
    auto *sclad = qobject_cast<tvrx::TScladDocument *>(doc.get());
    ASSERT_NE(sclad, nullptr);
    EXPECT_EQ(doc->FindReport()->DataSource, sclad->DataSource1);
    EXPECT_EQ(sclad->DataSource1->rows(), rows.dataSet(QStringLiteral("Lines")));
    EXPECT_FALSE(doc->GetDesignComponents().contains(sclad->DataSource1));
    // never written into the template
    EXPECT_FALSE(doc->save(false, {}).contains("object DataSource1"));
}

TEST_F(PrintFormsTest, BuiltInSampleIsFoundWithoutRegardToCase)
{
    bool binary = true;
    EXPECT_FALSE(pr::ReadTemplateResource(QStringLiteral("goods_by_group"), &binary).isEmpty());
    EXPECT_FALSE(binary);
    // it reads the company database, and without one says so naming its query
    bool previewed = false;
    pr::reportPrinter().setPreviewHandler([&](pr::Report &) { previewed = true; });
    try {
        tvrx::PrintResourceFormPlain(QStringLiteral("Goods_By_Group"), true);
        ADD_FAILURE() << "printed without a database";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Элемент \"Query1\": Нет соединения с базой данных \"MarelMain\""));
    }
    pr::reportPrinter().setPreviewHandler({});
    EXPECT_FALSE(previewed);
}

} // namespace
