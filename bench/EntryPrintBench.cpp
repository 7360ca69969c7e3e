// bench_entry_print: a 1,000-line outgoing invoice and a 500-line receipt
// printed to PDF (the ТОРГ-12) from the entry page, beside the same document
// saved and printed through LoadDocForPrint, on SQLite and (when configured)
// PostgreSQL. Both sides fill the print object and write the PDF; the page's
// side stages its lines as a save would and looks up the goods, the saved
// side reads the document's rows. Best of five runs each.
//
// The aim: the invoice's page within 1.5x of the saved document, the
// receipt's within 1.2x.

#include "bench/BenchArgs.h"
#include "bench/BenchEngines.h"
#include "server/ProcedureRegistry.h"
#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/DocumentSave.h"
#include "tvrx_cs/documents/model/EntryPrintDoc.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/PrintTexts.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/ReportData.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"
#include "platform/print/Report.h"

#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

constexpr int kLines = 1000;
constexpr int kReceiptLines = 500;

void fill(mrl::db::Database db)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')");
    db.exec("INSERT INTO EDIN_IZM (SIGNIFIC, CODE) VALUES ('шт', '796')");
    mrl::db::Query q(db, "INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, EDIN_IZMER, NACH_KOLCH, KON_KOLCH,"
                         " REZ_KOLCH, NAL1_ART, NDS_ARTIC) VALUES (:a, 1, :n, 'шт', 1000, 1000, 1000, 20, 20)");
    for (int i = 0; i < kLines; ++i) {
        q.bindAll({{"a", QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0'))},
                   {"n", QStringLiteral("Товар номер %1 для накладной").arg(i)}});
        q.exec();
    }
    tx.commit();
}

void fillPage(tvrx::TDocEntryModel &entry, int page, int count)
{
    using namespace tvrx;
    entry.doc.open();
    TPageHeader &h = entry.header(page);
    h.date = "15.03.2026";
    h.number = "77";
    // the counterparty: the buyer of an invoice, the supplier of a receipt
    (page == PageIncoming ? h.sender : h.recipient) = "Альфа";
    entry.doc.values(page).OrgCode = "ORG1";
    entry.settings.setPageValue("OplD", page, 1);
    entry.settings.setPageValue("SMD", page, 0);
    entry.settings.setWindowValue("CorrAfterSave", 1);
    entry.doc.state(page).Saved = false;
    const bool tested = page != PageIncoming;
    mrl::data::DataSet &lines = entry.doc.lines(page);
    for (int i = 0; i < count; ++i) {
        const double q = 1 + i % 7, price = 10 + i % 90;
        lines.append();
        lines.fieldByName("NUM_PREDM").setValue(i + 1);
        lines.fieldByName("NAME_PREDM").setValue(QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0')));
        lines.fieldByName("KOLC_PREDM").setValue(q);
        lines.fieldByName("Cena_PREDM").setValue(price);
        lines.fieldByName("CENA_NACEN").setValue(price);
        lines.fieldByName("Sum_PREDM").setValue(price * q * 1.2);
        lines.fieldByName("nalogMONEY").setValue(price * q * 0.2);
        lines.fieldByName("NALOG1_PROC").setValue(20.0);
        lines.fieldByName("ID_SCLAD").setValue(1);
        lines.fieldByName("TEST_FACT").setValue(tested);
        lines.fieldByName("TEST_SVOB").setValue(tested);
        lines.post();
    }
}

void printPdf(tvrx::PrintableDocument &d, const QString &pdf)
{
    tvrx::CurrentPrintScope current(&d.document, d.lines.get());
    const auto form = tvrx::LoadPrintForm(tvrx::PrintSource::Resource, QStringLiteral("NAKL6"), true);
    mrl::print::BandReport report(*form);
    mrl::print::exportPdf(report, pdf);
}

void runPage(const char *engine, mrl::db::Database db, int page, int count, const char *what)
{
    tvrx::TDocEntryModel entry;
    fillPage(entry, page, count);
    tvrx::TServerDocumentSaver saver(db);
    if (!saver.SaveDocument(entry, page)) {
        std::fprintf(stderr, "%s: the %s was not saved\n", engine, what);
        return;
    }
    const int id = entry.doc.state(page).LastSavedId;
    entry.doc.state(page).Saved = false;
    QTemporaryDir dir;
    const double fromPage = bench::BestSeconds([&] {
        const auto printable = tvrx::FillPrintDocFromForm(entry, page, db);
        printPdf(*printable, dir.filePath(QStringLiteral("page.pdf")));
    });
    const double saved = bench::BestSeconds([&] {
        const auto printable = tvrx::LoadDocForPrint(db, id);
        printPdf(*printable, dir.filePath(QStringLiteral("saved.pdf")));
    });
    const double pageFill = bench::BestSeconds([&] { tvrx::FillPrintDocFromForm(entry, page, db); });
    const double savedFill = bench::BestSeconds([&] { tvrx::LoadDocForPrint(db, id); });
    std::printf("%s, %s of %d lines\n", engine, what, count);
    bench::ReportAgainstBare("print", fromPage, saved, count);
    // where the time goes: the print object alone, without the PDF
    bench::ReportAgainstBare("fill", pageFill, savedFill, count);
    std::fflush(stdout);
}

void run(const char *engine, mrl::db::Database db)
{
    fill(db);
    mrl::db::ReportData::mapDatabaseName(QStringLiteral("MarelMain"), db.name());
    runPage(engine, db, tvrx::PageOutgoing, kLines, "invoice");
    runPage(engine, db, tvrx::PageIncoming, kReceiptLines, "receipt");
    mrl::db::ReportData::clearDatabaseNames();
}

} // namespace

int main(int argc, char **argv)
{
    bench::UseOffscreenUnlessChosen();
    QGuiApplication app(argc, argv);
    srv::installProcedures();
    mrl::print::RegisterElementClasses();
    tvrx::InstallPrintTextHooks();
    tvrx::InstallPrintFormDatabases();
    // the save asks nothing here; a question would answer with its first button
    tvrx::SetEntryPromptHandler({});
    bench::RunOnBothEngines([](mrl::db::Database db, const char *engine, bool) { run(engine, db); });
    return 0;
}
