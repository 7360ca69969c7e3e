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
#include "tvrx_cs/documents/model/EntryPrintDoc.h"
#include "tvrx_cs/documents/model/EntryPrinting.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/RequisitesEdit.h"
#include "tvrx_cs/documents/model/CounterpartyRequisites.h"
#include "tvrx_cs/documents/model/ValueFunctions.h"
#include "tvrx_cs/core/model/OwnFirm.h"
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
#include "server/documents/DemoNotedDocuments.h"
#include "platform/db/ProcedureClient.h"
#include "server/documents/DemoRequisitesInvoice.h"
#include "server/documents/DemoSplitInvoice.h"
#include "testing/CompanyDb.h"
#include "testing/BuildTree.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"
#include "testing/QStringPrinter.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace pr = mrl::print;
using namespace tvrx;

constexpr int kTorg12 = 6; // the built-in form NAKL6

// A test loads a demo document into a page of entry and prints it through printing. The print hook
// renders a PDF into the temporary folder and notes its path in files, while prompts are answered
// and noted in asked. The text drawn from the PDF is then compared with a golden file, or with the
// saved document rendered by the same renderPdf().
class EntryPrintFormsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base class leaves only that SetUp(), so it has to be checked here before
        // the database is used.
        if (IsSkipped())
            return;
        // The PDFs are read back with the Poppler tools; where one is missing the tests are
        // skipped before the demo company is filled in.
        if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        mrl::db::Database d = db();
        // A fixed date goes into the demo data, so the texts compared with the golden files do not
        // change from day to day.
        srv::FillDemoCompany(d, QDate(2026, 12, 17));
        {
            // the receipt and the assembly with a control term in their notes,
            // filled by the owner as the demo company is
            const mrl::db::InProcessProcedures setUp(d);
            // The noted documents are written in one transaction and committed before the block
            // ends, so that the tests find them in the database.
            mrl::db::Transaction tx(d, mrl::db::TxMode::Write);
            srv::FillDemoNotedDocuments(d, d.scalar("SELECT MIN(ID_SCLAD) FROM SCLAD_R").toInt(), QDate(2026, 12, 17));
            tx.commit();
        }
        pr::RegisterElementClasses();
        InstallPrintTextHooks();
        InstallPrintFormDatabases();
        // The forms name their database "MarelMain"; the mapping leads that name to this test's
        // database, and TearDown() clears it again.
        mrl::db::ReportData::mapDatabaseName(QStringLiteral("MarelMain"), db().name());
        srv::installProcedures();
        ASSERT_TRUE(m_dir.isValid());
        // Answers yes to each prompt and keeps its text, so a print is not held up and a test can
        // check what was asked. The handler replaced here is kept for TearDown().
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return AnswerYes;
        });
        // Takes the printer's place. The part number goes into the file name, so the parts of a
        // split print do not overwrite one another. A later print of the same part does reuse the
        // name, and a test therefore draws the text out before it prints again.
        printing.hooks.print = [this](PrintableDocument &d, const TPrintRequest &r) {
            lastRequest = r;
            files << renderPdf(d, r.kind, r.index, QStringLiteral("part%1").arg(r.part), r.path);
        };
    }
    void TearDown() override
    {
        // After a skip the handlers and mappings may not have been installed, so there is nothing
        // to take back; the base class still closes down either way.
        if (!IsSkipped()) {
            SetEntryPromptHandler(previous);
            pr::SetElementTextHooks({}, {});
            mrl::db::ReportData::clearDatabaseNames();
            // Reports may have opened a second connection, named after the test's own with
            // ".report" added. It is removed when it exists, before the base class closes down.
            const mrl::db::Database ro = mrl::db::Database::find(db().name() + QStringLiteral(".report"));
            if (!ro.isNull())
                mrl::db::Database(ro).remove();
        }
        CompanyDbTest::TearDown();
    }

    // Goes the way of a real print: choose the form, load it, fill the report, export it. Both the
    // page's print and the register's copy pass through here, so a difference in their texts comes
    // from the documents and not from the rendering.
    QString renderPdf(PrintableDocument &d, int kind, int index, const QString &name, const QString &path = {})
    {
        // The form's expressions read the current document and its lines. The scope is declared
        // first and lives to the end of the function, so it covers the export as well.
        CurrentPrintScope current(&d.document, d.lines.get());
        const PrintFormChoice choice = ChoosePrintForm(kind, index, d.document.RoubleDocument, path);
        EXPECT_NE(choice.source, PrintFormChoice::None) << choice.message.toStdString();
        const auto form = LoadPrintForm(choice.source == PrintFormChoice::File ? PrintSource::File : PrintSource::Resource,
                                        choice.name, true);
        pr::BandReport report(*form);
        // The report's clock is fixed, so a time or date printed by a form is the same on each
        // run.
        report.setNow(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        const QString pdf = m_dir.filePath(name + QStringLiteral(".pdf"));
        pr::exportPdf(report, pdf);
        return pdf;
    }

    // The document loaded as the pattern of a new one under its number, as
    // typed by the user: the page is not saved.
    void loadUnsaved(int id)
    {
        // The page's data sets have to be open before a document is loaded into them. An ASSERT in
        // this helper ends only the helper; the calling test goes on with what the page then
        // holds.
        entry.doc.open();
        ASSERT_TRUE(LoadDocumentInto(entry, PageOutgoing, db(), {id, false, false, false}));
        entry.header(PageOutgoing).number =
            db().scalar("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}}).toString();
        // The mark is taken off after the load, so the print builds the document from the page and
        // not from the database.
        entry.doc.state(PageOutgoing).Saved = false;
        entry.settings.setPageValue("FormaPrint", PageOutgoing, kTorg12);
    }

    QTemporaryDir m_dir;
    TDocEntryModel entry;
    // The connection is handed over as a function and is therefore asked for when it is needed,
    // after SetUp() has made the database.
    TEntryPrinting printing{[this] { return db(); }};
    TPromptHandler previous;
    QStringList asked, files;
    TPrintRequest lastRequest;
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
        // A number of its own, since the document will be saved beside the one it was loaded from;
        // the number is also part of the golden text.
        entry.header(PageOutgoing).number = QLatin1String(c.number);
        files.clear();
        printing.PrintDocument(entry, PageOutgoing, false);
        ASSERT_EQ(files.size(), 1);
        // Drawn out at once: the print further down writes to the same file name.
        const QByteArray page = marel::testing::PdfLayoutText(files.first());
        EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("entry_print"), QLatin1String(c.golden), page));
        EXPECT_FALSE(page.contains("<<")) << page.toStdString();

        // saved unpaid, the window left in correction
        entry.settings.setPageValue("OplD", PageOutgoing, 1);
        // With this setting the page stays on the document it has just saved, and DocId below
        // gives the new document's number.
        entry.settings.setWindowValue("CorrAfterSave", 1);
        TServerDocumentSaver saver(db());
        ASSERT_TRUE(saver.SaveDocument(entry, PageOutgoing)) << asked.join(u'\n').toStdString();
        const int saved = entry.doc.state(PageOutgoing).DocId;
        // A higher number than the pattern's shows that a new document was written and the pattern
        // was not saved over.
        ASSERT_GT(saved, c.id);
        const auto stored = LoadDocForPrint(db(), saved);
        EXPECT_EQ(page.toStdString(),
                  marel::testing::PdfLayoutText(renderPdf(*stored, 0, kTorg12, QStringLiteral("saved"))).toStdString());
        // the register's print module active: the entry's print reads the
        // saved document, not what the page shows now
        files.clear();
        // The page now says 999 while the database holds the number saved before. A print that
        // still read the page would differ from the first text.
        entry.header(PageOutgoing).number = QStringLiteral("999");
        {
            // The module counts as active while this object lives. The block ends it before the
            // next case, whose unsaved page has to be printed from the page again.
            auto module = CreateReePrnModule(db(), saved);
            printing.PrintDocument(entry, PageOutgoing, false);
        }
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(page.toStdString(), marel::testing::PdfLayoutText(files.first()).toStdString());
    }
}

