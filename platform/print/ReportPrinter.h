#pragma once
// The report printer: the program's one printer for reports, with the
// copies and the page range of the next print and the handler that shows
// previews. Reports go to it as the report engine's printer object did:
//
//   ReportPrinter &rp = reportPrinter();
//   rp.setCopies(2);
//   rp.print(report);     // the chosen range, collated copies
//   rp.preview(report);   // the installed preview handler
//
// The program installs its own preview window with setPreviewHandler();
// without one, Qt's preview dialog is shown. A print on a workstation
// without printers asks the no-printer handler for a PDF file instead.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPrinter;

namespace mrl::print {

class Report;

class ReportPrinter {
public:
    using PreviewHandler = std::function<void(Report &)>;
    // Says there is no printer and names the PDF file to print to; empty
    // when the user declines.
    using NoPrinterHandler = std::function<QString()>;

    ReportPrinter();
    ~ReportPrinter();
    ReportPrinter(const ReportPrinter &) = delete;
    ReportPrinter &operator=(const ReportPrinter &) = delete;

    // The printer pages go to; made on first use (the system's default).
    QPrinter &printer();

    // Chooses the printer by name (empty: the system's default); the copies,
    // the range and the page settings stay. False when it is already the one.
    bool selectPrinter(const QString &name);
    const QString &printerName() const { return m_printerName; }

    // Printing to a file: the next prints go to this PDF file; empty: to
    // the printer again.
    void setOutputFile(const QString &pdf);
    QString outputFile() const;

    int copies() const { return m_copies; }
    void setCopies(int copies);
    // Pages of the next print, 1-based; 0 and 0: all pages.
    int firstPage() const { return m_firstPage; }
    int lastPage() const { return m_lastPage; }
    void setPageRange(int first, int last);
    bool hasPageRange() const { return m_firstPage > 0 || m_lastPage > 0; }

    // Whether previews may print (the preview's print buttons).
    bool printAllowed() const { return m_printAllowed; }
    void setPrintAllowed(bool allowed) { m_printAllowed = allowed; }
    // True while print() runs.
    bool isPrinting() const { return m_printing; }

    // Prints the range, Copies times collated (the copies are made here, so
    // a printer that counts copies itself is given 1). Without an output
    // file and without printers the no-printer handler names the file of
    // this print; declined, mrl::Abort. Raises mrl::Error.
    void print(Report &report);
    // Shows Report in the preview handler.
    void preview(Report &report);

    void setPreviewHandler(PreviewHandler handler) { m_previewHandler = std::move(handler); }
    const PreviewHandler &previewHandler() const { return m_previewHandler; }
    void setNoPrinterHandler(NoPrinterHandler handler) { m_noPrinterHandler = std::move(handler); }

private:
    std::unique_ptr<QPrinter> m_printer;
    QString m_printerName;
    int m_copies = 1;
    int m_firstPage = 0;
    int m_lastPage = 0;
    bool m_printAllowed = true;
    bool m_printing = false;
    PreviewHandler m_previewHandler;
    NoPrinterHandler m_noPrinterHandler;
};

// The printers installed on the workstation; a test may stand in its own
// list (empty function: the system's).
QStringList installedPrinters();
QString defaultPrinterName();
void setInstalledPrinters(std::function<QStringList()> printers);

inline constexpr const char *kNoPrinterText = "Не найдено ни одного установленного принтера.";

// The program's report printer; lives until the application object goes.
ReportPrinter &reportPrinter();

} // namespace mrl::print
