#pragma once
// The demo company's contacts: the persons of three organisations in two
// mailing groups, 30 history and 10 planned contacts, a chain of three, a
// contact with two persons and one with an .odt attachment.

#include "server/crm/DemoCrm.h"

namespace srv {

// Needs the CRM directories (FillDemoCrmBooks, run here when missing).
void FillDemoCrmContacts(mrl::db::Database db, const DemoCrmUsers &users, const QDate &today);

// A small OpenDocument text holding Text.
QByteArray DemoOdtDocument(const QString &text);

} // namespace srv
