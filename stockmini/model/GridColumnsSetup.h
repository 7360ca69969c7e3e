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

} // namespace stockmini
