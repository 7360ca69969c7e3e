#pragma once
// "Катран 5" and "Катран 5 без контрольной цифры": the Katran 5 register
// software through its automation server (the D-Bus service
// "ru.marel.Katran5", KatranBus.h), members called by their positions in
// the server's interface. One products list; registers read their sales
// by code and delete them after the import. The second variant always
// sends bar codes without their check digit.

#include "drivers/cashlink/OfflineCashInterface.h"

#include <memory>

namespace cashlink {

// 0x0369: one products list, several registers each with its own sales,
// found by PLU, exchanged automatically.
constexpr ofl::ofld_Caps Katran5Caps = 0x0369;

std::shared_ptr<ofl::IOflUnknown> CreateKatran50Wrapper();
std::shared_ptr<ofl::IOflUnknown> CreateKatran50Wrapper13NoCheck();

} // namespace cashlink
