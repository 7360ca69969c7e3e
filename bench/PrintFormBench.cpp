// bench_printform: what the banded engine costs over painting the cells
// straight onto a PDF, and the memory it takes.
//
// A print form of 10 data columns with a group header, a group footer with
// a sum and a summary band, over 1,000 rows in memory (--rows=N for another
// count) in 10 groups; the template and its rows are loaded beforehand,
// outside the time. Files in a temporary folder:
//
//   engine   the report laid out and written to PDF page by page, as
//            exportPdf does (streamPages onto a QPdfWriter); under 100,000
//            rows the best of that and three exportPdf runs
//   bare     the same texts, computed beforehand, drawn with QPainter on a
//            QPdfWriter at the same places, a new page every 50 rows (best
//            of three under 100,000 rows, else one run)
//
// The first engine run, on a heap the report has not used yet, reports the
// heap in use and the resident size before it, after pages 1, 10, 100, ...
// and the last, and its peak; then, up to 100,000 rows, what the preview's
// whole layout (layout(), every page kept) holds, for comparison.
//
// The aims: the engine within 2x of the bare painting, and memory that
// stays flat after the first pages.

#include "bench/BenchArgs.h"
#include "bench/BenchPrintForm.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

#include <malloc.h>

namespace {

using bench::benchColumns;
using bench::benchRows;
using bench::benchTemplate;

// Bytes the program holds on the heap, in MB.
double heapMb()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / 1048576;
}

// The resident size or its peak in MB (a line of /proc/self/status).
double residentMb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// The peak starts again from the present size.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double timedRuns(int rows, const std::function<void()> &run)
{
    if (rows < 100000)
        return bench::BestOfThree(run);
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e9;
}

struct MemorySample {
    int page;
    double heap, resident;
};

} // namespace

int main(int argc, char **argv)
{
    bench::UseOffscreenUnlessChosen();
    QGuiApplication app(argc, argv);
    const int rows = bench::RowsArgument(argc, argv, 1000);
    QTemporaryDir dir;
    mrl::print::RegisterElementClasses();
    const QByteArray form = benchTemplate();
    const QByteArray data = benchRows(rows);
    const auto doc = mrl::print::LoadRunDocument(form, false);
    std::optional<mrl::print::FormFixture> fixture(data);
    fixture->bind(*doc);

    QList<MemorySample> samples;
    const double heapBefore = heapMb(), residentBefore = residentMb("VmRSS:");
    resetPeak();
    int pages = 0;
    QElapsedTimer timer;
    timer.start();
    {
        mrl::print::BandReport report(*doc);
        QPdfWriter writer(dir.filePath(QStringLiteral("engine.pdf")));
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Марел"));
        writer.setPageLayout(report.pageSetup().pageLayout());
        const double scale = 600 / mrl::print::UnitsPerInch;
        QPainter painter(&writer);
        int next = 1;
        pages = report.streamPages(report.pageSetup().printableSize(),
                                   [&](int index, const mrl::print::Report::PagePaint &paint) {
                                       if (index > 0)
                                           writer.newPage();
                                       painter.save();
                                       painter.scale(scale, scale);
                                       paint(painter);
                                       painter.restore();
                                       if (index + 1 == next) {
                                           samples.append({index + 1, heapMb(), residentMb("VmRSS:")});
                                           next *= 10;
                                       }
                                   });
        painter.end();
        samples.append({pages, heapMb(), residentMb("VmRSS:")});
    }
    double engine = timer.nsecsElapsed() / 1e9;
    const double peak = residentMb("VmHWM:");
    if (rows < 100000)
        engine = std::min(engine, bench::BestOfThree([&] {
                              mrl::print::BandReport report(*doc);
                              mrl::print::exportPdf(report, dir.filePath(QStringLiteral("engine.pdf")));
                          }));

    // what the preview's layout of every page holds (not beyond 100,000
    // rows: it grows with them)
    double kept = -1;
    if (rows <= 100000) {
        mrl::print::BandReport report(*doc);
        const double before = heapMb();
        report.layoutOnPage();
        kept = heapMb() - before;
    }
    fixture.reset();

    // the cells, computed beforehand
    QList<QStringList> cells;
    for (const QByteArray &line : data.split('\n').mid(2))
        if (!line.isEmpty())
            cells.append(QString::fromUtf8(line).split(u'\t'));
    const double bare = timedRuns(rows, [&] {
        QPdfWriter writer(dir.filePath(QStringLiteral("bare.pdf")));
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins({});
        QPainter painter(&writer);
        painter.scale(600 / 96.0, 600 / 96.0);
        QFont font;
        font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        font.setPixelSize(13);
        painter.setFont(font);
        for (int r = 0; r < cells.size(); ++r) {
            if (r > 0 && r % 50 == 0)
                writer.newPage();
            const qreal y = 38 + (r % 50) * 19;
            for (int c = 0; c < benchColumns; ++c)
                painter.drawText(QRectF(38 + c * 70, y, 68, 17), Qt::AlignLeft | Qt::AlignTop, cells[r].value(c + 1));
        }
    });
    std::printf("rows %d, columns %d, pages %d\nengine  %.3f s\nbare    %.3f s\nratio   %.2f\n", rows, benchColumns,
                pages, engine, bare, engine / bare);
    std::printf("before the run (rows loaded): heap %.1f MB, resident %.1f MB\n", heapBefore, residentBefore);
    for (const MemorySample &s : samples)
        std::printf("after page %-8d heap %+.1f MB, resident %+.1f MB\n", s.page, s.heap - heapBefore,
                    s.resident - residentBefore);
    std::printf("peak resident during the run %+.1f MB\n", peak - residentBefore);
    if (kept >= 0)
        std::printf("the preview's layout of every page holds %.1f MB (%.0f bytes a row)\n", kept,
                    kept * 1048576 / rows);
    return 0;
}
