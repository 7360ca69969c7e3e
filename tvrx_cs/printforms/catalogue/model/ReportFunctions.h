#pragma once
// The ten functions a stored report offers its expressions and scripts
// ("Функции системы"): Params, GetFreeDatabase, NumSpell, NumSpellV,
// RusDate, TekCurs, znak_drb, valt_drb, colc_drb and FRound. Their names
// match in any letter case; a parameter name given to Params must match
// exactly.
//
//   EvalHooks hooks = ProgramEvalHooks();
//   hooks.functionResolver = ReportFunctionResolver(values, hooks.functionResolver);
//   EvalHookScope scope(hooks);

#include "client/Evaluator.h"

#include <QVariant>
#include <QVariantList>

namespace tvrx {

class TNamedParam;

// The name the read-only gate gives the main database ("MarelMain").
QString ReportGateDatabaseName();

// Whether Name is one of the ten (any case).
bool IsReportFunction(const QString &name);
// Computes one of the ten from its arguments (positions 0 and 1). Raises
// mrl::Error for a parameter not set, and when Name is none of the ten.
QVariant CallReportFunction(const QString &name, const QVariantList &args, const TNamedParam &values);

// A function resolver that answers the ten and hands any other name to
// Next. Values must outlive it.
mrl::eval::EvalFunctionResolver ReportFunctionResolver(const TNamedParam &values,
                                                       mrl::eval::EvalFunctionResolver next);

// A report value as the evaluator keeps it and back.
mrl::eval::TEvalValue ReportEvalValue(const QVariant &value);
QVariant ReportVariantOf(const mrl::eval::TEvalValue &value);

} // namespace tvrx
