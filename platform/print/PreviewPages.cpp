#include "platform/print/PreviewPages.h"

#include <QPainter>

#include <algorithm>

namespace mrl::print {

namespace {

// Thrown by the sink to stop a layout once the wanted pages are recorded.
struct StopLayout {};

} // namespace

PreviewPages::PreviewPages(Report &report, QSizeF printable, int keep)
    : m_report(report), m_printable(printable.isEmpty() ? report.pageSetup().printableSize() : printable),
      m_keep(std::max(1, keep))
{
    refresh();
}

void PreviewPages::refresh()
{
    m_setups.clear();
    record(0, m_keep - 1, true);
}

const PageSetup &PreviewPages::pageSetupOf(int index) const
{
    if (index >= 0 && index < pageCount())
        return m_setups[std::size_t(index)];
    return m_report.pageSetup();
}

const QPicture &PreviewPages::page(int index)
{
    if (index < 0 || index >= pageCount())
        return m_empty;
    if (auto it = m_kept.find(index); it != m_kept.end())
        return it->second;
    // A reader mostly pages on: keep a few pages behind the one asked for
    // and the rest ahead of it.
    const int first = std::clamp(index - m_keep / 4, 0, std::max(0, pageCount() - m_keep));
    record(first, first + m_keep - 1, false);
    if (auto it = m_kept.find(index); it != m_kept.end())
        return it->second;
    return m_empty; // the report gave fewer pages this time
}

void PreviewPages::record(int first, int last, bool count)
{
    m_kept.clear();
    ++m_layouts;
    // The counting pass keeps the last pages too, so a jump to the end (the
    // totals) needs no second layout: the first pages and a rolling tail.
    const int tail = count ? m_keep / 4 : 0;
    const int head = m_keep - tail;
    const Report::PageSink sink = [&](int index, const Report::PagePaint &paint) {
        if (count)
            m_setups.push_back(m_report.pageSetupOf(index));
        const bool inTail = tail > 0 && index >= head;
        if (inTail && index - tail >= head)
            m_kept.erase(index - tail);
        if (inTail || (index >= first && index <= last)) {
            QPicture &picture = m_kept[index];
            QPainter painter(&picture);
            paint(painter);
        }
        if (!count && index >= last)
            throw StopLayout{};
    };
    try {
        m_report.streamPages(m_printable, sink);
    } catch (const StopLayout &) {
    }
}

} // namespace mrl::print
