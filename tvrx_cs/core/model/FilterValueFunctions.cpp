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
    EvalHooks hooks = ProgramEvalHooks();
    const EvalVarsHook created = hooks.varsCreated, done = hooks.done;
    hooks.varsCreated = [created](CLocalVars &vars) {
        DocVarsToEvaluator(vars);
        if (created)
            created(vars);
    };
    hooks.done = [done](CLocalVars &vars) {
        DocVarsFromEvaluator(vars);
        if (done)
            done(vars);
    };
    SetProgramEvalHooks(hooks);
}

namespace {

using FilterValues = TOtborValues;

// One filter function: its menu item, whether the item counts when enabled
// (the date filter) rather than ticked, and its value either way.
struct FilterValueFunction {
    int place;
    const char *item;
    std::function<void(const FilterValues &values, bool on, TEvalValue &result)> value;
    bool byEnabled = false;
};

auto filterText(QString FilterValues::*field)
{
    return [field](const FilterValues &v, bool on, TEvalValue &r) { SetEvalString(r, on ? v.*field : QString()); };
}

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

} // namespace

void RegisterFilterValueFunctions(TFilterMenuSource menu)
{
    namespace fi = filter_item;
    const QDate first(1901, 1, 1);
    const FilterValueFunction functions[] = {
        {place::PeriodBegin, fi::DatesOff, filterDate(&FilterValues::DateFrom, first), true},
        {place::PeriodEnd, fi::DatesOff, filterDate(&FilterValues::DateTo, QDate(2100, 12, 31)), true},
        {place::ShipBegin, fi::ShipmentDate, filterDate(&FilterValues::ShipDateFrom, first)},
        // the end of the shipment dates is the first day of 2100, not the last
        {place::ShipEnd, fi::ShipmentDate, filterDate(&FilterValues::ShipDateTo, QDate(2100, 1, 1))},
        {place::FilterGoods, fi::Article, filterText(&FilterValues::Article)},
        {place::FilterOrg, fi::Organization, filterText(&FilterValues::OrgCode)},
        {place::FilterOrgFull, fi::Organization, filterText(&FilterValues::OrgName)},
        {place::FilterSumFrom, fi::Sum, filterNumber(&FilterValues::SumFrom, -999999999999999.0)},
        {place::FilterSumTo, fi::Sum, filterNumber(&FilterValues::SumTo, 999999999999999.0)},
        {place::FilterContract, fi::Contract, filterText(&FilterValues::Contract)},
        {place::FilterAdvert, fi::InfoSource, filterText(&FilterValues::InfoSource)},
        {place::FilterGoodsGroup, fi::GoodsGroup, filterText(&FilterValues::GoodsGroup)},
        {place::FilterSupplier, fi::Supplier, filterText(&FilterValues::Supplier)},
        {place::FilterOperation, fi::OpKind, filterText(&FilterValues::OpKind)},
        {place::FilterOperations, fi::OpKindList, filterText(&FilterValues::OpKindListText)},
        {place::FilterContactType, fi::ContactType, filterText(&FilterValues::ContactType)},
        {place::FilterOrgType, fi::OrgType, filterText(&FilterValues::OrgType)},
        {place::FilterOrgGroup, fi::OrgGroups,
         [](const FilterValues &v, bool on, TEvalValue &r) { SetEvalNumber(r, on ? v.OrgGroupChoice : -1); }},
        {place::FilterOwnOrg, fi::MyOrganization, filterText(&FilterValues::MyOrgName)},
        {place::FilterActivity, fi::Activity, filterText(&FilterValues::Activity)},
        {place::FilterBatch, fi::Lot, filterText(&FilterValues::Lot)},
    };
    for (const FilterValueFunction &f : functions) {
        const QString item = QString::fromLatin1(f.item);
        RegisterEvalFunction(f.place, [menu, f, item](TEvalArgs &a) {
            const std::unique_ptr<IFilterMenu> m = menu ? menu() : nullptr;
            const bool on = m && (f.byEnabled ? m->IsEnabled(item) : m->IsChecked(item));
            f.value(OtborValues(), on, a.result);
        });
    }
}

} // namespace tvrx
