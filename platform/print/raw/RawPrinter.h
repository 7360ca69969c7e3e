#pragma once
// Raw print jobs: the bytes of a label or a receipt in the printer's own
// command language, handed to the printer unrendered.
//
//   SendRawToPrinter("Zebra", bytes);                 // a CUPS queue, raw
//   SendRawToPrinter("file:/srv/labels", bytes);      // a file per job there
//   RegisterFolderPrinter("Этикетки (файл)", folder); // a named folder printer
//
// A folder printer writes each job into a new file of its folder (job names
// in order, so the jobs read back in the order they were sent).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mrl::print {

inline constexpr const char *kFolderPrinterScheme = "file:";

// Sends Bytes as one raw job. Raises mrl::Error with the failing step's
// text, "Written less" when fewer bytes were taken than given.
void SendRawToPrinter(const QString &printer, const QByteArray &bytes);

// The folder of a folder printer (a "file:" name or a registered one);
// empty for other printers. Raises mrl::Error for a folder that is not an
// absolute path of an existing folder or that climbs out of itself ("..").
QString FolderPrinterFolder(const QString &printer);

// Named folder printers of the run (the demo's label printer).
void RegisterFolderPrinter(const QString &name, const QString &folder);
void ForgetFolderPrinters();

// The printers raw jobs can go to: the CUPS queues, then the folder
// printers registered.
QStringList RawPrinterNames();

// The job files of a folder printer, oldest first.
QStringList FolderPrinterJobs(const QString &folder);

} // namespace mrl::print
