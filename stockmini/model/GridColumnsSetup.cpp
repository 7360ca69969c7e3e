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
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    mrl::IniFile ini(iniPath);
    QStringList hidden;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        ini.writeString(titlesSection, QString::number(i + 1), columns[i].title);
        if (!columns[i].visible)
            hidden << columns[i].field;
    }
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

} // namespace stockmini
