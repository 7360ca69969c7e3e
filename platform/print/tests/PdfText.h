#pragma once
// Reads back what a report wrote to PDF, through poppler's pdftotext, so
// tests check the file as an outside reader sees it.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace mrl::printtest {

// The text of every page; pdftotext separates pages by form feeds.
inline QStringList pdfPages(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-layout"), path,
                   QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The size of every page in points, "595x842" (rounded), through pdfinfo.
inline QStringList pdfPageSizes(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                              QStringLiteral("9999"), path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    QStringList sizes;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
        // "Page    1 size: 595.276 x 841.89 pts (A4)"
        const QStringList words = line.simplified().split(u' ');
        if (words.size() >= 6 && words[0] == QLatin1String("Page") && words[2] == QLatin1String("size:"))
            sizes << QStringLiteral("%1x%2").arg(qRound(words[3].toDouble())).arg(qRound(words[5].toDouble()));
    }
    return sizes;
}

} // namespace mrl::printtest