// Every page: the form printed before saving is the one the register prints
// after saving, with the parties the right way round, the note's control
// term filled in and the "#" consignee's requisites.
TEST_P(EntryPrintFormsTest, EveryPagePrintsUnsavedWhatTheRegisterPrintsAfterSaving)
{
    // Each row has a page of its own, so the three documents can stay loaded side by side. The
    // bill is printed in another form and has no note to check.
    const struct {
        const char *what;
        int page;
        int id;
        int form;
        const char *golden;
        const char *note; // a text the note prints with, "" for none
    } cases[] = {
        {"receipt", PageIncoming, srv::DemoNotedReceiptId(db()), kTorg12, "torg12_receipt.txt", "Оплата до "},
        {"assembly", PageAssembly, srv::DemoNotedAssemblyId(db()), kTorg12, "torg12_assembly.txt", "Наборы собрать до "},
        {"bill", PageBill, srv::DemoBillId, 1, "bill.txt", ""},
    };
    // the save goes on past every question (its first button)
    SetEntryPromptHandler([this](const TPrompt &p) {
        asked << p.text;
        // Replaces the handler from SetUp(), which answered yes. The original one is still in
        // previous, so TearDown() puts back the right one.
        return p.buttons.first();
    });
    entry.doc.open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.id, 0);
        // The document is loaded as a pattern and then marked unsaved, as loadUnsaved() does, but
        // onto the page of the row and with its form.
        ASSERT_TRUE(LoadDocumentInto(entry, c.page, db(), {c.id, false, false, false}));
        entry.doc.state(c.page).Saved = false;
        entry.settings.setPageValue("FormaPrint", c.page, c.form);
        entry.settings.setPageValue("OplD", c.page, 1);
        entry.header(c.page).number = QStringLiteral("903");

        // The document is also filled directly, so that its parties and notes can be checked by
        // field; in the printed text it would be hard to tell which party stands where.
        const auto filled = FillPrintDocFromForm(entry, c.page, db());
        QVariantList parties;
        for (const char *column : {"ORGANIZNKL", "MY_ORGANIZ", "CONTRLDATE"})
            parties << db().scalar(QStringLiteral("SELECT %1 FROM SCL_NAKL WHERE UNICUM_NUM = :u").arg(QLatin1String(column)),
                                   {{"u", c.id}});
        // On the receipt and the assembly the firm itself receives the goods, so the recipient is
        // MY_ORGANIZ and the sender ORGANIZNKL. On the bill it is the other way round.
        const bool incoming = c.page == PageIncoming || c.page == PageAssembly;
        EXPECT_EQ(filled->document.Recipient, parties[incoming ? 1 : 0].toString().trimmed()) << "the goods go to";
        EXPECT_EQ(filled->document.Sender, parties[incoming ? 0 : 1].toString().trimmed());
        // An empty text marks a row without a note; the pointer itself is set in all three rows.
        if (*c.note) {
            const QString term = parties[2].toDate().toString(QStringLiteral("dd.MM.yyyy"));
            ASSERT_FALSE(filled->document.Notes.isEmpty());
            // Only the start of the note is compared, as more may follow the date. "Оплата до "
            // has 10 characters and the date 10, so the first 20 are taken.
            EXPECT_EQ(filled->document.Notes.first().left(QString::fromUtf8(c.note).size() + term.size()).toStdString(),
                      (QString::fromUtf8(c.note) + term).toStdString());
            EXPECT_FALSE(filled->document.ConsigneeName.isEmpty()) << "the \"#\" consignee's requisites";
        }

        files.clear();
        printing.PrintDocument(entry, c.page, false);
        ASSERT_EQ(files.size(), 1);
        // The kind and index the page was printed with are used again for the stored document, so
        // both texts come from the same form.
        const TPrintRequest request = lastRequest;
        const QByteArray page = marel::testing::PdfLayoutText(files.first());
        EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("entry_print"), QLatin1String(c.golden), page));
        EXPECT_FALSE(page.contains("<<")) << page.toStdString();

        TServerDocumentSaver saver(db());
        ASSERT_TRUE(saver.SaveDocument(entry, c.page)) << asked.join(u'\n').toStdString();
        // Here the window is not told to stay in correction, so the new number is asked for
        // through this function instead of being read from DocId.
        const int saved = GetSavedDocId(entry, c.page);
        ASSERT_GT(saved, c.id);
        const auto stored = LoadDocForPrint(db(), saved);
        const QByteArray fromRegister =
            marel::testing::PdfLayoutText(renderPdf(*stored, request.kind, request.index, QStringLiteral("saved")));
        EXPECT_EQ(page.toStdString(), fromRegister.toStdString());
    }
}

