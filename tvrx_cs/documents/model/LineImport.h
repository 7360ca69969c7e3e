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
// The whole source is read and checked before the page is touched (the
// table's header and field types, the numbers of the columns used as
// numbers, the text's encoding): a file that cannot be read is reported by
// name and leaves the page as it was. The questions about a row name its
// number in the source.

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
    // The file for the rows not transferred, starting at Proposed (a new
    // name beside the source); empty: they are not saved. Choosing the
    // source itself rewrites it only after a second question.
    std::function<QString(const QString &proposed)> chooseBadRowsFile;
    std::function<void()> beep;
    // The header template saved beside a dBASE export (its name with
    // ".txt"), applied to the page before the rows; called only when it exists.
    std::function<void(const QString &templateFile)> loadTemplate;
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
    void saveBadRows(const Table &table);
    // Finds or adds the line of Ref and makes it current; Accept may still
    // refuse it (Added: the line is new). False when it is not placed.
    bool placeLine(const TGoodsRef &ref, const std::function<bool(bool added)> &accept);
    // The failure of a row reported; false when the user ends the import.
    bool goOnAfterFailure(int row, bool notFound, const QString &code);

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

// The name first offered for the rows not transferred from Source: a new
// file beside it, so that the source is kept unless the user chooses it.
QString BadRowsFileName(const QString &source);

// The lines of a text file of codes: Windows-1251, or UTF-8 when it starts
// with the UTF-8 mark or is valid UTF-8. A file with a NUL byte is no text;
// mrl::Error names the file (and the line of the NUL byte).
QStringList ReadImportTextLines(const QString &file);

} // namespace tvrx
