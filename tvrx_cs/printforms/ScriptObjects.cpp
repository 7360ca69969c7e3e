/*
 * Gives print-form scripts the objects DOC and FUNC, whose invokable methods fetch program values
 * and turn them into types a script can use. Members that can fail run inside scriptObjectCall,
 * which turns a C++ exception into a script error. Values from the evaluator pass through
 * scriptObjectValue on their way out. InstallScriptObjects only sets the hook; the objects are
 * created when the script host calls it.
 */
#include "tvrx_cs/printforms/ScriptObjects.h"

#include "client/Evaluator.h"
#include "client/NumberWords.h"
#include "client/ScriptHost.h"
#include "tvrx_cs/core/model/FilterValueFunctions.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/model/DocVariables.h"

#include <QDateTime>
#include <QJSEngine>

namespace tvrx {

namespace {

using namespace mrl::eval;
using namespace mrl::words;

// An evaluator value as the script sees it; no value is undefined.
QVariant scriptObjectValue(const TEvalValue &v)
{
    switch (v.kind) {
    case ekDate:
        // A script date needs a time part, so a plain day becomes midnight of that day.
        return QDateTime(EvalQDate(v.date), QTime(0, 0));
    case ekString:
        return v.text;
    case ekBoolean:
        return v.flag;
    case ekNumber:
        // The number is narrowed to double here, the only floating type a script number has.
        return double(v.number);
    case ekNone:
        break;
    }
    return {};
}

// An error of a member goes back to the script as its error.
template <typename Run>
auto scriptObjectCall(const QObject *self, Run run) -> decltype(run())
{
    // Letting an exception escape through the engine's call into this method would break the
    // engine, so it is caught and raised again as a script error. Exceptions not derived from
    // std::exception are not handled here.
    try {
        return run();
    } catch (const std::exception &e) {
        // An object that was never handed to an engine has none; the exception is then dropped and
        // the caller gets the empty result.
        if (QJSEngine *engine = qjsEngine(self))
            engine->throwError(QString::fromUtf8(e.what()));
    }
    // Reached only after an exception: an empty string, 0 or undefined, depending on what the
    // member returns.
    return {};
}

} // namespace

QVariant TDocumentData::Item(const QString &name) const
{
    // The return type is spelled out because the branches return a QVariant, a double and an empty
    // value.
    return scriptObjectCall(this, [&]() -> QVariant {
        TEvalValue value;
        // Document variables come first, so a variable with the same name as one of the sums below
        // hides that sum.
        if (ResolveDocVariable(CurrentPrintDocument(), name, value))
            return scriptObjectValue(value);
        const EvalDocumentSums &sums = DocumentSums();
        const std::pair<const char *, long double> kept[] = {
            {"SUM_PLAT", sums.sumPlat}, {"SUM_NAL", sums.sumNal}, {"SUM_VLUT", sums.sumVlut}, {"PERCENT_PL", sums.percentPl}};
        for (const auto &[sumName, sum] : kept)
            if (name.compare(QLatin1String(sumName), Qt::CaseInsensitive) == 0)
                return double(sum);
        return {};
    });
}

QString TFunctionCall::NumSpell(double value) const
{
    return scriptObjectCall(this, [&] { return FormatMoneyInWords(value); });
}

QString TFunctionCall::NumSpellV(double value, const QString &currency) const
{
    return scriptObjectCall(this, [&] { return FormatCurrencyInWords(currency, value); });
}

QString TFunctionCall::RusDate(const QVariant &date) const
{
    return scriptObjectCall(this, [&] {
        // a script's Date, or the days since 30.12.1899 of the old engines
        const QDate day = date.canConvert<QDateTime>() && date.typeId() != QMetaType::Double
                              ? date.toDateTime().date()
                              : EvalQDate(date.toDouble());
        return FormatDateInWords(day);
    });
}

double TFunctionCall::TekCurs(const QString &currency) const
{
    return scriptObjectCall(this, [&] {
        // the evaluator's TEKCURS: today's rate through the program's routine
        const TEvalValue v = EvaluateExpression(QStringLiteral("TEKCURS(ScriptCurrencyCode)"), [&](const QString &n, TEvalValue &out) {
            // The currency enters as the value of this name and is not pasted into the expression,
            // so quotes or operators in it are never parsed. For any other name the callback
            // reports that it has no value.
            if (n.compare(QLatin1String("ScriptCurrencyCode"), Qt::CaseInsensitive) != 0)
                return false;
            SetEvalString(out, currency);
            return true;
        });
        return double(GetEvalNumber(v));
    });
}

QVariant TFunctionCall::Otbor(const QString &name) const
{
    return scriptObjectCall(this, [&]() -> QVariant {
        // An empty optional means the filter is off. A filter that is on but holds a value of kind
        // ekNone also reads as undefined.
        const std::optional<TEvalValue> value = FilterValueWhenOn(name);
        return value ? scriptObjectValue(*value) : QVariant();
    });
}

int TFunctionCall::Accurance(int kind) const
{
    // The settings are read at each call, so a change shows at the next one. An unknown kind gives
    // 0 and no script error.
    const TDecimalsSettings d = DecimalsSettings();
    switch (kind) {
    case 1:
        return d.Znak_drb;
    case 2:
        return d.Valt_drb;
    case 3:
        return d.Colc_drb;
    default:
        return 0;
    }
}

void InstallScriptObjects()
{
    // Each call of the hook builds a new pair of objects, and the returned list owns them.
    SetScriptNamedItemsHook([] {
        ScriptNamedItems items;
        items.emplace_back(QStringLiteral("FUNC"), std::make_unique<TFunctionCall>());
        items.emplace_back(QStringLiteral("DOC"), std::make_unique<TDocumentData>());
        return items;
    });
}

} // namespace tvrx
