#pragma once
// A correction made from the register shows in its row at once, without a
// reload: the new header values go into the current row of the list.
//
//   SetRegisterFieldValues(list, CorrHeadRowValues(values));

#include "tvrx_cs/registers/RegisterList.h"
#include "tvrx_cs/registers/model/HeaderCorrection.h"

#include <QVariantMap>

namespace tvrx {

// Writes Values into the current row of the register's list: only columns that are shown
// and fetched (calculated ones are passed over), read-only lifted for the
// moment; a text longer than its field leaves the field empty. A flag
// keeps the kind of value the column was read with.
void SetRegisterFieldValues(mrl::data::DataSet &list, const QVariantMap &values);

// The row's values after a header correction (the control date empty when
// it is no date).
QVariantMap CorrHeadRowValues(const TCorrHeadValues &v);
// The row's values after an additional-information correction; the
// department, return and warehouse dates only where the correction changed
// them ("-" keeps the row's).
QVariantMap DopFarmRowValues(const TDocAdditionalInfo &info, const QString &invoiceNo, const TDopFarmRow &dates);

} // namespace tvrx
