/*
 * Takes a print from a form's choice to the printer or the preview. PrintNacladnay publishes the
 * document and its lines, chooses a form and passes it to PrintDocumentForm, which maps the
 * database names, loads the template and hands it to PrintLoadedForm for page settings, script and
 * output. The published document, its lines and the copies dialog sit in one static state that the
 * loaded form and its texts read during the run. Errors leave as exceptions, and scope objects
 * undo the shared settings on the way out.
 */
#include "tvrx_cs/printforms/PrintForms.h"

#include "platform/base/Errors.h"
#include "platform/db/ReportData.h"
#include "platform/print/BandReport.h"
#include "platform/print/ReportPrinter.h"
#include "client/ConfigType.h"
#include "tvrx_cs/printforms/GetNumOfCopies.h"
#include "tvrx_cs/printforms/PrintProgressWindow.h"
#include "tvrx_cs/printforms/PrintScripter.h"
#include "tvrx_cs/printforms/ScladDocument.h"

#include <QPrinter>
#include <QSpinBox>

namespace tvrx {

namespace {

// Both pointers are borrowed: the caller of the print owns the document and the lines and keeps
// them alive until CurrentPrintScope ends. Null means that no print has set them.
struct PrintFormsState {
    TNacladnay *document = nullptr;
    mrl::data::DataSet *lines = nullptr;
    CopiesDialog copiesDialog;
};

PrintFormsState &printFormsState()
{
    static PrintFormsState state;
    return state;
}

// The offered number passes through the spin box's range of 1 to 100, so the number returned can
// differ from it even if the user only presses OK.
std::optional<int> printFormsRealCopiesDialog(int offered)
{
    TGetNumOfCopies dialog;
    dialog.UpDown->setValue(offered);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.UpDown->value();
}

// Puts the printer's copy count back on every way out.
class PrintFormsCopiesRestore {
public:
    // The count is read here, so the object must be made before setCopies() changes it. The
    // printer is shared by all prints, and without the restore one print's count would become the
    // next one's default.
    explicit PrintFormsCopiesRestore(mrl::print::ReportPrinter &printer) : m_printer(printer), m_copies(printer.copies()) {}
    ~PrintFormsCopiesRestore() { m_printer.setCopies(m_copies); }

private:
    mrl::print::ReportPrinter &m_printer;
    int m_copies;
};

} // namespace

TNacladnay *CurrentPrintDocument() { return printFormsState().document; }
mrl::data::DataSet *CurrentPrintDataSet() { return printFormsState().lines; }

// Scopes must not be nested: the destructor sets null and does not bring back an earlier pair, so
// an inner scope would leave the outer print without its document.
CurrentPrintScope::CurrentPrintScope(TNacladnay *document, mrl::data::DataSet *lines)
{
    printFormsState().document = document;
    printFormsState().lines = lines;
}

CurrentPrintScope::~CurrentPrintScope()
{
    printFormsState().document = nullptr;
    printFormsState().lines = nullptr;
}

void SetCopiesDialog(CopiesDialog dialog) { printFormsState().copiesDialog = std::move(dialog); }

// With Copier 3 the dialog offers 3; if the user enters 5, this print makes 5 copies and the next
// dialog offers 5. Cancel throws before the assignment, so the setting stays 3.
int AskPrintCopies()
{
    TPrinterSettings &settings = ProgramSettings().printer;
    mrl::print::ReportPrinter &printer = mrl::print::reportPrinter();
    if (settings.Copier == 0)
        return printer.copies();
    const CopiesDialog &dialog = printFormsState().copiesDialog;
    const std::optional<int> chosen = dialog ? dialog(settings.Copier) : printFormsRealCopiesDialog(settings.Copier);
    if (!chosen)
        throw mrl::Abort();
    settings.Copier = *chosen;
    return *chosen;
}

void ApplyReportPageSettings(mrl::print::TIDesignForm &document, const QPrinter &printer)
{
    ApplyReportPageSettings(*document.FindReport(), printer);
}

void ApplyReportPageSettings(mrl::print::TQuickReport &report, const QPrinter &printer)
{
    mrl::print::TQuickReport *q = &report;
    // The template's own orientation has to be read before it is overwritten below, because
    // PageSettingsFor takes it as an input.
    const bool landscape = q->Orientation.compare(QLatin1String("poLandscape"), Qt::CaseInsensitive) == 0;
    const TProgramSettings &settings = ProgramSettings();
    const ReportPageSettings page = PageSettingsFor(settings.printer, settings.common, landscape);
    static const char *const papers[] = {"Default", "Letter", "Legal", "A3", "A4", "A5"};
    // With keepPaper the template's PaperSize stays. Otherwise index 0 takes the printer's current
    // page size, and 1 to 5 pick from the table, so 3 gives "A3". The table has six entries, which
    // makes 0 to 5 the valid range of paperIndex.
    if (!page.keepPaper) {
        if (page.paperIndex == 0)
            q->PaperSize = printer.outputFormat() == QPrinter::PdfFormat
                               ? QStringLiteral("A4")
                               : printer.pageLayout().pageSize().name();
        else
            q->PaperSize = QString::fromLatin1(papers[page.paperIndex]);
    }
    q->Orientation = page.landscape ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait");
    q->LeftOffsetMM = page.leftMm;
    q->TopOffsetMM = page.topMm;
    q->RightOffsetMM = page.rightMm;
    q->BottomOffsetMM = page.bottomMm;
}

void InstallPrintFormDatabases()
{
    // the session's three connections under the names templates give them
    // (spelled as templates and the designer's lists spell them)
    mrl::db::ReportData::mapDatabaseName(QStringLiteral("MarelMain"), QStringLiteral("MARELMAIN"));
    for (const char *name : {"MARELSCLAD", "MarelPdx"})
        mrl::db::ReportData::mapDatabaseName(QString::fromLatin1(name), QString::fromLatin1(name));
    // the read-only procedures the built-in forms call
    mrl::db::ReportData::allowProcedure(QStringLiteral("A_SEL_PRIC_TV"));
}

std::unique_ptr<mrl::print::TIDesignForm> LoadPrintForm(PrintSource source, const QString &name, bool sclad)
{
    // The factory is in force only while this object lives, so it has to stand before either way
    // of loading; it ends on return or on an exception.
    mrl::print::DocumentFactoryScope factory(SelectDocumentFactory(sclad));
    if (source == PrintSource::File)
        return mrl::print::OpenRunDocumentFile(name);
    bool binary = true;
    // The call also fills in binary, which tells LoadRunDocument how to read the bytes, so the two
    // steps can't be merged or swapped.
    const QByteArray bytes = mrl::print::ReadTemplateResource(name, &binary);
    return mrl::print::LoadRunDocument(bytes, binary, name);
}

void PrintDocumentForm(PrintSource source, const QString &name, bool sclad, bool preview)
{
    InstallPrintFormDatabases();
    const std::unique_ptr<mrl::print::TIDesignForm> document = LoadPrintForm(source, name, sclad);
    PrintLoadedForm(*document, name, preview);
}

// Runs in a fixed order: find the report, check the script, apply the page settings, then lay out
// and output. The refusals come first, so a wrong element name or script language stops before the
// printer is touched.
void PrintLoadedForm(mrl::print::TIDesignForm &loaded, const QString &name, bool preview, const QString &reportName)
{
    mrl::print::TIDesignForm *document = &loaded;
    // A name that belongs to no element, or to an element that is not a report, gives null here
    // and ends in the error below.
    mrl::print::TQuickReport *q = reportName.isEmpty() ? document->FindReport()
                                                       : qobject_cast<mrl::print::TQuickReport *>(document->findElement(reportName));
    if (!q)
        throw mrl::Error(QStringLiteral("Нет элемента \"Отчет\" на форме"));
    // a script in a language the host does not run is refused before anything prints
    std::unique_ptr<TPrintProgressWindow> progress;
    // Declared after progress so that it is destroyed first: its destructor calls finish() on the
    // progress model, which must still exist then.
    std::unique_ptr<TQRScripterRun> script;
    if (qobject_cast<mrl::print::TQRScripter *>(q)) {
        script = std::make_unique<TQRScripterRun>(*document, name, Config().reportFolder, q);
        script->setLimits(ReadScriptLimits());
        progress = std::make_unique<TPrintProgressWindow>(name);
        script->setProgress(&progress->model());
    }
    if (document->designing())
        throw mrl::Error(QStringLiteral("Dont use while designing"));
    mrl::print::ReportPrinter &printer = mrl::print::reportPrinter();
    ApplyReportPageSettings(*q, printer.printer());
    mrl::print::BandReport report(*document, q);
    try {
        if (script) {
            report.setEvents(script.get());
            // the script may cancel the print in its BeforePrint: then nothing is shown or printed
            if (report.layoutOnPage() == 0)
                return;
        }
        // A preview returns before the copies are asked for, so it neither opens the dialog nor
        // changes the Copier setting.
        if (preview) {
            printer.preview(report);
            return;
        }
        // Made before the count is set: if the dialog is cancelled or print() throws, the printer
        // still gets its former count back.
        PrintFormsCopiesRestore restore(printer);
        printer.setCopies(AskPrintCopies());
        printer.print(report);
    } catch (const ScriptError &e) {
        if (e.info().code == ScriptStoppedError)
            throw mrl::Abort(); // the user pressed "Прервать": nothing more to say
        throw;
    }
}

void PrintResourceForm(const QString &name, bool preview) { PrintDocumentForm(PrintSource::Resource, name, true, preview); }
void PrintResourceFormPlain(const QString &name, bool preview)
{
    PrintDocumentForm(PrintSource::Resource, name, false, preview);
}
void PrintFileForm(const QString &path, bool preview) { PrintDocumentForm(PrintSource::File, path, true, preview); }
void PrintFileFormPlain(const QString &path, bool preview) { PrintDocumentForm(PrintSource::File, path, false, preview); }

// High is the last valid position counted from 0, while index counts from 1: with high 2, indexes
// 1 to 3 print entries 0 to 2, and index 0 or 4 does nothing. The size check covers a table
// shorter than high promises.
void PrintFormFromTable(const QStringList &table, int high, int index, bool preview)
{
    if (index - 1 >= 0 && index - 1 <= high && index - 1 < table.size())
        PrintResourceForm(table.at(index - 1), preview);
}

// Here index counts from 0, so the same high of 2 admits 0 to 2.
void PrintPlainFormFromTable(const QStringList &table, int high, int index, bool preview)
{
    if (index >= 0 && index <= high && index < table.size())
        PrintResourceFormPlain(table.at(index), preview);
}

void PrintNacladnay(TNacladnay &document, int kind, int index, const QString &path, bool preview)
{
    // Must precede the loading, since a TScladDocument binds to the current lines, and must last
    // until the print or preview returns, since element texts read the current document while they
    // are laid out.
    CurrentPrintScope current(&document, document.LinesDataSet);
    const PrintFormChoice choice = ChoosePrintForm(kind, index, document.RoubleDocument, path);
    switch (choice.source) {
    case PrintFormChoice::File:
        PrintFileForm(choice.name, preview);
        break;
    case PrintFormChoice::Resource:
        PrintResourceForm(choice.name, preview);
        break;
    case PrintFormChoice::None:
        throw mrl::Error(choice.message);
    }
}

} // namespace tvrx
