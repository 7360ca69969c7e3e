/*
 * Keeps the states of menu items in a hash and answers questions about the switch groups from any
 * IFilterMenu. Reads go through find and writes through item; both lower-case the name, so a name
 * finds its entry in any case. The session owns one such table, and a caller may hold others.
 */
#include "tvrx_cs/core/model/FilterMenu.h"

#include "client/ClientSession.h"

namespace tvrx {

IFilterMenu::~IFilterMenu() = default;

void IFilterMenu::SetCaption(const QString &, const QString &) {}

void IFilterMenu::UpdateButton(const QString &) {}

TFilterMenuState::Item &TFilterMenuState::item(const QString &name)
{
    // The index operator adds a default Item for an unknown name, so setting one state leaves the
    // others at their defaults.
    return m_items[name.toLower()];
}

TFilterMenuState::Item TFilterMenuState::find(const QString &name) const
{
    // value() gives a copy and adds nothing: reading an unset name leaves the table unchanged.
    return m_items.value(name.toLower());
}

bool TFilterMenuState::IsChecked(const QString &name) const { return find(name).checked; }
bool TFilterMenuState::IsEnabled(const QString &name) const { return find(name).enabled; }
bool TFilterMenuState::IsVisible(const QString &name) const { return find(name).visible; }
void TFilterMenuState::SetChecked(const QString &name, bool checked) { item(name).checked = checked; }
void TFilterMenuState::SetEnabled(const QString &name, bool enabled) { item(name).enabled = enabled; }
void TFilterMenuState::SetVisible(const QString &name, bool visible) { item(name).visible = visible; }
void TFilterMenuState::SetCaption(const QString &name, const QString &caption) { item(name).caption = caption; }
QString TFilterMenuState::Caption(const QString &name) const { return find(name).caption; }

TFilterMenuState &SessionFilterMenu()
{
    return TClientSession::Current().Part<TFilterMenuState>();
}

int CheckedSwitchIndex(const IFilterMenu &menu, const TSwitchGroup &group)
{
    // With several items checked the lowest index wins; 0 is the "both" item.
    for (int i = 0; i < group.count; ++i)
        if (menu.IsChecked(QString::fromLatin1(group.items[i])))
            return i;
    return -1;
}

const TSwitchGroup *SwitchGroupOf(const QString &itemName)
{
    for (const TSwitchGroup *group : SwitchGroups)
        for (int i = 0; i < group->count; ++i)
            if (itemName.compare(QLatin1String(group->items[i]), Qt::CaseInsensitive) == 0)
                return group;
    return nullptr;
}

} // namespace tvrx
