#pragma once
// A printed VAT book checked as the statutory print must be: its PDF's
// text as the golden, A4 landscape, every font embedded.

#include "tvrx_cs/reports/vatprint/VatBookReport.h"

#include "testing/Golden.h"
#include "testing/PdfProbe.h"

#include "platform/print/ReportPrinter.h"

#include <gtest/gtest.h>

#include <QFile>

namespace vatprint_testing {

// Writes Print to Folder/Golden.pdf (kept in MAREL_VATBOOK_PDF_DIR when set)
// and checks it against Golden/File.
inline void ExpectVatBookPdf(tvrx::TVatBookQR &print, const QString &folder, const QString &golden, const QString &file)
{
    const QString pdf = folder + u'/' + golden + QStringLiteral(".pdf");
    mrl::print::exportPdf(print.report(), pdf);
    if (const QByteArray keep = qgetenv("MAREL_VATBOOK_PDF_DIR"); !keep.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(keep) + u'/' + golden + u'-' + file + QStringLiteral(".pdf"));
    EXPECT_TRUE(marel::testing::MatchesGolden(golden, file, marel::testing::PdfLayoutText(pdf)));
    EXPECT_TRUE(marel::testing::PdfPageIsA4(pdf, true)) << marel::testing::PdfInfo(pdf).toStdString();
    int listed = 0;
    EXPECT_TRUE(marel::testing::PdfFontsNotEmbedded(pdf, &listed).isEmpty());
    EXPECT_GT(listed, 0);
}

} // namespace vatprint_testing
