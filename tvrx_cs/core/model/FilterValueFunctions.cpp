#include "tvrx_cs/core/model/FilterValueFunctions.h"

#include "tvrx_cs/core/model/FilterItems.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

namespace tvrx {

using namespace mrl::eval;

namespace {

const char *const DocumentSumNames[] = {"SUM_PLAT", "SUM_NAL", "SUM_VLUT", "PERCENT_PL"};

long double *documentSum(int i)
{
    EvalDocumentSums &s = DocumentSums();
    long double *const sums[] = {&s.sumPlat, &s.sumNal, &s.sumVlut, &s.percentPl};
    return sums[i];
}

} // namespace

void DocVarsToEvaluator(CLocalVars &vars)
{
    for (int i = 0; i < 4; ++i)
        SetEvalNumber(GetEvalVariable(vars, QLatin1String(DocumentSumNames[i])), *documentSum(i));
}

void DocVarsFromEvaluator(CLocalVars &vars)
{
    for (int i = 0; i < 4; ++i)
        *documentSum(i) = GetEvalNumber(GetEvalVariable(vars, QLatin1String(DocumentSumNames[i])));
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

using V = TOtborValues;

// One filter function: its menu item, whether the item counts when enabled
// (the date filter) rather than ticked, and its value either way.
struct FilterFunction {
    int place;
    const char *item;
    std::function<void(const V &values, bool on, TEvalValue &result)> value;
    bool byEnabled = false;
};

auto text(QString V::*field)
{
    return [field](const V &v, bool on, TEvalValue &r) { SetEvalString(r, on ? v.*field : QString()); };
}

auto number(double V::*field, double otherwise)
{
    return [field, otherwise](const V &v, bool on, TEvalValue &r) { SetEvalNumber(r, on ? v.*field : otherwise); };
}

auto date(QDate V::*field, QDate otherwise)
{
    return [field, otherwise](const V &v, bool on, TEvalValue &r) {
        SetEvalDate(r, EvalDateOf(on ? v.*field : otherwise));
    };
}

} // namespace

void RegisterFilterValueFunctions(TFilterMenuSource menu)
{
    namespace fi = filter_item;
    const QDate first(1901, 1, 1);
    const FilterFunction functions[] = {
        {place::PeriodBegin, fi::DatesOff, date(&V::DateFrom, first), true},
        {place::PeriodEnd, fi::DatesOff, date(&V::DateTo, QDate(2100, 12, 31)), true},
        {place::ShipBegin, fi::ShipmentDate, date(&V::ShipDateFrom, first)},
        // the end of the shipment dates is the first day of 2100, not the last
        {place::ShipEnd, fi::ShipmentDate, date(&V::ShipDateTo, QDate(2100, 1, 1))},
        {place::FilterGoods, fi::Article, text(&V::Article)},
        {place::FilterOrg, fi::Organization, text(&V::OrgCode)},
        {place::FilterOrgFull, fi::Organization, text(&V::OrgName)},
        {place::FilterSumFrom, fi::Sum, number(&V::SumFrom, -999999999999999.0)},
        {place::FilterSumTo, fi::Sum, number(&V::SumTo, 999999999999999.0)},
        {place::FilterContract, fi::Contract, text(&V::Contract)},
        {place::FilterAdvert, fi::InfoSource, text(&V::InfoSource)},
        {place::FilterGoodsGroup, fi::GoodsGroup, text(&V::GoodsGroup)},
        {place::FilterSupplier, fi::Supplier, text(&V::Supplier)},
        {place::FilterOperation, fi::OpKind, text(&V::OpKind)},
        {place::FilterOperations, fi::OpKindList, text(&V::OpKindListText)},
        {place::FilterContactType, fi::ContactType, text(&V::ContactType)},
        {place::FilterOrgType, fi::OrgType, text(&V::OrgType)},
        {place::FilterOrgGroup, fi::OrgGroups,
         [](const V &v, bool on, TEvalValue &r) { SetEvalNumber(r, on ? v.OrgGroupChoice : -1); }},
        {place::FilterOwnOrg, fi::MyOrganization, text(&V::MyOrgName)},
        {place::FilterActivity, fi::Activity, text(&V::Activity)},
        {place::FilterBatch, fi::Lot, text(&V::Lot)},
    };
    for (const FilterFunction &f : functions) {
        const QString item = QString::fromLatin1(f.item);
        RegisterEvalFunction(f.place, [menu, f, item](TEvalArgs &a) {
            const std::unique_ptr<IFilterMenu> m = menu ? menu() : nullptr;
            const bool on = m && (f.byEnabled ? m->IsEnabled(item) : m->IsChecked(item));
            f.value(OtborValues(), on, a.result);
        });
    }
}

} // namespace tvrx
