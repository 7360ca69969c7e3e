#pragma once
// Workbook templates written from a readable text, so that the forms'
// templates live in the source tree as text and the build makes the books.
//
//   WriteTemplateSource(text, QStringLiteral("Шаблоны/forma_mx1.xlt"));
//
// One statement a line; "#" starts a comment:
//   sheet NAME                 a new sheet (the first one is "Лист1" unless named)
//   font NAME SIZE             the font of the cells that follow
//   width A:S 4.5              column widths in characters (one column or a span)
//   height 1:40 12.75          row heights in points (one row or a span)
//   break 41                   a page starts at row 41
//   landscape | fitwidth       page set-up (fitting the width ignores the
//   scale 80                   manual page breaks; a scale keeps them)
//   B10:S10 FLAGS | TEXT       a cell, or a merged range, with its text; FLAGS
//                              among b (bold), i, c (centre), r (right), wrap,
//                              box (thin border), under (bottom border), top,
//                              num (TEXT is a number), size=N; a TEXT starting
//                              with "=" is a formula
// A fault raises mrl::Error naming the line.

#include <QString>

namespace mrl::office {

void WriteTemplateSource(const QString &source, const QString &path);

} // namespace mrl::office
