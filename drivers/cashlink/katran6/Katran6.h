#pragma once
// "Катран 6": the Katran 6 register software through its automation server
// (the D-Bus service "ru.marel.Katran6", KatranBus.h), members called by
// their dispatch ids. Products lists and registers are the server's own;
// a register's sales are opened for the settings' period and deleted after
// the import.

#include "drivers/cashlink/OfflineCashInterface.h"

#include <memory>

namespace cashlink {

// 0x036D: several products lists, several registers each with its own
// sales, found by PLU, exchanged automatically.
constexpr ofl::ofld_Caps Katran6Caps = 0x036D;

std::shared_ptr<ofl::IOflUnknown> CreateKatran60Wrapper();

} // namespace cashlink
