/*
 * Holds one lazily made QPrinter with the copies and page range for printing, and sends reports to
 * it, to a PDF file or to a preview. print() and preview() both end in renderReport() unless a
 * preview handler takes over. The list of printers comes from a replaceable source, and print()
 * uses it to decide whether a file must be asked for. The shared instance is made by
 * reportPrinter() and deleted when the application object goes.
 */
#include "platform/print/ReportPrinter.h"

#include "platform/print/Report.h"

#include "platform/base/Errors.h"

#include <QCoreApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <optional>

namespace mrl::print {

// Constructor and destructor are defined here because the header only forward-declares QPrinter,
// and unique_ptr needs the complete type to delete it.
ReportPrinter::ReportPrinter() = default;
ReportPrinter::~ReportPrinter() = default;

QPrinter &ReportPrinter::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // With no name chosen the device is left as constructed, on the system's default printer.
        if (!m_printerName.isEmpty())
            m_printer->setPrinterName(m_printerName);
    }
    return *m_printer;
}

bool ReportPrinter::selectPrinter(const QString &name)
{
    if (name == m_printerName)
        return false;
    m_printerName = name;
    // Before first use there is no device; the name is only kept, and printer() applies it when it
    // makes one.
    if (m_printer)
        m_printer->setPrinterName(name);
    return true;
}

void ReportPrinter::setOutputFile(const QString &pdf)
{
    QPrinter &device = printer();
    if (pdf.isEmpty()) {
        device.setOutputFileName({});
        device.setOutputFormat(QPrinter::NativeFormat);
        device.setPrinterName(m_printerName);
    } else {
        // The format is set explicitly, so the output is PDF even when the file name has no .pdf
        // suffix.
        device.setOutputFormat(QPrinter::PdfFormat);
        device.setOutputFileName(pdf);
    }
}

QString ReportPrinter::outputFile() const
{
    // Qt turns to PDF by itself without a print system; with no file named
    // that is no file to print to.
    if (!m_printer || m_printer->outputFormat() != QPrinter::PdfFormat)
        return {};
    return m_printer->outputFileName();
}

void ReportPrinter::setCopies(int copies)
{
    // Zero and negative counts become 1, so a print makes at least one copy.
    m_copies = std::max(1, copies);
}

void ReportPrinter::setPageRange(int first, int last)
{
    m_firstPage = std::max(0, first);
    m_lastPage = std::max(0, last);
}

void ReportPrinter::print(Report &report)
{
    // A guard object, so that the flag is cleared also when print() leaves by Error or Abort.
    struct Printing {
        bool &flag;
        explicit Printing(bool &f) : flag(f) { flag = true; }
        ~Printing() { flag = false; }
    } printing(m_printing);
    QPrinter &device = printer();
    std::optional<QPrinter> pdf;
    if (outputFile().isEmpty() && installedPrinters().isEmpty()) {
        if (!m_noPrinterHandler)
            throw Error(QString::fromUtf8(kNoPrinterText));
        const QString file = m_noPrinterHandler();
        if (file.isEmpty())
            throw Abort();
        // This print only: the next one asks again.
        pdf.emplace(QPrinter::HighResolution);
        pdf->setOutputFormat(QPrinter::PdfFormat);
        pdf->setOutputFileName(file);
        // The temporary PDF takes over the page size, orientation and margins of the usual device.
        pdf->setPageLayout(device.pageLayout());
    }
    QPrinter &target = pdf ? *pdf : device;
    if (target.outputFormat() == QPrinter::PdfFormat && !target.outputFileName().isEmpty())
        checkOutputFile(target.outputFileName());
    // The copies go to renderReport() instead; with 3 set in both places a printer could put out
    // 9.
    target.setCopyCount(1);
    renderReport(report, target, m_firstPage, m_lastPage, m_copies);
}

void ReportPrinter::preview(Report &report)
{
    if (m_previewHandler) {
        m_previewHandler(report);
        return;
    }
    QPrintPreviewDialog dialog(&printer());
    // The report can be captured by reference because exec() returns only after the dialog has
    // closed. The stored range and copies are not passed on here.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [&report](QPrinter *target) { renderReport(report, *target); });
    dialog.exec();
}

namespace {
ReportPrinter *g_printer = nullptr;

std::function<QStringList()> &printerSource()
{
    static std::function<QStringList()> source;
    return source;
}
} // namespace

QStringList installedPrinters()
{
    return printerSource() ? printerSource()() : QPrinterInfo::availablePrinterNames();
}

QString defaultPrinterName()
{
    // An empty substitute list gives an empty name, as value(0) does not fail on a missing
    // element.
    return printerSource() ? printerSource()().value(0) : QPrinterInfo::defaultPrinterName();
}

void setInstalledPrinters(std::function<QStringList()> printers)
{
    printerSource() = std::move(printers);
}

ReportPrinter &reportPrinter()
{
    if (!g_printer) {
        g_printer = new ReportPrinter;
        // The printer must go before the application object: a QPrinter
        // outliving it talks to a print system that is gone.
        qAddPostRoutine([] {
            delete g_printer;
            // Cleared so that a later call makes a new object instead of returning the deleted
            // one.
            g_printer = nullptr;
        });
    }
    return *g_printer;
}

} // namespace mrl::print
