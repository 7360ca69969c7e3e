#pragma once
// "Справочник партий": the lots of the warehouse with their article and bar
// codes (a lot with two bar codes is two rows), filtered by bar code, the
// grid's columns from the login's layout rows, and the export for the
// outside bar-code program.

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace stockmini {

enum class BarcodeFilter { All, WithBarcode, WithoutBarcode };

struct LotsList {
    QStringList fields; // the query's own fields
    QList<QVariantList> rows;
};
LotsList ReadLots(mrl::db::Database db, int warehouse, BarcodeFilter filter);

struct LayoutColumn {
    QString field, title;
    int width = 0; // pixels
};
// The visible layout rows of Login for "tablepart" by DISPLAY_INDEX, those
// naming a field of the list only; none without rows.
QList<LayoutColumn> LotLayoutColumns(mrl::db::Database db, const QString &login);

// The export file of the settings (pmx_sclad.ini [SprPart] "ExportFile"),
// else "Out/DATA/Sprav.txt" beside the program.
QString LotsExportPath(const QString &iniPath, const QString &programFolder);
// One line per row, BARCODE, NAME_ARTIC and CENA_ARTIC by tabs, in cp1251
// with CR LF, replacing the file only once all is written. A text outside
// cp1251 is refused naming its lot, a file that cannot be written with its
// path and reason (mrl::Error); the old file stays either way.
void ExportLots(const LotsList &lots, const QString &path);

} // namespace stockmini
