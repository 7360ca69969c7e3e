#pragma once
// What the grouping report windows share: their rows in a local table with
// typed, labelled columns, the grouping grid over it with sums of every
// amount in group rows and the footer, and its spreadsheet export.
//
//   FillGroupedReportTable(table, columns, rows, caption);
//   ShowGroupedSums(grid, table, {"GR_DESCR"});
//   ExportGroupedReport(grid, caption, {mainCaption}, collapsedToo);

#include "platform/data/DataProvider.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class TdxDBGridEx;

struct TGroupedColumn {
    mrl::data::ColumnInfo info;
    QString label;
    int tag = 0;   // 11 roubles, 12 currency
    int width = 0; // characters; 0: by the size
    bool visible = true;
};

// Replaces Table's fields and rows; float formats by tag, zero shown blank.
void FillGroupedReportTable(mrl::data::DataSet &table, const QList<TGroupedColumn> &columns,
                            const QList<QVariantList> &rows, const QString &name);
// Points Grid at Table grouped by Groups, every visible float column summed
// in the group rows and, with Footer, at the foot.
void ShowGroupedSums(TdxDBGridEx &grid, mrl::data::DataSet &table, const QStringList &groups, bool footer = true);
// The hint of every grouping panel.
QString GroupPanelHint();
// Writes the grid (its collapsed groups' rows too with CollapsedToo) into
// the report folder's file named after Caption with the internal export,
// else a new "dxGrid" temporary file, and opens it. Returns the file.
QString ExportGroupedReport(TdxDBGridEx &grid, const QString &caption, const QStringList &headerLines, bool collapsedToo);

// A button named Name on Parent's panel.
QPushButton *AddPanelButton(QHBoxLayout &panel, QWidget *parent, const char *name, const char *caption);
// Ticks or unticks the main window's report menu item Name.
void TickReportMenuItem(const QString &name, bool on);

} // namespace tvrx
