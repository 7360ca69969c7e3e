#pragma once
// A report laid out once and kept as its pages: saved to a file and opened
// again without the data or the database it was laid out from, it shows and
// prints exactly as it was.
//
//   SavePreparedReport(report, "/home/u/stock.mrp");       // a BandReport or a PreparedReport
//   PreparedReport again = PreparedReport::Load("/home/u/stock.mrp");
//   reportPrinter().preview(again);
//
// The file: the magic "MRLPREP", a version, the pages with their paper and
// items, written by QDataStream. A file that is none, of another version or
// cut short is refused, naming it.

#include "platform/print/BandReport.h"

#include <QList>
#include <QString>

namespace mrl::print {

class PreparedReport : public Report {
public:
    PreparedReport(QList<LaidPage> pages, const PageSetup &setup);
    // Raises mrl::Error naming Path when it cannot be read as a prepared report.
    static PreparedReport Load(const QString &path);

    int layout(const QSizeF &printable) override;
    int pageCount() const override { return int(m_pages.size()); }
    void paintPage(QPainter &painter, int index) const override;
    PageSetup pageSetupOf(int index) const override;
    const QList<LaidPage> &pages() const { return m_pages; }

private:
    QList<LaidPage> m_pages;
};

// Whether SavePreparedReport takes Report (a banded or a prepared one).
bool CanSavePreparedReport(const Report &report);
// Writes Report's pages (laying a banded report out on its page first) to
// Path. Raises mrl::Error naming Path when it cannot be written, or when the
// report keeps no pages to save.
void SavePreparedReport(Report &report, const QString &path);

} // namespace mrl::print
