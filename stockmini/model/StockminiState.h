#pragma once
// What every window of stockmini reads: the login's values, the connection
// and the current warehouse. One object, owned by main, for the whole run.

#include "stockmini/model/PeriodFilter.h"
#include "stockmini/model/StockminiStart.h"

#include "platform/db/Database.h"

#include <QString>

namespace stockmini {

struct StockminiState {
    StartValues login;      // server, login, database; the password in memory only
    QString iniPath;        // pmx_sclad.ini
    mrl::db::Database db;   // the program's one connection (invalid until a login)
    bool loggedIn = false;
    int warehouse = 0;      // SCLAD_R.ID_SCLAD; 0 until one is chosen after the login
    QString warehouseName;
    PeriodFilter filter;    // "Отбор": the period and the organisation

    bool connected() const { return !db.isNull() && db.isOpen(); }
};

// A fresh name for the program's connection: a reconnect opens the new one
// before the old one goes.
QString NextConnectionName();

} // namespace stockmini
