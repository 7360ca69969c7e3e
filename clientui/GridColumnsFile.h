#pragma once
// Grid layouts of the customer-relations programs kept in an ini file of
// the program's (MarelCRM: CRM/Columns.ini, MarelOrder: dbgColumns.ini):
// one section per window or query, keys of a prefix chosen per grid, a
// letter and the column's number: f field name, v 1 visible / 0 hidden,
// w width, i position, d title.
//
//   SaveGridColumns(columns, "TfOrganiz", "gOrg", grid);     // when it closes
//   LoadGridColumns(columns, "TfOrganiz", "gOrg", grid);     // when it opens
//
// A stored field the grid lacks is skipped; a position or width out of
// range, or a number that does not read, keeps the designed value.

#include "platform/base/IniFile.h"

#include <QList>
#include <QString>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class TValueStore;

inline constexpr int kGridColumnsRead = 101;

// The program's layouts file: "Columns.ini" beside its value store.
QString GridColumnsPath(const TValueStore &store);

// The fields of DataSet in their order: the section's keys of Prefix are
// replaced, other prefixes' keys stay. A failed write raises mrl::Error.
void SaveGridColumns(mrl::IniFile &file, const QString &section, const QString &prefix, const mrl::data::DataSet &dataSet);
// At most 101 entries, up to the first without a field name.
void LoadGridColumns(const mrl::IniFile &file, const QString &section, const QString &prefix, mrl::data::DataSet &dataSet);

// A grid's columns as its data set's fields hold them now: kept across a
// reopen whose data set sets its own captions and widths again, and put
// back on the fields of the same names (the others stay as they are).
struct TGridColumn {
    QString field;
    bool visible = true;
    int width = 0;
    int index = 0;
    QString title;
};
using TGridLayout = QList<TGridColumn>;
TGridLayout GridLayoutOf(const mrl::data::DataSet &dataSet);
void ApplyGridLayout(const TGridLayout &layout, mrl::data::DataSet &dataSet);

// A query's layout (no widths): the section is replaced by the fields of
// DataSet in their order, with their display labels when WithLabels.
void SaveQueryFieldsLayout(mrl::IniFile &file, const mrl::data::DataSet &dataSet, const QString &section,
                           const QString &prefix, bool withLabels);
// A field missing from the file's entry is put first and hidden; with
// labels one stored without gets kQueryLabelMissing.
void LoadQueryFieldsLayout(const mrl::IniFile &file, mrl::data::DataSet &dataSet, const QString &section,
                           const QString &prefix, bool withLabels);
extern const QString kQueryLabelMissing; // "ошибка загрузки из файла"

} // namespace tvrx
