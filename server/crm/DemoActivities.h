#pragma once
// The demo company's tasks, notebook and birthdays, so that the alarm clock
// and the birthday reminders have something to show on the first start:
// tasks of the two users (one due now, one done with its reminder still
// on, one due tomorrow, one set for both), a note of the administrator due
// today, the seller's birthday tomorrow, a contact person's today, a
// planned contact and a stage event of the administrator fallen due.

#include "server/crm/DemoCrm.h"

namespace srv {

// Needs the CRM books and contacts (FillDemoCrmBooks, FillDemoCrmContacts).
void FillDemoCrmActivities(mrl::db::Database db, const DemoCrmUsers &users, const QDate &today);

} // namespace srv
