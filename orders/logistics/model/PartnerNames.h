#pragma once
// Names of the parties of the logistics tables.

#include "platform/db/Database.h"

#include <QString>

namespace orders {

// The name of the party whose brief code (_partner.n_user) is exactly
// Code; empty when there is none.
QString GetNameUser(mrl::db::Database db, const QString &code);

} // namespace orders
