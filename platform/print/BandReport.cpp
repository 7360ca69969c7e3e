/*
 * Lays a banded report out into pages of positioned items and paints them. BandReport holds the
 * document and the page setup; its layout and streamPages both run a BandLayouter, which walks the
 * report's rows, places bands from top to bottom and hands each finished page to a callback.
 * Layout keeps the pages for paintPage, while streamPages passes each page on and does not keep
 * it. Listeners and hooks are called along the way, before a band is measured and again when its
 * texts are emitted, so the order of these calls matters.
 */
#include "platform/print/BandReport.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/print/FormDocument.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QScopeGuard>
#include <QHash>
#include <QRegularExpression>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mrl::print {

// ---------------------------------------------------------------- helpers

QString BandReport::fontFamilyFor(const QString &templateFamily)
{
    // The names are compared whole and without regard to case, so "arial" is replaced but "Arial
    // Narrow" is returned as it came.
    static const std::pair<const char *, const char *> families[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const auto &[from, to] : families)
        if (templateFamily.compare(QLatin1String(from), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(to);
    return templateFamily;
}

namespace {

// Kept in a function so that the hook exists from its first use, whatever order static objects are
// set up in. It is empty until SetElementTextHooks fills it.
ElementLineHook &elementLineHook()
{
    static ElementLineHook hook;
    return hook;
}
ElementLinesHook &elementLinesHook()
{
    static ElementLinesHook hook;
    return hook;
}

} // namespace

// Replaces both hooks for every report in the program. An empty function brings back the plain
// caption or memo lines.
void SetElementTextHooks(ElementLineHook line, ElementLinesHook lines)
{
    elementLineHook() = std::move(line);
    elementLinesHook() = std::move(lines);
}

// Acts on labels only; other elements keep their lines and flag. printIt goes back to true at each
// call, so a label hidden by the hook for one band shows again in the next unless the hook hides
// it anew.
void CalcElementLine(FormProgElement &element)
{
    auto *label = qobject_cast<TProgLabel *>(&element);
    if (!label)
        return;
    element.printIt = true;
    if (!elementLineHook()) {
        element.printLines = {label->Caption};
        return;
    }
    QString out;
    elementLineHook()(element, label->Caption, out, element.printIt);
    element.printLines = {out};
}

void CalcElementLines(FormProgElement &element)
{
    auto *memo = qobject_cast<TProgMemo *>(&element);
    if (!memo) {
        CalcElementLine(element);
        return;
    }
    element.printIt = true;
    if (!elementLinesHook()) {
        element.printLines = memo->lines()->Strings;
        return;
    }
    // The hook must fill the list itself: if it leaves the list empty, the memo has no lines, as
    // the design's own lines are not a fallback.
    QStringList out;
    elementLinesHook()(element, memo->lines()->Strings, out, element.printIt);
    element.printLines = out;
}

// Takes only the number of decimals and the grouping from the mask; its other characters do not
// reach the text. With "#,##0.00", 1234567.5 is first written as 1234567.50 and then gets commas
// at 4 and 1, giving 1,234,567.50.
QString FormatPrintMask(double value, const QString &mask)
{
    if (mask.isEmpty())
        return QString::number(value, 'g', 15);
    const qsizetype dot = mask.indexOf(u'.');
    int decimals = 0;
    if (dot >= 0)
        for (qsizetype i = dot + 1; i < mask.size() && (mask[i] == u'0' || mask[i] == u'#'); ++i)
            ++decimals;
    const bool grouped = mask.left(dot < 0 ? mask.size() : dot).contains(u',');
    QString text = QString::number(std::fabs(value), 'f', decimals);
    if (grouped) {
        qsizetype intEnd = text.indexOf(u'.');
        if (intEnd < 0)
            intEnd = text.size();
        // Goes from right to left, so a comma put in does not shift the places still to come.
        for (qsizetype i = intEnd - 3; i > 0; i -= 3)
            text.insert(i, u',');
    }
    // The sign is decided on the rounded text: -0.004 with two decimals is 0.00 and gets no minus.
    const bool negative = value < 0 && text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative ? u'-' + text : text;
}


// ---------------------------------------------------------------- layout

PrintEvents::~PrintEvents() = default;

// The paper a report page asks for: its size ("Default" is A4, as are the
// design's own pages), its orientation, no margins (the report's offsets
// place everything from the paper's edge). A size the engine does not know
// is refused, naming it.
static PageSetup bandPageSetupOf(const TQuickReport &q)
{
    const QString name = q.PaperSize.toString().trimmed();
    PageSetup setup;
    // Custom stands for not found yet: it keeps the search going and, if still there at the end,
    // raises the error.
    setup.paper = QPageSize::Custom;
    if (name.isEmpty() || name.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0)
        setup.paper = QPageSize::A4;
    for (int id = 0; id <= int(QPageSize::LastPageSize) && setup.paper == QPageSize::Custom; ++id)
        if (const auto page = QPageSize::PageSizeId(id);
            page != QPageSize::Custom
            && (QPageSize::key(page).compare(name, Qt::CaseInsensitive) == 0
                || QPageSize::name(page).compare(name, Qt::CaseInsensitive) == 0))
            setup.paper = page;
    if (setup.paper == QPageSize::Custom)
        throw Error(QStringLiteral("Неизвестный размер бумаги «%1» на странице %2 отчета").arg(name, q.objectName()));
    setup.orientation = q.Orientation.compare(QLatin1String("poLandscape"), Qt::CaseInsensitive) == 0
                            ? QPageLayout::Landscape
                            : QPageLayout::Portrait;
    setup.marginsMm = {};
    return setup;
}

// Lays out one run of a report; it keeps the position, totals and page count in its fields, so
// each run needs a new one. For each report, enterPart sets the geometry, newPage starts a sheet,
// walkReport places the bands of the rows, and finishPage adds the footer. Bands that run out of
// room end the page and start the next by themselves.
class BandLayouter {
public:
    // Each page goes to Done once nothing more is placed on it.
    using PageDone = std::function<void(int index, LaidPage &page)>;

    BandLayouter(BandReport &report, const QSizeF &paper, PageDone done)
        : r(report), m_paper(paper), m_firstPaper(paper), m_done(std::move(done))
    {
        const TIDesignForm &doc = r.m_document;
        // Converts design pixels to 96 per inch: at 120 per inch the factor is 0.8, so 120 pixels
        // become 96. A zero or negative density counts as 96.
        m_scale = 96.0 / (doc.PixelsPerInch > 0 ? doc.PixelsPerInch : 96);
        // each report takes the elements that follow it in the stream, up to
        // the next report; those before the first belong to the first
        const QList<FormElement *> elements = doc.allElements();
        // The parts are made in a pass of their own, because an element before the first report
        // already needs part 0 to go into.
        for (FormElement *e : elements)
            if (auto *q = qobject_cast<TQuickReport *>(e))
                m_parts.append({q});
        // With band A, report 1, band B, report 2, band C, the bands A and B go to part 0 and C to
        // part 1.
        qsizetype part = 0, reports = 0;
        for (FormElement *e : elements) {
            if (qobject_cast<TQuickReport *>(e)) {
                part = reports++;
                continue;
            }
            ReportPart &p = m_parts[part];
            if (auto *band = qobject_cast<TQRBand *>(e))
                p.bands.append(band);
            if (auto *group = qobject_cast<TQRGroup *>(e))
                p.groups.append(group);
            if (auto *link = qobject_cast<TQRDetailLink *>(e))
                p.links.append(link);
            if (auto *calc = qobject_cast<TQRDBCalc *>(e)) {
                p.calcs.append(calc);
                calc->Value = 0;
            }
            if (auto *prog = qobject_cast<FormProgElement *>(e))
                m_progs.append(prog);
        }
        // startGroups relies on outer groups standing first. Groups of equal level keep the order
        // of the document.
        for (ReportPart &p : m_parts)
            std::stable_sort(p.groups.begin(), p.groups.end(),
                             [](const TQRGroup *a, const TQRGroup *b) { return a->Level < b->Level; });
    }

    // afterReport is sent on cancelled and failed runs too, so a listener can release there what
    // it set up in beforeReport.
    void run()
    {
        PrintEvents *ev = r.m_events;
        // the listener first: a script's report wrapper made there holds the
        // report's own handler back
        if ((ev && !ev->beforeReport()) || (r.m_report->OnBeforePrint && !r.m_report->OnBeforePrint())) {
            if (ev)
                ev->afterReport();
            return; // cancelled: no page
        }
        try {
            runReport();
        } catch (...) {
            if (ev)
                ev->afterReport();
            throw;
        }
        if (ev)
            ev->afterReport();
    }

    int pages() const { return m_pageNo; }

private:
    void runReport()
    {
        for (FormProgElement *p : m_progs)
            if (p->printEvent() == PrintEvent::BeforeReport)
                calc(*p, PrintEvent::BeforeReport, nullptr);
        // the reports one after another, each from a page of its own, the
        // page numbers running on
        for (const ReportPart &part : m_parts) {
            // enterPart has to come first, since newPage reads the margins, bands and first page
            // number it sets. The open groups are closed before the summary, so the summary stands
            // below the last group's footer.
            enterPart(part);
            newPage();
            walkReport();
            endGroups(0);
            if (TQRBand *summary = bandOfType("rbSummary"))
                place(*summary);
            finishPage();
        }
        // Each newPage hands over the page before it, so the last one is left to be handed over
        // here.
        m_done(m_pageNo - 1, m_page);
    }

    struct ReportPart {
        TQuickReport *report;
        QList<TQRBand *> bands;
        QList<TQRGroup *> groups;
        QList<TQRDetailLink *> links;
        QList<TQRDBCalc *> calcs;
    };

    void enterPart(const ReportPart &part)
    {
        const TQuickReport &q = *part.report;
        m_report = part.report;
        // A page of the first page's paper takes the report's setup (and the
        // printable area the caller gave); another keeps its own.
        const PageSetup own = bandPageSetupOf(q);
        if (own == bandPageSetupOf(*m_parts.first().report)) {
            m_setup = r.pageSetup();
            m_paper = m_firstPaper;
        } else {
            m_setup = own;
            m_paper = own.printableSize();
        }
        m_left = mmToUnits(q.LeftOffsetMM) + mmToUnits(q.LeftMarginMM);
        m_top = mmToUnits(q.TopOffsetMM);
        m_right = m_paper.width() - mmToUnits(q.RightOffsetMM);
        m_bottom = m_paper.height() - mmToUnits(q.BottomOffsetMM);
        m_columns = std::max(1, q.Columns);
        m_columnGap = mmToUnits(q.ColumnMarginMM);
        // With 700 units between the edges, 3 columns and a gap of 20, the two gaps take 40 and
        // each column gets 220.
        m_columnWidth = (m_right - m_left - (m_columns - 1) * m_columnGap) / m_columns;
        m_bands = part.bands;
        m_groups = part.groups;
        m_links = part.links;
        m_calcs.clear();
        for (TQRDBCalc *calc : part.calcs) {
            // The extremes start at minus and plus infinity, so the first value replaces both.
            // updateValue shows 0 as long as nothing is counted.
            m_calcs.append({calc, 0, 0, -HUGE_VAL, HUGE_VAL});
            updateValue(m_calcs.last());
        }
        m_groupValues.clear();
        m_openGroups = 0;
        m_detailNo = 0;
        // newPage, called next, raises m_pageNo to this number. The title is started on that page
        // alone.
        m_partFirstPage = m_pageNo + 1;
    }

    struct CalcState {
        TQRDBCalc *element;
        double sum;
        int count;
        double max, min;
    };

    // Gives the first enabled band of the type, or null. A disabled page footer therefore takes up
    // no room either.
    TQRBand *bandOfType(const char *type) const
    {
        for (TQRBand *b : m_bands)
            if (b->Enabled && b->BandType.compare(QLatin1String(type), Qt::CaseInsensitive) == 0)
                return b;
        return nullptr;
    }
    static mrl::data::DataSet *rowsOf(FormElement *source)
    {
        auto *ds = qobject_cast<TDataSource *>(source);
        return ds ? ds->rows() : nullptr;
    }
    static bool isDetailBand(const TQRBand &band)
    {
        return band.BandType.compare(QLatin1String("rbDetail"), Qt::CaseInsensitive) == 0
               || band.BandType.compare(QLatin1String("rbSubDetail"), Qt::CaseInsensitive) == 0;
    }

    // The hook runs before the text is computed, so a caption it changes shows in this very print.
    void calc(FormProgElement &p, PrintEvent event, TQRBand *band)
    {
        if (r.m_calcHook)
            r.m_calcHook(p, event, band);
        if (qobject_cast<TProgMemo *>(&p))
            CalcElementLines(p);
        else
            CalcElementLine(p);
    }

    // ---- data walk

    void walkReport()
    {
        mrl::data::DataSet *rows = rowsOf(m_report->DataSource);
        TQRBand *detail = bandOfType("rbDetail");
        if (!rows || !rows->isActive()) {
            // without rows the detail prints once, or while a listener
            // says more follow
            for (bool first = true; r.m_events ? r.m_events->needData(first) : first; first = false) {
                ++m_detailNo;
                if (detail)
                    placeDetail(*detail);
            }
            return;
        }
        // Controls stay enabled: detail data sets follow their master only
        // while they are.
        const int keep = rows->currentRow();
        try {
            m_groupValues.fill(QVariant(), m_groups.size());
            bool firstRow = true;
            for (rows->first(); !rows->eof(); rows->next()) {
                // A filtered row is not numbered, opens no group and adds to no total. firstRow
                // stays true until a row passes, so the headers come with the first row that
                // prints.
                if (r.m_events && !r.m_events->filterRecord())
                    continue;
                ++m_detailNo;
                // Groups go before the totals. With 10 and 20 in one group and 5 in the next, the
                // closing footer must show 30; if it is the reset band, the total then starts
                // again and becomes 5. Adding the row first would put the 5 into the old group.
                startGroups(*rows, firstRow);
                firstRow = false;
                accumulate();
                if (detail)
                    placeDetail(*detail);
                walkLinks(m_report);
            }
        } catch (...) {
            restoreRow(*rows, keep);
            throw;
        }
        restoreRow(*rows, keep);
    }

    // The remembered number may be -1, or past the end if the data set has become shorter; the
    // data set then stays where it is.
    static void restoreRow(mrl::data::DataSet &rows, int keep)
    {
        if (keep >= 0 && keep < rows.rowCount())
            rows.setCurrentRow(keep);
    }

    // Finds the outermost level whose value changed and restarts it with all levels inside it.
    // With three levels and a change in the middle one, footers 2 and 1 print, then headers 1 and
    // 2, while level 0 stays open. An inner group restarts even if its own value is the same.
    void startGroups(mrl::data::DataSet &rows, bool firstRow)
    {
        int changed = -1;
        // Does not stop at the first change, because the values of the inner levels have to be
        // stored too.
        for (int i = 0; i < m_groups.size(); ++i) {
            mrl::data::DataSet *groupRows = rowsOf(m_groups[i]->DataSource);
            if (!groupRows)
                groupRows = &rows;
            const mrl::data::Field *field = groupRows->findField(m_groups[i]->DataField);
            QVariant value = field ? field->value() : QVariant();
            if (r.m_events)
                r.m_events->groupValue(*m_groups[i], value);
            if (changed < 0 && (firstRow || value != m_groupValues[i]))
                changed = i;
            m_groupValues[i] = value;
        }
        if (changed < 0)
            return;
        if (!firstRow)
            endGroups(changed);
        for (int i = changed; i < m_groups.size(); ++i)
            if (auto *header = qobject_cast<TQRBand *>(m_groups[i]->HeaderBand.data()))
                place(*header);
        m_openGroups = int(m_groups.size());
    }

    // Footers of the open groups from the innermost down to level From.
    void endGroups(int from)
    {
        for (int i = m_openGroups - 1; i >= from; --i)
            if (auto *footer = qobject_cast<TQRBand *>(m_groups[i]->FooterBand.data()))
                place(*footer);
        // Lowered so that the same footers cannot print twice. With no rows read it is 0 already
        // and nothing prints.
        m_openGroups = std::min(m_openGroups, from);
    }

    // Prints the detail rows tied to Master and calls itself with each link as the next master, so
    // details can nest. Header and footer are placed even if the data set has no rows, as long as
    // it is active. These rows do not add to the totals or the detail number, which follow the
    // main data set.
    void walkLinks(FormElement *master)
    {
        for (TQRDetailLink *link : m_links) {
            if (link->Master != master)
                continue;
            mrl::data::DataSet *rows = rowsOf(link->DataSource);
            auto *band = qobject_cast<TQRBand *>(link->DetailBand.data());
            if (!rows || !rows->isActive() || !band)
                continue;
            const int keep = rows->currentRow();
            try {
                if (auto *header = qobject_cast<TQRBand *>(link->HeaderBand.data()))
                    place(*header);
                for (rows->first(); !rows->eof(); rows->next()) {
                    placeDetail(*band);
                    walkLinks(link);
                }
                if (auto *footer = qobject_cast<TQRBand *>(link->FooterBand.data()))
                    place(*footer);
            } catch (...) {
                restoreRow(*rows, keep);
                throw;
            }
            restoreRow(*rows, keep);
        }
    }

    // Called once per main row. The count goes up for each row, also where the field is missing or
    // null, while the sum and the extremes take real values only.
    void accumulate()
    {
        for (CalcState &c : m_calcs) {
            mrl::data::DataSet *rows = rowsOf(c.element->DataSource);
            const mrl::data::Field *field = rows ? rows->findField(c.element->DataField) : nullptr;
            ++c.count;
            if (field && !field->isNull()) {
                const double v = field->asFloat();
                c.sum += v;
                c.max = std::max(c.max, v);
                c.min = std::min(c.min, v);
            }
            updateValue(c);
        }
    }

    QString calcText(const TQRDBCalc &element) const
    {
        for (const CalcState &c : m_calcs)
            if (c.element == &element)
                return FormatPrintMask(element.Value, element.PrintMask);
        return {};
    }

    // The value the element shows, kept on it for the markers that read it.
    static void updateValue(const CalcState &c)
    {
        // An operation name not listed gives the sum. With nothing counted the extremes and the
        // average are 0, which keeps the infinities and a division by zero out of the print.
        TQRDBCalc &element = *c.element;
        double v = c.sum;
        const QString &op = element.Operation;
        if (op.compare(QLatin1String("qrcCount"), Qt::CaseInsensitive) == 0)
            v = c.count;
        else if (op.compare(QLatin1String("qrcMax"), Qt::CaseInsensitive) == 0)
            v = c.count ? c.max : 0;
        else if (op.compare(QLatin1String("qrcMin"), Qt::CaseInsensitive) == 0)
            v = c.count ? c.min : 0;
        else if (op.compare(QLatin1String("qrcAverage"), Qt::CaseInsensitive) == 0)
            v = c.count ? c.sum / c.count : 0;
        element.Value = v;
    }

    // Runs after the band has printed, so a footer shows its total and then starts it again at 0.
    // Totals without a reset band run on through the whole report.
    void resetCalcs(const TQRBand &band)
    {
        for (CalcState &c : m_calcs)
            if (c.element->ResetBand == &band) {
                c = {c.element, 0, 0, -HUGE_VAL, HUGE_VAL};
                updateValue(c);
            }
    }

    // ---- pages

    void newPage()
    {
        // nothing goes back to a page once the next has begun
        if (m_pageNo > 0)
            m_done(m_pageNo - 1, m_page);
        // Done may have moved the old page's contents away, so a fresh page is assigned here.
        m_page = LaidPage();
        m_page.setup = m_setup;
        m_y = m_top;
        m_column = 0;
        ++m_pageNo;
        if (r.m_events)
            r.m_events->startPage();
        // The footer's height is kept free from the start: with the bottom at 1000 and a footer of
        // 60, bands may go down to 940.
        if (const TQRBand *footer = bandOfType("rbPageFooter"))
            m_limit = m_bottom - units(footer->Height);
        else
            m_limit = m_bottom;
        // The header may not break the page: one too tall for the sheet would start new pages
        // without end.
        if (TQRBand *header = bandOfType("rbPageHeader"))
            place(*header, false);
        // Bands break the page only if something stands below this mark. Without it, a band taller
        // than the page would open one empty page after another.
        m_pageTop = m_y;
        // the title once, under the report's first page header and above the
        // column heads; a title running past the page has had its heads already
        const int page = m_pageNo;
        // A title that breaks the page calls newPage from here. That inner call finishes the heads
        // of page 2, and this one, still holding page 1, must then leave them alone.
        if (TQRBand *title = bandOfType("rbTitle"); title && page == m_partFirstPage)
            place(*title);
        if (TQRBand *columns = bandOfType("rbColumnHeader"); columns && page == m_pageNo)
            place(*columns, false);
        if (page != m_pageNo)
            return;
        m_pageTop = m_y;
        m_columnTop = m_y;
        if (m_report->pageFrame()->any())
            frameItems(*m_report->pageFrame(), QRectF(m_left, m_top, m_right - m_left, m_bottom - m_top));
    }

    // The footer skips place and goes straight to the strip kept free for it, so it cannot cause
    // another break. If the listener refuses it, the strip stays empty.
    void finishPage()
    {
        if (r.m_events)
            r.m_events->endPage();
        if (TQRBand *footer = bandOfType("rbPageFooter"); footer && bandPrints(*footer)) {
            m_y = m_limit;
            emitBand(*footer, m_left, m_y, units(footer->Height), {});
            if (r.m_events)
                r.m_events->afterBand(*footer, true);
        }
    }

    void breakPage()
    {
        finishPage();
        newPage();
    }

    qreal units(int formPixels) const { return formPixels * m_scale; }

    // The detail band flows in the report's columns.
    void placeDetail(TQRBand &band)
    {
        if (r.m_events)
            r.m_events->beforeDetail();
        if (m_columns <= 1)
            place(band);
        else
            placeColumnDetail(band);
        if (r.m_events)
            r.m_events->afterDetail();
    }

    // Asks the listener whether the band prints; one that does not is done.
    bool bandPrints(TQRBand &band)
    {
        // The refusal is reported with false, so the listener gets an afterBand for a band that
        // did not print as well.
        if (!r.m_events || r.m_events->beforeBand(band))
            return true;
        r.m_events->afterBand(band, false);
        return false;
    }

    // A new page asked for while a page's own bands print waits for the
    // next band that may break.
    void bandDone(TQRBand &band, bool mayBreak = true)
    {
        // The report's own after-band texts and resets come before the listener's call.
        // takeNewPage is asked only if a break is allowed, so a request made during the page heads
        // is not used up.
        afterBand(band);
        if (!r.m_events)
            return;
        r.m_events->afterBand(band, true);
        if (mayBreak && r.m_events->takeNewPage())
            breakPage();
    }

    void placeColumnDetail(TQRBand &band)
    {
        if (!bandPrints(band))
            return;
        beforeBand(band);
        const qreal h = units(band.Height);
        // At the end of a column the next one starts at the top, and after the last column a new
        // page, where newPage sets the column back to 0. A band taller than a whole column prints
        // where it is if the column is still empty.
        if (m_y + h > m_limit && m_y > m_columnTop) {
            if (++m_column >= m_columns) {
                breakPage();
            } else {
                m_y = m_columnTop;
            }
        }
        // With a left edge of 40, columns of 220 and gaps of 20, the third column (m_column 2)
        // starts at 520.
        const qreal x = m_left + m_column * (m_columnWidth + m_columnGap);
        emitBand(band, x, m_y, h, {});
        m_y += h;
        bandDone(band);
    }

    // Computes the texts that belong to the band: elements aimed at it by TargetBand and elements
    // lying on it. This has to happen before place measures the memos, because the wrapping works
    // on the computed lines.
    void beforeBand(TQRBand &band)
    {
        for (FormProgElement *p : m_progs) {
            if (p->printEvent() == PrintEvent::BeforeBand && p->TargetBand == &band)
                calc(*p, PrintEvent::BeforeBand, &band);
            if (p->printEvent() == PrintEvent::BeforePrint && p->parent() == &band)
                calc(*p, PrintEvent::BeforePrint, &band);
        }
    }

    // The resets come last, so the elements computed after the band still read the old totals.
    void afterBand(TQRBand &band)
    {
        for (FormProgElement *p : m_progs)
            if (p->printEvent() == PrintEvent::AfterBand && p->TargetBand == &band)
                calc(*p, PrintEvent::AfterBand, &band);
        resetCalcs(band);
    }

    // Lines of the stretching memos of a band, to know its height.
    struct Stretch {
        TProgMemo *memo;
        QStringList lines;
        qreal lineHeight;
    };

    // Places one band over the full width: asks the listener, computes the texts, measures the
    // height and then decides whether it fits. mayBreak is false for page heads, which are placed
    // even where they do not fit.
    void place(TQRBand &band, bool mayBreak = true)
    {
        if (!band.Enabled)
            return;
        if (!bandPrints(band))
            return;
        // Ignored while nothing stands below the heads, so a band that wants a new page does not
        // leave an empty one behind.
        if (band.ForceNewPage && mayBreak && m_y > m_pageTop)
            breakPage();
        beforeBand(band);
        qreal h = units(band.Height);
        QList<Stretch> stretches;
        for (FormElement *e : band.elements()) {
            auto *memo = qobject_cast<TProgMemo *>(e);
            if (!memo || !memo->StretchBand || !memo->Visible)
                continue;
            const QFontMetricsF fm(fontOf(*memo));
            Stretch s{memo, wrapLines(*memo, fm), fm.lineSpacing()};
            // A memo can make the band taller but not shorter. At scale 1, a memo at 10 with 4
            // lines of 15 needs 70, so a band of 40 grows to 70.
            h = std::max(h, units(memo->Top) + s.lines.size() * s.lineHeight);
            stretches.append(s);
        }
        // The break is tried first, so a band that fits on a fresh page is kept whole. One that is
        // too tall even there goes on to be split or cut.
        if (m_y + h > m_limit && m_y > m_pageTop && mayBreak)
            breakPage();
        if (m_y + h <= m_limit || stretches.isEmpty() || !mayBreak) {
            // a band taller than the page prints once, cut at the page's end
            emitBand(band, m_left, m_y, std::min(h, std::max<qreal>(m_limit - m_y, 0)), stretches);
            // The full height is added even if the band was cut, so the next band finds no room
            // and starts a new page.
            m_y += h;
        } else {
            placeSplit(band, stretches);
        }
        bandDone(band, mayBreak);
    }

    // A band whose memos run past the page: the memo lines continue on the
    // following pages.
    void placeSplit(TQRBand &band, QList<Stretch> stretches)
    {
        bool first = true;
        while (true) {
            const qreal room = m_limit - m_y;
            QList<Stretch> part;
            bool more = false;
            for (Stretch &s : stretches) {
                const qreal top = first ? units(s.memo->Top) : 0;
                // At least one line is taken each round, or a page with too little room would keep
                // the loop running forever. With 100 units of room, a memo at 10 and lines of 20,
                // 4 lines fit; on a next page with the same room there is no offset and 5 fit.
                const int fit = std::max(1, int((room - top) / s.lineHeight));
                // A finished memo adds an empty part. Its text is then empty and emitBand leaves
                // it out.
                part.append({s.memo, s.lines.mid(0, fit), s.lineHeight});
                s.lines = s.lines.mid(fit);
                more = more || !s.lines.isEmpty();
            }
            qreal used = first ? units(band.Height) : 0;
            for (const Stretch &s : part)
                used = std::max(used, (first ? units(s.memo->Top) : 0) + s.lines.size() * s.lineHeight);
            emitBand(band, m_left, m_y, std::min(used, room), part, !first);
            m_y += used;
            if (!more)
                return;
            breakPage();
            first = false;
        }
    }

    // Breaks at spaces, putting as many words in a line as fit. With a width of 100, a space of 5
    // and words of 40, 50 and 30, the first two take 95 and the third goes to a new line. A single
    // word wider than the memo is kept whole on a line of its own.
    QStringList wrapLines(const TProgMemo &memo, const QFontMetricsF &fm) const
    {
        QStringList out;
        const qreal width = units(memo.Width);
        for (const QString &line : memo.printLines) {
            if (!memo.WordWrap || fm.horizontalAdvance(line) <= width) {
                out.append(line);
                continue;
            }
            QString current;
            for (const QString &word : line.split(u' ')) {
                const QString next = current.isEmpty() ? word : current + u' ' + word;
                if (!current.isEmpty() && fm.horizontalAdvance(next) > width) {
                    out.append(current);
                    current = word;
                } else {
                    current = next;
                }
            }
            out.append(current);
        }
        return out;
    }

    // A listener may change an element's font at a band moment (a smaller
    // font for a long number): the cached font follows the element's.
    const QFont &fontOf(const FormControl &c)
    {
        // The reference points into the hash and holds only until the next font is added, so
        // callers copy the font or use it at once.
        const TFont *f = c.effectiveFont();
        auto it = m_fonts.find(&c);
        if (it == m_fonts.end() || it->name != f->Name || it->height != f->Height || it->style != f->Style)
            it = m_fonts.insert(&c, {f->Name, f->Height, f->Style, makeFont(c)});
        return it->font;
    }

    QFont makeFont(const FormControl &c) const
    {
        const TFont *f = c.effectiveFont();
        QFont font;
        font.setFamilies({BandReport::fontFamilyFor(f->Name), QStringLiteral("DejaVu Sans")});
        // The height is taken without its sign and kept at 1 or more, as QFont does not accept
        // smaller pixel sizes. A height of -13 at scale 0.8 gives 10.4 and so 10.
        font.setPixelSize(std::max(1, int(std::lround(units(std::abs(f->Height))))));
        for (const QString &s : f->Style) {
            if (s.compare(QLatin1String("fsBold"), Qt::CaseInsensitive) == 0)
                font.setBold(true);
            else if (s.compare(QLatin1String("fsItalic"), Qt::CaseInsensitive) == 0)
                font.setItalic(true);
            else if (s.compare(QLatin1String("fsUnderline"), Qt::CaseInsensitive) == 0)
                font.setUnderline(true);
            else if (s.compare(QLatin1String("fsStrikeOut"), Qt::CaseInsensitive) == 0)
                font.setStrikeOut(true);
        }
        return font;
    }

    static int alignmentOf(const FormControl &c)
    {
        if (c.Alignment.compare(QLatin1String("taRightJustify"), Qt::CaseInsensitive) == 0)
            return Qt::AlignRight;
        if (c.Alignment.compare(QLatin1String("taCenter"), Qt::CaseInsensitive) == 0)
            return Qt::AlignHCenter;
        return Qt::AlignLeft;
    }

    // Adds each wanted side as a line of its own, so any mix of sides works. A width of 0 still
    // draws a line one design pixel wide.
    void frameItems(const TQRFrame &frame, const QRectF &rect)
    {
        LaidPage &page = m_page;
        const QColor color = FormColorOf(frame.Color, Qt::black);
        const auto line = [&](QPointF a, QPointF b) {
            PageItem item;
            item.kind = PageItem::Line;
            item.line = QLineF(a, b);
            item.color = color;
            item.penWidth = units(std::max(1, frame.Width));
            page.items.append(item);
        };
        if (frame.DrawTop)
            line(rect.topLeft(), rect.topRight());
        if (frame.DrawBottom)
            line(rect.bottomLeft(), rect.bottomRight());
        if (frame.DrawLeft)
            line(rect.topLeft(), rect.bottomLeft());
        if (frame.DrawRight)
            line(rect.topRight(), rect.bottomRight());
    }

    // Gets the text at the moment the band is emitted, so fields show the current row and the page
    // number is that of the page the band ended up on. The lines of program elements were computed
    // earlier by calc.
    QString textOf(FormElement &e) const
    {
        if (auto *calc = qobject_cast<TQRDBCalc *>(&e))
            return calcText(*calc);
        if (auto *text = qobject_cast<TQRDBText *>(&e)) {
            mrl::data::DataSet *rows = rowsOf(text->DataSource);
            const mrl::data::Field *field = rows ? rows->findField(text->DataField) : nullptr;
            return field && rows->isActive() && !rows->isEmpty() ? field->displayText() : QString();
        }
        if (auto *sys = qobject_cast<TQRSysData *>(&e)) {
            const QString &d = sys->Data;
            const QDateTime now = r.m_now.isValid() ? r.m_now : QDateTime::currentDateTime();
            QString value;
            if (d.compare(QLatin1String("qrsPageNumber"), Qt::CaseInsensitive) == 0)
                value = QString::number(m_pageNo);
            else if (d.compare(QLatin1String("qrsDate"), Qt::CaseInsensitive) == 0)
                value = now.toString(QStringLiteral("dd.MM.yyyy"));
            else if (d.compare(QLatin1String("qrsDateTime"), Qt::CaseInsensitive) == 0)
                value = now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
            else if (d.compare(QLatin1String("qrsReportTitle"), Qt::CaseInsensitive) == 0)
                value = m_report->ReportTitle;
            else if (d.compare(QLatin1String("qrsDetailCount"), Qt::CaseInsensitive) == 0) {
                mrl::data::DataSet *rows = rowsOf(m_report->DataSource);
                value = QString::number(rows ? rows->recordCount() : 0);
            } else if (d.compare(QLatin1String("qrsDetailNo"), Qt::CaseInsensitive) == 0)
                value = QString::number(m_detailNo);
            else
                value = now.toString(QStringLiteral("hh:mm:ss"));
            return sys->Text + value;
        }
        if (auto *prog = qobject_cast<FormProgElement *>(&e))
            return prog->printLines.join(u'\n');
        return {};
    }

    // The band and its elements at (X, Y), Height tall; Parts replaces the
    // lines of stretching memos; Continued prints only those parts.
    void emitBand(TQRBand &band, qreal x, qreal y, qreal height, const QList<Stretch> &parts,
                  bool continued = false)
    {
        LaidPage &page = m_page;
        // In a report with columns, the frame and the band-wide alignment of a detail band span
        // its column, while other bands keep the full width.
        const qreal bandWidth = m_columns > 1 && isDetailBand(band) ? m_columnWidth : m_right - m_left;
        if (!continued && band.frame()->any())
            frameItems(*band.frame(), QRectF(x, y, bandWidth, height));
        for (FormElement *e : band.elements()) {
            auto *c = qobject_cast<FormControl *>(e);
            if (!c || !c->Visible)
                continue;
            if (auto *prog = qobject_cast<FormProgElement *>(c); prog && !prog->printIt)
                continue;
            const Stretch *part = nullptr;
            for (const Stretch &s : parts)
                if (s.memo == c)
                    part = &s;
            if (continued && !part)
                continue;
            // A continued memo starts at the top of the piece, matching the zero offset that
            // placeSplit measured with.
            QRectF rect(x + units(c->Left), y + (continued ? 0 : units(c->Top)), units(c->Width), units(c->Height));
            if (auto *shape = qobject_cast<TQRShape *>(c)) {
                shapeItems(*shape, rect);
                continue;
            }
            if (auto *own = dynamic_cast<SelfLaidElement *>(c)) {
                own->layItems(page.items, rect, units(1));
                continue;
            }
            if (auto *image = qobject_cast<TImage *>(c)) {
                const QImage picture = image->image();
                if (picture.isNull())
                    continue; // a graphic we keep but do not draw
                PageItem item;
                item.kind = PageItem::Image;
                item.image = picture;
                // Unstretched, the picture keeps its own size from the top left corner, one
                // picture pixel to a design pixel, and may reach past the control.
                item.rect = image->Stretch ? rect : QRectF(rect.topLeft(), QSizeF(units(picture.width()),
                                                                                    units(picture.height())));
                page.items.append(item);
                continue;
            }
            PageItem item;
            item.kind = PageItem::Text;
            item.font = fontOf(*c);
            item.color = FormColorOf(c->effectiveFont()->Color, Qt::black);
            int flags = alignmentOf(*c) | Qt::AlignTop;
            if (part) {
                // These lines are wrapped already. The wrap flag stays off, so the painter keeps
                // the breaks the height was reckoned with.
                item.text = part->lines.join(u'\n');
                rect.setHeight(part->lines.size() * part->lineHeight);
            } else {
                item.text = textOf(*e);
                if (r.m_events && qobject_cast<FormPrintable *>(c))
                    r.m_events->printText(*c, item.text);
                if (auto *memo = qobject_cast<TProgMemo *>(c); memo && memo->WordWrap)
                    flags |= Qt::TextWordWrap;
            }
            auto *printable = qobject_cast<FormPrintable *>(c);
            if (printable && printable->AlignToBand) {
                // setLeft keeps the right edge and so changes the width, which is why setWidth has
                // to follow it.
                rect.setLeft(x);
                rect.setWidth(bandWidth);
            } else if (printable && printable->AutoSize && !(flags & Qt::TextWordWrap)) {
                // Grows the box to the widest line and does not shrink it. Right-aligned text
                // grows to the left: a box from 100 to 160 with a text 90 wide becomes 70 to 160.
                // Other text grows to the right.
                const QFontMetricsF fm(item.font);
                qreal w = 0;
                for (const QString &line : item.text.split(u'\n'))
                    w = std::max(w, fm.horizontalAdvance(line));
                if (w > rect.width()) {
                    if (flags & Qt::AlignRight)
                        rect.setLeft(rect.right() - w);
                    else
                        rect.setWidth(w);
                }
                rect.setHeight(std::max(rect.height(), fm.lineSpacing() * (item.text.count(u'\n') + 1)));
            }
            item.flags = flags;
            item.rect = rect;
            if (!item.text.isEmpty())
                page.items.append(item);
        }
    }

    // The item gets the common pen and brush first, and each line is a copy of it. With bsClear no
    // fill is set, and paintLaidPage then uses no brush. A shape name not listed here is drawn as
    // a rectangle.
    void shapeItems(const TQRShape &shape, const QRectF &rect)
    {
        LaidPage &page = m_page;
        PageItem item;
        item.color = FormColorOf(shape.pen()->Color, Qt::black);
        item.penWidth = units(std::max(1, shape.pen()->Width));
        if (shape.brush()->Style.compare(QLatin1String("bsClear"), Qt::CaseInsensitive) != 0)
            item.fill = FormColorOf(shape.brush()->Color, Qt::white);
        const QString &s = shape.Shape;
        const auto line = [&](QPointF a, QPointF b) {
            PageItem l = item;
            l.kind = PageItem::Line;
            l.line = QLineF(a, b);
            page.items.append(l);
        };
        if (s.compare(QLatin1String("qrsCircle"), Qt::CaseInsensitive) == 0) {
            item.kind = PageItem::Ellipse;
            item.rect = rect;
            page.items.append(item);
        } else if (s.compare(QLatin1String("qrsVertLine"), Qt::CaseInsensitive) == 0) {
            line(QPointF(rect.center().x(), rect.top()), QPointF(rect.center().x(), rect.bottom()));
        } else if (s.compare(QLatin1String("qrsHorLine"), Qt::CaseInsensitive) == 0) {
            line(QPointF(rect.left(), rect.center().y()), QPointF(rect.right(), rect.center().y()));
        } else if (s.compare(QLatin1String("qrsTopAndBottom"), Qt::CaseInsensitive) == 0) {
            line(rect.topLeft(), rect.topRight());
            line(rect.bottomLeft(), rect.bottomRight());
        } else if (s.compare(QLatin1String("qrsRightAndLeft"), Qt::CaseInsensitive) == 0) {
            line(rect.topLeft(), rect.bottomLeft());
            line(rect.topRight(), rect.bottomRight());
        } else {
            item.kind = PageItem::Rect;
            item.rect = rect;
            page.items.append(item);
        }
    }

    BandReport &r;
    QSizeF m_paper;      // the printable area of the report page at hand
    QSizeF m_firstPaper; // that of the report's own page setup
    PageSetup m_setup;
    PageDone m_done;
    LaidPage m_page; // the page being laid out
    // One font per control: the items of a page share it instead of each
    // carrying its own copy of the font's data.
    struct CachedFont {
        QString name;
        int height;
        QStringList style;
        QFont font;
    };
    QHash<const FormControl *, CachedFont> m_fonts;
    qreal m_scale = 1;
    qreal m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    // m_y is where the next band goes and m_limit the lowest edge it may reach. m_pageTop and
    // m_columnTop mark the first place below the heads.
    qreal m_y = 0, m_limit = 0, m_pageTop = 0, m_columnTop = 0;
    int m_pageNo = 0, m_detailNo = 0, m_partFirstPage = 1;
    QList<ReportPart> m_parts;
    TQuickReport *m_report = nullptr; // the report being laid out
    int m_columns = 1, m_column = 0;
    qreal m_columnGap = 0, m_columnWidth = 0;
    QList<TQRBand *> m_bands;
    QList<TQRGroup *> m_groups;
    QList<QVariant> m_groupValues;
    // Number of levels, counted from the outermost, whose footer is still due.
    int m_openGroups = 0;
    QList<TQRDetailLink *> m_links;
    QList<CalcState> m_calcs;
    QList<FormProgElement *> m_progs;
};

// ---------------------------------------------------------------- report

BandReport::BandReport(TIDesignForm &document, TQuickReport *report)
    : m_document(document), m_report(report ? report : document.FindReport())
{
    // data sets nobody bound read their rows from the database, read only
    for (FormElement *e : document.allElements())
        if (auto *set = qobject_cast<FormDataSet *>(e); set && !set->rows() && !set->DatabaseName.isEmpty())
            set->openRows();
    // every report page's paper is checked before anything is laid out
    for (FormElement *e : document.allElements())
        if (auto *q = qobject_cast<TQuickReport *>(e))
            bandPageSetupOf(*q);
    setPageSetup(bandPageSetupOf(*m_report));
}

// While a page is being streamed its setup comes from that page, as m_pages is empty then. An
// index that fits neither gives the report's general setup.
PageSetup BandReport::pageSetupOf(int index) const
{
    if (m_streamed && index == m_streamedIndex)
        return m_streamed->setup;
    if (index >= 0 && index < m_pages.size())
        return m_pages[index].setup;
    return pageSetup();
}

BandReport::~BandReport() = default;

int BandReport::layout(const QSizeF &printable)
{
    // Pages arrive in order, so appending gives each its own index. A cancelled run leaves the
    // list empty and returns 0.
    m_pages.clear();
    BandLayouter(*this, printable, [this](int, LaidPage &page) { m_pages.append(std::move(page)); }).run();
    return int(m_pages.size());
}

int BandReport::streamPages(const QSizeF &printable, const PageSink &sink)
{
    m_pages.clear();
    BandLayouter layouter(*this, printable, [this, &sink](int index, LaidPage &page) {
        m_streamed = &page;
        m_streamedIndex = index;
        // Clears the pointer also when the sink throws, so pageSetupOf does not read a page that
        // is gone.
        const auto done = qScopeGuard([this] { m_streamed = nullptr; });
        // The painting function refers to the layouter's current page, which is replaced when the
        // next one begins. The sink has to call it before it returns.
        sink(index, [&page](QPainter &painter) { paintLaidPage(painter, page); });
    });
    layouter.run();
    return layouter.pages();
}

void BandReport::paintPage(QPainter &painter, int index) const
{
    // Only layout keeps pages, so after streamPages every index is out of range and nothing is
    // drawn.
    if (index < 0 || index >= m_pages.size())
        return;
    paintLaidPage(painter, m_pages[index]);
}

SelfLaidElement::~SelfLaidElement() = default;

void BandReport::paintLaidPage(QPainter &painter, const LaidPage &page)
{
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PageItem &item : page.items) {
        switch (item.kind) {
        case PageItem::Text:
            painter.setFont(item.font);
            painter.setPen(item.color);
            if (item.rotation != 0) {
                // The origin moves to the middle of the box, so the text turns about its own
                // centre. QPainter turns clockwise for positive angles; the minus makes the item's
                // rotation count the other way.
                painter.save();
                painter.translate(item.rect.center());
                painter.rotate(-item.rotation);
                const QSizeF size = item.rect.size();
                painter.drawText(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), item.flags, item.text);
                painter.restore();
            } else {
                painter.drawText(item.rect, item.flags, item.text);
            }
            break;
        case PageItem::Line:
            painter.setPen(QPen(item.color, item.penWidth));
            painter.drawLine(item.line);
            break;
        case PageItem::Rect:
        case PageItem::Ellipse:
            // no outline: a filled area exactly its size (bars of a bar code)
            painter.setPen(item.penWidth > 0 ? QPen(item.color, item.penWidth) : QPen(Qt::NoPen));
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            if (item.kind == PageItem::Rect)
                painter.drawRect(item.rect);
            else
                painter.drawEllipse(item.rect);
            // Put back so that the fill of this shape does not reach anything drawn later.
            painter.setBrush(Qt::NoBrush);
            break;
        case PageItem::Image:
            painter.drawImage(item.rect, item.image);
            break;
        }
    }
}

} // namespace mrl::print