TEST_P(EntryPrintFormsTest, ASplitPrintGivesOneFilePerPart)
{
    // The golden files are listed in the order of the parts, and their number is also the number
    // of prints expected.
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
        // Loaded afresh for each way of splitting, so the second case does not start from a page
        // the first one has printed.
        loadUnsaved(srv::DemoSplitInvoiceId(db()));
        entry.settings.setPageValue("MultiBreak", PageOutgoing, c.multiBreak);
        files.clear();
        asked.clear();
        printing.PrintDocument(entry, PageOutgoing, false);
        // Two parts lead to one question, put between them; the handler answers yes, and nothing
        // more is asked after the last part.
        EXPECT_EQ(asked, QStringList{QString::fromUtf8(c.question)});
        ASSERT_EQ(files.size(), c.golden.size());
        for (int i = 0; i < files.size(); ++i)
            EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("entry_print"), c.golden[i],
                                                      marel::testing::PdfLayoutText(files[i])));
        // While a part prints, the page is limited to that part's lines. The 4 lines show that
        // this limit was lifted after the last one.
        EXPECT_EQ(entry.doc.lines(PageOutgoing).recordCount(), 4) << "the page shows all its lines again";
    }
}

TEST_P(EntryPrintFormsTest, TheDemoDopNaklPrintsThePageLineByLine)
{
    // the demo's dopnakl.rpt, as a client folder holds it
    const QString dopnakl = QDir(marel::testing::GoldenPath(QStringLiteral("entry_print"), QString()))
                                .filePath(QStringLiteral("../../../demo/reports/dopnakl.rpt"));
    // The path is built from the golden folder up to the demo's reports. A moved file stops the
    // test here with its path, before anything is printed.
    ASSERT_TRUE(QFile::exists(dopnakl)) << dopnakl.toStdString();
    loadUnsaved(srv::DemoSplitInvoiceId(db()));
    // The hook supplies the path a client's folder would give, and the DopNakl argument below
    // makes the print use that form instead of the page's own.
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
    // The configuration is shared by the whole program. The guard puts the folder back on each way
    // out, also when an ASSERT ends the test early.
    const auto restore = qScopeGuard([keptFolder] { Config().clientFolder = keptFolder; });
    TRequisitesContext context;
    context.db = db();
    context.warehouse = db().scalar("SELECT MIN(ID_SCLAD) FROM SCLAD_R").toInt();
    // The folder lies inside the temporary one; the refusal at the end of the test is measured
    // against it.
    context.reportFolder = m_dir.filePath("reports");
    entry.doc.open();
    const int id = srv::DemoRequisitesInvoiceId(db());
    ASSERT_GT(id, 0);
    ASSERT_TRUE(LoadDocumentInto(entry, PageOutgoing, db(), {id, false, false, true}));
    entry.doc.state(PageOutgoing).Saved = true;
    EXPECT_EQ(entry.doc.values(PageOutgoing).requisites.text("G_POL_POR"), QStringLiteral("#ПРОДМАРК"))
        << "the document's consignee";
    // The buyer's side: the forms print the buyer's block from it.
    TRequisitesEdit e = OpenRequisitesEdit(entry, PageOutgoing, 0, context);
    // The number, the date and the address are put into the dialog's data, not into the document:
    // the printed invoice has to show what the dialog holds, and the golden files are fixed to
    // these values.
    e.number = {"48", false};
    e.date = "17.12.2026";
    e.fields.ADRES_USER = "190031, г. Санкт-Петербург, ул. Садовая, д. 48, пом. 2";
    // The same dialog data is printed twice with only the form changed, so a difference between
    // the two texts is due to the form.
    for (const auto &[form, golden] : {std::pair{kTaxInvoice2006, "CHET4.txt"}, std::pair{kTaxInvoice2004, "CHET5.txt"}}) {
        SCOPED_TRACE(golden);
        e.formaPrintSF = form;
        TPrintRequest request;
        files.clear();
        // Makes the page's values available to the form's expressions for one pass of the loop;
        // the next form starts with a scope of its own.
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
    // The path written above climbs out of the reports folder. The prompt handler says yes to
    // everything, so the refusal cannot come from the answer; it shows in the false result, the
    // counter left at 0 and the one message.
    e.formaPrintSF = kTaxInvoiceFile;
    int printed = 0;
    asked.clear();
    EXPECT_FALSE(PrintTaxInvoice(entry, e, context, [&](PrintableDocument &, const TPrintRequest &) { ++printed; }));
    EXPECT_EQ(printed, 0);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains("должен лежать в папке отчетов")) << asked.first().toStdString();
}

