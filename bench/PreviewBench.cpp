// bench_preview: what the on-screen preview holds while a long print form is
// paged through.
//
// The form of bench_printform (10 data columns, group header and footer,
// summary) over 1,000 rows in memory (--rows=N for another count), loaded
// before anything is measured. Timed and measured: the preview window
// ("Просмотр отчета", offscreen, 1000 x 760) opened on the report and shown,
// then sent to pages 10, 100, 1,000, ... and the last, back to the first and
// on to the second, each painted before the next step; after each step the
// resident size above what it was before the window, and at the end the
// peak (VmHWM, reset before the window).
//
// The aim: memory that stays bounded (a few pages' worth) whatever the
// number of pages.

#include "bench/BenchArgs.h"
#include "bench/BenchMemory.h"
#include "bench/BenchPrintForm.h"
#include "clientui/CustomPreviewForm.h"
#include "clientui/ReportPageView.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"
#include "platform/print/FormFixture.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>


int main(int argc, char **argv)
{
    bench::UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    const int rows = bench::RowsArgument(argc, argv, 1000);
    mrl::print::RegisterElementClasses();
    const auto doc = mrl::print::LoadRunDocument(bench::benchTemplate(), false);
    mrl::print::FormFixture fixture(bench::benchRows(rows));
    fixture.bind(*doc);
    mrl::print::BandReport report(*doc);

    const double before = bench::MemoryKb("VmRSS:") / 1024.0;
    bench::ResetPeak();
    QElapsedTimer timer;
    timer.start();
    tvrx::TCustomPreviewForm form(report);
    form.resize(1000, 760);
    form.show();
    QApplication::processEvents();
    const int pages = form.PageCount();
    std::printf("rows %d, pages %d, resident before the window %.1f MB\n", rows, pages, before);
    std::printf("%-22s %9.3f s  resident %+8.1f MB\n", "opened on page 1", timer.nsecsElapsed() / 1e9,
                bench::MemoryKb("VmRSS:") / 1024.0 - before);
    QList<int> steps;
    for (int p = 10; p < pages; p *= 10)
        steps << p;
    steps << pages << 1 << 2;
    for (int page : steps) {
        timer.restart();
        form.QRPreview->setCurrentPage(page);
        form.QRPreview->repaint();
        QApplication::processEvents();
        std::printf("%-22s %9.3f s  resident %+8.1f MB\n", qPrintable(QStringLiteral("to page %1").arg(page)),
                    timer.nsecsElapsed() / 1e9, bench::MemoryKb("VmRSS:") / 1024.0 - before);
    }
    std::printf("peak resident with the window %+.1f MB\n", bench::MemoryKb("VmHWM:") / 1024.0 - before);
    return 0;
}
