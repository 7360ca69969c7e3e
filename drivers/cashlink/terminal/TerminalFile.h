#pragma once
// "Терминал сбора данных v1": each register's file holds lines of words
// separated by blanks or tabs; the word that is a valid EAN-13 code names
// the goods, any other word is the quantity (1 without one). Nothing is
// exported. A line with words but no valid EAN-13 (an EAN-8, a wrong check
// digit) stops the import naming file and line, so no scanned goods are
// lost unnoticed.

#include "drivers/cashlink/OfflineCashInterface.h"

#include <memory>

namespace cashlink {

// 0x00A8: several registers, each with its own file, found by bar code.
constexpr ofl::ofld_Caps TerminalFileCaps = 0x00A8;

std::shared_ptr<ofl::IOflUnknown> CreateTerminalFileWrapper();

} // namespace cashlink
