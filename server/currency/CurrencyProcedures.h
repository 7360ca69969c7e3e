#pragma once
// The currency procedures of the company database, each one transaction
// (callProcedure):
//   VALUTCOD_CHECK (@COD): return value 1 when the code is in VALUTCOD.
//   VALUTCOD_INS (@CODVALUT, @NAMEVALUT, @RELCOD) and
//   VALUTCOD_UPD (@OLD_CODVALUT, @CODVALUT, @NAMEVALUT, @RELCOD): write a
//   currency after the related-currency guard: quoting goes one level deep,
//   so the related currency must itself be quoted in roubles, must not be
//   the currency itself, and a currency others are quoted through keeps no
//   related currency of its own.

namespace srv {

class ProcedureRegistry;

void RegisterCurrencyProcedures(ProcedureRegistry &registry);

} // namespace srv
