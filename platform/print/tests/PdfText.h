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

} // namespace mrl::printtest
