#pragma once
// The columns of one grid as the visible-columns dialog edits them, and how
// a window keeps them in pmx_sclad.ini: the titles in a section of their
// own (keys "1", "2" ... in column order), the hidden fields in the
// window's section.

#include <QList>
#include <QString>
#include <QStringList>

namespace stockmini {

struct GridColumn {
    QString field;
    bool visible = true;
    QString title;
};

// The design's columns with what the file keeps: a missing title key keeps
// the design title; the hidden list names fields (others ignored).
QList<GridColumn> ReadGridColumns(const QString &iniPath, const QString &titlesSection, const QString &section,
                                  const QString &hiddenKey, const QList<GridColumn> &design);
void WriteGridColumns(const QString &iniPath, const QString &titlesSection, const QString &section,
                      const QString &hiddenKey, const QList<GridColumn> &columns);
// The visible fields, in column order.
QStringList VisibleFields(const QList<GridColumn> &columns);

// A grid's column layout as a window keeps it in Section: each column (by
// its design position from 1) with its width, its place among the columns
// and whether it shows, under "<Grid>.<n>.Width", "<Grid>.<n>.Index" and
// "<Grid>.<n>.Visible". What the file lacks or cannot read keeps the
// design (-1 width or index); places that are not each column once are
// all dropped.
struct ColumnLayout {
    int width = -1;
    int index = -1;
    bool visible = true;
};
QList<ColumnLayout> ReadColumnLayout(const QString &iniPath, const QString &section, const QString &grid, int columns);
void WriteColumnLayout(const QString &iniPath, const QString &section, const QString &grid, const QList<ColumnLayout> &layout);

} // namespace stockmini
