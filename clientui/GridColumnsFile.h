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

#include <QString>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

inline constexpr int kGridColumnsRead = 101;

// The fields of DataSet in their order: the section's keys of Prefix are
// replaced, other prefixes' keys stay. A failed write raises mrl::Error.
void SaveGridColumns(mrl::IniFile &file, const QString &section, const QString &prefix, const mrl::data::DataSet &dataSet);
// At most 101 entries, up to the first without a field name.
void LoadGridColumns(const mrl::IniFile &file, const QString &section, const QString &prefix, mrl::data::DataSet &dataSet);

} // namespace tvrx
