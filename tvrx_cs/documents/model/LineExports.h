#pragma once
// The goods lines of a page written for other systems: the bar-coded text
// file (BarcodeExport.h) with each line's bar code looked up in SCL_CODE,
// the data terminal's file ("как справочник", "как заказ") and the dBASE
// table of 45 line fields that the file import reads back
// (LineImport.h).

#include "tvrx_cs/catalogue/model/BarcodeExport.h"

#include "platform/db/Database.h"
#include "platform/office/DbfTable.h"

#include <QDate>

namespace tvrx {

// The bar code of an article's lot (kind 0); with UseArtBarCod a lot
// without a code of its own takes the article's general one (no batch, no
// expiry). Empty when there is none.
QString LotBarcode(mrl::db::Database &db, const QString &article, const QString &batch, const QDate &expiry,
                   bool useArtBarCod);

// The export's bar code lookup for the rows of a line table: the article
// (NAME_PREDM or COD_ARTIC), PARTIA and SROK_GODN (or SROK) of each row.
std::function<QString(const mrl::data::DataSet &, int)> LineBarcodeLookup(mrl::db::Database db, bool useArtBarCod);

// The bar-code question of the export, asked through the entry prompts.
TMissingBarcode AskMissingBarcode(const QString &article);

// The terminal file of Lines in Mode's columns (0 "как справочник", 1
// "как заказ"); WithoutBarcode as ExportLinesWithBarcodes.
bool ExportLinesToTerminal(const QString &fileName, const mrl::data::DataSet &lines, int mode,
                           bool &withoutBarcode, mrl::db::Database db, bool useArtBarCod);

// The fields of the dBASE line file, in their order, and the line field
// each is read from.
struct TLineDbfColumn {
    mrl::office::DbfField field;
    const char *lineField;
};
const QList<TLineDbfColumn> &LineDbfColumns();

// Writes every line of Lines into FileName (replaced whole, or left as it
// was when writing fails: mrl::Error). An empty table writes nothing;
// false then.
bool ExportLinesToDbf(const QString &fileName, const mrl::data::DataSet &lines);

} // namespace tvrx
