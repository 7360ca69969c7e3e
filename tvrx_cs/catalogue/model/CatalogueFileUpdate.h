#pragma once
// The goods catalogue updated from a text file (a list saved by a
// spreadsheet as CSV): every line goes to the procedure Imt_APP_ARTC, the
// lines it rejects go, each after a "//" line with the reason, to a file
// beside the source with the extension ".bad", which loads again as it is.
//
//   TCatalogueFile file = LoadCatalogueFile(path);      // mrl::Error when unreadable
//   if (file.isEmpty()) ...                             // "Файл пуст!"
//   TCatalogueFileResult r = ApplyCatalogueFile(db, file, warehouseId);
//
// The whole file is one transaction: a rejected line is only written to
// ".bad", a database error rolls every line back and names the line.

#include "platform/db/Database.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tvrx {

// One record of the file: usually one line, more when a quoted field holds
// line breaks.
struct TCatalogueRecord {
    int line = 0;  // its first line, from 1
    QString text;  // without the line end; inner line breaks as "\n"
    QString raw;   // as in the file, inner line ends kept
};

struct TCatalogueFile {
    QString path;
    bool utf8 = false;   // else Windows-1251
    bool bom = false;    // UTF-8 with its byte-order mark
    QByteArray lineEnd = "\r\n";
    QList<TCatalogueRecord> records; // the lines to apply: no header, comment or blank line
    bool empty = true;               // nothing at all in the file

    bool isEmpty() const { return empty; }
    // Text in the file's encoding.
    QByteArray encode(const QString &text) const;
};

// Reads Path whole: Windows-1251, or UTF-8 when it has a byte-order mark or
// is valid UTF-8 beyond plain ASCII. The first line is dropped when it begins with "ART", in
// quotes or not (a header); lines beginning with "//" are comments, blank
// lines are passed over. A file that cannot be
// read or holds NUL bytes raises mrl::Error naming it.
TCatalogueFile LoadCatalogueFile(const QString &path);

// The ".bad" file of Path: the same name with the extension ".bad".
QString CatalogueBadFilePath(const QString &path);

struct TCatalogueFileResult {
    int applied = 0;
    int rejected = 0;
    QString badFile; // written when a line was rejected, else empty
};

// Applies the records of File on Db for the warehouse Sclad (0 when several
// are chosen) in one write transaction. The ".bad" file is written afresh
// when a line was rejected (an older one is replaced) and only when the
// transaction commits. A database error, or a ".bad" file that cannot be
// written, rolls everything back and raises mrl::Error naming the line or
// the file.
TCatalogueFileResult ApplyCatalogueFile(mrl::db::Database db, const TCatalogueFile &file, int sclad);

} // namespace tvrx
