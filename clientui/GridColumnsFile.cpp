/*
 * Moves column layouts between a data set's fields and an ini section or a list in memory. Both
 * savers number the fields from 0 in the data set's order, and both loaders walk those numbers
 * through forEachEntry, which finds fields by name, so a layout survives fields being added or
 * dropped. The grid loader keeps the field's present value where a stored one is absent or out of
 * range, while the query loader falls back to fixed defaults.
 */
#include "clientui/GridColumnsFile.h"

#include "client/IniStorage.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QDir>
#include <QFileInfo>

namespace tvrx {

QString GridColumnsPath(const TValueStore &store)
{
    return QFileInfo(store.Path()).absoluteDir().filePath(QStringLiteral("Columns.ini"));
}

namespace {

constexpr int kMaxWidth = 10000;

// Prefix "gOrg", letter 'w' and number 3 give "gOrgw3". Savers and loaders share this form, so
// changing it makes layouts already stored unreadable.
QString key(const QString &prefix, char letter, int i)
{
    return prefix + QLatin1Char(letter) + QString::number(i);
}

// Apply(field, i) for each stored entry up to the first without a field
// name; an entry of a field DataSet lacks is skipped.
template <class Apply>
void forEachEntry(const mrl::IniFile &file, const QString &section, const QString &prefix, mrl::data::DataSet &dataSet,
                  Apply apply)
{
    for (int i = 0; i < kGridColumnsRead; ++i) {
        const QString name = file.readString(section, key(prefix, 'f', i), QString()).trimmed();
        if (name.isEmpty())
            break;
        if (mrl::data::Field *field = dataSet.findField(name))
            apply(*field, i);
    }
}

} // namespace

void SaveGridColumns(mrl::IniFile &file, const QString &section, const QString &prefix, const mrl::data::DataSet &dataSet)
{
    // Old entries go first because loading runs until a name is missing: with 12 columns saved
    // before and 8 now, f8 to f11 would otherwise still be applied.
    for (const QString &k : file.readSection(section))
        if (k.startsWith(prefix, Qt::CaseInsensitive))
            file.deleteKey(section, k);
    const TGridLayout layout = GridLayoutOf(dataSet);
    for (int i = 0; i < layout.size(); ++i) {
        const TGridColumn &c = layout[i];
        file.writeString(section, key(prefix, 'f', i), c.field);
        file.writeBool(section, key(prefix, 'v', i), c.visible);
        file.writeInteger(section, key(prefix, 'w', i), c.width);
        file.writeInteger(section, key(prefix, 'i', i), c.index);
        file.writeString(section, key(prefix, 'd', i), c.title);
    }
}

TGridLayout GridLayoutOf(const mrl::data::DataSet &dataSet)
{
    TGridLayout layout;
    for (const mrl::data::Field *f : dataSet.fields())
        layout.push_back({f->name(), f->isVisible(), f->displayWidth(), f->index(), f->displayLabel()});
    return layout;
}

void ApplyGridLayout(const TGridLayout &layout, mrl::data::DataSet &dataSet)
{
    // In the stored order, so that each field's place is taken last by it.
    for (const TGridColumn &c : layout) {
        mrl::data::Field *field = dataSet.findField(c.field);
        if (!field)
            continue;
        // A layout taken from a set with more fields may hold a place this one lacks: position 9
        // is ignored when there are 8 fields.
        if (c.index >= 0 && c.index < dataSet.fieldCount())
            field->setIndex(c.index);
        field->setVisible(c.visible);
        if (c.width > 0 && c.width <= kMaxWidth)
            field->setDisplayWidth(c.width);
        if (!c.title.isEmpty())
            field->setDisplayLabel(c.title);
    }
}

// The extern declaration in the header gives this const external linkage; without it the name
// would be local to this unit.
const QString kQueryLabelMissing = QStringLiteral("ошибка загрузки из файла");

void LoadGridColumns(const mrl::IniFile &file, const QString &section, const QString &prefix, mrl::data::DataSet &dataSet)
{
    forEachEntry(file, section, prefix, dataSet, [&](mrl::data::Field &field, int i) {
        // The default -1 fails the range check below, so an absent position leaves the field where
        // it is; the width read works the same way.
        const int index = file.readInteger(section, key(prefix, 'i', i), -1);
        if (index >= 0 && index < dataSet.fieldCount())
            field.setIndex(index);
        field.setVisible(file.readBool(section, key(prefix, 'v', i), field.isVisible()));
        const int width = file.readInteger(section, key(prefix, 'w', i), -1);
        if (width > 0 && width <= kMaxWidth)
            field.setDisplayWidth(width);
        const QString title = file.readString(section, key(prefix, 'd', i), QString());
        if (!title.isEmpty())
            field.setDisplayLabel(title);
    });
}

void SaveQueryFieldsLayout(mrl::IniFile &file, const mrl::data::DataSet &dataSet, const QString &section,
                           const QString &prefix, bool withLabels)
{
    // The whole section goes, whatever the prefix, so a section can hold just one query layout.
    file.eraseSection(section);
    const QList<mrl::data::Field *> fields = dataSet.fields();
    for (int i = 0; i < fields.size(); ++i) {
        const mrl::data::Field &f = *fields[i];
        file.writeString(section, key(prefix, 'f', i), f.name());
        if (withLabels)
            file.writeString(section, key(prefix, 'd', i), f.displayLabel());
        file.writeBool(section, key(prefix, 'v', i), f.isVisible());
        file.writeInteger(section, key(prefix, 'i', i), f.index());
    }
}

void LoadQueryFieldsLayout(const mrl::IniFile &file, mrl::data::DataSet &dataSet, const QString &section,
                           const QString &prefix, bool withLabels)
{
    forEachEntry(file, section, prefix, dataSet, [&](mrl::data::Field &field, int i) {
        const int index = file.readInteger(section, key(prefix, 'i', i), 0);
        // With 5 fields a stored 7 becomes 0 and the field moves to the front, where
        // LoadGridColumns would leave it in place.
        field.setIndex(index >= 0 && index < dataSet.fieldCount() ? index : 0);
        if (withLabels)
            field.setDisplayLabel(file.readString(section, key(prefix, 'd', i), kQueryLabelMissing));
        field.setVisible(file.readBool(section, key(prefix, 'v', i), false));
    });
}

} // namespace tvrx
