#pragma once
// The banded report engine: lays a print-form document's report out into a
// display list of pages and paints that list; nothing is worked out while
// painting. The preview keeps the list of every page (layout()); a printer
// and PDF take each page as soon as it is laid out and keep none
// (streamPages()), so a report of a million rows prints in the memory of
// one page.
//
//   BandReport report(*doc);                 // doc->FindReport() is the report
//   exportPdf(report, "/tmp/form.pdf");
//
// A document may hold several reports (the report pages of a stored
// report). They lay out one after another in stream order, each from a
// page of its own with its own offsets, columns and data, the page numbers
// running on; the paper is the first report's. A report owns the bands,
// groups and detail links that follow it in the stream up to the next
// report (those before the first report belong to the first).
//
// Positions count from the paper's edge: an element is placed at the
// report's offsets (millimetres) plus its band's and its own place in form
// pixels, one pixel being 1/PixelsPerInch inch (96 on the forms we have).
//
// The data: the report's data source walks its rows once, printing the
// detail band per row, the group headers and footers where the group field
// changes, detail links per master row, and the summary at the end. The walk
// leaves the data set on the row it was on.

#include "platform/print/Report.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>

namespace mrl::print {

class TIDesignForm;
class TQuickReport;
class TQRBand;
class TQRGroup;
class FormControl;
class FormProgElement;
enum class PrintEvent;

struct PageItem {
    enum Kind { Text, Line, Rect, Ellipse, Image };
    Kind kind = Text;
    QRectF rect; // report units from the paper's edge
    QLineF line;
    QString text;
    QFont font;
    int flags = 0; // Qt alignment and word-wrap flags
    QColor color = Qt::black;
    qreal penWidth = 1;
    QColor fill; // invalid: not filled
    QImage image;
    qreal rotation = 0; // degrees counter-clockwise about the rect's centre (text)
};

struct LaidPage {
    QList<PageItem> items;
    PageSetup setup; // the paper of its report page
};

// An element that lays its own items out (a plug-in's bar code): asked at
// layout with its place in report units and the size of one form pixel in
// them; it may raise mrl::Error to stop the print.
class SelfLaidElement {
public:
    virtual ~SelfLaidElement();
    virtual void layItems(QList<PageItem> &items, const QRectF &rect, qreal pixel) = 0;
};

// What a listener (a print form's script) says at the engine's print-event
// moments. They come during layout only, never while painting, once per
// layout: a preview laid out again or a second copy asks again.
class PrintEvents {
public:
    virtual ~PrintEvents();
    // Before anything is laid out; false: the report prints nothing (no page).
    virtual bool beforeReport() { return true; }
    // After the layout, also when it stopped on an error.
    virtual void afterReport() {}
    // Whether the band prints; a band that does not print takes no room.
    virtual bool beforeBand(TQRBand &) { return true; }
    virtual void afterBand(TQRBand &, bool /*printed*/) {}
    // The value a group compares for its break (its field's value in).
    virtual void groupValue(TQRGroup &, QVariant &) {}
    // Whether the current row of the report's data prints.
    virtual bool filterRecord() { return true; }
    // A report without rows: whether another detail follows (More: the
    // engine's own answer, true only before the first).
    virtual bool needData(bool more) { return more; }
    virtual void beforeDetail() {}
    virtual void afterDetail() {}
    virtual void startPage() {}
    virtual void endPage() {}
    // The text a printable element shows, as worked out so far.
    virtual void printText(FormControl &, QString &) {}
    // True once after a listener asked for a new page.
    virtual bool takeNewPage() { return false; }
};

class BandReport : public Report {
public:
    // Raises "Нет элемента "Отчет" на форме" when the document has no report,
    // and names the paper of a report page that is none the engine knows.
    // Report: the one of the document to run; null: its first.
    explicit BandReport(TIDesignForm &document, TQuickReport *report = nullptr);
    ~BandReport() override;

    // The moments a program element's text is worked out: the engine calls
    // the hook (when set) with the element, the moment and the band being
    // printed (null before the report), then fills the element's lines.
    using CalcHook = std::function<void(FormProgElement &, PrintEvent, TQRBand *)>;
    void setCalcHook(CalcHook hook) { m_calcHook = std::move(hook); }
    // The listener of the print events (not owned; null: none).
    void setEvents(PrintEvents *events) { m_events = events; }
    PrintEvents *events() const { return m_events; }
    // "Now" for the date and time elements (tests fix it).
    void setNow(const QDateTime &now) { m_now = now; }

    int layout(const QSizeF &printable) override;
    int pageCount() const override { return int(m_pages.size()); }
    void paintPage(QPainter &painter, int index) const override;
    int streamPages(const QSizeF &printable, const PageSink &sink) override;
    // Each report page of the document keeps its paper and orientation.
    PageSetup pageSetupOf(int index) const override;
    // The pages of the last layout() (none after streamPages()).
    const QList<LaidPage> &pages() const { return m_pages; }

    // The template's font family as the one drawn ("Arial" -> "Liberation Sans").
    static QString fontFamilyFor(const QString &templateFamily);
    // Paints a laid page (a prepared report's too).
    static void paintLaidPage(QPainter &painter, const LaidPage &page);

private:
    friend class BandLayouter;
    TIDesignForm &m_document;
    TQuickReport *m_report;
    QList<LaidPage> m_pages;
    const LaidPage *m_streamed = nullptr; // the page streamPages() hands over
    int m_streamedIndex = -1;
    CalcHook m_calcHook;
    PrintEvents *m_events = nullptr;
    QDateTime m_now;
};

// The program's two callbacks that work out a program element's text: a
// label's caption into one line, a memo's lines into the lines it prints;
// clearing PrintIt keeps the element off the page. The program installs
// them at start; without them markers print as written.
using ElementLineHook = std::function<void(FormProgElement &element, const QString &text, QString &out, bool &printIt)>;
using ElementLinesHook =
    std::function<void(FormProgElement &element, const QStringList &lines, QStringList &out, bool &printIt)>;
void SetElementTextHooks(ElementLineHook line, ElementLinesHook lines);

// The program element's text worked out at its moment, through the hooks.
void CalcElementLine(FormProgElement &element);
void CalcElementLines(FormProgElement &element);

// A number as a print mask shows it ("#,##0.00": grouped, two decimals), in
// the run's formats: "." decimal point, "," between thousands.
QString FormatPrintMask(double value, const QString &mask);

} // namespace mrl::print
