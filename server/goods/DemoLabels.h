#pragma once
// Demo data of label printing: the bar-code kinds, goods that have no bar
// code yet (for "Генерировать"), and a lot with a bar code of its own.

namespace mrl::db {
class Database;
}

namespace srv {

void FillDemoLabels(mrl::db::Database &db, int mainWarehouse);

} // namespace srv
