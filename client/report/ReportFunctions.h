#pragma once
// The functions a stored report offers its expressions and scripts
// ("Функции системы"). Every program offers Params, GetFreeDatabase,
// NumSpell, NumSpellV and RusDate; a program joins its own to them. Their
// names match in any letter case; a parameter name given to Params must
// match exactly.
//
//   const TReportFunctions functions = JoinReportFunctions(CommonReportFunctions(), programOwn);
//   EvalHooks hooks = ProgramEvalHooks();
//   hooks.functionResolver = functions.Resolver(values, hooks.functionResolver);

#include "client/Evaluator.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>

namespace tvrx {

class TNamedParam;

struct TReportFunctions {
    QStringList names; // as scripts spell them
    // Computes the function of Name (one of Names, as spelled there) from
    // its arguments; raises mrl::Error for a parameter not set.
    std::function<QVariant(const QString &name, const QVariantList &args, const TNamedParam &values)> compute;

    // Name as spelled in Names (any case); empty when it is none of them.
    QString Find(const QString &name) const;
    bool Has(const QString &name) const { return !Find(name).isEmpty(); }
    // Raises mrl::Error "Неизвестная функция отчета NAME" for a name not offered.
    QVariant Call(const QString &name, const QVariantList &args, const TNamedParam &values) const;
    // Answers the functions and hands any other name to Next. Values must
    // outlive it.
    mrl::eval::EvalFunctionResolver Resolver(const TNamedParam &values, mrl::eval::EvalFunctionResolver next) const;
};

TReportFunctions CommonReportFunctions();
// Base's functions, then More's.
TReportFunctions JoinReportFunctions(TReportFunctions base, TReportFunctions more);

// The name the read-only gate gives the main database ("MarelMain").
QString ReportGateDatabaseName();

// A report value as the evaluator keeps it and back.
mrl::eval::TEvalValue ReportEvalValue(const QVariant &value);
QVariant ReportVariantOf(const mrl::eval::TEvalValue &value);
// A date argument: a date, a moment, an evaluator's day number or "dd.MM.yyyy".
QDate ReportDateOf(const QVariant &value);

} // namespace tvrx
