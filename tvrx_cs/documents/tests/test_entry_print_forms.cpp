// The ТОРГ-12 of an entry page read back from its PDF: an unsaved page
// prints what the document it saves as prints, and a page split by warehouse or
// by VAT rate prints one file per part (golden files in
// testing/golden/entry_print, the same on both engines). The tax invoice of
// the requisites dialog, in both built-in forms, from what the dialog holds
// (testing/golden/tax_invoice_requisites).

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocForPrint.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/DocumentLoad.h"
#include "tvrx_cs/documents/model/DocumentSave.h"
#include "tvrx_cs/documents/model/EntryPrinting.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/RequisitesEdit.h"
#include "tvrx_cs/documents/model/ValueFunctions.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/PrintTexts.h"

#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "platform/db/ReportData.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormStream.h"
#include "platform/print/Report.h"
#include "server/DemoCompany.h"
#include "server/DemoInvoices.h"
#include "server/ProcedureRegistry.h"
#include "server/documents/DemoRequisitesInvoice.h"
#include "server/documents/DemoSplitInvoice.h"
#include "testing/CompanyDb.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"
#include "testing/QStringPrinter.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace pr = mrl::print;
using namespace tvrx;

constexpr int kTorg12 = 6; // the built-in form NAKL6

class EntryPrintFormsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        mrl::db::Database d = db();
        srv::FillDemoCompany(d, QDate(2026, 12, 17));
        pr::RegisterElementClasses();
        InstallPrintTextHooks();
        InstallPrintFormDatabases();
        mrl::db::ReportData::mapDatabaseName(QStringLiteral("MarelMain"), db().name());
        srv::installProcedures();
        ASSERT_TRUE(m_dir.isValid());
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return AnswerYes;
        });
        printing.hooks.print = [this](PrintableDocument &d, const TPrintRequest &r) {
            files << renderPdf(d, r.kind, r.index, QStringLiteral("part%1").arg(r.part), r.path);
        };
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            SetEntryPromptHandler(previous);
            pr::SetElementTextHooks({}, {});
            mrl::db::ReportData::clearDatabaseNames();
            const mrl::db::Database ro = mrl::db::Database::find(db().name() + QStringLiteral(".report"));
            if (!ro.isNull())
                mrl::db::Database(ro).remove();
        }
        CompanyDbTest::TearDown();
    }

    QString renderPdf(PrintableDocument &d, int kind, int index, const QString &name, const QString &path = {})
    {
        CurrentPrintScope current(&d.document, d.lines.get());
        const PrintFormChoice choice = ChoosePrintForm(kind, index, d.document.RoubleDocument, path);
        EXPECT_NE(choice.source, PrintFormChoice::None) << choice.message.toStdString();
        const auto form = LoadPrintForm(choice.source == PrintFormChoice::File ? PrintSource::File : PrintSource::Resource,
                                        choice.name, true);
        pr::BandReport report(*form);
        report.setNow(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        const QString pdf = m_dir.filePath(name + QStringLiteral(".pdf"));
        pr::exportPdf(report, pdf);
        return pdf;
    }

    // The document loaded as the pattern of a new one: the page is not saved.
    void loadUnsaved(int id)
    {
        entry.doc.open();
        ASSERT_TRUE(LoadDocumentInto(entry, PageOutgoing, db(), {id, false, false, false}));
        entry.doc.state(PageOutgoing).Saved = false;
        entry.settings.setPageValue("FormaPrint", PageOutgoing, kTorg12);
    }

    QTemporaryDir m_dir;
    TDocEntryModel entry;
    TEntryPrinting printing{[this] { return db(); }};
    TPromptHandler previous;
    QStringList asked, files;
};

TEST_P(EntryPrintFormsTest, AnUnsavedPagePrintsTheTorg12OfTheDocumentItSavesAs)
{
    const struct {
        const char *what;
        int id;
        const char *number;
        const char *golden;
    } cases[] = {
        {"rouble invoice", srv::DemoRoubleInvoiceId, "901", "torg12_rouble_invoice.txt"},
        {"two warehouses, two rates", srv::DemoSplitInvoiceId(db()), "902", "torg12_split_invoice.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.id, 0);
        loadUnsaved(c.id);
        entry.header(PageOutgoing).number = QLatin1String(c.number);
        files.clear();
        printing.PrintDocument(entry, PageOutgoing, false);
        ASSERT_EQ(files.size(), 1);
        const QByteArray page = marel::testing::PdfLayoutText(files.first());
        EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("entry_print"), QLatin1String(c.golden), page));
        EXPECT_FALSE(page.contains("<<")) << page.toStdString();

        // saved unpaid, the window left in correction
        entry.settings.setPageValue("OplD", PageOutgoing, 1);
        entry.settings.setWindowValue("CorrAfterSave", 1);
        TServerDocumentSaver saver(db());
        ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join(u'\n').toStdString();
        const int saved = entry.doc.state(PageOutgoing).DocId;
        ASSERT_GT(saved, c.id);
        const auto stored = LoadDocForPrint(db(), saved);
        EXPECT_EQ(page.toStdString(),
                  marel::testing::PdfLayoutText(renderPdf(*stored, 0, kTorg12, QStringLiteral("saved"))).toStdString());
        // the register's print module active: the entry's print reads the
        // saved document, not what the page shows now
        files.clear();
        entry.header(PageOutgoing).number = QStringLiteral("999");
        {
            auto module = CreateReePrnModule(db(), saved);
            printing.PrintDocument(entry, PageOutgoing, false);
        }
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(page.toStdString(), marel::testing::PdfLayoutText(files.first()).toStdString());
    }
}

