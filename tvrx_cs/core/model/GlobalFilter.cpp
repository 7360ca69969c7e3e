/*
 * Carries out the clicks, resets and locks of the global filter on an IFilterMenu and, where a
 * choice has a value, on TOtborValues. The click functions settle the other items of the group,
 * ClearAllButDates brings the usable items back to neutral, and ApplyInfoSourceLock forces an
 * information source on a user with limited rights. The lock works through the item's enabled
 * state, which the clearing respects. Messages, questions and rights come in as callbacks, so the
 * logic needs no window.
 */
#include "tvrx_cs/core/model/GlobalFilter.h"

#include "platform/db/Procedure.h"

#include "platform/db/Db.h"
#include "tvrx_cs/core/model/FilterCaption.h"
#include "tvrx_cs/core/model/FilterItems.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

namespace tvrx {

namespace {

QString name(const char *item)
{
    return QString::fromLatin1(item);
}

bool same(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

void uncheckAll(IFilterMenu &menu, std::initializer_list<const char *> items)
{
    for (const char *item : items)
        UncheckIfAvailable(menu, name(item));
}

// The group back to its first item when the submenu and that item are usable.
void resetGroup(IFilterMenu &menu, const TSwitchGroup &group)
{
    const QString first = name(group.items[0]);
    const QString submenu = name(group.submenu);
    // All four states must hold, otherwise the group is left wholly as it was; a group the rights
    // hide or disable keeps its choice.
    if (!(menu.IsVisible(submenu) && menu.IsEnabled(submenu) && menu.IsVisible(first) && menu.IsEnabled(first)))
        return;
    for (int i = 0; i < group.count; ++i)
        menu.SetChecked(name(group.items[i]), i == 0);
}

// Item names with the letter that ClickOrgTypeItem stores in OrgType for them.
const char *const kFixedOrgTypes[][2] = {
    {"NTIP_PARTNER", "П"}, {"NTIP_diler", "Д"}, {"NTip_Postav", "Т"}, {"NTIP_POKUP", "К"}, {"NTIP_MOI", "Я"}};

} // namespace

// Six fixed items and then s0 to s19, whose number is an index into the user's letters. The bound
// must equal the number of names, since spare places would be null pointers in the loops over this
// array.
const char *const OrgTypeItems[26] = {filter_item::NoOrgType, "NTIP_PARTNER", "NTIP_diler", "NTip_Postav", "NTIP_POKUP",
                                    "NTIP_MOI",    "s0",  "s1",  "s2",  "s3",  "s4",  "s5",  "s6",  "s7",
                                    "s8",          "s9",  "s10", "s11", "s12", "s13", "s14", "s15", "s16",
                                    "s17",         "s18", "s19"};
const int OrgTypeItemCount = int(std::size(OrgTypeItems));

void UncheckIfAvailable(IFilterMenu &menu, const QString &item)
{
    if (menu.IsVisible(item) && menu.IsEnabled(item))
        menu.SetChecked(item, false);
}

bool ClickSwitchItem(IFilterMenu &menu, const QString &item)
{
    const TSwitchGroup *group = SwitchGroupOf(item);
    // A click on the ticked item is dropped, so clicking cannot leave a group without a choice. A
    // name outside the groups gives false as well.
    if (!group || menu.IsChecked(item))
        return false;
    for (int i = 0; i < group->count; ++i) {
        const QString other = name(group->items[i]);
        menu.SetChecked(other, other.compare(item, Qt::CaseInsensitive) == 0);
    }
    // The buttons follow in a second pass, when all ticks of the group are final, so none is
    // updated from a half-changed group.
    for (int i = 0; i < group->count; ++i)
        menu.UpdateButton(name(group->items[i]));
    return true;
}

bool ClickOrgTypeItem(IFilterMenu &menu, TOtborValues &values, const QString &item, const QStringList &userLetters)
{
    const bool clear = same(item, filter_item::NoOrgType);
    // With no letter stored there is nothing to clear, and the click ends before any item changes.
    if (clear && values.OrgType.isEmpty())
        return false;
    const bool nowChecked = !menu.IsChecked(item);
    for (const char *other : OrgTypeItems)
        if (nowChecked && !same(item, other))
            menu.SetChecked(name(other), false);
    menu.SetChecked(item, nowChecked);

    if (clear) {
        values.OrgType.clear();
    } else {
        for (const auto &[fixed, letter] : kFixedOrgTypes)
            if (same(item, fixed))
                values.OrgType = QString::fromUtf8(letter);
        // "s3" takes the first character of userLetters[3]. A number outside the list, or a rest
        // that is no number, leaves OrgType as it was.
        if (item.size() > 1 && item.at(0).toLower() == QLatin1Char('s')) {
            bool ok = false;
            const int n = item.mid(1).toInt(&ok);
            if (ok && n >= 0 && n < userLetters.size())
                values.OrgType = userLetters.at(n).left(1);
        }
    }
    // The parent item goes by the NoOrgType tick as it stands after the changes above, not by
    // which item was clicked.
    if (menu.IsChecked(QString::fromLatin1(filter_item::NoOrgType))) {
        menu.SetChecked(QString::fromLatin1(filter_item::OrgType), false);
        values.OrgType.clear();
    } else {
        menu.SetChecked(QString::fromLatin1(filter_item::OrgType), true);
    }
    return true;
}

void ClearAllButDates(IFilterMenu &menu, TOtborValues &values, const TRightCheck &allowed)
{
    // Sums, codes and texts stay in values, and only the ticks go; OrgType is the one value
    // emptied below.
    uncheckAll(menu, {filter_item::OrgGroups, filter_item::Organization, filter_item::MyOrganization,
                      filter_item::Contract, filter_item::Sum});
    // Only the enabled state counts here, so a hidden item is unticked too, while one disabled by
    // ApplyInfoSourceLock keeps its tick.
    if (menu.IsEnabled(QString::fromLatin1(filter_item::InfoSource)))
        menu.SetChecked(QString::fromLatin1(filter_item::InfoSource), false);
    uncheckAll(menu, {filter_item::ExtraInfo, filter_item::Seller, filter_item::Article, filter_item::Supplier,
                      filter_item::GoodsGroup, filter_item::Groups});
    for (const TSwitchGroup *group : {&PaidGroup, &ReturnedGroup, &AccountedGroup, &CashGroup, &CurrencyGroup})
        resetGroup(menu, *group);
    uncheckAll(menu, {filter_item::SupplierLots, filter_item::Lot, filter_item::Expiry, filter_item::ControlDate,
                      filter_item::ShipmentDate, filter_item::CorrectionDate, filter_item::CorrectionOrCreation,
                      filter_item::CreationDate, filter_item::Purpose, filter_item::GoodsKind});
    resetGroup(menu, MarkedGroup);
    uncheckAll(menu, {filter_item::OpKind, filter_item::OpKindList});
    const QString tipOrg = QString::fromLatin1(filter_item::OrgType),
                  notType = QString::fromLatin1(filter_item::NoOrgType);
    // The letter and the ticks are reset together or not at all. NoOrgType is itself in
    // OrgTypeItems, so it has to be ticked after the loop that unticks them.
    if (menu.IsVisible(tipOrg) && menu.IsEnabled(tipOrg) && menu.IsVisible(notType) && menu.IsEnabled(notType)) {
        values.OrgType.clear();
        for (const char *item : OrgTypeItems)
            menu.SetChecked(name(item), false);
        menu.SetChecked(notType, true);
        menu.SetChecked(tipOrg, false);
    }
    uncheckAll(menu, {filter_item::Activity, filter_item::BankCity, filter_item::DepartmentDate});
    // An empty allowed counts as every right granted. This item goes by the right alone, whatever
    // its visible and enabled states.
    if (!allowed || allowed(QStringLiteral("NTipPart_add")))
        menu.SetChecked(QString::fromLatin1(filter_item::ContactType), false);
    // The buttons come last, so that they follow the final ticks.
    for (const char *item :
         {filter_item::Organization, filter_item::Contract,      filter_item::Sum,          filter_item::InfoSource,
          filter_item::Seller,       filter_item::Article,       filter_item::Supplier,     filter_item::GoodsGroup,
          filter_item::PaidBoth,     filter_item::Paid,          filter_item::Unpaid,       filter_item::PartlyPaid,
          filter_item::FullyUnpaid,  filter_item::PaidOrPartly,  filter_item::ReturnedBoth, filter_item::Returned,
          filter_item::NotReturned,  filter_item::AccountedBoth, filter_item::Accounted,    filter_item::NotAccounted,
          filter_item::CashBoth,     filter_item::Cash,          filter_item::NonCash,      filter_item::CurrencyBoth,
          filter_item::Roubles,      filter_item::Currency,      filter_item::Lot,          filter_item::Expiry,
          filter_item::ControlDate,  filter_item::MyOrganization})
        menu.UpdateButton(name(item));
}

void ApplyInfoSourceLock(IFilterMenu &menu, TOtborValues &values, const TRightCheck &allowed, const QString &dbUserName)
{
    const QString item = QString::fromLatin1(filter_item::InfoSource);
    // Enabling first lifts a lock left by an earlier call when the rights no longer ask for one;
    // the tick and the stored text then stay as they are.
    menu.SetEnabled(item, true);
    const auto denied = [&allowed](const char *right) { return allowed && !allowed(name(right)); };
    QString suffix;
    // The denied NSpect_doc is tried first and takes the whole trimmed user name as an exact
    // match. A denied NSpect_otdel takes the part from "#", so "user#5" gives "#5"; a name without
    // "#" leads to no lock. Both texts are cut to 30.
    if (denied("NSpect_doc")) {
        values.InfoSource = CutToCapacity(dbUserName.trimmed(), 30);
        values.InfoSourceExact = true;
    } else if (denied("NSpect_otdel") && DepartmentSuffix(dbUserName, suffix)) {
        values.InfoSource = CutToCapacity(suffix, 30);
        values.InfoSourceExact = false;
    } else {
        return;
    }
    menu.SetChecked(item, true);
    // The disabled state is what keeps ClearAllButDates from unticking the forced source.
    menu.SetEnabled(item, false);
}

bool ChooseGoodsGroups(IFilterMenu &menu, TOtborValues &values, const QString &item, const TGroupChoiceIO &io)
{
    static const QString noGroup = QStringLiteral(
        "Для задания этого отбора необходимо: 1)ОТКРЫТЬ СПРАВОЧНИК ТОВАРОВ; 2)ВЫБРАТЬ НУЖНУЮ ГРУППУ ИЛИ ПОДГРУППУ!");
    const bool path = same(item, filter_item::GroupPath);
    // The new choice is written to values before the question is asked, so the old list and level
    // are kept for a refusal.
    const auto oldList = values.GroupList;
    const int oldLevel = values.GroupLevel;
    const auto refuse = [&io](const QString &text) {
        if (io.refuse)
            io.refuse(text);
        return false;
    };

    // A selection at hand makes a new choice. Without one the stored choice is offered again,
    // provided there is one and it is of the kind the item stands for.
    if (io.selectedPath) {
        const auto &levels = *io.selectedPath;
        if (levels[0].isEmpty())
            return refuse(noGroup);
        // A path keeps levels 0 to 5 in their order, and GroupPathLevel marks the entries as one
        // chain rather than as alternatives.
        if (path) {
            values.GroupList = {};
            for (int i = 0; i < 6; ++i)
                values.GroupList[i] = levels[i];
            values.GroupLevel = GroupPathLevel;
        } else if (menu.IsChecked(QString::fromLatin1(filter_item::Groups)) && values.GroupLevel != GroupPathLevel) {
            // Groups is ticked and no path is stored, so the selection joins the list at the first
            // free place. It is taken at the level of the existing list: with GroupLevel 2,
            // levels[2] is added even when the selection goes deeper. A full list is refused
            // before anything changes.
            auto free = std::find_if(values.GroupList.begin(), values.GroupList.end(),
                                     [](const QString &g) { return g.isEmpty(); });
            if (free == values.GroupList.end())
                return refuse(QStringLiteral("Превышено максимальное число выбранных групп-подгрупп (31)"));
            *free = levels[std::clamp(values.GroupLevel, 0, 5)];
        } else {
            // A new list starts from the deepest filled level. With levels 0 and 1 filled, last is
            // 1 and the list holds levels[1] alone.
            int last = 0;
            for (int i = 0; i < 6; ++i)
                if (!levels[i].isEmpty())
                    last = i;
            values.GroupList = {};
            values.GroupLevel = last;
            values.GroupList[0] = levels[last];
        }
    } else {
        const bool empty = std::all_of(values.GroupList.begin(), values.GroupList.end(),
                                       [](const QString &g) { return g.isEmpty(); });
        // A stored path cannot serve the plain group item, nor a stored list the path item.
        if (empty || (values.GroupLevel == GroupPathLevel) != path)
            return refuse(noGroup);
    }

    QStringList entries;
    for (const QString &g : values.GroupList)
        if (!g.isEmpty())
            entries << g;
    // Free places are skipped: a path reads "A>B", a list of alternatives "A,B".
    values.GroupListText = entries.join(path ? QStringLiteral(">") : QStringLiteral(","));

    QString question;
    if (path) {
        question = QStringLiteral("Вы хотите сделать отбор по группе и подгруппам товара:");
    } else {
        question = QStringLiteral("Вы хотите сделать отбор по ");
        if (values.GroupListText.contains(QLatin1Char(',')))
            question += QStringLiteral("нескольким ");
        // Level 0 is a group and higher levels are subgroups; level 2 gives "подгруппам товара
        // 2-го уровня".
        question += values.GroupLevel > 0 ? QStringLiteral("подгруппам товара ") + QString::number(values.GroupLevel) +
                                                QStringLiteral("-го уровня")
                                          : QStringLiteral("группам товара ");
        question += QLatin1Char(':');
    }
    question += QLatin1Char('"') + values.GroupListText + QStringLiteral("\" ?");

    // Without an ask callback the choice counts as accepted, as with answer 0.
    const int answer = io.ask ? io.ask(question) : 0;
    if (answer == 1) {
        values.GroupList = oldList;
        values.GroupLevel = oldLevel;
        return false;
    }
    // Answer 0 ticks Groups; an answer other than 0 and 1 keeps the new choice in values but
    // leaves the item unticked, and still returns true.
    menu.SetChecked(QString::fromLatin1(filter_item::Groups), answer == 0);
    return true;
}

QString OrgTypeListEntry(const IFilterMenu &menu, const TOtborValues &values)
{
    if (!menu.IsChecked(QString::fromLatin1(filter_item::Organization)))
        return QStringLiteral("Все");
    // The limit of 12 includes the four characters of the prefix, so at most eight of OrgCode are
    // shown.
    return (QStringLiteral("Орг.") + values.OrgCode).left(12);
}

void DeleteUnusedArticles(const mrl::db::Database &db, bool allWarehouses, const QStringList &warehouseIds)
{
    // The ids are handed over as texts, and also when allWarehouses is true.
    QVariantList ids;
    for (const QString &id : warehouseIds)
        ids << id;
    mrl::db::callProcedure(db, QStringLiteral("I_DELETE_UNUSED_GOODS"), {{"all", allWarehouses}, {"sclads", ids}});
}

} // namespace tvrx
