#pragma once
// Printing a CRM record through a Word template (.docx or .dotx) of the
// templates folder: the package is read, its bookmarks, template functions
// (in the body, the headers and the footers) and "##" table rows are filled
// from the data sets the printing window hands over, and the new document is saved under a name of its own in the
// user's documents folder and opened with the desktop's word processor.
//
//   TWordPrintResult r = PrintWordTemplate(GetTemplatesDir() + form, {&org}, sources);
//   for (const QString &m : r.messages) ShowInfo(m);   // names left unfilled
//
// Macro parts are dropped (a .docx carries none); a template's content type
// becomes a document's. The template is never written. A file that is no
// Word package (no zip, damaged, without word/document.xml, over the size
// limit) raises mrl::Error naming it, and nothing is made.

#include "crm/printing/model/PrintBookmarks.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace crm {

// The biggest template file read.
inline constexpr qint64 kMaxTemplateBytes = qint64(64) << 20;

struct TWordPrintOptions {
    QString documentsDir; // empty: the user's own (WordDocumentsDir)
    // Opens the made document; empty: the desktop's default program.
    std::function<void(const QString &path)> open;
};

struct TWordPrintResult {
    QString path;         // the document made
    QStringList messages; // what was left unfilled, one message per step
};

// How a made document is opened when the options give no way: the
// desktop's default program unless replaced (a test records instead).
// Returns the one replaced.
using TDocumentOpener = std::function<void(const QString &path)>;
TDocumentOpener SetDocumentOpener(TDocumentOpener opener);

// ~/.local/share/marel/documents (made 0700 on first use).
QString WordDocumentsDir();

TWordPrintResult PrintWordTemplate(const QString &templatePath, const TDsArray &ds, const TPrintSources &sources,
                                   const TWordPrintOptions &options = {});

// The parts of the filled package, in the template's order (what
// PrintWordTemplate saves).
QList<std::pair<QString, QByteArray>> FillWordPackage(const QString &templatePath, const TDsArray &ds,
                                                      const TPrintSources &sources, QStringList &messages);

// Bookmarks, then functions, then tables on word/document.xml alone.
QByteArray FillWordDocumentXml(const QByteArray &xml, const TDsArray &ds, const TPrintSources &sources,
                               QStringList &messages);

// What the filler cannot resolve in a template: bookmark names of no
// table and unknown function names, one line each; empty when none.
QStringList CheckWordTemplate(const QString &templatePath);

} // namespace crm
