#pragma once
// The evaluator's view of the program state: the document sums SUM_PLAT,
// SUM_NAL, SUM_VLUT and PERCENT_PL as variables of every evaluation, and
// the functions that give the main window's global document filter
// (ДАТА_НАЧАЛА, ОТБОРГ, ОТБСУМН ...).
//
//   InstallDocumentSumHooks();                 // once at start
//   RegisterFilterValueFunctions([] { return std::make_unique<TFormFilterMenu>(*MainForm()); });
//
// A filter function gives the filter's value while its menu item is ticked
// and a fixed value otherwise (empty text, the widest bounds).

#include "client/Evaluator.h"

#include <functional>
#include <memory>
#include <optional>

namespace tvrx {

class IFilterMenu;

// The four sums into a new set of local variables, and back after an
// evaluation without error: what an evaluation leaves in them is what the
// next one and the scripts see.
void DocVarsToEvaluator(mrl::eval::CLocalVars &vars);
void DocVarsFromEvaluator(mrl::eval::CLocalVars &vars);
// Chains the pair to the program's evaluator hooks.
void InstallDocumentSumHooks();

// The main window's filter menu at the moment of a call; null: there is
// none, and every item counts as not ticked.
using TFilterMenuSource = std::function<std::unique_ptr<IFilterMenu>()>;
// The filter values are the session's (OtborValues()).
void RegisterFilterValueFunctions(TFilterMenuSource menu);
// The value of the filter function Name (ДАТА_НАЧАЛА, ОТБСУМН..., without
// regard to case) while its switch is on; none when it is off, when no
// menu was registered, or for any other name.
std::optional<mrl::eval::TEvalValue> FilterValueWhenOn(const QString &name);

} // namespace tvrx
