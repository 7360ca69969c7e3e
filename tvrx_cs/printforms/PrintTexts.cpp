/*
 * Expands the markers in the texts of print-form elements. The engine calls the installed hooks
 * with an element and its text; CalcElementLine or CalcElementLines records that element as
 * current, and ExpandElementText runs the evaluator with ResolvePrintName for names and
 * CallComponentMethod for component methods. Those resolvers take no element argument and find the
 * form through the static CalcState, so startElement() has to come before any expansion. The print
 * flag travels in and out through a shared register.
 */
#include "tvrx_cs/printforms/PrintTexts.h"

#include "clientui/MessageDlg.h"
#include "clientui/PrintFormTexts.h"
#include "platform/data/DataSet.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"
#include "tvrx_cs/core/model/OtborInfo.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/model/DocVariables.h"

#include <QHash>

#include <cmath>

namespace tvrx {

namespace pr = mrl::print;
using namespace mrl::eval;

namespace {

// The QPointers turn null when the form or element is destroyed, so a late lookup finds no form
// instead of a dangling one. multiLineList counts only while multiLineFlag is set; an old list may
// remain in it.
struct CalcState {
    QPointer<pr::TIDesignForm> form;
    QPointer<pr::FormProgElement> element;
    bool multiLineFlag = false;
    std::optional<QStringList> multiLineList;
};

CalcState &calcState()
{
    static CalcState state;
    return state;
}

// The flag goes into the register so that an expression can change it; the callers read it back
// after the expansion.
void startElement(pr::FormProgElement &element, bool printIt)
{
    calcState().form = element.document();
    calcState().element = &element;
    PrintItRegister().flag = printIt;
}

// The hooks of print-form texts over the ones in force: the registers in
// every evaluation, chained to the created and done hooks they replace.
// The function resolver is not chained: no SQL in print forms. Made once
// for the hooks they chain to.
std::shared_ptr<const EvalHooks> printFormHooks()
{
    static std::weak_ptr<const EvalHooks> over;
    static std::shared_ptr<const EvalHooks> made;
    const std::shared_ptr<const EvalHooks> kept = EvalHooksInForce();
    // The cached set is reused only while the hooks in force are the very object it chains to;
    // other hooks get a new set, or the chain would lead to the wrong ones.
    if (made && over.lock() == kept)
        return made;
    EvalHooks hooks;
    // The registers are loaded before the earlier hook runs, so that hook already finds them among
    // the variables.
    hooks.varsCreated = [kept](CLocalVars &vars) {
        LoadPrintRegisters(vars);
        if (kept->varsCreated)
            kept->varsCreated(vars);
    };
    hooks.done = [kept](CLocalVars &vars) {
        StorePrintRegisters(vars);
        if (kept->done)
            kept->done(vars);
    };
    hooks.functionResolver = CallComponentMethod;
    over = kept;
    made = std::make_shared<const EvalHooks>(std::move(hooks));
    return made;
}

} // namespace

pr::TIDesignForm *CurrentPrintForm() { return calcState().form; }
pr::FormProgElement *CurrentPrintElement() { return calcState().element; }

void CalcElementLine(pr::FormProgElement &element, const QString &text, QString &out, bool &printIt)
{
    out = text;
    startElement(element, printIt);
    ExpandElementText(out);
    printIt = PrintItRegister().flag;
}

// One template line can become several. A multi-line name itself yields an empty string, so a line
// holding just that marker expands to nothing, is dropped, and three notes take its place. Text
// beside the marker stays as a line ahead of them. Lines that are empty after expansion are left
// out too. The element is started once, so a change of the print flag in one line carries on to
// the next.
void CalcElementLines(pr::FormProgElement &element, const QStringList &lines, QStringList &out, bool &printIt)
{
    startElement(element, printIt);
    out.clear();
    for (const QString &line : lines) {
        QString expanded = line;
        ExpandElementText(expanded);
        if (!expanded.isEmpty())
            out << expanded;
        if (calcState().multiLineFlag && calcState().multiLineList)
            out << *calcState().multiLineList;
    }
    printIt = PrintItRegister().flag;
}

void InstallPrintTextHooks()
{
    InitPrintRegisters();
    pr::SetElementTextHooks(
        [](pr::FormProgElement &e, const QString &text, QString &out, bool &printIt) {
            CalcElementLine(e, text, out, printIt);
        },
        [](pr::FormProgElement &e, const QStringList &lines, QStringList &out, bool &printIt) {
            CalcElementLines(e, lines, out, printIt);
        });
}

void ExpandElementText(QString &text)
{
    // Cleared for each text, or the list of an earlier line would be added again after this one.
    calcState().multiLineFlag = false;
    EvalHookScope scope(printFormHooks());
    static const EvalVariableResolver resolver = ResolvePrintName;
    // Each call drops the flag, so only a multi-line name resolved after the last call leaves its
    // list for CalcElementLines.
    static const std::function<void()> onMarker = [] { calcState().multiLineFlag = false; };
    ExpandElementMarkers(calcState().element, text, resolver, onMarker);
}

// The case numbers are positions in MultiLineNames(), so its order and this switch must change
// together. The flag is set even without a current document; the list is then nullopt and the
// caller adds no lines.
bool ResolveMultiLineName(const QString &name)
{
    const int index = FindNameInList(name, MultiLineNames());
    if (index < 0)
        return false;
    CalcState &s = calcState();
    s.multiLineFlag = true;
    const TPrintProgramValues &program = PrintProgramValues();
    switch (index) {
    case 0:
    case 1:
        s.multiLineList = CurrentPrintDocument() ? std::optional<QStringList>(CurrentPrintDocument()->Notes)
                                                 : std::nullopt;
        break;
    case 2:
        s.multiLineList = program.priceHeader;
        break;
    case 3:
        s.multiLineList = program.priceFooter;
        break;
    default:
        s.multiLineList = program.debtLines;
        break;
    }
    return true;
}

// Without a current document the result is empty. A character that is not a digit is reported in a
// message, but the text is still returned and the print goes on.
QString BuildDocBarcode(int kind)
{
    const TNacladnay *document = CurrentPrintDocument();
    if (!document)
        return {};
    const CheckDigitResult r = WithCheckDigit(DocBarcodeDigits(*document, kind, DocumentSums().sumPlat));
    if (!r.badChar.isNull())
        ShowError(r.badChar + QStringLiteral(" не является числом"));
    return r.text;
}

// The order decides who wins when a name fits several resolvers: multi-line names, barcodes,
// document variables, element codes, and last the form's components. False leaves the name
// unresolved.
bool ResolvePrintName(const QString &name, TEvalValue &value)
{
    // No name of the program's own has an '@': a component's member is
    // looked up as one at once, and so is any other name none of the
    // program's resolvers knows (registers, local variables).
    if (!name.contains(u'@') && MayBeProgramPrintName(name)) {
        // The value is empty because the lines themselves travel through CalcState.
        if (ResolveMultiLineName(name)) {
            SetEvalString(value, QString());
            return true;
        }
        if (name.compare(QLatin1String("DOC_BAR1"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("DOC_BAR2"), Qt::CaseInsensitive) == 0) {
            if (!CurrentPrintDocument())
                return false;
            // DOC_BAR1 gives kind 0 and DOC_BAR2 kind 1.
            SetEvalString(value, BuildDocBarcode(name.endsWith(u'1') ? 0 : 1));
            return true;
        }
        if (ResolveDocVariable(CurrentPrintDocument(), name, value))
            return true;
        if (ResolveElementCode(name, value))
            return true;
    }
    pr::TIDesignForm *form = CurrentPrintForm();
    return form && ResolveComponentName(*form, name, value);
}

bool CallComponentMethod(const QString &name, TEvalArgs &args)
{
    // Only a component's member has an '@': the functions of the table go on at once.
    if (!name.contains(u'@'))
        return false;
    pr::TIDesignForm *form = CurrentPrintForm();
    if (!form)
        return false;
    const auto [componentName, member] = SplitComponentName(name);
    if (member.isEmpty())
        return false;
    pr::FormElement *component = FindFormComponent(*form, componentName);
    // Both leave the marker's text empty.
    if (auto *query = qobject_cast<pr::TQuery *>(component); query && member == QLatin1String("PARAMSBYNAME")) {
        SetQueryParamsByName(*query, args);
        SetEvalString(args.result, QString());
        return true;
    }
    if (auto *proc = qobject_cast<pr::TStoredProc *>(component); proc && member == QLatin1String("ALLOTBOR")) {
        ApplyGlobalFilterTo(*proc);
        SetEvalString(args.result, QString());
        return true;
    }
    return false;
}

namespace {

// The declared type of a parameter in the query's stored parameter list
// ("ftCurrency"); empty when the template declares none.
QByteArray declaredParamType(const pr::TQuery &query, const QString &name)
{
    const pr::FormProperty *data = query.stored.property("ParamData");
    if (!data || data->value.type != pr::FormValueType::Collection)
        return {};
    for (const pr::FormCollectionItem &item : data->value.items) {
        // An item's DataType may stand before or after its Name, so the type is held until all the
        // item's properties are read.
        QByteArray type;
        bool named = false;
        for (const pr::FormProperty &p : item.properties) {
            if (p.name == "DataType")
                type = p.value.bytes;
            else if (p.name == "Name")
                named = p.value.text().compare(name, Qt::CaseInsensitive) == 0;
        }
        if (named)
            return type;
    }
    return {};
}

// The value by the parameter's declared type; without one, by its own kind.
QVariant paramValue(const QByteArray &type, const TEvalValue &v)
{
    const auto is = [&](const char *t) { return type.compare(t, Qt::CaseInsensitive) == 0; };
    if (is("ftString") || is("ftFixedChar") || is("ftWideString") || is("ftMemo"))
        return GetEvalString(v);
    // nearbyintl follows the current rounding mode; in the default one halves go to the even
    // number, so 2.5 gives 2 and 3.5 gives 4.
    if (is("ftSmallint") || is("ftInteger") || is("ftWord") || is("ftLargeint"))
        return qint64(std::nearbyintl(GetEvalNumber(v)));
    if (is("ftBoolean"))
        return GetEvalBoolean(v);
    if (is("ftFloat"))
        return double(GetEvalNumber(v));
    // 1.23456 becomes 12345.6, rounds to 12346 and is bound as 1.2346.
    if (is("ftCurrency") || is("ftBCD") || is("ftFMTBcd")) // kept to 4 decimals
        return double(std::nearbyintl(GetEvalNumber(v) * 10000) / 10000);
    if (is("ftDate"))
        return EvalQDate(GetEvalDate(v));
    if (is("ftTime") || is("ftDateTime")) {
        const double d = GetEvalDate(v);
        // The fraction of the day becomes milliseconds: 0.75 gives 64800000, or 18:00. The
        // remainder keeps a fraction that rounds up to a full 86400000 within the range QTime
        // accepts.
        return QDateTime(EvalQDate(d), QTime::fromMSecsSinceStartOfDay(int(std::llround((d - std::floor(d)) * 86400000)) % 86400000));
    }
    // Reached without a declared type and also with one not listed above. A value of kind ekNone
    // gives an invalid QVariant.
    switch (v.kind) {
    case ekString:
        return v.text;
    case ekBoolean:
        return v.flag;
    case ekDate:
        return EvalQDate(v.date);
    case ekNumber:
        return double(v.number);
    case ekNone:
        break;
    }
    return {};
}

// Arguments come in pairs of name and value, and args[i + 1] relies on the even count that
// SetQueryParamsByName checks first. Values are stored under the query's own spelling of the name.
// If a later pair fails, the earlier ones stay set.
void setQueryParams(pr::TQuery &query, const TEvalArgs &args)
{
    const QStringList names = query.paramNames();
    for (int i = 0; i < args.count(); i += 2) {
        args.needKind(i, ekString);
        const TEvalValue &v = args[i + 1];
        QString param;
        for (const QString &n : names)
            if (n.compare(args[i].text, Qt::CaseInsensitive) == 0)
                param = n;
        if (param.isEmpty())
            throw mrl::Error(QStringLiteral("Запрос %1: нет параметра \"%2\"").arg(query.objectName(), args[i].text));
        const QVariant bound = paramValue(declaredParamType(query, param), v);
        query.ParamValues.insert(param, bound);
    }
}

} // namespace

// Parameter names get an '@' for the hook and lose it on the way back: X goes out as @X and
// returns as X. Parameters that the hook adds are stored as well. A procedure that was open is
// opened again, so that its rows follow the new values; a closed one only keeps them.
void ApplyGlobalFilterTo(pr::TStoredProc &procedure)
{
    const TGlobalFilterHook &hook = GlobalFilterHook();
    if (!hook)
        return;
    TProcParams params;
    for (auto it = procedure.ParamValues.cbegin(); it != procedure.ParamValues.cend(); ++it)
        params.Add(u'@' + it.key(), TProcParamType::Unknown, it.value());
    const bool wasOpen = procedure.rows() != nullptr;
    mrl::data::DataSet none;
    // The hook takes a data set by reference, so a closed procedure passes an empty one.
    hook(wasOpen ? *procedure.rows() : none, params);
    for (const TProcParam &p : params.Items())
        procedure.ParamValues.insert(p.Name.startsWith(u'@') ? p.Name.mid(1) : p.Name, p.Value);
    if (wasOpen)
        procedure.openRows();
}

// Four arguments set two parameters; none, or an odd number such as three, raises error 11 before
// the query is touched.
void SetQueryParamsByName(pr::TQuery &query, const TEvalArgs &args)
{
    if (args.count() == 0 || args.count() % 2 != 0)
        RaiseEvalError(11);
    // Noted before the rows are detached, since afterwards rows() could no longer tell whether the
    // query was open.
    const bool wasOpen = query.rows() != nullptr;
    query.bindRows(nullptr);
    try {
        setQueryParams(query, args);
    } catch (...) {
        // The query is opened again even after a failure, with the parameters as they now stand,
        // so that a form using its rows does not find it closed.
        if (wasOpen) {
            try {
                query.openRows();
            } catch (...) {
                // the first error is the one to report
            }
        }
        throw;
    }
    if (wasOpen)
        query.openRows();
}

} // namespace tvrx
