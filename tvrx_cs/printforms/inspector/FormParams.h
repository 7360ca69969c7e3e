#pragma once
// The parameter list of a print form's query or stored procedure as it is
// stored (the collection ParamData of the element's record) and as the
// parameter dialogs edit it. Writing keeps every other value of an item.

#include "tvrx_cs/printforms/inspector/model/DesignerParams.h"

namespace mrl::print {
class FormDataSet;
}

namespace tvrx {

// The stored parameters; a query also lists the ":name" markers of its SQL
// that have none yet (without a type, as a new marker has).
TFormParams ReadFormParams(const mrl::print::FormDataSet &dataSet);
// Stores Params into the record and gives the values to the data set.
void WriteFormParams(mrl::print::FormDataSet &dataSet, const TFormParams &params);

} // namespace tvrx
