#pragma once
// The delivery tariffs' factor rows, which a company gets once (the tariffs
// window only edits them), and the demo company's zones, subjects, mass
// ranges and tariffs.

#include "platform/db/Database.h"

namespace srv {

inline constexpr char kDeliverySection[] = "Delivery";
inline constexpr char kIntraRegionalFactor[] = "IntraRegionalFactorDelivery";
inline constexpr char kExpressFactor[] = "ExpressFactorDelivery";
inline constexpr char kDefaultDiscount[] = "DefoultDiscountPercent";

// The three rows of section 'Delivery' where missing: factors 1, discount 0.
void EnsureDeliverySettings(mrl::db::Database db);

void FillDemoDelivery(mrl::db::Database db);

} // namespace srv