TEST_P(EntryPrintFormsTest, ASplitPrintGivesOneFilePerPart)
{
    const struct {
        const char *what;
        int multiBreak;
        const char *question;
        QStringList golden;
    } cases[] = {
        {"by warehouse", 1, "Печатать документ для следующего склада?",
         {"torg12_warehouse_part1.txt", "torg12_warehouse_part2.txt"}},
        {"by VAT rate", 2, "Печатать документ для следующей ставки налога?",
         {"torg12_rate_part1.txt", "torg12_rate_part2.txt"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        loadUnsaved(srv::DemoSplitInvoiceId(db()));
        entry.settings.setPageValue("MultiBreak", PageOutgoing, c.multiBreak);
        files.clear();
        asked.clear();
        printing.PrintDocument(entry, PageOutgoing, false);
        EXPECT_EQ(asked, QStringList{QString::fromUtf8(c.question)});
        ASSERT_EQ(files.size(), c.golden.size());
        for (int i = 0; i < files.size(); ++i)
            EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("entry_print"), c.golden[i],
                                                      marel::testing::PdfLayoutText(files[i])));
        EXPECT_EQ(entry.doc.lines(PageOutgoing).recordCount(), 4) << "the page shows all its lines again";
    }
}

TEST_P(EntryPrintFormsTest, TheDemoDopNaklPrintsThePageLineByLine)
{
    // the demo's dopnakl.rpt, as a client folder holds it
    const QString dopnakl = QDir(marel::testing::GoldenPath(QStringLiteral("entry_print"), QString()))
                                .filePath(QStringLiteral("../../../demo/reports/dopnakl.rpt"));
    ASSERT_TRUE(QFile::exists(dopnakl)) << dopnakl.toStdString();
    loadUnsaved(srv::DemoSplitInvoiceId(db()));
    printing.hooks.dopNaklPath = [dopnakl] { return dopnakl; };
    printing.PrintDocument(entry, PageOutgoing, false, TEntryPrinting::DopNakl);
    ASSERT_EQ(files.size(), 1);
    const QByteArray text = marel::testing::PdfLayoutText(files.first());
    EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("entry_print"), QStringLiteral("dopnakl_split_invoice.txt"), text));
    EXPECT_FALSE(text.contains("<<")) << text.toStdString();
}

TEST_P(EntryPrintFormsTest, TheRequisitesDialogsTaxInvoicePrintsInBothBuiltInForms)
{
    const QString keptFolder = Config().clientFolder;
    Config().clientFolder = m_dir.path();
    const auto restore = qScopeGuard([keptFolder] { Config().clientFolder = keptFolder; });
    TRequisitesContext context;
    context.db = db();
    context.warehouse = db().scalar("SELECT MIN(ID_SCLAD) FROM SCLAD_R").toInt();
    context.reportFolder = m_dir.filePath("reports");
    entry.doc.open();
    const int id = srv::DemoRequisitesInvoiceId(db());
    ASSERT_GT(id, 0);
    ASSERT_TRUE(LoadDocumentInto(entry, PageOutgoing, db(), {id, false, false, false}));
    entry.doc.state(PageOutgoing).Saved = true;
    EXPECT_EQ(entry.doc.values(PageOutgoing).requisites.text("G_POL_POR"), QStringLiteral("#ПРОДМАРК"))
        << "the document's consignee";
    // The buyer's side: the forms print the buyer's block from it.
    TRequisitesEdit e = OpenRequisitesEdit(entry, PageOutgoing, 0, context);
    e.number = {"48", false};
    e.date = "17.12.2026";
    e.fields.ADRES_USER = "190031, г. Санкт-Петербург, ул. Садовая, д. 48, пом. 2";
    for (const auto &[form, golden] : {std::pair{kTaxInvoice2006, "CHET4.txt"}, std::pair{kTaxInvoice2004, "CHET5.txt"}}) {
        SCOPED_TRACE(golden);
        e.formaPrintSF = form;
        TPrintRequest request;
        files.clear();
        TPrintPageScope job(EntryValuePage(entry, PageOutgoing), mrl::eval::DocumentSums());
        ASSERT_TRUE(PrintTaxInvoice(entry, e, context, [&](PrintableDocument &d, const TPrintRequest &r) {
            request = r;
            files << renderPdf(d, r.kind, r.index, QLatin1String(golden));
        }));
        EXPECT_EQ(request.kind, 2);
        EXPECT_EQ(request.index, form);
        ASSERT_EQ(files.size(), 1);
        const QByteArray text = marel::testing::PdfLayoutText(files.first());
        EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("tax_invoice_requisites"), QLatin1String(golden), text));
        EXPECT_FALSE(text.contains("<<")) << text.toStdString();
    }
    // An outside form outside the reports folder is refused, nothing printed.
    TSaveConfig::Create(DestWorkstation, "ReportDoc").WriteString("PathSF", "../../etc/sf.rpt");
    e.formaPrintSF = kTaxInvoiceFile;
    int printed = 0;
    asked.clear();
    EXPECT_FALSE(PrintTaxInvoice(entry, e, context, [&](PrintableDocument &, const TPrintRequest &) { ++printed; }));
    EXPECT_EQ(printed, 0);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains("должен лежать в папке отчетов")) << asked.first().toStdString();
}

MAREL_DB_ENGINES(EntryPrintFormsTest);

} // namespace
