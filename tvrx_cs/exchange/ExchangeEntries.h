#pragma once
// The entries generator of the session as the savers and registers reach it
// (client/AccountingEntries.h): the session's warehouses, the global filter
// and its period, the busy cursor, and the failure boxes.

namespace tvrx {

// Makes it the generator of every session of the program.
void RegisterExchangeEntries();

} // namespace tvrx
