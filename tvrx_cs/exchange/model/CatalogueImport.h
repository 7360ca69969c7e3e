#pragma once
// The goods catalogue and the general reference books a remote warehouse
// exported as "EXP..." dBASE tables, taken into the company database.
//
// Incoming fields are matched by name against the target table's columns
// (with Short, the first column whose name begins with a name the dBASE
// format cut); stock columns are never written from a file. Each table goes
// in one transaction; a record the database refuses is rolled back alone
// and logged.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tvrx {

struct TCatalogueBook {
    const char *file;     // exchange table without ".dbf"
    const char *table;    // company table
    const char *keys;     // "A;B"
    const char *required; // columns that must not be empty
    double share;         // of the progress bar
};
const QList<TCatalogueBook> &CatalogueBooks();

struct TCatalogueOptions {
    bool replaceExisting = false; // "С заменой существующих"
    bool shortNames = false;      // Short
    int warehouse = 0;            // for tables with ID_SCLAD
};

struct TCatalogueResult {
    int posted = 0;
    QStringList log; // ErrDbfToSql.txt
};

// The general reference books of Folder in the order of the list.
TCatalogueResult ImportGeneralCatalogues(mrl::db::Database db, const QString &folder, const TCatalogueOptions &options,
                                         const std::function<void(double)> &progress = {});

struct TGoodsImportOptions {
    QList<int> warehouses;       // the targets
    bool addMissing = false;     // "Принимать отсутствующие артикулы"
    bool compare = false;        // "Сравнивать параметры"
    bool replace = false;        // "Заменять параметры"
    QString articleLabel;        // a display label an incoming article field may carry
    // Asked for each compared column that differs: (article, field, stored,
    // incoming); true takes the row (its replacement goes ahead).
    std::function<bool(const QString &, const QString &, const QString &, const QString &)> mismatch;
};

struct TGoodsImportResult {
    int added = 0;
    int replaced = 0;
    QStringList protocol;
};

// EXP_ARTC.dbf of Folder into SCL_ARTC: the comparison questions are asked
// first, then the chosen rows are written in one transaction, with the
// common data of each article (ALL_ARTC: its columns that have an incoming
// field of their name; of an article known before only with Replace).
TGoodsImportResult ImportGoodsCatalogue(mrl::db::Database db, const QString &folder, const TGoodsImportOptions &options);

} // namespace tvrx
