/*
 * Evaluates a formula into a result the window can show, and records it in a history list that the
 * caller owns.
 */
#include "tvrx_cs/shell/model/Calculator.h"

#include "client/Evaluator.h"

namespace tvrx {

void RememberFormula(QStringList &history, const QString &formula)
{
    // Just the newest entry is compared, so entering "1+1", "2+2", "1+1" keeps all three.
    if (!history.isEmpty() && history.first() == formula)
        return;
    history.prepend(formula);
    while (history.size() > CalculatorHistorySize)
        history.removeLast();
}

TCalcOutcome CalculateFormula(QStringList &history, const QString &formula)
{
    TCalcOutcome outcome;
    try {
        outcome.text = mrl::eval::GetEvalString(mrl::eval::EvaluateExpression(formula));
        outcome.ok = true;
    } catch (const mrl::eval::CSyntaxError &e) {
        outcome.text = e.message();
        outcome.position = e.position();
    } catch (...) {
        RememberFormula(history, formula);
        throw;
    }
    RememberFormula(history, formula);
    return outcome;
}

} // namespace tvrx
