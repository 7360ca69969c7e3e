#pragma once
// The ten functions a stored report of tvrx_cs offers its expressions and
// scripts: the common ones (Params, GetFreeDatabase, NumSpell, NumSpellV,
// RusDate) and the program's TekCurs, znak_drb, valt_drb, colc_drb and
// FRound.
//
//   EvalHooks hooks = ProgramEvalHooks();
//   hooks.functionResolver = ReportFunctionResolver(values, hooks.functionResolver);
//   EvalHookScope scope(hooks);

#include "client/report/ReportFunctions.h"

namespace tvrx {

TReportFunctions ProgramReportFunctions();

// Whether Name is one of the ten (any case).
bool IsReportFunction(const QString &name);
// Computes one of the ten from its arguments (positions 0 and 1). Raises
// mrl::Error for a parameter not set, and when Name is none of the ten.
QVariant CallReportFunction(const QString &name, const QVariantList &args, const TNamedParam &values);

// A function resolver that answers the ten and hands any other name to
// Next. Values must outlive it.
mrl::eval::EvalFunctionResolver ReportFunctionResolver(const TNamedParam &values,
                                                       mrl::eval::EvalFunctionResolver next);

} // namespace tvrx
