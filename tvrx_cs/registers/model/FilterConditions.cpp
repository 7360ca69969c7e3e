/*
 * Turns the values of the filter form into plain server-side structures and into SQL conditions.
 * FilterItemsOf walks the known item names, skips the unchecked ones and fills one value for each
 * of the others, with textValue and datesValue packing the common shapes. The organisation goes
 * through OrganisationItemOf both there and in OrganisationCondition, so the two read the form
 * alike. Nothing is stored between calls.
 */
#include "tvrx_cs/registers/model/FilterConditions.h"

#include "tvrx_cs/catalogue/model/FilterVidOper.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/WarehouseCondition.h"

#include <QDateTime>

namespace tvrx {

// The name mode is one number chosen by precedence: full only gives 3, then brief and full 2, then
// short name 0, and none of them 1. With OrgFullOnly and OrgShortName both set the result is 3.
// Code and name are trimmed here, so users of the item need not do it.
srv::OrganisationItem OrganisationItemOf(const TOtborValues &v)
{
    return {v.OrgCode.trimmed(), v.OrgName.trimmed(), v.OrgExact, v.OrgPrefix,
            v.OrgFullOnly ? 3 : v.OrgBriefAndFull ? 2 : v.OrgShortName ? 0 : 1};
}

SqlCondition OrganisationCondition(const TOtborValues &v, const QString &codeColumn, const QString &nameColumn)
{
    return srv::OrganisationCondition(OrganisationItemOf(v), codeColumn, nameColumn);
}

void AddRecordDateConditions(SqlCondition &w, const QString &table, const TRecordDateItems &items,
                             const TOtborValues &v)
{
    // Each triple is the checked flag, the first day and the last day; the flag must stay with the
    // range of its own item.
    srv::AddRecordDateConditions(w, table,
                                 {{items.corrected, v.CorrDateFrom, v.CorrDateTo},
                                  {items.created, v.CreateDateFrom, v.CreateDateTo},
                                  {items.either, v.CorrOrCreateFrom, v.CorrOrCreateTo}});
}

namespace {

// The flags go by position into the server's text value: exact, prefix, except. A caller that has
// an except flag but no prefix must pass false for the prefix, as Nvidoper and notbnazntov do.
srv::FilterItemValue textValue(const QString &text, bool exact, bool prefix = false, bool except = false)
{
    srv::FilterItemValue value;
    value.text = {text, exact, prefix, except};
    return value;
}

srv::FilterItemValue datesValue(const QDate &from, const QDate &to, bool empty = false)
{
    srv::FilterItemValue value;
    // The leading flag can be a constant true because FilterItemsOf comes here only for checked
    // items.
    value.dates = {true, from, to, empty};
    return value;
}

} // namespace

// An item's presence in the result tells that it was checked. A checked name without a branch
// below still gets an entry, with a default value, so a new item needs a branch here as well as
// its name in PlainSettlementItems.
srv::SettlementFilterItems FilterItemsOf(const IFilterMenu &menu, const TOtborValues &v)
{
    srv::SettlementFilterItems out;
    for (const QString &item : srv::PlainSettlementItems()) {
        if (!menu.IsChecked(item))
            continue;
        srv::FilterItemValue value;
        if (item == QLatin1String("N38")) {
            const srv::OrganisationItem o = OrganisationItemOf(v);
            value = textValue(o.code, o.exact, o.prefix);
            value.name = o.name;
            value.mode = o.mode;
        } else if (item == QLatin1String("nmyorg")) {
            value = textValue(v.MyOrgCode, false);
            value.name = v.MyOrgName;
        } else if (item == QLatin1String("NFolderOrg")) {
            // The choices -2 and -3 stand alone and the typed ids are then ignored. Any other
            // choice becomes 0 with the id list: a choice of 5 with "3,,8" gives choice 0 and the
            // ids 3 and 8, the empty part being skipped.
            value.choice = v.OrgGroupChoice == -2 || v.OrgGroupChoice == -3 ? v.OrgGroupChoice : 0;
            if (value.choice == 0)
                for (const QVariant &id : integerIds(v.OrgGroupIds.split(QLatin1Char(','), Qt::SkipEmptyParts)))
                    value.ids << id.toInt();
        } else if (item == QLatin1String("NGORODBANK")) {
            value = textValue(v.BankCity, v.BankCityExact);
        } else if (item == QLatin1String("NTipOrg")) {
            // The organisation type has no exact flag of its own on the form and is matched
            // exactly, while the own organisation above is passed as not exact.
            value = textValue(v.OrgType, true);
        } else if (item == QLatin1String("NTipPart")) {
            value = textValue(v.ContactType, v.ContactTypeExact);
        } else if (item == QLatin1String("NVidDeat")) {
            value = textValue(v.Activity, v.ActivityExact);
        } else if (item == QLatin1String("N40")) {
            value.sumFrom = v.SumFrom;
            value.sumTo = v.SumTo;
        } else if (item == QLatin1String("N39")) {
            value = textValue(v.Contract, v.ContractExact, v.ContractPrefix, v.ContractExcept);
        } else if (item == QLatin1String("Nvidoper")) {
            value = textValue(v.OpKind, v.OpKindExact, false, v.OpKindExcept);
        } else if (item == QLatin1String("NVidOperLst")) {
            // These kinds come from LoadVidOperItems and not from the form values, so the result
            // depends on more than the two arguments. The description is only there to satisfy the
            // call and is dropped.
            QString description;
            for (const TVidOperItem &k : LoadVidOperItems(description, true))
                value.kinds << srv::OperationKind{k.Name, k.FullMatch, k.Exclude};
        } else if (item == QLatin1String("N41")) {
            value = textValue(v.InfoSource, v.InfoSourceExact);
        } else if (item == QLatin1String("NDOPINF")) {
            value = textValue(v.ExtraInfo, v.ExtraInfoExact);
        } else if (item == QLatin1String("Nkontrdate")) {
            value = datesValue(v.ControlDateFrom, v.ControlDateTo);
        } else if (item == QLatin1String("NDATOTGR")) {
            value = datesValue(v.ShipDateFrom, v.ShipDateTo, v.ShipDateEmpty);
        } else if (item == QLatin1String("NDatOTDEL")) {
            value = datesValue(v.DeptDateFrom, v.DeptDateTo, v.DeptDateEmpty);
        } else if (item == QLatin1String("NCorrdate")) {
            value = datesValue(v.CorrDateFrom, v.CorrDateTo);
        } else if (item == QLatin1String("NCorCrDate")) {
            value = datesValue(v.CorrOrCreateFrom, v.CorrOrCreateTo);
        } else if (item == QLatin1String("NcreateDate")) {
            value = datesValue(v.CreateDateFrom, v.CreateDateTo);
        } else if (item == QLatin1String("NSaler")) {
            value = textValue(v.Seller, v.SellerExact);
        } else if (item == QLatin1String("N43")) {
            value = textValue(v.Article, v.ArticleExact, v.ArticlePrefix);
        } else if (item == QLatin1String("NSelPartia")) {
            value = textValue(v.Lot, v.LotExact);
        } else if (item == QLatin1String("NSelSrokGodn")) {
            value = datesValue(v.ExpiryFrom, v.ExpiryTo);
        } else if (item == QLatin1String("N44")) {
            value = textValue(v.GoodsGroup, v.GoodsGroupExact);
        } else if (item == QLatin1String("Npgr")) {
            // The first empty entry ends the list, so "A", "B", "", "C" gives A and B. The bound
            // is tested first, which keeps a completely filled array from being read past its end.
            for (int i = 0; i < MaxFilterGroups && !v.GroupList[i].isEmpty(); ++i)
                value.groups << v.GroupList[i];
            value.level = v.GroupLevel;
        } else if (item == QLatin1String("NPostav")) {
            value = textValue(v.Supplier, v.SupplierExact);
        } else if (item == QLatin1String("notbnazntov")) {
            value = textValue(v.Purpose, v.PurposeExact, false, v.PurposeExcept);
        } else if (item == QLatin1String("notbvidtov")) {
            value = textValue(v.GoodsKind, v.GoodsKindExact, v.GoodsKindPrefix, v.GoodsKindExcept);
        }
        out.items.insert(item, value);
    }
    return out;
}

} // namespace tvrx
