/*
 * Carries the global filter into stored procedure parameters in two steps: the checked conditions
 * and their values are flattened into a TOtborInfo, and that snapshot is then written into
 * whichever parameters the procedure declares. The snapshot outlives a call, so a switch whose
 * menu group has nothing checked keeps its earlier choice. Parameter lookups go through
 * TProcParams::Find, and a name it does not find is skipped. ReapplyFilterTo finally hands the
 * parameter list to a data set, which is closed while its parameters change.
 */
#include "tvrx_cs/core/model/OtborInfo.h"

#include "platform/data/DataSet.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/GlobalFilterValue.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/TvrxSession.h"

namespace tvrx {

TOtborInfo &MainOtborInfo()
{
    return TTvrxSession::Current().otborInfo;
}

namespace {

// Both 2, only 0, not 1; unchanged when no item of the group is checked.
void takeSwitchChoice(TSwitchChoice choice, quint8 &value)
{
    switch (choice) {
    case TSwitchChoice::Both: value = 2; break;
    case TSwitchChoice::Only: value = 0; break;
    case TSwitchChoice::Not: value = 1; break;
    case TSwitchChoice::None: break;
    }
}

void takeTextCondition(bool on, const QString &text, bool exact, TTextFilter &filter, bool except = false)
{
    // The off state wins over the exact flag: off gives 2, on and exact 0, on and partial 1. Text
    // and Except are copied even when the condition is off, so readers must look at Mode first.
    filter.Mode = !on ? 2 : exact ? 0 : 1;
    filter.Text = text;
    filter.Except = except;
}

} // namespace

void FillOtborInfo(TOtborInfo &info, const TGlobalFilter &filter, const TOtborValues &values)
{
    // The bounds are copied whether or not their condition is on. Only the matching On flag tells
    // whether they apply.
    info.ExpiryOn = filter.expiry;
    info.ExpiryFrom = values.ExpiryFrom;
    info.ExpiryTo = values.ExpiryTo;

    info.DateOn = filter.dates;
    info.DateFrom = values.DateFrom;
    info.DateTo = values.DateTo;

    takeSwitchChoice(filter.accounted, info.UchetSwitch);
    takeSwitchChoice(filter.currency, info.RublSwitch);
    takeSwitchChoice(filter.returned, info.VozvrSwitch);
    takeSwitchChoice(filter.cash, info.NalSwitch);
    const int paid = int(filter.paid);
    // The three extra items bypass takeSwitchChoice because the three-way switch has no value for
    // them. Item 4, for example, gives OplatSwitch 4 and OplatMode 4.
    if (paid >= 3)
        info.OplatSwitch = quint8(paid); // 3, 4, 5 in the group's order
    else
        takeSwitchChoice(TSwitchChoice(paid), info.OplatSwitch);
    // A negative index means no item is checked, and the last known mode then stays.
    if (paid >= 0)
        info.OplatMode = paid;

    takeTextCondition(filter.organization, values.OrgCode, values.OrgExact, info.OrgFilter);
    // The except flag travels too: without it a procedure would filter for
    // the very contract or operation kind the user excluded.
    takeTextCondition(filter.contract, values.Contract, values.ContractExact, info.ContractFilter,
                      values.ContractExcept);
    takeTextCondition(filter.opKind, values.OpKind, values.OpKindExact, info.OpKindFilter, values.OpKindExcept);
    takeTextCondition(filter.infoSource, values.InfoSource, values.InfoSourceExact, info.InfoFilter);
    takeTextCondition(filter.article, values.Article, values.ArticleExact, info.GoodsFilter);
    takeTextCondition(filter.lot, values.Lot, values.LotExact, info.LotFilter);

    info.SumFrom = values.SumFrom;
    info.SumTo = values.SumTo;
    info.SumOn = filter.sum;
}

void FillOtborInfo(TOtborInfo &info, const IFilterMenu &menu, const TOtborValues &values)
{
    FillOtborInfo(info, ReadGlobalFilter(menu), values);
}

// ---- procedure parameters -------------------------------------------------------

void TProcParams::Add(const QString &name, TProcParamType type, const QVariant &value)
{
    m_params.append({name, type, value});
}

TProcParam *TProcParams::Find(const QString &name)
{
    // With duplicate names the first one wins. The result points into the list, so a later Add may
    // invalidate it; do not keep it across one.
    for (TProcParam &p : m_params)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const TProcParam *TProcParams::Find(const QString &name) const
{
    // The cast only lets both overloads share one search, which changes no parameter.
    return const_cast<TProcParams *>(this)->Find(name);
}

QVariant TProcParams::Value(const QString &name) const
{
    const TProcParam *p = Find(name);
    // A parameter set to NULL also holds an invalid QVariant, so the caller cannot tell it from an
    // absent one; use Find where that matters.
    return p ? p->Value : QVariant();
}

TProcParam *FindDataSetParam(TProcParams &params, const QString &name)
{
    return params.Find(name);
}

TProcParam *FindParamOfType(TProcParams &params, const QString &name, TProcParamType type)
{
    TProcParam *p = params.Find(name);
    return p && p->Type == type ? p : nullptr;
}

void SetParamFlag(TProcParam &param, bool value)
{
    switch (param.Type) {
    case TProcParamType::SmallInt:
    case TProcParamType::Integer:
        param.Value = value ? 1 : 0;
        break;
    case TProcParamType::Boolean:
        param.Value = value;
        break;
    default:
        break;
    }
}

void SetTriStateParam(TProcParams &params, const QString &name, int switchValue)
{
    TProcParam *p = params.Find(name);
    if (!p)
        return;
    // The switch counts from the "only" side, so it is inverted for the flag: 0 writes 1 or true,
    // 1 writes 0 or false. Everything else, such as OplatSwitch 4, becomes NULL, and that is
    // written whatever the parameter's type.
    if (switchValue == 0 || switchValue == 1)
        SetParamFlag(*p, switchValue == 0);
    else
        p->Value = QVariant();
}

void SetTextFilterParams(TProcParams &params, const QString &textName, const QString &modeName,
                         const TTextFilter &filter, const QString &exceptName)
{
    TProcParam *text = FindParamOfType(params, textName, TProcParamType::String);
    TProcParam *mode = params.Find(modeName);
    // Text and mode work as a pair: if either is missing, or the text parameter is not a string,
    // nothing is written, the except flag included.
    if (!text || !mode)
        return;
    // Set before the early return below, so that switching the condition off also clears a
    // negation left by an earlier run.
    if (TProcParam *except = exceptName.isEmpty() ? nullptr : params.Find(exceptName))
        except->Value = filter.Mode != 2 && filter.Except;
    // The old text stays in its parameter here; mode 0 alone marks the condition as off.
    if (filter.Mode == 2) {
        mode->Value = 0;
        return;
    }
    text->Value = filter.Text;
    // The procedure numbers the modes differently from TTextFilter: 0 (exact) becomes 1, 1
    // (partial) becomes 2, and 2 (off) became 0 above.
    mode->Value = filter.Mode == 0 ? 1 : 2;
}

namespace {

void setRange(TProcParams &params, const char *from, const char *to, TProcParamType type, bool on,
              const QVariant &low, const QVariant &high)
{
    // Each bound is handled by itself, so a procedure may declare just one of them. A range that
    // is off writes NULL, which removes bounds left from an earlier run. The declared type must
    // match: a DateTime parameter is not filled by a Date range.
    if (TProcParam *p = FindParamOfType(params, QString::fromLatin1(from), type))
        p->Value = on ? low : QVariant();
    if (TProcParam *p = FindParamOfType(params, QString::fromLatin1(to), type))
        p->Value = on ? high : QVariant();
}

} // namespace

void ApplyOtborParams(TOtborInfo &info, const IFilterMenu &menu, const TOtborValues &values,
                      const QString &warehouseIds, TProcParams &params)
{
    ApplyOtborParams(info, ReadGlobalFilter(menu), values, warehouseIds, params);
}

void ApplyOtborParams(TOtborInfo &info, const TGlobalFilter &filter, const TOtborValues &values,
                      const QString &warehouseIds, TProcParams &params)
{
    // Must come first, since the switches, texts and ranges below are read from the snapshot and
    // not from the filter.
    FillOtborInfo(info, filter, values);
    SetTriStateParam(params, QStringLiteral("@UCHET"), info.UchetSwitch);
    SetTriStateParam(params, QStringLiteral("@RUBL"), info.RublSwitch);
    SetTriStateParam(params, QStringLiteral("@OPLAT"), info.OplatSwitch);
    // Written without a type check, unlike the ranges, and always with the last checked index.
    if (TProcParam *p = params.Find(QStringLiteral("@OPLAT_MODE")))
        p->Value = info.OplatMode;
    SetTriStateParam(params, QStringLiteral("@VOZVR"), info.VozvrSwitch);
    SetTriStateParam(params, QStringLiteral("@NAL"), info.NalSwitch);
    SetTextFilterParams(params, QStringLiteral("@ORG_STR"), QStringLiteral("@ORG_PARM"), info.OrgFilter);
    SetTextFilterParams(params, QStringLiteral("@KNTR_STR"), QStringLiteral("@KNTR_PARM"), info.ContractFilter,
                        QStringLiteral("@KNTR_NOT"));
    SetTextFilterParams(params, QStringLiteral("@VOP_STR"), QStringLiteral("@VOP_PARM"), info.OpKindFilter,
                        QStringLiteral("@VOP_NOT"));
    SetTextFilterParams(params, QStringLiteral("@INF_STR"), QStringLiteral("@INF_PARM"), info.InfoFilter);
    setRange(params, "@DATE_ST", "@DATE_EN", TProcParamType::Date, info.DateOn, info.DateFrom, info.DateTo);
    setRange(params, "@SUM_ST", "@SUM_EN", TProcParamType::Float, info.SumOn, info.SumFrom, info.SumTo);
    if (TProcParam *p = FindParamOfType(params, QStringLiteral("@SID_SCLAD"), TProcParamType::String))
        p->Value = warehouseIds;
}

void ReapplyFilterTo(mrl::data::DataSet &dataSet, TProcParams &params,
                     const std::function<void(TProcParams &)> &apply)
{
    // Read before close, which would otherwise lose the state to restore.
    const bool wasOpen = dataSet.isActive();
    try {
        dataSet.close();
        apply(params);
        for (const TProcParam &p : params.Items()) {
            QString name = p.Name;
            // Only the one leading sign is dropped: "@DATE_ST" is set as "DATE_ST".
            if (name.startsWith(QLatin1Char('@')))
                name.remove(0, 1);
            dataSet.setParam(name, p.Value);
        }
    } catch (...) {
        // Reopening may fail as well. Catching that here keeps the outer exception current, so the
        // throw below passes on the original error.
        try {
            dataSet.setActive(wasOpen);
        } catch (...) {
            // the first error is the one that travels on
        }
        throw;
    }
    // Stands outside the try block, so a failure to open reaches the caller directly and is not
    // followed by a second attempt.
    dataSet.setActive(wasOpen);
}

TGlobalFilterHook &GlobalFilterHook()
{
    return TTvrxSession::Current().globalFilterHook;
}

} // namespace tvrx
