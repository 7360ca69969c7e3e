#pragma once
// The service act's bill is computed beside the custody procedures, where
// the demo company's act is made too; stockmini uses it under its own names.

#include "server/custody/StorageCharge.h"

namespace stockmini {

using srv::ComputeStorageCharge;
using srv::OneTimeServiceLine;
using srv::StorageCharge;
using srv::StorageChargeLine;
using srv::StorageChargeProgress;
using srv::StorageChargeRefusal;
using srv::StorageChargeRequest;
using srv::StorageUnitArticle;

} // namespace stockmini
