#pragma once
// The price floors of the line checks before a save of an invoice or a
// bill: the cost floor (the line's sum against its cost), the cost-price
// ban of the issue page and the minimum selling price of the goods book.
// Each asks on the line the save stands on; false stops the save.

#include <QString>

#include <functional>
#include <optional>

namespace mrl::data {
class DataSet;
}
namespace mrl::db {
class Database;
}

namespace tvrx {

class TDocEntryModel;

// The state of the floors for one save.
struct TPriceFloorState {
    bool costFloorOff = false;   // "All" answered
    std::optional<double> ownCost; // SKIDKAPRCNT of the own organisation, read once
};

struct TPriceFloorContext {
    std::function<bool(const QString &code)> denied = [](const QString &) { return false; };
    bool accounted = true;
    bool correcting = false;
};

// The cost floor of the current line (CheckSebest and its companions).
bool CheckCostFloor(TDocEntryModel &entry, int page, const mrl::data::DataSet &lines, mrl::db::Database db,
                    TPriceFloorState &state, const TPriceFloorContext &context);
// The minimum selling price of the current line's goods ("Мин.отп.цена" of
// the own organisation of the counterparty); true stops the save.
bool CheckMinSellingPrice(TDocEntryModel &entry, int page, const mrl::data::DataSet &lines, mrl::db::Database db);
// All three, in the order of the save; false stops.
bool CheckLinePriceFloors(TDocEntryModel &entry, int page, const mrl::data::DataSet &lines, mrl::db::Database db,
                          TPriceFloorState &state, const TPriceFloorContext &context);

} // namespace tvrx
