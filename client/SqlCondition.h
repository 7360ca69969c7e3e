#pragma once
// The condition builder lives in platform/db; the client keeps its old name.

#include "platform/db/SqlCondition.h"

namespace tvrx {
using SqlCondition = mrl::db::SqlCondition;
}
