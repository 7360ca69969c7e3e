#pragma once
// The demo company's custodial warehouse: "Склад ответственного хранения"
// with its storage unit and services, three depositors (AB and ABC among
// them) with their contact persons and main contracts, their goods and
// storage tariffs (a change on the 15th), the day and night tariff types,
// and last month's acceptance, return, works and closing act, saved through
// MRL_CUSTODY_SAVE as stockmini saves them. A step of
// FillDemoCompany. The depositors' goods are not the company's: they carry
// no prices, and the acts bill the untested storage unit and services
// beyond any balance.

#include <QDate>
#include <QString>

namespace mrl::db {
class Database;
}

namespace srv {

// Inside the caller's transaction; Today decides which month is the last.
void FillDemoCustody(mrl::db::Database &db, const QDate &today);
// Login's layout of the lots directory ("tablepart"), its columns in order.
void FillDemoLotLayout(mrl::db::Database &db, const QString &login);

} // namespace srv
