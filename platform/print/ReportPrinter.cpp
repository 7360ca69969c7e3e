#include "platform/print/ReportPrinter.h"

#include "platform/print/Report.h"

#include <QCoreApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>

namespace mrl::print {

ReportPrinter::ReportPrinter() = default;
ReportPrinter::~ReportPrinter() = default;

QPrinter &ReportPrinter::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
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
    if (m_printer)
        m_printer->setPrinterName(name);
    return true;
}

void ReportPrinter::setCopies(int copies)
{
    m_copies = std::max(1, copies);
}

void ReportPrinter::setPageRange(int first, int last)
{
    m_firstPage = std::max(0, first);
    m_lastPage = std::max(0, last);
}

void ReportPrinter::print(Report &report)
{
    struct Printing {
        bool &flag;
        explicit Printing(bool &f) : flag(f) { flag = true; }
        ~Printing() { flag = false; }
    } printing(m_printing);
    QPrinter &device = printer();
    device.setCopyCount(1);
    renderReport(report, device, m_firstPage, m_lastPage, m_copies);
}

void ReportPrinter::preview(Report &report)
{
    if (m_previewHandler) {
        m_previewHandler(report);
        return;
    }
    QPrintPreviewDialog dialog(&printer());
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [&report](QPrinter *target) { renderReport(report, *target); });
    dialog.exec();
}

namespace {
ReportPrinter *g_printer = nullptr;
}

ReportPrinter &reportPrinter()
{
    if (!g_printer) {
        g_printer = new ReportPrinter;
        // The printer must go before the application object: a QPrinter
        // outliving it talks to a print system that is gone.
        qAddPostRoutine([] {
            delete g_printer;
            g_printer = nullptr;
        });
    }
    return *g_printer;
}

} // namespace mrl::print
