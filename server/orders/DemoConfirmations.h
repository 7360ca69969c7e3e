#pragma once
// The demo's supplier confirmations, made through the order procedures:
// requests aggregated into three supplier orders; the first confirmed on
// two shipping dates with its request links and no longer waiting, the
// second confirmed in part and still waiting, the third's confirmation
// removed again; and a request of one product group left open for the
// client-specific aggregation.

#include "platform/db/Database.h"

#include <QDate>

namespace srv {

// After the order directories (the parties need their scm_partner rows).
void FillDemoConfirmations(mrl::db::Database db, const QDate &today);

} // namespace srv
