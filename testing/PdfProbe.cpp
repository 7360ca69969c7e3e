/*
 * Runs poppler's command line tools on a PDF and turns their standard output into text, a page
 * size check or a list of fonts. Each query starts a process of its own through popplerRun and
 * blocks until it ends. An empty result stands for a tool that did not start or finish, and
 * callers then get empty text, false or no fonts.
 */
#include "testing/PdfProbe.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace marel::testing {

namespace {

QByteArray popplerRun(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // Also false when the program cannot be started, not only after two minutes.
    if (!p.waitForFinished(120000))
        return {};
    return p.readAllStandardOutput();
}

} // namespace

QString MissingPopplerTool()
{
    for (const char *tool : {"pdftotext", "pdffonts", "pdfinfo", "pdftoppm"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QStringLiteral("%1 (poppler-utils) is not installed").arg(QLatin1String(tool));
    return {};
}

QByteArray PdfLayoutText(const QString &pdf)
{
    // The closing "-" sends the text to standard output instead of a file.
    return popplerRun(QStringLiteral("pdftotext"),
                      {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
}

QString PdfInfo(const QString &pdf)
{
    return QString::fromUtf8(popplerRun(QStringLiteral("pdfinfo"), {pdf}));
}

bool PdfPageIsA4(const QString &pdf, bool landscape)
{
    // A4 is about 595.28 x 841.89 points, so the long side may read 841.89 or, rounded, 842.
    const QString size = landscape ? QStringLiteral("84[12](\\.\\d+)? x 595(\\.\\d+)?")
                                   : QStringLiteral("595(\\.\\d+)? x 84[12](\\.\\d+)?");
    return PdfInfo(pdf).contains(QRegularExpression(QStringLiteral("Page size:\\s+%1 pts \\(A4\\)").arg(size)));
}

QStringList PdfFontLines(const QString &pdf)
{
    QStringList fonts;
    // two heading lines, then one line a font
    const QStringList lines = QString::fromUtf8(popplerRun(QStringLiteral("pdffonts"), {pdf})).split(u'\n');
    // mid(2) of a shorter list is empty, so missing output gives no fonts; the blank piece after
    // the last newline is skipped.
    for (const QString &line : lines.mid(2))
        if (!line.trimmed().isEmpty())
            fonts << line;
    return fonts;
}

QStringList PdfFontsNotEmbedded(const QString &pdf, int *listed)
{
    QStringList bad;
    const QStringList fonts = PdfFontLines(pdf);
    // name, type, encoding, then the flags emb, sub, uni and the object
    static const QRegularExpression flags(QStringLiteral("\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"));
    // The pattern is anchored at the line's end because names and types may hold blanks, as in
    // "CID TrueType". A line that does not match captures nothing and so counts as not embedded.
    for (const QString &line : fonts)
        if (flags.match(line).captured(1) != QLatin1String("yes"))
            bad << line;
    if (listed)
        *listed = int(fonts.size());
    return bad;
}

} // namespace marel::testing
