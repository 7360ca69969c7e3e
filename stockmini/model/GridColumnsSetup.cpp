/*
 * Keeps the grid setup of a window in an ini file, in two independent forms: titles with hidden
 * fields, and widths with places and visibility. Each reader starts from the design and takes over
 * only what the file holds in usable form, so a missing file leaves the design as it is. The
 * writers use the same keys, numbered from 1 by column position.
 */
#include "stockmini/model/GridColumnsSetup.h"

#include "platform/base/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace stockmini {

QList<GridColumn> ReadGridColumns(const QString &iniPath, const QString &titlesSection, const QString &section,
                                  const QString &hiddenKey, const QList<GridColumn> &design)
{
    const mrl::IniFile ini(iniPath);
    const QStringList hidden = ini.readString(section, hiddenKey).split(u',', Qt::SkipEmptyParts);
    QList<GridColumn> columns = design;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        GridColumn &c = columns[i];
        // Titles go by position and hidden fields by name, so reordering the design shifts the
        // stored titles but not the hidden marks.
        if (const std::optional<QString> title = ini.value(titlesSection, QString::number(i + 1)))
            c.title = *title;
        if (hidden.contains(c.field, Qt::CaseInsensitive))
            c.visible = false;
    }
    return columns;
}

void WriteGridColumns(const QString &iniPath, const QString &titlesSection, const QString &section,
                      const QString &hiddenKey, const QList<GridColumn> &columns)
{
    // The folder must exist before the file can be written.
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    mrl::IniFile ini(iniPath);
    QStringList hidden;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        ini.writeString(titlesSection, QString::number(i + 1), columns[i].title);
        if (!columns[i].visible)
            hidden << columns[i].field;
    }
    // Written even when nothing is hidden, so that an earlier list does not survive.
    ini.writeString(section, hiddenKey, hidden.join(u','));
}

QStringList VisibleFields(const QList<GridColumn> &columns)
{
    QStringList fields;
    for (const GridColumn &c : columns)
        if (c.visible)
            fields << c.field;
    return fields;
}

namespace {

// The column counts from 0 in code and from 1 in the file: column 0 of grid "G" has its width
// under "G.1.Width".
QString layoutKey(const QString &grid, int column, const char *part)
{
    return QStringLiteral("%1.%2.%3").arg(grid).arg(column + 1).arg(QLatin1String(part));
}

} // namespace

QList<ColumnLayout> ReadColumnLayout(const QString &iniPath, const QString &section, const QString &grid, int columns)
{
    const mrl::IniFile ini(iniPath);
    QList<ColumnLayout> layout(columns);
    QList<bool> placed(columns, false);
    bool placesWhole = true;
    for (int c = 0; c < columns; ++c) {
        bool ok = false;
        const int width = ini.readString(section, layoutKey(grid, c, "Width")).toInt(&ok);
        if (ok && width >= 0 && width <= 10000)
            layout[c].width = width;
        const QString place = ini.readString(section, layoutKey(grid, c, "Index"));
        const int index = place.toInt(&ok);
        // A place counts only if it is within range and not yet taken. For three columns with
        // places 0, 2, 2 the third fails, and all places then return to -1, because a partial
        // order could not be applied. Widths and visibility are kept.
        if (ok && index >= 0 && index < columns && !placed[index]) {
            layout[c].index = index;
            placed[index] = true;
        } else {
            placesWhole = false;
        }
        // Only "0" hides a column; a missing or different value shows it.
        layout[c].visible = ini.readString(section, layoutKey(grid, c, "Visible"), QStringLiteral("1")) != QStringLiteral("0");
    }
    if (!placesWhole)
        for (ColumnLayout &l : layout)
            l.index = -1;
    return layout;
}

// An unset width or index is written as -1, which ReadColumnLayout rejects as out of range, so the
// design value holds again.
void WriteColumnLayout(const QString &iniPath, const QString &section, const QString &grid, const QList<ColumnLayout> &layout)
{
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    mrl::IniFile ini(iniPath);
    for (int c = 0; c < layout.size(); ++c) {
        ini.writeString(section, layoutKey(grid, c, "Width"), QString::number(layout[c].width));
        ini.writeString(section, layoutKey(grid, c, "Index"), QString::number(layout[c].index));
        ini.writeString(section, layoutKey(grid, c, "Visible"), layout[c].visible ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

} // namespace stockmini
