#pragma once
// The pages a preview shows, made on demand: the report is laid out once to
// count its pages and learn their paper, and only the pages near the one
// shown are kept, recorded as pictures. A page farther off is laid out again
// from the start (a report lays out in order), keeping the pages around it,
// so a report of a million rows previews in the memory of a few pages.
//
//   PreviewPages pages(report);
//   painter.drawPicture(0, 0, pages.page(17));   // origin: the printable area
//
// The report must stay alive and unchanged while its pages are asked for.
// Printing and exporting go to the report itself, not to these pages.

#include "platform/print/Report.h"

#include <QPicture>
#include <QSizeF>

#include <map>
#include <vector>

namespace mrl::print {

class PreviewPages {
public:
    // Lays Report out on Printable (empty: its own page setup's) and keeps
    // its first pages; at most Keep pages are held at a time.
    explicit PreviewPages(Report &report, QSizeF printable = {}, int keep = 32);

    int pageCount() const { return int(m_setups.size()); }
    // The paper of page Index as the layout gave it.
    const PageSetup &pageSetupOf(int index) const;
    // Page Index (0-based) in report units from the printable area's top
    // left; an empty picture out of range.
    const QPicture &page(int index);

    // Lays the report out again from scratch (its data changed).
    void refresh();

    // How many times the report was laid out, and the pages held now.
    int layouts() const { return m_layouts; }
    int keptPages() const { return int(m_kept.size()); }

private:
    // Lays out pages up to Last, recording First..Last.
    void record(int first, int last, bool count);

    Report &m_report;
    QSizeF m_printable;
    int m_keep;
    int m_layouts = 0;
    std::vector<PageSetup> m_setups;
    std::map<int, QPicture> m_kept;
    QPicture m_empty;
};

} // namespace mrl::print
