#pragma once
// The demo company's custodial warehouse: "Склад ответственного хранения"
// with its storage unit and services, three depositors (AB and ABC among
// them), their goods and storage tariffs (a change on the 15th), the day and
// night tariff types, and last month's acceptance, return, works and closing
// act, saved through MRL_CUSTODY_SAVE as stockmini saves them.
// Not yet a step of FillDemoCompany: the demo company's consistency rules
// (no balance below zero, every article priced and in the group book, every
// partner with a taxpayer number) do not hold for a custodial warehouse,
// whose acts bill untested services beyond any balance.

#include <QDate>

namespace mrl::db {
class Database;
}

namespace srv {

// Inside the caller's transaction; Today decides which month is the last.
void FillDemoCustody(mrl::db::Database &db, const QDate &today);

} // namespace srv