// The line of a rendered page that holds Text, trimmed.
QString lineWith(const QByteArray &page, const char *text)
{
    // Gives the first line that matches. simplified() also joins runs of spaces inside the line,
    // so a different column spacing does not make two lines unequal. Without a match the result is
    // empty.
    for (const QString &line : QString::fromUtf8(page).split(u'\n'))
        if (line.contains(QString::fromUtf8(text)))
            return line.simplified();
    return {};
}

// A new invoice on the demo workstation, its settings as scripts/run.sh
// writes them: saved unpaid with its message, the own firm's requisites in
// the dialog, the consignee and signatories on the tax invoice, whose title
// and shipment document are those the register prints for it.
TEST_P(EntryPrintFormsTest, ANewInvoiceOnTheDemoWorkstation)
{
    // Both the client folder and the own firm are shared by the program, so copies are taken
    // before the test changes them, and the guard returns them on leaving.
    const QString keptFolder = Config().clientFolder;
    const TOwnFirm keptFirm = OwnFirm();
    const auto restore = qScopeGuard([keptFolder, keptFirm] {
        Config().clientFolder = keptFolder;
        OwnFirm() = keptFirm;
    });
    QProcess script;
    script.start(QStringLiteral("bash"), {marel::testing::BuildTreePath(QStringLiteral("../scripts/demo-variraze.sh")), m_dir.path()});
    // The script gets 30 seconds; its exit code is checked as well, and its error output is shown
    // when it fails.
    ASSERT_TRUE(script.waitForFinished(30000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    // Pointed at the folder the script filled before the own firm and the settings are read, so
    // that both come from the demo workstation.
    Config().clientFolder = m_dir.filePath(QStringLiteral("client"));
    // Emptied first, so the code checked below can only come from the load that follows and not
    // from an earlier test.
    OwnFirm() = TOwnFirm();
    EnsureOwnFirmLoaded(db(), true, {});
    ASSERT_EQ(OwnFirm().OwnFirmCode, QStringLiteral("ВЕКТОР"));

    // A model of its own is used instead of the fixture's entry, because this one is created from
    // the workstation's settings. The own firm is put into its environment before Create() runs.
    TDocEntryModel demo;
    demo.env.ownFirmName = OwnFirm().Name_User;
    demo.env.ownFirmCode = OwnFirm().OwnFirmCode;
    TSaveConfig section = TSaveConfig::Create(DestWorkstation, QStringLiteral("InpDoc"));
    ASSERT_TRUE(demo.Create(section, {}));
    demo.SelectPage(PageOutgoing);
    TCounterparty counterparty(demo, db());
    ASSERT_TRUE(counterparty.LookupOrgByValue(QStringLiteral("N_USER"), QStringLiteral("ПРОДМАРК"), 5));
    demo.header(PageOutgoing).cash = false;
    ASSERT_TRUE(LoadDocumentInto(demo, PageOutgoing, db(), {srv::DemoRoubleInvoiceId, false, true, false}));
    const TRequisites &r = demo.doc.values(PageOutgoing).requisites;
    EXPECT_EQ(r.text("C_INN_POR"), QStringLiteral("7714529610")) << "the own firm is the payee";
    EXPECT_EQ(r.text("G_POL_POR"), QStringLiteral("ООО «Продмаркет»")) << "the buyer is the consignee";

    QStringList questions;
    const TPromptHandler kept = SetEntryPromptHandler([&questions](const TPrompt &p) {
        questions << p.text;
        // The payment question gets a no, which leaves the invoice unpaid; the other prompts get a
        // yes.
        return p.text == QStringLiteral("Будете вводить оплату?") ? AnswerNo : AnswerYes;
    });
    TServerDocumentSaver saver(db());
    const bool saved = saver.SaveDocument(demo, PageOutgoing);
    // Put back before the assertion: the handler refers to the local list of questions and must
    // not stay installed when a failed save ends the test.
    SetEntryPromptHandler(kept);
    ASSERT_TRUE(saved) << questions.join(u'\n').toStdString();
    const int id = demo.doc.state(PageOutgoing).LastSavedId;
    ASSERT_GT(id, 0);
    // The full list is compared, so an additional question or another order fails as well as a
    // missing one.
    EXPECT_EQ(questions, (QStringList{"Будете вводить оплату?", "Документ сохранен и зарегистрирован."}));
    EXPECT_FALSE(db().scalar("SELECT OPLATA_SCH FROM SCL_NAKL WHERE UNICUM_NUM = :id", {{"id", id}}).toBool())
        << "the invoice waits for its payment";
    demo.doc.state(PageOutgoing).DocId = id; // the page corrects what it saved

    TRequisitesContext context;
    context.db = db();
    context.warehouse = db().scalar("SELECT MIN(ID_SCLAD) FROM SCLAD_R").toInt();
    // Written before the dialog's data is opened. It lets the invoice be numbered on opening and
    // has its number and date stored when the dialog is applied.
    TSaveConfig::Create(DestWorkstation, "InpDoc").WriteBool("DatSF", true);
    TRequisitesEdit e = OpenRequisitesEdit(demo, PageOutgoing, 5, context);
    EXPECT_EQ(e.fields.INN, QStringLiteral("7714529610"));
    EXPECT_EQ(e.fields.KPP, QStringLiteral("771401001"));
    EXPECT_EQ(e.fields.ADRES_USER, QStringLiteral("125167, г. Москва, Ленинградский пр-т, д. 37, корп. 9, оф. 412"));
    EXPECT_FALSE(e.number.text.isEmpty());
    EXPECT_EQ(e.date, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))) << "numbered today";
    QByteArray fromEntry;
    {
        // The block ends the page scope before the dialog is applied and the stored document is
        // printed, so the register's copy does not draw on the page's values.
        TPrintPageScope job(EntryValuePage(demo, PageOutgoing), mrl::eval::DocumentSums());
        ASSERT_TRUE(PrintTaxInvoice(demo, e, context, [&](PrintableDocument &d, const TPrintRequest &q) {
            fromEntry = marel::testing::PdfLayoutText(renderPdf(d, q.kind, q.index, QStringLiteral("entry_sf")));
        }));
    }
    // OK gives the saved invoice the number and date printed (DatSF).
    ASSERT_TRUE(ApplyRequisitesEdit(demo, e, context));
    // Loaded after the dialog was applied, because only then does the stored invoice have the
    // number and date that the entry has printed; loaded earlier, the two titles would differ.
    const auto stored = LoadDocForPrint(db(), id, 10);
    const QByteArray fromRegister = marel::testing::PdfLayoutText(renderPdf(*stored, 2, kTaxInvoice2006, QStringLiteral("register_sf")));
    const QString number = db().scalar("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :id", {{"id", id}}).toString();
    // Two lines are compared and not the whole page. They are checked for being there first, since
    // two missing lines would both be empty and count as equal.
    for (const char *line : {"СЧЕТ-ФАКТУРА №", "Документ об отгрузке"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(lineWith(fromEntry, line).isEmpty());
        EXPECT_EQ(lineWith(fromEntry, line).toStdString(), lineWith(fromRegister, line).toStdString());
    }
    // The shipment line is also checked against its sources: the number stored with the invoice
    // and the date in the page's header.
    EXPECT_TRUE(lineWith(fromEntry, "Документ об отгрузке")
                    .contains(QStringLiteral("№ %1 от %2").arg(number, demo.header(PageOutgoing).date)))
        << lineWith(fromEntry, "Документ об отгрузке").toStdString();
    // The name and the start of the address are looked for together, so the consignee line has to
    // hold both, one after the other.
    EXPECT_TRUE(lineWith(fromEntry, "Грузополучатель").contains(QStringLiteral("ООО «Продмаркет», 300041")))
        << lineWith(fromEntry, "Грузополучатель").toStdString();
    EXPECT_TRUE(fromEntry.contains("Соколов А.В.") && fromEntry.contains("Лебедева Н.И.")) << fromEntry.toStdString();
}

MAREL_DB_ENGINES(EntryPrintFormsTest);

} // namespace
