/*
 * Saves and restores grid column layouts by way of TColList::Items, the list that stands between
 * the ini section and the data set. Restoring parses the section into Items and applies them to
 * the fields; storing reads the fields into Items and rewrites the section.
 */
#include "client/ColumnsIni.h"

#include "client/IniStorage.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

namespace tvrx {

void TColList::LoadFromIni(const mrl::IniFile &ini, const QString &section)
{
    Items.clear();
    for (const QString &line : ini.readSectionLines(section)) {
        const int eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString value = line.mid(eq + 1);
        const int tab = value.indexOf(u'\t');
        // In "Title\t1\t20" the first tab is at 5, the flag at 6, the second tab at 7 and the
        // width from 8 on. The size test comes first so that the two indexed reads stay inside the
        // text.
        if (tab < 0 || value.size() < tab + 3 || value[tab + 2] != u'\t')
            continue;
        bool ok = false;
        const int width = value.mid(tab + 3).trimmed().toInt(&ok);
        if (!ok)
            continue;
        Items.push_back({line.left(eq).trimmed(), value.left(tab), value[tab + 1] == u'1', width});
    }
}

void TColList::SaveToIni(mrl::IniFile &ini, const QString &section) const
{
    // Erasing first drops lines of columns that are no longer in the list.
    ini.eraseSection(section);
    for (const TColInfo &c : Items)
        ini.writeString(section, c.FieldName,
                        c.Caption + u'\t' + (c.Visible ? u'1' : u'0') + u'\t' + QString::number(c.Width));
}

// The position is the index in Items, so an entry whose field is missing still uses up its number.
void TColList::ApplyAll()
{
    for (int i = 0; i < int(Items.size()); ++i)
        ApplyColumn(i, Items[size_t(i)]);
}

void TDSColList::ReadColumns()
{
    Items.clear();
    for (const mrl::data::Field *f : m_dataSet.fields())
        if (f->tag() >= 0)
            Items.push_back({f->name(), f->displayLabel(), f->isVisible(), f->displayWidth()});
}

void TDSColList::ApplyColumn(int position, const TColInfo &column)
{
    mrl::data::Field *f = m_dataSet.findField(column.FieldName);
    // A saved layout may name a field the data set no longer has, and fields with a negative tag
    // keep their own settings.
    if (!f || f->tag() < 0)
        return;
    f->setIndex(position);
    f->setDisplayLabel(column.Caption);
    f->setVisible(column.Visible);
    f->setDisplayWidth(column.Width);
}

mrl::IniFile ColumnsIniFile()
{
    return mrl::IniFile(GetUserSettingsFile(QStringLiteral("columns.ini")));
}

// If no line of the section parses, Items is empty and the fields stay as they are.
void RestoreColumnsLayout(TColList &list, const QString &section)
{
    list.LoadFromIni(ColumnsIniFile(), section);
    list.ApplyAll();
}

void StoreColumnsLayout(TColList &list, const QString &section)
{
    mrl::IniFile ini = ColumnsIniFile();
    // Refreshes Items from the fields before saving; otherwise the layout loaded earlier would be
    // written back.
    list.ReadColumns();
    list.SaveToIni(ini, section);
}

} // namespace tvrx
