#pragma once
// Consignor and consignee requisites of a print object from a reference in
// their text: "#" + an organisation code reads _PARTNER, "#" + code + "#" +
// a delivery point's record number reads that row of _PARTNER_PL.
//
//   LoadShipperRequisites(db, values["G_POL_POR"], doc, true);  // ГП_ ...
//   LoadShipperRequisites(db, values["G_OTPR_POR"], doc, false); // ГО_ ...

#include "tvrx_cs/printforms/model/PrintFormChoice.h"

#include "platform/db/Database.h"

#include <QString>

namespace tvrx {

// False, with nothing changed, for a text that is no reference; a
// reference that finds no single row says "Отсутствуют реквизиты
// грузоотправителя(получателя)" and is false too.
bool LoadShipperRequisites(mrl::db::Database db, const QString &text, TNacladnay &doc, bool consignee);

} // namespace tvrx
