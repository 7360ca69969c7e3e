/*
 * Gives expressions two views of the program's state: four document sums copied in and out around
 * an evaluation, and functions that read the session's filter values. One table drives the filter
 * functions, and both the registration and the lookup by name walk it. The menu source is asked at
 * the moment of a call whether an item counts, so until a source is registered the lookup by name
 * finds nothing.
 */
#include "tvrx_cs/core/model/FilterValueFunctions.h"

#include "tvrx_cs/core/model/FilterItems.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

namespace tvrx {

using namespace mrl::eval;

namespace {

const char *const DocumentSumVariables[] = {"SUM_PLAT", "SUM_NAL", "SUM_VLUT", "PERCENT_PL"};

long double *documentSumAt(int i)
{
    EvalDocumentSums &s = DocumentSums();
    // The order must match DocumentSumVariables, as one index picks both the name and the sum. The
    // pointers lead into the shared DocumentSums() object, so a write through them is what later
    // evaluations start from.
    long double *const sums[] = {&s.sumPlat, &s.sumNal, &s.sumVlut, &s.percentPl};
    return sums[i];
}

} // namespace

void DocVarsToEvaluator(CLocalVars &vars)
{
    for (int i = 0; i < 4; ++i)
        SetEvalNumber(GetEvalVariable(vars, QLatin1String(DocumentSumVariables[i])), *documentSumAt(i));
}

void DocVarsFromEvaluator(CLocalVars &vars)
{
    for (int i = 0; i < 4; ++i)
        *documentSumAt(i) = GetEvalNumber(GetEvalVariable(vars, QLatin1String(DocumentSumVariables[i])));
}

void InstallDocumentSumHooks()
{
    // The hooks present now are captured and called after this pair, so hooks set earlier keep
    // working. Calling this function again would wrap the pair once more and repeat the copying.
    EvalHooks hooks = ProgramEvalHooks();
    const EvalVarsHook created = hooks.varsCreated, done = hooks.done;
    // The sums are set first, so an earlier hook already finds them among the variables.
    hooks.varsCreated = [created](CLocalVars &vars) {
        DocVarsToEvaluator(vars);
        if (created)
            created(vars);
    };
    // The sums are read back before the earlier hook runs; what that hook then changes in the
    // variables is not copied.
    hooks.done = [done](CLocalVars &vars) {
        DocVarsFromEvaluator(vars);
        if (done)
            done(vars);
    };
    SetProgramEvalHooks(hooks);
}

namespace {

using FilterValues = TOtborValues;

// One filter function: its name, its menu item, whether the item counts
// when enabled (the date filter) rather than ticked, and its value either way.
struct FilterValueFunction {
    // The number under which the evaluator registers the function.
    int place;
    const char *name;
    const char *item;
    // The getter does not look at the menu: the caller passes the switch as on, and the getter
    // picks the filter's value or the fixed one.
    std::function<void(const FilterValues &values, bool on, TEvalValue &result)> value;
    bool byEnabled = false;
};

// The lambda holds a pointer to a member and not a value, so a table row reads whatever
// FilterValues it is given at the call.
auto filterText(QString FilterValues::*field)
{
    return [field](const FilterValues &v, bool on, TEvalValue &r) { SetEvalString(r, on ? v.*field : QString()); };
}

// otherwise is the result while the item is off. For the sums these are very wide bounds, so an
// expression that compares a sum with both ends needs no separate check of the menu.
auto filterNumber(double FilterValues::*field, double otherwise)
{
    return [field, otherwise](const FilterValues &v, bool on, TEvalValue &r) { SetEvalNumber(r, on ? v.*field : otherwise); };
}

auto filterDate(QDate FilterValues::*field, QDate otherwise)
{
    return [field, otherwise](const FilterValues &v, bool on, TEvalValue &r) {
        SetEvalDate(r, EvalDateOf(on ? v.*field : otherwise));
    };
}

const std::vector<FilterValueFunction> &filterValueFunctions()
{
    namespace fi = filter_item;
    const QDate first(1901, 1, 1);
    // The table must stay in place once built, because the registered lambdas keep references to
    // its rows. The closing true of the two period rows makes them follow the enabled state of N66
    // instead of a tick.
    static const std::vector<FilterValueFunction> functions = {
        {place::PeriodBegin, "ДАТА_НАЧАЛА", fi::DatesOff, filterDate(&FilterValues::DateFrom, first), true},
        {place::PeriodEnd, "ДАТА_КОНЦА", fi::DatesOff, filterDate(&FilterValues::DateTo, QDate(2100, 12, 31)), true},
        {place::ShipBegin, "ДАТАОТГ_НАЧ", fi::ShipmentDate, filterDate(&FilterValues::ShipDateFrom, first)},
        // the end of the shipment dates is the first day of 2100, not the last
        {place::ShipEnd, "ДАТАОТГ_КОН", fi::ShipmentDate, filterDate(&FilterValues::ShipDateTo, QDate(2100, 1, 1))},
        {place::FilterGoods, "ОТБТВР", fi::Article, filterText(&FilterValues::Article)},
        {place::FilterOrg, "ОТБОРГ", fi::Organization, filterText(&FilterValues::OrgCode)},
        {place::FilterOrgFull, "ОТБПОЛНОРГ", fi::Organization, filterText(&FilterValues::OrgName)},
        {place::FilterSumFrom, "ОТБСУМН", fi::Sum, filterNumber(&FilterValues::SumFrom, -999999999999999.0)},
        {place::FilterSumTo, "ОТБСУМК", fi::Sum, filterNumber(&FilterValues::SumTo, 999999999999999.0)},
        {place::FilterContract, "ОТБКНТР", fi::Contract, filterText(&FilterValues::Contract)},
        {place::FilterAdvert, "ОТБРЕКЛ", fi::InfoSource, filterText(&FilterValues::InfoSource)},
        {place::FilterGoodsGroup, "ОТБГРТВР", fi::GoodsGroup, filterText(&FilterValues::GoodsGroup)},
        {place::FilterSupplier, "ОТБПОСТАВ", fi::Supplier, filterText(&FilterValues::Supplier)},
        {place::FilterOperation, "ОТБВИДОПР", fi::OpKind, filterText(&FilterValues::OpKind)},
        {place::FilterOperations, "ОТБВИДОПРСП", fi::OpKindList, filterText(&FilterValues::OpKindListText)},
        {place::FilterContactType, "ОТБТИПКОН", fi::ContactType, filterText(&FilterValues::ContactType)},
        {place::FilterOrgType, "ОТБТИПОРГ", fi::OrgType, filterText(&FilterValues::OrgType)},
        {place::FilterOrgGroup, "ОТБГРПОРГ", fi::OrgGroups,
         [](const FilterValues &v, bool on, TEvalValue &r) { SetEvalNumber(r, on ? v.OrgGroupChoice : -1); }},
        {place::FilterOwnOrg, "ОТБМОЯОРГ", fi::MyOrganization, filterText(&FilterValues::MyOrgName)},
        {place::FilterActivity, "ОТБВИДДЕАТ", fi::Activity, filterText(&FilterValues::Activity)},
        {place::FilterBatch, "ОТБПАРТТВР", fi::Lot, filterText(&FilterValues::Lot)},
    };
    return functions;
}

TFilterMenuSource &filterMenuSource()
{
    static TFilterMenuSource source;
    return source;
}

bool filterValueSwitchOn(const FilterValueFunction &f)
{
    // The menu object is owned only for the length of this call. An empty source or a null menu
    // makes the switch read as off.
    const std::unique_ptr<IFilterMenu> m = filterMenuSource() ? filterMenuSource()() : nullptr;
    const QString item = QString::fromLatin1(f.item);
    return m && (f.byEnabled ? m->IsEnabled(item) : m->IsChecked(item));
}

} // namespace

void RegisterFilterValueFunctions(TFilterMenuSource menu)
{
    // Functions registered earlier follow a new source too, since they fetch it when they are
    // called.
    filterMenuSource() = std::move(menu);
    // OtborValues() is also read inside the lambda, so an evaluation sees the filter as it is then
    // and not as it was at registration.
    for (const FilterValueFunction &f : filterValueFunctions())
        RegisterEvalFunction(f.place, [&f](TEvalArgs &a) { f.value(OtborValues(), filterValueSwitchOn(f), a.result); });
}

std::optional<TEvalValue> FilterValueWhenOn(const QString &name)
{
    for (const FilterValueFunction &f : filterValueFunctions()) {
        if (name.compare(QString::fromUtf8(f.name), Qt::CaseInsensitive) != 0)
            continue;
        // A known name whose switch is off gives nothing rather than its fixed value, so the
        // caller can tell an unset filter from a real bound or an empty text.
        if (!filterValueSwitchOn(f))
            return std::nullopt;
        TEvalValue value;
        f.value(OtborValues(), true, value);
        return value;
    }
    return std::nullopt;
}

} // namespace tvrx
