#pragma once
// Discount systems in dBASE files: one system, or all of them behind the
// marker row (NGROUP2 "FULL"), the SCL_SKID rows first and the SCL_SKART
// rows after them. A file is read and checked whole before the database is
// touched, and the import runs in one transaction, so a bad row or a failed
// insert leaves the old discounts as they were.

#include "tvrx_cs/counterparties/model/DiscountStore.h"

#include "platform/office/DbfTable.h"

namespace tvrx {

// The fields of the file, in their order.
QList<mrl::office::DbfField> DiscountDbfFields();

struct TDiscountExportCount {
    int skid = 0;
    int skart = 0;
};
// Writes the system Saler, or every system when Saler is null, to Path
// (replacing a file there). On failure no file is left behind.
TDiscountExportCount ExportDiscountsToDbf(mrl::db::Database db, const QString &path, const QString *saler);

struct TDiscountFile {
    QString path;
    bool allSystems = false;
    QList<TDiscountRow> skid;
    QList<TDiscountRow> skart;
    QList<qint64> skidFileRows; // the file's row number of each row, for messages
    QList<qint64> skartFileRows;
};
// Reads and checks every row; mrl::Error names the file, row and field.
TDiscountFile ReadDiscountDbf(const QString &path);

// Writes the file's rows. A file of all systems replaces every system; a
// file of one system goes into CurrentSaler, replacing it when Replace is
// set and added to it otherwise.
void ImportDiscounts(mrl::db::Database db, const TDiscountFile &file, const QString &currentSaler, bool replace);

} // namespace tvrx
