#pragma once
// Organisations by a caller's telephone number. Phones are kept in any
// format by whoever writes them (tvrx_cs, imports, the CRM); the server
// keeps their digits in CRM_PHONE_DIGITS (indexed), one row per
// organisation and distinct number of its own phones and its contact
// persons'. Triggers of _PARTNER and CRM_CONTACT_PEOPLE queue the codes
// a write touched in CRM_PHONE_STALE (plain SQL, so every writer keeps the
// queue); a lookup that finds the queue holding codes redoes them first.
//
// CRM_FIND_BY_PHONE  @PHONE: the codes whose numbers reduce to the same
//   digits as @PHONE, in code order (one result set, column N_USER). Its
//   calls begin a transaction only to redo the queue (ProcTx::Own).

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

namespace srv {

class ProcedureRegistry;

// The digits of a phone in the form both sides compare: everything but
// '0'-'9' dropped, and an 11-digit number with the trunk prefix 8 read
// with the country code 7 ("8 495 ..." and "+7 495 ..." are one caller).
// Empty for a text without digits.
QString CleanPhoneNumber(const QString &phone);

// Redoes the digits of every queued code and empties the queue (inside a
// write transaction).
void RefreshPhoneDigits(mrl::db::Database db);
// The codes of Phone's digits, in code order (none for a phone without
// digits); begins a write transaction only while the queue holds codes.
QStringList OrganizationsByPhone(mrl::db::Database db, const QString &phone);

void RegisterCrmPhoneProcedures(ProcedureRegistry &registry);

} // namespace srv
