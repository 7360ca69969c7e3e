#pragma once
// Goods lines brought into the current page of the entry window from a
// file or a data set: a dBASE table (the one the line export writes, or
// any table whose columns come in that order), a text file of scanned bar
// codes and quantities, a tab-separated text of article codes and
// quantities, or the rows of an open data set. Each row finds or adds the
// line of its goods through the one way lines are added (TLineEntry) and
// adds its quantity; the dBASE and data-set rows bring their prices and
// line attributes too. Rows that cannot be placed are reported one by one,
// and from a dBASE file they can be saved to a table of their own with the
// quantities still missing.
//
// The whole source is read before the page is touched: a file that cannot
// be read is reported and leaves the page as it was.

#include "tvrx_cs/documents/model/DocLineEngine.h"

#include <QString>

#include <functional>

namespace tvrx {

enum TLineImportMode : int {
    LineImportDbf = 0,
    LineImportBarcodes = 1,
    LineImportDataSet = 2,
    LineImportTabText = 11,
};

struct TLineImportSettings {
    QString barIgnoreLast;                    // Common: BarIgnoreLast
    QString barDelim = QStringLiteral(" ");   // Common: BarDelim
    int fixBarLen = 0;                        // InpDoc: FixBarLen
    bool askDbf = false;                      // InpDoc: AskDBF, no questions
    bool wholePacks = false;                  // InpDoc: FR
    bool fromTerminal = false;                // loading from a data terminal
};

struct TLineImportHooks {
    // "Прием справочников в различных форматах", so that missing goods can
    // be loaded before a row is tried again; none: the row fails.
    std::function<void()> loadCatalogues;
    // The file for the rows not transferred (starting at the source's
    // name); empty: they are not saved.
    std::function<QString(const QString &source)> chooseBadRowsFile;
    std::function<void()> beep;
};

// One not transferred row of a dBASE source: its 1-based position and the
// quantity still missing (null: the whole row).
struct TBadImportRow {
    int position = 0;
    QVariant quantity;
};

class TDocLineImport {
public:
    TDocLineImport(TDocEntryModel &entry, TDocLineEngine &engine, mrl::db::Database db);

    TLineImportSettings settings;
    TLineImportHooks hooks;

    // Imports FileName in Mode (LineImportDbf, LineImportBarcodes or
    // LineImportTabText); Subtract takes the text quantities away instead.
    // Returns the file once it proved not empty, else an empty text.
    QString ImportFile(int mode, const QString &fileName, bool subtract = false);
    // The rows of an open data set (columns by name when it has
    // NAME_PREDM, else by position).
    void ImportDataSet(const mrl::data::DataSet &source);

    // The rows of the last dBASE import that were not transferred.
    const QList<TBadImportRow> &badRows() const { return m_bad; }

private:
    struct Table;
    struct Run;
    void importTable(Table &table, Run &run);
    void importText(const QStringList &lines, Run &run);
    // Finds or adds the line of Ref and makes it current; Accept may still
    // refuse it (Added: the line is new). False when it is not placed.
    bool placeLine(const TGoodsRef &ref, const std::function<bool(bool added)> &accept);
    // The failure of a row reported; false when the user ends the import.
    bool goOnAfterFailure(bool notFound, const QString &code);

    TDocEntryModel &m_entry;
    TDocLineEngine &m_engine;
    mrl::db::Database m_db;
    QList<TBadImportRow> m_bad;
};

// The bar-code text of one scanned line split into its code and quantity
// (the settings' BarIgnoreLast, FixBarLen and BarDelim).
struct TScannedLine {
    QString code;
    double quantity = 1;
};
TScannedLine SplitScannedLine(const QString &line, const TLineImportSettings &settings);

} // namespace tvrx
