#pragma once
// A PDF as poppler's tools read it, for tests of printed forms:
//
//   if (const QString missing = MissingPopplerTool(); !missing.isEmpty()) GTEST_SKIP() << missing;
//   EXPECT_TRUE(MatchesGolden("forms", "NAKL6.txt", PdfLayoutText(pdf)));
//   EXPECT_TRUE(PdfPageIsA4(pdf, /*landscape*/ true));

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace marel::testing {

// The first of pdftotext, pdffonts, pdfinfo, pdftoppm that is not
// installed; empty when all are.
QString MissingPopplerTool();

// pdftotext -layout in UTF-8.
QByteArray PdfLayoutText(const QString &pdf);
// pdfinfo's report.
QString PdfInfo(const QString &pdf);
// Whether pdfinfo reports A4 in the given orientation.
bool PdfPageIsA4(const QString &pdf, bool landscape);
// pdffonts' line of each font.
QStringList PdfFontLines(const QString &pdf);
// pdffonts' lines of fonts that are not embedded; Listed gets the number
// of fonts listed.
QStringList PdfFontsNotEmbedded(const QString &pdf, int *listed);

} // namespace marel::testing
