#pragma once
// The line exports and the file import of the entry window: the file
// questions they ask and the layout columns of the bar-coded text export.

#include "tvrx_cs/catalogue/model/BarcodeExport.h"

#include <QString>

#include <functional>

namespace tvrx {

class TRestoreTableEngine;

// A file dialog's question: Save asks for a new file, else an existing one.
struct TFileQuestion {
    QString title, filter, defaultSuffix, fileName;
    bool save = true;
};
// Asks the user for a file; empty when cancelled. Tests replace it.
std::function<QString(const TFileQuestion &)> &EntryFileChooser();

// The visible columns of a stored grid layout of Rows in display order,
// with their widths (NewLayoutStore() gives the store of the run).
QList<TExportColumn> GridLayoutColumns(TRestoreTableEngine &store, const QString &layoutName,
                                       const mrl::data::DataSet &rows);

// The window's export and import commands as menu operations.
void RegisterDocumentEntryExports();

} // namespace tvrx
