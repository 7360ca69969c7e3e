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

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace mrl::data {
class DataSet;
}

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

enum class TGoodsAnswer { No, Ok, Cancel };

struct TGoodsImportOptions {
    QList<int> warehouses;       // the targets
    bool addMissing = false;     // "Принимать отсутствующие артикулы"
    bool compare = false;        // "Сравнивать параметры"
    bool replace = false;        // "Заменять параметры"
    QString articleLabel;        // a display label an incoming article field may carry
    // Column -> the name an incoming field may carry for it (the display
    // labels of the comparison set).
    QHash<QString, QString> labels;
    // The columns compared and replaced; unset: every mapped column.
    std::optional<QStringList> compared, replaced;
    // Asked for each compared column whose values differ as the file's field
    // types them (a logical as a logical, a number at its decimals):
    // (article, field, stored, incoming). Ok takes the row (its replacement goes ahead); No passes it
    // over; Cancel ends the goods import with one target warehouse (the rows
    // taken before still go in) and only the article with all of them.
    std::function<TGoodsAnswer(const QString &, const QString &, const QString &, const QString &)> mismatch;
    std::function<void(double)> progress; // the share of records read
};

struct TGoodsImportResult {
    int added = 0;    // articles new in some target warehouse
    int replaced = 0; // the other articles whose stored data changed
    bool cancelled = false; // a question was answered Cancel
    QStringList protocol;
};

// EXP_ARTC.dbf of Folder into SCL_ARTC: the comparison questions are asked
// first, then the chosen rows are written in one transaction, with the
// common data of each article (ALL_ARTC: its columns that have an incoming
// field of their name; of an article known before only with Replace).
// With one target warehouse a replaced article gets its correction mark
// (ds_artc).
TGoodsImportResult ImportGoodsCatalogue(mrl::db::Database db, const QString &folder, const TGoodsImportOptions &options);

// The two field-choice sets over the goods table, kept as grid layouts:
// the comparison set ("QuerySravn", SCL_ARTC's columns; a display label is
// the name an incoming field may carry) and the replacement set
// ("QueryZamen", SCL_ARTC's columns and ALL_ARTC's common ones). Stock
// columns are never offered for replacement.
inline const QString kGoodsCompareLayout = QStringLiteral("QuerySravn");
inline const QString kGoodsReplaceLayout = QStringLiteral("QueryZamen");
QStringList GoodsCompareColumns(mrl::db::Database db);
QStringList GoodsReplaceColumns(mrl::db::Database db);
// DataSet opened over an empty table of Columns (every field visible).
void OpenGoodsColumnSet(mrl::data::DataSet &dataSet, const QStringList &columns);
// The visible fields of a set, in their order.
QStringList GoodsSetColumns(const mrl::data::DataSet &dataSet);
// Compared, replaced and labels of Options from the two sets.
void TakeGoodsColumnSets(const mrl::data::DataSet &compare, const mrl::data::DataSet &replace, TGoodsImportOptions &options);

} // namespace tvrx
