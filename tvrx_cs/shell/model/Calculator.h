#pragma once
// What the calculator window does with a formula, without widgets: the
// evaluation with the program's expression evaluator and the formulas kept
// for choosing again, newest first.
//
//   QStringList history;
//   const TCalcOutcome r = CalculateFormula(history, "2 * (3 + 4)");  // r.text "14.00"

#include <QString>
#include <QStringList>

namespace tvrx {

inline constexpr int CalculatorHistorySize = 10;

// Formula goes to the top unless it is the newest entry already; beyond
// the size the oldest are dropped.
void RememberFormula(QStringList &history, const QString &formula);

struct TCalcOutcome {
    bool ok = false;
    QString text;      // the value as the evaluator writes it, or the syntax error's message
    int position = 0;  // of the syntax error in the formula
};

// Evaluates Formula and remembers it, also when it fails. A syntax error is
// the outcome; any other error (of a function's routine) passes on, after
// the formula is remembered.
TCalcOutcome CalculateFormula(QStringList &history, const QString &formula);

} // namespace tvrx
